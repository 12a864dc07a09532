/*
 * Tests how NetworkManagerWifiName finds the current Wi-Fi name through an injected property
 * reader, how it unwraps D-Bus value types, and what NetworkInfo reports when there is no system
 * bus. FakeTree's reader answers four kinds of query: the root object's device list, each device's
 * type and interface, the active access point, and each access point's SSID. Any other query gets
 * an empty QVariant. Each data row builds one tree and compares currentName with the expected
 * name. cleanup clears the injected Wi-Fi name source so that no test leaks into the next.
 */
#include "TestEnvironment.h"
#include "platform/NetworkInfo.h"
#include "platform/NetworkManagerWifiName.h"

#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QtTest>

namespace {

// Matched against the reader's interface argument; the root object's Devices query ignores the
// interface.
const QString kDevice = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kWireless = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString kAccessPoint = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");

// A NetworkManager object tree: devices in order, each with its type, interface name and active
// access point, and the access points' names.
struct FakeTree
{
    // One device; its path is listed in Devices and is also the path the reader is asked about.
    struct Device
    {
        QString path;
        // The reader treats 2 as Wi-Fi; the rows use 1 for Ethernet devices.
        uint type;
        QString interfaceName;
        // An access point path, or "/" for a Wi-Fi device that is not associated, which has no
        // SSID entry.
        QString activeAccessPoint;
    };
    QList<Device> devices;
    // Raw SSID bytes keyed by access point path: an empty value is a hidden network, and a missing
    // key is an access point that is gone.
    QHash<QString, QByteArray> ssids;
    // When false, every query returns an empty QVariant, including the device list.
    bool running = true;

    NetworkManagerWifiName::PropertyReader reader() const
    {
        // The lambda captures a copy of the tree, so it stays valid after the FakeTree it came
        // from goes away and does not see later edits to that tree.
        return [tree = *this](const QString& path, const QString& interface, const QString& property) -> QVariant {
            if (!tree.running)
                return {};
            // Only the root object's Devices property lists devices, in vector order, which is the
            // order currentName walks.
            if (path == QLatin1String("/org/freedesktop/NetworkManager") && property == QLatin1String("Devices")) {
                QStringList paths;
                for (const Device& d : tree.devices)
                    paths << d.path;
                return paths;
            }
            for (const Device& d : tree.devices) {
                if (d.path != path)
                    continue;
                if (interface == kDevice && property == QLatin1String("DeviceType"))
                    return d.type;
                if (interface == kDevice && property == QLatin1String("Interface"))
                    return d.interfaceName;
                // Only Wi-Fi devices carry the wireless interface.
                if (interface == kWireless && property == QLatin1String("ActiveAccessPoint") && d.type == 2)
                    return d.activeAccessPoint;
                // A known device path never falls through to the access point lookup.
                return {};
            }
            if (interface == kAccessPoint && property == QLatin1String("Ssid") && tree.ssids.contains(path))
                return tree.ssids.value(path);
            return {};
        };
    }
};

} // namespace

// Registers FakeTree so that QTest data columns can hold it.
Q_DECLARE_METATYPE(FakeTree)

