#include "TableGestures.h"
#include "TestEnvironment.h"
#include "platform/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr int kPage = 375;
constexpr int kTableTop = 60; // the pager's own margin above the table on each page

// A form on a table: plain rows, but row 11 holds a field, row 12 a switch and row 13 a button, low
// enough to stay in view while the table moves up. It counts what the controls did and logs what the table's delegate
// heard.
class FormRows final : public QObject, public TableViewDataSource, public TableViewDelegate, public TextFieldDelegate
{
public:
    int numberOfRowsInSection(TableView*, int) override { return 30; }
    TableViewCell* cellForRowAtIndexPath(TableView*, const IndexPath& path) override
    {
        // No reuse: a row's control goes with its cell.
        auto* cell = new TableViewCell(TableViewCell::Style::Default, QString());
        cell->textLabel()->setText(QStringLiteral("Row %1").arg(path.row));
        QWidget* content = cell->contentView();
        if (path.row == 11) {
            auto* field = new TextField(content);
            field->setGeometry(200, 7, 160, 30);
            field->setDelegate(this);
        } else if (path.row == 12) {
            auto* toggle = new Switch(content);
            toggle->move(300, 6);
            connect(toggle, &Switch::valueChanged, this, [this] { ++toggled; });
        } else if (path.row == 13) {
            auto* button = new Button(content);
            button->setText(QStringLiteral("Go"));
            button->setGeometry(230, 5, 120, 34);
            connect(button, &Button::clicked, this, [this] { ++actions; });
        }
        return cell;
    }
    void didSelectRowAtIndexPath(TableView*, const IndexPath& path) override { selected << path.row; }
    void scrollViewWillBeginDragging(TableView*) override { log << QStringLiteral("begin"); }
    void scrollViewDidEndDragging(TableView*, bool) override { log << QStringLiteral("end"); }
    void didBeginEditing(TextField*) override { ++editing; }

    int toggled = 0;
    int actions = 0;
    int editing = 0;
    QList<int> selected;
    QStringList log;
};

class PagerLog final : public QObject, public ScrollViewDelegate
{
public:
    void scrollViewWillBeginDragging(ScrollView*) override { log << QStringLiteral("begin"); }
    void scrollViewDidEndDragging(ScrollView*, bool) override { log << QStringLiteral("end"); }
    QStringList log;
};

} // namespace

