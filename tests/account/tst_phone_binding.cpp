#include "AccountFormTest.h"
#include "CloudSignIn.h"
#include "FieldInSight.h"
#include "HeldReply.h"
#include "LogCapture.h"
#include "ScreenFixture.h"
#include "account/AccountScreens.h"
#include "account/BaseTextFieldCell.h"
#include "account/BindingPhoneViewController.h"
#include "account/UserInfoViewController.h"
#include "app/BaseNavigationController.h"
#include "app/ScreenFactory.h"
#include "app/widgets/QTextField.h"
#include "emulator/EmulatedCloud.h"
#include "platform/AdvertisingId.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/Window.h"
#include "service/NotificationNames.h"
#include "service/records/AppState.h"

#include <QLabel>
#include <QtTest>

namespace {

// The demo cloud's e-mail account, which has no phone number yet.
const QString kEmail = QStringLiteral("demo@example.com");
const QString kPassword = QStringLiteral("vestaro2024");
const QString kPhone = QStringLiteral("13912345678");
const QString kBindPath = QStringLiteral("/VT_Cloud_Encryption/login/bindPhoneNb");
const QString kSendCodePath = QStringLiteral("/VT_Cloud_Encryption/login/sendVerificationCode");

// Stands for the profile under the binding screen.
class ProfileStandIn final : public BaseViewController
{
    Q_OBJECT
};

} // namespace

