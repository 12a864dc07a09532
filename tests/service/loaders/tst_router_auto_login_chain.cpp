/*
 * Drives RouterAutoLoginChain's two entry points, checkRouterFristLogin and autoLoginRouter,
 * against an EmulatedRouter installed on the TestEnvironment's emulator server, with credentials
 * seeded into the SQLite router-info store under kMac. Each test seeds the store and the shared
 * RouterStatusModel, may inject a failure or a fixed body on FirstLogin.asp or login.asp, then
 * starts the chain with a shared Recorder as its client. It waits until allRequestsAnswered before
 * comparing the request log, the recorded client callbacks and the status fields isRouterLogin,
 * isFristLogin and routerLastLinkMac. init builds a fresh environment and store for every test
 * function and data row.
 */
#include "RequestOutcome.h"
#include "TestEnvironment.h"
#include "emulator/EmulatedRouter.h"
#include "service/loaders/RouterAutoLoginChain.h"
#include "service/net/RouterSession.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"

#include <QtTest>

namespace {

const QString kMac = QStringLiteral("02:5A:7E:31:C4:10"); // the demo router

// Keeps each client callback as a string in arrival order, so comparing the whole list also shows
// that no callback came twice or out of order.
class Recorder final : public RouterAutoLoginChain::Client
{
public:
    QStringList calls;
    void firstLogin() override { calls.append(QStringLiteral("first login")); }
    void signedIn() override { calls.append(QStringLiteral("signed in")); }
};

} // namespace

