#pragma once

#include <QString>

#include <optional>

// Why an EchoProbe failed, or why one request did not go out whole.
struct EchoProbeError final
{
    enum class Domain { Resolution, Posix };

    // Codes of the resolution domain.
    static constexpr int HostNotFound = 1; // no IPv4 address, or not resolved
    static constexpr int UnknownHostError = 2; // the lookup could not start or reported an error

    Domain domain = Domain::Posix;
    // An error number (errno) in the POSIX domain.
    int code = 0;
    // Resolution errors that came from the name lookup: its getaddrinfo failure code.
    std::optional<int> nameLookupFailure;
    // The loopback guard's text when it refused; empty otherwise.
    QString text;

    static EchoProbeError posix(int code, const QString& text = {});
    static EchoProbeError hostNotFound();
    static EchoProbeError unknownHostError(std::optional<int> nameLookupFailure = std::nullopt);

    // For logs: "POSIX 13 (Permission denied)", plus the guard's text when there is one.
    QString description() const;

    bool operator==(const EchoProbeError& other) const = default;
};
