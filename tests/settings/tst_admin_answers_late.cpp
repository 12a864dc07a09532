#include "FieldTyping.h"
#include "HeldReply.h"
#include "RelayRouter.h"
#include "ScreenFixture.h"
#include "WiFiScreenDriver.h"
#include "app/BaseNavigationController.h"
#include "emulator/EmulatedCloud.h"
#include "emulator/EmulatedRouter.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"
#include "settings/AdminAccountCell.h"
#include "settings/ManageLoginTableViewCell.h"
#include "settings/ManageLoginViewController.h"
#include "settings/RouterAdminAccountViewController.h"
#include "settings/SettingWiFiViewController.h"
#include "settings/SettingsScreens.h"

#include <QtTest>

namespace {

const QString kMacA = QStringLiteral("02:5A:7E:31:C4:10"); // the demo router, signed in to
const QString kMacB = QStringLiteral("02:5A:7E:31:C4:99"); // another router the app may switch to
const QString kPasswordA = QStringLiteral("Admin_2024");
const QString kNewPasswordA = QStringLiteral("Fresh_2025");
const QString kPasswordB = QStringLiteral("Other_2023");

QString storedPassword(const QString& mac)
{
    const std::optional<QVariantMap> row = SQliteManage::sharedInstance().selectRouterMac(mac);
    return row ? row->value(QStringLiteral("routerPassWord")).toString() : QStringLiteral("<no row>");
}

} // namespace

