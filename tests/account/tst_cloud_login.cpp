/*
 * Tests the cloud sign-in screen end to end against an emulated cloud: init builds a fresh
 * environment and cloud for each test, show() puts a new sign-in screen in a navigation controller
 * as the window's root, and each test then acts through the footer buttons, cells and fields.
 * Results are read from the overlay, the analytics events, the requests the emulator recorded and
 * the stored user record. Screens the sign-in screen opens are registered as fakes that append
 * their name to g_made, so a test sees which screen was pushed and how often. cleanup tears down
 * in the reverse order of building.
 */
#include "AccountFormTest.h"
#include "HeldReply.h"
#include "LogCapture.h"
#include "RequestOutcome.h"
#include "TableGestures.h"
#include "TestEnvironment.h"
#include "account/AccountScreens.h"
#include "account/CloudLoginViewController.h"
#include "account/LoginFooterView.h"
#include "account/loginCell.h"
#include "app/BaseNavigationController.h"
#include "app/BaseViewController.h"
#include "app/ScreenFactory.h"
#include "app/widgets/QTextField.h"
#include "emulator/EmulatedCloud.h"
#include "platform/Defaults.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/SecretStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "platform/vendor/PushServiceClient.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/DefaultsKeys.h"
#include "service/records/AppState.h"
#include "service/util/StaticTool.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// Used both to install reply handlers and to count the sign-in requests the emulator received.
const QString kLoginPath = QStringLiteral("/VT_Cloud_Encryption/login/login");
// The demo cloud's phone account.
const QString kPhone = QStringLiteral("13800000001");
// The demo cloud's e-mail account, signed in by hand as "another account" while the stored phone
// account's automatic sign-in waits.
const QString kEmail = QStringLiteral("demo@example.com");
// The password the demo cloud accepts for its accounts; typed, stored and expected in requests and
// in the secret store.
const QString kPassword = QStringLiteral("vestaro2024");
// Factory name of the home screen; its fake appearing in g_made is how the tests tell that home
// was pushed.
const QString kHome = QStringLiteral("MainViewController");

// What the factory made, by name, in order.
QStringList g_made;

// Adds nothing, so the only trace of a pushed screen is the name its factory maker recorded.
class FakeScreen final : public BaseViewController
{
};

// Registers under name a maker that records name and returns a new FakeScreen; init calls it after
// account::registerScreens(), so for these three names the fakes are registered last.
void registerFake(const QString& name)
{
    // The name is captured by value, so each maker keeps its own name after init's loop variable
    // is gone.
    ScreenFactory::registerScreen(name, [name] {
        g_made << name;
        return std::make_shared<FakeScreen>();
    });
}

} // namespace

