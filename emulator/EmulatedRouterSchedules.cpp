/*
 * Serves the parental-control (access policy) and power-save schedule requests of the emulated
 * router by reading and changing the rule lists held in the exchange's state. The list handlers
 * turn each stored rule into a JSON object. The add, set or edit, and delete handlers check the
 * request's values with the shared period checks. They change the state only when every check
 * passes, and answer with a named result of 1 or 0. A new rule is numbered one above the highest
 * number in use.
 */
#include "EmulatedRouterPages.h"

#include <QJsonArray>

#include <algorithm>

namespace routerpages {

namespace {

// The only Wlanstatus values a power-save rule accepts here; the state loader keeps the same list.
const QStringList kWlanStates { QStringLiteral("75"), QStringLiteral("50"), QStringLiteral("25"),
                                QStringLiteral("OFF") };

// Accepts exactly four digits read as HHMM, hour 00–23 and minute 00–59: "2359" passes, "2400" and
// "930" fail.
bool isRuleTime(const QString& t)
{
    if (t.size() != 4 || !std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); }))
        return false;
    return t.left(2).toInt() < 24 && t.mid(2).toInt() < 60;
}

// Day mask: seven characters, each '0' or '1', so "1111100" passes and "11111" fails.
bool isWeekMask(const QString& d)
{
    return d.size() == 7 && std::all_of(d.cbegin(), d.cend(), [](QChar c) { return c == '0' || c == '1'; });
}

bool isRulePeriod(const QString& day, const QString& start, const QString& end)
{
    // Comparing whole HHMM numbers orders times correctly because both have four digits: "0930"
    // gives 930, "1800" gives 1800. Equal start and end pass, and a period across midnight such as
    // 2200–0600 fails.
    return isWeekMask(day) && isRuleTime(start) && isRuleTime(end) && end.toInt() >= start.toInt();
}

// With rule numbers 1, 4 and 2 this gives 5, and with no rules it gives 1; numbers freed by
// deletes are not reused.
template<typename Rule> int nextRuleNumber(const QList<Rule>& rules)
{
    int highest = 0;
    for (const Rule& r : rules)
        highest = std::max(highest, r.num);
    return highest + 1;
}

// Compares MAC strings exactly; loaded device MACs are upper case. Returns the rename if set, else
// the hostname, and empty when no device matches.
QString deviceName(const State& s, const QString& mac)
{
    for (const State::Device& d : s.devices) {
        if (d.mac == mac)
            return d.rename.isEmpty() ? d.hostname : d.rename;
    }
    return QString();
}

// Any of Day, StartTime, EndTime or Wlanstatus left out becomes empty and fails the checks, so add
// and edit both need a complete rule.
std::optional<State::PowerSaveRule> powerRuleFrom(const Exchange& x, int num)
{
    State::PowerSaveRule rule { num, x.sent("Day").value_or(QString()), x.sent("StartTime").value_or(QString()),
                                x.sent("EndTime").value_or(QString()), x.sent("Wlanstatus").value_or(QString()) };
    if (!isRulePeriod(rule.day, rule.startTime, rule.endTime) || !kWlanStates.contains(rule.wlanStatus))
        return std::nullopt;
    return rule;
}

} // namespace

// DeviceRename is looked up from the device list at answer time, so renaming a device changes this
// list without touching the rule.
QJsonObject accessList(Exchange& x)
{
    const State& s = x.state;
    QJsonArray list;
    for (const State::AccessRule& r : s.accessRules)
        list.append(QJsonObject { { "Num", QString::number(r.num) },
                                  { "MAC", r.mac },
                                  { "Day", r.day },
                                  { "StartTime", r.startTime },
                                  { "EndTime", r.endTime },
                                  { "DeviceRename", deviceName(s, r.mac) } });
    return { { "AccessPolicyStatus", s.accessPolicyEnabled ? 1 : 0 }, { "AccessPolicylist", list } };
}

