#include "RouterWirelessManage.h"

#include "service/net/NetWorkManage.h"

namespace {

std::shared_ptr<RouterWirelessManage>& instance()
{
    static std::shared_ptr<RouterWirelessManage> shared;
    return shared;
}

} // namespace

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
    RouterLocalChain::checkRouterWireless(shared_from_this());
}

void RouterWirelessManage::verificationWifiEnvironment()
{
    // Any answer means the router is back on the network; what it says is not read.
    const std::weak_ptr<RouterWirelessManage> weak = weak_from_this();
    NetWorkManage::sharedClient().RouterWifiCheckSetHttpWithParams(
        std::nullopt,
        [weak](const QJsonValue&) {
            if (const auto self = weak.lock())
                self->reportSuccess();
        },
        [weak](const std::optional<HttpTool::Error>&) {
            if (const auto self = weak.lock())
                self->reportFailure();
        });
}

void RouterWirelessManage::probeFailed()
{
    reportFailure();
}

void RouterWirelessManage::signInFailed()
{
    reportFailure();
}

void RouterWirelessManage::signedIn(const LoginInfoModel&)
{
    reportSuccess();
}

void RouterWirelessManage::reportSuccess()
{
    if (RouterWirelessDelegate* delegate = m_delegate.get())
        delegate->checkWifiBySuccess();
}

void RouterWirelessManage::reportFailure()
{
    if (RouterWirelessDelegate* delegate = m_delegate.get())
        delegate->checkWifiByFailure();
}
