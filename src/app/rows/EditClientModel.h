#pragma once

#include <QString>

// A row of the router rename and device detail forms.
// Texts start null (never set), flags false, numbers 0.
struct EditClientModel final
{
    QString title;
    QString content;
    QString placeholder;
    // row belongs to this machine: its switch is hidden
    bool isMyself = false;
    // text editable
    bool isEdit = false;
    // switch row instead of text row
    bool isBtnType = false;
    // number pad
    bool isNumKeyBoard = false;
    // switch state
    bool isBtnSelect = false;
};
