#include "TestEnvironment.h"
#include "platform/Scheduler.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LongPressRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/ViewTag.h"
#include "shell/AutoSlideScrollView.h"
#include "shell/MyPageControl.h"

#include <QHash>
#include <QLabel>
#include <QWindow>
#include <QtTest>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 120;
constexpr int kIntervalMs = 6000;
constexpr int kSlideMs = ScrollView::ScrollAnimationMs;
const QPoint kMiddle(kWidth / 2, kHeight / 2);

// The owner's side: one labelled view per page, made once and handed out again, as the home screen
// does; every index asked for is written down.
class Owner
{
public:
    explicit Owner(QWidget* host)
        : m_host(host)
    { }

    // An image view of a colour of its own with a label on it, named after its page.
    QWidget* page(int index)
    {
        asked << index;
        if (missing.contains(index))
            return nullptr;
        ImageView*& page = m_pages[index];
        if (!page) {
            page = new ImageView(m_host);
            page->setObjectName(QStringLiteral("page %1").arg(index));
            QImage colour(kWidth, kHeight, QImage::Format_RGB32);
            colour.fill(QColor::fromHsv((index * 70) % 360, 90, 235));
            page->setImage(colour);
            page->setGeometry(0, 0, kWidth, kHeight);
            auto* label = new QLabel(QStringLiteral("page %1").arg(index), page);
            label->setAlignment(Qt::AlignCenter);
            label->setGeometry(page->rect());
        }
        return page;
    }
    int made() const { return int(m_pages.size()); }

    QList<int> asked;
    QList<int> taps;
    QSet<int> missing;

private:
    QWidget* m_host;
    QHash<int, ImageView*> m_pages;
};

class DotListener : public MyPageControlDelegate
{
public:
    void pageControlDidStopAtIndex(int index) override { stoppedAt << index; }
    QList<int> stoppedAt;
};

} // namespace

