#pragma once

#include "BaseTextFieldDelegate.h"
#include "app/BaseViewController.h"
#include "app/rows/BaseFieldObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "service/loaders/VerificationCodeFlow.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class BaseTextFieldCell;
class QJsonValue;

// A new password for a cloud account, on two pages under the tabs "通过手机" and "通过邮箱": by phone
// (number, SMS code, the new password twice, in one request) or by e-mail (the service mails a reset
// link). Pushed by the sign-in screen's "忘记密码？"; nothing is stored on the phone.
//
// Layout (W screen width, H screen height; the view is the height the stack gives it under its bar):
//   tabs                 addTabBar at the top, tags 8001 and 8002
//   scrollView           (0, 44, W, view height − 44), paging, no bounce, content 2W wide
//   tableView1, 2        (0, 10) and (W, 10) in it, W wide, its height − 60; rows 51 high
//   footers              70 high, clear, a white button (0, 20, W, 0.159375 W), orange bold 18:
//                        "提 交" (commitRegister) and "发送邮件" (commitEmailRegister)
// A tab tap shows its page at once; a page that comes to rest after a swipe selects its tab. Both a
// page come to rest and a tap anywhere on the view (which also ends editing) set the view's frame to
// (0, 60, W, H) in window coordinates, as the phone measures it: 4 points up under the bar. Editing a
// field lays tableView1 out at (0, 0, W, H) over 0.3 s; it scrolls only as far as the edited phone row
// needs to show above the keyboard and its "完成" bar (at 375 × 667 and 320 × 568 never), so a row in
// sight moves nothing and no row goes up under the tabs.
//
// The code comes through a VerificationCodeFlow with Config::passwordReset(). The phone reset checks
// the rows in verificationInputInfo's order; then "提交中", "CLOUDUSER_RESETPW" and
// "login/resetPhonePsw". Its reply ("retLogin"):
//   retState ≠ 1 (or unreadable)   "无法连接，请检查网络", no event
//   retState 1                     "CLOUDUSER_RESETPW_SUCCESS" for activeCode 0, else
//                                  "CLOUDUSER_RESETPW_FAIL"; then 0 pops back (no message),
//                                  1 "该账号未注册", 2 "验证码不正确", 3 "验证码已失效，请重新获取",
//                                  any other "无法连接，请检查网络" (rather than leaving "提交中" up)
//   a failed request               "无法连接，请检查网络"
// The e-mail reset shows "提交中" first, then checks the address (empty: "邮箱地址不能为空", malformed:
// "请输入正确的邮箱地址"), then "login/reset?" with "loginMail". Its reply, by activeCode:
//   0   activeSta not 0: success "邮件已发送，请查看邮件重置密码"; activeSta 0: "重置密码失败"
//   1 "邮箱地址未注册", 2 "该帐号未激活", 3 "重置密码失败"
//   any other (negative too), or a failed request: "无法连接，请检查网络"
// The screen stays after any e-mail reply. One reset at a time: while one is out, the form takes no
// taps and another "提 交" or "发送邮件" sends nothing. A reply that comes after the screen has left its
// stack still sends its events but shows nothing and moves no screen.
class ResetPasswordViewController final : public BaseViewController,
                                          public TableViewDataSource,
                                          public TableViewDelegate,
                                          public ScrollViewDelegate,
                                          public BaseTextFieldDelegate,
                                          public VerificationCodeFlow::Host
{
    Q_OBJECT
public:
    enum PhoneRow { PhoneNumberRow = 0, CodeRow, PasswordRow, ConfirmRow, PhoneRowCount };
    static constexpr qint64 PhoneTabTag = 8001;
    static constexpr qint64 EmailTabTag = 8002;

    ResetPasswordViewController();
    ~ResetPasswordViewController() override;

    const QList<Button*>& btnArray() const { return m_btnArray; }
    ScrollView* scrollView() const { return m_scrollView; }
    TableView* tableView1() const { return m_tableView1; }
    TableView* tableView2() const { return m_tableView2; }
    const QList<std::shared_ptr<BaseFieldObject>>& phoneArray() const { return m_phoneArray; }
    const QList<std::shared_ptr<BaseFieldObject>>& emailArray() const { return m_emailArray; }
    // The phone form's rows: every row height, and the code flow's phone row, are read from here.
    const QList<std::shared_ptr<BaseFieldObject>>& array() const { return m_phoneArray; }
    int pageIndex() const { return m_pageIndex; }
    Button* commitButton() const { return m_commitButton; }
    Button* emailButton() const { return m_emailButton; }
    const std::shared_ptr<VerificationCodeFlow>& flow() const { return m_flow; }
    // The cell of a row of tableView1 or tableView2, while it is in view.
    static BaseTextFieldCell* cell(TableView* table, int row);

    // The first failing message for the phone form, or the empty text when all pass. Lengths count
    // characters.
    static QString verificationInputInfo(const std::optional<QString>& phone, const std::optional<QString>& seccode,
                                         const std::optional<QString>& pwd, const std::optional<QString>& confirmPwd);

    void BtnClick(Button* sender);
    void commitRegister();
    void commitEmailRegister();
    void requestForResetPwd(const QString& email);
    void endEdit();

    // BaseTextFieldDelegate
    void comeTextFieldDidBeginEditing(QTextField* textField) override;
    void changeButtonStuatsOn() override;
    void changeButtonStuatsOff() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // TableViewDataSource
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& path) override;
    // TableViewDelegate
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& path) override;
    void scrollViewWillBeginDragging(TableView* tableView) override;
    // ScrollViewDelegate
    void scrollViewDidEndDecelerating(ScrollView* scrollView) override;

    // VerificationCodeFlow::Host
    QString phoneNumber() override;
    QObject* codeButton() override;
    void applyButtonLook(QObject* button, const VerificationCodeFlow::ButtonLook& look) override;
    void showOverlay(VerificationCodeFlow::Overlay overlay, const QString& text) override;

private:
    TableView* makeTable(int x);
    Button* addFooter(TableView* table, const QString& title);
    void initRows();
    // The view's frame as the tap and the page change set it.
    void resetViewFrame();
    void phoneResetAnswered(const QJsonValue& reply);
    void emailResetAnswered(const QJsonValue& reply);

    QList<Button*> m_btnArray;
    QPointer<ScrollView> m_scrollView;
    QPointer<TableView> m_tableView1;
    QPointer<TableView> m_tableView2;
    QPointer<Button> m_commitButton;
    QPointer<Button> m_emailButton;
    QList<std::shared_ptr<BaseFieldObject>> m_phoneArray;
    QList<std::shared_ptr<BaseFieldObject>> m_emailArray;
    int m_pageIndex = 0;
    std::shared_ptr<VerificationCodeFlow> m_flow;
};
