#include "AccountFormTest.h"
#include "CloudSignIn.h"
#include "FieldInSight.h"
#include "HeldReply.h"
#include "ScreenFixture.h"
#include "TableGestures.h"
#include "account/AccountScreens.h"
#include "account/BaseTextFieldCell.h"
#include "account/BindingPhoneViewController.h"
#include "account/EditUserInfoCell.h"
#include "account/EditUserInfoViewController.h"
#include "app/BaseNavigationController.h"
#include "app/ScreenFactory.h"
#include "app/widgets/QTextField.h"
#include "emulator/EmulatedCloud.h"
#include "platform/AdvertisingId.h"
#include "platform/Defaults.h"
#include "platform/NotificationCenter.h"
#include "platform/SecretStore.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/Window.h"
#include "service/NotificationNames.h"
#include "service/records/AppState.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QtTest>

namespace {

// The demo cloud's accounts: one registered by e-mail without a phone, one by phone.
const QString kEmail = QStringLiteral("demo@example.com");
// The nickname the demo cloud holds for the e-mail account; a save that keeps it sends it
// unchanged.
const QString kEmailNickname = QStringLiteral("Demo");
const QString kPhone = QStringLiteral("13800000001");
// The password of the demo accounts; signIn archives it and the old-password check compares
// against it.
const QString kPassword = QStringLiteral("vestaro2024");
// Within 8 to 64 characters, and accepted as a new password when the old one is given.
const QString kNewPassword = QStringLiteral("Newpass_2025");
// The editor loads its rows from here on show and again after a binding.
const QString kInfoPath = QStringLiteral("/VT_Cloud_Encryption/login/accountInfo");
const QString kSavePath = QStringLiteral("/VT_Cloud_Encryption/login/modifyAccountDetails");
const QString kBindPath = QStringLiteral("/VT_Cloud_Encryption/login/bindPhoneNb");

// Stands for the user centre under the profile.
class UserCentreStandIn final : public BaseViewController
{
    Q_OBJECT
};

// Base64 of the UTF-8 bytes, the form the save request carries both passwords in.
QString base64(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// A file that cannot be opened reads as empty, so the before and after bytes still compare.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The profile editor pushed over a user-centre stand-in, signed in to the demo cloud's e-mail account
// with an archived sign-in, on the virtual clock.
class TestEditUserInfo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        m_fixture->cloud();
        account::registerScreens();
        signIn(kEmail);
        m_fixture->show(std::make_shared<UserCentreStandIn>());
    }
    // Settles first so that pending slides and replies finish before the screen and the fixture
    // go.
    void cleanup()
    {
        m_fixture->settle();
        m_screen.reset();
        m_fixture.reset();
    }

    // ---- rows -----------------------------------------------------------------------------------------

