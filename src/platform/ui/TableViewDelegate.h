#pragma once

#include "IndexPath.h"

#include <optional>

class QWidget;
class TableView;

// Heights, section views, selection and scrolling of a table. Every operation is optional: an empty
// height means the table's own value, a null view means none.
class TableViewDelegate
{
public:
    virtual ~TableViewDelegate() = default;

    virtual std::optional<int> heightForRowAtIndexPath(TableView*, const IndexPath&) { return {}; }
    virtual std::optional<int> heightForHeaderInSection(TableView*, int) { return {}; }
    virtual std::optional<int> heightForFooterInSection(TableView*, int) { return {}; }
    // The table takes ownership of the views given (the same view may be given again on a reload).
    virtual QWidget* viewForHeaderInSection(TableView*, int) { return nullptr; }
    virtual QWidget* viewForFooterInSection(TableView*, int) { return nullptr; }

    virtual void didSelectRowAtIndexPath(TableView*, const IndexPath&) { }
    virtual void didDeselectRowAtIndexPath(TableView*, const IndexPath&) { }

    // Scrolling, in this order for one drag: will begin, did scroll (each move), did end dragging
    // (willDecelerate: the table springs back or flings on), then did scroll for each frame until did
    // end decelerating. A touch that stops the table on its way ends it without did end decelerating.
    virtual void scrollViewDidScroll(TableView*) { }
    virtual void scrollViewWillBeginDragging(TableView*) { }
    virtual void scrollViewDidEndDragging(TableView*, bool /*willDecelerate*/) { }
    virtual void scrollViewDidEndDecelerating(TableView*) { }
};
