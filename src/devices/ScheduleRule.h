#pragma once

#include "app/rows/TimeModel.h"
#include "app/rows/WeekModel.h"
#include "service/records/ReplyValue.h"

#include <QList>
#include <QString>

#include <memory>

// The formats parental-control and energy-saving rules share, written once for both rule rows and both
// editors. The router keeps a rule as:
//   Day        seven characters, Monday first, "1" on the days the rule applies ("1111100")
//   StartTime  "HHMM"; a whole-day rule runs "0000" to "2359" and never past midnight
//   EndTime
//   Num        the router's decimal rule number, named in a change or a delete
// Texts the router sends in another shape are shown as they came or not at all, never read past
// their end.
class ScheduleRule final
{
public:
    // "0830" → "08:30". Any text that is not exactly four characters shows unchanged; absent shows "".
    static QString recombinationTime(const ReplyValue& time);

    // "每天", "周一~周六", "周二~周日", "周二~周六", or the chosen days' names joined by ",". A mask
    // that is absent, not seven characters long or has no day on gives "".
    static QString recombinationDay(const ReplyValue& day);

    // The "Num" of a delete of several rules: highest first, comparing digit runs by their value
    // ("10" before "9"), joined by "|" ("12|7|3"). Numbers the router left out or empty name no rule
    // and are skipped. The same list as the device save's (RuleNumbers).
    static QString deleDeviceNum(const QList<ReplyValue>& numbers);

    struct SelectedDays
    {
        QString day; // the weekday mask
        bool anyDay = false; // at least one day on: the rule may be saved
    };
    // The mask of the editor's weekday toggles, Monday first.
    static SelectedDays resultSelectDay(const QList<std::shared_ptr<WeekModel>>& week);

    struct RuleTimes
    {
        QString start;
        QString end;
    };
    // "StartTime" and "EndTime" of the picker's period; "0000" and "2359" for a whole day.
    static RuleTimes currentTime(const TimeModel& time);
};
