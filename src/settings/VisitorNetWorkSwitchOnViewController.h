#pragma once

#include "SettingWiFiCellDelegate.h"
#include "VisitorNetworkForm.h"
#include "app/BaseViewController.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QJsonValue>
#include <QPointer>

class Button;
class TableView;

// The router's guest Wi-Fi ("访客网络"), opened by the home screen: a switch, and while it is on the
// network's name and password (VisitorNetworkForm). Loads again when "Notifi_Visitor" is posted.
//
//   user action                               what happens
//   turns it on, or off while the router      the form and "保存" follow the switch; nothing is sent
//   has it off
//   turns it off while the router has it on   "开关访客网络需要重启无线网络…": "确定" sends it off at
//                                             once, "取消" shows it on again
//   "保存"                                     the form's checks, then "该操作将导致路由器重启…":
//                                             "确定" sends; nothing while a load is out
//
// Each "确定" sends the pairs its alert asked about; a reload while it is open changes the form only.
//
// A send: "VISITOR_TURN_<ON|OFF>_CONFIRM" (the switch at sending), "加载中..." over the stack,
// "GuestNetwork.asp?" set; saved → "_SEND_SUCCESS", "重启中...", RouterRestartWait of 25 s, then home,
// refreshed, the router sign-in (isRouterLogin) cleared; refused → "_SEND_FAIL", "设置失败"; no answer
// → "_SEND_FAIL", "无法连接，请检查网络". A send runs to its end when the screen is popped meanwhile; a
// screen no longer on a stack only shows nothing and moves no screen.
class VisitorNetWorkSwitchOnViewController final : public BaseViewController,
                                                   public TableViewDataSource,
                                                   public TableViewDelegate,
                                                   public SettingWiFiCellDelegate,
                                                   public AlertViewDelegate
{
    Q_OBJECT
public:
    static constexpr int RestartSeconds = 25;
    static constexpr qint64 SwitchOffAlertTag = 20160513;

    VisitorNetWorkSwitchOnViewController();
    ~VisitorNetWorkSwitchOnViewController() override;

    const VisitorNetworkForm& form() const { return m_form; }
    TableView* tableView() const { return m_tableView; }
    // The save button; shown while the switch is on.
    Button* rightBtn() const;

    void getVisitorInfo();
    // "保存".
    void afterConfigurationFinished(QObject* sender) override;
    // Sends the pairs the user confirmed.
    void setVisitorNetworkInfo(const QueryParams& params);

    // TableViewDataSource
    int numberOfSections(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // TableViewDelegate
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // SettingWiFiCellDelegate
    void visitorNetworkSelectBtn() override;
    // AlertViewDelegate: the switch-off question and the save confirmation.
    void alertView(AlertView* alertView, int buttonIndex) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void loadReplied(const QJsonValue& reply);
    void refreshTabelView();
    void saveReplied(const QString& onOff, bool answered, bool saved, const WriteToken& write);
    void reloadTable();

    VisitorNetworkForm m_form;
    // Loads sent and not yet answered.
    int m_loadsOut = 0;
    // In the navigation bar, which owns it through its holder.
    QPointer<Button> m_rightBtn;
    // Inside the screen's view, which the screen owns.
    TableView* m_tableView = nullptr;
};
