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
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class BaseTextFieldCell;
class QJsonValue;

// Creates a cloud account for a mobile phone number: phone, SMS code, password twice and a nickname,
// the code got through the VerificationCodeFlow with the registration's values. Pushed by the sign-in
// screen's "注册"; a registration that goes through pops back to it.
//
// "提交" checks the rows in verificationInputInfo's order and shows the first failure; otherwise
// "注册中", "CLOUDUSER_REGISTER" and "login/registerByPhoneNb". The reply ("retLogin"):
//   retState ≠ 1 (or an unreadable reply)   "无法连接，请检查网络", no event
//   retState 1                              "CLOUDUSER_REGISTER_SUCCESS" for retReason 0, else
//                                           "CLOUDUSER_REGISTER_FAIL"; then by retReason:
//     0   pop back, no message
//     1   "手机号已经注册并激活"
//     2   "CLOUDUSER_REGISTER_FAIL_VCODE_ERROR", "验证码错误"
//     3   "CLOUDUSER_REGISTER_FAIL_VCODE_NOGET", "未先获取验证码"
//     4   "CLOUDUSER_REGISTER_FAIL_VCODE_EXPIRED", "验证码已经失效,请重新获取"
//     any other: "无法连接，请检查网络" (rather than leaving "注册中" up)
//   a failed request                        "CLOUDUSER_REGISTER_FAIL_VCODE_NOCALLBACK", "无法连接，请检查网络"
// Nothing is stored on the phone. One registration at a time: while it is out, the form takes no taps
// and a second "提交" sends nothing. A reply that comes after the screen has left its stack still sends
// its events but shows nothing and moves no screen.
class RegisterViewController final : public BaseViewController,
                                     public TableViewDataSource,
                                     public TableViewDelegate,
                                     public BaseTextFieldDelegate,
                                     public VerificationCodeFlow::Host
{
    Q_OBJECT
public:
    // Row indexes of the form.
    enum Row { PhoneRow = 0, CodeRow, PasswordRow, ConfirmRow, NickNameRow, RowCount };

    RegisterViewController();
    ~RegisterViewController() override;

    TableView* tableview() const { return m_tableview; }
    const QList<std::shared_ptr<BaseFieldObject>>& array() const { return m_array; }
    Button* commitButton() const { return m_commitButton; }
    const std::shared_ptr<VerificationCodeFlow>& flow() const { return m_flow; }
    // The cell of a row, while it is in view.
    BaseTextFieldCell* cell(int row) const;

    // The first failing message for these inputs, or the empty text when all pass. Lengths count
    // characters, the nickname's UTF-8 bytes. The area is not checked.
    static QString verificationInputInfo(const std::optional<QString>& phone, const std::optional<QString>& seccode,
                                         const std::optional<QString>& pwd, const std::optional<QString>& confirmPwd,
                                         const std::optional<QString>& nickName, const std::optional<QString>& area);

    void initTableView();
    void initTableCellData();
    void commitRegister();
    // Moves the whole view clear of the keyboard: 0 when it went away, else −(20 + 40 × first focused
    // row), or −100 with no row focused. An end frame whose top equals the last one changes nothing.
    void keyboardWillChangeFrame(const QVariant& notification);
    void endEdit();

    // BaseTextFieldDelegate
    void changeButtonStuatsOn() override;
    void changeButtonStuatsOff() override;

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

    // VerificationCodeFlow::Host
    QString phoneNumber() override;
    QObject* codeButton() override;
    void applyButtonLook(QObject* button, const VerificationCodeFlow::ButtonLook& look) override;
    void showOverlay(VerificationCodeFlow::Overlay overlay, const QString& text) override;

private:
    void registerAnswered(const QJsonValue& reply);
    void registerFailed();
    void layoutView();

    QPointer<TableView> m_tableview;
    QPointer<Button> m_commitButton;
    QList<std::shared_ptr<BaseFieldObject>> m_array;
    std::shared_ptr<VerificationCodeFlow> m_flow;
    double m_lastKeyboardY = 0;
};
