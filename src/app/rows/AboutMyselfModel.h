#pragma once

#include <QString>

// A row of the About screen.
// Texts start null (never set), flags false, numbers 0.
struct AboutMyselfModel final
{
    QString title;
    QString content;
    // value in the default text colour; false: theme orange, a tappable row
    bool isBlackColor = false;
};
