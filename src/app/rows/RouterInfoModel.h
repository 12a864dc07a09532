#pragma once

#include <QString>

// A row of the router information list.
// Texts start null (never set), flags false, numbers 0.
struct RouterInfoModel final
{
    QString title;
    QString content;
};
