#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "service/records/cloud/UserCenterDataModel.h"

#include <QList>
#include <QPointer>
#include <QVariant>

#include <memory>
#include <optional>

class QJsonValue;

// "编辑资料": the signed-in account's nickname, phone number and e-mail address; the nickname and the
// password change in one save ("保存"), and an account without a phone number binds one from the phone
// row ("BindingPhoneViewController"). The user centre opens it by name ("EditUserInfoViewController").
//
//   section "基本信息"   昵称 (editable), 手机号, and 邮箱 when the account has an e-mail address
//   section "修改密码"   原密码, 新密码, 确认新密码 (hidden text, each with the password eye)
//
// The rows start empty and are filled from the account information ("加载中"; a refusal, a reply
// without "retLogin" or a failure shows "连接路由器失败，请重试。"). A binding ("Notifi_Binding_Phone")
// rebuilds the rows empty and loads them again.
//
// Save: the entries are checked in verificationInputInfo's order and the first failure is shown;
// then "login/modifyAccountDetails?" with the nickname and, when an old password is given, the old
// and the new one in Base64 (both empty otherwise), with no overlay while it runs. The reply's
// "retLogin" status:
//   0                   "更新成功"; userNickName takes the nickname and, with a new password,
//                       userPwd and the keychain take it (the defaults record is not written); the
//                       screen pops
//   any other, or none  "数据请求失败"; nothing changes (an absent status is not read as 0)
// A failed request shows "无法连接，请检查网络". A save answered after the user left still stores its
// result but shows nothing and pops nothing. One save at a time: while it is out, the screen and "保存"
// take no taps.
//
// Every answer, of the load and of the save, belongs to the account signed in when it was sent
// (SignedInAccount): once that account is signed out, or another one is signed in, it changes nothing
// (rows, nickname, password, keychain) and shows nothing.
//
// With the keyboard up the table moves up by 60 for the nickname row and by 100 otherwise, as far as
// the edited row stays in sight between the bar and the keyboard's "完成" bar (moveInSight), and back
// when it goes; a drag ends editing.
class EditUserInfoViewController final : public BaseViewController, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT
public:
    using Row = std::shared_ptr<UserCenterDataModel>;

    EditUserInfoViewController();
    ~EditUserInfoViewController() override;

    TableView* tableView() const { return m_tableView; }
    // The rows of section 0 and section 1.
    const QList<QList<Row>>& dataArray() const { return m_dataArray; }
    // The last account-information reply that came with "retLogin".
    const std::optional<UserCenterDataModel>& model() const { return m_model; }
    // The account has no phone number: the phone row opens phone binding.
    bool isBingdingPhone() const { return m_isBingdingPhone; }
    double lastKeyboardY() const { return m_lastKeyboardY; }

    // Builds the empty rows and reloads the table.
    void initCellData();
    void requestForCloudAccountInfo();
    // Fills the rows from an account-information record.
    void showTableData(const UserCenterDataModel& record);
    // Empty rows, then the account information again.
    void refreshTableView();
    // The first failing message for these entries (nickname, old, new and repeated new password), or
    // the empty text when all pass.
    QString verificationInputInfo(const QString& nickname, const QString& pwd, const QString& newPwd,
                                  const QString& confirmPwd) const;
    // The save.
    void afterConfigurationFinished(QObject* sender) override;
    void keyboardWillChangeFrame(const QVariant& notification);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // TableViewDataSource
    int numberOfSections(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& path) override;
    // TableViewDelegate
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& path) override;
    std::optional<int> heightForHeaderInSection(TableView* tableView, int section) override;
    QWidget* viewForHeaderInSection(TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& path) override;
    void scrollViewWillBeginDragging(TableView* tableView) override;

private:
    // Whether an answer to a request sent for account (SignedInAccount) may still change and show
    // anything; when not, a status of ours is taken down.
    bool answersFor(const std::optional<QString>& account);
    void accountInfoAnswered(const QJsonValue& reply, const std::optional<QString>& account);
    void saveAnswered(const QJsonValue& reply, const std::optional<QString>& account, const QString& nickname,
                      const std::optional<QString>& newPwd);
    void appendEmailRow(const QString& email);
    QString contentAt(int section, int row) const;
    void layoutTable();
    void endEdit();

    QPointer<TableView> m_tableView;
    QList<QList<Row>> m_dataArray;
    std::optional<UserCenterDataModel> m_model;
    bool m_isBingdingPhone = false;
    double m_lastKeyboardY = 0;
    // The table's vertical translation.
    double m_transformY = 0;
};
