#include "TableGestures.h"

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
    const QRect row = table->rectForRowAtIndexPath(path).translated(-table->contentOffset());
    QTest::mouseClick(windowOf(table), Qt::LeftButton, {}, inWindow(table, row.center()));
}

void dragTable(TableView* table, int dy, bool release)
{
    QWindow* window = windowOf(table);
    const int height = table->viewport()->height();
    // Near the left edge, where rows rarely keep controls; the whole stroke stays inside the table.
    const int x = 8;
    const int startY = qBound(1, (height - dy) / 2, height - 2);
    QTest::mousePress(window, Qt::LeftButton, {}, inWindow(table, QPoint(x, startY)));
    constexpr int steps = 4;
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, inWindow(table, QPoint(x, startY + dy * i / steps)));
    if (release)
        QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow(table, QPoint(x, startY + dy)));
}

char* toString(const IndexPath& path)
{
    return QTest::toString(QStringLiteral("(%1, %2)").arg(path.section).arg(path.row));
}
