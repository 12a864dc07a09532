/*
 * Tests ReachabilityMonitor's mapping from QNetworkInformation reachability and transport medium
 * to a status. It also tests how the shared monitor reports statuses through its change block.
 * init installs a block that appends every status it hears to m_heard. The virtual Scheduler clock
 * decides when the report from startMonitoring arrives, so the tests advance it explicitly.
 */
#include "TestEnvironment.h"
#include "platform/ReachabilityMonitor.h"
#include "platform/Scheduler.h"

#include <QtTest>

class ReachabilityMonitorTest final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    // Statuses heard, as ints: 2 for ReachableViaWiFi, 1 for ReachableViaWWAN.
    QList<int> m_heard;

    ReachabilityMonitor& monitor() { return ReachabilityMonitor::sharedManager(); }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { .emulator = false });
        m_heard.clear();
        monitor().setReachabilityStatusChangeBlock([this](ReachabilityMonitor::Status s) { m_heard.append(s); });
    }
    void cleanup() { m_env.reset(); }

    void statusFor_data()
    {
        using R = QNetworkInformation::Reachability;
        using M = QNetworkInformation::TransportMedium;
        QTest::addColumn<R>("reachability");
        QTest::addColumn<M>("medium");
        QTest::addColumn<int>("status");
        // Only what the system reports takes the app off the router's network.
        QTest::newRow("unknown") << R::Unknown << M::Unknown << 2;
        QTest::newRow("unknown, cellular") << R::Unknown << M::Cellular << 1;
        // Disconnected yields 0 whatever the medium. A cellular medium yields 1 even when
        // reachability is unknown or site-wide only. Every other row yields 2.
        QTest::newRow("disconnected") << R::Disconnected << M::Ethernet << 0;
        QTest::newRow("cellular") << R::Online << M::Cellular << 1;
        QTest::newRow("cellular, site only") << R::Site << M::Cellular << 1;
        QTest::newRow("wifi") << R::Online << M::WiFi << 2;
        QTest::newRow("ethernet") << R::Online << M::Ethernet << 2;
        QTest::newRow("local only, unknown medium") << R::Local << M::Unknown << 2;
        QTest::newRow("bluetooth") << R::Online << M::Bluetooth << 2;
    }
    void statusFor()
    {
        QFETCH(QNetworkInformation::Reachability, reachability);
        QFETCH(QNetworkInformation::TransportMedium, medium);
        QFETCH(int, status);
        QCOMPARE(int(ReachabilityMonitor::statusFor(reachability, medium)), status);
    }

    // With no backend, statusOf returns 2, the Wi-Fi status.
    void withoutABackendTheNetworkCountsAsWiFi() { QCOMPARE(int(ReachabilityMonitor::statusOf(nullptr)), 2); }

    void startReportsCurrentStatusOnNextTurnThenChanges()
    {
        monitor().setStatusForTesting(ReachabilityMonitor::ReachableViaWiFi);
        QVERIFY(m_heard.isEmpty()); // not monitoring yet
        monitor().startMonitoring();
        QVERIFY(m_heard.isEmpty());
        // startMonitoring defers its first report, and advancing the virtual clock by zero
        // delivers it.
        Scheduler::shared().advance(0);
        QCOMPARE(m_heard, QList<int> { 2 });
        // While monitoring, a status change reaches the block at once, with no clock advance.
        monitor().setStatusForTesting(ReachabilityMonitor::ReachableViaWWAN);
        QCOMPARE(m_heard, (QList<int> { 2, 1 }));
        QCOMPARE(int(monitor().networkReachabilityStatus()), 1);
    }

    void stoppedMonitorIsSilent()
    {
        monitor().startMonitoring();
        // Stopping before the deferred report runs cancels it, and later changes reach no block.
        monitor().stopMonitoring();
        Scheduler::shared().advance(0); // the start report was cut
        monitor().setStatusForTesting(ReachabilityMonitor::NotReachable);
        QVERIFY(m_heard.isEmpty());
    }
};

QTEST_MAIN(ReachabilityMonitorTest)
#include "tst_reachability_monitor.moc"
