/*
 * Exercises the password reset screen as the sign-in screen opens it, against an emulated cloud.
 * The screen holds a phone form and an e-mail form on two pages of a paged scroll view under two
 * tabs. init opens sign-in through openFromSignIn, follows its link, and takes the reset screen
 * from the top of the navigation stack. Tests type into fields or set each row's content with
 * fill, tap the code, submit or send-mail button, settle the replies, and then check the overlay
 * text, the recorded requests, the analytics events and the navigation stack. selectedTab advances
 * the shared scheduler past the tab animation before reading which tab shows orange.
 */
#include "AccountFormTest.h"
#include "FieldInSight.h"
#include "LogCapture.h"
#include "OpenedFromSignIn.h"
#include "ScreenFixture.h"
#include "Swipe.h"
#include "account/AccountScreens.h"
#include "account/BaseTextFieldCell.h"
#include "account/CloudLoginViewController.h"
#include "account/LoginFooterView.h"
#include "account/ResetPasswordViewController.h"
#include "account/loginCell.h"
#include "app/BaseNavigationController.h"
#include "app/ScreenFactory.h"
#include "app/widgets/ViewAccessories.h"
#include "emulator/EmulatedCloud.h"
#include "platform/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/util/StaticTool.h"

#include <QtTest>

#include <optional>

using Flow = VerificationCodeFlow;

namespace {

// Endpoints for the phone-status check, code sending, the phone reset and the e-mail reset. Tests
// set handlers or faults on them and read back the requests recorded.
const QString kStatusPath = QStringLiteral("/VT_Cloud_Encryption/login/checkPhoneStatus");
const QString kSendPath = QStringLiteral("/VT_Cloud_Encryption/login/sendVerificationCode");
const QString kResetPath = QStringLiteral("/VT_Cloud_Encryption/login/resetPhonePsw");
const QString kMailPath = QStringLiteral("/VT_Cloud_Encryption/login/reset");
// The demo cloud's phone and e-mail accounts, and their password.
const QString kPhone = QStringLiteral("13800000001");
const QString kMail = QStringLiteral("demo@example.com");
// After a phone reset, signing in with this password must fail.
const QString kOldPassword = QStringLiteral("vestaro2024");
// A phone form that passes every check. Data rows change a single field to trigger one message,
// and a null QString stands for a field never typed into.
struct PhoneForm
{
    QString phone = kPhone;
    QString code = QStringLiteral("123456");
    QString pwd = QStringLiteral("abcd1234");
    QString confirm = QStringLiteral("abcd1234");
};

// Which tab shows orange, once its indicator has arrived.
qint64 selectedTab(const QList<Button*>& tabs)
{
    // Advancing by the tab-select time lets the indicator and colours settle. The tab's ViewTag is
    // returned, or 0 when no tab is orange.
    Scheduler::shared().advance(ViewAccessories::TabSelectMs);
    for (Button* tab : tabs) {
        if (tab->titleColor() == BaseViewController::themeOrange())
            return ViewTag::tag(tab);
    }
    return 0;
}

} // namespace

// The declaration lets PhoneForm be used as a QTest data column.
Q_DECLARE_METATYPE(PhoneForm)

