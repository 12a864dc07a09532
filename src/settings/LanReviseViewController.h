#pragma once

#include "app/BaseViewController.h"
#include "app/rows/ManageLoginModel.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "service/net/ReplyOutcome.h"
#include "service/records/router/retLANPresult.h"

#include <QList>

#include <memory>

class TableView;

// The router's address on the home network ("LAN设置"), opened by the settings hub. One row, "IP地址",
// starting from the router's current address (routerLanIP). A save, "保存":
//
//   step                 what
//   checks               "非法IP地址" for an empty, malformed or reserved address (first octet 0, 127,
//                        224, 255; last ".0" or "255"); "LAN IP没有修改" for the current one
//   confirmation         "确定" sends, "取消" keeps the row
//   request              "正在保存..." over the stack; "LANIP.asp?" set with "LANIP"
//   saved                "重启中..." through RouterRestartWait of 30 s and the re-check after it, then
//                        home, refreshed, and the router sign-in (isRouterLogin) cleared
//   refused / failed     "设置失败" (also for a failed request)
//
// routerLanIP itself is left as it was: the next read of the router's system information brings the
// new address. A save runs to its end once sent, also when the screen is popped meanwhile.
class LanReviseViewController final : public BaseViewController,
                                      public TableViewDataSource,
                                      public TableViewDelegate,
                                      public AlertViewDelegate
{
    Q_OBJECT
public:
    // How long the router takes to restart its network after a save.
    static constexpr int RestartSeconds = 30;
    static constexpr int RowHeight = 51;

    LanReviseViewController();

    const QList<std::shared_ptr<ManageLoginModel>>& array() const { return m_array; }
    TableView* tableview() const { return m_tableview; }

    // "保存".
    void afterConfigurationFinished(QObject* sender) override;
    void modifyLanByNetWork();
    // AlertViewDelegate: the save confirmation.
    void alertView(AlertView* alertView, int buttonIndex) override;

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
    void saveReplied(const ReplyOutcome<retLANPresult>& outcome, const WriteToken& write);

    QList<std::shared_ptr<ManageLoginModel>> m_array;
    // Inside the screen's view, which the screen owns.
    TableView* m_tableview = nullptr;
};
