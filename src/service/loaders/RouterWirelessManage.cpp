#include "RouterWirelessManage.h"

#include "RouterLocalChain.h"
#include "service/net/NetWorkManage.h"

#include <algorithm>

namespace {

std::shared_ptr<RouterWirelessManage>& instance()
{
    static std::shared_ptr<RouterWirelessManage> shared;
    return shared;
}

} // namespace

// One check or re-check. The manager holds it until it ends; the requests hold it weakly, so a run
// the manager let go of (superseded, or reset) applies nothing of its replies and answers nobody.
class RouterWirelessManage::Run final : public RouterLocalChain::Client, public std::enable_shared_from_this<Run>
{
public:
    Run(std::weak_ptr<RouterWirelessManage> owner, Answer answer)
        : m_owner(std::move(owner))
        , m_answer(std::move(answer))
    { }

    const Answer& answer() const { return m_answer; }

    bool handsRecordsToBackup() const override { return true; }
    RouterFoundInPlace::Found foundBy() const override { return RouterFoundInPlace::Found::ByHomeCheck; }
    void probeFailed() override { end(false); }
    void signInFailed() override { end(false); }
    void signedIn(const LoginInfoModel&) override { end(true); }

    void end(bool succeeded)
    {
        if (const auto owner = m_owner.lock())
            owner->finished(shared_from_this(), succeeded);
    }

private:
    std::weak_ptr<RouterWirelessManage> m_owner;
    Answer m_answer;
};

RouterWirelessManage& RouterWirelessManage::sharedClient()
{
    std::shared_ptr<RouterWirelessManage>& shared = instance();
    if (!shared)
        shared.reset(new RouterWirelessManage);
    return *shared;
}

void RouterWirelessManage::reset()
{
    instance().reset();
}

void RouterWirelessManage::startCheckRouterNetWork()
{
    startCheckRouterNetWork(Answer());
}

void RouterWirelessManage::startCheckRouterNetWork(Answer answer)
{
    RouterLocalChain::checkRouterWireless(begin(std::move(answer)));
}

void RouterWirelessManage::verificationWifiEnvironment()
{
    verificationWifiEnvironment(Answer());
}

void RouterWirelessManage::verificationWifiEnvironment(Answer answer)
{
    // Any answer means the router is back on the network; what it says is not read.
    const std::weak_ptr<Run> weak = begin(std::move(answer));
    NetWorkManage::sharedClient().RouterWifiCheckSetHttpWithParams(
        std::nullopt,
        [weak](const QJsonValue&) {
            if (const auto run = weak.lock())
                run->end(true);
        },
        [weak](const std::optional<HttpTool::Error>&) {
            if (const auto run = weak.lock())
                run->end(false);
        });
}

std::shared_ptr<RouterWirelessManage::Run> RouterWirelessManage::begin(Answer answer)
{
    auto run = std::make_shared<Run>(weak_from_this(), std::move(answer));
    if (run->answer())
        m_answerRuns.push_back(run);
    else
        m_delegateRun = run;
    return run;
}

void RouterWirelessManage::finished(const std::shared_ptr<Run>& run, bool succeeded)
{
    // Let go first: whoever hears the outcome may start the next run.
    std::erase(m_answerRuns, run);
    if (m_delegateRun == run)
        m_delegateRun.reset();
    if (run->answer()) {
        run->answer()(succeeded);
        return;
    }
    RouterWirelessDelegate* delegate = m_delegate.get();
    if (!delegate)
        return;
    if (succeeded)
        delegate->checkWifiBySuccess();
    else
        delegate->checkWifiByFailure();
}
