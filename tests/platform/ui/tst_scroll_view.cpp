/*
 * Drives a paging ScrollView with simulated mouse drags, animated offsets and a stepped clock,
 * then checks where its content offset ends up and which delegate calls it makes. init installs a
 * Recorder as the delegate, and each test compares the Recorder's comma-joined event list with an
 * expected sequence. Deceleration and animation move forward through Scheduler::shared().advance,
 * so each test steps time to exactly the moments it inspects. Every test gets a fresh 320-wide
 * host, scroll view and recorder. cleanup tears them down in an order that keeps the delegate
 * pointer valid.
 */
#include "TestEnvironment.h"
#include "platform/Scheduler.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewFrame.h"

#include <QScrollBar>
#include <QtTest>

namespace {

// Writes down what the delegate hears, runs of scrollViewDidScroll as one "scroll".
class Recorder : public QObject, public ScrollViewDelegate
{
public:
    // Appends every reported offset but logs only one "scroll" per run of consecutive calls, so a
    // many-step animation and a single jump both read as one "scroll", while offsets keeps each
    // step for counting and edge checks.
    void scrollViewDidScroll(ScrollView* scrollView) override
    {
        offsets << scrollView->contentOffset();
        if (calls.isEmpty() || calls.last() != "scroll")
            calls << "scroll";
    }
    void scrollViewWillBeginDragging(ScrollView*) override { calls << "begin"; }
    void scrollViewDidEndDragging(ScrollView*, bool willDecelerate) override
    {
        // end(decelerate) means the content keeps moving after the finger lifts; end(still) means
        // it is already where it will stay.
        calls << QString("end(%1)").arg(willDecelerate ? "decelerate" : "still");
    }
    // Records where each settling stopped, so a test can check that exactly one rest happened and
    // at which offset.
    void scrollViewDidEndDecelerating(ScrollView* scrollView) override
    {
        calls << "rest";
        restedAt << scrollView->contentOffset();
    }

    // Ordered event names, compared joined by commas, e.g.
    // "begin,scroll,end(decelerate),scroll,rest" for a drag that settles on a page.
    QStringList calls;
    // Every offset from scrollViewDidScroll, not collapsed; tests that need only the drag's
    // offsets clear it after their setup.
    QList<QPoint> offsets;
    QList<QPoint> restedAt;
};

// Page width, equal to the scroll view's width, so page n sits at offset n * 320 and content three
// pages wide scrolls from 0 to 640.
constexpr int kPage = 320;

} // namespace

