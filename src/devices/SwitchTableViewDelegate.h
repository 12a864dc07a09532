#pragma once

// Told by a SwitchTableViewCell that its model's isOpen now holds a new switch position. Held without
// ownership.
class SwitchTableViewDelegate
{
public:
    virtual ~SwitchTableViewDelegate() = default;
    virtual void changeSwitchBtn() = 0;
};
