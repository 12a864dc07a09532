/*
 * Drives the router's Wi-Fi settings screen. It loads the router's wireless parameters into a
 * SettingWiFiForm and shows the form's rows in a grouped table; the cells report switch taps and
 * field edits back here, and a save sends the form. m_load records how the single load ended and
 * gates every save. Each switch handler passes the form's warning flag to switchChanged, which
 * rebuilds the rows and reloads the table. Keyboard observers exist only from viewWillAppear to
 * viewDidDisappear, and the editing handler scrolls and shrinks the table around the height they
 * record. A save holds a WriteToken from beginWrite inside every reply lambda and, for a local
 * router, ends in RouterRestartWait.
 */
#include "SettingWiFiViewController.h"

#include "KeyboardReveal.h"
#include "SettingWiFiCell.h"
#include "app/ReplyTexts.h"
#include "platform/Defaults.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/DefaultsKeys.h"
#include "service/loaders/RouterRestartWait.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"

namespace {

const QColor kFormBackground(246, 246, 246);
// The table's height once a tap has put the keyboard away: the screen below the bar.
constexpr int kBarAllowance = 60;

} // namespace

SettingWiFiViewController::SettingWiFiViewController() = default;

SettingWiFiViewController::~SettingWiFiViewController()
{
    // Drops the keyboard observers even when the screen is destroyed without viewDidDisappear, so
    // no handler capturing this outlives it.
    NotificationCenter::shared().removeObserver(this);
}

bool SettingWiFiViewController::newDevicelist()
{
    // Read on every use rather than cached, so each rebuild and check follows the flag as
    // currently stored.
    return Defaults::shared().boolValue(DefaultsKeys::KNewDevicelist);
}

void SettingWiFiViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("Wi-Fi设置"));
    createNavLeftBtnByOrangeColor();

    const QSize screen = Window::screenSize();
    // Parented to the screen's view, which deletes it; m_tableView only points at it.
    auto* table = new TableView(TableView::Style::Grouped, view());
    table->setObjectName(QStringLiteral("tableView"));
    table->setGeometry(0, 0, screen.width(), screen.height());
    table->setBackgroundColor(kFormBackground);
    // Each row draws its own line.
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableView = table;

    // Before the load answers: the switch rows alone, all off.
    m_form.updateWifiInfo(newDevicelist());
    table->reloadData();
    // Starts the load only after the first reload, so the switch rows already show while the
    // spinner runs.
    initRequestWiFiData();

    // A tap anywhere ends editing; the tap still reaches its switch or field.
    auto* tap = new TapRecognizer(view());
    tap->setCancelsTouchesInView(false);
    connect(tap, &TapRecognizer::tapped, this, &SettingWiFiViewController::endEdit);

    createNavRightBtn(QStringLiteral("保存"));
    // Set after the request has gone out. On an 800-high screen, a field edited before any
    // keyboard notification gets a table 400 high.
    m_keyboardHeight = screen.height() / 2;
}

void SettingWiFiViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    navBarByWhiteColor();
    // The keyboard only concerns the form while it shows: another screen's fields move nothing here.
    NotificationCenter& center = NotificationCenter::shared();
    center.addObserver(Keyboard::WillShowNotification, this, [this](const QVariant& object) {
        // Keeps only the end frame's height; the table is resized when editing begins, not here.
        m_keyboardHeight = object.toMap().value(Keyboard::EndFrameKey).toRect().height();
    });
    center.addObserver(Keyboard::WillHideNotification, this, [this](const QVariant&) {
        const QSize size = Window::screenSize();
        // Gives back the full-screen height that editing took from the table.
        setTableSize(size.width(), size.height());
    });
}

void SettingWiFiViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // Clears both the save overlay and the load spinner so that neither stays over the next
    // screen; a save already sent still runs on.
    removeLoadingView();
    dismissProgress();
}

void SettingWiFiViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    // Pairs with the registration in viewWillAppear, so each appearance registers its observers
    // afresh.
    NotificationCenter::shared().removeObserver(this);
}

void SettingWiFiViewController::reloadForm()
{
    // Skips the reload while no table exists yet.
    if (m_tableView)
        m_tableView->reloadData();
}

// ---- loading ------------------------------------------------------------------------------------------

void SettingWiFiViewController::initRequestWiFiData()
{
    // Set before the request, so a save pressed while the load is out returns at the Running case.
    m_load = Load::Running;
    showProgress(QStringLiteral("加载中"));
    // The error callback sets Failed and the reply callback sets Done or NoRecord; a later save
    // repeats the message of whichever failure happened.
    routerRequests().RoutergCheckWirelessParameter(std::nullopt,
                                                   keepAlive([this](const QJsonValue& reply) { loadReplied(reply); }),
                                                   keepAlive([this](const std::optional<HttpTool::Error>&) {
                                                       m_load = Load::Failed;
                                                       showProgressError(QStringLiteral("网络异常"));
                                                   }));
}

