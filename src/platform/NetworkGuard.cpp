#include "NetworkGuard.h"

#include <QHostAddress>

bool NetworkGuard::loopbackOnly()
{
    // Read on every call, so a change to the environment takes effect at once; only the exact text
    // "1" turns the mode on.
    return qEnvironmentVariable("VESTARO_LOOPBACK_ONLY") == QLatin1String("1");
}

bool NetworkGuard::isLoopback(const QHostAddress& address)
{
    if (address.isNull())
        return false;
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4); // also unwraps ::ffff:a.b.c.d
    if (isV4)
        return (v4 >> 24) == 127;
    return address == QHostAddress(QHostAddress::LocalHostIPv6);
}

namespace {

bool isLocalhostName(const QString& name)
{
    const QString lower = name.toLower();
    // "Router-1.LOCALHOST" matches after lowering; "mylocalhost" does not, as the dot is required.
    return lower == QLatin1String("localhost") || lower.endsWith(QLatin1String(".localhost"));
}

} // namespace

std::optional<QHostAddress> NetworkGuard::pinnedAddress(const QString& host)
{
    if (!loopbackOnly() || !isLocalhostName(host.trimmed()))
        return std::nullopt;
    return QHostAddress(QHostAddress::LocalHost);
}

std::optional<QString> NetworkGuard::refusal(const QString& host)
{
    if (!loopbackOnly())
        return std::nullopt;
    QString name = host.trimmed();
    // A bracketed IPv6 literal such as "[::1]" loses its brackets so QHostAddress can parse it.
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    if (name.isEmpty())
        return QStringLiteral("loopback-only mode: refused a request without a destination host");
    // Literal addresses are judged by value; names are never resolved here.
    const QHostAddress address(name);
    if (!address.isNull()) {
        if (isLoopback(address))
            return std::nullopt;
        return QStringLiteral("loopback-only mode: refused non-loopback destination %1").arg(name);
    }
    if (isLocalhostName(name))
        return std::nullopt; // its users go to pinnedAddress() instead of looking it up
    return QStringLiteral("loopback-only mode: refused destination %1 (only loopback addresses are allowed)").arg(name);
}
