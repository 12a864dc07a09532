#pragma once

#include "platform/ui/IndexPath.h"

#include <QPoint>

class QWidget;
class TableView;

// Finger gestures on a table in a shown window, delivered through the window as real input is, so
// mouse grabs and event propagation behave as they do for the user.

// Scrolls the row into view if needed, then presses and releases at its centre.
void tapRow(TableView* table, const IndexPath& path);
// Presses in the table, moves by dy in four steps (positive pulls the content down) and, unless told
// otherwise, lets go at the end.
void dragTable(TableView* table, int dy, bool release = true);

// A finger on any widget of a shown window: presses at `from` (in the widget's coordinates), moves by
// `by` in four even steps, each `stepMs` of virtual time after the one before (so the finger has a
// speed when it lets go), and, unless told otherwise, lets go where it ends, at once.
void dragFinger(QWidget* widget, const QPoint& from, const QPoint& by, int stepMs = 0, bool release = true);

// QCOMPARE output for index paths.
char* toString(const IndexPath& path);
