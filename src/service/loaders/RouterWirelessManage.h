#pragma once

#include "RouterWirelessDelegate.h"
#include "platform/WeakDelegate.h"

#include <functional>
#include <memory>
#include <vector>

// The home screen's local router check (probe, flags, sign-in status; see RouterLocalChain) and the
// re-check the settings screens run once a save has restarted the router's network.
//
// Each run has a client of its own, so a caller hears its own run's outcome, once, and never that of
// a run someone else started:
// clang-format off
//
// | run started             | who hears how it ended           | an earlier run of the same kind still out   |
// |-------------------------|----------------------------------|----------------------------------------------|
// | with an answer          | that answer alone                | runs on; each answer hears its own run      |
// | without one (delegate)  | the delegate when the reply      | superseded: its late replies apply nothing   |
// |                         | comes                            | (flags, sign-in, backup) and answer nobody   |
//
// clang-format on
//
// The delegate calls are for the home, which sets itself and restarts its check: only its newest run
// counts. A screen whose wait may overlap the home's check passes an answer, so neither takes the
// other's reply. A run with an answer lasts until it ends, whether or not its caller is still there:
// the answer decides what a caller that has gone shows (nothing). reset() drops every run.
class RouterWirelessManage final : public std::enable_shared_from_this<RouterWirelessManage>
{
public:
    // How one run ended: true where the delegate would hear checkWifiBySuccess, false for
    // checkWifiByFailure.
    using Answer = std::function<void(bool succeeded)>;

    static RouterWirelessManage& sharedClient();
    // A fresh instance without a delegate; replies to the old one's runs are dropped (tests).
    static void reset();

    // The full check: success once the router has handed out its account (status 0), failure otherwise.
    void startCheckRouterNetWork();
    void startCheckRouterNetWork(Answer answer);
    // "loginstatus.asp?": success for any reply, failure when none comes.
    void verificationWifiEnvironment();
    void verificationWifiEnvironment(Answer answer);

    // Whoever set it last receives the outcome of the newest run started without an answer.
    RouterWirelessDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(RouterWirelessDelegate* delegate) { m_delegate.reset(delegate); }

private:
    class Run;

    RouterWirelessManage() = default;

    // A run held until it ends; one without an answer replaces the delegate's run still out.
    std::shared_ptr<Run> begin(Answer answer);
    void finished(const std::shared_ptr<Run>& run, bool succeeded);

    WeakDelegate<RouterWirelessDelegate> m_delegate;
    std::shared_ptr<Run> m_delegateRun;
    std::vector<std::shared_ptr<Run>> m_answerRuns;
};
