#pragma once

// Told that the button laid over a form row's field was tapped (the connection type of the Internet
// form, say). Held without ownership; the operation is optional.
class CellButtonEventDelegate
{
public:
    virtual ~CellButtonEventDelegate() = default;
    virtual void onClickByButtonEvent() { }
};
