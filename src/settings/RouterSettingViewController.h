#pragma once

#include "app/BaseViewController.h"
#include "app/rows/RouterSettingModel.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "service/loaders/RouterBackupManageDelegate.h"

#include <QJsonValue>
#include <QList>
#include <QPointer>

#include <optional>

class Button;
class TableView;

// "路由设置": the menu of the router's settings. Rows depend on the managed router's capabilities and on
// whether it is reached remotely; most open a settings screen, "重启路由器" and "恢复出厂设置" run here.
// clang-format off
//
// | flow    | step                          | what                                                       |
// |---------|-------------------------------|------------------------------------------------------------|
// | reboot  | alert 2002 "确定"              | "加载中...", REBOOT_START_CONFIRM, "reboot.asp?" reboot     |
// |         | Rebootresult 1                | SEND_SUCCESS, "重启中...", local and signed out, 60 s wait  |
// |         | other result, no wrapper      | SEND_FAIL, "设置失败", nothing else changes                  |
// |         | request failed                | SEND_FAIL, "设置超时"                                        |
// | reset   | alert 2001 "确定"              | "备份中", backup; stored → alert 2003, failed → "备份失败"   |
// |         | alert 2001 "取消"              | alert 2003 at once                                          |
// |         | alert 2003 "确定"              | "加载中...", RESET_START_CONFIRM, "loaddefault.asp?"        |
// |         | Restoreresult 1               | SEND_SUCCESS, local and signed out, "重启中...", 30 s wait   |
// |         | other reply / request failed  | SEND_FAIL, "设置失败" / "设置超时"                            |
// | waits   | the re-check ended            | home refreshed, isRouterLogin NO                            |
//
// clang-format on
//
// A flow under way runs to its end after the screen is covered or popped; only what it would show or
// move is skipped then (a popped screen's backup asks no confirmation). The firmware row's detail
// "当前已是最新版" appears only once the cloud has said there is no newer firmware.
class RouterSettingViewController final : public BaseViewController,
                                          public TableViewDataSource,
                                          public TableViewDelegate,
                                          public AlertViewDelegate,
                                          public RouterBackupManageDelegate
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 51;
    static constexpr int BackupAlertTag = 2001;
    static constexpr int RebootAlertTag = 2002;
    static constexpr int RecoveryAlertTag = 2003;
    static constexpr int RebootWaitSeconds = 60;
    static constexpr int ResetWaitSeconds = 30;

    RouterSettingViewController();
    ~RouterSettingViewController() override;

    const QList<QList<RouterSettingModel>>& dataArray() const { return m_dataArray; }
    TableView* tableView() const { return m_tableView; }
    // "高级设置", or null when the router has no channel settings.
    Button* rightBtn() const;

    void initRouterData();
    void refreshTableView();
    // "高级设置".
    void afterConfigurationFinished(QObject* sender) override;
    void alertByBackUpData();
    void alertByReboot();
    void alertByRecovery();
    void reboot();
    void restore();
    // The router is treated as local and signed out.
    static void initRouter();

    // TableViewDataSource
    int numberOfSections(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // TableViewDelegate
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // AlertViewDelegate
    void alertView(AlertView* alertView, int buttonIndex) override;
    // RouterBackupManageDelegate
    void backupDataBySuccess() override;
    void backupDataByFail() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void openRow(const QString& title);
    void updateRouter();
    void firmwareReplied(const QJsonValue& reply);
    void waitForRestart(int seconds, const WriteToken& write);

    QList<QList<RouterSettingModel>> m_dataArray;
    // Detail of "路由器升级": set once the cloud said no newer firmware exists.
    bool m_firmwareLatest = false;
    QPointer<Button> m_rightBtn;
    // The backup before a reset, until it has ended.
    WriteToken m_backupWrite;
    // Inside the screen's view, which the screen owns.
    TableView* m_tableView = nullptr;
};
