/*
 * Drives the whole app through a tour against emulated hosts: a router, cloud, speed test and echo
 * host, all served by the environment's emulator. Time moves in steps, virtual by default and real
 * when asked. After each step, watch() records every newly shown HUD message, toast, alert and
 * failed page in m_messages. settle() steps until only held requests are open and nothing is busy
 * for a while. The taps, row taps, swipes and back presses go through the window as a finger
 * would, and each is followed by a step. setFault() swaps the emulator's answers for failures and
 * changes the step size to match.
 */
#include "TourDriver.h"

#include "RequestOutcome.h"
#include "TableGestures.h"
#include "account/AccountScreens.h"
#include "app/LoadingProgress.h"
#include "app/LoadingView.h"
#include "devices/DevicesScreens.h"
#include "diagnostics/DiagnosticsScreens.h"
#include "diagnostics/OneKeyCheckViewController.h"
#include "emulator/DefaultPages.h"
#include "platform/NetworkInfo.h"
#include "platform/ReachabilityMonitor.h"
#include "platform/Scheduler.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/AttachedProgressHUD.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Toast.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "settings/SettingsScreens.h"
#include "shell/ShellScreens.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkReply>
#include <QTest>
#include <QWindow>

namespace {

// Virtual time per step: small enough that no message comes and goes unseen, large enough to move on.
constexpr int kStepMs = 100;
// With no answer coming, larger steps reach the app's time-outs sooner; messages still stay longer.
constexpr int kTimeOutStepMs = 500;
// Steps in a row with nothing open and nothing busy before a screen counts as loaded.
constexpr int kQuietSteps = 3;
// The real-time counterpart of kQuietSteps: quiet for this long by the wall clock.
constexpr qint64 kRealQuietMs = 400;
// The speed test's download: enough to measure, quick on the loopback.
constexpr qint64 kDownloadBytes = 256 * 1024;

// A widget counts only when it is visible and sits in the key window, so widgets in a hidden
// window or a window behind are ignored.
bool shown(const QWidget* widget)
{
    return widget && widget->isVisible() && widget->window() == Window::keyWindow();
}

} // namespace

// The emulator is always on, and the virtual clock is used unless the tour runs in real time.
TourDriver::TourDriver(bool realTime)
    : m_env(std::make_unique<TestEnvironment>(TestEnvironment::Options { true, !realTime }))
    , m_router(EmulatedRouter::demoState())
    , m_cloud(EmulatedCloud::demoState())
    , m_echo(std::make_unique<FakeEchoHost>())
    , m_realTime(realTime)
{
    m_clock.start();
    // In real time a step is 1 ms, so settle() and waitFor() poll the wall clock almost
    // continuously.
    if (realTime)
        m_stepMs = 1;
    m_router.install(server());
    m_cloud.install(server());
    attachDemoRouters(m_cloud, m_router);
    // The speed test is sized before its pages are installed.
    m_speedTest.setDownloadSize(kDownloadBytes);
    m_speedTest.install(server());
    // The phone is on the demo router's Wi-Fi.
    ReachabilityMonitor::sharedManager().setStatusForTesting(ReachabilityMonitor::ReachableViaWiFi);

    // Every feature's screens are registered, so the app can reach all of them during the tour.
    shell::registerScreens();
    settings::registerScreens();
    devices::registerScreens();
    account::registerScreens();
    diagnostics::registerScreens();
}

