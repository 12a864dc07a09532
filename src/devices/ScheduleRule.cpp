/*
 * Converts between the router's rule texts and what the screens show or send. "HHMM" times gain a
 * colon, seven-character day masks become a range name or a list of day names, and rule numbers go
 * through RuleNumbers. The editor's weekday toggles and period become the mask and the start and
 * end texts. All five functions are static and keep no state.
 */
#include "ScheduleRule.h"

#include "service/util/RuleNumbers.h"

#include <QStringList>

namespace {

// Only its first character is compared against each mask position.
const QString kOn = QStringLiteral("1");

// Monday first, as the mask.
const QStringList& dayNames()
{
    static const QStringList names { QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
                                     QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六"),
                                     QStringLiteral("周日") };
    return names;
}

} // namespace

QString ScheduleRule::recombinationTime(const ReplyValue& time)
{
    const QString text = time.text();
    // Absent text is null and shows ""; present but empty text fails the size check and comes back
    // as itself, also "".
    if (text.isNull())
        return QStringLiteral("");
    if (text.size() != 4)
        return text;
    // "0830" → "08" + ":" + "30".
    return text.left(2) + QLatin1Char(':') + text.mid(2);
}

QString ScheduleRule::recombinationDay(const ReplyValue& day)
{
    const QString mask = day.text();
    if (mask.size() != 7)
        return QStringLiteral("");
    QList<int> chosen;
    for (int i = 0; i < 7; ++i) {
        // "1111110" gives positions 0–5, matched below as "周一~周六"; "1010000" gives 0 and 2, shown
        // as "周一,周三".
        if (mask.at(i) == kOn.at(0))
            chosen.append(i);
    }
    if (chosen.isEmpty())
        return QStringLiteral("");
    if (chosen.size() == 7)
        return QStringLiteral("每天");
    // Only these three exact sets get a range name; Monday to Friday, for one, falls through to
    // the joined list.
    const QList<int> mondayToSaturday { 0, 1, 2, 3, 4, 5 };
    const QList<int> tuesdayToSunday { 1, 2, 3, 4, 5, 6 };
    const QList<int> tuesdayToSaturday { 1, 2, 3, 4, 5 };
    if (chosen == mondayToSaturday)
        return QStringLiteral("周一~周六");
    if (chosen == tuesdayToSunday)
        return QStringLiteral("周二~周日");
    if (chosen == tuesdayToSaturday)
        return QStringLiteral("周二~周六");
    QStringList names;
    for (int i : std::as_const(chosen))
        names.append(dayNames().at(i));
    return names.join(QLatin1Char(','));
}

QString ScheduleRule::deleDeviceNum(const QList<ReplyValue>& numbers)
{
    return RuleNumbers::list(numbers);
}

ScheduleRule::SelectedDays ScheduleRule::resultSelectDay(const QList<std::shared_ptr<WeekModel>>& week)
{
    SelectedDays result;
    result.day = QStringLiteral("");
    for (const std::shared_ptr<WeekModel>& day : week) {
        // A null entry counts as off, so the mask has one character per entry: seven toggles give
        // seven characters.
        const bool on = day && day->isSelect;
        result.day.append(on ? QLatin1Char('1') : QLatin1Char('0'));
        result.anyDay = result.anyDay || on;
    }
    return result;
}

ScheduleRule::RuleTimes ScheduleRule::currentTime(const TimeModel& time)
{
    if (time.isOnDay)
        return { QStringLiteral("0000"), QStringLiteral("2359") };
    // The parts are joined as they stand: "08" and "30" give "0830".
    return { time.startHour + time.startSec, time.endHour + time.endSec };
}
