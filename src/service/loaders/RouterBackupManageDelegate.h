#pragma once

// Told how a settings backup or restore of RouterBackupManage ended. Held without ownership; every
// operation is optional, so a screen implements only the pair of the operation it starts.
class RouterBackupManageDelegate
{
public:
    virtual ~RouterBackupManageDelegate() = default;
    virtual void backupDataBySuccess() { }
    virtual void backupDataByFail() { }
    virtual void recoveyDataBySuccess() { }
    virtual void recoveyDataByFail() { }
};
