#pragma once

#include "service/net/HttpTool.h"
#include "service/net/QueryParams.h"

#include <QString>

#include <optional>

// The request methods of the app: one per router page, cloud path and app-service path, each taking
// a parameter dictionary and a success and a failure callback. Holds no state.
class NetWorkManage final
{
public:
    static NetWorkManage& sharedClient();
    // Forgets the sign-in status checks still on their way (tests): their late replies no longer keep
    // isGetLoginInterface set.
    static void reset();

    // The query text: the action, "&" and the pairs; the action alone without parameters; the pairs
    // alone without an action. Values are percent-encoded, keys and the action are not.
    static std::optional<QString> appAction(const std::optional<QString>& action,
                                            const std::optional<QueryParams>& params);

    // Router pages whose queries have a fixed order. Only the named keys are sent, in this order
    // whatever the parameters' order; a missing one is written as "(null)", and nothing is logged.
    static QString addPowerSaveQuery(const QueryParams& params);     // "powersave.asp?" add
    static QString editPowerSaveQuery(const QueryParams& params);    // "powersave.asp?" edit
    static QString setWirelessChannelQuery(const QueryParams& params); // "wirelesschannelsetup.asp?" set

    // Router pages. Each is a GET of "<router>/<page>" with the action and the caller's pairs, in the
    // content envelope whenever the router supports it (isSuportEncrypt); callbacks are handed the reply
    // as it came, read through RouterReply. Time-outs are the transport's default unless noted.
    using Params = std::optional<QueryParams>;
    using Success = HttpTool::Success;
    using Failure = HttpTool::Failure;

    // Wireless settings. The capability probe is always plain, since it is read before the router's
    // capabilities are known.
    void RoutergCheckWirelessParameter(const Params& params, Success success, Failure failure);
    void setWirelessParameter(const Params& params, Success success, Failure failure);
    void RouterVisitorNetworkInfoGetHttpWithParams(const Params& params, Success success, Failure failure);
    void SettingVisitorNetworkInfoGetHttpWithParams(const Params& params, Success success, Failure failure);
    void WirelessWireChannelGetHttpWithParams(const Params& params, Success success, Failure failure);
    // Sends "STATUS", "CHANNEL", "STATUS_5G", "INIC_CHANNEL" in this order and nothing else.
    void WirelessWireChannelSetHttpWithParams(const Params& params, Success success, Failure failure);

    // Repeater: the network scan and the upstream settings.
    void WirelessInfoByGetHttpWithParams(const Params& params, Success success, Failure failure);
    void WirelessWandhcpGetHttpWithParams(const Params& params, Success success, Failure failure);
    void WirelessWandhcpSetHttpWithParams(const Params& params, Success success, Failure failure);

    // Internet connection, the setup wizard and the LAN address.
    void RouterNetWorkTypeGetStatusHtppWithParams(const Params& params, Success success, Failure failure);
    void RouterNetWorkTypeGetHttpWithParams(const Params& params, Success success, Failure failure);
    // WAN type detection: always exactly "action=get"; the parameters are not read.
    void RouterAutoNetWorkTypeGetHttpWithParams(const Params& params, Success success, Failure failure);
    void RouterQuickStartByPostHttpWithParams(const Params& params, Success success, Failure failure);
    void LanReviseByGetHttpWithParams(const Params& params, Success success, Failure failure);

    // Administrator sign-in and account.
    void RouterFirstLoginByGetHttpWithParams(const Params& params, Success success, Failure failure);
    // The pairs alone, no action.
    void RouterLoginByGetHttpWithParams(const Params& params, Success success, Failure failure);
    // Sign-in status. isGetLoginInterface is set before the request is built and stays set until the
    // caller's callback has returned; with checks overlapping, until the last of them has.
    void RouterAlreadyloginGetHttpWithParams(const Params& params, Success success, Failure failure);
    void setAdminAccount(const Params& params, Success success, Failure failure);

