#pragma once

class ActionSheet;

// Told which button closed an action sheet. Held without ownership.
class ActionSheetDelegate
{
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheet(ActionSheet* sheet, int buttonIndex)
    {
        (void)sheet;
        (void)buttonIndex;
    }
};
