/*
 * Qt Test cases for PickerView, driven by a Clock that serves as both data source and delegate and
 * records every didSelectRow call. Before each test, init builds a fresh KitScreen, Clock and
 * picker. The tests feed wheel events, mouse presses, drags and clicks, then move the shared
 * Scheduler forward in milliseconds to check when a selection is reported. They cover layout, one
 * report per user turn after the snap delay, silent programmatic selection, clamping on reload,
 * empty wheels and a disabled picker.
 */
#include "KitScreen.h"
#include "platform/Scheduler.h"
#include "platform/ui/PickerView.h"

#include <QWheelEvent>
#include <QtTest>

namespace {

struct Choice
{
    int row;
    int component;
};

// Hours and minutes, as the time range picker shows them; rows can be changed between reloads.
class Clock : public PickerViewDataSource, public PickerViewDelegate
{
public:
    // There is one component per entry in rows. Rows can be swapped between reloads to change both
    // the number of wheels and their row counts.
    int numberOfComponents(PickerView*) override { return int(rows.size()); }
    int numberOfRowsInComponent(PickerView*, int component) override { return rows.at(component); }
    // Titles are two-digit and zero-padded, so row 5 reads "05".
    QString titleForRow(PickerView*, int row, int) override { return QString("%1").arg(row, 2, 10, QChar('0')); }
    int widthForComponent(PickerView*, int) override { return 60; }
    void didSelectRow(PickerView*, int row, int component) override { choices.append({ row, component }); }