class TestAutoSlideScrollView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true });
        m_host = std::make_unique<QWidget>();
        // Room beside the banner, so a swipe may start and end a little outside it.
        m_host->resize(kWidth + 80, 400);
        m_banner = new AutoSlideScrollView(QRect(40, 100, kWidth, kHeight), kIntervalMs / 1000.0, m_host.get());
        m_banner->setImageNamed(QStringLiteral("loading_fail"));
        m_banner->setUserInteractionEnabled(true); // as its owner does
        m_owner = std::make_unique<Owner>(m_host.get());
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    }
    void cleanup()
    {
        m_host.reset();
        m_owner.reset();
        m_env.reset();
    }

    // Three pages and no touch: a page per interval, wrapping round, the highlighted dot following.
    void advancesOnePagePerIntervalAndWraps()
    {
        showPages(3);
        MyPageControl* dots = m_banner->pageControl();
        QVERIFY(dots);
        // (n − 1) × 8 + n × 8 wide, centred, its top at 0.9 of the height.
        QCOMPARE(ViewFrame::frame(dots), QRectF(140, 108, 40, 8));
        QCOMPARE(shownPage(), QString("page 0"));
        QCOMPARE(pageTitles(), QStringList({ "page 2", "page 0", "page 1" }));
        saveScreenshot(m_banner, "AutoSlideScrollView-three-pages");

        const qint64 countSetAt = Scheduler::shared().now();
        int step = 0;
        for (const int expected : { 1, 2, 0 }) {
            const qint64 due = countSetAt + ++step * kIntervalMs;
            advanceTo(due - 1);
            QVERIFY(m_banner->currentPageIndex() != expected);
            advanceTo(due + kSlideMs);
            QCOMPARE(m_banner->currentPageIndex(), expected);
            QCOMPARE(shownPage(), QString("page %1").arg(expected));
            QCOMPARE(m_banner->scrollView()->contentOffset(), QPoint(kWidth, 0));
            QCOMPARE(ViewFrame::left(dots->highlightedDotImageView()), 16 * expected);
        }
    }

    // Two pages: previous and next are the same view, which always sits on the side coming into view.
    void twoPagesRevealTheOtherPageOnEitherSide()
    {
        showPages(2);
        QWidget* other = m_owner->page(1);
        QCOMPARE(m_banner->contentViews(), (QList<QWidget*> { other, m_owner->page(0), other }));

        drag(QPoint(60, 0), false); // backward: the content moves right, showing what lies before
        QCOMPARE(ViewFrame::left(other), 0);
        release(kMiddle + QPoint(60, 0));
        Scheduler::shared().advance(ScrollView::DecelerationMs + kSlideMs);
        QCOMPARE(m_banner->currentPageIndex(), 0);

        drag(QPoint(-60, 0), false); // forward
        QCOMPARE(ViewFrame::left(other), 2 * kWidth);
        release(kMiddle + QPoint(-60, 0));
        Scheduler::shared().advance(ScrollView::DecelerationMs + kSlideMs);

        drag(QPoint(-190, 0)); // over half a page: on to the other page
        Scheduler::shared().advance(ScrollView::DecelerationMs + kSlideMs);
        QCOMPARE(m_banner->currentPageIndex(), 1);
        QCOMPARE(shownPage(), QString("page 1"));
        drag(QPoint(190, 0)); // and back
        Scheduler::shared().advance(ScrollView::DecelerationMs + kSlideMs);
        QCOMPARE(m_banner->currentPageIndex(), 0);
        QCOMPARE(shownPage(), QString("page 0"));
    }

    // One page: shown still, no dots, no scrolling, and neither a drag, a long press nor startTime
    // wakes the timer.
    void onePageStaysStill()
    {
        showPages(1);
        QCOMPARE(m_banner->pageControl(), nullptr);
        QVERIFY(!m_banner->findChild<MyPageControl*>());
        QVERIFY(!m_banner->scrollView()->isScrollEnabled());
        QCOMPARE(shownPage(), QString("page 0"));

        drag(QPoint(-190, 0));
        press(kMiddle);
        Scheduler::shared().advance(LongPressRecognizer::MinimumPressDurationMs);
        release(kMiddle);
        m_banner->startTime();
        Scheduler::shared().advance(5 * kIntervalMs);
        QCOMPARE(m_banner->scrollView()->contentOffset(), QPoint(0, 0));
        QCOMPARE(m_banner->currentPageIndex(), 0);
        QCOMPARE(shownPage(), QString("page 0"));
        tap(kMiddle);
        QCOMPARE(m_owner->taps, QList<int> { 0 });
    }

    // The timer waits while the finger is down; after a drag the next page comes an interval later,
    // after a long press at once (and the long press's release is no tap).
    void touchesPutTheTimerOff_data()
    {
        QTest::addColumn<bool>("longPress");
        QTest::addColumn<int>("nextAfterReleaseMs");
        QTest::newRow("drag") << false << kIntervalMs;
        QTest::newRow("long press") << true << 0;
    }
    void touchesPutTheTimerOff()
    {
        QFETCH(bool, longPress);
        QFETCH(int, nextAfterReleaseMs);
        showPages(3);
        Scheduler::shared().advance(3000);
        press(kMiddle);
        if (!longPress)
            moveTo(QPoint(110, 60)); // a short drag, which settles back
        // Held past the moment the timer would have fired.
        Scheduler::shared().advance(5000);
        QCOMPARE(m_banner->currentPageIndex(), 0);
        QCOMPARE(m_banner->scrollView()->contentOffset(), QPoint(longPress ? kWidth : kWidth + 50, 0));
        release(longPress ? kMiddle : QPoint(110, 60));

        if (nextAfterReleaseMs > 0) {
            Scheduler::shared().advance(nextAfterReleaseMs - 1);
            QCOMPARE(m_banner->currentPageIndex(), 0);
            QCOMPARE(m_banner->scrollView()->contentOffset(), QPoint(kWidth, 0)); // settled back
        }
        Scheduler::shared().advance(1 + kSlideMs);
        QCOMPARE(m_banner->currentPageIndex(), 1);
        QCOMPARE(m_owner->taps, QList<int>());
        // And on by the interval again.
        Scheduler::shared().advance(kIntervalMs);
        QCOMPARE(m_banner->currentPageIndex(), 2);
    }

    // A swipe the whole width of the banner, the finger lingering at its end, moves on one page: once
    // the content is a page further on and put back, the finger drags it from there.
    void aSwipeAcrossTheWholeBannerMovesOnePage()
    {
        showPages(3);
        const QPoint from(kWidth - 10, kMiddle.y());
        press(from);
        for (const int dx : { -100, -200, -300, -320, -325, -330 })
            moveTo(from + QPoint(dx, 0));
        QCOMPARE(m_banner->currentPageIndex(), 1);
        QCOMPARE(m_banner->scrollView()->contentOffset(), QPoint(kWidth + 10, 0));
        release(from + QPoint(-330, 0));
        Scheduler::shared().advance(ScrollView::DecelerationMs + kSlideMs);
        QCOMPARE(m_banner->currentPageIndex(), 1);
        QCOMPARE(shownPage(), QString("page 1"));
    }

    // A swipe that meets the timer's slide, the finger down just before it fires or during its slide,
    // still moves on one page from the page the finger took, and a tap then opens the page shown.
    void aSwipeMeetingTheTimerMovesOnePage_data()
    {
        QTest::addColumn<int>("pressAtMs");
        QTest::addColumn<int>("dx");
        QTest::newRow("down before the timer, swipe on") << kIntervalMs - 50 << -200;
        QTest::newRow("down during the slide, swipe on") << kIntervalMs + kSlideMs / 2 << -200;
        QTest::newRow("down before the timer, swipe back") << kIntervalMs - 50 << 200;
        QTest::newRow("down during the slide, swipe back") << kIntervalMs + kSlideMs / 2 << 200;
        QTest::newRow("tap during the slide") << kIntervalMs + kSlideMs / 2 << 0;
    }
    void aSwipeMeetingTheTimerMovesOnePage()
    {
        QFETCH(int, pressAtMs);
        QFETCH(int, dx);
        showPages(4);
        const qint64 start = Scheduler::shared().now();
        advanceTo(start + pressAtMs);
        press(kMiddle);
        // The timer fires (or its slide runs on) under the finger before the finger moves off.
        Scheduler::shared().advance(100);
        const QString taken = shownPage();
        const int takenIndex = taken.mid(5).toInt();
        for (int step = 1; step <= 4; ++step) {
            moveTo(kMiddle + QPoint(dx * step / 4, 0));
            Scheduler::shared().advance(16);
        }
        release(kMiddle + QPoint(dx, 0));
        Scheduler::shared().advance(ScrollView::DecelerationMs + kSlideMs);
        const int expected = (takenIndex + (dx < 0 ? 1 : dx > 0 ? 3 : 0)) % 4;
        QCOMPARE(m_banner->currentPageIndex(), expected);
        QCOMPARE(shownPage(), QStringLiteral("page %1").arg(expected));
        if (dx != 0)
            tap(kMiddle);
        QCOMPARE(m_owner->taps, QList<int> { expected });
    }

    // A tap on the page reports the page shown, once however often the pages were laid out; a dot
    // keeps its taps to itself and tells only a delegate.
    void tapsOnPagesAndDots()
    {
        showPages(3);
        Scheduler::shared().advance(2 * kIntervalMs + kSlideMs);
        QCOMPARE(m_banner->currentPageIndex(), 2);
        m_banner->setFetchContentViewAtIndex([this](int index) { return m_owner->page(index); });
        tap(QPoint(100, 40));
        QCOMPARE(m_owner->taps, QList<int> { 2 });

        MyPageControl* dots = m_banner->pageControl();
        QWidget* firstDot = ViewTag::viewWithTag(dots, 100);
        QVERIFY(firstDot);
        const QPoint onFirstDot = firstDot->mapTo(m_banner, firstDot->rect().center());
        tap(onFirstDot);
        QCOMPARE(m_owner->taps, QList<int> { 2 });
        QCOMPARE(m_banner->currentPageIndex(), 2);
        QCOMPARE(m_banner->scrollView()->contentOffset(), QPoint(kWidth, 0));

        DotListener listener;
        dots->setDelegate(&listener);
        tap(onFirstDot);
        QWidget* lastDot = ViewTag::viewWithTag(dots, 102);
        tap(lastDot->mapTo(m_banner, lastDot->rect().center()));
        QCOMPARE(listener.stoppedAt, (QList<int> { 0, 2 }));
        QCOMPARE(m_owner->taps, QList<int> { 2 });
    }

    // The owner's own recogniser on the banner hears a tap only where no page is shown: a page's
    // recogniser takes the taps on the page, whether the pages scroll or not.
    void aTapOnAPageIsThePagesAlone_data()
    {
        QTest::addColumn<int>("pages");
        QTest::newRow("no page") << 0;
        QTest::newRow("one page") << 1;
        QTest::newRow("three pages") << 3;
    }
    void aTapOnAPageIsThePagesAlone()
    {
        QFETCH(int, pages);
        auto* ownTap = new TapRecognizer(m_banner);
        QSignalSpy bannerTapped(ownTap, &TapRecognizer::tapped);
        showPages(pages);
        tap(kMiddle);
        QCOMPARE(bannerTapped.count(), pages == 0 ? 1 : 0);
        QCOMPARE(m_owner->taps, pages == 0 ? QList<int>() : QList<int> { 0 });
    }

    // A page the owner has no view for leaves its slot empty; the others keep their places, so the
    // middle still shows the current page.
    void aPageWithoutAViewLeavesItsSlotEmpty()
    {
        m_owner->missing = { 2 };
        showPages(3);
        QCOMPARE(pageTitles(), QStringList({ "page 0", "page 1" }));
        QCOMPARE(ViewFrame::left(m_owner->page(0)), kWidth);
        QCOMPARE(ViewFrame::left(m_owner->page(1)), 2 * kWidth);
        QCOMPARE(shownPage(), QString("page 0"));
        Scheduler::shared().advance(kIntervalMs + kSlideMs);
        QCOMPARE(shownPage(), QString("page 1"));
        QCOMPARE(pageTitles(), QStringList({ "page 0", "page 1" }));
    }

    // However many adverts there are, three page views at most are in the scroll view, and only the
    // three around the current page are asked for.
    void fiftyPagesKeepThreeInTheScrollView()
    {
        showPages(50);
        Scheduler::shared().advance(kSlideMs); // each step below then ends a slide past its firing
        QCOMPARE(m_owner->asked.mid(m_owner->asked.size() - 3), (QList<int> { 49, 0, 1 }));
        for (int step = 1; step <= 4; ++step) {
            m_owner->asked.clear();
            Scheduler::shared().advance(kIntervalMs);
            QCOMPARE(m_banner->currentPageIndex(), step);
            QCOMPARE(QSet<int>(m_owner->asked.cbegin(), m_owner->asked.cend()),
                     (QSet<int> { step - 1, step, step + 1 }));
            const auto inScrollView
                = m_banner->scrollView()->contentView()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
            QCOMPARE(inScrollView.size(), 3);
            QCOMPARE(shownPage(), QString("page %1").arg(step));
        }
        QCOMPARE(m_owner->made(), 7); // 49 and 0 to 5
    }

    // A different count starts over from the first page with a row of dots of the new count, and no
    // slot is left empty; one page or none stills the banner.
    void aNewCountStartsOver()
    {
        showPages(3);
        Scheduler::shared().advance(2 * kIntervalMs + kSlideMs);
        QCOMPARE(m_banner->currentPageIndex(), 2);

        m_banner->setTotalPagesCount([] { return 2; });
        QCOMPARE(m_banner->currentPageIndex(), 0);
        QCOMPARE(m_banner->contentViews().size(), 3);
        QCOMPARE(shownPage(), QString("page 0"));
        MyPageControl* dots = m_banner->pageControl();
        QCOMPARE(dots->pageNumbers(), 2);
        QCOMPARE(ViewFrame::left(dots->highlightedDotImageView()), 0);
        QCOMPARE(m_banner->findChildren<MyPageControl*>().size(), 1);

        m_banner->setTotalPagesCount([] { return 1; });
        QCOMPARE(m_banner->pageControl(), nullptr);
        QCOMPARE(shownPage(), QString("page 0"));
        Scheduler::shared().advance(3 * kIntervalMs);
        QCOMPARE(m_banner->scrollView()->contentOffset(), QPoint(0, 0));

        m_banner->setTotalPagesCount([] { return 0; });
        QVERIFY(m_banner->contentViews().isEmpty());
        QVERIFY(m_banner->scrollView()
                    ->contentView()
                    ->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)
                    .isEmpty());
    }

