/*
 * Drives the LAN address screen through a ScreenFixture that hosts it in a navigation stack and
 * answers its requests from an emulated router server. Each test opens a fresh screen with open(),
 * types into its single row with type(), taps the navigation bar's right button and answers any
 * alert. Outcomes are read from the HUD status, the top alert, the requests the server logged, the
 * recorded analytics events and the shared AppState router status. init seeds that status so every
 * case starts signed in with kCurrent as the known address.
 */
#include "HeldReply.h"
#include "InternetFormDriver.h"
#include "ScreenFixture.h"
#include "app/BaseNavigationController.h"
#include "emulator/EmulatedRouter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/records/AppState.h"
#include "settings/LanReviseViewController.h"
#include "settings/SettingsScreens.h"

#include <QtTest>

using internetdriver::overlayText;

namespace {

// The confirmation text a valid new address must bring up before any save request is sent.
const QString kConfirm = QStringLiteral("无线网络将重启，并导致设备暂时失去此连接，是否修改？");
// Seeded as routerLanIP in init; it is the "unchanged" case and the value routerLanIP must still
// hold after a successful save.
const QString kCurrent = QStringLiteral("192.168.2.1");

// Counts the loginstatus.asp requests the server logged; the re-check after the restart wait is
// one of them, so 0 means it has not happened yet.
int rechecks(const EmulatorServer& server)
{
    return int(server.requestsFor(QStringLiteral("loginstatus.asp")).size());
}

// The pairs sent to LANIP.asp under "set"; an empty list means no save request went out.
QStringList setPairs(const EmulatorServer& server)
{
    return internetdriver::sentPairs(server, QStringLiteral("LANIP.asp"), QStringLiteral("set"));
}

} // namespace