    QList<int> rows { 24, 60 };
    QList<Choice> choices;
};

void wheel(PickerView* picker, int component, int delta)
{
    // The wheel event is aimed at the horizontal centre of the given component, halfway down the
    // picker. A delta of -120 is one notch, and in these tests it moves the selection one row
    // forward.
    const QPointF at(picker->rectForComponent(component).center().x(), picker->height() / 2.0);
    QWheelEvent event(at, picker->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(picker, &event);
}

} // namespace

class TestPickerView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_kit = std::make_unique<KitScreen>();
        // The picker only points at the clock; the clock is released in cleanup after the kit,
        // whose view is the picker's parent.
        m_clock = std::make_unique<Clock>();
        m_picker = new PickerView(m_kit->view());
        m_picker->setGeometry(0, 100, 375, 216);
        m_picker->setDataSource(m_clock.get());
        m_picker->setDelegate(m_clock.get());
        m_picker->show();
    }
    void cleanup()
    {
        m_kit.reset();
        m_clock.reset();
    }

    void theWheelsSitCentredSideBySide()
    {
        QCOMPARE(m_picker->numberOfComponents(), 2);
        const QRect hours = m_picker->rectForComponent(0);
        const QRect minutes = m_picker->rectForComponent(1);
        QCOMPARE(hours.width(), 60);
        QVERIFY(hours.right() < minutes.left());
        // The space left of the hours wheel equals the space right of the minutes wheel, so the
        // pair sits centred in the picker.
        QCOMPARE(hours.left() - 0, m_picker->width() - 1 - minutes.right()); // same room on both sides
        QCOMPARE(m_picker->selectedRowInComponent(0), 0);
        m_picker->selectRow(8, 0, false);
        m_picker->selectRow(30, 1, false);
        saveScreenshot(m_picker, "PickerView");
    }

    void aUserTurnIsReportedOnceWhenItSettles_data()
    {
        QTest::addColumn<QString>("turn");
        QTest::addColumn<int>("row");
        // Every case starts at minute row 5. One notch gives 6 and three notches give 8. A drag
        // just short of two rows up gives 7, and a click two rows below the middle gives 7. A row
        // of -1 means nothing is reported and the row stays 5.
        QTest::newRow("one wheel notch") << "wheel" << 6;
        QTest::newRow("three notches in a row") << "wheel thrice" << 8;
        QTest::newRow("drag up two rows") << "drag" << 7;
        QTest::newRow("click two rows below the band") << "click" << 7;
        QTest::newRow("click on the band") << "click band" << -1;
        QTest::newRow("drag away and back") << "drag back" << -1;
    }
    void aUserTurnIsReportedOnceWhenItSettles()
    {
        QFETCH(QString, turn);
        QFETCH(int, row);
        m_picker->selectRow(5, 1, false);
        const QRect minutes = m_picker->rectForComponent(1);
        const int x = minutes.center().x();
        const int middle = m_picker->height() / 2;
        const int rowHeight = m_picker->rowHeightForComponent(1);
        // The expected rows assume 32-pixel rows, so this pins that height.
        QCOMPARE(rowHeight, 32);

        if (turn == "wheel") {
            wheel(m_picker, 1, -120);
        } else if (turn == "wheel thrice") {
            wheel(m_picker, 1, -120);
            // Only the first notch comes before the 100 ms step; the report still waits for SnapMs
            // after the last two notches.
            Scheduler::shared().advance(100);
            wheel(m_picker, 1, -120);
            wheel(m_picker, 1, -120);
        } else if (turn == "drag" || turn == "drag back") {
            QTest::mousePress(m_picker, Qt::LeftButton, {}, QPoint(x, middle));
            // Let go a little short of a row, so that it snaps.
            const int end = turn == "drag back" ? middle + 3 : middle - 2 * rowHeight + 5;
            for (int step = 1; step <= 4; ++step)
                QTest::mouseMove(m_picker, QPoint(x, middle - step * rowHeight / 2));
            QTest::mouseMove(m_picker, QPoint(x, end));
            QTest::mouseRelease(m_picker, Qt::LeftButton, {}, QPoint(x, end));
        } else if (turn == "click") {
            QTest::mouseClick(m_picker, Qt::LeftButton, {}, QPoint(x, middle + 2 * rowHeight));
        } else if (turn == "click band") {
            QTest::mouseClick(m_picker, Qt::LeftButton, {}, QPoint(x, middle));
        }
        // No report is made until a full SnapMs has passed after the input; one millisecond short,
        // the list must still be empty.
        Scheduler::shared().advance(PickerView::SnapMs - 1);
        QVERIFY(m_clock->choices.isEmpty()); // not while it still turns
        Scheduler::shared().advance(1);
        if (row < 0) {
            QVERIFY(m_clock->choices.isEmpty());
            QCOMPARE(m_picker->selectedRowInComponent(1), 5);
            return;
        }
        QCOMPARE(m_clock->choices.size(), 1);
        QCOMPARE(m_clock->choices.first().row, row);
        QCOMPARE(m_clock->choices.first().component, 1);
        QCOMPARE(m_picker->selectedRowInComponent(1), row);
        QCOMPARE(m_picker->selectedRowInComponent(0), 0);
        // Further time must not bring a second report for the same turn.
        Scheduler::shared().advance(1000);
        QCOMPARE(m_clock->choices.size(), 1);
    }

    void selectRowTellsNobody_data()
    {
        QTest::addColumn<bool>("animated");
        QTest::newRow("animated") << true;
        QTest::newRow("at once") << false;
    }
    void selectRowTellsNobody()
    {
        QFETCH(bool, animated);
        m_picker->selectRow(23, 0, animated);
        m_picker->selectRow(59, 1, animated);
        // Even when the move is animated, selectedRowInComponent returns the new row at once.
        QCOMPARE(m_picker->selectedRowInComponent(0), 23);
        Scheduler::shared().advance(1000);
        QCOMPARE(m_picker->selectedRowInComponent(1), 59);
        QVERIFY(m_clock->choices.isEmpty());
        // Past the end: the last row.
        m_picker->selectRow(99, 1, false);
        QCOMPARE(m_picker->selectedRowInComponent(1), 59);
    }

    void aTurnOvertakenBySelectRowIsNotReported()
    {
        // A wheel turn is still settling when an animated selectRow takes over. The turn is
        // dropped without a report, and the wheel ends on row 4.
        wheel(m_picker, 0, -120);
        Scheduler::shared().advance(100);
        m_picker->selectRow(4, 0, true);
        Scheduler::shared().advance(1000);
        QVERIFY(m_clock->choices.isEmpty());
        QCOMPARE(m_picker->selectedRowInComponent(0), 4);
    }

    void aReloadKeepsEachRowWithinTheNewCount()
    {
        m_picker->selectRow(20, 0, false);
        m_picker->selectRow(50, 1, false);
        m_clock->rows = { 12, 30 };
        // Reloading component 0 clamps only that row, so 20 of 12 rows gives 11. Minute row 50
        // stays until reloadAllComponents clamps it to 29 of 30 rows.
        m_picker->reloadComponent(0);
        QCOMPARE(m_picker->selectedRowInComponent(0), 11);
        QCOMPARE(m_picker->selectedRowInComponent(1), 50); // not reloaded yet
        m_picker->reloadAllComponents();
        QCOMPARE(m_picker->selectedRowInComponent(1), 29);
        m_clock->rows = { 12, 30, 4 };
        // A wheel added by a reload starts at row 0, and existing wheels keep their rows.
        m_picker->reloadAllComponents();
        QCOMPARE(m_picker->numberOfComponents(), 3);
        QCOMPARE(m_picker->selectedRowInComponent(2), 0);
        QCOMPARE(m_picker->selectedRowInComponent(0), 11);
    }

    void anEmptyWheelHasNoRow()
    {
        m_clock->rows = { 24, 0 };
        m_picker->reloadAllComponents();
        // A wheel with no rows reports -1. Selecting, wheeling and clicking on it change nothing
        // and report nothing.
        QCOMPARE(m_picker->selectedRowInComponent(1), -1);
        m_picker->selectRow(3, 1, false);
        wheel(m_picker, 1, -120);
        QTest::mouseClick(m_picker, Qt::LeftButton, {},
                          QPoint(m_picker->rectForComponent(1).center().x(), m_picker->height() / 2 + 40));
        Scheduler::shared().advance(1000);
        QCOMPARE(m_picker->selectedRowInComponent(1), -1);
        QVERIFY(m_clock->choices.isEmpty());
        QCOMPARE(m_picker->selectedRowInComponent(7), -1); // no such wheel
        // -1 is also returned for a component index that does not exist and for a picker with no
        // data source.
        QCOMPARE(PickerView().selectedRowInComponent(0), -1); // no data source
    }

    void aDisabledPickerTakesNoInput()
    {
        m_picker->setEnabled(false);
        wheel(m_picker, 0, -120);
        QTest::mouseClick(m_picker, Qt::LeftButton, {},
                          QPoint(m_picker->rectForComponent(0).center().x(), m_picker->height() / 2 + 64));
        Scheduler::shared().advance(1000);
        QCOMPARE(m_picker->selectedRowInComponent(0), 0);
        QVERIFY(m_clock->choices.isEmpty());
    }

private:
    std::unique_ptr<KitScreen> m_kit;
    std::unique_ptr<Clock> m_clock;
    PickerView* m_picker = nullptr;
};

QTEST_MAIN(TestPickerView)
#include "tst_picker_view.moc"
