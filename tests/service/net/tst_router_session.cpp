#include "FoundInPlaceSpy.h"
#include "HeldReply.h"
#include "RelayRouter.h"
#include "RequestOutcome.h"
#include "TestEnvironment.h"
#include "emulator/EmulatedCloud.h"
#include "emulator/EmulatedRouter.h"
#include "platform/NotificationCenter.h"
#include "service/NotificationNames.h"
#include "service/loaders/RouterWirelessManage.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/net/RouterSession.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"

#include <QtTest>

namespace {

const QString kMac = QStringLiteral("02:5A:7E:31:C4:10"); // the demo router
const QString kOtherMac = QStringLiteral("02:00:00:00:00:BB"); // another router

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
        // "channels", "Wi-Fi state", "parental rules" (they need the sign-in), "probe", "sign-in status"
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("answer"); // a reply body, "HTTP 500" or "down"
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<bool>("signedIn"); // isRouterLogin afterwards
        QTest::newRow("signed in") << "channels"
                                   << R"({"retWlessChInfo":{"ALREADYLOGIN":1,"CHANNEL":6}})" << true << true;
        QTest::newRow("ALREADYLOGIN 0: lapsed") << "channels"
                                                << R"({"retWlessChInfo":{"ALREADYLOGIN":0}})" << true << false;
        QTest::newRow("ALREADYLOGIN \"0\": lapsed") << "channels"
                                                    << R"({"retWlessChInfo":{"ALREADYLOGIN":"0"}})" << true << false;
        QTest::newRow("no ALREADYLOGIN where the page puts it: lapsed")
            << "channels"
            << R"({"retWlessChInfo":{"CHANNEL":6}})" << true << false;
        // Firmware may leave the member out of these while the app is signed in: their data is the router's
        // answer; their bare wrapper, or a member other than 1, is the lapse.
        QTest::newRow("Wi-Fi state's radios without ALREADYLOGIN")
            << "Wi-Fi state"
            << R"({"retWIFICheckinfo":{"24GLink":1,"5GLink":1,"24GSignalEnhancement":0}})" << true << true;
        QTest::newRow("Wi-Fi state's wrapper alone: lapsed") << "Wi-Fi state"
                                                             << R"({"retWIFICheckinfo":{}})" << true << false;
        QTest::newRow("Wi-Fi state's radios with ALREADYLOGIN 0: lapsed")
            << "Wi-Fi state"
            << R"({"retWIFICheckinfo":{"ALREADYLOGIN":0,"24GLink":1}})" << true << false;
        QTest::newRow("parental rules without ALREADYLOGIN")
            << "parental rules"
            << R"({"retAccessPolicyinfo":{"AccessPolicyStatus":1,"AccessPolicylist":[]}})" << true << true;
        QTest::newRow("parental rules' wrapper alone: lapsed") << "parental rules"
                                                               << R"({"retAccessPolicyinfo":{}})" << true << false;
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
            : request == "Wi-Fi state"             ? "WIFICheck.asp"
            : request == "parental rules"          ? "accesspolicy.asp"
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
        // The router at the address said it is the managed one before it got the password.
        QCOMPARE(sent.count("alreadylogin.asp"), 1);
        QVERIFY(sent.indexOf("alreadylogin.asp") < sent.indexOf("login.asp"));
        QCOMPARE(sent.size(), 6);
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

