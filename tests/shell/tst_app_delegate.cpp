/*
 * Tests how AppDelegate launches the app against the emulator in TestEnvironment, with Scheduler
 * as the virtual clock. It checks the first screen with the guide and the launch advert, and the
 * hidden set-up that waits for the first paint. It also covers restoring the archived user, the
 * services started at launch, the device token text, reachability changes, the forced update alert
 * and push payloads. The hooks set in init() record each URL open and terminate in
 * m_systemActions, and NotificationLog records posted notifications. Every test launches a fresh
 * delegate, and cleanup() waits for all replies before the delegate and environment are released.
 */
#include "TestEnvironment.h"
#include "app/LoadingManager.h"
#include "app/LoadingProgress.h"
#include "emulator/DefaultPages.h"
#include "emulator/EmulatedPush.h"
#include "platform/AppConfig.h"
#include "platform/Defaults.h"
#include "platform/GuardedNetworkAccessManager.h"
#include "platform/NetworkInfo.h"
#include "platform/NotificationCenter.h"
#include "platform/ReachabilityMonitor.h"
#include "platform/Scheduler.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/vendor/PushServiceClient.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/DefaultsKeys.h"
#include "service/NotificationNames.h"
#include "service/net/HttpTool.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"
#include "shell/AdvLaunchScreen.h"
#include "shell/AppDelegate.h"
#include "shell/GuideView.h"
#include "shell/MainViewController.h"

#include <QAbstractButton>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QtTest>

namespace {

// Set as the application version in init(); the analytics log and the push tags are expected to
// carry it.
constexpr auto kVersion = "2.3.1";

// A cached advert reply with count pictures on the emulator.
QString advertReply(int count, const QString& host)
{
    QJsonArray list;
    for (int i = 1; i <= count; ++i) {
        // Entry N points at launchN.png under /adv on the emulator, so launchShowsGuideAndAdvert
        // can count the requests for those three names.
        list.append(QJsonObject { { "id", QString::number(i) },
                                  { "pichost", "http://" + host + "/adv" },
                                  { "pic", QString("launch%1.png").arg(i) },
                                  { "pictype", "show" },
                                  { "postion", "4" } });
    }
    // Compact JSON with ret 0 and the list, stored under K_AdvLaunchScreen before launch as an
    // earlier run's cached reply.
    return QString::fromUtf8(
        QJsonDocument(QJsonObject { { "ret", 0 }, { "list", list } }).toJson(QJsonDocument::Compact));
}

QList<AlertView*> alertsTagged(qint64 tag)
{
    QList<AlertView*> found;
    // Only alerts still visible are searched, so an alert already dismissed is not counted.
    for (AlertView* alert : AlertView::visibleAlerts()) {
        if (alert->tag() == tag)
            found.append(alert);
    }
    return found;
}

// Notifications of the given names, in order, as "name=object" ("name" alone without an object).
class NotificationLog final : public QObject
{
public:
    explicit NotificationLog(const QStringList& names)
    {
        for (const QString& name : names) {
            // One observer per name; each post appends to entries, so a test can compare both the
            // order and the objects posted.
            NotificationCenter::shared().addObserver(name, this, [this, name](const QVariant& object) {
                entries.append(object.isValid() ? name + '=' + object.toString() : name);
            });
        }
    }
    QStringList entries;
};

} // namespace

class AppDelegateTest final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<AppDelegate> m_delegate;
    QStringList m_systemActions; // what the forced update asked of the system

    // Launches and lets the window paint, after which the start-up's hidden set-up runs.
    void launch()
    {
        launchUnpainted();
        QTRY_VERIFY(m_delegate->isLaunchFinished());
    }
    void launchUnpainted()
    {
        // A fresh delegate for each launch; forcedUpdate releases it between two launches to stand
        // for two runs of the app.
        m_delegate = std::make_unique<AppDelegate>();
        QVERIFY(Application::sharedApplication().launch(m_delegate.get()));
        QCOMPARE(AppDelegate::sharedAppDelegate(), m_delegate.get());
    }
    // Every reply the app was waiting for has been handled (HttpTool frees each once its callbacks return).
    static bool settled() { return GuardedNetworkAccessManager::shared().findChildren<QNetworkReply*>().isEmpty(); }

