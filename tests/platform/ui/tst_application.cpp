/*
 * Tests the shared Application: its launch hand-over to an ApplicationDelegate, Window callbacks
 * that run after the first paint, remote-notification registration, device-token formatting, URL
 * and terminate hooks, and the badge and notification-type state that Application::reset clears.
 * The Recorder delegate logs each callback as a short string, so a whole sequence of calls can be
 * compared at once. Registration replies arrive only when the Scheduler is advanced, which lets
 * the tests check that nothing is delivered synchronously.
 */
#include "TestEnvironment.h"
#include "platform/Defaults.h"
#include "platform/Scheduler.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Window.h"

#include <QtTest>

namespace {

// A view that counts its paints and, drawing opaquely, hides the window's own background.
class PaintCounter final : public QWidget
{
public:
    using QWidget::QWidget;
    // The number of paint events this widget has received; the first-paint test reads it.
    int paints = 0;

protected:
    // Painting only counts. Because the widget is marked opaque, it also claims to cover its whole
    // area.
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Test delegate. calls keeps the order of callbacks, token keeps the last delivered token, and
// acceptLaunch is the answer returned from launch.
class Recorder final : public ApplicationDelegate
{
public:
    QStringList calls;
    QByteArray token;
    bool acceptLaunch = true;

    bool didFinishLaunchingWithOptions(Application*, const QVariantMap&) override
    {
        calls.append("launch");
        return acceptLaunch;
    }
    void applicationDidBecomeActive(Application*) override { calls.append("active"); }
    void didRegisterForRemoteNotificationsWithDeviceToken(Application*, const QByteArray& deviceToken) override
    {
        calls.append("token");
        token = deviceToken;
    }
    void didFailToRegisterForRemoteNotificationsWithError(Application*, const QString& error) override
    {
        calls.append("error " + error);
    }
};

} // namespace

class ApplicationTest final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    Recorder m_delegate;