// The LAN address screen: its row, the checks before the confirmation, and the save's outcomes up to
// the way home after the restart wait and the re-check.
class TestLanReviseViewController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Analytics are reset after the fixture exists, so events() holds only what the test itself
    // causes; routerStatus is set after signInRouter.
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        settings::registerScreens();
        UsageAnalyticsClient::reset();
        m_fixture->signInRouter();
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.isRouterLogin = true;
        status.routerLanIP = kCurrent;
    }
    // Pending work is settled while the screen still exists, and the screen is released before the
    // fixture that hosted it.
    void cleanup()
    {
        m_fixture->settle();
        m_screen.reset();
        m_fixture.reset();
    }

    void theRowShowsTheCurrentAddress()
    {
        LanReviseViewController* screen = open();
        QCOMPARE(screen->title(), QString("LAN设置"));
        ManageLoginTableViewCell* cell = rowCell(screen);
        QVERIFY(cell);
        QCOMPARE(cell->title()->text(), QString("IP地址"));
        QCOMPARE(cell->content()->text(), kCurrent);
        QCOMPARE(cell->content()->placeholderText(), QString("例如:192.168.2.1"));
        QCOMPARE(cell->content()->keyboardType(), TextField::KeyboardType::NumbersAndPunctuation);
        QCOMPARE(screen->tableview()->numberOfRowsInSection(0), 1);
        saveScreenshot(m_fixture->window(), QStringLiteral("LanReviseViewController"));
    }

    // Each refused address shows its message without a confirmation; a new valid one asks first.
    void checksBeforeTheConfirmation_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message"); // empty: the confirmation comes
        const QString invalid = QStringLiteral("非法IP地址");
        QTest::newRow("empty") << "" << invalid;
        QTest::newRow("three numbers") << "1.2.3" << invalid;
        QTest::newRow("a number past 255") << "192.168.2.256" << invalid;
        QTest::newRow("network address") << "192.168.2.0" << invalid;
        QTest::newRow("broadcast address") << "192.168.2.255" << invalid;
        QTest::newRow("loopback") << "127.0.0.1" << invalid;
        QTest::newRow("multicast") << "224.1.1.1" << invalid;
        QTest::newRow("first octet 0") << "0.1.2.3" << invalid;
        QTest::newRow("the current address") << kCurrent << "LAN IP没有修改";
        QTest::newRow("10.0.0.1") << "10.0.0.1"
                                  << "";
    }
    // An alert must appear exactly when the row's message is empty; it is then cancelled with
    // button 0. In every case nothing is saved, no event is sent and the field keeps the typed
    // text.
    void checksBeforeTheConfirmation()
    {
        QFETCH(QString, address);
        QFETCH(QString, message);
        LanReviseViewController* screen = open();
        type(screen, address);
        QVERIFY(m_fixture->tapNavRightButton());
        QCOMPARE(ScreenFixture::hudStatus(), message);
        AlertView* alert = ScreenFixture::topAlert();
        QCOMPARE(alert != nullptr, message.isEmpty());
        if (alert) {
            QCOMPARE(alert->title(), QString("提示"));
            QCOMPARE(alert->message(), kConfirm);
            QCOMPARE(alert->buttonTitleAtIndex(0), QString("取消"));
            QCOMPARE(alert->buttonTitleAtIndex(1), QString("确定"));
            // Index 0 is "取消", so no save request may follow.
            QVERIFY(ScreenFixture::answerAlert(0));
        }
        m_fixture->settle();
        // Holds both for refused addresses and for a confirmation that was cancelled.
        QCOMPARE(setPairs(m_fixture->server()), QStringList());
        QCOMPARE(UsageAnalyticsClient::events(), QStringList());
        QCOMPARE(rowCell(screen)->content()->text(), address);
    }

    // Saved: "重启中..." through the 30 s wait and the re-check after it, then home, refreshed, and the
    // router signed out; routerLanIP waits for the next read of the router's information.
    void aSavedAddressWaitsThenGoesHome()
    {
        // loginstatus.asp replies go through held, so the test can see the re-check arrive
        // (holding()) and choose when its reply lands (release()).
        EmulatorServer& server = m_fixture->server();
        HeldReply held;
        server.setHandler("loginstatus.asp",
                          held.firstOf(m_fixture->router().handler(), m_fixture->router().handler()));
        LanReviseViewController* screen = open();
        type(screen, "10.0.0.1");
        QVERIFY(m_fixture->tapNavRightButton());
        QVERIFY(ScreenFixture::answerAlert(1));
        QWidget* host = m_fixture->nav()->view();
        // Read before settle: the saving overlay shows while the request is still pending.
        QCOMPARE(overlayText(host), QString("正在保存..."));
        m_fixture->settle();
        QCOMPARE(setPairs(server), QStringList { "LANIP=10.0.0.1" });
        QCOMPARE(m_fixture->router().state().lanIp, QString("10.0.0.1"));
        QCOMPARE(UsageAnalyticsClient::events(), (QStringList { "LAN_MODIFY_START", "LAN_MODIFY_SUCCESS" }));
        QCOMPARE(overlayText(host), QString("重启中..."));

        // One millisecond short of the wait (29999 ms when RestartSeconds is 30), no re-check may
        // have been sent yet.
        m_fixture->advance(LanReviseViewController::RestartSeconds * 1000 - 1);
        QCOMPARE(rechecks(server), 0);
        m_fixture->advance(1);
        // QTRY because the re-check request can arrive only after the event loop runs.
        QTRY_VERIFY(held.holding());
        QCOMPARE(overlayText(host), QString("重启中..."));
        // While the re-check reply is held, the screen stays on the stack and the sign-in is
        // untouched.
        QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "LanReviseViewController" }));
        QVERIFY(AppState::shared().routerStatus.isRouterLogin);

        // After the reply lands, the slide transition's duration must pass before the stack shows
        // only home.
        held.release();
        m_fixture->settle();
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
        QCOMPARE(m_fixture->home()->refreshes, 1);
        QCOMPARE(overlayText(host), QString());
        const RouterStatusModel& status = AppState::shared().routerStatus;
        QVERIFY(!status.isRouterLogin);
        // The new address is not written into routerLanIP here; it still holds kCurrent.
        QCOMPARE(status.routerLanIP, std::optional<QString>(kCurrent));
    }

    // Every unsaved outcome says "设置失败", a failed request too; a refusal sends no failure event.
    void unsavedOutcomes_data()
    {
        QTest::addColumn<QString>("router"); // "refuses" (the sign-in lapsed), "no record", "no answer"
        QTest::addColumn<QStringList>("events");
        QTest::newRow("refused") << "refuses" << QStringList { "LAN_MODIFY_START" };
        QTest::newRow("reply without a result") << "no record" << QStringList { "LAN_MODIFY_START", "LAN_MODIFY_FAIL" };
        QTest::newRow("no answer") << "no answer" << QStringList { "LAN_MODIFY_START", "LAN_MODIFY_FAIL" };
    }
    // Each fault is installed before open(), so the screen's first save meets it.
    void unsavedOutcomes()
    {
        QFETCH(QString, router);
        QFETCH(QStringList, events);
        EmulatorServer& server = m_fixture->server();
        // The router forgets every sign-in, so the save is refused.
        if (router == "refuses")
            m_fixture->router().signOutAll();
        if (router == "no record")
            server.setFault("LANIP.asp", { 0, 0, QByteArray(R"({"retLANIPresultx":{}})"), false });
        if (router == "no answer")
            server.setFault("LANIP.asp", { 0, 0, std::nullopt, true });
        LanReviseViewController* screen = open();
        type(screen, "10.0.0.1");
        QVERIFY(m_fixture->tapNavRightButton());
        QVERIFY(ScreenFixture::answerAlert(1));
        m_fixture->settle();
        QCOMPARE(ScreenFixture::hudStatus(), QString("设置失败"));
        QCOMPARE(UsageAnalyticsClient::events(), events);
        QCOMPARE(overlayText(m_fixture->nav()->view()), QString());
        // The router kept its address while the row still shows what was typed.
        QCOMPARE(m_fixture->router().state().lanIp, kCurrent);
        QCOMPARE(rowCell(screen)->content()->text(), QString("10.0.0.1"));
        // A whole restart wait passes with no re-check and no navigation, so a failed save never
        // starts the wait.
        m_fixture->advance(LanReviseViewController::RestartSeconds * 1000);
        m_fixture->settle();
        QCOMPARE(rechecks(server), 0);
        QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "LanReviseViewController" }));
        // A router that refuses because it forgot the sign-in says so (no "ALREADYLOGIN"): the app hears it.
        QCOMPARE(AppState::shared().routerStatus.isRouterLogin, router != "refuses");
    }

