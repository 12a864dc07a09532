// The home screen's body: banners and module grid, the jumps to the feature screens, the launch advert
// kept for the next start, and the push alerts.

#include "MainViewController.h"
#include "WebAdvViewController.h"
#include "app/ScreenFactory.h"
#include "platform/AppConfig.h"
#include "platform/Defaults.h"
#include "platform/WebImageCache.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/DefaultsKeys.h"
#include "service/loaders/RouterInfoManage.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterSession.h"
#include "service/records/AppState.h"
#include "service/records/ModelMapper.h"
#include "service/records/ReplyValue.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

namespace {

// Every alert raised here uses kNotice as its title, kConfirm as its confirm button and, where
// there is one, kCancel as its cancel button.
const QString kNotice = QStringLiteral("提示");
const QString kCancel = QStringLiteral("取消");
const QString kConfirm = QStringLiteral("确定");

// Module tags: one per feature the grid and the banners open.
enum ModuleTag : qint64 {
    // The values must stay consecutive from DeviceList, because initModelData derives each icon
    // name from tag - DeviceList + 1. For example, SpeedTest (104) gives "main_5_Icon".
    DeviceList = 100,
    RouterSettings = 101,
    WiFiSettings = 102,
    ParentalControl = 103,
    SpeedTest = 104,
    EnergySaving = 105,
    GuestNetwork = 106,
    OneKeyCheck = 107,
    SetupWizard = 108,
    RouterInformation = 109,
    AdminPassword = 110,
};

// Builds the advert-list query used by both the banners and the launch advert. Only the position
// differs between the two requests; the app id and the running app's version go with each.
QueryParams advListParams(const char* position)
{
    return QueryParams { { QStringLiteral("appid"), QLatin1String(MainViewController::AdvAppId) },
                         { QStringLiteral("version"), QCoreApplication::applicationVersion() },
                         { QStringLiteral("postion"), QLatin1String(position) } };
}

// "ret" of an app service reply read as an integer; nothing when it has no integer reading.
std::optional<qint64> replyCode(const QJsonObject& reply)
{
    // The bounds span all of qint64, so any integer reading is kept. A missing or non-integer
    // "ret" gives nothing, and a caller comparing the result with 0 treats that as a refusal.
    return ReplyValue::integerReading(reply.value(QLatin1String("ret")), std::numeric_limits<qint64>::min(),
                                      std::numeric_limits<qint64>::max());
}

bool isWebAddress(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

// ---- layout --------------------------------------------------------------------------------------------

void MainViewController::initMiddleLayout()
{
    const int width = Window::screenSize().width();
    // The banner strip sits one pixel below the top area and is m_contentMiddleH tall. It shows
    // "banner_fail" until real banner pages are loaded.
    m_advView = new AutoSlideScrollView(QRect(0, m_contentTopH + 1, width, m_contentMiddleH), BannerInterval, view());
    m_advView->setObjectName(QStringLiteral("advView"));
    m_advView->setImageNamed(QStringLiteral("banner_fail"));
    m_advView->setUserInteractionEnabled(true);
    auto* tap = new TapRecognizer(m_advView);
    // A tap on the strip itself opens the FAQ page. Banner pages get their own tap block in
    // loadBennerImages.
    connect(tap, &TapRecognizer::tapped, this, &MainViewController::contentViewTapAction);
}

void MainViewController::initBottomLayout()
{
    const int width = Window::screenSize().width();
    // The module grid starts one pixel below the banner strip, at the top height plus the middle
    // height.
    m_moduleView = new ModuleView(QRect(0, m_contentTopH + m_contentMiddleH + 1, width, m_contentBottomH), view());
    m_moduleView->setObjectName(QStringLiteral("moduleView"));
    m_moduleView->setAutoFillBackground(true);
    // The white Window colour only paints because auto-fill was switched on just above.
    QPalette colours = m_moduleView->palette();
    colours.setColor(QPalette::Window, Qt::white);
    m_moduleView->setPalette(colours);
    // Taps on grid cells come back through ModuleViewItemClicked.
    m_moduleView->setDelegate(this);
}

void MainViewController::initNavigationBar()
{
    navBarByOranegColor();
    // The left bar button opens the cloud-user screen through userInfoEvnet.
    auto* user = new Button;
    user->setObjectName(QStringLiteral("userButton"));
    user->resize(UserButtonSize, UserButtonSize);
    user->setContentMode(Button::ContentMode::ScaleAspectFit);
    user->setImageNamed(QStringLiteral("user"));
    connect(user, &Button::clicked, this, &MainViewController::userInfoEvnet);
    navigationItem()->setLeftBarButtonItem(std::make_unique<BarButtonItem>(user));
}

// ---- modules -------------------------------------------------------------------------------------------

void MainViewController::initModelData()
{
    const RouterStatusModel& status = AppState::shared().routerStatus;
    struct Module
    {
        qint64 tag;
        const char* title;
        bool shown;
    };
    // Order here is the grid's order. Speed test and the setup wizard are left out for a router
    // reached remotely, and the guest network appears only when the status reports
    // isVisitorNetWork.
    const Module modules[] = {
        { DeviceList, "防蹭网", true },
        { RouterSettings, "路由设置", true },
        { WiFiSettings, "Wi-Fi设置", true },
        { ParentalControl, "家长控制", true },
        { SpeedTest, "网速测试", !status.isRemote },
        { EnergySaving, "健康节能", true },
        { GuestNetwork, "访客网络", status.isVisitorNetWork },
        { OneKeyCheck, "一键体检", true },
        { SetupWizard, "设置向导", !status.isRemote },
        { RouterInformation, "路由器信息", true },
        { AdminPassword, "管理密码", true },
    };
    // Cleared first, so a second call rebuilds the list rather than doubling it.
    m_functionArray.clear();
    for (const Module& module : modules) {
        if (!module.shown)
            continue;
        // The icon number follows the tag, not the cell's position. When SpeedTest is hidden,
        // EnergySaving still uses "main_6_Icon" although it fills the fifth cell.
        m_functionArray.append({ QString::fromUtf8(module.title),
                                 QStringLiteral("main_%1_Icon").arg(module.tag - DeviceList + 1), module.tag });
    }
    // Without a grid yet, the list is only stored.
    if (m_moduleView)
        m_moduleView->loadingFunction(m_functionArray);
}

// Returns true when the caller may go on: either the router is already signed in, or a fresh
// sign-in has been required from the stored password. Returns false only after pushing the admin
// login screen.
bool MainViewController::passAdminSignIn()
{
    if (AppState::shared().routerStatus.isRouterLogin)
        return true;
    // Not signed in (never, or it lapsed when the router restarted): the password the phone keeps signs
    // in again before the screen's first page; without one the router still takes, the admin login.
    if (!RouterSession::canSignInAgain()) {
        jumpToRouterLogin();
        return false;
    }
    // Sign-in is required but not awaited; the caller pushes its screen straight away.
    RouterSession::requireSignIn();
    return true;
}

void MainViewController::ModuleViewItemClicked(qint64 tag)
{
    if (passAdminSignIn())
        pushRouterVc(tag);
}

void MainViewController::pushRouterVc(qint64 tag)
{
    const RouterInfoManage& info = RouterInfoManage::sharedClient();
    // The gate holds only while there is no router information and no successful load. Each
    // blocked tap counts one more failure in m_requestRouterInfoFailNum and asks for the
    // information again.
    if (!info.routerInfo() && !info.isLoadingRequestSuccess()) {
        // Not opened until the information is in and the module is tapped again.
        showLoadingView(QStringLiteral("加载中"));
        ++m_requestRouterInfoFailNum;
        checkRouterInfoByRequest();
        return;
    }
    switch (tag) {
    case DeviceList:
        jumpToNetWorkManageVC();
        break;
    case RouterSettings:
        UsageAnalyticsClient::event(QStringLiteral("ROUTERSET_PAGE_ENTER"));
        pushScreen(ScreenFactory::make(QStringLiteral("RouterSettingViewController")));
        break;
    case WiFiSettings:
        UsageAnalyticsClient::event(QStringLiteral("WIFI_PAGE_ENTER"));
        pushScreen(ScreenFactory::make(QStringLiteral("SettingWiFiViewController")));
        break;
    case ParentalControl:
        jumpToParentVC();
        break;
    case SpeedTest:
        jumpToSpeedTestVC();
        break;
    case EnergySaving:
        jumpToHealthyVC();
        break;
    case GuestNetwork:
        UsageAnalyticsClient::event(QStringLiteral("VISITOR_PAGE_ENTER"));
        pushScreen(ScreenFactory::make(QStringLiteral("VisitorNetWorkSwitchOnViewController")));
        break;
    case OneKeyCheck:
        jumpToOneKeyCheckVC();
        break;
    case SetupWizard:
        pushScreen(ScreenFactory::make(QStringLiteral("FirstSettingNetworkViewController")));
        break;
    case RouterInformation:
        pushScreen(ScreenFactory::make(QStringLiteral("RouterInfoViewController")));
        break;
    case AdminPassword:
        pushScreen(ScreenFactory::make(QStringLiteral("RouterAdminAccountViewController")));
        break;
    // A tag with no case opens nothing.
    default:
        break;
    }
}

// ---- jumps ---------------------------------------------------------------------------------------------

void MainViewController::pushScreen(const std::shared_ptr<ViewController>& screen)
{
    NavigationController* nav = navigationController();
    // With no navigation controller or no screen to show, nothing is pushed and no event beyond
    // what the caller sent is recorded.
    if (!nav || !screen)
        return;
    // Opened for the router the home manages, also when it lands over another screen.
    if (const auto opened = std::dynamic_pointer_cast<BaseViewController>(screen))
        opened->openFor(AppState::shared().routerStatus.routerMac);
    nav->pushViewController(screen, true);
}

void MainViewController::userInfoEvnet()
{
    // Closes the router switcher's list before leaving the home.
    if (m_menuView)
        m_menuView->hideMenu();
    UsageAnalyticsClient::event(QStringLiteral("CLOUDUSER_PAGE_ENTER"));
    pushScreen(ScreenFactory::make(QStringLiteral("UserInfoViewController")));
}

void MainViewController::jumpToRouterLogin()
{
    UsageAnalyticsClient::event(QStringLiteral("ADMLOGIN_PAGE_ENTER"));
    pushScreen(ScreenFactory::make(QStringLiteral("ManageLoginViewController")));
}

void MainViewController::jumpToNetWorkManageVC()
{
    UsageAnalyticsClient::event(QStringLiteral("CLIENTM_PAGE_ENTER"));
    pushScreen(ScreenFactory::make(QStringLiteral("NetWorkManageViewController")));
}

void MainViewController::jumpToParentVC()
{
    UsageAnalyticsClient::event(QStringLiteral("PARENT_PAGE_ENTER"));
    pushScreen(ScreenFactory::make(QStringLiteral("ParentViewController")));
}

void MainViewController::jumpToHealthyVC()
{
    UsageAnalyticsClient::event(QStringLiteral("HEALTH_PAGE_ENTER"));
    pushScreen(ScreenFactory::make(QStringLiteral("HealthyEnergyViewController")));
}

void MainViewController::jumpToOneKeyCheckVC()
{
    // A router with no CPU information is treated as lacking one-key check. The alert has no
    // delegate, so its button only dismisses it.
    if (!AppState::shared().routerStatus.routerCPUInfo) {
        auto* alert = new AlertView(kNotice, QStringLiteral("该版本不支持一键体检，请下载最新固件"), nullptr, kConfirm);
        alert->show();
        return;
    }
    UsageAnalyticsClient::event(QStringLiteral("PHY_PAGE_ENTER"));
    pushScreen(ScreenFactory::make(QStringLiteral("OneKeyCheckViewController")));
}

void MainViewController::jumpToSpeedTestVC()
{
    UsageAnalyticsClient::event(QStringLiteral("SPEED_PAGE_ENTER"));
    pushScreen(ScreenFactory::make(QStringLiteral("NetSpeedTestViewController")));
}

void MainViewController::pushWebPage(const QString& url, const QString& title)
{
    auto page = std::make_shared<WebAdvViewController>(url);
    page->setTitle(title);
    pushScreen(page);
}

// ---- banners -------------------------------------------------------------------------------------------

void MainViewController::requestForAdvList()
{
    // A reply counts only when "ret" reads as the integer 0. Only then are the old banner records
    // dropped. A failed request leaves the banners already on show.
    NetWorkManage::sharedClient().advListByGetHttpWithParams(
        advListParams(BannerPosition), keepAlive([this](const QJsonValue& reply) {
            const QJsonObject object = reply.toObject();
            if (replyCode(object) != 0)
                return;
            m_bannerArray.clear();
            loadBennerImages(object.value(QLatin1String(AdvModel::listKey)));
        }),
        keepAlive([](const std::optional<HttpTool::Error>&) {}));
}

void MainViewController::loadBennerImages(const QJsonValue& list)
{
    // If the list does not map to records, the just-cleared array stays empty and the old banner
    // pages are left in place.
    if (const auto records = ModelMapper::mutableArrayOfClass<AdvModel>(list))
        m_bannerArray.append(*records);
    if (m_bannerArray.isEmpty() || !m_advView)
        return;
    // Pages already destroyed hold a null QPointer, and deleting null does nothing.
    for (const QPointer<ImageView>& old : std::as_const(m_bannerViews))
        delete old.data();
    m_bannerViews.clear();
    for (const AdvModel& record : std::as_const(m_bannerArray)) {
        auto* page = new ImageView(m_advView);
        // Names run banner0, banner1 and so on, taken from the count before each append.
        page->setObjectName(QStringLiteral("banner%1").arg(m_bannerViews.size()));
        // Pages start hidden; the slide view shows them through the fetch callback.
        page->hide();
        page->setGeometry(m_advView->rect());
        page->setImageWithURL(QUrl(record.pictureAddress()), QStringLiteral("banner_fail"), WebImageCache::RetryFailed);
        m_bannerViews.append(page);
    }
    // The callbacks capture this copy, so they keep serving this set with a fixed count even after
    // m_bannerViews is rebuilt.
    const QList<QPointer<ImageView>> pages = m_bannerViews;
    m_advView->setTotalPagesCount([count = int(pages.size())] { return count; });
    // An index outside the list yields a null QPointer, so the fetch returns nullptr.
    m_advView->setFetchContentViewAtIndex([pages](int index) -> QWidget* { return pages.value(index).data(); });
    // Views were built in record order, so the tapped index is also an index into m_bannerArray.
    m_advView->setTapActionBlock([this](int index) { bannerTapped(index); });
}

void MainViewController::bannerTapped(int index)
{
    // Checked against the current records, which a later reply may have replaced.
    if (index < 0 || index >= m_bannerArray.size())
        return;
    const AdvModel& record = m_bannerArray.at(index);
    const QString action = record.picaction.text();
    const QString type = record.pictype.text();
    if (action.isEmpty())
        return;
    // Any action containing "http" anywhere opens as a web page. The type only chooses which
    // analytics event is sent.
    if (action.contains(QLatin1String("http"))) {
        if (type == QLatin1String("url"))
            UsageAnalyticsClient::event(QStringLiteral("BANNER_URL_CLICK"));
        else if (type == QLatin1String("show"))
            UsageAnalyticsClient::event(QStringLiteral("BANNER_SHOW_CLICK"));
        pushWebPage(action, record.title.text());
        return;
    }
    // Otherwise the action is read as a module number, behind the same admin sign-in gate as the
    // grid.
    if (type == QLatin1String("type"))
        UsageAnalyticsClient::event(QStringLiteral("BANNER_TYPE_CLICK"));
    if (passAdminSignIn())
        jumpByBannerAction(record.picaction.intValue());
}

void MainViewController::jumpByBannerAction(int action)
{
    // Past the router-information gate, and to any module whether it has a cell or not.
    switch (action) {
    // Banner numbers are their own scale, separate from the module tags. For example, 6 opens
    // parental control, while tag 103 does so from the grid.
    case 1:
        UsageAnalyticsClient::event(QStringLiteral("ROUTERSET_PAGE_ENTER"));
        pushScreen(ScreenFactory::make(QStringLiteral("RouterSettingViewController")));
        break;
    case 2:
        jumpToNetWorkManageVC();
        break;
    case 3:
        pushScreen(ScreenFactory::make(QStringLiteral("FirstSettingNetworkViewController")));
        break;
    case 4:
        jumpToOneKeyCheckVC();
        break;
    case 5:
        jumpToHealthyVC();
        break;
    case 6:
        jumpToParentVC();
        break;
    case 7:
        jumpToSpeedTestVC();
        break;
    // Any other number, including an action that is not numeric, opens nothing.
    default:
        break;
    }
}

void MainViewController::contentViewTapAction()
{
    // The FAQ address comes from AppConfig's FaqUrl entry each time it is tapped.
    pushWebPage(AppConfig::shared().value(AppConfig::Key::FaqUrl), QStringLiteral("常见问题"));
}

// ---- the launch advert ---------------------------------------------------------------------------------

void MainViewController::requestForLauncher()
{
    NetWorkManage::sharedClient().advListByGetHttpWithParams(
        advListParams(LaunchAdvertPosition), keepAlive([](const QJsonValue& reply) {
            // Unlike the banners, "ret" is not checked here. The whole reply is stored whenever
            // its list key holds something other than null.
            const QJsonObject object = reply.toObject();
            const QJsonValue list = object.value(QLatin1String(AdvModel::listKey));
            if (list.isNull() || list.isUndefined())
                return;
            // Kept as the JSON text the start-up reads, nulls and all.
            Defaults& defaults = Defaults::shared();
            defaults.setValue(QString(DefaultsKeys::K_AdvLaunchScreen),
                              QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
            // Written out at once, so the next start can read it even if the app ends soon after.
            defaults.synchronize();
        }),
        keepAlive([](const std::optional<HttpTool::Error>&) {}));
}

// ---- push alerts ---------------------------------------------------------------------------------------

void MainViewController::pushPopup(const QVariant& object)
{
    // Neither button does anything more.
    auto* alert = new AlertView(kNotice, object.toString(), nullptr, kCancel, { kConfirm });
    alert->show();
}

void MainViewController::pushGotoNext(const QVariant& object)
{
    // m_pushTag and the stored address record the latest push. The alert's answer uses the address
    // saved with its own entry, so a later push cannot change where an earlier alert leads.
    m_pushTag = PushOpensPage;
    m_pushUrl = object.toString();
    showPushAlert(PushOpensPage, QStringLiteral("您是否确定跳转"), m_pushUrl);
}

void MainViewController::pushDownload(const QVariant& object)
{
    m_pushTag = PushOpensDownload;
    m_pushdownUrl = object.toString();
    showPushAlert(PushOpensDownload, QStringLiteral("您是否更新最新软件"), m_pushdownUrl);
}

void MainViewController::showPushAlert(int tag, const QString& message, const QString& url)
{
    // Drops entries whose alert is already gone, so the list does not grow with every push.
    m_pushAlerts.removeIf([](const PushAlert& pending) { return pending.alert.isNull(); });
    auto* alert = new AlertView(kNotice, message, this, kCancel, { kConfirm });
    // The tag and address are fixed at the moment the alert is shown.
    m_pushAlerts.append({ alert, tag, url });
    alert->show();
}

void MainViewController::pushAlertAnswered(const AlertView* alertView, int buttonIndex)
{
    // Reached for alerts that are neither the binding question nor the re-login notice. An alert
    // not in the list is ignored.
    const auto found = std::find_if(m_pushAlerts.cbegin(), m_pushAlerts.cend(),
                                    [alertView](const PushAlert& pending) { return pending.alert == alertView; });
    if (found == m_pushAlerts.cend())
        return;
    const PushAlert answered = *found;
    // Removed before acting, so a second answer from the same alert does nothing.
    m_pushAlerts.erase(found);
    // Index 0 is the cancel button.
    if (buttonIndex == 0)
        return;
    if (answered.tag == PushOpensPage) {
        // A page push opens its address inside the app with no scheme check, unlike a download.
        pushWebPage(answered.url, QString());
        return;
    }
    // An address from a push payload: only a web address leaves the app, and the app ends only once
    // it has been opened (a refused one would end it for nothing).
    const QUrl address(answered.url);
    if (!isWebAddress(address))
        return;
    Application& application = Application::sharedApplication();
    // The app ends only when the system reports that the address was opened.
    if (application.openURL(address))
        application.terminate(0);
}
