#pragma once

#include "SettingWiFiCellDelegate.h"
#include "SettingWiFiForm.h"
#include "app/BaseViewController.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "service/net/ReplyOutcome.h"
#include "service/records/router/WlanSetResultModel.h"

class TableView;

// The managed router's Wi-Fi: for each radio its state, name and password, and, where the router has
// the newer device list ("KNewDevicelist"), both radios merged into one network. Opened by the home
// screen and by the one-key check, which sets isOneKeyCheckLogin (ScreenFactory option) so that every
// save event is also sent in its "PHY_" form. The form and its rules are SettingWiFiForm.
//
// A save, "保存":
//
//   step                      what
//   settings not loaded       nothing while the load runs; its error again after a failed one
//   checks                    the first failing one's message (SettingWiFiForm::saveCheck)
//   confirmation              a locally managed router only: "确定" saves, "取消" keeps the form
//   request                   "加载中..." over the stack; "wirelesssetup.asp?" set
//   saved, remote router      5 s later the overlay goes and the screen pops
//   saved, local router       "重启中...", RouterRestartWait of 25 s, then home, refreshed; the
//                             router sign-in (isRouterLogin) is cleared whatever the re-check says
//   refused / failed          "设置失败" / "设置超时"
//
// A save runs to its end once sent, also when the screen is popped meanwhile: the router's settings
// change, the re-check runs and the sign-in is cleared; a screen no longer on a stack only shows
// nothing and moves no screen.
class SettingWiFiViewController final : public BaseViewController,
                                        public TableViewDataSource,
                                        public TableViewDelegate,
                                        public SettingWiFiCellDelegate,
                                        public AlertViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(bool isOneKeyCheckLogin READ isOneKeyCheckLogin WRITE setIsOneKeyCheckLogin)
public:
    // How long the router takes to restart its radios after a local save, and how long a remote save
    // shows its overlay before the screen goes back.
    static constexpr int RestartSeconds = 25;
    static constexpr int RemoteCloseMs = 5000;

    SettingWiFiViewController();
    ~SettingWiFiViewController() override;

    bool isOneKeyCheckLogin() const { return m_isOneKeyCheckLogin; }
    void setIsOneKeyCheckLogin(bool isOneKeyCheckLogin) { m_isOneKeyCheckLogin = isOneKeyCheckLogin; }

    const SettingWiFiForm& form() const { return m_form; }
    TableView* tableView() const { return m_tableView; }
    // The keyboard's last height; half the screen height until a keyboard has told its own.
    int keyboardHeight() const { return m_keyboardHeight; }

    void initRequestWiFiData();
    // "保存".
    void afterConfigurationFinished(QObject* sender) override;
    void saveWifiData();
    // The warning after a switch leaves no Wi-Fi on; it only informs.
    void showOffHint();
    void endEdit();

    // TableViewDataSource
    int numberOfSections(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // TableViewDelegate
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    // SettingWiFiCellDelegate
    void comeTextFieldDidBeginEditing(QTextField* textField) override;
    void netTwoInOneSelectBtn() override;
    void netTwoInOneWiFiSelectBtn() override;
    void net2GWiFiSelectBtn() override;
    void net5GWiFiSelectBtn() override;
    // AlertViewDelegate: the save confirmation.
    void alertView(AlertView* alertView, int buttonIndex) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    enum class Load { Running, Done, NoRecord, Failed };

    static bool newDevicelist();
    void loadReplied(const QJsonValue& reply);
    void switchChanged(bool warn);
    void saveReplied(const ReplyOutcome<WlanSetResultModel>& outcome, const WriteToken& write);
    void sendEvent(const QString& suffix) const;
    void reloadForm();
    void setTableSize(int width, int height);

    SettingWiFiForm m_form;
    Load m_load = Load::Running;
    bool m_isOneKeyCheckLogin = false;
    int m_keyboardHeight = 0;
    // Inside the screen's view, which the screen owns.
    TableView* m_tableView = nullptr;
};
