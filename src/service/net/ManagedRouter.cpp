/*
 * Builds ManagedRouter values from the router MAC in the shared AppState and the router URL
 * HttpTool gives now. of() stores that URL once, and the later checks compare the stored MAC and
 * URL with values read afresh, so a value taken before a router switch or an address change stops
 * matching.
 */
#include "ManagedRouter.h"

#include "service/net/HttpTool.h"
#include "service/records/AppState.h"
#include "service/records/RouterMac.h"

ManagedRouter ManagedRouter::current()
{
    return of(AppState::shared().routerStatus.routerMac);
}

ManagedRouter ManagedRouter::of(const std::optional<QString>& mac)
{
    ManagedRouter router;
    router.m_mac = mac;
    router.m_base = HttpTool::getRouteURL(QString());
    return router;
}

QString ManagedRouter::pageURL(const QString& page) const
{
    // An empty base gives an empty URL rather than a bare page name, which routerGet treats as "no
    // address".
    return m_base.isEmpty() ? QString() : m_base + page;
}

bool ManagedRouter::goesThroughRelay() const
{
    return HttpTool::isRelayURL(m_base);
}

bool ManagedRouter::isStill() const
{
    return isManaged() && isStillAtAddress();
}

bool ManagedRouter::isManaged() const
{
    return RouterMac::same(m_mac, AppState::shared().routerStatus.routerMac);
}

bool ManagedRouter::isStillAtAddress() const
{
    return m_base == HttpTool::getRouteURL(QString());
}

bool ManagedRouter::isSameAs(const ManagedRouter& other) const
{
    return RouterMac::same(m_mac, other.m_mac) && m_base == other.m_base;
}
