/*
 * Drives SettingNetworkViewController's save against the fixture's emulated router. Each case
 * opens the screen on a WAN given as a string, replays form actions, taps the right navigation
 * button and answers the confirmation alert. It then checks the pairs sent to networktype.asp, the
 * router's WAN, the analytics events, the overlay text and the navigation stack. init builds a
 * fresh ScreenFixture per test, and time moves only through advance, so the restart wait and the
 * slide can be checked at their exact edges. The screen is held in m_screen as a shared pointer,
 * so a test can drop its own reference and watch with a weak_ptr whether a running save keeps the
 * screen alive.
 */
#include "HeldReply.h"
#include "InternetFormDriver.h"
#include "ScreenFixture.h"
#include "app/BaseNavigationController.h"
#include "emulator/EmulatedRouter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/SlideTransition.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/records/AppState.h"
#include "settings/SettingNetworkViewController.h"
#include "settings/SettingsScreens.h"

#include <QtTest>

using namespace internetdriver;

namespace {

// The alert message expected once a save has passed its check; it is compared exactly.
const QString kConfirm = QStringLiteral("无线网络将重启，并导致设备暂时失去此连接，是否修改？");
// WAN strings for setWan: the type, then ip, mask, gateway, dns1 and dns2.
const QString kDhcpWan = QStringLiteral("DHCP 192.168.1.20 255.255.255.0 192.168.1.1 8.8.8.8 8.8.4.4");
const QString kPppoeWan = QStringLiteral("PPPOE 10.1.2.3 255.255.255.255 10.1.2.1 9.9.9.9 -");

// Another screen over home, to see that a save whose screen is gone moves nothing.
class CoverStandIn final : public BaseViewController
{
    Q_OBJECT
};

// Counts every loginstatus.asp request, which serves as the re-check after the restart wait: 0
// until the wait ends, 1 after it.
int rechecks(const EmulatorServer& server)
{
    return int(server.requestsFor(QStringLiteral("loginstatus.asp")).size());
}

// The pairs of every "set" request to networktype.asp, compared in order with a row's expected
// list.
QStringList setPairs(const EmulatorServer& server)
{
    return sentPairs(server, QStringLiteral("networktype.asp"), QStringLiteral("set"));
}

// The router's WAN as "TYPE account password | ip mask gateway dns1 dns2".
QString wanOf(const EmulatedRouter& router)
{
    const EmulatedRouterState::Wan w = router.state().wan;
    return QStringList { w.type, w.pppoeUsername, w.pppoePassword }.join(' ') + " | "
        + QStringList { w.ip, w.subnetMask, w.gateway, w.dns1, w.dns2 }.join(' ');
}

} // namespace