    // System.
    void RouterStatusByGetHttpWithParams(const Params& params, Success success, Failure failure);
    void RouterRebootByGetHttp(const Params& params, Success success, Failure failure);
    void RouterRestore(const Params& params, Success success, Failure failure);
    void RouterRequestVersion(const Params& params, Success success, Failure failure);
    void RouterCloudOffSetHttpWithParams(const Params& params, Success success, Failure failure);
    void RouterWIFIStrengthenGetHttpWithParams(const Params& params, Success success, Failure failure);
    // Reachability check after a save: only success versus failure matters.
    void RouterWifiCheckSetHttpWithParams(const Params& params, Success success, Failure failure);

    // One-key check.
    void RouterNetworkLinkGetHttpWithParams(const Params& params, Success success, Failure failure);
    void RouterCheckWifiParameter(const Params& params, Success success, Failure failure);
    void RouterWanLinkGetHttpWithParams(const Params& params, Success success, Failure failure);
    void RouterWifiPwdGetHttpWithParams(const Params& params, Success success, Failure failure);
    void RouterPwdGetHttpWithParams(const Params& params, Success success, Failure failure);

    // Devices. The device list goes to "devicelist.asp?" when the last probe set "KNewDevicelist", else
    // to "clientlist.asp?", decided at each call; 30 s time-out.
    void RouterClientListGetHttpWithParams(const Params& params, Success success, Failure failure);
    // Device limits; 5 s time-out.
    void RouterMacConfigNumGetHttpWithParams(const Params& params, Success success, Failure failure);
    // Blacklist add; 20 s time-out.
    void RouterAddMacFilerGetHttpWithParams(const Params& params, Success success, Failure failure);
    void RouterDelMacFilerGetHttpWithParams(const Params& params, Success success, Failure failure);
    void SettingBandwidthGetHtppWithParams(const Params& params, Success success, Failure failure);
    void RouterDeviceRenameGetHttpWithParams(const Params& params, Success success, Failure failure);

    // Parental control.
    void parentLockList(const Params& params, Success success, Failure failure);
    void parentLockSet(const Params& params, Success success, Failure failure);
    void parentLockAdd(const Params& params, Success success, Failure failure);
    void parentLockModify(const Params& params, Success success, Failure failure);
    void parentLockDel(const Params& params, Success success, Failure failure);

    // Energy saving. Add and edit send their keys in a fixed order and nothing else.
    void RouterPowerSaveGetHttpWithParams(const Params& params, Success success, Failure failure);
    void RouterAddPowerGetHttpWithParams(const Params& params, Success success, Failure failure);
    void RouterEditPowerGetHttpWithParams(const Params& params, Success success, Failure failure);
    void RouterDelPowerGetHttpWithParams(const Params& params, Success success, Failure failure);

    // Device-list time-outs, in seconds.
    static constexpr qint64 ClientListTimeOut = 30;
    static constexpr qint64 MacFilterAddTimeOut = 20;
    static constexpr qint64 MacConfigNumTimeOut = 5;

    // App service: the update check and the advert list. Plain GETs whose replies are cached, so that
    // after a failure the last reply received follows as a success.
    void WebCheckAppVersion(const std::optional<QueryParams>& params, HttpTool::Success success,
                            HttpTool::Failure failure);
    void advListByGetHttpWithParams(const std::optional<QueryParams>& params, HttpTool::Success success,
                                    HttpTool::Failure failure);

    // "http://<app service host>/".
    static QString appServiceBaseURL();

private:
    NetWorkManage() = default;
    // One router page request: the router URL of page, the query, the envelope when encrypt is set,
    // the given time-out in seconds or the default one.
    static void routerGet(const QString& page, const std::optional<QString>& query, bool encrypt,
                          std::optional<qint64> timeOut, HttpTool::Success success, HttpTool::Failure failure);
    static void routerRequest(const QString& page, const char* action, const Params& params,
                              HttpTool::Success success, HttpTool::Failure failure,
                              std::optional<qint64> timeOut = std::nullopt);
    void appServiceGet(const QString& path, const std::optional<QueryParams>& params, HttpTool::Success success,
                       HttpTool::Failure failure);
};
