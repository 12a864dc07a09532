#pragma once

#include "NetWorkManageDelegate.h"
#include "app/BaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "service/loaders/DeviceListLoader.h"
#include "service/records/router/ParentLockListModel.h"

#include <QList>
#include <QPointer>

#include <memory>

class ImageView;
class PullToRefresh;
class QLabel;

// "添加设备": the device a new parental-control rule is for. Family devices (page 0) and strangers
// (page 1) under the tabs "家庭设备"/"陌生设备"; blacklisted devices are on neither page. A tap opens
// the rule editor for a new rule of that device with the device's rules out of savaArray, the
// opener's own rule list.
//
// A load (at start, on a pull, on "Notifi_AvoidSteal") shows "加载中" and runs the DeviceListLoader at
// once, which stores every device's name. Accepted: the pages are refilled, the tabs count them, the
// empty view ("no_device", "暂无设备") follows the page shown. Otherwise "连接路由器失败，请重试。" and
// the pages stay. Either way both pull controls stop.
class AddParentControlListViewController final : public BaseViewController,
                                                 public ScrollViewDelegate,
                                                 public TableViewDataSource,
                                                 public TableViewDelegate,
                                                 public NetWorkManageDelegate,
                                                 public DeviceListLoader::Client
{
    Q_OBJECT
public:
    static constexpr qint64 FamilyTag = 8001;
    static constexpr qint64 StrangerTag = 8002;
    // The picker's own row ids: the other way round from the device list's.
    static inline const QString FamilyCellIdentifier = QStringLiteral("NetWorkManageTableViewCell1");
    static inline const QString StrangerCellIdentifier = QStringLiteral("NetWorkManageTableViewCell2");
    static inline const QString LoadFailed = QStringLiteral("连接路由器失败，请重试。");

    AddParentControlListViewController();
    ~AddParentControlListViewController() override;

    // The router's rules: the opener's list object, read when a device is picked.
    void setSavaArray(std::shared_ptr<QList<ParentLockListModel>> rules) { m_savaArray = std::move(rules); }
    std::shared_ptr<QList<ParentLockListModel>> savaArray() const { return m_savaArray; }

    const QList<ClientListModel>& homeArray() const { return m_homeArray; }
    const QList<ClientListModel>& LinkArray() const { return m_LinkArray; }
    const QList<Button*>& btnArray() const { return m_btnArray; }
    int pageIndex() const { return m_pageIndex; }
    ScrollView* scrollView() const { return m_scrollView; }
    TableView* tableView1() const { return m_tableView1; }
    TableView* tableView2() const { return m_tableView2; }

    void requestForCouponStatusList();
    void freshenTableview() { requestForCouponStatusList(); }
    void headerWithRefreshing() { requestForCouponStatusList(); }
    void BtnClick(Button* sender);
    // The rules of savaArray whose MAC is mac, as text, in their order.
    QList<ParentLockListModel> ruleArray(const QString& mac) const;

    // DeviceListLoader::Client
    void deviceListLoaded(const DeviceListLoader::Lists& lists) override;
    void deviceListFailed() override;

    // NetWorkManageDelegate: the rows call neither and the picker blocks nothing.
    void netWorkAddMacfliterType(const ClientListModel&) override { }
    void netWorkDelMacfliterType(const ClientListModel&) override { }

    // ScrollViewDelegate (the pager)
    void scrollViewDidEndDecelerating(ScrollView* scrollView) override;

    // TableViewDataSource, TableViewDelegate
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void createScrollView();
    TableView* createTableView(int page);
    void startRefreshing(TableView* table);
    void isShowNoRouterImg(int page);
    void endRefreshing();
    const QList<ClientListModel>& listOf(const TableView* tableView) const;
    bool isOnStack() const { return navigationController() != nullptr; }
    std::weak_ptr<DeviceListLoader::Client> asClient();

    std::shared_ptr<QList<ParentLockListModel>> m_savaArray;
    QList<ClientListModel> m_homeArray;
    QList<ClientListModel> m_LinkArray;
    QList<Button*> m_btnArray;
    int m_pageIndex = 0;
    QPointer<ScrollView> m_scrollView;
    QPointer<TableView> m_tableView1;
    QPointer<TableView> m_tableView2;
    QList<QPointer<PullToRefresh>> m_pulls;
    QPointer<ImageView> m_noRouterImg;
    QPointer<QLabel> m_noRouterText;
    std::shared_ptr<DeviceListLoader> m_loader;
};
