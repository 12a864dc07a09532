#pragma once

#include "ScheduleRuleEditor.h"
#include "service/net/ReplyOutcome.h"
#include "service/records/router/ParentLockAddModel.h"
#include "service/records/router/ParentLockListModel.h"
#include "service/records/router/ParentLockModifyModel.h"

#include <QList>
#include <QString>

// Adds a parental-control rule (a blocked period of one device) or changes one. The opener sets the
// values below before the push. "保存" checks the rule against the device's other rules (at most ten
// per device, start before end, no clash on a common day), sends "accesspolicy.asp?" add ("添加中") or
// set ("保存中"), and after a success posts Notifi_ParenetList, keeps the overlay for 3 s and goes back:
// one screen when the device's rules screen opened it (isMergeEntry), else to the screen under the
// device picker. From the send to the way back the save is out: a second "保存" sends nothing. A
// screen taken off its stack meanwhile shows nothing and moves no other screen; the rule still goes.
class EditParentControlListViewController final : public ScheduleRuleEditor
{
    Q_OBJECT
public:
    static constexpr int RuleLimit = 10;
    static constexpr int ReturnDelayMs = 3000;

    EditParentControlListViewController();

    bool isEditType() const { return m_isEditType; }
    void setIsEditType(bool edit) { m_isEditType = edit; }
    const ParentLockListModel& selectModel() const { return m_selectModel; }
    void setSelectModel(const ParentLockListModel& rule) { m_selectModel = rule; }
    const QList<ParentLockListModel>& saveDataArray() const { return m_saveDataArray; }
    void setSaveDataArray(const QList<ParentLockListModel>& rules) { m_saveDataArray = rules; }
    const QString& phoneMac() const { return m_phoneMac; }
    void setPhoneMac(const QString& mac) { m_phoneMac = mac; }
    bool isMergeEntry() const { return m_isMergeEntry; }
    void setIsMergeEntry(bool merge) { m_isMergeEntry = merge; }

    // "保存".
    void afterConfigurationFinished(QObject* sender) override;
    // The checks; the message of the first that fails, nothing when the rule may be sent.
    std::optional<QString> addHealthyTimeRule() const;
    std::optional<QString> editHealthyTimeRule() const;

protected:
    void viewDidLoad() override;

private:
    void addParentControlByNetwork(const WriteToken& write);
    void modifyParentLock(const WriteToken& write);
    void addReplied(const ReplyOutcome<ParentLockAddModel>& outcome, const WriteToken& write);
    void modifyReplied(const ReplyOutcome<ParentLockModifyModel>& outcome, const WriteToken& write);
    void popVcNotiRefresh(const WriteToken& write);

    bool m_isEditType = false;
    ParentLockListModel m_selectModel;
    QList<ParentLockListModel> m_saveDataArray;
    QString m_phoneMac;
    bool m_isMergeEntry = false;
};
