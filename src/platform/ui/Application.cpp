/*
 * Runs the process through one shared Application object. main() builds the QApplication and the
 * delegate, launch() hands the delegate the start, and connectState() turns Qt's application-state
 * signals into the delegate's active, resign, background and foreground calls, each once per real
 * transition. Device-token registration, opening addresses and ending the process go through the
 * same object, and tests can swap the last two for hooks. reset() clears that state and bumps a
 * generation counter, so work queued before a reset finds the counter changed and does nothing.
 */
#include "Application.h"

#include "ApplicationDelegate.h"
#include "ViewController.h"
#include "Window.h"
#include "platform/Defaults.h"
#include "platform/NetworkGuard.h"
#include "platform/Scheduler.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

// VmHWM of this process: its peak resident set so far, in KiB; -1 when unknown.
long peakResidentKiB()
{
    // Stays -1 when the file cannot be opened or holds no VmHWM line.
    long kib = -1;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            // sscanf returns 1 only when the line starts with the field and a number follows, e.g.
            // "VmHWM:   51234 kB" gives 51234; other lines leave kib as it was.
            if (std::sscanf(line, "VmHWM: %ld", &kib) == 1)
                break;
        }
        std::fclose(status);
    }
    return kib;
}

// bench/startup: with VESTARO_BENCH_FIRST_PAINT set, the first paint inside the key window (its root
// screen, or the guide laid over it on a first run: Qt skips what an opaque view covers) prints
// "first paint" with the peak resident set so far (VmHWM, KiB) and ends the process; the benchmark
// times the start-up up to that line.
class FirstPaintReporter final : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            Window* window = Window::keyWindow();
            auto* widget = qobject_cast<QWidget*>(watched);
            // Only a paint of a widget inside the key window counts, and only once that window has
            // a root view controller, so paints of other windows or of an empty key window do not
            // end the run.
            if (window && window->rootViewController() && widget && widget->window() == window) {
                std::printf("first paint %ld\n", peakResidentKiB());
                std::fflush(stdout);
                // _Exit ends the process at once, skipping exit handlers and Qt's teardown; the
                // line was flushed just above so it still reaches the benchmark.
                std::_Exit(0);
            }
        }
        // Never filters: the paint goes on to its widget as usual.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int Application::main(int argc, char* argv[], const DelegateFactory& makeDelegate)
{
    // Before the QApplication exists: the web view shares OpenGL contexts with the window.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // An empty factory and a factory that returns null both refuse the start before the loop runs.
    std::unique_ptr<ApplicationDelegate> delegate = makeDelegate ? makeDelegate() : nullptr;
    if (!delegate)
        return StartRefused;
    Application& application = sharedApplication();
    if (qEnvironmentVariableIsSet("VESTARO_BENCH_FIRST_PAINT"))
        app.installEventFilter(new FirstPaintReporter);
    // A launch the delegate refuses returns 1, which is not StartRefused (2).
    if (!application.launch(delegate.get()))
        return 1;
    const int result = QApplication::exec();
    // Clears the shared object once the loop ends, so a later launch in the same process starts
    // clean.
    reset();
    return result;
}

Application& Application::sharedApplication()
{
    // Created on first call and never deleted, so the same object survives reset() and repeated
    // launches.
    static Application* instance = new Application;
    return *instance;
}

bool Application::launch(ApplicationDelegate* delegate, const QVariantMap& launchOptions)
{
    m_delegate = delegate;
    // Wired before the null check, so the signals are connected even when launch is refused; with
    // no delegate, stateChanged and the quit handler do nothing.
    connectState();
    if (!m_delegate)
        return false;
    return m_delegate->didFinishLaunchingWithOptions(this, launchOptions);
}

void Application::connectState()
{
    // Without this guard, a second launch() would connect the signals again and every state change
    // would reach the delegate twice.
    if (m_stateConnected)
        return;
    m_stateConnected = true;
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &Application::stateChanged);
    // m_delegate is read when the signal fires, so whichever delegate is current at quit time
    // hears it.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_delegate)
            m_delegate->applicationWillTerminate(this);
    });
}

void Application::stateChanged(Qt::ApplicationState state)
{
    if (!m_delegate)
        return;
    // m_active and m_inBackground keep each call to one per transition: Hidden after Active gives
    // willResignActive then didEnterBackground, a later Active gives willEnterForeground then
    // didBecomeActive, and a repeated Active gives nothing.
    switch (state) {
    case Qt::ApplicationActive:
        if (m_active)
            return;
        if (m_inBackground) {
            m_inBackground = false;
            m_delegate->applicationWillEnterForeground(this);
        }
        m_active = true;
        m_delegate->applicationDidBecomeActive(this);
        return;
    case Qt::ApplicationInactive:
        if (m_active) {
            m_active = false;
            m_delegate->applicationWillResignActive(this);
        }
        return;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        if (m_active) {
            m_active = false;
            m_delegate->applicationWillResignActive(this);
        }
        if (!m_inBackground) {
            m_inBackground = true;
            m_delegate->applicationDidEnterBackground(this);
        }
        return;
    }
}