// "set" either switches parental control (only "AccessPolicyStatus") or changes the rule "Num".
QJsonObject accessSet(Exchange& x)
{
    State& s = x.state;
    // A present Num takes the edit path even if AccessPolicyStatus is also sent; the switch is
    // then left as it is.
    if (auto num = x.arg("Num")) {
        const auto n = parseInt(*num);
        auto rule = std::find_if(s.accessRules.begin(), s.accessRules.end(),
                                 [&](const State::AccessRule& r) { return n && r.num == *n; });
        if (rule == s.accessRules.end())
            return outcome("AccessPolicySetresult", 0);
        // Edits go to a copy that is written back only after every check, so a rejected request
        // leaves the rule unchanged; members not sent keep their old values.
        State::AccessRule changed = *rule;
        if (auto mac = x.arg("MAC")) {
            const auto normal = normalizedMac(*mac);
            if (!normal)
                return outcome("AccessPolicySetresult", 0);
            changed.mac = *normal;
        }
        changed.day = x.arg("Day").value_or(changed.day);
        changed.startTime = x.arg("StartTime").value_or(changed.startTime);
        changed.endTime = x.arg("EndTime").value_or(changed.endTime);
        // The merged period is checked, so sending only a StartTime later than the stored EndTime
        // fails.
        if (!isRulePeriod(changed.day, changed.startTime, changed.endTime))
            return outcome("AccessPolicySetresult", 0);
        *rule = changed;
        return outcome("AccessPolicySetresult", 1);
    }
    // Without Num only AccessPolicyStatus is read; a missing one is passed on as an empty string.
    const auto on = parseOnOff(x.arg("AccessPolicyStatus").value_or(QString()), true);
    if (!on)
        return outcome("AccessPolicySetresult", 0);
    s.accessPolicyEnabled = *on;
    return outcome("AccessPolicySetresult", 1);
}

// The number is taken before the checks but the rule is stored only when they pass, so a rejected
// add uses no number. Duplicate MACs or periods are not refused.
QJsonObject accessAdd(Exchange& x)
{
    State& s = x.state;
    const auto mac = normalizedMac(x.arg("MAC").value_or(QString()));
    State::AccessRule rule { nextRuleNumber(s.accessRules), mac.value_or(QString()), x.arg("Day").value_or(QString()),
                             x.arg("StartTime").value_or(QString()), x.arg("EndTime").value_or(QString()) };
    if (!mac || !isRulePeriod(rule.day, rule.startTime, rule.endTime))
        return outcome("AccessPolicyAddresult", 0);
    s.accessRules.append(rule);
    return outcome("AccessPolicyAddresult", 1);
}

// "Num" is one rule number or several joined by "|".
QJsonObject accessDelete(Exchange& x)
{
    State& s = x.state;
    // A missing Num becomes one empty piece.
    const QStringList numbers = x.arg("Num").value_or(QString()).split(QLatin1Char('|'));
    QList<int> wanted;
    for (const QString& text : numbers) {
        const auto n = parseInt(text);
        // One bad piece refuses the whole request before anything is removed.
        if (!n)
            return outcome("AccessPolicyDelresult", 0);
        wanted.append(*n);
    }
    const auto removed = s.accessRules.removeIf([&](const State::AccessRule& r) { return wanted.contains(r.num); });
    // Numbers with no rule are ignored: "3|99" with only rule 3 stored removes it and answers 1;
    // answers 0 only when nothing matched.
    return outcome("AccessPolicyDelresult", removed > 0 ? 1 : 0);
}

QJsonObject powerList(Exchange& x)
{
    QJsonArray list;
    for (const State::PowerSaveRule& r : x.state.powerSaveRules)
        list.append(QJsonObject { { "Num", QString::number(r.num) },
                                  { "Day", r.day },
                                  { "StartTime", r.startTime },
                                  { "EndTime", r.endTime },
                                  { "Wlanstatus", r.wlanStatus } });
    return { { "Powersavelist", list } };
}

QJsonObject powerAdd(Exchange& x)
{
    const auto rule = powerRuleFrom(x, nextRuleNumber(x.state.powerSaveRules));
    if (!rule)
        return outcome("PowerSaveAddresult", 0);
    x.state.powerSaveRules.append(*rule);
    return outcome("PowerSaveAddresult", 1);
}

// The replacement rule is built with the same number n, so an edit never renumbers a rule.
QJsonObject powerEdit(Exchange& x)
{
    const auto n = parseInt(x.sent("Num").value_or(QString()));
    auto& rules = x.state.powerSaveRules;
    auto it = std::find_if(rules.begin(), rules.end(), [&](const State::PowerSaveRule& r) { return n && r.num == *n; });
    const auto rule = n ? powerRuleFrom(x, *n) : std::nullopt;
    if (it == rules.end() || !rule)
        return outcome("PowerSaveSetresult", 0);
    *it = *rule;
    return outcome("PowerSaveSetresult", 1);
}

// Takes one number only, without the "|" form; an unparseable Num removes nothing and answers 0.
QJsonObject powerDelete(Exchange& x)
{
    const auto n = parseInt(x.arg("Num").value_or(QString()));
    const auto removed
        = x.state.powerSaveRules.removeIf([&](const State::PowerSaveRule& r) { return n && r.num == *n; });
    return outcome("PowerSaveDelresult", removed > 0 ? 1 : 0);
}

} // namespace routerpages
