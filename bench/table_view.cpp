// Table cost: TableView with dequeued value-1 rows (title, detail, disclosure, 61 pt) against a bare
// QListView on a QStringListModel (one line per row), both offscreen at 375 x 667, in one run.
// At 250 and 2,000 rows: data in (reloadData / setStringList) to the end of the first full paint
// (grab()), the per-row cost (T2000 - T250) / 1750, and a scroll to the end painting each viewport.
// A fling down the whole 2,000-row table (strokes of 300 pt in 60 ms, each let go and left to come
// to rest, until the end), each frame of the flings painted, against a QListView with rows as tall
// scrolled through the very same offsets, painting each: the cost per frame painted.
// Rounds alternate the two views; medians and table/list ratios are printed.
#include "platform/Scheduler.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewAnimation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Both views and their hosts take this size, so each lays out the same viewport. kRounds and
// kFlingRounds are odd, so median() picks the true middle round: index 7 of 15 and index 2 of 5.
constexpr QSize kScreen(375, 667);
constexpr int kRounds = 15;
constexpr int kFlingRounds = 5;
// The table's delegate returns this height for every row, and TallRows gives every list row the
// same height. The fling list therefore spans the same content as the table, so the table's
// recorded offsets land on the same rows.
constexpr int kRowHeight = 61;

// One object serves as both data source and delegate for a single section. The row count comes
// from titles while cells also index details by the same row, so both lists must be equally long.
struct Rows final : TableViewDataSource, TableViewDelegate
{
    QStringList titles;
    QStringList details;

    int numberOfRowsInSection(TableView*, int) override { return int(titles.size()); }
    std::optional<int> heightForRowAtIndexPath(TableView*, const IndexPath&) override { return kRowHeight; }
    // Asks the table for a reused cell under the "device" identifier. Only when none comes back
    // does it build a Value1 cell and set the disclosure accessory, once per built cell. Reused
    // cells only get both texts replaced.
    TableViewCell* cellForRowAtIndexPath(TableView* table, const IndexPath& path) override
    {
        TableViewCell* cell = table->dequeueReusableCell(QStringLiteral("device"));
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Value1, QStringLiteral("device"));
            cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        }
        cell->textLabel()->setText(titles[path.row]);
        cell->detailTextLabel()->setText(details[path.row]);
        return cell;
    }
};

// Row i is pattern.arg(i). arg fills every %1, so the list pattern "…%1    192.168.0.%1" puts the
// same number in both places, for example 7 and 7 for row 7.
QStringList lines(int count, const QString& pattern)
{
    QStringList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list << pattern.arg(i);
    return list;
}

// Converts nanoseconds to milliseconds as a double, so spans under a millisecond keep their
// fraction.
double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// firstPaint covers data in to the first full grab. scroll is the whole scroll loop. viewports
// counts the grabs in that loop, so scroll / viewports is the cost per painted viewport.
struct Timings
{
    double firstPaint = 0;
    double scroll = 0;
    int viewports = 0;
};

// Each call builds its own host, data and table; the table is a child of host and goes away with
// it on return. processEvents runs the show-time work before the timer starts, so only reloadData
// and the first grab are timed.
Timings measureTable(int count)
{
    QWidget host;
    host.resize(kScreen);
    Rows rows;
    rows.titles = lines(count, QStringLiteral("设备 %1"));
    rows.details = lines(count, QStringLiteral("192.168.0.%1"));
    auto* table = new TableView(TableView::Style::Plain, &host);
    table->setGeometry(host.rect());
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    host.show();
    QCoreApplication::processEvents();

    Timings timings;
    QElapsedTimer timer;
    timer.start();
    table->reloadData();
    table->grab();
    timings.firstPaint = msSince(timer);

    // end is the largest content offset. The loop starts one viewport down, steps a viewport at a
    // time and clamps the last step to end; the bound end + height lets that last partial page
    // run. With a 667 viewport and 122,000 of content, end is 121,333, and step 182 (121,394) is
    // clamped to it, giving 182 viewports.
    const int end = table->contentSize().height() - table->viewport()->height();
    timer.restart();
    for (int y = table->viewport()->height(); y < end + table->viewport()->height(); y += table->viewport()->height()) {
        table->setContentOffset(QPoint(0, qMin(y, end)), false);
        // Layouts that text changes on shown cells asked for, as the event loop would run them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        table->grab();
        ++timings.viewports;
    }
    timings.scroll = msSince(timer);
    return timings;
}

