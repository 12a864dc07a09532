/*
 * Drives the app's start-up and the app-wide reactions that follow it. Launch restores the user
 * record, resets the router status and builds the window with the cloud-login stack. It then lays
 * the launch advert over the window and the first-run guide above it. The remaining start-up waits
 * for the window's first paint and runs once through finishLaunching. Reachability changes rewrite
 * the network flags in the shared router status, and the update check and push payloads end in
 * alerts or NotificationCenter posts.
 */
#include "AppDelegate.h"

#include "AdvLaunchScreen.h"
#include "GuideView.h"
#include "app/BaseNavigationController.h"
#include "app/BaseViewController.h"
#include "app/LoadingManager.h"
#include "app/ScreenFactory.h"
#include "platform/AppConfig.h"
#include "platform/Defaults.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/vendor/PushServiceClient.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/DefaultsKeys.h"
#include "service/NotificationNames.h"
#include "service/loaders/RouterAdvanceLoadManage.h"
#include "service/net/HttpTool.h"
#include "service/net/NetWorkManage.h"
#include "service/records/AppState.h"
#include "service/records/ModelMapper.h"
#include "service/records/cloud/AdvModel.h"
#include "service/records/cloud/CheckUpdateModel.h"
#include "service/store/SQliteManage.h"
#include "service/util/StaticTool.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPalette>
#include <QRandomGenerator>

