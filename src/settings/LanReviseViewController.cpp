/*
 * Edits the router's LAN address in one table row bound to a ManageLoginModel that is prefilled
 * from AppState's routerLanIP. "保存" lands in afterConfigurationFinished, which checks the row and
 * asks for confirmation; the alert's second button calls modifyLanByNetWork, which takes a write
 * token and sends the request. saveReplied removes the loading view and, on acceptance, waits
 * through RouterRestartWait before going home and clearing the sign-in flag. The write token is
 * carried into every callback until the restart wait ends.
 */
#include "LanReviseViewController.h"

#include "ManageLoginTableViewCell.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/loaders/RouterRestartWait.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/util/StaticTool.h"

namespace {

const QColor kBackground(239, 239, 244);
const QString kInvalid = QStringLiteral("非法IP地址");

} // namespace

LanReviseViewController::LanReviseViewController() = default;

void LanReviseViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("LAN设置"));
    createNavLeftBtnByOrangeColor();
    createNavRightByOrangeBtn(QStringLiteral("保存"));

    auto row = std::make_shared<ManageLoginModel>();
    row->title = QStringLiteral("IP地址");
    // Empty when the router's LAN address is unknown; the save then refuses the empty row.
    row->content = AppState::shared().routerStatus.routerLanIP.value_or(QString());
    row->placeholder = QStringLiteral("例如:192.168.2.1");
    m_array = { row };

    QWidget* page = view();
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, kBackground);
    page->setPalette(palette);

    const QSize screen = Window::screenSize();
    auto* table = new TableView(TableView::Style::Grouped, page);
    table->setObjectName(QStringLiteral("tableview"));
    // The table covers the full screen, below the bar as well.
    table->setGeometry(0, 0, screen.width(), screen.height());
    table->setBackgroundColor(Qt::transparent);
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setAllowsSelection(false);
    table->setRowHeight(RowHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableview = table;
    table->reloadData();
}

void LanReviseViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The orange buttons need the white bar.
    navBarByWhiteColor();
}

void LanReviseViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // Hides this screen's spinners as it leaves; a save already sent still runs to its end.
    dismissProgress();
    removeLoadingView();
}

int LanReviseViewController::numberOfRowsInSection(TableView*, int)
{
    return int(m_array.size());
}

TableViewCell* LanReviseViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    ManageLoginTableViewCell* cell = ManageLoginTableViewCell::cellWithTableView(tableView);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // value() yields a null model for a row past the list.
    cell->setModel(m_array.value(indexPath.row));
    cell->content()->setKeyboardType(TextField::KeyboardType::NumbersAndPunctuation);
    return cell;
}

std::optional<int> LanReviseViewController::heightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return RowHeight;
}

void LanReviseViewController::afterConfigurationFinished(QObject*)
{
    const auto row = m_array.value(0);
    const QString address = row ? row->content : QString();
    // Valid only when the address is non-empty and well formed, and neither validateIPFirst nor
    // validateIPLast holds for it.
    const bool valid = !address.isEmpty() && StaticTool::validateIP(address) && !StaticTool::validateIPFirst(address)
        && !StaticTool::validateIPLast(address);
    if (!valid) {
        showProgressError(kInvalid);
        return;
    }
    // Compared with the optional address: an unknown current address never matches, so the
    // confirmation follows.
    if (address == AppState::shared().routerStatus.routerLanIP) {
        showProgressError(QStringLiteral("LAN IP没有修改"));
        return;
    }
    auto* alert
        = new AlertView(QStringLiteral("提示"), QStringLiteral("无线网络将重启，并导致设备暂时失去此连接，是否修改？"),
                        this, QStringLiteral("取消"), { QStringLiteral("确定") });
    alert->show();
}

void LanReviseViewController::alertView(AlertView*, int buttonIndex)
{
    // Index 1 is "确定", the button after cancel; any other index sends nothing.
    if (buttonIndex == 1)
        modifyLanByNetWork();
}

void LanReviseViewController::modifyLanByNetWork()
{
    auto write = beginWrite();
    // Without a write token, nothing is sent and no overlay shows.
    if (!write)
        return;
    showLoadingView(QStringLiteral("正在保存..."));
    UsageAnalyticsClient::event(QStringLiteral("LAN_MODIFY_START"));
    const auto row = m_array.value(0);
    // A null content goes out as an empty string.
    const QString address = row && !row->content.isNull() ? row->content : QStringLiteral("");
    routerRequests().LanReviseByGetHttpWithParams(
        QueryParams { { QStringLiteral("LANIP"), address } }, keepAlive([this, write](const QJsonValue& reply) {
            // The reply is judged on its lanIPresult field.
            saveReplied(RouterReply::outcome<retLANPresult>(reply, &retLANPresult::lanIPresult), write);
        }),
        keepAlive([this, write](const std::optional<HttpTool::Error>& error) {
            saveReplied(ReplyOutcome<retLANPresult>::transportFailure(error), write);
        }));
}

void LanReviseViewController::saveReplied(const ReplyOutcome<retLANPresult>& outcome, const WriteToken& write)
{
    removeLoadingView();
    if (!outcome.accepted()) {
        // A router that answered with its refusal is not counted as a failed change.
        if (outcome.kind != ReplyKind::Refused)
            UsageAnalyticsClient::event(QStringLiteral("LAN_MODIFY_FAIL"));
        // A failed request is worded as a refusal here, not as a time-out.
        showProgressError(QStringLiteral("设置失败"));
        return;
    }
    UsageAnalyticsClient::event(QStringLiteral("LAN_MODIFY_SUCCESS"));
    showLoadingView(QStringLiteral("重启中..."));
    // The overlay stays up through the re-check; whatever it finds, the router now has another address.
    auto checked = keepAlive([this, write](bool) {
        removeLoadingView();
        goHomeRefreshVC();
        AppState::shared().routerStatus.isRouterLogin = false;
    });
    // Waits RestartSeconds, 30, with empty options before the callback runs.
    RouterRestartWait::start(RestartSeconds, {}, std::move(checked));
}
