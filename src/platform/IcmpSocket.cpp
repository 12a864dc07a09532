/*
 * Opens the kernel's IPv4 ICMP socket and moves datagrams through it, refusing destinations off
 * loopback in loopback-only mode before anything is sent. open() tries the datagram kind first,
 * bound to the caller's identifier, and falls back to the raw kind only when permission is what
 * failed. Either kind is wrapped in KernelIcmpSocket, whose read notifier turns readiness into
 * readyRead. sendTo() is the public way out: it parses the sockaddr_in bytes, asks NetworkGuard,
 * then hands the native address to the subclass's send(). socketAddress() and hostAddress()
 * convert between QHostAddress and those bytes.
 */
#include "IcmpSocket.h"

#include "NetworkGuard.h"

#include <QHostAddress>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class KernelIcmpSocket final : public IcmpSocket
{
public:
    // The notifier is a child of this object, so it goes when the socket does.
    KernelIcmpSocket(int descriptor, Kind kind)
        : m_descriptor(descriptor)
        , m_kind(kind)
        , m_notifier(new QSocketNotifier(descriptor, QSocketNotifier::Read, this))
    {
        // Reading is left to receive(); the signal only says the descriptor is readable.
        connect(m_notifier, &QSocketNotifier::activated, this, &IcmpSocket::readyRead);
    }

    ~KernelIcmpSocket() override { close(); }

    Kind kind() const override { return m_kind; }

    Transfer receive(QByteArray& datagram) override
    {
        if (m_descriptor < 0)
            return { -1, EBADF, {} };
        // Sized for the largest datagram one read can bring, then cut to what arrived; on failure
        // it ends empty.
        datagram.resize(65535);
        sockaddr_storage from {}; // who sent it does not matter
        socklen_t fromLength = sizeof from;
        const ssize_t received = ::recvfrom(m_descriptor, datagram.data(), size_t(datagram.size()), 0,
                                            reinterpret_cast<sockaddr*>(&from), &fromLength);
        // errno is taken at once, before the resize below could change it.
        const int error = received < 0 ? errno : 0;
        datagram.resize(received < 0 ? 0 : qsizetype(received));
        // A 64-byte echo reply gives {64, 0}; with nothing waiting the non-blocking socket gives
        // {-1, EAGAIN}.
        return { qint64(received), error, {} };
    }

    void close() override
    {
        if (m_descriptor < 0)
            return;
        // The notifier must let go of the descriptor before it is closed.
        m_notifier->setEnabled(false);
        ::close(m_descriptor);
        // -1 marks the socket closed, so a second close() does nothing and later sends and reads
        // answer EBADF instead of touching a descriptor number the process may have reused.
        m_descriptor = -1;
    }

protected:
    Transfer send(const QByteArray& datagram, const sockaddr_in& address) override
    {
        if (m_descriptor < 0)
            return { -1, EBADF, {} };
        const ssize_t sent = ::sendto(m_descriptor, datagram.constData(), size_t(datagram.size()), 0,
                                      reinterpret_cast<const sockaddr*>(&address), sizeof address);
        return { qint64(sent), sent < 0 ? errno : 0, {} };
    }

private:
    int m_descriptor;
    Kind m_kind;
    QSocketNotifier* m_notifier;
};

// Non-blocking so a read on the GUI thread never waits; close-on-exec so child processes do not
// inherit it.
int openSocket(int type)
{
    return ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
}

} // namespace

IcmpSocket::~IcmpSocket() = default;

IcmpSocket::Opened IcmpSocket::open(quint16 identifier)
{
    const int datagram = openSocket(SOCK_DGRAM);
    if (datagram >= 0) {
        // Bound to the identifier, the kernel keeps it in the requests and hands us only the replies
        // that carry it.
        sockaddr_in local {};
        local.sin_family = AF_INET;
        // The kernel writes this port into the identifier field of each request and filters
        // replies by it.
        local.sin_port = htons(identifier);
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        // A failed bind closes the descriptor and reports bind's error; the raw kind is not tried
        // then.
        if (::bind(datagram, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
            const int error = errno;
            ::close(datagram);
            return { nullptr, error };
        }
        return { std::make_unique<KernelIcmpSocket>(datagram, Kind::Datagram), 0 };
    }
    const int datagramError = errno;
    // Only a permission error leads on to the raw kind; any other error, such as running out of
    // descriptors, is returned as it is.
    if (datagramError != EACCES && datagramError != EPERM)
        return { nullptr, datagramError };

    const int raw = openSocket(SOCK_RAW);
    if (raw >= 0)
        return { std::make_unique<KernelIcmpSocket>(raw, Kind::Raw), 0 };
    const int rawError = errno;

    // Shared by every call, so however often open() fails the warning appears at most once per
    // process.
    static std::once_flag logged;
    std::call_once(logged, [&] {
        qWarning("IcmpSocket: no ICMP socket can be opened (datagram: %s; raw: %s). Add this user's group "
                 "to net.ipv4.ping_group_range or give the program CAP_NET_RAW; until then the Internet "
                 "shows as unreachable.",
                 strerror(datagramError), strerror(rawError));
    });
    return { nullptr, datagramError };
}

IcmpSocket::Transfer IcmpSocket::sendTo(const QByteArray& datagram, const QByteArray& address)
{
    const QHostAddress destination = hostAddress(address);
    // Null when the bytes are shorter than a sockaddr_in or not AF_INET.
    if (destination.isNull())
        return { -1, EAFNOSUPPORT, {} };
    if (NetworkGuard::loopbackOnly() && !NetworkGuard::isLoopback(destination)) {
        // The guard's own text is preferred; the fixed text covers a guard that answers nothing.
        const QString text = NetworkGuard::refusal(destination.toString())
                                 .value_or(QStringLiteral("loopback-only mode: refused a non-loopback destination"));
        qWarning("%s", qPrintable(text));
        return { -1, EACCES, text };
    }
    sockaddr_in native {};
    // hostAddress() has already found a whole sockaddr_in in address, so the copy stays within its
    // bytes.
    std::memcpy(&native, address.constData(), sizeof native);
    return send(datagram, native);
}

QByteArray IcmpSocket::socketAddress(const QHostAddress& address)
{
    // IPv6 and null addresses give empty bytes, which hostAddress() reads back as null.
    if (address.protocol() != QAbstractSocket::IPv4Protocol)
        return {};
    sockaddr_in native {};
    native.sin_family = AF_INET;
    native.sin_addr.s_addr = htonl(address.toIPv4Address());
    return QByteArray(reinterpret_cast<const char*>(&native), sizeof native);
}

QHostAddress IcmpSocket::hostAddress(const QByteArray& socketAddress)
{
    sockaddr_in native {};
    if (socketAddress.size() < qsizetype(sizeof native))
        return {};
    std::memcpy(&native, socketAddress.constData(), sizeof native);
    if (native.sin_family != AF_INET)
        return {};
    return QHostAddress(ntohl(native.sin_addr.s_addr));
}