class TestNetworkManagerWifiName : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Restores the system Wi-Fi name source after each test, since
    // withoutSystemBusTheSystemSourceIsEmpty injects one.
    void cleanup() { NetworkInfo::setWifiNameSource(nullptr); }

    void walksDevicesInOrder_data()
    {
        QTest::addColumn<FakeTree>("tree");
        QTest::addColumn<QString>("name");
        const QString dev = QStringLiteral("/org/freedesktop/NetworkManager/Devices/");
        const QString ap = QStringLiteral("/org/freedesktop/NetworkManager/AccessPoint/");
        // The tree holds an associated Wi-Fi device with a name, but running is false, so the
        // expected name is empty.
        QTest::newRow("not running") << FakeTree {
            { { dev + "1", 2, "wlan0", ap + "1" } }, { { ap + "1", "Home" } }, false
        } << "";
        QTest::newRow("no devices") << FakeTree {} << "";
        QTest::newRow("ethernet only") << FakeTree { { { dev + "1", 1, "eth0", {} } }, {} } << "";
        QTest::newRow("ethernet before Wi-Fi")
            << FakeTree { { { dev + "1", 1, "eth0", {} }, { dev + "2", 2, "wlan0", ap + "7" } },
                          { { ap + "7", "Home" } } }
            << "Home";
        // wlan0 reports "/", which has no SSID entry, so the walk moves on to wlan1 and gets
        // "Office".
        QTest::newRow("first Wi-Fi not associated")
            << FakeTree { { { dev + "1", 2, "wlan0", "/" }, { dev + "2", 2, "wlan1", ap + "2" } },
                          { { ap + "2", "Office" } } }
            << "Office";
        QTest::newRow("first associated Wi-Fi wins")
            << FakeTree { { { dev + "1", 2, "wlan0", ap + "1" }, { dev + "2", 2, "wlan1", ap + "2" } },
                          { { ap + "1", "First" }, { ap + "2", "Second" } } }
            << "First";
        // An empty SSID is skipped the same way as no association; it is not returned as the name.
        QTest::newRow("hidden network skipped")
            << FakeTree { { { dev + "1", 2, "wlan0", ap + "1" }, { dev + "2", 2, "wlan1", ap + "2" } },
                          { { ap + "1", "" }, { ap + "2", "Second" } } }
            << "Second";
        // The active access point path has no SSID entry and there is no other device, so the name
        // is empty.
        QTest::newRow("access point gone") << FakeTree { { { dev + "1", 2, "wlan0", ap + "9" } }, {} } << "";
        // The SSID bytes are UTF-8, and the expected string shows they are decoded as UTF-8.
        QTest::newRow("UTF-8 name") << FakeTree { { { dev + "1", 2, "wlan0", ap + "1" } },
                                                  { { ap + "1", QStringLiteral("家里的网络").toUtf8() } } }
                                    << "家里的网络";
    }
    void walksDevicesInOrder()
    {
        QFETCH(FakeTree, tree);
        QFETCH(QString, name);
        QCOMPARE(NetworkManagerWifiName::currentName(tree.reader()), name);
    }

    // plainValue turns a QDBusObjectPath into its path string and unwraps a QDBusVariant to its
    // inner value, recursing, so a variant holding a path also yields the string. A list of object
    // paths becomes a QStringList, and plain uint and QByteArray values pass through unchanged.
    void plainValueUnwrapsBusTypes()
    {
        using N = NetworkManagerWifiName;
        const QVariant path = QVariant::fromValue(QDBusObjectPath("/org/freedesktop/NetworkManager/AccessPoint/3"));
        QCOMPARE(N::plainValue(path), QVariant(QStringLiteral("/org/freedesktop/NetworkManager/AccessPoint/3")));
        QCOMPARE(N::plainValue(QVariant::fromValue(QDBusVariant(path))),
                 QVariant(QStringLiteral("/org/freedesktop/NetworkManager/AccessPoint/3")));
        const QList<QDBusObjectPath> list { QDBusObjectPath("/a"), QDBusObjectPath("/b") };
        QCOMPARE(N::plainValue(QVariant::fromValue(QDBusVariant(QVariant::fromValue(list)))),
                 QVariant(QStringList { "/a", "/b" }));
        QCOMPARE(N::plainValue(QVariant::fromValue(QDBusVariant(QVariant(uint(2))))), QVariant(uint(2)));
        QCOMPARE(N::plainValue(QVariant(QByteArray("Home"))), QVariant(QByteArray("Home")));
    }

    void withoutSystemBusTheSystemSourceIsEmpty()
    {
        TestEnvironment env(TestEnvironment::Options { false, false });
        // Before the first use of the system bus in this process: point it at a socket that does not exist.
        env.setEnv("DBUS_SYSTEM_BUS_ADDRESS", QByteArray("unix:path=") + env.path().toUtf8() + "/no-bus");
        // With no bus at that address, systemBusReader is empty, and currentWifiName with the
        // default source then returns an empty string.
        QVERIFY(!NetworkManagerWifiName::systemBusReader());
        QCOMPARE(NetworkInfo::currentWifiName(), QString());

        // setWifiNameSource replaces the source that currentWifiName consults; cleanup clears it
        // again.
        NetworkInfo::setWifiNameSource([] { return QStringLiteral("Injected"); });
        QCOMPARE(NetworkInfo::currentWifiName(), QStringLiteral("Injected"));
    }
};

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestNetworkManagerWifiName)
#include "tst_networkmanagerwifiname.moc"
