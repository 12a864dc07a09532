#pragma once

#include "DevicePages.h"
#include "service/records/router/ParentLockListModel.h"

#include <QList>

#include <memory>

// "添加设备": the device a new parental-control rule is for. Family devices (page 0) and strangers
// (page 1) under the tabs "家庭设备"/"陌生设备"; blacklisted devices are on neither page. A tap opens
// the rule editor for a new rule of that device with the device's rules out of savaArray, the
// opener's own rule list.
//
// A load (at start, on a pull, on "Notifi_AvoidSteal") shows "加载中" and runs the DeviceListLoader at
// once, which stores every device's name. Accepted: the pages are refilled, the tabs count them, the
// empty view ("no_device", "暂无设备") follows the page shown. Otherwise "连接路由器失败，请重试。", the
// pages stay and an empty page shows the empty view. Either way both pull controls stop. A tapped row
// is a device of its own table, whatever page the pager shows.
class AddParentControlListViewController final : public DevicePagesViewController
{
    Q_OBJECT
public:
    static constexpr qint64 FamilyTag = 8001;
    static constexpr qint64 StrangerTag = 8002;
    // The picker's own row ids: the other way round from the device list's.
    static inline const QString FamilyCellIdentifier = QStringLiteral("NetWorkManageTableViewCell1");
    static inline const QString StrangerCellIdentifier = QStringLiteral("NetWorkManageTableViewCell2");

    AddParentControlListViewController();

    // The router's rules: the opener's list object, read when a device is picked.
    void setSavaArray(std::shared_ptr<QList<ParentLockListModel>> rules) { m_savaArray = std::move(rules); }
    std::shared_ptr<QList<ParentLockListModel>> savaArray() const { return m_savaArray; }

    const QList<ClientListModel>& homeArray() const { return page(0); }
    const QList<ClientListModel>& LinkArray() const { return page(1); }

    // The rules of savaArray whose MAC is mac, as text, in their order.
    QList<ParentLockListModel> ruleArray(const QString& mac) const;

    // TableViewDelegate
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    bool loadDelayed() const override { return false; }
    void takeLists(const DeviceListLoader::Lists& lists) override;

private:
    std::shared_ptr<QList<ParentLockListModel>> m_savaArray;
};
