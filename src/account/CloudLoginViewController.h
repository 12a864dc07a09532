#pragma once

#include "LoginFooterView.h"
#include "LoginFooterViewDelegate.h"
#include "app/BaseViewController.h"
#include "app/rows/LoginViewModel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QJsonValue;

// The window's first screen: signs in to the cloud account with a phone number or e-mail address and
// a password, signs in by itself once with the stored account when first loaded, and leads to
// registration, password reset and local management. A sign-in or the local entry pushes the home
// screen, titled "Vestaro路由".
//
// Form sign-in ("登录"): the fields are checked in verificationInputInfo's order and the first failure
// is shown; otherwise "正在登录..." and the request. Its reply does two things independently:
//   loginSta 1    "CLOUDUSER_LOGIN_SUCCESS"; userInfo gets the typed name and password, isLogin and
//                 isAutoLogin; archived on the next turn of the event loop (the keychain blocks, and
//                 not inside the reply); the home screen is pushed
//   retReason     0 or absent: overlay dismissed; 1, 2 "用户名或密码不正确" (each its own event);
//                 3 "账号已经被登录"; 4 "用户名格式不正确"; 5 "用户需激活"; any other:
//                 "CLOUDUSER_LOGIN_FAIL_NOCALLBACK" and "无法连接，请检查网络", so no status is left
//                 spinning
// A failed or unreadable reply shows "无法连接，请检查网络". One sign-in at a time: while one is out, the
// form takes no taps and a second "登录" sends nothing.
//
// Automatic sign-in (first load only): only with isAutoLogin and both a stored name and password
// (an empty text counts as stored); adds "appID" and "clientID"; loginSta 1 marks the record signed
// in, archives it and goes home. Anything else changes nothing and shows nothing. So does a success
// that comes after the user moved on: this screen no longer the top of its stack (local management
// chosen, another screen opened) or the sign-in changed since it was sent (signed in by hand).
//
// The home screen is pushed only while this screen is the top of its stack, so late or repeated
// successes never stack a second one; each of the form's still updates and archives the record.
class CloudLoginViewController final : public BaseViewController,
                                       public TableViewDataSource,
                                       public TableViewDelegate,
                                       public LoginFooterViewDelegate
{
    Q_OBJECT
public:
    CloudLoginViewController();
    ~CloudLoginViewController() override;

    TableView* tableview() const { return m_tableview; }
    LoginFooterView* footerView() const { return m_footer; }
    const QList<std::shared_ptr<LoginViewModel>>& array() const { return m_array; }

    // The first failing message for these inputs, or the empty text when all pass. "vorpl" as the
    // name sends "CLOUDUSER_LOGIN_FAIL_ID_ADMIN" and checking goes on.
    static QString verificationInputInfo(const std::optional<QString>& userName, const std::optional<QString>& pwd);

    void cloundAutoLoginByRequest();
    void requestForLogin();
    void jumpMainVC();
    void jumpToCloudRegisterVC();
    void getLoginData();
    void initTableView();
    // Moves the table clear of the keyboard: 0 when it went away, else −(60 + 40 × first focused row),
    // or −100 with no row focused. An end frame whose top equals the last one changes nothing.
    void keyboardWillChangeFrame(const QVariant& notification);
    // Ends editing anywhere in the screen.
    void endEdit();

    // LoginFooterViewDelegate
    void loginFooterViewLoginClicked(LoginFooterView* footer, Button* sender) override;
    void loginFooterViewRegisterClicked(LoginFooterView* footer, Button* sender) override;
    void loginFooterViewResetClicked(LoginFooterView* footer, Button* sender) override;
    void loginFooterViewLocalClicked(LoginFooterView* footer, Button* sender) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // TableViewDataSource
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& path) override;
    // TableViewDelegate
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& path) override;
    void scrollViewWillBeginDragging(TableView* tableView) override;

private:
    void loginAnswered(const QJsonValue& reply, const QString& userName, const QString& pwd);
    // before: the signed-in account (SignedInAccount) when the automatic sign-in was sent.
    void autoLoginAnswered(const QJsonValue& reply, const QString& userName, const QString& pwd,
                           const std::optional<QString>& before);
    // The record takes a signed-in account; the nickname of another account does not stay with it.
    static void signInUser(const QString& userName, const QString& pwd);
    void layoutTable();

    QPointer<TableView> m_tableview;
    QPointer<LoginFooterView> m_footer;
    QList<std::shared_ptr<LoginViewModel>> m_array;
    double m_lastKeyboardY = 0;
    // The table's vertical translation.
    double m_transformY = 0;
};