// The sign-in screen as the window's root, against the emulated cloud with the demo accounts; the
// screens it opens are recording fakes.
class TestCloudLogin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The environment comes first because the cloud is installed into the environment's emulator.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        // The demo state seeds the phone and e-mail accounts the tests sign in with.
        m_cloud = std::make_unique<EmulatedCloud>(EmulatedCloud::demoState());
        m_cloud->install(m_env->emulator());
        g_made.clear();
        account::registerScreens();
        for (const QString& name :
             { kHome, QStringLiteral("RegisterViewController"), QStringLiteral("ResetPasswordViewController") })
            registerFake(name);
    }
    // The window goes first, then the controllers it showed, then the cloud and last the
    // environment the cloud was installed into.
    void cleanup()
    {
        m_window.reset();
        m_nav.reset();
        m_screen.reset();
        m_cloud.reset();
        m_env.reset();
    }

    // With a stored name and no stored password, the form shows the name and sends no sign-in.
    // Geometry is checked against the screen width w: at w = 375 the name field spans x 60 to 355
    // (width 295), and the password field is 40 narrower (255) to leave room for its eye button at
    // x 315.
    void theFormLaysOutItsRowsAndButtons()
    {
        AppState::shared().userInfo.userName = kPhone;
        show();
        const int w = Window::screenSize().width();
        QCOMPARE(m_screen->tableview()->geometry(), QRect(QPoint(0, 0), m_screen->tableview()->parentWidget()->size()));
        QCOMPARE(field(0)->text(), kPhone); // the stored name
        QCOMPARE(field(0)->placeholderText(), QString("手机号/邮箱"));
        QCOMPARE(field(1)->placeholderText(), QString("密码"));
        QCOMPARE(cell(0)->reuseIdentifier(), QString("textfieldCell"));
        QCOMPARE(field(0)->geometry(), QRect(60, 0, w - 80, 51));
        QCOMPARE(field(1)->geometry(), QRect(60, 0, w - 120, 51));
        QVERIFY(field(1)->isSecureTextEntry());
        QVERIFY(!field(0)->region());
        QVERIFY(cell(0)->showPwdBtn()->isHidden());
        QCOMPARE(cell(1)->showPwdBtn()->geometry(), QRect(w - 60, 10, 24, 24));

        LoginFooterView* footer = m_screen->footerView();
        QCOMPARE(footer->width(), w);
        // The footer takes 0.35211268 of the screen height, truncated by int: for a height of 667
        // that is 234.86, so 234.
        QCOMPARE(footer->height(), int(Window::screenSize().height() * 0.35211268));
        QCOMPARE(footer->buttonWithTitle("登录")->geometry(), QRect(30, 40, w - 60, 40));
        QCOMPARE(footer->buttonWithTitle("注册")->geometry(), QRect(30, 95, w - 60, 40));
        QCOMPARE(footer->buttonWithTitle("忘记密码？")->geometry(), QRect(25, 145, 80, 15));
        QCOMPARE(footer->buttonWithTitle("本地管理")->geometry(), QRect(w - 100, 145, 80, 15));
        QVERIFY(m_nav->isNavigationBarHidden());
        QVERIFY(m_env->emulator().requestsFor(kLoginPath).isEmpty()); // nothing stored: no sign-in
        saveScreenshot(m_window.get(), "CloudLoginViewController-idle");
    }

    // Each row is a name and password written straight into the rows, the message expected in the
    // error overlay, and the analytics events expected in that exact order, repeats included.
    void aFailedCheckShowsItsMessageAndSendsNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("expectedEvents");
        const QString bad = "CLOUDUSER_LOGIN_FAIL_ID_ERROR";
        QTest::newRow("vorpl") << "vorpl"
                               << "secret"
                               << "用户名格式不正确" << QStringList { "CLOUDUSER_LOGIN_FAIL_ID_ADMIN", bad, bad };
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "用户名不能为空" << QStringList { bad };
        QTest::newRow("malformed name") << "1380000000"
                                        << "secret"
                                        << "用户名格式不正确" << QStringList { bad, bad };
        QTest::newRow("no password") << "demo@example.com"
                                     << ""
                                     << "密码不能为空" << QStringList { bad };
        // One past the 64-character limit; sixtyFourCharactersPass checks that 64 itself is
        // allowed.
        QTest::newRow("65 characters") << kPhone << QString(65, 'a') << "密码长度不能大于64" << QStringList { bad };
        // A space, a colon, a semicolon and a CJK character each make an otherwise plain password
        // illegal; addRow builds the tag from the character.
        for (const QString c : { " ", ":", ";", "路" })
            QTest::addRow("holds '%s'", qPrintable(c)) << kPhone << "abc" + c + "def"
                                                       << "密码中含有非法字符" << QStringList { bad };
    }
    // Writes into the screen's row models rather than typing, so only the check run by the sign-in
    // tap is tested, and no request may leave.
    void aFailedCheckShowsItsMessageAndSendsNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QStringList, expectedEvents);
        show();
        m_screen->array().at(0)->content = name;
        m_screen->array().at(1)->content = password;
        clickFooter("登录");
        // overlay() is compared as "kind:text"; a failed check must show its message as an error.
        QCOMPARE(overlay(), "error:" + message);
        QCOMPARE(UsageAnalyticsClient::events(), expectedEvents);
        QVERIFY(m_env->emulator().requestsFor(kLoginPath).isEmpty());
        // Only one row saves a screenshot, so the file name is not written over by the others.
        if (QTest::currentDataTag() == QByteArray("vorpl"))
            saveScreenshot(m_window.get(), "CloudLoginViewController-error");
    }

    // The check is static and returns an empty string when the input passes.
    void sixtyFourCharactersPass()
    {
        // A 63-character password plus one non-BMP character is 65 UTF-16 units yet 64 characters,
        // and it is still refused as an illegal character.
        QCOMPARE(CloudLoginViewController::verificationInputInfo(kPhone, QString(64, 'a')), QString());
        // Characters, not UTF-16 units: a password is no longer for holding a character outside the BMP.
        QCOMPARE(CloudLoginViewController::verificationInputInfo(kPhone,
                                                                 QString(63, 'a') + QString::fromUcs4(U"\U0001F600")),
                 QString("密码中含有非法字符"));
        // Absent values count as an empty name.
        QCOMPARE(CloudLoginViewController::verificationInputInfo(std::nullopt, std::nullopt),
                 QString("用户名不能为空"));
    }

    // Each row is a canned sign-in reply, the overlay it must end in, the events logged after
    // "CLOUDUSER_LOGIN", and whether home is pushed.
    void eachReplyIsShownAsItSays_data()
    {
        QTest::addColumn<QByteArray>("reply"); // empty: the connection drops
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("replyEvents"); // after "CLOUDUSER_LOGIN"
        QTest::addColumn<bool>("homePushed");
        const QString wrong = "error:用户名或密码不正确";
        const QString ok = "CLOUDUSER_LOGIN_SUCCESS";
        QTest::newRow("success") << QByteArray(R"({"retLogin":{"retState":1,"loginSta":1,"retReason":0}})") << "none"
                                 << QStringList { ok } << true;
        QTest::newRow("1 unknown") << QByteArray(R"({"retLogin":{"loginSta":0,"retReason":1}})") << wrong
                                   << QStringList { "CLOUDUSER_LOGIN_FAIL_ID_UNREGISTER" } << false;
        QTest::newRow("2 password") << QByteArray(R"({"retLogin":{"loginSta":0,"retReason":2}})") << wrong
                                    << QStringList { "CLOUDUSER_LOGIN_FAIL_PWERROR" } << false;
        // The reason comes as the string "3" with loginSta 1: the message still shows, yet the
        // sign-in counts as a success and home is pushed.
        QTest::newRow("3 signed in, taken over") << QByteArray(R"({"retLogin":{"loginSta":1,"retReason":"3"}})")
                                                 << "error:账号已经被登录" << QStringList { ok } << true;
        QTest::newRow("4") << QByteArray(R"({"retLogin":{"loginSta":0,"retReason":4}})") << "error:用户名格式不正确"
                           << QStringList() << false;
        QTest::newRow("5 inactive") << QByteArray(R"({"retLogin":{"loginSta":0,"retReason":5}})") << "error:用户需激活"
                                    << QStringList() << false;
        // A reason outside 1 to 5 is shown as no connection and logged as "no callback".
        QTest::newRow("unknown reason") << QByteArray(R"({"retLogin":{"loginSta":0,"retReason":17}})")
                                        << "error:" + kNoConnection << QStringList { "CLOUDUSER_LOGIN_FAIL_NOCALLBACK" }
                                        << false;
        // A reply without "retLogin" shows nothing, logs nothing and moves nothing.
        QTest::newRow("no wrapper") << QByteArray(R"({"retState":1})") << "none" << QStringList() << false;
        QTest::newRow("error 1") << QByteArray(R"({"error":1})") << "error:" + kNoConnection << QStringList() << false;
        QTest::newRow("connection dropped") << QByteArray() << "error:" + kNoConnection << QStringList() << false;
    }
    // The reply is installed before show(); nothing is stored, so the only request is the one the
    // tap sends. The status overlay must be up right after the tap, and the test then waits up to
    // 10 s for it to change.
    void eachReplyIsShownAsItSays()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        QFETCH(QStringList, replyEvents);
        QFETCH(bool, homePushed);
        answerOrDrop(m_env->emulator(), kLoginPath, reply);
        show();
        m_screen->array().at(0)->content = kPhone;
        m_screen->array().at(1)->content = kPassword;
        clickFooter("登录");
        QCOMPARE(overlay(), QString("status:正在登录..."));
        QTRY_VERIFY_WITH_TIMEOUT(overlay() != "status:正在登录...", 10000);
        QCOMPARE(overlay(), shown);
        QCOMPARE(UsageAnalyticsClient::events(), QStringList { "CLOUDUSER_LOGIN" } + replyEvents);
        // Compared exactly: home is pushed once on success and never otherwise.
        QCOMPARE(g_made, homePushed ? QStringList { kHome } : QStringList());
        if (homePushed)
            QCOMPARE(m_nav->topViewController()->title(), QString("Vestaro路由"));
        // The in-memory record must follow the outcome: signed in, automatic sign-in on, and the
        // password kept only when home was pushed.
        const UserModel& user = AppState::shared().userInfo;
        QCOMPARE(user.isLogin, homePushed);
        QCOMPARE(user.isAutoLogin, homePushed);
        QCOMPARE(user.userPwd.has_value(), homePushed);
        // The archive is written after the push, hence the retrying compare.
        QTRY_COMPARE(UserModel::unarchive().isLogin, homePushed);
    }

    // Typed as the user types, against the cloud's own account check.
    void theDemoAccountSignsInAndIsKeptSafely()
    {
        // Collects log output from here on, for the masking checks at the end.
        LogCapture log;
        show();
        // Types key by key, so the text reaches the row model the way a user's edit does; 229
        // checks that it did.
        type(0, kPhone);
        type(1, kPassword);
        QCOMPARE(m_screen->array().at(1)->content, kPassword);
        clickFooter("登录");
        // Sign-in is done once the home fake has been made.
        QTRY_VERIFY_WITH_TIMEOUT(!g_made.isEmpty(), 10000);
        QCOMPARE(overlay(), QString("none"));

        const QList<EmulatorServer::Request> sent = m_env->emulator().requestsFor(kLoginPath);
        QCOMPARE(sent.size(), 1);
        // The emulator must have received the request in its envelope and decoded its values.
        QVERIFY(sent[0].enveloped);
        // The password goes out Base64-encoded by StaticTool; the stored file and the log must
        // hold neither this nor the plain password.
        const QString base64 = StaticTool::encodeBase64String(kPassword);
        QCOMPARE(sent[0].value("loginMail"), std::optional<QString>(kPhone));
        QCOMPARE(sent[0].value("loginPsw"), std::optional<QString>(base64));
        QVERIFY(!sent[0].value("phoneVer").value_or(QString()).isEmpty());
        QVERIFY(!sent[0].value("phoneType").value_or(QString()).isEmpty());
        // The cloud keeps a session per "ownMac", and that session must now belong to the account
        // that signed in.
        QCOMPARE(m_cloud->sessionAccount(*sent[0].value("ownMac")), std::optional<QString>(kPhone));
        QVERIFY(!sent[0].value("appID")); // only the automatic sign-in sends it

        // The record is written asynchronously; wait until the key exists before reading it back.
        QTRY_VERIFY(Defaults::shared().contains(DefaultsKeys::userInfoModel));
        const UserModel stored = UserModel::unarchive();
        QVERIFY(stored.isLogin && stored.isAutoLogin);
        QCOMPARE(stored.userName, std::optional<QString>(kPhone));
        // The password itself is kept in the secret store under the record's key.
        QCOMPARE(SecretStore::shared().read(UserModel::passwordSecretKey()), std::optional<QString>(kPassword));
        // The raw defaults file holds the record but neither form of the password.
        QFile file(Defaults::shared().fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("userInfoModel"));
        QVERIFY(!text.contains(kPassword.toUtf8()));
        QVERIFY(!text.contains(base64.toUtf8()));

        const QString logged = LogCapture::text();
        // The log names the account but shows the password field only masked.
        QVERIFY(logged.contains("登录邮箱是====" + kPhone));
        QVERIFY(logged.contains("Key: loginPsw for value: ******"));
        QVERIFY(!logged.contains(kPassword));
        QVERIFY(!logged.contains(base64));
    }

    // Each row sets up the stored record (the automatic flag and the password, absent or set) and
    // whether the push SDK was started, then says whether a request goes out and whether home is
    // pushed.
    void theAutomaticSignIn_data()
    {
        QTest::addColumn<bool>("isAutoLogin");
        QTest::addColumn<std::optional<QString>>("password");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("homePushed");
        QTest::addColumn<bool>("pushStarted");
        using O = std::optional<QString>;
        QTest::newRow("all set, push client registered") << true << O(kPassword) << true << true << true;
        QTest::newRow("all set, no push client id") << true << O(kPassword) << true << true << false;
        QTest::newRow("isAutoLogin off") << false << O(kPassword) << false << false << true;
        QTest::newRow("no password") << true << O() << false << false << true;
        // An empty stored password still sends a request, and the cloud refuses it.
        QTest::newRow("empty password") << true << O("") << true << false << true;
        QTest::newRow("refused") << true << O("not-the-password") << true << false << true;
    }
    void theAutomaticSignIn()
    {
        QFETCH(bool, isAutoLogin);
        QFETCH(std::optional<QString>, password);
        QFETCH(bool, sent);
        QFETCH(bool, homePushed);
        QFETCH(bool, pushStarted);
        m_env->setEnv("VESTARO_PUSH_APP_ID", "Ab3Cd4Ef5Gh6Ij7Kl8Mn9P");
        if (pushStarted)
            PushServiceClient::startSdkWithAppId("Ab3Cd4Ef5Gh6Ij7Kl8Mn9P", "k", "s", nullptr);
        const QString clientId = PushServiceClient::clientId();
        QCOMPARE(clientId.isEmpty(), !pushStarted);
        UserModel& user = AppState::shared().userInfo;
        user.userName = kPhone;
        user.userPwd = password;
        user.isAutoLogin = isAutoLogin;
        // Archived before show(), and the archived form is snapshotted so a refused sign-in can be
        // shown to leave it untouched.
        user.archive();
        const QJsonObject archived = UserModel::unarchive().toArchive();

        show();
        QCOMPARE(field(0)->text(), kPhone);
        if (sent) {
            QTRY_COMPARE_WITH_TIMEOUT(m_env->emulator().requestsFor(kLoginPath).size(), 1, 10000);
            QCOMPARE(m_cloud->lastAppId(), std::optional<QString>("Ab3Cd4Ef5Gh6Ij7Kl8Mn9P")); // the setting
            QCOMPARE(m_cloud->lastClientId(), std::optional<QString>(clientId));
        }
        if (homePushed) {
            QTRY_COMPARE_WITH_TIMEOUT(g_made, QStringList { kHome }, 10000);
            // The sign-in screen stays as root under home.
            QCOMPARE(m_nav->viewControllers().size(), 2);
            QTRY_VERIFY(UserModel::unarchive().isLogin);
        } else {
            // A refusal is silent: let the reply arrive, then nothing may have moved.
            if (sent)
                QTRY_VERIFY_WITH_TIMEOUT(allRequestsAnswered(), 10000); // the reply has been handled
            // A refusal pushes nothing, leaves the archive as it was and leaves the user signed
            // out.
            QVERIFY(g_made.isEmpty());
            QCOMPARE(UserModel::unarchive().toArchive(), archived);
            QVERIFY(!AppState::shared().userInfo.isLogin);
        }
        // The automatic sign-in shows no overlay and logs no analytics event, whatever its
        // outcome.
        QCOMPARE(overlay(), QString("none"));
        QVERIFY(UsageAnalyticsClient::events().isEmpty());
    }

    // The automatic sign-in answers after a tapped one has already gone home: one home all the same.
    void aLateAutomaticSignInStacksNoSecondHome()
    {
        // Set in memory only; show() starts the automatic sign-in from these values, as the held
        // request at 333 proves.
        UserModel& user = AppState::shared().userInfo;
        user.userName = kPhone;
        user.userPwd = kPassword;
        user.isAutoLogin = true;
        HeldReply held;
        EmulatedCloud* cloud = m_cloud.get();
        const EmulatorServer::Handler real = [cloud](const EmulatorServer::Request& r) { return cloud->reply(r); };
        // The first sign-in request (the automatic one) is held until release(), while the next
        // (the tapped one) is answered by the cloud at once.
        m_env->emulator().setHandler(kLoginPath, held.firstOf(real, real));
        show();
        // The automatic request is parked; only now is the tap made, so the tapped sign-in
        // overtakes it.
        QTRY_VERIFY_WITH_TIMEOUT(held.holding(), 10000);
        m_screen->array().at(0)->content = kPhone;
        m_screen->array().at(1)->content = kPassword;
        clickFooter("登录");
        QTRY_COMPARE_WITH_TIMEOUT(g_made, QStringList { kHome }, 10000);
        // Letting the held reply through must neither push a second home nor stack another
        // controller.
        held.release();
        QTRY_VERIFY_WITH_TIMEOUT(allRequestsAnswered(), 10000);
        QCoreApplication::processEvents();
        // Exactly the automatic request and the tapped one went out.
        QCOMPARE(m_env->emulator().requestsFor(kLoginPath).size(), 2);
        QCOMPARE(g_made, QStringList { kHome });
        QCOMPARE(m_nav->viewControllers().size(), 2);
    }

    // The stored account's automatic sign-in answers after the user chose otherwise: signed in by hand
    // as another account, or gone to local management, or on to the registration. Their choice stands.
    void aLateAutomaticSignInLeavesTheUsersChoice_data()
    {
        // choice is "another", "local" or "register"; signedIn is the account signed in at the
        // end, absent when none is; made is what the factory must have made.
        QTest::addColumn<QString>("choice");
        QTest::addColumn<std::optional<QString>>("signedIn"); // the account signed in in the end
        QTest::addColumn<QStringList>("made");

        // The hand sign-in uses the e-mail account while the held automatic request is for the
        // stored phone account.
        QTest::newRow("another account by hand") << "another" << std::optional(kEmail) << QStringList { kHome };
        QTest::newRow("local management") << "local" << std::optional<QString>() << QStringList { kHome };
        QTest::newRow("registration") << "register" << std::optional<QString>()
                                      << QStringList { "RegisterViewController" };
    }
    // The stored phone account is archived and its automatic request held, the user's choice is
    // made, and only then is the held reply released; it must change nothing the choice left.
    void aLateAutomaticSignInLeavesTheUsersChoice()
    {
        QFETCH(QString, choice);
        QFETCH(std::optional<QString>, signedIn);
        QFETCH(QStringList, made);

        UserModel& user = AppState::shared().userInfo;
        user.userName = kPhone;
        user.userPwd = kPassword;
        user.isAutoLogin = true;
        user.archive();
        HeldReply held;
        EmulatedCloud* cloud = m_cloud.get();
        const EmulatorServer::Handler real = [cloud](const EmulatorServer::Request& r) { return cloud->reply(r); };
        m_env->emulator().setHandler(kLoginPath, held.firstOf(real, real));
        show();
        QTRY_VERIFY_WITH_TIMEOUT(held.holding(), 10000);
        // Only the hand sign-in waits for its push; local management and registration push at once
        // on the tap, as theOtherWaysOut shows.
        if (choice == "another") {
            m_screen->array().at(0)->content = kEmail;
            m_screen->array().at(1)->content = kPassword;
            clickFooter("登录");
            QTRY_COMPARE_WITH_TIMEOUT(g_made, made, 10000);
        } else {
            clickFooter(choice == "local" ? "本地管理" : "注册");
        }
        QCoreApplication::processEvents(); // the hand sign-in's record is stored on the next turn
        const QJsonObject archived = UserModel::unarchive().toArchive();

        held.release();
        QTRY_VERIFY_WITH_TIMEOUT(allRequestsAnswered(), 10000);
        QCoreApplication::processEvents();
        QCOMPARE(g_made, made);
        QCOMPARE(m_nav->viewControllers().size(), 2);
        // user is the live record in AppState: signed in only after the hand sign-in, under the
        // e-mail account, otherwise still under the stored phone.
        QCOMPARE(user.isLogin, signedIn.has_value());
        QCOMPARE(user.userName, std::optional(signedIn.value_or(kPhone)));
        QCOMPARE(UserModel::unarchive().toArchive(), archived);
    }

    // Local management pushes home but signs out only the in-memory record; the archive still says
    // signed in. Popping to the root between taps lets each button push from the sign-in screen.
    void theOtherWaysOut()
    {
        UserModel& user = AppState::shared().userInfo;
        user.userName = kPhone;
        user.isLogin = true;
        user.isAutoLogin = false;
        user.archive();
        show();
        clickFooter("本地管理");
        QCOMPARE(g_made, QStringList { kHome });
        QVERIFY(!AppState::shared().userInfo.isLogin);
        QVERIFY(UserModel::unarchive().isLogin);
        m_nav->popToRootViewControllerAnimated(false);

        clickFooter("注册");
        m_nav->popToRootViewControllerAnimated(false);
        clickFooter("忘记密码？");
        QCOMPARE(g_made, QStringList({ kHome, "RegisterViewController", "ResetPasswordViewController" }));
        QCOMPARE(
            UsageAnalyticsClient::events(),
            QStringList({ "CLOUDUSER_TOLOCAL_CLICK", "CLOUDUSER_REGISTERPAGE_ENTER", "CLOUDUSER_RESETPWPAGE_ENTER" }));
    }

    // Editing the name row moves the table up 60, editing the password row moves it up 100, and it
    // returns to 0 when the keyboard goes.
    void theTableMovesClearOfTheKeyboard()
    {
        show();
        TableView* table = m_screen->tableview();
        QVERIFY(field(0)->becomeFirstResponder());
        settle();
        QCOMPARE(table->y(), -60);
        QVERIFY(field(0)->resignFirstResponder());
        settle();
        QCOMPARE(table->y(), 0);
        QVERIFY(field(1)->becomeFirstResponder());
        settle();
        QCOMPARE(table->y(), -100);

        // Another notice with the same end frame moves nothing, whichever row edits now.
        m_screen->array().at(1)->isFocus = false;
        m_screen->array().at(0)->isFocus = true;
        Keyboard* keyboard = Keyboard::of(m_window.get());
        NotificationCenter::shared().post(
            Keyboard::WillShowNotification,
            QVariantMap { { Keyboard::EndFrameKey, keyboard->shownFrame() }, { Keyboard::DurationKey, 0.0 } });
        settle();
        // Still 100: a notice whose end frame is unchanged moves nothing, even though the name
        // row, which would take 60, now holds the focus.
        QCOMPARE(table->y(), -100);
    }

    // A tap on the table's header ends editing; a tap on a field moves editing there; a 40-point
    // drag of the table ends it again.
    void aTapOrADragEndsEditing()
    {
        show();
        QVERIFY(field(0)->becomeFirstResponder());
        QTest::mouseClick(m_screen->tableview()->findChild<QWidget*>("header"), Qt::LeftButton);
        QVERIFY(!field(0)->isFirstResponder());

        // A tap on a field still moves editing there.
        QTest::mouseClick(field(1), Qt::LeftButton);
        QVERIFY(field(1)->isFirstResponder());
        dragTable(m_screen->tableview(), 40);
        QVERIFY(!field(1)->isFirstResponder());
    }

    // A cell waiting in the pool still holds its last row and that row's old text: another cell's edit
    // of the row must stick.
    void aPooledCellLeavesItsOldRowAlone()
    {
        show();
        auto* pooled = new loginCell(m_screen->view());
        pooled->setBfo(m_screen->array().at(0));
        pooled->hide();
        type(0, kPhone);
        QCOMPARE(m_screen->array().at(0)->content, kPhone);

        // Taken from the pool, it holds no row until it gets its next one.
        pooled->prepareForReuse();
        QVERIFY(!pooled->bfo());
    }

    // Each tap on the eye flips secure entry and the eye's image; the first tap also ends editing
    // in the password field.
    void theEyeShowsThePassword()
    {
        show();
        type(1, kPassword);
        Button* eye = cell(1)->showPwdBtn();
        QTest::mouseClick(eye, Qt::LeftButton);
        QVERIFY(!field(1)->isSecureTextEntry());
        QCOMPARE(eye->imageName(), QString("Login_eye_open"));
        QVERIFY(!field(1)->isFirstResponder());
        settle();
        saveScreenshot(m_window.get(), "CloudLoginViewController-password-shown");
        QTest::mouseClick(eye, Qt::LeftButton);
        QVERIFY(field(1)->isSecureTextEntry());
        QCOMPARE(eye->imageName(), QString("Login_eye_close"));
    }

