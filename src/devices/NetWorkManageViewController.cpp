#include "NetWorkManageViewController.h"

#include "DevicePages.h"
#include "EditClientDeverViewController.h"
#include "NetWorkManageBlackUserViewController.h"
#include "NetWorkManageTableViewCell.h"
#include "app/widgets/ViewAccessories.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/PullToRefresh.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/NotificationNames.h"

#include <QLabel>

NetWorkManageViewController::NetWorkManageViewController() = default;

NetWorkManageViewController::~NetWorkManageViewController()
{
    NotificationCenter::shared().removeObserver(this);
}

// ---- set-up ----------------------------------------------------------------------------------------

void NetWorkManageViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("防蹭网"));
    QWidget* root = view();
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);
    root->setAutoFillBackground(true);
    m_pageIndex = 0;

    m_unLinkArray = std::make_shared<DeviceRecordList>();
    createNavLeftBtnByOrangeColor();
    m_btnArray = ViewAccessories::addTabBar(root, { QStringLiteral("陌生设备"), QStringLiteral("家庭设备") },
                                            [this](Button* button) { BtnClick(button); });
    createScrollView();
    m_tableView1 = createTableView(0);
    m_tableView2 = createTableView(1);
    createNavRightBtn(QStringLiteral("黑名单"));
    startRefreshing(m_tableView1);
    startRefreshing(m_tableView2);

    m_loader = DeviceListLoader::create(asClient());
    requestForCouponStatusList();
    NotificationCenter::shared().addObserver(NotificationNames::Notifi_AvoidSteal, this,
                                             [this](const QVariant&) { freshenTableview(); });
}

void NetWorkManageViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    navBarByWhiteColor();
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
}

void NetWorkManageViewController::createScrollView()
{
    const DevicePages::Body body = DevicePages::create(view(), this);
    m_scrollView = body.scrollView;
    m_noRouterImg = body.noRouterImg;
    m_noRouterText = body.noRouterText;
}

TableView* NetWorkManageViewController::createTableView(int page)
{
    return DevicePages::createTable(m_scrollView, page, this, this);
}

void NetWorkManageViewController::startRefreshing(TableView* table)
{
    auto* pull = new PullToRefresh(table);
    pull->setObjectName(QStringLiteral("pullToRefresh"));
    // The screen is the pull's weak target: a screen that is gone loads nothing.
    pull->setRefreshingTarget(this, [this] { headerWithRefreshing(); });
    m_pulls.append(pull);
}

std::weak_ptr<DeviceListLoader::Client> NetWorkManageViewController::asClient()
{
    const std::shared_ptr<ViewController> self = sharedFromThis();
    if (!self)
        return {};
    return std::shared_ptr<DeviceListLoader::Client>(self, static_cast<DeviceListLoader::Client*>(this));
}

// ---- load ------------------------------------------------------------------------------------------

void NetWorkManageViewController::requestForCouponStatusList()
{
    if (isOnStack())
        ProgressHUD::showWithStatus(QStringLiteral("加载中..."));
    m_loader->load(DeviceListLoader::remoteDelayNeeded());
}

void NetWorkManageViewController::deviceListLoaded(const DeviceListLoader::Lists& lists)
{
    UsageAnalyticsClient::event(QStringLiteral("CLIENTM_PAGE_LIST_SUCCESS"));
    if (isOnStack())
        ProgressHUD::dismiss();
    m_homeArray = lists.family;
    m_LinkArray = lists.strangers;
    m_unLinkArray->refill(lists.blocked);
    for (Button* tab : std::as_const(m_btnArray)) {
        if (ViewTag::tag(tab) == StrangerTag)
            tab->setText(QStringLiteral("陌生设备(%1)").arg(m_LinkArray.size()));
        else if (ViewTag::tag(tab) == FamilyTag)
            tab->setText(QStringLiteral("家庭设备(%1)").arg(m_homeArray.size()));
    }
    isShowNoRouterImg(m_pageIndex);
    m_tableView1->reloadData();
    m_tableView2->reloadData();
    endRefreshing();
}

