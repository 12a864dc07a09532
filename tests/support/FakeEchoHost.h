#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>

#include <memory>

class IcmpSocket;

// Stands in for the echo host and the kernel's ICMP socket. While one lives, every EchoProbe made
// (of a host the loopback guard lets through) resolves its host to 127.0.0.1 at once and sends into a socket that keeps
// the requests; the test decides which of them the host answers, and when. Uninstalls itself when dropped.
class FakeEchoHost final
{
public:
    FakeEchoHost();
    ~FakeEchoHost();
    FakeEchoHost(const FakeEchoHost&) = delete;
    FakeEchoHost& operator=(const FakeEchoHost&) = delete;

    // Echo requests sent so far, by every probe.
    int requestCount() const { return int(m_requests->size()); }
    // Hands the reply to request index (in sending order) to the socket that sent it. False when that
    // socket is closed by now, as the probe closes it once it has answered, or there is no such request.
    bool reply(int index);

    struct Request
    {
        QPointer<IcmpSocket> socket;
        QByteArray datagram;
    };

private:
    // Shared with the sockets, which may outlive this host in probes still waiting to be released.
    std::shared_ptr<QList<Request>> m_requests = std::make_shared<QList<Request>>();
};
