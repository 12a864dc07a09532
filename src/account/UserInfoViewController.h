#pragma once

#include "UserInfoRows.h"
#include "app/BaseViewController.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "service/records/cloud/UserCenterDataModel.h"

#include <QPointer>

#include <memory>
#include <optional>

class FeedbackServiceClient;
class QJsonValue;

// The account page the home screen opens by name ("UserInfoViewController"): who is signed in to the
// cloud (rows of UserInfoRows), with the ways to profile editing, the bound routers, feedback, About
// and, for nobody signed in, a new sign-in screen; and the logout button in the table's footer, shown
// only for a signed-in user.
//
// The table shows the rows of UserInfoRows as they were at its last reload, and its data source and
// its taps read that same copy. Each appearance reloads it. The sign-in may change while the table is
// up (a logout of an earlier user centre answering late): the next tap, on a row or on the logout
// button, first reloads the table; it then opens what its row opened only if the table still offers
// that, for the same account ("关于我们" opens About, "解绑路由器" of a signed-out user opens nothing,
// the account row renamed meanwhile by a late profile save still opens the profile).
//
// Each appearance asks for the account information and, on retReason 0, takes the nickname from it
// ("username") for the account the request named, only while that account is still signed in; a
// refusal, a reply without "retLogin" or a failure leaves the rows as they were.
//
// Logout ("退出登录", confirmed by "确定"): "退出中", then by the reply's "retLogout" object:
//   absent                    "路由器无响应"
//   ifSuport 0                "版本不兼容" (then by retLogout as below, which may replace it)
//   retLogout 0               "退出失败"
//   retLogout 1               signed out: isLogin and isAutoLogin cleared, a remote router's isRemote
//                             and isRouterLogin cleared; the record archived (the password stays in
//                             the keychain for the sign-in screen); the stack popped to its root
//   any other retLogout       "无法连接，请检查网络" unless ifSuport 0 said otherwise; still signed in
// After any reply routerRequsetType is local (0); a failed request shows "无法连接，请检查网络" and
// changes nothing. The user record changes whenever a reply comes, as long as the account that was
// logged out is still the one signed in (a reply for an account signed out since, or replaced by
// another, changes and shows nothing); the messages and the pop only while the screen is still on its
// stack. One logout at a time: while it is out, the screen takes no taps and another "确定" sends
// nothing. "确定" sends nothing either when the account the alert asked about is no longer signed in.
//
// Feedback ("一键吐槽") needs Wi-Fi or mobile data ("网络异常" otherwise) and a feedback screen from
// a new FeedbackServiceClient, presented in a stack of its own with a back button that dismisses that
// stack, whether or not the user centre is still there. A feedback screen that arrives after the user
// centre left its stack is not shown.
class UserInfoViewController final : public BaseViewController,
                                     public TableViewDataSource,
                                     public TableViewDelegate,
                                     public AlertViewDelegate
{
    Q_OBJECT
public:
    UserInfoViewController();
    ~UserInfoViewController() override;

    TableView* tableView() const { return m_tableView; }
    // In the table's footer; hidden while nobody is signed in.
    Button* logoutButton() const { return m_logoutButton; }
    // The last account-information reply that came with "retLogin".
    const std::optional<UserCenterDataModel>& model() const { return m_model; }
    // The client of the last feedback tap.
    FeedbackServiceClient* feedbackKit() const { return m_feedbackKit.get(); }

    void requestForCloudAccountInfo();
    // The logout button: asks for confirmation (after a reload, when the sign-in changed under it).
    void outBtnPressed();
    // The logout reply; see the class comment.
    void parseResultData(const QJsonValue& reply);

    void jumpToEditUserInfoVC();
    void jumpToUnwrapRouterVC();
    void jumpToLeaveMessageVC();
    void jumpToAboutVC();
    void jumpToLoginVC();

    // AlertViewDelegate: the logout confirmation.
    void alertView(AlertView* alertView, int buttonIndex) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // TableViewDataSource
    int numberOfSections(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& path) override;
    // TableViewDelegate
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& path) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& path) override;

private:
    // The rows as the user record gives them now, shown.
    void reloadRows();
    bool showsCurrentRows() const;
    void accountInfoAnswered(const QJsonValue& reply, const std::optional<QString>& account);
    void logoutAnswered(const QJsonValue& reply, const std::optional<QString>& account);
    void presentFeedback(std::shared_ptr<ViewController> feedback);
    void push(std::shared_ptr<ViewController> screen);

    QPointer<TableView> m_tableView;
    QPointer<QWidget> m_footer;
    QPointer<Button> m_logoutButton;
    std::optional<UserCenterDataModel> m_model;
    // What the table shows, and for whom (SignedInAccount), as of its last reload.
    UserInfoRows::Sections m_shown;
    std::optional<QString> m_shownAccount;
    bool m_shownSignedIn = false;
    std::unique_ptr<FeedbackServiceClient> m_feedbackKit;
};
