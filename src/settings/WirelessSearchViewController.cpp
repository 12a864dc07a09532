/*
 * Builds the two-page scan list and hands a choice back to the repeater screen. initWifiInfoList
 * fills the 2.4 GHz and 5 GHz lists. viewDidLoad lays a paging scroll view under a two-button tab
 * bar, with one table per band, and keeps m_pageIndex and the selected tab in step. Every list
 * passes through decodeOnce, which base64-decodes each SSID at most once, so entries handed back
 * and forth keep their decoded names. A pull on either table rescans both bands only when the
 * KNewDevicelist default is set. A row tap or "取消" ends in handBack, which reports to the delegate
 * and pops.
 */
#include "WirelessSearchViewController.h"

#include "WirelessTableViewCell.h"
#include "app/widgets/ViewAccessories.h"
#include "platform/Defaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PullToRefresh.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Window.h"
#include "service/DefaultsKeys.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/ModelMapper.h"
#include "service/util/StaticTool.h"

#include <QLabel>

namespace {

const QString kScanFailed = QStringLiteral("连接路由器失败，请重试。");

} // namespace

WirelessSearchViewController::WirelessSearchViewController() = default;
WirelessSearchViewController::~WirelessSearchViewController() = default;

// value(0) and value(1) give an empty list when the outer list is shorter, so a missing band shows
// an empty page. If this runs before viewDidLoad, the tables and refresh controls are still null,
// and sortArrayData24/5 skip them.
void WirelessSearchViewController::initWifiInfoList(const QList<QList<WifiInfoModel>>& wifiInfoList)
{
    sortArrayData24(wifiInfoList.value(0));
    sortArrayData5(wifiInfoList.value(1));
    // Rebuilt from the decoded copies, so the lists handed back carry isBase64 set and are not
    // decoded a second time.
    m_wifiInfoList = { m_link24Array, m_link5Array };
}

void WirelessSearchViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("扫描结果"));
    QWidget* root = view();
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);
    root->setAutoFillBackground(true);

    // The cancel button ends in back(), which hands back no network but still returns both lists.
    auto* cancel = new Button;
    cancel->resize(50, 30);
    cancel->setText(QStringLiteral("取消"));
    cancel->setTitleColor(themeOrange());
    cancel->setFont(SystemFont::ofSize(14));
    cancel->setObjectName(QStringLiteral("navLeftButton"));
    connect(cancel, &Button::clicked, this, [this, cancel] { back(cancel); });
    navigationItem()->setLeftBarButtonItem(std::make_unique<BarButtonItem>(cancel));
    // "确定" is there but never shown: a tap on a network is the choice.
    auto* holder = new QWidget;
    holder->resize(50, 30);
    auto* confirm = new Button(holder);
    confirm->setObjectName(QStringLiteral("navRightButton"));
    confirm->setGeometry(0, 0, 50, 30);
    confirm->setText(QStringLiteral("确定"));
    confirm->hide();
    navigationItem()->setRightBarButtonItem(std::make_unique<BarButtonItem>(holder));

    const QSize screen = Window::screenSize();
    const int viewHeight = screen.height() - NavigationBar::TotalHeight;
    // The content is twice the screen width, so paging gives two pages: offset x 0 is the 2.4G
    // table and offset x screen.width is the 5G table.
    auto* pager = new ScrollView(root);
    pager->setObjectName(QStringLiteral("scrollView"));
    pager->setGeometry(0, TabBarHeight, screen.width(), viewHeight - TabBarHeight);
    pager->setPagingEnabled(true);
    pager->setBounces(false);
    pager->setContentSize(QSize(2 * screen.width(), 0));
    pager->setDelegate(this);
    // Must be set before makeTable, which sizes each table from the scroll view.
    m_scrollView = pager;

    m_table24 = makeTable(0);
    m_table24->setObjectName(QStringLiteral("tableView24"));
    m_table5 = makeTable(screen.width());
    m_table5->setObjectName(QStringLiteral("tableView5"));
    // Both pulls run the same request, and its reply replaces both bands, so either pull refreshes
    // both pages.
    m_refresh24 = new PullToRefresh(m_table24);
    m_refresh24->setRefreshingTarget(this, [this] { requestForCouponStatusList(); });
    m_refresh5 = new PullToRefresh(m_table5);
    m_refresh5->setRefreshingTarget(this, [this] { requestForCouponStatusList(); });

    // BtnClick maps a tab's tag to a page. For example, tag 8002 minus Tab24GTag 8001 gives page
    // 1.
    m_btnArray = ViewAccessories::addTabBar(root, { QStringLiteral("2.4G"), QStringLiteral("5G") },
                                            [this](Button* button) { BtnClick(button); });
    // Starts on the 2.4G tab, matching m_pageIndex 0 and content offset 0.
    ViewAccessories::setTabBarButtonSelect(root, Tab24GTag, m_btnArray);
    m_table24->reloadData();
    m_table5->reloadData();
}

