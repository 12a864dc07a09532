/*
 * Runs one ICMP echo probe as a small state machine. start() checks NetworkGuard, resolves the
 * name through a replaceable Resolver, then opens an IcmpSocket through a replaceable factory and
 * reads on readyRead. m_resolution and m_socket mark the two busy states, and stop() clears both
 * together with m_hostAddress. Requests come from buildRequest and checksum, and each read is
 * checked by isValidPingResponsePacket against the identifier and next sequence number. Methods
 * that reach the delegate first hold a shared_ptr to the probe, directly or through failWithError,
 * so the probe must be owned by a shared_ptr, as echoProbeWithHostName makes it.
 */
#include "EchoProbe.h"

#include "platform/NetworkGuard.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "service/NotificationNames.h"

#include <QHostInfo>
#include <QRandomGenerator>
#include <QTimer>
#include <QVariantMap>
#include <QtEndian>

#include <cerrno>
#include <cstdio>
#include <netdb.h>
#include <sys/types.h>

namespace {

// Function-local statics shared by all probes; empty until a test seam sets them.
EchoProbe::SocketFactory& socketFactory()
{
    static EchoProbe::SocketFactory factory;
    return factory;
}

EchoProbe::Resolver& resolver()
{
    static EchoProbe::Resolver resolver;
    return resolver;
}

// The Resolver used when no test seam is set.
void lookUpWithQHostInfo(const QString& hostName, QObject* context, std::function<void(const QHostInfo&)> done)
{
    // A localhost name in loopback-only mode: answered here, on the next turn as a lookup would be.
    if (const std::optional<QHostAddress> pinned = NetworkGuard::pinnedAddress(hostName)) {
        QHostInfo info;
        info.setHostName(hostName);
        info.setAddresses({ *pinned });
        // A singleShot with a context is dropped if the context is deleted first, which matches
        // the Resolver rule that deleting context abandons the lookup.
        QTimer::singleShot(0, context, [info, done = std::move(done)] { done(info); });
        return;
    }
    const int id = QHostInfo::lookupHost(hostName, context, std::move(done));
    // Deleting context, as stop() does, aborts the pending QHostInfo lookup by its id.
    QObject::connect(context, &QObject::destroyed, [id] { QHostInfo::abortHostLookup(id); });
}

quint16 drawIdentifier()
{
    // A datagram socket carries its port as the identifier, and port 0 would let the kernel choose.
    quint16 identifier = 0;
    // Redraws on zero, so the identifier lies in 1 to 65535.
    while (identifier == 0)
        identifier = quint16(QRandomGenerator::system()->generate() & 0xFFFF);
    return identifier;
}

quint16 readBigEndian(const QByteArray& bytes, qsizetype offset)
{
    // Reads two bytes at offset without a bounds check; isValidPingResponsePacket has already
    // ensured at least 8 bytes from offset.
    return qFromBigEndian<quint16>(bytes.constData() + offset);
}

} // namespace

std::shared_ptr<EchoProbe> EchoProbe::echoProbeWithHostName(const QString& hostName)
{
    // make_shared needs a public constructor, and its Passkey parameter is of a private type. A
    // shared_ptr owner is required, since the probe's methods call shared_from_this.
    return std::make_shared<EchoProbe>(Passkey {}, hostName);
}

EchoProbe::EchoProbe(Passkey, const QString& hostName)
    : m_hostName(hostName)
    , m_identifier(drawIdentifier())
{ }

EchoProbe::~EchoProbe()
{
    // stop() abandons a lookup and schedules the socket's deletion; it does not tell the delegate.
    stop();
}

void EchoProbe::setSocketFactory(SocketFactory factory)
{
    socketFactory() = std::move(factory);
}

void EchoProbe::setResolver(Resolver resolver)
{
    ::resolver() = std::move(resolver);
}

void EchoProbe::start()
{
    // A repeated call while busy is ignored rather than restarting.
    if (m_resolution || m_socket)
        return;
    if (const std::optional<QString> refusal = NetworkGuard::refusal(m_hostName)) {
        qWarning("%s", qPrintable(*refusal));
        // failWithError takes a shared_ptr to this, so start() must run on a probe already owned
        // by a shared_ptr.
        failWithError(EchoProbeError::posix(EACCES, *refusal));
        return;
    }
    if (!m_hostAddress.isEmpty()) {
        openSocket();
        return;
    }
    // The handle is a child of the probe and dies with it. The callback checks a weak probe
    // pointer and a QPointer to the handle, so a late answer after stop() or destruction is
    // dropped.
    QObject* resolution = new QObject(this);
    m_resolution = resolution;
    // The fallback is a temporary bound to a const reference, so it lives to the end of this
    // function.
    const Resolver& resolve = ::resolver() ? ::resolver() : Resolver(lookUpWithQHostInfo);
    resolve(m_hostName, resolution,
            [weak = weak_from_this(), context = QPointer<QObject>(resolution)](const QHostInfo& info) {
                const std::shared_ptr<EchoProbe> self = weak.lock();
                if (self && context)
                    self->hostResolved(context, info);
            });
}

