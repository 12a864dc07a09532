/*
 * Runs one echo probe per call and gives its caller a single yes or no. The helper must be owned
 * by a shared pointer, because go() captures shared_from_this() in the deadline callback, and that
 * capture is what keeps the helper, its target and its answer alive once ping() returns. Delegate
 * callbacks and the deadline all end in successPing or failPing. Both go through killPing, which
 * clears the delegate and drops the probe before the answer runs, so a later endTime finds no
 * probe and gives no second answer.
 */
#include "EchoProbeHelper.h"

#include "EchoProbe.h"
#include "platform/Scheduler.h"

void EchoProbeHelper::ping(const QString& hostName, std::shared_ptr<QObject> target, Answer answer)
{
    // The Passkey tag can be named only inside the class, so ping() is the only place that can
    // build a helper; the temporary shared pointer dies after go(), leaving the deadline's capture
    // as the owner.
    std::make_shared<EchoProbeHelper>(Passkey {}, hostName, std::move(target), std::move(answer))->go();
}

EchoProbeHelper::EchoProbeHelper(Passkey, const QString& hostName, std::shared_ptr<QObject> target, Answer answer)
    : m_echoProbe(EchoProbe::echoProbeWithHostName(hostName))
    , m_target(std::move(target))
    , m_answer(std::move(answer))
{
    // A raw pointer: each path that releases the probe, or the helper itself, clears it first.
    m_echoProbe->setDelegate(this);
}

EchoProbeHelper::~EchoProbeHelper()
{
    // After any answer, killPing has already reset the probe, so this clears the delegate only for
    // a helper that never answered.
    if (m_echoProbe)
        m_echoProbe->setDelegate(nullptr);
}

void EchoProbeHelper::go()
{
    m_echoProbe->start();
    // The deadline holds the helper, whether or not an answer came first.
    Scheduler::shared().after(TimeoutMs, nullptr, [self = shared_from_this()] { self->endTime(); });
}

void EchoProbeHelper::successPing()
{
    // Releasing before answering means the answer callback can do anything, even run again,
    // without the probe reporting once more.
    killPing();
    if (m_answer)
        m_answer(true);
}

void EchoProbeHelper::failPing()
{
    killPing();
    if (m_answer)
        m_answer(false);
}

void EchoProbeHelper::killPing()
{
    if (!m_echoProbe)
        return;
    m_echoProbe->setDelegate(nullptr);
    m_echoProbe->stop();
    m_echoProbe.reset();
}

void EchoProbeHelper::endTime()
{
    // No probe means an answer already went out; the deadline then only lets the helper go.
    if (m_echoProbe)
        failPing();
}

void EchoProbeHelper::echoProbeDidStartWithAddress(EchoProbe* probe, const QByteArray&)
{
    // One request per start: a single send failure fails the whole ping.
    probe->sendPingWithData();
}

void EchoProbeHelper::echoProbeDidFailWithError(EchoProbe*, const EchoProbeError&)
{
    failPing();
}

void EchoProbeHelper::echoProbeDidFailToSendPacket(EchoProbe*, const QByteArray&, const EchoProbeError&)
{
    failPing();
}

void EchoProbeHelper::echoProbeDidReceivePingResponsePacket(EchoProbe*, const QByteArray&)
{
    successPing();
}
