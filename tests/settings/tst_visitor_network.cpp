/*
 * Tests the guest network screen against an emulated router: loading, the on/off switch, the
 * form's checks, what a save sends and what follows a save. init builds a fresh ScreenFixture for
 * each test, signs the router in and gives it a guest network that is on; cleanup settles, then
 * drops the screen before the fixture. Tests read results from three places: the form's cells
 * through shown(), the server's request log through setPairs and rechecks, and the router's state
 * through guest(). HeldReply keeps a load outstanding where a test must look at the screen before
 * any reply lands.
 */
#include "CannedReplies.h"
#include "HeldReply.h"
#include "ScreenFixture.h"
#include "WiFiScreenDriver.h"
#include "app/BaseNavigationController.h"
#include "app/LoadingProgress.h"
#include "emulator/EmulatedRouter.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/NotificationNames.h"
#include "service/records/AppState.h"
#include "settings/SettingWiFiCell.h"
#include "settings/SettingsScreens.h"
#include "settings/VisitorNetWorkSwitchOnViewController.h"

#include <QLabel>
#include <QPointer>
#include <QtTest>

namespace {

// kPage receives both loads and sets; the three messages are compared with HUD and alert texts.
const QString kPage = QStringLiteral("GuestNetwork.asp");
const QString kNoConnection = QStringLiteral("无法连接，请检查网络");
const QString kConfirm = QStringLiteral("该操作将导致路由器重启，时长约一分钟，是否确定修改？");
const QString kSwitchOff = QStringLiteral("开关访客网络需要重启无线网络，时长约一分钟，是否继续？");

// The guest network as "<on|off> <name> <password>".
void setGuest(EmulatedRouter& router, bool on, const QString& ssid, const QString& password)
{
    // Replaces the whole guest record in one update.
    router.update([&](EmulatedRouterState& s) { s.guest = { on, ssid, password }; });
}

QString guest(const EmulatedRouter& router)
{
    // Renders the router's record in the same "<on|off> <name> <password>" shape that setGuest
    // takes, e.g. "on Guest guestpass1".
    const EmulatedRouterState::GuestNetwork g = router.state().guest;
    return QStringList { g.enabled ? "on" : "off", g.ssid, g.password }.join(QLatin1Char(' '));
}

// A load reply of our own, for what the emulator never says.
QByteArray loadReply(const QString& members)
{
    // Wraps members in the outer object with ALREADYLOGIN set to 1, e.g. "STATUS":1,"SSID":"Guest"
    // becomes {"retGuestNetworkInfo":{"ALREADYLOGIN":1,"STATUS":1,"SSID":"Guest"}}. members is
    // inserted as raw text, so it must already be valid JSON members.
    return QStringLiteral(R"({"retGuestNetworkInfo":{"ALREADYLOGIN":1,%1}})").arg(members).toUtf8();
}

SettingWiFiCell* cellAt(VisitorNetWorkSwitchOnViewController* screen, int section, int row)
{
    // Null when the table gives no cell at that index or the cell is not a SettingWiFiCell.
    return qobject_cast<SettingWiFiCell*>(screen->tableView()->cellForRowAtIndexPath({ section, row }));
}

// What the form shows: the switch as "访客网络:on|off", then the fields' texts ("-" when empty).
QString shown(VisitorNetWorkSwitchOnViewController* screen)
{
    TableView* table = screen->tableView();
    QStringList parts;
    // A cell with a visible switch counts as the switch row, and any other as a field; "?" marks
    // an index with no cell. E.g. an on network gives "访客网络:on Guest guestpass1", and an off one
    // only the switch row.
    for (int s = 0; s < table->numberOfSections(); ++s) {
        for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
            SettingWiFiCell* cell = cellAt(screen, s, r);
            if (!cell) {
                parts.append(QStringLiteral("?"));
            } else if (cell->wifiSwitch()->isVisible()) {
                parts.append(cell->titleLabel()->text() + (cell->wifiSwitch()->isOn() ? ":on" : ":off"));
            } else {
                const QString text = cell->textfield()->text();
                parts.append(text.isEmpty() ? QStringLiteral("-") : text);
            }
        }
    }
    return parts.join(QLatin1Char(' '));
}

