#pragma once

#include "IndexPath.h"

#include <QString>

class TableView;
class TableViewCell;

// What a table shows. The table asks for cells only for rows coming into view; a cell is best taken
// from TableView::dequeueReusableCell and made anew only when that gives none. The table owns every
// cell it is given.
class TableViewDataSource
{
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSections(TableView* tableView);
    virtual int numberOfRowsInSection(TableView* tableView, int section) = 0;
    virtual TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) = 0;
    // Grey titles over and under a section; empty means none.
    virtual QString titleForHeaderInSection(TableView* tableView, int section);
    virtual QString titleForFooterInSection(TableView* tableView, int section);
};

inline int TableViewDataSource::numberOfSections(TableView*)
{
    return 1;
}
inline QString TableViewDataSource::titleForHeaderInSection(TableView*, int)
{
    return {};
}
inline QString TableViewDataSource::titleForFooterInSection(TableView*, int)
{
    return {};
}
