#pragma once

#include "platform/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// Whether the Internet answers, for the home header's router-to-Internet line: one echo request to the
// echo host (AppConfig EchoHost) a second, for at most 3 s per probing. Each echo request answers once,
// YES on a reply, NO on a failure or after EchoProbeHelper's 10 s.
// clang-format off
//
// | step          | when                                | what happens                                       |
// |---------------|-------------------------------------|----------------------------------------------------|
// | startPing     | no probing runs (no timer)          | status cleared; a 1 s repeating timer on ping; the |
// |               |                                     | 3 s deadline of this probing                       |
// |               | a probing runs                      | nothing                                            |
// | ping          | each tick                           | one EchoProbeHelper::ping of the echo host         |
// | pingResult    | YES, whenever it comes (also late)  | status set; stopPing; linkInterNet YES at once     |
// |               | NO                                  | status cleared, nothing else                       |
// | deadline      | 3 s after its startPing             | stopPing; linkInterNet with the status             |
// |               | a newer probing has started since   | nothing: that probing has a deadline of its own    |
// | stopPing      |                                     | the timer stops and goes                           |
//
// clang-format on
// The status is cleared when a probing starts, so that a YES of an earlier probing never passes for a
// live link at this probing's deadline.
//
// The probe is its owner's child and goes with it; answers still on their way then reach nothing.
class InternetLinkProbe final : public QObject
{
    Q_OBJECT
public:
    static constexpr int TickMs = 1000;
    static constexpr int DeadlineMs = 3000;

    using LinkInterNet = std::function<void(bool linked)>;

    InternetLinkProbe(QObject* owner, LinkInterNet linkInterNet);
    ~InternetLinkProbe() override;

    void startPing();
    void ping();
    void pingResult(bool reachable);
    void stopPing();

    // The last echo answer of this probing (or a late one of an earlier probing).
    bool isLinkNetWorkStatus() const { return m_isLinkNetWorkStatus; }
    // Present only while probing.
    RepeatingTimer* timer() const { return m_timer; }

private:
    void deadline(quint64 probing);

    LinkInterNet m_linkInterNet;
    bool m_isLinkNetWorkStatus = false;
    QPointer<RepeatingTimer> m_timer;
    quint64 m_probing = 0;
};