void Application::simulateActivation()
{
    // Clearing m_active lets the call through even when already active, so the delegate hears
    // didBecomeActive again.
    m_active = false;
    stateChanged(Qt::ApplicationActive);
}

void Application::registerUserNotificationSettings(int types)
{
    m_notificationTypes = types;
}

QString Application::deviceTokenDefaultsKey()
{
    return QStringLiteral("Application/deviceToken");
}

void Application::registerForRemoteNotifications()
{
    // A callback queued before reset() sees a different generation and returns instead of calling
    // a later launch's delegate.
    const quint64 generation = m_generation;
    Scheduler::shared().after(0, this, [this, generation] {
        if (generation != m_generation || !m_delegate)
            return;
        if (m_remoteError) {
            m_delegate->didFailToRegisterForRemoteNotificationsWithError(this, *m_remoteError);
            return;
        }
        // A missing, malformed or wrong-length stored value decodes to something other than 32
        // bytes; a fresh random token then replaces it and is saved, so later calls get the same
        // token.
        QByteArray token = QByteArray::fromHex(Defaults::shared().stringValue(deviceTokenDefaultsKey()).toLatin1());
        if (token.size() != 32) {
            token.resize(32);
            QRandomGenerator::system()->generate(token.begin(), token.end());
            Defaults::shared().setValue(deviceTokenDefaultsKey(), QString::fromLatin1(token.toHex()));
            Defaults::shared().synchronize();
        }
        m_delegate->didRegisterForRemoteNotificationsWithDeviceToken(this, token);
    });
}

void Application::setRemoteNotificationErrorForTesting(std::optional<QString> error)
{
    m_remoteError = std::move(error);
}

QString Application::describeDeviceToken(const QByteArray& token)
{
    QString text = QStringLiteral("<");
    // Four bytes per group, e.g. bytes 01 to 08 give "<01020304 05060708>"; a shorter last group
    // is printed as it is, and an empty token gives "<>".
    for (qsizetype i = 0; i < token.size(); i += 4) {
        if (i > 0)
            text += QLatin1Char(' ');
        text += QString::fromLatin1(token.mid(i, 4).toHex());
    }
    return text + QLatin1Char('>');
}

void Application::setApplicationIconBadgeNumber(int number)
{
    m_badge = number;
}

bool Application::openURL(const QUrl& url)
{
    // The hook also bypasses NetworkGuard and always reports success.
    if (m_openURLHook) {
        m_openURLHook(url);
        return true;
    }
    // A reason from NetworkGuard means the address is refused; it is logged and nothing is opened.
    if (const auto refusal = NetworkGuard::refusal(url)) {
        qWarning() << "Application: not opening" << url.toString() << "-" << *refusal;
        return false;
    }
    return QDesktopServices::openUrl(url);
}

void Application::terminate(int status)
{
    if (m_terminateHook) {
        m_terminateHook(status);
        return;
    }
    // Saves the defaults and flushes every C output stream first, so pending output survives
    // whichever exit path follows.
    Defaults::shared().synchronize();
    std::fflush(nullptr);
    // Out of the event loop rather than std::exit() from inside it: exit handlers would tear Qt down
    // while its network threads still connect for requests on their way.
    if (QThread::currentThread()->loopLevel() > 0) {
        // exit() only asks the loop to return, so this function returns and the caller keeps
        // running until control gets back to the loop.
        QCoreApplication::exit(status);
        return;
    }
    std::exit(status);
}

void Application::setOpenURLHook(std::function<void(const QUrl&)> hook)
{
    m_openURLHook = std::move(hook);
}

void Application::setTerminateHook(std::function<void(int)> hook)
{
    m_terminateHook = std::move(hook);
}

void Application::reset()
{
    Application& a = sharedApplication();
    // Bumping the generation voids any token callback already queued; the signal connections are
    // kept, which is why m_stateConnected is not cleared.
    ++a.m_generation;
    a.m_delegate = nullptr;
    a.m_active = false;
    a.m_inBackground = false;
    a.m_notificationTypes = 0;
    a.m_badge = 0;
    a.m_remoteError.reset();
    a.m_openURLHook = {};
    a.m_terminateHook = {};
}