namespace {

// A payload member counts only when it is a text.
std::optional<QString> textMember(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A number, a null or an absent key all give nothing here.
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// The notification's object: the text, or no object for an absent member.
QVariant orNull(const std::optional<QString>& text)
{
    // An invalid QVariant is posted as the object when the member is absent or not text.
    return text ? QVariant(*text) : QVariant();
}

} // namespace

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate()
{
    // Clears the handler, so the monitor keeps no callback into this delegate once it is gone.
    ReachabilityMonitor::sharedManager().setReachabilityStatusChangeBlock({});
}

AppDelegate* AppDelegate::sharedAppDelegate()
{
    // Gives null when the application's delegate is not an AppDelegate.
    return dynamic_cast<AppDelegate*>(Application::sharedApplication().delegate());
}

RouterStatusModel& AppDelegate::routerStatus() const
{
    return AppState::shared().routerStatus;
}

UserModel& AppDelegate::userInfo() const
{
    return AppState::shared().userInfo;
}

bool AppDelegate::didFinishLaunchingWithOptions(Application*, const QVariantMap& launchOptions)
{
    // Both records are set before the window and its first screen exist.
    initUserModel();
    initRouterInfo();
    m_window = std::make_unique<Window>();
    m_window->setRootViewController(windowRootController());
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_window->setPalette(palette);
    m_window->setAutoFillBackground(true);
    m_window->makeKeyAndVisible();
    // The overlays take the window's rect as their frame, so the window has to exist first.
    showAdvLaunchView();
    // After the advert, so that the guide lies above it when both are shown.
    showGuideView();
    // Nothing of the rest shows on the first screen: it waits for the first paint, in its order.
    m_launchOptions = launchOptions;
    // The QPointer turns a paint callback that comes after the delegate is destroyed into a no-op.
    QPointer<AppDelegate> self(this);
    m_window->afterFirstPaint([self] {
        if (self)
            self->finishLaunching();
    });
    return true;
}

void AppDelegate::finishLaunching()
{
    if (m_launchFinished)
        return;
    // The flag is set before the steps run. A step that calls back in returns at once, and an
    // earlier call from a screen makes the first-paint call do nothing.
    m_launchFinished = true;
    netWorkMonitor();
    mandatoryUpdate();
    startUsageTracking();
    createRouterDB();
    initPushInfo(m_launchOptions);
}

void AppDelegate::initUserModel()
{
    userInfo() = UserModel::unarchive();
}

void AppDelegate::initRouterInfo()
{
    // Resets the shared router status to its default values.
    routerStatus() = RouterStatusModel();
}

std::shared_ptr<BaseNavigationController> AppDelegate::windowRootController() const
{
    // The first screen on the stack is the cloud login, built by name through ScreenFactory.
    return std::make_shared<BaseNavigationController>(ScreenFactory::make(QStringLiteral("CloudLoginViewController")));
}

std::optional<QString> AppDelegate::launchAdvertAddress(const QString& cachedReply, quint32 random)
{
    const QJsonDocument document = QJsonDocument::fromJson(cachedReply.toUtf8());
    // Text that does not parse to a JSON object yields no advert.
    if (!document.isObject())
        return std::nullopt;
    const auto records
        = ModelMapper::mutableArrayOfClass<AdvModel>(document.object().value(QLatin1String(AdvModel::listKey)));
    if (!records || records->isEmpty())
        return std::nullopt;
    // Example: with three records and a random value of 10, 10 % 3 = 1 picks the second record.
    const AdvModel& record = records->at(qsizetype(random % quint32(records->size())));
    return record.pictureAddress();
}

void AppDelegate::showAdvLaunchView()
{
    const std::optional<QString> address = launchAdvertAddress(
        Defaults::shared().stringValue(DefaultsKeys::K_AdvLaunchScreen), QRandomGenerator::global()->generate());
    // With no usable list there is no advert, and the root screen shows directly.
    if (!address)
        return;
    auto* advert = new AdvLaunchScreen(m_window->rect());
    advert->setContentMode(ImageView::ContentMode::ScaleToFill);
    advert->setImageWithURL(QUrl(*address), QStringLiteral("lauchingApp"));
    m_window->addSubview(advert);
}

void AppDelegate::showGuideView()
{
    // The guide is shown only while the KReadGuide default reads false.
    if (Defaults::shared().boolValue(DefaultsKeys::KReadGuide))
        return;
    auto* guide = new GuideView(m_window->rect());
    m_window->addSubview(guide);
}

void AppDelegate::netWorkMonitor()
{
    ReachabilityMonitor& monitor = ReachabilityMonitor::sharedManager();
    QPointer<AppDelegate> self(this);
    monitor.setReachabilityStatusChangeBlock([self](ReachabilityMonitor::Status status) {
        if (self)
            self->reachabilityStatusChanged(status);
    });
    // Monitoring starts only after the handler is in place, so the first status change reaches it.
    monitor.startMonitoring();
}

void AppDelegate::reachabilityStatusChanged(ReachabilityMonitor::Status status)
{
    RouterStatusModel& router = routerStatus();
    switch (status) {
    // An unknown status is treated like no network: both environment flags are cleared.
    case ReachabilityMonitor::Unknown:
    case ReachabilityMonitor::NotReachable:
        router.isWifiEnvironment = false;
        router.isMonetEnvironment = false;
        return;
    case ReachabilityMonitor::ReachableViaWWAN:
        router.isWifiEnvironment = false;
        // Mobile data also drops the remembered router MAC.
        router.routerMac.reset();
        router.isMonetEnvironment = true;
        return;
    case ReachabilityMonitor::ReachableViaWiFi:
        router.isWifiEnvironment = true;
        router.isMonetEnvironment = false;
        // On Wi-Fi the SSID comparison runs first and the router probe starts next. isRemote is
        // cleared only after both.
        comparisonSSID();
        advanceCheckRouter();
        routerStatus().isRemote = false;
        return;
    }
}

void AppDelegate::advanceCheckRouter()
{
    RouterAdvanceLoadManage::sharedClient().startAdvanceLoadRouterNetWork();
    RouterAdvanceLoadManage::sharedClient().setIsInitLocalInfo(false);
}

void AppDelegate::comparisonSSID()
{
    const RouterStatusModel& router = routerStatus();
    // The SSID is compared only when routerRequsetType is RouterRequestLocal.
    if (router.routerRequsetType != RouterRequestLocal)
        return;
    const std::optional<QString> current = StaticTool::getRouterSSID();
    // No alert appears when no linked SSID is recorded. A recorded one raises the alert when it
    // differs from the current SSID, and also when the current SSID cannot be read, because a
    // present value never equals an empty optional.
    if (router.routerLinkSSID && router.routerLinkSSID != current)
        changeNetWork();
}

void AppDelegate::changeNetWork()
{
    auto* alert
        = new AlertView(QStringLiteral("提示"), QStringLiteral("您的网络环境发生变化"), this, QStringLiteral("确定"));
    // alertView tells the two alerts apart by this tag.
    alert->setTag(ChangeNetWorkAlertTag);
    alert->show();
}

void AppDelegate::mandatoryUpdate()
{
    const QueryParams params { { QStringLiteral("appid"), QStringLiteral("7529077508") },
                               { QStringLiteral("vercode"), QStringLiteral("22") },
                               { QStringLiteral("0ASE"), QStringLiteral("AppleStore") } };
    QPointer<AppDelegate> self(this);
    NetWorkManage::sharedClient().WebCheckAppVersion(
        params,
        [self](const QJsonValue& reply) {
            // A reply that maps to nothing is left alone; so is one cached from a run whose delegate is gone.
            if (!self || !reply.isObject())
                return;
            const auto update = ModelMapper::objectWithClass<CheckUpdateModel>(reply);
            // Only ret 0 together with verType 1 forces the update; any other pair leaves the app
            // running.
            if (update.ret == 0 && update.verType.intValue() == 1)
                self->forceUpdate();
        },
        [](const std::optional<HttpTool::Error>&) {});
}

void AppDelegate::forceUpdate()
{
    auto* alert = new AlertView(QStringLiteral("提示"), QStringLiteral("有新版本应用，请确认更新"), this,
                                QStringLiteral("确认"));
    alert->setTag(ForceUpdateAlertTag);
    alert->show();
}

void AppDelegate::alertView(AlertView* alertView, int)
{
    // The button index is ignored: each alert has a single button.
    if (alertView->tag() == ForceUpdateAlertTag) {
        Application& application = Application::sharedApplication();
        application.openURL(QUrl(AppConfig::shared().value(AppConfig::Key::StoreUrl)));
        // The store address is opened before the app terminates with code 0.
        application.terminate(0);
    } else if (alertView->tag() == ChangeNetWorkAlertTag) {
        // Every loading overlay on the window is removed before Notifi_changeWifi goes out.
        LoadingManager::removeEveryLoadingView(m_window.get());
        NotificationCenter::shared().post(NotificationNames::Notifi_changeWifi);
    }
}

void AppDelegate::startUsageTracking()
{
    UsageAnalyticsClient::setAppVersion(QCoreApplication::applicationVersion());
    UsageAnalyticsClient::startWithAppkey(AppConfig::shared().value(AppConfig::Key::AnalyticsAppKey), 0);
    UsageAnalyticsClient::updateOnlineConfig();
    // The observer fires onlineConfigCallBack once the online config has been fetched.
    NotificationCenter::shared().addObserver(UsageAnalyticsClient::OnlineConfigDidFinishedNotification, this,
                                             [this](const QVariant&) { onlineConfigCallBack(); });
}

// Left empty: the online config notification has no further effect.
void AppDelegate::onlineConfigCallBack() { }

void AppDelegate::createRouterDB()
{
    SQliteManage& store = SQliteManage::sharedInstance();
    store.createRouterInfoDB();
    store.createRouterMemberDB();
    store.createRouterBackupDataDB();
}

void AppDelegate::initPushInfo(const QVariantMap& launchOptions)
{
    const AppConfig& config = AppConfig::shared();
    // The delegate is passed as this, so payloads arrive in pushServiceDidReceivePayload.
    PushServiceClient::startSdkWithAppId(config.value(AppConfig::Key::PushAppId),
                                         config.value(AppConfig::Key::PushAppKey),
                                         config.value(AppConfig::Key::PushAppSecret), this);
    // Registration comes first, then the launch-time notification is logged and the version tag
    // set.
    registerUserNotification();
    receiveNotificationByLaunchingOptions(launchOptions);
    setPushServiceVersionTag();
}

void AppDelegate::registerUserNotification()
{
    // Settings-based registration is what this platform offers.
    Application& application = Application::sharedApplication();
    application.registerUserNotificationSettings(NotificationTypes);
    application.registerForRemoteNotifications();
}

void AppDelegate::receiveNotificationByLaunchingOptions(const QVariantMap& launchOptions)
{
    const QVariant notification = launchOptions.value(QStringLiteral("remoteNotification"));
    // A launch-time remote notification is only logged; it is not turned into an in-app
    // notification.
    if (notification.isValid())
        qInfo().noquote() << ">>>[Launching RemoteNotification]:" << notification.toString();
}

void AppDelegate::setPushServiceVersionTag()
{
    const QString version = QCoreApplication::applicationVersion();
    // Tags the device with the app version alone, replacing any tag set before.
    PushServiceClient::setTags({ version });
    qInfo().noquote() << QStringLiteral("APP版本号 ＝ %1").arg(version);
}

QString AppDelegate::deviceTokenText(const QString& description)
{
    QString text = description;
    // Example: "<ab12 cd34>" loses the leading "<" and the trailing ">", then its space, giving
    // "ab12cd34". A run such as "<<" is stripped whole by the loops.
    while (text.startsWith(QLatin1Char('<')) || text.startsWith(QLatin1Char('>')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char('<')) || text.endsWith(QLatin1Char('>')))
        text.chop(1);
    return text.remove(QLatin1Char(' '));
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(Application*, const QByteArray& deviceToken)
{
    const QString text = deviceTokenText(Application::describeDeviceToken(deviceToken));
    qInfo().noquote() << ">>>[DeviceToken Success]:" << text;
    PushServiceClient::registerDeviceToken(text);
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(Application*, const QString& error)
{
    PushServiceClient::registerDeviceToken(QStringLiteral(""));
    qInfo().noquote() << ">>>[DeviceToken Error]:" << error;
}

void AppDelegate::didReceiveRemoteNotification(Application* application, const QVariantMap& userInfo)
{
    // The badge is cleared and the payload is only logged; nothing is posted.
    application->setApplicationIconBadgeNumber(0);
    qInfo() << ">>>[Receive RemoteNotification]:" << userInfo;
}

void AppDelegate::applicationDidBecomeActive(Application*)
{
    // Posted every time the app becomes active, including the first time after launch.
    NotificationCenter::shared().post(NotificationNames::Notifi_Active_Home);
}

std::optional<AppDelegate::PushNotification> AppDelegate::notificationForPayload(const std::optional<QByteArray>& bytes)
{
    // A payload id that retrieves no bytes gives no notification.
    if (!bytes)
        return std::nullopt;
    // The bytes are read as UTF-8 text; anything that is not a JSON object gives nothing.
    const QJsonValue parsed = HttpTool::nsstringToObject(QString::fromUtf8(*bytes));
    if (!parsed.isObject())
        return std::nullopt;
    const QJsonObject payload = parsed.toObject();
    const std::optional<QString> title = textMember(payload, "title");
    const std::optional<QString> tag = textMember(payload, "tag");
    const std::optional<QString> url = textMember(payload, "url");
    // Absent members are logged as "(null)".
    qInfo().noquote() << "push title:" << title.value_or(QStringLiteral("(null)"))
                      << "tag:" << tag.value_or(QStringLiteral("(null)"))
                      << "url:" << url.value_or(QStringLiteral("(null)"));
    qInfo().noquote() << "push payload:" << QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    // A tag that is absent or not text matches none of the three and gives nothing. Example:
    // {"tag":"2","url":5} posts pushGotoNext with no object, since the numeric url is not text.
    if (tag == QLatin1String("1"))
        return PushNotification { QString(NotificationNames::pushPopup), orNull(title) };
    if (tag == QLatin1String("2"))
        return PushNotification { QString(NotificationNames::pushGotoNext), orNull(url) };
    if (tag == QLatin1String("3"))
        return PushNotification { QString(NotificationNames::pushDownload), orNull(url) };
    return std::nullopt;
}

void AppDelegate::pushServiceDidReceivePayload(const QString& payloadId, const QString& taskId, const QString& msgId,
                                               bool, const QString&)
{
    if (const auto notification = notificationForPayload(PushServiceClient::retrivePayloadById(payloadId)))
        NotificationCenter::shared().post(notification->name, notification->object);
    // Feedback is sent for every payload, whether or not it produced a notification.
    PushServiceClient::sendFeedbackMessage(PushFeedbackAction, taskId, msgId);
}
