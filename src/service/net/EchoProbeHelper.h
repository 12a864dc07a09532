#pragma once

#include "EchoProbeDelegate.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class EchoProbe;

// A one-shot reachability test: one ICMP echo request to a host, answered exactly once with true on
// the first valid reply, or false when the probe fails, the one send fails, or no reply comes within
// 10 seconds. The answer comes later on the GUI thread; only when the lookup cannot even start (the
// loopback guard refuses the host) does it come during ping() itself.
//
// The helper keeps itself, and the target with it, alive until its 10-second deadline has passed,
// whatever happens before. Answering stops and releases the probe first, so nothing more is read.
// Unexpected datagrams are ignored.
class EchoProbeHelper final : public EchoProbeDelegate, public std::enable_shared_from_this<EchoProbeHelper>
{
    struct Passkey
    {
    };

public:
    using Answer = std::function<void(bool reachable)>;

    static constexpr int TimeoutMs = 10000;

    static void ping(const QString& hostName, std::shared_ptr<QObject> target, Answer answer);

    EchoProbeHelper(Passkey, const QString& hostName, std::shared_ptr<QObject> target, Answer answer);
    ~EchoProbeHelper() override;

private:
    // Starts the probe and the deadline.
    void go();
    void successPing();
    void failPing();
    void killPing();
    void endTime();

    void echoProbeDidStartWithAddress(EchoProbe* probe, const QByteArray& address) override;
    void echoProbeDidFailWithError(EchoProbe* probe, const EchoProbeError& error) override;
    void echoProbeDidFailToSendPacket(EchoProbe* probe, const QByteArray& packet, const EchoProbeError& error) override;
    void echoProbeDidReceivePingResponsePacket(EchoProbe* probe, const QByteArray& packet) override;
    bool handlesPingResponses() const override { return true; }

    std::shared_ptr<EchoProbe> m_echoProbe;
    std::shared_ptr<QObject> m_target;
    Answer m_answer;
};
