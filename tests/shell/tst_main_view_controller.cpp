#include "HeldReply.h"
#include "HomeFixture.h"
#include "TableGestures.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "service/loaders/RouterInfoManage.h"
#include "service/net/RouterReply.h"
#include "service/net/RouterSession.h"
#include "shell/RouterListTableViewCell.h"

namespace {

// Stands for a feature screen whose page needs the admin sign-in: it asks the router for its device
// list as it opens, and again at each reload() (a pull to refresh), and keeps how each answer ended.
class DeviceListStandIn final : public BaseViewController
{
public:
    void reload()
    {
        const QPointer<DeviceListStandIn> self(this);
        NetWorkManage::sharedClient().RouterClientListGetHttpWithParams(
            std::nullopt,
            [self](const QJsonValue& reply) {
                const std::optional<QJsonObject> list = RouterReply::wrapper(reply, QStringLiteral("retClientInfo"));
                if (self)
                    self->loads.append(list && RouterReply::isSignedIn(*list) ? "signed in" : "not signed in");
            },
            [self](const std::optional<HttpTool::Error>&) {
                if (self)
                    self->loads.append("failed");
            });
    }
    QStringList loads;

protected:
    void viewDidLoad() override
    {
        BaseViewController::viewDidLoad();
        reload();
    }
};

const QString kOtherMac = QStringLiteral("02:00:00:00:00:BB");
const QString kOtherModel = QStringLiteral("VR-300N");
const QString kOtherPassword = QStringLiteral("b-admin-7781");
const QString kOtherSsid = QStringLiteral("Neighbour_BB");

// Router B where A was: its own MAC, model, Wi-Fi names, admin password and six devices.
void becomeRouterB(EmulatedRouterState& s)
{
    s.mac = kOtherMac;
    s.model = kOtherModel;
    s.softwareVersion = QStringLiteral("V30.2.0.1");
    s.adminPassword = kOtherPassword;
    s.wifi24.ssid = kOtherSsid;
    s.wifi5.ssid = kOtherSsid + QStringLiteral("_5G");
    for (qsizetype i = 0; i < s.devices.size(); ++i) {
        s.devices[i].mac = QStringLiteral("0A:BB:00:00:00:%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        s.devices[i].hostname = QStringLiteral("b-device-%1").arg(i + 1);
    }
}

QString base64(const QString& password)
{
    return QString::fromLatin1(password.toUtf8().toBase64());
}

} // namespace

// The home screen: finding and loading the router, sign-in, binding, the cloud list and the observers.
class TestMainViewController : public HomeFixture
{
    Q_OBJECT
private Q_SLOTS:
    void init() { setUpHome(); }
    void cleanup() { tearDownHome(); }

    // ---- local mode -------------------------------------------------------------------------------------

    void localModeFindsAndLoadsTheRouter()
    {
        MainViewController* home = showHome();
        QCOMPARE(loadingState(home->loaing()), QString("loading"));
        QVERIFY(!home->topBkView()->timer());
        saveScreenshot(m_window.get(), "MainViewController-loading");

        QTRY_COMPARE(loadingState(home->loaing()), QString("hidden"));
        settle();
        // The header was refreshed: it probes the Internet and shows the router's signal mode.
        QVERIFY(home->topBkView()->timer());
        QCOMPARE(home->topBkView()->noclipBtn()->isHidden(), !AppState::shared().routerStatus.isSuportCross);
        const QStringList asked = routerPages();
        for (const char* page : { "wirelesssetup.asp", "alreadylogin.asp", "parameterlist.asp", "FirstLogin.asp" })
            QVERIFY2(asked.contains(page), page);
        // Nothing stored for the router: no sign-in, and no cloud request while signed out.
        QVERIFY(!asked.contains("login.asp"));
        QVERIFY(cloudPaths().isEmpty());
        QCOMPARE(AppState::shared().routerStatus.routerMac, std::optional(kLocalMac));
        QVERIFY(!home->rightBtn());
        QCOMPARE(home->topBkView()->geometry(), QRect(0, 0, 375, home->contentTopH() + 1));
        QCOMPARE(home->contentTopH(), int((667 - 64) * 0.35));
    }

    // The pre-load at start-up already let the app in: no spinner, and the regular check still runs. The
    // router's first-login state is asked once, as the home goes on with the pre-load, and not again when
    // the regular check ends: one admin login for a router in its first login, one automatic sign-in for
    // one whose password the phone keeps.
    void aSuccessfulPreloadShowsTheRouterAtOnce_data()
    {
        QTest::addColumn<bool>("firstLogin");
        QTest::newRow("set up, password kept") << false;
        QTest::newRow("in its first login") << true;
    }
    void aSuccessfulPreloadShowsTheRouterAtOnce()
    {
        QFETCH(bool, firstLogin);
        m_router->update([firstLogin](EmulatedRouterState& s) { s.firstLogin = firstLogin; });
        QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kLocalMac, std::nullopt, "admin", "admin"));
        RouterAdvanceLoadManage& preload = RouterAdvanceLoadManage::sharedClient();
        preload.startAdvanceLoadRouterNetWork();
        QTRY_VERIFY(preload.isLoadingRequestFinish());
        QVERIFY(preload.isLoadingRequestSuccess());
        settle();
        m_env->emulator().clearLog();

