/*
 * Drives the app's settings screens against an emulated router and checks spinners, HUD status,
 * alerts, the screen stack and request counts when a screen is left while its reply is held back,
 * and when a send is tapped twice. Each test starts from init(), which builds a fresh
 * ScreenFixture, signs in the demo router and seeds the emulated state and AppState; cleanup()
 * releases any held reply and settles before tearing down. The two data-driven tests read rows
 * from cases() and sends(), whose lambdas open a screen, call hold() on the page to stall its next
 * reply, and trigger the request. The test then leaves the screen or taps again, calls release()
 * on the HeldReply, and lets settle() or runLateEnd() play out whatever the reply starts. Only
 * after that are the stack, spinners, HUD text and per-page request counts compared.
 */
#include "HeldReply.h"
#include "InternetFormDriver.h"
#include "ScreenFixture.h"
#include "TableGestures.h"
#include "WiFiScreenDriver.h"
#include "app/BaseNavigationController.h"
#include "emulator/EmulatedRouter.h"
#include "platform/Defaults.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AttachedProgressHUD.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "service/DefaultsKeys.h"
#include "service/NotificationNames.h"
#include "service/loaders/RouterWirelessManage.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"
#include "settings/FirstSettingNetworkViewController.h"
#include "settings/FirstSettingWiFiViewController.h"
#include "settings/LanReviseViewController.h"
#include "settings/ManageLoginTableViewCell.h"
#include "settings/ManageLoginViewController.h"
#include "settings/RouterAdminAccountViewController.h"
#include "settings/RouterInfoViewController.h"
#include "settings/RouterRenameViewController.h"
#include "settings/RouterSettingViewController.h"
#include "settings/SettingNetworkViewController.h"
#include "settings/SettingWiFiCell.h"
#include "settings/SettingWiFiViewController.h"
#include "settings/SettingsScreens.h"
#include "settings/VisitorNetWorkSwitchOnViewController.h"
#include "settings/WirelessExtensionViewController.h"
#include "settings/WirelessSearchViewController.h"
#include "settings/WirelessWireChannelViewController.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>