void EchoProbe::hostResolved(QObject* resolution, const QHostInfo& info)
{
    if (resolution != m_resolution)
        return; // an abandoned lookup
    // Held so the probe survives a delegate that releases it during the callbacks below.
    const std::shared_ptr<EchoProbe> self = shared_from_this();
    // The lookup is over; the handle may still be on the stack below us.
    m_resolution = nullptr;
    resolution->deleteLater();

    if (info.error() != QHostInfo::NoError) {
        // QHostInfo folds EAI_NONAME, EAI_NODATA and EAI_FAIL into HostNotFound and keeps no code for
        // the rest.
        failWithError(EchoProbeError::unknownHostError(
            info.error() == QHostInfo::HostNotFound ? std::optional<int>(EAI_NONAME) : std::nullopt));
        return;
    }
    // Takes the first address IcmpSocket can turn into a socket address; one it cannot use gives
    // empty bytes and is skipped.
    for (const QHostAddress& address : info.addresses()) {
        const QByteArray socketAddress = IcmpSocket::socketAddress(address);
        if (!socketAddress.isEmpty()) {
            m_hostAddress = socketAddress;
            break;
        }
    }
    if (m_hostAddress.isEmpty()) {
        failWithError(EchoProbeError::hostNotFound());
        return;
    }
    openSocket();
}

void EchoProbe::openSocket()
{
    // The test factory when one is set, otherwise the kernel socket.
    IcmpSocket::Opened opened = socketFactory() ? socketFactory()(m_identifier) : IcmpSocket::open(m_identifier);
    if (!opened.socket) {
        failWithError(EchoProbeError::posix(opened.error));
        return;
    }
    m_socket = std::move(opened.socket);
    connect(m_socket.get(), &IcmpSocket::readyRead, this, &EchoProbe::readData);
    if (EchoProbeDelegate* delegate = m_delegate.get()) {
        // Kept so the probe outlives the delegate callback.
        const std::shared_ptr<EchoProbe> self = shared_from_this();
        delegate->echoProbeDidStartWithAddress(this, m_hostAddress);
    }
}

void EchoProbe::sendPingWithData(const std::optional<QByteArray>& data)
{
    const std::shared_ptr<EchoProbe> self = shared_from_this();
    // Uses the current m_nextSequenceNumber, which advances only after the delegate has been told.
    const QByteArray packet
        = buildRequest(m_identifier, m_nextSequenceNumber, data ? *data : defaultPayload(m_nextSequenceNumber));

    // Stands for a send without a socket: -1 bytes with EBADF, reported as a failure.
    IcmpSocket::Transfer sent { -1, EBADF, {} };
    if (m_socket)
        sent = m_socket->sendTo(packet, m_hostAddress);
    // Taken even when the send failed, so readData times replies from the latest attempt.
    m_startDate = Scheduler::shared().nowNanoseconds();

    if (sent.bytes > 0 && sent.bytes == packet.size()) {
        if (EchoProbeDelegate* delegate = m_delegate.get())
            delegate->echoProbeDidSendPacket(this, packet);
    } else {
        // Short writes and errors without an errno give ENOBUFS. For example, 40 of 64 bytes sent
        // gives ENOBUFS, while -1 with EHOSTUNREACH keeps EHOSTUNREACH.
        const int code = (sent.bytes < 0 && sent.error != 0) ? sent.error : ENOBUFS;
        if (EchoProbeDelegate* delegate = m_delegate.get())
            delegate->echoProbeDidFailToSendPacket(this, packet, EchoProbeError::posix(code, sent.text));
    }
    // The quint16 cast wraps 65535 to 0.
    m_nextSequenceNumber = quint16(m_nextSequenceNumber + 1);
}

void EchoProbe::readData()
{
    if (!m_socket)
        return;
    const std::shared_ptr<EchoProbe> self = shared_from_this();
    QByteArray datagram;
    const IcmpSocket::Transfer read = m_socket->receive(datagram);
    // The descriptor is non-blocking: a wake-up with nothing waiting is no failure.
    if (read.bytes < 0 && (read.error == EAGAIN || read.error == EWOULDBLOCK || read.error == EINTR))
        return;
    // A zero-byte read, or any error other than the retry cases, stops the probe; EPIPE is
    // reported when no errno came with it.
    if (read.bytes <= 0) {
        failWithError(EchoProbeError::posix((read.bytes < 0 && read.error != 0) ? read.error : EPIPE));
        return;
    }

    // Whole milliseconds since the latest send, whichever request this answers.
    const qint64 elapsed = m_startDate ? Scheduler::shared().nowNanoseconds() - *m_startDate : 0;
    // Integer division truncates before the float conversion, so 2,999,999 ns gives 2.0.
    const float milliseconds = float(elapsed / 1000000);

    // The socket reports whether its reads carry the IPv4 header in front.
    if (isValidPingResponsePacket(datagram, m_socket->hasIpHeader(), m_identifier, m_nextSequenceNumber)) {
        EchoProbeDelegate* delegate = m_delegate.get();
        // Without a delegate that handles replies, a valid reply is dropped and no notification is
        // posted either.
        if (!delegate || !delegate->handlesPingResponses())
            return;
        NotificationCenter::shared().post(NotificationNames::Notifi_delay,
                                          QVariantMap { { DelayTimeKey, milliseconds } });
        // An observer may have dropped the delegate meanwhile.
        if ((delegate = m_delegate.get()))
            delegate->echoProbeDidReceivePingResponsePacket(this, datagram);
    } else if (EchoProbeDelegate* delegate = m_delegate.get()) {
        delegate->echoProbeDidReceiveUnexpectedPacket(this, datagram);
    }
}

