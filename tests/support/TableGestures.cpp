/*
 * Drives taps and drags by sending mouse events to the top-level window at points mapped from
 * viewport or widget coordinates. Each gesture first needs a shown window and stops the run with
 * qFatal when there is none.
 */
#include "TableGestures.h"

#include "platform/Scheduler.h"
#include "platform/ui/TableView.h"

#include <QTest>
#include <QWindow>

namespace {

QWindow* windowOf(TableView* table)
{
    QWindow* window = table->window()->windowHandle();
    if (!window)
        qFatal("TableGestures: the table is not in a shown window");
    return window;
}

QPoint inWindow(TableView* table, const QPoint& viewportPoint)
{
    return table->viewport()->mapTo(table->window(), viewportPoint);
}

} // namespace

void tapRow(TableView* table, const IndexPath& path)
{
    table->scrollToRowAtIndexPath(path, TableView::ScrollPosition::None, false);
    // rectForRowAtIndexPath is in content coordinates, so subtracting the content offset gives
    // viewport coordinates, which inWindow then maps to the window.
    const QRect row = table->rectForRowAtIndexPath(path).translated(-table->contentOffset());
    QTest::mouseClick(windowOf(table), Qt::LeftButton, {}, inWindow(table, row.center()));
}

void dragTable(TableView* table, int dy, bool release)
{
    // Called only for its check, so a table outside a shown window fails under this function's
    // message.
    windowOf(table);
    // The start centres the stroke: a height of 600 and dy of 200 start at 200 and end at 400, and
    // a dy of 800 clamps the start to 1.
    const int height = table->viewport()->height();
    // Near the left edge, where rows rarely keep controls; the whole stroke stays inside the table.
    const int startY = qBound(1, (height - dy) / 2, height - 2);
    dragFinger(table->viewport(), QPoint(8, startY), QPoint(0, dy), 0, release);
}

void dragFinger(QWidget* widget, const QPoint& from, const QPoint& by, int stepMs, bool release)
{
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    if (!window)
        qFatal("dragFinger: the widget is not in a shown window");
    const QPoint start = widget->mapTo(top, from);
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    constexpr int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        if (stepMs > 0)
            Scheduler::shared().advance(stepMs);
        QTest::mouseMove(window, start + by * i / steps);
    }
    if (release)
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + by);
}

char* toString(const IndexPath& path)
{
    // QTest::toString returns a new[] buffer, which QCOMPARE frees after printing.
    return QTest::toString(QStringLiteral("(%1, %2)").arg(path.section).arg(path.row));
}
