#include "CloudSignIn.h"
#include "FieldTyping.h"
#include "HeldReply.h"
#include "RequestOutcome.h"
#include "ScreenFixture.h"
#include "TableGestures.h"
#include "app/BaseNavigationController.h"
#include "app/LoadingProgress.h"
#include "app/ScreenFactory.h"
#include "emulator/EmulatedCloud.h"
#include "emulator/EmulatedRouter.h"
#include "platform/AdvertisingId.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/NotificationNames.h"
#include "service/net/NetWorkManage.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"
#include "settings/ManageLoginBinding.h"
#include "settings/ManageLoginTableViewCell.h"
#include "settings/ManageLoginViewController.h"
#include "settings/SettingsScreens.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QtTest>

namespace {

// Every router status, store row and cloud request in these tests is keyed on this MAC. The
// binding test expects it as devcMac on checkBind and as MAC on OpenPorts.asp.
const QString kMac = QStringLiteral("02:5A:7E:31:C4:10"); // the demo router
const QString kModel = QStringLiteral("VR-1200AC");
const QString kAccount = QStringLiteral("13800000001");
const QString kPassword = QStringLiteral("Vr-Pass_2024"); // the router's admin password in these tests
// The HUD text expected for any rejected password character. A space and CJK characters both lead
// to this same message.
const QString kPasswordCharacters
    = QStringLiteral("路由器密码只能包含中文字母数字以及以下特殊字符 _ ! # $ * + , - . / : ; = ?  @ [ ] ^  ` | ");
// The emulated cloud's path prefix. Faults and handlers on cloud endpoints are registered as
// kCloud plus the endpoint, and requests() strips it again from logged paths.
const QString kCloud = QString::fromLatin1(EmulatedCloud::basePath);

// Stands for step 1 of the setup wizard until that screen is built.
class WizardStandIn final : public BaseViewController
{
    Q_OBJECT
};

// Router pages and cloud paths the emulator saw, by short name, in order.
QStringList requests(const EmulatorServer& server)
{
    // The log's order is kept, so tests can compare whole sequences of requests.
    QStringList out;
    for (const EmulatorServer::Request& request : server.requestLog()) {
        QString path = request.path;
        // Removing the prefix and then every slash shortens a logged kCloud + "device/add" to
        // "deviceadd" and "/OpenPorts.asp" to "OpenPorts.asp".
        path.remove(kCloud);
        path.remove(QLatin1Char('/'));
        out.append(path);
    }
    return out;
}

// Produces single-line JSON, in the form the backup columns are saved in by saveBackup().
QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// The administrator sign-in screen over a home stand-in, against the emulated router and cloud.
class TestManageLoginViewController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function and every data row, so each row starts from a fresh fixture,
    // store and analytics log.
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        settings::registerScreens();
        ScreenFactory::registerScreen(QStringLiteral("FirstSettingNetworkViewController"),
                                      [] { return std::make_shared<WizardStandIn>(); });
        ScreenFixture::openStore();
        UsageAnalyticsClient::reset();
        // Only kPassword signs in to the emulated router unless a test replaces it. The restore
        // tests replace it with "admin".
        m_fixture->router().update([](EmulatedRouterState& s) { s.adminPassword = kPassword; });
        // The screen reads the MAC, the model and the user name from this shared status. The model
        // appears in the model label and as devcTyp, and the user name is sent as username.
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.routerMac = kMac;
        status.routerModel = kModel;
        status.routerUserName = QStringLiteral("admin");
        // Reset before the observer is added, so each row counts only its own posts. m_context is
        // the owner key that cleanup() uses to remove this observer.
        m_bindingPosts = 0;
        NotificationCenter::shared().addObserver(NotificationNames::Notifi_BindingRouter, &m_context,
                                                 [this](const QVariant&) { ++m_bindingPosts; });
    }
    void cleanup()
    {
        // Settles first, so work that is still queued runs while the observer, the screen and the
        // fixture still exist. The screen is then released before the fixture that shows it.
        m_fixture->settle();
        NotificationCenter::shared().removeObserver(&m_context);
        m_screen.reset();
        m_fixture.reset();
    }

    // ---- the form ---------------------------------------------------------------------------------------

    void startsWithTheStoredNameAndTheFactoryPassword_data()
    {
        // A null QString means no row is inserted. An empty but non-null one ("") inserts a row
        // with an empty nickname, which is the case the "stored empty nickname" row covers.
        QTest::addColumn<QString>("stored"); // the stored nickname; null: no row
        QTest::addColumn<QString>("factory"); // VESTARO_ROUTER_FACTORY_PASSWORD; null: not set
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("placeholder");
        // With no stored row, the name field falls back to the router model.
        QTest::newRow("no row") << QString() << QString() << kModel << "默认密码admin";
        QTest::newRow("stored nickname") << "客厅路由" << QString() << "客厅路由"
                                         << "默认密码admin";
        // An empty stored nickname falls back to the model as well, the same as no row.
        QTest::newRow("stored empty nickname") << "" << QString() << kModel << "默认密码admin";
        // When the factory password variable is set, the placeholder shows its value after the
        // same prefix used for "admin".
        QTest::newRow("factory password set") << QString() << "qwert" << kModel << "默认密码qwert";
    }
    void startsWithTheStoredNameAndTheFactoryPassword()
    {
        QFETCH(QString, stored);
        QFETCH(QString, factory);
        QFETCH(QString, name);
        QFETCH(QString, placeholder);
        // isNull(), not isEmpty(), so that the empty-nickname row still writes a row.
        if (!stored.isNull())
            QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kMac, stored, QString("admin"), {}));
        if (!factory.isNull())
            m_fixture->env().setEnv("VESTARO_ROUTER_FACTORY_PASSWORD", factory.toUtf8());

        ManageLoginViewController* screen = open();
        QCOMPARE(screen->routerNickNameByDB(), name);
        QCOMPARE(cell(1)->content()->text(), name);
        // The password field starts empty and hidden, and its show button starts hidden too.
        QCOMPARE(cell(0)->content()->placeholderText(), placeholder);
        QCOMPARE(cell(0)->content()->text(), QString());
        QVERIFY(cell(0)->content()->isSecureTextEntry());
        QVERIFY(!cell(0)->showPwdBtn()->isVisible());
        QCOMPARE(cell(1)->content()->placeholderText(), QString("修改路由器名称便于管理"));
        QCOMPARE(screen->title(), QString("管理员登录"));
        QCOMPARE(screen->modelLabel()->text(), "路由器型号 : " + kModel);
        const QSize size = Window::screenSize();
        // The header and the button scale with the screen. On a 320 x 568 screen the header is 320
        // x 250 and the button is 51 high, and integer division truncates on other sizes.
        QCOMPARE(screen->headerView()->size(), QSize(size.width(), size.height() * 250 / 568));
        QCOMPARE(screen->loginBtn()->text(), QString("登 录"));
        QCOMPARE(screen->loginBtn()->height(), size.width() * 51 / 320);
        // Only one data row saves a screenshot, so the image is not overwritten four times.
        if (qstrcmp(QTest::currentDataTag(), "stored nickname") == 0)
            m_fixture->saveScreen("ManageLoginViewController", "start");
    }

    void checksStopBeforeTheRequest_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        // An empty error means both checks pass and the sign-in request is sent.
        QTest::addColumn<QString>("error"); // empty: accepted, the request goes out
        QTest::newRow("name with a space") << "my router" << kPassword << "路由器名称包含非法字符";
        // The name length is counted in UTF-8 bytes: ten CJK characters at 3 bytes each plus "ab"
        // make 32 bytes, which is accepted.
        QTest::newRow("name of 32 bytes") << "一二三四五六七八九十ab" << kPassword << "";
        // Eleven CJK characters make 33 bytes, one over the limit.
        QTest::newRow("name of 33 bytes") << "一二三四五六七八九十壹" << kPassword << "路由器名称过长";
        // An empty name is accepted, and the test then expects an empty nickname in the stored
        // row.
        QTest::newRow("empty name") << "" << kPassword << "";
        QTest::newRow("empty password") << "home"
                                        << ""
                                        << "密码不能为空";
        QTest::newRow("password with a space") << "home"
                                               << "ad min" << kPasswordCharacters;
        QTest::newRow("Chinese password") << "home"
                                          << "密码" << kPasswordCharacters;
        // The name is checked first.
        QTest::newRow("both wrong") << "a b"
                                    << ""
                                    << "路由器名称包含非法字符";
    }
    void checksStopBeforeTheRequest()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, error);
        open();
        typeInto(cell(1)->content(), name);
        typeInto(cell(0)->content(), password);
        tapLogin();
        // A rejected form must stop before any analytics event and before any request reaches the
        // emulator.
        if (!error.isEmpty()) {
            QCOMPARE(ScreenFixture::hudStatus(), error);
            QCOMPARE(ScreenFixture::hudStyle(), std::optional(ProgressHUD::Style::Error));
            QVERIFY(UsageAnalyticsClient::events().isEmpty());
            QVERIFY(allRequestsAnswered());
            QVERIFY(m_fixture->server().requestLog().isEmpty());
            return;
        }
        QCOMPARE(ScreenFixture::hudStatus(), QString("登录中"));
        // Settles so the accepted sign-in runs to its end before the log and the store are read.
        m_fixture->settle();
        // The router at the address says it is the screen's router before the password goes.
        QCOMPARE(requests(m_fixture->server()), (QStringList { "alreadylogin.asp", "login.asp" }));
        // The typed nickname is saved against kMac once the accepted sign-in has run.
        const auto row = SQliteManage::sharedInstance().selectRouterMac(kMac);
        QVERIFY(row);
        QCOMPARE(row->value("routerNickName").toString(), name);
    }

    // ---- the sign-in ------------------------------------------------------------------------------------

    void signInOutcomes_data()
    {
        QTest::addColumn<QString>("password");
        // A true value makes login.asp fail as a request, which is a separate case from a reply
        // that rejects the password.
        QTest::addColumn<bool>("fails"); // the request itself fails
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("right password") << kPassword << false << ""
                                        << QStringList { "ADMLOGIN_LOGIN", "ADMLOGIN_LOGIN_SUCCESS" };
        QTest::newRow("wrong password") << "admin" << false << "密码错误，请稍候重试"
                                        << QStringList { "ADMLOGIN_LOGIN", "ADMLOGIN_LOGIN_FAIL" };
        QTest::newRow("request fails") << kPassword << true << "连接路由器失败，请重试。"
                                       << QStringList { "ADMLOGIN_LOGIN", "ADMLOGIN_LOGIN_FAIL_NOCALLBACK" };
    }
    void signInOutcomes()
    {
        QFETCH(QString, password);
        QFETCH(bool, fails);
        QFETCH(QString, error);
        QFETCH(QStringList, events);
        // Only login.asp is faulted. alreadylogin.asp still answers, so the screen gets as far as
        // sending the password.
        if (fails)
            m_fixture->server().setFault("login.asp", { 0, 0, std::nullopt, true });
        open();
        typeInto(cell(1)->content(), "书房");
        typeInto(cell(0)->content(), password);
        tapLogin();
        m_fixture->settle();

        QCOMPARE(UsageAnalyticsClient::events(), events);
        const RouterStatusModel& status = AppState::shared().routerStatus;
        const auto login = m_fixture->server().requestsFor("login.asp");
        QCOMPARE(login.size(), 1);
        QCOMPARE(login[0].value("username"), std::optional(QString("admin")));
        // The password is sent as the Base64 of its UTF-8 bytes, and the user name is sent
        // plainly.
        QCOMPARE(login[0].value("password"), std::optional(QString::fromLatin1(password.toUtf8().toBase64())));
        if (!error.isEmpty()) {
            QCOMPARE(ScreenFixture::hudStatus(), error);
            // On either failure nothing of the sign-in is kept: there is no login flag, no
            // password, no last MAC and no store row, and the screen stays on top.
            QVERIFY(!status.isRouterLogin);
            QVERIFY(!status.routerPwd);
            QVERIFY(!status.routerLastLinkMac);
            QVERIFY(!SQliteManage::sharedInstance().isExistByRouterMac(kMac));
            QCOMPARE(m_fixture->top(), static_cast<ViewController*>(m_screen.get()));
            return;
        }
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        QVERIFY(status.isRouterLogin);
        QCOMPARE(status.routerUserName, std::optional(QString("admin")));
        QCOMPARE(status.routerPwd, std::optional(password));
        QCOMPARE(status.routerLastLinkMac, std::optional(kMac));
        const auto row = SQliteManage::sharedInstance().selectRouterMac(kMac);
        QVERIFY(row);
        QCOMPARE(row->value("routerNickName").toString(), QString("书房"));
        QCOMPARE(row->value("routerName").toString(), QString("admin"));
        QCOMPARE(row->value("routerPassWord").toString(), password);
        QVERIFY(SQliteManage::sharedInstance().isExistMacByRouterDB(kMac));
        // Not in its first login: back to home.
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
    }

    // The progress overlay lets taps through: a second tap on "登 录" while the first is out signs in
    // once and opens one wizard.
    void aDoubleTapSignsInOnce()
    {
        AppState::shared().routerStatus.setIsFristLogin(true);
        open();
        typeInto(cell(0)->content(), kPassword);
        tapLogin();
        // The second tap comes while the first request is still unanswered.
        tapLogin();
        m_fixture->settle();
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->server().requestsFor("login.asp").size(), 1);
        QCOMPARE(UsageAnalyticsClient::events().count("ADMLOGIN_LOGIN"), 1);
        QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "ManageLoginViewController", "WizardStandIn" }));

        // Answered, the button works again.
        m_fixture->nav()->popViewControllerAnimated(false);
        tapLogin();
        m_fixture->settle();
        QCOMPARE(m_fixture->server().requestsFor("login.asp").size(), 2);
    }

    // The typed password reaches the store only sealed, and the log only masked.
    void thePasswordStaysOutOfFilesAndLogs()
    {
        // A captureless lambda is needed to convert to QtMessageHandler, so the list it fills has
        // to be static. It is cleared in case the function runs again.
        static QStringList messages;
        messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { messages.append(text); });
        open();
        typeInto(cell(0)->content(), kPassword);
        tapLogin();
        m_fixture->settle();
        // The previous handler is put back before any check, so failure output from the checks
        // below goes to the usual place.
        qInstallMessageHandler(previous);
        QVERIFY(AppState::shared().routerStatus.isRouterLogin);
        // A non-empty log proves the scan below actually had lines to check.
        QVERIFY(!messages.isEmpty());

        const QByteArray plain = kPassword.toUtf8();
        const QByteArray encoded = plain.toBase64();
        for (const QString& line : std::as_const(messages)) {
            QVERIFY2(!line.contains(kPassword), qPrintable(line));
            QVERIFY2(!line.contains(QString::fromLatin1(encoded)), qPrintable(line));
        }
        // Scans every file under the fixture's directory for the password, both plain and Base64.
        int files = 0;
        QDirIterator it(m_fixture->env().path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QVERIFY2(!bytes.contains(plain), qPrintable(file.fileName()));
            QVERIFY2(!bytes.contains(encoded), qPrintable(file.fileName()));
            // Counting the store file proves the scan covered the database the sign-in wrote to.
            if (file.fileName().endsWith("RouterInfo.db"))
                ++files;
        }
        QCOMPARE(files, 1);
    }

    // ---- after the sign-in ------------------------------------------------------------------------------

    void afterTheSignIn_data()
    {
        QTest::addColumn<bool>("remote");
        QTest::addColumn<bool>("firstLogin");
        QTest::addColumn<bool>("backup");
        // "popped" means back to home, "prompt" means the restore alert is shown over the screen,
        // and "wizard" means the wizard is pushed.
        QTest::addColumn<QString>("next"); // "popped", "prompt", "wizard"
        QTest::newRow("local, set up") << false << false << false << "popped";
        QTest::newRow("local, set up, backup stored") << false << false << true << "popped";
        QTest::newRow("local, first login") << false << true << false << "wizard";
        // A stored backup turns the first login's wizard into the restore prompt.
        QTest::newRow("local, first login, backup stored") << false << true << true << "prompt";
        // A remote sign-in neither prompts nor opens the wizard, even on a first login that has a
        // backup.
        QTest::newRow("remote, first login, backup stored") << true << true << true << "popped";
        QTest::newRow("remote, set up") << true << false << false << "popped";
    }
    void afterTheSignIn()
    {
        QFETCH(bool, remote);
        QFETCH(bool, firstLogin);
        QFETCH(bool, backup);
        QFETCH(QString, next);
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.setIsFristLogin(firstLogin);
        if (remote) {
            status.isRemote = true;
            // Points the remote address at the emulator, so the remote sign-in still gets its
            // answers.
            status.routerRemoteIp = m_fixture->env().emulatorAddress();
        }
        // An unrestorable backup is enough here: the prompt appears for a stored backup whether or
        // not it can be parsed.
        if (backup)
            saveBackup(false);
        signIn();
        m_fixture->advance(SlideTransition::DurationMs);

        if (next == "popped") {
            QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
            QVERIFY(!ScreenFixture::topAlert());
        } else if (next == "wizard") {
            QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "ManageLoginViewController", "WizardStandIn" }));
            QVERIFY(!ScreenFixture::topAlert());
        } else {
            QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "ManageLoginViewController" }));
            AlertView* alert = ScreenFixture::topAlert();
            QVERIFY(alert);
            QCOMPARE(alert->title(), QString("恢复"));
            QCOMPARE(alert->message(), QString("是否恢复之前设置的路由器备份信息"));
            QCOMPARE(alert->buttonTitleAtIndex(0), QString("取消"));
            QCOMPARE(alert->buttonTitleAtIndex(1), QString("确定"));
            m_fixture->saveScreen("ManageLoginViewController", "restore-prompt");
        }
        // Signing in leaves the first-login flag as it was. Only a successful restore clears it,
        // as restore() shows.
        QCOMPARE(status.isFristLogin(), firstLogin);
    }

    void restore_data()
    {
        // 0 taps the first alert button (cancel) and 1 taps the second (confirm), in the order
        // afterTheSignIn checks.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("restorable");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<bool>("firstLoginAfter");
        QTest::newRow("restored") << 1 << true << "备份恢复成功" << QStringList { "HomeStandIn" } << false;
        // After a failed restore the wizard is still pushed, and the router stays in its first
        // login.
        QTest::newRow("restore fails") << 1 << false << "备份恢复失败"
                                       << QStringList { "HomeStandIn", "ManageLoginViewController", "WizardStandIn" }
                                       << true;
        // Cancelling goes straight to the wizard and sends no request.
        QTest::newRow("cancelled") << 0 << true << ""
                                   << QStringList { "HomeStandIn", "ManageLoginViewController", "WizardStandIn" }
                                   << true;
    }
    void restore()
    {
        QFETCH(int, answer);
        QFETCH(bool, restorable);
        QFETCH(QString, message);
        QFETCH(QStringList, stack);
        QFETCH(bool, firstLoginAfter);
        // A router in its first login answers to its factory password.
        m_fixture->router().update([](EmulatedRouterState& s) { s.adminPassword = QStringLiteral("admin"); });
        AppState::shared().routerStatus.setIsFristLogin(true);
        saveBackup(restorable);
        // Signs in with "admin" to match the router's factory password set just above.
        signIn(QStringLiteral("admin"));
        // Clearing the log leaves only the requests made after the alert is answered.
        m_fixture->server().clearLog();
        QVERIFY(ScreenFixture::answerAlert(answer));
        // The loading overlay is looked up under the navigation view, which is still there after
        // the screen is popped.
        QWidget* host = m_fixture->nav()->view();

        if (answer == 0) {
            m_fixture->advance(SlideTransition::DurationMs);
            QVERIFY(m_fixture->server().requestLog().isEmpty());
        } else {
            if (restorable) {
                // The overlay is checked before settling, while the restore's requests are still
                // out.
                const LoadingProgress* overlay = host->findChild<LoadingProgress*>();
                QVERIFY(overlay);
                QVERIFY(overlay->isVisible());
                m_fixture->saveScreen("ManageLoginViewController", "restoring");
            }
            m_fixture->settle();
            if (restorable) {
                // The restore logs in again, sends the account setup, then checks the login and
                // sends the network type, in that order.
                QCOMPARE(requests(m_fixture->server()),
                         (QStringList { "alreadylogin.asp", "routeradminsetup.asp", "alreadylogin.asp",
                                        "networktype.asp" }));
                // The restore's wait: nothing moves before 1 s.
                m_fixture->advance(999);
                // The stack holds home and the screen, and the first-login flag is still set until
                // the wait ends.
                QCOMPARE(m_fixture->stack().size(), 2);
                QVERIFY(AppState::shared().routerStatus.isFristLogin());
                m_fixture->advance(1);
            } else {
                QCOMPARE(ScreenFixture::hudStatus(), message);
                QCOMPARE(m_fixture->stack().size(), 2);
                m_fixture->advance(1000);
            }
            // QTRY because the overlay may be removed later than the timer step.
            QTRY_VERIFY(!host->findChild<LoadingProgress*>());
            m_fixture->advance(SlideTransition::DurationMs);
            if (restorable) {
                QCOMPARE(ScreenFixture::hudStatus(), message);
                QCOMPARE(ScreenFixture::hudStyle(), std::optional(ProgressHUD::Style::Success));
            }
        }
        // Both branches and the cancel case must end on the stack and the first-login flag listed
        // in the data row.
        QCOMPARE(m_fixture->stack(), stack);
        QCOMPARE(AppState::shared().routerStatus.isFristLogin(), firstLoginAfter);
    }

    // The restore succeeded, and during its 1 s wait the phone went onto mobile data (no router
    // managed). The restored router leaves its first login all the same, and no other router does: back
    // on its network, the next sign-in offers neither the restore nor the wizard.
    void aRestoreEndsItsRoutersFirstLoginOffItsNetwork()
    {
        // A second router with its own first-login flag, used to check that the restore clears
        // only kMac's flag.
        const QString other = QStringLiteral("02:5A:7E:52:A8:21");
        m_fixture->router().update([](EmulatedRouterState& s) { s.adminPassword = QStringLiteral("admin"); });
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.setIsFristLogin(true);
        // The overload with a MAC sets the flag for that router. The plain form applies to the
        // current routerMac.
        status.setIsFristLogin(other, true);
        saveBackup(true);
        signIn(QStringLiteral("admin"));
        QVERIFY(ScreenFixture::answerAlert(1));
        m_fixture->settle();
        // The backup's admin password is back on the router.
        QCOMPARE(m_fixture->router().state().adminPassword, kPassword);
        // Dropping the current MAC during the 1 s wait stands for a phone that no longer manages
        // any router.
        status.routerMac.reset();
        m_fixture->advance(1000);
        QTRY_VERIFY(!m_fixture->nav()->view()->findChild<LoadingProgress*>());
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(ScreenFixture::hudStatus(), QString("备份恢复成功"));
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });

        // The first-login flag is read per current MAC, so switching routerMac checks each
        // router's flag in turn.
        status.routerMac = other;
        QVERIFY(status.isFristLogin());
        status.routerMac = kMac;
        QVERIFY(!status.isFristLogin());
        // Clears the login and the leftover HUD, so the next signIn() waits for a fresh login and
        // its HUD checks start clean.
        status.isRouterLogin = false;
        ProgressHUD::dismiss();
        m_fixture->server().clearLog();
        signIn(kPassword);
        m_fixture->settle();
        m_fixture->advance(SlideTransition::DurationMs);
        // Only the plain login pair is sent, with no restore or wizard afterwards.
        QCOMPARE(requests(m_fixture->server()), (QStringList { "alreadylogin.asp", "login.asp" }));
        QVERIFY(!ScreenFixture::topAlert());
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
    }

    // ---- the silent cloud binding -----------------------------------------------------------------------

    void binding_data()
    {
        QTest::addColumn<bool>("cloudUser"); // isLogin with a userName
        QTest::addColumn<QString>("cloud"); // "free", "bound" (to some account), "check fails"
        // Becomes routerStatus.openProts. In the rows, 0 and 1 skip the port request and 2 sends
        // OpenPorts.asp first.
        QTest::addColumn<int>("openProts");
        QTest::addColumn<QString>("port"); // "ok", "fails"
        QTest::addColumn<QString>("add"); // "ok" (a cloud session), "refused" (none), "fails"
        QTest::addColumn<QStringList>("sent"); // after the sign-in, in order
        QTest::addColumn<QString>("binding"); // the store's mark afterwards; null: none
        QTest::addColumn<int>("posts"); // "Notifi_BindingRouter"
        // The two cloud requests of a binding, as requests() shortens them.
        const QStringList checkAdd { "devicecheckBind", "deviceadd" };
        // Without a signed-in cloud user no binding is tried, and nothing follows the login.
        QTest::newRow("no cloud user") << false << "free" << 0 << "ok"
                                       << "ok" << QStringList() << QString() << 0;
        // A router already bound to an account stops after the check, with no store mark and no
        // post.
        QTest::newRow("already bound") << true << "bound" << 0 << "ok"
                                       << "ok" << QStringList { "devicecheckBind" } << QString() << 0;
        QTest::newRow("check fails") << true << "check fails" << 0 << "ok"
                                     << "ok" << QStringList { "devicecheckBind" } << QString() << 0;
        QTest::newRow("port unknown: bound at once") << true << "free" << 0 << "ok"
                                                     << "ok" << checkAdd << "1" << 0;
        QTest::newRow("port open: bound at once") << true << "free" << 1 << "ok"
                                                  << "ok" << checkAdd << "1" << 0;
        QTest::newRow("port closed: opened, then bound")
            << true << "free" << 2 << "ok"
            << "ok" << QStringList { "devicecheckBind", "OpenPorts.asp", "deviceadd" } << "1" << 0;
        // A failed port request stops the binding before deviceadd and leaves the Binding column
        // null.
        QTest::newRow("port fails: no binding")
            << true << "free" << 2 << "fails"
            << "ok" << QStringList { "devicecheckBind", "OpenPorts.asp" } << QString() << 0;
        // A refused or failed add marks the row "-1" and posts the binding notification once.
        QTest::newRow("binding refused") << true << "free" << 0 << "ok"
                                         << "refused" << checkAdd << "-1" << 1;
        QTest::newRow("binding fails") << true << "free" << 0 << "ok"
                                       << "fails" << checkAdd << "-1" << 1;
    }
    void binding()
    {
        QFETCH(bool, cloudUser);
        QFETCH(QString, cloud);
        QFETCH(int, openProts);
        QFETCH(QString, port);
        QFETCH(QString, add);
        QFETCH(QStringList, sent);
        QFETCH(QString, binding);
        QFETCH(int, posts);
        EmulatedCloudState cloudState = EmulatedCloud::demoState();
        // The demo state binds kMac. Removing that binding makes the router free for every row
        // except "bound".
        if (cloud != "bound")
            cloudState.bindings.removeIf([](const auto& b) { return b.mac == kMac; });
        installCloud(cloudState);
        // The "refused" row skips the cloud sign-in, so the add is made without a cloud session.
        if (add != "refused")
            signInToCloud();
        EmulatorServer& server = m_fixture->server();
        if (port == "fails")
            server.setFault("OpenPorts.asp", { 0, 0, std::nullopt, true });
        if (add == "fails")
            server.setFault(kCloud + "device/add", { 0, 0, std::nullopt, true });
        if (cloud == "check fails")
            server.setFault(kCloud + "device/checkBind", { 0, 500, std::nullopt, false });
        UserModel& user = AppState::shared().userInfo;
        user.userName = kAccount;
        user.isLogin = cloudUser;
        // Set before the sign-in, because it decides whether the binding opens the port first.
        AppState::shared().routerStatus.openProts = openProts;
        // Clears the cloud sign-in's requests, so only the router sign-in and the binding remain
        // in the log.
        server.clearLog();

        signIn();
        // The binding runs after the sign-in returns, so the test waits until every request has
        // its answer.
        QTRY_VERIFY(allRequestsAnswered());
        m_fixture->settle();

        QStringList after = requests(server);
        // Taking the login pair off the front leaves only the binding's requests to compare
        // against the row.
        QCOMPARE(after.takeFirst(), QString("alreadylogin.asp"));
        QCOMPARE(after.takeFirst(), QString("login.asp"));
        QCOMPARE(after, sent);
        const auto row = SQliteManage::sharedInstance().selectRouterMac(kMac);
        QVERIFY(row);
        QCOMPARE(row->value("Binding").toString(), binding);
        // A null QString and an empty QString compare equal, so nullness is checked on its own to
        // tell "no mark" from an empty mark.
        QCOMPARE(row->value("Binding").isNull(), binding.isNull());
        QCOMPARE(m_bindingPosts, posts);
        // The binding must have ended on every path, including the faulted ones.
        QVERIFY(!ManageLoginBinding::isRunning());
        for (const EmulatorServer::Request& request : server.requestLog()) {
            if (request.path.endsWith("checkBind"))
                QCOMPARE(request.value("devcMac"), std::optional(kMac));
            // The router port request is matched on its raw path, because router pages carry no
            // cloud prefix.
            if (request.path == "/OpenPorts.asp")
                QCOMPARE(request.value("MAC"), std::optional(kMac));
            if (request.path.endsWith("device/add")) {
                // The add carries the device identifier, the router model and the account name.
                QCOMPARE(request.value("ownMac"), std::optional(AdvertisingId::uuidString()));
                QCOMPARE(request.value("devcTyp"), std::optional(kModel));
                QCOMPARE(request.value("loginAccount"), std::optional(kAccount));
            }
        }
    }

    // The screen goes back home at once; the binding it started still ends, without it.
    void theBindingOutlivesThePoppedScreen()
    {
        EmulatedCloudState cloudState = EmulatedCloud::demoState();
        cloudState.bindings.removeIf([](const auto& b) { return b.mac == kMac; });
        installCloud(cloudState);
        // No cloud session: the add is refused, which the screen's binding answers with "-1". The
        // binding check is held back until the screen is gone.
        HeldReply held;
        EmulatedCloud* cloud = &m_fixture->cloud();
        const EmulatorServer::Handler check = [cloud](const EmulatorServer::Request& r) { return cloud->reply(r); };
        // The checkBind handler is wrapped so that its reply waits until release(), while still
        // answering from the emulated cloud.
        m_fixture->server().setHandler(kCloud + "device/checkBind", held.firstOf(check, check));
        UserModel& user = AppState::shared().userInfo;
        user.userName = kAccount;
        user.isLogin = true;

        open();
        typeInto(cell(0)->content(), kPassword);
        tapLogin();
        // After the reset the test holds the screen only weakly, so popping it can destroy it.
        const std::weak_ptr<ManageLoginViewController> screen = m_screen;
        m_screen.reset();
        QTRY_VERIFY(AppState::shared().routerStatus.isRouterLogin);
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
        // The screen is gone, yet the binding it started is still running and waiting on the held
        // check.
        QTRY_VERIFY(screen.expired());
        QVERIFY(ManageLoginBinding::isRunning());
        QTRY_VERIFY(held.holding());
        QVERIFY(!allRequestsAnswered());

        // Released after the screen is gone, the check leads to the refused add, the "-1" mark and
        // a single post.
        held.release();
        QTRY_VERIFY(allRequestsAnswered());
        m_fixture->settle();
        QCOMPARE(SQliteManage::sharedInstance().selectRouterMac(kMac)->value("Binding").toString(), QString("-1"));
        QCOMPARE(m_bindingPosts, 1);
        QVERIFY(!ManageLoginBinding::isRunning());
    }

    // ---- keyboard and taps ------------------------------------------------------------------------------

    void theTableMakesRoomForTheKeyboard()
    {
        ManageLoginViewController* screen = open();
        const int h = Window::screenSize().height();
        TableView* table = screen->tableView();
        QCOMPARE(table->height(), h);

        // No keyboard has told its height yet: 220 is assumed.
        QTest::mouseClick(cell(0)->content(), Qt::LeftButton);
        // The first focus shrinks the table by the assumed height. After that, keyboardHeight()
        // reports the keyboard's own height.
        QCOMPARE(table->height(), h - ManageLoginViewController::AssumedKeyboardHeight);
        QCOMPARE(screen->keyboardHeight(), Keyboard::Height);
        m_fixture->advance(TableView::ScrollAnimationMs);
        // Each row scrolls by its own fraction of the screen. On a 667-high screen that is 133 for
        // the password row (h / 5) and 222 for the name row (h / 3).
        QCOMPARE(table->contentOffset(), QPoint(0, h / 5));
        m_fixture->saveScreen("ManageLoginViewController", "editing");

        QTest::mouseClick(cell(1)->content(), Qt::LeftButton);
        // The second focus uses the height the keyboard has reported, not the assumed one.
        QCOMPARE(table->height(), h - Keyboard::Height);
        m_fixture->advance(TableView::ScrollAnimationMs);
        QCOMPARE(table->contentOffset(), QPoint(0, h / 3));

        // The keyboard going away gives the table its height back.
        cell(1)->content()->resignFirstResponder();
        QCOMPARE(table->height(), h);
    }

    // On every screen size, the row the user taps stays in the shrunk table and keeps editing.
    void theTappedRowKeepsEditing_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("row");
        // Four rows: two screen sizes, each with both fields.
        for (const QSize& size : { QSize(375, 667), QSize(320, 480) }) {
            for (int row : { 0, 1 }) {
                const QString name
                    = QStringLiteral("%1 x %2, %3").arg(size.width()).arg(size.height()).arg(row ? "name" : "password");
                QTest::newRow(qPrintable(name)) << size << row;
            }
        }
    }
    void theTappedRowKeepsEditing()
    {
        QFETCH(QSize, screen);
        QFETCH(int, row);
        // The window is sized before the screen opens, so the layout is built for that size.
        m_fixture->window()->setFixedSize(screen);
        ManageLoginViewController* open = this->open();
        TableView* table = open->tableView();
        TextField* field = cell(row)->content();
        QTest::mouseClick(field, Qt::LeftButton);
        m_fixture->advance(TableView::ScrollAnimationMs);
        QVERIFY(field->isFirstResponder());
        QCOMPARE(cell(row)->content(), field);
        // The row's rectangle is moved by the scroll offset into the table's visible coordinates,
        // and it must fit within the shrunk height.
        const QRect shown = table->rectForRowAtIndexPath({ 0, row }).translated(0, -table->contentOffset().y());
        QVERIFY2(
            shown.top() >= 0 && shown.bottom() < table->height(),
            qPrintable(
                QString("row at %1..%2, table %3 high").arg(shown.top()).arg(shown.bottom()).arg(table->height())));
        QTest::keyClicks(field, "1");
        // The typed character must reach the screen's row model, not only the field, so the row
        // keeps editing after the scroll.
        QVERIFY(m_screen->dataArray().at(row)->content.endsWith("1"));
        if (screen.height() == 480)
            m_fixture->saveScreen("ManageLoginViewController", QStringLiteral("320x480-editing-row-%1").arg(row));
    }

    void aTapAnywhereEndsEditing()
    {
        ManageLoginViewController* screen = open();
        QTest::mouseClick(cell(0)->content(), Qt::LeftButton);
        m_fixture->advance(TableView::ScrollAnimationMs);
        // A tap on the header away from the fields ends editing, puts the scroll back to 0 and
        // gives the table its full height again.
        QTest::mouseClick(screen->headerView(), Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!cell(0)->content()->isFirstResponder());
        m_fixture->advance(TableView::ScrollAnimationMs);
        QCOMPARE(screen->tableView()->contentOffset(), QPoint(0, 0));
        QCOMPARE(screen->tableView()->height(), Window::screenSize().height());

        // A tap on a field still moves editing there.
        QTest::mouseClick(cell(1)->content(), Qt::LeftButton);
        QVERIFY(cell(1)->content()->isFirstResponder());
    }

    void draggingTheTableEndsEditing()
    {
        ManageLoginViewController* screen = open();
        QTest::mouseClick(cell(1)->content(), Qt::LeftButton);
        m_fixture->advance(TableView::ScrollAnimationMs);
        // Upwards from below the form, where nothing but the table takes the press.
        QVERIFY(Keyboard::of(screen->view())->isShown());
        // A negative distance drags upwards.
        dragTable(screen->tableView(), -200);
        QVERIFY(!Keyboard::of(screen->view())->isShown());
    }

    void leavingClearsTheOverlays()
    {
        ManageLoginViewController* screen = open();
        // Both overlays are up at the moment the screen pops, and both must be gone or hidden
        // after it.
        screen->showProgress(QStringLiteral("登录中"));
        screen->showLoadingView(QStringLiteral("恢复备份中"));
        screen->popSelfAnimated(false);
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        QVERIFY(!m_fixture->nav()->view()->findChild<LoadingProgress*>()
                || !m_fixture->nav()->view()->findChild<LoadingProgress*>()->isVisible());
    }