        MainViewController* home = showHome();
        QCOMPARE(loadingState(home->loaing()), QString("hidden"));
        settle();
        QCOMPARE(m_env->emulator().requestsFor("alreadylogin.asp").size(), 1);
        QCOMPARE(m_env->emulator().requestsFor("parameterlist.asp").size(), 2);
        QCOMPARE(loadingState(home->loaing()), QString("hidden"));
        QCOMPARE(m_env->emulator().requestsFor("FirstLogin.asp").size(), 1);
        QCOMPARE(m_made, firstLogin ? QStringList { "ManageLoginViewController" } : QStringList());
        QCOMPARE(m_env->emulator().requestsFor("login.asp").size(), firstLogin ? 0 : 1);
        QCOMPARE(AppState::shared().routerStatus.isRouterLogin, !firstLogin);
    }

    void firstLoginOpensTheAdminLogin()
    {
        m_router->update([](EmulatedRouterState& s) { s.firstLogin = true; });
        QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kLocalMac, std::nullopt, "admin", "admin"));
        showHome();
        QTRY_COMPARE(m_made, QStringList { "ManageLoginViewController" });
        settle();
        QVERIFY(!routerPages().contains("login.asp"));
        QVERIFY(AppState::shared().routerStatus.isFristLogin());
        QVERIFY(UsageAnalyticsClient::events().contains("ADMLOGIN_PAGE_ENTER"));
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QCOMPARE(m_nav->viewControllers().size(), 3);
    }

    void localFailureRetriesOnATap_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QByteArray>("reply"); // empty: the connection drops
        QTest::newRow("probe fails") << "wirelesssetup.asp" << QByteArray();
        QTest::newRow("sign-in status not 0")
            << "alreadylogin.asp" << QByteArray(R"({"retLoginstatus":{"LOGINSTATUS":1,"MAC":"02:5A:7E:31:C4:10"}})");
    }
    void localFailureRetriesOnATap()
    {
        QFETCH(QString, page);
        QFETCH(QByteArray, reply);
        EmulatorServer& server = m_env->emulator();
        server.setFault(page, { 0, 0, reply.isEmpty() ? std::nullopt : std::optional(reply), reply.isEmpty() });
        MainViewController* home = showHome();
        QTRY_COMPARE(loadingState(home->loaing()), kFailureText);
        settle();
        QVERIFY(!routerPages().contains("parameterlist.asp"));
        if (page == "wirelesssetup.asp")
            saveScreenshot(m_window.get(), "MainViewController-failure");

        server.clearFaults();
        server.clearLog();
        QTest::mouseClick(home->loaing()->retryView(), Qt::LeftButton);
        QCOMPARE(loadingState(home->loaing()), QString("loading"));
        QTRY_COMPARE(loadingState(home->loaing()), QString("hidden"));
        settle();
        QVERIFY(routerPages().contains("parameterlist.asp"));
    }

    void automaticSignIn_data()
    {
        QTest::addColumn<QString>("stored"); // "both", "no name", "no password", "no row"
        QTest::addColumn<bool>("accepted"); // the router takes the stored password
        QTest::addColumn<bool>("cloudUser");
        QTest::addColumn<bool>("login"); // "login.asp" sent
        QTest::addColumn<bool>("isRouterLogin");
        QTest::addColumn<bool>("bindingCheck");
        QTest::newRow("stored, accepted, signed out") << "both" << true << false << true << true << false;
        QTest::newRow("stored, accepted, cloud user") << "both" << true << true << true << true << true;
        QTest::newRow("stored, refused") << "both" << false << true << true << false << false;
        QTest::newRow("no name") << "no name" << true << true << false << false << false;
        QTest::newRow("no password") << "no password" << true << true << false << false << false;
        QTest::newRow("no row") << "no row" << true << true << false << false << false;
    }
    void automaticSignIn()
    {
        QFETCH(QString, stored);
        QFETCH(bool, accepted);
        QFETCH(bool, cloudUser);
        QFETCH(bool, login);
        QFETCH(bool, isRouterLogin);
        QFETCH(bool, bindingCheck);
        const QString password = accepted ? QStringLiteral("admin") : QStringLiteral("guess");
        if (stored != "no row") {
            QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(
                kLocalMac, std::nullopt, stored == "no name" ? std::nullopt : std::optional<QString>("admin"),
                stored == "no password" ? std::nullopt : std::optional(password)));
        }
        if (cloudUser)
            signInToCloud();

        MainViewController* home = showHome();
        QTRY_COMPARE(loadingState(home->loaing()), QString("hidden"));
        settle();
        const QList<EmulatorServer::Request> logins = m_env->emulator().requestsFor("login.asp");
        QCOMPARE(logins.size(), login ? 1 : 0);
        if (login) {
            QCOMPARE(logins[0].value("username"), std::optional(QString("admin")));
            QCOMPARE(logins[0].value("password"), std::optional(QString::fromLatin1(password.toUtf8().toBase64())));
        }
        QCOMPARE(AppState::shared().routerStatus.isRouterLogin, isRouterLogin);
        QCOMPARE(cloudPaths().contains("device/checkBind"), bindingCheck);
    }

    // ---- router information -------------------------------------------------------------------------------

    void routerInformationTriesThreeTimes_data()
    {
        QTest::addColumn<int>("failures"); // replies that fail before the router answers
        QTest::addColumn<int>("requests");
        QTest::addColumn<qint64>("count");
        QTest::newRow("fail, fail, succeed") << 2 << 3 << qint64(0);
        QTest::newRow("three failures: no fourth") << 5 << 3 << qint64(3);
    }
    void routerInformationTriesThreeTimes()
    {
        QFETCH(int, failures);
        QFETCH(int, requests);
        QFETCH(qint64, count);
        auto failed = std::make_shared<std::atomic<int>>(0);
        m_env->emulator().setHandler(
            "parameterlist.asp",
            [failed, failures, router = m_router->handler()](const EmulatorServer::Request& request) {
                if (failed->fetch_add(1) < failures)
                    return EmulatorServer::Reply { 500, {}, "text/html", false };
                return router(request);
            });
        MainViewController* home = showHome();
        // The overlay a module tap puts up while it waits for the information: the home's own.
        home->showLoadingView(QStringLiteral("加载中"));
        QTRY_COMPARE(loadingState(home->loaing()), QString("hidden"));
        settle();
        QCOMPARE(m_env->emulator().requestsFor("parameterlist.asp").size(), requests);
        QCOMPARE(home->requestRouterInfoFailNum(), count);
        QVERIFY(overlayGone());
    }

    // ---- binding ------------------------------------------------------------------------------------------

    void binding_data()
    {
        QTest::addColumn<bool>("asked"); // through the binding button, else silently after the sign-in
        QTest::addColumn<QString>("cloud"); // "free" or "bound"
        QTest::addColumn<QString>("openPorts"); // the probe's "OpenPorts": "ON", "OFF" or "none"
        QTest::addColumn<QString>("port"); // "ok", "refused"
        QTest::addColumn<QString>("add"); // "ok", "refused", "fails"
        QTest::addColumn<QStringList>("requests"); // binding requests from the sign-in on, in order
        QTest::addColumn<QString>("overlay");
        QTest::addColumn<QString>("binding"); // the store's mark afterwards
        QTest::addColumn<bool>("buttonShown");
        const QString none;
        const QString ok = QStringLiteral("绑定成功");
        const QString failed = QStringLiteral("绑定失败");
        QTest::newRow("silent, port closed: opened first")
            << false << "free"
            << "OFF"
            << "ok"
            << "ok" << QStringList { "checkBind", "OpenPorts.asp", "add", "devcList" } << none << "1" << false;
        QTest::newRow("silent, port not reported: add at once")
            << false << "free"
            << "none"
            << "ok"
            << "ok" << QStringList { "checkBind", "add", "devcList" } << none << "1" << false;
        QTest::newRow("silent, already bound") << false << "bound"
                                               << "OFF"
                                               << "ok"
                                               << "ok" << QStringList { "checkBind" } << none << "-1" << true;
        QTest::newRow("silent, add refused") << false << "free"
                                             << "ON"
                                             << "ok"
                                             << "refused" << QStringList { "checkBind", "add" } << none << "-1" << true;
        QTest::newRow("silent, port refused")
            << false << "free"
            << "OFF"
            << "refused"
            << "ok" << QStringList { "checkBind", "OpenPorts.asp" } << none << "-1" << true;
        QTest::newRow("asked, add at once") << true << "free"
                                            << "none"
                                            << "ok"
                                            << "ok" << QStringList { "add", "devcList" } << ok << "1" << false;
        QTest::newRow("asked, add refused") << true << "free"
                                            << "none"
                                            << "ok"
                                            << "refused" << QStringList { "add" } << failed << "-1" << true;
        QTest::newRow("asked, add request fails") << true << "free"
                                                  << "none"
                                                  << "ok"
                                                  << "fails" << QStringList { "add" } << failed << "-1" << true;
        QTest::newRow("asked, port opened first")
            << true << "free"
            << "OFF"
            << "ok"
            << "ok" << QStringList { "OpenPorts.asp", "add", "devcList" } << ok << "1" << false;
        QTest::newRow("asked, port refused") << true << "free"
                                             << "OFF"
                                             << "refused"
                                             << "ok" << QStringList { "OpenPorts.asp" } << failed << "-1" << true;
    }
    void binding()
    {
        QFETCH(bool, asked);
        QFETCH(QString, cloud);
        QFETCH(QString, openPorts);
        QFETCH(QString, port);
        QFETCH(QString, add);
        QFETCH(QStringList, requests);
        QFETCH(QString, overlay);
        QFETCH(QString, binding);
        QFETCH(bool, buttonShown);
        EmulatorServer& server = m_env->emulator();
        EmulatedCloudState state = EmulatedCloud::demoState();
        if (cloud == "free")
            state.bindings.removeIf([](const auto& b) { return b.mac == kLocalMac; });
        installCloud(state);
        m_router->update([&](EmulatedRouterState& s) { s.openPorts = openPorts == "ON"; });
        m_router->setCapability("OpenPorts", openPorts != "none");
        SQliteManage& store = SQliteManage::sharedInstance();
        QVERIFY(store.updateRouterBindingStatusToSqilte(kLocalMac, "-1"));
        // Asked: nothing stored to sign in with, so nothing binds silently first.
        if (!asked)
            QVERIFY(store.inserRouterInfoToSqilte(kLocalMac, std::nullopt, "admin", "admin"));
        else if (port == "ok")
            m_router->signIn("127.0.0.1");
        if (port == "refused" && !asked)
            server.setFault("OpenPorts.asp", { 0, 0, R"({"retOpenPortsresult":{"OpenPortsresult":0}})", false });
        if (add == "refused")
            server.setFault(kCloudPrefix + "device/add", { 0, 0, R"({"retAdd":{"retState":1,"retAdd":0}})", false });
        if (add == "fails")
            server.setFault(kCloudPrefix + "device/add", { 0, 0, std::nullopt, true });
        signInToCloud();

        MainViewController* home = showHome();
        QTRY_COMPARE(loadingState(home->loaing()), QString("hidden"));
        settle();
        QVERIFY(home->rightBtn());
        if (asked) {
            QVERIFY(!home->rightBtn()->isHidden());
            server.clearLog();
            QTest::mouseClick(home->rightBtn(), Qt::LeftButton);
            const QList<AlertView*> alerts = AlertView::visibleAlerts();
            QCOMPARE(alerts.size(), 1);
            QCOMPARE(alerts[0]->tag(), MainViewController::BindingAlertTag);
            QCOMPARE(alerts[0]->message(), QString("该路由器未被绑定,是否继续绑定？"));
            QCOMPARE(alerts[0]->buttonTitleAtIndex(0), QString("取消"));
            QCOMPARE(alerts[0]->buttonTitleAtIndex(1), QString("绑定"));
            QTest::mouseClick(alerts[0]->button(1), Qt::LeftButton);
            QVERIFY(home->isBindingPrompt());
            settle();
        }

        QStringList seen;
        bool signedIn = asked;
        for (const EmulatorServer::Request& request : server.requestLog()) {
            QString path = request.path;
            path.remove(kCloudPrefix + "device/");
            path.remove(0, path.startsWith('/') ? 1 : 0);
            signedIn = signedIn || path == "login.asp";
            if (signedIn && QStringList { "checkBind", "OpenPorts.asp", "add", "devcList" }.contains(path))
                seen.append(path);
        }
        QCOMPARE(seen, requests);
        QCOMPARE(ProgressHUD::current() ? ProgressHUD::current()->status() : QString(), overlay);
        QCOMPARE(store.selectRouterMac(kLocalMac)->value("Binding").toString(), binding);
        QCOMPARE(!home->rightBtn()->isHidden(), buttonShown);
        QVERIFY(!home->isBindingPrompt());
    }

    void bindingAskedWhileSignedOutOfTheCloud()
    {
        QVERIFY(SQliteManage::sharedInstance().updateRouterBindingStatusToSqilte(kLocalMac, "-1"));
        signInToCloud();
        MainViewController* home = showHome();
        QTRY_COMPARE(loadingState(home->loaing()), QString("hidden"));
        settle();
        QVERIFY(home->rightBtn() && !home->rightBtn()->isHidden());
        AppState::shared().userInfo.isLogin = false;
        QTest::mouseClick(home->rightBtn(), Qt::LeftButton);
        QVERIFY(ProgressHUD::current());
        QCOMPARE(ProgressHUD::current()->style(), ProgressHUD::Style::Error);
        QCOMPARE(ProgressHUD::current()->status(), QString("请先登录云账号"));
        QVERIFY(AlertView::visibleAlerts().isEmpty());
    }

    void aHomePoppedMidChainIsLeftAlone()
    {
        EmulatedCloudState state = EmulatedCloud::demoState();
        state.bindings.removeIf([](const auto& b) { return b.mac == kLocalMac; });
        installCloud(state);
        QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kLocalMac, std::nullopt, "admin", "admin"));
        EmulatorServer& server = m_env->emulator();
        // The binding check is held back until home has been popped.
        HeldReply held;
        EmulatedCloud* cloud = m_cloud.get();
        const EmulatorServer::Handler check = [cloud](const EmulatorServer::Request& r) { return cloud->reply(r); };
        server.setHandler(kCloudPrefix + "device/checkBind", held.firstOf(check, check));
        signInToCloud();
        showHome();
        QTRY_VERIFY(held.holding());
        m_nav->popToRootViewControllerAnimated(false);
        held.release();
        // Gone once its advert requests are answered.
        QTRY_VERIFY(m_home.expired());
        settle();
        QVERIFY(server.requestsFor("OpenPorts.asp").isEmpty());
        QVERIFY(server.requestsFor(kCloudPrefix + "device/add").isEmpty());
    }

    // ---- cloud mode ---------------------------------------------------------------------------------------

    void cloudModeChoosesTheFirstListedRouter()
    {
        MainViewController* home = showCloudHome();
        QVERIFY(home);
        QCOMPARE(UsageAnalyticsClient::events().count("REMOTE_CLIENT_CONN"), 1);
        const RouterStatusModel& status = AppState::shared().routerStatus;
        QCOMPARE(status.routerMac, std::optional(kLocalMac));
        QCOMPARE(int(status.routerRequsetType), int(RouterRequestRemote));
        QVERIFY(status.isRemote);
        QCOMPARE(status.routerRemoteIp, std::optional(m_env->emulatorAddress()));
        // The full check ran again: the list twice, the router reached at its public address.
        QCOMPARE(m_env->emulator().requestsFor(kCloudPrefix + "device/devcList").size(), 2);
        QVERIFY(m_env->emulator().requestsFor("parameterlist.asp").size() >= 1);
        QVERIFY(home->menuView());
        QCOMPARE(home->navigationItem()->titleView(), home->menuView());
        QCOMPARE(home->menuView()->titles().size(), 2);
        QCOMPARE(home->menuView()->geometry().size(), QSize(int(0.625 * 375), 667));
        QCOMPARE(home->menuView()->cellColor(), QColor(Qt::white));
        QCOMPARE(home->menuView()->textColor(), QColor(Qt::black));
        saveScreenshot(m_window.get(), "MainViewController-cloud");
    }

    // The first router of the list is in its first-login state and the user leaves its admin login; the
    // router then chosen in the switcher signs in with the password the phone keeps for it, and its
    // modules open without the admin login. Back on the first router, that one asks again.
    void aRouterSwitchedToAfterAFirstLoginRouterSignsIn()
    {
        m_router->update([](EmulatedRouterState& s) { s.firstLogin = true; });
        QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kRelayMac, std::nullopt, "admin", "admin"));
        recordScreen(QStringLiteral("NetWorkManageViewController"));
        MainViewController* home = showCloudHome();
        QVERIFY(home);
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QCOMPARE(m_made, QStringList { "ManageLoginViewController" });
        RouterStatusModel& status = AppState::shared().routerStatus;
        QVERIFY(status.isFristLogin());
        m_nav->popToViewController(home, false);
        settle();
        RouterDropdownMenuView* menu = home->menuView();
        const auto choose = [&](const QString& mac) {
            const QList<RouterModList> titles = menu->titles();
            const auto row = std::find_if(titles.cbegin(), titles.cend(),
                                          [&mac](const RouterModList& e) { return e.MacAdd.text() == mac; });
            QVERIFY(row != titles.cend());
            m_env->emulator().clearLog();
            QTest::mouseClick(menu->onClickButton(), Qt::LeftButton);
            Scheduler::shared().advance(1000);
            tapRow(menu->tableView(), { 0, int(row - titles.cbegin()) });
            Scheduler::shared().advance(1000);
            QTRY_COMPARE(loadingState(home->loaing()), QString("hidden"));
            settle();
            Scheduler::shared().advance(SlideTransition::DurationMs);
        };
        // The router pages asked through the relay, by page.
        const auto relayed = [this](const QString& page) {
            QList<EmulatorServer::Request> out;
            for (const EmulatorServer::Request& r : m_env->emulator().requestsFor(EmulatedCloud::relayPath)) {
                if (r.query.contains("&url=" + page.toLatin1() + '?'))
                    out.append(r);
            }
            return out;
        };

        choose(kRelayMac);
        QCOMPARE(status.routerMac, std::optional(kRelayMac));
        QVERIFY(!status.isFristLogin());
        const QList<EmulatorServer::Request> logins = relayed(QStringLiteral("login.asp"));
        QCOMPARE(logins.size(), 1);
        QCOMPARE(logins[0].value("username"), std::optional(QString("admin")));
        QCOMPARE(logins[0].value("password"), std::optional(QString::fromLatin1(QByteArray("admin").toBase64())));
        QVERIFY(status.isRouterLogin);
        QVERIFY(m_relayOnly->isSignedIn(QString::fromLatin1(EmulatedCloud::relayClient)));
        QTest::mouseClick(home->moduleView()->cell(0), Qt::LeftButton);
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QCOMPARE(m_made, (QStringList { "ManageLoginViewController", "NetWorkManageViewController" }));
        m_nav->popToViewController(home, false);
        settle();

        choose(kLocalMac);
        QVERIFY(status.isFristLogin());
        QVERIFY(routerPages().contains("FirstLogin.asp"));
        QVERIFY(!routerPages().contains("login.asp"));
        QCOMPARE(
            m_made,
            (QStringList { "ManageLoginViewController", "NetWorkManageViewController", "ManageLoginViewController" }));
    }

    // The router managed before (still in routerStatus) did not answer when the first list came: the
    // switcher is made, nothing is chosen for the user, and the page says it failed instead of spinning.
    void aFirstListWithoutAnAnswerShowsTheFailure()
    {
        EmulatedCloudState state = EmulatedCloud::demoState();
        installCloud(state);
        m_env->setEnv("VESTARO_ROUTER_ADDRESS", "127.0.0.1:1");
        AppState::shared().routerStatus.routerMac = QStringLiteral("02:00:00:00:00:BB");
        signInToCloud();
        MainViewController* home = showHome();
        QTRY_VERIFY(home->menuView());
        QCOMPARE(loadingState(home->loaing()), kFailureText);
        settle();
        QVERIFY(!UsageAnalyticsClient::events().contains("REMOTE_CLIENT_CONN"));
        QCOMPARE(m_env->emulator().requestsFor(kCloudPrefix + "device/devcList").size(), 1);
    }

    void choosingTheManagedRouterDoesNothing()
    {
        MainViewController* home = showCloudHome();
        QVERIFY(home);
        UsageAnalyticsClient::reset();
        m_env->emulator().clearLog();
        home->loginRemoteRouter(home->menuView()->titles(), 0);
        settle();
        QVERIFY(UsageAnalyticsClient::events().isEmpty());
        QVERIFY(m_env->emulator().requestLog().isEmpty());
        QCOMPARE(loadingState(home->loaing()), QString("hidden"));
    }

    // The list holds a router the app cannot manage from here ("unsupport"): a tap on its row changes
    // nothing but the message, which stays. The router managed so far stays managed and signed in, and
    // the title, its marked row and the header go on showing it.
    void aRouterWithoutRemoteAccessIsNotSwitchedTo()
    {
        const QString unsupported = QStringLiteral("02:5A:7E:09:3B:6E");
        EmulatedCloudState state = EmulatedCloud::demoState();
        state.bindings.removeIf([](const auto& b) { return b.account != kAccount; });
        installCloud(state);
        m_env->setEnv("VESTARO_ROUTER_ADDRESS", "127.0.0.1:1");
        QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kLocalMac, std::nullopt, "admin", "admin"));
        signInToCloud();
        MainViewController* home = showHome();
        QTRY_VERIFY(home->menuView() && loadingState(home->loaing()) == "hidden");
        settle();
        RouterDropdownMenuView* menu = home->menuView();
        const RouterStatusModel& status = AppState::shared().routerStatus;
        QCOMPARE(status.routerMac, std::optional(kLocalMac));
        QVERIFY(status.isRouterLogin);
        const RouterStatusModel before = status;
        const QString title = menu->titleButton()->text();
        QCOMPARE(title, QString("客厅路由"));
        const QList<RouterModList> titles = menu->titles();
        const auto rowOf = [&titles](const QString& mac) {
            return int(
                std::find_if(titles.cbegin(), titles.cend(), [&mac](const auto& e) { return e.MacAdd.text() == mac; })
                - titles.cbegin());
        };
        const int managedRow = rowOf(kLocalMac);
        const int refusedRow = rowOf(unsupported);
        QVERIFY(refusedRow < titles.size());
        const int indexBefore = menu->selectedIndex();
        UsageAnalyticsClient::reset();
        m_env->emulator().clearLog();

        QTest::mouseClick(menu->onClickButton(), Qt::LeftButton);
        Scheduler::shared().advance(1000);
        QVERIFY(menu->isMenuShow());
        tapRow(menu->tableView(), { 0, refusedRow });
        Scheduler::shared().advance(1000);
        QVERIFY(!menu->isMenuShow());
        QVERIFY(ProgressHUD::current());
        QCOMPARE(ProgressHUD::current()->style(), ProgressHUD::Style::Error);
        QCOMPARE(ProgressHUD::current()->status(), QString("该固件版本的路由器不支持远程管控"));
        saveScreenshot(m_window.get(), "MainViewController-no-remote-access");

        QCOMPARE(status.routerMac, before.routerMac);
        QCOMPARE(status.isRouterLogin, before.isRouterLogin);
        QCOMPARE(int(status.routerRequsetType), int(before.routerRequsetType));
        QCOMPARE(status.isRemote, before.isRemote);
        QCOMPARE(status.routerRemoteIp, before.routerRemoteIp);
        QVERIFY(!UsageAnalyticsClient::events().contains("REMOTE_CLIENT_CONN"));
        QCOMPARE(menu->titleButton()->text(), title);
        QCOMPARE(menu->selectedIndex(), indexBefore);
        for (int row = 0; row < titles.size(); ++row) {
            auto* cell = qobject_cast<RouterListTableViewCell*>(menu->tableView()->cellForRowAtIndexPath({ 0, row }));
            QVERIFY(cell);
            QCOMPARE(!cell->selectView()->isHidden(), row == managedRow);
        }
        QCOMPARE(loadingState(home->loaing()), QString("hidden"));
        QVERIFY(home->topBkView()->isRouterLinked());
        settle();
        QCOMPARE(routerPages(), QStringList());

        // The next list keeps it so, and the modules open for the router on show, still signed in.
        Scheduler::shared().advance(MainViewController::RemoteListIntervalMs);
        settle();
        QCOMPARE(menu->titleButton()->text(), title);
        home->ModuleViewItemClicked(100);
        QVERIFY(!m_made.contains("ManageLoginViewController"));
    }

    // Nothing managed yet and the list's first router cannot be managed from here: it is not taken, the
    // message says why and the page says the load failed rather than spin on.
    void aFirstListedRouterWithoutRemoteAccessIsNotTaken()
    {
        const QString unsupported = QStringLiteral("02:5A:7E:09:3B:6E");
        EmulatedCloudState state = EmulatedCloud::demoState();
        state.bindings.removeIf([&](const auto& b) { return b.account == kAccount && b.mac != unsupported; });
        installCloud(state);
        m_env->setEnv("VESTARO_ROUTER_ADDRESS", "127.0.0.1:1");
        signInToCloud();
        MainViewController* home = showHome();
        QTRY_VERIFY(home->menuView());
        settle();
        QCOMPARE(home->menuView()->titles().size(), 1);
        QCOMPARE(AppState::shared().routerStatus.routerMac, std::nullopt);
        QVERIFY(!UsageAnalyticsClient::events().contains("REMOTE_CLIENT_CONN"));
        QCOMPARE(loadingState(home->loaing()), kFailureText);
        QVERIFY(ProgressHUD::current());
        QCOMPARE(ProgressHUD::current()->status(), QString("该固件版本的路由器不支持远程管控"));
        const QStringList sent = routerPages();
        QVERIFY2(std::none_of(sent.cbegin(), sent.cend(),
                              [](const QString& page) { return EmulatedRouter::pages().contains(page + '?'); }),
                 qPrintable(sent.join(' ')));
    }

    // ---- a router restarted outside the app ----------------------------------------------------------

    // Signed in, then the router restarts and its sign-ins are gone. While its pages go unanswered the
    // header shows the broken link; once it answers again, the next page signs in first with the kept
    // password, or, when there is none the router takes, a module tap offers the admin login.
    void aRestartedRouterIsSignedInAgain_data()
    {
        QTest::addColumn<QString>("restart"); // "down and up": pages refused, then answering;
                                              // "sessions dropped": a page answers "ALREADYLOGIN" 0
        QTest::addColumn<QString>("kept"); // the admin password on the phone: "kept", "refused" (changed on
                                           // the router meanwhile), "none"
        QTest::addColumn<QStringList>("loads"); // the device list opened once the router is back: how its
                                                // loads ended (two: the second is a pull to refresh);
                                                // none: the admin login opened instead
        QTest::addColumn<QStringList>("pages"); // router pages sent meanwhile, in order
        QTest::addColumn<bool>("adminLogin"); // the module tap after that offers the admin login
        const QString list = QStringLiteral("devicelist.asp");
        // The sign-in again first asks the router at the address who it is ("alreadylogin.asp").
        const QString who = QStringLiteral("alreadylogin.asp");
        QTest::newRow("down and up, password kept")
            << "down and up"
            << "kept" << QStringList { "signed in" } << QStringList { who, "login.asp", list } << false;
        QTest::newRow("down and up, password refused")
            << "down and up"
            << "refused" << QStringList { "not signed in" } << QStringList { who, "login.asp", list } << true;
        QTest::newRow("down and up, no password kept") << "down and up"
                                                       << "none" << QStringList() << QStringList() << true;
        // The first try shows the list: the page that met the lapse goes once more after the sign-in.
        QTest::newRow("sessions dropped, password kept")
            << "sessions dropped"
            << "kept" << QStringList { "signed in" } << QStringList { list, who, "login.asp", list } << false;
    }
    void aRestartedRouterIsSignedInAgain()
    {
        QFETCH(QString, restart);
        QFETCH(QString, kept);
        QFETCH(QStringList, loads);
        QFETCH(QStringList, pages);
        QFETCH(bool, adminLogin);
        const QString list = QStringLiteral("devicelist.asp");
        standInForTheDeviceList();
        if (kept == "none")
            m_router->signIn("127.0.0.1"); // an admin login whose password was not kept
        else
            QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kLocalMac, std::nullopt, "admin", "admin"));
        MainViewController* home = showHome();
        QTRY_COMPARE(loadingState(home->loaing()), QString("hidden"));
        settle();
        RouterStatusModel& status = AppState::shared().routerStatus;
        if (kept == "none")
            status.isRouterLogin = true;
        QVERIFY(status.isRouterLogin);

        EmulatorServer& server = m_env->emulator();
        std::shared_ptr<DeviceListStandIn> screen;
        if (restart == "down and up") {
            m_router->setDown(true);
            if (kept == "refused")
                m_router->update([](EmulatedRouterState& s) { s.adminPassword = QStringLiteral("changed"); });
            screen = tapDeviceList(home);
            QVERIFY(screen);
            QCOMPARE(screen->loads, QStringList { "failed" });
            screen.reset();
            backHome(home);
            // Back home the header still finds the router silent: the phone-to-router link is broken.
            QVERIFY(!home->topBkView()->isRouterLinked());
            QCOMPARE(home->topBkView()->linkLine1()->imageName(), QString("fail_line_red"));
            QCOMPARE(home->topBkView()->linkLine2()->imageName(), QString("fail_line_red"));
            saveScreenshot(m_window.get(), "MainViewController-router-down");
            m_router->setDown(false);
            server.clearLog();
            screen = tapDeviceList(home);
        } else {
            m_router->signOutAll();
            auto first = std::make_shared<std::atomic<bool>>(true);
            server.setHandler(list, [first, router = m_router->handler()](const EmulatorServer::Request& r) {
                if (first->exchange(false))
                    return EmulatorServer::Reply { 200, R"({"retClientInfo":{"ALREADYLOGIN":0}})", "text/html" };
                return router(r);
            });
            server.clearLog();
            screen = tapDeviceList(home);
        }
        if (loads.isEmpty()) {
            QVERIFY(!screen);
            QCOMPARE(m_made, QStringList { "ManageLoginViewController" });
        } else {
            QVERIFY(screen);
            if (loads.size() > 1) {
                screen->reload();
                settle();
            }
            QCOMPARE(screen->loads, loads);
        }
        QCOMPARE(routerPages(), pages);
        QCOMPARE(status.isRouterLogin, !adminLogin);

        screen.reset();
        backHome(home);
        // The router answers: the header says so again.
        QVERIFY(home->topBkView()->isRouterLinked());
        QCOMPARE(home->topBkView()->linkLine1()->imageName(), QString("line_green"));
        server.clearLog();
        screen = tapDeviceList(home);
        QCOMPARE(m_made.contains("ManageLoginViewController"), adminLogin);
        QCOMPARE(bool(screen), !adminLogin);
        QCOMPARE(routerPages(), adminLogin ? QStringList() : QStringList { list });
    }

    // The phone joined another network, where another router, signed out, answers at the managed
    // router's address; the app has not looked at the router again since. The kept admin name and
    // password never go to that router, whether the sign-in lapsed on a page answered "ALREADYLOGIN" 0
    // or on a page left unanswered: the router at the address, asked who it is before the sign-in (at
    // once after the page that said "ALREADYLOGIN" 0, or when the module's next first page waits for the
    // sign-in), names another MAC, the page fails, and the next tile tap opens the admin login.
    void theKeptPasswordGoesOnlyToItsRouter_data()
    {
        QTest::addColumn<QString>("lapse"); // "ALREADYLOGIN 0", "no answer"
        QTest::newRow("ALREADYLOGIN 0") << "ALREADYLOGIN 0";
        QTest::newRow("no answer") << "no answer";
    }
    void theKeptPasswordGoesOnlyToItsRouter()
    {
        QFETCH(QString, lapse);
        const QString otherMac = QStringLiteral("02:00:00:00:00:BB");
        const QString list = QStringLiteral("devicelist.asp");
        standInForTheDeviceList();
        QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kLocalMac, std::nullopt, "admin", "admin"));
        MainViewController* home = showHome();
        QTRY_COMPARE(loadingState(home->loaing()), QString("hidden"));
        settle();
        const RouterStatusModel& status = AppState::shared().routerStatus;
        QVERIFY(status.isRouterLogin);
        EmulatorServer& server = m_env->emulator();
        const auto anotherRouterAtTheAddress = [&] {
            m_router->update([&otherMac](EmulatedRouterState& s) { s.mac = otherMac; });
            m_router->signOutAll();
            server.clearLog();
        };

        std::shared_ptr<DeviceListStandIn> screen;
        if (lapse == "no answer") {
            m_router->setDown(true);
            screen = tapDeviceList(home);
            QVERIFY(screen);
            QCOMPARE(screen->loads, QStringList { "failed" });
            anotherRouterAtTheAddress();
            m_router->setDown(false);
        } else {
            anotherRouterAtTheAddress();
            server.setFault(list, { 0, 0, R"({"retClientInfo":{"ALREADYLOGIN":0}})", false });
            screen = tapDeviceList(home);
            QVERIFY(screen);
            // Found at the first page that said the sign-in is gone: the app takes that router.
            QCOMPARE(screen->loads, QStringList { "failed" });
            QCOMPARE(status.routerMac, std::optional(otherMac));
            server.clearFaults();
            settle();
        }
        QVERIFY(!status.isRouterLogin);
        screen.reset();
        backHome(home);

        if (lapse == "no answer") {
            // The list waits for the sign-in while the router at the address is asked which it is.
            HeldReply which;
            server.setHandler("alreadylogin.asp", which.firstOf(m_router->handler(), m_router->handler()));
            const qsizetype listsBefore = server.requestsFor(list).size();
            openDeviceList(home);
            QTRY_VERIFY(which.holding());
            screen = m_deviceList.lock();
            QVERIFY(screen);
            QVERIFY(screen->loads.isEmpty());
            QCOMPARE(server.requestsFor(list).size(), listsBefore);
            which.release();
            settle();
            QCOMPARE(screen->loads, QStringList { "failed" });
            screen.reset();
            backHome(home);
        }
        QCOMPARE(tapDeviceList(home), nullptr);
        QCOMPARE(m_made, QStringList { "ManageLoginViewController" });

        for (const EmulatorServer::Request& request : server.requestLog())
            QVERIFY2(!request.value("password"), qPrintable(request.path));
        QVERIFY(!routerPages().contains("login.asp"));
        QVERIFY(!m_router->isSignedIn("127.0.0.1"));
        QVERIFY(!status.isRouterLogin);
    }

    // A sign-in answered with no result ("{}") says nothing of the kept password: the sign-in stays
    // due, and the next tile tap signs in with it again rather than offering the admin login.
    void aSignInAnsweredWithoutAResultIsTriedAgain()
    {
        const QString list = QStringLiteral("devicelist.asp");
        const QStringList signIn { "alreadylogin.asp", "login.asp", list };
        standInForTheDeviceList();
        QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kLocalMac, std::nullopt, "admin", "admin"));
        MainViewController* home = showHome();
        QTRY_COMPARE(loadingState(home->loaing()), QString("hidden"));
        settle();
        EmulatorServer& server = m_env->emulator();
        m_router->setDown(true);
        QCOMPARE(tapDeviceList(home)->loads, QStringList { "failed" });
        backHome(home);
        m_router->setDown(false);

        server.setFault("login.asp", { 0, 0, "{}", false });
        server.clearLog();
        QCOMPARE(tapDeviceList(home)->loads, QStringList { "not signed in" });
        QCOMPARE(routerPages(), signIn);
        backHome(home);

        server.clearFaults();
        server.clearLog();
        const std::shared_ptr<DeviceListStandIn> screen = tapDeviceList(home);
        QVERIFY(!m_made.contains("ManageLoginViewController"));
        QVERIFY(screen);
        QCOMPARE(screen->loads, QStringList { "signed in" });
        QCOMPARE(routerPages(), signIn);
        QCOMPARE(server.requestsFor("login.asp").constFirst().value("password"), std::optional(QString("YWRtaW4=")));
        QVERIFY(AppState::shared().routerStatus.isRouterLogin);
    }

    // Router A restarted, so its sign-in is due again; the device list, opened, waits for it, and A is
    // slow to answer. The user goes back and picks router B in the switcher. When A's sign-in ends, the
    // list goes to neither router and its screen hears a failure.
    void aPageWaitingForItsRoutersSignInIsNotSentToTheRouterSwitchedTo()
    {
        standInForTheDeviceList();
        QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kLocalMac, std::nullopt, "admin", "admin"));
        MainViewController* home = showCloudHome();
        QVERIFY(home);
        const RouterStatusModel& status = AppState::shared().routerStatus;
        QVERIFY(status.isRouterLogin);
        EmulatorServer& server = m_env->emulator();
        m_router->setDown(true);
        QCOMPARE(tapDeviceList(home)->loads, QStringList { "failed" });
        backHome(home);
        m_router->setDown(false);

        HeldReply signIn;
        server.setHandler("login.asp", signIn.firstOf(m_router->handler(), m_router->handler()));
        openDeviceList(home);
        QTRY_VERIFY(signIn.holding());
        const std::shared_ptr<DeviceListStandIn> screen = m_deviceList.lock();
        QVERIFY(screen);
        server.clearLog();
        m_nav->popToViewController(home, false);
        RouterDropdownMenuView* menu = home->menuView();
        QTest::mouseClick(menu->onClickButton(), Qt::LeftButton);
        Scheduler::shared().advance(1000);
        const QList<RouterModList> titles = menu->titles();
        const auto b = std::find_if(titles.cbegin(), titles.cend(),
                                    [](const RouterModList& e) { return e.MacAdd.text() == kRelayMac; });
        QVERIFY(b != titles.cend());
        tapRow(menu->tableView(), { 0, int(b - titles.cbegin()) });
        Scheduler::shared().advance(1000);
        QCOMPARE(status.routerMac, std::optional(kRelayMac));
        signIn.release();
        settle();
        QTRY_COMPARE(loadingState(home->loaing()), QString("hidden"));
        settle();

        QCOMPARE(screen->loads, QStringList { "failed" });
        QVERIFY(!routerPages().contains("devicelist.asp"));
        // The home's own check of B went through the relay; the list did not.
        QVERIFY(relayedPages().contains("wirelesssetup.asp"));
        QVERIFY(!relayedPages().contains("devicelist.asp"));
        QCOMPARE(m_relayOnly->state(), relayOnlyRouterState());
        QCOMPARE(status.routerMac, std::optional(kRelayMac));
    }

    // ---- another router at the managed router's address ------------------------------------------------

    // A is managed, signed in with its kept password; the phone then joins a network whose router, B,
    // answers at the same address. The home's check, when the user confirms the network change or a
    // settings screen goes home to refresh, takes B: signed out, B's information, and the next tile opens
    // the admin login. With B's password kept too, the home signs B in with it and the tile opens B's
    // device list. A's password never goes to B.
    void theHomesCheckTakesAnotherRouterAtTheAddress_data()
    {
        QTest::addColumn<QString>("check"); // "network change" (the alert confirmed), "refresh" (goHomeRefreshVC)
        QTest::addColumn<bool>("bKept"); // the phone keeps B's admin password too
        QTest::newRow("network change") << "network change" << false;
        QTest::newRow("refresh") << "refresh" << false;
        QTest::newRow("network change, B's password kept") << "network change" << true;
        QTest::newRow("refresh, B's password kept") << "refresh" << true;
    }
    void theHomesCheckTakesAnotherRouterAtTheAddress()
    {
        QFETCH(QString, check);
        QFETCH(bool, bKept);
        standInForTheDeviceList();
        SQliteManage& store = SQliteManage::sharedInstance();
        QVERIFY(store.inserRouterInfoToSqilte(kLocalMac, std::nullopt, "admin", "admin"));
        if (bKept)
            QVERIFY(store.inserRouterInfoToSqilte(kOtherMac, std::nullopt, "admin", kOtherPassword));
        MainViewController* home = showHome();
        QTRY_COMPARE(loadingState(home->loaing()), QString("hidden"));
        settle();
        const RouterStatusModel& status = AppState::shared().routerStatus;
        QCOMPARE(status.routerMac, std::optional(kLocalMac));
        QVERIFY(status.isRouterLogin);
        QCOMPARE(passwordsSent(), QStringList { "login.asp " + base64("admin") });

        // The user is on another screen when the phone joins B's network.
        const auto screen = std::make_shared<OtherScreen>();
        m_nav->pushViewController(screen, false);
        m_router->update(becomeRouterB);
        m_router->signOutAll();
        m_env->emulator().clearLog();
        if (check == "network change")
            NotificationCenter::shared().post(QString(NotificationNames::Notifi_changeWifi));
        else
            screen->goHomeRefreshVC();
        QCOMPARE(loadingState(home->loaing()), QString("loading"));
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QCOMPARE(m_nav->topViewController().get(), home);
        QTRY_COMPARE(loadingState(home->loaing()), QString("hidden"));
        settle();

        QCOMPARE(status.routerMac, std::optional(kOtherMac));
        QCOMPARE(status.isRouterLogin, bKept);
        QCOMPARE(passwordsSent(), bKept ? QStringList { "login.asp " + base64(kOtherPassword) } : QStringList());
        QCOMPARE(m_router->isSignedIn("127.0.0.1"), bKept);
        // What the home loaded and shows is B's.
        const std::optional<RouterModel>& info = RouterInfoManage::sharedClient().routerInfo();
        QVERIFY(info);
        QCOMPARE(info->MAC.text(), kOtherMac);
        QCOMPARE(info->MODEL.text(), kOtherModel);
        QCOMPARE(status.routerModel, std::optional(kOtherModel));
        QCOMPARE(status.routerSSID, std::optional(kOtherSsid));

        m_env->emulator().clearLog();
        const std::shared_ptr<DeviceListStandIn> list = tapDeviceList(home);
        if (bKept) {
            QVERIFY(list);
            QCOMPARE(list->loads, QStringList { "signed in" });
            QCOMPARE(m_made, QStringList());
        } else {
            QCOMPARE(list, nullptr);
            QCOMPARE(m_made, QStringList { "ManageLoginViewController" });
            QCOMPARE(adminLoginRouter(), std::optional(kOtherMac));
            QVERIFY(!routerPages().contains("devicelist.asp"));
        }
        QCOMPARE(passwordsSent(), QStringList());
    }

    // A restarts outside the app, signed in with its kept password; what answers at its address when it
    // "comes back" is B. The tile's first page waits for the sign-in, whose check asks who answers: B
    // names itself, no password goes and the page fails. The home loads B by itself, and the next tile
    // opens the admin login for B.
    void aRouterNamedBeforeTheSignInIsLoadedByTheHome()
    {
        standInForTheDeviceList();
        QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kLocalMac, std::nullopt, "admin", "admin"));
        MainViewController* home = showHome();
        QTRY_COMPARE(loadingState(home->loaing()), QString("hidden"));
        settle();
        const RouterStatusModel& status = AppState::shared().routerStatus;
        QVERIFY(status.isRouterLogin);
        EmulatorServer& server = m_env->emulator();
        m_router->setDown(true);
        QCOMPARE(tapDeviceList(home)->loads, QStringList { "failed" });
        backHome(home);
        m_router->update(becomeRouterB);
        m_router->setDown(false);
        server.clearLog();

        HeldReply which;
        server.setHandler("alreadylogin.asp", which.firstOf(m_router->handler(), m_router->handler()));
        HeldReply homeCheck;
        server.setHandler("wirelesssetup.asp", homeCheck.firstOf(m_router->handler(), m_router->handler()));
        openDeviceList(home);
        QTRY_VERIFY(which.holding());
        // Before B has named itself: still A, nothing sent but the question.
        std::shared_ptr<DeviceListStandIn> screen = m_deviceList.lock();
        QVERIFY(screen);
        QVERIFY(screen->loads.isEmpty());
        QCOMPARE(status.routerMac, std::optional(kLocalMac));
        QCOMPARE(routerPages(), QStringList { "alreadylogin.asp" });
        QCOMPARE(loadingState(home->loaing()), QString("hidden"));

        which.release();
        QTRY_VERIFY(homeCheck.holding());
        // B has named itself: the home checks it, its loading view up under the screen.
        QCOMPARE(status.routerMac, std::optional(kOtherMac));
        QVERIFY(!status.isRouterLogin);
        QCOMPARE(loadingState(home->loaing()), QString("loading"));
        QTRY_COMPARE(screen->loads, QStringList { "failed" });
        homeCheck.release();
        QTRY_COMPARE(loadingState(home->loaing()), QString("hidden"));
        settle();
        QCOMPARE(screen->loads, QStringList { "failed" });
        QCOMPARE(status.routerMac, std::optional(kOtherMac));
        QVERIFY(!status.isRouterLogin);
        const std::optional<RouterModel>& info = RouterInfoManage::sharedClient().routerInfo();
        QVERIFY(info);
        QCOMPARE(info->MAC.text(), kOtherMac);
        QCOMPARE(status.routerModel, std::optional(kOtherModel));
        screen.reset();
        backHome(home);

        QCOMPARE(tapDeviceList(home), nullptr);
        QCOMPARE(m_made, QStringList { "ManageLoginViewController" });
        QCOMPARE(adminLoginRouter(), std::optional(kOtherMac));
        QCOMPARE(passwordsSent(), QStringList());
        QVERIFY(!routerPages().contains("login.asp"));
        QVERIFY(!routerPages().contains("devicelist.asp"));
        QVERIFY(!m_router->isSignedIn("127.0.0.1"));
    }

    void addressing_data()
    {
        QTest::addColumn<RouterModList>("entry");
        QTest::addColumn<int>("requestType");
        QTest::addColumn<bool>("isRemote");
        QTest::addColumn<QString>("remoteIp"); // "old", "-" (none), "<emu>", "<relay>"
        QTest::addColumn<bool>("reload"); // switched to and loaded; else refused, nothing changed
        const QString mac = QStringLiteral("02:00:00:00:00:BB");
        const QString local = QStringLiteral("127.0.0.1");
        QTest::newRow("type 1") << listed(mac, 1, "public") << 0 << false << "old" << true;
        QTest::newRow("type 2") << listed(mac, 2, "private") << 2 << false << "old" << true;
        QTest::newRow("upnp") << listed(mac, 0, "upnp", local, "<port>") << 1 << true << "<emu>" << true;
        QTest::newRow("public") << listed(mac, 0, "public", local, "<port>") << 1 << true << "<emu>" << true;
        QTest::newRow("private") << listed(kRelayMac, 0, "private") << 1 << true << "<relay>" << true;
        QTest::newRow("unsupport") << listed(mac, 0, "unsupport", local, "<port>") << 1 << true << "old" << false;
        QTest::newRow("other netType: no address, reloaded")
            << listed(mac, 0, "lan", local, "<port>") << 1 << true << "-" << true;
        QTest::newRow("private, MAC naming another host")
            << listed("x@other.host", 0, "private") << 1 << true << "old" << false;
        QTest::newRow("public, address carrying a query")
            << listed(mac, 0, "public", "a&url=x", "<port>") << 1 << true << "old" << false;
        QTest::newRow("public, port 0") << listed(mac, 0, "public", local, "0") << 1 << true << "old" << false;
        QTest::newRow("public, port 65536") << listed(mac, 0, "public", local, "65536") << 1 << true << "old" << false;
    }
    void addressing()
    {
        QFETCH(RouterModList, entry);
        QFETCH(int, requestType);
        QFETCH(bool, isRemote);
        QFETCH(QString, remoteIp);
        QFETCH(bool, reload);
        MainViewController* home = showCloudHome();
        QVERIFY(home);
        if (entry.port.text() == "<port>")
            entry.port = QString::number(m_env->emulator().port());
        RouterStatusModel& status = AppState::shared().routerStatus;
        const QString old = QStringLiteral("127.0.0.1:9");
        status.routerRemoteIp = old;
        status.isRouterLogin = true;
        UsageAnalyticsClient::reset();
        EmulatorServer& server = m_env->emulator();
        server.clearLog();

        home->loginRemoteRouter({ entry }, 0);
        // A router the app cannot reach from here is not switched to: the managed one stays, signed in.
        QCOMPARE(status.routerMac, std::optional(reload ? entry.MacAdd.text() : kLocalMac));
        QCOMPARE(status.isRouterLogin, !reload);
        QCOMPARE(UsageAnalyticsClient::events(), reload ? QStringList { "REMOTE_CLIENT_CONN" } : QStringList());
        QCOMPARE(int(status.routerRequsetType), requestType);
        QCOMPARE(status.isRemote, isRemote);
        const std::optional<QString> expected = remoteIp == "old" ? std::optional(old)
            : remoteIp == "-"                                     ? std::nullopt
            : remoteIp == "<emu>"                                 ? std::optional(m_env->emulatorAddress())
                                                                  : HttpTool::relayPrefix(kRelayMac);
        QCOMPARE(status.routerRemoteIp, expected);
        QCOMPARE(loadingState(home->loaing()), reload ? QString("loading") : QString("hidden"));
        if (!reload) {
            QVERIFY(ProgressHUD::current());
            QCOMPARE(ProgressHUD::current()->status(), QString("该固件版本的路由器不支持远程管控"));
        }
        settle();
        QCOMPARE(server.requestsFor(kCloudPrefix + "device/devcList").size(), reload ? 1 : 0);
        if (remoteIp == "-" && reload) {
            // Nowhere to send the new router's requests: the check fails without sending any.
            QCOMPARE(routerPages(), QStringList());
            QCOMPARE(loadingState(home->loaing()), kFailureText);
        }
        if (remoteIp == "<relay>")
            QTRY_COMPARE(loadingState(home->loaing()), QString("hidden"));
    }

    void anEmptyCloudListShowsTheEmptyPage()
    {
        EmulatedCloudState state = EmulatedCloud::demoState();
        state.bindings.removeIf([](const auto& b) { return b.account == kAccount; });
        installCloud(state);
        m_env->setEnv("VESTARO_ROUTER_ADDRESS", "127.0.0.1:1");
        signInToCloud();
        MainViewController* home = showHome();
        QTRY_COMPARE(loadingState(home->loaing()), kEmptyText);
        saveScreenshot(m_window.get(), "MainViewController-empty");
        QVERIFY(!home->menuView());

        // A tap tries the cloud again.
        m_env->emulator().clearLog();
        QTest::mouseClick(home->loaing()->retryView(), Qt::LeftButton);
        QCOMPARE(loadingState(home->loaing()), QString("loading"));
        settle();
        QCOMPARE(m_env->emulator().requestsFor(kCloudPrefix + "device/devcList").size(), 1);
    }

    void theListRefreshStopsWhileCovered()
    {
        MainViewController* home = showCloudHome();
        QVERIFY(home);
        EmulatorServer& server = m_env->emulator();
        const QString list = kCloudPrefix + "device/devcList";
        server.clearLog();
        Scheduler::shared().advance(MainViewController::RemoteListIntervalMs);
        settle();
        QCOMPARE(server.requestsFor(list).size(), 1);

        m_nav->pushViewController(std::make_shared<OtherScreen>(), false);
        server.clearLog();
        Scheduler::shared().advance(3 * MainViewController::RemoteListIntervalMs);
        settle();
        QCOMPARE(server.requestsFor(list).size(), 0);

        m_nav->popViewControllerAnimated(false);
        QVERIFY(home->isVisible());
        Scheduler::shared().advance(0);
        settle();
        QCOMPARE(server.requestsFor(list).size(), 1);
    }

    void anExpiredCloudSignInReturnsToTheCloudLogin()
    {
        // No session on the cloud for this phone.
        AppState::shared().userInfo.userName = kAccount;
        AppState::shared().userInfo.isLogin = true;
        showHome();
        QTRY_COMPARE(AlertView::visibleAlerts().size(), 1);
        AlertView* alert = AlertView::visibleAlerts().constFirst();
        QCOMPARE(alert->tag(), MainViewController::ReLoginAlertTag);
        QCOMPARE(alert->title(), QString("登录状态失效，请重新登录"));
        QCOMPARE(alert->numberOfButtons(), 1);
        QCOMPARE(alert->buttonTitleAtIndex(0), QString("是"));
        QTest::mouseClick(alert->button(0), Qt::LeftButton);
        const UserModel& user = AppState::shared().userInfo;
        QVERIFY(!user.isLogin);
        QVERIFY(!user.isFirstReLoginPopup);
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QCOMPARE(m_nav->viewControllers().size(), 1);
        settle();

        // The popped home hears nothing more.
        m_env->emulator().clearLog();
        AppState::shared().userInfo.isLogin = true;
        NotificationCenter::shared().post(QString(NotificationNames::Notifi_changeWifi));
        NotificationCenter::shared().post(QString(NotificationNames::Notifi_Active_Home));
        Scheduler::shared().advance(2 * MainViewController::RemoteListIntervalMs);
        settle();
        QVERIFY(m_env->emulator().requestLog().isEmpty());
        QCOMPARE(m_nav->viewControllers().size(), 1);
    }

    // A module tapped before the router information is in puts "加载中" over the whole stack. When the
    // expired sign-in's "是" takes the home off the stack, the overlay goes with it, and the home left
    // behind neither tries the information again nor takes the loader back.
    void aHomeLeavingTheStackTakesItsOverlayAlong()
    {
        AppState::shared().userInfo.userName = kAccount;
        AppState::shared().userInfo.isLogin = true; // no session on the cloud for this phone
        MainViewController* home = showHome();
        QTRY_COMPARE(AlertView::visibleAlerts().size(), 1);
        AlertView* alert = AlertView::visibleAlerts().constFirst();
        QCOMPARE(alert->tag(), MainViewController::ReLoginAlertTag);
        settle();
        QVERIFY(!RouterInfoManage::sharedClient().routerInfo());
        m_env->emulator().setFault(QStringLiteral("parameterlist.asp"), { 0, 503, std::nullopt, false });
        m_env->emulator().clearLog();
        AppState::shared().routerStatus.isRouterLogin = true;

        home->ModuleViewItemClicked(100);
        QVERIFY(!overlayGone());
        QTest::mouseClick(alert->button(0), Qt::LeftButton);
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QCOMPARE(m_nav->viewControllers().size(), 1);
        QVERIFY(overlayGone());
        QVERIFY(RouterInfoManage::sharedClient().delegate() != home);

        settle();
        QCOMPARE(m_env->emulator().requestsFor("parameterlist.asp").size(), 1);
        QVERIFY(RouterInfoManage::sharedClient().delegate() != home);
        QVERIFY(overlayGone());
    }

    // ---- notifications ------------------------------------------------------------------------------------

    void notifications_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Notifi_Active_Home") << QString(NotificationNames::Notifi_Active_Home);
        QTest::newRow("Notifi_BindingRouter") << QString(NotificationNames::Notifi_BindingRouter);
        QTest::newRow("Notifi_changeWifi") << QString(NotificationNames::Notifi_changeWifi);
        QTest::newRow("Notifi_IsLoginView") << QString(NotificationNames::Notifi_IsLoginView);
        QTest::newRow("changeCross") << QString(NotificationNames::changeCross);
    }
    void notifications()
    {
        QFETCH(QString, name);
        MainViewController* home = showHome();
        QTRY_COMPARE(loadingState(home->loaing()), QString("hidden"));
        settle();
        EmulatorServer& server = m_env->emulator();
        server.clearLog();
        if (name == NotificationNames::Notifi_BindingRouter) {
            QVERIFY(SQliteManage::sharedInstance().updateRouterBindingStatusToSqilte(kLocalMac, "-1"));
            AppState::shared().userInfo.isLogin = true;
        }
        if (name == NotificationNames::Notifi_changeWifi)
            m_nav->pushViewController(std::make_shared<OtherScreen>(), false);

        NotificationCenter::shared().post(name);

        if (name == NotificationNames::Notifi_Active_Home) {
            settle();
            QCOMPARE(routerPages(), QStringList { "wirelesssetup.asp" });
        } else if (name == NotificationNames::Notifi_BindingRouter) {
            QVERIFY(home->rightBtn());
            QVERIFY(!home->rightBtn()->isHidden());
            QCOMPARE(home->rightBtn()->size(), QSize(32, 32));
            QCOMPARE(home->rightBtn()->imageName(), QString("home_binding"));
        } else if (name == NotificationNames::Notifi_changeWifi) {
            QCOMPARE(loadingState(home->loaing()), QString("loading"));
            Scheduler::shared().advance(SlideTransition::DurationMs);
            QCOMPARE(m_nav->topViewController().get(), home);
            QTRY_COMPARE(loadingState(home->loaing()), QString("hidden"));
            settle();
            QVERIFY(routerPages().contains("alreadylogin.asp"));
        } else if (name == NotificationNames::changeCross) {
            // The header sends the mode the energy-saving switch wrote.
            QVERIFY(AppState::shared().routerStatus.isSuportCross);
            settle();
            QCOMPARE(routerPages(), QStringList { "WIFISignalEnhancement.asp" });
        } else {
            QCOMPARE(m_made, QStringList { "ManageLoginViewController" });
            QVERIFY(UsageAnalyticsClient::events().contains("ADMLOGIN_PAGE_ENTER"));
        }
    }

    void thePushNotificationsAreObserved()
    {
        NotificationCenter& center = NotificationCenter::shared();
        showHome();
        for (QLatin1StringView name :
             { NotificationNames::pushPopup, NotificationNames::pushGotoNext, NotificationNames::pushDownload })
            QCOMPARE(center.observerCount(QString(name)), 1);
        m_nav->popToRootViewControllerAnimated(false);
        // Gone once its advert requests are answered.
        QTRY_VERIFY(m_home.expired());
        QCOMPARE(center.observerCount(QString(NotificationNames::pushPopup)), 0);
    }