// An admin sign-in or password change answered after the user left and the app went on to manage
// another router: the answer is router A's, so it is stored for A, and B's password, sign-in state and
// stored row stay as they are. A save still waiting for A's sign-in when the user switches to B goes to
// neither router.
class TestAdminAnswersLate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        settings::registerScreens();
        ScreenFixture::openStore();
        m_fixture->signInRouter();
        m_fixture->router().update([](EmulatedRouterState& s) { s.adminPassword = kPasswordA; });
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.routerMac = kMacA;
        status.routerUserName = QStringLiteral("admin");
        status.setIsFristLogin(false);
        QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kMacB, QString("书房"), QString("admin"),
                                                                       kPasswordB));
    }
    void cleanup()
    {
        m_fixture->settle();
        m_fixture.reset();
    }

    void anAnswerStaysWithItsRouter_data()
    {
        QTest::addColumn<QString>("screen"); // "sign-in", "password change"
        QTest::addColumn<bool>("switched"); // the app manages router B when the answer comes
        QTest::addColumn<QString>("passwordA"); // stored for A afterwards
        QTest::addColumn<QString>("signedInPassword"); // routerPwd afterwards
        QTest::addColumn<bool>("signedIn"); // isRouterLogin afterwards
        QTest::newRow("sign-in, same router") << "sign-in" << false << kPasswordA << kPasswordA << true;
        QTest::newRow("sign-in, another router by then") << "sign-in" << true << kPasswordA << kPasswordB << false;
        QTest::newRow("password change, same router")
            << "password change" << false << kNewPasswordA << QString(kNewPasswordA.toUtf8().toBase64()) << true;
        QTest::newRow("password change, another router by then")
            << "password change" << true << kNewPasswordA << kPasswordB << false;
    }
    void anAnswerStaysWithItsRouter()
    {
        QFETCH(QString, screen);
        QFETCH(bool, switched);
        QFETCH(QString, passwordA);
        QFETCH(QString, signedInPassword);
        QFETCH(bool, signedIn);
        RouterStatusModel& status = AppState::shared().routerStatus;
        HeldReply held;
        const EmulatorServer::Handler real = m_fixture->router().handler();
        std::shared_ptr<BaseViewController> shown;
        if (screen == "sign-in") {
            status.isRouterLogin = false;
            m_fixture->server().setHandler("login.asp", held.firstOf(real, real));
            auto login = std::make_shared<ManageLoginViewController>();
            m_fixture->show(login);
            auto* cell = qobject_cast<ManageLoginTableViewCell*>(login->tableView()->cellForRowAtIndexPath({ 0, 0 }));
            QVERIFY(cell);
            typeInto(cell->content(), kPasswordA);
            QTest::mouseClick(login->loginBtn(), Qt::LeftButton);
            shown = login;
        } else {
            status.routerPwd = kPasswordA;
            status.isRouterLogin = true;
            QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kMacA, QString("客厅"), QString("admin"),
                                                                           kPasswordA));
            m_fixture->server().setHandler("routeradminsetup.asp", held.firstOf(real, real));
            shown = changeAdminPassword();
        }
        QTRY_VERIFY(held.holding());
        // The user goes back; meanwhile the app may take up router B, signed in with its own password.
        shown->popSelfAnimated(false);
        if (switched) {
            status.routerMac = kMacB;
            status.routerPwd = kPasswordB;
            status.isRouterLogin = false;
        }
        held.release();
        m_fixture->settle();

        QCOMPARE(storedPassword(kMacA), passwordA);
        QCOMPARE(storedPassword(kMacB), kPasswordB);
        QCOMPARE(status.routerPwd.value_or(QString()), signedInPassword);
        QCOMPARE(status.isRouterLogin, signedIn);
        QCOMPARE(status.routerMac.value_or(QString()), switched ? kMacB : kMacA);
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
    }

    // Router A restarted, so its sign-in is due again. The user saves on the admin password or Wi-Fi
    // screen; the save waits for A's sign-in, which the router is slow to answer. Meanwhile the user may
    // go back (the admin password screen lets them), and router B of the cloud list is taken up. When
    // A's sign-in ends, the save goes to neither router: nothing changes on either, nothing is stored,
    // and the screen, when it is still there, says the save failed and takes a new one.
    void aSaveWaitingForItsRoutersSignInGoesNowhereOnceAnotherIsManaged_data()
    {
        QTest::addColumn<QString>("screen"); // "admin password", "Wi-Fi"
        QTest::addColumn<bool>("left"); // the user went back before B was taken up
        QTest::newRow("admin password, screen still up") << "admin password" << false;
        QTest::newRow("admin password, screen left") << "admin password" << true;
        // The Wi-Fi save's loading overlay covers the bar: the screen stays until the save has ended.
        QTest::newRow("Wi-Fi") << "Wi-Fi" << false;
    }
    void aSaveWaitingForItsRoutersSignInGoesNowhereOnceAnotherIsManaged()
    {
        QFETCH(QString, screen);
        QFETCH(bool, left);
        EmulatorServer& server = m_fixture->server();
        EmulatedRouter b(routerB());
        m_fixture->cloud().attachRouter(kMacB, b.handler());
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.routerPwd = kPasswordA;
        HeldReply signIn;
        m_fixture->signInDueAgain(signIn);
        const EmulatedRouterState aBefore = m_fixture->router().state();

        std::shared_ptr<BaseViewController> shown;
        if (screen == "admin password") {
            shown = changeAdminPassword();
        } else {
            auto wifi = std::make_shared<SettingWiFiViewController>();
            m_fixture->show(wifi);
            m_fixture->settle();
            wifidriver::act(wifi.get(), "name=Elsewhere");
            QVERIFY(m_fixture->tapNavRightButton());
            QVERIFY(ScreenFixture::answerAlert(1));
            shown = wifi;
        }
        QTRY_VERIFY(signIn.holding());
        QVERIFY(shown->isWriteOut());
        if (left)
            QVERIFY(m_fixture->tapBack());
        QCOMPARE(m_fixture->stack().size(), left ? 1 : 2);
        QVERIFY(RelayRouter::manageThroughRelay(kMacB));
        status.routerPwd = kPasswordB;
        server.clearLog();
        signIn.release();
        m_fixture->settle();

        // Once B was taken up nothing went anywhere: not the save to A's address, nor to B by the relay.
        QCOMPARE(server.requestLog().size(), 0);
        QCOMPARE(b.state(), routerB());
        QCOMPARE(m_fixture->router().state(), aBefore);
        QCOMPARE(storedPassword(kMacA), kPasswordA);
        QCOMPARE(storedPassword(kMacB), kPasswordB);
        QCOMPARE(status.routerPwd.value_or(QString()), kPasswordB);
        QCOMPARE(status.routerMac.value_or(QString()), kMacB);
        QVERIFY(!status.isRouterLogin);
        QVERIFY(!shown->isWriteOut());
        QCOMPARE(m_fixture->spinners(), QStringList());
        QCOMPARE(ScreenFixture::hudStatus(), left ? QString() : QString("设置超时"));
        QCOMPARE(m_fixture->stack().size(), left ? 1 : 2);
        QCOMPARE(m_fixture->home()->refreshes, 0);
        if (!left)
            m_fixture->saveScreen(shown->className(), "save-for-a-router-switched-away");
    }

private:
    // The admin password screen, shown, its rows filled to change A's password, and "保存" tapped.
    std::shared_ptr<RouterAdminAccountViewController> changeAdminPassword()
    {
        auto change = std::make_shared<RouterAdminAccountViewController>();
        m_fixture->show(change);
        const QStringList rows { kPasswordA, kNewPasswordA, kNewPasswordA };
        for (int row = 0; row < rows.size(); ++row) {
            auto* cell = qobject_cast<AdminAccountCell*>(change->tableView()->cellForRowAtIndexPath({ 0, row }));
            if (!cell)
                qWarning("no row %d", row);
            else
                typeInto(cell->textField(), rows[row]);
        }
        if (!m_fixture->tapNavRightButton())
            qWarning("no save button");
        return change;
    }
    // Router B: another router of the cloud list, reached through the relay, with its own password.
    static EmulatedRouterState routerB()
    {
        EmulatedRouterState state = EmulatedRouter::demoState();
        state.mac = kMacB;
        state.adminPassword = kPasswordB;
        state.wifi24.ssid = QStringLiteral("Study");
        return state;
    }

    std::unique_ptr<ScreenFixture> m_fixture;
};

QTEST_MAIN(TestAdminAnswersLate)
#include "tst_admin_answers_late.moc"
