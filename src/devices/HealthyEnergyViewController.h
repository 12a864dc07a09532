#pragma once

#include "HealthyEnergyDelegate.h"
#include "SwitchTableViewDelegate.h"
#include "app/BaseViewController.h"
#include "app/rows/SwitchModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "service/loaders/PowerSaveDeleteChain.h"
#include "service/records/router/PowerSaveListModel.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

// The router's energy-saving rules ("powersave.asp?"), shared with the rule editor as the live list.
using PowerSaveList = QList<std::shared_ptr<PowerSaveListModel>>;

// "健康节能": the energy-saving switch (the reverse of the router's signal enhancement; the home header
// sends the change) and, while it is on, the power-save rules. "添加" and a tap on a rule open the rule
// editor; "编辑" marks rules and "删除" deletes them one request at a time (PowerSaveDeleteChain), the
// screen's write until the run has finished: "删除" sends nothing more meanwhile.
//
//   state   left button      right buttons                    rule rows
//   normal  picture, pops    "编辑" (rules shown), "添加"       tap opens the editor
//   edit    "取消", leaves    "删除" grey / "删除(%ld)" orange   tap flips the mark
//
// Routers whose firmware cannot switch (isSupportSixItems NO) get no switch and always show the rules.
// The switch's toast waits for the header's result: "节能模式已开启" once the router accepted; on a
// refusal the screen follows the router's mode again (the header says "设置失败"). The switch row's
// question goes with the screen when it leaves its stack, unanswered.
class HealthyEnergyViewController final : public BaseViewController,
                                          public TableViewDataSource,
                                          public TableViewDelegate,
                                          public SwitchTableViewDelegate,
                                          public HealthyEnergyDelegate,
                                          public PowerSaveDeleteChain::Client
{
    Q_OBJECT
public:
    static constexpr int SwitchRowHeight = 81;
    static constexpr int SwitchHeaderHeight = 31;
    static constexpr int RuleHeaderHeight = 20;
    static inline const QString ReferenceVersion = QStringLiteral("V21.4.5.5");

    HealthyEnergyViewController();
    ~HealthyEnergyViewController() override;

    // Whether the router's software version (routerSwver) can switch energy saving: NO for the listed
    // versions, else versionComparison against ReferenceVersion.
    static bool isSupportSixItems(const std::optional<QString>& version);
    // YES when version is at least reference, component by component as integers (a non-number is 0),
    // over at most the reference's components; a version that runs out with all its components equal
    // counts as equal (V21 is V21.4.5.5 enough). Absent is YES; "" is one component 0.
    static bool versionComparison(const std::optional<QString>& version, const QString& reference);

    std::shared_ptr<PowerSaveList> dataArray() const { return m_dataArray; }
    QList<QString> deleArray() const;
    std::shared_ptr<SwitchModel> switchModel() const { return m_switchModel; }
    bool isEditStats() const { return m_isEditStats; }
    Button* leftBtn() const { return m_leftBtn; }
    Button* editBtn() const { return m_editBtn; }
    Button* rightBtn() const { return m_rightBtn; }
    QWidget* hasView() const { return m_hasView; }
    TableView* tableView() const { return m_tableView; }

    void powerSaveListNetWork();
    void freshenTableview();
    void hasItemList();
    void changeButtonStats();
    void cancelSelect();
    void deleHealthyList();
    // Pushes the editor: the tapped rule to change, or none to add.
    void jumpToHealthyDateVC(bool editType, std::shared_ptr<PowerSaveListModel> rule);

    void back(QObject* sender) override;

    // SwitchTableViewDelegate, HealthyEnergyDelegate, PowerSaveDeleteChain::Client
    void changeSwitchBtn() override;
    void changeSelectHealthyEnergy() override;
    void finished() override;

    // TableViewDataSource, TableViewDelegate
    int numberOfSections(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    std::optional<int> heightForHeaderInSection(TableView* tableView, int section) override;
    QWidget* viewForHeaderInSection(TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didLeaveStack() override;

private:
    void initSwitchModel();
    void addHasView();
    void rightTapped();
    void healthChangeResult(const QVariant& result);
    void setRightButton(const QString& text, bool enabled, int width);
    bool showsRules() const;

    std::shared_ptr<PowerSaveList> m_dataArray;
    std::shared_ptr<PowerSaveDeleteChain> m_run;
    WriteToken m_delete; // from "删除" to the run's finish
    std::shared_ptr<SwitchModel> m_switchModel;
    bool m_isEditStats = false;
    QPointer<Button> m_leftBtn;
    QPointer<Button> m_editBtn;
    QPointer<Button> m_rightBtn;
    QPointer<QWidget> m_hasView;
    QPointer<TableView> m_tableView;
};
