/*
 * Drives SettingWiFiViewController end to end against an emulated router through ScreenFixture:
 * the nav right button, the confirmation, the set request, the wait, and the way home. init signs
 * the fixture in to the router, marks AppState as signed in and sets both bands to kA and kB. Each
 * test then opens the screen, edits it with act and saves with the tap and the confirmation in
 * save. Time moves only through the fixture's advance and settle, so each wait is checked to the
 * millisecond, and HeldReply keeps a reply back so an event can fall while a request is out.
 * Results come from the server's request log, the router's bands, the nav stack, the loading
 * overlay, the HUD and UsageAnalyticsClient's events.
 */
#include "HeldReply.h"
#include "RequestOutcome.h"
#include "ScreenFixture.h"
#include "TableGestures.h"
#include "WiFiScreenDriver.h"
#include "app/BaseNavigationController.h"
#include "app/LoadingProgress.h"
#include "app/ScreenFactory.h"
#include "emulator/EmulatedRouter.h"
#include "platform/Scheduler.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/records/AppState.h"
#include "settings/SettingWiFiViewController.h"
#include "settings/SettingsScreens.h"

#include <QLabel>
#include <QPointer>
#include <QtTest>

using namespace wifidriver;

namespace {

// save() confirms an alert only when its message is exactly this text.
const QString kConfirm = QStringLiteral("无线网络将重启，并导致设备暂时失去此连接，是否修改？");
// The two bands as init sets them, in the same form bands() returns and kSaved joins with " | ".
const QString kA = QStringLiteral("on Home pass1234");
const QString kB = QStringLiteral("on Home5 pass5678");
// Six pairs for a save that renames the 2.4 GHz network to Attic; the 5 GHz pairs repeat kB, so
// the set carries both bands.
const QStringList kSent { "STATUS=ON",    "SSID=Attic",    "PASSWORD=pass1234",
                          "STATUS_5G=ON", "SSID_5G=Home5", "PASSWORD_5G=pass5678" };
// kA with the name changed to Attic, then kB unchanged.
const QString kSaved = QStringLiteral("on Attic pass1234 | on Home5 pass5678");

// Another screen over home, to see that a save whose screen is gone moves nothing.
class CoverStandIn final : public BaseViewController
{
    Q_OBJECT
};

int rechecks(const EmulatorServer& server)
{
    // The re-check after the restart is a request for loginstatus.asp, so this reads 0 before the
    // wait ends and 1 after.
    return int(server.requestsFor(QStringLiteral("loginstatus.asp")).size());
}

// The text of the loading overlay over the stack, or "" when there is none.
QString overlayText(QWidget* host)
{
    // findChild gives the first LoadingProgress under host; a hidden overlay counts as none.
    const QPointer<LoadingProgress> overlay = host->findChild<LoadingProgress*>();
    return overlay && overlay->isVisible() ? overlay->status()->text() : QString();
}

void tapThroughWindow(QWidget* widget)
{
    QWidget* window = widget->window();
    // The click is given to the window at the widget's centre, so Qt's hit testing decides which
    // widget takes it.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, widget->rect().center()));
    QCoreApplication::processEvents();
}

} // namespace

