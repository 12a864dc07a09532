/*
 * Qt Test cases that drive a TableView through the TableHost fixture and the tapRow and dragTable
 * gestures, then check what the table does. The areas covered are cell realisation and pooling
 * while scrolling, row and section geometry, cell layout, separators, selection, reload and edit
 * mode. Each case builds its table from the host's row counts and callback hooks, calls
 * reloadData, then reads back rectangles, realised cells, the data source's call log or grabbed
 * pixels. Animated behaviour is stepped with Scheduler::shared().advance rather than by waiting.
 * Each test gets a fresh TestEnvironment from init(), and cleanup() drops it, so no state carries
 * from one case to the next.
 */
#include "TableFixture.h"
#include "TableGestures.h"
#include "TestEnvironment.h"
#include "platform/Scheduler.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PullToRefresh.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Objects queued with deleteLater are only destroyed once their DeferredDelete events are
// processed, so tests call this before counting children or checking that a QPointer has been
// nulled.
void flushDeletes()
{
    // A null receiver handles the pending deferred deletes of every object, not just one widget's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Renders the viewport and reads one pixel, with the point given in viewport coordinates rather
// than content coordinates.
QRgb pixelAt(TableView* table, const QPoint& viewportPoint)
{
    return table->viewport()->grab().toImage().pixel(viewportPoint);
}

// Realised cells by the row their name gives, checked against the table's own map.
QList<IndexPath> namedRows(TableView* table)
{
    // Matches only names of the form rowS_R, so header views, buttons and other viewport children
    // are skipped.
    static const QRegularExpression name(QStringLiteral("^row(\\d+)_(\\d+)$"));
    QList<IndexPath> rows;
    for (QObject* child : table->viewport()->children()) {
        const QRegularExpressionMatch match = name.match(child->objectName());
        if (match.hasMatch())
            rows << IndexPath { match.captured(1).toInt(), match.captured(2).toInt() };
    }
    // Sorted so the result can be compared directly with lists written in ascending section, then
    // row, order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Row tops in content coordinates, section by section. The rowsAndSectionsStackUp data lists its
// expected tops in this same order.
QList<int> rowTops(TableView* table)
{
    QList<int> tops;
    for (int s = 0; s < table->numberOfSections(); ++s)
        for (int r = 0; r < table->numberOfRowsInSection(s); ++r)
            tops << table->rectForRowAtIndexPath({ s, r }).top();
    return tops;
}

} // namespace

class TestTableView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function, so every case starts from a new environment.
    void init() { m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true }); }
    // Dropping the environment after each function lets the next init start clean.
    void cleanup() { m_env.reset(); }

    // Realisation -----------------------------------------------------------------------------------

    void scrollingToTheEndKeepsCellsBounded_data()
    {
        QTest::addColumn<bool>("dequeues");
        QTest::addColumn<bool>("alternate");
        QTest::addColumn<bool>("withIdentifier");
        QTest::addColumn<int>("maxCreated");
        QTest::addColumn<int>("maxLive");
        // 667 / 44: 15 whole rows, 17 rows touched at most; a pool holds a screenful (17).
        QTest::newRow("reused, one identifier") << true << false << true << 17 << 17;
        // Rows alternate between the identifiers, so the limits allow each identifier its own pool
        // of a screenful alongside the visible rows.
        QTest::newRow("reused, two identifiers in turn") << true << true << true << 2 * 17 << 17 + 2 * 17;
        // A new cell is made on every request, so up to one per row may be created. Identified
        // cells may still linger in a pool, which is why the live bound allows a second screenful.
        QTest::newRow("fresh cell per request, identified") << false << false << true << 500 << 17 + 17;
        // With no identifier nothing is kept once it leaves, so only the visible rows may be live.
        QTest::newRow("fresh cell per request, no identifier") << false << false << false << 500 << 17;
    }
    void scrollingToTheEndKeepsCellsBounded()
    {
        QFETCH(bool, dequeues);
        QFETCH(bool, alternate);
        QFETCH(bool, withIdentifier);
        QFETCH(int, maxCreated);
        QFETCH(int, maxLive);
        TableHost host;
        host.rows.rows = { 500 };
        host.rows.dequeues = dequeues;
        // Rows with an odd index get "odd" only in the alternating case. An empty identifier
        // stands for a cell without one.
        host.rows.identifier = [&](const IndexPath& path) {
            if (!withIdentifier)
                return QString();
            return alternate && path.row % 2 ? QStringLiteral("odd") : QStringLiteral("even");
        };
        TableView* table = host.table;
        bool askedOutsideTheView = false;
        int mismatched = 0;
        // Runs for every cell handed out, recording any request for a row that does not touch the
        // current view and any cell whose identifier does not match its row's.
        host.rows.configure = [&](TableView* t, const IndexPath& path, ProbeCell* cell) {
            const QRect row = t->rectForRowAtIndexPath(path);
            const int top = t->contentOffset().y();
            // QRect::bottom() is inclusive, so bottom < top means the row lies wholly above the
            // view, and top >= top + height means it lies wholly below.
            askedOutsideTheView |= row.bottom() < top || row.top() >= top + t->viewport()->height();
            // Adding the bool counts one for each mismatch.
            mismatched += cell->reuseIdentifier() != host.rows.identifier(path);
        };
        table->reloadData();
        // Every row's height is asked once during the reload, even though cells are made only for
        // the rows in view.
        QCOMPARE(host.rows.heightsAsked, 500);
        QCOMPARE(host.rows.asked.size(), 16); // rows 0..15 touch the first 667 points

        int mostLive = 0;
        // The greatest offset that still fills the viewport; scrolling stops here.
        const int end = table->contentSize().height() - table->viewport()->height();
        // The loop steps 37 points at a time and runs one step past end. qMin then clamps the last
        // offset, so the final position is exactly end even when end is not a multiple of 37.
        for (int y = 0; y <= end + 37; y += 37) {
            table->setContentOffset(QPoint(0, qMin(y, end)), false);
            // Cells dropped in this step may only be queued for deletion, and counting them would
            // inflate mostLive.
            flushDeletes();
            mostLive = qMax(mostLive, int(table->viewport()->findChildren<TableViewCell*>().size()));
            // Exactly the rows that touch the view hold cells.
            const int top = table->contentOffset().y();
            QList<IndexPath> inView;
            // Rows are 44 high and the view is 667, so the rows touching it run from top/44 to
            // (top+666)/44. At top 37 that is rows 0 to 15, since 703/44 rounds down to 15.
            for (int row = top / 44; row <= (top + 666) / 44; ++row)
                inView << IndexPath { 0, row };
            QCOMPARE(namedRows(table), inView);
        }
        QCOMPARE(table->contentOffset().y(), end);
        QVERIFY(!askedOutsideTheView);
        QCOMPARE(mismatched, 0);
        QVERIFY2(host.rows.created <= maxCreated, qPrintable(QString::number(host.rows.created)));
        QVERIFY2(mostLive <= maxLive, qPrintable(QString::number(mostLive)));
        // The last row ever asked for is the final one, which shows the scroll reached the bottom.
        QCOMPARE(host.rows.asked.last(), (IndexPath { 0, 499 }));
    }

    // Geometry --------------------------------------------------------------------------------------

    void rowsAndSectionsStackUp_data()
    {
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<QList<int>>("rows");
        // Listed across all sections, section by section.
        QTest::addColumn<QList<int>>("heights"); // per row in order; 0 takes the table's 44
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<int>>("headerHeights"); // from the delegate, per section
        QTest::addColumn<int>("tableHeader");
        QTest::addColumn<QList<int>>("tops");
        QTest::addColumn<int>("contentHeight");
        // Rows of 90, 51, 51 and 90 stack with no gaps: tops 0, 90, 141, 192 and a total of 282.
        QTest::newRow("plain rows 90/51/51/90")
            << false << QList<int> { 4 } << QList<int> { 90, 51, 51, 90 } << QStringList() << QList<int>() << 0
            << QList<int> { 0, 90, 141, 192 } << 282;
        // Each titled section opens with a 22-point header. Rows sit at 22 and 66, the second
        // header runs from 110 to 132, and the content is 132 + 44 = 176.
        QTest::newRow("plain, titled sections 22")
            << false << QList<int> { 2, 1 } << QList<int>() << QStringList { "A", "B" } << QList<int>() << 0
            << QList<int> { 22, 66, 132 } << 176;
        // An 18-point gap opens each section: rows at 18 and 62, then 106 + 18 = 124. Content ends
        // at 168, so no gap follows the last section.
        QTest::newRow("grouped gaps 18") << true << QList<int> { 2, 1 } << QList<int>() << QStringList() << QList<int>()
                                         << 0 << QList<int> { 18, 62, 124 } << 168;
        // Titles widen each grouped gap to 28: 28, 72, then 116 + 28 = 144, ending at 188.
        QTest::newRow("grouped, titled sections 28")
            << true << QList<int> { 2, 1 } << QList<int>() << QStringList { "A", "B" } << QList<int>() << 0
            << QList<int> { 28, 72, 144 } << 188;
        // Delegate heights of 36 and 20 win over the titles. With 51-point rows the tops are 36,
        // 87, then 138 + 20 = 158, ending at 209.
        QTest::newRow("grouped headers 36/20 with titles")
            << true << QList<int> { 2, 1 } << QList<int> { 51, 51, 51 } << QStringList { "A", "B" }
            << QList<int> { 36, 20 } << 0 << QList<int> { 36, 87, 158 } << 209;
        // The table header's 200 points come first, then the section's 18 gap, giving 218. Adding
        // the 44-point row makes 262.
        QTest::newRow("table header 200 over a grouped section")
            << true << QList<int> { 1 } << QList<int>() << QStringList() << QList<int>() << 200 << QList<int> { 218 }
            << 262;
        // Each of the three sections adds an 18 gap even with no rows, so the single row starts at
        // 54 and ends at 98.
        QTest::newRow("empty sections add only their gaps")
            << true << QList<int> { 0, 0, 1 } << QList<int>() << QStringList() << QList<int>() << 0 << QList<int> { 54 }
            << 98;
    }
    void rowsAndSectionsStackUp()
    {
        QFETCH(bool, grouped);
        QFETCH(QList<int>, rows);
        QFETCH(QList<int>, heights);
        QFETCH(QStringList, titles);
        QFETCH(QList<int>, headerHeights);
        QFETCH(int, tableHeader);
        QFETCH(QList<int>, tops);
        QFETCH(int, contentHeight);
        TableHost host(grouped ? TableView::Style::Grouped : TableView::Style::Plain);
        host.rows.rows = rows;
        // Turns the section and row into a flat index into heights. QList::value gives 0 past the
        // end, so any unlisted or zero height returns nullopt, and the table's 44 applies.
        host.rows.height = [&](const IndexPath& path) -> std::optional<int> {
            int index = path.row;
            for (int s = 0; s < path.section; ++s)
                index += rows[s];
            if (heights.value(index) > 0)
                return heights.value(index);
            return std::nullopt;
        };
        host.rows.headerTitles = titles;
        for (int h : headerHeights)
            host.rows.headerHeights << std::optional<int>(h);
        if (tableHeader > 0) {
            // The header's width is not given here; only its height matters to the layout.
            auto* header = new QWidget;
            header->resize(10, tableHeader);
            host.table->setTableHeaderView(header);
        }
        host.table->reloadData();

        QCOMPARE(rowTops(host.table), tops);
        QCOMPARE(host.table->contentSize(), QSize(375, contentHeight));
        // Realised cells sit where their rows are, laid out in content coordinates.
        const IndexPath first { int(std::find_if(rows.begin(), rows.end(), [](int n) { return n > 0; }) - rows.begin()),
                                0 };
        TableViewCell* cell = host.table->cellForRowAtIndexPath(first);
        QVERIFY(cell);
        const QRect rect = host.table->rectForRowAtIndexPath(first);
        // The cell's geometry equals its row rect, which shows cells are placed in content
        // coordinates.
        QCOMPARE(cell->geometry(), rect);
        QCOMPARE(host.table->indexPathForCell(cell), first);
        QCOMPARE(host.table->indexPathForRowAtPoint(rect.center()), first);
        // A point below all content hits no row.
        QCOMPARE(host.table->indexPathForRowAtPoint(QPoint(10, contentHeight + 5)), std::nullopt);
        if (rect.top() > 0) // over the row: a header, a gap or the table header
            QCOMPARE(host.table->indexPathForRowAtPoint(QPoint(10, rect.top() - 1)), std::nullopt);
    }

    void sectionViewsAreOwnedAndPlaced()
    {
        struct Views : TableViewDelegate
        {
            QPointer<QWidget> header;
            // Hands out the same widget on every reload until something deletes it. The QPointer
            // then reads null, and a new widget is made next time.
            QWidget* viewForHeaderInSection(TableView*, int section) override
            {
                if (section != 1)
                    return nullptr;
                if (!header)
                    header = new QWidget;
                return header;
            }
            std::optional<int> heightForHeaderInSection(TableView*, int section) override
            {
                // Only section 1 gets a header view and a height of its own. Section 0 keeps the
                // default grouped gap.
                return section == 1 ? std::optional<int>(40) : std::nullopt;
            }
        } views;
        TableHost host(TableView::Style::Grouped);
        host.rows.rows = { 2, 2 };
        host.table->setDelegate(&views);
        host.table->reloadData();
        QVERIFY(views.header);
        // The table takes the header into its viewport.
        QCOMPARE(views.header->parentWidget(), host.table->viewport());
        // Section 0's 18 gap plus two 44-point rows puts the header at 106. It runs the full 375
        // width with the delegate's 40 height.
        QCOMPARE(views.header->geometry(), QRect(0, 18 + 88, 375, 40));
        // The header's 40 points take the place of section 1's default gap, with no extra gap
        // above or below.
        QCOMPARE(host.table->rectForRowAtIndexPath({ 1, 0 }).top(), 18 + 88 + 40);

        // Given again, it stays; no longer given, it goes.
        QPointer<QWidget> first = views.header;
        host.table->reloadData();
        flushDeletes();
        // The widget the delegate gives again is kept, not deleted and recreated.
        QCOMPARE(views.header, first);
        host.table->setContentOffset(QPoint(0, 50), false);
        // Header views scroll with the content: 106 in content coordinates minus the offset of 50.
        QCOMPARE(views.header->y(), 18 + 88 - 50);
        host.rows.rows = { 2 };
        host.table->reloadData();
        flushDeletes();
        // Once section 1 is gone, its header view is deleted by the table, and the delete is
        // deferred.
        QVERIFY(first.isNull());
    }

    void reloadingRowsAsksOnlyForThem()
    {
        TableHost host;
        host.rows.rows = { 10 };
        host.table->reloadData();
        TableViewCell* row5 = host.table->cellForRowAtIndexPath({ 0, 5 });
        // Clears the records, so what follows counts only what reloadRowsAtIndexPaths asks for.
        host.rows.asked.clear();
        host.rows.heightsAsked = 0;
        host.rows.height = [](const IndexPath& path) -> std::optional<int> {
            if (path.row == 2)
                return 100;
            return std::nullopt;
        };
        // Row 42 does not exist in this ten-row section, and it brings no request.
        host.table->reloadRowsAtIndexPaths({ { 0, 2 }, { 0, 42 } });
        QCOMPARE(host.rows.asked, (QList<IndexPath> { { 0, 2 } }));
        QCOMPARE(host.rows.heightsAsked, 1);
        QCOMPARE(host.table->rectForRowAtIndexPath({ 0, 2 }).height(), 100);
        // Row 2 grew from 44 to 100, so every later row moves down by 56.
        QCOMPARE(host.table->rectForRowAtIndexPath({ 0, 5 }).top(), 5 * 44 + 56);
        QCOMPARE(host.table->contentSize().height(), 10 * 44 + 56);
        // The visible cell for row 5 is not rebuilt; it is repositioned.
        QCOMPARE(host.table->cellForRowAtIndexPath({ 0, 5 }), row5); // kept, moved down
        QCOMPARE(row5->y(), 5 * 44 + 56);
    }

    void settingTheHeaderViewAgainLaysOutAgain()
    {
        TableHost host;
        auto* header = new QWidget;
        // The header is given a height only; its width is set by the table.
        header->resize(1, 200);
        host.table->setTableHeaderView(header);
        host.table->reloadData();
        TableViewCell* row0 = host.table->cellForRowAtIndexPath({ 0, 0 });
        QCOMPARE(row0->y(), 200);
        QCOMPARE(header->width(), 375); // as wide as the table

        header->resize(375, 100);
        // Resizing the header alone does not trigger a new layout.
        QCOMPARE(host.table->rectForRowAtIndexPath({ 0, 0 }).top(), 200); // not before it is set again
        host.table->setTableHeaderView(header);
        // Passing the same widget again makes the table read its new height.
        QCOMPARE(host.table->rectForRowAtIndexPath({ 0, 0 }).top(), 100);
        QCOMPARE(host.table->cellForRowAtIndexPath({ 0, 0 })->y(), 100);

        // A footer made without a size adds nothing (the usual way to end separators after the last row).
        const int content = host.table->contentSize().height();
        host.table->setTableFooterView(new QWidget);
        QCOMPARE(host.table->contentSize().height(), content);
        // A new header replaces and frees the old one.
        QPointer<QWidget> old(header);
        host.table->setTableHeaderView(nullptr);
        flushDeletes();
        QVERIFY(old.isNull());
        QCOMPARE(host.table->rectForRowAtIndexPath({ 0, 0 }).top(), 0);
    }

    void aLongFooterTitleWrapsAndPushesTheNextSection()
    {
        TableHost host(TableView::Style::Grouped);
        host.rows.rows = { 1, 1 };
        host.rows.footerTitles = { QStringLiteral("警告：当前正在进行管理的路由器，请勿在其WLAN口上连接网线，"
                                                  "否则会导致该路由器无法正常使用") };
        host.table->reloadData();
        const QRect footer = host.table->rectForFooterInSection(0);
        // Section 0's 18 gap plus one 44-point row puts the footer right under that row.
        QCOMPARE(footer.top(), 18 + 44);
        QVERIFY2(footer.height() > 40, qPrintable(QString::number(footer.height()))); // two lines at least
        // QRect::bottom() is inclusive, hence the +1. Section 1's 18 gap then follows the footer's
        // last pixel.
        QCOMPARE(host.table->rectForRowAtIndexPath({ 1, 0 }).top(), footer.bottom() + 1 + 18);
    }

    // Cells -----------------------------------------------------------------------------------------

    void cellsLayTheirPartsOut_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("accessory");
        QTest::addColumn<bool>("image");
        QTest::addColumn<int>("contentWidth");
        QTest::addColumn<int>("titleX");
        QTest::addColumn<int>("detailRight"); // the detail's right edge, for a right-aligned detail
        const int value1 = int(TableViewCell::Style::Value1);
        const int subtitle = int(TableViewCell::Style::Subtitle);
        const int plain = int(TableViewCell::Style::Default);
        // Without an accessory the content view spans the full 375, and a right-aligned detail
        // ends at the 15-point margin, at 360.
        QTest::newRow("value-1, detail right before the margin") << value1 << "" << false << 375 << 15 << 360;
        // The numbers are the table's expected content widths. With an accessory, a right-aligned
        // detail ends at the content view's edge.
        QTest::newRow("value-1 with a disclosure") << value1 << "disclosure" << false << 342 << 15 << 342;
        QTest::newRow("value-1 with a check mark") << value1 << "checkmark" << false << 336 << 15 << 336;
        // The 50-wide accessory view sits at x 310 and ends at 360. The content view stops at 300.
        QTest::newRow("value-1 with an accessory view") << value1 << "view" << false << 300 << 15 << 300;
        QTest::newRow("subtitle, detail under the title") << subtitle << "" << false << 375 << 15 << -1;
        // The picture takes 15 to 37, and the title starts 15 further on, at 52.
        QTest::newRow("default with a picture") << plain << "" << true << 375 << 15 + 22 + 15 << -1;
    }
    void cellsLayTheirPartsOut()
    {
        QFETCH(int, style);
        QFETCH(QString, accessory);
        QFETCH(bool, image);
        QFETCH(int, contentWidth);
        QFETCH(int, titleX);
        QFETCH(int, detailRight);
        struct OneRow : TableViewDataSource
        {
            std::function<TableViewCell*()> make;
            int numberOfRowsInSection(TableView*, int) override { return 1; }
            TableViewCell* cellForRowAtIndexPath(TableView*, const IndexPath&) override { return make(); }
        } source;
        QPointer<QWidget> accessoryView;
        // Makes one fresh cell per request with the row's style and accessory. Styles travel
        // through the test data as ints and are cast back here.
        source.make = [&] {
            auto* cell = new TableViewCell(TableViewCell::Style(style), QStringLiteral("one"));
            cell->textLabel()->setText(QStringLiteral("Wi-Fi设置"));
            cell->detailTextLabel()->setText(QStringLiteral("192.168.0.1"));
            if (accessory == "disclosure")
                cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
            if (accessory == "checkmark")
                cell->setAccessoryType(TableViewCell::AccessoryType::Checkmark);
            if (accessory == "view") {
                accessoryView = new QWidget;
                accessoryView->resize(50, 30);
                cell->setAccessoryView(accessoryView);
            }
            if (image)
                cell->imageView()->setImageNamed(QStringLiteral("icon_fuxuan_grey"));
            return cell;
        };
        TableHost host;
        host.table->setDataSource(&source);
        host.table->reloadData();
        TableViewCell* cell = host.table->cellForRowAtIndexPath({ 0, 0 });
        QLabel* title = cell->textLabel();
        QLabel* detail = cell->detailTextLabel();
        // Accessories narrow the content view rather than overlapping it.
        QCOMPARE(cell->contentView()->width(), contentWidth);
        QCOMPARE(title->x(), titleX);
        if (detailRight >= 0)
            QCOMPARE(detail->geometry().right() + 1, detailRight);
        if (accessoryView)
            QCOMPARE(accessoryView->geometry(), QRect(310, 7, 50, 30));
        if (image)
            QCOMPARE(cell->imageView()->geometry(), QRect(15, 11, 22, 22));
        if (style == int(TableViewCell::Style::Subtitle)) {
            QCOMPARE(detail->y(), title->geometry().bottom() + 1);
            QCOMPARE(detail->font().pixelSize(), 12);
        }
        // The detail label is hidden in the Default style and shown in every other style.
        QCOMPARE(detail->isVisible(), style != int(TableViewCell::Style::Default));

        // What the rows show: black titles, the value-1 detail in grey.
        const QImage shot = host.table->viewport()->grab().toImage();
        // Takes the smallest qGray value over the label's rectangle in the grabbed viewport,
        // mapped from the label to viewport coordinates. 0 means some pixel is black.
        auto darkest = [&](QWidget* label) {
            int gray = 255;
            const QRect area(label->mapTo(host.table->viewport(), QPoint(0, 0)), label->size());
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    gray = qMin(gray, qGray(shot.pixel(x, y)));
            return gray;
        };
        QCOMPARE(darkest(title), 0);
        if (style == int(TableViewCell::Style::Value1))
            QVERIFY2(qAbs(darkest(detail) - 142) < 12, qPrintable(QString::number(darkest(detail))));
    }

    // Separators ------------------------------------------------------------------------------------

    void separatorsLieBetweenRowsOnly_data()
    {
        QTest::addColumn<bool>("singleLine");
        QTest::addColumn<int>("row"); // the row whose bottom line is looked at
        QTest::addColumn<int>("x");
        QTest::addColumn<bool>("line");
        // 15 is the first x the separator covers.
        QTest::newRow("between rows, at the inset") << true << 0 << 15 << true;
        QTest::newRow("between rows, at the right edge") << true << 1 << 374 << true;
        QTest::newRow("between rows, left of the inset") << true << 0 << 14 << false;
        // Row 2 is the last of section 0's three rows, and no line is drawn under it.
        QTest::newRow("under the last row of a section") << true << 2 << 100 << false;
        QTest::newRow("style None") << false << 0 << 100 << false;
    }
    void separatorsLieBetweenRowsOnly()
    {
        QFETCH(bool, singleLine);
        QFETCH(int, row);
        QFETCH(int, x);
        QFETCH(bool, line);
        TableHost host(TableView::Style::Grouped);
        host.rows.rows = { 3, 2 };
        // Red stands out against both the white rows and the grey background, so a single pixel
        // shows whether a line is there.
        host.table->setSeparatorColor(QColor(255, 0, 0));
        host.table->setSeparatorStyle(singleLine ? TableView::SeparatorStyle::SingleLine
                                                 : TableView::SeparatorStyle::None);
        host.table->reloadData();
        // The grouped table's grey shows in the gap over a section.
        QCOMPARE(pixelAt(host.table, QPoint(100, 5)), qRgb(239, 239, 244));
        const QRect rect = host.table->rectForRowAtIndexPath({ 0, row });
        const QRgb expected = line ? qRgb(255, 0, 0) : qRgb(255, 255, 255);
        // The separator lies on the row's last pixel row, since bottom() is inclusive.
        QCOMPARE(pixelAt(host.table, QPoint(x, rect.bottom())), expected);
        // The line is one pixel high: the row's own background is right above it.
        QCOMPARE(pixelAt(host.table, QPoint(x, rect.bottom() - 1)), qRgb(255, 255, 255));
    }

    // Selection -------------------------------------------------------------------------------------

    void tapsSelectRowsInOrder()
    {
        TableHost host;
        host.table->reloadData();
        tapRow(host.table, { 0, 2 });
        // The cell hears of its selection before the delegate's didSelect.
        QCOMPARE(host.rows.log, (QStringList { "row0_2.setSelected(1)", "didSelect(0,2)" }));
        QCOMPARE(host.table->indexPathForSelectedRow(), (IndexPath { 0, 2 }));
        QVERIFY(host.table->cellForRowAtIndexPath({ 0, 2 })->isSelected());

        host.rows.log.clear();
        tapRow(host.table, { 0, 5 });
        // Switching rows unselects the old cell and selects the new one before either delegate
        // callback fires, and didDeselect comes before didSelect.
        QCOMPARE(
            host.rows.log,
            (QStringList { "row0_2.setSelected(0)", "row0_5.setSelected(1)", "didDeselect(0,2)", "didSelect(0,5)" }));
        QCOMPARE(host.table->indexPathForSelectedRow(), (IndexPath { 0, 5 }));

        // A row far down is scrolled into view first; the first one has left and was pooled.
        host.rows.log.clear();
        tapRow(host.table, { 0, 19 });
        QVERIFY(host.table->contentOffset().y() > 0);
        QCOMPARE(host.rows.log.last(), QStringLiteral("didSelect(0,19)"));
    }

    void pressesThatAreNotTaps_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("selection turned off") << "tap, no selection";
        QTest::newRow("a drag that starts on a row") << "drag";
        QTest::newRow("a press and release on different rows") << "two rows";
        QTest::newRow("a button in the row") << "button";
    }
    void pressesThatAreNotTaps()
    {
        QFETCH(QString, gesture);
        TableHost host;
        int clicks = 0;
        // Adds the button only to row 3's cell. The findChild check keeps a cell that is
        // configured again from getting a second button.
        host.rows.configure = [&](TableView*, const IndexPath& path, ProbeCell* cell) {
            if (path.row != 3 || cell->findChild<QPushButton*>())
                return;
            auto* button = new QPushButton(QStringLiteral("Go"), cell->contentView());
            button->setGeometry(200, 5, 80, 34);
            button->show();
            // The counter is captured by reference and checked only in the button case.
            QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        };
        host.table->reloadData();
        QWindow* window = host.window->windowHandle();
        // The row's centre in content coordinates, used directly as a window point.
        const auto centre = [&](int row) { return host.table->rectForRowAtIndexPath({ 0, row }).center(); };
        if (gesture == "tap, no selection") {
            host.table->setAllowsSelection(false);
            QTest::mousePress(window, Qt::LeftButton, {}, centre(1));
            // With selection off, a press does not even highlight the row.
            QVERIFY(!host.table->cellForRowAtIndexPath({ 0, 1 })->isHighlighted());
            QTest::mouseRelease(window, Qt::LeftButton, {}, centre(1));
        } else if (gesture == "drag") {
            QTest::mousePress(window, Qt::LeftButton, {}, centre(5));
            QVERIFY(host.table->cellForRowAtIndexPath({ 0, 5 })->isHighlighted());
            QTest::mouseMove(window, centre(5) + QPoint(0, -30));
            // Moving 30 points away takes the highlight off. Coming back and releasing after that
            // still selects nothing.
            QVERIFY(!host.table->cellForRowAtIndexPath({ 0, 5 })->isHighlighted());
            QTest::mouseMove(window, centre(5));
            QTest::mouseRelease(window, Qt::LeftButton, {}, centre(5));
        } else if (gesture == "two rows") {
            QTest::mousePress(window, Qt::LeftButton, {}, centre(1));
            QTest::mouseRelease(window, Qt::LeftButton, {}, centre(2));
        } else {
            // x 240 falls inside the button, which spans 200 to 280 in the content view, so the
            // button gets the click and the row does not.
            QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(240, centre(3).y()));
            QCOMPARE(clicks, 1);
        }
        // The filter keeps every setSelected, didSelect and didDeselect entry, so an empty result
        // means none happened.
        QCOMPARE(host.rows.log.filter(QStringLiteral("elect")), QStringList());
        QCOMPARE(host.table->indexPathForSelectedRow(), std::nullopt);
    }

    void anAnimatedDeselectFadesOut()
    {
        TableHost host;
        host.table->reloadData();
        tapRow(host.table, { 0, 1 });
        // Sampled 150 points right of centre, so the pixel reads the row's background rather than
        // label text.
        const QPoint inRow = host.table->rectForRowAtIndexPath({ 0, 1 }).center() + QPoint(150, 0);
        const QRgb white = qRgb(255, 255, 255);
        QVERIFY(pixelAt(host.table, inRow) != white);

        host.table->deselectRowAtIndexPath({ 0, 1 }, true);
        QCOMPARE(host.table->indexPathForSelectedRow(), std::nullopt); // at once; only the look fades
        // The fade is driven by the shared scheduler's clock. At 100 the row is still tinted;
        // after 300 in total it is back to white.
        Scheduler::shared().advance(100);
        QVERIFY(pixelAt(host.table, inRow) != white);
        Scheduler::shared().advance(200);
        QCOMPARE(pixelAt(host.table, inRow), white);

        // Without animation the row is plain at once.
        tapRow(host.table, { 0, 2 });
        host.table->deselectRowAtIndexPath({ 0, 2 }, false);
        QCOMPARE(pixelAt(host.table, host.table->rectForRowAtIndexPath({ 0, 2 }).center() + QPoint(150, 0)), white);
    }

    // Reload ----------------------------------------------------------------------------------------

    void reloadingToFewerRowsLeavesNoStaleRows()
    {
        TableHost host;
        host.rows.rows = { 30 };
        host.table->reloadData();
        // Selects a row that the reload will remove.
        tapRow(host.table, { 0, 8 });
        host.rows.rows = { 3 };
        host.table->reloadData();
        // Only the three remaining rows hold named cells.
        QCOMPARE(namedRows(host.table), (QList<IndexPath> { { 0, 0 }, { 0, 1 }, { 0, 2 } }));
        QCOMPARE(host.table->cellForRowAtIndexPath({ 0, 8 }), nullptr);
        // The selection of row 8 is cleared with its row.
        QCOMPARE(host.table->indexPathForSelectedRow(), std::nullopt);
    }

    void aReloadClampsOnlyAnOffsetTheUserScrolledTo_data()
    {
        QTest::addColumn<bool>("byDrag");
        QTest::newRow("offset set in code stays") << false;
        QTest::newRow("offset reached by a drag is clamped") << true;
    }
    void aReloadClampsOnlyAnOffsetTheUserScrolledTo()
    {
        QFETCH(bool, byDrag);
        TableHost host;
        host.rows.rows = { 30 };
        host.table->reloadData();
        if (byDrag)
            dragTable(host.table, -200);
        else
            host.table->setContentOffset(QPoint(0, 200), false);
        QCOMPARE(host.table->contentOffset().y(), 200);
        host.rows.rows = { 3 };
        host.table->reloadData();
        // Three rows are only 132 points high, so a clamped offset falls back to 0. The code-set
        // offset stays at 200, above which every row now lies.
        QCOMPARE(host.table->contentOffset().y(), byDrag ? 0 : 200);
        // At offset 200 all three rows are out of view, so no cells are realised.
        QCOMPARE(namedRows(host.table).size(), byDrag ? 3 : 0);
    }

    void aRowsButtonMayReloadTheTable()
    {
        TableHost host;
        host.rows.dequeues = false; // every cell that leaves is deleted
        // An empty identifier together with dequeues off means cells are never pooled.
        host.rows.identifier = [](const IndexPath&) { return QString(); };
        host.rows.configure = [&](TableView* table, const IndexPath&, ProbeCell* cell) {
            auto* button = new QPushButton(QStringLiteral("Remove"), cell->contentView());
            button->setGeometry(200, 5, 100, 34);
            // The cell is the connection's context, so the slot is dropped along with the cell.
            // The slot runs reloadData while that cell's own button is still handling the click.
            QObject::connect(button, &QPushButton::clicked, cell, [&host, table] {
                host.rows.rows = { 1 };
                table->reloadData();
            });
        };
        host.table->reloadData();
        // 250 across and 22 down lands inside row 4's button, which spans 200 to 300 and 5 to 39.
        const QPoint onButton = host.table->rectForRowAtIndexPath({ 0, 4 }).topLeft() + QPoint(250, 22);
        QTest::mouseClick(host.window->windowHandle(), Qt::LeftButton, {}, onButton);
        flushDeletes();
        QCOMPARE(namedRows(host.table), (QList<IndexPath> { { 0, 0 } }));
        // After the deletes are flushed, no cell from before the reload remains alongside row 0's.
        QCOMPARE(host.table->viewport()->findChildren<TableViewCell*>().size(), 1);
    }

    void editingEndsBeforeARowGoes_data()
    {
        QTest::addColumn<bool>("byReload");
        QTest::newRow("reload") << true;
        QTest::newRow("row scrolled out of view") << false;
    }
    void editingEndsBeforeARowGoes()
    {
        QFETCH(bool, byReload);
        TableHost host;
        host.rows.configure = [](TableView*, const IndexPath& path, ProbeCell* cell) {
            // The field goes only into row 0's cell, and only once per cell.
            if (path.row == 0 && !cell->findChild<QLineEdit*>()) {
                auto* field = new QLineEdit(cell->contentView());
                field->setGeometry(100, 5, 200, 34);
            }
        };
        host.table->reloadData();
        // The window is made active so the field can actually take focus.
        QApplication::setActiveWindow(host.window.get());
        auto* field = host.table->cellForRowAtIndexPath({ 0, 0 })->findChild<QLineEdit*>();
        field->setFocus();
        QVERIFY(field->hasFocus());
        if (byReload)
            host.table->reloadData();
        else
            host.table->setContentOffset(QPoint(0, 300), false);
        QVERIFY(!field->hasFocus());
        // Focus is not just cleared from the field: it is not handed back to it either.
        QVERIFY(QApplication::focusWidget() != field);
    }

    // Edit mode -------------------------------------------------------------------------------------

    void editModeReachesRealisedAndLaterRows()
    {
        TableHost host;
        host.rows.rows = { 40 };
        QSet<int> marked { 1, 25 };
        host.rows.configure
            = [&](TableView*, const IndexPath& path, ProbeCell* cell) { cell->setTicked(marked.contains(path.row)); };
        host.table->reloadData();
        TableViewCell* row1 = host.table->cellForRowAtIndexPath({ 0, 1 });
        // The tick view stays hidden until edit mode is on.
        QVERIFY(!row1->tickView()->isVisible());

        host.table->setEditing(true);
        QVERIFY(row1->tickView()->isVisible());
        QCOMPARE(row1->tickView()->objectName(), QStringLiteral("tickBox"));
        QCOMPARE(row1->tickView()->imageName(), QStringLiteral("icon_fuxuan_orange"));
        // Unmarked rows get the other image name.
        QCOMPARE(host.table->cellForRowAtIndexPath({ 0, 2 })->tickView()->imageName(),
                 QStringLiteral("icon_fuxuan_grey"));
        QCOMPARE(row1->tickView()->x(), 15);
        // Twice the top plus the height equals the 44-point row, so the tick view is centred.
        QCOMPARE(row1->tickView()->y() * 2 + row1->tickView()->height(), 44); // centred

        // Rows that come into view later are in edit mode too, pooled cells included.
        host.table->scrollToRowAtIndexPath({ 0, 25 }, TableView::ScrollPosition::Middle, false);
        TableViewCell* row25 = host.table->cellForRowAtIndexPath({ 0, 25 });
        QVERIFY(row25->isEditing());
        QVERIFY(row25->tickView()->isVisible());
        QCOMPARE(row25->tickView()->imageName(), QStringLiteral("icon_fuxuan_orange"));

        host.table->setEditing(false);
        // Hidden cells are skipped; only cells on show are checked.
        for (TableViewCell* cell : host.table->viewport()->findChildren<TableViewCell*>()) {
            if (cell->isVisible())
                QVERIFY(!cell->tickView()->isVisible());
        }
        host.table->setContentOffset(QPoint(0, 0), false);
        // Row 1's cell, realised again at the top, no longer carries edit mode.
        QVERIFY(!host.table->cellForRowAtIndexPath({ 0, 1 })->isEditing());
    }

    void tapsInEditModeFlipMarksThroughTheRows()
    {
        // How the list screens use edit mode: the row flips its record's mark when selected, the
        // screen deselects at once.
        struct MarkingCell : ProbeCell
        {
            using ProbeCell::ProbeCell;
            bool* mark = nullptr;
            // Flips the mark only on a selection made in edit mode, then shows it on the tick.
            void setSelected(bool selected, bool animated) override
            {
                ProbeCell::setSelected(selected, animated);
                if (selected && isEditing() && mark) {
                    *mark = !*mark;
                    setTicked(*mark);
                }
            }
        };
        TableHost host;
        // All marks start false.
        bool marks[30] = {};
        struct Screen : TableViewDelegate
        {
            void didSelectRowAtIndexPath(TableView* table, const IndexPath& path) override
            {
                // Deselecting inside didSelect means no row stays selected after a tap.
                table->deselectRowAtIndexPath(path, true);
            }
        } screen;
        TableView* table = host.table;
        table->setDelegate(&screen);
        struct Source : TableViewDataSource
        {
            bool* marks = nullptr;
            int numberOfRowsInSection(TableView*, int) override { return 30; }
            TableViewCell* cellForRowAtIndexPath(TableView* t, const IndexPath& path) override
            {
                // Any cell from the pool that is not a MarkingCell is dropped in favour of a new
                // one.
                auto* cell = dynamic_cast<MarkingCell*>(t->dequeueReusableCell(QStringLiteral("marking")));
                if (!cell)
                    cell = new MarkingCell(TableViewCell::Style::Default, QStringLiteral("marking"), nullptr);
                // A reused cell is pointed at its new row's record, so a flip always lands on the
                // right mark.
                cell->mark = &marks[path.row];
                cell->setTicked(marks[path.row]);
                return cell;
            }
        } source;
        source.marks = marks;
        table->setDataSource(&source);
        table->reloadData();
        table->setEditing(true);

        tapRow(table, { 0, 1 });
        tapRow(table, { 0, 4 });
        // A second tap on row 4 flips its mark back off.
        tapRow(table, { 0, 4 });
        // Row 28 is out of view and is scrolled to before being tapped.
        tapRow(table, { 0, 28 });
        QCOMPARE(table->indexPathForSelectedRow(), std::nullopt);
        QVERIFY(marks[1] && !marks[4] && marks[28]);
        QCOMPARE(table->cellForRowAtIndexPath({ 0, 28 })->tickView()->imageName(),
                 QStringLiteral("icon_fuxuan_orange"));
        // Back up, through pooled cells: every row shows its own record's mark.
        tapRow(table, { 0, 0 });
        QVERIFY(marks[0]);
        // Rows 1 and 4 come back through the pool, and each still shows its own record's mark.
        QCOMPARE(table->cellForRowAtIndexPath({ 0, 1 })->tickView()->imageName(), QStringLiteral("icon_fuxuan_orange"));
        QCOMPARE(table->cellForRowAtIndexPath({ 0, 4 })->tickView()->imageName(), QStringLiteral("icon_fuxuan_grey"));
    }

    void aPooledCellComesBackUnselected()
    {
        TableHost host;
        host.rows.rows = { 60 };
        int selectedOnArrival = 0;
        int editingOnArrival = 0;
        host.rows.configure = [&](TableView*, const IndexPath&, ProbeCell* cell) {
            // Counts any cell that reaches configure already selected, highlighted or editing.
            // Counts of 0 show the table resets cells before handing them out.
            selectedOnArrival += cell->isSelected() || cell->isHighlighted();
            editingOnArrival += cell->isEditing();
        };
        host.table->reloadData();
        tapRow(host.table, { 0, 1 });
        host.table->setEditing(true);
        // At 1500 every row from the first screen is far out of view, so their cells leave; 60
        // rows reach 2640.
        host.table->setContentOffset(QPoint(0, 1500), false);
        host.table->setContentOffset(QPoint(0, 0), false);
        QCOMPARE(selectedOnArrival, 0);
        QCOMPARE(editingOnArrival, 0);
        // The selected row shows as selected again when it comes back.
        QVERIFY(host.table->cellForRowAtIndexPath({ 0, 1 })->isSelected());
        // After configure, the table puts back the row's selection and edit mode.
        QVERIFY(host.table->cellForRowAtIndexPath({ 0, 1 })->isEditing());
        QVERIFY(!host.table->cellForRowAtIndexPath({ 0, 2 })->isSelected());
    }

    // Pictures ----------------------------------------------------------------------------------------

    void pictures_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("plain") << "plain";
        QTest::newRow("grouped") << "grouped";
        QTest::newRow("editing") << "editing";
        QTest::newRow("refreshing") << "refreshing";
    }
    void pictures()
    {
        QFETCH(QString, state);
        // Rows of the kinds the screens show: value rows with a disclosure, a subtitle row, a ticked
        // choice, a section note. In edit mode a row moves its own labels aside for the tick box.
        struct ShowcaseCell : TableViewCell
        {
            using TableViewCell::TableViewCell;
            void layoutSubviews() override
            {
                TableViewCell::layoutSubviews();
                // Only in edit mode are the labels moved.
                if (!isEditing())
                    return;
                for (QLabel* label : { textLabel(), detailTextLabel() }) {
                    // Labels starting before x 40 are shifted right by 35 to clear the tick box.
                    if (label->x() < 40)
                        label->move(label->x() + 35, label->y());
                }
            }
        };
        struct Showcase : TableViewDataSource, TableViewDelegate
        {
            bool grouped = false;
            int numberOfSections(TableView*) override { return grouped ? 2 : 1; }
            // Grouped gives two sections of 3 and 9 rows; plain gives one section of 9.
            int numberOfRowsInSection(TableView*, int section) override { return grouped && section == 0 ? 3 : 9; }
            QString titleForHeaderInSection(TableView*, int section) override
            {
                return grouped ? QStringLiteral("分组 %1").arg(section + 1) : QString();
            }
            QString titleForFooterInSection(TableView*, int section) override
            {
                return grouped && section == 0
                    ? QStringLiteral("警告：当前正在进行管理的路由器，请勿在其WLAN口上连接网线，"
                                     "否则会导致该路由器无法正常使用")
                    : QString();
            }
            std::optional<int> heightForRowAtIndexPath(TableView*, const IndexPath&) override { return 51; }
            TableViewCell* cellForRowAtIndexPath(TableView* table, const IndexPath& path) override
            {
                const bool subtitle = path.row == 2;
                // Row 2 uses a separate identifier, so its Subtitle cell is never reused for a
                // Value1 row.
                const QString id = subtitle ? QStringLiteral("subtitle") : QStringLiteral("value");
                TableViewCell* cell = table->dequeueReusableCell(id);
                if (!cell)
                    cell = new ShowcaseCell(subtitle ? TableViewCell::Style::Subtitle : TableViewCell::Style::Value1,
                                            id);
                cell->textLabel()->setText(QStringLiteral("设备 %1").arg(path.row + 1));
                cell->detailTextLabel()->setText(subtitle ? QStringLiteral("MAC:C8:3A:35:00:00:%1").arg(path.row)
                                                          : QStringLiteral("192.168.0.%1").arg(path.row + 100));
                // Row 1 gets a check mark, row 2 has no accessory, and every other row gets a
                // disclosure.
                cell->setAccessoryType(path.row == 1       ? TableViewCell::AccessoryType::Checkmark
                                           : path.row == 2 ? TableViewCell::AccessoryType::None
                                                           : TableViewCell::AccessoryType::DisclosureIndicator);
                // Every third row, starting at row 0, is ticked.
                cell->setTicked(path.row % 3 == 0);
                return cell;
            }
        } showcase;
        showcase.grouped = state == "grouped";
        Window window(QSize(375, 667));
        auto* table = new TableView(showcase.grouped ? TableView::Style::Grouped : TableView::Style::Plain, &window);
        table->setGeometry(window.rect());
        table->setDataSource(&showcase);
        table->setDelegate(&showcase);
        PullToRefresh* refresh = nullptr;
        if (state == "refreshing") {
            refresh = new PullToRefresh(table);
            // The refresh target does nothing; only the control's own look and offset are under
            // test.
            refresh->setRefreshingTarget(&window, [] {});
        }
        window.show();
        table->setEditing(state == "editing");
        table->reloadData();
        if (refresh) {
            refresh->beginRefreshing();
            // Lets the scroll animation finish, with 160 ms to spare, before the shot is taken.
            Scheduler::shared().advance(TableView::ScrollAnimationMs + 160);
        }
        // Writes the window image to a file named after the case.
        const QString file = saveScreenshot(&window, QStringLiteral("TableView-") + state);
        QVERIFY(QFile::exists(file));
        if (refresh)
            QCOMPARE(table->contentOffset().y(), -PullToRefresh::Height);
    }

private:
    // Set in init() for each test function and released in cleanup().
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_MAIN(TestTableView)
#include "tst_table_view.moc"
