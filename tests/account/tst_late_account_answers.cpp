/*
 * Checks that a cloud reply held back for account A changes nothing once the user has signed out
 * of A and signed in as B. Each data row puts a HeldReply on one cloud path, so only the first
 * request there waits with a canned answer. The row sends that request from the profile editor or
 * the user centre, then logs out through the user centre and signs in as B through the sign-in
 * form. It then releases the reply and checks the shared AppState record, its archived copy, the
 * secret store, the request type, spinners, overlay and navigation stack. init signs A in before
 * every row, and cleanup settles pending work before the fixture is destroyed.
 */
#include "AccountFormTest.h"
#include "CloudSignIn.h"
#include "HeldReply.h"
#include "ScreenFixture.h"
#include "account/AccountScreens.h"
#include "account/CloudLoginViewController.h"
#include "account/EditUserInfoCell.h"
#include "account/EditUserInfoViewController.h"
#include "account/UserInfoViewController.h"
#include "account/loginCell.h"
#include "app/BaseNavigationController.h"
#include "app/ScreenFactory.h"
#include "app/widgets/QTextField.h"
#include "emulator/EmulatedCloud.h"
#include "platform/SecretStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/TableView.h"
#include "service/records/AppState.h"

#include <QtTest>

namespace {

// The demo cloud's accounts, both with the password "vestaro2024": A registered by e-mail, B by phone.
const QString kAccountA = QStringLiteral("demo@example.com");
const QString kAccountB = QStringLiteral("13800000001");
const QString kPassword = QStringLiteral("vestaro2024");
const QString kNewPassword = QStringLiteral("Newpass_2025");
const QString kInfoPath = QStringLiteral("/VT_Cloud_Encryption/login/accountInfo");
const QString kSavePath = QStringLiteral("/VT_Cloud_Encryption/login/modifyAccountDetails");
const QString kLogoutPath = QStringLiteral("/VT_Cloud_Encryption/login/logout");

// Registered as the MainViewController screen in init, so a successful sign-in pushes this empty
// controller; its class name is the last entry the final stack check expects.
class FakeHome final : public BaseViewController
{
    Q_OBJECT
};

} // namespace

