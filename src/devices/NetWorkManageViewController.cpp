/*
 * Gives the shared DevicePagesViewController this screen's title, tabs, cell pools, status text
 * and analytics events, and fills in its hooks: the right button, the load delay, how loaded lists
 * spread over the pages, and what a row tap or the right button opens. Page 0 holds strangers and
 * page 1 the family devices.
 */
#include "NetWorkManageViewController.h"

#include "EditClientDeverViewController.h"
#include "NetWorkManageBlackUserViewController.h"
#include "NetWorkManageTableViewCell.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/vendor/UsageAnalyticsClient.h"

NetWorkManageViewController::NetWorkManageViewController()
    : DevicePagesViewController({
        .title = QStringLiteral("防蹭网"),
        .tabs = { QStringLiteral("陌生设备"), QStringLiteral("家庭设备") },
        .cellIdentifiers
        = { NetWorkManageTableViewCell::StrangerIdentifier, NetWorkManageTableViewCell::FamilyIdentifier },
        .loadingStatus = QStringLiteral("加载中..."),
        .loadedEvent = QStringLiteral("CLIENTM_PAGE_LIST_SUCCESS"),
        .failedEvent = QStringLiteral("CLIENTM_PAGE_LIST_FAIL"),
        .animatedTabSwitch = false,
    })
{ }

void NetWorkManageViewController::viewDidLoad()
{
    // The blacklist object is made before the base class's viewDidLoad, so it exists before any
    // hook reached from that setup can use it.
    m_unLinkArray = std::make_shared<DeviceRecordList>();
    DevicePagesViewController::viewDidLoad();
}

void NetWorkManageViewController::addNavButtons()
{
    createNavRightBtn(QStringLiteral("黑名单"));
}

bool NetWorkManageViewController::loadDelayed() const
{
    return DeviceListLoader::remoteDelayNeeded();
}

void NetWorkManageViewController::takeLists(const DeviceListLoader::Lists& lists)
{
    // refill keeps the same DeviceRecordList object, so an open blacklist screen sees the change
    // through its changed signal.
    page(1) = lists.family;
    page(0) = lists.strangers;
    m_unLinkArray->refill(lists.blocked);
}

void NetWorkManageViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The row's own table, whatever page the pager shows.
    const int tapped = pageOf(tableView);
    const QList<ClientListModel>& list = page(tapped);
    // A row index outside the tapped page's list does nothing beyond the deselect above.
    if (indexPath.row < 0 || indexPath.row >= list.size())
        return;
    const bool family = tapped == 1;
    UsageAnalyticsClient::event(family ? QStringLiteral("CLIENTM_LIST_FAMILY_SHOW")
                                       : QStringLiteral("CLIENTM_LIST_STRANGER_SHOW"));
    UsageAnalyticsClient::event(QStringLiteral("CLIENTM_DEVICE_DETAILPAGE"));
    auto detail = EditClientDeverViewController::initWithClientListModel(list.at(indexPath.row));
    // Family is chosen from the tapped table's page, not from the tab currently shown.
    detail->setIsHomeSelect(family);
    if (NavigationController* nav = navigationController())
        nav->pushViewController(detail, true);
}

void NetWorkManageViewController::afterConfigurationFinished(QObject*)
{
    UsageAnalyticsClient::event(QStringLiteral("CLIENTM_LIST_DENY_SHOW"));
    // The screen's own list object is passed in, not a copy, so the blacklist screen follows later
    // loads.
    if (NavigationController* nav = navigationController())
        nav->pushViewController(NetWorkManageBlackUserViewController::initWithClientListModel(m_unLinkArray), true);
}
