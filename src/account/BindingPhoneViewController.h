#pragma once

#include "BaseTextFieldDelegate.h"
#include "app/BaseViewController.h"
#include "app/rows/BaseFieldObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "service/loaders/VerificationCodeFlow.h"

#include <QList>
#include <QPointer>
#include <QVariant>

#include <memory>
#include <optional>

class QJsonValue;

// "绑定手机号": binds a mobile number to the signed-in cloud account (one registered by e-mail), with
// an SMS code. Row 0 is the number, row 1 the code with its "获取验证码" button, whose flow sends the
// code without the registration's phone-status check. W × H is the screen, the header sized as
// fractions of a 320 × 568 design:
//
//   view          frame
//   header        (0, 0, W, H × 270/568); an orange panel H × 250/568 high
//   picture       W/2 wide, centred, at y H × 45/568, H × 160/568 high ("cloud_binding")
//   header text   (0, H × 220/568, W, H × 20/568), white, system font 14, centred
//   footer        60 high; the button "绑 定" at (0, 20, W, 0.159375 × W), white, orange title
//
// "绑 定" checks the rows (verificationInputInfo) and shows the first failure; then "提交中" and
// "login/bindPhoneNb" with the account's name and stored password (Base64). Without a stored name or
// password nothing is sent ("密码不正确"). The reply's "retLogin":
//   retState ≠ 1 (none too)   "无法连接，请检查网络"
//   retReason 0               the screen pops, then "Notifi_Binding_Phone" is posted
//   retReason 1 … 5           its message
//   any other retReason       "无法连接，请检查网络" (rather than leave "提交中" up)
// A failed request shows "无法连接，请检查网络". A binding answered after the user left still posts
// "Notifi_Binding_Phone" but shows nothing and pops nothing; one answered once its account is no longer
// the one signed in (SignedInAccount) posts nothing either. One binding at a time: while it is out, the
// form takes no taps and a second "绑 定" sends nothing.
//
// With the keyboard up the table moves up by 20 + 40 × the first focused row (100 with none), and
// back when it goes; moving between the fields does not move it. Either way, as far as needed for the
// edited row (the code row with its "获取验证码") to show above the keyboard's "完成" bar (moveInSight).
class BindingPhoneViewController final : public BaseViewController,
                                         public TableViewDataSource,
                                         public TableViewDelegate,
                                         public BaseTextFieldDelegate,
                                         public VerificationCodeFlow::Host
{
    Q_OBJECT
public:
    BindingPhoneViewController();
    ~BindingPhoneViewController() override;

    TableView* tableview() const { return m_tableview; }
    Button* bindButton() const { return m_bindButton; }
    const QList<std::shared_ptr<BaseFieldObject>>& array() const { return m_array; }
    VerificationCodeFlow* flow() const { return m_flow.get(); }
    double lastKeyboardY() const { return m_lastKeyboardY; }

    // The first failing message for these entries, or the empty text when both pass.
    static QString verificationInputInfo(const QString& phone, const QString& code);
    // The footer button.
    void commitRegister();
    // Moves the table clear of the keyboard; an end frame whose top equals the last one changes nothing.
    void keyboardWillChangeFrame(const QVariant& notification);
    void endEdit();

    // BaseTextFieldDelegate
    void changeButtonStuatsOn() override;
    void changeButtonStuatsOff() override;

    // VerificationCodeFlow::Host
    QString phoneNumber() override;
    QObject* codeButton() override;
    void applyButtonLook(QObject* button, const VerificationCodeFlow::ButtonLook& look) override;
    void showOverlay(VerificationCodeFlow::Overlay overlay, const QString& text) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // TableViewDataSource
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& path) override;
    // TableViewDelegate
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& path) override;
    void scrollViewWillBeginDragging(TableView* tableView) override;

private:
    void bindingAnswered(const QJsonValue& reply, const std::optional<QString>& account);
    void initTableView();
    QWidget* makeHeader() const;
    void layoutTable();

    QPointer<TableView> m_tableview;
    QPointer<Button> m_bindButton;
    QList<std::shared_ptr<BaseFieldObject>> m_array;
    std::shared_ptr<VerificationCodeFlow> m_flow;
    double m_lastKeyboardY = 0;
    // The table's vertical translation.
    double m_transformY = 0;
};
