// The web page screen's flow on a fake engine: overlay, picture narrowing after every finished load,
// failures, refused schemes and leaving. The real engine against the emulator: tst_web_page_engine.

#include "BarContrast.h"
#include "FakeWebViewBackend.h"
#include "TestEnvironment.h"
#include "app/BaseNavigationController.h"
#include "app/BaseViewController.h"
#include "app/ScreenFactory.h"
#include "platform/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/Window.h"
#include "shell/ShellScreens.h"
#include "shell/WebAdvViewController.h"

#include <QtTest>

namespace {

// An empty screen used as the navigation stack's root, and also pushed as the user centre and
// About screens in the back-arrow test, so every web page here opens over at least one screen.
class HomeScreen final : public BaseViewController
{
};

// Checked against both the screen's "url" property and the fake backend's recorded loads.
const QString kAddress = QStringLiteral("http://127.0.0.1:9/adv/tips.html");

} // namespace

class TestWebAdvViewController : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    // Records the fake backends the screens create; last() is the newest, or null once it has gone
    // with its screen's view, as the leaving test checks.
    std::unique_ptr<FakeWebViewBackends> m_backends;
    std::unique_ptr<Window> m_window;
    // Shared, since screens are pushed onto it and the window holds it as its root.
    std::shared_ptr<BaseNavigationController> m_nav;

    // Opened as other features open it: by name, with the address as a property and the title set after.
    std::shared_ptr<BaseViewController> open(const QString& address)
    {
        // Built by name through the factory, so it depends on shell::registerScreens having run in
        // init; an unknown name gives null and the caller's QVERIFY fails.
        auto screen = ScreenFactory::make(QStringLiteral("WebAdvViewController"), { { "url", address } });
        if (!screen)
            return nullptr;
        screen->setTitle(QStringLiteral("上网小贴士"));
        // Pushed without animation, so the screen is on top at once and no scheduler time needs to
        // pass before checks.
        m_nav->pushViewController(screen, false);
        return screen;
    }

    // Empty when no HUD is up, so a comparison with "加载中" or "加载失败" fails instead of dereferencing
    // null.
    static QString hudStatus() { return ProgressHUD::current() ? ProgressHUD::current()->status() : QString(); }

