#pragma once

#include "RouterLocalChain.h"
#include "RouterWirelessDelegate.h"
#include "platform/WeakDelegate.h"

#include <memory>

// The home screen's local router check (probe, flags, sign-in status) and the re-check the settings
// screens run once a save has restarted the router's network. Keeps nothing but its delegate:
// overlapping starts each send their requests, and every reply is handled as it arrives.
class RouterWirelessManage final : public RouterLocalChain::Client,
                                   public std::enable_shared_from_this<RouterWirelessManage>
{
public:
    static RouterWirelessManage& sharedClient();
    // A fresh instance without a delegate; replies to the old one's requests are dropped (tests).
    static void reset();

    // The full check: checkWifiBySuccess once the router has handed out its account (status 0),
    // checkWifiByFailure otherwise.
    void startCheckRouterNetWork();
    // "loginstatus.asp?": checkWifiBySuccess for any reply, checkWifiByFailure when none comes.
    void verificationWifiEnvironment();

    // Whoever set it last receives the callbacks of every reply still to come.
    RouterWirelessDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(RouterWirelessDelegate* delegate) { m_delegate.reset(delegate); }

private:
    RouterWirelessManage() = default;

    bool handsRecordsToBackup() const override { return true; }
    void probeFailed() override;
    void signInFailed() override;
    void signedIn(const LoginInfoModel& record) override;
    void reportSuccess();
    void reportFailure();

    WeakDelegate<RouterWirelessDelegate> m_delegate;
};