// Mirrors measureTable for a QListView. With no frame and no scroll bar the viewport fills the
// host. ScrollPerPixel makes scroll bar values pixels, so the loop can step by viewport height.
// The string list is built before the timer, so only setStringList through the first grab is
// timed.
Timings measureList(int count)
{
    QWidget host;
    host.resize(kScreen);
    QStringListModel model;
    auto* view = new QListView(&host);
    view->setGeometry(host.rect());
    view->setFrameShape(QFrame::NoFrame);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setModel(&model);
    host.show();
    QCoreApplication::processEvents();
    const QStringList list = lines(count, QStringLiteral("设备 %1    192.168.0.%1"));

    Timings timings;
    QElapsedTimer timer;
    timer.start();
    model.setStringList(list);
    // What the view's delayed layout would do before its first paint.
    view->doItemsLayout();
    view->grab();
    timings.firstPaint = msSince(timer);

    // Under ScrollPerPixel the bar's maximum is the last pixel offset, so this loop has the same
    // shape and clamping as the table's.
    QScrollBar* bar = view->verticalScrollBar();
    const int page = view->viewport()->height();
    timer.restart();
    for (int y = page; y < bar->maximum() + page; y += page) {
        bar->setValue(qMin(y, bar->maximum()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        view->grab();
        ++timings.viewports;
    }
    timings.scroll = msSince(timer);
    return timings;
}

// A finger on the table, as the window would hand it on.
void finger(TableView* table, QEvent::Type type, const QPointF& at)
{
    // Builds a mouse event at a viewport-local point, with its window and global positions mapped
    // from that point. The causing button is LeftButton for press and release and NoButton for a
    // move. The held buttons are LeftButton except on release. sendEvent delivers it at once, not
    // through the queue.
    QWidget* viewport = table->viewport();
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, viewport->mapTo(viewport->window(), at), viewport->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &event);
}

// ms sums only the per-frame spans. offsets records the content offset after each painted frame,
// and flingList replays them.
struct Fling
{
    double ms = 0;
    std::vector<int> offsets; // one per frame painted
};

// Each stroke presses at (100, 500), moves up 75 pt four times 15 ms apart on the scheduler clock,
// then releases 300 pt up. Every frame while the table decelerates is timed: advancing the clock a
// frame, posted layouts and the grab. Strokes repeat until the offset reaches end. Setup and
// strokes are untimed.
Fling flingTable(int count)
{
    QWidget host;
    host.resize(kScreen);
    Rows rows;
    rows.titles = lines(count, QStringLiteral("设备 %1"));
    rows.details = lines(count, QStringLiteral("192.168.0.%1"));
    auto* table = new TableView(TableView::Style::Plain, &host);
    table->setGeometry(host.rect());
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    host.show();
    QCoreApplication::processEvents();
    table->reloadData();
    table->grab();

    Fling fling;
    QElapsedTimer timer;
    const int end = table->contentSize().height() - table->viewport()->height();
    Scheduler& clock = Scheduler::shared();
    while (table->contentOffset().y() < end) {
        const QPointF from(100, 500);
        finger(table, QEvent::MouseButtonPress, from);
        for (int step = 1; step <= 4; ++step) {
            clock.advance(15);
            finger(table, QEvent::MouseMove, from - QPointF(0, 75 * step));
        }
        finger(table, QEvent::MouseButtonRelease, from - QPointF(0, 300));
        // A release that starts no deceleration would leave the offset still, and the outer loop
        // would never end, so the fling stops here.
        if (!table->isDecelerating())
            break;
        while (table->isDecelerating()) {
            timer.start();
            clock.advance(ViewAnimation::FrameMs);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            table->grab();
            fling.ms += msSince(timer);
            fling.offsets.push_back(table->contentOffset().y());
        }
    }
    return fling;
}

// Keeps the default width but forces every row to kRowHeight, so the list's content height matches
// the table's.
class TallRows final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight);
    }
};

// Replays the table's recorded offsets through the scroll bar, doing the same posted layouts and
// grab per frame. Only the frame loop is timed, and its total is returned.
double flingList(int count, const std::vector<int>& offsets)
{
    QWidget host;
    host.resize(kScreen);
    QStringListModel model(lines(count, QStringLiteral("设备 %1    192.168.0.%1")));
    auto* view = new QListView(&host);
    view->setGeometry(host.rect());
    view->setFrameShape(QFrame::NoFrame);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Uniform item sizes let the view take one row's size for all rows instead of asking the
    // delegate for each.
    view->setUniformItemSizes(true);
    view->setItemDelegate(new TallRows(view));
    view->setModel(&model);
    host.show();
    QCoreApplication::processEvents();
    view->doItemsLayout();
    view->grab();

    QScrollBar* bar = view->verticalScrollBar();
    QElapsedTimer timer;
    timer.start();
    for (int y : offsets) {
        bar->setValue(y);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        view->grab();
    }
    return msSince(timer);
}