// The first-login check and the sign-in with the credentials the phone keeps, against the emulated
// router.
class TestRouterAutoLoginChain : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every data row. routerMac is set to kMac so that the chain looks up the row a
    // test seeds under that same MAC.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        SQliteManage::sharedInstance().createRouterInfoDB();
        AppState::shared().routerStatus.routerMac = kMac;
        m_recorder = std::make_shared<Recorder>();
    }
    // The wait comes before the resets, so no reply still on its way is handled after the recorder
    // and the environment are gone.
    void cleanup()
    {
        QTRY_VERIFY(allRequestsAnswered());
        m_recorder.reset();
        m_env.reset();
    }

    // Rows in which login.asp appears in pages are the only ones where a stored name and password
    // both exist and FirstLogin.asp answered that the router is not in first login. isRouterLogin
    // is true only in the row whose sign-in the router accepts.
    void signIn_data()
    {
        QTest::addColumn<bool>("row"); // the store has a row for the router
        QTest::addColumn<QString>("name"); // null: stored without one
        QTest::addColumn<QString>("password"); // null: stored without one
        QTest::addColumn<QString>("router"); // "first login", "up", "login fails", "first login fails"
        QTest::addColumn<QStringList>("pages"); // router pages asked, in order
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("isRouterLogin");
        const QString none;
        const QStringList both { "FirstLogin.asp", "login.asp" };
        const QStringList firstOnly { "FirstLogin.asp" };
        const QStringList nothing;
        QTest::newRow("stored and accepted") << true << "admin"
                                             << "admin"
                                             << "up" << both << QStringList { "signed in" } << true;
        // The router keeps its demo password, so "wrong" is sent and refused: both pages are
        // asked, but no callback comes and nothing signs in.
        QTest::newRow("stored and refused") << true << "admin"
                                            << "wrong"
                                            << "up" << both << nothing << false;
        QTest::newRow("login request fails") << true << "admin"
                                             << "admin"
                                             << "login fails" << both << nothing << false;
        // Without a row there is nothing to sign in with, so the chain stops after the first-login
        // check.
        QTest::newRow("no row") << false << none << none << "up" << firstOnly << nothing << false;
        QTest::newRow("row without a name") << true << none << "admin"
                                            << "up" << firstOnly << nothing << false;
        QTest::newRow("row without a password") << true << "admin" << none << "up" << firstOnly << nothing << false;
        // The client hears firstLogin and login.asp is never asked, even though a full row is
        // stored.
        QTest::newRow("first login: no sign-in tried")
            << true << "admin"
            << "admin"
            << "first login" << firstOnly << QStringList { "first login" } << false;
        QTest::newRow("first-login check fails: no sign-in follows")
            << true << "admin"
            << "admin"
            << "first login fails" << firstOnly << nothing << false;
    }
    void signIn()
    {
        QFETCH(bool, row);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, router);
        QFETCH(QStringList, pages);
        QFETCH(QStringList, calls);
        QFETCH(bool, isRouterLogin);
        EmulatorServer& server = m_env->emulator();
        EmulatedRouterState state = EmulatedRouter::demoState();
        // Only the "first login" row starts the emulated router in first-login state; every other
        // row starts it set up.
        state.firstLogin = router == "first login";
        EmulatedRouter emulated(state);
        emulated.install(server);
        if (router == "login fails")
            server.setFault("login.asp", { 0, 500, std::nullopt, false });
        if (router == "first login fails")
            server.setFault("FirstLogin.asp", { 0, 0, std::nullopt, true });
        if (row) {
            const auto text = [](const QString& t) { return t.isNull() ? std::nullopt : std::optional(t); };
            QVERIFY(
                SQliteManage::sharedInstance().inserRouterInfoToSqilte(kMac, std::nullopt, text(name), text(password)));
        }

        // The chain is asynchronous; the QTRY wait below lets every request it sends get its reply
        // before anything is checked.
        RouterAutoLoginChain::checkRouterFristLogin(m_recorder);
        QTRY_VERIFY(allRequestsAnswered());

        QStringList asked;
        // Request paths start with "/"; mid(1) strips it so the log compares with the bare page
        // names in the data rows.
        for (const EmulatorServer::Request& request : server.requestLog())
            asked.append(request.path.mid(1));
        QCOMPARE(asked, pages);
        QCOMPARE(m_recorder->calls, calls);
        const RouterStatusModel& status = AppState::shared().routerStatus;
        QCOMPARE(status.isRouterLogin, isRouterLogin);
        QCOMPARE(status.isFristLogin(), router == "first login");
        // The last linked MAC is recorded only on an accepted sign-in; otherwise it stays empty.
        QCOMPARE(status.routerLastLinkMac, isRouterLogin ? std::optional(kMac) : std::nullopt);
        if (pages.contains("login.asp")) {
            const EmulatorServer::Request login = server.requestsFor("login.asp").constFirst();
            QCOMPARE(login.value("username"), std::optional(name));
            // The name goes as stored, the password as the Base64 of its UTF-8 bytes; the "wrong"
            // row therefore sends the encoding of "wrong".
            QCOMPARE(login.value("password"), std::optional(QString::fromLatin1(password.toUtf8().toBase64())));
        }
    }

    // Whatever the router says now is its state, a router set up since it last said 1 (a finished
    // wizard) included; a check that fails leaves the state as it was and signs nothing in.
    void theFirstLoginStateFollowsTheAnswer_data()
    {
        QTest::addColumn<QByteArray>("reply"); // empty: the connection drops
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");
        QTest::addColumn<bool>("signedIn"); // "login.asp" sent and accepted
        // Only a FirstLogin value of 1 sets the state, and then the client hears firstLogin and no
        // sign-in is sent. Any other value, a missing key or a missing wrapper clears it and lets
        // the sign-in go.
        QTest::newRow("1") << QByteArray(R"({"retFirstLogininfo":{"FirstLogin":1}})") << false << true << false;
        QTest::newRow("1 again") << QByteArray(R"({"retFirstLogininfo":{"FirstLogin":1}})") << true << true << false;
        QTest::newRow("0 once set up") << QByteArray(R"({"retFirstLogininfo":{"FirstLogin":0}})") << true << false
                                       << true;
        QTest::newRow("2") << QByteArray(R"({"retFirstLogininfo":{"FirstLogin":2}})") << true << false << true;
        QTest::newRow("no \"FirstLogin\"") << QByteArray(R"({"retFirstLogininfo":{}})") << true << false << true;
        QTest::newRow("no \"retFirstLogininfo\"")
            << QByteArray(R"({"retOther":{"FirstLogin":1}})") << true << false << true;
        QTest::newRow("fails while set") << QByteArray() << true << true << false;
        QTest::newRow("fails while clear") << QByteArray() << false << false << false;
    }
    void theFirstLoginStateFollowsTheAnswer()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, before);
        QFETCH(bool, after);
        QFETCH(bool, signedIn);
        EmulatorServer& server = m_env->emulator();
        EmulatedRouter emulated(EmulatedRouter::demoState());
        emulated.install(server);
        // A non-empty reply replaces the router's body with that fixed text; an empty one makes
        // the connection drop instead.
        server.setFault("FirstLogin.asp",
                        { 0, 0, reply.isEmpty() ? std::nullopt : std::optional(reply), reply.isEmpty() });
        QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kMac, std::nullopt, "admin", "admin"));
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.setIsFristLogin(before);

        RouterAutoLoginChain::checkRouterFristLogin(m_recorder);
        QTRY_VERIFY(allRequestsAnswered());

        QCOMPARE(status.isFristLogin(), after);
        QCOMPARE(server.requestsFor("login.asp").size(), signedIn ? 1 : 0);
        QCOMPARE(status.isRouterLogin, signedIn);
        // Worked case "fails while set": after is true but reply is empty, so the expected list is
        // empty; "1" gives after true with a reply, so it expects "first login".
        QCOMPARE(m_recorder->calls,
                 signedIn                        ? QStringList { "signed in" }
                     : after && !reply.isEmpty() ? QStringList { "first login" }
                                                 : QStringList());
    }

    // The first-login state is the router's own: another router managed after it signs in with its
    // kept password, and back on the first router its state is what it last said until it answers
    // again.
    void theFirstLoginStateStaysWithItsRouter()
    {
        const QString other = QStringLiteral("02:00:00:00:00:BB");
        EmulatorServer& server = m_env->emulator();
        EmulatedRouterState state = EmulatedRouter::demoState();
        state.firstLogin = true;
        EmulatedRouter emulated(state);
        emulated.install(server);
        SQliteManage& store = SQliteManage::sharedInstance();
        QVERIFY(store.inserRouterInfoToSqilte(kMac, std::nullopt, "admin", "admin"));
        QVERIFY(store.inserRouterInfoToSqilte(other, std::nullopt, "admin", "admin"));
        RouterStatusModel& status = AppState::shared().routerStatus;
        RouterAutoLoginChain::checkRouterFristLogin(m_recorder);
        QTRY_VERIFY(allRequestsAnswered());
        QVERIFY(status.isFristLogin());

        // Switching routerMac alone clears isFristLogin, because the state is held per router and
        // the other MAC has never answered a check.
        status.routerMac = other;
        QVERIFY(!status.isFristLogin());
        QVERIFY(RouterSession::canSignInAgain());
        server.clearLog();
        RouterAutoLoginChain::autoLoginRouter(m_recorder);
        QTRY_VERIFY(allRequestsAnswered());
        QCOMPARE(server.requestsFor("login.asp").size(), 1);
        QVERIFY(status.isRouterLogin);
        QCOMPARE(status.routerLastLinkMac, std::optional(other));

        // Back on kMac its earlier answer of 1 shows again without a new request, and
        // canSignInAgain refuses.
        status.routerMac = kMac;
        status.isRouterLogin = false;
        QVERIFY(status.isFristLogin());
        QVERIFY(!RouterSession::canSignInAgain());
        server.clearLog();
        // With the first router still marked, autoLoginRouter sends nothing at all, as the empty
        // log below shows.
        RouterAutoLoginChain::autoLoginRouter(m_recorder);
        QTRY_VERIFY(allRequestsAnswered());
        QVERIFY(server.requestLog().isEmpty());

        // Set up since: its answer lets its sign-in go.
        emulated.update([](EmulatedRouterState& s) { s.firstLogin = false; });
        // A fresh check now reads 0 from the router, clears the mark and goes on to a single
        // login.asp.
        RouterAutoLoginChain::checkRouterFristLogin(m_recorder);
        QTRY_VERIFY(allRequestsAnswered());
        QVERIFY(!status.isFristLogin());
        QCOMPARE(server.requestsFor("login.asp").size(), 1);
        QVERIFY(status.isRouterLogin);
        QCOMPARE(status.routerLastLinkMac, std::optional(kMac));
    }

    void aRouterStillInFirstLoginStopsTheSignIn()
    {
        QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kMac, std::nullopt, "admin", "admin"));
        AppState::shared().routerStatus.setIsFristLogin(true);
        // A full stored row is present, yet the first-login mark alone stops the sign-in before
        // any request.
        RouterAutoLoginChain::autoLoginRouter(m_recorder);
        QTRY_VERIFY(allRequestsAnswered());
        QVERIFY(m_env->emulator().requestLog().isEmpty());
    }

    // The user switched to another router while the first one's replies were on their way.
    void repliesForARouterNoLongerManagedApplyNothing_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("first-login check") << "check";
        QTest::newRow("sign-in") << "sign-in";
    }
    void repliesForARouterNoLongerManagedApplyNothing()
    {
        QFETCH(QString, entry);
        QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kMac, std::nullopt, "admin", "admin"));
        if (entry == "check")
            RouterAutoLoginChain::checkRouterFristLogin(m_recorder);
        else
            RouterAutoLoginChain::autoLoginRouter(m_recorder);
        // The switch happens right after the first request is sent and before its reply is
        // handled, so that reply finds a different router managed.
        AppState::shared().routerStatus.routerMac = QStringLiteral("02:00:00:00:00:BB");
        QTRY_VERIFY(allRequestsAnswered());
        // Only the one request already out is logged; neither login.asp nor a second check follows
        // it.
        QCOMPARE(m_env->emulator().requestLog().size(), 1);
        QVERIFY(m_recorder->calls.isEmpty());
        QVERIFY(!AppState::shared().routerStatus.isRouterLogin);
        QVERIFY(!AppState::shared().routerStatus.routerLastLinkMac);
    }

    void aClientGoneMidChainEndsIt()
    {
        QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kMac, std::nullopt, "admin", "admin"));
        RouterAutoLoginChain::checkRouterFristLogin(m_recorder);
        // The test drops its reference to the client while the first-login check is out; the chain
        // then ends after that request without signing in.
        m_recorder.reset();
        QTRY_VERIFY(allRequestsAnswered());
        QCOMPARE(m_env->emulator().requestLog().size(), 1);
        QVERIFY(!AppState::shared().routerStatus.isRouterLogin);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    // Shared so that a test can drop it mid-chain, as aClientGoneMidChainEndsIt does.
    std::shared_ptr<Recorder> m_recorder;
};

QTEST_MAIN(TestRouterAutoLoginChain)
#include "tst_router_auto_login_chain.moc"
