/*
 * Pings the configured echo host every TickMs through EchoProbeHelper until one reply comes back
 * or DeadlineMs passes. The first true answer stops the timer and reports true; the deadline
 * reports whatever the last answer was, false if none came. m_probing counts runs, so a deadline
 * left over from an earlier run is ignored.
 */
#include "InternetLinkProbe.h"

#include "EchoProbeHelper.h"
#include "platform/AppConfig.h"
#include "platform/Scheduler.h"

#include <memory>

namespace {

// What EchoProbeHelper holds until it answers: it passes the answer on while the probe exists, and
// keeps nothing of the probe alive.
class PingTarget final : public QObject
{
public:
    explicit PingTarget(InternetLinkProbe* probe)
        : m_probe(probe)
    { }

    void forward(bool reachable) const
    {
        // The QPointer is null once the probe is destroyed, and the late answer is dropped.
        if (m_probe)
            m_probe->pingResult(reachable);
    }

private:
    QPointer<InternetLinkProbe> m_probe;
};

} // namespace

InternetLinkProbe::InternetLinkProbe(QObject* owner, LinkInterNet linkInterNet)
    : QObject(owner)
    , m_linkInterNet(std::move(linkInterNet))
{ }

InternetLinkProbe::~InternetLinkProbe()
{
    stopPing();
}

void InternetLinkProbe::startPing()
{
    // A running probe ignores a second start, and its deadline is unchanged.
    if (m_timer)
        return;
    m_isLinkNetWorkStatus = false;
    // Each run gets a new number, which its own deadline carries.
    const quint64 probing = ++m_probing;
    m_timer = new RepeatingTimer(
        TickMs, [this] { ping(); }, this);
    m_timer->start();
    Scheduler::shared().after(DeadlineMs, this, [this, probing] { deadline(probing); });
}

void InternetLinkProbe::ping()
{
    auto target = std::make_shared<PingTarget>(this);
    // The raw pointer stays valid because the helper holds the target and the answer together
    // until its own deadline.
    const PingTarget* forwarder = target.get();
    EchoProbeHelper::ping(AppConfig::shared().value(AppConfig::Key::EchoHost), std::move(target),
                          [forwarder](bool reachable) { forwarder->forward(reachable); });
}

void InternetLinkProbe::pingResult(bool reachable)
{
    m_isLinkNetWorkStatus = reachable;
    // A false answer only records the state; the timer keeps pinging.
    if (!reachable)
        return;
    stopPing();
    if (m_linkInterNet)
        m_linkInterNet(true);
}

void InternetLinkProbe::stopPing()
{
    if (!m_timer)
        return;
    // Stopping may happen inside the timer's own tick: it goes once that has returned.
    RepeatingTimer* timer = m_timer;
    m_timer = nullptr;
    timer->stop();
    timer->deleteLater();
}

void InternetLinkProbe::deadline(quint64 probing)
{
    // A deadline from an earlier run finds a newer number and does nothing.
    if (probing != m_probing)
        return;
    stopPing();
    if (m_linkInterNet)
        m_linkInterNet(m_isLinkNetWorkStatus);
}
