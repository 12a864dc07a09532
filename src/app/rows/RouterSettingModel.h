#pragma once

#include <QString>

// A row of the router settings menu.
// Texts start null (never set), flags false, numbers 0.
struct RouterSettingModel final
{
    QString title;
    // image name
    QString icon;
};
