/*
 * Tests RouteTable's parsing of the kernel routing table text and its two lookups. lastGateway
 * takes the gateway of the last route that has a nonzero one. defaultRouteInterface takes the
 * interface of the default route with the lowest metric. Addresses are hex with bytes in reverse
 * order, and lines with bad hex, too few fields or no text are skipped. A second test checks
 * ipv4AddressOf on real interfaces and NetworkInfo's own-address lookup through
 * VESTARO_NETWORK_INTERFACE.
 */
#include "TestEnvironment.h"
#include "platform/NetworkInfo.h"
#include "platform/RouteTable.h"

#include <QtTest>

// The routing table as the kernel prints it, and the gateway and interface the app takes from it.
class TestRouteTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true }); }
    void cleanup() { m_env.reset(); }

    void gatewayAndInterface_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<std::optional<QString>>("gateway");
        QTest::addColumn<std::optional<QString>>("interface");
        const QByteArray header
            = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
        QTest::newRow("home Wi-Fi") << header
                + "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                  "wlan0\t0001A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n"
                                    << std::optional<QString>("192.168.1.1") << std::optional<QString>("wlan0");
        QTest::newRow("two gateway routes: the later wins, the default route keeps its interface")
            << header
                + "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                  "tun0\t0000080A\t0100080A\t0003\t0\t0\t0\t0000FFFF\t0\t0\t0\n"
            << std::optional<QString>("10.8.0.1") << std::optional<QString>("wlan0");
        // Both are default routes, and eth0's metric 100 beats wlan0's 600. eth0 is also the later
        // gateway route, with 8A00000A reversed giving 10.0.0.138.
        QTest::newRow("two default routes: lowest metric carries it")
            << header
                + "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                  "eth0\t00000000\t8A00000A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
            << std::optional<QString>("10.0.0.138") << std::optional<QString>("eth0");
        QTest::newRow("no gateway route") << header + "eth0\t0001A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
                                          << std::optional<QString>() << std::optional<QString>();
        // The ZZZZZZZZ gateway, the short line and the blank line are dropped; the last line has
        // no trailing newline and still parses.
        QTest::newRow("malformed lines skipped")
            << header
                + "eth0\t00000000\tZZZZZZZZ\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
                  "short line\n\n"
                  "eth1\t00000000\t0102A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0"
            << std::optional<QString>("192.168.2.1") << std::optional<QString>("eth1");
        // No header and no lines: both lookups give nullopt.
        QTest::newRow("empty") << QByteArray() << std::optional<QString>() << std::optional<QString>();
    }
    void gatewayAndInterface()
    {
        QFETCH(QByteArray, table);
        QFETCH(std::optional<QString>, gateway);
        QFETCH(std::optional<QString>, interface);
        const auto routes = RouteTable::parse(table);
        QCOMPARE(RouteTable::lastGateway(routes), gateway);
        QCOMPARE(RouteTable::defaultRouteInterface(routes), interface);
    }

    void ownAddressOnTheConfiguredInterface()
    {
        // Reads the real loopback interface, so it expects the host's lo to carry 127.0.0.1.
        QCOMPARE(RouteTable::ipv4AddressOf("lo"), std::optional<QString>("127.0.0.1"));
        QCOMPARE(RouteTable::ipv4AddressOf("no-such-if0"), std::nullopt);

        NetworkInfo::setOwnAddressSource({}); // the system source
        // The interface named in the variable is looked up again on each call; an unknown
        // interface gives an empty string.
        m_env->setEnv("VESTARO_NETWORK_INTERFACE", "lo");
        QCOMPARE(NetworkInfo::ownIPv4Address(), QString("127.0.0.1"));
        m_env->setEnv("VESTARO_NETWORK_INTERFACE", "no-such-if0");
        QCOMPARE(NetworkInfo::ownIPv4Address(), QString());
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(TestRouteTable)
#include "tst_route_table.moc"
