#include "RequestOutcome.h"
#include "TestEnvironment.h"
#include "emulator/EmulatedRouter.h"
#include "platform/NotificationCenter.h"
#include "service/NotificationNames.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterSession.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"

#include <QtTest>

namespace {

const QString kMac = QStringLiteral("02:5A:7E:31:C4:10"); // the demo router

// Router pages requested, in order, by name.
QStringList pages(const EmulatorServer& server)
{
    QStringList out;
    for (const EmulatorServer::Request& request : server.requestLog())
        out.append(request.path.mid(1));
    return out;
}

} // namespace

// The app's view of its sign-in on the managed router, learnt from how each page request ended, and the
// sign-in again before the next page once a restart lost it; against the emulated router.
class TestRouterSession : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        SQliteManage::sharedInstance().createRouterInfoDB();
        m_router = std::make_unique<EmulatedRouter>(EmulatedRouter::demoState());
        m_router->install(m_env->emulator());
        m_router->signIn(QStringLiteral("127.0.0.1"));
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.routerMac = kMac;
        status.isRouterLogin = true;
        m_reachability.clear();
        NotificationCenter::shared().addObserver(
            QString(NotificationNames::Notifi_RouterReachability), &m_context,
            [this](const QVariant& reachable) { m_reachability.append(reachable.toBool()); });
    }
    void cleanup()
    {
        QTRY_VERIFY(allRequestsAnswered());
        NotificationCenter::shared().removeObserver(&m_context);
        m_router.reset();
        m_env.reset();
    }

    void howARequestEndsMovesTheSession_data()
    {
        QTest::addColumn<QString>("request"); // "channels" (needs the sign-in), "probe", "sign-in status"
        QTest::addColumn<QString>("answer"); // a reply body, "HTTP 500" or "down"
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<bool>("signedIn"); // isRouterLogin afterwards
        QTest::newRow("signed in") << "channels"
                                   << R"({"retWlessChInfo":{"ALREADYLOGIN":1,"CHANNEL":6}})" << true << true;
        QTest::newRow("ALREADYLOGIN 0: lapsed") << "channels"
                                                << R"({"retWlessChInfo":{"ALREADYLOGIN":0}})" << true << false;
        QTest::newRow("ALREADYLOGIN \"0\": lapsed") << "channels"
                                                    << R"({"retWlessChInfo":{"ALREADYLOGIN":"0"}})" << true << false;
        QTest::newRow("no ALREADYLOGIN: nothing said") << "channels"
                                                       << R"({"retWlessChInfo":{"CHANNEL":6}})" << true << true;
        QTest::newRow("the sign-in status page's own 0")
            << "sign-in status"
            << R"({"retLoginstatus":{"LOGINSTATUS":0,"ALREADYLOGIN":0}})" << true << true;
        QTest::newRow("HTTP 500: an answer") << "channels"
                                             << "HTTP 500" << true << true;
        QTest::newRow("no answer: down, lapsed") << "channels"
                                                 << "down" << false << false;
        QTest::newRow("the probe unanswered") << "probe"
                                              << "down" << false << false;
    }
    void howARequestEndsMovesTheSession()
    {
        QFETCH(QString, request);
        QFETCH(QString, answer);
        QFETCH(bool, reachable);
        QFETCH(bool, signedIn);
        EmulatorServer& server = m_env->emulator();
        const QString page = request == "channels" ? "wirelesschannelsetup.asp"
            : request == "probe"                   ? "wirelesssetup.asp"
                                                   : "alreadylogin.asp";
        if (answer == "down")
            m_router->setDown(true);
        else if (answer == "HTTP 500")
            server.setFault(page, { 0, 500, std::nullopt, false });
        else
            server.setFault(page, { 0, 0, answer.toUtf8(), false });

        send(request);
        QCOMPARE(RouterSession::isReachable(), reachable);
        const QList<bool> down { false };
        QCOMPARE(m_reachability, reachable ? QList<bool>() : down);
        QCOMPARE(AppState::shared().routerStatus.isRouterLogin, signedIn);
        QCOMPARE(RouterSession::isSignInDue(), !signedIn);

        // Back up: the next answer says so, once.
        m_router->setDown(false);
        server.clearFaults();
        send("probe");
        QVERIFY(RouterSession::isReachable());
        const QList<bool> downThenUp { false, true };
        QCOMPARE(m_reachability, reachable ? QList<bool>() : downThenUp);
    }

    // After a lapse, with the password kept: the pages asked for at once wait for one sign-in, then go;
    // the pages anyone may read do not wait.
    void pagesWaitForOneSignIn()
    {
        QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kMac, std::nullopt, "admin", "admin"));
        lapseByRestart();
        EmulatorServer& server = m_env->emulator();
        server.clearLog();

        NetWorkManage& net = NetWorkManage::sharedClient();
        int answered = 0;
        const auto record = [&answered](const QJsonValue&) { ++answered; };
        const auto fail = [&answered](const std::optional<HttpTool::Error>&) { ++answered; };
        net.RoutergCheckWirelessParameter(std::nullopt, record, fail);
        net.WirelessWireChannelGetHttpWithParams(std::nullopt, record, fail);
        net.RouterPowerSaveGetHttpWithParams(std::nullopt, record, fail);
        net.parentLockList(std::nullopt, record, fail);
        QTRY_COMPARE(answered, 4);
        QTRY_VERIFY(allRequestsAnswered());

        const QStringList sent = pages(server);
        QCOMPARE(sent.count("login.asp"), 1);
        QCOMPARE(sent.size(), 5);
        // Each page that needs the sign-in went after it.
        const qsizetype login = sent.indexOf("login.asp");
        for (const char* page : { "wirelesschannelsetup.asp", "powersave.asp", "accesspolicy.asp" })
            QVERIFY2(sent.indexOf(page) > login, page);
        const EmulatorServer::Request signIn = server.requestsFor("login.asp").constFirst();
        QCOMPARE(signIn.value("username"), std::optional(QString("admin")));
        QCOMPARE(signIn.value("password"), std::optional(QString("YWRtaW4=")));
        QVERIFY(AppState::shared().routerStatus.isRouterLogin);
        QVERIFY(!RouterSession::isSignInDue());
        QVERIFY(m_router->isSignedIn("127.0.0.1"));
    }

    // The restarted router no longer takes the kept password (changed meanwhile on the router itself):
    // the page goes anyway, the password is not tried again, and the app can sign in no more by itself.
    // Without a kept password, nothing is tried at all.
    void noSignInWithoutAPasswordTheRouterTakes_data()
    {
        QTest::addColumn<QString>("kept"); // "refused", "none"
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("refused") << "refused" << QStringList { "login.asp", "powersave.asp", "powersave.asp" };
        QTest::newRow("none") << "none" << QStringList { "powersave.asp", "powersave.asp" };
    }
    void noSignInWithoutAPasswordTheRouterTakes()
    {
        QFETCH(QString, kept);
        QFETCH(QStringList, sent);
        if (kept == "refused")
            QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kMac, std::nullopt, "admin", "old"));
        lapseByRestart();
        m_env->emulator().clearLog();
        for (int i = 0; i < 2; ++i) {
            const RequestOutcome outcome = recordRequest([](auto success, auto failure) {
                NetWorkManage::sharedClient().RouterPowerSaveGetHttpWithParams(std::nullopt, success, failure);
            });
            QCOMPARE(outcome.kinds(), QStringList { "success" });
        }
        QTRY_VERIFY(allRequestsAnswered());
        QCOMPARE(pages(m_env->emulator()), sent);
        QVERIFY(!RouterSession::canSignInAgain());
        QVERIFY(!AppState::shared().routerStatus.isRouterLogin);
    }

    // The user switched routers while a request to the old one was out: its failure says nothing about
    // the router now managed.
    void aLateFailureAboutAnotherRouterChangesNothing()
    {
        m_router->setDown(true);
        int answered = 0;
        NetWorkManage::sharedClient().RouterPowerSaveGetHttpWithParams(
            std::nullopt, [&answered](const QJsonValue&) { ++answered; },
            [&answered](const std::optional<HttpTool::Error>&) { ++answered; });
        AppState::shared().routerStatus.routerMac = QStringLiteral("02:00:00:00:00:BB");
        QTRY_COMPARE(answered, 1);
        QVERIFY(RouterSession::isReachable());
        QVERIFY(m_reachability.isEmpty());
        QVERIFY(AppState::shared().routerStatus.isRouterLogin);
        QVERIFY(!RouterSession::isSignInDue());
    }

private:
    // One request of the kind named, answered.
    static void send(const QString& request)
    {
        const RequestOutcome outcome = recordRequest([&request](auto success, auto failure) {
            NetWorkManage& net = NetWorkManage::sharedClient();
            if (request == "channels")
                net.WirelessWireChannelGetHttpWithParams(std::nullopt, success, failure);
            else if (request == "probe")
                net.RoutergCheckWirelessParameter(std::nullopt, success, failure);
            else
                net.RouterAlreadyloginGetHttpWithParams(std::nullopt, success, failure);
        });
        QCOMPARE(outcome.order.size(), 1);
    }
    // The router goes down and comes back without its sign-ins, as a power cut leaves it.
    void lapseByRestart()
    {
        m_router->setDown(true);
        send("probe");
        QVERIFY(RouterSession::isSignInDue());
        m_router->setDown(false);
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EmulatedRouter> m_router;
    QObject m_context;
    QList<bool> m_reachability;
};

QTEST_MAIN(TestRouterSession)
#include "tst_router_session.moc"