namespace {

// The MAC that init() stores in SQLite and sets as routerMac; saveBackup() and the stored checks
// look the router up by this same value.
const QString kMac = QStringLiteral("02:5A:7E:31:C4:10"); // the demo router
// The emulated router's admin password after init(); firstLoginRouter() replaces it with "admin",
// and the sign-in and backup cases use it again.
const QString kPassword = QStringLiteral("Vr-Pass_2024");
// Goes into the two new-password rows of the admin account screen; its stored check expects it on
// the router and its Base64 form in routerPwd.
const QString kNewPassword = QStringLiteral("Fresh_2025");
// Long enough for every restart wait of the folder (60 s at most) and its re-check.
constexpr int kLongestWaitMs = 61000;

using Scanned = EmulatedRouterState::ScannedNetwork;

// Builds one entry for the emulated router's scan lists; only ssid and safeMode vary between
// calls, everything else is fixed.
Scanned network(const QString& ssid, const QString& safeMode)
{
    Scanned n;
    n.ssid = ssid;
    // The last MAC byte is the SSID length in two decimal digits: "Cafe" gives aa:bb:cc:00:00:04
    // and "Lib" gives aa:bb:cc:00:00:03, so two SSIDs of equal length get the same MAC.
    n.mac = QStringLiteral("aa:bb:cc:00:00:%1").arg(ssid.size(), 2, 10, QLatin1Char('0'));
    n.intensity = 70;
    n.channel = 6;
    n.safeMode = safeMode;
    n.encryptionType = QStringLiteral("AES");
    return n;
}

// Requests of the page the router received; with an action, only those of that action.
int sent(const EmulatorServer& server, const QString& page, const QString& action = {})
{
    // Walks the log from requestsFor(page). Because hold() clears that log, a count only covers
    // requests made since the last hold.
    int count = 0;
    for (const EmulatorServer::Request& request : server.requestsFor(page))
        count += action.isEmpty() || request.value(QStringLiteral("action")) == action ? 1 : 0;
    return count;
}

// The shown button of the navigation bar by object name (the bar keeps covered screens' buttons, hidden).
QAbstractButton* barButton(ScreenFixture& fx, const QString& name)
{
    // Several buttons may share an object name, so the first visible one is returned. When none is
    // shown the result is nullptr, and tap() then fails on it.
    for (QAbstractButton* button : fx.nav()->navigationBar()->findChildren<QAbstractButton*>(name)) {
        if (button->isVisible())
            return button;
    }
    return nullptr;
}

void tap(QWidget* widget)
{
    // QVERIFY returns only from this helper, so a null widget marks the test failed while the
    // caller keeps running; callers that must stop check QTest::currentTestFailed() afterwards.
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Replaces the field's text as the user does: a tap, select all, the new text committed, editing ended.
void typeThenEndEditing(TextField* field, const QString& text)
{
    QVERIFY(field);
    // The click makes the field active. selectAll() then makes the committed string replace the
    // old text rather than being added to it.
    QTest::mouseClick(field, Qt::LeftButton);
    field->selectAll();
    // A committed input-method event inserts the whole string in one step, as a keyboard's commit
    // would.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(field, &commit);
    // Ends editing only after the text is in, as a user leaving the field would.
    field->resignFirstResponder();
}

// Scans dataArray() section by section and row by row, returning the first row whose title
// matches. A repeated title therefore resolves to its earliest position; no match gives nullopt,
// which the callers QVERIFY.
std::optional<IndexPath> rowTitled(const RouterSettingViewController* hub, const QString& title)
{
    const auto& data = hub->dataArray();
    for (int s = 0; s < data.size(); ++s) {
        for (int r = 0; r < data[s].size(); ++r) {
            if (data[s][r].title == title)
                return IndexPath { s, r };
        }
    }
    return std::nullopt;
}

// Serializes to single-line JSON, the form saveBackup() hands to the backup store.
QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// The settings screens and their overlays: a screen left while its request is out takes its spinner with
// it and its late reply shows nothing (a write still ends and stores its result); one request per intent
// whatever the taps; the wizard and repeater cases as a user meets them.
class TestSettingsOverlays : public QObject
{
    Q_OBJECT

    // A screen's request, started with its reply held back.
    struct Case
    {
        // The page whose request is held; after the late end, sent() must find exactly one request
        // for it (with action, if set).
        QString page;
        QString action; // empty: any request of the page
        QString spinner; // shown while it is out
        QString leave; // "back", "skip" ("跳过向导"), "pick" (a network of the scan list), "home" (the
                       // stack returns home under a modal overlay, as after the network-change alert)
        std::function<void()> start; // opens the screen and sends, holding the page
        std::function<void()> stored; // what a write left once its late end has run
    };

    // One send of a screen: its button, and where one follows, the way to its confirmation.
    struct Send
    {
        // The page and action that sent() counts, both while the reply is held and after it ends.
        QString page;
        QString action;
        bool confirmed = false; // each send puts up an alert whose "确定" (button 1) sends
        std::function<void()> open; // opens the screen, loaded and ready to send
        // Called twice by oneRequestPerIntent; each call stands for one user tap or selection.
        std::function<void()> send;
    };

private Q_SLOTS:
    // Runs before every test function and every data row, so no state from a previous row carries
    // over.
    void init()
    {
        m_fx = std::make_unique<ScreenFixture>();
        settings::registerScreens();
        ScreenFixture::openStore();
        m_fx->signInRouter();
        // Off for most tests; the scan-list pull and wizard Wi-Fi save paths turn it on for
        // themselves.
        Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, false);
        // Seeds the emulated router with the admin password, two 2.4 GHz networks ("Cafe" and
        // "Lib"), one 5 GHz network and a guest network that is on.
        m_fx->router().update([](EmulatedRouterState& s) {
            s.adminPassword = kPassword;
            s.scan24 = { network("Cafe", "WPA2PSK"), network("Lib", "WPA2PSK") };
            s.scan5 = { network("Fast5", "WPA2PSK") };
            s.guest = { true, QStringLiteral("Guest"), QStringLiteral("guestpass1") };
        });
        wifidriver::setBands(m_fx->router(), "on Home pass1234", "on Home5 pass5678");
        internetdriver::setWan(m_fx->router(), "DHCP 192.168.1.20 255.255.255.0 192.168.1.1 8.8.8.8 8.8.4.4");
        // Every routerStatus field the tests read back is set here, since cases such as
        // firstLoginRouter() and the admin sign-in change them during a test.
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.routerMac = kMac;
        status.routerUserName = QStringLiteral("admin");
        status.routerPwd = kPassword;
        status.routerLanIP = QStringLiteral("192.168.2.1");
        status.isRouterLogin = true;
        status.isRemote = false;
        status.setIsFristLogin(false);
        // The stored router row is what later checks look up by kMac; a failed insert fails the
        // test before any screen opens.
        QVERIFY(
            SQliteManage::sharedInstance().inserRouterInfoToSqilte(kMac, QString("书房"), QString("admin"), kPassword));
    }
    // A reply still held is released before settle(), so the fixture is not torn down with a
    // request outstanding. m_held is reset before m_fx because the held reply was installed in the
    // fixture's server.
    void cleanup()
    {
        if (m_held)
            m_held->release();
        m_fx->settle();
        m_held.reset();
        m_fx.reset();
    }

    // ---- a screen left while its request is out ---------------------------------------------------------

    void leavingWhileTheRequestIsOut_data()
    {
        // One row per key of cases(); QMap keys are sorted, so the rows run in alphabetical order
        // of their names.
        QTest::addColumn<QString>("name");
        for (const QString& name : cases().keys())
            QTest::newRow(qPrintable(name)) << name;
    }
    void leavingWhileTheRequestIsOut()
    {
        QFETCH(QString, name);
        // Names come from the same map, so value() always finds the entry here.
        const Case c = cases().value(name);
        c.start();
        // A failed QVERIFY inside start returns only from its lambda, so the test stops here
        // instead of asserting on a half-opened screen.
        if (QTest::currentTestFailed())
            return;
        // QTRY_VERIFY polls until m_held reports it is holding the request.
        QTRY_VERIFY(m_held && m_held->holding());
        // Lets the opening slide finish before the spinners are read.
        m_fx->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fx->spinners(), QStringList { c.spinner });
        // Recorded before leaving, so the next check proves this screen's class is no longer on
        // the stack.
        const QString left = m_fx->top()->className();

        leave(c.leave);
        QVERIFY(!m_fx->stack().contains(left));
        // The spinner has to go with the screen at once, before any reply arrives.
        QCOMPARE(m_fx->spinners(), QStringList());

        // A snapshot of the stack after leaving; the late reply and whatever it starts must leave
        // it unchanged.
        const QStringList stack = m_fx->stack();
        m_held->release();
        runLateEnd();
        QCOMPARE(m_fx->spinners(), QStringList());
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        QVERIFY(!ScreenFixture::topAlert());
        QCOMPARE(m_fx->stack(), stack);
        // A left screen's late reply must not refresh home; compare
        // theRepeaterConfirmedTwiceSendsOnce, where the screen stays and home refreshes once.
        QCOMPARE(m_fx->home()->refreshes, 0);
        // Exactly one request: leaving sent nothing more, and the late end retried nothing.
        QCOMPARE(sent(m_fx->server(), c.page, c.action), 1);
        // Empty for loads. For writes, it checks what the completed write left on the router and
        // in AppState.
        if (c.stored)
            c.stored();
    }

    // ---- one request per intent ---------------------------------------------------------------------------

