/*
 * Qt tests for three schedule widgets: the weekday grid, the hour-and-minute period picker and the
 * on/off switch row, each hosted in a throwaway table screen. ScheduleScreen owns the shared
 * models (week, time, switchRow) and hands them to its cells. Each test overwrites those models
 * before showing the screen, drives the widgets with clicks and wheel events, and then reads both
 * the widgets and the same model objects. init signs in and subscribes one observer owner to two
 * notifications, and cleanup removes it before tearing down. Picker checks advance the fixture by
 * PickerView::SnapMs, because model writes are checked only after the wheel settles.
 */
#include "ScreenFixture.h"
#include "devices/HealthyDataViewCell.h"
#include "devices/HealthyDateView.h"
#include "devices/HealthyTimeView.h"
#include "devices/HealthyTimeViewCell.h"
#include "devices/ScheduleCheckButton.h"
#include "devices/ScheduleRule.h"
#include "devices/SwitchTableViewCell.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/NotificationNames.h"
#include "service/records/AppState.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

namespace {

// Each listed Row becomes one section holding one row, so the order of the list passed in sets the
// order of the sections.
enum class Row { Switch, Grid, Time };

// Seven day titles whose index matches the WeekModel index, the dayButton%1 name and the view tag
// checked in gridLayout.
const QStringList kDayTitles { "周一", "周二", "周三", "周四", "周五", "周六", "周日" };

// A table as the rule editors and the two schedule screens build one, with the rows asked for.
class ScheduleScreen final : public BaseViewController,
                             public TableViewDataSource,
                             public TableViewDelegate,
                             public SwitchTableViewDelegate
{
public:
    // One WeekModel is built per title in kDayTitles order, so week[i] backs dayButton i and the
    // start strings in gridTaps map character i to week[i].
    explicit ScheduleScreen(QList<Row> rows)
        : rows(std::move(rows))
    {
        for (const QString& title : kDayTitles) {
            auto day = std::make_shared<WeekModel>();
            day->title = title;
            week.append(day);
        }
    }

    // Section kinds in display order; cellForRowAtIndexPath and heightForRowAtIndexPath both index
    // it by section.
    QList<Row> rows;
    // Handed to the grid cell as shared pointers, so grid taps change these objects in place and
    // gridTaps reads the result from them.
    QList<std::shared_ptr<WeekModel>> week;
    // Tests assign through this pointer before show(), so the time cell receives the prepared
    // values; the test then compares this same object after turns.
    std::shared_ptr<TimeModel> time = std::make_shared<TimeModel>();
    std::shared_ptr<SwitchModel> switchRow = std::make_shared<SwitchModel>();
    // Stays null until viewDidLoad creates the table; switchRowLayout reads the cell through it.
    TableView* table = nullptr;
    // Counts changeSwitchBtn calls; switchRow compares it with the expected delegateCalls.
    int switchCalls = 0;

    // Searches the whole child tree of the screen's view by object name, so widgets nested inside
    // table cells are found; a missing name yields null.
    template<class T> T* find(const QString& name) { return view()->template findChild<T*>(name); }

    // One section per requested Row and one row in each, so IndexPath {0, 0} is always the first
    // requested row.
    int numberOfSections(TableView*) override { return int(rows.size()); }
    int numberOfRowsInSection(TableView*, int) override { return 1; }
    // Cells come from each class's cellWithTableView, and the model is set again on every call, so
    // a reused cell shows the current model. The switch cell gets this screen as delegate, which
    // routes its calls to changeSwitchBtn.
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& path) override
    {
        switch (rows.at(path.section)) {
        case Row::Switch: {
            SwitchTableViewCell* cell = SwitchTableViewCell::cellWithTableView(tableView);
            cell->setModel(switchRow);
            cell->setDelegate(this);
            return cell;
        }
        case Row::Grid: {
            HealthyDataViewCell* cell = HealthyDataViewCell::cellWithTableView(tableView);
            cell->setDateArray(week);
            return cell;
        }
        case Row::Time: {
            HealthyTimeViewCell* cell = HealthyTimeViewCell::cellWithTableView(tableView);
            cell->setModel(time);
            return cell;
        }
        }
        // Reached only for a value outside the three enumerators, which every case above returns
        // for.
        return nullptr;
    }
    // The switch row is a fixed 61 high; the grid and time rows take their cells' static heights,
    // and any other value gets no height.
    std::optional<int> heightForRowAtIndexPath(TableView*, const IndexPath& path) override
    {
        switch (rows.at(path.section)) {
        case Row::Switch:
            return 61;
        case Row::Grid:
            return HealthyDataViewCell::height();
        case Row::Time:
            return HealthyTimeViewCell::height();
        }
        return {};
    }
    // Only counts; the tests check how many times the switch cell called back.
    void changeSwitchBtn() override { ++switchCalls; }

protected:
    // The table fills the view with zero margins and gets this screen as data source and delegate
    // before reloadData, so the first load already asks this screen for rows, cells and heights.
    void viewDidLoad() override
    {
        table = new TableView(TableView::Style::Plain);
        auto* layout = new QVBoxLayout(view());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(table);
        table->setBackgroundColor(QColor(246, 246, 246));
        table->setAllowsSelection(false);
        table->setDataSource(this);
        table->setDelegate(this);
        table->reloadData();
    }
};