// Account A asks the cloud something on a slow connection; the user leaves, logs A out in the user
// centre and signs in as B on the sign-in screen; then A's answer comes. Whatever it says, B's record,
// keychain and nickname stay B's, nothing is shown, and the request type stays as B's session set it.
class TestLateAccountAnswers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A fresh fixture per row, so one row's held reply, server log or pushed screens cannot
        // carry into the next.
        m_fx = std::make_unique<ScreenFixture>();
        m_fx->cloud();
        account::registerScreens();
        ScreenFactory::registerScreen(QStringLiteral("MainViewController"),
                                      [] { return std::make_shared<FakeHome>(); });
        // The cloud session is opened for A first; the record below is then set by hand to match
        // and archived, so the stored copy starts as A's too.
        QCOMPARE(cloudSignIn(kAccountA).kinds(), QStringList { "success" });
        UserModel& user = AppState::shared().userInfo;
        user.userName = kAccountA;
        user.userPwd = kPassword;
        user.isLogin = true;
        user.isAutoLogin = true;
        user.archive();
        // Drops the requests made during setup, so the log holds only the row's own traffic.
        m_fx->server().clearLog();
    }
    void cleanup()
    {
        // Runs what is still pending while the fixture exists, before it is destroyed.
        m_fx->settle();
        m_fx.reset();
    }

    void anAnswerForASignedOutAccountLeavesTheNextOneAlone_data()
    {
        // Selects the branch below: "password" and "nickname" use the profile editor, and the
        // others use the user centre.
        QTest::addColumn<QString>("asked"); // what A asked
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("answer"); // the cloud's answer to A, as it was when A asked

        // Both edits share the save path and the same success body; the user-centre row gets A's
        // account details, and the logout row gets a successful logout.
        const QByteArray saved(R"({"retLogin":{"retState":1,"status":0}})");
        const QByteArray info(R"({"retLogin":{"retState":1,"retReason":0,"username":"Demo",)"
                              R"("regAccount":"demo@example.com","bindAccount":""}})");
        QTest::newRow("password change") << "password" << kSavePath << saved;
        QTest::newRow("nickname change") << "nickname" << kSavePath << saved;
        QTest::newRow("user centre's account information") << "user centre" << kInfoPath << info;
        QTest::newRow("logout") << "logout" << kLogoutPath
                                << QByteArray(R"({"retLogout":{"retState":1,"ifSuport":1,"retLogout":1}})");
    }
    void anAnswerForASignedOutAccountLeavesTheNextOneAlone()
    {
        QFETCH(QString, asked);
        QFETCH(QString, path);
        QFETCH(QByteArray, answer);

        // Later requests on the same path (the ones the user makes meanwhile) go to the cloud at once.
        HeldReply held;
        EmulatedCloud* cloud = &m_fx->cloud();
        // Forwards to the emulated cloud, so requests after the first one on this path are
        // answered normally.
        const EmulatorServer::Handler real = [cloud](const EmulatorServer::Request& r) { return cloud->reply(r); };
        // The first request on this path is held with the canned answer and later ones go to real.
        // The logout in logOut depends on this, because in the logout row it is the second request
        // on the held path.
        m_fx->server().setHandler(path, held.firstOf(::answer(answer), real));

        // Edits are sent with the profile's right navigation button. Showing the user centre must
        // itself send the account-information request, or the user-centre row would never reach
        // holding().
        if (asked == "password" || asked == "nickname") {
            auto profile = openProfile();
            if (asked == "password") {
                // Section 1 rows 0 to 2 take the current password, the new one and its repeat;
                // section 0 row 0 takes the nickname.
                type(profile.get(), 1, 0, kPassword);
                type(profile.get(), 1, 1, kNewPassword);
                type(profile.get(), 1, 2, kNewPassword);
            } else {
                type(profile.get(), 0, 0, QStringLiteral("维维"));
            }
            QVERIFY(m_fx->tapNavRightButton());
        } else {
            auto centre = std::make_shared<UserInfoViewController>();
            m_fx->show(centre);
            if (asked == "logout") {
                // Lets the user centre's on-show request finish before logout is tapped, since
                // only the logout path is held in this row.
                m_fx->settle();
                QTest::mouseClick(centre->logoutButton(), Qt::LeftButton);
                QVERIFY(ScreenFixture::answerAlert(1));
            }
        }
        // Waits until the row's request is actually parked before the account changes, so the
        // answer is sure to arrive after B signs in.
        QTRY_VERIFY_WITH_TIMEOUT(held.holding(), 10000);

        // The user goes back home, logs A out and signs in as B.
        m_fx->nav()->popToRootViewControllerAnimated(false);
        logOut();
        QVERIFY(!AppState::shared().userInfo.isLogin);
        signInAs(kAccountB);
        UserModel& user = AppState::shared().userInfo;
        QCOMPARE(user.userName, std::optional(kAccountB));
        QVERIFY(user.isLogin);
        RouterStatusModel& status = AppState::shared().routerStatus;
        // Set after B's sign-in, so a late handler that resets the request type would show in the
        // check after release.
        status.routerRequsetType = RouterRequestRemote;
        // Both accounts share the password, so the stored secret equals it for B as well; the same
        // check after release shows it was neither removed nor overwritten.
        QCOMPARE(SecretStore::shared().read(UserModel::passwordSecretKey()), std::optional(kPassword));

        // Only now does A's answer arrive. settle runs its handlers, and advance lets any
        // transition they start finish.
        held.release();
        m_fx->settle();
        m_fx->advance(SlideTransition::DurationMs);

        QCOMPARE(user.userName, std::optional(kAccountB));
        QVERIFY(user.isLogin);
        QVERIFY(user.isAutoLogin);
        QCOMPARE(user.userPwd, std::optional(kPassword));
        // B's sign-in sets no nickname, so a late nickname-change answer must not fill one in.
        QCOMPARE(user.userNickName, std::optional<QString>());
        QCOMPARE(int(status.routerRequsetType), int(RouterRequestRemote));
        QCOMPARE(SecretStore::shared().read(UserModel::passwordSecretKey()), std::optional(kPassword));
        // Read back from storage to catch a late handler that archives the record with A's data.
        const UserModel archived = UserModel::unarchive();
        QCOMPARE(archived.userName, std::optional(kAccountB));
        QVERIFY(archived.isLogin);
        QCOMPARE(archived.userPwd, std::optional(kPassword));
        QCOMPARE(m_fx->spinners(), QStringList());
        QCOMPARE(overlay(), QString("none"));
        // HomeStandIn is the fixture's root. The sign-in screen stays under FakeHome, which the
        // successful sign-in pushed.
        QCOMPARE(m_fx->stack(), (QStringList { "HomeStandIn", "CloudLoginViewController", "FakeHome" }));
    }

