#pragma once

// Told how a load of RouterInfoManage ended. Held without ownership. Both operations are called
// without asking, so a delegate implements both.
class RouterInfoManageDelegate
{
public:
    virtual ~RouterInfoManageDelegate() = default;
    virtual void RouterInfoResultBySuccess() = 0;
    virtual void RouterInfoResultByFailure() = 0;
};
