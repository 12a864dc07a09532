#pragma once

#include <QString>

// Start and end of a schedule rule; each text two digits, the ...Sec fields hold minutes.
// Texts start null (never set), flags false, numbers 0.
struct TimeModel final
{
    QString startHour;
    QString startSec;
    QString endHour;
    QString endSec;
    // whole-day rule, "0000" to "2359"
    bool isOnDay = false;
};