    void rowsFollowTheAccount_data()
    {
        // regAccount and bindAccount go into the account-info reply; phoneRow and emailRow are the
        // contents expected in those rows, and bindsPhone whether the editor reports that the
        // phone still needs binding.
        QTest::addColumn<QString>("regAccount");
        QTest::addColumn<QString>("bindAccount");
        QTest::addColumn<QString>("phoneRow");
        QTest::addColumn<QString>("emailRow"); // null: no e-mail row
        QTest::addColumn<bool>("bindsPhone");

        // A phone account with nothing bound has no e-mail row at all.
        QTest::newRow("phone only") << kPhone << "" << kPhone << QString() << false;
        QTest::newRow("phone, then e-mail") << kPhone << kEmail << kPhone << kEmail << false;
        QTest::newRow("e-mail, then phone") << kEmail << kPhone << kPhone << kEmail << false;
        // The phone row of an e-mail-only account stays empty, and that account is the one that
        // binds.
        QTest::newRow("e-mail only") << kEmail << ""
                                     << "" << kEmail << true;
    }
    void rowsFollowTheAccount()
    {
        QFETCH(QString, regAccount);
        QFETCH(QString, bindAccount);
        QFETCH(QString, phoneRow);
        QFETCH(QString, emailRow);
        QFETCH(bool, bindsPhone);

        // The account info the editor loads, wrapped in "retLogin" at 648 and installed before
        // show().
        const QJsonObject info { { "retState", 1 },
                                 { "ifSuport", 1 },
                                 { "retReason", 0 },
                                 { "username", "小维" },
                                 { "regAccount", regAccount },
                                 { "bindAccount", bindAccount } };
        m_fixture->server().setHandler(kInfoPath, answer(QJsonDocument(QJsonObject { { "retLogin", info } }).toJson()));
        show();
        QCOMPARE(overlay(), QString("none"));

        // The nickname and phone rows are always there; the e-mail row only when expected.
        QStringList titles { "昵称", "手机号" };
        QStringList contents { "小维", phoneRow };
        if (!emailRow.isNull()) {
            titles << "邮箱";
            contents << emailRow;
        }
        QCOMPARE(column(0, &EditUserInfoCell::title), titles);
        QCOMPARE(sectionContents(0), contents);
        QCOMPARE(column(1, &EditUserInfoCell::title), QStringList({ "原密码", "新密码", "确认新密码" }));
        QCOMPARE(m_screen->isBingdingPhone(), bindsPhone);
        // Every row below the nickname shows the account but cannot be edited.
        for (int row = 1; row < titles.size(); ++row)
            QVERIFY(!cell(0, row)->content()->isEnabled());

        // Only the phone row of an account without a phone opens the binding.
        for (const IndexPath& path :
             { IndexPath { 0, 0 }, IndexPath { 1, 0 }, IndexPath { 1, 2 }, IndexPath { 0, 1 } }) {
            tapRow(m_screen->tableView(), path);
            m_fixture->advance(SlideTransition::DurationMs);
            QVERIFY(!m_screen->tableView()->indexPathForSelectedRow());
            if (path == IndexPath { 0, 1 } && bindsPhone)
                QCOMPARE(m_fixture->top()->className(), QString("BindingPhoneViewController"));
            else
                QCOMPARE(m_fixture->top(), m_screen.get());
        }
    }

    // The nickname field starts at x 110 with width w - 120; password fields are 40 narrower for
    // their 40 x 40 eye at x w - 60, and the phone field shows its text in grey.
    void theCellsLayOutTheirFields()
    {
        show();
        const int w = Window::screenSize().width();
        QCOMPARE(m_screen->title(), QString("编辑资料"));
        QCOMPARE(m_fixture->nav()->navigationBar()->backgroundImage(), QString("nav_bar_white"));
        EditUserInfoCell* nickname = cell(0, 0);
        QCOMPARE(nickname->reuseIdentifier(), QString("EditUserInfoCell"));
        QCOMPARE(nickname->height(), 51);
        QCOMPARE(nickname->content()->geometry(), QRect(110, 0, w - 120, 51));
        QVERIFY(nickname->showPwdBtn()->isHidden());
        QVERIFY(nickname->content()->isEnabled());
        QCOMPARE(nickname->content()->placeholderText(), QString("请输入昵称"));
        QCOMPARE(cell(0, 1)->content()->placeholderText(), QString("请输入手机号"));
        QCOMPARE(cell(0, 1)->content()->textColor(), QColor(Qt::gray));

        EditUserInfoCell* old = cell(1, 0);
        QCOMPARE(old->content()->geometry(), QRect(110, 0, w - 160, 51));
        QCOMPARE(old->showPwdBtn()->geometry(), QRect(w - 60, 5, 40, 40));
        QVERIFY(old->content()->isSecureTextEntry());
        QTest::mouseClick(old->showPwdBtn(), Qt::LeftButton);
        QVERIFY(!old->content()->isSecureTextEntry());
        QCOMPARE(old->showPwdBtn()->imageName(), QString("Login_eye_open"));

        // The section header's title label is looked up by object name; headers are 20 tall.
        const QLabel* header = m_screen->tableView()->findChild<QLabel*>("sectionTitle");
        QVERIFY(header);
        QCOMPARE(header->geometry(), QRect(10, 0, w - 40, 20));
        QCOMPARE(m_screen->tableView()->rectForHeaderInSection(1).height(), 20);
        m_fixture->saveScreen("EditUserInfoViewController", "email-account");
    }

