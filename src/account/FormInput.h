#pragma once

#include <QString>

#include <optional>

class QVariant;
class QWidget;

// What the account forms share: the limits and checks of their fields, and the slide of a form over
// the keyboard.
namespace account {

constexpr int PhoneLength = 11;
constexpr int CodeLength = 6;
constexpr int MinPasswordLength = 8;
constexpr int MaxPasswordLength = 64;

// A field's text as the checks read it: a null text is no text at all.
std::optional<QString> present(const QString& text);
bool isEmpty(const std::optional<QString>& text);
// Characters as the user sees them, not UTF-16 units.
qsizetype characters(const QString& text);
// What is wrong with a new password, empty when nothing: missing, 8 to 64 characters, only the
// characters a router takes.
QString passwordProblem(const std::optional<QString>& pwd);

// A keyboard frame change as a form that slides over the keyboard reads it.
struct KeyboardMove
{
    bool shown = false; // the keyboard's top is above the bottom of form's window
    int durationMs = 0;
};
// Nothing while the keyboard's top stays where it was; lastY keeps it between calls.
std::optional<KeyboardMove> keyboardMove(const QVariant& notification, double& lastY, const QWidget* form);

// Lays table over the whole of view, y points down; a running slide of the table stops first.
void layoutSlidingTable(QWidget* table, const QWidget* view, double y);

} // namespace account