private:
    // Each call replaces the previous screen; settling lets the table build its row before the
    // caller reads it.
    LanReviseViewController* open()
    {
        m_screen = std::make_shared<LanReviseViewController>();
        m_fixture->show(m_screen);
        m_fixture->settle();
        return m_screen.get();
    }
    // qobject_cast yields null if the row's cell is of another class, which
    // theRowShowsTheCurrentAddress checks.
    static ManageLoginTableViewCell* rowCell(LanReviseViewController* screen)
    {
        return qobject_cast<ManageLoginTableViewCell*>(screen->tableview()->cellForRowAtIndexPath({ 0, 0 }));
    }
    // Replaces the row's text as the user would, then ends editing.
    static void type(LanReviseViewController* screen, const QString& text)
    {
        TextField* field = rowCell(screen)->content();
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->isFirstResponder());
        field->selectAll();
        // An empty address is typed as Backspace over the selection, which clears it.
        if (text.isEmpty()) {
            QTest::keyClick(field, Qt::Key_Backspace);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QCoreApplication::sendEvent(field, &commit);
        }
        field->resignFirstResponder();
    }

    std::unique_ptr<ScreenFixture> m_fixture;
    // Keeps the opened screen alive between open() and cleanup.
    std::shared_ptr<LanReviseViewController> m_screen;
};

QTEST_MAIN(TestLanReviseViewController)
#include "tst_lan_revise_view_controller.moc"
