/*
 * A Qt Test suite that drives the registration screen as the sign-in screen opens it, with a
 * ScreenFixture and its emulated cloud answering requests. Before each test function and data row,
 * init builds a new fixture, opens the screen and expects exactly the page-enter analytics event.
 * The tests then check the layout, the client-side form checks, a full register-then-sign-in run,
 * how each server reply is shown, the fields of the sent request, a reply that arrives after the
 * user has left, keyboard avoidance and ending editing. Forms are filled either by typing into the
 * text fields or by fill, which writes the row models directly.
 */
#include "AccountFormTest.h"
#include "HeldReply.h"
#include "LogCapture.h"
#include "OpenedFromSignIn.h"
#include "RequestOutcome.h"
#include "ScreenFixture.h"
#include "TableGestures.h"
#include "account/AccountScreens.h"
#include "account/BaseTextFieldCell.h"
#include "account/CloudLoginViewController.h"
#include "account/LoginFooterView.h"
#include "account/RegisterViewController.h"
#include "account/ResetPasswordViewController.h"
#include "account/loginCell.h"
#include "app/BaseNavigationController.h"
#include "app/ScreenFactory.h"
#include "emulator/EmulatedCloud.h"
#include "platform/AdvertisingId.h"
#include "platform/Defaults.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/DefaultsKeys.h"
#include "service/util/StaticTool.h"

#include <QtTest>

namespace {

// Path under which the emulated server records registration requests; counting requests for it
// shows whether a submit reached the cloud.
const QString kRegisterPath = QStringLiteral("/VT_Cloud_Encryption/login/registerByPhoneNb");
// A number without an account on the demo cloud.
const QString kFreePhone = QStringLiteral("13912345678");
// A form that passes every check.
struct Inputs
{
    // Every data row starts from these defaults and changes one field through the with helper, so
    // each row's expected message comes from that one change.
    QString phone = kFreePhone;
    QString code = QStringLiteral("123456");
    QString pwd = QStringLiteral("abcd1234");
    // Matches pwd, so the mismatch check passes unless a row changes one of the two.
    QString confirm = QStringLiteral("abcd1234");
    // The data rows show that 10 such characters pass and 11 fail, while 32 Latin letters pass, so
    // the nickname length check does not count a Chinese character as one.
    QString nickName = QStringLiteral("新用户");
};

} // namespace

// Lets Inputs serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Inputs)

