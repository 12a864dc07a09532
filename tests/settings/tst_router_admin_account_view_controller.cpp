/*
 * Tests the admin password screen against the emulated router and the store: its three hidden
 * rows, the typing filter, the checks run on save, the request it sends, and how each router
 * answer ends the screen. init signs in the router and gives the emulator, AppState's routerStatus
 * and a store row the same admin password, so every test starts from a router and app that agree.
 * show() keeps the screen in m_screen, and cell() and fill() reach its rows through it. changes()
 * and adminEvents() narrow the emulator's request log and the analytics events to this screen.
 * After a change, routerPwd is expected to hold the new password in Base64 and the store row to
 * hold it as typed.
 */
#include "HeldReply.h"
#include "RequestOutcome.h"
#include "ScreenFixture.h"
#include "app/BaseNavigationController.h"
#include "app/ScreenFactory.h"
#include "emulator/EmulatedRouter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/router/RouterLoginResultModel.h"
#include "service/store/SQliteManage.h"
#include "settings/AdminAccountCell.h"
#include "settings/RouterAdminAccountViewController.h"
#include "settings/SettingsScreens.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QtTest>

namespace {

const QString kMac = QStringLiteral("02:5A:7E:31:C4:10"); // the demo router
const QString kPassword = QStringLiteral("Admin_2024"); // the router's admin password in these tests
// The password the change tests set: ten letters, digits and an underscore, so it passes the
// screen's checks.
const QString kNewPassword = QStringLiteral("Fresh_2025");
// The emulator path the change request goes to; changes() and setFault() both key on it.
const QString kPage = QStringLiteral("/routeradminsetup.asp");
const QString kListedMac = QStringLiteral("02-5a-7e-31-c4-10"); // the demo router as the cloud writes it
const QString kMacB = QStringLiteral("02:5A:7E:31:C4:99"); // another router the app may switch to
// Router B's own password, kept apart from kPassword so the tests can tell whose password ended up
// in the state or the store.
const QString kPasswordB = QStringLiteral("Other_2023");

QString base64(const QString& text)
{
    // Encodes the UTF-8 bytes; Base64 output is ASCII, so fromLatin1 loses nothing. The tests
    // expect passwords in this form in the request and in routerPwd after a change.
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// The change requests the emulator saw.
QList<EmulatorServer::Request> changes(const EmulatorServer& server)
{
    QList<EmulatorServer::Request> out;
    for (const EmulatorServer::Request& request : server.requestLog()) {
        // An exact path match, so the sign-in and other pages the screen or the fixture request
        // are left out; the log's order is kept.
        if (request.path == kPage)
            out << request;
    }
    return out;
}

// The events of this screen, in order.
QStringList adminEvents()
{
    QStringList out;
    for (const QString& event : UsageAnalyticsClient::events()) {
        // ADMM_ events are the screen's own, PHY_ ones are the twins sent when the screen was
        // opened by the one-key check; the order of the whole event list is kept.
        if (event.startsWith("ADMM_") || event.startsWith("PHY_"))
            out << event;
    }
    return out;
}

QString storedPassword(const QString& mac)
{
    const std::optional<QVariantMap> row = SQliteManage::sharedInstance().selectRouterMac(mac);
    // A missing row gives a text no password can equal, so a QCOMPARE failure shows it apart from
    // an empty password.
    return row ? row->value(QStringLiteral("routerPassWord")).toString() : QStringLiteral("<no row>");
}

void typeText(TextField* field, const QString& text)
{
    QInputMethodEvent commit;
    // An input-method commit delivers the whole text as one insertion through the field's own
    // handling, so the filter still sees it; this is how a non-ASCII character is entered, which
    // QTest::keyClicks cannot type.
    commit.setCommitString(text);
    QCoreApplication::sendEvent(field, &commit);
}

} // namespace

// The admin password screen and its rows, against the emulated router and the store.
class TestRouterAdminAccountViewController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A fresh fixture per test; cleanup drops it again, so no screen, HUD or server state
        // carries over.
        m_fixture = std::make_unique<ScreenFixture>();
        // Registers the screens by name, which show(true) needs for ScreenFactory::make to build
        // this screen.
        settings::registerScreens();
        // The store must be open before the insert below can write.
        ScreenFixture::openStore();
        m_fixture->signInRouter();
        // The emulator's admin password and routerPwd below start equal, so the typed old password
        // matches both.
        m_fixture->router().update([](EmulatedRouterState& s) { s.adminPassword = kPassword; });
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.routerMac = kMac;
        status.routerUserName = QStringLiteral("admin");
        status.routerPwd = kPassword;
        status.isRouterLogin = true;
        // The row's nickname and admin name are checked later to stay as they are whatever the
        // router answers.
        QVERIFY(
            SQliteManage::sharedInstance().inserRouterInfoToSqilte(kMac, QString("客厅"), QString("admin"), kPassword));
    }
    void cleanup()
    {
        // Lets pending replies and timers reach the screen while it still exists, then drops the
        // screen before the fixture that showed it.
        m_fixture->settle();
        m_screen.reset();
        m_fixture.reset();
    }

    // Each row starts hidden with the closed-eye image and a null content; the eye toggles one row
    // only and takes the focus from its field.
    void showsThreeHiddenRows()
    {
        RouterAdminAccountViewController* screen = show();
        QCOMPARE(screen->title(), QString("管理密码设置"));
        const QStringList titles { "原密码", "新密码", "确认新密码" };
        for (int row = 0; row < 3; ++row) {
            AdminAccountCell* cell = this->cell(row);
            QVERIFY(cell);
            QCOMPARE(cell->label()->text(), titles[row]);
            QVERIFY(cell->textField()->isSecureTextEntry());
            QCOMPARE(cell->showPwdBtn()->imageName(), QString("Login_eye_close"));
            // Null rather than empty: nothing has been written into the row yet.
            QVERIFY(screen->dataArray()[row]->content.isNull());
        }
        typeInto(cell(0)->textField(), "Admin_2024");
        typeInto(cell(1)->textField(), "Fresh_2025");
        QTest::mouseClick(cell(1)->showPwdBtn(), Qt::LeftButton);
        QVERIFY(!cell(1)->textField()->isSecureTextEntry());
        // Tapping the eye leaves the field without focus.
        QVERIFY(!cell(1)->textField()->isFirstResponder());
        QCOMPARE(cell(1)->showPwdBtn()->imageName(), QString("Login_eye_open"));
        QVERIFY(cell(0)->textField()->isSecureTextEntry());
        // The screenshot shows row 1 in clear text beside the still hidden row 0.
        m_fixture->saveScreen("RouterAdminAccountViewController", "form");
        QTest::mouseClick(cell(1)->showPwdBtn(), Qt::LeftButton);
        QVERIFY(cell(1)->textField()->isSecureTextEntry());
        QCOMPARE(cell(1)->showPwdBtn()->imageName(), QString("Login_eye_close"));
    }

    // ---- the typing filter --------------------------------------------------------------------------

    void theFieldTakesLettersDigitsAndUnderscoreOnly_data()
    {
        QTest::addColumn<QString>("before");
        // before is typed into an empty field first; typed is then entered by the route chosen in
        // the test body.
        QTest::addColumn<QString>("typed"); // "<BS>": the delete key
        QTest::addColumn<QString>("after");
        // True when the screen shows its refusal message; cutting text to 16 characters shows
        // none.
        QTest::addColumn<bool>("refused");
        QTest::newRow("space") << "abc"
                               << " "
                               << "abc" << true;
        QTest::newRow("colon") << "abc"
                               << ":"
                               << "abc" << true;
        QTest::newRow("Chinese character") << "abc"
                                           << "中"
                                           << "abc" << true;
        // A paste is taken whole or not at all: one space refuses all four characters.
        QTest::newRow("one bad character refuses the whole paste") << "abc"
                                                                   << "de f"
                                                                   << "abc" << true;
        QTest::newRow("letters, digits, underscore") << "abc"
                                                     << "Z_9"
                                                     << "abcZ_9" << false;
        // A paste longer than the room left keeps as much as fits: 16 of the 20 letters.
        QTest::newRow("20 letters pasted") << ""
                                           << "abcdefghijklmnopqrst"
                                           << "abcdefghijklmnop" << false;
        // With 3 characters already there, 13 of the pasted letters fit, for 16 in all.
        QTest::newRow("pasted after text") << "xyz"
                                           << "abcdefghijklmnopqrst"
                                           << "xyzabcdefghijklm" << false;
        // A 17th character is dropped without a message.
        QTest::newRow("17th character") << "abcdefghijklmnop"
                                        << "q"
                                        << "abcdefghijklmnop" << false;
        QTest::newRow("delete") << "abc"
                                << "<BS>"
                                << "ab" << false;
    }
    void theFieldTakesLettersDigitsAndUnderscoreOnly()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(bool, refused);
        RouterAdminAccountViewController* screen = show();
        TextField* field = cell(1)->textField();
        typeInto(field, before);
        // Clears any HUD left over from typing before, so the check below sees only what this step
        // raised.
        ProgressHUD::dismiss();
        // Puts the cursor at the end without selecting, so the new text is appended after before
        // instead of replacing it.
        field->end(false);
        if (typed == "<BS>") {
            QTest::keyClick(field, Qt::Key_Backspace);
        } else if (typed.size() > 1) {
            // Text of more than one character goes through the clipboard so it arrives as one
            // paste, which the whole-paste refusal case needs.
            QGuiApplication::clipboard()->setText(typed);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else if (typed.at(0).unicode() < 0x80) {
            QTest::keyClicks(field, typed);
        } else {
            typeText(field, typed);
        }
        QCOMPARE(field->text(), after);
        // The row holds what the field shows, a cut text included.
        QCOMPARE(screen->dataArray()[1]->content, after);
        QCOMPARE(ScreenFixture::hudStatus(), refused ? QString("只能输入字母、数字、_") : QString());
        // Typing into row 1 leaves the old-password row untouched.
        QCOMPARE(screen->dataArray()[0]->content, QString());
    }

    // ---- the checks ---------------------------------------------------------------------------------

    void checksTheFormBeforeSending_data()
    {
        // What AppState holds as the signed-in password, which the screen compares the
        // old-password row against.
        QTest::addColumn<QString>("routerPwd");
        QTest::addColumn<QStringList>("rows"); // old, new, confirmation
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("events");
        // One message covers the length rule (5 to 16) and the character rule alike.
        const QString shape = QStringLiteral("密码必须是字母、数字、下划线组成的5～16位组合");
        const QString plain = kPassword;
        const QString encoded = base64(kPassword);
        QTest::newRow("old empty") << plain << QStringList { "", "abcde", "abcde" } << "原密码不能为空"
                                   << QStringList {};
        // White space alone counts as empty, so the rows are trimmed before the empty check.
        QTest::newRow("old only spaces") << plain << QStringList { "  ", "abcde", "abcde" } << "原密码不能为空"
                                         << QStringList {};
        QTest::newRow("new empty") << plain << QStringList { plain, "", "abcde" } << "新密码不能为空" << QStringList {};
        QTest::newRow("confirmation empty")
            << plain << QStringList { plain, "abcde", "" } << "确认新密码不能为空" << QStringList {};
        QTest::newRow("new and confirmation differ")
            << plain << QStringList { plain, "abcde", "abcdf" } << "新密码与确认密码不一致" << QStringList {};
        // 4 and 17 characters sit just outside the 5 to 16 range.
        QTest::newRow("4 characters") << plain << QStringList { plain, "abcd", "abcd" } << shape << QStringList {};
        QTest::newRow("17 characters") << plain << QStringList { plain, QString(17, 'a'), QString(17, 'a') } << shape
                                       << QStringList {};
        // The form's checks refuse a hyphen too, even though the typing filter would never let one
        // into a field; fill() goes round the filter.
        QTest::newRow("refused character")
            << plain << QStringList { plain, "abc-de", "abc-de" } << shape << QStringList {};
        QTest::newRow("equal to old") << plain << QStringList { plain, plain, plain } << "新密码不能与原密码相同"
                                      << QStringList {};
        // The only check that raises an event: a wrong old password records
        // ADMM_MODIFY_FAIL_SPWERROR and sends nothing.
        QTest::newRow("old wrong, routerPwd as typed") << plain << QStringList { "Admin_2025", "abcde", "abcde" }
                                                       << "原密码错误" << QStringList { "ADMM_MODIFY_FAIL_SPWERROR" };
        // The Base64 text itself is not the password.
        QTest::newRow("old wrong, routerPwd in Base64") << encoded << QStringList { encoded, "abcde", "abcde" }
                                                        << "原密码错误" << QStringList { "ADMM_MODIFY_FAIL_SPWERROR" };
    }
    // Each case runs twice, opened plainly and by the one-key check; every pass must stop at the
    // check with an error HUD, send no change request and keep the screen on top.
    void checksTheFormBeforeSending()
    {
        QFETCH(QString, routerPwd);
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        QFETCH(QStringList, events);
        AppState::shared().routerStatus.routerPwd = routerPwd;
        for (const bool oneKey : { false, true }) {
            // Events and the request log are cleared per pass, so the second pass is judged on its
            // own.
            UsageAnalyticsClient::reset();
            m_fixture->server().clearLog();
            RouterAdminAccountViewController* screen = show(oneKey);
            QVERIFY(screen);
            QCOMPARE(screen->isOneKeyCheckLogin(), oneKey);
            fill(screen, rows);
            QVERIFY(m_fixture->tapNavRightButton());
            QCOMPARE(ScreenFixture::hudStatus(), message);
            QCOMPARE(ScreenFixture::hudStyle(), std::optional(ProgressHUD::Style::Error));
            // Gives any request the tap might have started time to reach the emulator before the
            // log is read.
            m_fixture->settle();
            QVERIFY(changes(m_fixture->server()).isEmpty());
            // The wrong old password has no one-key twin.
            QCOMPARE(adminEvents(), events);
            QCOMPARE(m_fixture->top(), screen);
            // Pops the screen so the next pass starts from the same stack.
            m_fixture->nav()->popViewControllerAnimated(false);
        }
    }

    // Passing forms are sent with both passwords Base64-encoded as typed, white space included.
    void sendsAPassingForm_data()
    {
        QTest::addColumn<QString>("routerPwd");
        QTest::addColumn<QStringList>("rows");
        // 5 and 16 are the two ends of the accepted length.
        QTest::newRow("5 characters") << kPassword << QStringList { kPassword, "abcde", "abcde" };
        QTest::newRow("16 characters") << kPassword << QStringList { kPassword, QString(16, 'b'), QString(16, 'b') };
        // The old password is accepted whether routerPwd holds it as typed or in Base64.
        QTest::newRow("routerPwd in Base64") << base64(kPassword) << QStringList { kPassword, "abcde", "abcde" };
        // The new row differs from the confirmation only by spaces and still passes, yet the
        // request carries the new row as typed, spaces and all.
        QTest::newRow("spaces around the new one") << kPassword << QStringList { kPassword, " abcde ", "abcde" };
    }
    void sendsAPassingForm()
    {
        QFETCH(QString, routerPwd);
        QFETCH(QStringList, rows);
        AppState::shared().routerStatus.routerPwd = routerPwd;
        m_fixture->server().clearLog();
        // Lower bound for RouterPasswordTime, which must be a millisecond timestamp taken between
        // here and the check.
        const qint64 from = QDateTime::currentMSecsSinceEpoch();
        fill(show(), rows);
        QVERIFY(m_fixture->tapNavRightButton());
        QCOMPARE(ScreenFixture::hudStatus(), QString("正在保存..."));
        // The overlay lets taps through: a second tap sends nothing more.
        QVERIFY(m_fixture->tapNavRightButton());
        m_fixture->settle();
        const QList<EmulatorServer::Request> sent = changes(m_fixture->server());
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].value("action"), std::optional<QString>("set"));
        QCOMPARE(sent[0].value("RouterAdminName"), std::optional<QString>("admin"));
        // Both passwords go in Base64 of the rows as typed, not of routerPwd.
        QCOMPARE(sent[0].value("OldRouterAdminPassword"), std::optional(base64(rows[0])));
        QCOMPARE(sent[0].value("RouterAdminPassword"), std::optional(base64(rows[1])));
        // A missing time reads as 0 and fails the range check.
        const qint64 time = sent[0].value("RouterPasswordTime").value_or(QString()).toLongLong();
        QVERIFY(time >= from && time <= QDateTime::currentMSecsSinceEpoch());
        // The emulator applied the new password, spaces included.
        QCOMPARE(m_fixture->router().state().adminPassword, rows[1]);
    }

    // ---- the answer ---------------------------------------------------------------------------------

    void endsAsTheRouterAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("oneKey");
        // An empty message means the screen is expected to pop back home.
        QTest::addColumn<QString>("message"); // empty: popped
        QTest::addColumn<QStringList>("events");
        const QStringList start { "ADMM_MODIFY_START" };
        // Under the one-key check the screen records its own event and, after it, a PHY_ twin.
        const QStringList startTwin { "ADMM_MODIFY_START", "PHY_ADMIN_MODIFY_START" };
        for (const bool oneKey : { false, true }) {
            const char* how = oneKey ? "one-key check" : "plain";
            // Builds one case's events: the plain list, or with the one-key check the start pair
            // followed by the twin pairs.
            const auto with = [&](const QStringList& own, const QStringList& twin) {
                return oneKey ? startTwin + twin : start + own;
            };
            QTest::addRow("changed, %s", how)
                << "changed" << oneKey << QString()
                << with({ "ADMM_MODIFY_SUCCESS" }, { "ADMM_MODIFY_SUCCESS", "PHY_ADMIN_MODIFY_SUCCESS" });
            // Raised by giving the screen a stale old password the emulator refuses, not by a
            // scripted body.
            QTest::addRow("old password refused, %s", how)
                << "4011" << oneKey << "密码错误"
                << with({ "ADMM_MODIFY_FAIL" }, { "ADMM_MODIFY_FAIL", "PHY_ADMIN_MODIFY_FAIL" });
            QTest::addRow("other refusal, %s", how)
                << "refused" << oneKey << "设置失败"
                << with({ "ADMM_MODIFY_FAIL" }, { "ADMM_MODIFY_FAIL", "PHY_ADMIN_MODIFY_FAIL" });
            QTest::addRow("no wrapper, %s", how)
                << "no wrapper" << oneKey << "设置失败"
                << with({ "ADMM_MODIFY_FAIL" }, { "ADMM_MODIFY_FAIL", "PHY_ADMIN_MODIFY_FAIL" });
            // HTTP 500: the own event is the no-callback one, while its twin is the plain PHY_
            // fail event.
            QTest::addRow("failed request, %s", how)
                << "failed" << oneKey << "设置超时"
                << with({ "ADMM_MODIFY_FAIL_NOCALLBACK" }, { "ADMM_MODIFY_FAIL_NOCALLBACK", "PHY_ADMIN_MODIFY_FAIL" });
        }
    }
    void endsAsTheRouterAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(bool, oneKey);
        QFETCH(QString, message);
        QFETCH(QStringList, events);
        // The old password typed into the form; only the stale-password case changes it.
        QString old = kPassword;
        EmulatorServer::Fault fault;
        if (answer == "4011") {
            // The app still holds a password the router no longer has.
            old = QStringLiteral("Stale_pw1");
            // routerPwd holds the stale value too, so the form's own check passes and the router
            // is the one to refuse.
            AppState::shared().routerStatus.routerPwd = old;
        } else if (answer == "refused") {
            // A body that has the result wrapper but reports no success.
            fault.rawBody = R"({"retRouteAdminSetupresult":{"RouteAdminSetupresult":0,"ErrorCode":1}})";
        } else if (answer == "no wrapper") {
            // A body that lacks the result wrapper altogether.
            fault.rawBody = R"({"retOther":{"RouteAdminSetupresult":1}})";
        } else if (answer == "failed") {
            fault.status = 500;
        }
        // Only a case that set a body or a status replaces the emulator's own answer on the change
        // page; changed and stale passwords go to the real handler.
        if (fault.rawBody || fault.status)
            m_fixture->server().setFault(kPage, fault);
        // init always sets routerPwd, so the dereference has a value; failure paths must leave it
        // unchanged.
        const QString routerPwdBefore = *AppState::shared().routerStatus.routerPwd;

        RouterAdminAccountViewController* screen = show(oneKey);
        QVERIFY(screen);
        QCOMPARE(screen->isOneKeyCheckLogin(), oneKey);
        fill(screen, { old, kNewPassword, kNewPassword });
        QVERIFY(m_fixture->tapNavRightButton());
        m_fixture->settle();
        QCOMPARE(adminEvents(), events);
        // Whatever the answer, the store row keeps its nickname and admin name.
        const std::optional<QVariantMap> row = SQliteManage::sharedInstance().selectRouterMac(kMac);
        QVERIFY(row);
        QCOMPARE(row->value("routerNickName"), QVariant("客厅"));
        QCOMPARE(row->value("routerName"), QVariant("admin"));
        if (!message.isEmpty()) {
            QCOMPARE(ScreenFixture::hudStatus(), message);
            QCOMPARE(ScreenFixture::hudStyle(), std::optional(ProgressHUD::Style::Error));
            QCOMPARE(m_fixture->top(), screen);
            // On failure neither routerPwd nor the stored password moves, even where routerPwd was
            // stale.
            QCOMPARE(AppState::shared().routerStatus.routerPwd, std::optional(routerPwdBefore));
            QCOMPARE(row->value("routerPassWord"), QVariant(kPassword));
            return;
        }
        QTRY_COMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        // The signed-in password becomes the Base64 of the new one and the router stays signed in.
        QCOMPARE(AppState::shared().routerStatus.routerPwd, std::optional(base64(kNewPassword)));
        QVERIFY(AppState::shared().routerStatus.isRouterLogin);
        // The next automatic sign-in reads the stored password: the router must take it.
        QCOMPARE(row->value("routerPassWord"), QVariant(kNewPassword));
        // Signs in with the Base64 of the new password, as an automatic sign-in would send it, and
        // expects the router to answer OK.
        const RequestOutcome login = recordRequest([](auto success, auto failure) {
            NetWorkManage::sharedClient().RouterLoginByGetHttpWithParams(
                QueryParams { { "username", "admin" }, { "password", base64(kNewPassword) } }, success, failure);
        });
        const auto signedIn = RouterReply::record<RouterLoginResultModel>(login.reply());
        QVERIFY(signedIn);
        QCOMPARE(signedIn->RESULT.text(), QString("OK"));
    }

    // The change is the user's: once the router has it, the app keeps it, shown or not.
    void aChangeAnsweredAfterTheScreenWasLeftIsKept()
    {
        RouterAdminAccountViewController* screen = show();
        fill(screen, { kPassword, kNewPassword, kNewPassword });
        QVERIFY(m_fixture->tapNavRightButton());
        // The screen is popped and released after the tap and before the answer, so the reply
        // arrives with no screen to show it.
        m_fixture->nav()->popViewControllerAnimated(false);
        m_screen.reset();
        // Leaving the screen also takes its saving overlay down.
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        m_fixture->settle();
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
        // The answer still updates routerPwd and the store row as it would with the screen shown.
        QCOMPARE(AppState::shared().routerStatus.routerPwd, std::optional(base64(kNewPassword)));
        QCOMPARE(SQliteManage::sharedInstance().selectRouterMac(kMac)->value("routerPassWord"), QVariant(kNewPassword));
        QCOMPARE(ScreenFixture::hudStatus(), QString());
    }

    // The change belongs to the router the screen works for, however the app spells that router's MAC
    // by then: opened while routerMac held the cloud's spelling, which the home's check rewrote as the
    // router writes it, before the tap or while the change is out, the signed-in password follows. An
    // answer that comes once the app has switched to another router is kept for the screen's router only.
    void aChangeIsKeptForTheScreensRouter_data()
    {
        QTest::addColumn<QString>("openedFor"); // routerMac when the screen opened
        QTest::addColumn<QString>("tappedFor"); // routerMac at "保存"
        QTest::addColumn<QString>("answeredFor"); // routerMac when the answer comes
        QTest::addColumn<bool>("samePasswordSignedIn"); // routerPwd takes the new password
        QTest::newRow("listed by the cloud, rewritten before the tap") << kListedMac << kMac << kMac << true;
        QTest::newRow("listed by the cloud, rewritten while out") << kListedMac << kListedMac << kMac << true;
        // routerMac names router B once the answer comes, so B's password and sign-in state stay,
        // yet the screen's router still gets the new password in the store.
        QTest::newRow("another router by the answer") << kMac << kMac << kMacB << false;
        QTest::newRow("listed by the cloud, rewritten, another router by the answer")
            << kListedMac << kMac << kMacB << false;
    }
    void aChangeIsKeptForTheScreensRouter()
    {
        QFETCH(QString, openedFor);
        QFETCH(QString, tappedFor);
        QFETCH(QString, answeredFor);
        QFETCH(bool, samePasswordSignedIn);
        SQliteManage& store = SQliteManage::sharedInstance();
        // The row under the spelling the screen opened with.
        QVERIFY(store.inserRouterInfoToSqilte(openedFor, QString("客厅"), QString("admin"), kPassword));
        // The row the admin login left under the router's own spelling, which the next automatic sign-in
        // reads once the home's check has rewritten the MAC.
        if (openedFor != kMac)
            QVERIFY(store.inserRouterInfoToSqilte(kMac, std::nullopt, QString("admin"), kPassword));
        // Router B's row, with its own nickname and password, which must stay as they are.
        QVERIFY(store.inserRouterInfoToSqilte(kMacB, QString("书房"), QString("admin"), kPasswordB));
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.routerMac = openedFor;
        HeldReply held;
        const EmulatorServer::Handler real = m_fixture->router().handler();
        // The change request is held until release() and then answered by the router's own
        // handler, leaving the test room to change routerMac while it is out.
        m_fixture->server().setHandler(kPage, held.firstOf(real, real));
        RouterAdminAccountViewController* screen = show();
        fill(screen, { kPassword, kNewPassword, kNewPassword });
        // The home's check writes the MAC as the router does; a switch names another router.
        status.routerMac = tappedFor;
        QVERIFY(m_fixture->tapNavRightButton());
        // Waits until the request has reached the emulator and is being held.
        QTRY_VERIFY(held.holding());
        status.routerMac = answeredFor;
        if (answeredFor == kMacB) {
            // As a switch leaves it: B's own password, not signed in yet.
            status.routerPwd = kPasswordB;
            status.isRouterLogin = false;
        }
        held.release();
        m_fixture->settle();

        QCOMPARE(m_fixture->router().state().adminPassword, kNewPassword);
        // The new password is stored under the opening spelling and under the router's own
        // spelling, which are the same row when openedFor is kMac.
        QCOMPARE(storedPassword(openedFor), kNewPassword);
        QCOMPARE(storedPassword(kMac), kNewPassword);
        QCOMPARE(store.selectRouterMac(openedFor)->value("routerNickName"), QVariant("客厅"));
        QCOMPARE(storedPassword(kMacB), kPasswordB);
        QCOMPARE(store.selectRouterMac(kMacB)->value("routerNickName"), QVariant("书房"));
        // The answer never rewrites routerMac; it stays as the test last left it.
        QCOMPARE(status.routerMac, std::optional(answeredFor));
        // routerPwd takes the new password only while the app is still on the screen's router;
        // after a switch it keeps B's.
        QCOMPARE(status.routerPwd, std::optional(samePasswordSignedIn ? base64(kNewPassword) : kPasswordB));
        QCOMPARE(status.isRouterLogin, samePasswordSignedIn);
        // Each case, switched or not, ends back home.
        QTRY_COMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
        QCOMPARE(ScreenFixture::hudStatus(), QString());
    }