// Sorts a copy and returns the element at size / 2, which for an even count is the upper of the
// two middle values.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    // Runs offscreen unless the environment already names a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // Warm up fonts, pictures and both code paths once.
    measureTable(250);
    measureList(250);

    std::vector<double> tablePaint250, tablePaint2000, listPaint250, listPaint2000;
    std::vector<double> tableScroll, listScroll, tableScrollPerView, listScrollPerView;
    int tableViews = 0, listViews = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Alternate which view goes first, so drift on the machine falls on both alike.
        const bool tableFirst = round % 2 == 0;
        for (int pass = 0; pass < 2; ++pass) {
            // Even rounds run the table on pass 0 and the list on pass 1; odd rounds run them the
            // other way round.
            if ((pass == 0) == tableFirst) {
                tablePaint250.push_back(measureTable(250).firstPaint);
                const Timings big = measureTable(2000);
                tablePaint2000.push_back(big.firstPaint);
                tableScroll.push_back(big.scroll);
                tableScrollPerView.push_back(big.scroll / big.viewports);
                // Only the last round's viewport count is kept for printing.
                tableViews = big.viewports;
            } else {
                listPaint250.push_back(measureList(250).firstPaint);
                const Timings big = measureList(2000);
                listPaint2000.push_back(big.firstPaint);
                listScroll.push_back(big.scroll);
                listScrollPerView.push_back(big.scroll / big.viewports);
                listViews = big.viewports;
            }
        }
    }
    std::vector<double> tablePerRow, listPerRow;
    for (int i = 0; i < kRounds; ++i) {
        // Pairs the two sizes from the same round, then turns milliseconds per 1,750 extra rows
        // into microseconds per row. For example, 12.5 ms and 5.5 ms give 7 / 1750 × 1000 = 4 us
        // per row.
        tablePerRow.push_back((tablePaint2000[size_t(i)] - tablePaint250[size_t(i)]) / 1750 * 1000);
        listPerRow.push_back((listPaint2000[size_t(i)] - listPaint250[size_t(i)]) / 1750 * 1000);
    }

    // A list time of zero prints ratio 0 instead of dividing by it.
    auto line = [](const char* what, const char* unit, double table, double list) {
        std::printf("%-38s table %9.3f %s   list %9.3f %s   ratio %5.2f\n", what, table, unit, list, unit,
                    list > 0 ? table / list : 0.0);
    };
    std::printf("TableView vs QListView, offscreen %dx%d, median of %d alternating rounds\n", kScreen.width(),
                kScreen.height(), kRounds);
    line("data in to first paint, 250 rows", "ms", median(tablePaint250), median(listPaint250));
    line("data in to first paint, 2000 rows", "ms", median(tablePaint2000), median(listPaint2000));
    line("per row, (T2000 - T250) / 1750", "us", median(tablePerRow), median(listPerRow));
    line("scroll to the end, 2000 rows", "ms", median(tableScroll), median(listScroll));
    line("scroll, per viewport painted", "ms", median(tableScrollPerView), median(listScrollPerView));
    std::printf("viewports painted in the scroll: table %d (61-pt rows), list %d (one line per row)\n", tableViews,
                listViews);

    // The fling runs on the virtual clock, so each frame is one step of it and nothing waits, and every
    // round flings through the same offsets.
    Scheduler::shared().useVirtualClock(true);
    // This first table fling records the offsets and the frame count, and together with the
    // flingList call after it warms both paths; the times from both runs are dropped.
    const std::vector<int> offsets = flingTable(2000).offsets;
    flingList(2000, offsets);
    std::vector<double> tableFling, listFling, tableFlingPerFrame, listFlingPerFrame;
    const size_t frames = offsets.size();
    // end is the last recorded offset, or 0 when no frame was painted.
    const int end = offsets.empty() ? 0 : offsets.back();
    for (int round = 0; round < kFlingRounds; ++round) {
        double table = 0;
        double list = 0;
        for (int pass = 0; pass < 2; ++pass) {
            if ((pass == 0) == (round % 2 == 0))
                table = flingTable(2000).ms;
            else
                list = flingList(2000, offsets);
        }
        tableFling.push_back(table);
        listFling.push_back(list);
        // Divides by the first run's frame count, so the per-frame figure holds only if each round
        // paints that many frames.
        tableFlingPerFrame.push_back(table / double(frames));
        listFlingPerFrame.push_back(list / double(frames));
    }
    std::printf("Fling down 2000 rows of %d pt to offset %d, %zu frames painted; median of %d rounds\n", kRowHeight,
                end, frames, kFlingRounds);
    line("fling, all frames", "ms", median(tableFling), median(listFling));
    line("fling, per frame painted", "ms", median(tableFlingPerFrame), median(listFlingPerFrame));
    return 0;
}