// The phone-binding screen pushed over the profile's stand-in, for the demo cloud's e-mail account, on
// the virtual clock.
class TestPhoneBinding : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        m_fixture->cloud();
        account::registerScreens();
        // The cloud sees the account as signed in. The record is then filled to match, because the
        // bind request takes its login mail and password from it.
        QCOMPARE(cloudSignIn(kEmail).kinds(), QStringList { "success" });
        UserModel& user = AppState::shared().userInfo;
        user.userName = kEmail;
        user.userPwd = kPassword;
        user.isLogin = true;
        // Reset for each test; m_posts counts Notifi_Binding_Phone posts, the notice a binding
        // gives the profile.
        m_posts = 0;
        // Keyed by m_context, so cleanup removes exactly this observer.
        NotificationCenter::shared().addObserver(NotificationNames::Notifi_Binding_Phone, &m_context,
                                                 [this](const QVariant&) { ++m_posts; });
        m_fixture->show(std::make_shared<ProfileStandIn>());
        m_screen = std::dynamic_pointer_cast<BindingPhoneViewController>(
            ScreenFactory::make(QStringLiteral("BindingPhoneViewController")));
        // Stops early if the factory does not build a BindingPhoneViewController, since every test
        // dereferences m_screen.
        QVERIFY(m_screen);
        m_fixture->show(m_screen);
    }
    void cleanup()
    {
        m_fixture->settle();
        // Removed before the fixture and screen go, so a late post cannot reach this test's
        // counter.
        NotificationCenter::shared().removeObserver(&m_context);
        m_screen.reset();
        m_fixture.reset();
    }

    void theFormCountsDown()
    {
        const QSize screen = Window::screenSize();
        const double w = screen.width();
        const double h = screen.height();
        QCOMPARE(m_screen->title(), QString("绑定手机号"));
        QCOMPARE(m_fixture->nav()->navigationBar()->backgroundImage(), QString("navbar_bg"));
        QCOMPARE(field(0)->placeholderText(), QString("请输入要绑定的手机号"));
        QCOMPARE(field(1)->placeholderText(), QString("验证码"));
        QWidget* header = m_screen->tableview()->tableHeaderView();
        // The header height is 270/568 of the screen height. At 320 × 568 that is 270; at 375 ×
        // 667 it is int(667 × 270 / 568) = 317.
        QCOMPARE(header->size(), QSize(int(w), int(h * 270 / 568)));
        QCOMPARE(header->findChild<ImageView*>("picture")->geometry(),
                 QRect(int(w / 4), int(h * 45 / 568), int(w / 2), int(h * 160 / 568)));
        QCOMPARE(header->findChild<QLabel*>("headerLabel")->text(), QString("绑定手机号可用手机号登录和找回密码"));
        // The bind button's height is 0.159375 of the width; at 320 wide that is 51.
        QCOMPARE(m_screen->bindButton()->geometry(), QRect(0, 20, int(w), int(0.159375 * w)));
        QCOMPARE(m_screen->bindButton()->text(), QString("绑 定"));

        type(0, kPhone);
        QTest::mouseClick(codeButton(), Qt::LeftButton);
        m_fixture->settle();
        // The number passes the checks, so exactly one code request goes out.
        QCOMPARE(m_fixture->server().requestsFor(kSendCodePath).size(), 1);
        QCOMPARE(overlay(), QString("success:验证码获取成功"));
        // Three seconds in, the label shows 57, which fits a count from 60 ticking once a second.
        // The button stays grey and disabled while it counts.
        m_fixture->advance(3000);
        QCOMPARE(codeButton()->text(), QString("重试(57)"));
        QCOMPARE(codeButton()->backgroundColor(), QColor(224, 224, 224));
        QVERIFY(!codeButton()->isEnabled());
        m_screen->endEdit(); // the keyboard would cover the code row
        m_fixture->advance(1000);
        m_fixture->saveScreen("BindingPhoneViewController", "counting");

        // Leaving stops the countdown.
        QVERIFY(m_screen->flow()->timer());
        m_fixture->nav()->popViewControllerAnimated(false);
        QVERIFY(!m_screen->flow()->timer());
    }

    void theCodeButtonChecksTheNumber_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "请输入手机号码";
        QTest::newRow("not a mobile number") << "12800000000"
                                             << "手机号码不合法";
    }
    void theCodeButtonChecksTheNumber()
    {
        QFETCH(QString, phone);
        QFETCH(QString, message);
        if (phone.isEmpty()) {
            // An empty row keeps the button disabled; its broadcast still comes from any other form's
            // code button, and this screen answers it all the same.
            QVERIFY(!codeButton()->isEnabled());
            NotificationCenter::shared().post(NotificationNames::CountDown);
        } else {
            type(0, phone);
            QTest::mouseClick(codeButton(), Qt::LeftButton);
        }
        m_fixture->settle();
        // Both routes reach the same number check, which shows its error and sends no code
        // request.
        QCOMPARE(overlay(), "error:" + message);
        QVERIFY(m_fixture->server().requestsFor(kSendCodePath).isEmpty());
    }

    void theEntriesAreCheckedInOrder_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // Rows follow the order of the checks: number present, length, prefix, then code present,
        // length, digits only. Each row passes every check before the one it fails.
        QTest::newRow("no phone") << ""
                                  << "123456"
                                  << "请输入手机号";
        QTest::newRow("10 digits") << "1391234567"
                                   << "123456"
                                   << "您的手机长度不合法";
        QTest::newRow("starts with 12") << "12912345678"
                                        << "123456"
                                        << "您的手机格式不合法";
        QTest::newRow("no code") << kPhone << ""
                                 << "请输入验证码";
        QTest::newRow("5 digits") << kPhone << "12345"
                                  << "验证码长度应为6位";
        QTest::newRow("a letter") << kPhone << "12a456"
                                  << "验证码须全为数字";
    }
    void theEntriesAreCheckedInOrder()
    {
        QFETCH(QString, phone);
        QFETCH(QString, code);
        QFETCH(QString, message);
        type(0, phone);
        type(1, code);
        QTest::mouseClick(m_screen->bindButton(), Qt::LeftButton);
        m_fixture->settle();
        // Only the first failing check's message shows, and no bind request is sent.
        QCOMPARE(overlay(), "error:" + message);
        QVERIFY(m_fixture->server().requestsFor(kBindPath).isEmpty());
    }

    void theReplyDecides_data()
    {
        QTest::addColumn<QByteArray>("body"); // empty: the connection drops
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("popped");

        // Builds a reply with retState 1 and the given retReason. Only reason 0 binds, and the
        // rows below expect each other reason's message.
        const auto reason = [](int r) {
            return QStringLiteral(R"({"retLogin":{"retState":1,"ifSuport":1,"retReason":%1}})").arg(r).toUtf8();
        };
        // The status leaves with the screen, which is off its stack as the pop begins.
        QTest::newRow("0") << reason(0) << "none" << true;
        QTest::newRow("1") << reason(1) << "error:验证码不正确" << false;
        QTest::newRow("2") << reason(2) << "error:未先获取验证码" << false;
        QTest::newRow("3") << reason(3) << "error:服务器异常" << false;
        QTest::newRow("4") << reason(4) << "error:验证码已经失效，请重新获取" << false;
        QTest::newRow("5") << reason(5) << "error:该手机号已经被绑定，不能重复绑定" << false;
        // Reason 6, retState 0, a body without retLogin and a dropped connection all end in the
        // same no-connection message.
        QTest::newRow("6") << reason(6) << "error:" + kNoConnection << false;
        QTest::newRow("retState 0") << QByteArray(R"({"retLogin":{"retState":0,"ifSuport":0,"retReason":0}})")
                                    << "error:" + kNoConnection << false;
        QTest::newRow("no retLogin") << QByteArray(R"({"retState":1})") << "error:" + kNoConnection << false;
        QTest::newRow("dropped") << QByteArray() << "error:" + kNoConnection << false;
    }
    void theReplyDecides()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        QFETCH(bool, popped);
        // Answers the bind path with the body, or drops the connection when the body is empty.
        answerOrDrop(m_fixture->server(), kBindPath, body);
        type(0, kPhone);
        type(1, "123456");
        QTest::mouseClick(m_screen->bindButton(), Qt::LeftButton);
        // The status overlay is up as soon as the button is pressed, before any reply is handled.
        QCOMPARE(overlay(), QString("status:提交中"));
        m_fixture->settle();

        QCOMPARE(overlay(), shown);
        // Only a successful binding posts the notice, and only once.
        QCOMPARE(m_posts, popped ? 1 : 0);
        m_fixture->advance(SlideTransition::DurationMs);
        // Advancing past the slide lets a successful pop finish before the top screen is read.
        QCOMPARE(m_fixture->top()->className(),
                 popped ? QString("ProfileStandIn") : QString("BindingPhoneViewController"));
        if (popped)
            QCOMPARE(overlay(), QString("none")); // gone with the screen
    }

    void aBindingSendsTheStoredPasswordAndNoSecretIsLogged()
    {
        // Captures log output for the rest of the test, so the end can search it for secrets.
        LogCapture log;
        type(0, kPhone);
        QTest::mouseClick(codeButton(), Qt::LeftButton);
        m_fixture->settle();
        // The emulated cloud keeps the code it sent, so the real code can be typed.
        const std::optional<QString> code = m_fixture->cloud().lastCode(kPhone);
        QVERIFY(code);
        type(1, *code);
        QTest::mouseClick(m_screen->bindButton(), Qt::LeftButton);
        m_fixture->settle();
        m_fixture->advance(SlideTransition::DurationMs);

        const EmulatorServer::Request request = m_fixture->server().requestsFor(kBindPath).constFirst();
        QCOMPARE(request.value("loginMail"), kEmail);
        QCOMPARE(request.value("phone"), kPhone);
        // The password is sent as the Base64 of its UTF-8 bytes.
        QCOMPARE(request.value("loginPsw"), QString::fromLatin1(kPassword.toUtf8().toBase64()));
        QCOMPARE(request.value("activeCode"), *code);
        QCOMPARE(request.value("ownMac"), AdvertisingId::uuidString());
        // The emulated cloud's account now carries the number, so the binding went through end to
        // end.
        QCOMPARE(m_fixture->cloud().state().findAccount(kEmail)->phone, kPhone);
        QCOMPARE(m_posts, 1);
        QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "ProfileStandIn" }));

        const QString logged = LogCapture::text();
        // Searches for the plain password, its Base64 form and the code.
        for (const QString& secret : { kPassword, QString::fromLatin1(kPassword.toUtf8().toBase64()), *code })
            QVERIFY2(!logged.contains(secret), qPrintable(logged));
    }

    void withoutAStoredPasswordNothingIsSent()
    {
        // With no stored password, the screen shows its own error before any request.
        AppState::shared().userInfo.userPwd.reset();
        type(0, kPhone);
        type(1, "123456");
        QTest::mouseClick(m_screen->bindButton(), Qt::LeftButton);
        m_fixture->settle();
        QCOMPARE(overlay(), QString("error:密码不正确"));
        QVERIFY(m_fixture->server().requestsFor(kBindPath).isEmpty());
    }

    // The binding is answered after the user left: it still tells the profile, unless the account it
    // bound for was logged out meanwhile (in the user centre); either way it shows and moves nothing.
    void aBindingAnsweredAfterLeaving_data()
    {
        QTest::addColumn<bool>("logOut");
        QTest::addColumn<int>("posts");
        QTest::newRow("still signed in") << false << 1;
        QTest::newRow("logged out meanwhile") << true << 0;
    }
    void aBindingAnsweredAfterLeaving()
    {
        QFETCH(bool, logOut);
        QFETCH(int, posts);
        HeldReply held;
        const EmulatorServer::Handler bound = answer(R"({"retLogin":{"retState":1,"ifSuport":1,"retReason":0}})");
        // The held first request and any later one both get the same success answer.
        m_fixture->server().setHandler(kBindPath, held.firstOf(bound, bound));
        type(0, kPhone);
        type(1, "123456");
        QTest::mouseClick(m_screen->bindButton(), Qt::LeftButton);
        // Leaves only after the bind request is held, so the answer comes to a screen that is off
        // the stack.
        QTRY_VERIFY_WITH_TIMEOUT(held.holding(), 10000);
        m_fixture->nav()->popViewControllerAnimated(false);
        if (logOut) {
            auto centre = std::make_shared<UserInfoViewController>();
            m_fixture->show(centre);
            QTest::mouseClick(centre->logoutButton(), Qt::LeftButton);
            QVERIFY(ScreenFixture::answerAlert(1));
            QTRY_VERIFY_WITH_TIMEOUT(!AppState::shared().userInfo.isLogin, 10000);
            m_fixture->advance(SlideTransition::DurationMs);
            m_fixture->nav()->pushViewController(std::make_shared<ProfileStandIn>(), false);
        }
        held.release();
        m_fixture->settle();
        m_fixture->advance(SlideTransition::DurationMs);

        // Leaving does not resend; each row makes exactly one bind request.
        QCOMPARE(m_fixture->server().requestsFor(kBindPath).size(), 1);
        QCOMPARE(m_posts, posts);
        QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "ProfileStandIn" }));
        QCOMPARE(overlay(), QString("none"));
    }

    // With the keyboard up the edited row, the code row with its "获取验证码" included, shows above the
    // keyboard's "完成" bar, at both phone sizes: the design's move (20 for the number, 60 for the
    // code) where that shows it, else the move nearest to it that does. Moving to the other field
    // with the keyboard up moves the table only when that field would be covered.
    void theEditedRowStaysInSight_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("firstMove");
        QTest::addColumn<int>("nextMove"); // after moving to the other row

        // At 375 × 667 the number row shows with the design's 20; the code row needs 67, past the
        // design's 60, for the "完成" bar. At 320 × 568 neither design move is enough.
        const QSize phone(375, 667);
        const QSize small(320, 568);
        // Going from the number to the code row moves the table to the code row's own move. Going
        // from the code row back to the number keeps the move, since the number row above is not
        // covered.
        QTest::newRow("375x667 number, then code") << phone << 0 << -20 << -67;
        QTest::newRow("375x667 code, then number") << phone << 1 << -67 << -67;
        QTest::newRow("320x568 number, then code") << small << 0 << -68 << -119;
        QTest::newRow("320x568 code, then number") << small << 1 << -119 << -119;
    }
    void theEditedRowStaysInSight()
    {
        QFETCH(QSize, size);
        QFETCH(int, first);
        QFETCH(int, firstMove);
        QFETCH(int, nextMove);

        // The screen is rebuilt after the resize, so its layout is taken at the row's phone size.
        m_fixture->nav()->popViewControllerAnimated(false);
        phoneSize(m_fixture->window(), size);
        m_screen = std::make_shared<BindingPhoneViewController>();
        m_fixture->show(m_screen);
        TableView* table = m_screen->tableview();
        // The screen view's top in window coordinates, passed to inSight as the upper limit a row
        // must stay below.
        const int barBottom = m_screen->view()->mapTo(m_fixture->window(), QPoint(0, 0)).y();
        const QString state = QStringLiteral("keyboard-%1x%2-").arg(size.width()).arg(size.height());

        QTest::mouseClick(field(first), Qt::LeftButton);
        m_fixture->advance(1000);
        // Describes the first-responder row and where the keyboard's bar covers it; coveredFrom is
        // reused below for the code button.
        EditedRow edited = editedRow(m_fixture->window());
        QVERIFY(inSight(edited, barBottom));
        QCOMPARE(table->y(), firstMove);
        m_fixture->saveScreen("BindingPhoneViewController", state + QString::number(first));

        QTest::mouseClick(field(1 - first), Qt::LeftButton);
        m_fixture->advance(1000);
        edited = editedRow(m_fixture->window());
        QVERIFY(inSight(edited, barBottom));
        QCOMPARE(table->y(), nextMove);
        // The code button sits in the code row and is checked against the same covered edge, so it
        // must show too.
        QVERIFY(inSight(
            { QRect(codeButton()->mapTo(m_fixture->window(), QPoint(0, 0)), codeButton()->size()), edited.coveredFrom },
            barBottom));
        m_fixture->saveScreen("BindingPhoneViewController",
                              state + QString::number(first) + "-then-" + QString::number(1 - first));

        // Ending the edit drops the keyboard, puts the table back at 0 and leaves lastKeyboardY at
        // the hidden keyboard's top.
        QVERIFY(field(1 - first)->resignFirstResponder());
        m_fixture->advance(1000);
        QCOMPARE(table->y(), 0);
        QCOMPARE(m_screen->lastKeyboardY(), double(Keyboard::of(m_fixture->window())->hiddenFrame().y()));
    }