// The Internet settings save from "保存" to its end: the check's messages, the confirmation, the pairs
// sent, the restart wait and the way home, refusals, failures and events, and a save whose screen is
// gone.
class TestSettingNetworkSave : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The fixture comes first because every later step goes through it. Analytics are reset so
    // events() holds only this test's events.
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        settings::registerScreens();
        UsageAnalyticsClient::reset();
        m_fixture->signInRouter();
        // Set true so the cases can show that a finished save clears it, and that a failed save or
        // an unfinished wait leaves it set.
        AppState::shared().routerStatus.isRouterLogin = true;
        // This account and password reappear in the DHCP and STATIC "after" strings, which shows
        // that a non-PPPoE save leaves them on the router.
        m_fixture->router().update([](EmulatedRouterState& s) {
            s.wan.pppoeUsername = QStringLiteral("home0451");
            s.wan.pppoePassword = QStringLiteral("dial8842");
        });
    }
    // Settling first lets pending replies and timers run while the screen still exists; the screen
    // is dropped before the fixture it was shown in.
    void cleanup()
    {
        m_fixture->settle();
        m_screen.reset();
        m_fixture.reset();
    }

    // Each action is "pick <button>" on the type sheet or "type <form row> <text>".
    void aSavedChangeWaitsForTheRestartThenGoesHome_data()
    {
        QTest::addColumn<QString>("wan");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("after"); // the router's WAN afterwards
        // Coming from PPPoE, only NetworkType is sent, and the router keeps its old addresses and
        // account.
        QTest::newRow("DHCP needs no input")
            << kPppoeWan << QStringList { "pick 0" } << QStringList { "NetworkType=DHCP" }
            << "DHCP home0451 dial8842 | 10.1.2.3 255.255.255.255 10.1.2.1 9.9.9.9 ";
        // Rows 1 and 2 of the PPPoE form are the account and the password; SpecialPPPOE=0 goes
        // with them, and the addresses on the router are untouched.
        QTest::newRow("PPPoE as typed") << kDhcpWan << QStringList { "pick 1", "type 1 new0451", "type 2 pass#1" }
                                        << QStringList { "NetworkType=PPPOE", "SpecialPPPOE=0", "PPPOEUsername=new0451",
                                                         "PPPOEPassword=pass#1" }
                                        << "PPPOE new0451 pass#1 | 192.168.1.20 255.255.255.0 192.168.1.1 8.8.8.8 "
                                           "8.8.4.4";
        // Splitting "type 5 " gives "type", "5" and "", so row 5 is replaced with empty text.
        // WanDns2 is then left out of the pairs, and the router's dns2 becomes empty.
        QTest::newRow("static without an alternate DNS")
            << kDhcpWan << QStringList { "pick 2", "type 1 192.168.1.30", "type 5 " }
            << QStringList { "NetworkType=STATIC", "WanIp=192.168.1.30", "WanSubnetMask=255.255.255.0",
                             "WanGateWay=192.168.1.1", "WanDns1=8.8.8.8" }
            << "STATIC home0451 dial8842 | 192.168.1.30 255.255.255.0 192.168.1.1 8.8.8.8 ";
        // Static picked on a DHCP router starts from the loaded addresses, so typing only row 1
        // still sends all six address pairs.
        QTest::newRow("static with both DNS")
            << kDhcpWan << QStringList { "pick 2", "type 1 192.168.1.30" }
            << QStringList { "NetworkType=STATIC",     "WanIp=192.168.1.30", "WanSubnetMask=255.255.255.0",
                             "WanGateWay=192.168.1.1", "WanDns1=8.8.8.8",    "WanDns2=8.8.4.4" }
            << "STATIC home0451 dial8842 | 192.168.1.30 255.255.255.0 192.168.1.1 8.8.8.8 8.8.4.4";
    }
    void aSavedChangeWaitsForTheRestartThenGoesHome()
    {
        QFETCH(QString, wan);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, sent);
        QFETCH(QString, after);
        // open settles the load, so the form holds the router's values before the actions run.
        SettingNetworkViewController* screen = open(wan);
        act(screen, actions);
        QVERIFY(m_fixture->tapNavRightButton());
        AlertView* alert = ScreenFixture::topAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QString("提示"));
        QCOMPARE(alert->message(), kConfirm);
        QCOMPARE(alert->numberOfButtons(), 2);
        QCOMPARE(alert->buttonTitleAtIndex(0), QString("取消"));
        QCOMPARE(alert->buttonTitleAtIndex(1), QString("确定"));
        // Nothing may reach the router before the confirmation is answered.
        QCOMPARE(requests(m_fixture->server(), "networktype.asp", "set"), 0);
        // Button 1 is "确定"; the save starts here and shows its overlay at once, before any reply.
        QVERIFY(ScreenFixture::answerAlert(1));
        QWidget* host = m_fixture->nav()->view();
        QCOMPARE(overlayText(host), QString("正在保存..."));

        EmulatorServer& server = m_fixture->server();
        // Lets the set request and its reply complete.
        m_fixture->settle();
        QCOMPARE(setPairs(server), sent);
        QCOMPARE(wanOf(m_fixture->router()), after);
        QCOMPARE(UsageAnalyticsClient::events(), (QStringList { "WAN_MODIFY_START", "WAN_MODIFY_SUCCESS" }));
        QCOMPARE(overlayText(host), QString("重启中..."));
        // One millisecond short of the restart wait: no re-check yet, the screen is still on the
        // stack, and the sign-in flag is still set.
        m_fixture->advance(SettingNetworkViewController::RestartSeconds * 1000 - 1);
        QCOMPARE(rechecks(server), 0);
        QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "SettingNetworkViewController" }));
        QVERIFY(AppState::shared().routerStatus.isRouterLogin);

        // The last millisecond ends the wait and sends the re-check.
        m_fixture->advance(1);
        // The overlay goes when the wait ends, before the re-check has answered.
        QCOMPARE(overlayText(host), QString());
        // QTRY because the loginstatus.asp request reaches the server only through the event loop.
        QTRY_COMPARE(rechecks(server), 1);
        m_fixture->settle();
        // Runs the pop's slide to its end before the stack is compared.
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
        // Arriving home refreshes it once, and the finished save clears the sign-in flag without
        // leaving a message.
        QCOMPARE(m_fixture->home()->refreshes, 1);
        QVERIFY(!AppState::shared().routerStatus.isRouterLogin);
        QCOMPARE(ScreenFixture::hudStatus(), QString());
    }

    // A form the check refuses shows the message of its code and sends nothing; so does a cancelled
    // confirmation, without a message.
    void nothingIsSentWithoutACheckedAndConfirmedForm_data()
    {
        QTest::addColumn<QString>("wan");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("message"); // empty: the confirmation comes and is cancelled
        // The PPPoE form with only a password: the account row is empty.
        QTest::newRow("account empty") << kDhcpWan << QStringList { "pick 1", "type 2 secret" } << "账号不能为空";
        // 33 characters, one more than the upper bound in the expected message.
        QTest::newRow("password too long")
            << kDhcpWan << QStringList { "pick 1", "type 1 home", "type 2 " + QString(33, 'p') }
            << "宽带密码应为1-32位字符";
        // The start values come from the DHCP router, so only the mask row changes.
        QTest::newRow("static mask 255.0.255.0")
            << kDhcpWan << QStringList { "pick 2", "type 2 255.0.255.0" } << "非法的子网掩码";
        QTest::newRow("gateway in another network")
            << kDhcpWan << QStringList { "pick 2", "type 3 192.168.2.1" } << "IP地址和默认网关必须在同一网段";
        QTest::newRow("preferred DNS equal to the IP")
            << kDhcpWan << QStringList { "pick 2", "type 4 192.168.1.20" } << "IP地址和DNS不可相同";
        // A valid change on the router's own PPPoE form passes the check and reaches the
        // confirmation.
        QTest::newRow("confirmation cancelled") << kPppoeWan << QStringList { "type 1 other" } << "";
    }
    void nothingIsSentWithoutACheckedAndConfirmedForm()
    {
        QFETCH(QString, wan);
        QFETCH(QStringList, actions);
        QFETCH(QString, message);
        SettingNetworkViewController* screen = open(wan);
        act(screen, actions);
        // Snapshot of the form, to show that neither a refusal nor a cancel alters what is shown.
        const QString before = shownRows(screen);
        QVERIFY(m_fixture->tapNavRightButton());
        QCOMPARE(ScreenFixture::hudStatus(), message);
        AlertView* alert = ScreenFixture::topAlert();
        // An alert appears exactly in the row that expects no message.
        QCOMPARE(alert != nullptr, message.isEmpty());
        if (alert)
            QVERIFY(ScreenFixture::answerAlert(0));
        // param() stays empty after a refusal but is filled once the check passes, even though the
        // save is then cancelled.
        QCOMPARE(screen->param().isEmpty(), !message.isEmpty());
        // Settles so that any stray request would be counted below.
        m_fixture->settle();
        QCOMPARE(requests(m_fixture->server(), "networktype.asp", "set"), 0);
        QCOMPARE(UsageAnalyticsClient::events(), QStringList());
        QCOMPARE(shownRows(screen), before);
        QCOMPARE(overlayText(m_fixture->nav()->view()), QString());
    }

    // "保存" before the load has filled the form sends nothing: the stand-in DHCP form is never the
    // user's choice. A load that answers later fills the form, which then saves as shown; one that
    // never fills it keeps the form from going anywhere, with its reason.
    void aSaveWaitsForTheLoad_data()
    {
        QTest::addColumn<QString>("load"); // "late", "signed out", "no answer"
        QTest::addColumn<QString>("message"); // at "保存" once the load is over
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("late: the router's PPPoE account is sent")
            << "late"
            << ""
            << QStringList { "NetworkType=PPPOE", "SpecialPPPOE=0", "PPPOEUsername=home0451",
                             "PPPOEPassword=dial8842" };
        QTest::newRow("signed out") << "signed out"
                                    << "登录失败" << QStringList();
        QTest::newRow("no answer") << "no answer"
                                   << "连接路由器失败，请重试。" << QStringList();
    }
    void aSaveWaitsForTheLoad()
    {
        QFETCH(QString, load);
        QFETCH(QString, message);
        QFETCH(QStringList, sent);
        EmulatorServer& server = m_fixture->server();
        // The WAN is set directly instead of through open, because open would settle the load this
        // test needs to keep pending.
        setWan(m_fixture->router(), kPppoeWan);
        HeldReply held;
        holdTheLoad(*m_fixture, held, load);
        m_screen = std::make_shared<SettingNetworkViewController>();
        m_fixture->show(m_screen);
        // In the held rows, "保存" is tapped while the load is still out: no confirmation appears,
        // the detection message stays, and nothing is built.
        if (load != "no answer") {
            QTRY_VERIFY(held.holding());
            QVERIFY(m_fixture->tapNavRightButton());
            QVERIFY(!ScreenFixture::topAlert());
            QCOMPARE(ScreenFixture::hudStatus(), QString("检测中..."));
            QVERIFY(m_screen->param().isEmpty());
            // The late row's reply fills the form; the signed-out row's reply refuses.
            held.release();
        }
        m_fixture->settle();
        // The faults are cleared and the router signed in again, so the second tap depends only on
        // what the load left in the form.
        server.clearFaults();
        if (load == "signed out")
            m_fixture->signInRouter();

        // The late row confirms and sends the router's PPPoE account; the other rows repeat the
        // load's failure message and send nothing.
        QVERIFY(m_fixture->tapNavRightButton());
        QCOMPARE(ScreenFixture::hudStatus(), message);
        QCOMPARE(ScreenFixture::topAlert() != nullptr, message.isEmpty());
        if (message.isEmpty())
            QVERIFY(ScreenFixture::answerAlert(1));
        m_fixture->settle();
        QCOMPARE(setPairs(server), sent);
        // The router keeps its PPPoE WAN and account in every row.
        QCOMPARE(m_fixture->router().state().wan.type, QString("PPPOE"));
        QCOMPARE(m_fixture->router().state().wan.pppoeUsername, QString("home0451"));
    }

    // A refused or failed save leaves the form as typed, and it may be saved again.
    void refusalAndFailure_data()
    {
        QTest::addColumn<QString>("router"); // "refuses" (the sign-in lapsed), "no answer"
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << "refuses"
                                 << "设置失败";
        QTest::newRow("no answer") << "no answer"
                                   << "设置超时";
    }
    void refusalAndFailure()
    {
        QFETCH(QString, router);
        QFETCH(QString, message);
        SettingNetworkViewController* screen = open(kPppoeWan);
        act(screen, { "type 1 new0451" });
        // Signing out makes the router refuse the set; otherwise a fault on networktype.asp leaves
        // the save unanswered.
        if (router == "refuses")
            m_fixture->router().signOutAll();
        else
            m_fixture->server().setFault("networktype.asp", { 0, 0, std::nullopt, true });
        // save settles, so the refusal or timeout has already arrived.
        save();
        QCOMPARE(ScreenFixture::hudStatus(), message);
        QCOMPARE(UsageAnalyticsClient::events(), (QStringList { "WAN_MODIFY_START", "WAN_MODIFY_FAIL" }));
        QCOMPARE(overlayText(m_fixture->nav()->view()), QString());
        // The form still shows the typed account, while the router keeps the old one.
        QCOMPARE(shownRows(screen), QString("宽带拨号上网 | new0451 dial8842"));
        QCOMPARE(m_fixture->router().state().wan.pppoeUsername, QString("home0451"));
        // A full restart wait passes with no re-check and no pop: a failed save starts no wait.
        m_fixture->advance(SettingNetworkViewController::RestartSeconds * 1000);
        m_fixture->settle();
        QCOMPARE(rechecks(m_fixture->server()), 0);
        QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "SettingNetworkViewController" }));

        // With the router healthy again, the same form saves and the new account reaches the
        // router.
        m_fixture->server().clearFaults();
        m_fixture->signInRouter();
        save();
        QCOMPARE(m_fixture->router().state().wan.pppoeUsername, QString("new0451"));
    }

    // Popped while the set is out or during the wait, the screen shows nothing and moves no screen, but
    // the save runs to its end. Leaving takes both overlays away.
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
        SettingNetworkViewController* screen = open(kPppoeWan);
        act(screen, { "pick 0" });
        QWidget* host = m_fixture->nav()->view();
        HeldReply held;
        // In the wait case the set has completed and the restart overlay is up before the screen
        // is popped.
        if (duringWait) {
            save();
            QCOMPARE(overlayText(host), QString("重启中..."));
            m_fixture->advance(10000);
        } else {
            // The set request is held until release, so the pop happens while it is still out.
            server.setHandler("networktype.asp",
                              held.firstOf(m_fixture->router().handler(), m_fixture->router().handler()));
            QVERIFY(m_fixture->tapNavRightButton());
            QVERIFY(ScreenFixture::answerAlert(1));
            QCOMPARE(overlayText(host), QString("正在保存..."));
            QTRY_VERIFY(held.holding());
        }
        // Popping without animation removes the overlay at once.
        screen->popSelfAnimated(false);
        QCOMPARE(overlayText(host), QString());
        // A cover screen is pushed, so a save that still popped to home would change the stack.
        m_fixture->nav()->pushViewController(std::make_shared<CoverStandIn>(), false);
        // Taken before the test drops its own reference; from then on only the running save can
        // keep the screen alive.
        const std::weak_ptr<SettingNetworkViewController> watched = m_screen;
        m_screen.reset();

        held.release();
        m_fixture->settle();
        QCOMPARE(m_fixture->router().state().wan.type, QString("DHCP"));
        // The save is not over yet (its wait is still running), and it still holds the screen.
        QVERIFY(!watched.expired());
        // The rest of the wait passes: the re-check runs and clears the sign-in flag.
        m_fixture->advance(SettingNetworkViewController::RestartSeconds * 1000);
        m_fixture->settle();
        m_fixture->advance(SlideTransition::DurationMs);

        // The save ran to its end, but moved no screen, did not refresh home and showed nothing.
        QCOMPARE(rechecks(server), 1);
        QVERIFY(!AppState::shared().routerStatus.isRouterLogin);
        QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "CoverStandIn" }));
        QCOMPARE(m_fixture->home()->refreshes, 0);
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        QCOMPARE(overlayText(host), QString());
        // QTRY because the screen is freed only after the save's last step has run.
        QTRY_VERIFY(watched.expired());
    }

