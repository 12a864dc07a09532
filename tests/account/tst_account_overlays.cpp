#include "AccountFormTest.h"
#include "CloudSignIn.h"
#include "HeldReply.h"
#include "RequestOutcome.h"
#include "ScreenFixture.h"
#include "TableGestures.h"
#include "account/AccountScreens.h"
#include "account/BaseTextFieldCell.h"
#include "account/BindingPhoneViewController.h"
#include "account/CloudLoginViewController.h"
#include "account/EditUserInfoCell.h"
#include "account/EditUserInfoViewController.h"
#include "account/LoginFooterView.h"
#include "account/RegisterViewController.h"
#include "account/RemoveAccountBindingViewController.h"
#include "account/ResetPasswordViewController.h"
#include "account/TiedRouterViewController.h"
#include "account/UserInfoViewController.h"
#include "app/BaseNavigationController.h"
#include "app/ScreenFactory.h"
#include "app/widgets/ViewAccessories.h"
#include "emulator/EmulatedCloud.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/FeedbackServiceClient.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"

#include <QInputMethodEvent>
#include <QtTest>

namespace {

const QString kCloud = QStringLiteral("/VT_Cloud_Encryption/");
const QString kLoginPath = kCloud + "login/login";
const QString kRegisterPath = kCloud + "login/registerByPhoneNb";
const QString kSendCodePath = kCloud + "login/sendVerificationCode";
const QString kResetPath = kCloud + "login/resetPhonePsw";
const QString kMailPath = kCloud + "login/reset";
const QString kBindPath = kCloud + "login/bindPhoneNb";
const QString kLogoutPath = kCloud + "login/logout";
const QString kInfoPath = kCloud + "login/accountInfo";
const QString kSavePath = kCloud + "login/modifyAccountDetails";
const QString kRoutersPath = kCloud + "device/devcList";
const QString kUnbindRouterPath = kCloud + "device/batchUnbindDevice";
const QString kAccountsPath = kCloud + "device/accountList";
const QString kUnbindAccountPath = kCloud + "device/batchUnbindAccount";

// The demo cloud: a phone account and an e-mail account without a phone, both with this password,
// both bound to the demo router; and a number nobody has registered.
const QString kPhone = QStringLiteral("13800000001");
const QString kMail = QStringLiteral("demo@example.com");
const QString kPassword = QStringLiteral("vestaro2024");
const QString kFreePhone = QStringLiteral("13912345678");
const QString kRouter = QStringLiteral("02:5A:7E:31:C4:10");

// Stands for the home the sign-in leads to.
class HomeStandInScreen final : public BaseViewController
{
    Q_OBJECT
};

// A screen of another feature that shows a status of its own, as a save in progress does.
class SavingScreen final : public BaseViewController
{
    Q_OBJECT
};

} // namespace