TableView* WirelessSearchViewController::makeTable(int x)
{
    auto* table = new TableView(TableView::Style::Plain);
    // Each table leaves TableRoomBelow (60) pixels free at the bottom of the scroll view.
    table->setGeometry(x, 0, m_scrollView->width(), m_scrollView->height() - TableRoomBelow);
    table->setTableFooterView(new QWidget);
    table->setDataSource(this);
    table->setDelegate(this);
    m_scrollView->addSubview(table);
    return table;
}

void WirelessSearchViewController::BtnClick(Button* button)
{
    const qint64 tag = ViewTag::tag(button);
    ViewAccessories::setTabBarButtonSelect(view(), tag, m_btnArray);
    m_pageIndex = int(tag - Tab24GTag);
    // The jump is made without animation and sets m_pageIndex directly.
    m_scrollView->setContentOffset(QPoint(m_pageIndex * view()->width(), 0), false);
}

void WirelessSearchViewController::scrollViewDidEndDecelerating(ScrollView* scrollView)
{
    // Guards the division below against a zero-width view.
    if (view()->width() <= 0)
        return;
    // Integer division picks the page. For example, an offset of 320 on a 320-wide view gives page
    // 1, so tag 8002 is selected.
    m_pageIndex = scrollView->contentOffset().x() / view()->width();
    ViewAccessories::setTabBarButtonSelect(view(), Tab24GTag + m_pageIndex, m_btnArray);
}

// ---- the lists ----------------------------------------------------------------------------------------

void WirelessSearchViewController::decodeOnce(QList<WifiInfoModel>& list)
{
    // Entries already flagged are skipped. For the others, a null SSID text is passed as nullopt,
    // and a failed decode keeps the raw text. Each entry is then flagged, so a later pass leaves
    // it alone.
    for (WifiInfoModel& wifi : list) {
        if (wifi.isBase64)
            continue;
        const QString raw = wifi.SSID.text();
        wifi.SSID = StaticTool::decodeBase64String(raw.isNull() ? std::nullopt : std::optional(raw)).value_or(raw);
        wifi.isBase64 = true;
    }
}

void WirelessSearchViewController::sortArrayData24(const QList<WifiInfoModel>& list)
{
    // Replaces the whole band, redraws the table if it exists, and stops that table's pull
    // spinner.
    m_link24Array = list;
    decodeOnce(m_link24Array);
    if (m_table24)
        m_table24->reloadData();
    if (m_refresh24)
        m_refresh24->endRefreshing();
}

void WirelessSearchViewController::sortArrayData5(const QList<WifiInfoModel>& list)
{
    m_link5Array = list;
    decodeOnce(m_link5Array);
    if (m_table5)
        m_table5->reloadData();
    if (m_refresh5)
        m_refresh5->endRefreshing();
}

void WirelessSearchViewController::endRefreshing()
{
    if (m_refresh24)
        m_refresh24->endRefreshing();
    if (m_refresh5)
        m_refresh5->endRefreshing();
}

