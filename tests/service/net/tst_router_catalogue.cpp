/*
 * Calls each NetWorkManage router method on the shared client against an EmulatedRouter installed
 * in the test environment's emulator server. For each one it checks the single request in the
 * emulator's log (page, plain query, whether it came enveloped as "content=" plus AES hex), the
 * time-out seen by HttpTool's send observer, and the reply member that callers read. catalogue()
 * holds one row per method, and send() turns a member-function pointer into a RequestOutcome via
 * recordRequest. Further tests cover the fixed parameter order, the device-list page chosen
 * through the KNewDevicelist default, the isGetLoginInterface flag around sign-in checks, writes
 * read back after sign-in, and replies to a client that has not signed in. AppState, Defaults and
 * the send observer are process-wide, so init and cleanup set them up and tear them down in a set
 * order.
 */
#include "RequestOutcome.h"
#include "TestEnvironment.h"
#include "emulator/EmulatedRouter.h"
#include "platform/Defaults.h"
#include "service/net/AESTool.h"
#include "service/net/HttpTool.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/router/ClientListModel.h"
#include "service/records/router/LoginInfoModel.h"
#include "service/records/router/PowerSaveAddResultModel.h"
#include "service/records/router/PowerSaveListModel.h"
#include "service/records/router/SetChannelModel.h"
#include "service/records/router/WireChannelModel.h"
#include "service/records/router/WirelessParamModel.h"
#include "service/records/router/WlanSetResultModel.h"

#include <QJsonObject>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>

// Needed so that Params can be a QTest column in fixedOrderQueries_data.
Q_DECLARE_METATYPE(NetWorkManage::Params)

using Method = void (NetWorkManage::*)(const NetWorkManage::Params&, HttpTool::Success, HttpTool::Failure);

