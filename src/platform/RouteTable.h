#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The IPv4 routing table as Linux shows it in /proc/net/route, and the questions the app asks of it:
// which gateway the phone would use to reach the router, and which interface carries the default route.
class RouteTable final
{
public:
    struct Route
    {
        QString interface;
        QString destination; // dotted IPv4
        QString gateway; // dotted IPv4
        QString mask; // dotted IPv4
        quint32 flags = 0;
        int metric = 0;
    };

    static constexpr quint32 RouteUp = 0x0001; // RTF_UP
    static constexpr quint32 RouteGateway = 0x0002; // RTF_GATEWAY

    // Parses the text of /proc/net/route; lines that do not parse are skipped.
    static QList<Route> parse(const QByteArray& text);
    // The routes of this machine; empty when the table cannot be read.
    static QList<Route> system();

    // Gateway of the last route that goes through a gateway, in table order. There is deliberately no
    // test that the route is the default one: a later gateway route wins, as on the phone.
    static std::optional<QString> lastGateway(const QList<Route>& routes);
    // Interface of the default route (destination and mask 0.0.0.0) with the lowest metric; the first
    // such route on a tie.
    static std::optional<QString> defaultRouteInterface(const QList<Route>& routes);

    // The IPv4 address of a network interface; with several, the last one listed. Nothing when the
    // interface is unknown or has no IPv4 address.
    static std::optional<QString> ipv4AddressOf(const QString& interfaceName);
};
