#pragma once

#include "SettingWiFiCellDelegate.h"
#include "app/BaseViewController.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "service/net/QueryParams.h"
#include "service/records/router/WirelessParamModel.h"

#include <QJsonValue>
#include <QList>

#include <memory>

class Button;
class TableView;
struct WiFiSettingModel;

// Second step of the setup wizard: the Wi-Fi names and passwords, sent together with the first step's
// Internet pairs in one "QuickStart.asp?" set.
//
//   step                 what
//   opening              the rows; the router's Wi-Fi ("wirelesssetup.asp?" get, "加载中") fills them
//   checks, "完  成"      once the load has answered: 2.4 GHz name and password; the 5 GHz pair whenever
//                        it is sent; with the router's 5 GHz broadcast on, different names and something
//                        changed; then confirmation, which sends the keys it was asked about
//   request              "加载中..." over the stack; the first step's pairs plus the Wi-Fi keys
//   applied              sign-in (isRouterLogin) cleared, "重启中...", RouterRestartWait of 60 s (the
//                        overlay goes when the wait ends), then home, refreshed, sign-in cleared
//   refused / failed     "设置失败" / "设置超时"; the step stays and may send again
//   "跳过向导"            leaves the wizard: the first-login state is cleared, home shows unrefreshed
//
// The 5 GHz keys carry the 2.4 GHz pair while "KNewDevicelist" is set; otherwise the 5 GHz pair of the
// 5 GHz section, which shows for a router that names its 5 GHz network ("SSID_5G"); they are left out
// for a router without 5 GHz ("HAS5G" not 1) and for one that has it but does not name it, whose 5 GHz
// keeps its settings. The checks cover what is sent.
class FirstSettingWiFiViewController final : public BaseViewController,
                                             public TableViewDataSource,
                                             public TableViewDelegate,
                                             public SettingWiFiCellDelegate,
                                             public AlertViewDelegate
{
    Q_OBJECT
public:
    using Row = std::shared_ptr<WiFiSettingModel>;

    // How long the router takes to restart after the wizard's settings are applied.
    static constexpr int RestartSeconds = 60;
    static constexpr int RowHeight = 51;
    static constexpr int ResizeMs = 300;

    // The first step's pairs; this step adds its keys to its own copy.
    explicit FirstSettingWiFiViewController(QueryParams firstParm);
    ~FirstSettingWiFiViewController() override;

    const QueryParams& firstParm() const { return m_firstParm; }
    const WirelessParamModel& wirelessData() const { return m_wirelessData; }
    const QList<QList<Row>>& dataArray() const { return m_dataArray; }
    int keyboardHeight() const { return m_keyboardHeight; }
    TableView* tableView() const { return m_tableView; }
    Button* doneButton() const { return m_doneButton; }

    void initRequestWiFiData();
    // "完  成": nothing while the load is out, then the checks and the confirmation.
    void sureBtnPressed();
    // Sends the first step's pairs with these Wi-Fi keys.
    void saveWifiData(const QueryParams& wifi);
    // Adds the Wi-Fi keys to params.
    void saveSubmitParam(QueryParams& params) const;
    void netState2G(QueryParams& params) const;
    void netState5G(QueryParams& params) const;
    // "跳过向导".
    void afterConfigurationFinished(QObject* sender) override;
    void endEdit();

    // TableViewDataSource
    int numberOfSections(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // TableViewDelegate
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // SettingWiFiCellDelegate
    void comeTextFieldDidBeginEditing(QTextField* textField) override;
    // AlertViewDelegate: the confirmation.
    void alertView(AlertView* alertView, int buttonIndex) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    static bool newDevicelist();
    bool has5G() const;
    // The 5 GHz section is shown.
    bool shows5G() const;
    // The 5 GHz rows go with the request (and so are checked).
    bool sends5G() const;
    QString checkMessage() const;
    void loadReplied(const QJsonValue& reply);
    void saveReplied(const QJsonValue& reply, const WriteToken& write);
    void saveFailed();
    void setTableHeight(int height);

    QueryParams m_firstParm;
    WirelessParamModel m_wirelessData;
    Row m_name2G;
    Row m_password2G;
    Row m_name5G;
    Row m_password5G;
    QList<QList<Row>> m_dataArray;
    int m_keyboardHeight = 0;
    // Inside the screen's view, which the screen owns.
    TableView* m_tableView = nullptr;
    Button* m_doneButton = nullptr;
    bool m_loading = false;
};