// One character per flag in order, for example {true, false, true} gives "101", so the result
// compares directly with the seven-character data strings.
QString bits(const QList<bool>& flags)
{
    QString text;
    for (bool on : flags)
        text += on ? '1' : '0';
    return text;
}

// Turns a wheel by whole rows as the mouse wheel does: positive brings later rows into the band.
void turnWheel(PickerView* picker, int component, int rows)
{
    // The event is aimed at the centre of the component's rect so that the picker applies it to
    // that wheel column.
    const QPointF at = picker->rectForComponent(component).center();
    // Each row is one -120 wheel notch on the vertical axis, so rows = 2 sends -240; a positive
    // count gives a negative delta, which brings later rows into the band.
    QWheelEvent event(at, picker->mapToGlobal(at), {}, QPoint(0, -120 * rows), Qt::NoButton, {}, Qt::NoScrollPhase,
                      false);
    // Delivered synchronously; the picker still needs PickerView::SnapMs of fixture time before
    // its new row reaches the model.
    QCoreApplication::sendEvent(picker, &event);
}

// Start hour, start minute, end hour, end minute: the same order as valuesOf, so row and value
// lists compare position by position.
QList<int> rowsOf(HealthyTimeView* view)
{
    return { view->startPicker()->selectedRowInComponent(0), view->startPicker()->selectedRowInComponent(1),
             view->endPicker()->selectedRowInComponent(0), view->endPicker()->selectedRowInComponent(1) };
}

// startSec and endSec hold the minute fields; tests compare them as the second and fourth entries.
QStringList valuesOf(const TimeModel& time)
{
    return { time.startHour, time.startSec, time.endHour, time.endSec };
}

} // namespace