// The pairs of every set the router received, without the action, "KEY=value" joined by "&".
QStringList setPairs(const EmulatorServer& server)
{
    QStringList out;
    // Only requests to kPage with action set count, so loads are skipped; each keeps its pairs in
    // the order received, e.g. "STATUS=ON&SSID=Guest&PASSWORD=guestpass1".
    for (const EmulatorServer::Request& request : server.requestsFor(kPage)) {
        if (request.value(QStringLiteral("action")) != QLatin1String("set"))
            continue;
        QStringList pairs;
        for (const auto& [key, value] : request.pairs()) {
            if (key != QLatin1String("action"))
                pairs.append(key + QLatin1Char('=') + value);
        }
        out.append(pairs.join(QLatin1Char('&')));
    }
    return out;
}

int rechecks(const EmulatorServer& server)
{
    // Counts every request to loginstatus.asp; howASaveEnds expects none before the restart wait
    // ends and one when it does.
    return int(server.requestsFor(QStringLiteral("loginstatus.asp")).size());
}

QString overlayText(QWidget* host)
{
    // A QPointer, so an overlay deleted meanwhile reads as null; an absent or hidden overlay gives
    // an empty string.
    const QPointer<LoadingProgress> overlay = host->findChild<LoadingProgress*>();
    return overlay && overlay->isVisible() ? overlay->status()->text() : QString();
}

bool saveButtonShown(VisitorNetWorkSwitchOnViewController* screen)
{
    // False as well when the screen has no right button at all.
    return screen->rightBtn() && screen->rightBtn()->isVisible();
}

} // namespace