class TestDragHandOver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true }); }
    void cleanup() { m_env.reset(); }

    // Where a drag goes, by where it starts, which way it goes and what holds the table. "and back": the
    // finger comes back to where it started before it lets go, so a control or row that still had the
    // press would take it as a tap.
    void aDragGoesToTheViewThatMovesAlongIt_data()
    {
        QTest::addColumn<bool>("paged"); // the table on the first page of a pager, else on its own
        QTest::addColumn<QString>("start");
        QTest::addColumn<QPoint>("move");
        QTest::addColumn<bool>("back");
        QTest::addColumn<QString>("moved"); // "pager", "table" or "none"
        QTest::addColumn<QString>("outcome"); // what the press did besides: "select", "edit", "toggle", "action"

        const QPoint horizontal(-220, 10);
        const QPoint vertical(10, -150);
        const QPoint withinSlop(3, 4);
        const struct
        {
            const char* start;
            const char* tap;
        } starts[] = { { "row", "select" }, { "field", "edit" }, { "switch", "toggle" }, { "button", "action" } };
        for (const auto& s : starts) {
            const QString start = QString::fromLatin1(s.start);
            const QString tap = QString::fromLatin1(s.tap);
            for (bool back : { false, true }) {
                const char* way = back ? " and back" : "";
                QTest::addRow("pager, %s, horizontal%s", s.start, way) << true << start << horizontal << back << "pager"
                                                                       << "";
                QTest::addRow("pager, %s, vertical%s", s.start, way) << true << start << vertical << back << "table"
                                                                     << "";
                // Nothing takes a sideways drag: the press stays where it was, so it counts where the
                // finger lets go (a row is still under it there).
                QTest::addRow("table only, %s, horizontal%s", s.start, way)
                    << false << start << horizontal << back << "none" << (back || start == "row" ? tap : QString());
                QTest::addRow("table only, %s, vertical%s", s.start, way)
                    << false << start << vertical << back << "table"
                    << "";
            }
            QTest::addRow("pager, %s, within the slop", s.start)
                << true << start << withinSlop << false << "none" << tap;
            QTest::addRow("table only, %s, within the slop", s.start)
                << false << start << withinSlop << false << "none" << tap;
        }
        QTest::newRow("pager, margin, horizontal") << true << "margin" << horizontal << false << "pager"
                                                   << "";
        QTest::newRow("pager, margin, vertical") << true << "margin" << vertical << false << "none"
                                                 << "";
        QTest::newRow("pager, margin, within the slop") << true << "margin" << withinSlop << false << "none"
                                                        << "";
    }
    void aDragGoesToTheViewThatMovesAlongIt()
    {
        QFETCH(bool, paged);
        QFETCH(QString, start);
        QFETCH(QPoint, move);
        QFETCH(bool, back);
        QFETCH(QString, moved);
        QFETCH(QString, outcome);

        FormRows rows;
        PagerLog pagerLog;
        Window window(QSize(kPage, 667));
        ScrollView* pager = nullptr;
        TableView* table = nullptr;
        if (paged) {
            pager = new ScrollView(&window);
            pager->setGeometry(window.rect());
            pager->setPagingEnabled(true);
            pager->setContentSize(QSize(3 * kPage, 667));
            pager->setDelegate(&pagerLog);
            for (int page = 0; page < 3; ++page) {
                auto* pageTable = new TableView(TableView::Style::Plain);
                pageTable->setGeometry(page * kPage, kTableTop, kPage, 667 - kTableTop);
                pager->addSubview(pageTable);
                if (page == 0)
                    table = pageTable;
            }
        } else {
            table = new TableView(TableView::Style::Plain, &window);
            table->setGeometry(0, kTableTop, kPage, 667 - kTableTop);
        }
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        table->reloadData();
        window.show();
        QApplication::setActiveWindow(&window);
        QSignalSpy tableMoves(table, &TableView::contentOffsetChanged);

        // Each start point in the window, away from the left so that a sideways drag stays inside.
        const QHash<QString, QPoint> points {
            { "row", QPoint(300, kTableTop + 10 * 44 + 22) },
            { "field", QPoint(330, kTableTop + 11 * 44 + 22) },
            { "switch", QPoint(325, kTableTop + 12 * 44 + 22) },
            { "button", QPoint(330, kTableTop + 13 * 44 + 22) },
            { "margin", QPoint(330, kTableTop / 2) },
        };
        const QPoint from = points.value(start);
        dragFinger(&window, from, move, 0, false);
        QCOMPARE(table->isDragging(), moved == "table");
        QCOMPARE(pager && pager->isDragging(), moved == "pager");
        QCOMPARE(table->contentOffset().y(), moved == "table" ? -move.y() : 0);
        QCOMPARE(pager ? pager->contentOffset() : QPoint(), QPoint(moved == "pager" ? -move.x() : 0, 0));
        // What lost the drag let go of its press at once.
        if (moved != "none") {
            for (QAbstractButton* button : table->viewport()->findChildren<QAbstractButton*>())
                QVERIFY(!button->isDown());
            for (TableViewCell* cell : table->viewport()->findChildren<TableViewCell*>())
                QVERIFY2(!cell->isHighlighted(), qPrintable(cell->objectName()));
        }
        QWindow* handle = window.windowHandle();
        if (back)
            QTest::mouseMove(handle, from);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, back ? from : from + move);
        Scheduler::shared().advance(ScrollView::DecelerationMs + TableView::ScrollAnimationMs);

        const bool rests = back || moved == "none";
        QCOMPARE(pager ? pager->contentOffset() : QPoint(), QPoint(rests || moved != "pager" ? 0 : kPage, 0));
        QCOMPARE(table->contentOffset().y(), rests || moved != "table" ? 0 : -move.y());
        QCOMPARE(tableMoves.isEmpty(), moved != "table");
        QCOMPARE(rows.log, moved == "table" ? QStringList({ "begin", "end" }) : QStringList());
        QCOMPARE(pagerLog.log, moved == "pager" ? QStringList({ "begin", "end" }) : QStringList());
        QCOMPARE(rows.selected, outcome == "select" ? QList<int> { 10 } : QList<int>());
        QCOMPARE(rows.editing, outcome == "edit" ? 1 : 0);
        QCOMPARE(rows.toggled, outcome == "toggle" ? 1 : 0);
        QCOMPARE(rows.actions, outcome == "action" ? 1 : 0);
        QVERIFY(!table->isDragging());
        QVERIFY(!pager || !pager->isDragging());
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_MAIN(TestDragHandOver)
#include "tst_drag_hand_over.moc"