TourDriver::~TourDriver()
{
    // No reply may outlive the emulator.
    if (!QTest::qWaitFor(allRequestsAnswered, 15000))
        qWarning("TourDriver: requests still open at the end of the tour");
    // Alerts are dismissed and the HUD is closed before the app delegate goes, and the environment
    // goes last, so the emulator stays up while the app and echo host are torn down.
    for (AlertView* alert : AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(0, false);
    ProgressHUD::dismiss();
    m_delegate.reset();
    m_echo.reset();
    m_env.reset();
}

bool TourDriver::launch()
{
    QCoreApplication::setApplicationVersion(QStringLiteral(VESTARO_VERSION));
    m_delegate = std::make_unique<AppDelegate>();
    if (!Application::sharedApplication().launch(m_delegate.get()))
        return false;
    // Waits up to 10 s of real time for the app to report that launch has finished.
    return QTest::qWaitFor([this] { return m_delegate->isLaunchFinished(); }, 10000);
}

ViewController* TourDriver::current() const
{
    Window* shownWindow = window();
    ViewController* screen = shownWindow ? shownWindow->rootViewController().get() : nullptr;
    // Follows presented screens first and then navigation tops. For example, a navigation root
    // whose top A presents B gives B. The loop ends at a screen with neither, or at a controller
    // whose top is itself.
    while (screen) {
        if (ViewController* presented = screen->presentedViewController()) {
            screen = presented;
            continue;
        }
        auto* nav = dynamic_cast<NavigationController*>(screen);
        ViewController* top = nav ? nav->topViewController().get() : nullptr;
        if (!top || top == screen)
            break;
        screen = top;
    }
    return screen;
}

QString TourDriver::currentName() const
{
    const ViewController* screen = current();
    return screen ? screen->className() : QString();
}

QStringList TourDriver::stack() const
{
    // Empty when the current screen has no navigation controller.
    QStringList names;
    const ViewController* screen = current();
    if (NavigationController* nav = screen ? screen->navigationController() : nullptr) {
        for (const auto& entry : nav->viewControllers())
            names.append(entry->className());
    }
    return names;
}

// Returns why the screen is busy, or an empty string when it is idle. The kinds of busy are
// checked in a fixed order, and the first one found is reported.
QString TourDriver::busy() const
{
    Window* shownWindow = window();
    if (!shownWindow)
        return {};
    for (const LoadingProgress* overlay : shownWindow->findChildren<LoadingProgress*>()) {
        if (shown(overlay))
            return QStringLiteral("loading overlay");
    }
    for (const AttachedProgressHUD* hud : shownWindow->findChildren<AttachedProgressHUD*>()) {
        if (shown(hud))
            return QStringLiteral("progress HUD");
    }
    for (const LoadingView* view : shownWindow->findChildren<LoadingView*>()) {
        if (shown(view) && view->isAnimating())
            return QStringLiteral("loading view");
    }
    // The one-key check's header ring turns while its run goes on.
    if (const auto* check = dynamic_cast<const OneKeyCheckViewController*>(current()); check && check->starCheck())
        return QStringLiteral("one-key check ring");
    const ProgressHUD* hud = ProgressHUD::current();
    if (hud && hud->style() == ProgressHUD::Style::Status)
        return QStringLiteral("spinner \"%1\"").arg(hud->status());
    return {};
}

bool TourDriver::messageShowing() const
{
    const ProgressHUD* hud = ProgressHUD::current();
    // Status-style HUDs are spinners, which busy() covers; any other HUD style, or a toast, is a
    // message.
    return (hud && hud->style() != ProgressHUD::Style::Status) || Toast::current();
}

bool TourDriver::showsText(const QString& text) const
{
    ViewController* screen = current();
    if (!screen)
        return false;
    const QList<QLabel*> labels = screen->view()->findChildren<QLabel*>();
    return std::any_of(labels.cbegin(), labels.cend(),
                       [&text](const QLabel* label) { return shown(label) && label->text().contains(text); });
}

void TourDriver::answerEcho()
{
    // m_echoAnswered counts the replies given so far, so each echo request is answered exactly
    // once across steps.
    while (m_echoAnswered < m_echo->requestCount())
        m_echo->reply(m_echoAnswered++);
}

void TourDriver::watch()
{
    const ProgressHUD* hud = ProgressHUD::current();
    QString hudText;
    if (hud && hud->style() == ProgressHUD::Style::Error)
        hudText = QStringLiteral("error:") + hud->status();
    else if (hud && hud->style() == ProgressHUD::Style::Success)
        hudText = QStringLiteral("success:") + hud->status();
    // Edge-triggered: a message is recorded when it appears or changes, not on every step it stays
    // up.
    if (!hudText.isEmpty() && hudText != m_lastHud)
        m_messages.append(hudText);
    m_lastHud = hudText;

    const Toast* toast = Toast::current();
    const QString toastText = toast ? toast->text() : QString();
    if (!toastText.isEmpty() && toastText != m_lastToast)
        m_messages.append(QStringLiteral("toast:") + toastText);
    m_lastToast = toastText;

    for (AlertView* alert : AlertView::visibleAlerts()) {
        // Alerts are told apart by pointer, so each alert is recorded once however long it stays.
        if (m_seenAlerts.contains(alert))
            continue;
        m_seenAlerts.append(alert);
        m_messages.append(QStringLiteral("alert:%1/%2").arg(alert->title(), alert->message()));
    }

    if (Window* shownWindow = window()) {
        for (LoadingView* view : shownWindow->findChildren<LoadingView*>()) {
            const bool failed = shown(view) && view->retryView()->isVisible();
            // A failed page is recorded once. When it stops failing it is forgotten, so a later
            // failure of the same view is recorded again.
            if (failed && !m_seenPages.contains(view)) {
                m_seenPages.append(view);
                m_messages.append(QStringLiteral("page:") + view->failStatus()->text());
            } else if (!failed) {
                m_seenPages.removeAll(view);
            }
        }
    }
}

void TourDriver::step(int ms)
{
    // In real time, replies arrive on their own; the step only answers the echo host, waits ms by
    // the wall clock and looks.
    if (m_realTime) {
        answerEcho();
        QTest::qWait(ms);
        watch();
        return;
    }
    // Open requests are the next steps' business: the clock moves on regardless.
    static_cast<void>(QTest::qWaitFor([this] { return answeredButHeld(); }, m_replyWaitMs));
    answerEcho();
    QCoreApplication::processEvents();
    // Watching both before and after the clock moves catches a message that the advance then takes
    // away.
    watch();
    Scheduler::shared().advance(ms);
    QCoreApplication::processEvents();
    watch();
}

bool TourDriver::settle(int budgetMs)
{
    int quiet = 0;
    // At most budgetMs / m_stepMs + 1 steps: a budget of 1000 with 100 ms steps allows 11.
    for (int spent = 0; spent <= budgetMs; spent += m_stepMs) {
        step(m_stepMs);
        // Quiet means every open request is held and busy() finds nothing; any other step restarts
        // the count.
        if (answeredButHeld() && busy().isEmpty()) {
            if (quiet == 0)
                m_quietSince = m_clock.elapsed();
            // Real time: quiet for longer than a slide lasts, so the next tap lands on a screen at rest.
            ++quiet;
            if (m_realTime ? m_clock.elapsed() - m_quietSince >= kRealQuietMs : quiet >= kQuietSteps) {
                // Here a quiet screen ends the draining after a time-out fault, so the short steps
                // and the long reply wait come back.
                if (m_fault == Fault::None && !m_realTime) {
                    m_stepMs = kStepMs;
                    m_replyWaitMs = 10000;
                }
                return true;
            }
        } else {
            quiet = 0;
        }
    }
    return false;
}

bool TourDriver::answeredButHeld() const
{
    // Each held path covers one open reply. With m_heldPaths holding "/a" and two replies open on
    // "/a", the second reply finds nothing to remove, so the result is false. With no replies
    // open, the result is true.
    QStringList held = m_heldPaths;
    // One held request per path: any other still counts. A request is one reply of the manager's own; the
    // replies it opens on the way are its children.
    const QList<QNetworkReply*> open
        = GuardedNetworkAccessManager::shared().findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
    return std::all_of(open.cbegin(), open.cend(),
                       [&held](const QNetworkReply* reply) { return held.removeOne(reply->url().path()); });
}

void TourDriver::run(int ms)
{
    // The last step is cut to what is left: 250 ms in 100 ms steps runs 100, 100 and 50.
    for (int spent = 0; spent < ms; spent += m_stepMs)
        step(qMin(m_stepMs, ms - spent));
}

void TourDriver::setFault(Fault fault)
{
    EmulatorServer& emulator = server();
    // Faults from before are cleared first, so faults never stack up.
    emulator.clearFaults();
    // Back to the router's own pages and sign-ins.
    if (m_fault == Fault::SignedOut) {
        m_router.install(emulator);
        m_router.signIn(QStringLiteral("127.0.0.1"));
    }
    // Requests sent under the time-out fault stay unanswered until their own time-outs: the clock keeps
    // its long steps until they have gone (settle() then goes back to the short ones).
    const bool draining = m_fault == Fault::TimeOut && fault == Fault::None;
    m_fault = fault;
    if (fault == Fault::TimeOut || draining) {
        m_stepMs = m_realTime ? 1 : kTimeOutStepMs;
        // A 5 ms reply wait, because replies under the time-out fault are delayed for minutes.
        m_replyWaitMs = 5;
    } else {
        m_stepMs = m_realTime ? 1 : kStepMs;
        m_replyWaitMs = 10000;
    }
    if (fault == Fault::None)
        return;

    // Router pages are faulted in every case; the other faults also cover the cloud's paths and
    // its relay.
    QStringList paths = EmulatedRouter::pages();
    if (fault == Fault::SignedOut) {
        m_router.signOutAll();
        // Each page's wrapper says the sign-in is gone, until the app signs in again.
        for (const QString& page : std::as_const(paths)) {
            emulator.setHandler(page, [this, router = m_router.handler()](const EmulatorServer::Request& request) {
                // Read before the page's own handler runs, so the reply reflects the sign-in state
                // at the time the request arrived.
                const bool signedIn = m_router.isSignedIn(request.remoteAddress);
                EmulatorServer::Reply reply = router(request);
                if (signedIn)
                    return reply;
                QJsonObject outer = QJsonDocument::fromJson(reply.body).object();
                // Marks every top-level entry of the wrapper. A reply that is not a JSON object
                // leaves outer empty and is passed on unchanged.
                for (auto it = outer.begin(); it != outer.end(); ++it) {
                    QJsonObject inner = it.value().toObject();
                    inner.insert(QStringLiteral("ALREADYLOGIN"), 0);
                    it.value() = inner;
                }
                if (!outer.isEmpty())
                    reply.body = QJsonDocument(outer).toJson(QJsonDocument::Compact);
                return reply;
            });
        }
        return;
    }
    for (const QString& path : EmulatedCloud::paths())
        paths.append(QLatin1String(EmulatedCloud::basePath) + path);
    paths.append(QLatin1String(EmulatedCloud::relayPath));
    EmulatorServer::Fault wrong;
    switch (fault) {
    case Fault::TimeOut:
        // Ten minutes, far beyond the app's time-outs, so the request fails by time-out and not by
        // a reply.
        wrong.delayMs = 10 * 60 * 1000;
        break;
    case Fault::ServerError:
        wrong.status = 500;
        wrong.rawBody = QByteArray("Internal Server Error");
        break;
    case Fault::Garbage:
        wrong.rawBody = QByteArray("<html>\x01\x02 not a reply");
        break;
    case Fault::Dropped:
        wrong.closeConnection = true;
        break;
    // SignedOut returns earlier and None returns before this point, so only the four kinds above
    // reach here.
    default:
        break;
    }
    for (const QString& path : std::as_const(paths))
        emulator.setFault(path, wrong);
}

void TourDriver::joinWifi(const QString& name)
{
    // The name first: the app reads it as it hears of the Wi-Fi.
    NetworkInfo::setWifiNameSource([name] { return name; });
    ReachabilityMonitor::sharedManager().setStatusForTesting(ReachabilityMonitor::ReachableViaWiFi);
}

void TourDriver::joinMobileData()
{
    // An empty name goes with mobile data, since the phone is on no Wi-Fi.
    NetworkInfo::setWifiNameSource([] { return QString(); });
    ReachabilityMonitor::sharedManager().setStatusForTesting(ReachabilityMonitor::ReachableViaWWAN);
}

QAbstractButton* TourDriver::button(const QString& text) const
{
    Window* shownWindow = window();
    if (!shownWindow)
        return nullptr;
    QAbstractButton* found = nullptr;
    for (QAbstractButton* candidate : shownWindow->findChildren<QAbstractButton*>()) {
        // The last one wins: what was made last is on top.
        if (shown(candidate) && candidate->text() == text)
            found = candidate;
    }
    return found;
}

QAbstractButton* TourDriver::buttonNamed(const QString& objectName) const
{
    Window* shownWindow = window();
    if (!shownWindow)
        return nullptr;
    QAbstractButton* found = nullptr;
    // As in button(), the last shown match wins.
    for (QAbstractButton* candidate : shownWindow->findChildren<QAbstractButton*>(objectName)) {
        if (shown(candidate))
            found = candidate;
    }
    return found;
}

void TourDriver::tap(QWidget* widget)
{
    // Through the window at the widget's middle, so whatever lies on top there takes the tap.
    Window* shownWindow = window();
    // The window is taken as shown, and the widget must belong to it. One step follows, so the
    // tap's effects start.
    QTest::mouseClick(shownWindow->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(shownWindow, widget->rect().center()));
    step(m_stepMs);
}

bool TourDriver::tapNamed(const QString& objectName)
{
    QAbstractButton* found = buttonNamed(objectName);
    if (found)
        tap(found);
    return found != nullptr;
}

QStringList TourDriver::routerPages() const
{
    QStringList asked;
    for (const EmulatorServer::Request& request : m_env->emulator().requestLog()) {
        // Router page names end in '?', so the path without its leading slash gets one added:
        // "/wirelesssetup.asp" matches "wirelesssetup.asp?". Repeats are kept, in the order they
        // were asked for.
        if (EmulatedRouter::pages().contains(request.path.mid(1) + '?'))
            asked << request.path.mid(1);
    }
    return asked;
}

QStringList TourDriver::carrying(const QString& secret) const
{
    // Also looks for the Base64 form of the secret. Each hit is reported as its path plus the key,
    // or plus " body".
    const QString sealed = QString::fromLatin1(secret.toUtf8().toBase64());
    QStringList found;
    for (const EmulatorServer::Request& request : m_env->emulator().requestLog()) {
        for (const auto& [key, value] : request.pairs()) {
            if (value.contains(secret) || value.contains(sealed))
                found << request.path + ' ' + key;
        }
        if (request.body.contains(secret.toUtf8()) || request.body.contains(sealed.toLatin1()))
            found << request.path + QStringLiteral(" body");
    }
    return found;
}

bool TourDriver::tapRow(const QString& text)
{
    Window* shownWindow = window();
    if (!shownWindow)
        return false;
    // An exact title first; else a title that holds the text (a row that adds a state to its name).
    for (const bool exact : { true, false }) {
        for (TableView* table : shownWindow->findChildren<TableView*>()) {
            if (!shown(table))
                continue;
            // Rows with no cell are skipped. The first match in a table, section and row order is
            // tapped, and ::tapRow scrolls it into view before the click.
            for (int section = 0; section < table->numberOfSections(); ++section) {
                for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
                    const IndexPath path { section, row };
                    TableViewCell* cell = table->cellForRowAtIndexPath(path);
                    if (!cell)
                        continue;
                    const QList<QLabel*> labels = cell->findChildren<QLabel*>();
                    const bool titled
                        = std::any_of(labels.cbegin(), labels.cend(), [&text, exact](const QLabel* label) {
                              return exact ? label->text() == text : label->text().contains(text);
                          });
                    if (!titled)
                        continue;
                    ::tapRow(table, path);
                    step(m_stepMs);
                    return true;
                }
            }
        }
    }
    return false;
}

