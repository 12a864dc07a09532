/*
 * Re-reads the signal-enhancement state through the shared capability probe. The probe's MAC is
 * checked against the managed one when the reply comes. The reply is parsed and applied with
 * RouterLocalChain's helpers, and then the delegate is told.
 */
#include "RouterNoclipManage.h"

#include "RouterLocalChain.h"
#include "service/net/NetWorkManage.h"
#include "service/records/AppState.h"
#include "service/records/RouterMac.h"

namespace {

std::shared_ptr<RouterNoclipManage>& instance()
{
    // Built lazily by sharedClient. reset() empties it, so requests still out find their weak
    // pointer expired.
    static std::shared_ptr<RouterNoclipManage> shared;
    return shared;
}

} // namespace

RouterNoclipManage& RouterNoclipManage::sharedClient()
{
    std::shared_ptr<RouterNoclipManage>& shared = instance();
    if (!shared)
        shared.reset(new RouterNoclipManage);
    return *shared;
}

void RouterNoclipManage::reset()
{
    instance().reset();
}

void RouterNoclipManage::startCheckRouterNoclip()
{
    const std::weak_ptr<RouterNoclipManage> weak = weak_from_this();
    // Captured at send time and compared on reply, to detect a switch of routers in between.
    const std::optional<QString> mac = AppState::shared().routerStatus.routerMac;
    NetWorkManage::sharedClient().RoutergCheckWirelessParameter(
        std::nullopt,
        [weak, mac](const QJsonValue& reply) {
            const auto self = weak.lock();
            // The mode of a router no longer managed (the user switched meanwhile) is not the new one's.
            if (!self || !RouterMac::same(AppState::shared().routerStatus.routerMac, mac))
                return;
            const std::optional<WirelessParamModel> record = RouterLocalChain::probeRecord(reply);
            if (!record)
                return;
            RouterLocalChain::applySignalEnhancement(*record);
            // The delegate is read at reply time, so one set after the start still hears it.
            if (RouterNoclipDelegate* delegate = self->m_delegate.get())
                delegate->routerNoclipStauts();
        },
        // A failed re-read leaves the header as it is.
        [](const std::optional<HttpTool::Error>&) {});
}
