#pragma once

#include "service/records/cloud/RouterModList.h"

#include <QList>

// Told how a run of RemoteRouterManage joined its two halves. Held without ownership; every operation
// is optional.
class RemoteRouterManageDelagate
{
public:
    virtual ~RemoteRouterManageDelagate() = default;
    // The cloud listed routers: the merged list, and whether the router on the phone's network let the
    // app in too.
    virtual void remoteRouterRequsetBySucess(const QList<RouterModList>& list, bool withLocal)
    {
        Q_UNUSED(list);
        Q_UNUSED(withLocal);
    }
    // Both halves failed; isEmpty: no cloud list is kept from an earlier run either.
    virtual void remoteRouterRequsetByFalie(bool isEmpty) { Q_UNUSED(isEmpty); }
    // The router on the phone's network let the app in (full checks only).
    virtual void onlyLocalRouterRequsetBySucess() { }
    // The cloud no longer accepts the account's sign-in.
    virtual void reCloudLogin() { }
};
