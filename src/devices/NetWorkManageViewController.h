#pragma once

#include "DeviceRecordList.h"
#include "NetWorkManageDelegate.h"
#include "app/BaseViewController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "service/loaders/DeviceListLoader.h"

#include <QList>
#include <QPointer>

#include <memory>

class Button;
class ImageView;
class PullToRefresh;
class QLabel;

// The connected devices "防蹭网": strangers and family devices on two pages under the tab header
// "陌生设备"/"家庭设备", the blacklist behind the right button "黑名单", the detail behind a row tap.
// The home opens it by name.
//
// A load (at start, on a pull, on "Notifi_AvoidSteal") shows "加载中..." and runs the DeviceListLoader,
// delayed for a remote router whose firmware lacks "KNewDevicelist". Accepted: the three lists are
// refilled (the blacklist in place), the tabs count their pages, the empty view ("no_device",
// "暂无设备") follows the page shown. Refused or failed: "连接路由器失败，请重试。" and the lists stay.
// Either way both pull controls stop. A list older than the one shown is never put over it.
//
// The pager is the only scroll view the screen hears as a ScrollViewDelegate; a tab jumps to its page
// without animation, a swipe that comes to rest selects its tab.
class NetWorkManageViewController final : public BaseViewController,
                                          public ScrollViewDelegate,
                                          public TableViewDataSource,
                                          public TableViewDelegate,
                                          public NetWorkManageDelegate,
                                          public DeviceListLoader::Client
{
    Q_OBJECT
public:
    static constexpr qint64 StrangerTag = 8001;
    static constexpr qint64 FamilyTag = 8002;
    static inline const QString LoadFailed = QStringLiteral("连接路由器失败，请重试。");

    NetWorkManageViewController();
    ~NetWorkManageViewController() override;

    const QList<ClientListModel>& LinkArray() const { return m_LinkArray; }
    const QList<ClientListModel>& homeArray() const { return m_homeArray; }
    // The blacklist, one object for the screen's life, refilled in place.
    std::shared_ptr<DeviceRecordList> unLinkArray() const { return m_unLinkArray; }
    const QList<Button*>& btnArray() const { return m_btnArray; }
    int pageIndex() const { return m_pageIndex; }
    ScrollView* scrollView() const { return m_scrollView; }
    TableView* tableView1() const { return m_tableView1; }
    TableView* tableView2() const { return m_tableView2; }

    // A load, as a pull, the notification or the start do.
    void requestForCouponStatusList();
    void freshenTableview() { requestForCouponStatusList(); }
    void headerWithRefreshing() { requestForCouponStatusList(); }
    void BtnClick(Button* sender);
    // "黑名单".
    void afterConfigurationFinished(QObject* sender) override;

    // DeviceListLoader::Client
    void deviceListLoaded(const DeviceListLoader::Lists& lists) override;
    void deviceListFailed() override;

    // NetWorkManageDelegate: no row calls these and the list blocks nothing itself.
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

    QList<ClientListModel> m_LinkArray;
    QList<ClientListModel> m_homeArray;
    std::shared_ptr<DeviceRecordList> m_unLinkArray;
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
