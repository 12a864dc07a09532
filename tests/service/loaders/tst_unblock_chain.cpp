/*
 * Runs the blacklist's unblock chain against emulated routers while the router changes mid-run.
 * init signs in to router A, blocks three devices on it and stores A's MAC in the app state. The
 * test holds the first unblock request, switches to B, possibly switches back, then releases the
 * reply. A Recorder collects every client callback as text, and the test compares that list with
 * the expected one. The run is bound to the MAC it was given at start.
 */
#include "HeldReply.h"
#include "RelayRouter.h"
#include "ScreenFixture.h"
#include "emulator/EmulatedRouter.h"
#include "platform/Defaults.h"
#include "service/DefaultsKeys.h"
#include "service/loaders/UnblockChain.h"
#include "service/records/AppState.h"
#include "service/records/ModelMapper.h"

#include <QtTest>

namespace {

using Stop = UnblockChain::Stop;

// Blocked on both A and B; the run unblocks them from last to first.
const QStringList kBlocked { "0A:1B:2C:3D:5F:01", "0A:1B:2C:3D:5F:02", "0A:1B:2C:3D:5F:03" };

struct Recorder final : UnblockChain::Client
{
    QStringList said;
    int shown = 0;
    int hidden = 0;
    void showLoading() override { ++shown; }
    void hideLoading() override { ++hidden; }
    void unblocked(const ClientListModel& device) override { said << "unblocked " + device.MAC.text(); }
    // The stop reason is kept as its integer so that data rows can build the same string.
    void stopped(Stop stop) override { said << QString("stopped %1").arg(int(stop)); }
    void finished() override { said << "finished"; }
};

ClientListModel blocked(const QString& mac)
{
    return ModelMapper::objectWithClass<ClientListModel>(QJsonObject { { "MAC", mac }, { "BlockUser", 1 } });
}

} // namespace

// The blacklist's unblock run against the emulated routers: the devices are unblocked on the router the
// run began for, and the router switched to meanwhile keeps its own blacklist.
class TestUnblockChain : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        m_fixture->signInRouter();
        m_fixture->router().update([](EmulatedRouterState& s) { s.blacklist = kBlocked; });
        AppState::shared().routerStatus.routerMac = m_fixture->router().state().mac;
    }
    void cleanup()
    {
        m_fixture->settle();
        m_fixture.reset();
    }

    // The first unblock is out when the user switches to router B of the cloud list: its reply ends the
    // run as a failed request does, and the devices left are sent to no router. A switch away and back
    // before the reply changes nothing.
    void aRouterSwitchedMidRunGetsNothing_data()
    {
        QTest::addColumn<bool>("newMacConfig");
        QTest::addColumn<bool>("back");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QStringList>("blacklistOfA");
        const QStringList failed { QString("stopped %1").arg(int(Stop::Failed)) };
        const QStringList all { "unblocked " + kBlocked[2], "unblocked " + kBlocked[1], "unblocked " + kBlocked[0],
                                "finished" };
        // The held request unblocked kBlocked[2] before the run stopped, so A still blocks 01 and
        // 02.
        const QStringList firstGone = kBlocked.mid(0, 2);
        QTest::newRow("MACConfig, B") << true << false << failed << firstGone;
        QTest::newRow("macfilter, B") << false << false << failed << firstGone;
        QTest::newRow("MACConfig, away and back") << true << true << all << QStringList();
        QTest::newRow("macfilter, away and back") << false << true << all << QStringList();
    }
    void aRouterSwitchedMidRunGetsNothing()
    {
        QFETCH(bool, newMacConfig);
        QFETCH(bool, back);
        QFETCH(QStringList, said);
        QFETCH(QStringList, blacklistOfA);
        Defaults::shared().setValue(DefaultsKeys::KNewMacConfig, newMacConfig);
        // B blocks the same devices.
        RelayRouter b(m_fixture->cloud(), [](EmulatedRouterState& s) { s.blacklist = kBlocked; });
        EmulatorServer& server = m_fixture->server();
        const QString page = newMacConfig ? "MACConfig.asp" : "macfilter.asp";
        HeldReply hold;
        const EmulatorServer::Handler a = m_fixture->router().handler();
        // Only the first request to the page is held, so the switch happens while the first
        // unblock is still out.
        server.setHandler(page, hold.firstOf(a, a));
        RouterStatusModel& status = AppState::shared().routerStatus;
        // Kept so that the away-and-back rows can restore A.
        const std::optional<QString> macOfA = status.routerMac;

        auto recorder = std::make_shared<Recorder>();
        const auto run = UnblockChain::start({ blocked(kBlocked[0]), blocked(kBlocked[1]), blocked(kBlocked[2]) },
                                             recorder, AppState::shared().routerStatus.routerMac);
        // Waits until the first unblock has actually reached the page before switching.
        QTRY_VERIFY(hold.holding());
        QVERIFY(RelayRouter::manage());
        if (back) {
            status.routerMac = macOfA;
            status.isRemote = false;
        }
        hold.release();
        m_fixture->settle();
        // finished() comes only after this delay, so the full rows need the clock advanced.
        m_fixture->advance(UnblockChain::FinishDelayMs);

        QCOMPARE(recorder->said, said);
        QVERIFY(!run->isRunning());
        // Every showLoading has a matching hideLoading, whether the run stopped or finished.
        QCOMPARE(recorder->hidden, recorder->shown);
        // Three requests, one per device, when the run completes; one when the switch stopped it.
        QCOMPARE(int(server.requestsFor(page).size()), back ? 3 : 1);
        // No page was relayed through the cloud, and B's state is left untouched.
        QCOMPARE(RelayRouter::relayedPages(server), QStringList());
        QCOMPARE(m_fixture->router().state().blacklist, blacklistOfA);
        QCOMPARE(b.state(), b.initialState());
    }

private:
    std::unique_ptr<ScreenFixture> m_fixture;
};

QTEST_MAIN(TestUnblockChain)
#include "tst_unblock_chain.moc"
