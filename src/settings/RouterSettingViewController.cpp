/*
 * Router settings hub: initRouterData lays out up to three sections of rows, each row present or
 * not by routerStatus flags. A row's title is the key that picks both its detail text and its
 * action. Tapping a row pushes the matching settings screen; reboot and factory reset instead open
 * alerts whose tags route the answers through alertView. Reset first offers a backup through
 * RouterBackupManage, and the reset confirmation follows a successful or declined backup. Reboot
 * and reset hold a write token through the request and the RouterRestartWait, then go home. A
 * cloud firmware query can mark the upgrade row as already latest.
 */
#include "RouterSettingViewController.h"

#include "LanReviseViewController.h"
#include "RouterAdminAccountViewController.h"
#include "RouterInfoViewController.h"
#include "RouterRenameViewController.h"
#include "SeniorSettingViewController.h"
#include "SettingNetworkViewController.h"
#include "app/ScreenFactory.h"
#include "platform/NotificationCenter.h"
#include "platform/ResourceOnce.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/NotificationNames.h"
#include "service/loaders/RouterBackupManage.h"
#include "service/loaders/RouterRestartWait.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/cloud/UpdateRouterModel.h"
#include "service/records/router/RestoreModel.h"
#include "service/records/router/rebootModel.h"
#include "service/store/SQliteManage.h"

#include <QLabel>

namespace {

// Reuse key shared by every cell; cellForRowAtIndexPath rewrites all of a reused cell's texts.
const QString kCellIdentifier = QStringLiteral("RouterSettingCell");
// These titles are both the row text and the key that openRow and cellForRowAtIndexPath compare,
// so changing one also changes what the row matches.
const QString kInternet = QStringLiteral("上网设置");
const QString kLan = QStringLiteral("LAN设置");
const QString kRename = QStringLiteral("路由器名称设置");
const QString kAdmin = QStringLiteral("管理密码设置");
const QString kFirmware = QStringLiteral("路由器升级");
const QString kInfo = QStringLiteral("路由器信息");
const QString kReboot = QStringLiteral("重启路由器");
const QString kReset = QStringLiteral("恢复出厂设置");
const QString kUnbind = QStringLiteral("解绑账户");
// Size of the 高级设置 button and of its holder.
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 30;
constexpr int kDetailFontSize = 14;

RouterSettingModel row(const QString& title, const QString& icon)
{
    RouterSettingModel model;
    model.title = title;
    model.icon = icon;
    return model;
}

// The nickname the user gave the managed router, or a null text.
QString storedNickName()
{
    // No MAC means no store lookup, so the rename row shows no detail.
    const QString mac = AppState::shared().routerStatus.routerMac.value_or(QString());
    if (mac.isEmpty())
        return {};
    const std::optional<QVariantMap> stored = SQliteManage::sharedInstance().selectRouterMac(mac);
    if (!stored)
        return {};
    const QVariant nick = stored->value(QStringLiteral("routerNickName"));
    return nick.isNull() ? QString() : nick.toString();
}

} // namespace

RouterSettingViewController::RouterSettingViewController()
{
    VESTARO_INIT_RESOURCE_ONCE(RouterSettingViewController);
}

RouterSettingViewController::~RouterSettingViewController() = default;

// Null unless viewDidLoad made the button, which happens only with isSuportChannel.
Button* RouterSettingViewController::rightBtn() const
{
    return m_rightBtn.data();
}

void RouterSettingViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("路由设置"));
    createNavLeftBtnByOrangeColor();
    QPalette white = view()->palette();
    white.setColor(QPalette::Window, Qt::white);
    view()->setPalette(white);

    if (AppState::shared().routerStatus.isSuportChannel) {
        // Wider than the kit's title buttons: the title has four characters.
        auto* holder = new QWidget;
        holder->resize(kButtonWidth, kButtonHeight);
        auto* button = new Button(holder);
        button->setObjectName(QStringLiteral("navRightButton"));
        button->setGeometry(0, 0, kButtonWidth, kButtonHeight);
        button->setText(QStringLiteral("高级设置"));
        button->setTitleColor(themeOrange());
        button->setFont(SystemFont::ofSize(14));
        button->setContentAlignment(Qt::AlignRight);
        // A click runs afterConfigurationFinished, which pushes SeniorSettingViewController.
        connect(button, &Button::clicked, this, [this, button] { afterConfigurationFinished(button); });
        navigationItem()->setRightBarButtonItem(std::make_unique<BarButtonItem>(holder));
        m_rightBtn = button;
    }

    const QSize screen = Window::screenSize();
    auto* table = new TableView(TableView::Style::Grouped, view());
    table->setObjectName(QStringLiteral("tableView"));
    table->setGeometry(0, 0, screen.width(), screen.height() - 30);
    table->setRowHeight(RowHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableView = table;

    // Posted by the rename screen after a save; a reload is enough because the rename row reads
    // its nickname from the store each time it is drawn.
    NotificationCenter::shared().addObserver(QString(NotificationNames::Notifi_RouterSetting), this,
                                             [this](const QVariant&) { refreshTableView(); });
    initRouterData();
    table->reloadData();

    const RouterStatusModel& status = AppState::shared().routerStatus;
    // Same condition as the 路由器升级 row, so the firmware check runs only when that row is listed.
    if (status.routerCPUInfo && !status.isRemote)
        updateRouter();
}

void RouterSettingViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    navBarByWhiteColor();
}

void RouterSettingViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // Clears a loading overlay left by a backup, reboot or reset still running.
    removeLoadingView();
}

// Example: a remote session with LAN support lists LAN, rename, admin and info, then reboot alone,
// and has no unbind section; a local session with every flag gets six rows, two rows and the
// unbind section.
void RouterSettingViewController::initRouterData()
{
    const RouterStatusModel& status = AppState::shared().routerStatus;
    QList<RouterSettingModel> first;
    if (!status.isRemote)
        first.append(row(kInternet, QStringLiteral("Router_Setting")));
    if (status.isSuportLanIP)
        first.append(row(kLan, QStringLiteral("Router_Lan")));
    first.append(row(kRename, QStringLiteral("icon_rename_set")));
    first.append(row(kAdmin, QStringLiteral("Router_manage")));
    if (status.routerCPUInfo && !status.isRemote)
        first.append(row(kFirmware, QStringLiteral("Router_update")));
    first.append(row(kInfo, QStringLiteral("Router_info")));

    QList<RouterSettingModel> second { row(kReboot, QStringLiteral("Router_reboot")) };
    if (!status.isRemote)
        second.append(row(kReset, QStringLiteral("Router_resume")));

    m_dataArray = { first, second };
    if (!status.isRemote)
        m_dataArray.append({ row(kUnbind, QStringLiteral("Router_unwrap")) });
}

void RouterSettingViewController::refreshTableView()
{
    // Only reloads: initRouterData is not rerun, so m_dataArray keeps the rows chosen in
    // viewDidLoad.
    if (m_tableView)
        m_tableView->reloadData();
}

int RouterSettingViewController::numberOfSections(TableView*)
{
    return int(m_dataArray.size());
}

int RouterSettingViewController::numberOfRowsInSection(TableView*, int section)
{
    return int(m_dataArray.value(section).size());
}

TableViewCell* RouterSettingViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    TableViewCell* cell = tableView->dequeueReusableCell(kCellIdentifier);
    if (!cell)
        cell = new TableViewCell(TableViewCell::Style::Value1, kCellIdentifier);
    const RouterSettingModel model = m_dataArray.value(indexPath.section).value(indexPath.row);
    cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    cell->textLabel()->setText(model.title);
    cell->imageView()->setImageNamed(model.icon);
    // detail is set on every cell and is empty for most rows, so a reused cell never keeps another
    // row's text.
    QString detail;
    if (model.title == kRename)
        detail = storedNickName();
    else if (model.title == kFirmware && m_firmwareLatest)
        detail = QStringLiteral("当前已是最新版");
    cell->detailTextLabel()->setFont(SystemFont::ofSize(kDetailFontSize));
    cell->detailTextLabel()->setText(detail);
    return cell;
}

std::optional<int> RouterSettingViewController::heightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return RowHeight;
}

void RouterSettingViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // An index outside the list yields a default model with an empty title, which matches no row.
    openRow(m_dataArray.value(indexPath.section).value(indexPath.row).title);
}

void RouterSettingViewController::openRow(const QString& title)
{
    // Reboot and reset only open alerts, so they need no navigation controller.
    if (title == kReboot) {
        alertByReboot();
        return;
    }
    if (title == kReset) {
        alertByBackUpData();
        return;
    }
    NavigationController* nav = navigationController();
    if (!nav)
        return;
    if (title == kInternet) {
        UsageAnalyticsClient::event(QStringLiteral("WAN_PAGE_ENTER"));
        nav->pushViewController(std::make_shared<SettingNetworkViewController>(), true);
    } else if (title == kLan) {
        UsageAnalyticsClient::event(QStringLiteral("LAN_PAGE_ENTER"));
        nav->pushViewController(std::make_shared<LanReviseViewController>(), true);
    } else if (title == kRename) {
        nav->pushViewController(std::make_shared<RouterRenameViewController>(), true);
    } else if (title == kAdmin) {
        UsageAnalyticsClient::event(QStringLiteral("ADMM_PAGE_ENTER"));
        nav->pushViewController(std::make_shared<RouterAdminAccountViewController>(), true);
    } else if (title == kInfo) {
        UsageAnalyticsClient::event(QStringLiteral("INFO_SHOW"));
        nav->pushViewController(std::make_shared<RouterInfoViewController>(), true);
    } else if (title == kUnbind) {
        // The unbind screen is made from its class name through ScreenFactory.
        nav->pushViewController(ScreenFactory::make(QStringLiteral("RemoveAccountBindingViewController")), true);
    }
    // "路由器升级" has no action.
}