private:
    // Both rows are in section 0; the code button belongs to row 1's cell.
    BaseTextFieldCell* cell(int row) const
    {
        return qobject_cast<BaseTextFieldCell*>(m_screen->tableview()->cellForRowAtIndexPath({ 0, row }));
    }
    QTextField* field(int row) const { return cell(row)->textfield(); }
    Button* codeButton() const { return cell(1)->verificationBtn(); }
    // Also checks that the row became first responder and that the screen's array holds the text,
    // not only the widget.
    void type(int row, const QString& text)
    {
        QTest::mouseClick(field(row), Qt::LeftButton);
        QVERIFY(field(row)->isFirstResponder());
        field(row)->selectAll();
        QTest::keyClick(field(row), Qt::Key_Backspace);
        QTest::keyClicks(field(row), text);
        QCOMPARE(field(row)->text(), text);
        QCOMPARE(m_screen->array().at(row)->content, text);
    }

    std::unique_ptr<ScreenFixture> m_fixture;
    // Shared so theEditedRowStaysInSight can replace it with a screen built at another size.
    std::shared_ptr<BindingPhoneViewController> m_screen;
    // Used only as the key for adding and removing the notification observer.
    QObject m_context;
    int m_posts = 0;
};

QTEST_MAIN(TestPhoneBinding)
#include "tst_phone_binding.moc"
