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
    // What the table shows above the keyboard, in its own coordinates.
    const int visible = std::min(tableHeight, keyboard->coveredFrom(table, field));
    return std::max(current, row.bottom() + 1 - visible);
}

} // namespace keyboardreveal