private slots:
    void init()
    {
        // The version must be in place before launch, since analytics and push tags read it.
        m_env = std::make_unique<TestEnvironment>();
        QCoreApplication::setApplicationVersion(kVersion);
        m_systemActions.clear();
        // Opening a URL and terminating go to these hooks and are recorded in order, as "open URL"
        // and "terminate N", for forcedUpdate to compare.
        Application::sharedApplication().setOpenURLHook(
            [this](const QUrl& url) { m_systemActions.append("open " + url.toString()); });
        Application::sharedApplication().setTerminateHook(
            [this](int status) { m_systemActions.append(QString("terminate %1").arg(status)); });
    }
    void cleanup()
    {
        // A reply still on its way when the test ends would outlive the emulator.
        QTRY_VERIFY(settled());
        // The delegate goes before the environment it was launched against.
        m_delegate.reset();
        m_env.reset();
    }

    void launchShowsGuideAndAdvert_data()
    {
        QTest::addColumn<bool>("readGuide");
        QTest::addColumn<int>("adverts");
        // Without KReadGuide the guide shows; with a cached advert reply the advert shows; "guide
        // over advert" has both, with the guide on top.
        QTest::newRow("first run") << false << 0;
        QTest::newRow("guide over advert") << false << 3;
        QTest::newRow("advert only") << true << 3;
        QTest::newRow("neither") << true << 0;
    }
    void launchShowsGuideAndAdvert()
    {
        QFETCH(bool, readGuide);
        QFETCH(int, adverts);
        if (readGuide)
            Defaults::shared().setValue(DefaultsKeys::KReadGuide, true);
        if (adverts > 0)
            Defaults::shared().setValue(DefaultsKeys::K_AdvLaunchScreen,
                                        advertReply(adverts, m_env->emulatorAddress()));
        launch();

        Window* window = m_delegate->window();
        QVERIFY(window);
        QCOMPARE(Window::keyWindow(), window);
        auto nav = std::dynamic_pointer_cast<NavigationController>(window->rootViewController());
        QVERIFY(nav);
        // Whatever the guide and advert set-up, the first screen under them is the cloud login.
        QCOMPARE(nav->topViewController()->objectName(), QString("CloudLoginViewController"));

        GuideView* guide = window->findChild<GuideView*>();
        QCOMPARE(guide != nullptr, !readGuide);
        if (!readGuide)
            QCOMPARE(guide->geometry(), window->rect());
        AdvLaunchScreen* advert = window->findChild<AdvLaunchScreen*>();
        QCOMPARE(advert != nullptr, adverts > 0);
        if (guide && advert) {
            // Siblings later in the children list are drawn on top, so the guide coming after the
            // advert means it covers it.
            const QObjectList stack = advert->parentWidget()->children();
            QVERIFY(stack.indexOf(guide) > stack.indexOf(advert));
        }
        if (advert) {
            QCOMPARE(advert->geometry(), window->rect());
            // One of the three pictures, picked at random, is fetched.
            QTRY_COMPARE(m_env->emulator().requestsFor("adv/launch1.png").size()
                             + m_env->emulator().requestsFor("adv/launch2.png").size()
                             + m_env->emulator().requestsFor("adv/launch3.png").size(),
                         qsizetype(1));
        }
        if (!readGuide && adverts == 0)
            saveScreenshot(window, "Startup-first-run");
    }

    // What the first screen does not show waits for the window's first paint, or for the home, which
    // reads the store and the network state, when it comes first; either way it runs once, in its order.
    void hiddenSetUpWaitsForTheFirstPaint_data()
    {
        QTest::addColumn<bool>("homeFirst");
        QTest::newRow("first paint") << false;
        QTest::newRow("home before the first paint") << true;
    }
    void hiddenSetUpWaitsForTheFirstPaint()
    {
        QFETCH(bool, homeFirst);
        // Used as a probe: it returns false before the hidden set-up has opened the store and true
        // after, as the checks below expect.
        const auto storeOpen
            = [] { return SQliteManage::sharedInstance().updateRouterBindingStatusToSqilte("mac", "1"); };
        const auto analyticsStarted = [] {
            const QList<UsageAnalyticsClient::Entry> log = UsageAnalyticsClient::log();
            return std::any_of(log.begin(), log.end(), [](const UsageAnalyticsClient::Entry& entry) {
                return entry.kind == UsageAnalyticsClient::Kind::Start;
            });
        };
        launchUnpainted();

        // The first screen is there, nothing else has started.
        Window* window = m_delegate->window();
        QVERIFY(window->isVisible());
        QVERIFY(!window->hasBeenPainted());
        QVERIFY(window->findChild<GuideView*>());
        QVERIFY(!m_delegate->isLaunchFinished());
        QVERIFY(!ReachabilityMonitor::sharedManager().isMonitoring());
        QVERIFY(!analyticsStarted());
        QVERIFY(!storeOpen());
        QVERIFY(!PushServiceClient::isStarted());

        std::shared_ptr<MainViewController> home;
        if (homeFirst) {
            // Creating the home and loading its view makes the hidden set-up run at once, while
            // the window is still unpainted.
            home = std::make_shared<MainViewController>();
            home->view();
            // Everything the home relies on is set up before it reads it.
            QVERIFY(m_delegate->isLaunchFinished());
            QVERIFY(!window->hasBeenPainted());
        }
        // Either way, after the first paint the set-up has finished, and the update check and the
        // push start are each seen once.
        QTRY_VERIFY(window->hasBeenPainted());
        QTRY_VERIFY(m_delegate->isLaunchFinished());
        QVERIFY(ReachabilityMonitor::sharedManager().isMonitoring());
        QVERIFY(analyticsStarted());
        QVERIFY(storeOpen());
        QVERIFY(PushServiceClient::isStarted());
        // Once, however it was started.
        QTRY_COMPARE(m_env->emulator().requestsFor("Service/App/checkupdate").size(), 1);
        const QList<PushServiceClient::Call> pushLog = PushServiceClient::log();
        QCOMPARE(std::count_if(
                     pushLog.begin(), pushLog.end(),
                     [](const PushServiceClient::Call& call) { return call.kind == PushServiceClient::Kind::Start; }),
                 1);
        home.reset();
    }

    void launchRestoresUserAndStartsFresh()
    {
        // A signed-in user is archived while the in-memory state holds something else, so the
        // launch must restore the user from the archive and reset the router status.
        UserModel archived;
        archived.userName = "13800000001";
        archived.isLogin = true;
        archived.isAutoLogin = true;
        archived.iphoneMac = "0A:1B:2C:3D:4E:5F";
        archived.archive();
        // Left over from before the launch: none of it may survive.
        AppState::shared().userInfo = UserModel();
        AppState::shared().routerStatus.routerMac = "00:11:22:33:44:55";
        AppState::shared().routerStatus.isRemote = true;
        AppState::shared().routerStatus.routerRequsetType = RouterRequestRemote;
        launch();

        QCOMPARE(m_delegate->userInfo().toArchive(), archived.toArchive());
        QCOMPARE(&m_delegate->userInfo(), &AppState::shared().userInfo);
        QCOMPARE(&m_delegate->routerStatus(), &AppState::shared().routerStatus);
        QCOMPARE(m_delegate->routerStatus().routerMac, std::nullopt);
        QVERIFY(!m_delegate->routerStatus().isRemote);
        QCOMPARE(m_delegate->routerStatus().routerRequsetType, RouterRequestLocal);

        // The web engine is loaded only when a page is shown, not at start.
        QFile maps("/proc/self/maps");
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(!maps.readAll().contains("WebEngine"));
    }

    void launchWithoutArchiveGivesEmptyUser()
    {
        // A stored value that is not an archive gives a default UserModel, compared through
        // toArchive().
        Defaults::shared().setValue(DefaultsKeys::userInfoModel, QByteArray("not an archive"));
        launch();
        QCOMPARE(m_delegate->userInfo().toArchive(), UserModel().toArchive());
    }

    void launchStartsServices()
    {
        launch();
        QTRY_COMPARE(m_env->emulator().requestsFor("Service/App/checkupdate").size(), 1);
        // The update check's exact query: app id, version code and store name.
        QCOMPARE(m_env->emulator().requestsFor("Service/App/checkupdate").first().query,
                 QByteArray("appid=7529077508&vercode=22&0ASE=AppleStore"));

        // Page begin and end entries are left out; what remains is the app version, the start with
        // the analytics key and an online-config entry with an empty name, in that order.
        QStringList analytics;
        for (const UsageAnalyticsClient::Entry& entry : UsageAnalyticsClient::log()) {
            if (entry.kind != UsageAnalyticsClient::Kind::PageBegin
                && entry.kind != UsageAnalyticsClient::Kind::PageEnd)
                analytics.append(QString("%1:%2").arg(int(entry.kind)).arg(entry.name));
        }
        QCOMPARE(analytics,
                 QStringList({ QString("%1:%2").arg(int(UsageAnalyticsClient::Kind::AppVersion)).arg(kVersion),
                               QString("%1:%2")
                                   .arg(int(UsageAnalyticsClient::Kind::Start))
                                   .arg(AppConfig::shared().value(AppConfig::Key::AnalyticsAppKey)),
                               QString("%1:").arg(int(UsageAnalyticsClient::Kind::OnlineConfig)) }));
        QCOMPARE(UsageAnalyticsClient::reportPolicy(), 0);

        QVERIFY(PushServiceClient::isStarted());
        QVERIFY(!PushServiceClient::clientId().isEmpty());
        // The first call to the push client carries this key as its first argument.
        QCOMPARE(PushServiceClient::log().first().args.first(), QString("Qm3TzWp8Lx2RvN6bYd4Hs1"));
        QCOMPARE(PushServiceClient::tags(), QStringList { kVersion });
        QCOMPARE(Application::sharedApplication().registeredNotificationTypes(), 7);

        // The token arrives on the next turn.
        QCOMPARE(PushServiceClient::deviceToken(), QString());
        Scheduler::shared().advance(0);
        const QString token = PushServiceClient::deviceToken();
        // The token is the text form without brackets or spaces, 64 characters long, and the same
        // as the value kept in Defaults.
        QCOMPARE(token.size(), 64);
        QCOMPARE(token, Defaults::shared().stringValue(Application::deviceTokenDefaultsKey()));
        QVERIFY(!token.contains('<') && !token.contains('>') && !token.contains(' '));
    }

    void failedRegistrationGivesEmptyToken()
    {
        // With registration made to fail, the delegate still registers a token with the push
        // client, an empty one.
        Application::sharedApplication().setRemoteNotificationErrorForTesting(QString("no push service"));
        launch();
        Scheduler::shared().advance(0);
        const QList<PushServiceClient::Call> log = PushServiceClient::log();
        const auto registered = std::find_if(log.begin(), log.end(), [](const PushServiceClient::Call& call) {
            return call.kind == PushServiceClient::Kind::RegisterDeviceToken;
        });
        QVERIFY(registered != log.end());
        QCOMPARE(registered->args, QStringList { QString("") });
    }

    void deviceTokenText_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("text");
        // deviceTokenText drops a leading < and a trailing > and every space; brackets inside
        // stay, so "<0a<1b>2c>" gives "0a<1b>2c", and empty stays empty.
        QTest::newRow("two groups") << "<0a1b2c3d 4e5f6071>"
                                    << "0a1b2c3d4e5f6071";
        QTest::newRow("no brackets") << "0a1b 2c3d"
                                     << "0a1b2c3d";
        QTest::newRow("brackets inside stay") << "<0a<1b>2c>"
                                              << "0a<1b>2c";
        QTest::newRow("empty") << ""
                               << "";
    }
    void deviceTokenText()
    {
        QFETCH(QString, description);
        QFETCH(QString, text);
        QCOMPARE(AppDelegate::deviceTokenText(description), text);
    }

    void tokenBytesAreRegisteredAsText()
    {
        launch();
        // Eight raw bytes become the 16-digit lowercase hex text registered with the push client.
        m_delegate->didRegisterForRemoteNotificationsWithDeviceToken(&Application::sharedApplication(),
                                                                     QByteArray::fromHex("0a1b2c3d4e5f6071"));
        QCOMPARE(PushServiceClient::deviceToken(), QString("0a1b2c3d4e5f6071"));
    }

    void reachability_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("requestType");
        QTest::addColumn<QString>("linkSSID"); // null: not known
        QTest::addColumn<QString>("wifiName"); // empty: unreadable
        QTest::addColumn<bool>("wifi");
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<bool>("macCleared");
        QTest::addColumn<bool>("remoteCleared");
        QTest::addColumn<bool>("probe");
        QTest::addColumn<bool>("alert");
        using R = ReachabilityMonitor;
        // Only Wi-Fi probes the router at wirelesssetup.asp and clears isRemote; only mobile data
        // clears the router's MAC; the change alert shows only for local requests (type 0) with a
        // known SSID that differs from the Wi-Fi name or when the name cannot be read.
        const QString home = "Home";
        // clang-format off
        QTest::newRow("unknown")            << int(R::Unknown)          << 0 << home << home   << false << false << false << false << false << false;
        QTest::newRow("not reachable")      << int(R::NotReachable)     << 0 << home << "Cafe" << false << false << false << false << false << false;
        QTest::newRow("mobile data")        << int(R::ReachableViaWWAN) << 0 << home << "Cafe" << false << true  << true  << false << false << false;
        QTest::newRow("wifi, same network") << int(R::ReachableViaWiFi) << 0 << home << home   << true  << false << false << true  << true  << false;
        QTest::newRow("wifi, other network")<< int(R::ReachableViaWiFi) << 0 << home << "Cafe" << true  << false << false << true  << true  << true;
        QTest::newRow("wifi, name unread")  << int(R::ReachableViaWiFi) << 0 << home << ""     << true  << false << false << true  << true  << true;
        QTest::newRow("wifi, no known name")<< int(R::ReachableViaWiFi) << 0 << QString() << "Cafe" << true << false << false << true << true << false;
        QTest::newRow("wifi, remote router")<< int(R::ReachableViaWiFi) << 1 << home << "Cafe" << true  << false << false << true  << true  << false;
        QTest::newRow("wifi, listed router")<< int(R::ReachableViaWiFi) << 2 << home << "Cafe" << true  << false << false << true  << true  << false;
        // clang-format on
    }
    void reachability()
    {
        QFETCH(int, status);
        QFETCH(int, requestType);
        QFETCH(QString, linkSSID);
        QFETCH(QString, wifiName);
        QFETCH(bool, wifi);
        QFETCH(bool, mobile);
        QFETCH(bool, macCleared);
        QFETCH(bool, remoteCleared);
        QFETCH(bool, probe);
        QFETCH(bool, alert);
        launch();
        Scheduler::shared().advance(0); // the start report: unknown

        RouterStatusModel& router = m_delegate->routerStatus();
        // Request types 1 and 2 are the remote and listed rows, which never alert.
        router.routerRequsetType = RouterRequestType(requestType);
        router.routerLinkSSID = linkSSID.isNull() ? std::nullopt : std::optional(linkSSID);
        router.routerMac = "00:11:22:33:44:55";
        // The pre-load starts before isRemote is cleared, so it still goes to the remote address.
        router.isRemote = true;
        router.routerRemoteIp = m_env->emulatorAddress();
        // Both flags start opposite to what the row expects, so each check below sees a change
        // made by the status report.
        router.isWifiEnvironment = !wifi;
        router.isMonetEnvironment = !mobile;
        // The row decides the Wi-Fi name the delegate reads; an empty name stands for one that
        // cannot be read.
        NetworkInfo::setWifiNameSource([wifiName] { return wifiName; });
        QStringList sent;
        // Collects every URL sent through HttpTool while the status is reported, to see whether
        // the probe went out.
        HttpTool::setSendObserver([&sent](const HttpTool::Sent& s) { sent.append(s.url); });

        // The status is handled before this returns, as the checks right after it show.
        ReachabilityMonitor::sharedManager().setStatusForTesting(ReachabilityMonitor::Status(status));

        QCOMPARE(router.isWifiEnvironment, wifi);
        QCOMPARE(router.isMonetEnvironment, mobile);
        QCOMPARE(!router.routerMac.has_value(), macCleared);
        QCOMPARE(!router.isRemote, remoteCleared);
        const bool probed = std::any_of(sent.begin(), sent.end(),
                                        [](const QString& url) { return url.contains("wirelesssetup.asp?"); });
        QCOMPARE(probed, probe);
        QCOMPARE(alertsTagged(AppDelegate::ChangeNetWorkAlertTag).size(), alert ? 1 : 0);
        // Removed before the wait below, since the observer holds a reference to the local list.
        HttpTool::setSendObserver({});
        // When the probe was sent, this waits until the emulator has it, so no reply is left
        // outstanding at cleanup.
        if (probe)
            QTRY_COMPARE(m_env->emulator().requestsFor("wirelesssetup.asp").size(), 1);
    }

    void confirmingNetworkChangeClearsOverlayAndTellsHome()
    {
        launch();
        NotificationLog log({ NotificationNames::Notifi_changeWifi });
        // An overlay is shown first, to see that confirming the alert removes it.
        LoadingManager::showLoadingView(m_delegate->window(), "加载中.....");
        QVERIFY(m_delegate->window()->findChild<LoadingProgress*>());
        m_delegate->changeNetWork();
        const QList<AlertView*> alerts = alertsTagged(AppDelegate::ChangeNetWorkAlertTag);
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts.first()->title(), QString("提示"));
        QCOMPARE(alerts.first()->message(), QString("您的网络环境发生变化"));
        QCOMPARE(alerts.first()->numberOfButtons(), 1);
        QCOMPARE(alerts.first()->buttonTitleAtIndex(0), QString("确定"));
        // Pressing the one button removes the overlay and posts Notifi_changeWifi once, without an
        // object.
        alerts.first()->button(0)->click();
        QTRY_VERIFY(!m_delegate->window()->findChild<LoadingProgress*>());
        QCOMPARE(log.entries, QStringList { QString(NotificationNames::Notifi_changeWifi) });
    }

    void forcedUpdate_data()
    {
        QTest::addColumn<QJsonValue>("ret");
        QTest::addColumn<QJsonValue>("verType");
        QTest::addColumn<bool>("offline"); // the reply comes from the cache of an earlier run
        QTest::addColumn<bool>("alert");
        // A missing ret counts as success, as "no ret" shows; verType 1, as text or number, forces
        // the update; ret 1 or a body that is not an object shows no alert; a cached reply acts
        // like a fresh one.
        QTest::newRow("forced") << QJsonValue(0) << QJsonValue("1") << false << true;
        QTest::newRow("forced, number") << QJsonValue(0) << QJsonValue(1) << false << true;
        QTest::newRow("forced, cached") << QJsonValue(0) << QJsonValue("1") << true << true;
        QTest::newRow("plain") << QJsonValue(0) << QJsonValue("0") << false << false;
        QTest::newRow("plain, cached") << QJsonValue(0) << QJsonValue("0") << true << false;
        QTest::newRow("refused") << QJsonValue(1) << QJsonValue("1") << false << false;
        QTest::newRow("no ret") << QJsonValue() << QJsonValue("1") << false << true;
        QTest::newRow("not an object") << QJsonValue(QJsonArray { 1 }) << QJsonValue() << false << false;
    }
    void forcedUpdate()
    {
        QFETCH(QJsonValue, ret);
        QFETCH(QJsonValue, verType);
        QFETCH(bool, offline);
        QFETCH(bool, alert);
        QByteArray body;
        if (ret.isArray()) {
            body = QJsonDocument(ret.toArray()).toJson();
        } else {
            // The reply always has ver_type; ret is added only when the row's value is not null,
            // so "no ret" leaves the key out.
            QJsonObject reply { { "ver_type", verType } };
            if (!ret.isNull())
                reply.insert("ret", ret);
            body = QJsonDocument(reply).toJson();
        }
        m_env->emulator().setHandler("Service/App/checkupdate", [body](const EmulatorServer::Request&) {
            return EmulatorServer::Reply { 200, body };
        });
        if (offline) {
            // An earlier run received the reply; this one reaches nothing.
            launch();
            QTRY_COMPARE(m_env->emulator().requestsFor("Service/App/checkupdate").size(), 1);
            QTRY_VERIFY(settled());
            // The first run's alerts are dismissed and its delegate released, so only the second
            // run's alert is counted.
            for (AlertView* shown : AlertView::visibleAlerts())
                shown->dismissWithClickedButtonIndex(0, false);
            m_delegate.reset();
            // From here the update check meets a fault, so the second run can act only on the
            // reply the first run cached.
            m_env->emulator().setFault("Service/App/checkupdate",
                                       EmulatorServer::Fault { 0, 503, std::nullopt, false });
        }
        launch();
        // Two requests in all when an earlier run also checked.
        QTRY_COMPARE(m_env->emulator().requestsFor("Service/App/checkupdate").size(), offline ? 2 : 1);
        QTRY_VERIFY(settled());
        const QList<AlertView*> alerts = alertsTagged(AppDelegate::ForceUpdateAlertTag);
        QCOMPARE(alerts.size(), alert ? 1 : 0);
        if (!alert)
            return;
        QCOMPARE(alerts.first()->message(), QString("有新版本应用，请确认更新"));
        QCOMPARE(alerts.first()->numberOfButtons(), 1);
        QCOMPARE(alerts.first()->buttonTitleAtIndex(0), QString("确认"));
        // Nothing is opened before the button is pressed; pressing it opens the store address and
        // then terminates with 0, in that order.
        QVERIFY(m_systemActions.isEmpty());
        alerts.first()->button(0)->click();
        QTRY_COMPARE(m_systemActions,
                     QStringList({ "open " + AppConfig::shared().value(AppConfig::Key::StoreUrl), "terminate 0" }));
    }

    void pushPayloads_data()
    {
        QTest::addColumn<QByteArray>("payload"); // null: a message without a payload
        QTest::addColumn<QString>("posted");
        // Tag "1" posts pushPopup with the title, "2" pushGotoNext with the url, "3" pushDownload
        // with the url; a missing or non-text field posts the name alone; a numeric or other tag,
        // a body that is not a JSON object, or no payload posts nothing.
        QTest::newRow("popup") << QByteArray("{\"title\":\"你好\",\"tag\":\"1\"}") << "pushPopup=你好";
        QTest::newRow("web page") << QByteArray("{\"title\":\"t\",\"tag\":\"2\",\"url\":\"http://127.0.0.1/a.html\"}")
                                  << "pushGotoNext=http://127.0.0.1/a.html";
        QTest::newRow("download") << QByteArray("{\"tag\":\"3\",\"url\":\"http://127.0.0.1/app.apk\"}")
                                  << "pushDownload=http://127.0.0.1/app.apk";
        QTest::newRow("popup without title") << QByteArray("{\"tag\":\"1\"}") << "pushPopup";
        QTest::newRow("url not a text") << QByteArray("{\"tag\":\"2\",\"url\":7}") << "pushGotoNext";
        QTest::newRow("tag as number") << QByteArray("{\"title\":\"t\",\"tag\":1}") << "";
        QTest::newRow("other tag") << QByteArray("{\"title\":\"t\",\"tag\":\"4\",\"url\":\"http://127.0.0.1/\"}") << "";
        QTest::newRow("not JSON") << QByteArray("hello") << "";
        QTest::newRow("JSON list") << QByteArray("[{\"tag\":\"1\"}]") << "";
        QTest::newRow("nothing") << QByteArray() << "";
    }
    void pushPayloads()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, posted);
        EmulatedPush push;
        push.install(m_env->emulator());
        launch();
        NotificationLog log(
            { NotificationNames::pushPopup, NotificationNames::pushGotoNext, NotificationNames::pushDownload });
        // A null payload sends a message that has none.
        push.send(payload.isNull() ? std::nullopt : std::optional(payload));

        // No poll one millisecond before PollInterval; the last millisecond brings it.
        Scheduler::shared().advance(PushServiceClient::PollInterval - 1);
        QVERIFY(m_env->emulator().requestsFor("push/poll").isEmpty());
        Scheduler::shared().advance(1);
        // Each message, whether it posted anything or not, is acknowledged once, with the same ids
        // and this client's id.
        QTRY_COMPARE(push.feedback().size(), 1);
        QCOMPARE(log.entries, posted.isEmpty() ? QStringList() : QStringList { posted });
        const EmulatedPush::Feedback feedback = push.feedback().first();
        QCOMPARE(feedback.actionId, QString("90001"));
        QCOMPARE(feedback.taskId, QString("task-1"));
        QCOMPARE(feedback.msgId, QString("msg-1"));
        QCOMPARE(feedback.clientId, PushServiceClient::clientId());
    }

    void activationTellsHome()
    {
        launch();
        NotificationLog log({ NotificationNames::Notifi_Active_Home });
        // Activation posts Notifi_Active_Home once, without an object.
        Application::sharedApplication().simulateActivation();
        QCOMPARE(log.entries, QStringList { QString(NotificationNames::Notifi_Active_Home) });
    }

    void remoteNotificationClearsBadge()
    {
        launch();
        Application::sharedApplication().setApplicationIconBadgeNumber(3);
        // Any remote notification resets the badge, from 3 here to 0.
        m_delegate->didReceiveRemoteNotification(&Application::sharedApplication(), { { "aps", "x" } });
        QCOMPARE(Application::sharedApplication().applicationIconBadgeNumber(), 0);
    }
};

QTEST_MAIN(AppDelegateTest)
#include "tst_app_delegate.moc"