// Every account screen that shows a spinner or sends a change, against the demo cloud, with the
// reply held back where the user acts before it: a screen keeps its overlay to itself and takes it
// along when it leaves, and one tap sends one request.
class TestAccountOverlays : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<ScreenFixture>();
        m_fx->cloud();
        ScreenFixture::openStore();
        account::registerScreens();
        m_homes = 0;
        m_twice = false;
        ScreenFactory::registerScreen(QStringLiteral("MainViewController"), [this] {
            ++m_homes;
            return std::make_shared<HomeStandInScreen>();
        });
        QApplication::setActiveWindow(m_fx->window());
    }
    void cleanup()
    {
        m_held.reset();
        m_fx->settle();
        m_screen.reset();
        m_fx.reset();
    }

    // ---- leaving with the request out --------------------------------------------------------------

    void aScreenLeftWithItsRequestOutLeavesNothingBehind_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("path"); // the request held back
        QTest::addColumn<QString>("spinner"); // what shows while it is out; empty: the plain spinner
        QTest::addColumn<QString>("way"); // "back": the bar's back button; "root": the stack goes home

        QTest::newRow("sign-in") << "sign-in" << kLoginPath << "正在登录..."
                                 << "root";
        QTest::newRow("registration") << "registration" << kRegisterPath << "注册中"
                                      << "back";
        QTest::newRow("registration code") << "registration code" << kSendCodePath << "获取验证码"
                                           << "back";
        QTest::newRow("reset by phone") << "reset by phone" << kResetPath << "提交中"
                                        << "back";
        QTest::newRow("reset by mail") << "reset by mail" << kMailPath << "提交中"
                                       << "back";
        QTest::newRow("phone binding") << "phone binding" << kBindPath << "提交中"
                                       << "back";
        QTest::newRow("logout") << "logout" << kLogoutPath << "退出中"
                                << "back";
        QTest::newRow("profile load") << "profile load" << kInfoPath << "加载中"
                                      << "back";
        QTest::newRow("profile save") << "profile save" << kSavePath << ""
                                      << "back";
        QTest::newRow("bound routers load") << "bound routers load" << kRoutersPath << "加载中..."
                                            << "back";
        QTest::newRow("bound routers unbind") << "bound routers unbind" << kUnbindRouterPath << "提交中"
                                              << "back";
        QTest::newRow("router accounts load") << "router accounts load" << kAccountsPath << "加载中"
                                              << "back";
        QTest::newRow("router accounts unbind") << "router accounts unbind" << kUnbindAccountPath << ""
                                                << "back";
    }
    void aScreenLeftWithItsRequestOutLeavesNothingBehind()
    {
        QFETCH(QString, screen);
        QFETCH(QString, path);
        QFETCH(QString, spinner);
        QFETCH(QString, way);

        start(screen, path);
        QCOMPARE(m_fx->spinners(), QStringList { spinner });

        leave(way);
        QCOMPARE(m_fx->spinners(), QStringList());
        QCOMPARE(m_fx->server().requestsFor(path).size(), 1);

        m_held->release();
        m_fx->settle();
        m_fx->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fx->spinners(), QStringList());
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        QCOMPARE(m_fx->server().requestsFor(path).size(), 1);
        QCOMPARE(m_fx->stack(), QStringList { "HomeStandIn" });
        QCOMPARE(m_homes, 0);
        checkDone(screen);
    }

    // ---- one request per intent ----------------------------------------------------------------------

    void aDoubleTapSendsOneRequest_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("path");

        QTest::newRow("sign-in 登录") << "sign-in" << kLoginPath;
        QTest::newRow("registration 提交") << "registration" << kRegisterPath;
        QTest::newRow("registration 获取验证码") << "registration code" << kSendCodePath;
        QTest::newRow("reset 提 交") << "reset by phone" << kResetPath;
        QTest::newRow("reset 发送邮件") << "reset by mail" << kMailPath;
        QTest::newRow("phone binding 绑 定") << "phone binding" << kBindPath;
        QTest::newRow("phone binding 获取验证码") << "phone binding code" << kSendCodePath;
        QTest::newRow("logout 确定") << "logout" << kLogoutPath;
        QTest::newRow("profile 保存") << "profile save" << kSavePath;
        QTest::newRow("bound routers 确定") << "bound routers unbind" << kUnbindRouterPath;
        QTest::newRow("router accounts 确定") << "router accounts unbind" << kUnbindAccountPath;
    }
    void aDoubleTapSendsOneRequest()
    {
        QFETCH(QString, screen);
        QFETCH(QString, path);

        m_twice = true;
        start(screen, path);
        // A third try once the first is surely out: the screen takes it no more than the second.
        repeatSend(screen);
        QCOMPARE(m_fx->server().requestsFor(path).size(), 1);

        m_held->release();
        m_fx->settle();
        m_fx->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fx->server().requestsFor(path).size(), 1);
        QVERIFY(ScreenFixture::hudStyle() != ProgressHUD::Style::Error);
        // The answer took the spinner that stood for it.
        QCOMPARE(m_fx->spinners(), QStringList());
        // The screens a success does not take away.
        const QStringList staying { "registration code", "phone binding code", "reset by mail", "bound routers unbind",
                                    "router accounts unbind" };
        if (staying.contains(screen))
            QCOMPARE(m_fx->top(), m_screen.get());
        QCOMPARE(m_homes, screen == "sign-in" ? 1 : 0);
        checkDone(screen);
    }

    // ---- the scenarios, as the user meets them -------------------------------------------------

    // Bound routers: "解绑(1)", "确定"; then, while the unbind is out, "解绑(1)" and "确定" again. The
    // router is unbound once, and the user sees it went through, never "设置失败".
    void anUnbindConfirmedAgainWhileOutIsSentOnce()
    {
        start("bound routers unbind", kUnbindRouterPath);
        QVERIFY(m_fx->tapNavRightButton());
        QVERIFY(!ScreenFixture::topAlert()); // the list's buttons wait for the unbind
        QCOMPARE(m_fx->spinners(), QStringList { "提交中" });

        const qsizetype loads = m_fx->server().requestsFor(kRoutersPath).size();
        m_held->release();
        m_fx->settle();
        QCOMPARE(m_fx->server().requestsFor(kUnbindRouterPath).size(), 1);
        QCOMPARE(m_fx->server().requestsFor(kRoutersPath).size(), loads + 1); // the reload after "设置成功"
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        QVERIFY(!m_fx->cloud().state().findBinding(kPhone, kRouter));
        auto* tied = static_cast<TiedRouterViewController*>(m_screen.get());
        QCOMPARE(tied->devcList().size(), 2);
        QVERIFY(!tied->isEditState());

        // Taps count again once the list is in.
        QVERIFY(m_fx->tapNavRightButton());
        QVERIFY(tied->isEditState());
    }

    // "一键吐槽" is opened over "退出中"; the logout answers, the stack goes to its root and the user
    // centre is freed. The feedback screen's back still takes it away.
    void theFeedbackScreenCanBeLeftAfterTheLogoutFreedItsOpener()
    {
        signIn(kPhone);
        AppState::shared().routerStatus.isWifiEnvironment = true;
        hold(kLogoutPath);
        auto centre = std::make_shared<UserInfoViewController>();
        m_fx->show(centre);
        m_fx->settle();
        QTest::mouseClick(centre->logoutButton(), Qt::LeftButton);
        QVERIFY(ScreenFixture::answerAlert(1));
        QTRY_VERIFY_WITH_TIMEOUT(m_held->holding(), 10000);
        // A tap on the row is dropped now while the logout is out (and while a slide runs), so its
        // action is taken directly: a screen presented by the centre must outlive it anyway.
        tapRow(centre->tableView(), { 2, 0 });
        m_fx->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fx->window()->topViewController(), m_fx->nav()->sharedFromThis());
        static_cast<TableViewDelegate*>(centre.get())->didSelectRowAtIndexPath(centre->tableView(), IndexPath { 2, 0 });
        QCoreApplication::processEvents();
        m_fx->advance(SlideTransition::DurationMs);
        auto* feedback = dynamic_cast<BaseNavigationController*>(m_fx->window()->topViewController().get());
        QVERIFY(feedback);
        QCOMPARE(feedback->topViewController()->title(), QString("一键吐槽"));
        // Covered, the user centre has put its "退出中" away, as it does whenever it goes from view.
        QCOMPARE(m_fx->spinners(), QStringList());

        const std::weak_ptr<UserInfoViewController> gone = centre;
        centre.reset();
        m_held->release();
        m_fx->settle();
        m_fx->advance(SlideTransition::DurationMs);
        QVERIFY(!AppState::shared().userInfo.isLogin);
        QCOMPARE(m_fx->stack(), QStringList { "HomeStandIn" });
        QTRY_VERIFY(gone.expired());
        QCOMPARE(m_fx->spinners(), QStringList());

        auto* back = feedback->navigationBar()->findChild<Button*>(QStringLiteral("navLeftButton"));
        QVERIFY(back);
        QTest::mouseClick(back, Qt::LeftButton);
        m_fx->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fx->window()->topViewController(), m_fx->nav()->sharedFromThis());
        QCOMPARE(m_fx->top(), m_fx->home());
    }

    // ---- screens stacked with overlays of their own --------------------------------------------------

    // The binding pops back to the profile, which reloads: the binding's "提交中" goes with it, the
    // profile's "加载中" stays until its own answer.
    void theBindingTakesItsStatusAndLeavesTheProfiles()
    {
        signIn(kMail);
        auto profile = openProfile();
        QVERIFY(profile->isBingdingPhone());
        tapRow(profile->tableView(), { 0, 1 });
        m_fx->advance(SlideTransition::DurationMs);
        auto binding = std::dynamic_pointer_cast<BindingPhoneViewController>(m_fx->nav()->topViewController());
        QVERIFY(binding);
        typeInto(cellOf(binding->tableview(), 0)->textfield(), kFreePhone);
        QTest::mouseClick(cellOf(binding->tableview(), 1)->verificationBtn(), Qt::LeftButton);
        m_fx->settle();
        typeInto(cellOf(binding->tableview(), 1)->textfield(), *m_fx->cloud().lastCode(kFreePhone));
        hold(kInfoPath);
        QTest::mouseClick(binding->bindButton(), Qt::LeftButton);
        QCOMPARE(m_fx->spinners(), QStringList { "提交中" });

        QTRY_VERIFY_WITH_TIMEOUT(m_held->holding(), 10000);
        m_fx->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fx->top(), profile.get());
        QCOMPARE(m_fx->spinners(), QStringList { "加载中" });

        m_held->release();
        m_fx->settle();
        QCOMPARE(m_fx->spinners(), QStringList());
        QCOMPARE(m_fx->cloud().state().findAccount(kMail)->phone, kFreePhone);
        QCOMPARE(profile->dataArray().at(0).at(1)->content.text(), kFreePhone);
    }

    // The profile's "更新成功" comes along to the user centre, whose account-information answer,
    // arriving after it, leaves it up.
    void theProfilesSuccessStaysOverTheUserCentre()
    {
        signIn(kPhone);
        auto centre = std::make_shared<UserInfoViewController>();
        m_fx->show(centre);
        m_fx->settle();
        tapRow(centre->tableView(), { 0, 0 });
        m_fx->advance(SlideTransition::DurationMs);
        m_fx->settle();
        auto profile = std::dynamic_pointer_cast<EditUserInfoViewController>(m_fx->nav()->topViewController());
        QVERIFY(profile);
        typeNickname(profile.get(), QStringLiteral("维维"));
        hold(kInfoPath);
        QVERIFY(m_fx->tapNavRightButton());
        QTRY_VERIFY_WITH_TIMEOUT(m_held->holding(), 10000);
        m_fx->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fx->top(), centre.get());
        QCOMPARE(ScreenFixture::hudStatus(), QString("更新成功"));

        m_held->release();
        m_fx->settle();
        QCOMPARE(ScreenFixture::hudStyle(), std::optional(ProgressHUD::Style::Success));
        QCOMPARE(ScreenFixture::hudStatus(), QString("更新成功"));
        QCOMPARE(AppState::shared().userInfo.userNickName, std::optional<QString>("维维"));
    }

    // A save of another feature's screen, over a profile still loading: the profile's answer takes its
    // own "加载中" only.
    void aCoveredScreensAnswerLeavesTheUpperOnesStatus()
    {
        signIn(kPhone);
        hold(kInfoPath);
        auto profile = std::dynamic_pointer_cast<EditUserInfoViewController>(
            ScreenFactory::make(QStringLiteral("EditUserInfoViewController")));
        m_fx->show(profile);
        QTRY_VERIFY_WITH_TIMEOUT(m_held->holding(), 10000);
        auto saving = std::make_shared<SavingScreen>();
        m_fx->show(saving);
        saving->showProgress(QStringLiteral("保存中..."));
        QCOMPARE(ScreenFixture::hudStatus(), QString("保存中..."));

        m_held->release();
        m_fx->settle();
        QCOMPARE(m_fx->spinners(), QStringList { "保存中..." });
        saving->dismissProgress();
        QCOMPARE(m_fx->spinners(), QStringList());
    }

