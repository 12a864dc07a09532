/*
 * Answers where this machine sits on the network from three replaceable sources, each falling back
 * to a system reading while no source is set. Gateway and own address come from the route table;
 * the Wi-Fi name comes from NetworkManager.
 */
#include "NetworkInfo.h"

#include "AppConfig.h"
#include "RouteTable.h"
#include "platform/NetworkManagerWifiName.h"

namespace {

struct Sources
{
    NetworkInfo::TextSource gateway;
    NetworkInfo::TextSource ownAddress;
    NetworkInfo::TextSource wifiName;
};

Sources& sources()
{
    // Built on first use and shared by every caller in the process.
    static Sources s;
    return s;
}

QString systemDefaultGateway()
{
    // Empty when the route table names no gateway.
    return RouteTable::lastGateway(RouteTable::system()).value_or(QString());
}

QString systemOwnAddress()
{
    // A configured interface wins over the one carrying the default route; whitespace alone counts
    // as not configured.
    QString interfaceName = AppConfig::shared().value(AppConfig::Key::NetworkInterface).trimmed();
    if (interfaceName.isEmpty())
        interfaceName = RouteTable::defaultRouteInterface(RouteTable::system()).value_or(QString());
    if (interfaceName.isEmpty())
        return {};
    return RouteTable::ipv4AddressOf(interfaceName).value_or(QString());
}

QString systemWifiName()
{
    return NetworkManagerWifiName::currentName();
}

} // namespace

QString NetworkInfo::defaultGateway()
{
    // A null source, the state after setting an empty function, means the system reading.
    return sources().gateway ? sources().gateway() : systemDefaultGateway();
}

QString NetworkInfo::ownIPv4Address()
{
    return sources().ownAddress ? sources().ownAddress() : systemOwnAddress();
}

QString NetworkInfo::currentWifiName()
{
    return sources().wifiName ? sources().wifiName() : systemWifiName();
}

void NetworkInfo::setDefaultGatewaySource(TextSource source)
{
    sources().gateway = std::move(source);
}

void NetworkInfo::setOwnAddressSource(TextSource source)
{
    sources().ownAddress = std::move(source);
}

void NetworkInfo::setWifiNameSource(TextSource source)
{
    sources().wifiName = std::move(source);
}
