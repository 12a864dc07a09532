#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class QHostAddress;

// With VESTARO_LOOPBACK_ONLY=1 (tests, CI, demo) nothing may leave this machine: every outgoing
// destination must be in 127.0.0.0/8 or ::1. Names other than "localhost" are refused without being
// looked up, so not even a DNS query goes out.
class NetworkGuard final
{
public:
    static bool loopbackOnly();

    // The refusal text for host, or nothing when the destination may be used.
    static std::optional<QString> refusal(const QString& host);
    static std::optional<QString> refusal(const QUrl& url) { return refusal(url.host()); }

    static bool isLoopback(const QHostAddress& address);
};
