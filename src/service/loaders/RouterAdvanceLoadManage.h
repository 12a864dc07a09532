#pragma once

#include "RouterLocalChain.h"

#include <memory>

// Pre-loads the router each time the phone joins Wi-Fi: probe, flags, sign-in status. It reports to
// nobody; the home screen and the router list read its flags.
class RouterAdvanceLoadManage final : public RouterLocalChain::Client,
                                      public std::enable_shared_from_this<RouterAdvanceLoadManage>
{
public:
    static RouterAdvanceLoadManage& sharedClient();
    // A fresh instance with every flag NO; replies to the old one's requests are dropped (tests).
    static void reset();

    // Back to running (both flags NO), then the probe. A reply to an earlier start that arrives later
    // still counts: the last reply wins.
    void startAdvanceLoadRouterNetWork();

    // The last pre-load has ended.
    bool isLoadingRequestFinish() const { return m_isLoadingRequestFinish; }
    // It ended with sign-in status 0, and the router is managed locally.
    bool isLoadingRequestSuccess() const { return m_isLoadingRequestSuccess; }
    // The router list has made its local entry from this pre-load; cleared by whoever starts one.
    bool isInitLocalInfo() const { return m_isInitLocalInfo; }
    void setIsInitLocalInfo(bool value) { m_isInitLocalInfo = value; }
    // Pre-loads started so far: one per time the phone joined Wi-Fi, so it tells one network move from
    // the next.
    quint64 runs() const { return m_runs; }

private:
    RouterAdvanceLoadManage() = default;

    bool handsRecordsToBackup() const override { return false; }
    // The pre-load runs beside the home, which checks the router it finds.
    RouterFoundInPlace::Found foundBy() const override { return RouterFoundInPlace::Found::Elsewhere; }
    void probeFailed() override;
    void signInFailed() override;
    void signedIn(const LoginInfoModel& record) override;

    bool m_isLoadingRequestFinish = false;
    bool m_isLoadingRequestSuccess = false;
    bool m_isInitLocalInfo = false;
    quint64 m_runs = 0;
};
