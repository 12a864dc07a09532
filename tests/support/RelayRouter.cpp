/*
 * Sets up a second emulated router: the demo router under the relay MAC, signed in for the cloud's
 * relay client and attached to the cloud. Tests make the app manage it, then read the relay's
 * request log.
 */
#include "RelayRouter.h"

#include "emulator/EmulatedCloud.h"
#include "service/loaders/RouterListTool.h"
#include "service/records/AppState.h"
#include "service/records/cloud/RouterModList.h"

namespace {

EmulatedRouterState relayRouterState()
{
    EmulatedRouterState state = EmulatedRouter::demoState();
    state.mac = QLatin1String(RelayRouter::mac);
    return state;
}

} // namespace

RelayRouter::RelayRouter(EmulatedCloud& cloud, const std::function<void(EmulatedRouterState&)>& change)
    : m_router(relayRouterState())
{
    // change runs before the relay sign-in and the snapshot, so initialState includes both.
    if (change)
        m_router.update(change);
    m_router.signIn(QLatin1String(EmulatedCloud::relayClient));
    m_initial = m_router.state();
    cloud.attachRouter(QLatin1String(mac), m_router.handler());
}

bool RelayRouter::manageThroughRelay(const QString& routerMac)
{
    RouterModList entry;
    entry.MacAdd = routerMac;
    entry.netType = QStringLiteral("private");
    // The previous router's sign-in is cleared before linking, so its pages are not sent as signed
    // in.
    RouterStatusModel& status = AppState::shared().routerStatus;
    status.isRouterLogin = false;
    status.routerMac = routerMac;
    return RouterListTool::linkRouter(entry, true);
}

QStringList RelayRouter::relayedPages(const EmulatorServer& server)
{
    QStringList pages;
    // A relayed page is the text after the first "&url=" up to any '?'. For example,
    // "id=7&url=macfilter.asp?a=1" gives "macfilter.asp".
    for (const EmulatorServer::Request& request : server.requestsFor(QLatin1String(EmulatedCloud::relayPath)))
        pages.append(
            QString::fromUtf8(request.query).section(QStringLiteral("&url="), 1).section(QLatin1Char('?'), 0, 0));
    return pages;
}
