#pragma once

#include "service/records/ReplyValue.h"

#include <QList>
#include <QString>

// The order and the list of the router's schedule rule numbers ("Num"), for every screen and flow that
// deletes rules. Numbers are decimal texts of any length; they are never converted, so no number is
// too long to compare.
class RuleNumbers final
{
public:
    RuleNumbers() = delete;

    // Runs of digits by their value ("10" after "9", leading zeros dropped), anything else character by
    // character: negative, zero or positive.
    static int compare(const QString& a, const QString& b);

    // The "Num" of a delete of several rules: highest first, joined by "|" ("12|7|3"). Numbers the
    // router left out or sent empty name no rule and are skipped; none gives "".
    static QString list(const QList<ReplyValue>& numbers);
};