    // The router forgot the app's sign-in while the app sent nothing (it restarted between two pages,
    // or ended the session): the same MAC answers its admin pages with the wrapper alone. A read that
    // meets it goes once more after one sign-in with the kept password, so its caller hears the
    // router's data on the first try; a write is not sent twice: its caller hears the refusal, and the
    // next write goes after the sign-in that is due.
    void aForgottenSignInIsMadeAgainForTheFirstTry_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("signedIn"); // isRouterLogin afterwards
        QTest::newRow("a read") << "power save"
                                << QStringList { "powersave.asp", "alreadylogin.asp", "login.asp", "powersave.asp" }
                                << true;
        QTest::newRow("a write") << "Wi-Fi" << QStringList { "wirelesssetup.asp" } << false;
    }
    void aForgottenSignInIsMadeAgainForTheFirstTry()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, sent);
        QFETCH(bool, signedIn);
        keepPassword(kMac, "admin");
        m_router->signOutAll();
        EmulatorServer& server = m_env->emulator();
        server.clearLog();

        const auto outcome = startPage(page);
        QTRY_COMPARE(outcome->order, QStringList { "success" });
        QTRY_VERIFY(allRequestsAnswered());
        QCOMPARE(pages(server), sent);
        QCOMPARE(AppState::shared().routerStatus.isRouterLogin, signedIn);
        QCOMPARE(m_router->isSignedIn("127.0.0.1"), signedIn);
        const QJsonObject wrapper = outcome->values.constFirst().toObject().constBegin()->toObject();
        QCOMPARE(RouterReply::isSignedIn(wrapper), signedIn);
        if (signedIn) {
            QVERIFY(wrapper.contains("Powersavelist"));
            return;
        }
        // The write changed nothing, and the next one signs in first.
        QCOMPARE(m_router->state().wifi24.ssid, EmulatedRouter::demoState().wifi24.ssid);
        QVERIFY(RouterSession::isSignInDue());
        server.clearLog();
        QCOMPARE(startPage(page)->order, QStringList());
        QTRY_VERIFY(allRequestsAnswered());
        QCOMPARE(pages(server), (QStringList { "alreadylogin.asp", "login.asp", "wirelesssetup.asp" }));
        QCOMPARE(m_router->state().wifi24.ssid, QString("elsewhere"));
        QVERIFY(AppState::shared().routerStatus.isRouterLogin);
    }

    // Reads that meet the forgotten sign-in together share one sign-in, then each goes once more.
    void readsThatMeetItTogetherShareOneSignIn()
    {
        keepPassword(kMac, "admin");
        m_router->signOutAll();
        EmulatorServer& server = m_env->emulator();
        server.clearLog();
        NetWorkManage& net = NetWorkManage::sharedClient();
        QList<QJsonValue> replies;
        const auto record = [&replies](const QJsonValue& reply) { replies.append(reply); };
        const auto fail = [](const std::optional<HttpTool::Error>&) { QFAIL("a read failed"); };
        net.WirelessWireChannelGetHttpWithParams(std::nullopt, record, fail);
        net.RouterPowerSaveGetHttpWithParams(std::nullopt, record, fail);
        net.parentLockList(std::nullopt, record, fail);
        QTRY_COMPARE(replies.size(), 3);
        QTRY_VERIFY(allRequestsAnswered());
        for (const QJsonValue& reply : std::as_const(replies))
            QVERIFY(!RouterReply::saysNotSignedIn(reply));
        const QStringList sent = pages(server);
        QCOMPARE(sent.count("alreadylogin.asp"), 1);
        QCOMPARE(sent.count("login.asp"), 1);
        for (const char* page : { "wirelesschannelsetup.asp", "powersave.asp", "accesspolicy.asp" })
            QVERIFY2(sent.count(page) == 2 && sent.lastIndexOf(page) > sent.indexOf("login.asp"), page);
        QVERIFY(AppState::shared().routerStatus.isRouterLogin);
    }

    // A read goes once more, not again and again: a router that takes the sign-in and still answers the
    // page without the member hands that answer to the caller after the one sign-in.
    void aReadGoesOnceMoreOnly()
    {
        keepPassword(kMac, "admin");
        m_router->signOutAll();
        EmulatorServer& server = m_env->emulator();
        server.setFault("powersave.asp", { 0, 0, R"({"retPowersave":{}})", false });
        server.clearLog();
        const auto outcome = startPage("power save");
        QTRY_COMPARE(outcome->order, QStringList { "success" });
        QTRY_VERIFY(allRequestsAnswered());
        QCOMPARE(pages(server), (QStringList { "powersave.asp", "alreadylogin.asp", "login.asp", "powersave.asp" }));
        QVERIFY(RouterReply::saysNotSignedIn(outcome->values.constFirst()));
    }

    // A read sent before a sign-in made since (another page's) is answered "not signed in" after it: that
    // answer is older than the sign-in, so nothing lapses and no second sign-in goes; the read only goes
    // once more.
    void anAnswerOlderThanTheSignInOnlyGoesOnceMore()
    {
        keepPassword(kMac, "admin");
        m_router->signOutAll();
        EmulatorServer& server = m_env->emulator();
        HeldReply older;
        server.setHandler("powersave.asp",
                          older.firstOf(
                              [](const EmulatorServer::Request&) {
                                  return EmulatorServer::Reply { 200, R"({"retPowersave":{}})", "text/html" };
                              },
                              m_router->handler()));
        server.clearLog();
        const auto read = startPage("power save");
        QTRY_VERIFY(older.holding());
        const auto other = startPage("device list");
        QTRY_COMPARE(other->order, QStringList { "success" });
        QVERIFY(AppState::shared().routerStatus.isRouterLogin);
        older.release();
        QTRY_COMPARE(read->order, QStringList { "success" });
        QTRY_VERIFY(allRequestsAnswered());
        QVERIFY(!RouterReply::saysNotSignedIn(read->values.constFirst()));
        QCOMPARE(pages(server).count("login.asp"), 1);
        QCOMPARE(pages(server).count("powersave.asp"), 2);
        QVERIFY(AppState::shared().routerStatus.isRouterLogin);
        QVERIFY(!RouterSession::isSignInDue());
    }

    // The restarted router no longer takes the kept password (changed meanwhile on the router itself):
    // the page goes anyway, the password is not tried again, and the app can sign in no more by itself.
    // Without a kept password no sign-in is tried: the router is only asked once who it is, when the first
    // page answers that the sign-in is gone (a router swapped in would be found there).
    void noSignInWithoutAPasswordTheRouterTakes_data()
    {
        QTest::addColumn<QString>("kept"); // "refused", "none"
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("refused") << "refused"
                                 << QStringList { "alreadylogin.asp", "login.asp", "powersave.asp", "powersave.asp" };
        QTest::newRow("none") << "none" << QStringList { "powersave.asp", "alreadylogin.asp", "powersave.asp" };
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

    // A page asked for router A waits for A's sign-in; meanwhile the user switches to router B. When A's
    // sign-in ends, the page goes nowhere: its caller hears a failure, neither router changes, and the
    // sign-in A answered does not sign in B.
    void aWaitingPageGoesOnlyToTheRouterItWasAskedFor_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("path");
        QTest::newRow("admin password") << "admin password"
                                        << "routeradminsetup.asp";
        QTest::newRow("Wi-Fi") << "Wi-Fi"
                               << "wirelesssetup.asp";
        QTest::newRow("device list") << "device list"
                                     << "clientlist.asp";
    }
    void aWaitingPageGoesOnlyToTheRouterItWasAskedFor()
    {
        QFETCH(QString, page);
        QFETCH(QString, path);
        HeldReply signIn;
        const auto routerB = listRouterBAndLapseA(signIn);
        const EmulatedRouter& b = *routerB;
        m_env->emulator().clearLog();

        const auto outcome = startPage(page);
        QTRY_VERIFY(signIn.holding());
        QVERIFY(RelayRouter::manageThroughRelay(kOtherMac));
        signIn.release();
        QTRY_COMPARE(outcome->order, QStringList { "failure" });
        QTRY_VERIFY(allRequestsAnswered());

        // Sent to neither router: not at A's address, not through the relay to B.
        QCOMPARE(m_env->emulator().requestsFor(path).size(), 0);
        QCOMPARE(m_env->emulator().requestsFor(EmulatedCloud::relayPath).size(), 0);
        QCOMPARE(b.state(), otherRouterState());
        QCOMPARE(m_router->state().adminPassword, EmulatedRouter::demoState().adminPassword);
        const RouterStatusModel& status = AppState::shared().routerStatus;
        QCOMPARE(status.routerMac, std::optional(kOtherMac));
        QVERIFY(!status.isRouterLogin);
        QVERIFY(RouterSession::isReachable());
    }

    // Two routers each wait for their own sign-in: B's ends first and sends only B's page; A's page
    // still waits for A's, and goes nowhere once it ends, since B is managed by then. B is reached
    // through the relay, which names the router itself: no check of who answers before its sign-in.
    void aSignInReleasesOnlyItsOwnRoutersPages()
    {
        HeldReply signInA;
        const auto routerB = listRouterBAndLapseA(signInA);
        const EmulatedRouter& b = *routerB;

        const auto pageA = startPage("power save");
        QTRY_VERIFY(signInA.holding());
        QVERIFY(RelayRouter::manageThroughRelay(kOtherMac));
        RouterSession::requireSignIn(); // as the home's tile does for a router not signed in
        const auto pageB = startPage("power save");
        QTRY_COMPARE(pageB->order, QStringList { "success" });
        QVERIFY(pageA->order.isEmpty());
        QVERIFY(AppState::shared().routerStatus.isRouterLogin);
        QVERIFY(b.isSignedIn(EmulatedCloud::relayClient));

        QCOMPARE(RelayRouter::relayedPages(m_env->emulator()), (QStringList { "login.asp", "powersave.asp" }));

        signInA.release();
        QTRY_COMPARE(pageA->order, QStringList { "failure" });
        QTRY_VERIFY(allRequestsAnswered());
        QCOMPARE(m_env->emulator().requestsFor("powersave.asp").size(), 0);
        QCOMPARE(m_env->emulator().requestsFor(EmulatedCloud::relayPath).size(), 2);
    }

    // The router at the managed router's address will not say which it is, on its sign-in status nor in
    // its system information. The kept name and password
    // never go to it, whether the sign-in lapsed on a page's "ALREADYLOGIN" 0 or on a page left
    // unanswered. The page waiting for the sign-in fails and the sign-in stays due; a router that answers
    // without naming itself is not signed in to by the app alone: the next tap that needs it opens the
    // admin login. Back on the router's own network, once its sign-in status names it again, the kept
    // password serves again.
    void theKeptPasswordGoesOnlyToItsRouter_data()
    {
        QTest::addColumn<QString>("lapse"); // "ALREADYLOGIN 0", "no answer"
        QTest::addColumn<QString>("atTheAddress"); // "no MAC", "no answer"
        QTest::addColumn<bool>("signsInAlone"); // canSignInAgain() afterwards
        QTest::newRow("ALREADYLOGIN 0, a router that names none") << "ALREADYLOGIN 0"
                                                                  << "no MAC" << false;
        QTest::newRow("no answer, nobody says who") << "no answer"
                                                    << "no answer" << true;
    }
    void theKeptPasswordGoesOnlyToItsRouter()
    {
        QFETCH(QString, lapse);
        QFETCH(QString, atTheAddress);
        QFETCH(bool, signsInAlone);
        EmulatorServer& server = m_env->emulator();
        keepPassword(kMac, "admin");
        // Another router, signed out, at the same address.
        m_router->update([](EmulatedRouterState& state) { state.mac = kOtherMac; });
        m_router->signOutAll();
        lapseOn(lapse);
        QStringList asked { "alreadylogin.asp" };
        if (atTheAddress == "no MAC") {
            server.setFault("alreadylogin.asp", { 0, 0, R"({"retLoginstatus":{"LOGINSTATUS":1}})", false });
            server.setFault("parameterlist.asp", { 0, 0, R"({"retSysInfo":{"MODEL":"VR-1200AC"}})", false });
            asked << "parameterlist.asp";
        } else if (atTheAddress == "no answer") {
            server.setFault("alreadylogin.asp", { 0, 0, std::nullopt, true });
        }
        server.clearLog();

        const auto page = startPage("power save");
        QTRY_COMPARE(page->order, QStringList { "failure" });
        QTRY_VERIFY(allRequestsAnswered());
        QCOMPARE(pages(server), asked);
        for (const EmulatorServer::Request& request : server.requestLog())
            QVERIFY(!request.value("password").has_value());
        QVERIFY(RouterSession::isSignInDue());
        QCOMPARE(RouterSession::canSignInAgain(), signsInAlone);
        QVERIFY(!AppState::shared().routerStatus.isRouterLogin);
        QVERIFY(!m_router->isSignedIn("127.0.0.1"));

        // Back on the managed router's network: its sign-in status says who it is (as the home's check
        // reads it), and the next page signs in with the kept password.
        server.clearFaults();
        m_router->update([](EmulatedRouterState& state) { state.mac = kMac; });
        send("sign-in status");
        QVERIFY(RouterSession::canSignInAgain());
        server.clearLog();
        QCOMPARE(startPage("power save")->order.isEmpty(), true);
        QTRY_VERIFY(allRequestsAnswered());
        QCOMPARE(pages(server), (QStringList { "alreadylogin.asp", "login.asp", "powersave.asp" }));
        QVERIFY(AppState::shared().routerStatus.isRouterLogin);
    }

    // Another router answers at the managed router's address (the phone joined another network, or the
    // router was replaced), and the sign-in is due: asked which it is before the kept password goes, it
    // names itself, and the app takes it in place of the router managed. Nothing of router A goes to it:
    // no password, not the page; the page fails; routerMac is B, the sign-in held on A counts no more and
    // what was known of A is gone; the home hears of it and checks B. Back on A's network, the home's
    // check names A, and A's kept password signs the next page in again.
    void anotherRouterAtTheAddressIsTakenInItsPlace_data()
    {
        QTest::addColumn<QString>("lapse"); // "ALREADYLOGIN 0", "no answer"
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("keptForB"); // the phone keeps B's password too
        QTest::newRow("ALREADYLOGIN 0, a read") << "ALREADYLOGIN 0"
                                                << "power save" << false;
        QTest::newRow("no answer, a write") << "no answer"
                                            << "Wi-Fi" << false;
        QTest::newRow("B's password kept") << "ALREADYLOGIN 0"
                                           << "power save" << true;
    }
    void anotherRouterAtTheAddressIsTakenInItsPlace()
    {
        QFETCH(QString, lapse);
        QFETCH(QString, page);
        QFETCH(bool, keptForB);
        EmulatorServer& server = m_env->emulator();
        keepPassword(kMac, "admin");
        if (keptForB)
            keepPassword(kOtherMac, "admin");
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.routerLastLinkMac = kMac;
        status.routerUserName = QStringLiteral("admin");
        status.routerPwd = QStringLiteral("YWRtaW4=");
        status.routerModel = QStringLiteral("VR-1200AC");
        status.routerSwver = QStringLiteral("V21.4.5.5");
        const FoundInPlaceSpy foundInPlace; // what the home hears: true when its own check goes on
        // Router B, which writes its MAC in lower case, signed out, at A's address.
        m_router->update([](EmulatedRouterState& state) {
            state.mac = kOtherMac.toLower();
            state.model = QStringLiteral("VR-3000AX");
        });
        m_router->signOutAll();
        const EmulatedRouterState b = m_router->state();
        lapseOn(lapse);
        server.clearLog();

        const auto outcome = startPage(page);
        QTRY_COMPARE(outcome->order, QStringList { "failure" });
        QTRY_VERIFY(allRequestsAnswered());
        QCOMPARE(pages(server), QStringList { "alreadylogin.asp" });
        QCOMPARE(m_router->state(), b);
        QVERIFY(!m_router->isSignedIn("127.0.0.1"));
        QCOMPARE(status.routerMac, std::optional(kOtherMac));
        QVERIFY(!status.isRouterLogin);
        for (const std::optional<QString>* ofA : { &status.routerUserName, &status.routerPwd, &status.routerSwver })
            QCOMPARE(*ofA, std::nullopt);
        // The model is the one B named.
        QCOMPARE(status.routerModel, std::optional(QStringLiteral("VR-3000AX")));
        QCOMPARE(foundInPlace.said(), QList<bool> { false });
        QVERIFY(!RouterSession::isSignInDue());
        QCOMPARE(RouterSession::canSignInAgain(), keptForB);

        // Back on A's network: the home's check names A, and the next page signs in with A's password.
        m_router->update([](EmulatedRouterState& state) { state.mac = kMac; });
        RouterWirelessManage::sharedClient().startCheckRouterNetWork();
        QTRY_COMPARE(status.routerMac, std::optional(kMac));
        QTRY_VERIFY(allRequestsAnswered());
        QCOMPARE(foundInPlace.said(), (QList<bool> { false, true }));
        QVERIFY(RouterSession::canSignInAgain());
        RouterSession::requireSignIn(); // as the home's tile does
        server.clearLog();
        const auto next = startPage("power save");
        QTRY_COMPARE(next->order, QStringList { "success" });
        QCOMPARE(pages(server), (QStringList { "alreadylogin.asp", "login.asp", "powersave.asp" }));
        QVERIFY(status.isRouterLogin);
    }

    // The cloud lists a router's MAC with hyphens, without separators or in lower case; the router names
    // itself with colons on its sign-in status page. It is one router: after a restart its kept password
    // signs it in again.
    void aRouterListedWithItsMacWrittenOtherwiseSignsInAgain_data()
    {
        QTest::addColumn<QString>("listed");
        QTest::newRow("hyphens") << "02-5A-7E-31-C4-10";
        QTest::newRow("no separators") << "025A7E31C410";
        QTest::newRow("lower case") << "02:5a:7e:31:c4:10";
    }
    void aRouterListedWithItsMacWrittenOtherwiseSignsInAgain()
    {
        QFETCH(QString, listed);
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.routerMac = listed;
        keepPassword(listed, "admin");
        lapseByRestart();
        QVERIFY(RouterSession::canSignInAgain());
        EmulatorServer& server = m_env->emulator();
        server.clearLog();

        const auto page = startPage("power save");
        QTRY_COMPARE(page->order, QStringList { "success" });
        QTRY_VERIFY(allRequestsAnswered());
        QCOMPARE(pages(server), (QStringList { "alreadylogin.asp", "login.asp", "powersave.asp" }));
        QVERIFY(status.isRouterLogin);
        QCOMPARE(status.routerMac, std::optional(listed));
        QVERIFY(RouterSession::canSignInAgain());
    }

    // A screen's pages (NetWorkManage::forRouter) go to its router alone. A read goes as it is; a write
    // goes once the router at the address has named itself as that router, on its sign-in status or, when
    // that names none, in its system information; where neither names any, as it always went. Another
    // router at the address is taken in place of the one managed and gets nothing, signed in there or
    // not; with another router managed already, or nobody answering, nothing is sent at all. Without a
    // MAC (no router known) there is nothing to check.
    void aScreensPageGoesOnlyToItsRouter_data()
    {
        QTest::addColumn<QString>("screensRouter"); // "" for none
        QTest::addColumn<QString>("managed"); // routerMac when the page is asked for; "" for none
        QTest::addColumn<QString>("atTheAddress"); // the MAC the router there names; "no MAC", "no answer"
        QTest::addColumn<bool>("bSignedIn"); // router B counts the phone as signed in
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("managedAfter");
        const QString a = kMac;
        const QString b = kOtherMac;
        const QString identified = QStringLiteral("alreadylogin.asp");
        const QString wifi = QStringLiteral("wirelesssetup.asp");
        QTest::newRow("read, its router")
            << a << a << a << false << "power save" << QStringList { "powersave.asp" } << true << a;
        QTest::newRow("write, its router")
            << a << a << a << false << "Wi-Fi" << QStringList { identified, wifi } << true << a;
        QTest::newRow("write, its router as the cloud writes it")
            << "02-5a-7e-31-c4-10" << a << a << false << "Wi-Fi" << QStringList { identified, wifi } << true << a;
        QTest::newRow("write, B at the address")
            << a << a << b << false << "Wi-Fi" << QStringList { identified } << false << b;
        QTest::newRow("write, B at the address, signed in there")
            << a << a << b << true << "Wi-Fi" << QStringList { identified } << false << b;
        const QString info = QStringLiteral("parameterlist.asp");
        QTest::newRow("write, its router named by its system information")
            << a << a << "no MAC" << true << "Wi-Fi" << QStringList { identified, info, wifi } << true << a;
        QTest::newRow("write, B named by its system information")
            << a << a << "no MAC, B in its information" << true << "Wi-Fi" << QStringList { identified, info } << false
            << b;
        QTest::newRow("write, a router that names none anywhere")
            << a << a << "no MAC anywhere" << true << "Wi-Fi" << QStringList { identified, info, wifi } << true << a;
        QTest::newRow("write, nobody says who")
            << a << a << "no answer" << false << "Wi-Fi" << QStringList { identified } << false << a;
        QTest::newRow("read, B managed") << a << b << b << false << "power save" << QStringList() << false << b;
        QTest::newRow("write, B managed") << a << b << b << true << "Wi-Fi" << QStringList() << false << b;
        QTest::newRow("write, no router known") << ""
                                                << "" << a << false << "Wi-Fi" << QStringList { wifi } << true << "";
    }
    void aScreensPageGoesOnlyToItsRouter()
    {
        QFETCH(QString, screensRouter);
        QFETCH(QString, managed);
        QFETCH(QString, atTheAddress);
        QFETCH(bool, bSignedIn);
        QFETCH(QString, page);
        QFETCH(QStringList, sent);
        QFETCH(bool, succeeds);
        QFETCH(QString, managedAfter);
        const auto optional = [](const QString& mac) { return mac.isEmpty() ? std::nullopt : std::optional(mac); };
        EmulatorServer& server = m_env->emulator();
        if (atTheAddress.startsWith("no MAC"))
            server.setFault("alreadylogin.asp", { 0, 0, R"({"retLoginstatus":{"LOGINSTATUS":1}})", false });
        if (atTheAddress == "no MAC, B in its information")
            server.setFault("parameterlist.asp", { 0, 0, R"({"retSysInfo":{"MAC":"02:00:00:00:00:bb"}})", false });
        else if (atTheAddress == "no MAC anywhere")
            server.setFault("parameterlist.asp", { 0, 0, R"({"retSysInfo":{"MODEL":"VR-1200AC"}})", false });
        else if (atTheAddress == "no answer")
            server.setFault("alreadylogin.asp", { 0, 0, std::nullopt, true });
        else if (atTheAddress != kMac && !atTheAddress.startsWith("no MAC"))
            m_router->update([&atTheAddress](EmulatedRouterState& state) { state.mac = atTheAddress; });
        if (atTheAddress != kMac && !bSignedIn)
            m_router->signOutAll();
        AppState::shared().routerStatus.routerMac = optional(managed);
        const EmulatedRouterState before = m_router->state();
        server.clearLog();

        const RequestOutcome outcome = recordRequest([&](auto success, auto failure) {
            NetWorkManage screens = NetWorkManage::forRouter(optional(screensRouter));
            if (page == "Wi-Fi")
                screens.setWirelessParameter(
                    QueryParams { { "STATUS", "ON" }, { "SSID", "of A" }, { "PASSWORD", "secret-of-a" } }, success,
                    failure);
            else
                screens.RouterPowerSaveGetHttpWithParams(std::nullopt, success, failure);
        });
        QTRY_VERIFY(allRequestsAnswered());
        QCOMPARE(outcome.kinds(), QStringList { succeeds ? "success" : "failure" });
        QCOMPARE(pages(server), sent);
        if (!succeeds)
            QCOMPARE(m_router->state(), before);
        QCOMPARE(AppState::shared().routerStatus.routerMac, optional(managedAfter));
    }

    // Through the relay, which reaches a router by its MAC, a screen's write needs no identification.
    void aScreensWriteThroughTheRelayGoesStraight()
    {
        EmulatedCloud cloud(EmulatedCloud::demoState());
        cloud.install(m_env->emulator());
        RelayRouter b(cloud);
        QVERIFY(RelayRouter::manage());
        EmulatorServer& server = m_env->emulator();
        server.clearLog();
        const RequestOutcome outcome = recordRequest([](auto success, auto failure) {
            NetWorkManage::forRouter(QString(QLatin1String(RelayRouter::mac)))
                .setWirelessParameter(
                    QueryParams { { "STATUS", "ON" }, { "SSID", "of B" }, { "PASSWORD", "12345678" } }, success,
                    failure);
        });
        QCOMPARE(outcome.kinds(), QStringList { "success" });
        QCOMPARE(RelayRouter::relayedPages(server), QStringList { "wirelesssetup.asp" });
        QCOMPARE(b.state().wifi24.ssid, QString("of B"));
    }

    // Only a "RESULT" other than "OK" refuses the kept password. A login answer without one says nothing:
    // the sign-in stays due, nothing is marked refused, and the next page signs in again.
    void aLoginAnswerWithoutAResultRefusesNothing_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("refused");
        QTest::newRow("{}") << QByteArray("{}") << false;
        QTest::newRow("empty wrapper") << QByteArray(R"({"retLoginresult":{}})") << false;
        QTest::newRow("status only") << QByteArray(R"({"retLoginresult":{"LOGINSTATUS":0}})") << false;
        QTest::newRow("RESULT FAIL") << QByteArray(R"({"retLoginresult":{"RESULT":"FAIL"}})") << true;
    }
    void aLoginAnswerWithoutAResultRefusesNothing()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, refused);
        EmulatorServer& server = m_env->emulator();
        keepPassword(kMac, "admin");
        lapseByRestart();
        server.setFault("login.asp", { 0, 0, answer, false });
        send("channels");
        QVERIFY(!AppState::shared().routerStatus.isRouterLogin);
        QCOMPARE(RouterSession::isSignInDue(), !refused);
        QCOMPARE(RouterSession::canSignInAgain(), !refused);

        server.clearFaults();
        server.clearLog();
        send("channels");
        QCOMPARE(pages(server).contains("login.asp"), !refused);
        QCOMPARE(AppState::shared().routerStatus.isRouterLogin, !refused);
    }