namespace {

// One router method as its callers use it, and what must go out on the wire for it.
struct CatalogueRow
{
    // Also used as the label for the data rows.
    const char* name;
    // Invoked on the shared client through send(), with the row's params and the outcome's
    // callbacks.
    Method method;
    // nullopt for pages that take no parameters from the caller.
    NetWorkManage::Params params;
    const char* path; // as the emulator logs it
    // Compared byte for byte with the emulator's plainQuery, so key order and percent-encoding
    // matter. For example, ':' goes out as %3A, '=' as %3D, '|' as %7C and a space as %20.
    const char* query; // the query text before any envelope
    // The reply member that RouterReply::wrapper must find for the call to count as answered.
    const char* wrapper; // the member of the reply the callers read
    // everyMethodOnTheWire multiplies this by 1000 and compares it with the observed transfer
    // time-out, so 30 here must show up as 30000 ms.
    qint64 timeOut; // seconds
};

// Latin-1 is enough because base64 output is plain ASCII. Its '=' padding is what appears as %3D
// in the expected queries.
QString base64(const char* text)
{
    return QString::fromLatin1(QByteArray(text).toBase64());
}

// A function-local static, built on first use and shared by the data function and the test
// function, which refer to rows by position.
const QList<CatalogueRow>& catalogue()
{
    using N = NetWorkManage;
    // The default time-out, used by most rows. A few pages are expected to use their own values of
    // 30, 5 and 20 seconds.
    const qint64 d = HttpTool::DefaultTimeOut;
    // Query order is fixed by the method, not by the parameters. The channel set row passes
    // INIC_CHANNEL first, yet expects STATUS, CHANNEL, STATUS_5G, INIC_CHANNEL. The MAC filter
    // rows use an upper-case ACTION key, and the power-save add row reorders the four keys to Day,
    // StartTime, EndTime, Wlanstatus.
    static const QList<CatalogueRow> rows {
        { "RoutergCheckWirelessParameter", &N::RoutergCheckWirelessParameter, std::nullopt, "/wirelesssetup.asp",
          "action=get", "retWlanInfo", d },
        { "setWirelessParameter", &N::setWirelessParameter,
          QueryParams { { "STATUS", "ON" },
                        { "SSID", "Home Net" },
                        { "PASSWORD", "sunflower-99" },
                        { "STATUS_5G", "OFF" },
                        { "SSID_5G", "Home_5G" },
                        { "PASSWORD_5G", "sunflower-55" } },
          "/wirelesssetup.asp",
          "action=set&STATUS=ON&SSID=Home%20Net&PASSWORD=sunflower-99&STATUS_5G=OFF&SSID_5G=Home_5G"
          "&PASSWORD_5G=sunflower-55",
          "retWlansetresult", d },
        { "RouterVisitorNetworkInfoGetHttpWithParams", &N::RouterVisitorNetworkInfoGetHttpWithParams, std::nullopt,
          "/GuestNetwork.asp", "action=get", "retGuestNetworkInfo", d },
        { "SettingVisitorNetworkInfoGetHttpWithParams", &N::SettingVisitorNetworkInfoGetHttpWithParams,
          QueryParams { { "STATUS", "ON" }, { "SSID", "Guests" }, { "PASSWORD", "welcome-12" } }, "/GuestNetwork.asp",
          "action=set&STATUS=ON&SSID=Guests&PASSWORD=welcome-12", "retGuestNetworkresult", d },
        { "WirelessWireChannelGetHttpWithParams", &N::WirelessWireChannelGetHttpWithParams, std::nullopt,
          "/wirelesschannelsetup.asp", "action=get", "retWlessChInfo", d },
        { "WirelessWireChannelSetHttpWithParams", &N::WirelessWireChannelSetHttpWithParams,
          QueryParams { { "INIC_CHANNEL", "44" }, { "STATUS_5G", "ON" }, { "CHANNEL", "11" }, { "STATUS", "ON" } },
          "/wirelesschannelsetup.asp", "action=set&STATUS=ON&CHANNEL=11&STATUS_5G=ON&INIC_CHANNEL=44",
          "retWlessChresult", d },
        { "WirelessInfoByGetHttpWithParams", &N::WirelessInfoByGetHttpWithParams, std::nullopt, "/wirelessapget.asp",
          "action=get", "wirelessaplientInfo", d },
        { "WirelessWandhcpGetHttpWithParams", &N::WirelessWandhcpGetHttpWithParams, std::nullopt, "/wandhcpsetup.asp",
          "action=get", "retWanDhcpInfo", d },
        { "WirelessWandhcpSetHttpWithParams", &N::WirelessWandhcpSetHttpWithParams,
          QueryParams { { "STATUS", "ON" },
                        { "SSID", "Upstairs" },
                        { "WPA_Password", "upstairs-1" },
                        { "CHANNEL", "6" },
                        { "SafeMode", "WPA2PSK" },
                        { "EncryptionType", "AES" },
                        { "MAC", "0A:1B:2C:3D:4E:99" } },
          "/wandhcpsetup.asp",
          "action=set&STATUS=ON&SSID=Upstairs&WPA_Password=upstairs-1&CHANNEL=6&SafeMode=WPA2PSK"
          "&EncryptionType=AES&MAC=0A%3A1B%3A2C%3A3D%3A4E%3A99",
          "retWanDhcpresult", d },
        { "RouterNetWorkTypeGetStatusHtppWithParams", &N::RouterNetWorkTypeGetStatusHtppWithParams, std::nullopt,
          "/networktype.asp", "action=get", "retNetworkTypeInfo", d },
        { "RouterNetWorkTypeGetHttpWithParams", &N::RouterNetWorkTypeGetHttpWithParams,
          QueryParams { { "NetworkType", "PPPOE" },
                        { "PPPOEUsername", "user01" },
                        { "PPPOEPassword", "dial-up" },
                        { "SpecialPPPOE", "0" } },
          "/networktype.asp", "action=set&NetworkType=PPPOE&PPPOEUsername=user01&PPPOEPassword=dial-up&SpecialPPPOE=0",
          "retNetworkTyperesult", d },
        // The caller's parameters are never sent.
        { "RouterAutoNetWorkTypeGetHttpWithParams", &N::RouterAutoNetWorkTypeGetHttpWithParams,
          QueryParams { { "NetworkType", "DHCP" } }, "/WanDetection.asp", "action=get", "retWanDetectioninfo", d },
        { "RouterQuickStartByPostHttpWithParams", &N::RouterQuickStartByPostHttpWithParams,
          QueryParams { { "NetworkType", "DHCP" },
                        { "SSID2.4G", "Home" },
                        { "Password2.4G", "sunflower-99" },
                        { "BroadcatsSSID_24G", "ON" } },
          "/QuickStart.asp", "action=set&NetworkType=DHCP&SSID2.4G=Home&Password2.4G=sunflower-99&BroadcatsSSID_24G=ON",
          "retQuickStartresult", d },
        { "LanReviseByGetHttpWithParams", &N::LanReviseByGetHttpWithParams, QueryParams { { "LANIP", "192.168.5.1" } },
          "/LANIP.asp", "action=set&LANIP=192.168.5.1", "retLANIPresult", d },
        { "RouterFirstLoginByGetHttpWithParams", &N::RouterFirstLoginByGetHttpWithParams, std::nullopt,
          "/FirstLogin.asp", "action=get", "retFirstLogininfo", d },
        // No action: the pairs alone.
        { "RouterLoginByGetHttpWithParams", &N::RouterLoginByGetHttpWithParams,
          QueryParams { { "username", "admin" }, { "password", base64("admin") } }, "/login.asp",
          "username=admin&password=YWRtaW4%3D", "retLoginresult", d },
        { "RouterAlreadyloginGetHttpWithParams", &N::RouterAlreadyloginGetHttpWithParams, std::nullopt,
          "/alreadylogin.asp", "action=get", "retLoginstatus", d },
        { "setAdminAccount", &N::setAdminAccount,
          QueryParams { { "RouterAdminName", "admin" },
                        { "OldRouterAdminPassword", base64("admin") },
                        { "RouterAdminPassword", base64("Garden-42") },
                        { "RouterPasswordTime", "1718000000000" } },
          "/routeradminsetup.asp",
          "action=set&RouterAdminName=admin&OldRouterAdminPassword=YWRtaW4%3D&RouterAdminPassword=R2FyZGVuLTQy"
          "&RouterPasswordTime=1718000000000",
          "retRouteAdminSetupresult", d },
        { "RouterStatusByGetHttpWithParams", &N::RouterStatusByGetHttpWithParams, std::nullopt, "/parameterlist.asp",
          "action=get", "retSysInfo", d },
        { "RouterRebootByGetHttp", &N::RouterRebootByGetHttp, std::nullopt, "/reboot.asp", "action=reboot",
          "retRebootresult", d },
        { "RouterRestore", &N::RouterRestore, std::nullopt, "/loaddefault.asp", "action=loaddefault",
          "retRestoreresult", d },
        { "RouterRequestVersion", &N::RouterRequestVersion, QueryParams { { "UpdateCheckRequest", "1" } },
          "/UpdateCheck.asp", "action=get&UpdateCheckRequest=1", "retUpdateCheckinfo", d },
        { "RouterCloudOffSetHttpWithParams", &N::RouterCloudOffSetHttpWithParams,
          QueryParams { { "MAC", "0A:1B:2C:3D:4E:01" }, { "OpenPorts", "ON" } }, "/OpenPorts.asp",
          "action=set&MAC=0A%3A1B%3A2C%3A3D%3A4E%3A01&OpenPorts=ON", "retOpenPortsresult", d },
        { "RouterWIFIStrengthenGetHttpWithParams", &N::RouterWIFIStrengthenGetHttpWithParams,
          QueryParams { { "WIFISignalEnhancement", "ON" } }, "/WIFISignalEnhancement.asp",
          "action=set&WIFISignalEnhancement=ON", "retWIFISignalEnhancementSetResult", d },
        { "RouterWifiCheckSetHttpWithParams", &N::RouterWifiCheckSetHttpWithParams, std::nullopt, "/loginstatus.asp",
          "action=get", "retLoginstatus", d },
        { "RouterNetworkLinkGetHttpWithParams", &N::RouterNetworkLinkGetHttpWithParams, std::nullopt,
          "/InternetCheck.asp", "action=get", "retInternetCheckinfo", d },
        { "RouterCheckWifiParameter", &N::RouterCheckWifiParameter, std::nullopt, "/WIFICheck.asp", "action=get",
          "retWIFICheckinfo", d },
        { "RouterWanLinkGetHttpWithParams", &N::RouterWanLinkGetHttpWithParams, std::nullopt, "/WanLinkCheck.asp",
          "action=get", "retWanLinkCheckinfo", d },
        { "RouterWifiPwdGetHttpWithParams", &N::RouterWifiPwdGetHttpWithParams, std::nullopt, "/WifiPasswordCheck.asp",
          "action=get", "retWifiPasswordCheckinfo", d },
        { "RouterPwdGetHttpWithParams", &N::RouterPwdGetHttpWithParams, std::nullopt, "/RouterPasswordCheck.asp",
          "action=get", "retRouterPasswordCheckinfo", d },
        // No "KNewDevicelist" yet: the older page.
        { "RouterClientListGetHttpWithParams", &N::RouterClientListGetHttpWithParams, std::nullopt, "/clientlist.asp",
          "action=get", "retClientInfo", 30 },
        { "RouterMacConfigNumGetHttpWithParams", &N::RouterMacConfigNumGetHttpWithParams, std::nullopt,
          "/MacConfigNum.asp", "action=get", "retMacConfigNumInfo", 5 },
        { "RouterAddMacFilerGetHttpWithParams", &N::RouterAddMacFilerGetHttpWithParams,
          QueryParams { { "MACADDR", "0A:1B:2C:3D:4E:03" } }, "/macfilter.asp",
          "ACTION=ADD&MACADDR=0A%3A1B%3A2C%3A3D%3A4E%3A03", "retBlockaddresult", 20 },
        { "RouterDelMacFilerGetHttpWithParams", &N::RouterDelMacFilerGetHttpWithParams,
          QueryParams { { "MACADDR", "0A:1B:2C:3D:4E:03" } }, "/macfilter.asp",
          "ACTION=DELETE&MACADDR=0A%3A1B%3A2C%3A3D%3A4E%3A03", "retBlockdelresult", d },
        { "SettingBandwidthGetHtppWithParams", &N::SettingBandwidthGetHtppWithParams,
          QueryParams { { "MAC", "0A:1B:2C:3D:4E:03" },
                        { "IP", "192.168.2.102" },
                        { "DeviceRename", "TV" },
                        { "DownMax", "512" },
                        { "BlockUser", "0" } },
          "/MACConfig.asp",
          "action=set&MAC=0A%3A1B%3A2C%3A3D%3A4E%3A03&IP=192.168.2.102&DeviceRename=TV&DownMax=512&BlockUser=0",
          "retMACConfigresult", d },
        { "RouterDeviceRenameGetHttpWithParams", &N::RouterDeviceRenameGetHttpWithParams,
          QueryParams { { "MAC", "0A:1B:2C:3D:4E:03" }, { "DeviceRename", "TV" } }, "/DeviceRename.asp",
          "action=set&MAC=0A%3A1B%3A2C%3A3D%3A4E%3A03&DeviceRename=TV", "retDeviceRenameresult", d },
        { "parentLockList", &N::parentLockList, std::nullopt, "/accesspolicy.asp", "action=get", "retAccessPolicyinfo",
          d },
        { "parentLockSet", &N::parentLockSet, QueryParams { { "AccessPolicyStatus", "1" } }, "/accesspolicy.asp",
          "action=set&AccessPolicyStatus=1", "retAccessPolicySetresult", d },
        { "parentLockAdd", &N::parentLockAdd,
          QueryParams {
              { "MAC", "0A:1B:2C:3D:4E:03" }, { "Day", "1111100" }, { "StartTime", "2100" }, { "EndTime", "2300" } },
          "/accesspolicy.asp", "action=add&MAC=0A%3A1B%3A2C%3A3D%3A4E%3A03&Day=1111100&StartTime=2100&EndTime=2300",
          "retAccessPolicyAddresult", d },
        { "parentLockModify", &N::parentLockModify,
          QueryParams { { "Num", "1" },
                        { "MAC", "0A:1B:2C:3D:4E:03" },
                        { "Day", "0000011" },
                        { "StartTime", "2000" },
                        { "EndTime", "2200" } },
          "/accesspolicy.asp",
          "action=set&Num=1&MAC=0A%3A1B%3A2C%3A3D%3A4E%3A03&Day=0000011&StartTime=2000&EndTime=2200",
          "retAccessPolicySetresult", d },
        { "parentLockDel", &N::parentLockDel, QueryParams { { "Num", "1|3" } }, "/accesspolicy.asp",
          "action=del&Num=1%7C3", "retAccessPolicyDelresult", d },
        { "RouterPowerSaveGetHttpWithParams", &N::RouterPowerSaveGetHttpWithParams, std::nullopt, "/powersave.asp",
          "action=get", "retPowersave", d },
        { "RouterAddPowerGetHttpWithParams", &N::RouterAddPowerGetHttpWithParams,
          QueryParams { { "Wlanstatus", "OFF" }, { "EndTime", "0600" }, { "StartTime", "0100" }, { "Day", "1111111" } },
          "/powersave.asp", "action=add&Day=1111111&StartTime=0100&EndTime=0600&Wlanstatus=OFF",
          "retPowerSaveAddresult", d },
        { "RouterEditPowerGetHttpWithParams", &N::RouterEditPowerGetHttpWithParams,
          QueryParams { { "Wlanstatus", "50" },
                        { "Day", "1111100" },
                        { "Num", "2" },
                        { "EndTime", "1800" },
                        { "StartTime", "0900" } },
          "/powersave.asp", "action=set&Num=2&Day=1111100&StartTime=0900&EndTime=1800&Wlanstatus=50",
          "retPowerSaveSetresult", d },
        { "RouterDelPowerGetHttpWithParams", &N::RouterDelPowerGetHttpWithParams, QueryParams { { "Num", "2" } },
          "/powersave.asp", "action=del&Num=2", "retPowerSaveDelresult", d },
    };
    // A reference to the static is safe to keep for as long as the program runs.
    return rows;
}

} // namespace

