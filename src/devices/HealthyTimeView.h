#pragma once

#include "app/rows/TimeModel.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class PickerView;
class QLabel;
class ScheduleCheckButton;

// The rule editors' period picker, on white. W and H are the screen's width and height, h one and a
// half times the check mark's height, P = ⌊0.375 H⌋ and L = ⌊0.1056 H⌋:
//
//   view            frame                          object name
//   "全天"          (0, 0, ⌊W / 4⌋, h)             "wholeDayButton"
//   separator       (10, h, W − 20, 1)             "separator"
//   "开始时间"      (0, L, W / 2, 21)              "startLabel"
//   "结束时间"      (W / 2, L, W / 2, 21)          "endLabel"
//   start picker    (0, L + 21, W / 2, P)          "startPicker"   hours and minutes, 60 pt each
//   end picker      (W / 2, L + 21, W / 2, P)      "endPicker"
//   cover           (0, h + 1, W, to the pickers' bottom)   "cover"   over both pickers while whole day
//
// That is the layout of a view at least L + 21 + P high. A lower view (the row the editor has room
// for) keeps the wheels inside it: the labels move up to LabelGap under the separator, then the
// pickers lose height at their bottom.
//
// The wheels' rows are the hour and minute texts of the bundled time list, read when the view is made.
// A turn by the user writes the chosen texts into the model; a whole day covers and disables both
// pickers.
class HealthyTimeView final : public QWidget, public PickerViewDataSource, public PickerViewDelegate
{
    Q_OBJECT
public:
    static constexpr int ComponentWidth = 60;
    static constexpr int LabelHeight = 21;
    static constexpr int LabelGap = 8;
    enum Component { Hour = 0, Minute = 1 };

    explicit HealthyTimeView(QWidget* parent = nullptr);

    // Shows the model (whole day, then each wheel at the row of its value, clamped to the list) and
    // writes every later change into it.
    void selectRow(std::shared_ptr<TimeModel> model);
    std::shared_ptr<TimeModel> model() const { return m_model; }

    // Whole day on: "全天" selected, isOnDay set, pickers covered and deaf to touches. Off undoes it.
    void changeEditStatus(bool wholeDay);

    ScheduleCheckButton* wholeDayButton() const { return m_wholeDay; }
    PickerView* startPicker() const { return m_startPicker; }
    PickerView* endPicker() const { return m_endPicker; }
    QWidget* cover() const { return m_cover; }

    int numberOfComponents(PickerView* picker) override;
    int numberOfRowsInComponent(PickerView* picker, int component) override;
    QString titleForRow(PickerView* picker, int row, int component) override;
    int widthForComponent(PickerView* picker, int component) override;
    void didSelectRow(PickerView* picker, int row, int component) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutViews();
    void loadTimeList();
    void wholeDayTapped();
    const QStringList& rows(int component) const;

    QStringList m_hours;
    QStringList m_minutes;
    std::shared_ptr<TimeModel> m_model;
    ScheduleCheckButton* m_wholeDay = nullptr;
    QWidget* m_separator = nullptr;
    QLabel* m_startLabel = nullptr;
    QLabel* m_endLabel = nullptr;
    PickerView* m_startPicker = nullptr;
    PickerView* m_endPicker = nullptr;
    QWidget* m_cover = nullptr;
};
