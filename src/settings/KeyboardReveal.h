#pragma once

#include <QRect>

class TableView;
class TextField;

// Where a settings form scrolls so that the field being edited stays in sight: the forms keep their
// own offsets for each field, and go further only where those leave the field under the keyboard (a
// small phone, a tall header).
namespace keyboardreveal {

// The least content offset at which `row` (in the table's content) shows whole above the keyboard of
// `field` and the bar on top of it, once the table is `tableHeight` high; the table's current offset
// when the row already shows there.
int offsetFor(TableView* table, const QRect& row, TextField* field, int tableHeight);

} // namespace keyboardreveal
