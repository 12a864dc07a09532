#pragma once

#include <QString>

#include <functional>

// What the phone's OS tells about the network it is on. Each answer comes from a source that tests
// replace; an empty text means "not known".
class NetworkInfo final
{
public:
    using TextSource = std::function<QString()>;

    // IPv4 address of the default gateway, from the routing table.
    static QString defaultGateway();
    // This machine's IPv4 address on the interface that carries the default route (or the configured one).
    static QString ownIPv4Address();
    // Name of the Wi-Fi network the machine is joined to.
    static QString currentWifiName();

    // A null source restores the system one.
    static void setDefaultGatewaySource(TextSource source);
    static void setOwnAddressSource(TextSource source);
    static void setWifiNameSource(TextSource source);
};
