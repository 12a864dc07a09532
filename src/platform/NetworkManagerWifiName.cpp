/*
 * Finds the current Wi-Fi network name by walking NetworkManager's objects over the system D-Bus.
 * systemBusReader() first checks that the bus is connected and that the service name has an owner,
 * then returns a closure that issues one blocking Properties.Get per property, each within the
 * time limit; plainValue() turns every answer into plain Qt types. currentName(read) uses only
 * that reader: it lists the manager's devices, keeps the Wi-Fi ones, logs their interface names
 * and returns the SSID of the first one joined to a network, so a fake reader can drive the same
 * walk in tests.
 */
#include "NetworkManagerWifiName.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDebug>
#include <QStringList>

namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kManagerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString kDeviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kWirelessInterface = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString kAccessPointInterface = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
// NetworkManager's DeviceType value for a Wi-Fi device.
constexpr uint kDeviceTypeWifi = 2;

// Asks the bus daemon whether any process owns the service name; an error reply, a time-out or an
// empty answer all count as not running.
bool serviceRuns(QDBusConnection& bus, int timeoutMs)
{
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << kService;
    const QDBusMessage reply = bus.call(ask, QDBus::Block, timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().constFirst().toBool();
}

} // namespace

QString NetworkManagerWifiName::currentName()
{
    const PropertyReader read = systemBusReader();
    // Without a reader the answer is empty and no property is read.
    return read ? currentName(read) : QString();
}

QString NetworkManagerWifiName::currentName(const PropertyReader& read)
{
    struct WifiDevice
    {
        QString path;
        QString interfaceName;
    };
    QList<WifiDevice> wifi;
    // An unreadable Devices property becomes an empty list, so the walk ends at once with no name.
    const QStringList devices = read(kManagerPath, kManagerInterface, QStringLiteral("Devices")).toStringList();
    for (const QString& path : devices) {
        const QVariant type = read(path, kDeviceInterface, QStringLiteral("DeviceType"));
        // A device whose type cannot be read is skipped rather than treated as Wi-Fi.
        if (type.isValid() && type.toUInt() == kDeviceTypeWifi)
            wifi.append({ path, read(path, kDeviceInterface, QStringLiteral("Interface")).toString() });
    }

    QStringList names;
    for (const WifiDevice& d : wifi)
        names << d.interfaceName;
    // Logged even when no Wi-Fi device was found, then as an empty list.
    qDebug().noquote() << "Supported interfaces:" << names.join(QStringLiteral(", "));

    for (const WifiDevice& d : wifi) {
        const QString ap = read(d.path, kWirelessInterface, QStringLiteral("ActiveAccessPoint")).toString();
        // "/" is NetworkManager's way of saying "not associated".
        const QString ssid = (ap.isEmpty() || ap == QLatin1String("/"))
            ? QString()
            : QString::fromUtf8(read(ap, kAccessPointInterface, QStringLiteral("Ssid")).toByteArray());
        qDebug().noquote() << d.interfaceName << "=>"
                           << (ssid.isEmpty() ? QStringLiteral("{}") : "{SSID = " + ssid + "}");
        // The first device with a name wins; devices after it are not read.
        if (!ssid.isEmpty())
            return ssid;
    }
    return {};
}

NetworkManagerWifiName::PropertyReader NetworkManagerWifiName::systemBusReader(int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !serviceRuns(bus, timeoutMs))
        return {};
    // The connection and time limit are captured by value, so the reader stays usable after this
    // function returns.
    return [bus, timeoutMs](const QString& path, const QString& interface, const QString& property) -> QVariant {
        QDBusMessage get = QDBusMessage::createMethodCall(
            kService, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << interface << property;
        const QDBusMessage reply = bus.call(get, QDBus::Block, timeoutMs);
        // An error reply or a time-out gives an invalid QVariant, which callers take as "cannot be
        // read".
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return plainValue(reply.arguments().constFirst());
    };
}

QVariant NetworkManagerWifiName::plainValue(const QVariant& value)
{
    // Properties.Get wraps its answer in a variant, so it is unwrapped and converted again.
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plainValue(value.value<QDBusVariant>().variant());
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    if (value.metaType() == QMetaType::fromType<QList<QDBusObjectPath>>()) {
        QStringList paths;
        for (const QDBusObjectPath& p : value.value<QList<QDBusObjectPath>>())
            paths << p.path();
        return paths;
    }
    // Arrays the bus could not turn into Qt types arrive as a QDBusArgument and are unpacked by
    // their signature; any other signature gives an invalid value.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        const QDBusArgument arg = value.value<QDBusArgument>();
        const QString signature = arg.currentSignature();
        // For instance the manager's Devices property, a list of object paths.
        if (signature == QLatin1String("ao")) {
            QList<QDBusObjectPath> list;
            arg >> list;
            return plainValue(QVariant::fromValue(list));
        }
        if (signature == QLatin1String("ay")) {
            QByteArray bytes;
            arg >> bytes;
            return bytes;
        }
        return {};
    }
    // Numbers, texts and values already plain pass through unchanged.
    return value;
}
