#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

class Application;

// What the application tells its delegate: launch, changes of state and notifications. Every
// operation is optional and does nothing by default.
class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;

    // application:didFinishLaunchingWithOptions:; false refuses the launch and ends the loop.
    virtual bool didFinishLaunchingWithOptions(Application* application, const QVariantMap& launchOptions)
    {
        (void)application;
        (void)launchOptions;
        return true;
    }
    virtual void applicationDidBecomeActive(Application* application) { (void)application; }
    virtual void applicationWillResignActive(Application* application) { (void)application; }
    virtual void applicationDidEnterBackground(Application* application) { (void)application; }
    virtual void applicationWillEnterForeground(Application* application) { (void)application; }
    virtual void applicationWillTerminate(Application* application) { (void)application; }

    // The answers to Application::registerForRemoteNotifications().
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application* application,
                                                                  const QByteArray& deviceToken)
    {
        (void)application;
        (void)deviceToken;
    }
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application* application, const QString& error)
    {
        (void)application;
        (void)error;
    }
    virtual void didReceiveRemoteNotification(Application* application, const QVariantMap& userInfo)
    {
        (void)application;
        (void)userInfo;
    }
    virtual void didReceiveLocalNotification(Application* application, const QVariantMap& notification)
    {
        (void)application;
        (void)notification;
    }
};
