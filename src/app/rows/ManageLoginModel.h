#pragma once

#include <QString>

// A row of the admin login, Internet connection, LAN address, wizard and channel forms.
// Texts start null (never set), flags false, numbers 0.
struct ManageLoginModel final
{
    QString title;
    QString content;
    QString placeholder;
    // secure text entry
    bool isSecure = false;
    // a picker button (such as the connection type) instead of a text field
    bool isBtnType = false;
    // shows the down-arrow image
    bool isShowArrow = false;
    // shows the password eye button
    bool isShowEye = false;
};