    // Each row is a reply to the account-info load: a refusal, a reply without "retLogin", or a
    // dropped connection.
    void aRefusedOrUnreadableLoadSaysSo_data()
    {
        QTest::addColumn<QByteArray>("body"); // empty: the connection drops
        QTest::newRow("retReason 1") << QByteArray(R"({"retLogin":{"retState":1,"retReason":1}})");
        QTest::newRow("no retLogin") << QByteArray(R"({"retState":1})");
        QTest::newRow("dropped") << QByteArray();
    }
    // The editor is made directly rather than through the factory; every failure must show the
    // router-connection error, leave the two rows empty and not mark the phone for binding.
    void aRefusedOrUnreadableLoadSaysSo()
    {
        QFETCH(QByteArray, body);
        answerOrDrop(m_fixture->server(), kInfoPath, body);
        m_screen = std::make_shared<EditUserInfoViewController>();
        m_fixture->show(m_screen);
        m_fixture->settle();
        QCOMPARE(overlay(), QString("error:连接路由器失败，请重试。"));
        QCOMPARE(sectionContents(0), QStringList({ "", "" }));
        QVERIFY(!m_screen->isBingdingPhone());
    }

    // ---- checks ---------------------------------------------------------------------------------------

    void theEntriesAreCheckedInOrder_data()
    {
        // Each row is the nickname and three password entries handed to the check, and the message
        // it must return, empty when the entries pass.
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("pwd");
        QTest::addColumn<QString>("newPwd");
        QTest::addColumn<QString>("confirmPwd");
        QTest::addColumn<QString>("message");

        const QString p64(64, 'a');
        // The stored nickname with no old password counts as unchanged even though new passwords
        // are given.
        QTest::newRow("unchanged") << kEmailNickname << ""
                                   << "abcdefgh"
                                   << "abcdefgh"
                                   << "参数未修改";
        QTest::newRow("empty nickname") << ""
                                        << ""
                                        << ""
                                        << ""
                                        << "昵称不能为空";
        // Without an old password the new one must still be 8 to 64 characters: 7 and 65 fail, and
        // 64 passes at 756.
        QTest::newRow("7 characters") << "维维"
                                      << ""
                                      << "abcdefg"
                                      << "abcdefg"
                                      << "密码长度为8-64个字符";
        QTest::newRow("65 characters") << "维维"
                                       << "" << p64 + "a" << p64 + "a"
                                       << "密码长度为8-64个字符";
        QTest::newRow("64 characters") << "维维"
                                       << "" << p64 << p64 << "";
        // An old password that differs from the stored one is refused before the new ones are
        // looked at.
        QTest::newRow("wrong old password") << "维维"
                                            << "vestaro2025" << kNewPassword << kNewPassword << "原密码错误";
        QTest::newRow("no new password") << "维维" << kPassword << ""
                                         << ""
                                         << "请输入新密码";
        QTest::newRow("no repetition") << "维维" << kPassword << kNewPassword << ""
                                       << "请再次输入新密码";
        // Once an old password is given, an unchanged nickname is no longer reported as unchanged,
        // so the mismatch is.
        QTest::newRow("old given, mismatch") << kEmailNickname << kPassword << kNewPassword << kNewPassword + "x"
                                             << "两次输入的密码不相同";
        // With an old password, a space is illegal but "!" and "#" pass; without one, the "!" at
        // 778 is illegal.
        QTest::newRow("old given, a space") << "维维" << kPassword << "new pass12"
                                            << "new pass12"
                                            << "密码中含有非法字符";
        QTest::newRow("old given, registration set") << "维维" << kPassword << "new!pass#12"
                                                     << "new!pass#12"
                                                     << "";
        QTest::newRow("no old, mismatch") << "维维"
                                          << ""
                                          << "abcdefgh"
                                          << "abcdefgi"
                                          << "两次输入的密码不相同";
        QTest::newRow("no old, !") << "维维"
                                   << ""
                                   << "abcdefg!"
                                   << "abcdefg!"
                                   << "密码中含有非法字符";
        // A changed nickname with all passwords empty passes.
        QTest::newRow("nickname only") << "维维"
                                       << ""
                                       << ""
                                       << ""
                                       << "";
    }
    void theEntriesAreCheckedInOrder()
    {
        QFETCH(QString, nickname);
        QFETCH(QString, pwd);
        QFETCH(QString, newPwd);
        QFETCH(QString, confirmPwd);
        QFETCH(QString, message);
        show();
        // Called on the shown editor, which compares against the stored nickname and password.
        QCOMPARE(m_screen->verificationInputInfo(nickname, pwd, newPwd, confirmPwd), message);
    }

