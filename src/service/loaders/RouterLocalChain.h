#pragma once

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
// | step                | RouterAdvanceLoadManage  | RouterWirelessManage        | RemoteRouterManage            |
// |---------------------|--------------------------|-----------------------------|-------------------------------|
// | before the probe    | both flags NO            | nothing                     | the four join flags NO        |
// | probe to the backup | no                       | yes                         | yes                           |
// | probeFailed         | finished, not successful | checkWifiByFailure          | local finished, failed; join  |
// | signInFailed        | finished, not successful | checkWifiByFailure          | local finished, failed; join  |
// | signedIn            | finished, successful,    | sign-in record to backup;   | local finished, success; join |
// |                     | reached locally          | checkWifiBySuccess          |                               |
//
// clang-format on
//
// A loader that is gone by the time a reply arrives (tests reset them) gets nothing, and nothing of
// that reply is applied.
class RouterLocalChain final
{
public:
    class Client
    {
    public:
        virtual ~Client() = default;
        // Whether each probe record replaces the one the settings backup keeps.
        virtual bool handsProbeToBackup() const = 0;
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
    // The capability flags of one probe reply, in order. False, with nothing changed, when the reply
    // holds no "retWlanInfo" object: applying such a reply would clear every flag and store the two
    // persistent device keys as absent for the next launches too.
    static bool saveRouterWirelessData(const QJsonValue& reply, bool handToBackup);
    // The sign-in status request and what its reply decides.
    static void requestForRouterStatus(const std::shared_ptr<Client>& client);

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
