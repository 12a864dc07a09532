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
    // Router pages for the router managed when each is asked for.
    static NetWorkManage& sharedClient();
    // Router pages for the router of mac only, wherever the managed router is reached when each is asked
    // for (its local network, its public address, the relay): the pages of a screen that works for one
    // router, and of a restore or backup it starts. While another router is managed, a page is not sent
    // and reaches failure. A page that changes the router, or carries a password ("login.asp"), goes to a
    // local or public address only once the router there has named itself as that router, on its sign-in
    // status or in its system information, or where it names itself on neither (RouterSession); when
    // another router answers, the app switches to it (RouterFoundInPlace) and the page is not sent.
    // With no MAC (no router known when the screen opened) no such check is made. Cloud and app-service
    // requests are the same as sharedClient()'s. EveryPage: reads too go only once the router there has
    // named itself, for an answer that is kept as that router's (a settings backup).
    enum class Identify { Writes, EveryPage };
    static NetWorkManage forRouter(const std::optional<QString>& mac, Identify identify = Identify::Writes);
    // Whether a router page (with its query, before any envelope) changes the router or carries a password:
    // anything but an "action=get" read.
    static bool changesRouter(const std::optional<QString>& query);
    // Forgets the sign-in status checks still on their way (tests): their late replies no longer move
    // isGetLoginInterface.
    static void reset();

    // The query text: the action, "&" and the pairs; the action alone without parameters; the pairs
    // alone without an action. Values are percent-encoded, keys and the action are not.
    static std::optional<QString> appAction(const std::optional<QString>& action,
                                            const std::optional<QueryParams>& params);

    // Router pages whose queries have a fixed order. Only the named keys are sent, in this order
    // whatever the parameters' order; a missing one is written as "(null)", and nothing is logged.
    static QString addPowerSaveQuery(const QueryParams& params); // "powersave.asp?" add
    static QString editPowerSaveQuery(const QueryParams& params); // "powersave.asp?" set
    static QString setWirelessChannelQuery(const QueryParams& params); // "wirelesschannelsetup.asp?" set

    // Router pages. Each is a GET of "<router>/<page>" with the action and the caller's pairs, in the
    // content envelope whenever the router supports it (isSuportEncrypt); callbacks are handed the reply
    // as it came, read through RouterReply. Time-outs are the transport's default unless noted. Each
    // tells RouterSession how it ended before its callback runs, and a page that needs the admin sign-in
    // waits while RouterSession signs in again after a router restart. A read answered "not signed in"
    // (the router forgot the sign-in) goes once more after the sign-in the app can make again, so its
    // callback hears the router's data; a write is never sent twice. The router's address and MAC are
    // those of the router managed when the method is called: a page still waiting when another router
    // is managed is not sent and reaches failure.
    // The comment after each method gives its page and the action it sends (action=<word> unless
    // written out). Go by it, not by the name: several "Get" methods change settings, the "Set" one of
    // the Wi-Fi re-check only reads, and "ByPost" is a GET too.
    using Params = std::optional<QueryParams>;
    using Success = HttpTool::Success;
    using Failure = HttpTool::Failure;

    // Wireless settings. The capability probe is always plain, since it is read before the router's
    // capabilities are known.
    void RoutergCheckWirelessParameter(const Params&, Success, Failure); // "wirelesssetup.asp?" get, always plain
    void setWirelessParameter(const Params&, Success, Failure); // "wirelesssetup.asp?" set
    void RouterVisitorNetworkInfoGetHttpWithParams(const Params&, Success, Failure); // "GuestNetwork.asp?" get
    void SettingVisitorNetworkInfoGetHttpWithParams(const Params&, Success, Failure); // "GuestNetwork.asp?" set
    void WirelessWireChannelGetHttpWithParams(const Params&, Success, Failure); // "wirelesschannelsetup.asp?" get
    // Sends "STATUS", "CHANNEL", "STATUS_5G", "INIC_CHANNEL" in this order and nothing else.
    void WirelessWireChannelSetHttpWithParams(const Params&, Success, Failure); // "wirelesschannelsetup.asp?" set

    // Repeater: the network scan and the upstream settings.
    void WirelessInfoByGetHttpWithParams(const Params&, Success, Failure); // "wirelessapget.asp?" get
    void WirelessWandhcpGetHttpWithParams(const Params&, Success, Failure); // "wandhcpsetup.asp?" get
    void WirelessWandhcpSetHttpWithParams(const Params&, Success, Failure); // "wandhcpsetup.asp?" set

    // Internet connection, the setup wizard and the LAN address.
    void RouterNetWorkTypeGetStatusHtppWithParams(const Params&, Success, Failure); // "networktype.asp?" get
    void RouterNetWorkTypeGetHttpWithParams(const Params&, Success, Failure); // "networktype.asp?" set
    // WAN type detection: always exactly "action=get"; the parameters are not read.
    void RouterAutoNetWorkTypeGetHttpWithParams(const Params&, Success, Failure); // "WanDetection.asp?" get
    void RouterQuickStartByPostHttpWithParams(const Params&, Success, Failure); // "QuickStart.asp?" set, a GET
    void LanReviseByGetHttpWithParams(const Params&, Success, Failure); // "LANIP.asp?" set

    // Administrator sign-in and account.
    void RouterFirstLoginByGetHttpWithParams(const Params&, Success, Failure); // "FirstLogin.asp?" get
    // The pairs alone, no action.
    void RouterLoginByGetHttpWithParams(const Params&, Success, Failure); // "login.asp?" no action
    // Sign-in status. isGetLoginInterface is set before the request is built and stays set until the
    // caller's callback has returned; with checks overlapping, until the last of them has. Checks sent
    // before AppState was reset no longer count.
    void RouterAlreadyloginGetHttpWithParams(const Params&, Success, Failure); // "alreadylogin.asp?" get
    void setAdminAccount(const Params&, Success, Failure); // "routeradminsetup.asp?" set

    // System.
    void RouterStatusByGetHttpWithParams(const Params&, Success, Failure); // "parameterlist.asp?" get
    void RouterRebootByGetHttp(const Params&, Success, Failure); // "reboot.asp?" reboot
    void RouterRestore(const Params&, Success, Failure); // "loaddefault.asp?" loaddefault
    void RouterRequestVersion(const Params&, Success, Failure); // "UpdateCheck.asp?" get
    void RouterCloudOffSetHttpWithParams(const Params&, Success, Failure); // "OpenPorts.asp?" set
    void RouterWIFIStrengthenGetHttpWithParams(const Params&, Success, Failure); // "WIFISignalEnhancement.asp?" set
    // Reachability check after a save: only success versus failure matters.
    void RouterWifiCheckSetHttpWithParams(const Params&, Success, Failure); // "loginstatus.asp?" get

    // One-key check.
    void RouterNetworkLinkGetHttpWithParams(const Params&, Success, Failure); // "InternetCheck.asp?" get
    void RouterCheckWifiParameter(const Params&, Success, Failure); // "WIFICheck.asp?" get
    void RouterWanLinkGetHttpWithParams(const Params&, Success, Failure); // "WanLinkCheck.asp?" get
    void RouterWifiPwdGetHttpWithParams(const Params&, Success, Failure); // "WifiPasswordCheck.asp?" get
    void RouterPwdGetHttpWithParams(const Params&, Success, Failure); // "RouterPasswordCheck.asp?" get

    // Devices. The device list goes to "devicelist.asp?" when the last probe set "KNewDevicelist", else
    // to "clientlist.asp?", decided at each call; 30 s time-out.
    void RouterClientListGetHttpWithParams(const Params&, Success, Failure); // "devicelist.asp?"|"clientlist.asp?" get
    // Device limits; 5 s time-out.
    void RouterMacConfigNumGetHttpWithParams(const Params&, Success, Failure); // "MacConfigNum.asp?" get
    // Blacklist add; 20 s time-out.
    void RouterAddMacFilerGetHttpWithParams(const Params&, Success, Failure); // "macfilter.asp?" ACTION=ADD
    void RouterDelMacFilerGetHttpWithParams(const Params&, Success, Failure); // "macfilter.asp?" ACTION=DELETE
    void SettingBandwidthGetHtppWithParams(const Params&, Success, Failure); // "MACConfig.asp?" set
    void RouterDeviceRenameGetHttpWithParams(const Params&, Success, Failure); // "DeviceRename.asp?" set

    // Parental control.
    void parentLockList(const Params&, Success, Failure); // "accesspolicy.asp?" get
    void parentLockSet(const Params&, Success, Failure); // "accesspolicy.asp?" set
    void parentLockAdd(const Params&, Success, Failure); // "accesspolicy.asp?" add
    void parentLockModify(const Params&, Success, Failure); // "accesspolicy.asp?" set
    void parentLockDel(const Params&, Success, Failure); // "accesspolicy.asp?" del

    // Energy saving. Add and edit send their keys in a fixed order and nothing else.
    void RouterPowerSaveGetHttpWithParams(const Params&, Success, Failure); // "powersave.asp?" get
    void RouterAddPowerGetHttpWithParams(const Params&, Success, Failure); // "powersave.asp?" add
    void RouterEditPowerGetHttpWithParams(const Params&, Success, Failure); // "powersave.asp?" set
    void RouterDelPowerGetHttpWithParams(const Params&, Success, Failure); // "powersave.asp?" del

    // Device-list time-outs, in seconds.
    static constexpr qint64 ClientListTimeOut = 30;
    static constexpr qint64 MacFilterAddTimeOut = 20;
    static constexpr qint64 MacConfigNumTimeOut = 5;

    // App service: the update check and the advert list. Plain GETs whose replies are cached, so that
    // after a failure the last reply received follows as a success.
    void WebCheckAppVersion(const Params&, Success, Failure); // "Service/App/checkupdate?"
    void advListByGetHttpWithParams(const Params&, Success, Failure); // "Service/App/getAdvList?"

    // "http://<app service host>/".
    static QString appServiceBaseURL();

    // Cloud account service. Every request goes in the content envelope, whatever the managed router
    // supports, to the cloud host (never to the router's address): a GET carries "content=<hex>" in
    // its URL and reaches failure for a reply that does not decode or says "error": 1; a POST sends
    // the form field "content" alone and hands every reply to success, one that does not decode as
    // nothing. Read replies through RouterReply::record<T>() with the record's wrapper key.
    // The comment after each method gives its path and verb; the path is requested exactly as written.
    // One method a line, its path beside it:
    // clang-format off
    void CloudLoginByGetHttpWithParams(const Params&, Success, Failure); // "login/login?" GET
    void CloudAccountInfoByGetHttpWithParams(const Params&, Success, Failure); // "login/accountInfo?" GET
    void CloudExitByPostHttpWithParams(const Params&, Success, Failure); // "login/logout" POST
    void CloudTestPhoneNumberGetHttpWithParams(const Params&, Success, Failure); // "login/checkPhoneStatus?" GET
    void CloudSendVerificationCodeByPostHtppWithParams(const Params&, Success, Failure); // "login/sendVerificationCode" POST
    void WebPhoneRegisterByPostHtppWithParams(const Params&, Success, Failure); // "login/registerByPhoneNb" POST
    void WebResetPhonePswByPostHtppWithParams(const Params&, Success, Failure); // "login/resetPhonePsw" POST
    void WebResetPwdByGetHttpWithParams(const Params&, Success, Failure); // "login/reset?" GET
    // Binds a phone number to the signed-in account.
    void CloudPhoneRegisterByPostHtppWithParams(const Params&, Success, Failure); // "login/bindPhoneNb" POST
    void WebNamePwdChangeByPostHtppWithParams(const Params&, Success, Failure); // "login/modifyAccountDetails?" POST
    void CloudCheckBindingByGetHttpWithParams(const Params&, Success, Failure); // "device/checkBind?" GET
    void CloudAddBindingByPostHttpWithParams(const Params&, Success, Failure); // "device/add" POST
    void CloudRoutListByGetHttpWithParams(const Params&, Success, Failure); // "device/devcList?" GET
    void CloudRoutListDeleteByPostHttpWithParams(const Params&, Success, Failure); // "device/batchUnbindDevice?" POST
    void CloudRoutUserListByGetHttpWithParams(const Params&, Success, Failure); // "device/accountList?" GET
    void CloudRoutUserListDeleteByPostHttpWithParams(const Params&, Success, Failure); // "device/batchUnbindAccount?" POST
    // The firmware question about the managed router.
    void CloudRemoteUpdateByPostHttpWithParams(const Params&, Success, Failure); // "device/updateRouterSw" POST
    // clang-format on

    // "http://<cloud host>/VT_Cloud_Encryption/".
    static QString cloudBaseURL();

private:
    NetWorkManage() = default;
    // One router page request: the router URL of page, the query, the envelope when encrypt is set,
    // the given time-out in seconds or the default one.
    void routerGet(const QString& page, const std::optional<QString>& query, bool encrypt,
                   std::optional<qint64> timeOut, HttpTool::Success success, HttpTool::Failure failure) const;
    void routerRequest(const QString& page, const char* action, const Params& params, HttpTool::Success success,
                       HttpTool::Failure failure, std::optional<qint64> timeOut = std::nullopt) const;
    void appServiceGet(const QString& path, const std::optional<QueryParams>& params, HttpTool::Success success,
                       HttpTool::Failure failure);
    static void cloudGet(const QString& path, const Params& params, Success success, Failure failure);
    static void cloudPost(const QString& path, const Params& params, Success success, Failure failure);

    // forRouter(): the router the pages are for; none for sharedClient().
    struct Pin
    {
        std::optional<QString> mac;
        Identify identify = Identify::Writes;
    };
    std::optional<Pin> m_pin;
};
