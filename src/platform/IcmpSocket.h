#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QHostAddress;
struct sockaddr_in;

// The platform's ICMP socket, read on the GUI thread. open() gives the kernel's; tests subclass it
// to feed crafted datagrams.
//
// Linux offers two kinds, and callers must honour how they differ:
// - Datagram (SOCK_DGRAM, IPPROTO_ICMP): needs the user's group in net.ipv4.ping_group_range. A read
//   holds the ICMP message only. The kernel fills in the checksum and puts the socket's own port in
//   the identifier field, so open() binds the port to the identifier the caller wants to see.
// - Raw (SOCK_RAW): needs CAP_NET_RAW. A read starts with the IPv4 header, and the socket sees every
//   ICMP packet of the host, including our own requests on loopback.
class IcmpSocket : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Datagram, Raw };

    // What one send or read did: bytes moved, or -1 with the error number; text for a guard refusal.
    struct Transfer
    {
        qint64 bytes = -1;
        int error = 0;
        QString text;
    };

    struct Opened
    {
        std::unique_ptr<IcmpSocket> socket;
        // The datagram socket's error number when no kind opened.
        int error = 0;
    };

    // The kernel's socket, non-blocking and close-on-exec: the datagram kind, bound to identifier, or
    // the raw kind when the datagram kind is refused (EACCES, EPERM). When neither opens, one log line
    // per process names what is missing.
    static Opened open(quint16 identifier);

    ~IcmpSocket() override;

    virtual Kind kind() const = 0;
    // Whether reads start with the IPv4 header.
    bool hasIpHeader() const { return kind() == Kind::Raw; }

    // Sends datagram whole to address (the bytes of a sockaddr_in). In loopback-only mode an address
    // outside 127.0.0.0/8 is refused with EACCES and the guard's text before anything is sent.
    Transfer sendTo(const QByteArray& datagram, const QByteArray& address);
    // Reads one datagram (up to 65,535 bytes). EAGAIN when nothing is waiting.
    virtual Transfer receive(QByteArray& datagram) = 0;
    // Stops reading and releases the descriptor at once; the object itself may go later.
    virtual void close() = 0;

    // The bytes of an IPv4 sockaddr_in for address (port 0), or empty for anything else.
    static QByteArray socketAddress(const QHostAddress& address);
    // The address in such bytes; null unless they hold a whole IPv4 sockaddr_in.
    static QHostAddress hostAddress(const QByteArray& socketAddress);

Q_SIGNALS:
    // A datagram (or an error) is waiting.
    void readyRead();

protected:
    IcmpSocket() = default;
    virtual Transfer send(const QByteArray& datagram, const sockaddr_in& address) = 0;
};
