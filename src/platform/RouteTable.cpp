/*
 * Turns the text of the Linux IPv4 routing table into Routes with dotted addresses, and answers
 * two questions of that list: the gateway of the last gateway route, and the interface of the
 * cheapest default route that is up. ipv4AddressOf then asks Qt for that interface's address.
 */
#include "RouteTable.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>

#include <cstring>

namespace {

// The kernel prints each address as the hex of the 32-bit value as it lies in memory, so the host's
// own byte order turns it back into network order.
std::optional<QString> hexAddress(const QByteArray& field)
{
    // Eight hex digits make one 32-bit address; any other length, an empty field included, rejects
    // the line.
    if (field.size() != 8)
        return std::nullopt;
    bool ok = false;
    const quint32 value = field.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    unsigned char bytes[4];
    // Field 0101A8C0 parses to 0x0101A8C0, which a little-endian host stores as C0 A8 01 01 and
    // which prints as 192.168.1.1.
    std::memcpy(bytes, &value, sizeof bytes);
    return QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
}

} // namespace

QList<RouteTable::Route> RouteTable::parse(const QByteArray& text)
{
    QList<Route> routes;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray& line : lines) {
        // Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Short lines, including the empty one after the final newline, and the header are
        // skipped; the mask is the eighth column.
        if (fields.size() < 8 || fields[0] == "Iface")
            continue;
        const auto destination = hexAddress(fields[1]);
        const auto gateway = hexAddress(fields[2]);
        const auto mask = hexAddress(fields[7]);
        bool flagsOk = false, metricOk = false;
        const quint32 flags = fields[3].toUInt(&flagsOk, 16);
        const int metric = fields[6].toInt(&metricOk);
        if (!destination || !gateway || !mask || !flagsOk || !metricOk)
            continue;
        routes.append({ QString::fromLocal8Bit(fields[0]), *destination, *gateway, *mask, flags, metric });
    }
    return routes;
}

QList<RouteTable::Route> RouteTable::system()
{
    QFile file(QStringLiteral("/proc/net/route"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

std::optional<QString> RouteTable::lastGateway(const QList<Route>& routes)
{
    std::optional<QString> found;
    for (const Route& route : routes) {
        // Each later match overwrites found, so for gateway routes A then B the result is B.
        if (route.flags & RouteGateway)
            found = route.gateway;
    }
    return found;
}

std::optional<QString> RouteTable::defaultRouteInterface(const QList<Route>& routes)
{
    const Route* best = nullptr;
    for (const Route& route : routes) {
        if (route.destination != QLatin1String("0.0.0.0") || route.mask != QLatin1String("0.0.0.0"))
            continue;
        if (!(route.flags & RouteUp))
            continue;
        if (!best || route.metric < best->metric)
            best = &route;
    }
    return best ? std::optional(best->interface) : std::nullopt;
}

std::optional<QString> RouteTable::ipv4AddressOf(const QString& interfaceName)
{
    const QNetworkInterface iface = QNetworkInterface::interfaceFromName(interfaceName);
    if (!iface.isValid())
        return std::nullopt;
    std::optional<QString> found;
    const QList<QNetworkAddressEntry> entries = iface.addressEntries();
    for (const QNetworkAddressEntry& entry : entries) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            found = entry.ip().toString();
    }
    return found;
}
