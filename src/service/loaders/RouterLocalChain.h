#pragma once

#include "service/net/RouterFoundInPlace.h"
#include "service/records/router/LoginInfoModel.h"
#include "service/records/router/WirelessParamModel.h"

#include <QJsonValue>

#include <memory>
#include <optional>

// The local router check the loaders share: the capability probe ("wirelesssetup.asp?", always plain),
// the capability flags derived from which keys its reply carries, then the sign-in status request
// ("alreadylogin.asp?"), whose status 0 hands the router's admin account and identity to routerStatus.
//
// Where the loaders differ: each clears its own flags before the probe, and answers the rest through
// Client.
// clang-format off
//
// | step                | RouterAdvanceLoadManage  | RouterWirelessManage (run)  | RemoteRouterManage            |
// |---------------------|--------------------------|-----------------------------|-------------------------------|
// | before the probe    | both flags NO            | nothing                     | the four join flags NO        |
// | records to backup   | no                       | yes                         | yes                           |
// | probeFailed         | finished, not successful | failure, to its caller      | local finished, failed; join  |
// | signInFailed        | finished, not successful | failure, to its caller      | local finished, failed; join  |
// | signedIn            | finished, successful,    | success, to its caller      | local finished, success; join |
// |                     | reached locally          |                             |                               |
//
// clang-format on
//
// The settings backup is handed the probe record and the sign-in record together, at sign-in status 0
// only: a backup then always pairs the admin account and the Wi-Fi settings of one check of one router.
//
// A loader that is gone by the time a reply arrives (tests reset them) gets nothing, and nothing of
// that reply is applied. Both replies describe the router at the address the check was sent to: once
// the app reaches its router elsewhere (a switch to a router reached remotely), a reply applies
// nothing and the step fails. The sign-in status reply names the router there, whatever its status:
// another router than the managed one is taken as a switch to it (RouterFoundInPlace) before its
// status is read.
class RouterLocalChain final
{
public:
    class Client
    {
    public:
        virtual ~Client() = default;
        // Whether the records of a check that reaches status 0 replace those the settings backup keeps.
        virtual bool handsRecordsToBackup() const = 0;
        // Who goes on once the check names another router than the managed one (RouterFoundInPlace):
        // the home's own checks load it themselves; the home must check after anyone else's.
        virtual RouterFoundInPlace::Found foundBy() const = 0;
        // The probe request failed, or its reply held no wireless settings; nothing was applied and
        // the chain stops.
        virtual void probeFailed() = 0;
        // The sign-in status request failed, or its reply was not status 0; nothing was stored.
        virtual void signInFailed() = 0;
        // Status 0; the router's account and identity are already in routerStatus.
        virtual void signedIn(const LoginInfoModel& record) = 0;
    };

    RouterLocalChain() = delete;

    // The whole chain: probe, flags, sign-in status.
    static void checkRouterWireless(const std::shared_ptr<Client>& client);
    // The capability flags of one probe record, in order. Only a reply that holds a "retWlanInfo"
    // object gives a record: applying one without would clear every flag and store the two persistent
    // device keys as absent for the next launches too.
    static void saveRouterWirelessData(const WirelessParamModel& record);
    // The sign-in status request and what its reply decides; probe is the record of the same check,
    // handed to the backup with the sign-in record.
    static void requestForRouterStatus(const std::shared_ptr<Client>& client, const WirelessParamModel& probe);

    // The probe record of a reply; nothing when the reply has no "retWlanInfo" object.
    static std::optional<WirelessParamModel> probeRecord(const QJsonValue& reply);
    // The sign-in record of a reply when it carries a status; nothing when "retLoginstatus" or its
    // "LOGINSTATUS" is missing, so that a garbled reply never passes for status 0.
    static std::optional<LoginInfoModel> signInRecord(const QJsonValue& reply);
    // Status 0: the router's admin name, password (Base64, as sent), MAC (upper case) and model.
    static void storeSignIn(const LoginInfoModel& record);
    // The signal-enhancement row alone: the state and the capability, the state kept when absent.
    static void applySignalEnhancement(const WirelessParamModel& record);
};
