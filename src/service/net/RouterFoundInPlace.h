#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// Another router answers where the managed router's pages go: the phone joined another network whose
// router has the same address, or the router was replaced. The checks that ask the router there who it
// is (the local check, the system information, and the sign-in status asked before a sign-in, a sign-in
// typed at the admin login or a screen's write) hand the MAC it named here, and the app takes it as a
// switch to that router, as the switcher does for a router the user picks:
// - routerMac names it, and the sign-in the app held on the old router no longer counts (isRouterLogin
//   NO): its kept password signs it in as usual, or the next tap that needs the sign-in opens the admin
//   login for it;
// - what routerStatus knew of the old router from its pages (admin account, model, versions, Wi-Fi name,
//   LAN address, link, uptime, loads) goes, so that no screen shows it as the new router's; the model
//   the answer names is the new router's;
// - work asked for the old router ends as after any switch (ManagedRouter: it is no longer managed);
// - "Notifi_RouterFoundInPlace" tells the home, whose check loads the router found (title, tiles, router
//   information, sign-in) unless the check that found it is the home's own and goes on to do so.
// Capability flags stay until the router found answers the capability probe of that check.
//
// While routerMac is cleared (mobile data), the router the app last signed in to (routerLastLinkMac) stands
// for the router managed; with neither (the first check of a run) there is nothing to switch from.
class RouterFoundInPlace final
{
public:
    RouterFoundInPlace() = delete;

    // The home's own check found it and goes on to load it, or someone else found it and the home must
    // check.
    enum class Found { ByHomeCheck, Elsewhere };

    // What a router answering says of itself: its MAC as it wrote it, and its model when the same answer
    // gives one.
    struct Named
    {
        QString mac;
        std::optional<QString> model;
    };

    // routerMac takes the MAC upper-cased, as the checks store it, and routerModel the model named with
    // it (the home's title names the router by it). True when it names another router than the one held
    // (RouterMac identity), that is, when the switch was made.
    static bool take(const Named& named, Found found);
    // The router a sign-in status reply ("retLoginstatus") names as the one answering, whatever its
    // status; nothing when it names no MAC.
    static std::optional<Named> namedIn(const QJsonValue& signInStatusReply);
    // The same of a system information reply ("retSysInfo"), which every client may read too.
    static std::optional<Named> namedInSystemInfo(const QJsonValue& systemInfoReply);
};