private:
    // m_screen keeps the only strong reference the test holds, and cell(), tapLogin() and
    // theBindingOutlivesThePoppedScreen rely on it.
    ManageLoginViewController* open()
    {
        m_screen = std::make_shared<ManageLoginViewController>();
        m_fixture->show(m_screen);
        return m_screen.get();
    }
    ManageLoginTableViewCell* cell(int row) const
    {
        // qobject_cast gives null if the row's cell is of another type.
        return qobject_cast<ManageLoginTableViewCell*>(m_screen->tableView()->cellForRowAtIndexPath({ 0, row }));
    }
    void tapLogin() { QTest::mouseClick(m_screen->loginBtn(), Qt::LeftButton); }
    // Opens the screen and signs in with the password; the reply has been handled on return.
    void signIn(const QString& password = kPassword)
    {
        open();
        typeInto(cell(0)->content(), password);
        tapLogin();
        // Waits until the login flag is set, which only a handled successful reply does. A wrong
        // password would make it time out.
        QTRY_VERIFY(AppState::shared().routerStatus.isRouterLogin);
    }
    // A backup of the demo router; restorable: archives a restore can send (DHCP, no Wi-Fi passwords).
    void saveBackup(bool restorable)
    {
        // The password is stored as Base64 of its UTF-8 bytes, the same encoding the screen sends
        // to login.asp.
        const QJsonObject account { { "USERNAME", "admin" },
                                    { "PASSWORD", QString::fromLatin1(kPassword.toUtf8().toBase64()) },
                                    { "MAC", kMac } };
        const QJsonObject network { { "NetworkType", "DHCP" } };
        const QJsonObject wifi { { "ssid_24g", "Home" }, { "status_24g", "ON" } };
        QVERIFY(SQliteManage::sharedInstance().saveRouterBackUpDataDB(
            kMac, restorable ? compact(account) : QByteArray("{not json"), compact(network), compact(wifi)));
    }
    void installCloud(const EmulatedCloudState& state) { m_fixture->cloud().setState(state); }
    // The cloud sign-in must report a single success, or the binding rows would test the wrong
    // case.
    void signInToCloud() { QCOMPARE(cloudSignIn(kAccount).kinds(), QStringList { "success" }); }

    // Rebuilt in init() and released in cleanup(), so no state carries over from one row to the
    // next.
    std::unique_ptr<ScreenFixture> m_fixture;
    std::shared_ptr<ManageLoginViewController> m_screen;
    // Used only as the key for the observer added in init().
    QObject m_context;
    int m_bindingPosts = 0;
};

// Expands to a main() that runs every private slot, each data row in turn between init() and
// cleanup().
QTEST_MAIN(TestManageLoginViewController)
#include "tst_manage_login_view_controller.moc"