    void oneRequestPerIntent_data()
    {
        // One row per key of sends(), in the same sorted order as the cases.
        QTest::addColumn<QString>("name");
        for (const QString& name : sends().keys())
            QTest::newRow(qPrintable(name)) << name;
    }
    // A second tap on the send button while the first request is out, and where a confirmation comes
    // up again, its "确定": the router gets one request.
    void oneRequestPerIntent()
    {
        QFETCH(QString, name);
        const Send s = sends().value(name);
        s.open();
        if (QTest::currentTestFailed())
            return;
        // Holding after open() lets the loads made while opening answer normally, so only the send
        // is stalled; hold() also clears the log, so the counts cover only the send.
        hold(s.page);
        s.send();
        // For a confirmed send, button 1 of the alert is what issues the request.
        if (s.confirmed)
            QVERIFY(ScreenFixture::answerAlert(1));
        // The second send comes while the first request is still held.
        s.send();
        // The confirmation may or may not come up again. If it does, it is answered too, and still
        // no second request may go out.
        if (s.confirmed && ScreenFixture::topAlert())
            QVERIFY(ScreenFixture::answerAlert(1));
        QTRY_VERIFY(m_held->holding());
        QCOMPARE(sent(m_fx->server(), s.page, s.action), 1);
        m_held->release();
        // After the reply has run its course, the count must still be one: nothing was queued to
        // go out later.
        m_fx->settle();
        QCOMPARE(sent(m_fx->server(), s.page, s.action), 1);
    }

    // The rename stores at once and goes back: a second "保存" stores and tells nothing more.
    void aRenameIsSavedOnce()
    {
        int posts = 0;
        // The observer context is a local QObject; it is removed from the notification center
        // before it goes out of scope.
        QObject context;
        NotificationCenter::shared().addObserver(QString(NotificationNames::Notifi_RouterSetting), &context,
                                                 [&posts](const QVariant&) { ++posts; });
        auto rename = std::make_shared<RouterRenameViewController>();
        m_fx->show(rename);
        // Sets the name row's content directly instead of typing into it.
        rename->array().value(0)->content = QStringLiteral("客厅");
        QAbstractButton* save = barButton(*m_fx, "navRightButton");
        // The two taps come back to back, before the pop's slide has run.
        tap(save);
        tap(save);
        m_fx->advance(SlideTransition::DurationMs);
        NotificationCenter::shared().removeObserver(&context);
        // posts counts Notifi_RouterSetting deliveries, so one means the second tap posted
        // nothing.
        QCOMPARE(posts, 1);
        QCOMPARE(m_fx->stack(), QStringList { "HomeStandIn" });
        // The message was for the screen below, and crosses the pop.
        QCOMPARE(ScreenFixture::hudStatus(), QString("保存成功"));
    }

    // ---- the cases of the issue ---------------------------------------------------------------------------

    // First login: the admin sign-in opens the wizard, whose load shows "检测网络中" (the sign-in screen
    // going out of view leaves it). Left by "跳过向导" or back before the load answers, the status goes
    // with the wizard, and its late reply shows nothing.
    void theWizardLeftWhileItDetects_data()
    {
        QTest::addColumn<QString>("leaveBy");
        QTest::addColumn<QStringList>("stackAfter");
        QTest::addColumn<bool>("firstLoginAfter");
        // Skipping ends first login and goes home. Going back keeps first login on and leaves the
        // sign-in screen on top.
        QTest::newRow("skip") << "skip" << QStringList { "HomeStandIn" } << false;
        QTest::newRow("back") << "back" << QStringList { "HomeStandIn", "ManageLoginViewController" } << true;
    }
    void theWizardLeftWhileItDetects()
    {
        QFETCH(QString, leaveBy);
        QFETCH(QStringList, stackAfter);
        QFETCH(bool, firstLoginAfter);
        // Puts the router and AppState in first login, so signing in with "admin" opens the
        // wizard.
        firstLoginRouter();
        auto login = std::make_shared<ManageLoginViewController>();
        m_fx->show(login);
        // The hold comes before signing in, so the wizard's networktype.asp load is the request
        // that stalls.
        hold("networktype.asp");
        signIn(login.get(), QStringLiteral("admin"));
        QTRY_VERIFY(m_held->holding());
        m_fx->advance(SlideTransition::DurationMs);
        // The sign-in screen stays under the wizard, which is why "back" lands on it.
        QCOMPARE(m_fx->stack(),
                 (QStringList { "HomeStandIn", "ManageLoginViewController", "FirstSettingNetworkViewController" }));
        QCOMPARE(m_fx->spinners(), QStringList { "检测网络中" });

        leave(leaveBy);
        QCOMPARE(m_fx->stack(), stackAfter);
        QCOMPARE(m_fx->spinners(), QStringList());
        QCOMPARE(ScreenFixture::hudStatus(), QString());

        m_held->release();
        m_fx->settle();
        QCOMPARE(m_fx->spinners(), QStringList());
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        QCOMPARE(m_fx->stack(), stackAfter);
        // Only "skip" clears first login; the late reply of the left wizard must not change it in
        // either row.
        QCOMPARE(AppState::shared().routerStatus.isFristLogin(), firstLoginAfter);
        QVERIFY(AppState::shared().routerStatus.isRouterLogin);
        // No networktype.asp set was sent, so leaving the wizard stored no network settings.
        QCOMPARE(sent(m_fx->server(), "networktype.asp", "set"), 0);
    }

    // The repeater left during its scan: "获取无线扩展信息中..." goes with it; "数据获取成功" never shows.
    void theRepeaterLeftDuringItsScan()
    {
        // Held before showing, because the repeater starts its scan as it opens.
        hold("wirelessapget.asp");
        m_fx->show(std::make_shared<WirelessExtensionViewController>());
        QTRY_VERIFY(m_held->holding());
        QCOMPARE(m_fx->spinners(), QStringList { "获取无线扩展信息中..." });
        leave("back");
        QCOMPARE(m_fx->stack(), QStringList { "HomeStandIn" });
        QCOMPARE(m_fx->spinners(), QStringList());
        m_held->release();
        m_fx->settle();
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        QCOMPARE(m_fx->spinners(), QStringList());
    }

