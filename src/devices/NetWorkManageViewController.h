#pragma once

#include "DevicePages.h"
#include "DeviceRecordList.h"

#include <QList>

#include <memory>

// The connected devices "防蹭网": strangers and family devices on two pages under the tab header
// "陌生设备"/"家庭设备", the blacklist behind the right button "黑名单", the detail behind a row tap.
// The home opens it by name.
//
// A load (at start, on a pull, on "Notifi_AvoidSteal") shows "加载中..." and runs the DeviceListLoader,
// delayed for a remote router whose firmware lacks "KNewDevicelist". Accepted: the three lists are
// refilled (the blacklist in place), the tabs count their pages, the empty view ("no_device",
// "暂无设备") follows the page shown. Refused or failed: "连接路由器失败，请重试。", the lists stay and an
// empty page shows the empty view. Either way both pull controls stop. A list older than the one shown
// is never put over it.
//
// The pager is the only scroll view the screen hears as a ScrollViewDelegate; a tab jumps to its page
// without animation, and wherever the pager comes to rest on a page that page's tab is selected. A
// tapped row opens the device of its own table.
class NetWorkManageViewController final : public DevicePagesViewController
{
    Q_OBJECT
public:
    static constexpr qint64 StrangerTag = 8001;
    static constexpr qint64 FamilyTag = 8002;

    NetWorkManageViewController();

    const QList<ClientListModel>& LinkArray() const { return page(0); }
    const QList<ClientListModel>& homeArray() const { return page(1); }
    // The blacklist, one object for the screen's life, refilled in place.
    std::shared_ptr<DeviceRecordList> unLinkArray() const { return m_unLinkArray; }

    // "黑名单".
    void afterConfigurationFinished(QObject* sender) override;

    // TableViewDelegate
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void addNavButtons() override;
    bool loadDelayed() const override;
    void takeLists(const DeviceListLoader::Lists& lists) override;

private:
    std::shared_ptr<DeviceRecordList> m_unLinkArray;
};
