#pragma once

#include "DeviceRecordList.h"
#include "app/BaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "service/loaders/UnblockChain.h"

#include <QPointer>

#include <memory>

class ImageView;
class QLabel;

// The blacklist "黑名单", made by the device list with its own blacklist object: the list refills it in
// place, and this screen reloads whenever it does (never more rows than the list holds; in edit mode a
// new record shows an unticked box). Not registered: only the device list opens it.
//
//   state   back button     right button            rows
//   normal  picture, pops   "编辑" (hidden if empty)  names and MACs
//   edit    "取消", leaves   "解禁" / "解禁(%d)"        tick boxes (the table's edit mode)
//
// "解禁" hands the ticked records to an UnblockChain run and shows what it reports: "加载中" while a
// request is out; a device's tick goes as soon as the router unblocked it, so a retry after a stopped
// run sends only the rest; after a full run the run posts "Notifi_AvoidSteal" and the screen leaves
// edit mode. The run is the screen's write until it stops or the screen has left edit mode: "解禁"
// sends nothing more meanwhile. A screen popped meanwhile shows nothing; the run still ends.
class NetWorkManageBlackUserViewController final : public BaseViewController,
                                                   public TableViewDataSource,
                                                   public TableViewDelegate,
                                                   public UnblockChain::Client
{
    Q_OBJECT
public:
    explicit NetWorkManageBlackUserViewController(std::shared_ptr<DeviceRecordList> blockList);
    ~NetWorkManageBlackUserViewController() override;

    static std::shared_ptr<NetWorkManageBlackUserViewController>
    initWithClientListModel(std::shared_ptr<DeviceRecordList> blockList);

    std::shared_ptr<DeviceRecordList> blockList() const { return m_blockList; }
    bool isEditState() const { return m_isEditState; }
    TableView* tableView() const { return m_tableView; }
    Button* backBtn() const { return m_backBtn; }
    Button* rightBtn() const { return m_rightBtn; }
    std::shared_ptr<UnblockChain> run() const { return m_run; }

    void back(QObject* sender) override;
    // "编辑" outside edit mode, "解禁" in it.
    void afterConfigurationFinished(QObject* sender) override;
    void cancelEdit();

    // TableViewDataSource, TableViewDelegate
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

    // UnblockChain::Client: display steps, skipped once the screen is off its stack.
    void showLoading() override;
    void hideLoading() override;
    void unblocked(const ClientListModel& device) override;
    void stopped(UnblockChain::Stop stop) override;
    void finished() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void sortArrayData();
    // The bar shows its buttons whenever it lays the item out: hidden again after that.
    void updateRightButtonShown();
    void changeRightButtonText();
    void enterEdit();
    void removeBlackUserList();
    void listChanged();
    std::weak_ptr<UnblockChain::Client> asClient();

    std::shared_ptr<DeviceRecordList> m_blockList;
    bool m_isEditState = false;
    QPointer<TableView> m_tableView;
    QPointer<Button> m_backBtn;
    QPointer<Button> m_rightBtn;
    QPointer<ImageView> m_noBindingImg;
    QPointer<QLabel> m_noBindingText;
    std::shared_ptr<UnblockChain> m_run;
    WriteToken m_unblock; // from "解禁" to the run's stop or finish
};
