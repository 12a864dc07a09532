/*
 * Replaces EchoProbe's ICMP socket and host lookup with in-memory fakes. Each fake socket appends
 * every echo request it sends, with a guarded pointer to itself, to one list it shares with the
 * host. reply(index) turns a recorded request into an echo reply and queues it on the socket that
 * sent it. That socket then signals readyRead, and the probe reads the reply through receive.
 */
#include "FakeEchoHost.h"

#include "platform/IcmpSocket.h"
#include "service/net/EchoProbe.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QtEndian>

#include <cerrno>

namespace {

// A datagram socket whose sends go to the shared list and whose reads come only from deliver,
// oldest first.
class FakeEchoSocket final : public IcmpSocket
{
public:
    explicit FakeEchoSocket(std::shared_ptr<QList<FakeEchoHost::Request>> requests)
        : m_requests(std::move(requests))
    { }

    Kind kind() const override { return Kind::Datagram; }

    void deliver(const QByteArray& datagram)
    {
        m_reads << datagram;
        emit readyRead();
    }

    Transfer receive(QByteArray& datagram) override
    {
        // With nothing queued, or once closed, it behaves like a non-blocking socket with no data:
        // -1 with EAGAIN.
        if (m_closed || m_reads.isEmpty())
            return { -1, EAGAIN, {} };
        datagram = m_reads.takeFirst();
        return { datagram.size(), 0, {} };
    }
    void close() override { m_closed = true; }
    bool isClosed() const { return m_closed; }

protected:
    Transfer send(const QByteArray& datagram, const sockaddr_in&) override
    {
        *m_requests << FakeEchoHost::Request { this, datagram };
        return { datagram.size(), 0, {} };
    }

private:
    std::shared_ptr<QList<FakeEchoHost::Request>> m_requests;
    QList<QByteArray> m_reads;
    bool m_closed = false;
};

} // namespace

FakeEchoHost::FakeEchoHost()
{
    // The port argument is ignored; each socket made holds its own copy of the shared list
    // pointer.
    EchoProbe::setSocketFactory([requests = m_requests](quint16) -> IcmpSocket::Opened {
        return { std::make_unique<FakeEchoSocket>(requests), 0 };
    });
    // Resolution finishes inside the call, before the resolver returns, with loopback as the only
    // address.
    EchoProbe::setResolver([](const QString&, QObject*, std::function<void(const QHostInfo&)> done) {
        QHostInfo info;
        info.setAddresses({ QHostAddress(QHostAddress::LocalHost) });
        done(info);
    });
}

FakeEchoHost::~FakeEchoHost()
{
    // Installing empty functions takes the fakes out of EchoProbe once the host is dropped.
    EchoProbe::setSocketFactory({});
    EchoProbe::setResolver({});
}

bool FakeEchoHost::reply(int index)
{
    if (index < 0 || index >= m_requests->size())
        return false;
    const Request& request = m_requests->at(index);
    // Only FakeEchoSocket::send fills this list, so the cast holds. The QPointer is null once the
    // socket has been deleted.
    auto* socket = static_cast<FakeEchoSocket*>(request.socket.data());
    if (!socket || socket->isClosed())
        return false;
    // The request turned into a reply: type 0, checksum made again.
    QByteArray reply = request.datagram;
    // Type byte 0 marks an echo reply. Bytes 2 and 3, the checksum, are zeroed before
    // EchoProbe::checksum runs over the whole datagram, then the result is written back
    // big-endian.
    reply[0] = 0;
    reply[2] = 0;
    reply[3] = 0;
    qToBigEndian(EchoProbe::checksum(reply), reply.data() + 2);
    socket->deliver(reply);
    return true;
}
