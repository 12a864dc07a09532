#include "ManageLoginBinding.h"

#include "platform/NotificationCenter.h"
#include "service/NotificationNames.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"

#include <memory>

namespace {

std::shared_ptr<ManageLoginBinding>& running()
{
    static std::shared_ptr<ManageLoginBinding> client;
    return client;
}

} // namespace

bool ManageLoginBinding::start()
{
    if (!CloudBindingChain::isCloudUserSignedIn())
        return false;
    auto client = std::make_shared<ManageLoginBinding>();
    running() = client;
    return CloudBindingChain::cloudCheckBindingByRequestNetwork(client);
}

bool ManageLoginBinding::isRunning()
{
    return running() != nullptr;
}

void ManageLoginBinding::bindingEnded(CloudBindingChain::End end)
{
    using End = CloudBindingChain::End;
    // Keeps this client whole until the end of the call, whatever the slot holds afterwards.
    const std::shared_ptr<ManageLoginBinding> self = running().get() == this ? running() : nullptr;
    if (self)
        running().reset();
    switch (end) {
    case End::Bound:
        bindingRouterSuccess();
        break;
    case End::AddRefused:
    case End::AddFailed:
        bindingRouterFaile();
        break;
    case End::AlreadyBound:
    case End::CheckFailed:
    case End::PortRefused:
    case End::PortFailed:
    case End::RouterChanged:
        break;
    }
}

void ManageLoginBinding::bindingRouterSuccess()
{
    // The chain has already marked the router bound in the store; nobody needs telling.
}

void ManageLoginBinding::bindingRouterFaile()
{
    // Stored before the post: the home screen reads the mark when it hears the notification.
    if (const auto& mac = AppState::shared().routerStatus.routerMac)
        SQliteManage::sharedInstance().updateRouterBindingStatusToSqilte(*mac, QStringLiteral("-1"));
    NotificationCenter::shared().post(NotificationNames::Notifi_BindingRouter);
}
