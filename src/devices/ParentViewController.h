#pragma once

#include "ParentControlListCell.h"
#include "ParentEditBar.h"
#include "SwitchTableViewDelegate.h"
#include "app/BaseViewController.h"
#include "app/rows/SwitchModel.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "service/net/ReplyOutcome.h"
#include "service/records/router/ParentLockDelModel.h"
#include "service/records/router/ParentLockListModel.h"
#include "service/records/router/ParentLockModifyModel.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class TableView;

// "家长控制": the router's parental-control switch and, while it is on, one row per device that has
// rules (blocked periods), telling whether the device is blocked now. "添加" picks a device for a new
// rule (at most ten rules in all), a row opens that device's rules, and edit mode deletes every rule of
// the marked devices in one request.
//
// The list ("加载中...") loads at start, on Notifi_ParenetList and after a delete; each success also
// hands every open rules screen of a device its current rules. A load that fails (no answer, an answer
// without the list) says "网络异常" and leaves the screen as it was: the empty view before any list. A switch that the
// router refuses, or that never arrives, goes back to where it was, so the screen always shows the router's state. The
// switch and the delete are the screen's writes: while one is out (a delete until the screen has left
// edit mode after it), the switch and the bar's right button send nothing more.
class ParentViewController final : public BaseViewController,
                                   public TableViewDataSource,
                                   public TableViewDelegate,
                                   public SwitchTableViewDelegate,
                                   public ParentControlDelegate
{
    Q_OBJECT
public:
    static constexpr int RuleLimit = 10;
    static constexpr int SwitchRowHeight = 61;
    static constexpr int LeaveEditDelayMs = 2000;
    static inline const QString TooManyRules = QStringLiteral("家长控制规则超过限制");
    static inline const QString SwitchedOff = QStringLiteral("未开启家长控制");

    ParentViewController();
    ~ParentViewController() override;

    // Every rule in the router's order; the device picker reads this same object.
    std::shared_ptr<QList<ParentLockListModel>> rawArray() const { return m_rawArray; }
    const QList<ParentLockListModel>& dataArray() const { return m_dataArray; }
    const QList<ParentLockListModel>& deleArray() const { return m_deleArray; }
    std::shared_ptr<SwitchModel> switchModel() const { return m_switchModel; }
    bool isEditStats() const { return m_isEditStats; }
    Button* leftBtn() const { return m_bar ? m_bar->leftBtn() : nullptr; }
    Button* editBtn() const { return m_bar ? m_bar->editBtn() : nullptr; }
    Button* rightBtn() const { return m_bar ? m_bar->rightBtn() : nullptr; }
    QWidget* hasView() const { return m_hasView; }
    TableView* tableView() const { return m_tableView; }

    // The rules of row's device: the row's rule first, then the device's others in the router's order.
    static QList<ParentLockListModel> deviceRuleList(const QList<ParentLockListModel>& rules,
                                                     const ParentLockListModel& row);

    void parentLockListByNetWork();
    void freshenTableview() { parentLockListByNetWork(); }
    void openParentLock(bool on);
    void deleControlList();
    void cancelSelected();

    // "添加" / "删除", and the back button.
    void afterConfigurationFinished(QObject* sender) override;
    void back(QObject* sender) override;

    // SwitchTableViewDelegate, ParentControlDelegate
    void changeSwitchBtn() override;
    void changeParentLockEnergy(const ParentLockListModel& model) override;

    // TableViewDataSource, TableViewDelegate
    int numberOfSections(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didLeaveStack() override;

private:
    void listReplied(const ReplyOutcome<QJsonObject>& outcome);
    void cardingResultArray();
    void devceName();
    void hasItemList();
    void notifiReloadMergeVC();
    void switchReplied(bool on, const ReplyOutcome<ParentLockModifyModel>& outcome);
    void deleItemByNetwork();
    void deleteReplied(const ReplyOutcome<ParentLockDelModel>& outcome, const WriteToken& write);
    void enterEdit();
    void addRule();
    void createHasView();

    std::shared_ptr<QList<ParentLockListModel>> m_rawArray = std::make_shared<QList<ParentLockListModel>>();
    QList<ParentLockListModel> m_dataArray;
    QList<ParentLockListModel> m_deleArray;
    std::shared_ptr<SwitchModel> m_switchModel = std::make_shared<SwitchModel>();
    bool m_isEditStats = false;
    std::optional<ParentEditBar> m_bar;
    QPointer<QWidget> m_hasView;
    QPointer<TableView> m_tableView;
};