private:
    std::shared_ptr<EditUserInfoViewController> openProfile()
    {
        auto profile = std::dynamic_pointer_cast<EditUserInfoViewController>(
            ScreenFactory::make(QStringLiteral("EditUserInfoViewController")));
        m_fx->show(profile);
        m_fx->settle();
        return profile;
    }
    void type(EditUserInfoViewController* profile, int section, int row, const QString& text)
    {
        // Clears the field with select-all and Backspace, then commits the text as one
        // input-method event so non-Latin text arrives whole. The final check reads the
        // controller's data array, showing the screen took the edit and not only the widget.
        auto* cell = qobject_cast<EditUserInfoCell*>(profile->tableView()->cellForRowAtIndexPath({ section, row }));
        TextField* field = cell->content();
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(field, &commit);
        QCOMPARE(profile->dataArray().at(section).at(row)->content.text(), text);
    }
    // The user centre's logout, answered: back at the root. (A request held meanwhile keeps the
    // fixture from settling: each step waits for what it needs.)
    void logOut()
    {
        auto centre = std::make_shared<UserInfoViewController>();
        m_fx->show(centre);
        QTest::mouseClick(centre->logoutButton(), Qt::LeftButton);
        QVERIFY(ScreenFixture::answerAlert(1));
        QTRY_VERIFY_WITH_TIMEOUT(!AppState::shared().userInfo.isLogin, 10000);
        m_fx->advance(SlideTransition::DurationMs);
        // Logout leaves only the root, so the sign-in screen in signInAs is pushed fresh.
        QCOMPARE(m_fx->stack(), QStringList { "HomeStandIn" });
    }
    // The sign-in screen's form.
    void signInAs(const QString& account)
    {
        auto login = std::make_shared<CloudLoginViewController>();
        m_fx->show(login);
        // Row 0 takes the account and row 1 the password; each is emptied first so no earlier text
        // stays.
        for (const auto& [row, text] : { std::pair(0, account), std::pair(1, kPassword) }) {
            QTextField* field
                = qobject_cast<loginCell*>(login->tableview()->cellForRowAtIndexPath({ 0, row }))->textfield();
            QTest::mouseClick(field, Qt::LeftButton);
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Backspace);
            QTest::keyClicks(field, text);
        }
        // The footer's sign-in button is found by its title.
        QTest::mouseClick(login->footerView()->buttonWithTitle(QStringLiteral("登录")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(AppState::shared().userInfo.isLogin, 10000);
        // Lets the push of FakeHome finish before the record is read.
        m_fx->advance(SlideTransition::DurationMs);
        // The record and the keychain are written on the next turn.
        QCoreApplication::processEvents();
    }

    std::unique_ptr<ScreenFixture> m_fx;
};

QTEST_MAIN(TestLateAccountAnswers)
#include "tst_late_account_answers.moc"
