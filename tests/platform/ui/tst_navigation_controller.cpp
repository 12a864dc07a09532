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

namespace {

// Writes every appearance call into a shared log as "<name>.<call>".
class Recorder : public ViewController
{
public:
    Recorder(const QString& name, QStringList* log)
        : m_name(name)
        , m_log(log)
    {
        setTitle(name);
    }

protected:
    void viewDidLoad() override { note("didLoad"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }

private:
    void note(const char* call) { *m_log << m_name + QLatin1Char('.') + QLatin1String(call); }
    QString m_name;
    QStringList* m_log;
};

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
        QCOMPARE(m_log, QStringList({ "A.didLoad", "A.willAppear", "A.didAppear" }));
        m_log.clear();

        auto b = std::make_shared<Recorder>("B", &m_log);
        m_nav->pushViewController(b, animated);
        if (animated) {
            // The slide is still running: only the "will" calls have been made.
            QCOMPARE(m_log, QStringList({ "B.didLoad", "A.willDisappear", "B.willAppear" }));
            QVERIFY(m_nav->isTransitioning());
            Scheduler::shared().advance(SlideTransition::DurationMs);
        }
        QCOMPARE(m_log,
                 QStringList({ "B.didLoad", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear" }));
        QCOMPARE(b->view()->pos(), QPoint(0, 0));
        QVERIFY(!m_a->view()->isVisible());
        m_log.clear();

        QCOMPARE(m_nav->popViewControllerAnimated(animated), std::static_pointer_cast<ViewController>(b));
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QCOMPARE(m_log, QStringList({ "B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear" }));
        QCOMPARE(names(m_nav->viewControllers()), QStringList({ "A" }));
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
        QCOMPARE(c->view()->geometry(), m_window->rect());
        m_log.clear();

        bool completed = false;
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
        m_nav->pushViewController(b, true);
        m_a->presentViewController(c, false);
        c->dismissViewControllerAnimated(false);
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

        const auto popped = m_nav->popToViewController(b.get(), true);
        QCOMPARE(names(popped), QStringList({ "C", "D" }));
        Scheduler::shared().advance(SlideTransition::DurationMs);
        // C was never on screen during the pop: it gets no calls.
        QCOMPARE(m_log, QStringList({ "D.willDisappear", "B.willAppear", "D.didDisappear", "B.didAppear" }));
        QCOMPARE(names(m_nav->viewControllers()), QStringList({ "A", "B" }));

        QVERIFY(m_nav->popToViewController(b.get(), false).isEmpty()); // already on top
        QVERIFY(m_nav->popToViewController(d.get(), false).isEmpty()); // no longer in the stack
        QCOMPARE(names(m_nav->popToRootViewControllerAnimated(false)), QStringList({ "B" }));
        QVERIFY(!m_nav->popViewControllerAnimated(false)); // the root stays
        QCOMPARE(names(m_nav->viewControllers()), QStringList({ "A" }));
    }

    void aPushDuringASlideFinishesTheSlideFirst()
    {
        auto b = std::make_shared<Recorder>("B", &m_log);
        auto c = std::make_shared<Recorder>("C", &m_log);
        m_nav->pushViewController(b, true);
        m_nav->pushViewController(c, true);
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
        QVERIFY(!watch.expired());
        Scheduler::shared().advance(1000);
        QVERIFY(ranWhileAlive);
        QVERIFY(watch.expired());
    }

    void anAnimatedPopKeepsTheScreenUntilTheSlideEnds()
    {
        auto b = std::make_shared<Recorder>("B", &m_log);
        std::weak_ptr<ViewController> watch = b;
        m_nav->pushViewController(b, false);
        b.reset();
        m_nav->popViewControllerAnimated(true);
        QVERIFY(!watch.expired());
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QVERIFY(watch.expired());
    }

    void theBarShowsTheTopScreensItem()
    {
        NavigationBar* bar = m_nav->navigationBar();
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
        QVERIFY(!bar->titleLabel()->isVisible());

        m_nav->popViewControllerAnimated(false);
        QCOMPARE(bar->titleLabel()->text(), QString("A"));
        QVERIFY(bar->titleLabel()->isVisible());
        QVERIFY(!save->isVisible());
        QVERIFY(!titleView->isVisible());

        m_nav->setNavigationBarHidden(true, false);
        QVERIFY(!bar->isVisible());
        QCOMPARE(m_a->view()->parentWidget()->geometry(), m_window->rect());
        saveScreenshot(m_window.get(), "NavigationController-bar-hidden");
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Window> m_window;
    std::shared_ptr<Recorder> m_a;
    std::shared_ptr<NavigationController> m_nav;
    QStringList m_log;
};

QTEST_MAIN(TestNavigationController)
#include "tst_navigation_controller.moc"
