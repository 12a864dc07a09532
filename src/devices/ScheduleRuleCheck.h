#pragma once

#include <QList>
#include <QString>

#include <optional>

// The checks a rule editor runs before it sends a new or changed schedule rule, shared by the parental
// and the energy-saving editors; each passes its own words and limit. Pure: texts in, a message out.
//
// A period is compared with every other rule of the same device that shares a weekday (both masks
// "1" at a position both masks have). With the new period S–E and the other s–e (the "HHMM" texts read
// as integers) they clash when S = s, E = e, S < s < E, or s < S ≤ e: a period may end when another
// starts, but not start when another ends.
class ScheduleRuleCheck final
{
public:
    ScheduleRuleCheck() = delete;

    struct Rule
    {
        QString num; // the router's rule number, empty for a new rule
        QString day; // weekday mask, Monday first
        QString start; // "HHMM"
        QString end;
    };

    struct Messages
    {
        QString tooMany; // the device already holds the limit
        QString sameTimes; // start equals end
        QString endBeforeStart;
        QString clash;
    };

    // Whether the period start–end on the days of mask day clashes with other.
    static bool overlaps(const QString& day, const QString& start, const QString& end, const Rule& other);

    // A new rule against the device's rules: the limit first, then the times, then the clashes.
    // Nothing when it may be sent.
    static std::optional<QString> checkAdd(const Rule& rule, const QList<Rule>& others, int limit,
                                           const Messages& messages);
    // A changed rule: the times, then the clashes with every rule but those of its own number (compared
    // as integers). No limit.
    static std::optional<QString> checkEdit(const Rule& rule, const QList<Rule>& others, const Messages& messages);

private:
    static std::optional<QString> checkTimes(const Rule& rule, const Messages& messages);
};
