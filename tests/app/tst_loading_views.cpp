/*
 * Tests the full-screen loading view and the overlays that LoadingManager puts on a host widget.
 * init builds a window whose navigation controller holds a home screen, lays a LoadingView over
 * the home view and gives it a RetryCounter as delegate. The spinner tests move the shared
 * Scheduler forward by whole frames and read pendingCount to see how many timers are still
 * waiting. The LoadingManager tests show, reuse, hide and remove the one tagged LoadingProgress a
 * host can carry, and check that removal leaves nothing pending and nothing covering the screen.
 */
#include "TestEnvironment.h"
#include "app/BaseNavigationController.h"
#include "app/BaseViewController.h"
#include "app/LoadingManager.h"
#include "app/LoadingProgress.h"
#include "app/LoadingView.h"
#include "platform/Scheduler.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QtTest>

namespace {

// Counts each retry the loading view asks its delegate for.
class RetryCounter : public QObject, public LoadingDelegate
{
public:
    void retryRequsetByRouterNet() override { ++retries; }
    int retries = 0;
};

} // namespace

class TestLoadingViews : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true });
        m_window = std::make_unique<Window>();
        m_home = std::make_shared<BaseViewController>();
        m_home->setTitle("Vestaro路由");
        m_nav = std::make_shared<BaseNavigationController>(m_home);
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
        // The home view is the parent, so the view goes with the home screen and the raw pointer
        // is never deleted here.
        m_loading = new LoadingView(m_home->view()->rect(), m_home->view());
        // The same test object runs every test function, so the member delegate keeps its count
        // from the previous test unless it is reset here.
        m_delegate.retries = 0;
        m_loading->setDelegate(&m_delegate);
    }
    void cleanup()
    {
        // Screens are released before the window that shows them, and the environment last.
        m_nav.reset();
        m_home.reset();
        m_window.reset();
        m_env.reset();
    }

    void startingTwiceLeavesOneTimerRestartedAtTheFirstFrame()
    {
        m_loading->startLoaing();
        QVERIFY(m_loading->isVisible());
        QVERIFY(m_loading->circleView()->isVisible());
        QCOMPARE(m_loading->status()->text(), QString("加载中....."));
        saveScreenshot(m_window.get(), "LoadingView-loading");

        // Four frames show loading_4. A second start must not add a timer, and it goes back to the
        // first frame: one frame later the image is loading_1, not loading_5.
        Scheduler::shared().advance(4 * LoadingView::FrameMs);
        QCOMPARE(m_loading->circleView()->imageName(), QString("loading_4"));
        m_loading->startLoaing();
        QCOMPARE(Scheduler::shared().pendingCount(), 1);
        Scheduler::shared().advance(LoadingView::FrameMs);
        QCOMPARE(m_loading->circleView()->imageName(), QString("loading_1"));
        Scheduler::shared().advance(LoadingView::FrameMs);
        QCOMPARE(m_loading->circleView()->imageName(), QString("loading_2"));
    }

    void framesTurnOnTheClockAndWrapAfterTwelve()
    {
        m_loading->startLoaing();
        // After n frames the image is loading_((n-1) mod 12 + 1), so frame 12 shows loading_12 and
        // frame 13 shows loading_1.
        Scheduler::shared().advance(12 * LoadingView::FrameMs);
        QCOMPARE(m_loading->circleView()->imageName(), QString("loading_12"));
        Scheduler::shared().advance(LoadingView::FrameMs);
        QCOMPARE(m_loading->circleView()->imageName(), QString("loading_1"));
    }

    void aTapOnEitherPageAsksForARetry_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("text");
        QTest::newRow("failure") << false << "loading_fail"
                                 << "加载失败，请点击屏幕重试";
        QTest::newRow("empty") << true << "no_cloudrouter"
                               << "没有可管理的路由器";
    }
    void aTapOnEitherPageAsksForARetry()
    {
        QFETCH(bool, empty);
        QFETCH(QString, picture);
        QFETCH(QString, text);
        m_loading->startLoaing();
        // Both the failure page and the empty page replace the spinner and status label with the
        // retry view; only the picture and the text differ.
        empty ? m_loading->showRemoteEmptyInfo() : m_loading->showFailureInfo();
        QVERIFY(m_loading->retryView()->isVisible());
        QVERIFY(!m_loading->circleView()->isVisible());
        QVERIFY(!m_loading->status()->isVisible());
        QCOMPARE(m_loading->retryImage()->imageName(), picture);
        QCOMPARE(m_loading->failStatus()->text(), text);
        saveScreenshot(m_window.get(), QStringLiteral("LoadingView-%1").arg(empty ? "empty" : "failure"));

        // A single click on the retry view must reach the delegate exactly once.
        QTest::mouseClick(m_loading->retryView(), Qt::LeftButton);
        QCOMPARE(m_delegate.retries, 1);
        // The delegate starts again, as the home screen does.
        m_loading->startLoaing();
        QVERIFY(!m_loading->retryView()->isVisible());
        QVERIFY(m_loading->circleView()->isVisible());
    }

    void aGoneDelegateMakesTheTapDoNothing()
    {
        // The new delegate replaces m_delegate and is destroyed before the tap. The count of 0 on
        // m_delegate shows that the old delegate is no longer reached either.
        auto delegate = std::make_unique<RetryCounter>();
        m_loading->setDelegate(delegate.get());
        delegate.reset();
        m_loading->showLoaing();
        m_loading->showFailureInfo();
        QTest::mouseClick(m_loading->retryView(), Qt::LeftButton);
        QCOMPARE(m_delegate.retries, 0);
    }

    void endingStopsTheTimerAndHidesTheView()
    {
        m_loading->startLoaing();
        m_loading->endAnimation();
        QVERIFY(!m_loading->isVisible());
        QVERIFY(!m_loading->isAnimating());
        // After the end no frame timer is left waiting.
        QCOMPARE(Scheduler::shared().pendingCount(), 0);
        m_loading->showFailureInfo(); // changes a hidden view; nothing shows until the next start
        QVERIFY(!m_loading->isVisible());
    }

    void theOverlayTagIsTheHostTagPlusTheOffset_data()
    {
        QTest::addColumn<qint64>("hostTag");
        QTest::addColumn<qint64>("overlayTag");
        // Each row expects the host tag plus 20169999: 0 gives 20169999, 5 gives 20170004 and
        // -20169999 gives 0.
        QTest::newRow("untagged host") << qint64(0) << qint64(20169999);
        QTest::newRow("tag 5") << qint64(5) << qint64(20170004);
        QTest::newRow("negative tag") << qint64(-20169999) << qint64(0);
    }
    void theOverlayTagIsTheHostTagPlusTheOffset()
    {
        QFETCH(qint64, hostTag);
        QFETCH(qint64, overlayTag);
        QWidget host;
        host.resize(320, 568);
        ViewTag::setTag(&host, hostTag);
        LoadingProgress* overlay = LoadingManager::showLoadingView(&host, "加载中");
        QCOMPARE(ViewTag::tag(overlay), overlayTag);
        // The overlay covers the whole host, and removing it deletes the child at once.
        QCOMPARE(overlay->geometry(), host.rect());
        LoadingManager::removeLoadingView(&host);
        QVERIFY(host.findChildren<LoadingProgress*>().isEmpty());
    }

    void showingAgainReusesTheOverlaySoOneRemovalClearsTheHost()
    {
        QWidget* host = m_nav->view();
        LoadingProgress* first = LoadingManager::showLoadingView(host, "加载中");
        QVERIFY(first->isVisible());
        QVERIFY(first->isAnimating());
        QCOMPARE(first->status()->text(), QString("加载中"));
        saveScreenshot(m_window.get(), "LoadingProgress-shown");

        // A second show on the same host returns the same overlay and only changes its text. This
        // is why a single removal clears the host.
        LoadingProgress* second = LoadingManager::showLoadingView(host, "正在保存...");
        QCOMPARE(second, first);
        QCOMPARE(host->findChildren<LoadingProgress*>().size(), 1);
        QCOMPARE(first->status()->text(), QString("正在保存..."));
        // A caller's text shows as it is, markup and all.
        QCOMPARE(first->status()->textFormat(), Qt::PlainText);

        LoadingManager::removeLoadingView(host);
        QVERIFY(host->findChildren<LoadingProgress*>().isEmpty());
        // Removal also stops the overlay's spinner timer.
        QCOMPARE(Scheduler::shared().pendingCount(), 0);
        // Taps reach the screen again: nothing covers the home view.
        const QPoint middle = m_home->view()->rect().center();
        // Hit-testing the home view's centre finds the home view itself, so no removed overlay is
        // left on top to swallow taps.
        QCOMPARE(m_window->childAt(m_home->view()->mapTo(m_window.get(), middle)), m_home->view());
    }

    void everyWayOfHidingStopsTheSpinnerAndRemovesTheOverlay_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("removeLoadingView") << "remove";
        QTest::newRow("hide through QWidget*") << "widget hide";
        QTest::newRow("setVisible(false)") << "setVisible";
    }
    void everyWayOfHidingStopsTheSpinnerAndRemovesTheOverlay()
    {
        QFETCH(QString, way);
        QWidget* host = m_nav->view();
        QPointer<LoadingProgress> overlay = LoadingManager::showLoadingView(host, "加载中");
        QVERIFY(overlay->isAnimating());
        // The host's children are checked before deferred deletes are flushed. Each way of hiding
        // must therefore take the overlay out of the host at once and stop its timer, and the
        // QPointer shows that it is deleted later.
        if (way == "remove")
            LoadingManager::removeLoadingView(host);
        else if (way == "widget hide")
            static_cast<QWidget*>(overlay.data())->hide();
        else
            overlay->setVisible(false);
        QCOMPARE(Scheduler::shared().pendingCount(), 0);
        QVERIFY(host->findChildren<LoadingProgress*>().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!overlay);
        // The next one starts afresh.
        LoadingProgress* next = LoadingManager::showLoadingView(host, "加载中");
        QVERIFY(next->isVisible());
        QVERIFY(next->isAnimating());
    }

    void aHostThatHidesKeepsItsOverlay()
    {
        // Covered by a pushed screen, say: the overlay hides with its host and is there when it returns.
        auto* host = new QWidget(m_home->view());
        host->setGeometry(m_home->view()->rect());
        host->show();
        LoadingProgress* overlay = LoadingManager::showLoadingView(host, "加载中");
        // Hiding the host only makes the overlay invisible with it. Unlike hiding the overlay
        // itself, this must not remove it, and it must keep spinning.
        host->hide();
        QVERIFY(!overlay->isVisible());
        host->show();
        QCOMPARE(host->findChildren<LoadingProgress*>(), QList<LoadingProgress*>({ overlay }));
        QVERIFY(overlay->isVisible());
        QVERIFY(overlay->isAnimating());
    }

    void removingWithNothingShownLeavesEverythingAlone()
    {
        QWidget* host = m_nav->view();
        // A view that merely shares the overlay's number is not an overlay.
        auto* unrelated = new QWidget(m_home->view());
        // overlayTag gives the number an overlay on this host would carry. The widget is a child
        // of the home view, not of the host, and is not a LoadingProgress, so removal must leave
        // it where it is.
        ViewTag::setTag(unrelated, LoadingManager::overlayTag(host));
        unrelated->show();
        LoadingManager::removeLoadingView(host);
        QVERIFY(unrelated->isVisible());
        QCOMPARE(unrelated->parentWidget(), m_home->view());
        // Removing from a null host must do nothing.
        LoadingManager::removeLoadingView(nullptr);
    }

    void theOverlaySpinsOnTheClockAndBlocksTaps()
    {
        LoadingProgress* overlay = LoadingManager::showLoadingView(m_window.get(), "加载中");
        // The overlay steps through the same numbered frames: three frames show loading_3.
        Scheduler::shared().advance(3 * LoadingProgress::FrameMs);
        QCOMPARE(overlay->circleView()->imageName(), QString("loading_3"));
        // Box 0.40625 W by 0.15845071 H, centred; label 10 under the spinner.
        const QSize box(qRound(0.40625 * m_window->width()), qRound(0.15845071 * m_window->height()));
        QWidget* boxView = overlay->findChild<QWidget*>("loadingBox");
        QCOMPARE(boxView->size(), box);
        const QPointF offCentre = QRectF(boxView->geometry()).center() - QRectF(overlay->rect()).center();
        QVERIFY(qAbs(offCentre.x()) <= 1 && qAbs(offCentre.y()) <= 1);
        // QRect::bottom is top + height - 1, so bottom() + 1 is the first row under the spinner,
        // and the label starts 10 below that.
        QCOMPARE(overlay->status()->y(), overlay->circleView()->geometry().bottom() + 1 + 10);
        // A point 200 below the centre lies outside the box but still hits the overlay, so the
        // overlay covers the whole window and takes the taps.
        QCOMPARE(m_window->childAt(m_window->rect().center() + QPoint(0, 200)), overlay);
        LoadingManager::removeLoadingView(m_window.get());
        QVERIFY(m_window->findChildren<LoadingProgress*>().isEmpty());
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Window> m_window;
    std::shared_ptr<BaseViewController> m_home;
    std::shared_ptr<BaseNavigationController> m_nav;
    // Owned by the home view; set again by each init.
    LoadingView* m_loading = nullptr;
    RetryCounter m_delegate;
};

QTEST_MAIN(TestLoadingViews)
#include "tst_loading_views.moc"
