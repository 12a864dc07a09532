#pragma once

#include "app/BaseViewController.h"
#include "app/rows/ManagePasswordModel.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "service/net/ReplyOutcome.h"

#include <QJsonValue>
#include <QList>

#include <memory>
#include <optional>

class AccountResultModel;
class TableView;

// Changes the router's admin password ("routeradminsetup.asp?" set), opened by the settings hub, the
// home screen and the one-key check. Rows: old password, new password, confirmation.
//
// "保存" runs checkPassword (first failure wins, nothing is sent), then the request:
//
// | outcome                          | events (+ PHY_ADMIN_MODIFY_* twin)  | then                          |
// |----------------------------------|-------------------------------------|-------------------------------|
// | sent                             | ADMM_MODIFY_START (+ START)         | "正在保存..."                  |
// | changed (result 1)               | ADMM_MODIFY_SUCCESS (+ SUCCESS)     | routerPwd and store, back     |
// | refused, ErrorCode 4011          | ADMM_MODIFY_FAIL (+ FAIL)           | "密码错误"                     |
// | refused otherwise, no wrapper    | ADMM_MODIFY_FAIL (+ FAIL)           | "设置失败"                     |
// | request failed                   | ADMM_MODIFY_FAIL_NOCALLBACK (+ FAIL)| "设置超时"                     |
// | old password not the stored one  | ADMM_MODIFY_FAIL_SPWERROR (no twin) | "原密码错误", nothing sent     |
//
// The twins are sent only with isOneKeyCheckLogin. After a change routerPwd holds the new password in
// Base64 and the local store's row the new password (sealed) beside its own nickname, so the next
// automatic sign-in uses it; the phone stays signed in. A change answered after the screen was left
// still stores its result; only the screen's messages and moves are skipped. The result is the router's
// it was sent to: answered once the app manages another router, it goes to that router's row in the
// store only.
class RouterAdminAccountViewController final : public BaseViewController,
                                               public TableViewDataSource,
                                               public TableViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(bool isOneKeyCheckLogin READ isOneKeyCheckLogin WRITE setIsOneKeyCheckLogin)
public:
    static constexpr int RowHeight = 51;

    RouterAdminAccountViewController();

    // Opened by the one-key check: every start, success and failure event gets its twin.
    bool isOneKeyCheckLogin() const { return m_isOneKeyCheckLogin; }
    void setIsOneKeyCheckLogin(bool on) { m_isOneKeyCheckLogin = on; }

    // YES when the form may be sent; otherwise its message is shown.
    bool checkPassword();
    // "保存".
    void afterConfigurationFinished(QObject* sender) override;

    QList<std::shared_ptr<ManagePasswordModel>> dataArray() const { return m_dataArray; }
    TableView* tableView() const { return m_tableView; }

    // TableViewDataSource
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // TableViewDelegate
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    QString content(int row) const;
    // The event, and its twin when opened by the one-key check.
    void event(const QString& own, const QString& twin) const;
    // A change as sent: the router's MAC and admin name then, and the new password.
    struct Changed
    {
        QString routerMac;
        std::optional<QString> userName;
        QString newPassword;
    };
    void replied(const ReplyOutcome<AccountResultModel>& outcome, const Changed& changed);
    void storeNewPassword(const Changed& changed) const;

    QList<std::shared_ptr<ManagePasswordModel>> m_dataArray;
    bool m_isOneKeyCheckLogin = false;
    // Inside the screen's view, which the screen owns.
    TableView* m_tableView = nullptr;
};
