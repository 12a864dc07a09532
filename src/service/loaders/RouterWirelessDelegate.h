#pragma once

// Told how the local router check of RouterWirelessManage, or its post-save re-check, ended.
// Held without ownership; both operations are optional.
class RouterWirelessDelegate
{
public:
    virtual ~RouterWirelessDelegate() = default;
    virtual void checkWifiBySuccess() { }
    virtual void checkWifiByFailure() { }
};