// The password reset as the sign-in screen opens it, against the demo cloud.
class TestResetPassword : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<ScreenFixture>();
        // Taps the sign-in screen's link with this title. Screens made after sign-in are recorded
        // in m_made.
        m_login = openFromSignIn(*m_fx, m_made, "忘记密码？");
        m_screen = std::dynamic_pointer_cast<ResetPasswordViewController>(m_fx->nav()->topViewController());
        QVERIFY(m_screen);
    }
    void cleanup()
    {
        m_screen.reset();
        m_login.reset();
        m_fx.reset();
    }

    void twoPagesUnderTwoTabs()
    {
        const QSize screen = Window::screenSize();
        const int w = screen.width();
        QCOMPARE(m_screen->title(), QString("密码找回"));
        QVERIFY(!m_fx->nav()->isNavigationBarHidden());
        const QList<Button*>& tabs = m_screen->btnArray();
        QCOMPARE(tabs.size(), 2);
        QCOMPARE(tabs[0]->text(), QString("通过手机"));
        QCOMPARE(tabs[1]->text(), QString("通过邮箱"));
        // The phone tab, tag 8001, is selected on opening.
        QCOMPARE(selectedTab(tabs), 8001);

        ScrollView* pager = m_screen->scrollView();
        // The pager sits under a 44-pixel tab strip and fills the height left below the navigation
        // bar. Each table inside it is inset 10 from the top and is 60 shorter than the pager.
        const int pagerHeight = screen.height() - NavigationBar::TotalHeight - 44;
        QCOMPARE(pager->geometry(), QRect(0, 44, w, pagerHeight));
        QVERIFY(pager->isPagingEnabled());
        QVERIFY(!pager->bounces());
        // Two pages of full screen width, the e-mail page starting at x = w.
        QCOMPARE(pager->contentSize().width(), 2 * w);
        QCOMPARE(m_screen->tableView1()->geometry(), QRect(0, 10, w, pagerHeight - 60));
        QCOMPARE(m_screen->tableView2()->geometry(), QRect(w, 10, w, pagerHeight - 60));
        QCOMPARE(m_screen->tableView1()->numberOfRowsInSection(0), 4);
        QCOMPARE(m_screen->tableView2()->numberOfRowsInSection(0), 1);
        const QStringList placeholders { "手机号", "验证码", "密码", "再次输入密码" };
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(field(row)->placeholderText(), placeholders.at(row));
            QCOMPARE(m_screen->tableView1()->rectForRowAtIndexPath({ 0, row }).height(), 51);
        }
        QCOMPARE(emailField()->placeholderText(), QString("注册邮箱"));
        QVERIFY(!emailField()->isSecureTextEntry());
        QVERIFY(field(3)->isSecureTextEntry());
        for (Button* button : { m_screen->commitButton(), m_screen->emailButton() }) {
            // The button is 0.159375 of the width tall. For example, a 320-wide screen gives 51,
            // and a 375-wide screen gives 59.765625, which is why the frame is compared as a
            // QRectF.
            QCOMPARE(ViewFrame::frame(button), QRectF(0, 20, w, 0.159375 * w));
            QCOMPARE(button->font(), SystemFont::boldOfSize(18));
            QCOMPARE(button->parentWidget()->height(), 70);
        }
        QCOMPARE(m_screen->commitButton()->text(), QString("提 交"));
        QCOMPARE(m_screen->emailButton()->text(), QString("发送邮件"));
        m_fx->saveScreen("ResetPasswordViewController", "phone");

        // Tapping the e-mail tab scrolls the pager by one full width and sets pageIndex to 1.
        QTest::mouseClick(tabs[1], Qt::LeftButton);
        QCOMPARE(m_screen->pageIndex(), 1);
        QCOMPARE(pager->contentOffset(), QPoint(w, 0));
        QCOMPARE(selectedTab(tabs), 8002);

        // Back by a swipe that starts on the e-mail form.
        QWidget* start = m_fx->window()->childAt(40, m_fx->window()->height() / 2);
        // Checks that the swipe begins over the e-mail table, so the gesture starts on a form
        // rather than on bare space.
        QVERIFY(start && m_screen->tableView2()->isAncestorOf(start));
        swipe(m_fx->window(), +1);
        QCOMPARE(pager->contentOffset(), QPoint(0, 0));
        QCOMPARE(m_screen->pageIndex(), 0);
        QCOMPARE(selectedTab(tabs), 8001);
        // The view's frame in the window starts 60 down and is as tall as the screen.
        QCOMPARE(windowFrame(m_screen->view()), QRect(0, 60, w, screen.height()));
    }

    // A field that begins editing lays the phone form out over the screen; every row shows above the
    // keyboard there, so none scrolls it. A tap on the view ends editing.
    void editingLiftsThePhoneForm_data()
    {
        // Rows 0 to 3 are the phone form's fields.
        QTest::addColumn<int>("row"); // -1: the e-mail field
        QTest::newRow("phone") << 0;
        QTest::newRow("code") << 1;
        QTest::newRow("password") << 2;
        QTest::newRow("confirmation") << 3;
        QTest::newRow("e-mail") << -1;
    }
    void editingLiftsThePhoneForm()
    {
        QFETCH(int, row);
        const QSize screen = Window::screenSize();
        QTextField* edited = row < 0 ? emailField() : field(row);
        QVERIFY(edited->becomeFirstResponder());
        // 300 ms lets the keyboard and layout animations finish.
        m_fx->advance(300);
        // The phone table fills the whole screen even when the e-mail field is the one being
        // edited, and it stays unscrolled.
        QCOMPARE(m_screen->tableView1()->geometry(), QRect(QPoint(0, 0), screen));
        QCOMPARE(m_screen->tableView1()->contentOffset(), QPoint(0, 0));
        QVERIFY(edited->isFirstResponder());

        // A tap near the view's top-left corner resigns the field and returns the view to its
        // resting frame.
        QTest::mouseClick(m_screen->view(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!edited->isFirstResponder());
        QCOMPARE(windowFrame(m_screen->view()), QRect(0, 60, screen.width(), screen.height()));
    }

    // At both phone sizes, each row focused in turn shows between the tabs and the keyboard's "完成"
    // bar; the form stays where the first focus laid it out (no row up under the tabs, no jump).
    void theEditedRowStaysInSight_data()
    {
        QTest::addColumn<QSize>("size");
        for (const QSize& size : { QSize(375, 667), QSize(320, 568) })
            QTest::newRow(QByteArray::number(size.width()) + "x" + QByteArray::number(size.height())) << size;
    }
    void theEditedRowStaysInSight()
    {
        QFETCH(QSize, size);
        // Pops the opened screen and builds a fresh one after resizing, so its layout is computed
        // for the phone size under test.
        m_fx->nav()->popViewControllerAnimated(false);
        phoneSize(m_fx->window(), size);
        m_screen = std::make_shared<ResetPasswordViewController>();
        m_fx->show(m_screen);
        TableView* table = m_screen->tableView1();
        std::optional<QList<int>> laidOut;
        // Focusing 0, 3, 1, 2 and then 0 again moves both forward and back, and repeats a row, so
        // any jump in the layout would show.
        for (int row : { 0, 3, 1, 2, 0 }) {
            QTest::mouseClick(field(row), Qt::LeftButton);
            m_fx->advance(1000);
            QVERIFY(field(row)->isFirstResponder());
            // The pager's top in window coordinates is the bottom edge of the tabs.
            const int tabsBottom = m_screen->scrollView()->mapTo(m_fx->window(), QPoint(0, 0)).y();
            QVERIFY2(inSight(editedRow(m_fx->window()), tabsBottom), qPrintable(QString::number(row)));
            QList<int> tops;
            for (int r = 0; r < ResetPasswordViewController::PhoneRowCount; ++r) {
                // A row scrolled out of the table has no cell.
                const QWidget* shown = ResetPasswordViewController::cell(table, r);
                QVERIFY2(shown, qPrintable(QString::number(r)));
                tops << shown->mapTo(m_fx->window(), QPoint(0, 0)).y();
            }
            QVERIFY(tops.constFirst() >= tabsBottom);
            // The first focus fixes the rows' tops. Every later focus must reproduce them exactly.
            if (!laidOut)
                laidOut = tops;
            QCOMPARE(tops, *laidOut);
            m_fx->saveScreen("ResetPasswordViewController",
                             QStringLiteral("keyboard-%1x%2-row%3").arg(size.width()).arg(size.height()).arg(row));
        }
    }

    void thePhoneStatusDecidesTheCountdown_data()
    {
        // Each row gives the number typed, a forced phoneStatus or -1 for the cloud's own answer,
        // the final overlay, whether the code button is enabled afterwards, and whether the
        // countdown runs.
        QTest::addColumn<QString>("phone");
        QTest::addColumn<int>("status"); // -1: the cloud's own answer
        QTest::addColumn<QString>("message"); // once every reply is in
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("counting");
        const QString grey = "手机号码未注册";
        QTest::newRow("0 no account") << "13912345678" << -1 << "error:" + grey << false << false;
        QTest::newRow("1 an account") << kPhone << -1 << "success:验证码获取成功" << false << true;
        QTest::newRow("2 not a number") << "23456789012" << -1 << "error:手机号码有误" << false << false;
        QTest::newRow("3 server trouble") << kPhone << 3 << "error:服务器异常,请稍候再试" << true << false;
        QTest::newRow("9 unknown") << kPhone << 9 << "none" << true << false;
        // The service is asked first; the number's pattern only afterwards.
        QTest::newRow("1 for a number from 16") << "16912345678" << 1 << "error:输入正确的手机号" << true << false;
    }
    void thePhoneStatusDecidesTheCountdown()
    {
        QFETCH(QString, phone);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, enabled);
        QFETCH(bool, counting);
        // Only non-negative statuses replace the cloud's status handler.
        if (status >= 0)
            m_fx->server().setHandler(
                kStatusPath,
                answer(QStringLiteral(R"({"retLogin":{"retState":1,"phoneStatus":%1}})").arg(status).toUtf8()));
        typeInto(field(ResetPasswordViewController::PhoneNumberRow), phone);
        Button* button = codeButton();
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        m_fx->settle();
        // Exactly one status check is made, carrying the number as typed.
        QCOMPARE(m_fx->server().requestsFor(kStatusPath).size(), 1);
        QCOMPARE(m_fx->server().requestsFor(kStatusPath).first().value("phone"), std::optional<QString>(phone));
        QCOMPARE(overlay(), message);
        // The countdown timer exists only when a code was actually sent, so the send request is
        // expected just in that case.
        QCOMPARE(bool(m_screen->flow()->timer()), counting);
        QCOMPARE(m_fx->server().requestsFor(kSendPath).size(), counting ? 1 : 0);
        QCOMPARE(button->isEnabled(), enabled);
        // The button's tint follows its enabled state: orange when enabled, system grey when
        // disabled.
        QCOMPARE(button->backgroundColor(),
                 BaseTextFieldCell::tintColor(enabled ? Flow::Tint::Orange : Flow::Tint::SystemGrey));
        if (counting)
            QCOMPARE(button->text(), QString("重试(60)"));
        // No REGISTER events are logged on the reset path.
        QVERIFY(UsageAnalyticsClient::events().filter("REGISTER").isEmpty());
    }

    void aFailedCheckShowsItsMessageAndSendsNothing_data()
    {
        QTest::addColumn<PhoneForm>("form");
        // Each row pairs a form with the first message its checks produce, in phone, code,
        // password, confirmation order.
        QTest::addColumn<QString>("message"); // empty: every check passes
        // with starts from a passing form and applies one change to it.
        const auto with = [](auto change) {
            PhoneForm form;
            change(form);
            return form;
        };
        // password sets both the password and its confirmation, so only the length and character
        // rules are exercised.
        const auto password
            = [&with](const QString& pwd) { return with([pwd](PhoneForm& f) { f.pwd = f.confirm = pwd; }); };
        const QString badPhone = "输入正确的手机号";
        const QString badCode = "验证码为6位数字";
        const QString length = "密码长度为8-64个字符";
        const QString illegal = "密码中含有非法字符";
        QTest::newRow("all empty") << with([](PhoneForm& f) { f = { "", "", "", "" }; }) << "手机号不能为空";
        // Null fields (never typed) and empty fields give the same message.
        QTest::newRow("nothing typed") << with([](PhoneForm& f) { f = { {}, {}, {}, {} }; }) << "手机号不能为空";
        QTest::newRow("12 digits") << with([](PhoneForm& f) { f.phone = "138000000011"; }) << badPhone;
        QTest::newRow("11 digits from 12") << with([](PhoneForm& f) { f.phone = "12800000001"; }) << badPhone;
        QTest::newRow("no code") << with([](PhoneForm& f) { f.code = ""; }) << "验证码不能为空";
        QTest::newRow("7 digits") << with([](PhoneForm& f) { f.code = "1234567"; }) << badCode;
        QTest::newRow("a letter in six") << with([](PhoneForm& f) { f.code = "12345x"; }) << badCode;
        QTest::newRow("no password") << password("") << "密码不能为空";
        QTest::newRow("7 characters") << password("abc1234") << length;
        // The length rule's bounds: 8 and 64 pass, while 7 and 65 fail.
        QTest::newRow("8 characters") << password("abcd1234") << "";
        QTest::newRow("64 characters") << password(QString(64, 'p')) << "";
        QTest::newRow("65 characters") << password(QString(65, 'p')) << length;
        QTest::newRow("a space") << password("abcd 1234") << illegal;
        QTest::newRow("a Chinese character") << password("abcd1234码") << illegal;
        QTest::newRow("no confirmation") << with([](PhoneForm& f) { f.confirm = ""; }) << "请输入确认密码";
        QTest::newRow("confirmation differs")
            << with([](PhoneForm& f) { f.confirm = "abcd12345"; }) << "两个密码不一致";
    }
    void aFailedCheckShowsItsMessageAndSendsNothing()
    {
        QFETCH(PhoneForm, form);
        QFETCH(QString, message);
        // A null QString becomes nullopt, so untyped fields reach the check as absent and
        // typed-empty ones as empty strings.
        const auto given = [](const QString& text) { return text.isNull() ? std::nullopt : std::optional(text); };
        QCOMPARE(ResetPasswordViewController::verificationInputInfo(given(form.phone), given(form.code),
                                                                    given(form.pwd), given(form.confirm)),
                 message);
        // Forms that pass every check end the test here, without being submitted.
        if (message.isEmpty())
            return;
        fill(form);
        QTest::mouseClick(m_screen->commitButton(), Qt::LeftButton);
        // The error overlay appears straight after the tap, before any settling.
        QCOMPARE(overlay(), "error:" + message);
        m_fx->settle();
        QVERIFY(m_fx->server().requestsFor(kResetPath).isEmpty());
        // Only the page-entry event is logged, so a form failing its checks records no reset
        // attempt.
        QCOMPARE(UsageAnalyticsClient::events(), QStringList { "CLOUDUSER_RESETPWPAGE_ENTER" });
        // The form keeps what was typed.
        QCOMPARE(m_screen->phoneArray().at(0)->content, form.phone);
    }

    // With the code the cloud texted: back on the sign-in screen, where only the new password works.
    void aResetByPhoneChangesThePassword()
    {
        LogCapture log;
        const QString password = QStringLiteral("Fresh-pass9");
        typeInto(field(ResetPasswordViewController::PhoneNumberRow), kPhone);
        QTest::mouseClick(codeButton(), Qt::LeftButton);
        // Waits up to 15 s for the emulated cloud to issue a code for the phone. The test then
        // types that code.
        QTRY_VERIFY_WITH_TIMEOUT(m_fx->cloud().lastCode(kPhone).has_value(), 15000);
        const QString code = *m_fx->cloud().lastCode(kPhone);
        typeInto(field(ResetPasswordViewController::CodeRow), code);
        typeInto(field(ResetPasswordViewController::PasswordRow), password);
        typeInto(field(ResetPasswordViewController::ConfirmRow), password);
        m_fx->settle();
        QTest::mouseClick(m_screen->commitButton(), Qt::LeftButton);
        QCOMPARE(overlay(), QString("status:提交中"));
        // A successful reset returns to the sign-in screen above the home screen.
        QTRY_COMPARE_WITH_TIMEOUT(m_fx->stack(), QStringList({ "HomeStandIn", "CloudLoginViewController" }), 15000);
        m_fx->advance(SlideTransition::DurationMs);
        QCOMPARE(overlay(), QString("none"));
        QCOMPARE(UsageAnalyticsClient::events(),
                 QStringList({ "CLOUDUSER_RESETPWPAGE_ENTER", "CLOUDUSER_RESETPW", "CLOUDUSER_RESETPW_SUCCESS" }));
        const QList<EmulatorServer::Request> sent = m_fx->server().requestsFor(kResetPath);
        QCOMPARE(sent.size(), 1);
        // The new password is sent Base64-encoded, and the code is sent as it was typed.
        QCOMPARE(sent[0].value("newPsw"), std::optional<QString>(StaticTool::encodeBase64String(password)));
        QCOMPARE(sent[0].value("verificationCode"), std::optional<QString>(code));

        // The old password is refused and nothing is made. The new one leads to the home screen.
        signIn(kOldPassword);
        QTRY_COMPARE_WITH_TIMEOUT(overlay(), QString("error:用户名或密码不正确"), 15000);
        QVERIFY(m_made.isEmpty());
        signIn(password);
        QTRY_COMPARE_WITH_TIMEOUT(m_made, QStringList { kHome }, 15000);

        m_fx->settle();
        const QString logged = LogCapture::text();
        // The countdown logs each remaining second on a line of its own.
        QVERIFY(logged.contains("\n60\n")); // the countdown's first tick
        // Neither the password, its Base64 form nor the code may appear in the log.
        for (const QString& secret : { password, StaticTool::encodeBase64String(password), code })
            QVERIFY2(!logged.contains(secret), qPrintable(secret));
    }

    void eachPhoneResetReplyIsShown_data()
    {
        // Each row is a reply body (empty to drop the connection), the analytics events expected
        // after the attempt, and what is shown.
        QTest::addColumn<QByteArray>("reply"); // empty: the connection drops
        QTest::addColumn<QStringList>("replyEvents"); // after "CLOUDUSER_RESETPW"
        QTest::addColumn<QString>("shown"); // "popped": back on the sign-in screen, no message
        const QString fail = "CLOUDUSER_RESETPW_FAIL";
        QTest::newRow("0 done") << QByteArray(R"({"retLogin":{"retState":1,"activeCode":0}})")
                                << QStringList { "CLOUDUSER_RESETPW_SUCCESS" } << "popped";
        QTest::newRow("1 no account") << QByteArray(R"({"retLogin":{"retState":1,"activeCode":1}})")
                                      << QStringList { fail } << "error:该账号未注册";
        // activeCode given as the string "2" is still read as a wrong code.
        QTest::newRow("2 wrong code") << QByteArray(R"({"retLogin":{"retState":1,"activeCode":"2"}})")
                                      << QStringList { fail } << "error:验证码不正确";
        QTest::newRow("3 expired") << QByteArray(R"({"retLogin":{"retState":1,"activeCode":3}})")
                                   << QStringList { fail } << "error:验证码已失效，请重新获取";
        QTest::newRow("9 unknown") << QByteArray(R"({"retLogin":{"retState":1,"activeCode":9}})")
                                   << QStringList { fail } << "error:" + kNoConnection;
        // With retState 0, no success or failure event is logged at all.
        QTest::newRow("retState 0") << QByteArray(R"({"retLogin":{"retState":0,"activeCode":0}})") << QStringList()
                                    << "error:" + kNoConnection;
        QTest::newRow("connection dropped") << QByteArray() << QStringList() << "error:" + kNoConnection;
    }
    void eachPhoneResetReplyIsShown()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, replyEvents);
        QFETCH(QString, shown);
        // answerOrDrop sets a handler for a non-empty reply and a dropped connection for an empty
        // one.
        answerOrDrop(m_fx->server(), kResetPath, reply);
        fill(PhoneForm {});
        QTest::mouseClick(m_screen->commitButton(), Qt::LeftButton);
        QCOMPARE(overlay(), QString("status:提交中"));
        m_fx->settle();
        m_fx->advance(SlideTransition::DurationMs);
        QCOMPARE(UsageAnalyticsClient::events(),
                 QStringList({ "CLOUDUSER_RESETPWPAGE_ENTER", "CLOUDUSER_RESETPW" }) + replyEvents);
        const bool popped = shown == "popped";
        // On success the sign-in screen is on top; otherwise the reset screen stays on top with
        // its message.
        QCOMPARE(m_fx->top(), popped ? static_cast<ViewController*>(m_login.get()) : m_screen.get());
        QCOMPARE(overlay(), popped ? QString("none") : shown);
    }

    void eachEmailOutcomeIsShown_data()
    {
        QTest::addColumn<QString>("email");
        // An empty reply keeps the cloud's own handler, and "drop" installs a dropped connection
        // instead.
        QTest::addColumn<QByteArray>("reply"); // empty: the cloud's own; "drop": the connection drops
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("sent");
        const QString mailed = "success:邮件已发送，请查看邮件重置密码";
        const QString failed = "error:重置密码失败";
        const auto code = [](const char* activeCode, const char* activeSta) {
            return QStringLiteral(R"({"retLogin":{"activeCode":%1,"activeSta":%2}})")
                .arg(QLatin1String(activeCode), QLatin1String(activeSta))
                .toUtf8();
        };
        // Empty and malformed addresses are rejected before any request is sent.
        QTest::newRow("empty") << "" << QByteArray() << "error:邮箱地址不能为空" << false;
        QTest::newRow("malformed") << "demo@example" << QByteArray() << "error:请输入正确的邮箱地址" << false;
        QTest::newRow("the demo account") << kMail << QByteArray() << mailed << true;
        QTest::newRow("no such account") << "nobody@example.com" << QByteArray() << "error:邮箱地址未注册" << true;
        QTest::newRow("0 and 1") << kMail << code("0", "1") << mailed << true;
        QTest::newRow("0 and 0") << kMail << code("0", "0") << failed << true;
        QTest::newRow("1") << kMail << code("1", "0") << "error:邮箱地址未注册" << true;
        QTest::newRow("2") << kMail << code("2", "0") << "error:该帐号未激活" << true;
        QTest::newRow("3") << kMail << code("3", "1") << failed << true;
        QTest::newRow("-1") << kMail << code("-1", "1") << "error:" + kNoConnection << true;
        QTest::newRow("connection dropped") << kMail << QByteArray("drop") << "error:" + kNoConnection << true;
    }
    void eachEmailOutcomeIsShown()
    {
        QFETCH(QString, email);
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        QFETCH(bool, sent);
        if (reply == "drop") {
            m_fx->server().setFault(kMailPath, dropConnection());
        } else if (!reply.isEmpty()) {
            m_fx->server().setHandler(kMailPath, answer(reply));
        }
        QTest::mouseClick(m_screen->btnArray().at(1), Qt::LeftButton);
        m_fx->advance(ViewAccessories::TabSelectMs);
        typeInto(emailField(), email);
        // OverlayShows records every overlay text shown. The submitting status appears once even
        // when the address fails its local checks.
        OverlayShows shows;
        QTest::mouseClick(m_screen->emailButton(), Qt::LeftButton);
        QCOMPARE(shows.texts, QStringList { "提交中" });
        m_fx->settle();
        QCOMPARE(overlay(), shown);
        QCOMPARE(m_fx->top(), m_screen.get());
        const QList<EmulatorServer::Request> requests = m_fx->server().requestsFor(kMailPath);
        QCOMPARE(requests.size(), sent ? 1 : 0);
        if (sent)
            QCOMPARE(requests[0].value("loginMail"), std::optional<QString>(email));
        // A mail is delivered only for the demo account answered by the cloud's own handler; a
        // forced reply delivers none.
        QCOMPARE(m_fx->cloud().lastMail(email).has_value(), QTest::currentDataTag() == QByteArray("the demo account"));
        if (QTest::currentDataTag() == QByteArray("the demo account"))
            m_fx->saveScreen("ResetPasswordViewController", "email-sent");
        // The e-mail path logs no events beyond the page entry.
        QCOMPARE(UsageAnalyticsClient::events(), QStringList { "CLOUDUSER_RESETPWPAGE_ENTER" });
    }

    void leavingDuringTheCountdownStopsIt()
    {
        LogCapture log;
        typeInto(field(ResetPasswordViewController::PhoneNumberRow), kPhone);
        QTest::mouseClick(codeButton(), Qt::LeftButton);
        // Waits for the code to be sent and the countdown to start.
        QTRY_VERIFY_WITH_TIMEOUT(m_screen->flow()->timer(), 15000);
        // Three seconds after the countdown starts at 60, the log shows 57.
        m_fx->advance(3000);
        QVERIFY(LogCapture::text().contains("\n57\n"));
        // A weak pointer keeps the test from holding the flow alive after the screen goes.
        const std::weak_ptr<Flow> flow = m_screen->flow();

        QTest::mouseClick(m_fx->nav()->navigationBar()->findChild<QWidget*>("navLeftButton"), Qt::LeftButton);
        m_fx->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fx->stack(), QStringList({ "HomeStandIn", "CloudLoginViewController" }));
        m_fx->settle();
        const QString before = LogCapture::text();
        // Ten more seconds must add nothing to the log, so no ticks run after leaving. If the flow
        // still exists, its timer must be gone.
        m_fx->advance(10'000);
        QCOMPARE(LogCapture::text(), before);
        if (const auto alive = flow.lock())
            QVERIFY(!alive->timer());
    }

