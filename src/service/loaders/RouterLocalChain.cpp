/*
 * Runs the local router check as two chained requests: the capability probe, whose record sets
 * routerStatus flags and two persisted device keys, then the sign-in status request, whose
 * status-0 record stores the admin account and identity. Each request holds its client weakly and
 * records the managed router before it is sent. A reply whose client is gone does nothing. A reply
 * that arrives after the router has moved ends its step as failed. The parsers return nothing for
 * a reply without its wrapper, so an empty record is never applied.
 */
#include "RouterLocalChain.h"

#include "RouterBackupManage.h"
#include "platform/Defaults.h"
#include "service/DefaultsKeys.h"
#include "service/net/ManagedRouter.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/ModelMapper.h"
#include "service/util/StaticTool.h"

#include <QJsonObject>

namespace {

// An unset value maps to nothing, so a key missing from the reply clears the routerStatus field it
// feeds instead of keeping a stale one.
std::optional<QString> textOf(const ReplyValue& value)
{
    return value.isSet() ? std::optional(value.text()) : std::nullopt;
}

// Used only for the two device keys that, unlike the routerStatus flags, outlast the session.
void setPersistentFlag(QLatin1StringView key, bool present)
{
    Defaults& defaults = Defaults::shared();
    defaults.setValue(key, present);
    defaults.synchronize();
}

} // namespace

void RouterLocalChain::checkRouterWireless(const std::shared_ptr<Client>& client)
{
    // The request does not keep the client alive; a loader reset before the reply arrives drops
    // that reply.
    const std::weak_ptr<Client> weak = client;
    // The check is of the router at this address: once the app looks for its router elsewhere (it was
    // switched to one reached remotely), what this router answers describes nothing managed.
    const ManagedRouter asked = ManagedRouter::current();
    NetWorkManage::sharedClient().RoutergCheckWirelessParameter(
        std::nullopt,
        [weak, asked](const QJsonValue& reply) {
            const auto client = weak.lock();
            if (!client)
                return;
            const std::optional<WirelessParamModel> probe = probeRecord(reply);
            // Both cases report probeFailed with nothing applied: a reply without wireless
            // settings, or one from a router no longer at the address asked.
            if (!probe || !asked.isStillAtAddress()) {
                client->probeFailed();
                return;
            }
            // Flags are applied before the sign-in request is sent, and the same probe record
            // travels with it, so the backup gets the record of this very check.
            saveRouterWirelessData(*probe);
            requestForRouterStatus(client, *probe);
        },
        [weak](const std::optional<HttpTool::Error>&) {
            if (const auto client = weak.lock())
                client->probeFailed();
        });
}

void RouterLocalChain::saveRouterWirelessData(const WirelessParamModel& record)
{
    // Presence of a key is what counts, whatever its value; "OpenPorts" alone is read by value.
    AppState& state = AppState::shared();
    RouterStatusModel& status = state.routerStatus;
    status.isSuportEncrypt = record.encryption.isSet();
    applySignalEnhancement(record);
    // Inverted on purpose: the presence of "updateFirmware" marks remote update as not supported.
    status.isSuportRemoteUpdate = !record.updateFirmware.isSet();
    status.routerCPUInfo = textOf(record.CPUInfo);
    status.isHave5GNetWork = record.has5g.isSet();
    setPersistentFlag(DefaultsKeys::KNewDevicelist, record.devicelist.isSet());
    setPersistentFlag(DefaultsKeys::KNewMacConfig, record.macConfig.isSet());
    status.isSuportLanIP = record.lanIp.isSet();
    const QJsonValue openPorts = record.openPorts.value();
    // "ON" gives 1 and "OFF" gives 2. A missing key, or any other text such as lowercase "on",
    // gives 0.
    if (openPorts == QJsonValue(QStringLiteral("ON")))
        status.openProts = 1;
    else if (openPorts == QJsonValue(QStringLiteral("OFF")))
        status.openProts = 2;
    else
        status.openProts = 0;
    // Only overwritten when the key is present; an absent key keeps the earlier value.
    if (record.iphoneMac.isSet())
        state.userInfo.iphoneMac = record.iphoneMac.text();
    status.isSuportChannel = record.CHANNEL.isSet() || record.CHANNEL5G.isSet() || record.APEXTEND.isSet();
    status.isVisitorNetWork = record.GuestNetwork.isSet();
    // Through the cloud the phone's own Wi-Fi says nothing about the managed router.
    if (status.routerRequsetType != RouterRequestRemote)
        status.routerLinkSSID = StaticTool::getRouterSSID();
}