private:
    // Builds a fresh screen, navigation controller and window on every call, and waits until the
    // window is active and exposed so geometry and clicks are real. A failed check here returns
    // only from show(), with the failure recorded.
    void show()
    {
        m_screen = std::make_shared<CloudLoginViewController>();
        m_nav = std::make_shared<BaseNavigationController>(m_screen);
        m_window = std::make_unique<Window>();
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(m_screen->tableview());
    }
    // Rows are in section 0; the cell is null if the row is not laid out or is not a loginCell.
    loginCell* cell(int row) const
    {
        return qobject_cast<loginCell*>(m_screen->tableview()->cellForRowAtIndexPath({ 0, row }));
    }
    QTextField* field(int row) const { return cell(row)->textfield(); }
    // Finds the footer button by its title; a missing title fails the check before any click is
    // tried.
    void clickFooter(const QString& title)
    {
        Button* button = m_screen->footerView()->buttonWithTitle(title);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Clicks the field first so that it is editing, then types key by key and checks that the
    // field shows the text.
    void type(int row, const QString& text)
    {
        QTest::mouseClick(field(row), Qt::LeftButton);
        QVERIFY(field(row)->isFirstResponder());
        QTest::keyClicks(field(row), text);
        QCOMPARE(field(row)->text(), text);
    }
    // Lets slides and table moves finish on the virtual clock.
    static void settle() { Scheduler::shared().advance(1000); }

    // Owns the emulator that the cloud is installed into; reset last in cleanup.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EmulatedCloud> m_cloud;
    std::unique_ptr<Window> m_window;
    // Shared because the window takes it as its root.
    std::shared_ptr<BaseNavigationController> m_nav;
    // Shared because the navigation controller holds it as its root.
    std::shared_ptr<CloudLoginViewController> m_screen;
};

QTEST_MAIN(TestCloudLogin)
#include "tst_cloud_login.moc"
