#pragma once

#include "DataDeliverDelegate.h"
#include "app/BaseViewController.h"
#include "app/rows/WiFiSettingModel.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "service/net/HttpTool.h"

#include <QJsonValue>
#include <QPointer>

#include <memory>
#include <optional>

class Button;
class TableView;

// The repeater ("无线扩展"): the router takes its upstream link from another Wi-Fi network. Opened by
// name from the advanced settings list.
//
//   step            request / trigger                       outcome
//   open            "wandhcpsetup.asp?" get, then           settings: extension on → switch on, name and
//                   "wirelessapget.asp?" get (the scan)     password decoded; scan: wifiInfoList
//   switch          refreshTable()                          "保存" shown or hidden by saveButtonShown()
//   name row        a scan list exists                      WirelessSearchViewController; its answer
//                                                           comes back in obtainWifi()
//   "保存"          the checks, then the alert              "确定" sends "wandhcpsetup.asp?" set
//   saved (1)       "设置成功", overlay over the stack,     after 60 s the overlay hides (1 s), the Wi-Fi
//                   RouterRestartWait                       re-check runs, then home, isRouterLogin NO
//
// The name and password go to the transport as typed: it escapes every query value itself.
class WirelessExtensionViewController final : public BaseViewController,
                                              public TableViewDataSource,
                                              public TableViewDelegate,
                                              public AlertViewDelegate,
                                              public DataDeliverDelegate
{
    Q_OBJECT
public:
    using Row = std::shared_ptr<WiFiSettingModel>;
    static constexpr int RestartSeconds = 60;
    static constexpr int CellHeight = 40;
    static inline const QString ConfirmMessage
        = QStringLiteral("无线信号扩展的配置过程约为1分钟,若存在IP冲突的情况，配置过程约为2分钟");

    WirelessExtensionViewController();
    ~WirelessExtensionViewController() override;

    // State, read by tests.
    bool isNetWorkControl() const { return m_isNetWorkControl; }
    bool initWifiExtendOff() const { return m_initWifiExtendOff; }
    const QString& wifiExtendName() const { return m_wifiExtendName; }
    const std::optional<WifiInfoModel>& wifiInfo() const { return m_wifiInfo; }
    bool isNotHaveWifiPWD() const { return m_isNotHaveWifiPWD; }
    const QList<QList<WifiInfoModel>>& wifiInfoList() const { return m_wifiInfoList; }
    const QList<QList<Row>>& funcList1() const { return m_funcList1; }
    TableView* tableView() const { return m_tableView; }
    Switch* extensionSwitch() const { return m_switch; }
    Button* rightBtn() const;

    void getWandhcpInfo();
    void getNewDevicelist();
    // The extension switch changed.
    void refreshTable(QObject* sender);
    // "保存".
    void afterConfigurationFinished(QObject* sender) override;
    // The query of a send, as the form stands.
    QueryParams saveParams() const;

    // DataDeliverDelegate
    void obtainWifi(const std::optional<WifiInfoModel>& wifi, const QList<QList<WifiInfoModel>>& wifiInfoList) override;
    // TableViewDataSource
    int numberOfSections(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    QString titleForFooterInSection(TableView* tableView, int section) override;
    // TableViewDelegate
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // AlertViewDelegate
    void alertView(AlertView* alertView, int buttonIndex) override;

protected:
    void viewDidLoad() override;

private:
    void buildRows();
    void reloadTable();
    void settingsReplied(const QJsonValue& reply);
    // Sends the settings the user confirmed.
    void sendSettings(const QueryParams& params);
    void saveReplied(const QJsonValue& reply, const WriteToken& write);
    void endEdit();
    QString passwordText() const;

    bool m_isNetWorkControl = false;
    bool m_initWifiExtendOff = false;
    QString m_wifiExtendName;
    std::optional<WifiInfoModel> m_wifiInfo;
    bool m_isNotHaveWifiPWD = false;
    QList<QList<WifiInfoModel>> m_wifiInfoList;
    QList<QList<Row>> m_funcList1;
    bool m_isFirstEnter = true;
    // In the navigation bar, which owns it through its holder.
    QPointer<Button> m_rightBtn;
    // Inside the screen's view (the table), owned by Qt parents.
    TableView* m_tableView = nullptr;
    // Placed into the switch row's cell; the screen keeps it alive across reloads.
    QPointer<Switch> m_switch;
};