private:
    // Settles, so the load has filled the form before the caller acts.
    SettingNetworkViewController* open(const QString& wan)
    {
        setWan(m_fixture->router(), wan);
        m_screen = std::make_shared<SettingNetworkViewController>();
        m_fixture->show(m_screen);
        m_fixture->settle();
        return m_screen.get();
    }
    // The text after the row number is joined back with spaces, so typed text may hold spaces;
    // text that is nothing at all clears the row.
    void act(SettingNetworkViewController* screen, const QStringList& actions)
    {
        for (const QString& action : actions) {
            const QStringList parts = action.split(QLatin1Char(' '));
            if (parts[0] == "pick")
                pick(*m_fixture, screen, parts[1].toInt());
            else
                replaceText(screen, parts[1].toInt(), parts.mid(2).join(QLatin1Char(' ')));
        }
        // Ends editing so the last field typed is no longer being edited when "保存" is tapped.
        screen->endEdit();
    }
    // "保存", confirmed, and the reply.
    void save()
    {
        // Taps "保存", confirms with button 1 and settles, so the save's reply has arrived on
        // return.
        QVERIFY(m_fixture->tapNavRightButton());
        QVERIFY(ScreenFixture::answerAlert(1));
        m_fixture->settle();
    }

    // Rebuilt in init and dropped in cleanup, after m_screen.
    std::unique_ptr<ScreenFixture> m_fixture;
    // Shared, so aSaveOutlivesItsScreen can watch it through a weak_ptr.
    std::shared_ptr<SettingNetworkViewController> m_screen;
};

QTEST_MAIN(TestSettingNetworkSave)
#include "tst_setting_network_save.moc"
