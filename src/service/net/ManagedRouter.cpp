#include "ManagedRouter.h"

#include "service/net/HttpTool.h"
#include "service/records/AppState.h"

ManagedRouter ManagedRouter::current()
{
    ManagedRouter router;
    router.m_mac = AppState::shared().routerStatus.routerMac;
    router.m_base = HttpTool::getRouteURL(QString());
    return router;
}

QString ManagedRouter::pageURL(const QString& page) const
{
    return m_base.isEmpty() ? QString() : m_base + page;
}

bool ManagedRouter::goesThroughRelay() const
{
    return HttpTool::isRelayURL(m_base);
}

bool ManagedRouter::isStill() const
{
    return *this == current();
}

bool ManagedRouter::isStillAtAddress() const
{
    return m_base == HttpTool::getRouteURL(QString());
}
