#include "RouterRestartWait.h"

#include "RouterWirelessManage.h"
#include "platform/Scheduler.h"

#include <QObject>

#include <utility>

namespace {

// Hears one re-check as the manager's delegate and hands its outcome to answer, once. It holds itself
// until then; the manager holds delegates weakly, so it must be a QObject to be let go safely.
class RecheckListener final : public QObject, public RouterWirelessDelegate
{
public:
    explicit RecheckListener(std::function<void(bool)> answer)
        : m_answer(std::move(answer))
    { }

    static void run(std::function<void(bool)> answer)
    {
        auto listener = std::make_shared<RecheckListener>(std::move(answer));
        listener->m_self = listener;
        RouterWirelessManage& manager = RouterWirelessManage::sharedClient();
        manager.setDelegate(listener.get());
        manager.verificationWifiEnvironment();
    }

    void checkWifiBySuccess() override { end(true); }
    void checkWifiByFailure() override { end(false); }

private:
    void end(bool reached)
    {
        const std::shared_ptr<RecheckListener> keep = std::move(m_self);
        if (!keep)
            return;
        if (RouterWirelessManage::sharedClient().delegate() == this)
            RouterWirelessManage::sharedClient().setDelegate(nullptr);
        std::exchange(m_answer, nullptr)(reached);
    }

    std::function<void(bool)> m_answer;
    std::shared_ptr<RecheckListener> m_self;
};

} // namespace

RouterRestartWait::RouterRestartWait(Waited waited, Checked checked)
    : m_waited(std::move(waited))
    , m_checked(std::move(checked))
{ }

void RouterRestartWait::start(int seconds, Waited waited, Checked checked)
{
    const std::shared_ptr<RouterRestartWait> wait(new RouterRestartWait(std::move(waited), std::move(checked)));
    // No context: the task itself holds the wait.
    Scheduler::shared().after(seconds * 1000, nullptr, [wait] { wait->waitOver(); });
}

void RouterRestartWait::waitOver()
{
    if (Waited waited = std::exchange(m_waited, nullptr))
        waited();
    RecheckListener::run([self = shared_from_this()](bool reached) { self->recheckEnded(reached); });
}

void RouterRestartWait::recheckEnded(bool reached)
{
    if (Checked checked = std::exchange(m_checked, nullptr))
        checked(reached);
}
