#include "HeldReply.h"
#include "RelayRouter.h"
#include "ScreenFixture.h"
#include "emulator/EmulatedRouter.h"
#include "service/loaders/PowerSaveDeleteChain.h"
#include "service/records/AppState.h"

#include <QtTest>

namespace {

using Rule = EmulatedRouterState::PowerSaveRule;

struct Recorder final : PowerSaveDeleteChain::Client
{
    int ends = 0;
    void finished() override { ++ends; }
};

QList<int> numbersOf(const QList<Rule>& rules)
{
    QList<int> numbers;
    for (const Rule& rule : rules)
        numbers << rule.num;
    return numbers;
}

} // namespace

// Deleting energy-saving rules one after another, against the emulated routers: the rules to delete
// are those of the router the run began for, and the router switched to meanwhile keeps its own of the
// same numbers.
class TestPowerSaveDeleteChain : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        m_fixture->signInRouter();
        const QList<Rule> rules { { 1, "1111100", "2300", "0600", "OFF" },
                                  { 2, "0000011", "0100", "0700", "50" },
                                  { 3, "1111111", "1200", "1300", "75" } };
        m_fixture->router().update([&](EmulatedRouterState& s) { s.powerSaveRules = rules; });
        AppState::shared().routerStatus.routerMac = m_fixture->router().state().mac;
    }
    void cleanup()
    {
        m_fixture->settle();
        m_fixture.reset();
    }

    // The first delete is out when the user switches: the rest are not sent, to B least of all, nor to A
    // at its new address, and the run ends as after its last reply. A switch away and back before the
    // reply changes nothing.
    void aRouterSwitchedMidRunGetsNothing_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<int>("deletesToA");
        QTest::addColumn<QList<int>>("rulesOfA");
        QTest::newRow("router B of the cloud list") << "B" << 1 << QList<int> { 1, 2 };
        QTest::newRow("the same router, now through the relay") << "relay" << 1 << QList<int> { 1, 2 };
        QTest::newRow("away to B and back") << "back" << 3 << QList<int>();
    }
    void aRouterSwitchedMidRunGetsNothing()
    {
        QFETCH(QString, meanwhile);
        QFETCH(int, deletesToA);
        QFETCH(QList<int>, rulesOfA);
        // B has rules of the same numbers.
        RelayRouter b(m_fixture->cloud(),
                      [&](EmulatedRouterState& s) { s.powerSaveRules = m_fixture->router().state().powerSaveRules; });
        EmulatorServer& server = m_fixture->server();
        HeldReply hold;
        const EmulatorServer::Handler a = m_fixture->router().handler();
        server.setHandler("powersave.asp", hold.firstOf(a, a));
        const std::optional<QString> macOfA = AppState::shared().routerStatus.routerMac;

        auto recorder = std::make_shared<Recorder>();
        const auto run = PowerSaveDeleteChain::start({ ReplyValue("1"), ReplyValue("3"), ReplyValue("2") }, recorder,
                                                     AppState::shared().routerStatus.routerMac);
        QTRY_VERIFY(hold.holding());
        RouterStatusModel& status = AppState::shared().routerStatus;
        if (meanwhile == "relay") {
            QVERIFY(RelayRouter::manageThroughRelay(*macOfA));
        } else {
            QVERIFY(RelayRouter::manage());
        }
        if (meanwhile == "back") {
            status.routerMac = macOfA;
            status.isRemote = false;
        }
        hold.release();
        m_fixture->settle();

        QCOMPARE(recorder->ends, 1);
        QVERIFY(!run->isRunning());
        QVERIFY(run->deleArray().isEmpty());
        QCOMPARE(int(server.requestsFor("powersave.asp").size()), deletesToA);
        QCOMPARE(RelayRouter::relayedPages(server), QStringList());
        QCOMPARE(numbersOf(m_fixture->router().state().powerSaveRules), rulesOfA);
        QCOMPARE(b.state(), b.initialState());
    }

private:
    std::unique_ptr<ScreenFixture> m_fixture;
};

QTEST_MAIN(TestPowerSaveDeleteChain)
#include "tst_power_save_delete_chain.moc"