private:
    // The device list tile opens a DeviceListStandIn, held in m_deviceList while it lives, on a router
    // with the newer device list.
    void standInForTheDeviceList()
    {
        ScreenFactory::registerScreen(QStringLiteral("NetWorkManageViewController"), [this] {
            auto screen = std::make_shared<DeviceListStandIn>();
            m_deviceList = screen;
            return screen;
        });
        m_router->setCapability("devicelist", true);
    }
    // Taps the device list tile and lets the screen it opens slide in.
    void openDeviceList(MainViewController* home)
    {
        m_deviceList.reset();
        m_made.clear();
        QTest::mouseClick(home->moduleView()->cell(0), Qt::LeftButton);
        Scheduler::shared().advance(SlideTransition::DurationMs);
    }
    // The screen the tile opened, once its first load has ended; null when none opened.
    std::shared_ptr<DeviceListStandIn> tapDeviceList(MainViewController* home)
    {
        openDeviceList(home);
        settle();
        return m_deviceList.lock();
    }
    void backHome(MainViewController* home)
    {
        m_nav->popToViewController(home, false);
        settle();
    }
    // Every password a request carried since the log was last cleared, as "<page> <password>".
    QStringList passwordsSent() const
    {
        QStringList out;
        for (const EmulatorServer::Request& request : m_env->emulator().requestLog()) {
            if (const std::optional<QString> password = request.value("password"))
                out.append(request.path.mid(1) + ' ' + *password);
        }
        return out;
    }
    // The router the screen on top (the admin login's stand-in) works for.
    std::optional<QString> adminLoginRouter() const
    {
        const auto* screen = dynamic_cast<const BaseViewController*>(m_nav->topViewController().get());
        return screen ? screen->screenRouter() : std::optional<QString>(QStringLiteral("no screen"));
    }

    std::weak_ptr<DeviceListStandIn> m_deviceList;
};

QTEST_MAIN(TestMainViewController)
#include "tst_main_view_controller.moc"
