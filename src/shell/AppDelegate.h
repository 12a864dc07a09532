#pragma once

#include "platform/ReachabilityMonitor.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/vendor/PushServiceDelegate.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <memory>
#include <optional>

class BaseNavigationController;
class RouterStatusModel;
class UserModel;
class Window;

// The application delegate: runs the start-up in its fixed order, holds the window, watches the
// network, checks for a forced app update, starts the analytics and push clients and turns push
// payloads into notifications for the home screen. The two app-wide records live in AppState; the
// accessors here are the way the rest of the app names them.
class AppDelegate final : public QObject,
                          public ApplicationDelegate,
                          public AlertViewDelegate,
                          public PushServiceDelegate
{
    Q_OBJECT
public:
    static constexpr qint64 ForceUpdateAlertTag = 10001;
    static constexpr qint64 ChangeNetWorkAlertTag = 10002;
    static constexpr int PushFeedbackAction = 90001;
    // Badge, sound and alert.
    static constexpr int NotificationTypes = 7;

    AppDelegate();
    ~AppDelegate() override;

    // The running application's delegate; null before launch.
    static AppDelegate* sharedAppDelegate();

    Window* window() const { return m_window.get(); }
    RouterStatusModel& routerStatus() const;
    UserModel& userInfo() const;

    // ApplicationDelegate.
    bool didFinishLaunchingWithOptions(Application* application, const QVariantMap& launchOptions) override;
    void applicationDidBecomeActive(Application* application) override;
    void didRegisterForRemoteNotificationsWithDeviceToken(Application* application,
                                                          const QByteArray& deviceToken) override;
    void didFailToRegisterForRemoteNotificationsWithError(Application* application, const QString& error) override;
    void didReceiveRemoteNotification(Application* application, const QVariantMap& userInfo) override;

    // The rest of the start-up (network monitor, update check, analytics, store, push client), which
    // didFinishLaunchingWithOptions leaves for the turn after the window's first paint. A screen that
    // needs it earlier (the home reads the store) calls it; it runs once.
    void finishLaunching();
    bool isLaunchFinished() const { return m_launchFinished; }

    // The steps of the start-up, in their order.
    void initUserModel();
    void initRouterInfo();
    std::shared_ptr<BaseNavigationController> windowRootController() const;
    void showAdvLaunchView();
    void showGuideView();
    void netWorkMonitor();
    void mandatoryUpdate();
    void startUsageTracking();
    void createRouterDB();
    void initPushInfo(const QVariantMap& launchOptions);
    void registerUserNotification();
    void receiveNotificationByLaunchingOptions(const QVariantMap& launchOptions);
    void setPushServiceVersionTag();

    // The reachability status handler and what it calls.
    void reachabilityStatusChanged(ReachabilityMonitor::Status status);
    void advanceCheckRouter();
    void comparisonSSID();
    void changeNetWork();
    void forceUpdate();
    void onlineConfigCallBack();

    // AlertViewDelegate: alerts 10001 and 10002, whatever the button.
    void alertView(AlertView* alertView, int buttonIndex) override;

    // PushServiceDelegate.
    void pushServiceDidReceivePayload(const QString& payloadId, const QString& taskId, const QString& msgId,
                                      bool offLine, const QString& appId) override;

    // The launch advert's picture address from the cached advert reply (compact JSON text): "%@/%@" of
    // pichost and pic of the record at random modulo the count; nothing when there is no usable list.
    static std::optional<QString> launchAdvertAddress(const QString& cachedReply, quint32 random);
    // The device token's description without "<" and ">" at its ends and without any space.
    static QString deviceTokenText(const QString& description);
    // The notification a push payload asks for: its name and object; nothing for none.
    struct PushNotification
    {
        QString name;
        QVariant object; // the title or url; no object when the payload lacks it
    };
    static std::optional<PushNotification> notificationForPayload(const std::optional<QByteArray>& bytes);

private:
    std::unique_ptr<Window> m_window;
    QVariantMap m_launchOptions;
    bool m_launchFinished = false;
};
