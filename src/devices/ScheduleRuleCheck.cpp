/*
 * Validates a schedule rule before it is sent, with no state. checkAdd and checkEdit both run
 * checkTimes first, then compare the rule with each other rule through overlaps, and return the
 * first refusal message or nothing. checkAdd refuses at the limit before any time check; checkEdit
 * has no limit and skips rules with the same number.
 */
#include "ScheduleRuleCheck.h"

#include <algorithm>

bool ScheduleRuleCheck::overlaps(const QString& day, const QString& start, const QString& end, const Rule& other)
{
    // Masks of another length are walked only where both have a position.
    const qsizetype common = std::min(day.size(), other.day.size());
    bool shared = false;
    // Stops at the first day both masks have on; one shared day is enough to compare times.
    for (qsizetype i = 0; i < common && !shared; ++i)
        shared = day.at(i) == QLatin1Char('1') && other.day.at(i) == QLatin1Char('1');
    if (!shared)
        return false;
    // Texts that are not numbers read as 0.
    const int S = start.toInt();
    const int E = end.toInt();
    const int s = other.start.toInt();
    const int e = other.end.toInt();
    // New 0800–1000 against other 1000–1200: S < s holds, but s < E fails (1000 < 1000), so no
    // clash. New 1000–1200 against 0800–1000: s < S and S ≤ e, so it clashes.
    return S == s || E == e || (S < s && s < E) || (s < S && S <= e);
}

std::optional<QString> ScheduleRuleCheck::checkTimes(const Rule& rule, const Messages& messages)
{
    if (rule.start == rule.end)
        return messages.sameTimes;
    // Rejects wrapping past midnight: start "2200", end "0700" compares 700 < 2200. A whole day
    // "0000"–"2359" passes.
    if (rule.end.toInt() < rule.start.toInt())
        return messages.endBeforeStart;
    return std::nullopt;
}

std::optional<QString> ScheduleRuleCheck::checkAdd(const Rule& rule, const QList<Rule>& others, int limit,
                                                   const Messages& messages)
{
    // The limit is checked even for a rule with bad times, so a full device always reports
    // tooMany.
    if (others.size() >= limit)
        return messages.tooMany;
    if (std::optional<QString> refused = checkTimes(rule, messages))
        return refused;
    for (const Rule& other : others) {
        if (overlaps(rule.day, rule.start, rule.end, other))
            return messages.clash;
    }
    return std::nullopt;
}

std::optional<QString> ScheduleRuleCheck::checkEdit(const Rule& rule, const QList<Rule>& others,
                                                    const Messages& messages)
{
    if (std::optional<QString> refused = checkTimes(rule, messages))
        return refused;
    // Numbers compare as integers, so "07" and "7" are the same rule and are skipped.
    const int own = rule.num.toInt();
    for (const Rule& other : others) {
        if (other.num.toInt() == own)
            continue;
        if (overlaps(rule.day, rule.start, rule.end, other))
            return messages.clash;
    }
    return std::nullopt;
}
