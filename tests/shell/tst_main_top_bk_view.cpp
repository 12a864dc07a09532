/*
 * Runs Qt Test cases on the home header widget (MainTopBkView) against an emulated router, a fake
 * echo host standing in for the Internet, and the shared virtual Scheduler clock. init builds a
 * fresh environment, router, echo host and window before each test run and data row, and
 * makeHeader places the header in that window. Helpers write the shared routerStatus record the
 * way the router check would, choose how the router answers a mode request, and read back which
 * modes reached the router page. The tests cover the first look, changeStatus, the toggle's
 * send-and-settle cycle, the Internet probe timing, and healthChangeStatus for energy saving.
 */
#include "FakeEchoHost.h"
#include "TestEnvironment.h"
#include "app/BaseNavigationController.h"
#include "app/BaseViewController.h"
#include "emulator/EmulatedRouter.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Toast.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/NotificationNames.h"
#include "service/net/InternetLinkProbe.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"
#include "shell/MCGIFImageView.h"
#include "shell/MainTopBkView.h"

#include <QtTest>

namespace {

// The router page every mode request goes to. Faults and recorded requests are keyed by this path,
// so setAnswer, holdNextAnswer and sentModes all act on the same page.
const QString kPage = QStringLiteral("WIFISignalEnhancement.asp");
// Toggle titles the tests expect: kClose while the mode is on (the "on" row of changeStatus) and
// kOpen while it is off.
const QString kClose = QStringLiteral("关闭穿墙");
const QString kOpen = QStringLiteral("开启穿墙");

// How the emulated router takes the mode change.
enum class Answer { Done, NotSignedIn, Dropped };

// An empty root controller that only gives the navigation controller something to host; makeHeader
// adds the header straight to the window.
class HostRoot final : public BaseViewController
{
};

// In hundredths.
int opacity(const QColor& color)
{
    // Rounds instead of truncating, so an alpha of 0.4 reads 40 even if it is stored as 0.3999;
    // 0.2 reads 20.
    return qRound(color.alphaF() * 100);
}

// One step of a probe script: at ms, "change" (changeStatus), "reply <n>" (the echo host answers
// request n), or a check: "green", "red" (line 2), "timer", "no timer".
struct Step
{
    // Absolute virtual time, not a delay: probe advances the clock by ms minus now, so steps must
    // be in non-decreasing order, and steps with equal ms run at the same instant in list order.
    int ms;
    QString what;
};

} // namespace

// Answer, QList<Step> and MaybeText must be registered metatypes before QTest::addColumn and
// QFETCH can carry them through data rows.
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(QList<Step>)
using MaybeText = std::optional<QString>;
// An empty optional is a router state that was never read, which differs from "OFF"; the "state
// unknown reads as off" row depends on that difference.
Q_DECLARE_METATYPE(MaybeText)