// The guest network screen: loading, switching, the form's checks, what a save sends and how it ends.
class TestVisitorNetwork : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A new fixture per test, so the request log, the faults and the router state start fresh;
        // analytics events are reset too, so each test compares only its own.
        m_fixture = std::make_unique<ScreenFixture>();
        settings::registerScreens();
        UsageAnalyticsClient::reset();
        m_fixture->signInRouter();
        AppState::shared().routerStatus.isRouterLogin = true;
        setGuest(m_fixture->router(), true, "Guest", "guestpass1");
    }
    void cleanup()
    {
        // Settles first so pending replies land while the screen still exists, then releases the
        // screen before the fixture that shows it.
        m_fixture->settle();
        m_screen.reset();
        m_fixture.reset();
    }

    void loading_data()
    {
        QTest::addColumn<QString>("router"); // "on", "off", or a canned reply's members, "not signed in",
                                             // "no answer"
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("message");
        QTest::newRow("on") << "on"
                            << "访客网络:on Guest guestpass1"
                            << "";
        QTest::newRow("off") << "off"
                             << "访客网络:off"
                             << "";
        // The expected form shows the switch off for a STATUS of 2, with the fields hidden.
        QTest::newRow("status 2") << R"("STATUS":2,"SSID":"Guest","PASSWORD":"Z3Vlc3RwYXNzMQ==")"
                                  << "访客网络:off"
                                  << "";
        // The expected form shows a password that is not valid Base64 as it came in the reply.
        QTest::newRow("password not Base64") << R"("STATUS":1,"SSID":"Guest","PASSWORD":"guest*pass")"
                                             << "访客网络:on Guest guest*pass"
                                             << "";
        QTest::newRow("password decodes to nothing") << R"("STATUS":1,"SSID":"Guest","PASSWORD":"")"
                                                     << "访客网络:on Guest -"
                                                     << "";
        QTest::newRow("not signed in") << "not signed in"
                                       << "访客网络:off" << kNoConnection;
        QTest::newRow("no answer") << "no answer"
                                   << "访客网络:off" << kNoConnection;
    }
    void loading()
    {
        QFETCH(QString, router);
        QFETCH(QString, form);
        QFETCH(QString, message);
        EmulatorServer& server = m_fixture->server();
        // Starts from the emulator's normal handler; "off" and "not signed in" change the router
        // instead, while the canned and "no answer" cases replace the handler.
        EmulatorServer::Handler answer = m_fixture->router().handler();
        if (router == "off")
            setGuest(m_fixture->router(), false, "Guest", "guestpass1");
        else if (router == "not signed in")
            m_fixture->router().signOutAll();
        else if (router == "no answer")
            answer = droppedReply();
        else if (router != "on")
            answer = fixedReply(loadReply(router));
        // Every reply held back until the loading look has been checked.
        HeldReply held;
        server.setHandler(kPage, held.firstOf(answer, answer));
        m_screen = std::make_shared<VisitorNetWorkSwitchOnViewController>();
        m_fixture->show(m_screen);
        VisitorNetWorkSwitchOnViewController* screen = m_screen.get();
        QCOMPARE(screen->title(), QString("访客网络"));
        QCOMPARE(ScreenFixture::hudStatus(), QString("加载中"));
        QVERIFY(!saveButtonShown(screen));
        // After release the reply lands, and the settle lets the screen rebuild before the form,
        // the button and the HUD are compared.
        held.release();
        m_fixture->settle();
        QCOMPARE(shown(screen), form);
        // The save button is expected exactly when the form shows the switch on.
        QCOMPARE(saveButtonShown(screen), form.contains(":on"));
        QCOMPARE(ScreenFixture::hudStatus(), message);
        if (router == "on") {
            // Section 1 holds the fields: row 0 is the name and row 1 the password.
            SettingWiFiCell* password = cellAt(screen, 1, 1);
            QCOMPARE(password->titleLabel()->text(), QString("WiFi密码"));
            QCOMPARE(password->textfield()->placeholderText(), QString("无密码，陌生人可蹭网"));
            QVERIFY(password->textfield()->isSecureTextEntry());
            QCOMPARE(cellAt(screen, 1, 0)->textfield()->placeholderText(), QString("请输入WiFi名称"));
            m_fixture->saveScreen("VisitorNetWorkSwitchOnViewController", "on");
        }
        if (router == "off")
            m_fixture->saveScreen("VisitorNetWorkSwitchOnViewController", "off");
    }

    // "Notifi_Visitor" loads again; a screen gone from its stack no longer listens.
    void theNotificationLoadsAgain()
    {
        VisitorNetWorkSwitchOnViewController* screen = open();
        setGuest(m_fixture->router(), true, "Lobby", "lobbypass1");
        NotificationCenter::shared().post(NotificationNames::Notifi_Visitor);
        m_fixture->settle();
        QCOMPARE(shown(screen), QString("访客网络:on Lobby lobbypass1"));
        // Page requests so far, after the reload; once the screen is popped, a second post must
        // add none.
        const auto gets = m_fixture->server().requestsFor(kPage).size();
        screen->popSelfAnimated(false);
        NotificationCenter::shared().post(NotificationNames::Notifi_Visitor);
        m_fixture->settle();
        QCOMPARE(m_fixture->server().requestsFor(kPage).size(), gets);
    }

    // On a router whose guest network is off, the switch only shows or hides the form.
    void switchingAGuestNetworkThatIsOff()
    {
        setGuest(m_fixture->router(), false, "Guest", "guestpass1");
        VisitorNetWorkSwitchOnViewController* screen = open();
        // Switching a network the router has off changes only the screen: no alert appears, and
        // the settle before setPairs lets any stray request arrive.
        tapSwitch(screen);
        QCOMPARE(shown(screen), QString("访客网络:on Guest guestpass1"));
        QVERIFY(saveButtonShown(screen));
        QVERIFY(!ScreenFixture::topAlert());
        tapSwitch(screen);
        QCOMPARE(shown(screen), QString("访客网络:off"));
        QVERIFY(!saveButtonShown(screen));
        QVERIFY(!ScreenFixture::topAlert());
        m_fixture->settle();
        QCOMPARE(setPairs(m_fixture->server()), QStringList());
    }

    // Turning off a guest network the router has on asks first; "确定" sends it off at once with the
    // name and password as loaded, never the edits, and without a key the load lacked.
    void turningOffAGuestNetworkThatIsOn_data()
    {
        QTest::addColumn<QString>("load"); // canned members, or "" for the emulator's reply
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("form");
        QTest::newRow("confirmed") << "" << 1 << QStringList { "STATUS=OFF&SSID=Guest&PASSWORD=guestpass1" }
                                   << "访客网络:off";
        QTest::newRow("cancelled") << "" << 0 << QStringList {} << "访客网络:on Lobby lobbypass1";
        QTest::newRow("load without password")
            << R"("STATUS":1,"SSID":"Guest")" << 1 << QStringList { "STATUS=OFF&SSID=Guest" } << "访客网络:off";
        QTest::newRow("password not Base64")
            << R"("STATUS":1,"SSID":"Guest","PASSWORD":"guest*pass")" << 1
            << QStringList { "STATUS=OFF&SSID=Guest&PASSWORD=guest*pass" } << "访客网络:off";
    }
    void turningOffAGuestNetworkThatIsOn()
    {
        QFETCH(QString, load);
        QFETCH(int, answer);
        QFETCH(QStringList, sent);
        QFETCH(QString, form);
        EmulatorServer& server = m_fixture->server();
        if (!load.isEmpty())
            server.setFault(kPage, { 0, 0, loadReply(load), false });
        VisitorNetWorkSwitchOnViewController* screen = open();
        server.clearFault(kPage);
        // Edits made before switching off; the expected set carries the loaded name and password,
        // not these.
        type(screen, 0, "Lobby");
        type(screen, 1, "lobbypass1");
        tapSwitch(screen);
        AlertView* alert = ScreenFixture::topAlert();
        QVERIFY(alert);
        QCOMPARE(alert->tag(), VisitorNetWorkSwitchOnViewController::SwitchOffAlertTag);
        QCOMPARE(alert->title(), QString("提示"));
        QCOMPARE(alert->message(), kSwitchOff);
        QCOMPARE(alert->buttonTitleAtIndex(0), QString("取消"));
        QCOMPARE(alert->buttonTitleAtIndex(1), QString("确定"));
        // 1 is "确定" and 0 is "取消", matching the button titles checked above.
        QVERIFY(ScreenFixture::answerAlert(answer));
        m_fixture->settle();
        QCOMPARE(setPairs(server), sent);
        if (answer == 0) {
            QCOMPARE(shown(screen), form);
            QVERIFY(saveButtonShown(screen));
            // A cancel leaves the router untouched and the edits on screen.
            QCOMPARE(guest(m_fixture->router()), QString("on Guest guestpass1"));
            return;
        }
        QCOMPARE(UsageAnalyticsClient::events(),
                 (QStringList { "VISITOR_TURN_OFF_CONFIRM", "VISITOR_TURN_OFF_SEND_SUCCESS" }));
        QCOMPARE(m_fixture->router().state().guest.enabled, false);
        QCOMPARE(m_fixture->router().state().guest.ssid, QString("Guest"));
        // After a confirmed switch-off the navigation controller's view shows the restart overlay.
        QCOMPARE(overlayText(m_fixture->nav()->view()), QString("重启中..."));
    }

    // A reload while the switch-off confirmation is open shows the router's network on again: "确定"
    // still sends it off, as asked, and "取消" leaves the switch as the router has it.
    void aReloadUnderTheSwitchOffConfirmation_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("form");
        QTest::newRow("confirmed") << 1 << QStringList { "STATUS=OFF&SSID=Guest&PASSWORD=guestpass1" }
                                   << "访客网络:off";
        QTest::newRow("cancelled") << 0 << QStringList {} << "访客网络:on Guest guestpass1";
    }
    void aReloadUnderTheSwitchOffConfirmation()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, sent);
        QFETCH(QString, form);
        VisitorNetWorkSwitchOnViewController* screen = open();
        tapSwitch(screen);
        QCOMPARE(ScreenFixture::topAlert()->message(), kSwitchOff);
        // The reload lands while the alert is open and redraws the form from the router.
        NotificationCenter::shared().post(NotificationNames::Notifi_Visitor);
        m_fixture->settle();
        QCOMPARE(shown(screen), QString("访客网络:on Guest guestpass1"));
        QVERIFY(ScreenFixture::answerAlert(answer));
        if (answer == 0) {
            QCOMPARE(shown(screen), form);
            QVERIFY(saveButtonShown(screen));
        }
        m_fixture->settle();
        QCOMPARE(setPairs(m_fixture->server()), sent);
        // The router's network stays on only when the alert is cancelled.
        QCOMPARE(m_fixture->router().state().guest.enabled, answer == 0);
    }

    // "保存" while the load is out asks nothing and sends nothing: the load is about to rebuild the
    // form, and what the user then saves is what it shows.
    void aSaveWaitsForTheLoad()
    {
        setGuest(m_fixture->router(), false, "Guest", "guestpass1");
        HeldReply held;
        const EmulatorServer::Handler real = m_fixture->router().handler();
        // The load is held, so the switch, the typing and the save all happen before any reply.
        m_fixture->server().setHandler(kPage, held.firstOf(real, real));
        m_screen = std::make_shared<VisitorNetWorkSwitchOnViewController>();
        m_fixture->show(m_screen);
        VisitorNetWorkSwitchOnViewController* screen = m_screen.get();
        QTRY_VERIFY(held.holding());
        tapSwitch(screen);
        type(screen, 0, "Lobby");
        type(screen, 1, "lobbypass1");
        // A save during the load shows no alert, only the loading HUD.
        QVERIFY(m_fixture->tapNavRightButton());
        QVERIFY(!ScreenFixture::topAlert());
        QCOMPARE(ScreenFixture::hudStatus(), QString("加载中"));

        // Once released, the load rebuilds the form from the router, so the edits made during the
        // load are gone and the switch is off again.
        held.release();
        m_fixture->settle();
        QCOMPARE(shown(screen), QString("访客网络:off"));
        tapSwitch(screen);
        QCOMPARE(shown(screen), QString("访客网络:on Guest guestpass1"));
        // Only the password changes this time, so the set carries the router's name with the new
        // password.
        type(screen, 1, "lobbypass1");
        QVERIFY(m_fixture->tapNavRightButton());
        QVERIFY(ScreenFixture::answerAlert(1));
        m_fixture->settle();
        QCOMPARE(setPairs(m_fixture->server()), QStringList { "STATUS=ON&SSID=Guest&PASSWORD=lobbypass1" });
    }

    void theFormsChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message"); // "" when it is sent
        // Ten copies of one Chinese character are expected to pass as a name and eleven to fail,
        // while 32 ASCII letters still pass.
        const QString ten = QString(10, QChar(0x8BBF));
        QTest::newRow("name empty") << ""
                                    << "guestpass1"
                                    << "WiFi名称不能为空";
        QTest::newRow("10 Chinese characters") << ten << "guestpass1"
                                               << "";
        QTest::newRow("11 Chinese characters") << ten + QChar(0x5BA2) << "guestpass1"
                                               << "WiFi名称超出限制";
        QTest::newRow("32 letters") << QString(32, 'n') << "guestpass1"
                                    << "";
        QTest::newRow("name with a space") << "My Guest"
                                           << "guestpass1"
                                           << "WiFi名称格式不合法";
        // An empty password is accepted and sent as an empty PASSWORD value.
        QTest::newRow("open network") << "Lobby"
                                      << ""
                                      << "";
        QTest::newRow("password of 7") << "Lobby"
                                       << "1234567"
                                       << "WiFi密码长度不能小于8";
        QTest::newRow("password of 8") << "Lobby"
                                       << "12345678"
                                       << "";
        QTest::newRow("password of 63") << "Lobby" << QString(63, 'p') << "";
        QTest::newRow("password of 64") << "Lobby" << QString(64, 'p') << "WiFi密码长度超出限制";
        QTest::newRow("colon and semicolon") << "Lobby"
                                             << "pass:word;1"
                                             << "";
        QTest::newRow("password with a space") << "Lobby"
                                               << "pass word1"
                                               << "WiFi密码格式不合法";
        QTest::newRow("password with a Chinese character")
            << "Lobby" << QStringLiteral("password访") << "WiFi密码格式不合法";
    }
    void theFormsChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        setGuest(m_fixture->router(), false, "Guest", "guestpass1");
        VisitorNetWorkSwitchOnViewController* screen = open();
        tapSwitch(screen);
        type(screen, 0, name);
        type(screen, 1, password);
        QVERIFY(m_fixture->tapNavRightButton());
        // A rejected form shows its message in the HUD, opens no alert and sends nothing.
        if (!message.isEmpty()) {
            QCOMPARE(ScreenFixture::hudStatus(), message);
            QVERIFY(!ScreenFixture::topAlert());
            m_fixture->settle();
            QCOMPARE(setPairs(m_fixture->server()), QStringList());
            return;
        }
        AlertView* alert = ScreenFixture::topAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QString("提示"));
        QCOMPARE(alert->message(), kConfirm);
        QVERIFY(ScreenFixture::answerAlert(1));
        m_fixture->settle();
        // The set is expected with exactly these three pairs, in this order.
        const QString sent = QStringList { "STATUS=ON", "SSID=" + name, "PASSWORD=" + password }.join('&');
        QCOMPARE(setPairs(m_fixture->server()), QStringList { sent });
        QCOMPARE(guest(m_fixture->router()), QStringList({ "on", name, password }).join(' '));
        QCOMPARE(UsageAnalyticsClient::events(),
                 (QStringList { "VISITOR_TURN_ON_CONFIRM", "VISITOR_TURN_ON_SEND_SUCCESS" }));
    }

    void cancellingTheConfirmationSendsNothing()
    {
        VisitorNetWorkSwitchOnViewController* screen = open();
        // Only the name changes; after the cancel the edit stays on screen and nothing is sent.
        type(screen, 0, "Lobby");
        QVERIFY(m_fixture->tapNavRightButton());
        QVERIFY(ScreenFixture::answerAlert(0));
        m_fixture->settle();
        QCOMPARE(setPairs(m_fixture->server()), QStringList());
        QCOMPARE(shown(screen), QString("访客网络:on Lobby guestpass1"));
    }

    void howASaveEnds_data()
    {
        QTest::addColumn<QString>("router"); // "saves", "saves, not back", "refuses", "no answer"
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("lastEvent");
        QTest::newRow("router back") << "saves"
                                     << ""
                                     << "VISITOR_TURN_ON_SEND_SUCCESS";
        QTest::newRow("router not back") << "saves, not back"
                                         << ""
                                         << "VISITOR_TURN_ON_SEND_SUCCESS";
        QTest::newRow("refused") << "refuses"
                                 << "设置失败"
                                 << "VISITOR_TURN_ON_SEND_FAIL";
        QTest::newRow("no answer") << "no answer" << kNoConnection << "VISITOR_TURN_ON_SEND_FAIL";
    }
    void howASaveEnds()
    {
        QFETCH(QString, router);
        QFETCH(QString, message);
        QFETCH(QString, lastEvent);
        EmulatorServer& server = m_fixture->server();
        if (router == "saves, not back")
            server.setFault("loginstatus.asp", { 0, 0, std::nullopt, true });
        VisitorNetWorkSwitchOnViewController* screen = open();
        type(screen, 0, "Lobby");
        if (router == "refuses")
            m_fixture->router().signOutAll();
        if (router == "no answer")
            server.setFault(kPage, { 0, 0, std::nullopt, true });
        QVERIFY(m_fixture->tapNavRightButton());
        QVERIFY(ScreenFixture::answerAlert(1));
        // The overlay is looked for on the navigation controller's view, which the pop below does
        // not remove.
        QWidget* host = m_fixture->nav()->view();
        QCOMPARE(overlayText(host), QString("加载中..."));
        m_fixture->settle();
        QCOMPARE(UsageAnalyticsClient::events(), (QStringList { "VISITOR_TURN_ON_CONFIRM", lastEvent }));
        QCOMPARE(ScreenFixture::hudStatus(), message);
        const QStringList stays { "HomeStandIn", "VisitorNetWorkSwitchOnViewController" };
        RouterStatusModel& status = AppState::shared().routerStatus;
        // For failed saves the overlay is gone, the router is unchanged and the edit is kept;
        // after the faults are cleared and the router is signed in again, a second save goes
        // through.
        if (!router.startsWith(QLatin1String("saves"))) {
            // The form stays as it was, and may be saved again.
            QCOMPARE(overlayText(host), QString());
            QCOMPARE(guest(m_fixture->router()), QString("on Guest guestpass1"));
            QCOMPARE(shown(screen), QString("访客网络:on Lobby guestpass1"));
            m_fixture->server().clearFaults();
            m_fixture->signInRouter();
            QVERIFY(m_fixture->tapNavRightButton());
            QVERIFY(ScreenFixture::answerAlert(1));
            m_fixture->settle();
            QCOMPARE(guest(m_fixture->router()), QString("on Lobby guestpass1"));
            return;
        }
        QCOMPARE(guest(m_fixture->router()), QString("on Lobby guestpass1"));
        QCOMPARE(overlayText(host), QString("重启中..."));
        // Advances to one millisecond before RestartSeconds: no recheck yet, the screen still on
        // the stack and still signed in. The next millisecond starts exactly one recheck.
        m_fixture->advance(VisitorNetWorkSwitchOnViewController::RestartSeconds * 1000 - 1);
        m_fixture->settle();
        QCOMPARE(rechecks(server), 0);
        QCOMPARE(m_fixture->stack(), stays);
        QVERIFY(status.isRouterLogin);
        m_fixture->advance(1);
        // QTRY because the recheck request is logged only after events are processed.
        QTRY_COMPARE(rechecks(server), 1);
        m_fixture->settle();
        // After the recheck, whether or not the login check answers, the screen is popped back to
        // home, home refreshes once and the signed-in flag is cleared.
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
        QCOMPARE(m_fixture->home()->refreshes, 1);
        QVERIFY(!status.isRouterLogin);
        QCOMPARE(overlayText(host), QString());
    }

