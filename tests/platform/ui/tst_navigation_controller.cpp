/*
 * Drives NavigationController stacks and presented screens through Window and checks the
 * appearance calls each screen receives. It covers push, pop, present and dismiss, transitions
 * requested while another is running, taps dropped during slides, how long popped screens live,
 * and the bar's contents. Each Recorder logs its hooks into the shared m_log and can run one
 * action from a chosen hook, which lets transitions be started from inside other transitions.
 * Animated slides only progress when the tests advance Scheduler::shared() by
 * SlideTransition::DurationMs. init gives every test a visible window whose root stack holds
 * screen A.
 */
#include "TestEnvironment.h"
#include "platform/Scheduler.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <utility>

namespace {

// Writes every appearance call into a shared log as "<name>.<call>".
class Recorder : public ViewController
{
public:
    Recorder(const QString& name, QStringList* log)
        : m_name(name)
        , m_log(log)
    {
        // The title doubles as the name that names() and the navigation bar's label show.
        setTitle(name);
    }

    // Runs fn once, from the first call of the hook named ("willAppear", ...) after its entry in the log.
    void onHook(const QString& hook, std::function<void()> fn)
    {
        // Only one hook is held at a time; a later onHook replaces the earlier one.
        m_hook = hook;
        m_action = std::move(fn);
    }

protected:
    void viewDidLoad() override { note("didLoad"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }

private:
    // The call is logged before the action runs, so the hook's own entry comes before any calls
    // the action causes.
    void note(const char* call)
    {
        *m_log << m_name + QLatin1Char('.') + QLatin1String(call);
        // std::exchange clears the action before calling it. If the same hook is reached again
        // during the action, as with re-entrant transitions, the action does not run a second
        // time.
        if (m_action && m_hook == QLatin1String(call))
            std::exchange(m_action, nullptr)();
    }
    QString m_name;
    QStringList* m_log;
    QString m_hook;
    std::function<void()> m_action;
};

// The calls of one transition between two screens, in the platform's order.
QStringList transitionCalls(const QString& from, const QString& to)
{
    // For example, ("A", "B") gives A.willDisappear, B.willAppear, A.didDisappear, B.didAppear.
    return { from + ".willDisappear", to + ".willAppear", from + ".didDisappear", to + ".didAppear" };
}

// Returns the controllers' titles in order, for example {"A", "B"} for a two-screen stack.
QStringList names(const QList<std::shared_ptr<ViewController>>& controllers)
{
    QStringList out;
    for (const auto& c : controllers)
        out << c->title();
    return out;
}

} // namespace

class TestNavigationController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The window and its root stack are rebuilt for each test. makeKeyAndVisible gives A its
        // load and appear calls, which the first test checks.
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true });
        m_log.clear();
        m_window = std::make_unique<Window>();
        m_a = std::make_shared<Recorder>("A", &m_log);
        m_nav = std::make_shared<NavigationController>(m_a);
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
    }
    void cleanup()
    {
        // The controllers are released before the window that shows them, and the environment
        // last.
        m_nav.reset();
        m_a.reset();
        m_window.reset();
        m_env.reset();
    }

    void appearanceOrderOnPushAndPop_data()
    {
        QTest::addColumn<bool>("animated");
        QTest::newRow("plain") << false;
        QTest::newRow("animated") << true;
    }
    void appearanceOrderOnPushAndPop()
    {
        QFETCH(bool, animated);
        // The log still holds A's calls from init.
        QCOMPARE(m_log, QStringList({ "A.didLoad", "A.willAppear", "A.didAppear" }));
        m_log.clear();

        auto b = std::make_shared<Recorder>("B", &m_log);
        m_nav->pushViewController(b, animated);
        if (animated) {
            // The slide is still running: only the "will" calls have been made.
            QCOMPARE(m_log, QStringList({ "B.didLoad", "A.willDisappear", "B.willAppear" }));
            QVERIFY(m_nav->isTransitioning());
            // The slide only completes once the scheduler is advanced by its duration; that is
            // when the two "did" calls come.
            Scheduler::shared().advance(SlideTransition::DurationMs);
        }
        QCOMPARE(m_log,
                 QStringList({ "B.didLoad", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear" }));
        QCOMPARE(b->view()->pos(), QPoint(0, 0));
        QVERIFY(!m_a->view()->isVisible());
        m_log.clear();

        // The pop returns the controller it removed. Advancing afterwards ends an animated slide;
        // in the plain row the test expects the calls to be complete already.
        QCOMPARE(m_nav->popViewControllerAnimated(animated), std::static_pointer_cast<ViewController>(b));
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QCOMPARE(m_log, QStringList({ "B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear" }));
        QCOMPARE(names(m_nav->viewControllers()), QStringList({ "A" }));
        // A popped screen no longer refers to a navigation controller.
        QVERIFY(!b->navigationController());
        QVERIFY(m_a->view()->isVisible());
    }

    void coveringByAPresentedScreenAndUncovering()
    {
        m_log.clear();
        auto c = std::make_shared<Recorder>("C", &m_log);
        m_a->presentViewController(c, true);
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QCOMPARE(m_log,
                 QStringList({ "C.didLoad", "A.willDisappear", "C.willAppear", "A.didDisappear", "C.didAppear" }));
        QCOMPARE(m_a->presentedViewController(), c.get());
        QCOMPARE(c->presentingViewController(), m_a.get());
        // The presented screen covers the whole window, bar area included.
        QCOMPARE(c->view()->geometry(), m_window->rect());
        m_log.clear();

        bool completed = false;
        // The completion runs only after the dismissal's slide has ended.
        c->dismissViewControllerAnimated(true, [&] { completed = true; });
        QVERIFY(!completed);
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QVERIFY(completed);
        QCOMPARE(m_log, QStringList({ "C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear" }));
        QVERIFY(!m_a->presentedViewController());
        QVERIFY(!c->presentingViewController());
    }

    void aScreenInsideAPresentedStackDismissesTheStack()
    {
        auto inner = std::make_shared<Recorder>("inner", &m_log);
        auto presentedNav = std::make_shared<NavigationController>(inner);
        m_a->presentViewController(presentedNav, false);
        QVERIFY(inner->isVisible());
        QVERIFY(!m_a->isVisible());

        // Dismissing from the presented stack's own screen dismisses the whole presented stack,
        // and the window's top returns to the root stack.
        inner->dismissViewControllerAnimated(false);
        QVERIFY(!inner->isVisible());
        QVERIFY(m_a->isVisible());
        QVERIFY(!m_a->presentedViewController());
        QCOMPARE(m_window->topViewController(), std::static_pointer_cast<ViewController>(m_nav));
    }

    void coveringTheStackDuringASlideKeepsTheCallsInOrder()
    {
        auto b = std::make_shared<Recorder>("B", &m_log);
        auto c = std::make_shared<Recorder>("C", &m_log);
        // The present comes while the push is still sliding. The expected log shows the push
        // completing first, then C covering B and uncovering it again.
        m_nav->pushViewController(b, true);
        m_a->presentViewController(c, false);
        c->dismissViewControllerAnimated(false);
        // C's load call is dropped before comparing, and mid(3) skips A's three calls from init.
        m_log.removeAll("C.didLoad");
        QCOMPARE(m_log.mid(3),
                 QStringList({ "B.didLoad", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear",
                               "B.willDisappear", "C.willAppear", "B.didDisappear", "C.didAppear", "C.willDisappear",
                               "B.willAppear", "C.didDisappear", "B.didAppear" }));
        QVERIFY(b->isVisible());
    }

    void popToAControllerSkipsTheScreensBetween()
    {
        auto b = std::make_shared<Recorder>("B", &m_log);
        auto c = std::make_shared<Recorder>("C", &m_log);
        auto d = std::make_shared<Recorder>("D", &m_log);
        for (const auto& s : { b, c, d })
            m_nav->pushViewController(s, false);
        m_log.clear();

        // popToViewController returns the removed screens in stack order.
        const auto popped = m_nav->popToViewController(b.get(), true);
        QCOMPARE(names(popped), QStringList({ "C", "D" }));
        Scheduler::shared().advance(SlideTransition::DurationMs);
        // C was never on screen during the pop: it gets no calls.
        QCOMPARE(m_log, QStringList({ "D.willDisappear", "B.willAppear", "D.didDisappear", "B.didAppear" }));
        QCOMPARE(names(m_nav->viewControllers()), QStringList({ "A", "B" }));

        // Popping to the top screen, or to one no longer in the stack, removes nothing.
        QVERIFY(m_nav->popToViewController(b.get(), false).isEmpty()); // already on top
        QVERIFY(m_nav->popToViewController(d.get(), false).isEmpty()); // no longer in the stack
        QCOMPARE(names(m_nav->popToRootViewControllerAnimated(false)), QStringList({ "B" }));
        // Popping a one-screen stack returns null and leaves the root in place.
        QVERIFY(!m_nav->popViewControllerAnimated(false)); // the root stays
        QCOMPARE(names(m_nav->viewControllers()), QStringList({ "A" }));
    }

    void aPushDuringASlideFinishesTheSlideFirst()
    {
        auto b = std::make_shared<Recorder>("B", &m_log);
        auto c = std::make_shared<Recorder>("C", &m_log);
        m_nav->pushViewController(b, true);
        m_nav->pushViewController(c, true);
        // A second push during a slide first ends the running slide: B has appeared before C
        // starts to appear.
        QVERIFY(m_log.indexOf("B.didAppear") < m_log.indexOf("C.willAppear"));
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QCOMPARE(names(m_nav->viewControllers()), QStringList({ "A", "B", "C" }));
        QCOMPARE(c->view()->pos(), QPoint(0, 0));
        QVERIFY(c->view()->isVisible());
        QVERIFY(!b->view()->isVisible());

        // The same screen cannot be in the stack twice.
        m_nav->pushViewController(c, false);
        QCOMPARE(m_nav->viewControllers().size(), 3);
    }

    // While a slide runs the stack takes no taps, so a second quick tap opens or closes nothing more.
    // Code still queues its transitions (aPushDuringASlideFinishesTheSlideFirst).
    void tapsDuringASlideAreDropped_data()
    {
        QTest::addColumn<bool>("backFirst"); // else a tap on A's button that pushes
        QTest::addColumn<QStringList>("stack"); // once the second tap's slide would be over
        // The first tap pushes S1; the second comes during that slide and is dropped, so S2 is
        // never made.
        QTest::newRow("a double tap on a button that pushes") << false << QStringList({ "A", "S1" });
        // Back starts popping B; the tap on open during that slide is dropped, so only A remains.
        QTest::newRow("back, then the button of the screen underneath") << true << QStringList({ "A" });
    }
    void tapsDuringASlideAreDropped()
    {
        QFETCH(bool, backFirst);
        QFETCH(QStringList, stack);
        // made numbers the pushed screens, S1, S2 and so on, and is captured by reference by the
        // button's handler.
        int made = 0;
        auto* open = new QPushButton("打开", m_a->view());
        open->resize(100, 40);
        open->show();
        connect(open, &QPushButton::clicked, this, [&] {
            m_nav->pushViewController(std::make_shared<Recorder>(QString("S%1").arg(++made), &m_log), true);
        });
        if (backFirst) {
            auto b = std::make_shared<Recorder>("B", &m_log);
            auto* back = new QPushButton("返回");
            back->resize(50, 30);
            connect(back, &QPushButton::clicked, this, [this] { m_nav->popViewControllerAnimated(true); });
            b->navigationItem()->setLeftBarButtonItem(std::make_unique<BarButtonItem>(back));
            m_nav->pushViewController(b, false);
            QTest::mouseClick(back, Qt::LeftButton);
            // A second tap on back during the slide would take the root away: there is none to take.
        } else {
            QTest::mouseClick(open, Qt::LeftButton);
        }
        QVERIFY(m_nav->isTransitioning());
        QTest::mouseClick(open, Qt::LeftButton);
        // Twice the duration would also cover a second slide, had the dropped tap started one.
        Scheduler::shared().advance(2 * SlideTransition::DurationMs);
        QCOMPARE(names(m_nav->viewControllers()), stack);

        // Once the slide is over, taps count again.
        m_nav->popToRootViewControllerAnimated(false);
        QTest::mouseClick(open, Qt::LeftButton);
        // Right after the pop to root, a tap on open is taken again. The new screen is in the
        // stack at once, even though its slide is still running.
        QCOMPARE(m_nav->viewControllers().size(), 2);
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QVERIFY(!m_nav->isTransitioning());
    }

    // The same while a presented screen rises or sinks: a double tap on its back button cannot pop the
    // screen being uncovered beneath it. Overlays (an alert, say) still take taps.
    void tapsDuringAPresentOrDismissSlideAreDropped()
    {
        auto b = std::make_shared<Recorder>("B", &m_log);
        auto* back = new QPushButton("返回");
        back->resize(30, 30);
        connect(back, &QPushButton::clicked, this, [this] { m_nav->popViewControllerAnimated(true); });
        b->navigationItem()->setLeftBarButtonItem(std::make_unique<BarButtonItem>(back));
        m_nav->pushViewController(b, false);
        // The presented page's back button sits where B's does and dismisses it, as the feedback page's.
        auto page = std::make_shared<Recorder>("page", &m_log);
        auto* close = new QPushButton("返回");
        close->resize(30, 30);
        connect(close, &QPushButton::clicked, this, [b] { b->dismissViewControllerAnimated(true); });
        page->navigationItem()->setLeftBarButtonItem(std::make_unique<BarButtonItem>(close));
        // Presented without animation, so the page's close button is on screen at once.
        b->presentViewController(std::make_shared<NavigationController>(page), false);
        QVERIFY(close->isVisible());
        auto* layer = new QWidget;
        int overlayTaps = 0;
        auto* ok = new QPushButton("确定", layer);
        connect(ok, &QPushButton::clicked, this, [&] { ++overlayTaps; });
        // An alert-level overlay, whose button must keep taking taps while the dismissal slides.
        m_window->addOverlayLayer(layer, Window::OverlayLevel::Alert);

        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(m_window->isTransitioning());
        // Halfway through the dismissal, B's back button is uncovered, but taps on it and on close
        // are still dropped.
        Scheduler::shared().advance(SlideTransition::DurationMs / 2);
        QTest::mouseClick(back, Qt::LeftButton); // uncovered by now
        QTest::mouseClick(close, Qt::LeftButton);
        QTest::mouseClick(ok, Qt::LeftButton);
        // The overlay's button was the only one the tap reached.
        QCOMPARE(overlayTaps, 1);
        Scheduler::shared().advance(2 * SlideTransition::DurationMs);
        QVERIFY(!b->presentedViewController());
        QCOMPARE(names(m_nav->viewControllers()), QStringList({ "A", "B" }));

        // Once the slide is over, taps count again.
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(names(m_nav->viewControllers()), QStringList({ "A" }));
        Scheduler::shared().advance(SlideTransition::DurationMs);
    }

    // A screen presented from an appearance hook of a stack's transition waits until that transition
    // has completed: every screen gets each of its calls once, in order.
    void aPresentationFromAStackHookWaitsForTheStack_data()
    {
        QTest::addColumn<bool>("pop"); // else a push of B over A
        QTest::addColumn<bool>("hookOnNewTop"); // else on the old top
        QTest::addColumn<QString>("hook");
        QTest::addColumn<bool>("animated");
        const QList<std::pair<bool, const char*>> hooks {
            { false, "willDisappear" }, { false, "didDisappear" }, { true, "willAppear" }, { true, "didAppear" }
        };
        // Two kinds of stack transition, four hooks and two animation modes make 16 rows.
        for (bool pop : { false, true }) {
            for (const auto& [onNew, hook] : hooks) {
                for (bool animated : { false, true }) {
                    const QString name
                        = QStringLiteral("%1, present from the %2 top's %3, %4")
                              .arg(pop ? "pop" : "push", onNew ? "new" : "old", hook, animated ? "animated" : "plain");
                    QTest::newRow(qPrintable(name)) << pop << onNew << QString(hook) << animated;
                }
            }
        }
    }
    void aPresentationFromAStackHookWaitsForTheStack()
    {
        QFETCH(bool, pop);
        QFETCH(bool, hookOnNewTop);
        QFETCH(QString, hook);
        QFETCH(bool, animated);
        auto b = std::make_shared<Recorder>("B", &m_log);
        auto c = std::make_shared<Recorder>("C", &m_log);
        // For a push the transition goes from A to B. For a pop, B is pushed plainly first, so it
        // goes from B back to A.
        std::shared_ptr<Recorder> oldTop = m_a;
        std::shared_ptr<Recorder> newTop = b;
        if (pop) {
            m_nav->pushViewController(b, false);
            oldTop = b;
            newTop = m_a;
        }
        (hookOnNewTop ? newTop : oldTop)->onHook(hook, [&] { newTop->presentViewController(c, animated); });
        m_log.clear();

        if (pop)
            m_nav->popViewControllerAnimated(animated);
        else
            m_nav->pushViewController(b, animated);
        // Four durations are enough for the stack's slide and the presentation's slide.
        Scheduler::shared().advance(4 * SlideTransition::DurationMs);
        m_log.removeIf([](const QString& call) { return call.endsWith(".didLoad"); });
        // The stack's four calls come complete before any of the presentation's.
        QCOMPARE(m_log, transitionCalls(oldTop->title(), newTop->title()) + transitionCalls(newTop->title(), "C"));
        QCOMPARE(m_window->topViewController(), std::static_pointer_cast<ViewController>(c));
        m_log.clear();

        // Uncovered, the stack's top screen appears again.
        c->dismissViewControllerAnimated(false);
        QCOMPARE(m_log, transitionCalls("C", newTop->title()));
        QVERIFY(newTop->isVisible());
    }

    // b->after schedules work 1000 ms ahead. The test drops its own reference before popping B.
    void aPoppedScreenLivesWhileItsWorkIsPending()
    {
        auto b = std::make_shared<Recorder>("B", &m_log);
        std::weak_ptr<ViewController> watch = b;
        m_nav->pushViewController(b, false);
        bool ranWhileAlive = false;
        b->after(1000, [&ranWhileAlive, watch] {
            auto self = watch.lock();
            // The screen and its view are still whole when its late work runs.
            ranWhileAlive = self && self->view() && self->title() == "B";
        });
        b.reset();
        m_nav->popViewControllerAnimated(true);
        Scheduler::shared().advance(SlideTransition::DurationMs);
        // After the pop's slide, B is still alive because its scheduled work has not yet run.
        QVERIFY(!watch.expired());
        Scheduler::shared().advance(1000);
        QVERIFY(ranWhileAlive);
        // Once the work has run, the last owner is gone and B is destroyed.
        QVERIFY(watch.expired());
    }

    void anAnimatedPopKeepsTheScreenUntilTheSlideEnds()
    {
        auto b = std::make_shared<Recorder>("B", &m_log);
        std::weak_ptr<ViewController> watch = b;
        m_nav->pushViewController(b, false);
        b.reset();
        m_nav->popViewControllerAnimated(true);
        // During an animated pop the stack keeps B alive even though no other owner is left; it
        // goes when the slide ends.
        QVERIFY(!watch.expired());
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QVERIFY(watch.expired());
    }

    // A transition asked for from an appearance hook of the screens of a running one: it waits for
    // the running one to complete, then runs in full.
    void reentrantTransitions_data()
    {
        QTest::addColumn<QString>("first"); // what the hook's screen is part of
        QTest::addColumn<bool>("hookOnNewTop"); // else on the old top
        QTest::addColumn<QString>("hook");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("finalScreens"); // presented screens, or the stack
        QTest::addColumn<bool>("animated");
        struct Case
        {
            const char* first;
            const char* action;
            QStringList finalScreens;
        };
        // Each case gives the first transition, the action taken from a hook, and the expected
        // final stack or presented chain. For example, popping B off A, X, B and then pushing C
        // leaves A, X, C.
        const QList<Case> cases {
            { "present", "present", { "B", "C" } }, { "present", "dismiss", {} },
            { "push", "push", { "A", "B", "C" } },  { "push", "pop", { "A" } },
            { "pop", "push", { "A", "X", "C" } },   { "pop", "pop", { "A" } },
        };
        const QList<std::pair<bool, const char*>> hooks {
            { false, "willDisappear" }, { false, "didDisappear" }, { true, "willAppear" }, { true, "didAppear" }
        };
        // Six cases, four hooks and two animation modes make 48 rows.
        for (const Case& c : cases) {
            for (const auto& [onNew, hook] : hooks) {
                for (bool animated : { false, true }) {
                    const QString name
                        = QStringLiteral("%1, then %2 from the %3 top's %4, %5")
                              .arg(c.first, c.action, onNew ? "new" : "old", hook, animated ? "animated" : "plain");
                    QTest::newRow(qPrintable(name)) << QString(c.first) << onNew << QString(hook) << QString(c.action)
                                                    << c.finalScreens << animated;
                }
            }
        }
    }
    void reentrantTransitions()
    {
        QFETCH(QString, first);
        QFETCH(bool, hookOnNewTop);
        QFETCH(QString, hook);
        QFETCH(QString, action);
        QFETCH(QStringList, finalScreens);
        QFETCH(bool, animated);
        auto b = std::make_shared<Recorder>("B", &m_log);
        auto c = std::make_shared<Recorder>("C", &m_log);
        auto x = std::make_shared<Recorder>("X", &m_log);
        // The first transition goes from oldTop to newTop.
        std::shared_ptr<Recorder> oldTop = m_a;
        std::shared_ptr<Recorder> newTop = b;
        // For a pop the stack is A, X, B and the first transition goes from B to X.
        if (first == "pop") {
            m_nav->pushViewController(x, false);
            m_nav->pushViewController(b, false);
            oldTop = b;
            newTop = x;
        }
        (hookOnNewTop ? newTop : oldTop)->onHook(hook, [&] {
            if (action == "present")
                newTop->presentViewController(c, animated);
            else if (action == "dismiss")
                newTop->dismissViewControllerAnimated(animated);
            else if (action == "push")
                m_nav->pushViewController(c, animated);
            else
                m_nav->popViewControllerAnimated(animated);
        });
        m_log.clear();

        if (first == "present")
            m_a->presentViewController(b, animated);
        else if (first == "push")
            m_nav->pushViewController(b, animated);
        else
            m_nav->popViewControllerAnimated(animated);
        Scheduler::shared().advance(4 * SlideTransition::DurationMs);

        // The hook's transition ran once the first had completed, each with every call once.
        const bool bringsC = action == "present" || action == "push";
        const std::shared_ptr<Recorder> shown = bringsC ? c : m_a;
        m_log.removeIf([](const QString& call) { return call.endsWith(".didLoad"); });
        QCOMPARE(m_log,
                 transitionCalls(oldTop->title(), newTop->title()) + transitionCalls(newTop->title(), shown->title()));
        QVERIFY(!m_window->isTransitioning());
        QVERIFY(!m_nav->isTransitioning());

        // Screens that the transitions removed; each must end up detached from the window, the
        // stack and any presenter.
        QList<std::shared_ptr<ViewController>> left; // screens no longer in the window
        if (first == "present") {
            QStringList presented;
            // Follows the presentation chain from A, for example B and then C in the
            // present-present case.
            for (ViewController* p = m_a->presentedViewController(); p; p = p->presentedViewController())
                presented << p->title();
            QCOMPARE(presented, finalScreens);
            QCOMPARE(m_window->topViewController(),
                     bringsC ? std::static_pointer_cast<ViewController>(c)
                             : std::static_pointer_cast<ViewController>(m_nav));
            if (!bringsC)
                left << b;
        } else {
            QCOMPARE(names(m_nav->viewControllers()), finalScreens);
            QCOMPARE(m_nav->navigationBar()->titleLabel()->text(), shown->title());
            for (const auto& screen : m_nav->viewControllers()) {
                if (screen != shown)
                    QVERIFY2(!screen->view()->isVisible(), qPrintable(screen->title()));
            }
            for (const auto& screen : { b, x }) {
                // Screens whose view was never loaded, such as X in most cases, were never shown
                // and are not checked.
                if (!m_nav->viewControllers().contains(screen) && screen->isViewLoaded())
                    left << screen;
            }
        }
        QVERIFY(shown->view()->isVisible());
        QCOMPARE(shown->view()->pos(), QPoint(0, 0));
        for (const auto& screen : std::as_const(left)) {
            QVERIFY2(!screen->view()->isVisible() && !screen->view()->parentWidget(), qPrintable(screen->title()));
            QVERIFY(!screen->navigationController());
            QVERIFY(!screen->presentingViewController());
        }
    }

    void theBarShowsTheTopScreensItem()
    {
        NavigationBar* bar = m_nav->navigationBar();
        // The bar is 64 high at the top, and the screens' container fills the rest of the window
        // below it.
        QCOMPARE(bar->geometry(), QRect(0, 0, m_window->width(), 64));
        QCOMPARE(m_a->view()->parentWidget()->geometry(), QRect(0, 64, m_window->width(), m_window->height() - 64));
        QCOMPARE(bar->titleLabel()->text(), QString("A"));

        auto b = std::make_shared<Recorder>("B", &m_log);
        auto* save = new QPushButton("保存");
        save->resize(50, 30);
        b->navigationItem()->setRightBarButtonItem(std::make_unique<BarButtonItem>(save));
        m_nav->pushViewController(b, false);
        QCOMPARE(bar->titleLabel()->text(), QString("B"));
        QVERIFY(save->isVisible());
        // Right item at the right margin, centred in the 44-pixel bar under the status area.
        QCOMPARE(save->geometry(), QRect(m_window->width() - NavigationBar::SideMargin - 50, 20 + 7, 50, 30));

        b->setTitle("B2"); // changes while shown reach the bar
        QCOMPARE(bar->titleLabel()->text(), QString("B2"));
        auto* titleView = new QLabel("title view");
        titleView->resize(100, 30);
        b->navigationItem()->setTitleView(titleView);
        QVERIFY(titleView->isVisible());
        // A title view replaces the title label while its screen is on top.
        QVERIFY(!bar->titleLabel()->isVisible());

        m_nav->popViewControllerAnimated(false);
        QCOMPARE(bar->titleLabel()->text(), QString("A"));
        QVERIFY(bar->titleLabel()->isVisible());
        QVERIFY(!save->isVisible());
        QVERIFY(!titleView->isVisible());

        m_nav->setNavigationBarHidden(true, false);
        QVERIFY(!bar->isVisible());
        // With the bar hidden, the screens' container takes the whole window.
        QCOMPARE(m_a->view()->parentWidget()->geometry(), m_window->rect());
        saveScreenshot(m_window.get(), "NavigationController-bar-hidden");
    }

private:
    // cleanup releases these in its own explicit order rather than relying on destruction order.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Window> m_window;
    std::shared_ptr<Recorder> m_a;
    std::shared_ptr<NavigationController> m_nav;
    QStringList m_log;
};

QTEST_MAIN(TestNavigationController)
#include "tst_navigation_controller.moc"
