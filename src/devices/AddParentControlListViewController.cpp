#include "AddParentControlListViewController.h"

#include "DevicePages.h"
#include "EditParentControlListViewController.h"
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

AddParentControlListViewController::AddParentControlListViewController() = default;

AddParentControlListViewController::~AddParentControlListViewController()
{
    NotificationCenter::shared().removeObserver(this);
}

// ---- set-up ----------------------------------------------------------------------------------------

void AddParentControlListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("添加设备"));
    QWidget* root = view();
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);
    root->setAutoFillBackground(true);
    m_pageIndex = 0;

    m_homeArray.clear();
    m_LinkArray.clear();
    createNavLeftBtnByOrangeColor();
    m_btnArray = ViewAccessories::addTabBar(root, { QStringLiteral("家庭设备"), QStringLiteral("陌生设备") },
                                            [this](Button* button) { BtnClick(button); });
    createScrollView();
    m_tableView1 = createTableView(0);
    m_tableView2 = createTableView(1);
    startRefreshing(m_tableView1);
    startRefreshing(m_tableView2);

    m_loader = DeviceListLoader::create(asClient());
    requestForCouponStatusList();
    NotificationCenter::shared().addObserver(NotificationNames::Notifi_AvoidSteal, this,
                                             [this](const QVariant&) { freshenTableview(); });
}

void AddParentControlListViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    navBarByWhiteColor();
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
}

void AddParentControlListViewController::createScrollView()
{
    const DevicePages::Body body = DevicePages::create(view(), this);
    m_scrollView = body.scrollView;
    m_noRouterImg = body.noRouterImg;
    m_noRouterText = body.noRouterText;
}

TableView* AddParentControlListViewController::createTableView(int page)
{
    return DevicePages::createTable(m_scrollView, page, this, this);
}

void AddParentControlListViewController::startRefreshing(TableView* table)
{
    auto* pull = new PullToRefresh(table);
    pull->setObjectName(QStringLiteral("pullToRefresh"));
    // The screen is the pull's weak target: a screen that is gone loads nothing.
    pull->setRefreshingTarget(this, [this] { headerWithRefreshing(); });
    m_pulls.append(pull);
}

std::weak_ptr<DeviceListLoader::Client> AddParentControlListViewController::asClient()
{
    const std::shared_ptr<ViewController> self = sharedFromThis();
    if (!self)
        return {};
    return std::shared_ptr<DeviceListLoader::Client>(self, static_cast<DeviceListLoader::Client*>(this));
}

// ---- load ------------------------------------------------------------------------------------------

void AddParentControlListViewController::requestForCouponStatusList()
{
    if (isOnStack())
        ProgressHUD::showWithStatus(QStringLiteral("加载中"));
    m_loader->load(false);
}

void AddParentControlListViewController::deviceListLoaded(const DeviceListLoader::Lists& lists)
{
    UsageAnalyticsClient::event(QStringLiteral("PARENT_DEVICE_LIST_SUCCESS"));
    if (isOnStack())
        ProgressHUD::dismiss();
    // Only devices whose BlockUser reads 0 can get a rule; any other value is a blacklisted device.
    const auto unblocked = [](QList<ClientListModel> records) {
        records.removeIf([](const ClientListModel& record) { return record.BlockUser.intValue() != 0; });
        return records;
    };
    m_homeArray = unblocked(lists.family);
    m_LinkArray = unblocked(lists.strangers);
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

void AddParentControlListViewController::deviceListFailed()
{
    UsageAnalyticsClient::event(QStringLiteral("PARENT_DEVICE_LIST_FAIL"));
    if (isOnStack())
        ProgressHUD::showErrorWithStatus(LoadFailed);
    endRefreshing();
}

void AddParentControlListViewController::endRefreshing()
{
    for (const QPointer<PullToRefresh>& pull : std::as_const(m_pulls)) {
        if (pull)
            pull->endRefreshing();
    }
}

void AddParentControlListViewController::isShowNoRouterImg(int page)
{
    const bool empty = (page == 0 ? m_homeArray : m_LinkArray).isEmpty();
    m_noRouterImg->setVisible(empty);
    m_noRouterText->setVisible(empty);
    if (empty) {
        m_noRouterImg->raise();
        m_noRouterText->raise();
    }
}

// ---- pages -----------------------------------------------------------------------------------------

void AddParentControlListViewController::BtnClick(Button* sender)
{
    const qint64 tag = ViewTag::tag(sender);
    ViewAccessories::setTabBarButtonSelect(view(), tag, m_btnArray);
    m_pageIndex = int(tag - FamilyTag);
    isShowNoRouterImg(m_pageIndex);
    m_scrollView->setContentOffset(QPoint(m_pageIndex * view()->width(), 0), true);
}

void AddParentControlListViewController::scrollViewDidEndDecelerating(ScrollView* scrollView)
{
    const int width = view()->width();
    // Only a pager is wider than the view.
    if (width <= 0 || qAbs(scrollView->contentSize().width() - width) < 0.001)
        return;
    m_pageIndex = scrollView->contentOffset().x() / width;
    isShowNoRouterImg(m_pageIndex);
    ViewAccessories::setTabBarButtonSelect(view(), m_pageIndex + FamilyTag, m_btnArray);
}

// ---- tables ----------------------------------------------------------------------------------------

const QList<ClientListModel>& AddParentControlListViewController::listOf(const TableView* tableView) const
{
    return tableView == m_tableView1 ? m_homeArray : m_LinkArray;
}

int AddParentControlListViewController::numberOfRowsInSection(TableView* tableView, int)
{
    return int(listOf(tableView).size());
}

TableViewCell* AddParentControlListViewController::cellForRowAtIndexPath(TableView* tableView,
                                                                         const IndexPath& indexPath)
{
    const bool family = tableView == m_tableView1;
    NetWorkManageTableViewCell* cell = NetWorkManageTableViewCell::cellWithTableView(
        tableView, family ? FamilyCellIdentifier : StrangerCellIdentifier);
    const QList<ClientListModel>& list = listOf(tableView);
    cell->setDelegate(this);
    cell->setModel(list.value(indexPath.row));
    cell->setLineHidden(indexPath.row == list.size() - 1);
    return cell;
}

std::optional<int> AddParentControlListViewController::heightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return NetWorkManageTableViewCell::Height;
}

void AddParentControlListViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QList<ClientListModel>& list = m_pageIndex == 0 ? m_homeArray : m_LinkArray;
    if (indexPath.row < 0 || indexPath.row >= list.size())
        return;
    const QString mac = list.at(indexPath.row).MAC.text();
    UsageAnalyticsClient::event(QStringLiteral("PARENT_RULE_ADDPAGE"));
    auto editor = std::make_shared<EditParentControlListViewController>();
    editor->setSaveDataArray(ruleArray(mac));
    editor->setIsEditType(false);
    editor->setPhoneMac(mac);
    if (NavigationController* nav = navigationController())
        nav->pushViewController(editor, true);
}

QList<ParentLockListModel> AddParentControlListViewController::ruleArray(const QString& mac) const
{
    QList<ParentLockListModel> rules;
    if (!m_savaArray)
        return rules;
    for (const ParentLockListModel& rule : std::as_const(*m_savaArray)) {
        if (rule.mac.text() == mac)
            rules.append(rule);
    }
    return rules;
}