void NetWorkManageViewController::deviceListFailed()
{
    UsageAnalyticsClient::event(QStringLiteral("CLIENTM_PAGE_LIST_FAIL"));
    if (isOnStack())
        ProgressHUD::showErrorWithStatus(LoadFailed);
    endRefreshing();
}

void NetWorkManageViewController::endRefreshing()
{
    for (const QPointer<PullToRefresh>& pull : std::as_const(m_pulls)) {
        if (pull)
            pull->endRefreshing();
    }
}

void NetWorkManageViewController::isShowNoRouterImg(int page)
{
    const bool empty = (page == 1 ? m_homeArray : m_LinkArray).isEmpty();
    m_noRouterImg->setVisible(empty);
    m_noRouterText->setVisible(empty);
    if (empty) {
        m_noRouterImg->raise();
        m_noRouterText->raise();
    }
}

// ---- pages -----------------------------------------------------------------------------------------

void NetWorkManageViewController::BtnClick(Button* sender)
{
    const qint64 tag = ViewTag::tag(sender);
    ViewAccessories::setTabBarButtonSelect(view(), tag, m_btnArray);
    m_pageIndex = int(tag - StrangerTag);
    isShowNoRouterImg(m_pageIndex);
    m_scrollView->setContentOffset(QPoint(m_pageIndex * view()->width(), 0), false);
}

void NetWorkManageViewController::scrollViewDidEndDecelerating(ScrollView* scrollView)
{
    const int width = view()->width();
    // Only a pager is wider than the view.
    if (width <= 0 || qAbs(scrollView->contentSize().width() - width) < 0.001)
        return;
    m_pageIndex = scrollView->contentOffset().x() / width;
    isShowNoRouterImg(m_pageIndex);
    ViewAccessories::setTabBarButtonSelect(view(), m_pageIndex + StrangerTag, m_btnArray);
}

// ---- tables ----------------------------------------------------------------------------------------

const QList<ClientListModel>& NetWorkManageViewController::listOf(const TableView* tableView) const
{
    return tableView == m_tableView2 ? m_homeArray : m_LinkArray;
}

int NetWorkManageViewController::numberOfRowsInSection(TableView* tableView, int)
{
    return int(listOf(tableView).size());
}

TableViewCell* NetWorkManageViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    const bool family = tableView == m_tableView2;
    NetWorkManageTableViewCell* cell = NetWorkManageTableViewCell::cellWithTableView(
        tableView,
        family ? NetWorkManageTableViewCell::FamilyIdentifier : NetWorkManageTableViewCell::StrangerIdentifier);
    const QList<ClientListModel>& list = listOf(tableView);
    cell->setDelegate(this);
    cell->setModel(list.value(indexPath.row));
    cell->setLineHidden(indexPath.row == list.size() - 1);
    return cell;
}

std::optional<int> NetWorkManageViewController::heightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return NetWorkManageTableViewCell::Height;
}

void NetWorkManageViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QList<ClientListModel>& list = m_pageIndex == 1 ? m_homeArray : m_LinkArray;
    if (indexPath.row < 0 || indexPath.row >= list.size())
        return;
    UsageAnalyticsClient::event(m_pageIndex == 1 ? QStringLiteral("CLIENTM_LIST_FAMILY_SHOW")
                                                 : QStringLiteral("CLIENTM_LIST_STRANGER_SHOW"));
    UsageAnalyticsClient::event(QStringLiteral("CLIENTM_DEVICE_DETAILPAGE"));
    auto detail = EditClientDeverViewController::initWithClientListModel(list.at(indexPath.row));
    detail->setIsHomeSelect(m_pageIndex == 1);
    if (NavigationController* nav = navigationController())
        nav->pushViewController(detail, true);
}

void NetWorkManageViewController::afterConfigurationFinished(QObject*)
{
    UsageAnalyticsClient::event(QStringLiteral("CLIENTM_LIST_DENY_SHOW"));
    if (NavigationController* nav = navigationController())
        nav->pushViewController(NetWorkManageBlackUserViewController::initWithClientListModel(m_unLinkArray), true);
}