class TestScrollView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true });
        m_host = std::make_unique<QWidget>();
        m_host->resize(kPage, 500);
        // Owned by m_host through the Qt parent, so it is deleted with the host and never freed on
        // its own.
        m_scroll = new ScrollView(m_host.get());
        // Placed 40 down in the host; that 40 reappears in the screenY check.
        m_scroll->setGeometry(0, 40, kPage, 400);
        // Three pages wide and zero tall, so only horizontal movement is possible and the vertical
        // part of any drag is ignored.
        m_scroll->setContentSize(QSize(3 * kPage, 0));
        m_scroll->setPagingEnabled(true);
        m_recorder = std::make_unique<Recorder>();
        m_scroll->setDelegate(m_recorder.get());
        m_host->show();
    }
    void cleanup()
    {
        // The host, and with it the scroll view, goes first, so the scroll view never outlives the
        // Recorder it holds as delegate.
        m_host.reset();
        m_recorder.reset();
        m_env.reset();
    }

    // Each row gives the page to start on, the finger's movement, the bounce and scroll flags, the
    // offset expected while the finger is still down, the page it must settle on, and the
    // comma-joined delegate calls.
    void aDragSettlesOnAPage_data()
    {
        QTest::addColumn<int>("startPage");
        QTest::addColumn<QPoint>("drag"); // mouse movement; leftwards shows the next page
        QTest::addColumn<bool>("bounces");
        QTest::addColumn<bool>("scrollEnabled");
        QTest::addColumn<int>("offsetWhenLetGo");
        QTest::addColumn<int>("restingPage");
        QTest::addColumn<QString>("calls");

        const QString settles = "begin,scroll,end(decelerate),scroll,rest";
        // From 320 a drag of -100 moves content to 420; 100 is under half of 320, so it settles
        // back on page 1. A drag of -200 reaches 520, 200 past page 1, over 160, so it goes to
        // page 2 at 640.
        QTest::newRow("a third of a page left comes back")
            << 1 << QPoint(-100, 0) << true << true << 420 << 1 << settles;
        QTest::newRow("over half a page left goes on") << 1 << QPoint(-200, 0) << true << true << 520 << 2 << settles;
        QTest::newRow("over half a page right goes back") << 1 << QPoint(200, 0) << true << true << 120 << 0 << settles;
        QTest::newRow("up and down count for nothing") << 1 << QPoint(-200, 90) << true << true << 520 << 2 << settles;
        QTest::newRow("exactly a page has nothing left to settle")
            << 0 << QPoint(-kPage, 0) << true << true << kPage << 1 << "begin,scroll,end(still)";
        // Beyond an edge the content moves half the finger's way: 100 right from 0 gives -50, 100
        // left from 640 gives 690, and both spring back.
        QTest::newRow("past the first page, half as far, and back")
            << 0 << QPoint(100, 0) << true << true << -50 << 0 << settles;
        QTest::newRow("past the last page, half as far, and back")
            << 2 << QPoint(-100, 0) << true << true << 690 << 2 << settles;
        // Without bounces the offset is held at 0 or 640, so nothing is reported between begin and
        // end.
        QTest::newRow("no bounce stops at the first page")
            << 0 << QPoint(100, 0) << false << true << 0 << 0 << "begin,end(still)";
        QTest::newRow("no bounce stops at the last page")
            << 2 << QPoint(-100, 0) << false << true << 640 << 2 << "begin,end(still)";
        // A purely vertical drag or a disabled scroll view produces no delegate calls at all, not
        // even begin.
        QTest::newRow("a vertical drag moves nothing") << 1 << QPoint(0, -150) << true << true << 320 << 1 << "";
        QTest::newRow("scrolling turned off") << 1 << QPoint(-200, 0) << true << false << 320 << 1 << "";
    }
    void aDragSettlesOnAPage()
    {
        QFETCH(int, startPage);
        QFETCH(QPoint, drag);
        QFETCH(bool, bounces);
        QFETCH(bool, scrollEnabled);
        QFETCH(int, offsetWhenLetGo);
        QFETCH(int, restingPage);
        QFETCH(QString, calls);

        m_scroll->setBounces(bounces);
        m_scroll->setScrollEnabled(scrollEnabled);
        // Setting the start offset reports a scroll, so calls is cleared after it to log only the
        // drag.
        m_scroll->setContentOffset(QPoint(startPage * kPage, 0));
        m_recorder->calls.clear();

        QWidget* surface = m_scroll->viewport();
        const QPoint from(160, 200);
        QTest::mousePress(surface, Qt::LeftButton, {}, from);
        // Two moves, half then full, with no clock advance between them.
        QTest::mouseMove(surface, from + drag / 2);
        QTest::mouseMove(surface, from + drag);
        QCOMPARE(m_scroll->contentOffset(), QPoint(offsetWhenLetGo, 0));
        // Only rows that expect no calls at all are ones where no drag starts, so isDragging must
        // match.
        QCOMPARE(m_scroll->isDragging(), !calls.isEmpty());
        QTest::mouseRelease(surface, Qt::LeftButton, {}, from + drag);
        QVERIFY(!m_scroll->isDragging());

        // A single deceleration period must be enough for every row to settle.
        Scheduler::shared().advance(ScrollView::DecelerationMs);
        QCOMPARE(m_scroll->contentOffset(), QPoint(restingPage * kPage, 0));
        // The Qt scroll bar must agree with the content offset.
        QCOMPARE(m_scroll->horizontalScrollBar()->value(), restingPage * kPage);
        QVERIFY(!m_scroll->isDecelerating());
        QCOMPARE(m_recorder->calls.join(','), calls);
        if (calls.endsWith("rest"))
            QCOMPARE(m_recorder->restedAt, QList<QPoint> { QPoint(restingPage * kPage, 0) });
    }

    // An animated move to 640 starts from 0 and arrives only after ScrollAnimationMs; half that
    // time leaves it strictly between. More than five steps are reported, collapsed into one
    // "scroll", with no begin, end or rest because no finger was involved.
    void animatedOffsetReportsEachStepAndEndsOnTheTarget()
    {
        m_scroll->setContentOffset(QPoint(2 * kPage, 0), true);
        QCOMPARE(m_scroll->contentOffset(), QPoint(0, 0));
        Scheduler::shared().advance(ScrollView::ScrollAnimationMs / 2);
        const int halfway = m_scroll->contentOffset().x();
        QVERIFY(halfway > 0 && halfway < 2 * kPage);
        Scheduler::shared().advance(ScrollView::ScrollAnimationMs / 2);
        QCOMPARE(m_scroll->contentOffset(), QPoint(2 * kPage, 0));
        QVERIFY(m_recorder->offsets.size() > 5);
        QCOMPARE(m_recorder->offsets.last(), QPoint(2 * kPage, 0));
        QCOMPARE(m_recorder->calls, QStringList { "scroll" }); // moved by the app, not dragged
        QVERIFY(!m_scroll->isDecelerating());
    }

    // A touch catches settling content: it stays under the finger, and the settling it cut short
    // neither reports its end nor spoils the next one.
    void aPressStopsSettlingContent()
    {
        QWidget* surface = m_scroll->viewport();
        // A drag of -200 from 0 ends at 200, past half a page, so release starts settling toward
        // 320; halfway through, the offset lies between 200 and 320.
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(300, 100));
        QTest::mouseMove(surface, QPoint(100, 100));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(100, 100));
        QVERIFY(m_scroll->isDecelerating());
        Scheduler::shared().advance(ScrollView::DecelerationMs / 2);
        const QPoint caught = m_scroll->contentOffset();
        QVERIFY(caught.x() > 200 && caught.x() < kPage);

        // Pressing without moving halts the settling: the offset stays at caught through a full
        // deceleration period, and the release adds neither begin nor rest.
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(100, 100));
        QVERIFY(!m_scroll->isDecelerating());
        Scheduler::shared().advance(ScrollView::DecelerationMs);
        QCOMPARE(m_scroll->contentOffset(), caught);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(100, 100));
        QVERIFY(!m_recorder->calls.contains("rest"));
        QCOMPARE(m_recorder->calls.join(','), "begin,scroll,end(decelerate),scroll");

        // Caught again and flicked back within one turn of the loop: the new settling runs on while
        // the old one hears that it was stopped, and only the new one reports its end.
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(100, 100));
        // Drag right 150 (offset caught - 150), release, press again before the clock moves, drag
        // 20 more (caught - 170, under 160) and release; advance(0) lets pending work run, and
        // only the second settling goes on, ending at page 0.
        QTest::mouseMove(surface, QPoint(250, 100));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(250, 100));
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(250, 100));
        QTest::mouseMove(surface, QPoint(270, 100));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(270, 100));
        Scheduler::shared().advance(0);
        QVERIFY(m_scroll->isDecelerating());
        Scheduler::shared().advance(ScrollView::DecelerationMs);
        QCOMPARE(m_scroll->contentOffset(), QPoint(0, 0));
        // Only one rest in the whole test: neither interrupted settling reported one.
        QCOMPARE(m_recorder->calls.count("rest"), 1);
        QVERIFY(!m_scroll->isDecelerating());
    }

    // Let go with speed, free content flings on (slowing by 0.998 a millisecond, springing back past an
    // edge); a pager still settles on the nearest page.
    void aReleaseWithSpeed_data()
    {
        // Rows set paging and content size themselves. restMin and restMax bound each coordinate
        // of the resting offset. pastAnEdge says whether any reported offset must leave the range
        // from 0 to the maximum.
        QTest::addColumn<bool>("paging");
        QTest::addColumn<QSize>("contentSize");
        QTest::addColumn<QPoint>("startOffset");
        QTest::addColumn<QPoint>("drag"); // in four steps of 25 ms
        QTest::addColumn<QPoint>("restMin");
        QTest::addColumn<QPoint>("restMax");
        QTest::addColumn<bool>("pastAnEdge");
        QTest::addColumn<QString>("calls");
        const QString flings = "begin,scroll,end(decelerate),scroll,rest";
        // 100 pt in 100 ms is 1 pt/ms, which goes on about 497 pt.
        QTest::newRow("free content goes on") << false << QSize(kPage, 4000) << QPoint(0, 0) << QPoint(0, -100)
                                              << QPoint(0, 590) << QPoint(0, 600) << false << flings;
        // From (2000, 2000) the finger moves (100, -100), leaving (1900, 2100); each axis then
        // flings 490 to 500 more in its own direction, to about (1405, 2595).
        QTest::newRow("free content both ways") << false << QSize(4000, 4000) << QPoint(2000, 2000) << QPoint(100, -100)
                                                << QPoint(1400, 2590) << QPoint(1410, 2600) << false << flings;
        // Content 1000 tall in a 400-tall view allows offsets 0 to 600; let go at 500 with about
        // 500 still to travel, it overshoots 600 and springs back to exactly 600.
        QTest::newRow("free content past its end and back")
            << false << QSize(kPage, 1000) << QPoint(0, 400) << QPoint(0, -100) << QPoint(0, 600) << QPoint(0, 600)
            << true << flings;
        // Let go at 420 after a quick -100 drag, a pager still picks page 1 at 320, since 100 is
        // under half a page.
        QTest::newRow("a pager settles on the nearest page however fast")
            << true << QSize(3 * kPage, 0) << QPoint(kPage, 0) << QPoint(-100, 0) << QPoint(kPage, 0)
            << QPoint(kPage, 0) << false << flings;
    }
    void aReleaseWithSpeed()
    {
        QFETCH(bool, paging);
        QFETCH(QSize, contentSize);
        QFETCH(QPoint, startOffset);
        QFETCH(QPoint, drag);
        QFETCH(QPoint, restMin);
        QFETCH(QPoint, restMax);
        QFETCH(bool, pastAnEdge);
        QFETCH(QString, calls);
        m_scroll->setPagingEnabled(paging);
        m_scroll->setContentSize(contentSize);
        m_scroll->setContentOffset(startOffset);
        m_recorder->calls.clear();
        m_recorder->offsets.clear();

        QWidget* surface = m_scroll->viewport();
        const QPoint from(160, 200);
        QTest::mousePress(surface, Qt::LeftButton, {}, from);
        // Each step advances the clock 25 ms before moving, so the finger covers drag over 100 ms
        // and has a measurable speed.
        for (int step = 1; step <= 4; ++step) {
            Scheduler::shared().advance(25);
            QTest::mouseMove(surface, from + drag * step / 4);
        }
        QTest::mouseRelease(surface, Qt::LeftButton, {}, from + drag);
        QVERIFY(m_scroll->isDecelerating());
        int waited = 0;
        // Steps the clock in 16 ms frames until settling ends, capped at 10 s so a fling that
        // never ends fails the next check instead of hanging.
        while (m_scroll->isDecelerating() && waited < 10000) {
            Scheduler::shared().advance(16);
            waited += 16;
        }
        QVERIFY2(waited < 4000, qPrintable(QString::number(waited)));
        const QPoint rest = m_scroll->contentOffset();
        QVERIFY2(rest.x() >= restMin.x() && rest.x() <= restMax.x() && rest.y() >= restMin.y()
                     && rest.y() <= restMax.y(),
                 qPrintable(QString("%1, %2").arg(rest.x()).arg(rest.y())));
        // Largest legal offset: content minus the 320 by 400 view, floored at 0, e.g. (0, 600) for
        // content 320 by 1000.
        const QPoint maximum(qMax(0, contentSize.width() - kPage), qMax(0, contentSize.height() - 400));
        bool past = false;
        for (const QPoint& offset : std::as_const(m_recorder->offsets))
            past = past || offset.x() < 0 || offset.y() < 0 || offset.x() > maximum.x() || offset.y() > maximum.y();
        QCOMPARE(past, pastAnEdge);
        QCOMPARE(m_recorder->calls.join(','), calls);
        // Exactly one rest, at the offset the content ended on.
        QCOMPARE(m_recorder->restedAt, QList<QPoint> { rest });
    }

    // Screens read these to tell a pager from a list and to place things on the screen.
    void contentSizeAndOffsetAreWhatScreensRead()
    {
        // Content width three pages, height 0, as set in init.
        QCOMPARE(m_scroll->contentSize(), QSize(3 * kPage, 0));
        auto* second = new QWidget;
        second->setGeometry(kPage + 10, 20, 100, 50);
        m_scroll->addSubview(second);
        QVERIFY(second->isVisible()); // content no taller than zero still shows
        // At offset 0 the laid-out and the visible x agree at 330.
        QCOMPARE(ViewFrame::screenViewX(second), kPage + 10);

        // After one page of scrolling, the laid-out x stays 330 while the visible x drops to 330 -
        // 320 = 10; y adds the scroll view's own 40 to the widget's 20.
        m_scroll->setContentOffset(QPoint(kPage, 0));
        QCOMPARE(m_scroll->horizontalScrollBar()->value(), kPage);
        QCOMPARE(ViewFrame::screenX(second), kPage + 10); // as laid out
        QCOMPARE(ViewFrame::screenViewX(second), 10); // as seen
        QCOMPARE(ViewFrame::screenY(second), 40 + 20);
        // Content of height 0 still gets a content view at least as tall as the scroll view.
        QVERIFY(m_scroll->contentView()->height() >= m_scroll->height());

        // Content that shrinks under the offset leaves the offset alone, as the phone does, and the
        // scroll bar still agrees with it.
        m_scroll->setContentSize(QSize(kPage, 0));
        // One page of content would allow only offset 0, yet the reported size changes while the
        // offset does not.
        QCOMPARE(m_scroll->contentSize(), QSize(kPage, 0));
        QCOMPARE(m_scroll->contentOffset(), QPoint(kPage, 0)); // kept, as the phone does
        QCOMPARE(m_scroll->horizontalScrollBar()->value(), kPage);
    }

    // An endless pager puts its content back a page under the finger: the drag goes on from there,
    // rather than jumping back to where the finger's way from the press would put it.
    void anOffsetSetDuringADragMovesTheDragAlong()
    {
        QWidget* surface = m_scroll->viewport();
        m_scroll->setContentOffset(QPoint(kPage, 0));
        // From 320, dragging 200 left gives 520.
        QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(300, 100));
        QTest::mouseMove(surface, QPoint(100, 100));
        QCOMPARE(m_scroll->contentOffset(), QPoint(kPage + 200, 0));
        // Setting 200 mid-drag rebases the drag: the next 50 left gives 250, not 320 + 250 = 570.
        m_scroll->setContentOffset(QPoint(200, 0));
        QTest::mouseMove(surface, QPoint(50, 100));
        QCOMPARE(m_scroll->contentOffset(), QPoint(250, 0));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(50, 100));
        // 250 is past half of page 0, so settling goes to page 1 at 320.
        Scheduler::shared().advance(ScrollView::DecelerationMs);
        QCOMPARE(m_scroll->contentOffset(), QPoint(kPage, 0));
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<QWidget> m_host;
    // Non-owning; the widget is owned and deleted by m_host.
    ScrollView* m_scroll = nullptr;
    // Must outlive the scroll view; cleanup resets the host before it.
    std::unique_ptr<Recorder> m_recorder;
};

// Generates main(), which runs each private slot as a test, with init and cleanup around every one
// and each _data slot feeding rows to its test.
QTEST_MAIN(TestScrollView)
#include "tst_scroll_view.moc"
