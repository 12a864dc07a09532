/*
 * Shared helpers that convert between the texts the app sends and the values in State, and build
 * one-member answers.
 */
#include "EmulatedRouterPages.h"

#include <algorithm>

namespace routerpages {

QString onOff(bool on)
{
    return on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

QString oneZero(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

std::optional<bool> parseOnOff(const QString& v, bool digitsToo)
{
    // With digitsToo, "1" and "0" also count. The comparisons are case-sensitive, so "on" is
    // refused.
    if (v == QLatin1String("ON") || (digitsToo && v == QLatin1String("1")))
        return true;
    if (v == QLatin1String("OFF") || (digitsToo && v == QLatin1String("0")))
        return false;
    return std::nullopt;
}

std::optional<int> parseInt(const QString& v)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

QString base64(const QString& text)
{
    // Encodes the UTF-8 bytes, matching how the sign-in pages decode Base64 back to UTF-8.
    return QString::fromLatin1(text.toUtf8().toBase64());
}

std::optional<QString> normalizedMac(const QString& text)
{
    // Upper-casing first lets lower-case hex pass. Dashes and colons may even be mixed, since both
    // become colons.
    QString mac = text.toUpper();
    mac.replace(QLatin1Char('-'), QLatin1Char(':'));
    const QStringList parts = mac.split(QLatin1Char(':'));
    if (parts.size() != 6)
        return std::nullopt;
    for (const QString& p : parts) {
        // Each part must be exactly two hex digits, so "A:BB:CC:DD:EE:FF" fails.
        if (p.size() != 2
            || !std::all_of(p.cbegin(), p.cend(), [](QChar c) { return c.isDigit() || (c >= 'A' && c <= 'F'); }))
            return std::nullopt;
    }
    return mac;
}

bool has5G(const State& s)
{
    return s.hasCapability(QStringLiteral("HAS5G"));
}

QJsonObject outcome(const char* key, int value)
{
    return { { QLatin1String(key), value } };
}

} // namespace routerpages