// The router page catalogue against the emulated router: what each method puts on the wire (page,
// action, query text in its order, plain or enveloped, time-out), and what comes back through it.
class TestRouterCatalogue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every row, so each row starts with an empty request log and a freshly built
    // router.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        // A router of our own over the environment's, so that a test can sign in and read its state.
        m_router = std::make_unique<EmulatedRouter>(EmulatedRouter::demoState());
        // The emulated router is put in its encrypting mode for every test. Whether a request
        // actually goes enveloped is decided on the client side through isSuportEncrypt.
        m_router->setEncryption(true);
        // From here on, the emulator's pages are answered by this router.
        m_router->install(m_env->emulator());
        // Every request HttpTool sends is appended to m_sent. The lambda captures this, so the
        // observer is cleared in cleanup.
        HttpTool::setSendObserver([this](const HttpTool::Sent& sent) { m_sent.append(sent); });
    }
    void cleanup()
    {
        // Removed first so that nothing sent during teardown lands in the list, which is then
        // emptied for the next row.
        HttpTool::setSendObserver({});
        m_sent.clear();
        m_env.reset(); // stops the server before the router its handlers may use goes
        // The router goes last, after the server whose handlers point to it has stopped.
        m_router.reset();
    }

    // Two rows per catalogue entry, one with the client flag off and one with it on. The int index
    // is stored because CatalogueRow is not a registered column type.
    void everyMethodOnTheWire_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("encrypt");
        for (qsizetype i = 0; i < catalogue().size(); ++i) {
            QTest::addRow("%s, plain router", catalogue()[i].name) << int(i) << false;
            QTest::addRow("%s, encrypting router", catalogue()[i].name) << int(i) << true;
        }
    }
    void everyMethodOnTheWire()
    {
        QFETCH(int, row);
        QFETCH(bool, encrypt);
        const CatalogueRow& r = catalogue()[row];
        // The client flag alone decides the envelope. The router accepts both forms, so the same
        // reply checks apply to both rows.
        AppState::shared().routerStatus.isSuportEncrypt = encrypt;
        // Signs in the loopback client, so pages that need sign-in give full answers.
        m_router->signIn(QStringLiteral("127.0.0.1"));

        const RequestOutcome outcome = send(r.method, r.params);
        // Exactly one callback, and it is the success one.
        QCOMPARE(outcome.order, QStringList { "success" });

        const auto log = m_env->emulator().requestLog();
        // One request in the log means the method sent no retries and no extra probe before its
        // page.
        QCOMPARE(log.size(), 1);
        const EmulatorServer::Request& request = log.first();
        QCOMPARE(request.method, QString("GET"));
        QCOMPARE(request.path, QString::fromLatin1(r.path));
        const QByteArray query(r.query);
        QCOMPARE(request.plainQuery, query);
        // The probe is read before the router's capabilities are known, so it never goes enveloped.
        const bool enveloped = encrypt && r.method != &NetWorkManage::RoutergCheckWirelessParameter;
        QCOMPARE(request.enveloped, enveloped);
        // The envelope is "content=" followed by the encrypted plain query, so the same plain text
        // must produce the same hex on both sides.
        if (enveloped)
            QCOMPARE(request.query,
                     "content=" + AESTool::AES128EncryptWithContent(QString::fromLatin1(query))->toLatin1());
        else
            QCOMPARE(request.query, query);

        // Checked through HttpTool's own observer as well as the server log, since only the
        // observer sees the time-out.
        QCOMPARE(m_sent.size(), 1);
        QCOMPARE(m_sent.first().method, QString("GET"));
        QCOMPARE(m_sent.first().transferTimeoutMs, r.timeOut * 1000);

        // The reply reaches the caller as the router sent it, opened when it came enveloped.
        QVERIFY2(RouterReply::wrapper(outcome.reply(), QString::fromLatin1(r.wrapper)),
                 QJsonDocument(outcome.reply().toObject()).toJson().constData());
    }

    // Only the methods that build their query in a fixed key order. Each row's expected plain
    // query shows where every key lands.
    void fixedOrderQueries_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<NetWorkManage::Params>("params");
        QTest::addColumn<QByteArray>("query");
        // A key the method needs but the caller left out still takes its slot, with the literal
        // text "(null)" as its value.
        QTest::newRow("channel set, 5 GHz radio off")
            << "channel" << NetWorkManage::Params(QueryParams { { "CHANNEL", "0" }, { "STATUS", "ON" } })
            << QByteArray("action=set&STATUS=ON&CHANNEL=0&STATUS_5G=(null)&INIC_CHANNEL=(null)");
        // SSID is not among the channel keys, so it is dropped, and the rest are put in order.
        QTest::newRow("channel set, extra key left out")
            << "channel"
            << NetWorkManage::Params(QueryParams { { "INIC_CHANNEL", "149" },
                                                   { "SSID", "x" },
                                                   { "STATUS_5G", "ON" },
                                                   { "CHANNEL", "1" },
                                                   { "STATUS", "ON" } })
            << QByteArray("action=set&STATUS=ON&CHANNEL=1&STATUS_5G=ON&INIC_CHANNEL=149");
        // With no parameters at all, all four slots carry "(null)".
        QTest::newRow("power add, no parameters")
            << "add" << NetWorkManage::Params()
            << QByteArray("action=add&Day=(null)&StartTime=(null)&EndTime=(null)&Wlanstatus=(null)");
        QTest::newRow("power add, reversed, no Wlanstatus")
            << "add"
            << NetWorkManage::Params(
                   QueryParams { { "EndTime", "0700" }, { "StartTime", "0200" }, { "Day", "0000011" } })
            << QByteArray("action=add&Day=0000011&StartTime=0200&EndTime=0700&Wlanstatus=(null)");
        // The edit order begins with Num, so a missing Num still comes first, as "(null)".
        QTest::newRow("power edit, shuffled, no Num")
            << "edit"
            << NetWorkManage::Params(QueryParams {
                   { "Wlanstatus", "25" }, { "StartTime", "0100" }, { "Day", "1000000" }, { "EndTime", "0500" } })
            << QByteArray("action=set&Num=(null)&Day=1000000&StartTime=0100&EndTime=0500&Wlanstatus=25");
    }
    void fixedOrderQueries()
    {
        QFETCH(QString, method);
        QFETCH(NetWorkManage::Params, params);
        QFETCH(QByteArray, query);
        // Enveloped on purpose: the check reads plainQuery, the query as the emulator saw it after
        // opening the envelope.
        AppState::shared().routerStatus.isSuportEncrypt = true;
        // Any name other than "channel" or "add" selects the power-save edit method.
        const Method m = method == "channel" ? &NetWorkManage::WirelessWireChannelSetHttpWithParams
            : method == "add"                ? &NetWorkManage::RouterAddPowerGetHttpWithParams
                                             : &NetWorkManage::RouterEditPowerGetHttpWithParams;
        QCOMPARE(send(m, params).order, QStringList { "success" });
        const auto log = m_env->emulator().requestLog();
        QCOMPARE(log.size(), 1);
        QVERIFY(log.first().enveloped);
        QCOMPARE(log.first().plainQuery, query);
    }

    void deviceListFollowsTheLatestProbe()
    {
        // The probe rewrites the key whenever it runs; the next list request must already follow it.
        m_router->signIn(QStringLiteral("127.0.0.1"));
        // The page path of each round, collected for one comparison at the end.
        QStringList paths;
        for (const std::optional<bool>& newList :
             { std::optional<bool>(), std::optional(true), std::optional(false), std::optional(true) }) {
            // A round without a value leaves the key as it was. The first round therefore runs
            // before the key is ever written, and expects the older page.
            if (newList)
                Defaults::shared().setValue(QStringLiteral("KNewDevicelist"), *newList);
            const RequestOutcome outcome = send(&NetWorkManage::RouterClientListGetHttpWithParams, std::nullopt);
            QCOMPARE(outcome.order, QStringList { "success" });
            // Both pages answer under the same wrapper key, so callers need not know which one was
            // used.
            QVERIFY(RouterReply::wrapper(outcome.reply(), ClientListModel::wrapperKey));
            // The last entry of the log is the request just made, since every round sends exactly
            // one.
            paths.append(m_env->emulator().requestLog().last().path);
        }
        QCOMPARE(paths, (QStringList { "/clientlist.asp", "/devicelist.asp", "/clientlist.asp", "/devicelist.asp" }));
    }

    void signInFlagSpansTheCallback_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("success") << false;
        QTest::newRow("failure") << true;
    }
    void signInFlagSpansTheCallback()
    {
        QFETCH(bool, fails);
        // A fault set on the page makes the request fail, so this row goes through the failure
        // callback instead.
        if (fails)
            m_env->emulator().setFault("alreadylogin.asp", { 0, 500, QByteArray("{}"), false });
        // Shared with the callbacks, which must not outlive what they write to if the wait gives up.
        auto seen = std::make_shared<QList<bool>>();
        // Records the flag as it stands inside the callback, whichever of the two runs.
        auto inside = [seen] { seen->append(AppState::shared().routerStatus.isGetLoginInterface); };
        NetWorkManage::sharedClient().RouterAlreadyloginGetHttpWithParams(
            std::nullopt, [inside](const QJsonValue&) { inside(); },
            [inside](const std::optional<HttpTool::Error>&) { inside(); });
        // Set synchronously by the call, before any reply arrives.
        QVERIFY(AppState::shared().routerStatus.isGetLoginInterface);
        QTRY_COMPARE_WITH_TIMEOUT(seen->size(), 1, 15000);
        // Still set while the callback runs, so parsing inside the callback can use the repair.
        QVERIFY(seen->first());
        // Cleared only after the callback has returned, on the failure path as well as the success
        // path.
        QVERIFY(!AppState::shared().routerStatus.isGetLoginInterface);
        // Exactly one request, so a failure is not retried.
        QCOMPARE(m_env->emulator().requestsFor("alreadylogin.asp").size(), 1);
    }

    void overlappingSignInChecksKeepTheRepair_data()
    {
        QTest::addColumn<bool>("resetBetween");
        QTest::addColumn<QString>("first");
        QTest::newRow("newer answers first") << false << "B";
        QTest::newRow("older answers first") << false << "A";
        // Check A was sent before the app state was reset (another router chosen, say): its late reply
        // must not clear the flag that B, sent afterwards, still needs.
        QTest::newRow("state reset between, older answers first") << true << "A";
    }
    // Two sign-in checks are sent and held at the router, then released in a chosen order. Each
    // callback must read the unquoted reply and still see the flag, and the flag must drop only
    // when both have finished.
    void overlappingSignInChecksKeepTheRepair()
    {
        QFETCH(bool, resetBetween);
        QFETCH(QString, first);
        // Older firmware answers with tabs and bare member names, readable only through the repair that
        // the flag turns on. Both checks are held at the router and answered one at a time.
        m_router->update([](EmulatedRouterState& state) { state.signInReplyUnquoted = true; });
        // The handler waits on the server side while the test thread goes on, so the arrival count
        // is atomic and the open flags sit under the mutex.
        struct Gate
        {
            std::mutex mutex;
            std::condition_variable opened;
            QList<bool> open { false, false }; // by order of arrival
            std::atomic<int> arrived { 0 };
        };
        auto gate = std::make_shared<Gate>();
        EmulatedRouter* router = m_router.get();
        m_env->emulator().setHandler("alreadylogin.asp", [gate, router](const EmulatorServer::Request& request) {
            // The post-increment gives the first request 0 and the second 1. Any later request has
            // an index past the list and is answered at once.
            const int index = gate->arrived++;
            if (index < gate->open.size()) {
                std::unique_lock lock(gate->mutex);
                // The predicate guards against spurious wake-ups. The 10-second bound keeps a held
                // request from blocking the server forever if the test stops early.
                gate->opened.wait_for(lock, std::chrono::seconds(10), [&] { return gate->open.at(index); });
            }
            // A raw pointer is enough because cleanup stops the server before the router is
            // destroyed.
            return router->reply(request);
        });
        // Sets the flag under the lock, then wakes all waiters. Each waiter re-checks only its own
        // index.
        auto release = [gate](qsizetype index) {
            std::lock_guard lock(gate->mutex);
            gate->open[index] = true;
            gate->opened.notify_all();
        };
        // Releases both holds whenever the function exits, including after a failed comparison, so
        // neither handler is left waiting.
        const auto releaseOnExit = qScopeGuard([release] {
            release(0);
            release(1);
        });

        auto events = std::make_shared<QStringList>();
        auto check = [events](const QString& name) {
            NetWorkManage::sharedClient().RouterAlreadyloginGetHttpWithParams(
                std::nullopt,
                [events, name](const QJsonValue& reply) {
                    const auto status = RouterReply::record<LoginInfoModel>(reply);
                    // "read" means MAC came through, which takes the repair because MAC is one of
                    // the bare member names. "flagged" means the flag was still set inside the
                    // callback.
                    events->append(name + (status && status->MAC.isSet() ? " read" : " unread")
                                   + (AppState::shared().routerStatus.isGetLoginInterface ? " flagged" : ""));
                },
                [events, name](const std::optional<HttpTool::Error>&) { events->append(name + " failed"); });
        };
        check("A");
        // B is sent only after A is held, which fixes A as arrival 0 and B as arrival 1.
        QTRY_COMPARE_WITH_TIMEOUT(gate->arrived.load(), 1, 15000);
        if (resetBetween)
            AppState::reset();
        check("B");
        QTRY_COMPARE_WITH_TIMEOUT(gate->arrived.load(), 2, 15000);

        const QString second = first == "A" ? "B" : "A";
        // Index 0 is A and index 1 is B, by the arrival order fixed above.
        release(first == "A" ? 0 : 1);
        // The first answer is read while the other check is still out, so the flag is still on
        // inside its callback.
        QTRY_COMPARE_WITH_TIMEOUT(*events, QStringList { first + " read flagged" }, 15000);
        QVERIFY(AppState::shared().routerStatus.isGetLoginInterface); // the other one is still out
        release(first == "A" ? 1 : 0);
        // The second callback also sees the flag, which is cleared only afterwards.
        QTRY_COMPARE_WITH_TIMEOUT(*events, (QStringList { first + " read flagged", second + " read flagged" }), 15000);
        QVERIFY(!AppState::shared().routerStatus.isGetLoginInterface);
    }

    // Signs in through the login page itself instead of the emulator shortcut. Each write is then
    // followed by the read that must show it.
    void writesAreReadBackAfterSignIn()
    {
        AppState::shared().routerStatus.isSuportEncrypt = true;
        const auto login = send(&NetWorkManage::RouterLoginByGetHttpWithParams,
                                QueryParams { { "username", "admin" }, { "password", base64("admin") } });
        // The login reply has no model here, so its RESULT member is read directly.
        QCOMPARE(RouterReply::wrapper(login.reply(), "retLoginresult")->value("RESULT").toString(), QString("OK"));

        // '&' would split the query if it were not percent-encoded, and the non-ASCII character
        // checks UTF-8 encoding on the way out.
        const QString ssid = QString::fromUtf8("Home & 家");
        const auto wlan = send(&NetWorkManage::setWirelessParameter,
                               QueryParams { { "STATUS", "ON" }, { "SSID", ssid }, { "PASSWORD", "sunflower-99" } });
        const auto wlanSet = RouterReply::record<WlanSetResultModel>(wlan.reply());
        QVERIFY(wlanSet);
        // The write succeeded and the reply also reports the client as signed in.
        QCOMPARE(wlanSet->wlansetResult, 1);
        QCOMPARE(wlanSet->loginState, 1);
        const auto probe = RouterReply::record<WirelessParamModel>(
            send(&NetWorkManage::RoutergCheckWirelessParameter, std::nullopt).reply());
        QVERIFY(probe);
        QCOMPARE(probe->ssid_24g.text(), ssid);
        // The password is read back as the base64 of what was set, not as the plain text.
        QCOMPARE(probe->passwordBy24G.text(), base64("sunflower-99"));

        const auto channel = send(
            &NetWorkManage::WirelessWireChannelSetHttpWithParams,
            QueryParams { { "INIC_CHANNEL", "44" }, { "CHANNEL", "11" }, { "STATUS_5G", "ON" }, { "STATUS", "ON" } });
        // The 5 GHz channel is read back as INIC_CHANNEL and the 2.4 GHz one as CHANNEL.
        QCOMPARE(RouterReply::record<SetChannelModel>(channel.reply())->WlessChresult, 1);
        const auto channels = RouterReply::record<WireChannelModel>(
            send(&NetWorkManage::WirelessWireChannelGetHttpWithParams, std::nullopt).reply());
        QVERIFY(channels);
        QCOMPARE(channels->CHANNEL, 11);
        QCOMPARE(channels->INIC_CHANNEL, 44);

        const auto added
            = send(&NetWorkManage::RouterAddPowerGetHttpWithParams,
                   QueryParams {
                       { "Wlanstatus", "OFF" }, { "EndTime", "0600" }, { "StartTime", "0200" }, { "Day", "0000011" } });
        QCOMPARE(RouterReply::record<PowerSaveAddResultModel>(added.reply())->PowerSaveAddresult.intValue(), 1);
        const auto list
            = RouterReply::wrapper(send(&NetWorkManage::RouterPowerSaveGetHttpWithParams, std::nullopt).reply(),
                                   PowerSaveListModel::wrapperKey);
        QVERIFY(list);
        // The rule list sits under its own key inside the wrapper and is mapped element by
        // element. A missing or malformed list gives nullopt.
        const auto rules
            = ModelMapper::mutableArrayOfClass<PowerSaveListModel>(list->value(PowerSaveListModel::listKey));
        QVERIFY(rules);
        // Searched rather than indexed, since the demo state may already hold other rules.
        QVERIFY(std::any_of(rules->cbegin(), rules->cend(), [](const PowerSaveListModel& rule) {
            return rule.Day.text() == "0000011" && rule.StartTime.text() == "0200" && rule.EndTime.text() == "0600"
                && rule.Wlanstatus.text() == "OFF";
        }));
    }

    // Without any sign-in, reads and writes still succeed at the transport level. Only the content
    // of the replies shows the refusal.
    void clientWithoutSignInIsToldSo()
    {
        AppState::shared().routerStatus.isSuportEncrypt = true;
        // Kept to prove, after the refused write, that the router state did not change.
        const QString before = m_router->state().wifi24.ssid;

        const auto read = send(&NetWorkManage::WirelessWireChannelGetHttpWithParams, std::nullopt);
        const auto channels = RouterReply::wrapper(read.reply(), WireChannelModel::wrapperKey);
        QVERIFY(channels);
        // A reply without the sign-in member, and without the data, is how a page tells a client
        // that has not signed in.
        QVERIFY(!RouterReply::hasSignInMember(*channels));
        QVERIFY(!channels->contains("CHANNEL"));

        const auto write = send(&NetWorkManage::setWirelessParameter,
                                QueryParams { { "STATUS", "ON" }, { "SSID", "Intruder" }, { "PASSWORD", "12345678" } });
        const auto refused = RouterReply::record<WlanSetResultModel>(write.reply());
        QVERIFY(refused);
        // 0 reports the refusal, and the wrapper does not mark the client as signed in.
        QCOMPARE(refused->wlansetResult, 0);
        QVERIFY(!RouterReply::isSignedIn(*RouterReply::wrapper(write.reply(), WlanSetResultModel::wrapperKey)));
        QCOMPARE(m_router->state().wifi24.ssid, before);

        // The pages read before sign-in answer all the same, with the sign-in state left out.
        const auto probe = RouterReply::wrapper(
            send(&NetWorkManage::RoutergCheckWirelessParameter, std::nullopt).reply(), WirelessParamModel::wrapperKey);
        QVERIFY(probe);
        QCOMPARE(probe->value("SSID").toString(), before);
        QVERIFY(!RouterReply::hasSignInMember(*probe));
    }

private:
    // Calls the member pointer on the shared client. recordRequest supplies the success and
    // failure callbacks and returns the outcome with the callback order and the reply.
    RequestOutcome send(Method method, const NetWorkManage::Params& params)
    {
        return recordRequest([&](auto ok, auto fail) { (NetWorkManage::sharedClient().*method)(params, ok, fail); });
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EmulatedRouter> m_router;
    // Filled by the send observer installed in init and emptied in cleanup.
    QList<HttpTool::Sent> m_sent;
};

// No GUI is needed; the tests need only an event loop for networking and timers.
QTEST_GUILESS_MAIN(TestRouterCatalogue)
#include "tst_router_catalogue.moc"
