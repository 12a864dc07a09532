#pragma once

#include "app/BaseViewController.h"
#include "app/rows/EditClientModel.h"
#include "app/widgets/EditClientDeverDelagte.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "service/loaders/DeviceSaveChain.h"
#include "service/records/router/ClientListModel.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class AlertView;
class EditClientDeverTableViewCell;
class Switch;
class TableView;

// The device detail "编辑设备", opened by the device list with the device's record: rename, family
// mark, blacklist and download speed limit. Not registered: only the list opens it.
//
// Section 0: "设备名称" (editable); "加入家庭成员" and "加入黑名单" (switch rows, the blacklist left out
// for the phone itself; the two never stand on together); "带宽控制" with the screen's own switch
// ("bandwidthSwitch"), only on routers of the newer device list; "下载速度" with "KB/S" ("unitLabel")
// while bandwidth control is on. Section 1, read-only: IP, MAC and the time connected. Every switch
// rebuilds the rows (initCellData) after copying the typed name into `name`.
//
// "保存" runs the checks below in order, the first failure a progress-overlay error, then hands the
// save to a DeviceSaveChain run and shows what it reports. The save is the screen's write until the
// run has ended: a second "保存" sends nothing.
//   not on the router's Wi-Fi and not remote   "请连接路由器"
//   empty typed name                           "设备名称不能为空"
//   typed name over 32 UTF-8 bytes             "设备名称英文不能超过32位，中文不能超过10位"
//   a typed character outside the allowed set  "设备名称中含有非法字符"
//   nothing changed                            "设备信息未修改"
// A name the user did not type (the device's own as the screen opened, or as a save sent it) is never
// checked: it goes to the router as it stands.
//
// Editing shrinks the table (0.3 s) to the screen height less the keyboard's and scrolls the edited
// row up; the keyboard hiding, or a tap anywhere, ends editing and restores the table. The speed field
// takes digits only, at most four.
class EditClientDeverViewController final : public BaseViewController,
                                            public TableViewDataSource,
                                            public TableViewDelegate,
                                            public TextFieldDelegate,
                                            public EditClientDeverDelagte,
                                            public AlertViewDelegate,
                                            public DeviceSaveChain::Client
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 46;
    static constexpr int ShrinkMs = 300;
    static constexpr int NameOffset = 20;
    static constexpr int SpeedOffset = 80;
    static constexpr int SpeedLength = 4;

    static inline const QString NameTitle = QStringLiteral("设备名称");
    static inline const QString BandwidthTitle = QStringLiteral("带宽控制");

    explicit EditClientDeverViewController(const ClientListModel& model);
    ~EditClientDeverViewController() override;

    static std::shared_ptr<EditClientDeverViewController> initWithClientListModel(const ClientListModel& model);
    void setIsHomeSelect(bool isHomeSelect);

    // The name shown at opening: a non-empty DeviceRename, else "VENDOR-HOSTNAME", else HOSTNAME.
    static QString firstNameOf(const ClientListModel& model);
    // "%ld小时%ld分%ld秒".
    static QString connectedTime(qint64 seconds);

    const ClientListModel& model() const { return m_model; }
    QString firstName() const { return m_firstName; }
    QString name() const { return m_name; }
    bool isHomeSelect() const { return m_isHomeSelect; }
    bool isLinkBtnSelect() const { return m_isLinkBtnSelect; }
    bool isNetWorkControl() const { return m_isNetWorkControl; }
    bool isFitstHomeUser() const { return m_isFitstHomeUser; }
    bool isFirstNetWorControlIsOn() const { return m_isFirstNetWorControlIsOn; }
    int keyboardHeight() const { return m_keyboardHeight; }
    const QList<QList<std::shared_ptr<EditClientModel>>>& dataArray() const { return m_dataArray; }
    TableView* tableView() const;
    // The run of the last save, which holds its parentArray, deleArray and completion flags.
    std::shared_ptr<DeviceSaveChain> saveRun() const { return m_run; }

    void initCellData();
    // Keeps the typed name across a rebuild of the rows.
    void saveDeviceInfo();
    // The bandwidth switch.
    void refreshTable(Switch* sender);

    void afterConfigurationFinished(QObject* sender) override;

    // EditClientDeverDelagte
    void netWorkHomeChangeSelectBtn() override;
    void netWorkBlackChangeSelectBtn() override;

    // TableViewDataSource, TableViewDelegate
    int numberOfSections(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

    // TextFieldDelegate
    void didBeginEditing(TextField* field) override;
    bool shouldChangeCharacters(TextField* field, int start, int length, const QString& replacement) override;
    bool shouldReturn(TextField* field) override;

    void alertView(AlertView* alertView, int buttonIndex) override;

    // DeviceSaveChain::Client: display steps, skipped once the screen is off its stack.
    void showSubmitting() override;
    void hideSubmitting() override;
    bool askRuleCleanup(std::function<void(bool confirmed)> answer) override;
    void nameSent(const QString& name) override;
    void speedClamped(const QString& speed) override;
    void stopped(DeviceSaveChain::Stop stop) override;
    void finished() override;
    void ended() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // The rule question leaves with the screen, as "取消".
    void didLeaveStack() override;

private:
    std::shared_ptr<EditClientModel> row(const QString& title) const;
    // Which row's field this is, by the cell holding it.
    std::shared_ptr<EditClientModel> rowOf(const TextField* field) const;
    // The first failed check's message, or a null text.
    QString checkSave(const QString& name) const;
    bool unchanged(const QString& name) const;
    void setBandwidthAccessories(EditClientDeverTableViewCell* cell, const EditClientModel& row);
    void reloadRows();
    void endEdit();
    void setTableHeight(int height, bool animated);
    void observeKeyboard();
    std::weak_ptr<DeviceSaveChain::Client> asClient();

    ClientListModel m_model;
    QString m_firstName;
    QString m_name;
    QString m_givenName; // what the screen itself put in the name field: firstName, or the name sent
    bool m_isHomeSelect = false;
    bool m_isLinkBtnSelect = false;
    bool m_isNetWorkControl = false;
    bool m_isFitstHomeUser = false;
    bool m_isFirstNetWorControlIsOn = false;
    int m_keyboardHeight = 0;
    bool m_editing = false; // a field of the form edits: the table is shrunk
    QList<QList<std::shared_ptr<EditClientModel>>> m_dataArray;
    QPointer<TableView> m_tableView;
    std::shared_ptr<DeviceSaveChain> m_run;
    WriteToken m_save; // from "保存" to the run's end
    std::function<void(bool)> m_ruleAnswer;
    QPointer<AlertView> m_ruleAlert;
};
