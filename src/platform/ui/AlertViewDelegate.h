#pragma once

class AlertView;

// Told which button closed an alert. Held without ownership.
class AlertViewDelegate
{
public:
    virtual ~AlertViewDelegate() = default;
    // alertView:clickedButtonAtIndex:, the cancel button being index 0 when there is one.
    virtual void alertView(AlertView* alertView, int buttonIndex)
    {
        (void)alertView;
        (void)buttonIndex;
    }
};
