/*
 * Exercises TableView scrolling through TableHost: animated offsets, scrolling to a row, drags
 * with and without bounces, flings, touches that stop motion, the scroll indicator, wheel input
 * and the PullToRefresh header. Each test builds its own host, sets host.rows and reloads, then
 * drives input with QTest mouse events or the dragTable and dragFinger helpers and moves time with
 * Scheduler::shared().advance. Results are read from contentOffset, contentOffsetChanged spies,
 * cells from cellForRowAtIndexPath and host.rows.log, the delegate calls recorded once logScrolls
 * is on. The worked numbers use rows 44 tall in a view 375 wide and 667 tall.
 */
#include "TableFixture.h"
#include "TableGestures.h"
#include "TestEnvironment.h"
#include "platform/Scheduler.h"
#include "platform/ui/PullToRefresh.h"
#include "platform/ui/Switch.h"
#include "platform/ui/ViewFrame.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

class TestTableScrolling : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A fresh environment for every test, reset in cleanup.
    void init() { m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true }); }
    void cleanup() { m_env.reset(); }

    // An animated move to 400 is checked at 150, 250 and 300 ms: between 0 and 400 at 150, still
    // short at 250, exactly 400 at 300, with every contentOffsetChanged value above the one
    // before.
    void anAnimatedOffsetArrivesAfterItsTime()
    {
        TableHost host;
        host.rows.rows = { 100 };
        host.table->reloadData();
        QSignalSpy moved(host.table, &TableView::contentOffsetChanged);
        host.table->setContentOffset(QPoint(0, 400), true);
        QCOMPARE(host.table->contentOffset().y(), 0);
        Scheduler::shared().advance(150);
        const int halfway = host.table->contentOffset().y();
        QVERIFY2(halfway > 0 && halfway < 400, qPrintable(QString::number(halfway)));
        Scheduler::shared().advance(100);
        QVERIFY(host.table->contentOffset().y() < 400);
        Scheduler::shared().advance(50);
        QCOMPARE(host.table->contentOffset().y(), 400);

        int last = 0;
        for (const QList<QVariant>& signal : moved) {
            const int y = signal.first().toPoint().y();
            QVERIFY2(y > last, "offsets go one way");
            last = y;
        }
        QCOMPARE(last, 400);
        // The rows in view follow the offset.
        QVERIFY(host.table->cellForRowAtIndexPath({ 0, 400 / 44 }));
        // Row 0 spans 0 to 44, wholly above offset 400, so it has no cell; row 400 / 44 = 9 is on
        // screen.
        QCOMPARE(host.table->cellForRowAtIndexPath({ 0, 0 }), nullptr);
    }

    void scrollingToARow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("startOffset");
        QTest::addColumn<int>("offset");
        // Positions travel as int to fit a data column and are cast back to ScrollPosition in the
        // test.
        const int top = int(TableView::ScrollPosition::Top);
        const int middle = int(TableView::ScrollPosition::Middle);
        const int bottom = int(TableView::ScrollPosition::Bottom);
        const int none = int(TableView::ScrollPosition::None);
        // 100 rows of 44 in 667: the offset runs from 0 to 3733.
        QTest::newRow("to the top") << 20 << top << 0 << 880;
        // Row 20 starts at 20 * 44 = 880. Middle puts its centre, 902, half the view down (333,
        // rounded down): 902 - 333 = 569. Bottom puts its end, 924, at the view's bottom: 924 -
        // 667 = 257.
        QTest::newRow("to the middle") << 20 << middle << 0 << 880 + 22 - 333;
        QTest::newRow("to the bottom") << 20 << bottom << 0 << 880 + 44 - 667;
        // Row 99 at the top would need 4356, past the last offset 3733, so it is clamped. Row 2 at
        // the bottom would need 132 - 667, below 0, so it gets 0.
        QTest::newRow("to the top, clamped at the end") << 99 << top << 0 << 3733;
        QTest::newRow("to the bottom, clamped at the start") << 2 << bottom << 500 << 0;
        // None scrolls only if the row is out of view. From 0 (view 0 to 667) row 20 is below, so
        // it is brought to the bottom (257). From 2000 it is above, so to the top (880). From 700
        // (view 700 to 1367) it already shows, and the offset stays.
        QTest::newRow("only as far as needed, below") << 20 << none << 0 << 880 + 44 - 667;
        QTest::newRow("only as far as needed, above") << 20 << none << 2000 << 880;
        QTest::newRow("not at all when in view") << 20 << none << 700 << 700;
    }
    void scrollingToARow()
    {
        QFETCH(int, row);
        QFETCH(int, position);
        QFETCH(int, startOffset);
        QFETCH(int, offset);
        TableHost host;
        host.rows.rows = { 100 };
        host.table->reloadData();
        host.table->setContentOffset(QPoint(0, startOffset), false);
        host.table->scrollToRowAtIndexPath({ 0, row }, TableView::ScrollPosition(position), false);
        QCOMPARE(host.table->contentOffset().y(), offset);
        TableViewCell* cell = host.table->cellForRowAtIndexPath({ 0, row });
        QVERIFY(cell);
        // Laid-out and shown positions, as the screens' frame helpers read them.
        QCOMPARE(ViewFrame::screenY(cell), row * 44);
        // Laid-out y is the content position; viewed y subtracts the offset, e.g. row 20 at the
        // top gives 880 - 880 = 0.
        QCOMPARE(ViewFrame::screenViewY(cell), row * 44 - offset);
    }

    void dragsMoveTheContent_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("startOffset"); // set in code before the drag
        QTest::addColumn<bool>("bounces");
        QTest::addColumn<bool>("scrollEnabled");
        QTest::addColumn<int>("dy");
        QTest::addColumn<int>("released"); // offset when the finger leaves
        QTest::addColumn<int>("resting"); // offset once the table has settled
        QTest::addColumn<QStringList>("calls");
        // plain is a drag that ends in range; still is a drag whose offset never changed;
        // springing is a release out of range followed by an animated return, logged as
        // didEndDragging(1), didScroll, didEndDecelerating.
        const QStringList plain { "willBeginDragging", "didScroll", "didEndDragging(0)" };
        const QStringList still { "willBeginDragging", "didEndDragging(0)" };
        const QStringList springing { "willBeginDragging", "didScroll", "didEndDragging(1)", "didScroll",
                                      "didEndDecelerating" };
        // 50 rows of 44 in 667: the offset runs from 0 to 1533.
        QTest::newRow("up within the content") << 50 << 0 << true << true << -200 << 200 << 200 << plain;
        // Here overscroll follows the finger fully: 100 down from 0 gives -100, and 100 up from
        // 1533 gives 1633.
        QTest::newRow("down past the top springs back") << 50 << 0 << true << true << 100 << -100 << 0 << springing;
        QTest::newRow("up past the end springs back")
            << 50 << 1533 << true << true << -100 << 1633 << 1533 << springing;
        QTest::newRow("held at the top without bounces") << 50 << 0 << false << true << 100 << 0 << 0 << still;
        // Three rows are 132 tall, less than the view, so the only resting offset is 0; with
        // bounces any drag moves and springs back.
        QTest::newRow("a short table drags down") << 3 << 0 << true << true << 50 << -50 << 0 << springing;
        QTest::newRow("a short table drags up") << 3 << 0 << true << true << -50 << 50 << 0 << springing;
        QTest::newRow("a short table does not move without bounces")
            << 3 << 0 << false << true << -50 << 0 << 0 << still;
        // An offset of 300 set in code stays beyond the short content until a drag. With bounces
        // the drag starts from 300, reaches 320 and springs to 0. Without bounces it is clamped to
        // 0 at once, a change still logged as didScroll.
        QTest::newRow("a code offset past short content springs back on the next drag")
            << 3 << 300 << true << true << -20 << 320 << 0 << springing;
        QTest::newRow("a code offset past short content is clamped while dragging without bounces")
            << 3 << 300 << false << true << -20 << 0 << 0 << plain;
        // With scrolling disabled the drag is ignored and nothing is logged.
        QTest::newRow("scrolling turned off") << 50 << 0 << true << false << -200 << 0 << 0 << QStringList();
    }
    void dragsMoveTheContent()
    {
        QFETCH(int, rows);
        QFETCH(int, startOffset);
        QFETCH(bool, bounces);
        QFETCH(bool, scrollEnabled);
        QFETCH(int, dy);
        QFETCH(int, released);
        QFETCH(int, resting);
        QFETCH(QStringList, calls);
        TableHost host;
        host.rows.rows = { rows };
        host.table->setBounces(bounces);
        host.table->setScrollEnabled(scrollEnabled);
        host.table->reloadData();
        host.table->setContentOffset(QPoint(0, startOffset), false);
        // A code offset stays put until the finger comes.
        Scheduler::shared().advance(1000);
        QCOMPARE(host.table->contentOffset().y(), startOffset);

        // Logging starts after setup, so only the drag's calls are compared.
        host.rows.logScrolls = true;
        dragTable(host.table, dy);
        QCOMPARE(host.table->contentOffset().y(), released);
        // One animation period is enough for any spring-back.
        Scheduler::shared().advance(TableView::ScrollAnimationMs);
        QCOMPARE(host.table->contentOffset().y(), resting);
        QCOMPARE(host.rows.log, calls);
        QVERIFY(!host.table->isDragging());
        QVERIFY(!host.table->isDecelerating());
        // A drag must never select the row it began on.
        QCOMPARE(host.table->indexPathForSelectedRow(), std::nullopt);
    }

    void aDragThatLeavesTheTableStillEnds()
    {
        // The row the finger went down on leaves the view while the finger is outside the table; it
        // must not take the rest of the touch with it.
        TableHost host;
        // A table 300 tall, so the finger soon goes below it.
        host.table->setGeometry(0, 0, 375, 300);
        host.rows.dequeues = false;
        host.rows.identifier = [](const IndexPath&) { return QString(); };
        host.table->reloadData();
        QWindow* window = host.window->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, QPoint(8, 22));
        for (int y : { 100, 200, 300, 400, 500 }) {
            QTest::mouseMove(window, QPoint(8, y));
            // Posted deferred deletions run after each move, so any cell the table discards while
            // scrolling is destroyed before the next event, including the one the press landed on.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The finger travelled 500 - 22 = 478 down and the offset followed all of it to -478; row
        // 0 (0 to 44) is outside the view from -478 to -178.
        QCOMPARE(host.table->contentOffset().y(), 22 - 500);
        QCOMPARE(host.table->cellForRowAtIndexPath({ 0, 0 }), nullptr);
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(8, 500));
        QVERIFY(!host.table->isDragging());
        // The release still reaches the table and ends the drag as one that will settle.
        QCOMPARE(host.rows.log.last(), QStringLiteral("didEndDragging(1)"));
        Scheduler::shared().advance(TableView::ScrollAnimationMs);
        QCOMPARE(host.table->contentOffset().y(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(host.table->viewport()->findChildren<TableViewCell*>().size(), 7); // rows 0..6 in 300 pt
    }

    // Fling -----------------------------------------------------------------------------------------

    void aFlingCarriesOnAndComesToRest_data()
    {
        QTest::addColumn<int>("startOffset");
        QTest::addColumn<bool>("bounces");
        QTest::addColumn<int>("dy"); // the finger's way, in four steps
        QTest::addColumn<int>("stepMs");
        QTest::addColumn<int>("restMin");
        QTest::addColumn<int>("restMax");
        QTest::addColumn<bool>("pastAnEnd");
        QTest::addColumn<QStringList>("calls");
        // 2,000 rows of 44 in 667: the offset runs from 0 to 87333. The finger's speed is taken over the
        // last 100 ms of its way: 100 pt in four steps of 25 ms is 1 pt/ms, which slowing by 0.998 a
        // millisecond carries the content on 1 / -ln 0.998 = 499.5 pt, less the little left below 5 pt/s.
        const int end = 2000 * 44 - 667;
        const QStringList still { "willBeginDragging", "didScroll", "didEndDragging(0)" };
        const QStringList flings { "willBeginDragging", "didScroll", "didEndDragging(1)", "didScroll",
                                   "didEndDecelerating" };
        // With stepMs 100 the last step moves 4 pt in 100 ms, 40 pt/s, under 50 pt/s, so the
        // offset stays at 40000 + 16.
        QTest::newRow("slower than 50 pt/s stays where let go")
            << 40000 << true << -16 << 100 << 40016 << 40016 << false << still;
        QTest::newRow("1,000 pt/s goes on about 500 pt")
            << 40000 << true << -100 << 25 << 40100 + 490 << 40100 + 500 << false << flings;
        // 400 pt in 100 ms is 4 pt/ms: four times 499.5 is 1998, less the tail, within 1985 to
        // 2000.
        QTest::newRow("4,000 pt/s goes four times as far")
            << 40000 << true << -400 << 25 << 40400 + 1985 << 40400 + 2000 << false << flings;
        // A finger moving down moves the offset up: 40000 - 100 = 39900, then 490 to 500 less.
        QTest::newRow("downwards the same way")
            << 40000 << true << 100 << 25 << 39900 - 500 << 39900 - 490 << false << flings;
        // From 300 the drag reaches 200, and about 500 more would cross 0, so the content
        // overshoots and returns to exactly 0; the next row mirrors this at 87333.
        QTest::newRow("into the top: past it and back") << 300 << true << 100 << 25 << 0 << 0 << true << flings;
        QTest::newRow("into the end: past it and back")
            << end - 300 << true << -100 << 25 << end << end << true << flings;
        // Without bounces the fling still runs and is logged as one, but stops at the end without
        // overshooting.
        QTest::newRow("into the end without bounces: stops there")
            << end - 300 << false << -100 << 25 << end << end << false << flings;
    }
    void aFlingCarriesOnAndComesToRest()
    {
        QFETCH(int, startOffset);
        QFETCH(bool, bounces);
        QFETCH(int, dy);
        QFETCH(int, stepMs);
        QFETCH(int, restMin);
        QFETCH(int, restMax);
        QFETCH(bool, pastAnEnd);
        QFETCH(QStringList, calls);
        TableHost host;
        host.rows.rows = { 2000 };
        host.table->setBounces(bounces);
        host.table->reloadData();
        host.table->setContentOffset(QPoint(0, startOffset), false);
        host.rows.logScrolls = true;
        QSignalSpy moved(host.table, &TableView::contentOffsetChanged);

        // Starts low (600) for upward drags and high (100) for downward ones, so a whole 400 pt
        // way stays inside the 667 view.
        dragFinger(host.table->viewport(), QPoint(8, dy < 0 ? 600 : 100), QPoint(0, dy), stepMs);
        // The finger's full way shows in the offset at release, e.g. 40000 - (-100) = 40100.
        QCOMPARE(host.table->contentOffset().y(), startOffset - dy);
        QVERIFY(!host.table->isDragging());
        const bool flung = calls.contains("didEndDecelerating");
        // Only rows whose calls end in didEndDecelerating are still moving right after release.
        QCOMPARE(host.table->isDecelerating(), flung);
        int waited = 0;
        while (host.table->isDecelerating() && waited < 10000) {
            Scheduler::shared().advance(16);
            waited += 16;
        }
        QVERIFY2(waited < 4000, qPrintable(QString::number(waited)));
        const int rest = host.table->contentOffset().y();
        QVERIFY2(rest >= restMin && rest <= restMax, qPrintable(QString::number(rest)));
        // Once at rest, the offset holds for another second.
        Scheduler::shared().advance(1000);
        QCOMPARE(host.table->contentOffset().y(), rest);

        int lowest = rest;
        int highest = rest;
        for (const QList<QVariant>& signal : std::as_const(moved)) {
            lowest = qMin(lowest, signal.first().toPoint().y());
            highest = qMax(highest, signal.first().toPoint().y());
        }
        // Overshoot is judged from every offset the table signalled, against 0 and 87333.
        QCOMPARE(lowest < 0 || highest > 2000 * 44 - 667, pastAnEnd);
        QCOMPARE(host.rows.log, calls);
        QCOMPARE(host.table->indexPathForSelectedRow(), std::nullopt);
    }

    // A touch stops the table where it is. Content flinging after a drag keeps the whole touch: no tap
    // on the row or on a control in it. An offset moving in code just stops: a control still takes
    // its tap, though the row is not selected.
    void aTouchStopsTheTable_data()
    {
        QTest::addColumn<bool>("flinging"); // else moving to an offset set in code
        QTest::addColumn<bool>("onSwitch");
        QTest::newRow("flinging, on a row") << true << false;
        QTest::newRow("flinging, on a switch in a row") << true << true;
        QTest::newRow("moving in code, on a row") << false << false;
        QTest::newRow("moving in code, on a switch in a row") << false << true;
    }
    void aTouchStopsTheTable()
    {
        QFETCH(bool, flinging);
        QFETCH(bool, onSwitch);
        int toggles = 0;
        TableHost host;
        host.rows.rows = { 2000 };
        // Adds one Switch per cell and skips cells that already carry one, so a cell configured
        // again gets no second switch; each value change counts in toggles.
        host.rows.configure = [&toggles](TableView*, const IndexPath&, ProbeCell* cell) {
            if (cell->findChild<Switch*>())
                return;
            auto* toggle = new Switch(cell->contentView());
            toggle->move(300, 6);
            toggle->show();
            QObject::connect(toggle, &Switch::valueChanged, [&toggles] { ++toggles; });
        };
        host.table->reloadData();
        host.table->setContentOffset(QPoint(0, 40000), false);
        // Flinging: 400 pt in 100 ms from 40000 leaves 40400 at 4 pt/ms. Otherwise: an animated
        // move toward 42000.
        if (flinging)
            dragFinger(host.table->viewport(), QPoint(8, 600), QPoint(0, -400), 25);
        else
            host.table->setContentOffset(QPoint(0, 42000), true);
        // After 100 ms either motion is still running, past 40400 and short of 45000 or 42000.
        Scheduler::shared().advance(100);
        QCOMPARE(host.table->isDecelerating(), flinging);
        const int caught = host.table->contentOffset().y();
        QVERIFY(caught > 40400 && caught < (flinging ? 45000 : 42000));
        host.rows.log.clear();

        // Takes the row 300 pt down the view: its content y is caught + 300, and its rect shifted
        // by -caught gives viewport coordinates.
        const IndexPath row = *host.table->indexPathForRowAtPoint(QPoint(100, caught + 300));
        const QRect inView = host.table->rectForRowAtIndexPath(row).translated(0, -caught);
        // On the switch: x 325 at the row's vertical middle (22 of 44); otherwise the row's
        // centre; mapped into the window for a window-level press.
        const QPoint at = host.table->viewport()->mapTo(host.window.get(),
                                                        onSwitch ? QPoint(325, inView.top() + 22) : inView.center());
        QWindow* window = host.window->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        // The press halts either motion and leaves the row unhighlighted.
        QVERIFY(!host.table->isDecelerating());
        QVERIFY(!host.table->cellForRowAtIndexPath(row)->isHighlighted());
        Scheduler::shared().advance(1000);
        QCOMPARE(host.table->contentOffset().y(), caught);
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        Scheduler::shared().advance(1000);
        QCOMPARE(host.table->contentOffset().y(), caught);
        QCOMPARE(host.rows.log, QStringList());
        // The switch took the tap only when the motion was driven by code; a fling's touch reaches
        // nothing, and in every case the log stays empty.
        QCOMPARE(toggles, !flinging && onSwitch ? 1 : 0);

        // At rest, the next touch is a tap again.
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        // A click at rest reaches the switch in both cases, adding one toggle, or selects the row
        // when off the switch; a tap on the switch never selects.
        QCOMPARE(toggles, onSwitch ? (flinging ? 1 : 2) : 0);
        QCOMPARE(host.table->indexPathForSelectedRow(), onSwitch ? std::nullopt : std::optional<IndexPath>(row));
    }

    void theScrollIndicatorShowsWhileScrolling()
    {
        TableHost host;
        host.rows.rows = { 50 };
        host.table->reloadData();
        // Found by object name among the viewport's descendants; hidden before any scrolling.
        auto* indicator = host.table->viewport()->findChild<QWidget*>(QStringLiteral("scrollIndicator"));
        QVERIFY(indicator);
        QVERIFY(!indicator->isVisible());
        // The false argument leaves the finger down, which is why the release below is sent by
        // hand.
        dragTable(host.table, -300, false);
        QVERIFY(indicator->isVisible());
        // Over the rows, at the right edge, taking no width from them.
        QCOMPARE(host.table->viewport()->children().last(), indicator);
        // It sits between x 365 and 375, while row 10 keeps the full 375 width.
        QVERIFY(indicator->geometry().right() < 375 && indicator->x() > 365);
        QCOMPARE(host.table->cellForRowAtIndexPath({ 0, 10 })->width(), 375);
        Scheduler::shared().advance(2000); // still held: still shown
        QVERIFY(indicator->isVisible());
        QTest::mouseRelease(host.window->windowHandle(), Qt::LeftButton, {},
                            host.table->viewport()->mapTo(host.window.get(), QPoint(8, 183)));
        // One second after release the indicator is hidden again.
        Scheduler::shared().advance(1000);
        QVERIFY(!indicator->isVisible());

        // With the indicator turned off, it stays hidden through a whole drag.
        host.table->setShowsVerticalScrollIndicator(false);
        dragTable(host.table, -100);
        QVERIFY(!indicator->isVisible());
    }

    void theWheelScrollsWithinTheContent()
    {
        TableHost host;
        host.rows.rows = { 50 };
        host.table->reloadData();
        // Sends a QWheelEvent straight to the viewport, with angle as the vertical angleDelta;
        // negative moves toward later rows.
        auto wheel = [&](int angle) {
            QWheelEvent event(QPointF(100, 100), host.table->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
                              QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(host.table->viewport(), &event);
        };
        wheel(-120);
        const int step = host.table->contentOffset().y();
        QVERIFY(step > 0);
        // Two notches back after one notch down would pass the top; the wheel clamps at 0 instead
        // of bouncing.
        wheel(120 * 2);
        QCOMPARE(host.table->contentOffset().y(), 0);
        // A huge turn clamps at the last offset, 2200 - 667 = 1533.
        wheel(-120 * 1000);
        QCOMPARE(host.table->contentOffset().y(), 50 * 44 - 667);
        // With scrolling disabled the wheel is ignored.
        host.table->setScrollEnabled(false);
        wheel(120);
        QCOMPARE(host.table->contentOffset().y(), 50 * 44 - 667);
    }

    // Pull to refresh -------------------------------------------------------------------------------

    void pullingRunsTheRefreshOnce_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("startOffset");
        QTest::addColumn<int>("pull");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("runs");
        QTest::newRow("80 pt at the top") << 20 << 0 << 80 << "" << 1;
        QTest::newRow("80 pt on an empty table") << 0 << 0 << 80 << "" << 1;
        // 40 and 60 pt do not trigger and 80 does, so the trigger lies past 60.
        QTest::newRow("40 pt at the top") << 20 << 0 << 40 << "" << 0;
        QTest::newRow("60 pt at the top") << 20 << 0 << 60 << "" << 0;
        // From 200, 80 pt of pull only reaches 120 and never passes the top.
        QTest::newRow("80 pt from offset 200") << 20 << 200 << 80 << "" << 0;
        QTest::newRow("80 pt during a refresh") << 20 << 0 << 80 << "refreshing" << 0;
        QTest::newRow("80 pt once the target is gone") << 20 << 0 << 80 << "target gone" << 0;
    }
    void pullingRunsTheRefreshOnce()
    {
        QFETCH(int, rows);
        QFETCH(int, startOffset);
        QFETCH(int, pull);
        QFETCH(QString, setting);
        QFETCH(int, runs);
        TableHost host;
        host.rows.rows = { rows };
        host.table->reloadData();
        auto* refresh = new PullToRefresh(host.table);
        // Owned by the test, so the "target gone" row can destroy it before the pull.
        auto target = std::make_unique<QObject>();
        int ran = 0;
        refresh->setRefreshingTarget(target.get(), [&] { ++ran; });
        // beginRefreshing runs the action itself and scrolls the header into view at -Height, so
        // ran is reset before the pull is counted.
        if (setting == "refreshing") {
            refresh->beginRefreshing();
            Scheduler::shared().advance(TableView::ScrollAnimationMs);
            QCOMPARE(host.table->contentOffset().y(), -PullToRefresh::Height);
            ran = 0;
        } else if (setting == "target gone") {
            target.reset();
        }
        // Applied after any refresh setup; 0 leaves the offset untouched.
        if (startOffset)
            host.table->setContentOffset(QPoint(0, startOffset), false);

        dragTable(host.table, pull);
        // The action has run by the time the drag returns, before any animation.
        QCOMPARE(ran, runs);
        Scheduler::shared().advance(TableView::ScrollAnimationMs);
        // A refresh is expected after a pull that ran the action or when one was already running;
        // a pull during a refresh neither runs the action again nor ends it. From 200 the table
        // rests at 200 - 80 = 120, within range.
        const bool refreshing = runs > 0 || setting == "refreshing";
        QCOMPARE(refresh->isRefreshing(), refreshing);
        // A refresh keeps the header in view; otherwise the table springs back.
        QCOMPARE(host.table->contentOffset().y(), refreshing ? -PullToRefresh::Height : qMax(0, startOffset - pull));
        QCOMPARE(ran, runs);
    }

    void endingARefreshHidesTheHeader()
    {
        TableHost host;
        host.table->reloadData();
        auto* refresh = new PullToRefresh(host.table);
        int ran = 0;
        refresh->setRefreshingTarget(host.window.get(), [&] { ++ran; });
        refresh->endRefreshing(); // idle: nothing to end
        QCOMPARE(host.table->contentOffset().y(), 0);

        // A 100 pt pull runs the action, switches the state text and leaves the table at -60 with
        // the header showing.
        dragTable(host.table, 100);
        QCOMPARE(ran, 1);
        QCOMPARE(refresh->stateText(), QStringLiteral("正在刷新..."));
        Scheduler::shared().advance(TableView::ScrollAnimationMs);
        QCOMPARE(host.table->contentOffset().y(), -60);
        // The header sits above row 0.
        QCOMPARE(refresh->geometry(), QRect(0, 0, 375, 60));
        QCOMPARE(host.table->cellForRowAtIndexPath({ 0, 0 })->y(), 60);

        QSignalSpy moved(host.table, &TableView::contentOffsetChanged);
        // Ending turns refreshing off at once, but the header hides by animation: 100 ms before
        // HideMs the offset is still negative, at HideMs it is 0, with several offset changes in
        // between.
        refresh->endRefreshing();
        QVERIFY(!refresh->isRefreshing());
        Scheduler::shared().advance(PullToRefresh::HideMs - 100);
        QVERIFY(host.table->contentOffset().y() < 0);
        Scheduler::shared().advance(100);
        QCOMPARE(host.table->contentOffset().y(), 0);
        QVERIFY(moved.size() > 2);
        QCOMPARE(refresh->stateText(), QStringLiteral("下拉刷新"));

        // Pulled again, the header asks to be let go once past 60 points.
        dragTable(host.table, 40, false);
        QCOMPARE(refresh->stateText(), QStringLiteral("下拉刷新"));
        QTest::mouseRelease(host.window->windowHandle(), Qt::LeftButton, {},
                            host.table->viewport()->mapTo(host.window.get(), QPoint(8, 353)));
        // Held at 90 the text switches, and releasing there runs the action a second time.
        dragTable(host.table, 90, false);
        QCOMPARE(refresh->stateText(), QStringLiteral("松开立即刷新"));
        QTest::mouseRelease(host.window->windowHandle(), Qt::LeftButton, {},
                            host.table->viewport()->mapTo(host.window.get(), QPoint(8, 378)));
        QCOMPARE(ran, 2);
    }

    void beginRefreshingActsLikeAPull()
    {
        TableHost host;
        host.table->reloadData();
        // Starts scrolled to 300, so the move to -60 on beginRefreshing is a real change.
        host.table->setContentOffset(QPoint(0, 300), false);
        auto* refresh = new PullToRefresh(host.table);
        int ran = 0;
        refresh->setRefreshingTarget(host.window.get(), [&] {
            ++ran;
            // An action that finishes at once ends the refresh from inside it.
            if (ran == 2)
                refresh->endRefreshing();
        });
        refresh->beginRefreshing();
        refresh->beginRefreshing(); // already refreshing
        QCOMPARE(ran, 1);
        // Like a pull, beginning scrolls the header into view after one animation.
        Scheduler::shared().advance(TableView::ScrollAnimationMs);
        QCOMPARE(host.table->contentOffset().y(), -60);
        refresh->endRefreshing();
        Scheduler::shared().advance(PullToRefresh::HideMs);
        QCOMPARE(host.table->contentOffset().y(), 0);

        // The second run ends the refresh from inside the action, so after this pull nothing is
        // refreshing and the table springs back to 0.
        dragTable(host.table, 100);
        QCOMPARE(ran, 2);
        QVERIFY(!refresh->isRefreshing());
        Scheduler::shared().advance(TableView::ScrollAnimationMs);
        QCOMPARE(host.table->contentOffset().y(), 0);
    }

private:
    // Created in init and reset in cleanup for every test.
    std::unique_ptr<TestEnvironment> m_env;
};

// Generates main(), which runs each private slot as a test, with init and cleanup around every one
// and each _data slot feeding rows to its test.
QTEST_MAIN(TestTableScrolling)
#include "tst_table_scrolling.moc"