    // Only a wrong old password is typed; the save button must show the error and send nothing.
    void aFailedCheckSendsNothing()
    {
        show();
        type(1, 0, "vestaro2025");
        QVERIFY(m_fixture->tapNavRightButton());
        m_fixture->settle();
        QCOMPARE(overlay(), QString("error:原密码错误"));
        QVERIFY(m_fixture->server().requestsFor(kSavePath).isEmpty());
    }

    // ---- save -----------------------------------------------------------------------------------------

    void aNicknameOnlySaveKeepsThePassword()
    {
        // The first save request is held until release(), so the overlay can be seen while the
        // save runs.
        HeldReply held;
        EmulatedCloud* cloud = &m_fixture->cloud();
        const EmulatorServer::Handler real = [cloud](const EmulatorServer::Request& r) { return cloud->reply(r); };
        m_fixture->server().setHandler(kSavePath, held.firstOf(real, real));
        show();
        type(0, 0, "维维");
        QVERIFY(m_fixture->tapNavRightButton());
        QTRY_VERIFY_WITH_TIMEOUT(held.holding(), 10000);
        // Taps are held meanwhile: the plain spinner, without a text, shows that the save runs.
        QCOMPARE(overlay(), QString("status:"));
        m_fixture->saveScreen("EditUserInfoViewController", "saving");
        held.release();
        m_fixture->settle();

        // The request carries the device's advertising id as "ownMac" and the signed-in account,
        // with both passwords empty for a nickname-only save.
        const EmulatorServer::Request request = m_fixture->server().requestsFor(kSavePath).constFirst();
        QCOMPARE(request.value("ownMac"), AdvertisingId::uuidString());
        QCOMPARE(request.value("loginAccount"), kEmail);
        QCOMPARE(request.value("username"), QString("维维"));
        QCOMPARE(request.value("oldPassword"), QString(""));
        QCOMPARE(request.value("newPassword"), QString(""));
        QCOMPARE(overlay(), QString("success:更新成功"));
        const UserModel& user = AppState::shared().userInfo;
        QCOMPARE(user.userNickName, std::optional<QString>("维维"));
        // A nickname-only save leaves the stored password as it was, both in memory and in the
        // secret store.
        QCOMPARE(user.userPwd, std::optional<QString>(kPassword));
        QCOMPARE(SecretStore::shared().read(UserModel::passwordSecretKey()), std::optional<QString>(kPassword));
        // The cloud itself now holds the new nickname.
        QCOMPARE(m_fixture->cloud().state().findAccount(kEmail)->nickname, QString("维维"));
        // After a successful save the editor pops back to the user centre.
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->top()->className(), QString("UserCentreStandIn"));
        QCOMPARE(overlay(), QString("success:更新成功")); // the result outlives the screen
        // Nothing spins once it has run its time.
        m_fixture->advance(ProgressHUD::displayDurationForString("更新成功"));
        QCOMPARE(overlay(), QString("none"));
    }

    // The password change reaches the cloud, the in-memory record and the secret store, while the
    // defaults file stays byte for byte as it was; unarchive still yields the new password.
    void aPasswordChangeIsStored()
    {
        const QString defaultsFile = Defaults::shared().fileName();
        const QByteArray defaultsBefore = fileBytes(defaultsFile);
        show();
        type(1, 0, kPassword);
        type(1, 1, kNewPassword);
        type(1, 2, kNewPassword);
        QVERIFY(m_fixture->tapNavRightButton());
        m_fixture->settle();

        const EmulatorServer::Request request = m_fixture->server().requestsFor(kSavePath).constFirst();
        // The nickname was left alone, so the stored one is sent.
        QCOMPARE(request.value("username"), kEmailNickname);
        QCOMPARE(request.value("oldPassword"), base64(kPassword));
        QCOMPARE(request.value("newPassword"), base64(kNewPassword));
        QCOMPARE(overlay(), QString("success:更新成功"));
        QCOMPARE(m_fixture->cloud().state().findAccount(kEmail)->password, kNewPassword);
        QCOMPARE(AppState::shared().userInfo.userPwd, std::optional<QString>(kNewPassword));
        QCOMPARE(SecretStore::shared().read(UserModel::passwordSecretKey()), std::optional<QString>(kNewPassword));
        QCOMPARE(fileBytes(defaultsFile), defaultsBefore);
        QCOMPARE(UserModel::unarchive().userPwd, std::optional<QString>(kNewPassword));
    }

    // A readable reply without status 0 inside "retLogin" fails as a data request; a dropped
    // connection fails as no network.
    void aSaveWithoutAReadableStatusChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("status 1") << QByteArray(R"({"retLogin":{"retState":1,"status":1}})") << "error:数据请求失败";
        QTest::newRow("no status") << QByteArray(R"({"retLogin":{"retState":1}})") << "error:数据请求失败";
        QTest::newRow("no retLogin") << QByteArray(R"({"retState":1,"status":0})") << "error:数据请求失败";
        QTest::newRow("undecodable") << QByteArray("\x01\x02 not a reply") << "error:数据请求失败";
        QTest::newRow("dropped") << QByteArray() << "error:无法连接，请检查网络";
    }
    // A failed save stores nothing, keeps the editor and its typed entries, and leaves the save
    // button usable: a second tap sends a second request.
    void aSaveWithoutAReadableStatusChangesNothing()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        answerOrDrop(m_fixture->server(), kSavePath, body);
        show();
        type(0, 0, "维维");
        type(1, 0, kPassword);
        type(1, 1, kNewPassword);
        type(1, 2, kNewPassword);
        QVERIFY(m_fixture->tapNavRightButton());
        m_fixture->settle();

        QCOMPARE(overlay(), shown);
        const UserModel& user = AppState::shared().userInfo;
        QCOMPARE(user.userPwd, std::optional<QString>(kPassword));
        // signIn set no nickname, and the failed save must not set one.
        QCOMPARE(user.userNickName, std::optional<QString>());
        QCOMPARE(SecretStore::shared().read(UserModel::passwordSecretKey()), std::optional<QString>(kPassword));
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->top(), m_screen.get());
        QCOMPARE(sectionContents(1), QStringList({ kPassword, kNewPassword, kNewPassword }));
        // The save's spinner went with its answer: nothing is left under the message.
        m_fixture->advance(ProgressHUD::displayDurationForString(shown.mid(shown.indexOf(':') + 1)));
        QCOMPARE(overlay(), QString("none"));
        QVERIFY(m_fixture->tapNavRightButton());
        m_fixture->settle();
        QCOMPARE(m_fixture->server().requestsFor(kSavePath).size(), 2);
    }

    // The back button is tapped while the save is held; the editor is gone from the stack but its
    // save must still complete and be stored when released.
    void aSaveAnsweredAfterCancelStillStores()
    {
        HeldReply held;
        EmulatedCloud* cloud = &m_fixture->cloud();
        const EmulatorServer::Handler real = [cloud](const EmulatorServer::Request& r) { return cloud->reply(r); };
        m_fixture->server().setHandler(kSavePath, held.firstOf(real, real));
        show();
        type(0, 0, "维维");
        type(1, 0, kPassword);
        type(1, 1, kNewPassword);
        type(1, 2, kNewPassword);
        QVERIFY(m_fixture->tapNavRightButton());
        QTRY_VERIFY_WITH_TIMEOUT(held.holding(), 10000);
        QTest::mouseClick(m_fixture->nav()->navigationBar()->findChild<QWidget*>("navLeftButton"), Qt::LeftButton);
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->top()->className(), QString("UserCentreStandIn"));
        // Still alive for its save, the profile left behind loads nothing on a binding.
        NotificationCenter::shared().post(NotificationNames::Notifi_Binding_Phone);
        QCOMPARE(overlay(), QString("none"));
        held.release();
        m_fixture->settle();
        QCOMPARE(m_fixture->server().requestsFor(kInfoPath).size(), 1);
        m_fixture->advance(SlideTransition::DurationMs);

        QCOMPARE(m_fixture->server().requestsFor(kSavePath).size(), 1);
        // The fixture's stack names: nothing has been pushed back over the user centre.
        QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "UserCentreStandIn" }));
        QCOMPARE(overlay(), QString("none"));
        const UserModel& user = AppState::shared().userInfo;
        QCOMPARE(user.userNickName, std::optional<QString>("维维"));
        QCOMPARE(user.userPwd, std::optional<QString>(kNewPassword));
        QCOMPARE(SecretStore::shared().read(UserModel::passwordSecretKey()), std::optional<QString>(kNewPassword));
    }

    // ---- binding and keyboard -------------------------------------------------------------------------

    void aBoundPhoneShowsAfterTheReload()
    {
        // A phone number the demo cloud does not have, to bind to the e-mail account.
        const QString phone = QStringLiteral("13912345678");
        show();
        // The e-mail account starts with an empty phone row; tapping it opens the binding screen.
        QCOMPARE(sectionContents(0), QStringList({ kEmailNickname, "", kEmail }));
        tapRow(m_screen->tableView(), { 0, 1 });
        m_fixture->advance(SlideTransition::DurationMs);
        auto* binding = dynamic_cast<BindingPhoneViewController*>(m_fixture->top());
        QVERIFY(binding);

        auto field = [binding](int row) {
            return qobject_cast<BaseTextFieldCell*>(binding->tableview()->cellForRowAtIndexPath({ 0, row }))
                ->textfield();
        };
        QTest::mouseClick(field(0), Qt::LeftButton);
        QTest::keyClicks(field(0), phone);
        // Asks the cloud for a code for the phone; lastCode returns the code it issued, which is
        // then typed.
        QTest::mouseClick(
            qobject_cast<BaseTextFieldCell*>(binding->tableview()->cellForRowAtIndexPath({ 0, 1 }))->verificationBtn(),
            Qt::LeftButton);
        m_fixture->settle();
        const std::optional<QString> code = m_fixture->cloud().lastCode(phone);
        QVERIFY(code);
        QTest::mouseClick(field(1), Qt::LeftButton);
        QTest::keyClicks(field(1), *code);
        // The profile hears of the binding first (it observes since it was made): its rows as it has
        // rebuilt them, and the overlay it shows while loading again.
        QStringList rebuilt;
        QString loading;
        // The observer is tied to this object and added after the editor's own, so it sees the
        // editor's state right after the editor has handled the binding.
        QObject context;
        NotificationCenter::shared().addObserver(NotificationNames::Notifi_Binding_Phone, &context,
                                                 [&](const QVariant&) {
                                                     rebuilt = sectionContents(0);
                                                     loading = overlay();
                                                 });
        QTest::mouseClick(binding->bindButton(), Qt::LeftButton);
        m_fixture->settle();
        // On the notice the editor has emptied its two rows, shown the loading status and sent a
        // second account-info load.
        QCOMPARE(rebuilt, QStringList({ "", "" }));
        QCOMPARE(loading, QString("status:加载中"));
        QCOMPARE(m_fixture->server().requestsFor(kInfoPath).size(), 2);
        // After the binding screen slides away, the editor shows the reloaded rows with the bound
        // phone and no longer asks for binding.
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->top(), m_screen.get());
        QCOMPARE(sectionContents(0), QStringList({ kEmailNickname, phone, kEmail }));
        QVERIFY(!m_screen->isBingdingPhone());
        QCOMPARE(m_fixture->server().requestsFor(kBindPath).size(), 1);
    }

    // With the keyboard up the edited row shows between the bar and the keyboard's "完成" bar, at both
    // phone sizes: the design's move (60 for the nickname row, 100 for the others) where that shows
    // it, else the move nearest to it that does. Back when the keyboard goes; a drag ends editing.
    void theEditedRowStaysInSight_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("move");

        // Both phone sizes get the same rows; the tag reads like "375x667 nickname".
        for (const QSize& size : { QSize(375, 667), QSize(320, 568) }) {
            const QByteArray tag = QByteArray::number(size.width()) + "x" + QByteArray::number(size.height());
            // The design's 60 would take the nickname row under the bar: it stops right below it.
            QTest::newRow(tag + " nickname") << size << 0 << 0 << -20;
            QTest::newRow(tag + " old password") << size << 1 << 0 << -100;
            QTest::newRow(tag + " new password") << size << 1 << 1 << -100;
            QTest::newRow(tag + " repeated") << size << 1 << 2 << -100;
        }
    }
    // The window takes the phone size before the editor is shown, so the layout is built for it.
    void theEditedRowStaysInSight()
    {
        QFETCH(QSize, size);
        QFETCH(int, section);
        QFETCH(int, row);
        QFETCH(int, move);

        phoneSize(m_fixture->window(), size);
        show();
        TableView* table = m_screen->tableView();
        // The top of the editor's view in window coordinates, which is just below the navigation
        // bar.
        const int barBottom = m_screen->view()->mapTo(m_fixture->window(), QPoint(0, 0)).y();
        QTest::mouseClick(cell(section, row)->content(), Qt::LeftButton);
        QVERIFY(cell(section, row)->content()->isFirstResponder());
        // Lets the keyboard slide and the table move finish before the row is measured.
        m_fixture->advance(1000);
        const EditedRow edited = editedRow(m_fixture->window());
        QVERIFY(inSight(edited, barBottom));
        QCOMPARE(table->y(), move);
        m_fixture->saveScreen(
            "EditUserInfoViewController",
            QStringLiteral("keyboard-%1x%2-%3-%4").arg(size.width()).arg(size.height()).arg(section).arg(row));

        // The table comes back to 0 when editing ends, and a 40-point drag ends editing that has
        // started again.
        QVERIFY(cell(section, row)->content()->resignFirstResponder());
        m_fixture->advance(1000);
        QCOMPARE(table->y(), 0);
        QTest::mouseClick(cell(section, row)->content(), Qt::LeftButton);
        m_fixture->advance(1000);
        dragTable(table, 40);
        QVERIFY(!cell(section, row)->content()->isFirstResponder());
    }

