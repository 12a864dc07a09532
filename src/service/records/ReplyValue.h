#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

#include <optional>

// A record field that keeps a reply value as it arrived: router and cloud replies put numbers where
// texts are expected and texts where numbers are expected, so text and number fields store the JSON
// value untouched and the reader picks the reading it needs.
//
// Absent (the key was not in the reply) is distinct from "" and from any other value; the
// capability checks depend on that.
class ReplyValue final
{
public:
    ReplyValue() = default;
    ReplyValue(const QJsonValue& value); // NOLINT: implicit on purpose, records are filled from JSON
    // A null QString gives an absent value, so text() of one field can be copied into another.
    ReplyValue(const QString& text); // NOLINT
    ReplyValue(const char* text); // NOLINT

    bool isSet() const { return !m_value.isUndefined(); }
    const QJsonValue& value() const { return m_value; }

    // Text form: a text as it is, a number as its decimal text, a flag as "1" or "0", a list or map as
    // compact JSON. Absent gives a null QString.
    QString text() const;
    // Integer readings: a number truncated toward zero, a text by its leading decimal digits after
    // optional white space and sign (0 when there are none), a flag as 1 or 0; out-of-range values
    // clamp to the type's limits. Absent, lists and maps read 0.
    int intValue() const;
    qint64 longLongValue() const;
    // Flag reading: a number that is not 0, or a text whose first character after white space, sign
    // and leading zeros is 1-9, Y, y, T or t.
    bool boolValue() const;

    friend bool operator==(const ReplyValue&, const ReplyValue&) = default;

    // The readings on a bare JSON value, shared with the mapper. integerReading returns nothing for a
    // value that has no integer reading (absent, null, list, map).
    static std::optional<qint64> integerReading(const QJsonValue& value, qint64 lowest, qint64 highest);
    static std::optional<bool> flagReading(const QJsonValue& value);
    static QString textForm(const QJsonValue& value);
    // The elements' text forms joined with ","; a null element contributes an empty text.
    static QString joined(const QJsonArray& array);

private:
    QJsonValue m_value { QJsonValue::Undefined };
};
