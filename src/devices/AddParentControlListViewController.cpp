/*
 * Picks the device a new parental-control rule is for. A loaded device list is filtered down to
 * unblocked devices on both pages. A tapped row opens the rule editor for that device, seeded with
 * the rules from the shared rule list whose MAC matches.
 */
#include "AddParentControlListViewController.h"

#include "EditParentControlListViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/vendor/UsageAnalyticsClient.h"

// Tabs switch pages with an animated scroll.
AddParentControlListViewController::AddParentControlListViewController()
    : DevicePagesViewController({
        .title = QStringLiteral("添加设备"),
        .tabs = { QStringLiteral("家庭设备"), QStringLiteral("陌生设备") },
        .cellIdentifiers = { FamilyCellIdentifier, StrangerCellIdentifier },
        .loadingStatus = QStringLiteral("加载中"),
        .loadedEvent = QStringLiteral("PARENT_DEVICE_LIST_SUCCESS"),
        .failedEvent = QStringLiteral("PARENT_DEVICE_LIST_FAIL"),
        .animatedTabSwitch = true,
    })
{ }

void AddParentControlListViewController::takeLists(const DeviceListLoader::Lists& lists)
{
    // Only devices whose BlockUser reads 0 can get a rule; any other value is a blacklisted device.
    const auto unblocked = [](QList<ClientListModel> records) {
        // BlockUser "1" drops the record; "0" keeps it.
        records.removeIf([](const ClientListModel& record) { return record.BlockUser.intValue() != 0; });
        return records;
    };
    page(0) = unblocked(lists.family);
    page(1) = unblocked(lists.strangers);
}

void AddParentControlListViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The row's own table, whatever page the pager shows.
    const QList<ClientListModel>& list = page(pageOf(tableView));
    // A row past the page's end, as when the page was refilled under the tap, is ignored.
    if (indexPath.row < 0 || indexPath.row >= list.size())
        return;
    const QString mac = list.at(indexPath.row).MAC.text();
    UsageAnalyticsClient::event(QStringLiteral("PARENT_RULE_ADDPAGE"));
    auto editor = std::make_shared<EditParentControlListViewController>();
    // isEditType false marks a new rule, not an edit of one.
    editor->setSaveDataArray(ruleArray(mac));
    editor->setIsEditType(false);
    editor->setPhoneMac(mac);
    if (NavigationController* nav = navigationController())
        nav->pushViewController(editor, true);
}

// With no rule list set the result is empty; MAC text is compared exactly, so a case difference
// does not match.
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