    // In the scan list, a network picked while a pull scans: the list goes back with the pick and its
    // "加载中"; the late scan changes nothing on the repeater and shows nothing.
    void aNetworkPickedWhileThePullScans()
    {
        // Turned on for this test only; init() turns it off again for the next.
        Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, true);
        WirelessExtensionViewController* repeater = openRepeater();
        WirelessSearchViewController* list = openScanList(repeater);
        QVERIFY(list);
        // The 2.4 GHz list now holds only "Later", so if the late scan reached the list or the
        // repeater, "Cafe" would be replaced.
        m_fx->router().update([](EmulatedRouterState& s) { s.scan24 = { network("Later", "WPA2PSK") }; });
        hold("wirelessapget.asp");
        // A drag on the 2.4 GHz table starts the pull scan whose reply is held.
        dragTable(list->tableView24(), 150);
        QTRY_VERIFY(m_held->holding());
        QCOMPARE(m_fx->spinners(), QStringList { "加载中" });

        // "pick" taps row 0,0, which still shows "Cafe" from the scan answered while opening.
        leave("pick");
        QCOMPARE(m_fx->top(), static_cast<ViewController*>(repeater));
        QCOMPARE(m_fx->spinners(), QStringList());
        QVERIFY(repeater->wifiInfo());
        QCOMPARE(repeater->wifiInfo()->SSID.text(), QString("Cafe"));

        m_held->release();
        m_fx->settle();
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        QCOMPARE(m_fx->top(), static_cast<ViewController*>(repeater));
        QCOMPARE(repeater->wifiInfo()->SSID.text(), QString("Cafe"));
        // Section 1, item 0 of the repeater's funcList1 must show the pick as well, not the late
        // scan's network.
        QCOMPARE(repeater->funcList1().value(1).value(0)->content, QString("Cafe"));
    }

    // The repeater's "保存" → "确定" done twice: one set, one wait of 60 s, one re-check, then home.
    void theRepeaterConfirmedTwiceSendsOnce()
    {
        WirelessExtensionViewController* repeater = openRepeater();
        // Switches the repeater on, so openScanList() finds it on and does not tap the switch
        // again.
        tap(repeater->extensionSwitch());
        WirelessSearchViewController* list = openScanList(repeater);
        QVERIFY(list);
        // Picks "Cafe", the first 2.4 GHz network from init().
        tapRow(list->tableView24(), { 0, 0 });
        m_fx->advance(SlideTransition::DurationMs);
        // Row 1 of section 1 holds the password cell once the repeater is on and a network is
        // picked.
        auto* password = qobject_cast<SettingWiFiCell*>(repeater->tableView()->cellForRowAtIndexPath({ 1, 1 }));
        QVERIFY(password);
        typeThenEndEditing(password->textfield(), QStringLiteral("cafepass1"));
        hold("wandhcpsetup.asp");
        QAbstractButton* save = barButton(*m_fx, "navRightButton");
        tap(save);
        // Button 1 of the save confirmation sends the set that the hold stalls.
        QVERIFY(ScreenFixture::answerAlert(1));
        QTRY_VERIFY(m_held->holding());
        QCOMPARE(ScreenFixture::hudStatus(), QString("保存中..."));
        // A second "保存" tap while the set is held; it must not bring up another confirmation.
        tap(save);
        QVERIFY(!ScreenFixture::topAlert());

        m_held->release();
        m_fx->settle();
        QCOMPARE(ScreenFixture::hudStatus(), QString("设置成功"));
        QCOMPARE(sent(m_fx->server(), "wandhcpsetup.asp", "set"), 1);
        // The emulated router stored the whole repeater setting from the single set.
        const EmulatedRouterState::Repeater saved = m_fx->router().state().repeater;
        QVERIFY(saved.enabled);
        QCOMPARE(saved.ssid, QString("Cafe"));
        QCOMPARE(saved.password, QString("cafepass1"));
        // Plays out the restart wait after the save, then the login-status re-check that follows
        // it.
        runLateEnd();
        QCOMPARE(sent(m_fx->server(), "loginstatus.asp"), 1);
        QCOMPARE(m_fx->stack(), QStringList { "HomeStandIn" });
        // This screen was not left, so its end refreshes home once.
        QCOMPARE(m_fx->home()->refreshes, 1);
        // After the restart the app counts itself signed out of the router.
        QVERIFY(!AppState::shared().routerStatus.isRouterLogin);
        QCOMPARE(m_fx->spinners(), QStringList());
    }

