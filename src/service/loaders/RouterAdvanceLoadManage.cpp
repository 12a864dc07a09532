/*
 * Pre-loads the router on its own, with no one to report to, and acts as its own RouterLocalChain
 * client. A start clears both flags and passes shared_from_this to the chain, and whichever of the
 * three outcomes comes back sets them. Only signedIn also marks the router as reached locally.
 */
#include "RouterAdvanceLoadManage.h"

#include "service/records/AppState.h"

namespace {

std::shared_ptr<RouterAdvanceLoadManage>& instance()
{
    static std::shared_ptr<RouterAdvanceLoadManage> shared;
    return shared;
}

} // namespace

RouterAdvanceLoadManage& RouterAdvanceLoadManage::sharedClient()
{
    std::shared_ptr<RouterAdvanceLoadManage>& shared = instance();
    if (!shared)
        shared.reset(new RouterAdvanceLoadManage);
    return *shared;
}

void RouterAdvanceLoadManage::reset()
{
    instance().reset();
}

void RouterAdvanceLoadManage::startAdvanceLoadRouterNetWork()
{
    // runs goes up before the flags are cleared, so a reader can tell a new pre-load from the
    // previous one even before it ends.
    ++m_runs;
    m_isLoadingRequestFinish = false;
    m_isLoadingRequestSuccess = false;
    RouterLocalChain::checkRouterWireless(shared_from_this());
}

void RouterAdvanceLoadManage::probeFailed()
{
    m_isLoadingRequestFinish = true;
    m_isLoadingRequestSuccess = false;
}

void RouterAdvanceLoadManage::signInFailed()
{
    m_isLoadingRequestFinish = true;
    m_isLoadingRequestSuccess = false;
}

void RouterAdvanceLoadManage::signedIn(const LoginInfoModel&)
{
    m_isLoadingRequestFinish = true;
    m_isLoadingRequestSuccess = true;
    // Only a successful sign-in changes the shared router status; probe and sign-in failures leave
    // it as it was.
    AppState::shared().routerStatus.routerRequsetType = RouterRequestLocal;
}
