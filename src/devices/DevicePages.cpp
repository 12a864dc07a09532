/*
 * Builds the two-page body of the device screens and runs what they share. A load goes to the
 * DeviceListLoader, whose report comes back to deviceListLoaded or deviceListFailed; there the
 * subclass's takeLists fills the pages before the tabs, the empty view and both tables are
 * updated. A page is chosen two ways, by a tab tap (BtnClick) or by the pager settling
 * (scrollViewDidEndDecelerating), and both set pageIndex, the empty view and the selected tab.
 * Each table finds its rows through pageOf, so the two pages never mix.
 */
#include "DevicePages.h"

#include "NetWorkManageTableViewCell.h"
#include "app/widgets/ViewAccessories.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PullToRefresh.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/NotificationNames.h"

#include <QLabel>

namespace DevicePages {

namespace {

const QColor kTableGrey(246, 246, 246);
const QColor kTextGrey(153, 153, 153);

} // namespace

Body create(QWidget* view, ScrollViewDelegate* delegate)
{
    Body body;
    const QSize screen = Window::screenSize();
    // The height the stack gives the view under its bar.
    const int viewHeight = screen.height() - NavigationBar::TotalHeight;
    auto* pager = new ScrollView(view);
    pager->setObjectName(QStringLiteral("scrollView"));
    // The pager starts 44 points down, under the 40-point tab strip, and fills the rest of the
    // view's height.
    pager->setGeometry(0, TabBarRoom, screen.width(), viewHeight - TabBarRoom);
    pager->setPagingEnabled(true);
    pager->setBounces(false);
    // Two screens wide for the two pages; a content height of 0 gives it nothing to scroll
    // vertically.
    pager->setContentSize(QSize(2 * screen.width(), 0));
    pager->setDelegate(delegate);
    body.scrollView = pager;

    // The empty view, in fractions of the screen.
    const int h = screen.height();
    // On a 375 × 812 screen: side = 150 × 812 / 1420 = 85 (integer division), top = int((812 −
    // 117.19) / 2) = 347, so the picture sits at (145, 347, 85, 85).
    const int side = 150 * h / 1420;
    const int top = int((h - 0.3125 * screen.width()) / 2);
    auto* image = new ImageView(QStringLiteral("no_device"), view);
    image->setObjectName(QStringLiteral("noRouterImg"));
    image->setGeometry((screen.width() - side) / 2, top, side, side);
    image->hide();
    body.noRouterImg = image;
    auto* text = new QLabel(QStringLiteral("暂无设备"), view);
    text->setObjectName(QStringLiteral("noRouterText"));
    text->setTextFormat(Qt::PlainText);
    text->setFont(SystemFont::ofSize(14));
    text->setAlignment(Qt::AlignCenter);
    QPalette grey = text->palette();
    grey.setColor(QPalette::WindowText, kTextGrey);
    text->setPalette(grey);
    // The text sits 175 × h / 1420 below the picture's top: 100 on that screen, so at y 447 and 28
    // tall.
    text->setGeometry(0, top + 175 * h / 1420, screen.width(), 50 * h / 1420);
    text->hide();
    body.noRouterText = text;
    return body;
}

TableView* createTable(ScrollView* pager, int page, TableViewDataSource* dataSource, TableViewDelegate* delegate)
{
    auto* table = new TableView(TableView::Style::Plain);
    table->setObjectName(page == 0 ? QStringLiteral("tableView1") : QStringLiteral("tableView2"));
    // Page 1's table starts one pager width to the right; each table stops 60 points above the
    // pager's bottom.
    table->setGeometry(page * pager->width(), 0, pager->width(), pager->height() - TableRoomBelow);
    table->setBackgroundColor(kTableGrey);
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setTableFooterView(new QWidget);
    table->setRowHeight(NetWorkManageTableViewCell::Height);
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    pager->addSubview(table);
    return table;
}

} // namespace DevicePages

DevicePagesViewController::DevicePagesViewController(Setup setup)
    : m_setup(std::move(setup))
{ }

DevicePagesViewController::~DevicePagesViewController()
{
    NotificationCenter::shared().removeObserver(this);
}

// ---- set-up ----------------------------------------------------------------------------------------

void DevicePagesViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(m_setup.title);
    QWidget* root = view();
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);
    root->setAutoFillBackground(true);
    m_pageIndex = 0;

    m_pages[0].clear();
    m_pages[1].clear();
    createNavLeftBtnByOrangeColor();
    // The tab bar goes in first, at the top; its tap action routes the tapped tab to BtnClick.
    m_btnArray = ViewAccessories::addTabBar(root, m_setup.tabs, [this](Button* button) { BtnClick(button); });
    const DevicePages::Body body = DevicePages::create(root, this);
    m_scrollView = body.scrollView;
    m_noRouterImg = body.noRouterImg;
    m_noRouterText = body.noRouterText;
    m_tableView1 = DevicePages::createTable(m_scrollView, 0, this, this);
    m_tableView2 = DevicePages::createTable(m_scrollView, 1, this, this);
    addNavButtons();
    // One pull control per table, so a pull on either page reloads both pages.
    startRefreshing(m_tableView1);
    startRefreshing(m_tableView2);

    // The loader must exist before the first load below, which calls it.
    m_loader = DeviceListLoader::create(asClient());
    requestForCouponStatusList();
    // Notifi_AvoidSteal reloads the list the same way a pull does.
    NotificationCenter::shared().addObserver(NotificationNames::Notifi_AvoidSteal, this,
                                             [this](const QVariant&) { freshenTableview(); });
}

void DevicePagesViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    navBarByWhiteColor();
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
}

void DevicePagesViewController::didLeaveStack()
{
    // Leaving the stack removes the observer, so a screen kept alive elsewhere no longer reloads.
    BaseViewController::didLeaveStack();
    NotificationCenter::shared().removeObserver(this);
}

void DevicePagesViewController::startRefreshing(TableView* table)
{
    auto* pull = new PullToRefresh(table);
    pull->setObjectName(QStringLiteral("pullToRefresh"));
    // The screen is the pull's weak target: a screen that is gone loads nothing.
    pull->setRefreshingTarget(this, [this] { headerWithRefreshing(); });
    // Kept as QPointer: endRefreshing skips a pull that has been destroyed.
    m_pulls.append(pull);
}

std::weak_ptr<DeviceListLoader::Client> DevicePagesViewController::asClient()
{
    const std::shared_ptr<ViewController> self = sharedFromThis();
    if (!self)
        return {};
    // Shares ownership with the screen but points at its Client part. The loader gets only a weak
    // reference, and an empty one when no shared_ptr owns the screen.
    return std::shared_ptr<DeviceListLoader::Client>(self, static_cast<DeviceListLoader::Client*>(this));
}

// ---- load ------------------------------------------------------------------------------------------

void DevicePagesViewController::requestForCouponStatusList()
{
    showProgress(m_setup.loadingStatus);
    // The subclass decides through loadDelayed whether the loader waits first.
    m_loader->load(loadDelayed());
}

void DevicePagesViewController::deviceListLoaded(const DeviceListLoader::Lists& lists)
{
    UsageAnalyticsClient::event(m_setup.loadedEvent);
    dismissProgress();
    // The subclass fills the pages before the counts and the empty view read them.
    takeLists(lists);
    for (Button* tab : std::as_const(m_btnArray)) {
        // Tag 8001 gives index 0 and, with three devices, a title such as "家庭设备(3)"; a tab with
        // any other tag keeps its title.
        const qint64 index = ViewTag::tag(tab) - FirstTabTag;
        if (index == 0 || index == 1)
            tab->setText(QStringLiteral("%1(%2)").arg(m_setup.tabs.value(index)).arg(m_pages[index].size()));
    }
    isShowNoRouterImg(m_pageIndex);
    m_tableView1->reloadData();
    m_tableView2->reloadData();
    endRefreshing();
}

void DevicePagesViewController::deviceListFailed()
{
    UsageAnalyticsClient::event(m_setup.failedEvent);
    showProgressError(LoadFailed);
    // The lists keep what they held; a page that holds nothing says so rather than stay blank.
    isShowNoRouterImg(m_pageIndex);
    endRefreshing();
}

void DevicePagesViewController::endRefreshing()
{
    for (const QPointer<PullToRefresh>& pull : std::as_const(m_pulls)) {
        if (pull)
            pull->endRefreshing();
    }
}

void DevicePagesViewController::isShowNoRouterImg(int index)
{
    const bool empty = page(index).isEmpty();
    m_noRouterImg->setVisible(empty);
    m_noRouterText->setVisible(empty);
    if (empty) {
        // Raised over their siblings so the pager and its tables do not cover them.
        m_noRouterImg->raise();
        m_noRouterText->raise();
    }
}

// ---- pages -----------------------------------------------------------------------------------------

void DevicePagesViewController::BtnClick(Button* sender)
{
    const qint64 tag = ViewTag::tag(sender);
    ViewAccessories::setTabBarButtonSelect(view(), tag, m_btnArray);
    // Tag 8002 gives page 1, scrolled to an offset of one view width, animated only when the setup
    // asks for it.
    m_pageIndex = int(tag - FirstTabTag);
    isShowNoRouterImg(m_pageIndex);
    m_scrollView->setContentOffset(QPoint(m_pageIndex * view()->width(), 0), m_setup.animatedTabSwitch);
}

void DevicePagesViewController::scrollViewDidEndDecelerating(ScrollView* scrollView)
{
    const int width = view()->width();
    // Only a pager is wider than the view.
    if (width <= 0 || qAbs(scrollView->contentSize().width() - width) < 0.001)
        return;
    // With width 375, an offset of 375 gives page 1 and selects tag 8002.
    m_pageIndex = scrollView->contentOffset().x() / width;
    isShowNoRouterImg(m_pageIndex);
    ViewAccessories::setTabBarButtonSelect(view(), m_pageIndex + FirstTabTag, m_btnArray);
}

// ---- tables ----------------------------------------------------------------------------------------

int DevicePagesViewController::numberOfRowsInSection(TableView* tableView, int)
{
    return int(page(pageOf(tableView)).size());
}

TableViewCell* DevicePagesViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    const int index = pageOf(tableView);
    NetWorkManageTableViewCell* cell
        = NetWorkManageTableViewCell::cellWithTableView(tableView, m_setup.cellIdentifiers.value(index));
    const QList<ClientListModel>& list = page(index);
    cell->setDelegate(this);
    // list.value gives a default record for a row past the end rather than reading out of range.
    cell->setModel(list.value(indexPath.row));
    // The last row hides its line: with 3 rows, that is row 2.
    cell->setLineHidden(indexPath.row == list.size() - 1);
    return cell;
}

std::optional<int> DevicePagesViewController::heightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return NetWorkManageTableViewCell::Height;
}