void SettingWiFiViewController::loadReplied(const QJsonValue& reply)
{
    const std::optional<WirelessParamModel> record = RouterReply::record<WirelessParamModel>(reply);
    // A reply that yields no WirelessParamModel leaves the all-off placeholder rows in place, and
    // save then refuses with this same message.
    if (!record) {
        m_load = Load::NoRecord;
        showProgressError(QStringLiteral("路由器无响应"));
        return;
    }
    m_load = Load::Done;
    dismissProgress();
    // Fills the form from the record, then builds its rows for the current device-list flag, then
    // redraws.
    m_form.load(*record);
    m_form.initWiFiInfo(newDevicelist());
    reloadForm();
}

// ---- the form -----------------------------------------------------------------------------------------

int SettingWiFiViewController::numberOfSections(TableView*)
{
    // Sections and rows come straight from dataArray. QList::value gives an empty list for a
    // missing section and a default Row for a missing row, so an out-of-range path yields zero
    // rows.
    return int(m_form.dataArray.size());
}

int SettingWiFiViewController::numberOfRowsInSection(TableView*, int section)
{
    return int(m_form.dataArray.value(section).size());
}

TableViewCell* SettingWiFiViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    // Cells may be reused, so every setter runs on each call; the delegate routes the cell's
    // switches and fields back to this screen.
    SettingWiFiCell* cell = SettingWiFiCell::cellWithTableView(tableView);
    cell->setBfo(m_form.dataArray.value(indexPath.section).value(indexPath.row));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->setDelegate(this);
    return cell;
}

std::optional<int> SettingWiFiViewController::heightForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    const SettingWiFiForm::Row row = m_form.dataArray.value(indexPath.section).value(indexPath.row);
    // A missing row returns nullopt, which leaves the table's default height.
    return row ? std::optional(row->cellHeight) : std::nullopt;
}

void SettingWiFiViewController::netTwoInOneSelectBtn()
{
    // The form flips the switch's state and reports whether the user must be warned; all four
    // handlers share one rebuild path.
    switchChanged(m_form.netTwoInOneSelectBtn());
}

void SettingWiFiViewController::netTwoInOneWiFiSelectBtn()
{
    switchChanged(m_form.netTwoInOneWiFiSelectBtn());
}

void SettingWiFiViewController::net2GWiFiSelectBtn()
{
    switchChanged(m_form.net2GWiFiSelectBtn());
}

void SettingWiFiViewController::net5GWiFiSelectBtn()
{
    switchChanged(m_form.net5GWiFiSelectBtn());
}

void SettingWiFiViewController::switchChanged(bool warn)
{
    // The hint only informs: the switch change stands either way.
    if (warn)
        showOffHint();
    m_form.refreshWifiInfo(newDevicelist());
    reloadForm();
}

void SettingWiFiViewController::showOffHint()
{
    // No delegate is given, so the alert's one button only closes it.
    auto* alert = new AlertView(QStringLiteral("提示"), QStringLiteral("关闭无线网络会导致设置无法上网，要继续吗？"),
                                nullptr, QStringLiteral("知道了"));
    alert->show();
}

// ---- keyboard and taps --------------------------------------------------------------------------------

void SettingWiFiViewController::comeTextFieldDidBeginEditing(QTextField* textField)
{
    const QSize screen = Window::screenSize();
    std::optional<IndexPath> path;
    // Walks up from the field through its parents until a SettingWiFiCell turns up, giving the row
    // being edited. A field outside any such cell leaves path empty, and only the resize at the
    // end happens.
    for (QWidget* widget = textField; widget && !path; widget = widget->parentWidget()) {
        if (const auto* cell = qobject_cast<SettingWiFiCell*>(widget))
            path = m_tableView->indexPathForCell(cell);
    }
    // Lifts the fields the keyboard would cover; rows high enough stay where they are. The form moves
    // before it shrinks: a row the shrinking table no longer shows would stop the editing.
    std::optional<int> offset;
    // Fixed scroll positions for the field rows of sections 1 and 2. On a 667-high screen, row
    // {2,1} scrolls to 133 and row {2,2} to 222.
    if (path == IndexPath { 1, 1 })
        offset = 60;
    else if (path == IndexPath { 1, 2 })
        offset = screen.height() / 20;
    else if (path == IndexPath { 2, 1 })
        offset = screen.height() / 5;
    else if (path == IndexPath { 2, 2 })
        offset = screen.height() / 3;
    if (offset)
        m_tableView->setContentOffset(QPoint(0, *offset), false);
    // On a small phone those offsets can leave the field under the keyboard: then it goes further.
    const int height = screen.height() - m_keyboardHeight;
    if (path) {
        const int reveal
            = keyboardreveal::offsetFor(m_tableView, m_tableView->rectForRowAtIndexPath(*path), textField, height);
        // Only ever scrolls further down, never back above the fixed offset chosen earlier.
        if (reveal > m_tableView->contentOffset().y())
            m_tableView->setContentOffset(QPoint(0, reveal), false);
    }
    setTableSize(screen.width(), height);
}