private Q_SLOTS:
    void init()
    {
        // The environment comes first and the screens and fake backends follow, so any web page
        // built later gets a fake backend that is recorded.
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true });
        shell::registerScreens();
        m_backends = std::make_unique<FakeWebViewBackends>();
        m_window = std::make_unique<Window>();
        m_nav = std::make_shared<BaseNavigationController>(std::make_shared<HomeScreen>());
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
    }
    void cleanup()
    {
        // Torn down in reverse: screens and the window go before the backend registry and the
        // environment they use.
        m_nav.reset();
        m_window.reset();
        m_backends.reset();
        m_env.reset();
    }

    void opensTheAddressUnderTheOpenersTitle()
    {
        auto screen = open(kAddress);
        QVERIFY(screen);
        QCOMPARE(screen->property("url").toString(), kAddress);
        QCOMPARE(screen->title(), QStringLiteral("上网小贴士"));
        QVERIFY(screen->navigationItem()->leftBarButtonItem());
        FakeWebViewBackend* page = m_backends->last();
        QVERIFY(page);
        QCOMPARE(page->loads(), QList<QUrl>({ QUrl(kAddress) }));
        // The status-style HUD with "加载中" is up as soon as the push returns, before any load ends.
        QCOMPARE(hudStatus(), QStringLiteral("加载中"));
        QCOMPARE(ProgressHUD::current()->style(), ProgressHUD::Style::Status);
    }

    // The back arrow shows whichever screen opened the page: About's web-site row (under the user
    // centre's white bar) or a home banner (the orange bar).
    void theBackArrowShowsOnEveryOpenersBar_data()
    {
        QTest::addColumn<bool>("fromAbout");
        QTest::newRow("官方网站 in About") << true;
        QTest::newRow("home banner") << false;
    }
    void theBackArrowShowsOnEveryOpenersBar()
    {
        QFETCH(bool, fromAbout);
        // Here the top screen is still the root; giving it the orange bar makes the home-banner
        // row push the page straight over an orange bar.
        auto home = std::static_pointer_cast<BaseViewController>(m_nav->topViewController());
        home->navBarByOranegColor();
        // About's case stacks two screens: the user centre turns the bar white and About adds its
        // own back button, so the page is pushed over a white bar.
        if (fromAbout) {
            auto userCentre = std::make_shared<HomeScreen>();
            m_nav->pushViewController(userCentre, false);
            userCentre->navBarByWhiteColor();
            auto about = std::make_shared<HomeScreen>();
            about->createNavLeftBtnByOrangeColor();
            m_nav->pushViewController(about, false);
            QCOMPARE(m_nav->navigationBar()->backgroundImage(), QString("nav_bar_white"));
        }
        auto screen = ScreenFactory::make(QStringLiteral("WebAdvViewController"), { { "url", kAddress } });
        screen->setTitle(QStringLiteral("官方网站"));
        // Animated push, hence the scheduler advance of one slide duration before the bar is
        // inspected.
        m_nav->pushViewController(screen, true);
        Scheduler::shared().advance(SlideTransition::DurationMs);
        NavigationBar* bar = m_nav->navigationBar();
        auto* back = shownBarButton<Button>(bar, "navLeftButton");
        QVERIFY(back && back->isVisible());
        // Beyond isVisible, both the arrow and the title must count more than 20 pixels through
        // visiblePixels.
        QVERIFY(visiblePixels(back) > 20);
        QVERIFY(visiblePixels(bar->titleLabel()) > 20);
        saveScreenshot(m_window.get(),
                       fromAbout ? "WebAdvViewController-from-about" : "WebAdvViewController-from-home");
        QTest::mouseClick(back, Qt::LeftButton);
        Scheduler::shared().advance(SlideTransition::DurationMs);
        // Back pops only the page: root, user centre and About (3) remain in one row, the root
        // alone (1) in the other.
        QCOMPARE(m_nav->viewControllers().size(), fromAbout ? 3 : 1);
    }

    void everyFinishedLoadNarrowsThePicturesWithoutOverlay()
    {
        open(kAddress);
        FakeWebViewBackend* page = m_backends->last();
        QVERIFY(page);
        page->finishLoad();
        QVERIFY(!ProgressHUD::current());
        // Each finished load runs the narrowing function's definition and then its call, so two
        // loads record the pair twice.
        const QStringList narrowing { WebAdvViewController::resizeImagesScript(), QStringLiteral("ResizeImages();") };
        QCOMPARE(page->scripts(), narrowing);

        // A link inside the page opens in the same screen, shows no overlay, and narrows again.
        QVERIFY(page->navigate(QUrl(QStringLiteral("https://127.0.0.1:9/adv/launch.html"))));
        QVERIFY(!ProgressHUD::current());
        page->finishLoad();
        QCOMPARE(page->scripts(), narrowing + narrowing);
    }

    void failedLoadShowsTheErrorAndKeepsTheScreen()
    {
        auto screen = open(kAddress);
        // A failed load swaps the loading HUD for the error style with "加载失败", keeps the page on
        // top and runs no narrowing script.
        m_backends->last()->failLoad();
        QCOMPARE(hudStatus(), QStringLiteral("加载失败"));
        QCOMPARE(ProgressHUD::current()->style(), ProgressHUD::Style::Error);
        QCOMPARE(m_nav->topViewController().get(), static_cast<ViewController*>(screen.get()));
        QVERIFY(m_backends->last()->scripts().isEmpty());
    }

    void refusedSchemes_data()
    {
        // Every row is expected to be refused before loading, the scheme-less and empty ones
        // included.
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << "file:///etc/hostname";
        QTest::newRow("javascript") << "javascript:alert(1)";
        QTest::newRow("data") << "data:text/html,<b>x</b>";
        QTest::newRow("app scheme") << "vestaro://open?page=1";
        QTest::newRow("ftp") << "ftp://127.0.0.1/x";
        QTest::newRow("no scheme") << "127.0.0.1/faq.html";
        QTest::newRow("empty") << "";
    }
    void refusedSchemes()
    {
        QFETCH(QString, address);
        open(address);
        // Nothing reaches the engine, not even a backend made for it.
        QVERIFY(!m_backends->last() || m_backends->last()->loads().isEmpty());
        QCOMPARE(hudStatus(), QStringLiteral("加载失败"));
        QCOMPARE(ProgressHUD::current()->style(), ProgressHUD::Style::Error);
    }

    void refusedLinkStaysOnThePage()
    {
        open(kAddress);
        FakeWebViewBackend* page = m_backends->last();
        page->finishLoad();
        // navigate returns false for refused main-frame links; the record still holds only the
        // first address, and the error HUD comes up.
        QVERIFY(!page->navigate(QUrl(QStringLiteral("javascript:alert(document.cookie)"))));
        QVERIFY(!page->navigate(QUrl(QStringLiteral("file:///etc/passwd"))));
        QCOMPARE(page->loads(), QList<QUrl>({ QUrl(kAddress) }));
        QCOMPARE(hudStatus(), QStringLiteral("加载失败"));
    }

    // A frame of the loaded page asks for an address the screen refuses: stopped, and the page stays
    // shown without an error over it.
    void refusedFrameLeavesThePageAsItIs()
    {
        open(kAddress);
        FakeWebViewBackend* page = m_backends->last();
        page->finishLoad();
        QVERIFY(!ProgressHUD::current());
        // With these arguments the request comes from a frame of the page; unlike the main-frame
        // case above, no error HUD appears.
        QVERIFY(!page->navigate(QUrl(QStringLiteral("vestaro://open?page=1")), WebNavigationType::Other, false));
        QVERIFY(!ProgressHUD::current());
        QCOMPARE(page->loads(), QList<QUrl>({ QUrl(kAddress) }));
    }

    void leavingWhileLoadingDismissesTheOverlay()
    {
        // Held weakly so the test keeps the screen alive no longer than the navigation controller
        // does; expired after the pop.
        std::weak_ptr<BaseViewController> watch = open(kAddress);
        QCOMPARE(hudStatus(), QStringLiteral("加载中"));
        m_nav->popViewControllerAnimated(false);
        QVERIFY(!ProgressHUD::current());
        QVERIFY(watch.expired());
        // The view's deletion is deferred, so posted deletes are flushed before the backend is
        // checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_backends->last()); // the page went with the screen's view
    }
};

// QTEST_MAIN builds the application and runs every private slot with init and cleanup around it.
QTEST_MAIN(TestWebAdvViewController)
#include "tst_web_adv_view_controller.moc"