private:
    VisitorNetWorkSwitchOnViewController* open()
    {
        // Replaces any earlier screen and settles, so the load has finished before the caller
        // looks.
        m_screen = std::make_shared<VisitorNetWorkSwitchOnViewController>();
        m_fixture->show(m_screen);
        m_fixture->settle();
        return m_screen.get();
    }
    void tapSwitch(VisitorNetWorkSwitchOnViewController* screen)
    {
        QTest::mouseClick(cellAt(screen, 0, 0)->wifiSwitch(), Qt::LeftButton);
        // Processing events lets the switch's handler run, so an alert or form change is there for
        // the next check without a settle.
        QCoreApplication::processEvents();
    }
    // Replaces the text of the name (row 0) or password (row 1) field and taps "完成".
    void type(VisitorNetWorkSwitchOnViewController* screen, int row, const QString& text)
    {
        // The fields are in section 1, and QVERIFY returns from this helper early when the cell is
        // missing.
        SettingWiFiCell* cell = cellAt(screen, 1, row);
        QVERIFY(cell);
        typeInto(cell->textfield(), text);
        // Tapping the field's finish control ends the edit as a user would.
        QTest::mouseClick(cell->textfield()->finish(), Qt::LeftButton);
    }

    std::unique_ptr<ScreenFixture> m_fixture;
    // Reset in cleanup before m_fixture, so the screen is released before the fixture that shows
    // it.
    std::shared_ptr<VisitorNetWorkSwitchOnViewController> m_screen;
};

QTEST_MAIN(TestVisitorNetwork)
#include "tst_visitor_network.moc"
