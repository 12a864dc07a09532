#pragma once

#include "platform/ui/TableViewCell.h"

#include <optional>

class QLabel;

// A row of the binding lists: the kit's tick box moved to 5 % of the screen's width, a square of
// 4.23 % of its height, and a 15-pt title 81.25 % of the width wide, starting at 12.5 % of the width
// in edit mode (beside the tick box) and at 5 % outside it.
//
// A subclass points the row at its record; when the table selects the row, toggleEntry() flips the
// record's isSelected where the record allows it, and the tick box follows.
class BindingListCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit BindingListCell(const QString& reuseIdentifier);

    QLabel* title() const { return m_title; }

    void setSelected(bool selected, bool animated) override;
    void layoutSubviews() override;

protected:
    // Flips the record's isSelected when the record is in edit mode and may be chosen; the new value,
    // or nothing when it stayed.
    virtual std::optional<bool> toggleEntry() = 0;
    // Shows a record's marks and title.
    void showEntry(bool editState, bool selected, const QString& title);

private:
    QLabel* m_title = nullptr;
};
