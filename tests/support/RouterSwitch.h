#pragma once

#include "service/loaders/RouterListTool.h"
#include "service/records/AppState.h"

#include <QString>

// Takes up the cloud-listed router mac, reached through the relay, as the home's router switcher does
// when the home itself is not in the test: the router left is no longer signed in to, and the new one's
// pages go to its relay address. False when the relay address could not be made.
inline bool switchToRelayRouter(const QString& mac)
{
    RouterModList entry;
    entry.MacAdd = mac;
    entry.netType = QStringLiteral("private");
    RouterStatusModel& status = AppState::shared().routerStatus;
    status.isRouterLogin = false;
    status.routerMac = mac;
    return RouterListTool::linkRouter(entry, true);
}