private:
    // The cloud sign-in must yield exactly one "success" result; the record is then filled in and
    // archived as a signed-in account with automatic sign-in on.
    void signIn(const QString& account)
    {
        QCOMPARE(cloudSignIn(account).kinds(), QStringList { "success" });
        UserModel& user = AppState::shared().userInfo;
        user.userName = account;
        user.userPwd = kPassword;
        user.isLogin = true;
        user.isAutoLogin = true;
        user.archive();
    }
    // Made through the factory as the app would make it; if the factory makes another type, the
    // cast gives null and the check fails.
    void show()
    {
        m_screen = std::dynamic_pointer_cast<EditUserInfoViewController>(
            ScreenFactory::make(QStringLiteral("EditUserInfoViewController")));
        QVERIFY(m_screen);
        m_fixture->show(m_screen);
        m_fixture->settle();
    }
    // Null when the row is not laid out or its cell is not an EditUserInfoCell.
    EditUserInfoCell* cell(int section, int row) const
    {
        return qobject_cast<EditUserInfoCell*>(m_screen->tableView()->cellForRowAtIndexPath({ section, row }));
    }
    // getter is a member of EditUserInfoCell that returns a widget with text(), such as
    // &EditUserInfoCell::title; one text is collected for each row in the section.
    template<class Getter> QStringList column(int section, Getter getter) const
    {
        QStringList texts;
        for (int row = 0; row < m_screen->tableView()->numberOfRowsInSection(section); ++row)
            texts << (cell(section, row)->*getter)()->text();
        return texts;
    }
    // What the rows hold, and their fields show the same.
    QStringList sectionContents(int section) const
    {
        QStringList contents;
        // value() gives an empty list for a missing section, so the result is empty.
        for (const auto& row : m_screen->dataArray().value(section))
            contents << row->content.text();
        const QStringList shown = column(section, &EditUserInfoCell::content);
        return shown == contents ? contents : QStringList { "rows and fields differ" } + contents + shown;
    }
    // Selects all and deletes first so that the typed text replaces what the field held; the text
    // is then committed as an input method would, and both the field and its row must hold it.
    void type(int section, int row, const QString& text)
    {
        TextField* field = cell(section, row)->content();
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->isFirstResponder());
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        // Committed as an input method does, which also carries the Chinese nicknames.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(field, &commit);
        QCOMPARE(field->text(), text);
        QCOMPARE(m_screen->dataArray().at(section).at(row)->content.text(), text);
    }

    // Owns the window, navigation, emulator and cloud; reset after the screen in cleanup.
    std::unique_ptr<ScreenFixture> m_fixture;
    // Kept so that tests can compare the top controller with the editor.
    std::shared_ptr<EditUserInfoViewController> m_screen;
};

QTEST_MAIN(TestEditUserInfo)
#include "tst_edit_user_info.moc"
