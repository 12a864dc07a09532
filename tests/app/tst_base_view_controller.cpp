/*
 * Tests how BaseViewController screens behave inside a BaseNavigationController held by a key
 * window. It covers page-view events on push and pop, jumps back to a HomeScreen, the back button
 * chosen by fromType, popSelfAnimated on screens that are no longer on top, dismissing a presented
 * screen, and the orange and white bar styles. Each test starts from a fresh TestEnvironment,
 * cleared analytics and a LoginScreen root under a new navigation controller. Animated transitions
 * only finish when the shared Scheduler is advanced by SlideTransition::DurationMs, so every check
 * after an animated step follows that advance.
 */
#include "BarContrast.h"
#include "TestEnvironment.h"
#include "app/BaseNavigationController.h"
#include "app/BaseViewController.h"
#include "app/HomeScreen.h"
#include "platform/Scheduler.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"

#include <QLabel>
#include <QtTest>

namespace {

// Adds nothing to the base class, so only its class name tells it apart in the page-view and
// stack-name checks.
class LoginScreen final : public BaseViewController
{
};

class SettingScreen final : public BaseViewController
{
public:
    // Keeps every sender so a test can check exactly which object triggered the save, and how many
    // times.
    void afterConfigurationFinished(QObject* sender) override { saves << sender; }
    QList<QObject*> saves;
};

// Being a HomeScreen is what makes the go-home tests treat it as the target. refreshes counts
// refresh calls so a test can require exactly one.
class TestHome final : public BaseViewController, public HomeScreen
{
public:
    void refreshViewController() override { ++refreshes; }
    int refreshes = 0;
};

} // namespace