bool TourDriver::waitFor(const std::function<bool()>& done, int budgetMs)
{
    // Checks before each step, plus once more after the budget, so a condition met on the last
    // step still counts.
    for (int spent = 0; spent <= budgetMs; spent += m_stepMs) {
        if (done())
            return true;
        step(m_stepMs);
    }
    return done();
}

void TourDriver::swipeToNextPage()
{
    // Across the middle of the screen and far enough to turn a page, as a finger would.
    QWindow* handle = window()->windowHandle();
    const int y = window()->height() / 2;
    // Example: a width of 400 starts at x 360 and moves left by 240, through 300, 240, 180 and
    // 120.
    const int startX = window()->width() - 40;
    const int distance = -window()->width() * 6 / 10;
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(startX, y));
    for (int part = 1; part <= 4; ++part)
        QTest::mouseMove(handle, QPoint(startX + distance * part / 4, y));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(startX + distance, y));
    // run() rather than one clock advance, so requests are answered and messages recorded while
    // the page glides to rest.
    run(ScrollView::DecelerationMs);
}

bool TourDriver::back()
{
    ViewController* screen = current();
    NavigationController* nav = screen ? screen->navigationController() : nullptr;
    QAbstractButton* backButton = nullptr;
    if (nav) {
        // The last shown match is used in both searches, just as in button().
        for (QAbstractButton* candidate :
             nav->navigationBar()->findChildren<QAbstractButton*>(QStringLiteral("navLeftButton"))) {
            if (shown(candidate))
                backButton = candidate;
        }
    }
    // A screen that draws its own title bar has its own back button.
    if (!backButton && screen) {
        for (QAbstractButton* candidate :
             screen->view()->findChildren<QAbstractButton*>(QStringLiteral("backButton"))) {
            if (shown(candidate))
                backButton = candidate;
        }
    }
    if (!backButton)
        return false;
    tap(backButton);
    return true;
}

bool TourDriver::answerAlert(int index)
{
    const QList<AlertView*> alerts = AlertView::visibleAlerts();
    // Only the top alert, the last in the list, is answered. The result is false if there is no
    // alert or no button at that index.
    QAbstractButton* choice = alerts.isEmpty() ? nullptr : alerts.last()->button(index);
    if (!choice)
        return false;
    tap(choice);
    return true;
}

QString TourDriver::saveScreen(const QString& name)
{
    QString folder = qEnvironmentVariable("VESTARO_SCREENS_DIR");
    if (folder.isEmpty())
        folder = QDir::current().filePath(QStringLiteral("screens"));
    // Makes the folder for names with subfolders ("tour/a/b" needs "tour/a"), using the same
    // folder rule as saveScreenshot, which creates only the top folder.
    QDir().mkpath(QFileInfo(QDir(folder).filePath(QStringLiteral("tour/") + name)).path());
    return saveScreenshot(window(), QStringLiteral("tour/") + name);
}
