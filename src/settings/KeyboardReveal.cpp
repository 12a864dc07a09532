#include "KeyboardReveal.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <algorithm>

namespace keyboardreveal {

int offsetFor(TableView* table, const QRect& row, TextField* field, int tableHeight)
{
    const int current = table->contentOffset().y();
    Keyboard* keyboard = Keyboard::of(table);
    if (row.isNull() || !keyboard)
        return current;
    int keyboardTop = keyboard->shownFrame().top();
    if (const QWidget* bar = field ? field->inputAccessoryView() : nullptr)
        keyboardTop -= bar->height();
    // What the table shows above the keyboard, in its own coordinates.
    const int tableTop = table->mapTo(table->window(), QPoint(0, 0)).y();
    const int visible = std::min(tableHeight, keyboardTop - tableTop);
    return std::max(current, row.bottom() + 1 - visible);
}

} // namespace keyboardreveal
