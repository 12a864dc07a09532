#pragma once

#include <QString>

// A row of the admin password change form.
// Texts start null (never set), flags false, numbers 0.
struct ManagePasswordModel final
{
    QString title;
    QString content;
};