// The home header alone in a window, against the emulated router and a fake echo host, on the virtual
// clock.
class TestMainTopBkView : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    // Installed into m_env's emulator in init, so it must live at least as long as any request the
    // header has in flight.
    std::unique_ptr<EmulatedRouter> m_router;
    std::unique_ptr<FakeEchoHost> m_echo;
    std::unique_ptr<Window> m_window;
    std::shared_ptr<BaseNavigationController> m_nav;
    // A QPointer, so it becomes null when a test deletes the header itself
    // (replyAfterTheHeaderHasGone); the delete in cleanup then deletes nullptr and does nothing.
    QPointer<MainTopBkView> m_header;

    // The app-wide record the header reads in changeStatus and writes after an answer; tests write
    // it directly to stand in for the home screen's router check.
    RouterStatusModel& status() { return AppState::shared().routerStatus; }
    // setMode copies this MAC into routerMac so the header treats the emulated router as the one
    // it manages; changing routerMac later makes that router's answers stale.
    QString routerMac() const { return m_router->state().mac; }

    // Where the home screen puts it: (0, 0, W, contentTopH + 1) under a 64-point bar.
    MainTopBkView* makeHeader()
    {
        const QSize screen = m_window->size();
        // Example: a 667-point window gives (667 - 64) * 0.35 = 211.05, which int() cuts to 211,
        // so the frame is 212 high.
        const int contentTopH = int((screen.height() - 64) * 0.35);
        m_header = new MainTopBkView(QRect(0, 0, screen.width(), contentTopH + 1));
        m_window->addSubview(m_header);
        m_header->show();
        return m_header;
    }
    // As the router check leaves routerStatus for a router with the mode.
    void setMode(bool supported, const MaybeText& crossOpen)
    {
        // Must match the emulated router's MAC, or the header would take its own answers as coming
        // from a router it no longer manages.
        status().routerMac = routerMac();
        status().isSuportCross = supported;
        status().routerCrossOpen = crossOpen;
    }
    void signInEverywhere()
    {
        // Sets both sides: the app's flag that it holds an admin sign-in, and the router's record
        // of a signed-in client at that address.
        status().isRouterLogin = true;
        m_router->signIn(QStringLiteral("127.0.0.1"));
    }
    void setAnswer(Answer answer)
    {
        // Done: both sides signed in, so the router accepts the change.
        if (answer == Answer::Done)
            signInEverywhere();
        // No isRouterLogin here; only the stored row lets the header send, and the router, which
        // never saw a sign-in, refuses.
        if (answer == Answer::NotSignedIn) {
            // Stored on the phone, so the tap is sent, but the router has no sign-in of this client.
            SQliteManage::sharedInstance().createRouterInfoDB();
            QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(routerMac(), std::nullopt,
                                                                           QStringLiteral("admin"), std::nullopt));
        }
        // Signed in, but the emulator closes the connection on kPage. holdNextAnswer replaces this
        // fault with one that keeps closeConnection for Dropped, so the drop survives;
        // energySaving never calls holdNextAnswer and uses this fault as set.
        if (answer == Answer::Dropped) {
            signInEverywhere();
            EmulatorServer::Fault fault;
            fault.closeConnection = true;
            m_env->emulator().setFault(kPage, fault);
        }
    }
    // The click delivers its events with the event loop running, so a quick answer could already be
    // in before the test looks at the toggle while it sends: the router answers late enough not to be.
    void holdNextAnswer(Answer answer)
    {
        // Replaces any fault setAnswer put on kPage, so closeConnection has to be carried over for
        // Dropped or the drop would be lost.
        EmulatorServer::Fault fault;
        fault.closeConnection = answer == Answer::Dropped;
        // 500 ms delay: the checks on the sending look right after click run before the reply
        // lands; the QTRY waits of up to 10 s leave plenty of room.
        fault.delayMs = 500;
        m_env->emulator().setFault(kPage, fault);
    }
    // The modes the router was asked to take. Qt's HTTP stack may send a GET once more on its own when
    // the connection drops before the reply is complete, so with a dropped connection a mode counts once.
    QStringList sentModes(Answer answer = Answer::Done) const
    {
        QStringList modes;
        for (const EmulatorServer::Request& request : m_env->emulator().requestsFor(kPage)) {
            // Only "set" actions count, so reads of the same page from a refresh do not show up as
            // modes sent.
            if (request.value(QStringLiteral("action")) == QLatin1String("set"))
                modes << request.value(QStringLiteral("WIFISignalEnhancement")).value_or(QStringLiteral("(none)"));
        }
        if (answer == Answer::Dropped)
            modes.removeDuplicates();
        return modes;
    }
    void click(QWidget* view)
    {
        // Clicks through the window handle at the button's centre in window coordinates, so the
        // event goes through normal hit testing and delivery, like a real tap.
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                          view->mapTo(m_window.get(), view->rect().center()));
    }
    // The toggle as it rests after an answer.
    void verifySettled(const QString& title, const QColor& background)
    {
        Button* toggle = m_header->noclipBtn();
        QCOMPARE(toggle->text(), title);
        QCOMPARE(toggle->backgroundColor(), background);
        QCOMPARE(toggle->titleColor(), QColor(Qt::white));
        // 40 hundredths at rest, compared with 20 while a change is being sent (see toggle).
        QCOMPARE(opacity(toggle->borderColor()), 40);
        QVERIFY(toggle->isEnabled());
    }
    static QString lineLook(const ImageView* line)
    {
        // Gives "colour height", for example "green 2" or "red 10". An unknown image name passes
        // through unchanged, so a failure message shows what the line actually holds.
        const QString colour = line->imageName() == QLatin1String("line_green") ? "green"
            : line->imageName() == QLatin1String("fail_line_red")               ? "red"
                                                                                : line->imageName();
        return QStringLiteral("%1 %2").arg(colour).arg(ViewFrame::frame(line).height());
    }
    QString line1() const { return lineLook(m_header->linkLine1()); }
    QString line2() const { return lineLook(m_header->linkLine2()); }