class TestBaseViewController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true });
        // Analytics is cleared before the root appears, so every test's first recorded page view
        // is begin:LoginScreen.
        UsageAnalyticsClient::reset();
        m_window = std::make_unique<Window>();
        m_root = std::make_shared<LoginScreen>();
        m_root->setTitle("登录");
        m_nav = std::make_shared<BaseNavigationController>(m_root);
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
    }
    void cleanup()
    {
        // Controllers are released while the window and environment they were shown in still
        // exist. Analytics is cleared again so no events carry into the next test.
        m_nav.reset();
        m_root.reset();
        m_window.reset();
        UsageAnalyticsClient::reset();
        m_env.reset();
    }

    void pageViewsFollowPushCoverAndPop()
    {
        QCOMPARE(UsageAnalyticsClient::pageViews(), QStringList({ "begin:LoginScreen" }));
        auto setting = std::make_shared<SettingScreen>();
        m_nav->pushViewController(setting, true);
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QCOMPARE(UsageAnalyticsClient::pageViews(),
                 QStringList({ "begin:LoginScreen", "begin:SettingScreen", "end:LoginScreen" }));
        m_nav->popViewControllerAnimated(true);
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QCOMPARE(UsageAnalyticsClient::pageViews(),
                 QStringList({ "begin:LoginScreen", "begin:SettingScreen", "end:LoginScreen", "begin:LoginScreen",
                               "end:SettingScreen" }));
    }

    // The stack is root, home, then three SettingScreens. One goHomeRefreshVC from the topmost
    // screen must pop all three, leaving [LoginScreen, TestHome] (size 2), with home refreshed
    // exactly once and visible.
    void goHomeRefreshFromThreeLevelsUp()
    {
        auto home = std::make_shared<TestHome>();
        m_nav->pushViewController(home, false);
        std::shared_ptr<BaseViewController> top;
        // Unanimated pushes need no scheduler advance. top ends up as the last of the three
        // screens.
        for (int i = 0; i < 3; ++i) {
            top = std::make_shared<SettingScreen>();
            m_nav->pushViewController(top, false);
        }
        top->goHomeRefreshVC();
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QCOMPARE(home->refreshes, 1);
        QCOMPARE(m_nav->topViewController(), std::static_pointer_cast<ViewController>(home));
        QCOMPARE(m_nav->viewControllers().size(), 2);
        QVERIFY(home->isVisible());
    }

    // With no HomeScreen anywhere in the stack, neither goHomeVC nor goHomeRefreshVC may pop
    // anything, so root, middle and top all remain.
    void goHomeWithoutAHomeDoesNothing()
    {
        auto middle = std::make_shared<SettingScreen>();
        auto top = std::make_shared<SettingScreen>();
        m_nav->pushViewController(middle, false);
        m_nav->pushViewController(top, false);
        top->goHomeVC();
        top->goHomeRefreshVC();
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QCOMPARE(m_nav->viewControllers().size(), 3);
        QCOMPARE(m_nav->topViewController(), std::static_pointer_cast<ViewController>(top));
    }

    // The stack is root, one SettingScreen, then the screen under test. fromType 2 goes back to
    // the root and leaves 1 screen; 0, or any other value such as 7, pops a single level and
    // leaves 2.
    void theBackButtonFollowsFromType_data()
    {
        QTest::addColumn<int>("fromType");
        QTest::addColumn<int>("left");
        QTest::newRow("pushed (0) pops one level") << 0 << 2;
        QTest::newRow("back to the root (2)") << 2 << 1;
        QTest::newRow("any other value pops one level") << 7 << 2;
    }
    void theBackButtonFollowsFromType()
    {
        QFETCH(int, fromType);
        QFETCH(int, left);
        m_nav->pushViewController(std::make_shared<SettingScreen>(), false);
        auto top = std::make_shared<SettingScreen>();
        // fromType and the left button are set before the push, so the button already exists when
        // the screen becomes top.
        top->set_fromType(fromType);
        top->createNavLeftBtn();
        m_nav->pushViewController(top, false);
        std::weak_ptr<ViewController> watch = top;
        // From here on only the navigation stack owns the screen; the weak_ptr lets the test see
        // whether it is freed after the pop.
        top.reset();

        // The button is looked up by object name on the shared navigation bar, not on the screen
        // itself.
        auto* back = m_nav->navigationBar()->findChild<Button*>("navLeftButton");
        QVERIFY(back && back->isVisible());
        QTest::mouseClick(back, Qt::LeftButton);
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QCOMPARE(m_nav->viewControllers().size(), left);
        QVERIFY(watch.expired()); // nothing else held the popped screen
    }

    // A success that comes late must pop the screen that asked, never the one the user went on to.
    void popSelfPopsOnlyTheTopScreen_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("stackAfter");
        QTest::newRow("on top") << "on top" << QStringList { "LoginScreen", "SettingScreen" };
        QTest::newRow("covered by another screen")
            << "covered" << QStringList { "LoginScreen", "SettingScreen", "SettingScreen", "LoginScreen" };
        QTest::newRow("asked twice") << "twice" << QStringList { "LoginScreen", "SettingScreen" };
        QTest::newRow("already popped") << "popped" << QStringList { "LoginScreen", "SettingScreen" };
        QTest::newRow("presented, not on a stack")
            << "presented" << QStringList { "LoginScreen", "SettingScreen", "SettingScreen" };
    }
    // Before the situation is applied, the stack is [LoginScreen, SettingScreen, screen]. Covered
    // means a LoginScreen sits above screen, so its pop must not happen and four entries remain.
    // Twice must pop only once. Popped must not pop the screen below. Presented leaves all three.
    void popSelfPopsOnlyTheTopScreen()
    {
        QFETCH(QString, situation);
        QFETCH(QStringList, stackAfter);
        m_nav->pushViewController(std::make_shared<SettingScreen>(), false);
        auto screen = std::make_shared<SettingScreen>();
        m_nav->pushViewController(screen, false);
        if (situation == "covered") {
            m_nav->pushViewController(std::make_shared<LoginScreen>(), false);
        } else if (situation == "popped") {
            m_nav->popViewControllerAnimated(false);
        } else if (situation == "presented") {
            auto presented = std::make_shared<SettingScreen>();
            screen->presentViewController(presented, false);
            presented->popSelfAnimated(true);
            Scheduler::shared().advance(SlideTransition::DurationMs);
            QCOMPARE(screen->presentedViewController(), presented.get());
        }
        if (situation != "presented")
            screen->popSelfAnimated(true);
        if (situation == "twice")
            screen->popSelfAnimated(true);
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QStringList names;
        for (const auto& controller : m_nav->viewControllers())
            names << controller->className();
        QCOMPARE(names, stackAfter);
    }

    // With fromType 1 on a presented screen, back(nullptr) must dismiss it rather than pop. The
    // root is visible again and the stack still holds only the root.
    void backDismissesAPresentedScreen()
    {
        auto presented = std::make_shared<SettingScreen>();
        presented->set_fromType(1);
        m_root->presentViewController(presented, false);
        QCOMPARE(m_root->presentedViewController(), presented.get());
        presented->back(nullptr);
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QVERIFY(!m_root->presentedViewController());
        QVERIFY(m_root->isVisible());
        QCOMPARE(m_nav->viewControllers().size(), 1);
    }

    // The right button is checked for its text, orange title (255, 138, 1) and 50x30 size, and a
    // click must pass the button itself as the sender of afterConfigurationFinished.
    void theRightButtonSavesWithItselfAsSender()
    {
        auto screen = std::make_shared<SettingScreen>();
        screen->createNavRightBtn("保存");
        m_nav->pushViewController(screen, false);
        auto* save = m_nav->navigationBar()->findChild<Button*>("navRightButton");
        QVERIFY(save);
        QCOMPARE(save->text(), QString("保存"));
        QCOMPARE(save->titleColor(), QColor(255, 138, 1));
        QCOMPARE(save->size(), QSize(50, 30));
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(screen->saves, QList<QObject*>({ save }));
    }

    // Only the root has been shown here. Its bar has the navbar_bg background, no shadow, and a
    // white, bold, 18 px title.
    void theAppWideBarLookComesFromTheFirstStack()
    {
        NavigationBar* bar = m_nav->navigationBar();
        QCOMPARE(bar->backgroundImage(), QString("navbar_bg"));
        QVERIFY(!bar->showsShadow());
        QCOMPARE(bar->titleColor(), QColor(Qt::white));
        QCOMPARE(bar->titleFont().pixelSize(), 18);
        QVERIFY(bar->titleFont().bold());
    }

    // The white style means the nav_bar_white background, a black title and the Default status
    // bar. The orange style means navbar_bg, a white title and LightContent. Each style is saved
    // as a screenshot.
    void theTwoBarStyles()
    {
        auto screen = std::make_shared<SettingScreen>();
        screen->setTitle("无线设置");
        m_nav->pushViewController(screen, false);
        NavigationBar* bar = m_nav->navigationBar();

        screen->navBarByWhiteColor();
        screen->createNavLeftBtnByOrangeColor();
        screen->createNavRightByOrangeBtn("保存");
        QCOMPARE(bar->backgroundImage(), QString("nav_bar_white"));
        QCOMPARE(bar->titleColor(), QColor(Qt::black));
        QCOMPARE(Window::statusBarStyle(), Window::StatusBarStyle::Default);
        QCOMPARE(bar->titleLabel()->text(), QString("无线设置"));
        saveScreenshot(m_window.get(), "BaseViewController-white-bar");

        screen->navBarByOranegColor();
        screen->createNavLeftBtn();
        // The right item is cleared so the orange screenshot shows only the standard left button.
        screen->navigationItem()->setRightBarButtonItem(nullptr);
        QCOMPARE(bar->backgroundImage(), QString("navbar_bg"));
        QCOMPARE(bar->titleColor(), QColor(Qt::white));
        QCOMPARE(Window::statusBarStyle(), Window::StatusBarStyle::LightContent);
        saveScreenshot(m_window.get(), "BaseViewController-orange-bar");

        // A text left button in the orange style is left-aligned and has the same 50x30 size as
        // the right button.
        screen->createNavLeftNsstringBtnByOrangeColor("取消");
        auto* left = bar->findChild<Button*>("navLeftButton");
        QVERIFY(left && left->isVisible());
        QCOMPARE(left->text(), QString("取消"));
        QCOMPARE(left->contentAlignment(), Qt::AlignLeft);
        QCOMPARE(left->size(), QSize(50, 30));
    }

    // A screen that picks no bar style keeps its standard buttons visible whichever bar its opener left:
    // it gets the style they are drawn for. Back on the opener, the opener's style returns.
    void buttonsStayVisibleWhicheverScreenOpens_data()
    {
        QTest::addColumn<bool>("openerWhite");
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<QString>("bar");
        for (bool white : { true, false }) {
            const char* opener = white ? "white opener" : "orange opener";
            QTest::addRow("%s, white back arrow", opener) << white << "arrow"
                                                          << "navbar_bg";
            QTest::addRow("%s, white title", opener) << white << "title"
                                                     << "navbar_bg";
            QTest::addRow("%s, orange back arrow and save", opener) << white << "orange arrow"
                                                                    << "nav_bar_white";
            QTest::addRow("%s, orange titles", opener) << white << "orange titles"
                                                       << "nav_bar_white";
        }
    }
    // The opener is pushed and styled first, and its background is recorded so the pop can be
    // checked against it. Arrow and plain-title buttons must get navbar_bg and the orange-coloured
    // buttons nav_bar_white, whichever style the opener had.
    void buttonsStayVisibleWhicheverScreenOpens()
    {
        QFETCH(bool, openerWhite);
        QFETCH(QString, buttons);
        QFETCH(QString, bar);
        auto opener = std::make_shared<SettingScreen>();
        m_nav->pushViewController(opener, false);
        if (openerWhite)
            opener->navBarByWhiteColor();
        else
            opener->navBarByOranegColor();
        const QString openerBar = m_nav->navigationBar()->backgroundImage();

        auto screen = std::make_shared<SettingScreen>();
        screen->setTitle("页面");
        if (buttons == "arrow") {
            screen->createNavLeftBtn();
        } else if (buttons == "title") {
            screen->createNavLeftNsstringBtn("取消");
        } else if (buttons == "orange arrow") {
            screen->createNavLeftBtnByOrangeColor();
            screen->createNavRightBtn("保存");
        } else {
            screen->createNavLeftNsstringBtnByOrangeColor("取消");
            screen->createNavRightByOrangeBtn("保存");
        }
        m_nav->pushViewController(screen, true);
        Scheduler::shared().advance(SlideTransition::DurationMs);
        NavigationBar* navBar = m_nav->navigationBar();
        // More than 20 visible pixels is the test's bar for the title or a button being readable
        // against the bar behind it.
        QVERIFY(visiblePixels(navBar->titleLabel()) > 20);
        // The left button must always be shown. The right button is checked only when one is
        // shown, because the arrow and title cases create none.
        QVERIFY(shownBarButton<Button>(navBar, "navLeftButton"));
        for (const char* name : { "navLeftButton", "navRightButton" }) {
            if (auto* button = shownBarButton<Button>(navBar, name))
                QVERIFY2(visiblePixels(button) > 20, name);
        }
        QCOMPARE(navBar->backgroundImage(), bar);

        m_nav->popViewControllerAnimated(true);
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QCOMPARE(navBar->backgroundImage(), openerBar);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Window> m_window;
    std::shared_ptr<LoginScreen> m_root;
    std::shared_ptr<BaseNavigationController> m_nav;
};

QTEST_MAIN(TestBaseViewController)
#include "tst_base_view_controller.moc"
