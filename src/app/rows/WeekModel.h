#pragma once

#include <QString>

// A weekday of the rule editors' weekday pickers.
// Texts start null (never set), flags false, numbers 0.
struct WeekModel final
{
    // weekday label
    QString title;
    // weekday chosen
    bool isSelect = false;
};
