#pragma once

#include <QString>

// A module of the home grid.
// Texts start null (never set), flags false, numbers 0.
struct FunctionModel final
{
    QString title;
    // image name
    QString icon;
    // the module's identifier; picks the screen to open
    qint64 tag = 0;
};