private:
    // As the home screen does: the count, then the page views, then the tap action.
    void showPages(int count)
    {
        m_banner->setTotalPagesCount([count] { return count; });
        m_banner->setFetchContentViewAtIndex([this](int index) { return m_owner->page(index); });
        m_banner->setTapActionBlock([this](int index) { m_owner->taps << index; });
    }

    // The page the banner's viewport shows in its middle.
    QString shownPage() const
    {
        QWidget* viewport = m_banner->scrollView()->viewport();
        for (QWidget* view = viewport->childAt(viewport->rect().center()); view; view = view->parentWidget()) {
            if (view->objectName().startsWith("page "))
                return view->objectName();
        }
        return {};
    }
    QStringList pageTitles() const
    {
        QStringList titles;
        for (QWidget* view : m_banner->contentViews())
            titles << view->objectName();
        return titles;
    }

    // Finger gestures through the window, at points of the banner.
    QWindow* window() const { return m_host->windowHandle(); }
    QPoint at(const QPoint& bannerPoint) const { return m_banner->mapTo(m_host.get(), bannerPoint); }
    void press(const QPoint& point) { QTest::mousePress(window(), Qt::LeftButton, {}, at(point)); }
    void moveTo(const QPoint& point) { QTest::mouseMove(window(), at(point)); }
    void release(const QPoint& point) { QTest::mouseRelease(window(), Qt::LeftButton, {}, at(point)); }
    void tap(const QPoint& point) { QTest::mouseClick(window(), Qt::LeftButton, {}, at(point)); }
    // From the middle, by `by`, in four steps; lets go there unless told otherwise.
    void drag(const QPoint& by, bool letGo = true)
    {
        press(kMiddle);
        for (int i = 1; i <= 4; ++i)
            moveTo(kMiddle + by * i / 4);
        if (letGo)
            release(kMiddle + by);
    }
    static void advanceTo(qint64 time) { Scheduler::shared().advance(time - Scheduler::shared().now()); }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<Owner> m_owner;
    AutoSlideScrollView* m_banner = nullptr;
};

QTEST_MAIN(TestAutoSlideScrollView)
#include "tst_auto_slide_scroll_view.moc"
