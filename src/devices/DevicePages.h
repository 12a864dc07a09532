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

#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>

class ImageView;
class PullToRefresh;
class QLabel;
class QWidget;

// The two-page body of the device screens (the device list and the parental device picker): a paging
// view under the tab bar holding one table per page, and the "暂无设备" picture and text shown over
// an empty page.
namespace DevicePages {

constexpr int TabBarRoom = 44; // the pager's top
constexpr int TableRoomBelow = 60;

struct Body
{
    ScrollView* scrollView = nullptr;
    ImageView* noRouterImg = nullptr; // hidden until a page is empty
    QLabel* noRouterText = nullptr; // hidden until a page is empty
};

// Builds the pager and the empty view on view; the pager reports to delegate.
Body create(QWidget* view, ScrollViewDelegate* delegate);
// The table of page (0 or 1), added to pager.
TableView* createTable(ScrollView* pager, int page, TableViewDataSource* dataSource, TableViewDelegate* delegate);

} // namespace DevicePages

// What the device screens share around that body: the two tabs (tags 8001, 8002) over pages 0 and 1,
// one pull control per table, the device list load and what a load ends with.
//
// A load (at start, on a pull, on "Notifi_AvoidSteal") shows the screen's loading status and runs the
// DeviceListLoader. Accepted: the screen takes the pages out of the lists, each tab shows its page's
// count after its title, the empty view follows the page shown and both tables reload. Otherwise
// "连接路由器失败，请重试。", the pages stay and the empty view shows over a page left empty. Either
// way both pull controls stop. A tab selects its page; wherever the pager comes to rest on a page
// (a swipe settling, a drag let go on a page, an offset set in code) that page is pageIndex and its
// tab is selected. A tapped row is a row of the table tapped, whatever page is shown.
class DevicePagesViewController : public BaseViewController,
                                  public ScrollViewDelegate,
                                  public TableViewDataSource,
                                  public TableViewDelegate,
                                  public NetWorkManageDelegate,
                                  public DeviceListLoader::Client
{
    Q_OBJECT
public:
    static constexpr qint64 FirstTabTag = 8001; // page 0's tab; page 1's is the next
    static inline const QString LoadFailed = QStringLiteral("连接路由器失败，请重试。");

    ~DevicePagesViewController() override;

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

    // DeviceListLoader::Client
    void deviceListLoaded(const DeviceListLoader::Lists& lists) override;
    void deviceListFailed() override;

    // NetWorkManageDelegate: no row calls these and neither screen blocks anything itself.
    void netWorkAddMacfliterType(const ClientListModel&) override { }
    void netWorkDelMacfliterType(const ClientListModel&) override { }

    // ScrollViewDelegate (the pager)
    void scrollViewDidScroll(ScrollView* scrollView) override;
    void scrollViewDidEndDragging(ScrollView* scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView* scrollView) override;

    // TableViewDataSource, TableViewDelegate
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    struct Setup
    {
        QString title;
        QStringList tabs; // page 0, page 1
        QStringList cellIdentifiers; // the rows of page 0, page 1
        QString loadingStatus;
        QString loadedEvent; // the analytics events of a load
        QString failedEvent;
        bool animatedTabSwitch = false;
    };

    explicit DevicePagesViewController(Setup setup);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Called once the tables stand, before the first load.
    virtual void addNavButtons() { }
    // Whether a load waits before it asks the router.
    virtual bool loadDelayed() const = 0;
    // Refills the pages (page(0), page(1)) from an accepted load.
    virtual void takeLists(const DeviceListLoader::Lists& lists) = 0;

    const QList<ClientListModel>& page(int index) const { return m_pages[index == 1 ? 1 : 0]; }
    QList<ClientListModel>& page(int index) { return m_pages[index == 1 ? 1 : 0]; }
    // The page of a table: 0 for tableView1, 1 for tableView2.
    int pageOf(const TableView* tableView) const { return tableView == m_tableView2 ? 1 : 0; }
    // Off its stack the screen hears no more notifications.
    void didLeaveStack() override;

private:
    void startRefreshing(TableView* table);
    void isShowNoRouterImg(int page);
    void endRefreshing();
    // pageIndex, its empty view and its tab.
    void showPage(int index);
    std::weak_ptr<DeviceListLoader::Client> asClient();

    const Setup m_setup;
    QList<ClientListModel> m_pages[2];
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