void SettingWiFiViewController::endEdit()
{
    TextField::endEditing(view());
    // Ends editing for any field in the view. A 667-high screen gives a 607-high table.
    setTableSize(Window::screenSize().width(), Window::screenSize().height() - kBarAllowance);
}

void SettingWiFiViewController::setTableSize(int width, int height)
{
    if (m_tableView)
        m_tableView->resize(width, height);
}

// ---- saving -------------------------------------------------------------------------------------------

void SettingWiFiViewController::afterConfigurationFinished(QObject*)
{
    // Without the router's settings the form holds nothing to send: the request would switch the
    // 2.4 GHz radio off with an empty name and password.
    switch (m_load) {
    // A save pressed while the load runs does nothing, not even show a message.
    case Load::Running:
        return;
    // Each failure case repeats the message the load itself showed.
    case Load::NoRecord:
        showProgressError(QStringLiteral("路由器无响应"));
        return;
    case Load::Failed:
        showProgressError(QStringLiteral("网络异常"));
        return;
    case Load::Done:
        break;
    }
    // An empty message means every check passed.
    const QString message = m_form.saveCheck(newDevicelist());
    if (!message.isEmpty()) {
        showProgressError(message);
        return;
    }
    // A remotely managed router skips the confirmation and saves at once.
    if (AppState::shared().routerStatus.isRemote) {
        saveWifiData();
        return;
    }
    auto* alert
        = new AlertView(QStringLiteral("提示"), QStringLiteral("无线网络将重启，并导致设备暂时失去此连接，是否修改？"),
                        this, QStringLiteral("取消"), { QStringLiteral("确定") });
    alert->show();
}

void SettingWiFiViewController::alertView(AlertView*, int buttonIndex)
{
    // Index 0, "取消", leaves the form untouched and sends nothing.
    if (buttonIndex == 1)
        saveWifiData();
}

void SettingWiFiViewController::sendEvent(const QString& suffix) const
{
    UsageAnalyticsClient::event(QStringLiteral("WIFI_MODIFY_") + suffix);
    // A one-key-check screen sends each event twice: START gives WIFI_MODIFY_START and
    // PHY_WIFI_MODIFY_START.
    if (m_isOneKeyCheckLogin)
        UsageAnalyticsClient::event(QStringLiteral("PHY_WIFI_MODIFY_") + suffix);
}

void SettingWiFiViewController::saveWifiData()
{
    auto write = beginWrite();
    // Without a token there is no overlay and no request. The token is copied into each callback,
    // so it stays held until the reply is handled.
    if (!write)
        return;
    showLoadingView(QStringLiteral("加载中..."));
    // The pairs are taken from the form now, so edits made after this point do not reach the
    // request.
    const QueryParams params = m_form.saveSubmitParam();
    sendEvent(QStringLiteral("START"));
    routerRequests().setWirelessParameter(
        params, keepAlive([this, write](const QJsonValue& reply) {
            saveReplied(RouterReply::outcome<WlanSetResultModel>(reply, &WlanSetResultModel::wlansetResult), write);
        }),
        keepAlive([this, write](const std::optional<HttpTool::Error>& error) {
            // A transport error becomes an outcome as well, so both paths share saveReplied and
            // its choice of text.
            saveReplied(ReplyOutcome<WlanSetResultModel>::transportFailure(error), write);
        }));
}

void SettingWiFiViewController::saveReplied(const ReplyOutcome<WlanSetResultModel>& outcome, const WriteToken& write)
{
    // Refused or failed: the overlay goes, FAIL is sent and ReplyTexts picks the text for the save
    // context.
    if (!outcome.accepted()) {
        removeLoadingView();
        sendEvent(QStringLiteral("FAIL"));
        showProgressError(ReplyTexts::text(outcome, ReplyTexts::Context::Save));
        return;
    }
    sendEvent(QStringLiteral("SUCCESS"));
    if (AppState::shared().routerStatus.isRemote) {
        // Remote: the overlay stays for RemoteCloseMs (5000 ms) before the pop, and the lambda
        // holds the write token until then.
        after(RemoteCloseMs, [this, write] {
            removeLoadingView();
            popSelfAnimated(true);
        });
        return;
    }
    removeLoadingView();
    // Local: the saving overlay is swapped for the restart one.
    showLoadingView(QStringLiteral("重启中..."));
    // Whether the router answered the re-check or not, the phone may now be on another network: the
    // sign-in is gone either way, and home reloads what it shows.
    auto waited = keepAlive([this] { removeLoadingView(); });
    // Ignores the re-check's result; the token is held until home has been shown.
    auto checked = keepAlive([this, write](bool) {
        goHomeRefreshVC();
        AppState::shared().routerStatus.isRouterLogin = false;
    });
    // Waits RestartSeconds (25 s); waited ends the overlay and checked follows the re-check.
    RouterRestartWait::start(RestartSeconds, std::move(waited), std::move(checked));
}
