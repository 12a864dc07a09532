#pragma once

#include "emulator/EmulatedRouter.h"
#include "emulator/EmulatorServer.h"

#include <QString>
#include <QStringList>

#include <functional>

class EmulatedCloud;

// Router B of the cloud list, reached through the cloud's relay: the router a test switches to while
// work asked for the router managed before is under way. The relay's admin sign-in on it holds, so a
// page that reached it by mistake would change it; compare state() with initialState() at the end.
class RelayRouter final
{
public:
    static constexpr const char* mac = "02:5A:7E:66:B0:0B";

    // The demo router's settings under mac, with change made, attached to cloud's relay.
    explicit RelayRouter(EmulatedCloud& cloud, const std::function<void(EmulatedRouterState&)>& change = {});

    EmulatedRouter& router() { return m_router; }
    EmulatedRouterState state() const { return m_router.state(); }
    const EmulatedRouterState& initialState() const { return m_initial; }

    // Makes B the managed router as the home's switcher does: no admin sign-in known, routerMac B, its
    // pages through the relay. False when the switch found no address for it.
    static bool manage() { return manageThroughRelay(QLatin1String(mac)); }
    // The same for the router of routerMac (the one managed before, say, now reached remotely).
    static bool manageThroughRelay(const QString& routerMac);

    // The router pages the relay forwarded, by name ("macfilter.asp"), in order.
    static QStringList relayedPages(const EmulatorServer& server);

private:
    EmulatedRouter m_router;
    EmulatedRouterState m_initial;
};
