#pragma once

#include "RouterLocalChain.h"

#include <memory>

// Learns at the same time whether the router on the phone's network lets the app in (the local half,
// here) and which routers the cloud lists for the account, and joins the two outcomes.
class RemoteRouterManage final : public RouterLocalChain::Client,
                                 public std::enable_shared_from_this<RemoteRouterManage>
{
public:
    static RemoteRouterManage& sharedClient();
    // A fresh instance with every flag NO; replies to the old one's requests are dropped (tests).
    static void reset();

    // The local half: clears the four join flags, then probe, flags and sign-in status; its end
    // sets the local flags and runs the join.
    void checkRouterWireless();

    // The local half of this run has ended, and whether it ended with sign-in status 0.
    bool isLocalLoadingRequestFinish() const { return m_isLocalLoadingRequestFinish; }
    bool isLocalLoadingRequestSuccess() const { return m_isLocalLoadingRequestSuccess; }
    // The cloud list half of this run has ended, and whether it brought a non-empty list.
    bool isRemoteLoadingRequestFinish() const { return m_isRemoteLoadingRequestFinish; }
    bool isRemoteLoadingRequestSuccess() const { return m_isRemoteLoadingRequestSuccess; }

private:
    RemoteRouterManage() = default;

    bool handsProbeToBackup() const override { return true; }
    void probeFailed() override;
    void signInFailed() override;
    void signedIn(const LoginInfoModel& record) override;
    void localFinished(bool success);
    // Joins the two halves once both have ended; the cloud half is not here yet.
    void allRequestFinish();

    bool m_isLocalLoadingRequestFinish = false;
    bool m_isLocalLoadingRequestSuccess = false;
    bool m_isRemoteLoadingRequestFinish = false;
    bool m_isRemoteLoadingRequestSuccess = false;
};
