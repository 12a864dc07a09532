#pragma once

// Told that RouterNoclipManage has re-read the signal-enhancement state into routerStatus.
// Held without ownership; the operation is optional.
class RouterNoclipDelegate
{
public:
    virtual ~RouterNoclipDelegate() = default;
    virtual void routerNoclipStauts() { }
};
