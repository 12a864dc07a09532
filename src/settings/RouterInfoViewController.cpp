/*
 * Shows the managed router's status as two fixed sections of title–value rows built from the
 * app-wide routerStatus. viewDidLoad fills the rows from what is already held, then
 * requestForRouterStatus asks the router afresh, remembering which router was asked. replied
 * accepts the answer only when RouterInfoManage::applySystemInfo takes it for that router. It then
 * runs fitOldRouter on the software version and rebuilds the rows from the updated state. A
 * transport failure only drops the progress overlay.
 */
#include "RouterInfoViewController.h"

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "service/loaders/RouterInfoManage.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/router/RouterModel.h"

#include <QLabel>

namespace {

// Reuse key for the table's cells; every cell here has the same Value1 style.
const QString kCellIdentifier = QStringLiteral("RouterInfoCell");
// The CPU and RAM titles also mark the rows whose value gets a percent sign, since
// cellForRowAtIndexPath compares titles.
const QString kCpuTitle = QStringLiteral("CPU占有");
const QString kRamTitle = QStringLiteral("内存占有");

// An unset field becomes an empty value.
RouterInfoModel row(const QString& title, const std::optional<QString>& content)
{
    return { title, content.value_or(QString()) };
}

} // namespace

RouterInfoViewController::RouterInfoViewController() = default;

// Sections 0 and 1 here must match titleForHeaderInSection and heightForHeaderInSection, which
// choose by index alone.
QList<QList<RouterInfoModel>> RouterInfoViewController::sectionsFromStatus(const RouterStatusModel& status)
{
    return {
        {
            row(QStringLiteral("路由器型号"), status.routerModel),
            row(QStringLiteral("互联网"), status.routerLinkStauts),
            row(QStringLiteral("网络名称"), status.routerSSID),
            row(QStringLiteral("IP地址"), status.routerLanIP),
            row(QStringLiteral("MAC地址"), status.routerMac),
        },
        {
            row(QStringLiteral("运行时间"), status.routerUpTime),
            row(kCpuTitle, status.routerCPULoad),
            row(kRamTitle, status.routerRAMLoad),
            row(QStringLiteral("硬件版本"), status.routerHwver),
            row(QStringLiteral("软件版本"), status.routerSwver),
        },
    };
}

void RouterInfoViewController::initModelData()
{
    m_dataArray = sectionsFromStatus(AppState::shared().routerStatus);
}

void RouterInfoViewController::fitOldRouter(const QString& swver)
{
    RouterInfoManage::fitOldRouter(swver);
}

void RouterInfoViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("路由器信息"));
    createNavLeftBtnByOrangeColor();

    const QSize screen = Window::screenSize();
    auto* table = new TableView(TableView::Style::Grouped, view());
    table->setObjectName(QStringLiteral("tableView"));
    table->setGeometry(0, 0, screen.width(), screen.height());
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableView = table;

    // The held state fills the table before the request goes, so the rows are not blank while it
    // runs.
    initModelData();
    table->reloadData();
    requestForRouterStatus();
}

void RouterInfoViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    navBarByWhiteColor();
}

void RouterInfoViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    dismissProgress();
}

void RouterInfoViewController::requestForRouterStatus()
{
    showProgress(QStringLiteral("加载中"));
    routerRequests().RouterStatusByGetHttpWithParams(
        std::nullopt, keepAlive([this, asked = ManagedRouter::of(screenRouter())](const QJsonValue& reply) {
            replied(reply, asked);
        }),
        // Nothing to say: the rows keep what they showed.
        keepAlive([this](const std::optional<HttpTool::Error>&) { dismissProgress(); }));
}

void RouterInfoViewController::replied(const QJsonValue& reply, const ManagedRouter& asked)
{
    // Dismissed before any check, so a rejected answer also clears the overlay.
    dismissProgress();
    const ReplyOutcome<RouterModel> outcome = RouterReply::outcome<RouterModel>(reply, RouterReply::anyRecord);
    // An answer without system information is a failed read: copying it would empty the router's MAC
    // and model app-wide. One about a router switched away from is not the managed one's.
    if (!outcome.accepted() || !RouterInfoManage::applySystemInfo(*outcome.record, asked))
        return;
    // Runs only for an accepted record that was applied; initModelData then rereads routerStatus
    // with the applied values.
    fitOldRouter(outcome.record->SWVER.text());
    initModelData();
    // Guards a request made before viewDidLoad has created the table.
    if (m_tableView)
        m_tableView->reloadData();
}

// ---- the table ----------------------------------------------------------------------------------------

int RouterInfoViewController::numberOfSections(TableView*)
{
    return int(m_dataArray.size());
}

int RouterInfoViewController::numberOfRowsInSection(TableView*, int section)
{
    // value() yields an empty list past the last section, so such a section has no rows.
    return int(m_dataArray.value(section).size());
}

TableViewCell* RouterInfoViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    TableViewCell* cell = tableView->dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        // The selection style is set only when a cell is made; reused cells keep it.
        cell = new TableViewCell(TableViewCell::Style::Value1, kCellIdentifier);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    }
    const RouterInfoModel model = m_dataArray.value(indexPath.section).value(indexPath.row);
    cell->textLabel()->setText(model.title);
    // A load not read yet shows nothing rather than a bare "%".
    const bool percent = (model.title == kCpuTitle || model.title == kRamTitle) && !model.content.isEmpty();
    cell->detailTextLabel()->setText(percent ? model.content + QLatin1Char('%') : model.content);
    return cell;
}

QString RouterInfoViewController::titleForHeaderInSection(TableView*, int section)
{
    // Every section other than 0 gets the 系统信息 header.
    return section == 0 ? QStringLiteral("基本信息") : QStringLiteral("系统信息");
}

std::optional<int> RouterInfoViewController::heightForHeaderInSection(TableView*, int section)
{
    return section == 0 ? 36 : 20;
}
