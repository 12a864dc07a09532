#include "RouterRestartWait.h"

#include "RouterWirelessManage.h"
#include "platform/Scheduler.h"

#include <utility>

RouterRestartWait::RouterRestartWait(ManagedRouter router, Waited waited, Checked checked)
    : m_router(std::move(router))
    , m_waited(std::move(waited))
    , m_checked(std::move(checked))
{ }

void RouterRestartWait::start(int seconds, Waited waited, Checked checked)
{
    const std::shared_ptr<RouterRestartWait> wait(
        new RouterRestartWait(ManagedRouter::current(), std::move(waited), std::move(checked)));
    // No context: the task itself holds the wait.
    Scheduler::shared().after(seconds * 1000, nullptr, [wait] { wait->waitOver(); });
}

void RouterRestartWait::waitOver()
{
    if (Waited waited = std::exchange(m_waited, nullptr))
        waited();
    // The router that restarted is the one to ask; another one answering says nothing of it.
    if (!m_router.isStill()) {
        recheckEnded(false);
        return;
    }
    RouterWirelessManage::sharedClient().verificationWifiEnvironment(
        [self = shared_from_this()](bool reached) { self->recheckEnded(reached); });
}

void RouterRestartWait::recheckEnded(bool reached)
{
    if (Checked checked = std::exchange(m_checked, nullptr))
        checked(reached);
}
