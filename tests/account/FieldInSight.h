#pragma once

#include "platform/ui/Keyboard.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <QRect>
#include <QWidget>

// Where the editing field's table row is in the window, and the top of what covers the screen's lower
// part on a phone: the keyboard with the field's accessory bar ("完成") over it.
struct EditedRow
{
    QRect row;
    int coveredFrom = 0;
};

inline EditedRow editedRow(QWidget* window)
{
    Keyboard* keyboard = Keyboard::of(window);
    TextField* field = keyboard ? keyboard->firstResponder() : nullptr;
    if (!field)
        return {};
    QWidget* row = field;
    for (QWidget* w = field; w; w = w->parentWidget()) {
        if (qobject_cast<TableViewCell*>(w)) {
            row = w;
            break;
        }
    }
    const QWidget* bar = field->inputAccessoryView();
    return { QRect(row->mapTo(window, QPoint(0, 0)), row->size()),
             keyboard->shownFrame().top() - (bar ? bar->height() : 0) };
}

// The row shows whole between top (the bottom of the bar or tabs above, in window coordinates) and
// what covers the lower part.
inline bool inSight(const EditedRow& edited, int top)
{
    return !edited.row.isEmpty() && edited.row.top() >= top && edited.row.bottom() < edited.coveredFrom;
}

// The window at a phone's size (a window keeps the size it was made with); screens made after this lay
// themselves out for it.
inline void phoneSize(QWidget* window, const QSize& size)
{
    window->setFixedSize(size);
}