private:
    QTextField* field(int row) const
    {
        // Reads the text field from the phone table's cell at that row.
        return ResetPasswordViewController::cell(m_screen->tableView1(), row)->textfield();
    }
    QTextField* emailField() const { return ResetPasswordViewController::cell(m_screen->tableView2(), 0)->textfield(); }
    Button* codeButton() const
    {
        return ResetPasswordViewController::cell(m_screen->tableView1(), ResetPasswordViewController::CodeRow)
            ->verificationBtn();
    }
    // Where the view sits in the window, the bar included.
    static QRect windowFrame(QWidget* view) { return QRect(view->mapTo(view->window(), QPoint(0, 0)), view->size()); }
    void fill(const PhoneForm& form)
    {
        const QList<std::shared_ptr<BaseFieldObject>>& rows = m_screen->phoneArray();
        rows.at(ResetPasswordViewController::PhoneNumberRow)->content = form.phone;
        rows.at(ResetPasswordViewController::CodeRow)->content = form.code;
        rows.at(ResetPasswordViewController::PasswordRow)->content = form.pwd;
        rows.at(ResetPasswordViewController::ConfirmRow)->content = form.confirm;
    }
    void signIn(const QString& password)
    {
        // Fills the sign-in form's first two rows with the phone and the given password, then taps
        // its login button.
        m_login->array().at(0)->content = kPhone;
        m_login->array().at(1)->content = password;
        QTest::mouseClick(m_login->footerView()->buttonWithTitle("登录"), Qt::LeftButton);
    }

    std::unique_ptr<ScreenFixture> m_fx;
    std::shared_ptr<CloudLoginViewController> m_login;
    std::shared_ptr<ResetPasswordViewController> m_screen;
    // Filled through openFromSignIn with the names of screens made after sign-in, and empty until
    // a sign-in succeeds.
    QStringList m_made;
};

QTEST_MAIN(TestResetPassword)
#include "tst_reset_password.moc"
