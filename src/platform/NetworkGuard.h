#pragma once

#include <QHostAddress>
#include <QString>
#include <QUrl>

#include <optional>

// With VESTARO_LOOPBACK_ONLY=1 (tests, CI, demo) nothing may leave this machine: every outgoing
// destination must be in 127.0.0.0/8 or ::1. "localhost" and the names under it ("router-1.localhost")
// stand for 127.0.0.1 and are never looked up: the system's resolver would ask its DNS server about
// them. Every other name is refused without being looked up, so not even a DNS query goes out.
class NetworkGuard final
{
public:
    static bool loopbackOnly();

    // The refusal text for host, or nothing when the destination may be used.
    static std::optional<QString> refusal(const QString& host);
    static std::optional<QString> refusal(const QUrl& url) { return refusal(url.host()); }

    static bool isLoopback(const QHostAddress& address);

    // In loopback-only mode, 127.0.0.1 for "localhost" and the names under it: the address to use in
    // place of a lookup. Nothing otherwise (then a name is looked up as usual, or refused).
    static std::optional<QHostAddress> pinnedAddress(const QString& host);
};