private:
    // ---- the table of requests ----------------------------------------------------------------------------

    QMap<QString, Case> cases()
    {
        // Built before init() for the row names: everything is looked up when the case runs.
        const auto signedOut = [] { QVERIFY(!status().isRouterLogin); };
        // Each entry lists page, action, spinner, leave, start and stored, in the field order of
        // Case.
        QMap<QString, Case> table;
        // Loads at opening.
        table["router info load"]
            = { "parameterlist.asp",
                "get",
                "加载中",
                "back",
                [this] { holdThenShow("parameterlist.asp", std::make_shared<RouterInfoViewController>()); },
                {} };
        table["Internet load"]
            = { "networktype.asp",
                "get",
                "检测中...",
                "back",
                [this] { holdThenShow("networktype.asp", std::make_shared<SettingNetworkViewController>()); },
                {} };
        table["wizard Internet load"]
            = { "networktype.asp",
                "get",
                "检测网络中",
                "back",
                [this] { holdThenShow("networktype.asp", std::make_shared<FirstSettingNetworkViewController>()); },
                {} };
        // The same load as "wizard Internet load", but left with "skip", which must clear first
        // login; start sets it first because init() cleared it.
        table["wizard Internet load, skipped"]
            = { "networktype.asp",
                "get",
                "检测网络中",
                "skip",
                [this] {
                    status().setIsFristLogin(true);
                    holdThenShow("networktype.asp", std::make_shared<FirstSettingNetworkViewController>());
                },
                [] { QVERIFY(!status().isFristLogin()); } };
        // The wizard's Wi-Fi step loads when step one's Next is tapped, so step one is loaded
        // normally first and only the next wirelesssetup.asp request is held.
        table["wizard Wi-Fi load"] = { "wirelesssetup.asp",
                                       "get",
                                       "加载中",
                                       "back",
                                       [this] {
                                           auto step1 = std::make_shared<FirstSettingNetworkViewController>();
                                           showLoaded(step1);
                                           hold("wirelesssetup.asp");
                                           tapNext(step1.get());
                                       },
                                       {} };
        table["channels load"]
            = { "wirelesschannelsetup.asp",
                "get",
                "加载中...",
                "back",
                [this] {
                    holdThenShow("wirelesschannelsetup.asp", std::make_shared<WirelessWireChannelViewController>());
                },
                {} };
        table["Wi-Fi load"]
            = { "wirelesssetup.asp",
                "get",
                "加载中",
                "back",
                [this] { holdThenShow("wirelesssetup.asp", std::make_shared<SettingWiFiViewController>()); },
                {} };
        table["guest network load"]
            = { "GuestNetwork.asp",
                "get",
                "加载中",
                "back",
                [this] { holdThenShow("GuestNetwork.asp", std::make_shared<VisitorNetWorkSwitchOnViewController>()); },
                {} };
        table["repeater scan"]
            = { "wirelessapget.asp",
                "get",
                "获取无线扩展信息中...",
                "back",
                [this] { holdThenShow("wirelessapget.asp", std::make_shared<WirelessExtensionViewController>()); },
                {} };
        // The repeater and list open with their loads answered. Only the pull scan from dragging
        // the list is held, and the case leaves by picking a network.
        table["scan list pull"] = { "wirelessapget.asp",
                                    "get",
                                    "加载中",
                                    "pick",
                                    [this] {
                                        Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, true);
                                        WirelessSearchViewController* list = openScanList(openRepeater());
                                        QVERIFY(list);
                                        hold("wirelessapget.asp");
                                        dragTable(list->tableView24(), 150);
                                    },
                                    {} };
        // Detection: a modal overlay over the stack, so the stack goes home under it.
        table["Internet detection"] = { "WanDetection.asp",
                                        "get",
                                        "检测中...",
                                        "home",
                                        [this] {
                                            // The screen is loaded first; then the driver's pick
                                            // sends WanDetection.asp, whose reply is held.
                                            auto screen = std::make_shared<SettingNetworkViewController>();
                                            showLoaded(screen);
                                            hold("WanDetection.asp");
                                            internetdriver::pick(*m_fx, screen.get(), 3);
                                        },
                                        {} };
        table["wizard detection"] = { "WanDetection.asp",
                                      "get",
                                      "检测网络中",
                                      "home",
                                      [this] {
                                          auto screen = std::make_shared<FirstSettingNetworkViewController>();
                                          showLoaded(screen);
                                          hold("WanDetection.asp");
                                          internetdriver::pick(*m_fx, screen.get(), 3);
                                      },
                                      {} };
        // Writes.
        table["admin sign-in"] = { "login.asp",
                                   "",
                                   "登录中",
                                   "back",
                                   [this] {
                                       // Signed out with no stored password, so the sign-in must
                                       // log in with kPassword and the stored check can see
                                       // routerPwd set from it.
                                       status().isRouterLogin = false;
                                       status().routerPwd.reset();
                                       auto login = std::make_shared<ManageLoginViewController>();
                                       m_fx->show(login);
                                       hold("login.asp");
                                       signIn(login.get(), kPassword);
                                   },
                                   [] {
                                       QVERIFY(status().isRouterLogin);
                                       QCOMPARE(status().routerPwd, std::optional(kPassword));
                                       QVERIFY(SQliteManage::sharedInstance().isExistByRouterMac(kMac));
                                   } };
        table["admin restore"] = { "routeradminsetup.asp",
                                   "set",
                                   "恢复备份中",
                                   "home",
                                   [this] {
                                       // First login plus a stored backup makes the sign-in end
                                       // with an alert titled "恢复"; its button 1 sends the held
                                       // routeradminsetup.asp set.
                                       firstLoginRouter();
                                       saveBackup();
                                       auto login = std::make_shared<ManageLoginViewController>();
                                       m_fx->show(login);
                                       signIn(login.get(), QStringLiteral("admin"));
                                       // Lets the sign-in's requests answer, so the restore alert
                                       // is up before the hold.
                                       m_fx->settle();
                                       AlertView* prompt = ScreenFixture::topAlert();
                                       QVERIFY(prompt);
                                       QCOMPARE(prompt->title(), QString("恢复"));
                                       hold("routeradminsetup.asp");
                                       QVERIFY(ScreenFixture::answerAlert(1));
                                   },
                                   [this] {
                                       QVERIFY(!status().isFristLogin());
                                       // Restoring also sends the backup's network type as one
                                       // networktype.asp set, counted after the late end.
                                       QCOMPARE(sent(m_fx->server(), "networktype.asp", "set"), 1);
                                   } };
        table["reboot"] = { "reboot.asp",
                            "reboot",
                            "加载中...",
                            "home",
                            [this] {
                                // The hub is loaded before the hold, so only the reboot request is
                                // stalled.
                                RouterSettingViewController* hub = openHub();
                                hold("reboot.asp");
                                tapHubRow(hub, "重启路由器");
                                QVERIFY(ScreenFixture::answerAlert(1));
                            },
                            [this, signedOut] {
                                signedOut();
                                QCOMPARE(sent(m_fx->server(), "loginstatus.asp"), 1);
                            } };
        table["factory reset"] = { "loaddefault.asp",
                                   "loaddefault",
                                   "加载中...",
                                   "home",
                                   [this] {
                                       RouterSettingViewController* hub = openHub();
                                       hold("loaddefault.asp");
                                       tapHubRow(hub, "恢复出厂设置");
                                       // After the first alert is declined, button 1 of the next
                                       // alert confirms the reset itself.
                                       QVERIFY(ScreenFixture::answerAlert(0)); // no backup
                                       QVERIFY(ScreenFixture::answerAlert(1));
                                   },
                                   [this, signedOut] {
                                       signedOut();
                                       // firstLogin on the emulated router shows the reset went
                                       // through even though its screen was left.
                                       QVERIFY(m_fx->router().state().firstLogin);
                                   } };
        table["backup before a reset"] = { "networktype.asp",
                                           "get",
                                           "备份中",
                                           "home",
                                           [this] {
                                               // Runs the router network check to its end first; in
                                               // this case button 1 of the hub's first alert starts
                                               // the backup, which reads networktype.asp under
                                               // "备份中".
                                               RouterWirelessManage::sharedClient().startCheckRouterNetWork();
                                               m_fx->settle();
                                               RouterSettingViewController* hub = openHub();
                                               hold("networktype.asp");
                                               tapHubRow(hub, "恢复出厂设置");
                                               QVERIFY(ScreenFixture::answerAlert(1));
                                           },
                                           [this] {
                                               QVERIFY(SQliteManage::sharedInstance().isExistRouterMacByDataDB(kMac));
                                               // No loaddefault.asp went out: leaving during the
                                               // backup also stops the reset that would follow it.
                                               QCOMPARE(sent(m_fx->server(), "loaddefault.asp"), 0);
                                           } };
        table["LAN save"] = { "LANIP.asp",
                              "set",
                              "正在保存...",
                              "home",
                              [this] {
                                  // Reuses the LAN save's open(), so both tables drive the same
                                  // screen state; the send and its confirmation are then done
                                  // here.
                                  sends().value("LAN save").open();
                                  hold("LANIP.asp");
                                  tapRight();
                                  QVERIFY(ScreenFixture::answerAlert(1));
                              },
                              [this, signedOut] {
                                  signedOut();
                                  QCOMPARE(m_fx->router().state().lanIp, QString("10.0.0.1"));
                              } };
        table["admin password save"]
            = { "routeradminsetup.asp",
                "set",
                "正在保存...",
                "back",
                [this] {
                    // This save has no confirmation, so the tap alone sends the held set.
                    sends().value("admin password save").open();
                    hold("routeradminsetup.asp");
                    tapRight();
                },
                [this] {
                    QCOMPARE(m_fx->router().state().adminPassword, kNewPassword);
                    // routerPwd holds the Base64 of the UTF-8 password, the same encoding
                    // saveBackup() uses.
                    QCOMPARE(status().routerPwd, std::optional(QString::fromLatin1(kNewPassword.toUtf8().toBase64())));
                } };
        // The settings saves that restart the router's network: sent, then a modal overlay over the stack.
        const QStringList restarting { "Internet save", "wizard Wi-Fi save", "channels save", "Wi-Fi save",
                                       "guest network save" };
        // overlays[i] is the spinner of restarting[i]; the two lists must keep the same length and
        // order.
        const QStringList overlays { "正在保存...", "加载中...", "加载中...", "加载中...", "加载中..." };
        for (int i = 0; i < restarting.size(); ++i) {
            // Each restart case is built from its Send: start runs open, hold, send and button 1
            // of the confirmation, and the case leaves by going home.
            const Send s = sends().value(restarting[i]);
            // The lambda captures s by value, so it stays valid after this loop iteration ends.
            table[restarting[i]] = { s.page,
                                     s.action,
                                     overlays[i],
                                     "home",
                                     [this, s] {
                                         s.open();
                                         hold(s.page);
                                         s.send();
                                         QVERIFY(ScreenFixture::answerAlert(1));
                                     },
                                     signedOut };
        }
        // Replaces the shared signed-out check with one that also reads what this write stored.
        table["Wi-Fi save"].stored = [this, signedOut] {
            signedOut();
            QCOMPARE(m_fx->router().state().wifi24.ssid, QString("Attic"));
        };
        table["wizard Wi-Fi save"].stored = [this, signedOut] {
            signedOut();
            QVERIFY(!m_fx->router().state().firstLogin);
        };
        // The repeater's status lets the bar through: its back button still works.
        table["repeater save"] = { "wandhcpsetup.asp",
                                   "set",
                                   "保存中...",
                                   "back",
                                   [this] {
                                       // open() sets the repeater on in the router and taps its
                                       // switch off, so the save sends the switched-off setting.
                                       sends().value("repeater save").open();
                                       hold("wandhcpsetup.asp");
                                       tapRight();
                                       QVERIFY(ScreenFixture::answerAlert(1));
                                   },
                                   [this, signedOut] {
                                       signedOut();
                                       // The router stored the repeater as off, as sent.
                                       QVERIFY(!m_fx->router().state().repeater.enabled);
                                   } };
        return table;
    }

    QMap<QString, Send> sends()
    {
        QMap<QString, Send> table;
        // Sign-in has no confirmation; open() only fills the password, and send taps the login
        // button.
        table["admin sign-in"] = { "login.asp", "", false,
                                   [this] {
                                       auto login = std::make_shared<ManageLoginViewController>();
                                       m_fx->show(login);
                                       typeThenEndEditing(passwordField(login.get()), kPassword);
                                   },
                                   [this] { tap(qobject_cast<ManageLoginViewController*>(m_fx->top())->loginBtn()); } };
        table["admin password save"] = { "routeradminsetup.asp", "set", false,
                                         [this] {
                                             auto screen = std::make_shared<RouterAdminAccountViewController>();
                                             m_fx->show(screen);
                                             // The first row gets the current password and the
                                             // next two the new one.
                                             const auto rows = screen->dataArray();
                                             rows[0]->content = kPassword;
                                             rows[1]->content = kNewPassword;
                                             rows[2]->content = kNewPassword;
                                         },
                                         [this] { tapRight(); } };
        // Reboot and the reset send through selectHubRow rather than a tap, so the second send
        // reaches the hub even under its overlay.
        table["reboot"]
            = { "reboot.asp", "reboot", true, [this] { openHub(); }, [this] { selectHubRow("重启路由器"); } };
        table["factory reset"] = { "loaddefault.asp", "loaddefault", true, [this] { openHub(); },
                                   [this] {
                                       selectHubRow("恢复出厂设置");
                                       // No backup: the reset's own confirmation comes next.
                                       if (AlertView* alert = ScreenFixture::topAlert();
                                           alert && alert->tag() == RouterSettingViewController::BackupAlertTag)
                                           QVERIFY(ScreenFixture::answerAlert(0));
                                   } };
        // Selecting the reset row offers the backup here, and the confirmation's button 1 starts
        // it.
        table["backup before a reset"]
            = { "networktype.asp", "get", true, [this] { openHub(); }, [this] { selectHubRow("恢复出厂设置"); } };
        table["LAN save"] = { "LANIP.asp", "set", true,
                              [this] {
                                  auto screen = std::make_shared<LanReviseViewController>();
                                  showLoaded(screen);
                                  // Types the new IP into the content field of cell 0,0 on the
                                  // loaded LAN screen.
                                  typeThenEndEditing(qobject_cast<ManageLoginTableViewCell*>(
                                                         screen->tableview()->cellForRowAtIndexPath({ 0, 0 }))
                                                         ->content(),
                                                     "10.0.0.1");
                              },
                              [this] { tapRight(); } };
        table["Internet save"]
            = { "networktype.asp", "set", true,
                [this] { showLoaded(std::make_shared<SettingNetworkViewController>()); }, [this] { tapRight(); } };
        // open() moves from step one to step two with every reply answered, and checks that step
        // two is on top.
        table["wizard Wi-Fi save"]
            = { "QuickStart.asp", "set", true,
                [this] {
                    Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, true);
                    auto step1 = std::make_shared<FirstSettingNetworkViewController>();
                    showLoaded(step1);
                    tapNext(step1.get());
                    m_fx->settle();
                    m_fx->advance(SlideTransition::DurationMs);
                    QCOMPARE(m_fx->top()->className(), QString("FirstSettingWiFiViewController"));
                },
                [this] {
                    auto* step2 = qobject_cast<FirstSettingWiFiViewController*>(m_fx->top());
                    QVERIFY(step2);
                    TableView* table = step2->tableView();
                    // Scrolls to the last section so the done button is on screen before the tap.
                    table->scrollToRowAtIndexPath({ table->numberOfSections() - 1, 0 }, TableView::ScrollPosition::Top,
                                                  false);
                    tap(step2->doneButton());
                } };
        table["channels save"]
            = { "wirelesschannelsetup.asp", "set", true,
                [this] { showLoaded(std::make_shared<WirelessWireChannelViewController>()); }, [this] { tapRight(); } };
        table["Wi-Fi save"] = { "wirelesssetup.asp", "set", true,
                                [this] {
                                    auto screen = std::make_shared<SettingWiFiViewController>();
                                    showLoaded(screen);
                                    // Renames the Wi-Fi through the driver; the "Wi-Fi save"
                                    // stored check expects this name on the router's 2.4 GHz band.
                                    wifidriver::act(screen.get(), "name=Attic");
                                },
                                [this] { tapRight(); } };
        table["guest network save"]
            = { "GuestNetwork.asp", "set", true,
                [this] { showLoaded(std::make_shared<VisitorNetWorkSwitchOnViewController>()); },
                [this] { tapRight(); } };
        // Switched off: the simplest valid send.
        table["repeater save"] = { "wandhcpsetup.asp", "set", true,
                                   [this] {
                                       // The router starts with the repeater on, so the screen
                                       // loads with it on and the switch tap turns it off.
                                       m_fx->router().update([](EmulatedRouterState& s) {
                                           s.repeater.enabled = true;
                                           s.repeater.ssid = QStringLiteral("Cafe");
                                           s.repeater.password = QStringLiteral("cafepass1");
                                           s.repeater.safeMode = QStringLiteral("WPA2PSK");
                                       });
                                       tap(openRepeater()->extensionSwitch());
                                   },
                                   [this] { tapRight(); } };
        return table;
    }

    // ---- driving ------------------------------------------------------------------------------------------

    // Holds back the reply to the page's next request until m_held->release(). The router's request
    // log starts afresh here.
    void hold(const QString& page)
    {
        // A previous hold is released first, so its reply is not left pending when m_held is
        // replaced.
        if (m_held)
            m_held->release();
        m_fx->server().clearLog();
        m_held = std::make_unique<HeldReply>();
        // Only this page's handler is replaced, with one HeldReply::firstOf builds around the
        // router's own handler.
        m_fx->server().setHandler(page, m_held->firstOf(m_fx->router().handler(), m_fx->router().handler()));
    }
    void holdThenShow(const QString& page, const std::shared_ptr<BaseViewController>& screen)
    {
        hold(page);
        m_fx->show(screen);
    }
    void showLoaded(const std::shared_ptr<BaseViewController>& screen)
    {
        // settle() lets the opening loads answer before the caller goes on.
        m_fx->show(screen);
        m_fx->settle();
    }
    void tapRight() { tap(barButton(*m_fx, "navRightButton")); }

    void leave(const QString& how)
    {
        // Anything other than "back", "skip" or "pick" pops to the root, under whatever modal
        // overlay is up.
        if (how == "back")
            tap(barButton(*m_fx, "navLeftButton"));
        else if (how == "skip")
            tapRight();
        else if (how == "pick")
            tapRow(qobject_cast<WirelessSearchViewController*>(m_fx->top())->tableView24(), { 0, 0 });
        else
            m_fx->nav()->popToRootViewControllerAnimated(true);
        // Each way ends with one slide duration, so the stack has changed before it is checked.
        m_fx->advance(SlideTransition::DurationMs);
    }

    // The late reply and whatever follows it: restart waits, re-checks, slides, fades.
    void runLateEnd()
    {
        // Delivers the released reply and whatever it starts at once.
        m_fx->settle();
        // kLongestWaitMs covers the longest restart wait; the settle after it runs the re-check
        // that the wait starts.
        m_fx->advance(kLongestWaitMs);
        m_fx->settle();
        // Leaves room for a slide, the HUD's fade and one more second, so no spinner or status is
        // still on its way out.
        m_fx->advance(SlideTransition::DurationMs + AttachedProgressHUD::FadeMs + 1000);
        m_fx->settle();
    }

    // The shared_ptr goes out of scope on return, so the raw pointer relies on show() keeping the
    // hub alive.
    RouterSettingViewController* openHub()
    {
        auto hub = std::make_shared<RouterSettingViewController>();
        showLoaded(hub);
        return hub.get();
    }
    // The hub's row selected as by a tap that reaches the screen, even under its loading overlay: its
    // confirmation comes up again, and it is the confirmation that must send nothing more.
    void selectHubRow(const QString& title)
    {
        // Calls didSelectRowAtIndexPath directly, skipping the table's hit testing.
        auto* hub = qobject_cast<RouterSettingViewController*>(m_fx->top());
        QVERIFY(hub);
        const std::optional<IndexPath> path = rowTitled(hub, title);
        QVERIFY(path);
        hub->didSelectRowAtIndexPath(hub->tableView(), *path);
    }
    static void tapHubRow(RouterSettingViewController* hub, const QString& title)
    {
        QVERIFY(hub);
        const std::optional<IndexPath> path = rowTitled(hub, title);
        QVERIFY(path);
        tapRow(hub->tableView(), *path);
    }

    WirelessExtensionViewController* openRepeater()
    {
        auto repeater = std::make_shared<WirelessExtensionViewController>();
        showLoaded(repeater);
        // Its scan's "数据获取成功" runs its time first.
        m_fx->advance(ProgressHUD::displayDurationForString(QStringLiteral("数据获取成功")));
        return repeater.get();
    }
    // The scan list, from the repeater's name row (shown once the repeater is switched on).
    WirelessSearchViewController* openScanList(WirelessExtensionViewController* repeater)
    {
        // The name row appears only when the switch is on, so the switch is tapped only if it is
        // off.
        if (!repeater->isNetWorkControl())
            tap(repeater->extensionSwitch());
        tapRow(repeater->tableView(), { 1, 0 });
        m_fx->advance(SlideTransition::DurationMs);
        // nullptr when the scan list is not on top; callers QVERIFY the result.
        return qobject_cast<WirelessSearchViewController*>(m_fx->top());
    }

    void tapNext(FirstSettingNetworkViewController* step1)
    {
        TableView* table = step1->tableView();
        // Scrolls to the last section so the Next button is on screen before the tap.
        table->scrollToRowAtIndexPath({ table->numberOfSections() - 1, 0 }, TableView::ScrollPosition::Top, false);
        tap(step1->nextButton());
    }

    static TextField* passwordField(ManageLoginViewController* login)
    {
        // Null when cell 0,0 is not a ManageLoginTableViewCell; typeThenEndEditing then fails on
        // it.
        auto* cell = qobject_cast<ManageLoginTableViewCell*>(login->tableView()->cellForRowAtIndexPath({ 0, 0 }));
        return cell ? cell->content() : nullptr;
    }
    static void signIn(ManageLoginViewController* login, const QString& password)
    {
        typeThenEndEditing(passwordField(login), password);
        tap(login->loginBtn());
    }

    // A router in its first login answers to its factory password.
    void firstLoginRouter()
    {
        m_fx->router().update([](EmulatedRouterState& s) {
            s.adminPassword = QStringLiteral("admin");
            s.firstLogin = true;
        });
        // AppState follows the router: first login is on and the app is signed out.
        AppState::shared().routerStatus.setIsFristLogin(true);
        AppState::shared().routerStatus.isRouterLogin = false;
    }
    // A restorable backup of the demo router: DHCP, no Wi-Fi passwords.
    static void saveBackup()
    {
        // The password is stored as Base64, the same form routerPwd takes after a password save.
        const QJsonObject account { { "USERNAME", "admin" },
                                    { "PASSWORD", QString::fromLatin1(kPassword.toUtf8().toBase64()) },
                                    { "MAC", kMac } };
        const QJsonObject network { { "NetworkType", "DHCP" } };
        // Only the 2.4 GHz name and status; the backup has no Wi-Fi passwords.
        const QJsonObject wifi { { "ssid_24g", "Home" }, { "status_24g", "ON" } };
        QVERIFY(SQliteManage::sharedInstance().saveRouterBackUpDataDB(kMac, compact(account), compact(network),
                                                                      compact(wifi)));
    }

    // A shorthand for the shared routerStatus used by the table lambdas, which run long after
    // cases() has returned.
    static RouterStatusModel& status() { return AppState::shared().routerStatus; }

    // Rebuilt in init() for every test and every data row, and destroyed in cleanup().
    std::unique_ptr<ScreenFixture> m_fx;
    // The current hold: null until hold() first runs, replaced by each hold(), and released in
    // cleanup().
    std::unique_ptr<HeldReply> m_held;
};

// Generates main(), which runs each private slot as a test, with init() and cleanup() around every
// function and data row.
QTEST_MAIN(TestSettingsOverlays)
#include "tst_settings_overlays.moc"