private:
    // The one-key check opens the screen by name with its option; the callers check that it arrived.
    // Null when the name makes no such screen.
    RouterAdminAccountViewController* show(bool oneKey = false)
    {
        if (oneKey) {
            // Built by name with the option, as the one-key check does; this needs
            // registerScreens() from init.
            m_screen = std::dynamic_pointer_cast<RouterAdminAccountViewController>(ScreenFactory::make(
                QStringLiteral("RouterAdminAccountViewController"), { { "isOneKeyCheckLogin", true } }));
            // A factory result of another type casts to null, and nothing is shown.
            if (!m_screen)
                return nullptr;
        } else {
            m_screen = std::make_shared<RouterAdminAccountViewController>();
        }
        // m_screen keeps the screen alive; assigning a new one releases the previous one.
        m_fixture->show(m_screen);
        return m_screen.get();
    }
    AdminAccountCell* cell(int row) const
    {
        // Section 0, the given row; null when the table returns no cell or a cell of another type.
        return qobject_cast<AdminAccountCell*>(m_screen->tableView()->cellForRowAtIndexPath({ 0, row }));
    }
    // The three rows as the fields would leave them, white space and all (the filter keeps that out of
    // a field, not out of the form's checks).
    static void fill(RouterAdminAccountViewController* screen, const QStringList& rows)
    {
        for (int row = 0; row < 3; ++row)
            screen->dataArray()[row]->content = rows.value(row);
    }
    static void typeInto(TextField* field, const QString& text)
    {
        // The click gives the field focus, which the verify below requires before typing.
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->isFirstResponder());
        // Empty text only focuses the field.
        if (!text.isEmpty())
            typeText(field, text);
    }

    // Recreated in init and released in cleanup after m_screen.
    std::unique_ptr<ScreenFixture> m_fixture;
    // Shared, because the screen factory hands out a shared pointer.
    std::shared_ptr<RouterAdminAccountViewController> m_screen;
};

QTEST_MAIN(TestRouterAdminAccountViewController)
#include "tst_router_admin_account_view_controller.moc"
