#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class ApplicationDelegate;

// The running application as the phone's framework gives it: it owns the QApplication, hands the
// launch and every change of state to one ApplicationDelegate, and offers the process-wide services
// (notification registration, the icon badge, opening an address outside the app, ending the process).
class Application final : public QObject
{
    Q_OBJECT
public:
    // Makes the delegate once the QApplication exists. Nothing refuses the start: main() then returns
    // StartRefused without running the loop.
    using DelegateFactory = std::function<std::unique_ptr<ApplicationDelegate>()>;
    static constexpr int StartRefused = 2;

    // Notification types, as a mask.
    enum NotificationType { NotificationTypeBadge = 1, NotificationTypeSound = 2, NotificationTypeAlert = 4 };

    // The process entry: sets what must precede the QApplication (shared OpenGL contexts, for the web
    // view), makes it, makes the delegate, launches it and returns the loop's result.
    static int main(int argc, char* argv[], const DelegateFactory& makeDelegate);

    static Application& sharedApplication();

    // Hands the launch to delegate (held without ownership) and follows the application state from then
    // on: becoming active calls applicationDidBecomeActive, and so on. Tests call it directly.
    bool launch(ApplicationDelegate* delegate, const QVariantMap& launchOptions = {});
    ApplicationDelegate* delegate() const { return m_delegate; }
    bool isActive() const { return m_active; }
    // As if the window system had made the application active (tests).
    void simulateActivation();

    void registerUserNotificationSettings(int types);
    int registeredNotificationTypes() const { return m_notificationTypes; }
    // On the next turn of the event loop (a Scheduler delay of 0) the delegate hears the device token:
    // 32 bytes made once and kept in the defaults store; or the error set for testing.
    void registerForRemoteNotifications();
    void setRemoteNotificationErrorForTesting(std::optional<QString> error);
    // The token's description: "<" then the hex of each four bytes separated by spaces, then ">".
    static QString describeDeviceToken(const QByteArray& token);

    void setApplicationIconBadgeNumber(int number);
    int applicationIconBadgeNumber() const { return m_badge; }

    // Opens url outside the app. Refused (false) when loopback-only forbids its host or nothing could
    // open it.
    bool openURL(const QUrl& url);
    // Ends the process with status: the event loop returns at once and main() returns status; outside
    // an event loop, the process exits.
    void terminate(int status);

    // Tests: record the two instead of doing them. terminate() then returns after the hook.
    void setOpenURLHook(std::function<void(const QUrl&)> hook);
    void setTerminateHook(std::function<void(int)> hook);
    bool hasTerminateHook() const { return bool(m_terminateHook); }

    static QString deviceTokenDefaultsKey();
    // Forgets the delegate, hooks, badge and registrations (tests).
    static void reset();

private:
    Application() = default;
    void stateChanged(Qt::ApplicationState state);
    void connectState();

    ApplicationDelegate* m_delegate = nullptr;
    bool m_active = false;
    bool m_inBackground = false;
    bool m_stateConnected = false;
    int m_notificationTypes = 0;
    int m_badge = 0;
    std::optional<QString> m_remoteError;
    std::function<void(const QUrl&)> m_openURLHook;
    std::function<void(int)> m_terminateHook;
    quint64 m_generation = 0;
};
