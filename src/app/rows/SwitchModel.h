#pragma once

#include <QString>

// A switch row of the parental-control and energy-saving screens.
// Texts start null (never set), flags false, numbers 0.
struct SwitchModel final
{
    QString title;
    QString content;
    // switch on
    bool isOpen = false;
    // row hidden
    bool isHidden = false;
};
