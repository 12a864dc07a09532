#include "CannedReplies.h"
#include "RequestOutcome.h"
#include "TestEnvironment.h"
#include "emulator/EmulatedRouter.h"
#include "platform/Scheduler.h"
#include "service/loaders/RouterRestartWait.h"
#include "service/loaders/RouterWirelessManage.h"
#include "service/records/AppState.h"

#include <QtTest>

namespace {

// The home screen's side: the delegate of the manager's own checks.
class HomeCheck final : public QObject, public RouterWirelessDelegate
{
public:
    QStringList heard;
    void checkWifiBySuccess() override { heard.append(QStringLiteral("success")); }
    void checkWifiByFailure() override { heard.append(QStringLiteral("failure")); }
};

int recheckRequests(const EmulatorServer& server)
{
    return int(server.requestsFor(QStringLiteral("loginstatus.asp")).size());
}

} // namespace

// The wait after a save that restarts the router's network, on the virtual clock against the
// emulated router.
class TestRouterRestartWait : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_router = std::make_unique<EmulatedRouter>(EmulatedRouter::demoState());
        m_router->install(m_env->emulator());
    }
    void cleanup()
    {
        QTRY_VERIFY(allRequestsAnswered());
        m_router.reset();
        m_env.reset();
    }

    void waitsThenRechecksOnce_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("router"); // how "loginstatus.asp?" answers
        QTest::addColumn<bool>("reached");
        QTest::newRow("back after 25 s") << 25 << "answers" << true;
        QTest::newRow("back after 60 s") << 60 << "answers" << true;
        // Only whether an answer came counts, not what it says.
        QTest::newRow("answers something else") << 30 << "other reply" << true;
        QTest::newRow("no answer") << 25 << "drops the connection" << false;
        QTest::newRow("server error") << 25 << "HTTP 500" << false;
    }
    void waitsThenRechecksOnce()
    {
        QFETCH(int, seconds);
        QFETCH(QString, router);
        QFETCH(bool, reached);
        EmulatorServer& server = m_env->emulator();
        if (router == "other reply")
            server.setHandler("loginstatus.asp", fixedReply(R"({"retSomething":{"x":1}})"));
        if (router == "drops the connection")
            server.setFault("loginstatus.asp", { 0, 0, std::nullopt, true });
        if (router == "HTTP 500")
            server.setFault("loginstatus.asp", { 0, 500, std::nullopt, false });

        QStringList heard;
        int requestsWhenWaited = -1;
        RouterRestartWait::start(
            seconds,
            [&] {
                heard.append(QStringLiteral("waited"));
                requestsWhenWaited = recheckRequests(server);
            },
            [&](bool ok) { heard.append(ok ? QStringLiteral("reached") : QStringLiteral("not reached")); });

        Scheduler::shared().advance(seconds * 1000 - 1);
        QCoreApplication::processEvents();
        QVERIFY(heard.isEmpty());
        QVERIFY(allRequestsAnswered());
        QCOMPARE(recheckRequests(server), 0);

        Scheduler::shared().advance(1);
        QCOMPARE(heard, QStringList { "waited" });
        // waited() comes first: the re-check goes out after it.
        QCOMPARE(requestsWhenWaited, 0);
        QTRY_COMPARE(heard.size(), 2);
        QCOMPARE(heard.last(), reached ? QString("reached") : QString("not reached"));
        QTRY_VERIFY(allRequestsAnswered());
        QCOMPARE(recheckRequests(server), 1);

        // Nothing more follows, however long one waits.
        Scheduler::shared().advance(120000);
        QCoreApplication::processEvents();
        QCOMPARE(heard.size(), 2);
        QCOMPARE(recheckRequests(server), 1);
    }

    // The user switched to another router during the wait (or the app now reaches its router
    // elsewhere): the re-check would ask a router that did not restart, so it is not sent, and the wait
    // ends unreached. A switch back before the wait is over re-checks as usual.
    void aRouterSwitchedToMeanwhileIsNotAsked_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("asked");
        QTest::newRow("another router") << "another router" << false;
        QTest::newRow("the same router, now remote") << "remote" << false;
        QTest::newRow("away and back") << "away and back" << true;
    }
    void aRouterSwitchedToMeanwhileIsNotAsked()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, asked);
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.routerMac = QStringLiteral("02:5A:7E:31:C4:10");
        QStringList heard;
        RouterRestartWait::start(
            25, [&] { heard.append(QStringLiteral("waited")); },
            [&](bool ok) { heard.append(ok ? QStringLiteral("reached") : QStringLiteral("not reached")); });
        Scheduler::shared().advance(10000);
        if (meanwhile == "remote") {
            status.isRemote = true;
            status.routerRemoteIp = QStringLiteral("127.0.0.1:1"); // its public address, say
        } else {
            status.routerMac = QStringLiteral("02:00:00:00:00:BB");
            if (meanwhile == "away and back")
                status.routerMac = QStringLiteral("02:5A:7E:31:C4:10");
        }
        Scheduler::shared().advance(15000);
        QTRY_COMPARE(heard.size(), 2);
        QCOMPARE(heard, (QStringList { "waited", asked ? "reached" : "not reached" }));
        QTRY_VERIFY(allRequestsAnswered());
        QCOMPARE(recheckRequests(m_env->emulator()), asked ? 1 : 0);
    }

    // Nobody holds the wait: it lives until it has answered, then lets go of its callbacks (and
    // whatever they hold, such as a screen).
    void holdsItselfUntilItHasAnswered()
    {
        auto screen = std::make_shared<int>(0);
        const std::weak_ptr<int> watched = screen;
        int answers = 0;
        RouterRestartWait::start(
            25, [screen] { ++*screen; }, [screen, &answers](bool) { ++answers; });
        screen.reset();
        QVERIFY(!watched.expired());

        Scheduler::shared().advance(25000);
        QVERIFY(!watched.expired());
        QTRY_COMPARE(answers, 1);
        QTRY_VERIFY(watched.expired());
    }

    // Two saves in a row: each wait runs its own re-check and hears its own outcome.
    void waitsOfTwoSavesEachHearTheirOwn()
    {
        QStringList heard;
        RouterRestartWait::start(
            25, {}, [&](bool ok) { heard.append(QStringLiteral("first ") + (ok ? "reached" : "not reached")); });
        Scheduler::shared().advance(5000);
        RouterRestartWait::start(
            25, {}, [&](bool ok) { heard.append(QStringLiteral("second ") + (ok ? "reached" : "not reached")); });

        Scheduler::shared().advance(20000);
        QTRY_COMPARE(heard, QStringList { "first reached" });
        // The router is away by the second re-check.
        m_env->emulator().setFault("loginstatus.asp", { 0, 0, std::nullopt, true });
        Scheduler::shared().advance(5000);
        QTRY_COMPARE(heard, (QStringList { "first reached", "second not reached" }));
    }

    // The home starts its own check while the wait's re-check is out: each hears its own outcome, once.
    void theHomesCheckMeanwhileKeepsItsOwnOutcome()
    {
        // The router is still away for the re-check, which takes a while to fail.
        m_env->emulator().setFault("loginstatus.asp", { 300, 0, std::nullopt, true });
        QStringList heard;
        RouterRestartWait::start(
            25, {}, [&](bool ok) { heard.append(ok ? QStringLiteral("reached") : QStringLiteral("not reached")); });
        Scheduler::shared().advance(25000);
        HomeCheck home;
        RouterWirelessManage& manager = RouterWirelessManage::sharedClient();
        manager.setDelegate(&home);
        manager.startCheckRouterNetWork();

        QTRY_VERIFY(allRequestsAnswered());
        QTRY_COMPARE(heard, QStringList { "not reached" });
        QCOMPARE(home.heard, QStringList { "success" });
        manager.setDelegate(nullptr);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EmulatedRouter> m_router;
};

QTEST_MAIN(TestRouterRestartWait)
#include "tst_router_restart_wait.moc"
