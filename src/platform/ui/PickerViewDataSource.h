#pragma once

class PickerView;

// Gives a picker its wheels and their row counts. Held without ownership.
class PickerViewDataSource
{
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponents(PickerView* picker)
    {
        (void)picker;
        return 0;
    }
    virtual int numberOfRowsInComponent(PickerView* picker, int component)
    {
        (void)picker;
        (void)component;
        return 0;
    }
};