// The Wi-Fi save from "保存" to its end: the restart wait and the way home, a remote router, refusals,
// failures and events, a save before the settings have loaded, a save whose screen is gone, the
// enveloped request, and dragging the form.
class TestSettingWiFiSave : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        // The screens are registered before any test makes one through ScreenFactory::make.
        settings::registerScreens();
        // Starts each test with an empty event list, so outcomesAndEvents can compare the whole
        // list.
        UsageAnalyticsClient::reset();
        m_fixture->signInRouter();
        AppState::shared().routerStatus.isRouterLogin = true;
        setBands(m_fixture->router(), kA, kB);
    }
    void cleanup()
    {
        // Pending replies and timers run while the screen still exists, before the screen and then
        // the fixture go.
        m_fixture->settle();
        m_screen.reset();
        m_fixture.reset();
    }

    // A local router: confirmed, "重启中..." for 25 s, the re-check, then home, refreshed, signed out
    // of the router, whatever the re-check found.
    void aLocalSaveWaitsForTheRestartThenGoesHome_data()
    {
        QTest::addColumn<bool>("routerBack"); // the re-check gets an answer
        QTest::newRow("router back") << true;
        QTest::newRow("router not back") << false;
    }
    void aLocalSaveWaitsForTheRestartThenGoesHome()
    {
        QFETCH(bool, routerBack);
        EmulatorServer& server = m_fixture->server();
        if (!routerBack)
            server.setFault("loginstatus.asp", { 0, 0, std::nullopt, true });
        SettingWiFiViewController* screen = open();
        act(screen, "name=Attic");
        QVERIFY(m_fixture->tapNavRightButton());
        AlertView* alert = ScreenFixture::topAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QString("提示"));
        QCOMPARE(alert->message(), kConfirm);
        QCOMPARE(alert->numberOfButtons(), 2);
        QCOMPARE(alert->buttonTitleAtIndex(0), QString("取消"));
        QCOMPARE(alert->buttonTitleAtIndex(1), QString("确定"));
        if (routerBack)
            m_fixture->saveScreen("SettingWiFiViewController", "confirm");
        // Button 1 is the second of the two buttons checked above.
        QVERIFY(ScreenFixture::answerAlert(1));
        QWidget* host = m_fixture->nav()->view();
        // Before settle, the set is still out and the overlay shows the loading text.
        QCOMPARE(overlayText(host), QString("加载中..."));

        m_fixture->settle();
        QCOMPARE(setPairs(server), kSent);
        QCOMPARE(bands(m_fixture->router()), kSaved);
        QCOMPARE(overlayText(host), QString("重启中..."));
        // One millisecond short of the wait, which with 25 s is 24999 ms: nothing has been
        // re-checked and the screen is still shown, signed in.
        m_fixture->advance(SettingWiFiViewController::RestartSeconds * 1000 - 1);
        QCOMPARE(rechecks(server), 0);
        QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "SettingWiFiViewController" }));
        QVERIFY(AppState::shared().routerStatus.isRouterLogin);

        m_fixture->advance(1);
        // The last millisecond starts the re-check; QTRY waits until the server has logged it.
        QTRY_COMPARE(rechecks(server), 1);
        m_fixture->settle();
        // The pop is animated, so the stack is read only after the transition's full duration.
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
        QCOMPARE(m_fixture->home()->refreshes, 1);
        QVERIFY(!AppState::shared().routerStatus.isRouterLogin);
        QCOMPARE(overlayText(host), QString());
        // Still one re-check, so nothing sends another after the pop.
        QCOMPARE(rechecks(server), 1);
        QCOMPARE(ScreenFixture::hudStatus(), QString());
    }

    void cancellingTheConfirmationKeepsTheForm()
    {
        SettingWiFiViewController* screen = open();
        act(screen, "name=Attic");
        QVERIFY(m_fixture->tapNavRightButton());
        // Button 0 declines, so nothing is sent.
        QVERIFY(ScreenFixture::answerAlert(0));
        m_fixture->settle();
        QCOMPARE(setRequests(m_fixture->server()), 0);
        // The form still shows the edited name Attic.
        QCOMPARE(shownRows(screen), QString("2.4G Wi-Fi:on Attic pass1234 | 5G Wi-Fi:on Home5 pass5678"));
        QCOMPARE(overlayText(m_fixture->nav()->view()), QString());
    }

    // Popped while the set is out or during the wait, the screen shows nothing and moves no screen, but
    // the save runs to its end: the router changes, the re-check runs, the sign-in is cleared. The
    // screen goes once its last callback has run.
    void aSaveOutlivesItsScreen_data()
    {
        QTest::addColumn<bool>("duringWait"); // else while the set is out
        QTest::newRow("popped while the set is out") << false;
        QTest::newRow("popped during the wait") << true;
    }
    void aSaveOutlivesItsScreen()
    {
        QFETCH(bool, duringWait);
        EmulatorServer& server = m_fixture->server();
        SettingWiFiViewController* screen = open();
        act(screen, "name=Attic");
        // Used only in the "while the set is out" row; in the other row it holds nothing and
        // release does nothing.
        HeldReply held;
        if (duringWait) {
            save();
            // 10 s is inside the restart wait, so the pop below falls during it.
            m_fixture->advance(10000);
        } else {
            server.setHandler("wirelesssetup.asp",
                              held.firstOf(m_fixture->router().handler(), m_fixture->router().handler()));
            QVERIFY(m_fixture->tapNavRightButton());
            QVERIFY(ScreenFixture::answerAlert(1));
            // Waits until the held handler reports that the set has arrived and is being kept.
            QTRY_VERIFY(held.holding());
        }
        screen->popSelfAnimated(false);
        // With another screen on top, a move made by the popped screen would show up in the stack.
        m_fixture->nav()->pushViewController(std::make_shared<CoverStandIn>(), false);
        const std::weak_ptr<SettingWiFiViewController> watched = m_screen;
        // After the reset, watched reads expired only once nothing else owns the screen.
        m_screen.reset();

        held.release();
        m_fixture->settle();
        QCOMPARE(bands(m_fixture->router()), kSaved);
        // The screen is still owned while its save is unfinished.
        QVERIFY(!watched.expired());
        m_fixture->advance(SettingWiFiViewController::RestartSeconds * 1000);
        m_fixture->settle();
        // The whole wait, then the re-check's reply, then the transition time, so any pop would
        // have finished.
        m_fixture->advance(SlideTransition::DurationMs);

        QCOMPARE(rechecks(server), 1);
        QVERIFY(!AppState::shared().routerStatus.isRouterLogin);
        QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "CoverStandIn" }));
        // The stack and home are untouched: the popped screen moved nothing.
        QCOMPARE(m_fixture->home()->refreshes, 0);
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        QCOMPARE(overlayText(m_fixture->nav()->view()), QString());
        // QTRY, because the last owner lets go only after its final callback has run.
        QTRY_VERIFY(watched.expired());
    }

    // A remote router: no question, the overlay for 5 s, then back; no re-check, the sign-in kept.
    void aRemoteSaveGoesBackAfterFiveSeconds()
    {
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.isRemote = true;
        // The remote address points at the emulator, so the remote path reaches the same server.
        status.routerRemoteIp = m_fixture->env().emulatorAddress();
        SettingWiFiViewController* screen = open();
        act(screen, "name=Attic");
        QVERIFY(m_fixture->tapNavRightButton());
        // A remote save is sent without a confirmation.
        QVERIFY(!ScreenFixture::topAlert());
        m_fixture->settle();
        QCOMPARE(bands(m_fixture->router()), kSaved);

        QWidget* host = m_fixture->nav()->view();
        // One millisecond before RemoteCloseMs the overlay is still up and the screen still shown.
        m_fixture->advance(SettingWiFiViewController::RemoteCloseMs - 1);
        QCOMPARE(overlayText(host), QString("加载中..."));
        QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "SettingWiFiViewController" }));
        m_fixture->advance(1);
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
        QCOMPARE(overlayText(host), QString());
        QVERIFY(status.isRouterLogin);
        QCOMPARE(m_fixture->home()->refreshes, 0);
        // A full minute later there is still no re-check, so the remote path never starts one.
        m_fixture->advance(60000);
        m_fixture->settle();
        QCOMPARE(rechecks(m_fixture->server()), 0);
    }

    void outcomesAndEvents_data()
    {
        QTest::addColumn<bool>("oneKeyCheck"); // made by ScreenFactory with isOneKeyCheckLogin
        QTest::addColumn<QString>("router"); // "saves", "refuses" (the sign-in lapsed), "no answer"
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("events");
        const QStringList saved { "WIFI_MODIFY_START", "WIFI_MODIFY_SUCCESS" };
        const QStringList failed { "WIFI_MODIFY_START", "WIFI_MODIFY_FAIL" };
        // With the one-key check, both start events come before both result events.
        const QStringList savedTwice { "WIFI_MODIFY_START", "PHY_WIFI_MODIFY_START", "WIFI_MODIFY_SUCCESS",
                                       "PHY_WIFI_MODIFY_SUCCESS" };
        const QStringList failedTwice { "WIFI_MODIFY_START", "PHY_WIFI_MODIFY_START", "WIFI_MODIFY_FAIL",
                                        "PHY_WIFI_MODIFY_FAIL" };
        QTest::newRow("saved") << false << "saves"
                               << "" << saved;
        QTest::newRow("refused") << false << "refuses"
                                 << "设置失败" << failed;
        QTest::newRow("no answer") << false << "no answer"
                                   << "设置超时" << failed;
        QTest::newRow("one-key check, saved") << true << "saves"
                                              << "" << savedTwice;
        QTest::newRow("one-key check, refused") << true << "refuses"
                                                << "设置失败" << failedTwice;
        QTest::newRow("one-key check, no answer") << true << "no answer"
                                                  << "设置超时" << failedTwice;
    }
    void outcomesAndEvents()
    {
        QFETCH(bool, oneKeyCheck);
        QFETCH(QString, router);
        QFETCH(QString, message);
        QFETCH(QStringList, events);
        if (oneKeyCheck) {
            // Made through ScreenFactory, so the test covers the flag being passed in by name.
            m_screen = std::dynamic_pointer_cast<SettingWiFiViewController>(
                ScreenFactory::make(QStringLiteral("SettingWiFiViewController"), { { "isOneKeyCheckLogin", true } }));
            QVERIFY(m_screen);
            QVERIFY(m_screen->isOneKeyCheckLogin());
        } else {
            m_screen = std::make_shared<SettingWiFiViewController>();
            QVERIFY(!m_screen->isOneKeyCheckLogin());
        }
        m_fixture->show(m_screen);
        // Lets the settings load finish before the fault or sign-out below, so only the set is
        // affected.
        m_fixture->settle();
        SettingWiFiViewController* screen = m_screen.get();
        if (router == "refuses")
            m_fixture->router().signOutAll();
        if (router == "no answer")
            m_fixture->server().setFault("wirelesssetup.asp", { 0, 0, std::nullopt, true });
        act(screen, "name=Attic");
        save();

        QCOMPARE(ScreenFixture::hudStatus(), message);
        QCOMPARE(UsageAnalyticsClient::events(), events);
        // Exactly one set request is sent, whatever the outcome.
        QCOMPARE(setRequests(m_fixture->server()), 1);
        if (router == "saves") {
            QCOMPARE(overlayText(m_fixture->nav()->view()), QString("重启中..."));
            // On success the screen is in its restart wait; cleanup's settle runs what remains.
            return;
        }
        // The form stays as it was, and may be saved again.
        QCOMPARE(overlayText(m_fixture->nav()->view()), QString());
        // A failed save leaves both bands on the router as init set them.
        QCOMPARE(bands(m_fixture->router()), kA + " | " + kB);
        QCOMPARE(shownRows(screen), QString("2.4G Wi-Fi:on Attic pass1234 | 5G Wi-Fi:on Home5 pass5678"));
        m_fixture->server().clearFaults();
        // Clearing the faults and signing in again lets the second save go through.
        m_fixture->signInRouter();
        save();
        // The second save writes Attic, so the form kept the edit through the failure.
        QCOMPARE(bands(m_fixture->router()), kSaved);
    }

    // Nothing is sent before a load has given the router's settings: the request would switch the
    // 2.4 GHz radio off with an empty name and password.
    void noSaveBeforeTheSettingsHaveLoaded_data()
    {
        QTest::addColumn<QString>("load"); // "slow", "no settings", "fails"
        QTest::addColumn<QString>("message"); // shown after "保存"
        QTest::newRow("load still running") << "slow"
                                            << "加载中";
        QTest::newRow("reply without settings") << "no settings"
                                                << "路由器无响应";
        QTest::newRow("load failed") << "fails"
                                     << "网络异常";
    }
    void noSaveBeforeTheSettingsHaveLoaded()
    {
        QFETCH(QString, load);
        QFETCH(QString, message);
        EmulatorServer& server = m_fixture->server();
        // A slow load is held back until the save has been tried.
        HeldReply held;
        if (load == "slow")
            server.setHandler("wirelesssetup.asp",
                              held.firstOf(m_fixture->router().handler(), m_fixture->router().handler()));
        if (load == "no settings")
            server.setFault("wirelesssetup.asp", { 0, 0, QByteArray(R"({"retWlanInfox":{}})"), false });
        if (load == "fails")
            server.setFault("wirelesssetup.asp", { 0, 0, std::nullopt, true });
        // Every fault is in place before the screen is shown, so the load is the request affected.
        m_screen = std::make_shared<SettingWiFiViewController>();
        m_fixture->show(m_screen);
        // A slow load is left out, so the screen is still loading when the save is tried.
        if (load != "slow")
            m_fixture->settle();
        QCOMPARE(ScreenFixture::hudStatus(), load == "slow" ? QString("加载中") : message);
        // Dismissed so the check after the tap sees only what the save shows.
        ProgressHUD::dismiss();

        QVERIFY(m_fixture->tapNavRightButton());
        // While the load is out, the save shows nothing; after a failed load it shows the same
        // message again.
        QCOMPARE(ScreenFixture::hudStatus(), load == "slow" ? QString() : message);
        QVERIFY(!ScreenFixture::topAlert());
        held.release();
        m_fixture->settle();
        // Releasing the load afterwards still sends no set.
        QCOMPARE(setRequests(server), 0);
        QCOMPARE(overlayText(m_fixture->nav()->view()), QString());
    }

    // A router with encryption gets the set in the content envelope, with the same pairs.
    void anEncryptingRouterGetsTheSetEnveloped()
    {
        m_fixture->router().setEncryption(true);
        // The router encrypts and AppState says so; the test sets both.
        AppState::shared().routerStatus.isSuportEncrypt = true;
        SettingWiFiViewController* screen = open();
        act(screen, "name=Attic");
        save();
        const auto requests = m_fixture->server().requestsFor(QStringLiteral("wirelesssetup.asp"));
        // The load and the set, and nothing else.
        QCOMPARE(requests.size(), 2);
        // The settings are read plain, before the router's capabilities are known.
        QVERIFY(!requests[0].enveloped);
        QVERIFY(requests[1].enveloped);
        // The new name does not appear in the set's query.
        QVERIFY(!requests[1].query.contains("Attic"));
        QCOMPARE(setPairs(m_fixture->server()), kSent);
        QCOMPARE(bands(m_fixture->router()), kSaved);
    }

    // A vertical drag begun on a row's field scrolls the form and edits nothing; a tap still edits,
    // and a tap still flips a switch.
    void theFormScrollsFromItsFields()
    {
        SettingWiFiViewController* screen = open();
        TableView* table = screen->tableView();
        // The field of the name row, as the form lays it out.
        QTextField* field = rowCell(screen, WiFiSettingModel::NameRow, true)->textfield();
        const QPoint from = field->rect().center();
        // A drag 120 px upward from the field's centre, with the finger not yet lifted.
        dragFinger(field, from, QPoint(0, -120), 16, false);
        QVERIFY(table->isDragging());
        QVERIFY(table->contentOffset().y() > 0);
        QWidget* window = field->window();
        // The finger is lifted through the window at the drag's end point.
        QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, field->mapTo(window, from) + QPoint(0, -120));
        QVERIFY(!field->isFirstResponder());
        // The drag brought up neither focus nor the keyboard.
        QVERIFY(!Keyboard::of(screen->view())->isShown());
        m_fixture->advance(2000);
        // Two seconds after release the form is back at the top.
        QCOMPARE(table->contentOffset(), QPoint(0, 0));
        QCOMPARE(shownRows(screen), QString("2.4G Wi-Fi:on Home pass1234 | 5G Wi-Fi:on Home5 pass5678"));

        // Looked up again after the scroll, so the tap reaches whichever cell now shows the name
        // row.
        field = rowCell(screen, WiFiSettingModel::NameRow, true)->textfield();
        tapThroughWindow(field);
        QVERIFY(field->isFirstResponder());
        tapThroughWindow(switchCell(screen, QStringLiteral("5G Wi-Fi"))->wifiSwitch());
        // A switched-off band shows no name or password.
        QCOMPARE(shownRows(screen), QString("2.4G Wi-Fi:on Home pass1234 | 5G Wi-Fi:off"));
    }

private:
    SettingWiFiViewController* open()
    {
        m_screen = std::make_shared<SettingWiFiViewController>();
        m_fixture->show(m_screen);
        // Settled, so the router's settings have loaded before a test edits or saves.
        m_fixture->settle();
        return m_screen.get();
    }
    // "保存", confirmed when the screen asks, and the reply.
    void save()
    {
        QVERIFY(m_fixture->tapNavRightButton());
        AlertView* alert = ScreenFixture::topAlert();
        // A remote save shows no alert, and any alert with another message is left as it is.
        if (alert && alert->message() == kConfirm)
            QVERIFY(ScreenFixture::answerAlert(1));
        // Runs the set request and its reply before the caller checks.
        m_fixture->settle();
    }

    std::unique_ptr<ScreenFixture> m_fixture;
    std::shared_ptr<SettingWiFiViewController> m_screen;
};

// Builds the application's main, which runs every slot of this class with its data rows.
QTEST_MAIN(TestSettingWiFiSave)
#include "tst_setting_wifi_save.moc"