void RouterSettingViewController::afterConfigurationFinished(QObject*)
{
    NavigationController* nav = navigationController();
    if (!nav)
        return;
    UsageAnalyticsClient::event(QStringLiteral("ADVANSET_PAGE_ENTER"));
    nav->pushViewController(std::make_shared<SeniorSettingViewController>(), true);
}

// ---- firmware ------------------------------------------------------------------------------------------

void RouterSettingViewController::updateRouter()
{
    // One NetWorkManage serves both requests.
    NetWorkManage net = routerRequests();
    // Asks the router to look for firmware itself; its answer says nothing the row shows.
    net.RouterRequestVersion(QueryParams { { QStringLiteral("UpdateCheckRequest"), QStringLiteral("1") } },
                             keepAlive([](const QJsonValue&) {}),
                             keepAlive([](const std::optional<HttpTool::Error>&) {}));
    const RouterStatusModel& status = AppState::shared().routerStatus;
    const QueryParams params {
        { QStringLiteral("MODEL"), status.routerModel.value_or(QStringLiteral("")) },
        { QStringLiteral("SERIAL_NUMBER"), status.routerMac.value_or(QStringLiteral("")) },
        { QStringLiteral("HARDWARE_VERSION"), status.routerHwver.value_or(QStringLiteral("")) },
        { QStringLiteral("SOFTWARE_VERSION"), status.routerSwver.value_or(QStringLiteral("")) },
        { QStringLiteral("MAXIMUM_RESPONSE_VERSION"), QStringLiteral("1") },
    };
    // Failures are dropped, and the upgrade row then keeps no detail.
    net.CloudRemoteUpdateByPostHttpWithParams(params,
                                              keepAlive([this](const QJsonValue& reply) { firmwareReplied(reply); }),
                                              keepAlive([](const std::optional<HttpTool::Error>&) {}));
}

void RouterSettingViewController::firmwareReplied(const QJsonValue& reply)
{
    // "Latest" only on the cloud's word: no answer, or a newer firmware, shows no detail.
    const std::optional<UpdateRouterModel> record = RouterReply::record<UpdateRouterModel>(reply);
    // Example: a set VerNum of "0" marks the firmware latest; "1", an unset VerNum or no record
    // leaves the flag as it was.
    if (!record || !record->VerNum.isSet() || record->VerNum.text() == QLatin1String("1"))
        return;
    // Nothing on this screen clears the flag, so the detail stays for the screen's life.
    m_firmwareLatest = true;
    refreshTableView();
}

// ---- reboot and reset ----------------------------------------------------------------------------------

void RouterSettingViewController::alertByBackUpData()
{
    auto* alert = new AlertView(QStringLiteral("备份路由设置"),
                                QStringLiteral("是否要对上网设置、wifi设置、管理员密码等路由配置项进行备份?"), this,
                                QStringLiteral("取消"), { QStringLiteral("确定") });
    // Tags let the single alertView callback tell the three alerts apart.
    alert->setTag(BackupAlertTag);
    alert->show();
}

void RouterSettingViewController::alertByReboot()
{
    auto* alert = new AlertView(QStringLiteral("重启路由器"),
                                QStringLiteral("无线网络将重启，并导致设备暂时失去此连接，是否继续？"), this,
                                QStringLiteral("取消"), { QStringLiteral("确定") });
    alert->setTag(RebootAlertTag);
    alert->show();
}

void RouterSettingViewController::alertByRecovery()
{
    auto* alert = new AlertView(QStringLiteral("恢复出厂设置"),
                                QStringLiteral("恢复所有设置到出厂前，过程约一分钟，是否继续？"), this,
                                QStringLiteral("取消"), { QStringLiteral("确定") });
    alert->setTag(RecoveryAlertTag);
    alert->show();
}

void RouterSettingViewController::alertView(AlertView* alertView, int buttonIndex)
{
    switch (alertView->tag()) {
    case BackupAlertTag:
        // Index 1 is 确定 and backs up first; index 0 (取消) skips the backup and goes straight to the
        // reset confirmation.
        if (buttonIndex == 1) {
            auto write = beginWrite();
            // Without a write token nothing happens and no further alert is shown.
            if (!write)
                break;
            // The backup tells its end through the delegate: the write lasts until then.
            m_backupWrite = std::move(write);
            showLoadingView(QStringLiteral("备份中"));
            RouterBackupManage& backup = RouterBackupManage::sharedClient();
            // backupDataBySuccess and backupDataByFail end the wait and release the token.
            backup.startBackupData(screenRouter());
            backup.setDelegate(this);
        } else if (buttonIndex == 0) {
            alertByRecovery();
        }
        break;
    case RebootAlertTag:
        // Any button but 取消 (index 0) reboots; RecoveryAlertTag follows the same rule for restore.
        if (buttonIndex != 0)
            reboot();
        break;
    case RecoveryAlertTag:
        if (buttonIndex != 0)
            restore();
        break;
    default:
        break;
    }
}

