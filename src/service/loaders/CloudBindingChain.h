#pragma once

#include "service/net/ManagedRouter.h"

#include <QJsonValue>
#include <QString>

#include <memory>
#include <optional>

// Binds the managed router to the signed-in cloud account: asks the cloud whether it is bound, opens
// the router's remote-management port when the router says it is closed, then adds the router to the
// account and marks it bound in the local store. The home screen enters silently at the check after
// each automatic sign-in, or at the port step when the user asked for binding; the admin login screen
// enters at the check after its own sign-in.
// clang-format off
//
// | step                              | what happens                                                    |
// |-----------------------------------|-----------------------------------------------------------------|
// | cloudCheckBindingByRequestNetwork | only with a cloud user signed in (userName and isLogin), else   |
// |                                   | nothing; "device/checkBind?" with "devcMac" = routerMac or ""  |
// | its reply                         | "retLogin" checkSta read as an integer: 0 (not bound):         |
// |                                   | bindRouter; anything else: ended(AlreadyBound)                 |
// | its failure                       | ended(CheckFailed)                                              |
// | bindRouter                        | openProts 0 (unknown) or 1 (open): cloudAddRouteByRequestNetwork|
// |                                   | otherwise openCloudPortByNetWork                                |
// | openCloudPortByNetWork            | "OpenPorts.asp?" set, "MAC" = routerMac, "OpenPorts" = "ON"    |
// | its reply                         | "retOpenPortsresult" OpenPortsresult 1: openProts 1, then       |
// |                                   | cloudAddRouteByRequestNetwork; otherwise ended(PortRefused)     |
// | its failure                       | ended(PortFailed)                                               |
// | cloudAddRouteByRequestNetwork     | "device/add" (POST): "ownMac" = the advertising identifier,    |
// |                                   | "devcMac" = routerMac or "", "devcTyp" and "devcName" =        |
// |                                   | routerModel or "", "loginAccount" = userName                   |
// | its reply                         | "retAdd" retAdd 1: "Binding" "1" stored for the router named,  |
// |                                   | then ended(Bound); otherwise ended(AddRefused)                  |
// | its failure                       | ended(AddFailed)                                                |
// | any reply, the router switched    | ended(RouterChanged); an accepted add still stored              |
//
// clang-format on
//
// A client hears the end of each run it started exactly once, however the run ended, so it can pass one
// client per run and let go of whatever it held for it (a binding the user asked for holds the home's
// taps). Each reply applies only to the router the run was started for: when that router is no longer
// the one managed at its address (another router is managed, or the app now reaches it elsewhere), the
// reply changes nothing in routerStatus and the run ends with RouterChanged.
// A client that is gone by the time a reply arrives (the home screen was popped, or it let the run go)
// gets nothing, and the run ends there. The store mark of an accepted add is written in every case,
// for the router the add named: the cloud has bound it, whoever still listens.
class CloudBindingChain final
{
public:
    enum class End {
        AlreadyBound, // checkSta other than 0
        CheckFailed, // the check request failed
        PortRefused, // OpenPortsresult other than 1, or no record
        PortFailed, // the port request failed
        Bound, // retAdd 1; the store already marks the router bound
        AddRefused, // retAdd other than 1, or a reply without it
        AddFailed, // the add request failed
        RouterChanged, // the router switched before a reply: nothing applied to routerStatus
    };

    class Client
    {
    public:
        virtual ~Client() = default;
        virtual void bindingEnded(End end) = 0;
    };

    CloudBindingChain() = delete;

    // Entered silently after a sign-in. False, with nothing sent, when no cloud user is signed in.
    static bool cloudCheckBindingByRequestNetwork(const std::shared_ptr<Client>& client);
    // Entered when the user asked: the port step when the router reports the port closed, else the add.
    static void bindRouter(const std::shared_ptr<Client>& client);
    static void openCloudPortByNetWork(const std::shared_ptr<Client>& client);
    static void cloudAddRouteByRequestNetwork(const std::shared_ptr<Client>& client);

    // userName set and isLogin: the cloud requests of the chain have an account to name.
    static bool isCloudUserSignedIn();

private:
    // The steps after the first, for the router the run was started for.
    static void bindRouter(const std::shared_ptr<Client>& client, const ManagedRouter& router);
    static void openCloudPortByNetWork(const std::shared_ptr<Client>& client, const ManagedRouter& router);
    static void cloudAddRouteByRequestNetwork(const std::shared_ptr<Client>& client, const ManagedRouter& router);
};
