#pragma once

#include "app/BaseViewController.h"
#include "app/rows/TimeModel.h"
#include "app/rows/WeekModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

// The common part of the schedule rule editors: the weekday row ("cell1", a quarter of the screen
// high, under "   日期设置") and the period row ("cell2", under "   时间设置"; three quarters of the
// screen, or what the view leaves under the rows above it where that is less) in a table that does
// not scroll, the orange back button and the right button "保存" (orange and enabled
// while at least one day is on, grey and disabled otherwise, following the grid's Notifi_Change_Save
// from viewDidLoad until the screen is about to go).
//
// A subclass sets its title and whether it changes a rule, hands over the edited rule's mask and times
// with loadRule() before the view loads, and sends the rule from afterConfigurationFinished() after
// parseTimeRule().
class ScheduleRuleEditor : public BaseViewController, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT
public:
    static constexpr int HeaderHeight = 20;

    ScheduleRuleEditor();
    ~ScheduleRuleEditor() override;

    const QList<std::shared_ptr<WeekModel>>& dateArray() const { return m_dateArray; }
    std::shared_ptr<TimeModel> timeModel() const { return m_timeModel; }
    const QString& day() const { return m_day; }
    const QString& startTime() const { return m_startTime; }
    const QString& endTime() const { return m_endTime; }
    Button* rightBtn() const { return m_rightBtn; }
    TableView* tableView() const { return m_tableView; }

    // Enables "保存" while at least one day is on.
    void changeRightButton();
    // startTime and endTime from the picker, day from the grid.
    void parseTimeRule();

    int numberOfSections(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    std::optional<int> heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    std::optional<int> heightForHeaderInSection(TableView* tableView, int section) override;
    QWidget* viewForHeaderInSection(TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    // Called by the subclass: the title, and whether "保存" starts enabled (a rule being changed).
    void setUpEditor(const QString& title, bool editing);
    // The edited rule: toggles on at the mask's "1" positions (of at most seven), times "HHMM" split
    // into hours and minutes and clamped to the picker's rows, whole day for "0000"–"2359".
    void loadRule(const QString& day, const QString& start, const QString& end);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    // The last row's height: what the view under the bar leaves it, at most three quarters of the screen.
    int periodRowHeight();

    QList<std::shared_ptr<WeekModel>> m_dateArray;
    std::shared_ptr<TimeModel> m_timeModel;
    QString m_day;
    QString m_startTime;
    QString m_endTime;
    QPointer<Button> m_rightBtn;
    QPointer<TableView> m_tableView;
};