void EchoProbe::stop()
{
    // Deleting the handle abandons the lookup.
    delete m_resolution.data();
    m_resolution = nullptr;
    if (m_socket) {
        m_socket->close();
        // Stops readyRead from reaching this probe from a socket that now only waits for deletion.
        m_socket->disconnect(this);
        // We may be inside its read notification.
        m_socket.release()->deleteLater();
    }
    m_hostAddress.clear();
}

void EchoProbe::failWithError(const EchoProbeError& error)
{
    // Held because stop() and the delegate callback may drop the last outside reference.
    const std::shared_ptr<EchoProbe> self = shared_from_this();
    // Stopping first means the delegate sees a probe with no socket or lookup, which start() may
    // begin again from the callback.
    stop();
    if (EchoProbeDelegate* delegate = m_delegate.get())
        delegate->echoProbeDidFailWithError(this, error);
}

// Adds the bytes as big-endian 16-bit words in a 64-bit sum, folds the carries back in and returns
// the ones' complement. For example, words 0xFFFF and 0x0001 sum to 0x10000, fold to 0x0001 and
// give 0xFFFE.
quint16 EchoProbe::checksum(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    quint64 sum = 0;
    qsizetype i = 0;
    for (; i + 1 < size; i += 2)
        sum += quint32(data[i]) << 8 | data[i + 1];
    if (i < size)
        sum += quint32(data[i]) << 8; // an odd last byte, as if followed by a zero byte
    // Repeated because one fold can itself carry: 0x1FFFF folds to 0x10000, then to 0x0001.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

QByteArray EchoProbe::defaultPayload(quint16 sequenceNumber)
{
    // The 57th byte is room for snprintf's terminating zero; only the first 56 are kept.
    char text[57];
    // Right-aligns the count in 28 columns ahead of the 28-character phrase. Sequence 0 and
    // sequence 100 both give 99, and 65535 gives 64.
    std::snprintf(text, sizeof text, "%28zd bottles of beer on the wall", ssize_t(99 - sequenceNumber % 100));
    return QByteArray(text, 56);
}

QByteArray EchoProbe::buildRequest(quint16 identifier, quint16 sequenceNumber, const QByteArray& payload)
{
    // The header starts zeroed, so the checksum field is 0 while the sum is taken.
    QByteArray packet(8, '\0');
    packet[0] = char(8); // echo request; code 0
    qToBigEndian(identifier, packet.data() + 4);
    qToBigEndian(sequenceNumber, packet.data() + 6);
    packet += payload;
    // Computed last, over header and payload together.
    qToBigEndian(checksum(packet), packet.data() + 2);
    return packet;
}

bool EchoProbe::isValidPingResponsePacket(const QByteArray& datagram, bool hasIpHeader, quint16 identifier,
                                          quint16 nextSequenceNumber)
{
    const qsizetype size = datagram.size();
    qsizetype offset = 0;
    if (hasIpHeader) {
        if (size < 20 + 8)
            return false;
        const auto versionAndLength = uchar(datagram[0]);
        // Byte 0 holds the IPv4 version in its high nibble; byte 9 is the protocol, 1 being ICMP.
        if ((versionAndLength >> 4) != 4 || uchar(datagram[9]) != 1)
            return false;
        // The low nibble counts 32-bit words, so a value of 5 puts the ICMP message at offset 20.
        offset = 4 * (versionAndLength & 0x0F);
        if (size - offset < 8)
            return false;
    } else if (size < 8) {
        return false;
    }

    QByteArray message = datagram.mid(offset);
    // Only the copy's checksum field is zeroed, so the recomputed sum can be compared with the
    // value stored in the datagram.
    message[2] = 0;
    message[3] = 0;
    if (checksum(message) != readBigEndian(datagram, offset + 2))
        return false;
    if (datagram[offset] != 0 || datagram[offset + 1] != 0) // echo reply, code 0
        return false;
    if (readBigEndian(datagram, offset + 4) != identifier)
        return false;
    // Answers a request already sent.
    return readBigEndian(datagram, offset + 6) < nextSequenceNumber;
}