private Q_SLOTS:
    void init()
    {
        // Qt Test calls init before each test function and each data row, so no router state,
        // fault or window carries over between rows.
        m_env = std::make_unique<TestEnvironment>();
        m_router = std::make_unique<EmulatedRouter>(EmulatedRouter::demoState());
        // Registers the router's pages on the environment's emulator, so requests to kPage read
        // and change this router's state.
        m_router->install(m_env->emulator());
        m_echo = std::make_unique<FakeEchoHost>();
        m_window = std::make_unique<Window>();
        m_nav = std::make_shared<BaseNavigationController>(std::make_shared<HostRoot>());
        m_window->setRootViewController(m_nav);
        // The window must be visible before makeHeader, so the header's show and the synthetic
        // clicks reach a mapped window.
        m_window->makeKeyAndVisible();
    }
    void cleanup()
    {
        // The header goes first, while its window still exists. The navigation controller is
        // released before the window that holds it.
        delete m_header;
        m_nav.reset();
        m_window.reset();
        // Flushes objects queued with deleteLater, so none of them is destroyed after the echo
        // host and environment they may still use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_echo.reset();
        m_env.reset();
        m_router.reset();
    }

    // Before the first refresh: the mode-on look, the animation, line 1 green, line 2 red and thick.
    void firstLook()
    {
        MainTopBkView* header = makeHeader();
        // Orange background before any refresh; changeStatus has not run, so nothing here depends
        // on routerStatus.
        QCOMPARE(header->palette().color(QPalette::Window), QColor(255, 138, 1));
        QVERIFY(!header->isOpen());
        QVERIFY(!header->isLinkNetWorkStatus());
        // No probe timer yet: only changeStatus starts one.
        QVERIFY(!header->timer());
        QCOMPARE(header->noclipBtn()->text(), kClose);
        QCOMPARE(header->noclipBtn()->backgroundColor(), QColor(255, 144, 7));
        QVERIFY(header->noclipBtn()->isVisible());
        QVERIFY(header->gifImageView()->isVisible());
        // Our drawing: the dot, then one arc more each frame.
        QCOMPARE(header->gifImageView()->imageFrameArray().size(), 4);
        QVERIFY(header->gifImageView()->animating());
        QCOMPARE(header->linkLine1()->imageName(), QStringLiteral("line_green"));
        QCOMPARE(line2(), QStringLiteral("red 10"));

        // The picture reads left to right, the toggle under the router, the animation on top of it.
        const QRectF computer = ViewFrame::frame(header->computer());
        const QRectF line1 = ViewFrame::frame(header->linkLine1());
        const QRectF router = ViewFrame::frame(header->router());
        const QRectF line2 = ViewFrame::frame(header->linkLine2());
        const QRectF internet = ViewFrame::frame(header->internet());
        QCOMPARE(line1.left(), computer.right() + 10);
        QCOMPARE(router.left(), line1.right() + 10);
        QCOMPARE(line2.left(), router.right() + 10);
        QCOMPARE(internet.left(), line2.right() + 10);
        QVERIFY(internet.right() <= header->width());
        QCOMPARE(ViewFrame::frame(header->noclipBtn()).center().x(), router.center().x());
        QVERIFY(ViewFrame::frame(header->noclipBtn()).bottom() <= header->height());
        const QRectF gif = ViewFrame::frame(header->gifImageView());
        // The animation sits directly on the router's top edge, centred on it, and must not start
        // above the header.
        QCOMPARE(gif.bottom(), router.top());
        QCOMPARE(gif.center().x(), router.center().x());
        QVERIFY(gif.top() >= 0);
        // The background image fills the header down to its bottom edge.
        QCOMPARE(ViewFrame::frame(header->topBK()).bottom(), qreal(header->height()));
    }

    void changeStatus_data()
    {
        QTest::addColumn<bool>("supported");
        QTest::addColumn<MaybeText>("crossOpen");
        QTest::addColumn<bool>("toggleShown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("animationShown");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("screenshot");

        // Each row's open column is what isOpen must read after changeStatus; it also decides
        // whether the screenshot step lets the echo host answer.
        QTest::newRow("on") << true << MaybeText("ON") << true << kClose << MainTopBkView::openColor() << true << true
                            << "MainTopBkView-on";
        QTest::newRow("off") << true << MaybeText("OFF") << true << kOpen << MainTopBkView::closeColor() << false
                             << false << "MainTopBkView-off";
        // An unread mode (empty optional) shows the same as OFF: kOpen title, closeColor, no
        // animation. No screenshot is taken for this row.
        QTest::newRow("state unknown reads as off")
            << true << MaybeText() << true << kOpen << MainTopBkView::closeColor() << false << false << QString();
        // The toggle keeps its first look while hidden.
        QTest::newRow("no support") << false << MaybeText("OFF") << false << kClose << MainTopBkView::openColor()
                                    << true << false << "MainTopBkView-unsupported";
    }
    void changeStatus()
    {
        QFETCH(bool, supported);
        QFETCH(MaybeText, crossOpen);
        QFETCH(bool, toggleShown);
        QFETCH(QString, title);
        QFETCH(QColor, background);
        QFETCH(bool, animationShown);
        QFETCH(bool, open);
        QFETCH(QString, screenshot);

        setMode(supported, crossOpen);
        MainTopBkView* header = makeHeader();
        header->changeStatus();
        QCOMPARE(header->noclipBtn()->isVisible(), toggleShown);
        QCOMPARE(header->noclipBtn()->text(), title);
        QCOMPARE(header->noclipBtn()->backgroundColor(), background);
        QCOMPARE(header->gifImageView()->isVisible(), animationShown);
        QCOMPARE(header->isOpen(), open);
        // Every row starts a probe timer, supported or not.
        QVERIFY(header->timer()); // probing

        if (!screenshot.isEmpty()) {
            // The mode on with the Internet answering; otherwise without.
            Scheduler::shared().advance(1500);
            if (open)
                QVERIFY(m_echo->reply(0));
            Scheduler::shared().advance(1500);
            QCOMPARE(line2(), open ? QStringLiteral("green 2") : QStringLiteral("red 10"));
            saveScreenshot(header, screenshot);
        }
    }

    void toggle_data()
    {
        QTest::addColumn<QString>("crossOpen");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("sendingTitle");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QString>("crossOpenAfter");
        QTest::addColumn<bool>("animationShown");
        QTest::addColumn<QStringList>("events");

        // Rows carry the title shown while sending and the title after the answer. The events list
        // is the tap event, then the outcome event.
        QTest::newRow("on, switched off") << "ON" << Answer::Done << "OFF"
                                          << "关闭中" << kOpen << MainTopBkView::closeColor() << "OFF" << false
                                          << QStringList { "SIGNAL_ENHANCE_CLOSE", "SIGNAL_ENHANCE_CLOSE_SUCCESS" };
        QTest::newRow("off, switched on") << "OFF" << Answer::Done << "ON"
                                          << "开启中" << kClose << MainTopBkView::openColor() << "ON" << true
                                          << QStringList { "SIGNAL_ENHANCE_OPEN", "SIGNAL_ENHANCE_OPEN_SUCCESS" };
        // Refused: the request is sent but the router keeps ON, so the toggle returns to kClose
        // and openColor, and routerCrossOpen stays "ON".
        QTest::newRow("on, router refuses a client not signed in")
            << "ON" << Answer::NotSignedIn << "OFF"
            << "关闭中" << kClose << MainTopBkView::openColor() << "ON" << true
            << QStringList { "SIGNAL_ENHANCE_CLOSE", "SIGNAL_ENHANCE_CLOSE_FAIL" };
        // Dropped: nothing changes on either side; the toggle returns to kOpen and the mode stays
        // "OFF".
        QTest::newRow("off, connection dropped") << "OFF" << Answer::Dropped << "ON"
                                                 << "开启中" << kOpen << MainTopBkView::closeColor() << "OFF" << false
                                                 << QStringList { "SIGNAL_ENHANCE_OPEN", "SIGNAL_ENHANCE_OPEN_FAIL" };
    }
    void toggle()
    {
        QFETCH(QString, crossOpen);
        QFETCH(Answer, answer);
        QFETCH(QString, sent);
        QFETCH(QString, sendingTitle);
        QFETCH(QString, title);
        QFETCH(QColor, background);
        QFETCH(QString, crossOpenAfter);
        QFETCH(bool, animationShown);
        QFETCH(QStringList, events);

        setMode(true, crossOpen);
        setAnswer(answer);
        // Sets the router's real mode to match what the app believes, so a refused or dropped
        // request visibly leaves it unchanged.
        m_router->update([&](EmulatedRouterState& s) { s.signalEnhancement = crossOpen == QLatin1String("ON"); });
        MainTopBkView* header = makeHeader();
        header->changeStatus();
        // Must come after changeStatus and before click, so only the tap's request meets the
        // delay.
        holdNextAnswer(answer);

        click(header->noclipBtn());
        Button* toggle = header->noclipBtn();
        // The sending look: sendingTitle, disabled, border at 20 and title at 50 hundredths; the
        // 500 ms delay keeps the answer from arriving before these checks.
        QCOMPARE(toggle->text(), sendingTitle);
        QVERIFY(!toggle->isEnabled());
        QCOMPARE(opacity(toggle->borderColor()), 20);
        QCOMPARE(opacity(toggle->titleColor()), 50);

        // Real-time wait, because the reply travels through HTTP with the emulator's delay, not on
        // the virtual clock.
        QTRY_VERIFY_WITH_TIMEOUT(toggle->isEnabled(), 10000);
        QCOMPARE(sentModes(answer), QStringList { sent });
        verifySettled(title, background);
        QCOMPARE(status().routerCrossOpen, MaybeText(crossOpenAfter));
        QCOMPARE(header->isOpen(), crossOpenAfter == QLatin1String("ON"));
        QCOMPARE(header->gifImageView()->isVisible(), animationShown);
        // The router's own state changes only in the Done rows; refused and dropped rows leave it
        // at crossOpen.
        QCOMPARE(m_router->state().signalEnhancement, crossOpenAfter == QLatin1String("ON"));
        QCOMPARE(UsageAnalyticsClient::events(), events);
    }

    // Neither an admin sign-in nor a stored row: the home screen is asked for the login instead.
    void toggleWithoutSignIn()
    {
        setMode(true, QStringLiteral("ON"));
        // The router would accept a request, so any block has to come from the header finding no
        // credentials on the app side.
        m_router->signIn(QStringLiteral("127.0.0.1")); // the router would take it; the app has no right
        SQliteManage::sharedInstance().createRouterInfoDB();
        // The row is stored under a fixed MAC instead of routerMac(), and isRouterLogin is never
        // set.
        QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(
            QStringLiteral("AA:BB:CC:DD:EE:FF"), std::nullopt, QStringLiteral("admin"), std::nullopt));
        int loginViews = 0;
        QObject observer;
        NotificationCenter::shared().addObserver(NotificationNames::Notifi_IsLoginView, &observer,
                                                 [&](const QVariant&) { ++loginViews; });
        MainTopBkView* header = makeHeader();
        header->changeStatus();

        click(header->noclipBtn());
        // The login request is posted during the click itself, once per tap.
        QCOMPARE(loginViews, 1);
        verifySettled(kClose, MainTopBkView::openColor());
        // Gives any request the tap might have queued a chance to go out before checking that none
        // did.
        QCoreApplication::processEvents();
        QCOMPARE(sentModes(), QStringList());
        QCOMPARE(UsageAnalyticsClient::events(), QStringList());
    }

    // A reply that comes after the header has gone changes nothing and reaches nothing.
    void replyAfterTheHeaderHasGone()
    {
        setMode(true, QStringLiteral("OFF"));
        signInEverywhere();
        MainTopBkView* header = makeHeader();
        header->changeStatus();
        holdNextAnswer(Answer::Done);
        click(header->noclipBtn());
        // Deleted while the delayed reply is still pending, so the answer arrives with no header
        // to receive it.
        delete header;
        // The request still went out and the router took the mode, so only the reply's handling is
        // under test.
        QTRY_COMPARE_WITH_TIMEOUT(sentModes(), QStringList { "ON" }, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_router->state().signalEnhancement, 10000);
        // Let the reply arrive and be dropped.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The shared mode stays "OFF" although the router is now on: the late reply updated
        // nothing.
        QCOMPARE(status().routerCrossOpen, MaybeText("OFF"));
        // Only the tap event; no outcome event is sent for the orphaned reply.
        QCOMPARE(UsageAnalyticsClient::events(), QStringList { "SIGNAL_ENHANCE_OPEN" });
    }

    // The user moved to another router while a change was out (a switch, a network change): the old
    // router's answer changes nothing of the router now managed, shows nothing and tells nobody; the
    // toggle takes taps again.
    void anAnswerAboutARouterNoLongerManaged_data()
    {
        QTest::addColumn<QString>("change"); // "toggle" or "energy saving"
        QTest::newRow("toggle") << "toggle";
        QTest::newRow("energy saving") << "energy saving";
    }
    void anAnswerAboutARouterNoLongerManaged()
    {
        QFETCH(QString, change);
        QVariantList posted;
        // Registered with this as the owner key; the scope guard removes it on every exit,
        // including a failed QCOMPARE that returns early.
        NotificationCenter::shared().addObserver(NotificationNames::Notifi_HealthChangeResult, this,
                                                 [&posted](const QVariant& object) { posted << object; });
        const auto stopObserving = qScopeGuard([this] { NotificationCenter::shared().removeObserver(this); });
        setMode(true, QStringLiteral("OFF"));
        signInEverywhere();
        MainTopBkView* header = makeHeader();
        header->changeStatus();
        holdNextAnswer(Answer::Done);
        if (change == "toggle") {
            click(header->noclipBtn());
        } else {
            // The energy-saving path: write the wanted mode, then healthChangeStatus sends it, as
            // the energy screen does.
            status().routerCrossOpen = QStringLiteral("ON");
            header->healthChangeStatus();
        }
        // Another router, whose mode the home's check has read meanwhile.
        status().routerMac = QStringLiteral("02:00:00:00:00:BB");
        status().routerCrossOpen = QStringLiteral("OFF");
        // Refreshes the header for the new router, whose mode reads OFF.
        header->changeStatus();
        // The old router still takes ON, so a reply does come back, and it is about a router no
        // longer managed.
        QTRY_VERIFY_WITH_TIMEOUT(m_router->state().signalEnhancement, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(header->noclipBtn()->isEnabled(), 10000);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

        QCOMPARE(status().routerCrossOpen, MaybeText("OFF"));
        // The toggle shows the new router's OFF (kOpen, closeColor) and is enabled again.
        verifySettled(kOpen, MainTopBkView::closeColor());
        // One event: the start of the change only, with no success or fail event for the stale
        // answer.
        QCOMPARE(UsageAnalyticsClient::events().size(), 1);
        QVERIFY(!Toast::current());
        QVERIFY(!ProgressHUD::current());
        QVERIFY(posted.isEmpty());
    }

    void probe_data()
    {
        QTest::addColumn<QList<Step>>("script");

        QTest::newRow("reply at 1.5 s: green at once, no timer")
            << QList<Step> { { 0, "change" },   { 0, "timer" },       { 1400, "red" },  { 1500, "reply 0" },
                             { 1500, "green" }, { 1500, "no timer" }, { 3000, "green" } };
        QTest::newRow("no reply: red at 3 s") << QList<Step> {
            { 0, "change" }, { 2900, "red" }, { 2900, "timer" }, { 3000, "red" }, { 3000, "no timer" }
        };
        QTest::newRow("reply at 3.5 s: green")
            << QList<Step> { { 0, "change" }, { 3000, "red" }, { 3500, "reply 1" }, { 3500, "green" } };
        // The green from the first probe lasts until 3 s after the next change: still green at
        // 6900, red at 7000.
        QTest::newRow("an earlier reply does not stand for the next probing")
            << QList<Step> { { 0, "change" },    { 1500, "reply 0" }, { 1500, "green" },
                             { 4000, "change" }, { 6900, "green" },   { 7000, "red" } };
        // Changes at 500 and 2500 keep the first timer and send no extra requests (still 2 at
        // 4000), and the deadline stays 3 s after the first change, not after the last.
        QTest::newRow("refresh while probing: one timer")
            << QList<Step> { { 0, "change" }, { 500, "change" },    { 2500, "change" },    { 2500, "requests 2" },
                             { 3000, "red" }, { 3000, "no timer" }, { 4000, "requests 2" } };
        // The router stops answering: both lines red, whatever the Internet answers meanwhile; once it
        // answers again, line 1 is green and the Internet is probed anew.
        QTest::newRow("the router silent, then back")
            << QList<Step> { { 0, "change" },   { 1200, "router down" }, { 1200, "line1 red" },
                             { 1200, "red" },   { 1200, "no timer" },    { 1500, "reply 0" },
                             { 1500, "red" },   { 2000, "router up" },   { 2000, "line1 green" },
                             { 2000, "timer" }, { 3000, "requests 2" },  { 3000, "reply 1" },
                             { 3000, "green" }, { 3000, "no timer" } };
    }
    void probe()
    {
        QFETCH(QList<Step>, script);

        // Unsupported and unread, so only the probe and line drawing are in play.
        setMode(false, std::nullopt);
        MainTopBkView* header = makeHeader();
        Scheduler& clock = Scheduler::shared();
        for (const Step& step : script) {
            // Advances by the gap to this step's absolute time; a zero gap leaves the clock where
            // it is.
            clock.advance(step.ms - clock.now());
            const QString at = QStringLiteral("at %1 ms: %2").arg(step.ms).arg(step.what);
            if (step.what == QLatin1String("change")) {
                // Held as a QPointer, so a timer destroyed during changeStatus reads null instead
                // of dangling.
                const QPointer<RepeatingTimer> running = header->timer();
                header->changeStatus();
                QVERIFY2(header->timer(), qPrintable(at));
                // A timer running before the change must be the very same object afterwards, not a
                // replacement.
                if (running)
                    QVERIFY2(header->timer() == running.data(), qPrintable(at));
            } else if (step.what.startsWith(QLatin1String("reply"))) {
                // The number after "reply" is the index of the echo request to answer; reply
                // returns false if that request was never made.
                QVERIFY2(m_echo->reply(step.what.section(' ', 1).toInt()), qPrintable(at));
            } else if (step.what.startsWith(QLatin1String("requests"))) {
                QVERIFY2(m_echo->requestCount() == step.what.section(' ', 1).toInt(), qPrintable(at));
            } else if (step.what.startsWith(QLatin1String("router"))) {
                // linkRouter(true) for "router up", false for "router down".
                header->linkRouter(step.what == QLatin1String("router up"));
            } else if (step.what.startsWith(QLatin1String("line1"))) {
                const QString expected = step.what == QLatin1String("line1 green") ? "green 2" : "red 10";
                QVERIFY2(line1() == expected, qPrintable(at + " but line 1 is " + line1()));
            } else if (step.what == QLatin1String("timer") || step.what == QLatin1String("no timer")) {
                QVERIFY2(bool(header->timer()) == (step.what == QLatin1String("timer")), qPrintable(at));
            } else {
                const QString expected = step.what == QLatin1String("green") ? "green 2" : "red 10";
                QVERIFY2(line2() == expected, qPrintable(at + " but line 2 is " + line2()));
            }
        }
        // Line 2 keeps its place and width whatever it shows.
        const QRectF line1 = ViewFrame::frame(header->linkLine1());
        const QRectF line2 = ViewFrame::frame(header->linkLine2());
        QCOMPARE(line2.top(), line1.top());
        QCOMPARE(line2.width(), line1.width());
        QCOMPARE(line2.left(), ViewFrame::frame(header->router()).right() + 10);
    }

    void energySaving_data()
    {
        QTest::addColumn<bool>("supported");
        QTest::addColumn<QString>("wanted"); // what the energy-saving switch wrote
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("crossOpenAfter");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("animationShown");
        QTest::addColumn<QVariantList>("results"); // what the header told the energy-saving screen

        // An empty string means no toast or error HUD is expected, which matches the empty value
        // the checks substitute when none shows.
        const QString none;
        // One posted payload: whether energy saving ended up on, and whether the router accepted
        // the change.
        const auto result = [](bool energyOn, bool accepted) {
            return QVariantList { QVariantMap { { "energyOn", energyOn }, { "accepted", accepted } } };
        };
        // Turning energy saving off asks for the mode ON (wanted "ON"); on success a toast shows
        // and the header posts energyOn false, accepted true.
        QTest::newRow("energy saving off on a router whose mode was off")
            << true << "ON" << Answer::Done << QStringList { "ON" }
            << QStringList { "HEALTH_TURN_OFF", "HEALTH_TURN_OFF_SUCCESS" } << "节能模式已关闭" << none << "ON"
            << kClose << true << result(false, true);
        QTest::newRow("energy saving on") << true << "OFF" << Answer::Done << QStringList { "OFF" }
                                          << QStringList { "HEALTH_TURN_ON", "HEALTH_TURN_ON_SUCCESS" } << none << none
                                          << "OFF" << kOpen << false << result(true, true);
        // The router kept its mode, and so does the app.
        QTest::newRow("refused: restored")
            << true << "ON" << Answer::NotSignedIn << QStringList { "ON" }
            << QStringList { "HEALTH_TURN_OFF", "HEALTH_TURN_OFF_FAIL" } << none << "设置失败"
            << "OFF" << kOpen << false << result(false, false);
        // Dropped: back to "ON", with the same error HUD and the result posted with accepted
        // false.
        QTest::newRow("dropped: restored")
            << true << "OFF" << Answer::Dropped << QStringList { "OFF" }
            << QStringList { "HEALTH_TURN_ON", "HEALTH_TURN_ON_FAIL" } << none << "设置失败"
            << "ON" << kClose << true << result(true, false);
        // Unsupported: nothing is sent, logged or posted, and the wanted "ON" stays in
        // routerCrossOpen.
        QTest::newRow("no support: nothing sent") << false << "ON" << Answer::Done << QStringList() << QStringList()
                                                  << none << none << "ON" << kClose << true << QVariantList();
    }
    void energySaving()
    {
        QFETCH(bool, supported);
        QFETCH(QString, wanted);
        QFETCH(Answer, answer);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, events);
        QFETCH(QString, toast);
        QFETCH(QString, error);
        QFETCH(QString, crossOpenAfter);
        QFETCH(QString, title);
        QFETCH(bool, animationShown);
        QFETCH(QVariantList, results);
        QVariantList posted;
        NotificationCenter::shared().addObserver(NotificationNames::Notifi_HealthChangeResult, this,
                                                 [&posted](const QVariant& object) { posted << object; });
        const auto stopObserving = qScopeGuard([this] { NotificationCenter::shared().removeObserver(this); });

        // The mode before the switch flipped, as the last refresh showed it.
        const QString before = wanted == QLatin1String("ON") ? "OFF" : "ON";
        setMode(supported, before);
        setAnswer(answer);
        m_router->update([&](EmulatedRouterState& s) { s.signalEnhancement = before == QLatin1String("ON"); });
        MainTopBkView* header = makeHeader();
        header->changeStatus();
        // Written after changeStatus, so the header shows the before mode while routerStatus
        // already holds the wanted one, as after the energy switch writes it.
        status().routerCrossOpen = wanted;

        header->healthChangeStatus();
        // The energy path leaves the toggle enabled while its request is out, unlike a tap.
        QCOMPARE(header->noclipBtn()->isEnabled(), true);
        QCOMPARE(header->noclipBtn()->isVisible(), supported);
        // Real-time wait for both the start and outcome events; the unsupported row sends nothing,
        // so it skips the wait.
        if (!sent.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(UsageAnalyticsClient::events().size(), 2, 10000);
        // A few more passes so the result notification and any HUD or toast land before the
        // checks.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();

        QCOMPARE(sentModes(answer), sent);
        QCOMPARE(UsageAnalyticsClient::events(), events);
        QCOMPARE(Toast::current() ? Toast::current()->text() : QString(), toast);
        const ProgressHUD* hud = ProgressHUD::current();
        // Only an Error-style HUD counts; a HUD of another style reads as no error.
        QCOMPARE(hud && hud->style() == ProgressHUD::Style::Error ? hud->status() : QString(), error);
        QCOMPARE(status().routerCrossOpen, MaybeText(crossOpenAfter));
        if (supported) {
            verifySettled(title,
                          crossOpenAfter == QLatin1String("ON") ? MainTopBkView::openColor()
                                                                : MainTopBkView::closeColor());
        }
        QCOMPARE(header->gifImageView()->isVisible(), animationShown);
        QCOMPARE(posted, results);
        if (supported)
            QCOMPARE(m_router->state().signalEnhancement, crossOpenAfter == QLatin1String("ON"));
        if (!toast.isEmpty()) {
            // The toast lasts ToastMs on the virtual clock; after advancing, it must go away.
            Scheduler::shared().advance(MainTopBkView::ToastMs);
            QTRY_VERIFY(!Toast::current());
        }
    }
};

// QTEST_MAIN supplies main and the application object. The moc include is needed because this
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestMainTopBkView)
#include "tst_main_top_bk_view.moc"