// The registration screen as the sign-in screen opens it, against the demo cloud.
class TestRegister : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function and every data row, so no state carries over between rows.
    void init()
    {
        m_fx = std::make_unique<ScreenFixture>();
        // Returns the sign-in controller; the registration screen it opened is then on top of the
        // navigation stack.
        m_login = openFromSignIn(*m_fx, m_made, "注册");
        m_screen = std::dynamic_pointer_cast<RegisterViewController>(m_fx->nav()->topViewController());
        QVERIFY(m_screen);
        // Later tests compare whole event lists that start from this single event.
        QCOMPARE(UsageAnalyticsClient::events(), QStringList { "CLOUDUSER_REGISTERPAGE_ENTER" });
    }
    // Drops the controllers before the fixture that hosts them.
    void cleanup()
    {
        m_screen.reset();
        m_login.reset();
        m_fx.reset();
    }

    void theFormIsLaidOutUnderAWhiteBar()
    {
        // Screen width, used for the full-width header line and commit button.
        const int w = Window::screenSize().width();
        QCOMPARE(m_screen->title(), QString("注册"));
        QVERIFY(!m_fx->nav()->isNavigationBarHidden());
        QCOMPARE(m_screen->view()->palette().color(QPalette::Window), QColor(246, 246, 246));
        TableView* table = m_screen->tableview();
        QCOMPARE(table->style(), TableView::Style::Grouped);
        // The table fills the whole view, starting at its top-left corner.
        QCOMPARE(table->geometry(), QRect(QPoint(0, 0), m_screen->view()->size()));
        QCOMPARE(table->tableHeaderView()->height(), 40);
        // The line is the bottom pixel of the 40-high header: y 39, height 1.
        QCOMPARE(table->tableHeaderView()->findChild<QWidget*>("headerLine")->geometry(), QRect(0, 39, w, 1));
        QCOMPARE(table->tableFooterView()->height(), 60);
        Button* commit = m_screen->commitButton();
        QCOMPARE(commit->text(), QString("提交"));
        // In the 60-high footer the button starts 20 down and is 40 tall, so it reaches the
        // footer's bottom edge.
        QCOMPARE(commit->geometry(), QRect(0, 20, w, 40));
        QCOMPARE(commit->backgroundColor(), QColor(Qt::white));

        const QStringList placeholders { "手机号", "验证码", "密码(长度为8－64个字符)", "再次输入密码",
                                         "昵称(长度为1-32个字符)" };
        // Each of the five rows is 51 high, and its delegate is the screen itself.
        for (int row = 0; row < placeholders.size(); ++row) {
            BaseTextFieldCell* cell = m_screen->cell(row);
            QVERIFY(cell);
            QCOMPARE(cell->textfield()->placeholderText(), placeholders.at(row));
            QCOMPARE(table->rectForRowAtIndexPath({ 0, row }).height(), 51);
            QCOMPARE(cell->delegate(), static_cast<BaseTextFieldDelegate*>(m_screen.get()));
        }
        // Only the code row shows the code button; the password row is masked and has a
        // show-password button; the nickname row has neither.
        QVERIFY(!m_screen->cell(1)->verificationBtn()->isHidden());
        QVERIFY(m_screen->cell(2)->textfield()->isSecureTextEntry());
        QVERIFY(!m_screen->cell(2)->showPwdBtn()->isHidden());
        QVERIFY(m_screen->cell(4)->showPwdBtn()->isHidden());
        QVERIFY(m_screen->cell(4)->verificationBtn()->isHidden());
    }

    void aFailedCheckShowsItsMessageAndSendsNothing_data()
    {
        QTest::addColumn<Inputs>("inputs");
        // Each row names the single message verificationInputInfo should return.
        QTest::addColumn<QString>("message"); // empty: every check passes
        // Copies the default Inputs and applies one change to the copy.
        const auto with = [](auto change) {
            Inputs inputs;
            change(inputs);
            return inputs;
        };
        const auto password
            = [&with](const QString& pwd) { return with([pwd](Inputs& i) { i.pwd = i.confirm = pwd; }); };
        const QString badPhone = "请输入正确的手机号";
        const QString length = "密码长度为8-64个字符";
        // Assigning {} leaves every field a null QString, which the test turns into nullopt;
        // "empty phone" below passes a present but empty string instead, and both get the same
        // message. Only the phone message appears, so the first failing field decides the result.
        QTest::newRow("nothing typed") << with([](Inputs& i) { i = { {}, {}, {}, {}, {} }; }) << "手机号不能为空";
        QTest::newRow("empty phone") << with([](Inputs& i) { i.phone = ""; }) << "手机号不能为空";
        QTest::newRow("10 digits") << with([](Inputs& i) { i.phone = "1391234567"; }) << badPhone;
        // Eleven digits are not enough on their own: kFreePhone begins with 139 and passes, this
        // number begins with 16 and fails.
        QTest::newRow("11 digits from 16") << with([](Inputs& i) { i.phone = "16912345678"; }) << badPhone;
        QTest::newRow("empty code") << with([](Inputs& i) { i.code = ""; }) << "验证码不能为空";
        QTest::newRow("5 digits") << with([](Inputs& i) { i.code = "12345"; }) << "验证码为6位数字";
        // Six characters pass the length check, so the digits check reports; "12345" fails on
        // length first.
        QTest::newRow("a letter in six") << with([](Inputs& i) { i.code = "12a456"; }) << "验证码须全为数字";
        // Boundaries: 7 and 65 characters fail, 8 and 64 pass.
        QTest::newRow("password of 7") << password("abcd123") << length;
        QTest::newRow("password of 65") << password(QString(65, 'a')) << length;
        QTest::newRow("password of 8") << password("abcd1234") << "";
        QTest::newRow("password of 64") << password(QString(64, 'a')) << "";
        QTest::newRow("a space in the password") << password("abcd 1234") << "密码中含有非法字符";
        QTest::newRow("no confirmation") << with([](Inputs& i) { i.confirm = ""; }) << "请输入确认密码";
        QTest::newRow("other confirmation")
            << with([](Inputs& i) { i.confirm = "abcd12345"; }) << "两次输入的密码不一致";
        QTest::newRow("no nickname") << with([](Inputs& i) { i.nickName = ""; }) << "请输入昵称";
        QTest::newRow("10 Chinese characters") << with([](Inputs& i) { i.nickName = QString(10, u'维'); }) << "";
        QTest::newRow("11 Chinese characters")
            << with([](Inputs& i) { i.nickName = QString(11, u'维'); }) << "昵称为1-32位字符";
        QTest::newRow("32 letters") << with([](Inputs& i) { i.nickName = QString(32, 'n'); }) << "";
    }
    void aFailedCheckShowsItsMessageAndSendsNothing()
    {
        QFETCH(Inputs, inputs);
        QFETCH(QString, message);
        // Maps a null QString to nullopt, so an untouched field differs from an empty one.
        const auto given = [](const QString& text) { return text.isNull() ? std::nullopt : std::optional(text); };
        QCOMPARE(RegisterViewController::verificationInputInfo(given(inputs.phone), given(inputs.code),
                                                               given(inputs.pwd), given(inputs.confirm),
                                                               given(inputs.nickName), std::nullopt),
                 message);
        // A passing form would send a request, so only failing rows go on to the on-screen check.
        if (message.isEmpty())
            return;
        // Writes the row models directly, so the commit button checks exactly these values.
        fill(inputs);
        QTest::mouseClick(m_screen->commitButton(), Qt::LeftButton);
        QCOMPARE(overlay(), "error:" + message);
        // Lets any request the click might have started reach the server before the request list
        // is read.
        m_fx->settle();
        QVERIFY(m_fx->server().requestsFor(kRegisterPath).isEmpty());
        // A failed check adds no register event.
        QCOMPARE(UsageAnalyticsClient::events(), QStringList { "CLOUDUSER_REGISTERPAGE_ENTER" });
    }

    // Typed as a user does, against the cloud's own code check; then the new account signs in.
    void aNewAccountRegistersAndSignsIn()
    {
        // Captures log output for the whole run; the end of the test checks that no secret appears
        // in it.
        LogCapture log;
        const QString password = QStringLiteral("Newpass_88");
        typeInto(field(RegisterViewController::PhoneRow), kFreePhone);
        Button* codeButton = m_screen->cell(RegisterViewController::CodeRow)->verificationBtn();
        // The code button is enabled once a phone number is typed.
        QVERIFY(codeButton->isEnabled());
        QTest::mouseClick(codeButton, Qt::LeftButton);
        // Waits until the emulated cloud has issued a code for the number, then reads it as the
        // user would receive it.
        QTRY_VERIFY_WITH_TIMEOUT(m_fx->cloud().lastCode(kFreePhone).has_value(), 15000);
        const QString code = *m_fx->cloud().lastCode(kFreePhone);
        QTRY_COMPARE_WITH_TIMEOUT(overlay(), QString("success:验证码获取成功"), 15000);
        typeInto(field(RegisterViewController::CodeRow), code);
        typeInto(field(RegisterViewController::PasswordRow), password);
        typeInto(field(RegisterViewController::ConfirmRow), password);
        typeInto(field(RegisterViewController::NickNameRow), "Tester");
        // Five seconds of fixture time bring the count on the code button to 55.
        m_fx->advance(5000);
        QCOMPARE(codeButton->text(), QString("重试(55)"));
        m_fx->saveScreen("RegisterViewController", "counting-down");

        QTest::mouseClick(m_screen->commitButton(), Qt::LeftButton);
        // Shown while the request is pending.
        QCOMPARE(overlay(), QString("status:注册中"));
        // A successful registration pops back to the sign-in screen.
        QTRY_COMPARE_WITH_TIMEOUT(m_fx->stack(), QStringList({ "HomeStandIn", "CloudLoginViewController" }), 15000);
        // Lets the slide finish before the overlay is checked.
        m_fx->advance(SlideTransition::DurationMs);
        QCOMPARE(overlay(), QString("none"));
        QCOMPARE(UsageAnalyticsClient::events(),
                 QStringList({ "CLOUDUSER_REGISTERPAGE_ENTER", "CLOUDUSER_REGISTER", "CLOUDUSER_REGISTER_SUCCESS" }));
        // The emulated cloud now holds the account, with the typed nickname and password.
        const auto account = m_fx->cloud().state().findAccount(kFreePhone);
        QVERIFY(account);
        QCOMPARE(account->nickname, QString("Tester"));
        QCOMPARE(account->password, password);
        // The sign-in form is as it was, and nothing of the new account was stored.
        QVERIFY(m_login->array().at(0)->content.isEmpty());
        QVERIFY(!Defaults::shared().contains(DefaultsKeys::userInfoModel));

        // Text field of a sign-in row, used to sign in with the new credentials.
        const auto loginField = [this](int row) {
            return qobject_cast<loginCell*>(m_login->tableview()->cellForRowAtIndexPath({ 0, row }))->textfield();
        };
        typeInto(loginField(0), kFreePhone);
        typeInto(loginField(1), password);
        QTest::mouseClick(m_login->footerView()->buttonWithTitle("登录"), Qt::LeftButton);
        // Sign-in succeeds with the new account, and the home screen is made.
        QTRY_COMPARE_WITH_TIMEOUT(m_made, QStringList { kHome }, 15000);

        m_fx->settle();
        const QString logged = LogCapture::text();
        // A non-empty log keeps the secret checks below from passing trivially.
        QVERIFY(!logged.isEmpty());
        // Neither the password, its Base64 form nor the code may appear in the log.
        for (const QString& secret : { password, StaticTool::encodeBase64String(password), code })
            QVERIFY2(!logged.contains(secret), qPrintable(secret));
    }

    void eachReplyIsShownAsItSays_data()
    {
        // An empty reply makes the server drop the connection.
        QTest::addColumn<QByteArray>("reply"); // empty: the connection drops
        QTest::addColumn<QStringList>("replyEvents"); // after "CLOUDUSER_REGISTER"
        // "popped" means the screen returned to sign-in with no overlay.
        QTest::addColumn<QString>("shown"); // "popped": back on the sign-in screen, no message
        const QString fail = "CLOUDUSER_REGISTER_FAIL";
        QTest::newRow("0 registered") << QByteArray(R"({"retLogin":{"retState":1,"retReason":0}})")
                                      << QStringList { "CLOUDUSER_REGISTER_SUCCESS" } << "popped";
        // String values "1" are read the same as numbers.
        QTest::newRow("1 taken") << QByteArray(R"({"retLogin":{"retState":"1","retReason":"1"}})")
                                 << QStringList { fail } << "error:手机号已经注册并激活";
        QTest::newRow("2 wrong code") << QByteArray(R"({"retLogin":{"retState":1,"retReason":2}})")
                                      << QStringList { fail, "CLOUDUSER_REGISTER_FAIL_VCODE_ERROR" }
                                      << "error:验证码错误";
        QTest::newRow("3 no code") << QByteArray(R"({"retLogin":{"retState":1,"retReason":3}})")
                                   << QStringList { fail, "CLOUDUSER_REGISTER_FAIL_VCODE_NOGET" }
                                   << "error:未先获取验证码";
        QTest::newRow("4 expired") << QByteArray(R"({"retLogin":{"retState":1,"retReason":4}})")
                                   << QStringList { fail, "CLOUDUSER_REGISTER_FAIL_VCODE_EXPIRED" }
                                   << "error:验证码已经失效,请重新获取";
        // An unknown reason still records the fail event but shows the generic message.
        QTest::newRow("7 unknown") << QByteArray(R"({"retLogin":{"retState":1,"retReason":7}})") << QStringList { fail }
                                   << "error:" + kNoConnection;
        // With retState 0 or no retLogin wrapper, no event follows "CLOUDUSER_REGISTER" and only
        // the generic message is shown.
        QTest::newRow("retState 0") << QByteArray(R"({"retLogin":{"retState":0,"retReason":0}})") << QStringList()
                                    << "error:" + kNoConnection;
        QTest::newRow("no wrapper") << QByteArray(R"({"retState":1})") << QStringList() << "error:" + kNoConnection;
        // A dropped connection records its own event and shows the generic message.
        QTest::newRow("connection dropped")
            << QByteArray() << QStringList { "CLOUDUSER_REGISTER_FAIL_VCODE_NOCALLBACK" } << "error:" + kNoConnection;
    }
    void eachReplyIsShownAsItSays()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, replyEvents);
        QFETCH(QString, shown);
        answerOrDrop(m_fx->server(), kRegisterPath, reply);
        fill(Inputs {});
        QTest::mouseClick(m_screen->commitButton(), Qt::LeftButton);
        QCOMPARE(overlay(), QString("status:注册中"));
        // Waits for the reply and then for any slide, so the top screen is final.
        m_fx->settle();
        m_fx->advance(SlideTransition::DurationMs);
        QCOMPARE(UsageAnalyticsClient::events(),
                 QStringList({ "CLOUDUSER_REGISTERPAGE_ENTER", "CLOUDUSER_REGISTER" }) + replyEvents);
        const bool popped = shown == "popped";
        // On success the sign-in screen is on top; otherwise the registration screen stays.
        QCOMPARE(m_fx->top(), popped ? static_cast<ViewController*>(m_login.get()) : m_screen.get());
        QCOMPARE(overlay(), popped ? QString("none") : shown);
        // Each reply, failure or drop, follows exactly one request, with no resend.
        QCOMPARE(m_fx->server().requestsFor(kRegisterPath).size(), 1);
    }

    void theRequestCarriesTheFormTheRegionAndTheCurrentIdentifier_data()
    {
        // Value placed under User_AreaCode before the request; an invalid QVariant writes nothing.
        QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
        QTest::addColumn<QString>("province");
        QTest::newRow("nothing ever stored") << QVariant() << "";
        QTest::newRow("a region chosen") << QVariant("0_3_2_4") << "0_3_2_4";
        // A stored number is sent as an empty province, not as "3".
        QTest::newRow("a number") << QVariant(3) << "";
    }
    void theRequestCarriesTheFormTheRegionAndTheCurrentIdentifier()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, province);
        if (stored.isValid())
            Defaults::shared().setValue(DefaultsKeys::User_AreaCode, stored);
        // The identifier is reset after init, so the request must carry the value current at send
        // time, not one read when the screen opened.
        const QString before = AdvertisingId::uuidString();
        AdvertisingId::resetIdentifier();
        const QString ownMac = AdvertisingId::uuidString();
        QVERIFY(ownMac != before);
        const Inputs inputs;
        fill(inputs);
        QTest::mouseClick(m_screen->commitButton(), Qt::LeftButton);
        m_fx->settle();

        const QList<EmulatorServer::Request> sent = m_fx->server().requestsFor(kRegisterPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, QString("POST"));
        // The request travels inside an envelope, which value() looks into.
        QVERIFY(sent[0].enveloped);
        using O = std::optional<QString>;
        QCOMPARE(sent[0].value("phone"), O(inputs.phone));
        // The password is sent Base64-encoded, never as typed.
        QCOMPARE(sent[0].value("loginPsw"), O(StaticTool::encodeBase64String(inputs.pwd)));
        QCOMPARE(sent[0].value("userName"), O(inputs.nickName));
        QCOMPARE(sent[0].value("activeCode"), O(inputs.code));
        QCOMPARE(sent[0].value("province"), O(province));
        QCOMPARE(sent[0].value("ownMac"), O(ownMac));
        // The confirmation is checked on the client only and is not sent.
        QVERIFY(!sent[0].value("confirm"));
    }

    // The user went back and opened the password reset before the cloud answered: the account is made,
    // and the screen now shown is left alone.
    void aLateRegistrationMovesNoOtherScreen()
    {
        typeInto(field(RegisterViewController::PhoneRow), kFreePhone);
        QTest::mouseClick(m_screen->cell(RegisterViewController::CodeRow)->verificationBtn(), Qt::LeftButton);
        // Uses a real code from the emulated cloud, so the held request would register if
        // answered.
        QTRY_VERIFY_WITH_TIMEOUT(m_fx->cloud().lastCode(kFreePhone).has_value(), 15000);
        Inputs inputs;
        inputs.code = *m_fx->cloud().lastCode(kFreePhone);
        fill(inputs);
        HeldReply held;
        EmulatedCloud* cloud = &m_fx->cloud();
        const EmulatorServer::Handler real = [cloud](const EmulatorServer::Request& r) { return cloud->reply(r); };
        // Routes registration through held to the emulated cloud's real reply, so the answer waits
        // until release.
        m_fx->server().setHandler(kRegisterPath, held.firstOf(real, real));
        QTest::mouseClick(m_screen->commitButton(), Qt::LeftButton);
        // The request has reached the server and its reply is being held.
        QTRY_VERIFY_WITH_TIMEOUT(held.holding(), 15000);

        // Back to sign-in, then on to the password reset, while the reply is still pending.
        QTest::mouseClick(m_fx->nav()->navigationBar()->findChild<QWidget*>("navLeftButton"), Qt::LeftButton);
        m_fx->advance(SlideTransition::DurationMs);
        QTest::mouseClick(m_login->footerView()->buttonWithTitle("忘记密码？"), Qt::LeftButton);
        m_fx->advance(SlideTransition::DurationMs);
        const QStringList stack { "HomeStandIn", "CloudLoginViewController", "ResetPasswordViewController" };
        QCOMPARE(m_fx->stack(), stack);
        // Watches the screen's lifetime without keeping it alive once the test's own pointer is
        // dropped.
        const std::weak_ptr<RegisterViewController> gone = m_screen;
        m_screen.reset();

        // Lets the held reply through, then waits for its handling and any slide.
        held.release();
        m_fx->settle();
        m_fx->advance(SlideTransition::DurationMs);
        QVERIFY(m_fx->cloud().state().findAccount(kFreePhone));
        QVERIFY(UsageAnalyticsClient::events().contains("CLOUDUSER_REGISTER_SUCCESS"));
        // The account is made, yet the stack and overlay are untouched and the registration screen
        // has been destroyed.
        QCOMPARE(m_fx->stack(), stack);
        QCOMPARE(overlay(), QString("none"));
        QVERIFY(gone.expired());
    }

    void theWholeViewMovesClearOfTheKeyboard()
    {
        QWidget* view = m_screen->view();
        QVERIFY(field(0)->becomeFirstResponder());
        m_fx->advance(1000);
        // Focusing row 0 lifts the view by 20, i.e. 20 plus 40 per row index.
        QCOMPARE(view->y(), -20);
        // The keyboard stays where it is: nothing moves.
        QVERIFY(field(3)->becomeFirstResponder());
        m_fx->advance(1000);
        QCOMPARE(view->y(), -20);
        QVERIFY(field(3)->resignFirstResponder());
        m_fx->advance(1000);
        QCOMPARE(view->y(), 0);
        QVERIFY(field(3)->becomeFirstResponder());
        m_fx->advance(1000);
        // With the keyboard shown again for row 3, the offset is 20 + 40 × 3 = 140.
        QCOMPARE(view->y(), -(20 + 40 * 3));

        // A keyboard of another height with no row focused.
        m_screen->array().at(3)->isFocus = false;
        const QRect shown = Keyboard::of(m_fx->window())->shownFrame();
        NotificationCenter::shared().post(
            Keyboard::WillChangeFrameNotification,
            QVariantMap { { Keyboard::EndFrameKey, shown.translated(0, -30) }, { Keyboard::DurationKey, 0.0 } });
        m_fx->advance(1000);
        QCOMPARE(view->y(), -100);
    }

    void aTapOrADragEndsEditing()
    {
        QVERIFY(field(0)->becomeFirstResponder());
        // A tap on the header ends editing; a drag of 40 on the table does the same.
        QTest::mouseClick(m_screen->tableview()->tableHeaderView(), Qt::LeftButton);
        QVERIFY(!field(0)->isFirstResponder());
        QTest::mouseClick(field(4), Qt::LeftButton);
        QVERIFY(field(4)->isFirstResponder());
        dragTable(m_screen->tableview(), 40);
        QVERIFY(!field(4)->isFirstResponder());
    }

private:
    QTextField* field(int row) const { return m_screen->cell(row)->textfield(); }
    // Sets each row's content without typing, so no field events fire; commit reads these values.
    void fill(const Inputs& inputs)
    {
        const QList<std::shared_ptr<BaseFieldObject>>& rows = m_screen->array();
        rows.at(RegisterViewController::PhoneRow)->content = inputs.phone;
        rows.at(RegisterViewController::CodeRow)->content = inputs.code;
        rows.at(RegisterViewController::PasswordRow)->content = inputs.pwd;
        rows.at(RegisterViewController::ConfirmRow)->content = inputs.confirm;
        rows.at(RegisterViewController::NickNameRow)->content = inputs.nickName;
    }

    std::unique_ptr<ScreenFixture> m_fx;
    // Sign-in controller returned by openFromSignIn, still on the stack beneath the registration
    // screen.
    std::shared_ptr<CloudLoginViewController> m_login;
    std::shared_ptr<RegisterViewController> m_screen;
    // Given to openFromSignIn; after sign-in it equals { kHome }.
    QStringList m_made;
};

// Builds the test executable's main, which runs every private slot above.
QTEST_MAIN(TestRegister)
#include "tst_register.moc"
