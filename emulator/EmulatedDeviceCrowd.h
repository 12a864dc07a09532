#pragma once

#include "EmulatedRouterState.h"

#include <QList>
#include <QStringList>

// Many connected devices for tests and benchmarks, the same for the same count: of every 100 devices
// 10 carry a family mark (the phone's store, not the router, keeps it), 2 are blacklisted, a third are
// offline, one in 7 has a speed limit and one in 4 has no name on the router. MACs are upper case
// "02:00:00:xx:xx:xx", addresses 10.x.y.z.
struct EmulatedDeviceCrowd
{
    QList<EmulatedRouterState::Device> devices;
    QStringList blacklist; // for EmulatedRouterState::blacklist
    QStringList family; // MACs to mark in the store

    static EmulatedDeviceCrowd make(int count);
};
