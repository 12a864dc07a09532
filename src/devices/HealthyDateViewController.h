#pragma once

#include "HealthyEnergyViewController.h"
#include "ScheduleRuleEditor.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "service/net/ReplyOutcome.h"
#include "service/records/router/PowerSaveAddResultModel.h"
#include "service/records/router/PowerSaveListModel.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Adds an energy-saving rule (a period of lowered Wi-Fi power on chosen weekdays) or changes one; made
// by the energy-saving screen with its live rule list. Above the weekday and period rows of the
// schedule editor sits the power row ("   无线功率设置"), whose action sheet "节能模式" picks 75, 50 or
// 25 %. "保存" checks the rule against every other rule of the router (ten in all when adding), sends
// "powersave.asp?" add ("添加中") or set ("正在提交..."), and after a success posts Notifi_HealthyEnergy,
// keeps the overlay for 6 s and goes back. From the send to the way back the save is out: a second
// "保存" sends nothing. A screen taken off its stack meanwhile shows nothing; the rule still goes.
class HealthyDateViewController final : public ScheduleRuleEditor, public ActionSheetDelegate
{
    Q_OBJECT
public:
    static constexpr int RuleLimit = 10;
    static constexpr int ReturnDelayMs = 6000;
    static constexpr int PowerRowHeight = 51;
    static inline const QString PowerCellIdentifier = QStringLiteral("cell");

    HealthyDateViewController();

    bool isEditType() const { return m_isEditType; }
    void setIsEditType(bool edit) { m_isEditType = edit; }
    const PowerSaveListModel& selectModel() const { return m_selectModel; }
    void setSelectModel(const PowerSaveListModel& rule) { m_selectModel = rule; }
    std::shared_ptr<PowerSaveList> saveDataArray() const { return m_saveDataArray; }
    void setSaveDataArray(std::shared_ptr<PowerSaveList> rules) { m_saveDataArray = std::move(rules); }
    const QStringList& powerArray() const { return m_powerArray; }
    const QString& power() const { return m_power; }

    // The choice text shown for a power value: the first for "75" and any value not offered.
    QString powerTitle() const;

    // "保存".
    void afterConfigurationFinished(QObject* sender) override;
    std::optional<QString> addHealthyTimeRule() const;
    std::optional<QString> editHealthyTimeRule() const;
    void onActionSheet();
    void actionSheet(ActionSheet* sheet, int buttonIndex) override;

    int numberOfSections(TableView* tableView) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    QWidget* viewForHeaderInSection(TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void addPowerForNetWork(const WriteToken& write);
    void setPowerForNetWork(const WriteToken& write);
    void addReplied(const ReplyOutcome<PowerSaveAddResultModel>& outcome, const WriteToken& write);
    void setReplied(const ReplyOutcome<PowerSaveAddResultModel>& outcome, const WriteToken& write);
    void popVcNotiRefresh(const WriteToken& write);

    bool m_isEditType = false;
    PowerSaveListModel m_selectModel;
    std::shared_ptr<PowerSaveList> m_saveDataArray;
    QStringList m_powerArray;
    QString m_power;
};
