/*
 * Runs the user-centre screen (UserInfoViewController) through a Qt Test suite against an emulated
 * cloud server. The suite checks its table rows, footer, account-information refresh, logout flow,
 * row navigation and feedback presentation. Each test starts from init, which builds a new
 * ScreenFixture, registers the account screens, swaps two factory screens for recorders that
 * append their names to g_made, opens a cloud session for the demo phone and archives a signed-in
 * UserModel in AppState. Tests build the screen with show() and act through taps, alert answers
 * and HeldReply gates that keep a server path's answer back until released. They read results from
 * the table texts, the fixture's navigation stack, the overlay string and the server's request
 * log. cleanup settles pending work, then drops the screen before the fixture.
 */
#include "AccountFormTest.h"
#include "CloudSignIn.h"
#include "HeldReply.h"
#include "ScreenFixture.h"
#include "TableGestures.h"
#include "account/AboutMyselfViewController.h"
#include "account/AccountScreens.h"
#include "account/CloudLoginViewController.h"
#include "account/EditUserInfoCell.h"
#include "account/EditUserInfoViewController.h"
#include "account/UserInfoRows.h"
#include "account/UserInfoViewController.h"
#include "app/BaseNavigationController.h"
#include "app/ScreenFactory.h"
#include "emulator/EmulatedCloud.h"
#include "platform/AdvertisingId.h"
#include "platform/AppConfig.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/FeedbackServiceClient.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/records/AppState.h"

#include <QLabel>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The demo cloud's phone account and its nickname.
const QString kPhone = QStringLiteral("13800000001");
// Archived with the user in init; the logout test expects it to survive in the archive even after
// a sign-out.
const QString kPassword = QStringLiteral("vestaro2024");
const QString kNickname = QStringLiteral("小维");
// Server paths whose request logs the tests count and whose handlers they replace: account
// information, logout and the profile save.
const QString kAccountInfoPath = QStringLiteral("/VT_Cloud_Encryption/login/accountInfo");
const QString kLogoutPath = QStringLiteral("/VT_Cloud_Encryption/login/logout");
const QString kSavePath = QStringLiteral("/VT_Cloud_Encryption/login/modifyAccountDetails");

// What the factory made, by name, in order.
QStringList g_made;

// An empty controller; the fixture's stack lists it by class name as "FakeScreen", which is how
// the expected stacks recognise it.
class FakeScreen final : public BaseViewController
{
    Q_OBJECT
};

// Makes the factory's entry for name record the name in g_made and return a FakeScreen, so a test
// can tell which rows asked the factory for a screen without building the real one.
void registerFake(const QString& name)
{
    // name is captured by value because the lambda is kept by the factory after this call returns.
    ScreenFactory::registerScreen(name, [name] {
        g_made << name;
        return std::make_shared<FakeScreen>();
    });
}

} // namespace

