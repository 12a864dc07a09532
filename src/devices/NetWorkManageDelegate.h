#pragma once

#include "service/records/router/ClientListModel.h"

// The role the device row's delegate takes. No row calls either operation and the list has no block
// action of its own, so a screen that takes the role leaves both empty.
class NetWorkManageDelegate
{
public:
    virtual ~NetWorkManageDelegate() = default;
    virtual void netWorkAddMacfliterType(const ClientListModel& model) = 0;
    virtual void netWorkDelMacfliterType(const ClientListModel& model) = 0;
};
