#include "ScheduleRule.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString kOn = QStringLiteral("1");

// Monday first, as the mask.
const QStringList& dayNames()
{
    static const QStringList names { QStringLiteral("周一"), QStringLiteral("周二"), QStringLiteral("周三"),
                                     QStringLiteral("周四"), QStringLiteral("周五"), QStringLiteral("周六"),
                                     QStringLiteral("周日") };
    return names;
}

// The end of the run of digits that starts at `from`.
qsizetype digitRunEnd(const QString& text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    return end;
}

// Two runs of digits by their value: leading zeros dropped, then the longer run is the larger number,
// and runs of one length compare digit by digit. No conversion, so any length works.
int compareDigitRuns(QStringView a, QStringView b)
{
    auto significant = [](QStringView run) {
        qsizetype zeros = 0;
        while (zeros + 1 < run.size() && run.at(zeros) == QLatin1Char('0'))
            ++zeros;
        return run.mid(zeros);
    };
    const QStringView x = significant(a);
    const QStringView y = significant(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

// Runs of digits by their value, anything else character by character: negative, zero or positive.
int compareNumeric(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            const qsizetype endA = digitRunEnd(a, i);
            const qsizetype endB = digitRunEnd(b, j);
            if (const int order = compareDigitRuns(QStringView(a).mid(i, endA - i), QStringView(b).mid(j, endB - j)))
                return order;
            i = endA;
            j = endB;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j) ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

} // namespace

QString ScheduleRule::recombinationTime(const ReplyValue& time)
{
    const QString text = time.text();
    if (text.isNull())
        return QStringLiteral("");
    if (text.size() != 4)
        return text;
    return text.left(2) + QLatin1Char(':') + text.mid(2);
}

QString ScheduleRule::recombinationDay(const ReplyValue& day)
{
    const QString mask = day.text();
    if (mask.size() != 7)
        return QStringLiteral("");
    QList<int> chosen;
    for (int i = 0; i < 7; ++i) {
        if (mask.at(i) == kOn.at(0))
            chosen.append(i);
    }
    if (chosen.isEmpty())
        return QStringLiteral("");
    if (chosen.size() == 7)
        return QStringLiteral("每天");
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
    QStringList texts;
    for (const ReplyValue& number : numbers) {
        const QString text = number.text();
        if (!text.isEmpty())
            texts.append(text);
    }
    std::stable_sort(texts.begin(), texts.end(),
                     [](const QString& a, const QString& b) { return compareNumeric(a, b) > 0; });
    return texts.join(QLatin1Char('|'));
}

ScheduleRule::SelectedDays ScheduleRule::resultSelectDay(const QList<std::shared_ptr<WeekModel>>& week)
{
    SelectedDays result;
    result.day = QStringLiteral("");
    for (const std::shared_ptr<WeekModel>& day : week) {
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
    return { time.startHour + time.startSec, time.endHour + time.endSec };
}
