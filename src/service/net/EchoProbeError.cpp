/*
 * Builds EchoProbeError values for the POSIX and resolution domains and renders each as one log
 * line.
 */
#include "EchoProbeError.h"

#include <cstring>

EchoProbeError EchoProbeError::posix(int code, const QString& text)
{
    return { Domain::Posix, code, std::nullopt, text };
}

EchoProbeError EchoProbeError::hostNotFound()
{
    return { Domain::Resolution, HostNotFound, std::nullopt, {} };
}

EchoProbeError EchoProbeError::unknownHostError(std::optional<int> nameLookupFailure)
{
    return { Domain::Resolution, UnknownHostError, nameLookupFailure, {} };
}

QString EchoProbeError::description() const
{
    QString result;
    if (domain == Domain::Posix) {
        // The strerror text is taken in the local 8-bit encoding.
        result = QStringLiteral("POSIX %1 (%2)").arg(code).arg(QString::fromLocal8Bit(strerror(code)));
    } else {
        result
            = QStringLiteral("resolution %1 (%2)")
                  .arg(code)
                  .arg(code == HostNotFound ? QStringLiteral("host not found") : QStringLiteral("unknown host error"));
        // Only resolution errors add the lookup code, e.g. "resolution 2 (unknown host error),
        // name lookup" followed by the getaddrinfo code.
        if (nameLookupFailure)
            result += QStringLiteral(", name lookup %1").arg(*nameLookupFailure);
    }
    // The guard's text is appended in either domain.
    if (!text.isEmpty())
        result += QStringLiteral(": ") + text;
    return result;
}
