#include "RemoteRouterManage.h"

namespace {

std::shared_ptr<RemoteRouterManage>& instance()
{
    static std::shared_ptr<RemoteRouterManage> shared;
    return shared;
}

} // namespace

RemoteRouterManage& RemoteRouterManage::sharedClient()
{
    std::shared_ptr<RemoteRouterManage>& shared = instance();
    if (!shared)
        shared.reset(new RemoteRouterManage);
    return *shared;
}

void RemoteRouterManage::reset()
{
    instance().reset();
}

void RemoteRouterManage::checkRouterWireless()
{
    m_isLocalLoadingRequestFinish = false;
    m_isLocalLoadingRequestSuccess = false;
    m_isRemoteLoadingRequestFinish = false;
    m_isRemoteLoadingRequestSuccess = false;
    RouterLocalChain::checkRouterWireless(shared_from_this());
}

void RemoteRouterManage::probeFailed()
{
    localFinished(false);
}

void RemoteRouterManage::signInFailed()
{
    localFinished(false);
}

void RemoteRouterManage::signedIn(const LoginInfoModel&)
{
    localFinished(true);
}

void RemoteRouterManage::localFinished(bool success)
{
    m_isLocalLoadingRequestSuccess = success;
    m_isLocalLoadingRequestFinish = true;
    allRequestFinish();
}

void RemoteRouterManage::allRequestFinish()
{
    if (!m_isLocalLoadingRequestFinish || !m_isRemoteLoadingRequestFinish)
        return;
    // The join with the cloud list goes here, together with the cloud half that sets its flags.
}
