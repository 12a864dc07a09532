#pragma once

#include <QString>

class PickerView;

// Titles and sizes of a picker's rows, and the user's choices. Held without ownership; every operation
// is optional.
class PickerViewDelegate
{
public:
    static constexpr int DefaultRowHeight = 32;

    virtual ~PickerViewDelegate() = default;
    virtual QString titleForRow(PickerView* picker, int row, int component)
    {
        (void)picker;
        (void)row;
        (void)component;
        return {};
    }
    // 0 gives the wheel an equal share of the picker's width.
    virtual int widthForComponent(PickerView* picker, int component)
    {
        (void)picker;
        (void)component;
        return 0;
    }
    virtual int rowHeight(PickerView* picker, int component)
    {
        (void)picker;
        (void)component;
        return DefaultRowHeight;
    }
    // A wheel the user turned has settled on a new row. Not called for selectRow().
    virtual void didSelectRow(PickerView* picker, int row, int component)
    {
        (void)picker;
        (void)row;
        (void)component;
    }
};