void RouterSettingViewController::backupDataBySuccess()
{
    // The token is dropped first, on success and failure alike.
    m_backupWrite.reset();
    removeLoadingView();
    // The user answers the confirmation: a screen no longer shown asks nothing.
    if (isOnStack())
        alertByRecovery();
}

void RouterSettingViewController::backupDataByFail()
{
    m_backupWrite.reset();
    removeLoadingView();
    // After a failed backup the reset confirmation is not offered; the user starts again from the
    // row.
    showProgressError(QStringLiteral("备份失败"));
}

// Marks the app-wide state as neither remote nor signed in, ahead of the router going away.
void RouterSettingViewController::initRouter()
{
    RouterStatusModel& status = AppState::shared().routerStatus;
    status.isRemote = false;
    status.isRouterLogin = false;
}

void RouterSettingViewController::reboot()
{
    auto write = beginWrite();
    if (!write)
        return;
    showLoadingView(QStringLiteral("加载中..."));
    UsageAnalyticsClient::event(QStringLiteral("REBOOT_START_CONFIRM"));
    routerRequests().RouterRebootByGetHttp(
        std::nullopt, keepAlive([this, write](const QJsonValue& reply) {
            removeLoadingView();
            // Only a started reboot restarts anything: any other answer leaves the router as it was.
            if (!RouterReply::outcome<rebootModel>(reply, &rebootModel::rebootResult).accepted()) {
                UsageAnalyticsClient::event(QStringLiteral("REBOOT_START_SEND_FAIL"));
                showProgressError(QStringLiteral("设置失败"));
                return;
            }
            UsageAnalyticsClient::event(QStringLiteral("REBOOT_START_SEND_SUCCESS"));
            showLoadingView(QStringLiteral("重启中..."));
            // Cleared only once the router has accepted the reboot.
            initRouter();
            // Passing write on keeps the token held through the wait.
            waitForRestart(RebootWaitSeconds, write);
        }),
        keepAlive([this, write](const std::optional<HttpTool::Error>&) {
            UsageAnalyticsClient::event(QStringLiteral("REBOOT_START_SEND_FAIL"));
            removeLoadingView();
            showProgressError(QStringLiteral("设置超时"));
        }));
}

void RouterSettingViewController::restore()
{
    auto write = beginWrite();
    if (!write)
        return;
    showLoadingView(QStringLiteral("加载中..."));
    UsageAnalyticsClient::event(QStringLiteral("RESET_START_CONFIRM"));
    routerRequests().RouterRestore(
        std::nullopt, keepAlive([this, write](const QJsonValue& reply) {
            removeLoadingView();
            if (!RouterReply::outcome<RestoreModel>(reply, &RestoreModel::restoreResult).accepted()) {
                UsageAnalyticsClient::event(QStringLiteral("RESET_START_SEND_FAIL"));
                showProgressError(QStringLiteral("设置失败"));
                return;
            }
            UsageAnalyticsClient::event(QStringLiteral("RESET_START_SEND_SUCCESS"));
            initRouter();
            showLoadingView(QStringLiteral("重启中..."));
            // Uses ResetWaitSeconds rather than RebootWaitSeconds; otherwise the path matches
            // reboot.
            waitForRestart(ResetWaitSeconds, write);
        }),
        keepAlive([this, write](const std::optional<HttpTool::Error>&) {
            removeLoadingView();
            UsageAnalyticsClient::event(QStringLiteral("RESET_START_SEND_FAIL"));
            showProgressError(QStringLiteral("设置超时"));
        }));
}

void RouterSettingViewController::waitForRestart(int seconds, const WriteToken& write)
{
    // Whether the router answered the re-check or not, the phone may be on another network now.
    auto waited = keepAlive([this] { removeLoadingView(); });
    // checked ignores whether the router answered: both cases go home, then clear isRouterLogin,
    // and the write captured here stays held until this runs.
    auto checked = keepAlive([this, write](bool) {
        goHomeRefreshVC();
        AppState::shared().routerStatus.isRouterLogin = false;
    });
    // waited drops the overlay and checked ends the flow; RouterRestartWait calls them.
    RouterRestartWait::start(seconds, std::move(waited), std::move(checked));
}
