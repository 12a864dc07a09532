#pragma once

#include <QString>

#include <functional>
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

// The keyboard covers the lower part of a phone's screen, and the editing field's accessory bar
// ("完成") sits on top of it: a field must show above both and below the top of the area it is seen
// in (under a bar or tabs).
//
// A field spanning top to bottom at rest (move 0), in an area whose uncovered band runs from 0 to
// limit: the move nearest to wanted that shows the whole field; wanted itself when it already does;
// the field's top at the area's top when the band is too short for all of it.
double moveInSight(double wanted, double top, double bottom, double limit);
// The rows of the keyboard's editing field in area, at rest, and the uncovered band's limit in area
// coordinates; nothing while no field of area edits. The field counts with its whole table row (a code
// row's button included). formMove: how far the field's form is moved now (a slide under way included).
struct FieldInSight
{
    double top = 0;
    double bottom = 0;
    double limit = 0;
};
std::optional<FieldInSight> editingField(const QWidget* area, double formMove);

// A form that slides over the keyboard (inside its parent, moved by its translation), at a keyboard
// frame change: the slide to take, or nothing. When the keyboard goes: back to 0. When it comes:
// wanted(), the screen's own move, as far as that keeps the editing field in sight (moveInSight).
// When it stays and editing moves to another field: the move it has, unless that hides the new field.
struct Slide
{
    double move = 0;
    int durationMs = 0;
};
std::optional<Slide> keyboardSlide(const QVariant& notification, double& lastY, const QWidget* form, double move,
                                   const std::function<double()>& wanted);

} // namespace account
