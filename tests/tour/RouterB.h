#pragma once

#include "emulator/EmulatedRouter.h"

#include <QString>

// Router B of the walks in which another router answers at router A's address (the phone joined B's
// Wi-Fi, or A was swapped for B), and the admin passwords of both.
namespace routerb {

inline const QString kMac = QStringLiteral("02:00:00:00:00:BB");
inline const QString kWifi = QStringLiteral("Neighbour_B");
// Nine characters: their Base64 needs no padding, so it reads the same in any query.
inline const QString kPasswordA = QStringLiteral("maple-A77");
inline const QString kPasswordB = QStringLiteral("birch-B88");

inline QString base64(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// B takes the emulated router's place: its own MAC, model, Wi-Fi, admin password and devices
// ("邻居的设备1" to "邻居的设备6"), in its first login or set up, and nobody signed in there.
inline void takeThePlaceOf(EmulatedRouter& router, const QString& model, bool firstLogin = false)
{
    router.update([&model, firstLogin](EmulatedRouterState& s) {
        s.mac = kMac;
        s.model = model;
        s.wifi24.ssid = kWifi;
        s.wifi5.ssid = kWifi + QStringLiteral("_5G");
        s.adminPassword = kPasswordB;
        s.firstLogin = firstLogin;
        s.devices.clear();
        for (int i = 1; i <= 6; ++i)
            s.devices.append({ QStringLiteral("0A:BB:00:00:00:0%1").arg(i), QStringLiteral("192.168.2.%1").arg(100 + i),
                               QStringLiteral("邻居的设备%1").arg(i), QString(), QString(), 600, 0 });
    });
    router.signOutAll();
}

} // namespace routerb