private:
    // One request of the kind named, answered.
    static void send(const QString& request)
    {
        const RequestOutcome outcome = recordRequest([&request](auto success, auto failure) {
            NetWorkManage& net = NetWorkManage::sharedClient();
            if (request == "channels")
                net.WirelessWireChannelGetHttpWithParams(std::nullopt, success, failure);
            else if (request == "Wi-Fi state")
                net.RouterCheckWifiParameter(std::nullopt, success, failure);
            else if (request == "parental rules")
                net.parentLockList(std::nullopt, success, failure);
            else if (request == "probe")
                net.RoutergCheckWirelessParameter(std::nullopt, success, failure);
            else if (request == "LAN")
                net.LanReviseByGetHttpWithParams(QueryParams { { "LANIP", "192.168.9.1" } }, success, failure);
            else
                net.RouterAlreadyloginGetHttpWithParams(std::nullopt, success, failure);
        });
        QCOMPARE(outcome.order.size(), 1);
    }

    // A request of the kind named, started; its callbacks land in the returned outcome.
    static std::shared_ptr<RequestOutcome> startPage(const QString& page)
    {
        auto outcome = std::make_shared<RequestOutcome>();
        const auto success = [outcome](const QJsonValue& reply) {
            outcome->order.append("success");
            outcome->values.append(reply);
        };
        const auto failure = [outcome](const std::optional<HttpTool::Error>& error) {
            outcome->order.append("failure");
            outcome->errors.append(error);
        };
        NetWorkManage& net = NetWorkManage::sharedClient();
        if (page == "admin password")
            net.setAdminAccount(
                QueryParams { { "OldRouterAdminPassword", "YWRtaW4=" }, { "RouterAdminPassword", "bmV3cGFzcw==" } },
                success, failure);
        else if (page == "Wi-Fi")
            net.setWirelessParameter(
                QueryParams { { "STATUS", "ON" }, { "SSID", "elsewhere" }, { "PASSWORD", "12345678" } }, success,
                failure);
        else if (page == "device list")
            net.RouterClientListGetHttpWithParams(std::nullopt, success, failure);
        else
            net.RouterPowerSaveGetHttpWithParams(std::nullopt, success, failure);
        return outcome;
    }
    static void keepPassword(const QString& mac, const QString& password)
    {
        QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(mac, std::nullopt, "admin", password));
    }
    // Holds back the router's answer to the first request of path.
    void holdFirst(const QString& path, HeldReply& held)
    {
        m_env->emulator().setHandler(path, held.firstOf(m_router->handler(), m_router->handler()));
    }
    static EmulatedRouterState otherRouterState()
    {
        EmulatedRouterState state = EmulatedRouter::demoState();
        state.mac = kOtherMac;
        state.adminPassword = QStringLiteral("admin");
        return state;
    }
    // Router B of the cloud list, reached through the relay and signed out there; the phone keeps both
    // routers' passwords; router A restarts, so its sign-in is due, and its "login.asp" answer is held.
    std::unique_ptr<EmulatedRouter> listRouterBAndLapseA(HeldReply& signInA)
    {
        auto b = std::make_unique<EmulatedRouter>(otherRouterState());
        EmulatedCloud cloud(EmulatedCloud::demoState());
        cloud.install(m_env->emulator());
        cloud.attachRouter(kOtherMac, b->handler());
        keepPassword(kMac, "admin");
        keepPassword(kOtherMac, "admin");
        lapseByRestart();
        holdFirst("login.asp", signInA);
        return b;
    }
    // The sign-in lapses on a write's "ALREADYLOGIN" 0 (lapse "ALREADYLOGIN 0"; a write is not sent again,
    // so the sign-in only becomes due) or on a page left unanswered ("no answer").
    void lapseOn(const QString& lapse)
    {
        EmulatorServer& server = m_env->emulator();
        if (lapse == "no answer") {
            m_router->setDown(true);
            send("probe");
            m_router->setDown(false);
        } else {
            server.setFault("LANIP.asp", { 0, 0, R"({"retLANIPresult":{"ALREADYLOGIN":0,"LANIPresult":0}})", false });
            send("LAN");
            server.clearFaults();
        }
        QVERIFY(RouterSession::isSignInDue());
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