void RouterLocalChain::requestForRouterStatus(const std::shared_ptr<Client>& client, const WirelessParamModel& probe)
{
    const std::weak_ptr<Client> weak = client;
    const ManagedRouter asked = ManagedRouter::current();
    NetWorkManage::sharedClient().RouterAlreadyloginGetHttpWithParams(
        std::nullopt,
        [weak, probe, asked](const QJsonValue& reply) {
            const auto client = weak.lock();
            if (!client)
                return;
            // Checked before RouterFoundInPlace, so a reply from the old address cannot trigger a
            // switch.
            if (!asked.isStillAtAddress()) {
                client->signInFailed();
                return;
            }
            if (const auto named = RouterFoundInPlace::namedIn(reply))
                RouterFoundInPlace::take(*named, client->foundBy());
            const std::optional<LoginInfoModel> record = signInRecord(reply);
            // A non-zero status such as 1 fails with nothing stored. A missing status has already
            // been turned away by signInRecord.
            if (!record || record->LOGINSTATUS.intValue() != 0) {
                client->signInFailed();
                return;
            }
            // Stored before signedIn runs, so the client already finds the account in
            // routerStatus.
            storeSignIn(*record);
            if (client->handsRecordsToBackup()) {
                RouterBackupManage& backup = RouterBackupManage::sharedClient();
                backup.setWirelessParamModel(probe);
                backup.setLogininfoModel(*record);
            }
            client->signedIn(*record);
        },
        [weak](const std::optional<HttpTool::Error>&) {
            if (const auto client = weak.lock())
                client->signInFailed();
        });
}

std::optional<WirelessParamModel> RouterLocalChain::probeRecord(const QJsonValue& reply)
{
    const std::optional<QJsonObject> wrapper = RouterReply::wrapper(reply, WirelessParamModel::wrapperKey);
    if (!wrapper)
        return std::nullopt;
    return ModelMapper::objectWithClass<WirelessParamModel>(*wrapper);
}

std::optional<LoginInfoModel> RouterLocalChain::signInRecord(const QJsonValue& reply)
{
    const std::optional<QJsonObject> wrapper = RouterReply::wrapper(reply, LoginInfoModel::wrapperKey);
    if (!wrapper)
        return std::nullopt;
    LoginInfoModel record = ModelMapper::objectWithClass<LoginInfoModel>(*wrapper);
    // A wrapper without LOGINSTATUS would otherwise map to a record whose status reads as 0.
    if (!record.LOGINSTATUS.isSet())
        return std::nullopt;
    return record;
}

void RouterLocalChain::storeSignIn(const LoginInfoModel& record)
{
    RouterStatusModel& status = AppState::shared().routerStatus;
    status.routerUserName = textOf(record.USERNAME);
    status.routerPwd = textOf(record.PASSWORD);
    const std::optional<QString> mac = textOf(record.MAC);
    // Stored upper case so that exact-text MAC comparisons elsewhere see one spelling, whatever
    // case the router sends.
    status.routerMac = mac ? std::optional(mac->toUpper()) : std::nullopt;
    status.routerModel = textOf(record.MODEL);
}

void RouterLocalChain::applySignalEnhancement(const WirelessParamModel& record)
{
    RouterStatusModel& status = AppState::shared().routerStatus;
    if (record.signalEnhancement.isSet()) {
        status.routerCrossOpen = record.signalEnhancement.text();
        status.isSuportCross = true;
    } else {
        status.isSuportCross = false;
    }
}
