#pragma once

#include "app/BaseViewController.h"
#include "app/rows/RouterInfoModel.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "service/net/ManagedRouter.h"

#include <QList>

struct RouterStatusModel;
class TableView;

// The managed router's system information, opened by the settings hub and the home screen. The rows
// show what routerStatus holds at once, then the router's "parameterlist.asp?" page is read afresh:
// its answer goes into routerStatus by the system information loader's own rules (so the app-wide
// state is the same whichever of the two read it) and the rows are built again. A failed read, an
// answer without system information, or one that comes once another router is managed, leaves state
// and rows as they were. The screen keeps no record of
// its own, sends no event and tells no delegate.
//
//   section  header (height)   rows
//   0        "基本信息" (36)    型号, 互联网, 网络名称, IP地址, MAC地址
//   1        "系统信息" (20)    运行时间, CPU占有 (%), 内存占有 (%), 硬件版本, 软件版本
class RouterInfoViewController final : public BaseViewController, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT
public:
    RouterInfoViewController();

    // The two sections from the state as it stands.
    static QList<QList<RouterInfoModel>> sectionsFromStatus(const RouterStatusModel& status);

    void initModelData();
    void requestForRouterStatus();
    // The software versions that can change the LAN address without saying so.
    static void fitOldRouter(const QString& swver);

    QList<QList<RouterInfoModel>> dataArray() const { return m_dataArray; }
    TableView* tableView() const { return m_tableView; }

    // TableViewDataSource
    int numberOfSections(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    QString titleForHeaderInSection(TableView* tableView, int section) override;
    // TableViewDelegate
    std::optional<int> heightForHeaderInSection(TableView* tableView, int section) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void replied(const QJsonValue& reply, const ManagedRouter& asked);

    QList<QList<RouterInfoModel>> m_dataArray;
    // Inside the screen's view, which the screen owns.
    TableView* m_tableView = nullptr;
};
