#pragma once

#include "app/rows/WeekModel.h"

#include <QList>
#include <QWidget>

#include <memory>

class ScheduleCheckButton;

// The weekday grid of the rule editors, on white. W is the view's width, w = ⌊W / 4⌋ and h one and a
// half times the check mark's height:
//
//   button        tag   frame                                   object name
//   "每天"        -1    (0, 0, w, h)                            "dayButtonAll"
//   separator           (10, h, screen width − 20, 1)           "separator"
//   day i         i     (i mod 4 × w, (i div 4) × h + h, w, h)  "dayButton<i>"
//
// The models are the editor's: a tap changes their isSelect in place, keeps "每天" selected exactly
// while every day is on, and posts Notifi_Change_Save.
class HealthyDateView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr qint64 EveryDayTag = -1;

    explicit HealthyDateView(QWidget* parent = nullptr);

    // Builds the buttons for these models, Monday first (again when called again).
    void loadDateView(const QList<std::shared_ptr<WeekModel>>& array);
    const QList<std::shared_ptr<WeekModel>>& array() const { return m_array; }

    ScheduleCheckButton* everyDayButton() const { return m_everyDay; }
    ScheduleCheckButton* dayButton(int index) const { return m_days.value(index); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void tapped(ScheduleCheckButton* button);
    bool everyDayOn() const;
    void layoutButtons();

    QList<std::shared_ptr<WeekModel>> m_array;
    ScheduleCheckButton* m_everyDay = nullptr;
    QList<ScheduleCheckButton*> m_days;
    QWidget* m_separator = nullptr;
};