// The user centre pushed over the fixture's home stand-in (the root a logout returns to), against the
// emulated cloud, signed in to the demo phone account; the screens of other issues are recording fakes.
class TestUserCentre : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function and every data row, so each starts with a new fixture, a
    // cleared record and a signed-in archive.
    void init()
    {
        // A new fixture per test, so server handlers, faults and request logs set by an earlier
        // test do not carry over.
        m_fixture = std::make_unique<ScreenFixture>();
        // The returned cloud is not used here; the call is made on the new fixture before any
        // screen is registered or any sign-in is attempted.
        m_fixture->cloud();
        // The account screens are registered first and the two recorders after them, so for those
        // two names the later, recording registration comes last.
        account::registerScreens();
        // g_made is a global, so it would otherwise keep names recorded by earlier tests.
        g_made.clear();
        registerFake(QStringLiteral("EditUserInfoViewController"));
        registerFake(QStringLiteral("TiedRouterViewController"));
        // The account paths want the session a sign-in opens for this phone.
        QCOMPARE(cloudSignIn(kPhone).kinds(), QStringList { "success" });
        // The in-memory user is filled in and then archived, so later UserModel::unarchive
        // comparisons start from a signed-in, auto-login record with this phone and password.
        UserModel& user = AppState::shared().userInfo;
        user.userName = kPhone;
        user.userPwd = kPassword;
        user.isLogin = true;
        user.isAutoLogin = true;
        user.archive();
        QCoreApplication::setApplicationVersion(QStringLiteral("2.2.0"));
    }
    // Settles first so replies and transitions still in flight finish while the screen and fixture
    // exist; the screen is then released before the fixture that shows it.
    void cleanup()
    {
        m_fixture->settle();
        m_screen.reset();
        m_fixture.reset();
    }

    // ---- layout ---------------------------------------------------------------------------------------

    void rowsFollowTheSignIn_data()
    {
        // Each row gives the sign-in flag and cloud nickname to set, then the expected row texts
        // by section, the first row's image name and whether the logout footer is visible.
        QTest::addColumn<bool>("isLogin");
        QTest::addColumn<QString>("cloudNickname");
        QTest::addColumn<QList<QStringList>>("sections");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("footerShown");

        // The last section in both layouts: two fixed rows.
        const QStringList common { "一键吐槽", "关于我们" };
        QTest::newRow("signed in") << true << kNickname
                                   << QList<QStringList> { { kNickname }, { "解绑路由器" }, common }
                                   << "user_login_orange" << true;
        // With an empty cloud nickname the account row falls back to the phone number.
        QTest::newRow("signed in, empty nickname")
            << true << QString("") << QList<QStringList> { { kPhone }, { "解绑路由器" }, common } << "user_login_orange"
            << true;
        // Signed out, the account row reads "未登录", the router section is dropped, the picture
        // turns grey and the footer hides, even though the cloud still has a nickname.
        QTest::newRow("signed out") << false << kNickname << QList<QStringList> { { "未登录" }, common }
                                    << "user_login_grey" << false;
    }
    void rowsFollowTheSignIn()
    {
        QFETCH(bool, isLogin);
        QFETCH(QString, cloudNickname);
        QFETCH(QList<QStringList>, sections);
        QFETCH(QString, picture);
        QFETCH(bool, footerShown);

        // Written to the emulated cloud before show(), so the account-information request made on
        // appearance answers with this nickname.
        m_fixture->cloud().update([&](EmulatedCloudState& s) { s.findAccount(kPhone)->nickname = cloudNickname; });
        // Only the in-memory flag changes; the archive from init stays signed in.
        AppState::shared().userInfo.isLogin = isLogin;
        show();

        TableView* table = m_screen->tableView();
        QCOMPARE(texts(), sections);
        QCOMPARE(table->style(), TableView::Style::Grouped);
        // Section 0 row 0 is the account row in both layouts.
        TableViewCell* first = table->cellForRowAtIndexPath({ 0, 0 });
        QCOMPARE(first->reuseIdentifier(), QString("UserInfoTableViewCell"));
        QCOMPARE(first->style(), TableViewCell::Style::Value1);
        QCOMPARE(first->accessoryType(), TableViewCell::AccessoryType::DisclosureIndicator);
        QCOMPARE(first->imageView()->imageName(), picture);
        // The account row is 61 high while the row below it is 51, as the next check shows.
        QCOMPARE(first->height(), 61);
        QCOMPARE(table->cellForRowAtIndexPath({ 1, 0 })->height(), 51);
        // Section 1 row 0 is the router row when signed in and the first fixed row when signed
        // out; it has no image in either case.
        QCOMPARE(table->cellForRowAtIndexPath({ 1, 0 })->imageView()->imageName(), QString());

        const int w = Window::screenSize().width();
        QCOMPARE(table->tableFooterView()->height(), 70);
        // The button spans the screen width and its height is truncated to an int; for a width of
        // 320, 0.159375 × 320 = 51.
        QCOMPARE(m_screen->logoutButton()->geometry(), QRect(0, 20, w, int(0.159375 * w)));
        QCOMPARE(m_screen->logoutButton()->text(), QString("退出登录"));
        // isVisibleTo(table) tests visibility relative to the table, so the answer does not depend
        // on whether the window itself is showing.
        QCOMPARE(table->tableFooterView()->isVisibleTo(table), footerShown);
        QCOMPARE(m_screen->title(), QString("个人中心"));
        QCOMPARE(m_fixture->nav()->navigationBar()->backgroundImage(), QString("nav_bar_white"));
        // Only rows with a nickname save a snapshot, so the empty-nickname row does not overwrite
        // the "signed-in" one.
        if (!cloudNickname.isEmpty())
            m_fixture->saveScreen("UserInfoViewController", isLogin ? "signed-in" : "signed-out");
    }

    // ---- account information --------------------------------------------------------------------------

    void everyAppearanceAsksForTheNickname()
    {
        // One appearance makes exactly one account-information request.
        show();
        QCOMPARE(accountRequests(), 1);
        const EmulatorServer::Request request = m_fixture->server().requestsFor(kAccountInfoPath).constFirst();
        // The request identifies the device with the advertising UUID and the account with the
        // archived phone.
        QCOMPARE(request.value("ownMac"), AdvertisingId::uuidString());
        QCOMPARE(request.value("loginAccount"), kPhone);
        QCOMPARE(texts().constFirst(), QStringList { kNickname });

        // The nickname changes on the cloud only; the row changes after another appearance
        // triggers a second request.
        m_fixture->cloud().update([](EmulatedCloudState& s) { s.findAccount(kPhone)->nickname = "维维"; });
        coverAndUncover();
        QCOMPARE(accountRequests(), 2);
        QCOMPARE(texts().constFirst(), QStringList { "维维" });
        // The answer is stored in AppState as well as shown.
        QCOMPARE(AppState::shared().userInfo.userNickName, std::optional<QString>("维维"));
    }

    void anUnusableAnswerLeavesTheRow_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Each body below is answered on the second request and must leave both the row and the
        // stored nickname as the first answer set them: a retReason of 1 naming another user, an
        // answer with no retLogin, and a non-JSON page.
        QTest::newRow("retReason 1") << QByteArray(R"({"retLogin":{"retState":1,"retReason":1,"username":"别人"}})");
        QTest::newRow("no retLogin") << QByteArray(R"({"retState":1,"ifSuport":1})");
        QTest::newRow("not JSON") << QByteArray("<html>busy</html>");
    }
    void anUnusableAnswerLeavesTheRow()
    {
        QFETCH(QByteArray, body);
        show();
        QCOMPARE(texts().constFirst(), QStringList { kNickname });
        // The handler is replaced after the first show, so the first load succeeds and sets the
        // nickname that must survive.
        m_fixture->server().setHandler(kAccountInfoPath, answer(body));
        coverAndUncover();
        QCOMPARE(accountRequests(), 2);
        QCOMPARE(texts().constFirst(), QStringList { kNickname });
        QCOMPARE(AppState::shared().userInfo.userNickName, std::optional<QString>(kNickname));
    }

    // ---- logout ---------------------------------------------------------------------------------------

    void logout_data()
    {
        QTest::addColumn<QByteArray>("body"); // empty: the connection drops
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("shown"); // as the reply leaves the overlay
        QTest::addColumn<bool>("signedOut");
        QTest::addColumn<int>("requestType");
        QTest::addColumn<bool>("remoteAfter");
        QTest::addColumn<bool>("routerLoginAfter");

        // The accepted logout: retLogout 1 with ifSuport 1.
        const QByteArray out = R"({"retLogout":{"retState":1,"ifSuport":1,"retLogout":1,"loginSta":0}})";
        // "退出中" leaves with the user centre, which is off its stack as the pop to the root begins.
        QTest::newRow("1, local") << out << false << "none" << true << 0 << false << true;
        // A remote session also loses its router login on sign-out, whereas the local row keeps
        // it.
        QTest::newRow("1, remote") << out << true << "none" << true << 0 << false << false;
        // ifSuport 0 with retLogout 1 still signs out, but shows the "版本不兼容" error.
        QTest::newRow("1, ifSuport 0") << QByteArray(R"({"retLogout":{"retState":0,"ifSuport":0,"retLogout":1}})")
                                       << false << "error:版本不兼容" << true << 0 << false << true;
        // retLogout 0 is a refusal: still signed in, with the "退出失败" error.
        QTest::newRow("0") << QByteArray(R"({"retLogout":{"retState":1,"ifSuport":1,"retLogout":0}})") << true
                           << "error:退出失败" << false << 0 << true << true;
        QTest::newRow("0, ifSuport 0") << QByteArray(R"({"retLogout":{"retState":0,"ifSuport":0,"retLogout":0}})")
                                       << false << "error:退出失败" << false << 0 << false << true;
        // retLogout 2 shows the no-connection text and keeps the user signed in.
        QTest::newRow("2") << QByteArray(R"({"retLogout":{"retState":1,"ifSuport":1,"retLogout":2}})") << true
                           << "error:" + kNoConnection << false << 0 << true << true;
        // A missing retLogout object and a non-JSON body both read as "路由器无响应".
        QTest::newRow("no retLogout") << QByteArray(R"({"retLogin":{"retLogout":1}})") << true << "error:路由器无响应"
                                      << false << 0 << true << true;
        QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << true << "error:路由器无响应" << false << 0
                                  << true << true;
        // A dropped connection is the only row that expects requestType 1 afterwards; all the
        // others expect 0.
        QTest::newRow("dropped") << QByteArray() << true << "error:" + kNoConnection << false << 1 << true << true;
    }
    void logout()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, remote);
        QFETCH(QString, shown);
        QFETCH(bool, signedOut);
        QFETCH(int, requestType);
        QFETCH(bool, remoteAfter);
        QFETCH(bool, routerLoginAfter);

        RouterStatusModel& status = AppState::shared().routerStatus;
        // The router state starts as RouterRequestRemote with router login on, so the after
        // columns show exactly what the logout changed.
        status.routerRequsetType = RouterRequestRemote;
        status.isRemote = remote;
        status.isRouterLogin = true;
        // An empty body stands for a dropped connection, set as a fault rather than an answer.
        if (body.isEmpty())
            m_fixture->server().setFault(kLogoutPath, dropConnection());
        else
            m_fixture->server().setHandler(kLogoutPath, answer(body));
        show();

        // The logout button first asks for confirmation; index 1 is "确定" and index 0 is "取消".
        QTest::mouseClick(m_screen->logoutButton(), Qt::LeftButton);
        AlertView* alert = ScreenFixture::topAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QString("提示"));
        QCOMPARE(alert->message(), QString("是否确定退出"));
        QCOMPARE(alert->buttonTitleAtIndex(0), QString("取消"));
        QCOMPARE(alert->buttonTitleAtIndex(1), QString("确定"));
        QVERIFY(ScreenFixture::answerAlert(1));
        // The busy status shows as soon as the request is sent, before any reply is settled.
        QCOMPARE(overlay(), QString("status:退出中"));
        m_fixture->settle();
        QCOMPARE(m_fixture->server().requestsFor(kLogoutPath).constFirst().value("ownMac"),
                 AdvertisingId::uuidString());

        // Read before advancing the transition, so an accepted logout's overlay is checked while
        // the pop to the root has only begun.
        QCOMPARE(overlay(), shown);
        const UserModel& user = AppState::shared().userInfo;
        QCOMPARE(user.isLogin, !signedOut);
        QCOMPARE(user.isAutoLogin, !signedOut);
        QCOMPARE(int(status.routerRequsetType), requestType);
        QCOMPARE(status.isRemote, remoteAfter);
        QCOMPARE(status.isRouterLogin, routerLoginAfter);
        // The archive must agree with the in-memory flags while keeping the user name and
        // password.
        const UserModel archived = UserModel::unarchive();
        QCOMPARE(archived.isLogin, !signedOut);
        QCOMPARE(archived.isAutoLogin, !signedOut);
        QCOMPARE(archived.userName, std::optional<QString>(kPhone));
        // The sign-in screen offers the account again, password included.
        QCOMPARE(archived.userPwd, std::optional<QString>(kPassword));

        // After the slide, a sign-out leaves only the root; a failure leaves the user centre on
        // top.
        m_fixture->advance(SlideTransition::DurationMs);
        const QStringList stack
            = signedOut ? QStringList { "HomeStandIn" } : QStringList { "HomeStandIn", "UserInfoViewController" };
        QCOMPARE(m_fixture->stack(), stack);
        if (signedOut)
            QCOMPARE(overlay(), QString("none")); // gone with the user centre
    }

    void aLogoutAnsweredAfterLeavingShowsNothing_data()
    {
        QTest::addColumn<int>("retLogout");
        QTest::newRow("signed out") << 1;
        QTest::newRow("refused") << 0;
    }
    void aLogoutAnsweredAfterLeavingShowsNothing()
    {
        QFETCH(int, retLogout);
        HeldReply held;
        // Both handlers given to firstOf are the same, so the body does not depend on which one
        // HeldReply uses.
        const EmulatorServer::Handler reply = answer(
            QStringLiteral(R"({"retLogout":{"retState":1,"ifSuport":1,"retLogout":%1}})").arg(retLogout).toUtf8());
        m_fixture->server().setHandler(kLogoutPath, held.firstOf(reply, reply));
        AppState::shared().routerStatus.routerRequsetType = RouterRequestRemote;
        show();
        QTest::mouseClick(m_screen->logoutButton(), Qt::LeftButton);
        QVERIFY(ScreenFixture::answerAlert(1));
        // Waits up to 10 s for the logout request to reach the held handler.
        QTRY_VERIFY_WITH_TIMEOUT(held.holding(), 10000);

        // The user goes back home and opens another screen before the answer comes.
        QTest::mouseClick(m_fixture->nav()->navigationBar()->findChild<Button*>("navLeftButton"), Qt::LeftButton);
        // A screen pushed on the home while the reply is still held; the late answer must not
        // disturb it.
        m_fixture->nav()->pushViewController(std::make_shared<FakeScreen>(), false);
        m_fixture->advance(SlideTransition::DurationMs);
        // The reply is released only after the user centre has left the stack.
        held.release();
        m_fixture->settle();
        m_fixture->advance(SlideTransition::DurationMs);

        // The late answer sends no second request, leaves the new screen on top and shows no
        // overlay.
        QCOMPARE(m_fixture->server().requestsFor(kLogoutPath).size(), 1);
        QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "FakeScreen" }));
        QCOMPARE(overlay(), QString("none"));
        // The sign-out is still applied to AppState and the archive when the answer is 1, and not
        // when it is 0.
        QCOMPARE(AppState::shared().userInfo.isLogin, retLogout != 1);
        QCOMPARE(UserModel::unarchive().isLogin, retLogout != 1);
        // The request type returns to 0 in both rows.
        QCOMPARE(int(AppState::shared().routerStatus.routerRequsetType), 0);
    }

    // A logout is confirmed on a slow cloud; the user goes back and opens the user centre again, which
    // shows the signed-in rows; then the first logout signs out. The second user centre's next tap
    // finds the rows as they are now: one still shown as it was opens its screen, one that went opens
    // nothing, and the logout button, gone, asks nothing.
    void aSignOutUnderTheTableReloadsItBeforeTheTap_data()
    {
        QTest::addColumn<QString>("tapped"); // a row's text, or "退出登录", or "确定" (alert left open)
        QTest::addColumn<QString>("top"); // the screen on top after the tap
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QStringList>("events");

        const QStringList none;
        // The only analytics event these rows expect, raised by opening the about screen.
        const QStringList about { "CLOUDUSER_ABOUTMEPAGE_ENTER" };
        QTest::newRow("关于我们") << "关于我们"
                                  << "AboutMyselfViewController" << none << about;
        QTest::newRow("解绑路由器") << "解绑路由器"
                                    << "UserInfoViewController" << none << none;
        QTest::newRow("the account row") << kNickname << "UserInfoViewController" << none << none;
        QTest::newRow("一键吐槽") << "一键吐槽"
                                  << "feedback" << none << none;
        QTest::newRow("退出登录") << "退出登录"
                                  << "UserInfoViewController" << none << none;
        QTest::newRow("确定, the alert open meanwhile") << "确定"
                                                        << "UserInfoViewController" << none << none;
    }
    void aSignOutUnderTheTableReloadsItBeforeTheTap()
    {
        QFETCH(QString, tapped);
        QFETCH(QString, top);
        QFETCH(QStringList, made);
        QFETCH(QStringList, events);

        // A network flag is set so the feedback row can present its screen.
        AppState::shared().routerStatus.isWifiEnvironment = true;
        HeldReply held;
        EmulatedCloud* cloud = &m_fixture->cloud();
        // Forwards to the emulated cloud, so the held logout is really carried out once released.
        const EmulatorServer::Handler real = [cloud](const EmulatorServer::Request& r) { return cloud->reply(r); };
        m_fixture->server().setHandler(kLogoutPath, held.firstOf(real, real));
        show();
        QTest::mouseClick(m_screen->logoutButton(), Qt::LeftButton);
        QVERIFY(ScreenFixture::answerAlert(1));
        QTRY_VERIFY_WITH_TIMEOUT(held.holding(), 10000);
        QCOMPARE(overlay(), QString("status:退出中"));
        // Back to the home while the logout is held and its overlay is showing.
        QTest::mouseClick(m_fixture->nav()->navigationBar()->findChild<Button*>("navLeftButton"), Qt::LeftButton);
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });

        // Shown and answered, as far as its own nickname goes; the first logout is still out.
        m_screen = std::make_shared<UserInfoViewController>();
        m_fixture->show(m_screen);
        // Waits until this screen's own account answer has built its model.
        QTRY_VERIFY_WITH_TIMEOUT(m_screen->model().has_value(), 10000);
        const QList<QStringList> signedIn { { kNickname }, { "解绑路由器" }, { "一键吐槽", "关于我们" } };
        QCOMPARE(texts(), signedIn);
        // For the "确定" row the confirmation alert is opened now, before the sign-out, and left
        // open.
        if (tapped == "确定")
            QTest::mouseClick(m_screen->logoutButton(), Qt::LeftButton);
        held.release();
        m_fixture->settle();
        // The held logout has now signed out, with a single request sent.
        QVERIFY(!AppState::shared().userInfo.isLogin);
        QCOMPARE(m_fixture->server().requestsFor(kLogoutPath).size(), 1);
        // Nothing has moved the table yet.
        QCOMPARE(texts(), signedIn);

        // Cleared so only the tap below counts towards factory builds and analytics events.
        g_made.clear();
        UsageAnalyticsClient::reset();
        if (tapped == "确定") {
            QVERIFY(ScreenFixture::answerAlert(1));
        } else if (tapped == "退出登录") {
            QTest::mouseClick(m_screen->logoutButton(), Qt::LeftButton);
        } else {
            bool found = false;
            // Rows are found by text in the signed-in layout the user still sees; for example
            // "关于我们" is found at section 2, row 1.
            for (int section = 0; section < signedIn.size() && !found; ++section) {
                const int row = int(signedIn[section].indexOf(tapped));
                if (row >= 0) {
                    tapRow(m_screen->tableView(), { section, row });
                    found = true;
                }
            }
            QVERIFY(found);
        }
        m_fixture->settle();
        m_fixture->advance(SlideTransition::DurationMs);

        // After the tap the table shows the signed-out rows and the footer is hidden.
        QCOMPARE(texts(), (QList<QStringList> { { "未登录" }, { "一键吐槽", "关于我们" } }));
        QVERIFY(!m_screen->tableView()->tableFooterView()->isVisibleTo(m_screen->tableView()));
        // Feedback is presented as its own navigation controller on top of the window, not pushed
        // on the fixture's stack.
        if (top == "feedback") {
            auto* stack = dynamic_cast<BaseNavigationController*>(m_fixture->window()->topViewController().get());
            QVERIFY(stack);
            QCOMPARE(stack->topViewController()->title(), QString("一键吐槽"));
        } else {
            QCOMPARE(m_fixture->window()->topViewController(), m_fixture->nav()->sharedFromThis());
            QCOMPARE(m_fixture->top()->className(), top);
        }
        // No row builds a factory screen, there is no alert, still only one logout request, and no
        // overlay.
        QCOMPARE(g_made, made);
        QCOMPARE(UsageAnalyticsClient::events(), events);
        QVERIFY(!ScreenFixture::topAlert());
        QCOMPARE(m_fixture->server().requestsFor(kLogoutPath).size(), 1);
        QCOMPARE(overlay(), QString("none"));
    }

    // The profile's nickname save is slow; the user cancels back to the user centre, which shows the
    // old nickname; then the save is accepted. The account row now names the account by another
    // nickname, but it is the same account: a tap shows the new nickname and opens its profile.
    void aRenameUnderTheTableStillOpensTheProfile()
    {
        HeldReply held;
        EmulatedCloud* cloud = &m_fixture->cloud();
        const EmulatorServer::Handler real = [cloud](const EmulatorServer::Request& r) { return cloud->reply(r); };
        // The profile's save is held; the account-information handler is left as it is for now.
        m_fixture->server().setHandler(kSavePath, held.firstOf(real, real));
        show();
        // The real profile screen is pushed directly, since the factory's entry for it is a
        // recorder.
        auto profile = std::make_shared<EditUserInfoViewController>();
        m_fixture->nav()->pushViewController(profile, false);
        m_fixture->settle();
        // Section 0 row 0 of the profile is the nickname cell.
        auto* nickname = qobject_cast<EditUserInfoCell*>(profile->tableView()->cellForRowAtIndexPath({ 0, 0 }));
        QVERIFY(nickname);
        // Selects all, deletes and types, so the field holds exactly "wei".
        QTest::mouseClick(nickname->content(), Qt::LeftButton);
        nickname->content()->selectAll();
        QTest::keyClick(nickname->content(), Qt::Key_Backspace);
        QTest::keyClicks(nickname->content(), "wei");
        // The right navigation button submits the save, which is then held.
        QVERIFY(m_fixture->tapNavRightButton());
        QTRY_VERIFY_WITH_TIMEOUT(held.holding(), 10000);
        // The centre's reload is answered only once the save has been taken, as a cloud that stores the
        // save as it comes would answer it: with the new nickname, whichever answer comes first.
        HeldReply reload;
        // From here on, account-information answers are held as well.
        m_fixture->server().setHandler(kAccountInfoPath, reload.firstOf(real, real));
        // Going back makes the user centre appear again and ask again.
        QTest::mouseClick(m_fixture->nav()->navigationBar()->findChild<QWidget*>("navLeftButton"), Qt::LeftButton);
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->top(), m_screen.get());
        // The centre asks again as it reappears (the profile asked once too).
        QTRY_COMPARE_WITH_TIMEOUT(accountRequests(), 3, 10000);
        // The row still shows the old nickname while both the save and the reload are held.
        QTRY_COMPARE_WITH_TIMEOUT(texts().constFirst(), QStringList { kNickname }, 10000);

        held.release();
        // Releasing the save stores the new nickname in AppState.
        QTRY_COMPARE_WITH_TIMEOUT(AppState::shared().userInfo.userNickName, std::optional<QString>("wei"), 10000);
        reload.release();
        m_fixture->settle();
        // The reload released afterwards keeps "wei" in AppState.
        QCOMPARE(AppState::shared().userInfo.userNickName, std::optional<QString>("wei"));
        g_made.clear();
        // Tapping the account row must still open the profile through the factory, as recorded in
        // g_made.
        tapRow(m_screen->tableView(), { 0, 0 });
        m_fixture->advance(SlideTransition::DurationMs);

        QCOMPARE(texts().constFirst(), QStringList { "wei" });
        QCOMPARE(g_made, QStringList { "EditUserInfoViewController" });
        QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "UserInfoViewController", "FakeScreen" }));
    }

    // The row lookup itself, for places past the end of either layout.
    void theRowLookupStopsAtTheEnd()
    {
        for (const bool isLogin : { true, false }) {
            UserModel user;
            user.isLogin = isLogin;
            user.userName = kPhone;
            // Sections are built straight from a UserModel, without a screen.
            const UserInfoRows::Sections sections = UserInfoRows::sections(user);
            // The last section holds two rows in both layouts, so row 1 exists there.
            QVERIFY(UserInfoRows::rowAt(sections, int(sections.size()) - 1, 1));
            // One section past the end, a second row in the one-row account section, and negative
            // indices all give no row.
            QVERIFY(!UserInfoRows::rowAt(sections, int(sections.size()), 0));
            QVERIFY(!UserInfoRows::rowAt(sections, 0, 1));
            QVERIFY(!UserInfoRows::rowAt(sections, -1, 0));
            QVERIFY(!UserInfoRows::rowAt(sections, 0, -1));
        }
    }

    void cancelledLogoutSendsNothing()
    {
        show();
        QTest::mouseClick(m_screen->logoutButton(), Qt::LeftButton);
        // Index 0 is "取消": nothing is sent, no overlay shows and the user stays signed in.
        QVERIFY(ScreenFixture::answerAlert(0));
        m_fixture->settle();
        QVERIFY(m_fixture->server().requestsFor(kLogoutPath).isEmpty());
        QCOMPARE(overlay(), QString("none"));
        QVERIFY(AppState::shared().userInfo.isLogin);
    }

    // ---- rows that open screens -----------------------------------------------------------------------

    void rowsOpenTheirScreens_data()
    {
        QTest::addColumn<bool>("isLogin");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("made"); // by the factory, or empty
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("event"); // empty: none

        QTest::newRow("profile") << true << 0 << 0 << "EditUserInfoViewController"
                                 << "FakeScreen"
                                 << "";
        QTest::newRow("bound routers") << true << 1 << 0 << "TiedRouterViewController"
                                       << "FakeScreen"
                                       << "";
        QTest::newRow("about") << true << 2 << 1 << ""
                               << "AboutMyselfViewController"
                               << "CLOUDUSER_ABOUTMEPAGE_ENTER";
        // Signed out, section 0 row 0 opens the sign-in screen directly and raises its event.
        QTest::newRow("sign in") << false << 0 << 0 << ""
                                 << "CloudLoginViewController"
                                 << "CLOUDUSER_LOGINPAGE_ENTER";
        QTest::newRow("about, signed out") << false << 1 << 1 << ""
                                           << "AboutMyselfViewController"
                                           << "CLOUDUSER_ABOUTMEPAGE_ENTER";
    }
    void rowsOpenTheirScreens()
    {
        QFETCH(bool, isLogin);
        QFETCH(int, section);
        QFETCH(int, row);
        QFETCH(QString, made);
        QFETCH(QString, top);
        QFETCH(QString, event);

        // As after a logout: no automatic sign-in either.
        AppState::shared().userInfo.isLogin = isLogin;
        AppState::shared().userInfo.isAutoLogin = isLogin;
        show();
        // Reset after show(), so only the tap's events are counted.
        UsageAnalyticsClient::reset();
        tapRow(m_screen->tableView(), { section, row });
        // The tap leaves no row selected.
        QVERIFY(!m_screen->tableView()->indexPathForSelectedRow());
        m_fixture->advance(SlideTransition::DurationMs);

        QCOMPARE(g_made, made.isEmpty() ? QStringList {} : QStringList { made });
        QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "UserInfoViewController", top }));
        QCOMPARE(UsageAnalyticsClient::events(), event.isEmpty() ? QStringList {} : QStringList { event });
        if (!event.isEmpty()) {
            // The event goes before the new screen's page view begins.
            const QList<UsageAnalyticsClient::Entry> log = UsageAnalyticsClient::log();
            // The first log entry is the event itself.
            QCOMPARE(log.constFirst().kind, UsageAnalyticsClient::Kind::Event);
            QCOMPARE(log.constFirst().name, event);
        }
    }

    // ---- feedback -------------------------------------------------------------------------------------

    void feedback_data()
    {
        QTest::addColumn<bool>("wifi");
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("presented");

        QTest::newRow("Wi-Fi") << true << false << true << true;
        QTest::newRow("mobile data") << false << true << true << true;
        // Without any network the feedback screen is not shown, and with no feedback screen
        // available it is not shown either.
        QTest::newRow("no network") << false << false << true << false;
        QTest::newRow("no feedback screen") << true << false << false << false;
    }
    void feedback()
    {
        QFETCH(bool, wifi);
        QFETCH(bool, mobile);
        QFETCH(bool, available);
        QFETCH(bool, presented);

        RouterStatusModel& status = AppState::shared().routerStatus;
        status.isWifiEnvironment = wifi;
        status.isMonetEnvironment = mobile;
        // Whether a feedback screen can be shown at all.
        FeedbackServiceClient::setAvailable(available);
        show();
        // Section 2 row 0 is "一键吐槽" in the signed-in layout.
        tapRow(m_screen->tableView(), { 2, 0 });
        m_fixture->settle();
        m_fixture->advance(SlideTransition::DurationMs);

        Window* window = m_fixture->window();
        if (!presented) {
            // Both non-presented rows show "网络异常" and leave the fixture's navigation on top.
            QCOMPARE(overlay(), QString("error:网络异常"));
            QCOMPARE(window->topViewController(), m_fixture->nav()->sharedFromThis());
            // The feedback client is created only when a network flag is set, so the row without a
            // feedback screen still has one.
            QCOMPARE(m_screen->feedbackKit() != nullptr, wifi || mobile); // nothing made without a network
            return;
        }
        auto* stack = dynamic_cast<BaseNavigationController*>(window->topViewController().get());
        QVERIFY(stack);
        ViewController* feedback = stack->topViewController().get();
        QCOMPARE(feedback->title(), QString("一键吐槽"));

        const FeedbackServiceClient* kit = m_screen->feedbackKit();
        QCOMPARE(kit->appKey(), QString("90472683"));
        QCOMPARE(kit->environment(), 1);
        const FeedbackServiceClient::Texts extra = kit->extraInfo();
        // Two extra entries, in this key order: the login time and the signed-in phone.
        QCOMPARE(extra.keys(), QStringList({ "loginTime", "登录账号:" }));
        QCOMPARE(extra.value("登录账号:"), kPhone);
        // The login time is a four-digit year with two-digit date and time fields, followed by "
        // +0000".
        static const QRegularExpression moment(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\+0000$"));
        QVERIFY2(moment.match(extra.value("loginTime")).hasMatch(), qPrintable(extra.value("loginTime")));
        const AppConfig& config = AppConfig::shared();
        // The avatar URLs come from AppConfig, so these checks follow whatever the configuration
        // holds.
        QCOMPARE(kit->interfaceSettings(),
                 (FeedbackServiceClient::Texts { { "chatInputPlaceholder", "说点什么呗～～～" },
                                                 { "hideLoginSuccess", "true" },
                                                 { "avatar", config.value(AppConfig::Key::FeedbackAvatarUrl) },
                                                 { "toAvatar", config.value(AppConfig::Key::FeedbackToAvatarUrl) } }));

        // The feedback screen's back button is 30 × 30 with its own image and returns to the user
        // centre.
        auto* back = stack->navigationBar()->findChild<Button*>(QStringLiteral("navLeftButton"));
        QVERIFY(back);
        QCOMPARE(back->size(), QSize(30, 30));
        QCOMPARE(back->imageName(), QString("navbar_btn_back"));
        QTest::mouseClick(back, Qt::LeftButton);
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(window->topViewController(), m_fixture->nav()->sharedFromThis());
        QCOMPARE(m_fixture->top(), m_screen.get());
    }

    void theFeedbackKeyIsASetting()
    {
        // The environment setting takes the place of the default app key.
        m_fixture->env().setEnv("VESTARO_FEEDBACK_APP_KEY", "12345678");
        // A network flag is needed, or no feedback client would be made.
        AppState::shared().routerStatus.isWifiEnvironment = true;
        show();
        tapRow(m_screen->tableView(), { 2, 0 });
        m_fixture->settle();
        QCOMPARE(m_screen->feedbackKit()->appKey(), QString("12345678"));
    }

private:
    // A new controller on each call, settled so its account-information answer is handled before
    // any checks run.
    void show()
    {
        m_screen = std::make_shared<UserInfoViewController>();
        m_fixture->show(m_screen);
        m_fixture->settle();
    }

    // Another screen over the user centre, then back, as returning from a row's screen.
    void coverAndUncover()
    {
        // A non-animated push and pop, then settle, so the reappearance's request has finished.
        m_fixture->nav()->pushViewController(std::make_shared<FakeScreen>(), false);
        m_fixture->nav()->popViewControllerAnimated(false);
        m_fixture->settle();
    }

    // Counts all account-information requests made during the test, from every screen.
    int accountRequests() const { return int(m_fixture->server().requestsFor(kAccountInfoPath).size()); }

    // The texts of every row, by section.
    QList<QStringList> texts() const
    {
        // Reads each cell's label from the table as it stands, so the result follows the table's
        // own section and row counts, not the screen's model.
        TableView* table = m_screen->tableView();
        QList<QStringList> sections;
        for (int s = 0; s < table->numberOfSections(); ++s) {
            QStringList rows;
            for (int r = 0; r < table->numberOfRowsInSection(s); ++r)
                rows << table->cellForRowAtIndexPath({ s, r })->textLabel()->text();
            sections << rows;
        }
        return sections;
    }

    // Created in init and destroyed in cleanup.
    std::unique_ptr<ScreenFixture> m_fixture;
    // Replaced by each show(); the second user-centre test also replaces it directly.
    std::shared_ptr<UserInfoViewController> m_screen;
};

QTEST_MAIN(TestUserCentre)
#include "tst_user_centre.moc"
