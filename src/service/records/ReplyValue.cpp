/*
 * Converts a JSON reply value to text, integer and flag readings without overflow or undefined
 * conversions. The constructors only store the value, with a null text becoming unset. The
 * per-type readings are static, so the mapper can apply them to bare JSON values. The member
 * readers pick the range for their type and give 0 or false where no reading exists.
 */
#include "service/records/ReplyValue.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QVariant>

#include <cmath>
#include <limits>

namespace {

// Integers arrive stored exactly; only values with a fraction or beyond 64 bits are doubles.
std::optional<qint64> exactInteger(const QJsonValue& value)
{
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    return std::nullopt;
}

qint64 clamp(qint64 v, qint64 lowest, qint64 highest)
{
    return v < lowest ? lowest : (v > highest ? highest : v);
}

qint64 truncated(double d, qint64 lowest, qint64 highest)
{
    // NaN reads as 0.
    if (std::isnan(d))
        return 0;
    // Truncates toward zero: -2.7 gives -2.
    const double t = std::trunc(d);
    // Compare as doubles before converting: a conversion of an out-of-range double is undefined.
    if (t >= static_cast<double>(highest))
        return highest;
    if (t <= static_cast<double>(lowest))
        return lowest;
    return static_cast<qint64>(t);
}

qsizetype skipSpace(const QString& s, qsizetype i)
{
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    return i;
}

qint64 leadingInteger(const QString& s, qint64 lowest, qint64 highest)
{
    // Example: "  -42abc" gives -42, while "abc" or "" gives 0.
    qsizetype i = skipSpace(s, 0);
    bool negative = false;
    if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-')) {
        negative = s.at(i) == u'-';
        ++i;
    }
    // Magnitude limit of the result's sign; long digit runs stop there instead of overflowing.
    const quint64 cap = negative ? quint64(-(lowest + 1)) + 1 : quint64(highest);
    quint64 magnitude = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < u'0' || c > u'9')
            break;
        const quint64 digit = c - u'0';
        // magnitude*10+digit exceeds cap exactly when magnitude > (cap-digit)/10; on overflow it
        // saturates and ignores the remaining digits, so "99999999999" in the int range gives
        // 2147483647.
        if (magnitude > (cap - digit) / 10) {
            magnitude = cap;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (!negative)
        return qint64(magnitude);
    // For qint64, cap is 2^63 and cannot be negated as a qint64, so a saturated negative returns
    // lowest.
    return magnitude == cap ? lowest : -qint64(magnitude);
}

bool textFlag(const QString& s)
{
    // Examples: " -007" is true, "000" and "" are false, "yes" and "T" are true, "no" is false.
    qsizetype i = skipSpace(s, 0);
    if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-'))
        ++i;
    while (i < s.size() && s.at(i) == u'0')
        ++i;
    if (i >= s.size())
        return false;
    const char16_t c = s.at(i).unicode();
    return (c >= u'1' && c <= u'9') || c == u'Y' || c == u'y' || c == u'T' || c == u't';
}

QString numberText(const QJsonValue& value)
{
    if (const auto exact = exactInteger(value))
        return QString::number(*exact);
    const double d = value.toDouble();
    // Whole doubles below 1e15 print without an exponent (3.0 gives "3"); infinity and NaN fail
    // this test and go to the shortest form.
    if (std::trunc(d) == d && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

} // namespace

ReplyValue::ReplyValue(const QJsonValue& value)
    : m_value(value)
{ }

ReplyValue::ReplyValue(const QString& text)
    : m_value(text.isNull() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(text))
{ }

ReplyValue::ReplyValue(const char* text)
    : ReplyValue(text ? QString::fromUtf8(text) : QString())
{ }

QString ReplyValue::text() const
{
    return textForm(m_value);
}

int ReplyValue::intValue() const
{
    // The int cast cannot overflow because the reading is already clamped to the int range.
    return int(integerReading(m_value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()).value_or(0));
}

qint64 ReplyValue::longLongValue() const
{
    return integerReading(m_value, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()).value_or(0);
}

bool ReplyValue::boolValue() const
{
    return flagReading(m_value).value_or(false);
}

std::optional<qint64> ReplyValue::integerReading(const QJsonValue& value, qint64 lowest, qint64 highest)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return clamp(value.toBool() ? 1 : 0, lowest, highest);
    case QJsonValue::Double:
        if (const auto exact = exactInteger(value))
            return clamp(*exact, lowest, highest);
        return truncated(value.toDouble(), lowest, highest);
    case QJsonValue::String:
        return leadingInteger(value.toString(), lowest, highest);
    // Null, unset, lists and maps have no integer reading.
    default:
        return std::nullopt;
    }
}

std::optional<bool> ReplyValue::flagReading(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        if (const auto exact = exactInteger(value))
            return *exact != 0;
        return value.toDouble() != 0.0;
    case QJsonValue::String:
        return textFlag(value.toString());
    default:
        return std::nullopt;
    }
}

QString ReplyValue::textForm(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return numberText(value);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    // JSON null gives a present empty text, while unset falls through to a null QString.
    case QJsonValue::Null:
        return QStringLiteral("");
    case QJsonValue::Undefined:
        break;
    }
    return QString();
}

QString ReplyValue::joined(const QJsonArray& array)
{
    // Example: [1,"a",null,true] gives "1,a,,1".
    QStringList parts;
    parts.reserve(array.size());
    for (const QJsonValue& element : array)
        parts.append(textForm(element));
    // An empty list still gives a present, empty text.
    return parts.isEmpty() ? QStringLiteral("") : parts.join(u',');
}
