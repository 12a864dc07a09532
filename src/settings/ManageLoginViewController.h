#pragma once

#include "app/BaseViewController.h"
#include "app/rows/ManageLoginModel.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "service/loaders/RouterBackupManageDelegate.h"

#include <QJsonValue>
#include <QList>

#include <memory>
#include <optional>

class Button;
class QLabel;
class TableView;
class TextField;

// The administrator sign-in to the managed router over its local pages, opened by the home screen.
// The form has two rows, the admin password (row 0) and the router's name as the app shows it (row 1,
// kept only in the local store). Laid out on the 320 × 568 reference screen, scaled by the screen.
//
// After a sign-in the screen records the credentials (the password reaches the store only through
// its upsert, which seals it), then:
//
// | router                                        | next                                            |
// |-----------------------------------------------|-------------------------------------------------|
// | reached remotely, or not in its first login   | back to the previous screen                     |
// | first login, a settings backup stored         | "恢复" prompt: "确定" restores, "取消" the wizard |
// | first login, no backup                        | setup wizard step 1                             |
// | restore succeeded                             | 1 s later: isFristLogin cleared for the         |
// |                                               | restored router (by its MAC), home              |
// | restore failed                                | "备份恢复失败", 1 s later the wizard            |
//
// With a cloud user signed in, the router is also bound to the account without a word
// (ManageLoginBinding); that runs on after the screen is gone. The typed password goes only to the
// screen's router (screenRouter()), once the router at the address has named itself as that router: when
// another router answers there, the app switches to it and nothing is sent. A sign-in answered once the
// app manages another router only stores the password for the router it opened.
class ManageLoginViewController final : public BaseViewController,
                                        public TableViewDataSource,
                                        public TableViewDelegate,
                                        public TextFieldDelegate,
                                        public AlertViewDelegate,
                                        public RouterBackupManageDelegate
{
    Q_OBJECT
public:
    // The table's height minus this while no keyboard has said its own.
    static constexpr int AssumedKeyboardHeight = 220;

    ManageLoginViewController();
    ~ManageLoginViewController() override;

    // The start name: the stored nickname, else the router model.
    QString routerNameByDB() const;
    void initCellData();
    void LoginBtnPressed();
    void routerLonginRequest(const std::shared_ptr<ManageLoginModel>& pwdRow);
    // The password's message, empty when it may be sent. The user name takes no part.
    static QString verificationInputInfo(const QString& userName, const QString& pwd);
    // Keeps the typed name and password as the router's row in the store.
    void insertRouterInfoToDB(const QString& routerMac, const QString& userName);
    void showFirstSettingView();
    void recoveyBackUpData();
    void jumpToSettingNetWorkVC();
    void endEdit();

    QList<std::shared_ptr<ManageLoginModel>> dataArray() const { return m_dataArray; }
    QString routerNickNameByDB() const { return m_routerNickNameByDB; }
    int keyboardHeight() const { return m_keyboardHeight; }
    TableView* tableView() const { return m_tableView; }
    QWidget* headerView() const { return m_headerView; }
    QLabel* modelLabel() const { return m_modelLabel; }
    Button* loginBtn() const { return m_loginBtn; }

    // TableViewDataSource
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // TableViewDelegate
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(TableView* tableView) override;
    // TextFieldDelegate
    void didBeginEditing(TextField* field) override;
    bool shouldReturn(TextField* field) override;
    // AlertViewDelegate
    void alertView(AlertView* alertView, int buttonIndex) override;
    // RouterBackupManageDelegate
    void recoveyDataBySuccess() override;
    void recoveyDataByFail() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buildHeader();
    void buildFooter();
    void loginReplied(const QJsonValue& reply, const std::optional<QString>& routerMac, const QString& userName,
                      const QString& pwd);
    void setTableHeight(int height);

    QList<std::shared_ptr<ManageLoginModel>> m_dataArray;
    QString m_routerNickNameByDB;
    qint32 m_keyboardHeight = 0;
    // Inside the screen's view, which the screen owns.
    TableView* m_tableView = nullptr;
    QWidget* m_headerView = nullptr;
    QLabel* m_modelLabel = nullptr;
    Button* m_loginBtn = nullptr;
    // The restore under way, until its end has been shown; and this screen, held for it meanwhile.
    WriteToken m_restoreWrite;
    std::shared_ptr<ViewController> m_restoreHold;
    // The restore succeeded and the screen goes home: its message stays for the home screen.
    bool m_restored = false;
};
