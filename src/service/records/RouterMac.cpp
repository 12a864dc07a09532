/*
 * Reduces MAC texts to twelve upper-case hex digits, so differently written MACs of one router
 * compare equal.
 */
#include "RouterMac.h"

QString RouterMac::key(const QString& mac)
{
    QString digits;
    digits.reserve(12);
    for (const QChar c : mac) {
        if (c == QLatin1Char(':') || c == QLatin1Char('-') || c == QLatin1Char('.') || c.isSpace())
            continue;
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        // A non-hex character or a thirteenth digit means the text is not a MAC, and it is
        // returned unchanged.
        if (!hex || digits.size() == 12)
            return mac;
        digits.append(c.toUpper());
    }
    return digits.size() == 12 ? digits : mac;
}

bool RouterMac::same(const QString& a, const QString& b)
{
    return a == b || key(a) == key(b);
}

bool RouterMac::same(const std::optional<QString>& a, const std::optional<QString>& b)
{
    if (!a || !b)
        return !a && !b;
    return same(*a, *b);
}