private:
    // ---- opening each screen and starting its request -------------------------------------------------

    // Opens the screen the row names and starts its request with the reply to path held back; with
    // m_twice the send is tapped twice (a confirming alert: asked twice and confirmed twice).
    void start(const QString& screen, const QString& path)
    {
        if (screen == "sign-in") {
            auto login = std::make_shared<CloudLoginViewController>();
            m_fx->show(login);
            m_screen = login;
            login->array().at(0)->content = kPhone;
            login->array().at(1)->content = kPassword;
            hold(path);
            tap(login->footerView()->buttonWithTitle("登录"));
        } else if (screen == "registration" || screen == "registration code") {
            auto form = open<RegisterViewController>("RegisterViewController");
            typeInto(form->cell(RegisterViewController::PhoneRow)->textfield(), kFreePhone);
            if (screen == "registration code") {
                hold(path);
                tap(form->cell(RegisterViewController::CodeRow)->verificationBtn());
            } else {
                askForCode(form->cell(RegisterViewController::CodeRow)->verificationBtn(), kFreePhone);
                const auto& rows = form->array();
                rows.at(RegisterViewController::CodeRow)->content = *m_fx->cloud().lastCode(kFreePhone);
                rows.at(RegisterViewController::PasswordRow)->content = "abcd1234";
                rows.at(RegisterViewController::ConfirmRow)->content = "abcd1234";
                rows.at(RegisterViewController::NickNameRow)->content = "新用户";
                hold(path);
                tap(form->commitButton());
            }
        } else if (screen == "reset by phone") {
            auto form = open<ResetPasswordViewController>("ResetPasswordViewController");
            auto row = [&form](int r) { return ResetPasswordViewController::cell(form->tableView1(), r); };
            typeInto(row(ResetPasswordViewController::PhoneNumberRow)->textfield(), kPhone);
            askForCode(row(ResetPasswordViewController::CodeRow)->verificationBtn(), kPhone);
            const auto& rows = form->phoneArray();
            rows.at(ResetPasswordViewController::CodeRow)->content = *m_fx->cloud().lastCode(kPhone);
            rows.at(ResetPasswordViewController::PasswordRow)->content = "Fresh-pass9";
            rows.at(ResetPasswordViewController::ConfirmRow)->content = "Fresh-pass9";
            hold(path);
            tap(form->commitButton());
        } else if (screen == "reset by mail") {
            auto form = open<ResetPasswordViewController>("ResetPasswordViewController");
            QTest::mouseClick(form->btnArray().at(1), Qt::LeftButton);
            m_fx->advance(ViewAccessories::TabSelectMs);
            typeInto(ResetPasswordViewController::cell(form->tableView2(), 0)->textfield(), kMail);
            hold(path);
            tap(form->emailButton());
        } else if (screen == "phone binding" || screen == "phone binding code") {
            signIn(kMail);
            auto form = open<BindingPhoneViewController>("BindingPhoneViewController");
            typeInto(cellOf(form->tableview(), 0)->textfield(), kFreePhone);
            Button* code = cellOf(form->tableview(), 1)->verificationBtn();
            if (screen == "phone binding code") {
                hold(path);
                tap(code);
            } else {
                askForCode(code, kFreePhone);
                form->array().at(1)->content = *m_fx->cloud().lastCode(kFreePhone);
                hold(path);
                tap(form->bindButton());
            }
        } else if (screen == "logout") {
            signIn(kPhone);
            auto centre = std::make_shared<UserInfoViewController>();
            m_fx->show(centre);
            m_fx->settle();
            m_screen = centre;
            hold(path);
            confirm([&centre] { QTest::mouseClick(centre->logoutButton(), Qt::LeftButton); });
        } else if (screen == "profile load") {
            signIn(kPhone);
            hold(path);
            m_screen = ScreenFactory::make(QStringLiteral("EditUserInfoViewController"));
            m_fx->show(m_screen);
        } else if (screen == "profile save") {
            signIn(kPhone);
            auto profile = openProfile();
            typeNickname(profile.get(), QStringLiteral("维维"));
            hold(path);
            tapRight();
        } else if (screen == "bound routers load" || screen == "router accounts load") {
            signIn(kPhone);
            AppState::shared().routerStatus.routerMac = kRouter;
            hold(path);
            const QString name = screen == "bound routers load" ? QStringLiteral("TiedRouterViewController")
                                                                : QStringLiteral("RemoveAccountBindingViewController");
            m_screen = ScreenFactory::make(name);
            m_fx->show(m_screen);
        } else if (screen == "bound routers unbind" || screen == "router accounts unbind") {
            signIn(kPhone);
            AppState::shared().routerStatus.routerMac = kRouter;
            QVERIFY(SQliteManage::sharedInstance().updateRouterBindingStatusToSqilte(kRouter, "1"));
            // A host account's row cannot be chosen.
            m_fx->cloud().update([](EmulatedCloudState& s) {
                for (EmulatedCloudState::Binding& b : s.bindings)
                    b.host = false;
            });
            auto list = std::dynamic_pointer_cast<BindingListViewController>(open<BaseViewController>(
                screen == "bound routers unbind" ? "TiedRouterViewController" : "RemoveAccountBindingViewController"));
            QVERIFY(m_fx->tapNavRightButton());
            // The first row: the demo router, or the user's own account on it.
            tapRow(list->tableView(), { 0, 0 });
            QCOMPARE(list->rightBtn()->text(), QString("解绑(1)"));
            hold(path);
            confirm([this] { QVERIFY(m_fx->tapNavRightButton()); });
        } else {
            QFAIL(qPrintable("no such screen: " + screen));
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_held->holding(), 10000);
    }

    // The send once more, as a user impatient with the first one would.
    void repeatSend(const QString& screen)
    {
        if (screen == "sign-in") {
            tap(static_cast<CloudLoginViewController*>(m_screen.get())->footerView()->buttonWithTitle("登录"));
        } else if (screen == "registration") {
            tap(static_cast<RegisterViewController*>(m_screen.get())->commitButton());
        } else if (screen == "registration code") {
            auto* form = static_cast<RegisterViewController*>(m_screen.get());
            tap(form->cell(RegisterViewController::CodeRow)->verificationBtn());
        } else if (screen == "reset by phone") {
            tap(static_cast<ResetPasswordViewController*>(m_screen.get())->commitButton());
        } else if (screen == "reset by mail") {
            tap(static_cast<ResetPasswordViewController*>(m_screen.get())->emailButton());
        } else if (screen == "phone binding") {
            tap(static_cast<BindingPhoneViewController*>(m_screen.get())->bindButton());
        } else if (screen == "phone binding code") {
            tap(cellOf(static_cast<BindingPhoneViewController*>(m_screen.get())->tableview(), 1)->verificationBtn());
        } else if (screen == "logout") {
            QTest::mouseClick(static_cast<UserInfoViewController*>(m_screen.get())->logoutButton(), Qt::LeftButton);
        } else if (screen == "profile save" || screen.endsWith("unbind")) {
            tapRight();
        }
        // The screen takes no tap while its request is out: no confirming alert comes up either.
        QVERIFY(!ScreenFixture::topAlert());
        QCoreApplication::processEvents();
    }

    // What the request the user started did, though the screen was gone when it came back.
    void checkDone(const QString& screen)
    {
        const EmulatedCloudState cloud = m_fx->cloud().state();
        const UserModel& user = AppState::shared().userInfo;
        if (screen == "sign-in") {
            QVERIFY(user.isLogin);
            QTRY_VERIFY(UserModel::unarchive().isLogin);
        } else if (screen == "registration") {
            QVERIFY(cloud.findAccount(kFreePhone));
        } else if (screen == "registration code" || screen == "phone binding code") {
            QVERIFY(m_fx->cloud().lastCode(kFreePhone));
        } else if (screen == "reset by phone") {
            QCOMPARE(cloud.findAccount(kPhone)->password, QString("Fresh-pass9"));
        } else if (screen == "reset by mail") {
            QVERIFY(m_fx->cloud().lastMail(kMail));
        } else if (screen == "phone binding") {
            QCOMPARE(cloud.findAccount(kMail)->phone, kFreePhone);
        } else if (screen == "logout") {
            QVERIFY(!user.isLogin);
            QTRY_VERIFY(!UserModel::unarchive().isLogin);
        } else if (screen == "profile save") {
            QCOMPARE(user.userNickName, std::optional<QString>("维维"));
            QCOMPARE(cloud.findAccount(kPhone)->nickname, QString("维维"));
        } else if (screen == "bound routers unbind") {
            QVERIFY(!cloud.findBinding(kPhone, kRouter));
            QVERIFY(cloud.findBinding(kMail, kRouter));
        } else if (screen == "router accounts unbind") {
            QVERIFY(!cloud.findBinding(kPhone, kRouter));
            QVERIFY(cloud.findBinding(kMail, kRouter));
            QCOMPARE(SQliteManage::sharedInstance().selectRouterMac(kRouter)->value("Binding").toString(),
                     QString("-1"));
        }
    }

    // ---- the user's ways ------------------------------------------------------------------------------

    // Taps the send button, twice with m_twice.
    void tap(QWidget* button)
    {
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        if (m_twice)
            QTest::mouseClick(button, Qt::LeftButton);
    }
    void tapRight()
    {
        QVERIFY(m_fx->tapNavRightButton());
        if (m_twice)
            m_fx->tapNavRightButton();
    }
    // ask brings up the confirming alert (twice with m_twice); each alert up is confirmed.
    void confirm(const std::function<void()>& ask)
    {
        ask();
        if (m_twice)
            ask();
        QVERIFY(ScreenFixture::topAlert());
        while (ScreenFixture::topAlert())
            QVERIFY(ScreenFixture::answerAlert(1));
    }
    void leave(const QString& way)
    {
        if (way == "root") {
            m_fx->nav()->popToRootViewControllerAnimated(true);
        } else {
            // An unbind leaves the list in edit mode, whose "取消" comes first.
            for (int tries = 0; tries < 2 && m_screen->isOnStack(); ++tries)
                QTest::mouseClick(m_fx->nav()->navigationBar()->findChild<QWidget*>("navLeftButton"), Qt::LeftButton);
        }
        QVERIFY(!m_screen->isOnStack());
    }

    // ---- helpers --------------------------------------------------------------------------------------

    void signIn(const QString& account)
    {
        QCOMPARE(cloudSignIn(account).kinds(), QStringList { "success" });
        UserModel& user = AppState::shared().userInfo;
        user.userName = account;
        user.userPwd = kPassword;
        user.isLogin = true;
        user.archive();
        m_fx->server().clearLog();
    }
    template<class Screen> std::shared_ptr<Screen> open(const char* name)
    {
        auto screen = std::dynamic_pointer_cast<Screen>(ScreenFactory::make(QString::fromLatin1(name)));
        m_fx->show(screen);
        m_fx->settle();
        m_screen = screen;
        return screen;
    }
    std::shared_ptr<EditUserInfoViewController> openProfile()
    {
        return open<EditUserInfoViewController>("EditUserInfoViewController");
    }
    void typeNickname(EditUserInfoViewController* profile, const QString& text)
    {
        auto* cell = qobject_cast<EditUserInfoCell*>(profile->tableView()->cellForRowAtIndexPath({ 0, 0 }));
        TextField* field = cell->content();
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(field, &commit);
        QCOMPARE(profile->dataArray().at(0).at(0)->content.text(), text);
    }
    static BaseTextFieldCell* cellOf(TableView* table, int row)
    {
        return qobject_cast<BaseTextFieldCell*>(table->cellForRowAtIndexPath({ 0, row }));
    }
    // The code button's whole round, answered.
    void askForCode(Button* button, const QString& phone)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        m_fx->settle();
        QVERIFY(m_fx->cloud().lastCode(phone));
        m_fx->server().clearLog();
    }
    // The next request to path waits until m_held is released; the cloud answers it then.
    void hold(const QString& path)
    {
        m_held = std::make_unique<HeldReply>();
        EmulatedCloud* cloud = &m_fx->cloud();
        const EmulatorServer::Handler real = [cloud](const EmulatorServer::Request& r) { return cloud->reply(r); };
        m_fx->server().setHandler(path, m_held->firstOf(real, real));
    }

    std::unique_ptr<ScreenFixture> m_fx;
    std::unique_ptr<HeldReply> m_held;
    std::shared_ptr<BaseViewController> m_screen;
    int m_homes = 0;
    bool m_twice = false;
};

QTEST_MAIN(TestAccountOverlays)
#include "tst_account_overlays.moc"
