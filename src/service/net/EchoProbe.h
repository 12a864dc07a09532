#pragma once

#include "EchoProbeDelegate.h"
#include "EchoProbeError.h"
#include "platform/IcmpSocket.h"
#include "platform/WeakDelegate.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QHostInfo;

// Measures round trips to a host with ICMP echo (RFC 792), one request per sendPingWithData, and
// reports through its delegate on the GUI thread.
// clang-format off
//
// | step             | what happens                                                 | on failure                          |
// |------------------|--------------------------------------------------------------|-------------------------------------|
// | start: guard     | loopback-only mode refuses other hosts before any lookup     | POSIX EACCES with the guard's text  |
// | start: resolve   | the name's first IPv4 address becomes hostAddress            | resolution 2; 1 for no IPv4 address |
// | start: open      | the ICMP socket is opened and read; didStartWithAddress      | POSIX, the socket's error           |
// | sendPingWithData | one request; startDate = now; sequence number + 1            | didFailToSendPacket: errno; EBADF   |
// |                  |                                                              | without a socket; ENOBUFS if short; |
// |                  |                                                              | the probe keeps running             |
// | each read        | valid reply: "Notifi_delay" {"time": whole ms since the      | POSIX, errno or EPIPE for an empty  |
// |                  | latest send}, then didReceivePingResponsePacket; anything    | read                                |
// |                  | else: didReceiveUnexpectedPacket                             |                                     |
//
// clang-format on
// Every failure but a send stops the probe before the delegate hears of it. stop() (also on release)
// forgets hostAddress, so a restarted probe resolves afresh; identifier and sequence numbers carry on.
// Round trips are timed on the Scheduler's monotonic clock, so a wall-clock step cannot skew them.
class EchoProbe final : public QObject, public std::enable_shared_from_this<EchoProbe>
{
    Q_OBJECT
    struct Passkey
    {
    };

public:
    // The key of the round-trip milliseconds in the "Notifi_delay" object.
    static constexpr QLatin1StringView DelayTimeKey { "time" };

    using SocketFactory = std::function<IcmpSocket::Opened(quint16 identifier)>;
    // Looks hostName up and calls done once with the result, unless context is gone by then; deleting
    // context abandons the lookup.
    using Resolver = std::function<void(const QString& hostName, QObject* context,
                                        std::function<void(const QHostInfo& info)> done)>;

    // A new probe, not started: identifier drawn, nextSequenceNumber 0, no address.
    static std::shared_ptr<EchoProbe> echoProbeWithHostName(const QString& hostName);
    EchoProbe(Passkey, const QString& hostName);
    ~EchoProbe() override;

    // Resolves hostName and opens the socket; results come through the delegate. Does nothing while
    // the probe is already resolving or open.
    void start();
    // Sends one echo request carrying data, or the default payload when there is none.
    void sendPingWithData(const std::optional<QByteArray>& data = std::nullopt);
    // Abandons a lookup, closes the socket and forgets hostAddress; again does nothing more.
    void stop();

    const QString& hostName() const { return m_hostName; }
    quint16 identifier() const { return m_identifier; }
    // The bytes of the IPv4 sockaddr_in pinged; empty until resolved and again after stop().
    const QByteArray& hostAddress() const { return m_hostAddress; }
    quint16 nextSequenceNumber() const { return m_nextSequenceNumber; }
    // Scheduler::nowNanoseconds() at the latest send attempt; nothing before the first.
    std::optional<qint64> startDate() const { return m_startDate; }
    EchoProbeDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(EchoProbeDelegate* delegate) { m_delegate.reset(delegate); }

    // The Internet checksum (RFC 1071) of bytes, to be stored big-endian. A message whose checksum
    // field holds it sums to 0.
    static quint16 checksum(const QByteArray& bytes);
    // 56 bytes: "%28zd bottles of beer on the wall" of 99 - sequenceNumber mod 100, no terminating zero.
    static QByteArray defaultPayload(quint16 sequenceNumber);
    // Type 8, code 0, identifier and sequence number big-endian, payload, checksum filled in.
    static QByteArray buildRequest(quint16 identifier, quint16 sequenceNumber, const QByteArray& payload);
    // Whether datagram answers one of our requests already sent. hasIpHeader: a raw-socket read, where
    // the ICMP message follows the IPv4 header; otherwise it starts at offset 0.
    static bool isValidPingResponsePacket(const QByteArray& datagram, bool hasIpHeader, quint16 identifier,
                                          quint16 nextSequenceNumber);

    // Test seams, for every probe made afterwards; an empty function restores the kernel socket and
    // QHostInfo.
    static void setSocketFactory(SocketFactory factory);
    static void setResolver(Resolver resolver);

private:
    void hostResolved(QObject* resolution, const QHostInfo& info);
    void openSocket();
    void readData();
    void failWithError(const EchoProbeError& error);

    const QString m_hostName;
    const quint16 m_identifier;
    quint16 m_nextSequenceNumber = 0;
    QByteArray m_hostAddress;
    std::optional<qint64> m_startDate;
    // Present while a lookup runs; its deletion abandons the lookup.
    QPointer<QObject> m_resolution;
    std::unique_ptr<IcmpSocket> m_socket;
    WeakDelegate<EchoProbeDelegate> m_delegate;
};
