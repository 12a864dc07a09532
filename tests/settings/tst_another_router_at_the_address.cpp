#include "FieldTyping.h"
#include "InternetFormDriver.h"
#include "RelayRouter.h"
#include "ScreenFixture.h"
#include "TableGestures.h"
#include "WiFiScreenDriver.h"
#include "app/BaseNavigationController.h"
#include "emulator/EmulatedRouter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "service/loaders/RouterWirelessManage.h"
#include "service/net/RouterFoundInPlace.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"
#include "settings/AdminAccountCell.h"
#include "settings/LanReviseViewController.h"
#include "settings/ManageLoginTableViewCell.h"
#include "settings/ManageLoginViewController.h"
#include "settings/RouterAdminAccountViewController.h"
#include "settings/RouterSettingViewController.h"
#include "settings/SetWirelessCell.h"
#include "settings/SettingNetworkViewController.h"
#include "settings/SettingWiFiCell.h"
#include "settings/SettingWiFiViewController.h"
#include "settings/SettingsScreens.h"
#include "settings/VisitorNetWorkSwitchOnViewController.h"
#include "settings/WirelessWireChannelViewController.h"

#include <QLabel>
#include <QtTest>

namespace {

const QString kMacA = QStringLiteral("02:5A:7E:31:C4:10"); // the demo router
const QString kMacB = QStringLiteral("02:5A:7E:77:E2:0B");
const QString kAdminA = QStringLiteral("AdminA_2024");
const QString kNewAdminA = QStringLiteral("Fresh_2025");
const QString kIdentification = QStringLiteral("alreadylogin.asp");
const QString kSystemInfo = QStringLiteral("parameterlist.asp");

// What router A holds and what the user types on its screens: none of it may reach router B.
const QStringList kSecretsOfA { "HomeA",     "homeApass24", "homeApass5", "GuestA",     "guestApass1", "homeA0451",
                                "dialA8842", kAdminA,       kNewAdminA,   "TypedNet",   "typedpass24", "typedpass5",
                                "newA0451",  "newdial#1",   "LobbyA",     "lobbyApass1" };
// Keys of the forms these screens send.
const QStringList kFormKeys { "PASSWORD",
                              "PASSWORD_5G",
                              "SSID",
                              "SSID_5G",
                              "PPPOEUsername",
                              "PPPOEPassword",
                              "password",
                              "RouterAdminPassword",
                              "OldRouterAdminPassword",
                              "LANIP",
                              "CHANNEL",
                              "INIC_CHANNEL",
                              "NetworkType",
                              "STATUS" };

// Router B in place of A at the same address: its own Wi-Fi, guest network, WAN account and LAN
// address, and the factory admin password.
void becomeB(EmulatedRouterState& s)
{
    s.mac = kMacB;
    s.adminPassword = QStringLiteral("admin");
    s.wifi24 = { true, QStringLiteral("Neighbour"), QStringLiteral("neighbour-24"), 11 };
    s.wifi5 = { true, QStringLiteral("Neighbour-5G"), QStringLiteral("neighbour-5g"), 44 };
    s.guest = { true, QStringLiteral("Neighbour-Guest"), QStringLiteral("neighbour-g1") };
    s.wan.pppoeUsername = QStringLiteral("nb0451");
    s.wan.pppoePassword = QStringLiteral("nb-dial77");
    s.lanIp = QStringLiteral("192.168.8.1");
}

// Each request the router's address received, by page ("alreadylogin.asp"), in order.
QStringList pages(const EmulatorServer& server)
{
    QStringList out;
    for (const EmulatorServer::Request& request : server.requestLog())
        out.append(request.path.mid(1));
    return out;
}

// "page: what" for each request that carries a form key or one of A's texts (plain or in Base64).
QStringList leaks(const EmulatorServer& server)
{
    QStringList out;
    for (const EmulatorServer::Request& request : server.requestLog()) {
        const QString page = request.path.mid(1);
        for (const auto& [key, value] : request.pairs()) {
            if (kFormKeys.contains(key))
                out.append(page + ": " + key);
        }
        const QString sent = QString::fromUtf8(
            QByteArray::fromPercentEncoding(request.target + ' ' + request.body + ' ' + request.plainQuery));
        for (const QString& secret : kSecretsOfA) {
            if (sent.contains(secret) || sent.contains(QString::fromLatin1(secret.toUtf8().toBase64())))
                out.append(page + ": " + secret);
        }
    }
    return out;
}

// What the system information says when the sign-in status names no router: nothing changed (the
// router's own MAC as it writes it), the same MAC as the cloud writes it, another router's, or none.
void systemInformationRows()
{
    QTest::addColumn<QByteArray>("systemInfo"); // the page's answer; empty: the emulator's own
    QTest::addColumn<bool>("goes"); // the user's form or password is sent
    QTest::addColumn<QString>("managedAfter");
    QTest::newRow("its own MAC") << QByteArray() << true << kMacA;
    QTest::newRow("its own MAC, spelt otherwise")
        << QByteArray(R"({"retSysInfo":{"MAC":"02-5a-7e-31-c4-10","MODEL":"VR-1200AC"}})") << true << kMacA;
    QTest::newRow("another router's MAC")
        << QByteArray(R"({"retSysInfo":{"MAC":"02:5A:7E:77:E2:0B","MODEL":"VR-1800AX"}})") << false << kMacB;
    QTest::newRow("no MAC anywhere") << QByteArray(R"({"retSysInfo":{"MODEL":"VR-1200AC"}})") << true << kMacA;
}

} // namespace