    // Returns the process-wide instance, which outlives each test function; only
    // Application::reset clears its state.
    Application& app() { return Application::sharedApplication(); }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { .emulator = false });
        // QtTest reuses this object across test functions, so the recorder is replaced with a
        // fresh one. This clears calls and token and restores acceptLaunch to true.
        m_delegate = Recorder();
    }
    void cleanup() { m_env.reset(); }

    void launchHandsOverToDelegate()
    {
        // launch returns whatever the delegate answers. The second launch answers false, but both
        // launches are still logged before "active".
        QVERIFY(app().launch(&m_delegate));
        QCOMPARE(app().delegate(), &m_delegate);
        m_delegate.acceptLaunch = false;
        QVERIFY(!app().launch(&m_delegate));
        app().simulateActivation();
        QCOMPARE(m_delegate.calls, QStringList({ "launch", "launch", "active" }));
    }

    // Work left for after the first paint runs on the turn after it, in the order it was asked for,
    // also when views cover the whole window; asked for later, it runs on the next turn.
    void workAfterFirstPaint()
    {
        Window window;
        auto* cover = new PaintCounter(&window);
        cover->setAttribute(Qt::WA_OpaquePaintEvent);
        cover->setGeometry(window.rect());
        QStringList done;
        // The callback captures the cover's paint count when it runs. The expected "1 paint(s)
        // before" shows that it runs only after the opaque cover has painted once.
        window.afterFirstPaint([&] { done.append(QString("first, %1 paint(s) before").arg(cover->paints)); });
        window.afterFirstPaint([&] { done.append("second"); });
        window.makeKeyAndVisible();
        // QTRY_COMPARE spins the event loop until the list matches or it times out.
        QTRY_COMPARE(done, QStringList({ "first, 1 paint(s) before", "second" }));

        // Registered after the first paint has already happened, the callback does not run at once
        // (the size is still 2) but does run on a later turn.
        window.afterFirstPaint([&] { done.append("later"); });
        QCOMPARE(done.size(), 2);
        QTRY_COMPARE(done.size(), 3);
    }

    void deviceTokenComesNextTurnAndStays()
    {
        app().launch(&m_delegate);
        app().registerForRemoteNotifications();
        // Registration does not answer synchronously: only the launch has been logged until the
        // scheduler turns.
        QCOMPARE(m_delegate.calls, QStringList { "launch" });
        Scheduler::shared().advance(0);
        // The token is 32 bytes long. A second registration returns the same bytes, and they are
        // stored in Defaults as lowercase hex under deviceTokenDefaultsKey.
        QCOMPARE(m_delegate.token.size(), 32);
        const QByteArray first = m_delegate.token;
        app().registerForRemoteNotifications();
        Scheduler::shared().advance(0);
        QCOMPARE(m_delegate.token, first);
        QCOMPARE(Defaults::shared().stringValue(Application::deviceTokenDefaultsKey()), QString(first.toHex()));

        // With an injected error, the delegate's failure callback receives it, and the recorder
        // logs it as "error no service".
        app().setRemoteNotificationErrorForTesting(QString("no service"));
        app().registerForRemoteNotifications();
        Scheduler::shared().advance(0);
        QCOMPARE(m_delegate.calls.last(), QString("error no service"));
    }

    void resetCutsPendingRegistration()
    {
        app().launch(&m_delegate);
        app().registerForRemoteNotifications();
        // A reset between the request and the next turn drops the pending reply, so the relaunched
        // delegate never sees "token".
        Application::reset();
        app().launch(&m_delegate);
        Scheduler::shared().advance(0);
        QVERIFY(!m_delegate.calls.contains("token"));
    }

    void describeDeviceToken_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<QString>("description");
        // The description is hex in groups of 4 bytes, separated by spaces, inside angle brackets.
        // For example, 0a1b2c3d4e gives "<0a1b2c3d 4e>", and an empty token gives "<>".
        QTest::newRow("two groups") << QByteArray::fromHex("0a1b2c3d4e5f6071") << "<0a1b2c3d 4e5f6071>";
        QTest::newRow("short last group") << QByteArray::fromHex("0a1b2c3d4e") << "<0a1b2c3d 4e>";
        QTest::newRow("empty") << QByteArray() << "<>";
    }
    void describeDeviceToken()
    {
        QFETCH(QByteArray, token);
        QFETCH(QString, description);
        QCOMPARE(Application::describeDeviceToken(token), description);
    }

    void openURLIsGuardedUnlessRecorded()
    {
        // With no hook set, openURL returns false. Once hooks are set, the URL and the terminate
        // status 3 are passed to them in call order.
        QVERIFY(!app().openURL(QUrl("http://www.vestaro.com/app/download.html")));
        QStringList recorded;
        app().setOpenURLHook([&recorded](const QUrl& url) { recorded.append(url.toString()); });
        app().setTerminateHook([&recorded](int status) { recorded.append(QString::number(status)); });
        QVERIFY(app().openURL(QUrl("http://www.vestaro.com/app/download.html")));
        app().terminate(3);
        QCOMPARE(recorded, QStringList({ "http://www.vestaro.com/app/download.html", "3" }));
    }

    void badgeAndNotificationTypes()
    {
        app().setApplicationIconBadgeNumber(5);
        // The expected value 5 is the two combined flags as an integer. Application::reset brings
        // both this value and the badge number back to 0.
        app().registerUserNotificationSettings(Application::NotificationTypeBadge | Application::NotificationTypeAlert);
        QCOMPARE(app().applicationIconBadgeNumber(), 5);
        QCOMPARE(app().registeredNotificationTypes(), 5);
        Application::reset();
        QCOMPARE(app().applicationIconBadgeNumber(), 0);
        QCOMPARE(app().registeredNotificationTypes(), 0);
    }
};

QTEST_MAIN(ApplicationTest)
#include "tst_application.moc"