// The weekday grid, the period picker and the on/off row, as the schedule screens and editors host them.
class TestScheduleWidgets : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test gets a fresh fixture, open store and signed-in router. Both observers use
    // m_observer as their owner, so one removeObserver call in cleanup drops them together.
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        ScreenFixture::openStore();
        m_fixture->signInRouter();
        // Counts saves and requires that each one carries no object; gridTaps expects one post per
        // tap.
        NotificationCenter::shared().addObserver(NotificationNames::Notifi_Change_Save, &m_observer,
                                                 [this](const QVariant& object) {
                                                     ++m_saves;
                                                     QVERIFY(!object.isValid());
                                                 });
        // Records routerCrossOpen at the moment of each post, or "(none)" while it is unset, so
        // switchRow sees the value in the order it was posted.
        NotificationCenter::shared().addObserver(
            NotificationNames::changeCross, &m_observer, [this](const QVariant& object) {
                QVERIFY(!object.isValid());
                // What the home header reads when it hears it.
                m_crossPosts.append(AppState::shared().routerStatus.routerCrossOpen.value_or("(none)"));
            });
    }
    // The observers go first, then the screen and the fixture; the counters are zeroed so the next
    // data row starts from no saves and no posts.
    void cleanup()
    {
        NotificationCenter::shared().removeObserver(&m_observer);
        m_screen.reset();
        m_fixture.reset();
        m_saves = 0;
        m_crossPosts.clear();
    }

    // The grid spans the screen width at a quarter of its height. Buttons are W / 4 wide and
    // itemHeight high; "每天" sits at (0, 0), a separator below it is inset 10 on each side, and the
    // days fill rows 1 and 2. If W were 400, w = 100 and dayButton4 sits at (0, 60, 100, 30).
    void gridLayout()
    {
        ScheduleScreen* screen = show({ Row::Grid });
        auto* grid = screen->find<HealthyDateView>("healthyDateView");
        QVERIFY(grid);
        const int W = Window::screenSize().width();
        QCOMPARE(grid->geometry(), QRect(0, 0, W, int(Window::screenSize().height() * 0.25)));
        const int w = W / 4;
        const int h = ScheduleCheckButton::itemHeight();
        QCOMPARE(h, 30); // one and a half check marks
        ScheduleCheckButton* all = grid->everyDayButton();
        QCOMPARE(all->text(), QString("每天"));
        // The every-day button is tagged -1, beside day tags 0 to 6; gridTaps uses -1 for the same
        // button.
        QCOMPARE(ViewTag::tag(all), qint64(-1));
        QCOMPARE(all->geometry(), QRect(0, 0, w, h));
        QCOMPARE(all->font().pixelSize(), 14);
        QCOMPARE(grid->findChild<QWidget*>("separator")->geometry(), QRect(10, h, W - 20, 1));
        // Column and row positions in button units: days 0 to 3 fill row 1 and days 4 to 6 fill
        // the first three columns of row 2.
        const QList<QPoint> cells { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 0, 2 }, { 1, 2 }, { 2, 2 } };
        for (int i = 0; i < 7; ++i) {
            auto* day = screen->find<ScheduleCheckButton>(QString("dayButton%1").arg(i));
            QVERIFY(day);
            QCOMPARE(day->text(), kDayTitles.at(i));
            QCOMPARE(ViewTag::tag(day), qint64(i));
            QCOMPARE(day->geometry(), QRect(cells.at(i).x() * w, cells.at(i).y() * h, w, h));
        }

        // An empty list counts as every day on.
        grid->loadDateView({});
        QVERIFY(grid->everyDayButton()->isSelected());
        // After an empty load the grid holds no day buttons, so dayButton(0) returns null.
        QVERIFY(!grid->dayButton(0));
    }

    // Character i of start and selected is day i. posts equals the number of taps in every row,
    // because each tap posts one save. Worked cases: the seventh day completes the set and turns
    // "每天" on, and tapping day 3 again drops both it and "每天". "每天" twice from 1010000 first
    // selects all and then clears all, giving 0000000.
    void gridTaps_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QList<int>>("taps"); // -1 is "每天"
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("everyDay");
        QTest::addColumn<int>("posts");
        QTest::newRow("six days") << "0000000" << QList<int> { 0, 1, 2, 3, 4, 5 } << "1111110" << false << 6;
        QTest::newRow("the seventh day selects every day")
            << "0000000" << QList<int> { 0, 1, 2, 3, 4, 5, 6 } << "1111111" << true << 7;
        QTest::newRow("one day off again")
            << "0000000" << QList<int> { 0, 1, 2, 3, 4, 5, 6, 3 } << "1110111" << false << 8;
        QTest::newRow("every day from none") << "0010000" << QList<int> { -1 } << "1111111" << true << 1;
        QTest::newRow("every day while selected turns all off")
            << "1111111" << QList<int> { -1 } << "0000000" << false << 1;
        QTest::newRow("every day twice") << "1010000" << QList<int> { -1, -1 } << "0000000" << false << 2;
        QTest::newRow("a day off from every day") << "1111111" << QList<int> { 6 } << "1111110" << false << 1;
    }
    // The week models are set before show so the grid loads from them; "每天" starts selected only
    // when all seven characters are '1'.
    void gridTaps()
    {
        QFETCH(QString, start);
        QFETCH(QList<int>, taps);
        QFETCH(QString, selected);
        QFETCH(bool, everyDay);
        QFETCH(int, posts);
        m_screen = std::make_shared<ScheduleScreen>(QList<Row> { Row::Grid });
        for (int i = 0; i < 7; ++i)
            m_screen->week[i]->isSelect = start.at(i) == '1';
        m_fixture->show(m_screen);
        ScheduleScreen* screen = m_screen.get();
        QCOMPARE(screen->find<ScheduleCheckButton>("dayButtonAll")->isSelected(), start == "1111111");

        for (int tap : taps) {
            // A tap value below zero names the every-day button; any other value names that day's
            // button.
            const QString name = tap < 0 ? QString("dayButtonAll") : QString("dayButton%1").arg(tap);
            QTest::mouseClick(screen->find<ScheduleCheckButton>(name), Qt::LeftButton);
        }
        QList<bool> shown;
        for (int i = 0; i < 7; ++i)
            shown.append(screen->find<ScheduleCheckButton>(QString("dayButton%1").arg(i))->isSelected());
        QCOMPARE(bits(shown), selected);
        QCOMPARE(screen->find<ScheduleCheckButton>("dayButtonAll")->isSelected(), everyDay);
        QCOMPARE(m_saves, posts);
        // The editor's own models changed in place: its mask and save button follow.
        const ScheduleRule::SelectedDays days = ScheduleRule::resultSelectDay(screen->week);
        // The mask from resultSelectDay equals the shown bits, and anyDay is true exactly when one
        // character is '1'.
        QCOMPARE(days.day, selected);
        QCOMPARE(days.anyDay, selected.contains('1'));
        // Only one data row writes a screenshot, and only its returned path suffix is checked.
        if (QByteArray(QTest::currentDataTag()) == "one day off again")
            QVERIFY(saveScreenshot(m_fixture->window(), "HealthyDateView").endsWith(".png"));
    }

    // P is 0.375 and L is 0.1056 of the screen height. The labels sit at y L and the pickers 21
    // below them; the end picker takes W - W / 2, so an odd width loses no pixel. At height 800: P
    // = 300, L = 84, the pickers span y 105 to 405, and the cover runs from y 31, one below the
    // whole-day button, for 374.
    void pickerLayout()
    {
        ScheduleScreen* screen = show({ Row::Time });
        auto* time = screen->find<HealthyTimeView>("timeView");
        QVERIFY(time);
        const QSize S = Window::screenSize();
        const int W = S.width();
        const int h = ScheduleCheckButton::itemHeight();
        const int P = int(S.height() * 0.375);
        const int L = int(S.height() * 0.1056);
        QCOMPARE(time->geometry(), QRect(0, 0, W, int(S.height() * 0.75)));
        QCOMPARE(time->wholeDayButton()->text(), QString("全天"));
        QCOMPARE(time->wholeDayButton()->geometry(), QRect(0, 0, W / 4, h));
        QCOMPARE(time->findChild<QLabel*>("startLabel")->text(), QString("开始时间"));
        QCOMPARE(time->findChild<QLabel*>("endLabel")->text(), QString("结束时间"));
        QCOMPARE(time->findChild<QLabel*>("startLabel")->y(), L);
        QCOMPARE(time->startPicker()->geometry(), QRect(0, L + 21, W / 2, P));
        QCOMPARE(time->endPicker()->geometry(), QRect(W / 2, L + 21, W - W / 2, P));
        // The cover reaches the pickers' bottom: no wheel row stays uncovered while the whole day holds.
        QCOMPARE(time->cover()->geometry(), QRect(0, h + 1, W, L + 21 + P - (h + 1)));
        // The cover is a pale grey with alpha 179, so the pickers show through it while they are
        // covered.
        QCOMPARE(time->cover()->palette().color(QPalette::Window), QColor(245, 245, 245, 179));
        // The wheels of the time list: 24 hours and 60 minutes, 60 pt wide.
        for (PickerView* picker : { time->startPicker(), time->endPicker() }) {
            QCOMPARE(picker->numberOfComponents(), 2);
            QCOMPARE(picker->numberOfRowsInComponent(0), 24);
            QCOMPARE(picker->numberOfRowsInComponent(1), 60);
            QCOMPARE(picker->rectForComponent(0).width(), 60);
            // Titles are two-digit and zero-padded in both components: row 7 gives "07", and row
            // 23 gives "23".
            QCOMPARE(time->titleForRow(picker, 23, 0), QString("23"));
            QCOMPARE(time->titleForRow(picker, 7, 1), QString("07"));
        }
    }

    // Values are start hour, start minute, end hour and end minute. Out-of-range numbers clamp to
    // the list ends (25 to 23, 75 to 59, 99 to 23, -3 to 0), and text that is not a number selects
    // row 0.
    void pickerShowsModel_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("wholeDay");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("period") << QStringList { "08", "30", "17", "45" } << false << QList<int> { 8, 30, 17, 45 };
        QTest::newRow("whole-day rule opens covered")
            << QStringList { "00", "00", "23", "59" } << true << QList<int> { 0, 0, 23, 59 };
        QTest::newRow("past the lists") << QStringList { "25", "75", "99", "-3" } << false
                                        << QList<int> { 23, 59, 23, 0 };
        QTest::newRow("not numbers") << QStringList { "ab", "", QString(), "1x" } << false << QList<int> { 0, 0, 0, 0 };
    }
    // The view holds the same shared TimeModel as the screen. Rows are read only after SnapMs, and
    // the cover shows and the pickers disable exactly when isOnDay is set.
    void pickerShowsModel()
    {
        QFETCH(QStringList, values);
        QFETCH(bool, wholeDay);
        QFETCH(QList<int>, rows);
        m_screen = std::make_shared<ScheduleScreen>(QList<Row> { Row::Time });
        *m_screen->time = TimeModel { values[0], values[1], values[2], values[3], wholeDay };
        m_fixture->show(m_screen);
        auto* time = m_screen->find<HealthyTimeView>("timeView");
        QCOMPARE(time->model(), m_screen->time);
        m_fixture->advance(PickerView::SnapMs);
        QCOMPARE(rowsOf(time), rows);
        QCOMPARE(time->wholeDayButton()->isSelected(), wholeDay);
        QCOMPARE(time->cover()->isVisible(), wholeDay);
        QCOMPARE(time->startPicker()->isEnabled(), !wholeDay);
        QCOMPARE(time->endPicker()->isEnabled(), !wholeDay);
        // Showing writes nothing.
        QCOMPARE(valuesOf(*m_screen->time), values);
        QCOMPARE(m_screen->time->isOnDay, wholeDay);
    }

    // All rows start from 08:30 to 17:45 and each row changes one field: start hour +2 gives 10,
    // start minute -5 gives 25, end hour +40 stops at row 23, and end minute +1 gives 46.
    void pickerTurnsWriteTheModel_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<int>("component");
        QTest::addColumn<int>("turn");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("start hour") << "startPicker" << 0 << 2 << QStringList { "10", "30", "17", "45" };
        QTest::newRow("start minute") << "startPicker" << 1 << -5 << QStringList { "08", "25", "17", "45" };
        QTest::newRow("end hour past the last row") << "endPicker" << 0 << 40 << QStringList { "08", "30", "23", "45" };
        QTest::newRow("end minute") << "endPicker" << 1 << 1 << QStringList { "08", "30", "17", "46" };
    }
    void pickerTurnsWriteTheModel()
    {
        QFETCH(QString, picker);
        QFETCH(int, component);
        QFETCH(int, turn);
        QFETCH(QStringList, values);
        m_screen = std::make_shared<ScheduleScreen>(QList<Row> { Row::Time });
        *m_screen->time = TimeModel { "08", "30", "17", "45", false };
        m_fixture->show(m_screen);
        m_fixture->advance(PickerView::SnapMs);
        turnWheel(m_screen->find<PickerView>(picker), component, turn);
        // The model hears of the new row once the wheel has settled.
        QCOMPARE(valuesOf(*m_screen->time), QStringList({ "08", "30", "17", "45" }));
        // After the snap time the turned field holds the new row's two-digit title and the other
        // three fields are unchanged.
        m_fixture->advance(PickerView::SnapMs);
        QCOMPARE(valuesOf(*m_screen->time), values);
    }

    // The whole-day tap sets the rows and values to 00:00 to 23:59, sets isOnDay and shows the
    // cover, and wheel turns under the cover change nothing. A second tap clears the flag and
    // hides the cover but keeps 00 00 23 59. Picker changes never post Notifi_Change_Save, so
    // m_saves stays 0.
    void wholeDay()
    {
        m_screen = std::make_shared<ScheduleScreen>(QList<Row> { Row::Time });
        *m_screen->time = TimeModel { "08", "30", "17", "45", false };
        m_fixture->show(m_screen);
        auto* time = m_screen->find<HealthyTimeView>("timeView");
        m_fixture->advance(PickerView::SnapMs);
        QVERIFY(!time->cover()->isVisible());

        QTest::mouseClick(m_screen->find<ScheduleCheckButton>("wholeDayButton"), Qt::LeftButton);
        m_fixture->advance(PickerView::SnapMs);
        QCOMPARE(rowsOf(time), QList<int>({ 0, 0, 23, 59 }));
        QCOMPARE(valuesOf(*m_screen->time), QStringList({ "00", "00", "23", "59" }));
        QVERIFY(m_screen->time->isOnDay);
        QVERIFY(time->wholeDayButton()->isSelected());
        QVERIFY(time->cover()->isVisible());
        // The cover takes what lands on the pickers, and the pickers themselves take nothing.
        const QPoint onStartHours = time->startPicker()->rectForComponent(0).center();
        // mapTo converts the picker-local centre into the time view's coordinates so that childAt
        // can report the topmost widget there.
        QCOMPARE(time->childAt(time->startPicker()->mapTo(time, onStartHours)), time->cover());
        turnWheel(time->startPicker(), 0, 3);
        turnWheel(time->endPicker(), 1, -3);
        m_fixture->advance(PickerView::SnapMs);
        QCOMPARE(rowsOf(time), QList<int>({ 0, 0, 23, 59 }));
        QCOMPARE(valuesOf(*m_screen->time), QStringList({ "00", "00", "23", "59" }));
        QVERIFY(m_fixture->saveScreen("HealthyTimeView", "wholeDay").endsWith(".png"));

        // Off again: uncovered, rows and values stay, and turns count again.
        QTest::mouseClick(m_screen->find<ScheduleCheckButton>("wholeDayButton"), Qt::LeftButton);
        m_fixture->advance(PickerView::SnapMs);
        QVERIFY(!m_screen->time->isOnDay);
        QVERIFY(!time->wholeDayButton()->isSelected());
        QVERIFY(!time->cover()->isVisible());
        QCOMPARE(rowsOf(time), QList<int>({ 0, 0, 23, 59 }));
        QCOMPARE(valuesOf(*m_screen->time), QStringList({ "00", "00", "23", "59" }));
        // currentTime joins the hour and minute fields: "00" and "00" give "0000", and after the
        // start hour is turned to row 7 it gives "0700".
        QCOMPARE(ScheduleRule::currentTime(*m_screen->time).start, QString("0000"));
        turnWheel(time->startPicker(), 0, 7);
        m_fixture->advance(PickerView::SnapMs);
        QCOMPARE(m_screen->time->startHour, QString("07"));
        QCOMPARE(ScheduleRule::currentTime(*m_screen->time).start, QString("0700"));
        QCOMPARE(m_saves, 0);
    }

    // When before is not empty, a model with that title is set first, to check that re-setting a
    // reused cell drops the earlier layout. shift is 5 only for the "家长控制" and "健康节能" titles,
    // which are also the only ones that show their content.
    void switchRowLayout_data()
    {
        QTest::addColumn<QString>("before"); // the title the pooled row showed last
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<int>("shift");
        QTest::addColumn<bool>("contentShown");
        QTest::addColumn<int>("contentHeight");
        QTest::newRow("parental control") << ""
                                          << "家长控制" << false << 5 << true << 18;
        QTest::newRow("energy saving") << ""
                                       << "健康节能" << false << 5 << true << 36;
        QTest::newRow("energy saving without a switch") << ""
                                                        << "健康节能" << true << 5 << true << 36;
        QTest::newRow("another row") << ""
                                     << "其他" << false << 0 << false << 18;
        QTest::newRow("another row after energy saving") << "健康节能"
                                                         << "其他" << false << 0 << false << 18;
    }
    // The title sits at y 10 - shift, the switch at 15 + shift and the content at (15, 33 +
    // shift). The content is W - 25 wide when the switch is hidden, otherwise W - 100. With shift
    // 5: title at y 5, switch at y 20, content at y 38.
    void switchRowLayout()
    {
        QFETCH(QString, before);
        QFETCH(QString, title);
        QFETCH(bool, hidden);
        QFETCH(int, shift);
        QFETCH(bool, contentShown);
        QFETCH(int, contentHeight);
        m_screen = std::make_shared<ScheduleScreen>(QList<Row> { Row::Switch });
        m_fixture->show(m_screen);
        // The only section's only row, taken from the table so the displayed cell is checked.
        auto* cell = qobject_cast<SwitchTableViewCell*>(m_screen->table->cellForRowAtIndexPath({ 0, 0 }));
        QVERIFY(cell);
        if (!before.isEmpty())
            cell->setModel(std::make_shared<SwitchModel>(SwitchModel { before, "说明", true, false }));
        const QString content = "开启后路由器按时段降低无线信号强度，时段外恢复正常，让家人远离辐射";
        cell->setModel(std::make_shared<SwitchModel>(SwitchModel { title, content, false, hidden }));
        const int W = Window::screenSize().width();
        QCOMPARE(cell->title()->text(), title);
        QCOMPARE(cell->title()->y(), 10 - shift);
        QCOMPARE(cell->swithBtn()->y(), 15 + shift);
        QCOMPARE(cell->swithBtn()->isVisible(), !hidden);
        QVERIFY(!cell->swithBtn()->isOn());
        QCOMPARE(cell->swithBtn()->onTintColor(), BaseViewController::themeOrange());
        QCOMPARE(cell->content()->text(), content);
        QVERIFY(cell->content()->wordWrap());
        QCOMPARE(cell->content()->isVisible(), contentShown);
        QCOMPARE(cell->content()->geometry(), QRect(15, 33 + shift, hidden ? W - 10 - 15 : W - 100, contentHeight));
    }

    // answer is the alert button to press, 0 being "取消" and 1 being "确定". Turning energy saving on
    // with cross support asks first; confirming opens it, posts "OFF" once and calls the delegate,
    // while cancelling changes nothing. Turning it off posts "ON" without asking. With no cross
    // support the energy switch keeps its state. Parental control toggles without asking and calls
    // the delegate.
    void switchRow_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("supportCross");
        QTest::addColumn<bool>("startOn");
        QTest::addColumn<int>("answer"); // alert button, -1 when no alert is expected
        QTest::addColumn<bool>("isOpen");
        QTest::addColumn<QStringList>("crossPosts"); // routerCrossOpen at each "changeCross"
        QTest::addColumn<int>("delegateCalls");
        const QString energy = "健康节能";
        const QStringList none;
        QTest::newRow("energy on, confirmed") << energy << true << false << 1 << true << QStringList { "OFF" } << 1;
        QTest::newRow("energy on, cancelled") << energy << true << false << 0 << false << none << 0;
        QTest::newRow("energy off at once") << energy << true << true << -1 << false << QStringList { "ON" } << 1;
        QTest::newRow("energy on, router without support") << energy << false << false << -1 << false << none << 0;
        QTest::newRow("energy off, router without support") << energy << false << true << -1 << true << none << 0;
        QTest::newRow("parental control on") << "家长控制" << true << false << -1 << true << none << 1;
        QTest::newRow("parental control off") << "家长控制" << false << true << -1 << false << none << 1;
    }
    void switchRow()
    {
        QFETCH(QString, title);
        QFETCH(bool, supportCross);
        QFETCH(bool, startOn);
        QFETCH(int, answer);
        QFETCH(bool, isOpen);
        QFETCH(QStringList, crossPosts);
        QFETCH(int, delegateCalls);
        // The router flags are set before show, and routerCrossOpen is cleared so that "(none)"
        // afterwards means the row never set it.
        AppState::shared().routerStatus.isSuportCross = supportCross;
        AppState::shared().routerStatus.routerCrossOpen = std::nullopt;
        m_screen = std::make_shared<ScheduleScreen>(QList<Row> { Row::Switch });
        *m_screen->switchRow = SwitchModel { title, "说明", startOn, false };
        m_fixture->show(m_screen);
        auto* swithBtn = m_screen->find<Switch>("swithBtn");
        QCOMPARE(swithBtn->isOn(), startOn);

        QTest::mouseClick(swithBtn, Qt::LeftButton);
        AlertView* alert = ScreenFixture::topAlert();
        QCOMPARE(alert != nullptr, answer >= 0);
        if (alert) {
            QCOMPARE(alert->title(), QString("提示"));
            QCOMPARE(alert->message(), QString("开启健康节能后穿墙模式功能将关闭,是否确认开启"));
            QCOMPARE(alert->buttonTitleAtIndex(0), QString("取消"));
            QCOMPARE(alert->buttonTitleAtIndex(1), QString("确定"));
            // Nothing is applied while the question is open.
            QCOMPARE(m_screen->switchRow->isOpen, startOn);
            QVERIFY(m_crossPosts.isEmpty());
            QVERIFY(ScreenFixture::answerAlert(answer));
            QVERIFY(!ScreenFixture::topAlert());
        }
        // The switch's slide animation finishes first so that isOn reflects the final state.
        m_fixture->advance(Switch::SlideMs);
        QCOMPARE(m_screen->switchRow->isOpen, isOpen);
        QCOMPARE(swithBtn->isOn(), isOpen);
        QCOMPARE(m_crossPosts, crossPosts);
        const std::optional<QString> cross = AppState::shared().routerStatus.routerCrossOpen;
        // The value left in routerCrossOpen equals the first recorded post, or "(none)" when
        // nothing was posted.
        QCOMPARE(cross.value_or("(none)"), crossPosts.value(0, "(none)"));
        QCOMPARE(m_screen->switchCalls, delegateCalls);
        // Analytics of the change are the home header's, not this row's.
        QVERIFY(UsageAnalyticsClient::events().isEmpty());
        if (QByteArray(QTest::currentDataTag()) == "energy on, confirmed")
            QVERIFY(m_fixture->saveScreen("SwitchTableViewCell", "energy").endsWith(".png"));
    }

private:
    // Kept in m_screen so the screen lives until cleanup; the returned raw pointer stays valid
    // only that long.
    ScheduleScreen* show(QList<Row> rows)
    {
        m_screen = std::make_shared<ScheduleScreen>(std::move(rows));
        m_fixture->show(m_screen);
        return m_screen.get();
    }

    std::unique_ptr<ScreenFixture> m_fixture;
    std::shared_ptr<ScheduleScreen> m_screen;
    // Used only as the owner key for both notification observers.
    QObject m_observer;
    int m_saves = 0;
    QStringList m_crossPosts;
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT test class is
// declared in this .cpp file.
QTEST_MAIN(TestScheduleWidgets)
#include "tst_schedule_widgets.moc"