// The phone moved to another network whose router has the same address, or router A was replaced:
// router B answers where A's pages go. A settings screen loaded from A, or the admin login opened for
// A, then sends the user's form, confirmation or password: B gets the identification only, nothing of
// A's, and changes nothing; the app takes B as the managed router, and the screen shows its usual
// failure with the user's entries left in place. A router whose sign-in status names none is named by
// its system information; where neither names one, the user's form and password go as they always did.
class TestAnotherRouterAtTheAddress : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        settings::registerScreens();
        ScreenFixture::openStore();
        m_fixture->signInRouter();
        EmulatedRouter& a = m_fixture->router();
        wifidriver::setBands(a, "on HomeA homeApass24", "on HomeA5 homeApass5");
        a.update([](EmulatedRouterState& s) {
            s.adminPassword = kAdminA;
            s.wifi24.channel = 6;
            s.wifi5.channel = 149;
            s.guest = { true, QStringLiteral("GuestA"), QStringLiteral("guestApass1") };
            s.wan.type = QStringLiteral("PPPOE");
            s.wan.pppoeUsername = QStringLiteral("homeA0451");
            s.wan.pppoePassword = QStringLiteral("dialA8842");
            s.lanIp = QStringLiteral("192.168.2.1");
        });
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.routerMac = kMacA;
        status.routerUserName = QStringLiteral("admin");
        status.routerPwd = kAdminA;
        status.routerLanIP = QStringLiteral("192.168.2.1");
        status.isRouterLogin = true;
        status.isRemote = false;
    }
    void cleanup()
    {
        m_fixture->settle();
        m_fixture.reset();
    }

    // The Wi-Fi form loaded from A is saved once B answers at the address, with or without this
    // phone's sign-in there; or once the app has switched to B already (the cloud list, or a check that
    // found B), when nothing goes at all.
    void theWiFiFormGoesOnlyToItsRouter_data()
    {
        QTest::addColumn<QString>("switchedBy"); // before the tap: "", "relay", "found in place"
        QTest::addColumn<bool>("bSignedIn"); // B counts this phone as signed in
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("managedAfter");
        const QStringList identified { kIdentification };
        QTest::newRow("B at the address") << "" << false << identified << kMacB;
        QTest::newRow("B at the address, signed in there earlier") << "" << true << identified << kMacB;
        QTest::newRow("B from the cloud list before the tap")
            << "relay" << true << QStringList() << QString(RelayRouter::mac);
        QTest::newRow("B found in place before the tap") << "found in place" << true << QStringList() << kMacB;
    }
    void theWiFiFormGoesOnlyToItsRouter()
    {
        QFETCH(QString, switchedBy);
        QFETCH(bool, bSignedIn);
        QFETCH(QStringList, sent);
        QFETCH(QString, managedAfter);
        EmulatorServer& server = m_fixture->server();
        auto screen = std::make_shared<SettingWiFiViewController>();
        m_fixture->show(screen);
        m_fixture->settle();
        QCOMPARE(wifidriver::shownRows(screen.get()),
                 QString("2.4G Wi-Fi:on HomeA homeApass24 | 5G Wi-Fi:on HomeA5 homeApass5"));

        std::unique_ptr<RelayRouter> relayed;
        if (switchedBy == "relay") {
            relayed = std::make_unique<RelayRouter>(m_fixture->cloud(), becomeRelayedB);
            QVERIFY(RelayRouter::manage());
        } else {
            placeB(bSignedIn);
            if (switchedBy == "found in place")
                QVERIFY(RouterFoundInPlace::take({ kMacB, std::nullopt }, RouterFoundInPlace::Found::Elsewhere));
        }
        m_fixture->settle();
        const EmulatedRouterState atTheAddress = m_fixture->router().state();
        server.clearLog();

        for (const char* action : { "name=TypedNet", "pwd=typedpass24", "name5=TypedNet5", "pwd5=typedpass5" })
            wifidriver::act(screen.get(), action);
        QVERIFY(m_fixture->tapNavRightButton());
        if (AlertView* alert = ScreenFixture::topAlert()) {
            QCOMPARE(alert->buttonTitleAtIndex(1), QString("确定"));
            QVERIFY(ScreenFixture::answerAlert(1));
        }
        m_fixture->settle();
        QCOMPARE(ScreenFixture::hudStatus(), QString("设置超时"));
        QCOMPARE(m_fixture->spinners(), QStringList());
        if (QTest::currentDataTag() == QLatin1String("B at the address"))
            m_fixture->saveScreen("SettingWiFiViewController", "another-router-at-the-address");
        // No restart wait follows: the screen stays as it is.
        m_fixture->advance(SettingWiFiViewController::RestartSeconds * 1000);
        m_fixture->settle();

        QCOMPARE(pages(server), sent);
        QCOMPARE(wifidriver::setRequests(server), 0);
        QCOMPARE(leaks(server), QStringList());
        QCOMPARE(m_fixture->router().state(), atTheAddress);
        if (relayed)
            QCOMPARE(relayed->state(), relayed->initialState());
        QCOMPARE(m_fixture->spinners(), QStringList());
        QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "SettingWiFiViewController" }));
        QVERIFY(!screen->isWriteOut());
        QCOMPARE(wifidriver::shownRows(screen.get()),
                 QString("2.4G Wi-Fi:on TypedNet typedpass24 | 5G Wi-Fi:on TypedNet5 typedpass5"));
        const RouterStatusModel& status = AppState::shared().routerStatus;
        QCOMPARE(status.routerMac, std::optional(managedAfter));
        QVERIFY(!status.isRouterLogin);
        QCOMPARE(m_fixture->home()->refreshes, 0);
    }

    // Each screen that sends a form or a confirmation it loaded from A: the user confirms once B
    // answers at the address.
    void eachScreensWriteGoesOnlyToItsRouter_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("bSignedIn");
        QTest::addColumn<QString>("message"); // the screen's failure for an unanswered write
        QTest::addColumn<QString>("entries"); // what the form shows afterwards
        const struct
        {
            const char* screen;
            const char* message;
            const char* entries;
        } screens[] = {
            { "Internet", "设置超时", "宽带拨号上网 | newA0451 newdial#1" },
            { "LAN address", "设置失败", "10.0.0.1" },
            { "admin password", "设置超时", "AdminA_2024 Fresh_2025 Fresh_2025" },
            { "wireless channels", "设置超时", "2.4G信道=3 5G信道=149" },
            { "guest network", "无法连接，请检查网络", "访客网络:on LobbyA lobbyApass1" },
            { "reboot", "设置超时", "" },
            { "factory reset", "设置超时", "" },
        };
        for (const auto& row : screens) {
            for (const bool signedIn : { false, true }) {
                const QByteArray tag = QByteArray(row.screen) + (signedIn ? ", B signed in there earlier" : "");
                QTest::newRow(tag.constData()) << QString(row.screen) << signedIn << QString::fromUtf8(row.message)
                                               << QString::fromUtf8(row.entries);
            }
        }
    }
    void eachScreensWriteGoesOnlyToItsRouter()
    {
        QFETCH(QString, screen);
        QFETCH(bool, bSignedIn);
        QFETCH(QString, message);
        QFETCH(QString, entries);
        EmulatorServer& server = m_fixture->server();
        const std::shared_ptr<BaseViewController> shown = openFromA(screen);
        QVERIFY(shown);
        const QStringList stack = m_fixture->stack();
        placeB(bSignedIn);
        const EmulatedRouterState b = m_fixture->router().state();
        server.clearLog();

        editAndConfirm(screen, shown.get());
        m_fixture->settle();
        QCOMPARE(ScreenFixture::hudStatus(), message);
        QCOMPARE(m_fixture->spinners(), QStringList());
        // No restart wait follows: the screen stays as it is.
        m_fixture->advance(RouterSettingViewController::ResetWaitSeconds * 1000);
        m_fixture->settle();

        QCOMPARE(pages(server), QStringList { kIdentification });
        QCOMPARE(leaks(server), QStringList());
        QCOMPARE(m_fixture->router().state(), b);
        QCOMPARE(m_fixture->spinners(), QStringList());
        QCOMPARE(m_fixture->stack(), stack);
        QVERIFY(!shown->isWriteOut());
        QCOMPARE(entriesOf(screen, shown.get()), entries);
        const RouterStatusModel& status = AppState::shared().routerStatus;
        QCOMPARE(status.routerMac, std::optional(kMacB));
        QVERIFY(!status.isRouterLogin);
        QCOMPARE(m_fixture->home()->refreshes, 0);
    }

    // The admin login opened for A; B answers at the address with the factory password, which the user
    // types. Nothing is sent but the identification, and nothing is kept as A's sign-in.
    void theAdminLoginSendsNoPasswordToAnotherRouter_data()
    {
        QTest::addColumn<bool>("bSignedIn");
        QTest::addColumn<bool>("rowOfA"); // the store keeps A's name and password from before
        QTest::newRow("B at the address") << false << false;
        QTest::newRow("B signed in there earlier, A's row kept") << true << true;
    }
    void theAdminLoginSendsNoPasswordToAnotherRouter()
    {
        QFETCH(bool, bSignedIn);
        QFETCH(bool, rowOfA);
        SQliteManage& store = SQliteManage::sharedInstance();
        if (rowOfA)
            QVERIFY(store.inserRouterInfoToSqilte(kMacA, QString("客厅"), QString("admin"), kAdminA));
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.isRouterLogin = false;
        status.routerPwd.reset();
        auto login = std::make_shared<ManageLoginViewController>();
        m_fixture->show(login);
        m_fixture->settle();
        placeB(bSignedIn);
        const EmulatedRouterState b = m_fixture->router().state();
        EmulatorServer& server = m_fixture->server();
        server.clearLog();

        auto* password = qobject_cast<ManageLoginTableViewCell*>(login->tableView()->cellForRowAtIndexPath({ 0, 0 }));
        QVERIFY(password);
        typeInto(password->content(), QStringLiteral("admin"));
        QTest::mouseClick(login->loginBtn(), Qt::LeftButton);
        m_fixture->settle();

        QCOMPARE(pages(server), QStringList { kIdentification });
        for (const EmulatorServer::Request& request : server.requestLog())
            QVERIFY(!request.value("password"));
        QCOMPARE(m_fixture->router().state(), b);
        QCOMPARE(ScreenFixture::hudStatus(), QString("连接路由器失败，请重试。"));
        QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "ManageLoginViewController" }));
        QCOMPARE(password->content()->text(), QString("admin"));
        QCOMPARE(status.routerMac, std::optional(kMacB));
        QVERIFY(!status.isRouterLogin);
        QVERIFY(!status.routerPwd);
        QVERIFY(!status.routerLastLinkMac);
        const std::optional<QVariantMap> row = store.selectRouterMac(kMacA);
        QCOMPARE(row.has_value(), rowOfA);
        if (row) {
            QCOMPARE(row->value("routerNickName").toString(), QString("客厅"));
            QCOMPARE(row->value("routerPassWord").toString(), kAdminA);
        }
        QVERIFY(!store.isExistByRouterMac(kMacB));
    }

    // Router A's sign-in status leaves its MAC out, so its system information says who answers. The Wi-Fi
    // form loaded from A goes once that names A, however spelt, or names nobody either (as before any
    // check); another router named there gets nothing, and the app switches to it.
    void aWiFiSaveWhereTheSignInStatusNamesNoRouter_data() { systemInformationRows(); }
    void aWiFiSaveWhereTheSignInStatusNamesNoRouter()
    {
        QFETCH(QByteArray, systemInfo);
        QFETCH(bool, goes);
        QFETCH(QString, managedAfter);
        EmulatorServer& server = m_fixture->server();
        leaveTheMacOffTheSignInStatus(systemInfo);
        auto screen = std::make_shared<SettingWiFiViewController>();
        m_fixture->show(screen);
        m_fixture->settle();
        const QString typed = QStringLiteral("2.4G Wi-Fi:on TypedNet typedpass24 | 5G Wi-Fi:on TypedNet5 typedpass5");
        const QString before = wifidriver::bands(m_fixture->router());
        server.clearLog();

        for (const char* action : { "name=TypedNet", "pwd=typedpass24", "name5=TypedNet5", "pwd5=typedpass5" })
            wifidriver::act(screen.get(), action);
        QVERIFY(m_fixture->tapNavRightButton());
        QVERIFY(ScreenFixture::answerAlert(1));
        m_fixture->settle();

        const RouterStatusModel& status = AppState::shared().routerStatus;
        QCOMPARE(status.routerMac, std::optional(managedAfter));
        if (!goes) {
            QCOMPARE(pages(server), (QStringList { kIdentification, kSystemInfo }));
            QCOMPARE(leaks(server), QStringList());
            QCOMPARE(wifidriver::bands(m_fixture->router()), before);
            QCOMPARE(ScreenFixture::hudStatus(), QString("设置超时"));
            QCOMPARE(m_fixture->spinners(), QStringList());
            QVERIFY(!screen->isWriteOut());
            QCOMPARE(wifidriver::shownRows(screen.get()), typed);
            // No restart wait follows: the screen stays, for another try.
            m_fixture->advance(SettingWiFiViewController::RestartSeconds * 1000);
            m_fixture->settle();
            QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "SettingWiFiViewController" }));
            QCOMPARE(m_fixture->home()->refreshes, 0);
            QVERIFY(!status.isRouterLogin);
            return;
        }
        QCOMPARE(pages(server), (QStringList { kIdentification, kSystemInfo, "wirelesssetup.asp" }));
        QCOMPARE(wifidriver::bands(m_fixture->router()), QString("on TypedNet typedpass24 | on TypedNet5 typedpass5"));
        QCOMPARE(m_fixture->spinners(), QStringList { "重启中..." });
        QVERIFY(status.isRouterLogin);
        m_fixture->advance(SettingWiFiViewController::RestartSeconds * 1000);
        m_fixture->settle();
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
        QCOMPARE(m_fixture->home()->refreshes, 1);
        QCOMPARE(m_fixture->spinners(), QStringList());
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        QVERIFY(!status.isRouterLogin);
    }

    // The admin login for A, nobody signed in there, A's sign-in status without its MAC: the password the
    // user types goes and signs in wherever the Wi-Fi save above goes; another router named by the system
    // information gets no password, and the app switches to it.
    void theAdminLoginWhereTheSignInStatusNamesNoRouter_data() { systemInformationRows(); }
    void theAdminLoginWhereTheSignInStatusNamesNoRouter()
    {
        QFETCH(QByteArray, systemInfo);
        QFETCH(bool, goes);
        QFETCH(QString, managedAfter);
        EmulatorServer& server = m_fixture->server();
        leaveTheMacOffTheSignInStatus(systemInfo);
        m_fixture->router().signOutAll();
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.isRouterLogin = false;
        status.routerPwd.reset();
        auto login = std::make_shared<ManageLoginViewController>();
        m_fixture->show(login);
        m_fixture->settle();
        server.clearLog();

        auto* password = qobject_cast<ManageLoginTableViewCell*>(login->tableView()->cellForRowAtIndexPath({ 0, 0 }));
        QVERIFY(password);
        typeInto(password->content(), kAdminA);
        QTest::mouseClick(login->loginBtn(), Qt::LeftButton);
        m_fixture->settle();

        SQliteManage& store = SQliteManage::sharedInstance();
        QCOMPARE(status.routerMac, std::optional(managedAfter));
        if (!goes) {
            QCOMPARE(pages(server), (QStringList { kIdentification, kSystemInfo }));
            QCOMPARE(leaks(server), QStringList());
            QVERIFY(!m_fixture->router().isSignedIn(QStringLiteral("127.0.0.1")));
            QCOMPARE(ScreenFixture::hudStatus(), QString("连接路由器失败，请重试。"));
            QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "ManageLoginViewController" }));
            QCOMPARE(password->content()->text(), kAdminA);
            QVERIFY(!status.isRouterLogin);
            QVERIFY(!status.routerPwd);
            QVERIFY(!store.isExistByRouterMac(kMacA));
            QVERIFY(!store.isExistByRouterMac(kMacB));
            return;
        }
        QCOMPARE(pages(server), (QStringList { kIdentification, kSystemInfo, "login.asp" }));
        const QList<EmulatorServer::Request> sent = server.requestsFor("login.asp");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].value("password"), std::optional(QString::fromLatin1(kAdminA.toUtf8().toBase64())));
        QVERIFY(m_fixture->router().isSignedIn(QStringLiteral("127.0.0.1")));
        QVERIFY(status.isRouterLogin);
        QCOMPARE(status.routerPwd, std::optional(kAdminA));
        QCOMPARE(status.routerLastLinkMac, std::optional(kMacA));
        const std::optional<QVariantMap> row = store.selectRouterMac(kMacA);
        QVERIFY(row);
        QCOMPARE(row->value("routerName").toString(), QString("admin"));
        QCOMPARE(row->value("routerPassWord").toString(), kAdminA);
        QVERIFY(!store.isExistByRouterMac(kMacB));
        // Not in its first login: back home.
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
        QCOMPARE(ScreenFixture::hudStatus(), QString());
    }

    // The factory reset offers a backup first: the user takes it once B answers at the address, this
    // phone signed in there. What B holds is not kept as A's backup, and the reset goes nowhere.
    void theBackupBeforeAResetKeepsNothingOfAnotherRouter()
    {
        RouterWirelessManage::sharedClient().startCheckRouterNetWork();
        m_fixture->settle();
        m_fixture->signInRouter();
        RouterStatusModel& status = AppState::shared().routerStatus;
        QCOMPARE(status.routerMac, std::optional(kMacA));
        status.isRouterLogin = true;
        SQliteManage& store = SQliteManage::sharedInstance();
        QVERIFY(!store.isExistRouterMacByDataDB(kMacA));
        const std::shared_ptr<BaseViewController> hub = openFromA("factory reset");
        placeB(true);
        const EmulatedRouterState b = m_fixture->router().state();

        auto* settings = static_cast<RouterSettingViewController*>(hub.get());
        settings->didSelectRowAtIndexPath(settings->tableView(), hubRow(settings, "恢复出厂设置"));
        AlertView* backup = ScreenFixture::topAlert();
        QVERIFY(backup);
        QCOMPARE(backup->tag(), RouterSettingViewController::BackupAlertTag);
        QVERIFY(ScreenFixture::answerAlert(1));
        m_fixture->settle();
        if (AlertView* reset = ScreenFixture::topAlert()) {
            QCOMPARE(reset->tag(), RouterSettingViewController::RecoveryAlertTag);
            QVERIFY(ScreenFixture::answerAlert(1));
            m_fixture->settle();
        }

        const std::optional<QVariantMap> kept = store.selectBackUpDataMac(kMacA);
        QVERIFY2(!kept, kept ? kept->value("NetWork").toByteArray().constData() : "");
        QCOMPARE(m_fixture->server().requestsFor("loaddefault.asp").size(), 0);
        QCOMPARE(m_fixture->router().state(), b);
        QCOMPARE(m_fixture->spinners(), QStringList());
        QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "RouterSettingViewController" }));
    }