// Runs on a pull. The progress shown here is dismissed either by the scan's reply or right below.
void WirelessSearchViewController::requestForCouponStatusList()
{
    showProgress(QStringLiteral("加载中"));
    if (Defaults::shared().boolValue(DefaultsKeys::KNewDevicelist)) {
        getNewDevicelist();
        return;
    }
    // No scan goes out: nothing is left to wait for.
    dismissProgress();
    endRefreshing();
}

void WirelessSearchViewController::getNewDevicelist()
{
    // The reply must pass the scan wrapper check with sign-in required. On rejection or a
    // transport error, the old lists stay and the spinners stop. On success, a band key that is
    // missing or does not map gives an empty list, which empties that page.
    routerRequests().WirelessInfoByGetHttpWithParams(
        std::nullopt, keepAlive([this](const QJsonValue& reply) {
            const auto outcome = RouterReply::wrapperOutcome(reply, QString::fromLatin1(WifiInfoModel::scanWrapperKey),
                                                             RouterReply::SignIn::Required);
            if (!outcome.accepted()) {
                showProgressError(kScanFailed);
                endRefreshing();
                return;
            }
            dismissProgress();
            const QJsonObject& wrapper = *outcome.record;
            sortArrayData24(
                ModelMapper::mutableArrayOfClass<WifiInfoModel>(wrapper.value(QLatin1String(WifiInfoModel::list24GKey)))
                    .value_or(QList<WifiInfoModel>()));
            sortArrayData5(
                ModelMapper::mutableArrayOfClass<WifiInfoModel>(wrapper.value(QLatin1String(WifiInfoModel::list5GKey)))
                    .value_or(QList<WifiInfoModel>()));
            // Rebuilt here as well, so a network picked after a rescan goes back together with the
            // fresh lists.
            m_wifiInfoList = { m_link24Array, m_link5Array };
        }),
        keepAlive([this](const std::optional<HttpTool::Error>&) {
            showProgressError(kScanFailed);
            endRefreshing();
        }));
}

// ---- rows ---------------------------------------------------------------------------------------------

int WirelessSearchViewController::numberOfRowsInSection(TableView* tableView, int)
{
    // Any table other than m_table5 is counted as 2.4G.
    return int(tableView == m_table5 ? m_link5Array.size() : m_link24Array.size());
}

TableViewCell* WirelessSearchViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    // Each call makes a new cell. A row past the list's end gets a default model through value().
    auto* cell = new WirelessTableViewCell;
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    const QList<WifiInfoModel>& list = tableView == m_table5 ? m_link5Array : m_link24Array;
    const WifiInfoModel wifi = list.value(indexPath.row);
    cell->nameLabel()->setText(wifi.SSID.text());
    const QString icon = WirelessTableViewCell::getWifiImage(wifi);
    cell->signalImage()->setImageNamed(icon);
    // The icon is hidden when getWifiImage returns an empty name, which happens for an intensity
    // above 100.
    cell->signalImage()->setVisible(!icon.isEmpty());
    return cell;
}

std::optional<int> WirelessSearchViewController::heightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return WirelessTableViewCell::RowHeight;
}

void WirelessSearchViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    // The band and row are recorded before the range check. A row outside the list hands nothing
    // back and does not pop.
    tableView->deselectRowAtIndexPath(indexPath, true);
    m_is5GWifi = tableView == m_table5;
    m_previousRow = indexPath.row;
    const QList<WifiInfoModel>& list = m_is5GWifi ? m_link5Array : m_link24Array;
    if (indexPath.row < 0 || indexPath.row >= list.size())
        return;
    handBack(list.at(indexPath.row));
}

void WirelessSearchViewController::back(QObject*)
{
    handBack(std::nullopt);
}

void WirelessSearchViewController::handBack(const std::optional<WifiInfoModel>& wifi)
{
    // Once only: a second tap while the list slides out would hand back again and pop the repeater.
    if (!isOnStack())
        return;
    // The delegate is held weakly. If it is gone, the screen still pops.
    if (DataDeliverDelegate* delegate = m_delegate.get())
        delegate->obtainWifi(wifi, m_wifiInfoList);
    popSelfAnimated(true);
}