private:
    // B takes A's place at the address; this phone signed in there earlier, or nobody is.
    void placeB(bool signedIn)
    {
        m_fixture->router().update(becomeB);
        if (signedIn)
            m_fixture->router().signIn(QStringLiteral("127.0.0.1"));
        else
            m_fixture->router().signOutAll();
    }
    // The router leaves its MAC out of its sign-in status; its system information answers systemInfo
    // instead of its own, when given.
    void leaveTheMacOffTheSignInStatus(const QByteArray& systemInfo)
    {
        EmulatorServer& server = m_fixture->server();
        server.setFault(kIdentification, { 0, 0, QByteArray(R"({"retLoginstatus":{"LOGINSTATUS":1}})"), false });
        if (!systemInfo.isEmpty())
            server.setFault(kSystemInfo, { 0, 0, systemInfo, false });
    }
    static void becomeRelayedB(EmulatedRouterState& s)
    {
        becomeB(s);
        s.mac = QLatin1String(RelayRouter::mac);
    }

    // The screen named, shown over home and loaded from A.
    std::shared_ptr<BaseViewController> openFromA(const QString& screen)
    {
        std::shared_ptr<BaseViewController> shown;
        if (screen == "Internet")
            shown = std::make_shared<SettingNetworkViewController>();
        else if (screen == "LAN address")
            shown = std::make_shared<LanReviseViewController>();
        else if (screen == "admin password")
            shown = std::make_shared<RouterAdminAccountViewController>();
        else if (screen == "wireless channels")
            shown = std::make_shared<WirelessWireChannelViewController>();
        else if (screen == "guest network")
            shown = std::make_shared<VisitorNetWorkSwitchOnViewController>();
        else
            shown = std::make_shared<RouterSettingViewController>();
        m_fixture->show(shown);
        m_fixture->settle();
        return shown;
    }

    // The user's entries on the screen, then its send button and the confirmation.
    void editAndConfirm(const QString& screen, BaseViewController* shown)
    {
        if (screen == "Internet") {
            auto* form = static_cast<SettingNetworkViewController*>(shown);
            internetdriver::replaceText(form, 1, "newA0451");
            internetdriver::replaceText(form, 2, "newdial#1");
            form->endEdit();
        } else if (screen == "LAN address") {
            auto* lan = static_cast<LanReviseViewController*>(shown);
            auto* cell = qobject_cast<ManageLoginTableViewCell*>(lan->tableview()->cellForRowAtIndexPath({ 0, 0 }));
            QVERIFY(cell);
            typeInto(cell->content(), "10.0.0.1");
            cell->content()->resignFirstResponder();
        } else if (screen == "admin password") {
            auto* admin = static_cast<RouterAdminAccountViewController*>(shown);
            const QStringList typed { kAdminA, kNewAdminA, kNewAdminA };
            for (int row = 0; row < typed.size(); ++row) {
                auto* cell = qobject_cast<AdminAccountCell*>(admin->tableView()->cellForRowAtIndexPath({ 0, row }));
                QVERIFY(cell);
                typeInto(cell->textField(), typed[row]);
            }
        } else if (screen == "wireless channels") {
            auto* channels = static_cast<WirelessWireChannelViewController*>(shown);
            tapRow(channels->tableView(), { 0, 0 });
            ActionSheet* sheet = ActionSheet::current();
            QVERIFY(sheet);
            QTest::mouseClick(sheet->button(2), Qt::LeftButton);
            m_fixture->advance(ActionSheet::SlideMs);
        } else if (screen == "guest network") {
            auto* guest = static_cast<VisitorNetWorkSwitchOnViewController*>(shown);
            const QStringList typed { "LobbyA", "lobbyApass1" };
            for (int row = 0; row < typed.size(); ++row) {
                auto* cell = qobject_cast<SettingWiFiCell*>(guest->tableView()->cellForRowAtIndexPath({ 1, row }));
                QVERIFY(cell);
                typeInto(cell->textfield(), typed[row]);
                QTest::mouseClick(cell->textfield()->finish(), Qt::LeftButton);
            }
        }

        if (screen == "reboot" || screen == "factory reset") {
            auto* hub = static_cast<RouterSettingViewController*>(shown);
            hub->didSelectRowAtIndexPath(hub->tableView(),
                                         hubRow(hub, screen == "reboot" ? "重启路由器" : "恢复出厂设置"));
            if (screen == "factory reset") {
                // No backup first: the reset's own confirmation follows.
                AlertView* backup = ScreenFixture::topAlert();
                QVERIFY(backup);
                QCOMPARE(backup->tag(), RouterSettingViewController::BackupAlertTag);
                QVERIFY(ScreenFixture::answerAlert(0));
            }
        } else {
            QVERIFY(m_fixture->tapNavRightButton());
        }
        if (screen == "admin password") {
            QVERIFY(!ScreenFixture::topAlert());
            return;
        }
        AlertView* confirm = ScreenFixture::topAlert();
        QVERIFY(confirm);
        QCOMPARE(confirm->buttonTitleAtIndex(1), QString("确定"));
        QVERIFY(ScreenFixture::answerAlert(1));
    }

    // What the screen's cells show: the texts the user entered, or "" for the hub.
    static QString entriesOf(const QString& screen, BaseViewController* shown)
    {
        if (screen == "Internet")
            return internetdriver::shownRows(static_cast<SettingNetworkViewController*>(shown));
        QStringList texts;
        if (screen == "LAN address") {
            auto* lan = static_cast<LanReviseViewController*>(shown);
            auto* cell = qobject_cast<ManageLoginTableViewCell*>(lan->tableview()->cellForRowAtIndexPath({ 0, 0 }));
            texts.append(cell ? cell->content()->text() : "?");
        } else if (screen == "admin password") {
            auto* admin = static_cast<RouterAdminAccountViewController*>(shown);
            for (int row = 0; row < 3; ++row) {
                auto* cell = qobject_cast<AdminAccountCell*>(admin->tableView()->cellForRowAtIndexPath({ 0, row }));
                texts.append(cell ? cell->textField()->text() : "?");
            }
        } else if (screen == "wireless channels") {
            TableView* table = static_cast<WirelessWireChannelViewController*>(shown)->tableView();
            for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
                auto* cell = qobject_cast<SetWirelessCell*>(table->cellForRowAtIndexPath({ 0, row }));
                texts.append(cell ? cell->titleLabel()->text() + "=" + cell->content()->text() : "?");
            }
        } else if (screen == "guest network") {
            TableView* table = static_cast<VisitorNetWorkSwitchOnViewController*>(shown)->tableView();
            for (int s = 0; s < table->numberOfSections(); ++s) {
                for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
                    auto* cell = qobject_cast<SettingWiFiCell*>(table->cellForRowAtIndexPath({ s, r }));
                    if (!cell)
                        texts.append("?");
                    else if (cell->wifiSwitch()->isVisible())
                        texts.append(cell->titleLabel()->text() + (cell->wifiSwitch()->isOn() ? ":on" : ":off"));
                    else
                        texts.append(cell->textfield()->text());
                }
            }
        }
        return texts.join(' ');
    }

    static IndexPath hubRow(const RouterSettingViewController* hub, const QString& title)
    {
        const auto& data = hub->dataArray();
        for (int s = 0; s < data.size(); ++s) {
            for (int r = 0; r < data[s].size(); ++r) {
                if (data[s][r].title == title)
                    return { s, r };
            }
        }
        qWarning("no row %s", qPrintable(title));
        return { 0, 0 };
    }

    std::unique_ptr<ScreenFixture> m_fixture;
};

QTEST_MAIN(TestAnotherRouterAtTheAddress)
#include "tst_another_router_at_the_address.moc"
