/*
 * Drives an EmulatedRouter through real HTTP GET requests on loopback and checks both the JSON it
 * answers and the state it keeps. Before every test function and data row, init builds a fresh
 * TestEnvironment and a router from fixture() and installs the router on the environment's
 * emulator, so nothing carries over between rows. The private helpers form one chain: url builds
 * the address, fetch sends the GET and waits, get parses the body, wrapped unwraps the single
 * top-level member, and signIn logs in with the fixture password. contains() lets rows name only
 * the members they check. A few tests skip HTTP and call reply() directly, change state through
 * update(), or start the emulator executable as its own process.
 */
#include "TestEnvironment.h"
#include "emulator/EmulatedRouter.h"
#include "platform/GuardedNetworkAccessManager.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Both MACs are written in upper case with colons, as the router lists them; some rows send
// lower-case or dash-separated forms and expect these spellings back.
const QString kPhone = QStringLiteral("0A:00:00:00:00:01");
const QString kLaptop = QStringLiteral("0A:00:00:00:00:02");

// A small dual-band router whose admin password is "secret1"; the phone (127.0.0.1) is a device.
EmulatedRouterState fixture()
{
    EmulatedRouterState s;
    s.mac = QStringLiteral("02:00:00:00:00:AA");
    s.model = QStringLiteral("VR-TEST");
    s.hardwareVersion = QStringLiteral("V1");
    s.softwareVersion = QStringLiteral("V1.0.0");
    s.cpuInfo = QStringLiteral("test cpu");
    s.adminName = QStringLiteral("admin");
    s.adminPassword = QStringLiteral("secret1");
    s.factoryAdminPassword = QStringLiteral("admin");
    s.wifi24 = { true, QStringLiteral("Home"), QStringLiteral("password24"), 6 };
    // The 149 here is the 5 GHz channel that the "(null)" channel row expects to survive
    // unchanged.
    s.wifi5 = { true, QStringLiteral("Home-5G"), QStringLiteral("password5g"), 149 };
    s.guest = { false, QStringLiteral("Guest"), QStringLiteral("guestpass") };
    s.wan.type = QStringLiteral("DHCP");
    s.wan.ip = QStringLiteral("203.0.113.9");
    // Sign-in is tracked by client address, and loopback requests come from 127.0.0.1. The laptop
    // is the device with parental rule 1 and the MAC that the blacklist and rename rows use.
    s.devices
        = { { kPhone, QStringLiteral("127.0.0.1"), QStringLiteral("phone"), QStringLiteral("Maker"), {}, 10, 0 },
            { kLaptop, QStringLiteral("192.168.2.20"), QStringLiteral("laptop"), QStringLiteral("Maker"), {}, 20, 0 } };
    // Rule number 1 is taken, so the parental test expects its first added rule to get number 2.
    // The day mask has seven characters and the times are four-digit HHMM.
    s.accessRules = { { 1, kLaptop, QStringLiteral("1111100"), QStringLiteral("2100"), QStringLiteral("2300") } };
    // Power-save rule 1 exists, so an add gets number 2. The concurrent-add test counts this rule
    // among its 13.
    s.powerSaveRules
        = { { 1, QStringLiteral("1111111"), QStringLiteral("0100"), QStringLiteral("0600"), QStringLiteral("25") } };
    // The repeater row in setThenGet joins this network with the same name, channel 1, WPA2PSK/AES
    // and MAC.
    s.scan24 = { { QStringLiteral("Net A"), QStringLiteral("06:00:00:00:00:01"), 70, 1, QStringLiteral("WPA2PSK"),
                   QStringLiteral("AES") } };
    s.scan5 = { { QStringLiteral("Net B"), QStringLiteral("06:00:00:00:00:02"), 40, 36, QStringLiteral("OPEN"),
                  QStringLiteral("NONE") } };
    return s;
}

QString b64(const QString& text)
{
    // Encodes the UTF-8 bytes as Base64 and then percent-encodes the result, so '+', '/' and '='
    // survive inside a query value. The router reports the same Base64 form, without the percent
    // escapes, in its own replies.
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(text.toUtf8().toBase64())));
}

// Every member of expected is in actual with the same value; in lists, every expected element matches
// some element of the actual list.
bool contains(const QJsonValue& actual, const QJsonValue& expected)
{
    // Object case. Each expected key must exist in actual and match recursively, and extra members
    // in actual are ignored. An empty expected object matches anything, even a non-object, because
    // the loop never runs.
    if (expected.isObject()) {
        const QJsonObject e = expected.toObject();
        const QJsonObject a = actual.toObject();
        for (auto it = e.begin(); it != e.end(); ++it) {
            if (!actual.isObject() || !a.contains(it.key()) || !contains(a.value(it.key()), it.value()))
                return false;
        }
        return true;
    }
    // Array case. Order is ignored, extra actual elements are ignored, and one actual element may
    // satisfy several expected ones. An empty expected array matches any array.
    if (expected.isArray()) {
        const QJsonArray a = actual.toArray();
        for (const QJsonValue& e : expected.toArray()) {
            if (std::none_of(a.begin(), a.end(), [&](const QJsonValue& v) { return contains(v, e); }))
                return false;
        }
        return actual.isArray();
    }
    // Scalars use QJsonValue equality, so the string "1" and the number 1 differ. Rule numbers are
    // strings in the lists, while results and flags are numbers.
    return actual == expected;
}

QJsonObject object(const char* json)
{
    // Invalid or non-object text yields an empty QJsonObject, which contains() treats as matching
    // everything. The literals passed here must therefore be valid JSON objects.
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// The router as the app meets it: real loopback requests against an EmulatorServer.
class TestEmulatedRouter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Each row gets a new environment, and the router starts from fixture() with nobody signed
        // in.
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { true, false });
        m_router = std::make_unique<EmulatedRouter>(fixture());
        // Connects the router to this environment's emulator, so requests sent to
        // emulatorAddress() reach it.
        m_router->install(m_env->emulator());
    }
    void cleanup()
    {
        // The router is released before the environment that owns the emulator it was installed
        // on.
        m_router.reset();
        m_env.reset();
    }

    void everyCatalogueRequestGetsItsWrapper_data()
    {
        // Each row pairs a request with the one member its reply must consist of.
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("wrapper");
        // Base64 of the fixture password, so the login and admin-change rows carry the current
        // password.
        const QString oldPwd = b64(QStringLiteral("secret1"));
        // The list holds pairs of (wrapper, request); the loop below swaps them into the request
        // and wrapper columns. Some wrappers serve two pages: retLoginstatus comes from
        // alreadylogin.asp and loginstatus.asp, and retClientInfo from devicelist.asp and
        // clientlist.asp. The rows name 34 distinct pages, one for each entry that pages() must
        // hold.
        const QList<std::pair<const char*, QString>> rows {
            { "retWlanInfo", "wirelesssetup.asp?action=get" },
            { "retWlansetresult", "wirelesssetup.asp?action=set&STATUS=ON&SSID=a&PASSWORD=b1234567" },
            { "retGuestNetworkInfo", "GuestNetwork.asp?action=get" },
            { "retGuestNetworkresult", "GuestNetwork.asp?action=set&STATUS=OFF&SSID=g&PASSWORD=" },
            { "retWlessChInfo", "wirelesschannelsetup.asp?action=get" },
            { "retWlessChresult",
              "wirelesschannelsetup.asp?action=set&STATUS=ON&CHANNEL=1&STATUS_5G=ON&INIC_CHANNEL=36" },
            { "wirelessaplientInfo", "wirelessapget.asp?action=get" },
            { "retWanDhcpInfo", "wandhcpsetup.asp?action=get" },
            { "retWanDhcpresult", "wandhcpsetup.asp?action=set&STATUS=OFF" },
            { "retNetworkTypeInfo", "networktype.asp?action=get" },
            { "retNetworkTyperesult", "networktype.asp?action=set&NetworkType=DHCP" },
            { "retWanDetectioninfo", "WanDetection.asp?action=get" },
            { "retQuickStartresult", "QuickStart.asp?action=set&NetworkType=DHCP&SSID2.4G=q" },
            { "retLANIPresult", "LANIP.asp?action=set&LANIP=192.168.3.1" },
            { "retFirstLogininfo", "FirstLogin.asp?action=get" },
            { "retLoginresult", "login.asp?username=admin&password=" + oldPwd },
            { "retLoginstatus", "alreadylogin.asp?action=get" },
            { "retLoginExitresult", "alreadylogin.asp?action=set" },
            { "retRouteAdminSetupinfo", "routeradminsetup.asp?action=get" },
            { "retRouteAdminSetupresult",
              "routeradminsetup.asp?action=set&RouterAdminName=admin&OldRouterAdminPassword=" + oldPwd
                  + "&RouterAdminPassword=" + b64("n3w") + "&RouterPasswordTime=1" },
            { "retSysInfo", "parameterlist.asp?action=get" },
            { "retRebootresult", "reboot.asp?action=reboot" },
            { "retRestoreresult", "loaddefault.asp?action=loaddefault" },
            { "retUpDateFirmwareresult", "updatefirmware.asp?action=onekeyupdate" },
            { "retUpdateCheckinfo", "UpdateCheck.asp?action=get&UpdateCheckRequest=1" },
            { "retOpenPortsresult", "OpenPorts.asp?action=set&MAC=02:00:00:00:00:AA&OpenPorts=ON" },
            { "retWIFISignalEnhancementSetResult", "WIFISignalEnhancement.asp?action=set&WIFISignalEnhancement=ON" },
            { "retLoginstatus", "loginstatus.asp?action=get" },
            { "retInternetCheckinfo", "InternetCheck.asp?action=get" },
            { "retWIFICheckinfo", "WIFICheck.asp?action=get" },
            { "retWanLinkCheckinfo", "WanLinkCheck.asp?action=get" },
            { "retWifiPasswordCheckinfo", "WifiPasswordCheck.asp?action=get" },
            { "retRouterPasswordCheckinfo", "RouterPasswordCheck.asp?action=get" },
            { "retClientInfo", "devicelist.asp?action=get" },
            { "retClientInfo", "clientlist.asp?action=get" },
            { "retMacConfigNumInfo", "MacConfigNum.asp?action=get" },
            { "retBlockaddresult", "macfilter.asp?ACTION=ADD&MACADDR=" + kLaptop },
            { "retBlockdelresult", "macfilter.asp?ACTION=DELETE&MACADDR=" + kLaptop },
            { "retMACConfigresult",
              "MACConfig.asp?action=set&MAC=" + kLaptop + "&IP=1&DeviceRename=x&DownMax=0&BlockUser=0" },
            { "retDeviceRenameresult", "DeviceRename.asp?action=set&MAC=" + kLaptop + "&DeviceRename=x" },
            { "retAccessPolicyinfo", "accesspolicy.asp?action=get" },
            { "retAccessPolicySetresult", "accesspolicy.asp?action=set&AccessPolicyStatus=1" },
            { "retAccessPolicyAddresult",
              "accesspolicy.asp?action=add&MAC=" + kLaptop + "&Day=1000000&StartTime=0800&EndTime=0900" },
            { "retAccessPolicySetresult",
              "accesspolicy.asp?action=set&Num=1&MAC=" + kLaptop + "&Day=1&StartTime=1&EndTime=2" },
            { "retAccessPolicyDelresult", "accesspolicy.asp?action=del&Num=1" },
            { "retPowersave", "powersave.asp?action=get" },
            { "retPowerSaveAddresult",
              "powersave.asp?action=add&Day=1111111&StartTime=0000&EndTime=0100&Wlanstatus=OFF" },
            { "retPowerSaveSetresult",
              "powersave.asp?action=set&Num=1&Day=1111111&StartTime=0000&EndTime=0100&Wlanstatus=50" },
            { "retPowerSaveDelresult", "powersave.asp?action=del&Num=1" },
        };
        // Each row is named by its text before the first '&', for example
        // "macfilter.asp?ACTION=ADD".
        for (const auto& [wrapper, request] : rows)
            QTest::newRow(qPrintable(request.section(QLatin1Char('&'), 0, 0)))
                << request << QString::fromLatin1(wrapper);
    }
    // One object with one member, the page's wrapper; the signed-in client is told so inside it.
    void everyCatalogueRequestGetsItsWrapper()
    {
        QFETCH(QString, request);
        QFETCH(QString, wrapper);
        // pages() lists pages as the name plus '?', so "wirelesssetup.asp?action=get" is looked up
        // as "wirelesssetup.asp?". Together with the count of 34 checked in
        // answersAllPagesAndNothingElse, this makes the catalogue and pages() the same set.
        QVERIFY(EmulatedRouter::pages().contains(request.section(QLatin1Char('?'), 0, 0) + QLatin1Char('?')));
        // Without a sign-in, admin pages answer with an empty wrapper, and the ALREADYLOGIN check
        // below would fail.
        signIn();
        const QJsonObject reply = get(request);
        // Checks for exactly one top-level key, not just that the wrapper is present.
        QCOMPARE(reply.keys(), QStringList { wrapper });
        QVERIFY(reply.value(wrapper).isObject());
        // The login reply carries only RESULT and LOGINSTATUS, and the sign-out reply reports
        // ALREADYLOGIN 0. Reboot and reset rows still pass, because their reply is built before
        // the sign-ins end.
        if (wrapper != QLatin1String("retLoginresult") && wrapper != QLatin1String("retLoginExitresult"))
            QCOMPARE(reply.value(wrapper)[QStringLiteral("ALREADYLOGIN")], QJsonValue(1));
    }

    void answersAllPagesAndNothingElse()
    {
        // This count and the 34 distinct pages of the catalogue rows together pin the page set.
        QCOMPARE(EmulatedRouter::pages().size(), 34);
        for (const QString& page : EmulatedRouter::pages()) {
            // Every other page rejects an unknown action with a bare {"error":1} and no wrapper,
            // even though no one has signed in here.
            if (page != QLatin1String("login.asp?")) // takes no action at all
                QCOMPARE(fetch(page + QStringLiteral("action=nosuchaction")).body, QByteArray("{\"error\":1}"));
        }
        // A known page with no query at all gets the same error body.
        QCOMPARE(fetch(QStringLiteral("wirelesssetup.asp?")).body, QByteArray("{\"error\":1}"));
        // Only an unknown page fails at the HTTP level. fetch reports the status, since the body
        // is not JSON.
        QCOMPARE(fetch(QStringLiteral("nosuchpage.asp?action=get")).status, 404);
    }

    void setThenGet_data()
    {
        // Each row writes a value with one request, checks that the set reply's result member is
        // 1, and then reads it back with another request.
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("resultKey");
        QTest::addColumn<QString>("get");
        QTest::addColumn<QJsonObject>("expected"); // the wrapper of the get reply, in part

        // %26 and %3D decode to '&' and '=' inside values. The get reply holds the passwords in
        // Base64 while SSIDs come back plain. An empty PASSWORD_5G reads back as an empty
        // 5GPassword.
        QTest::newRow("Wi-Fi, values with & and =, open 5 GHz")
            << "wirelesssetup.asp?action=set&STATUS=OFF&SSID=New%20Home%26Co&PASSWORD=n3w%3Dpass1&STATUS_5G=ON&SSID_5G="
               "New5&PASSWORD_5G="
            << "Wlansetresult"
            << "wirelesssetup.asp?action=get"
            << QJsonObject { { "STATUS", "OFF" },   { "SSID", "New Home&Co" }, { "24GPassword", "bjN3PXBhc3Mx" },
                             { "STATUS_5G", "ON" }, { "SSID_5G", "New5" },     { "5GPassword", "" } };
        // STATUS is sent as ON but read back as the number 1 on this page, while the Wi-Fi page
        // uses the string "OFF".
        QTest::newRow("guest network on")
            << "GuestNetwork.asp?action=set&STATUS=ON&SSID=Visitors&PASSWORD=visit1234"
            << "GuestNetworkresult"
            << "GuestNetwork.asp?action=get"
            << QJsonObject { { "STATUS", 1 }, { "SSID", "Visitors" }, { "PASSWORD", "dmlzaXQxMjM0" } };
        // "(null)" for the 5 GHz fields leaves them as they were: INIC_CHANNEL stays at the
        // fixture's 149.
        QTest::newRow("channel of 2.4 GHz, 5 GHz sent as (null)")
            << "wirelesschannelsetup.asp?action=set&STATUS=ON&CHANNEL=11&STATUS_5G=(null)&INIC_CHANNEL=(null)"
            << "WlessChresult"
            << "wirelesschannelsetup.asp?action=get" << QJsonObject { { "CHANNEL", 11 }, { "INIC_CHANNEL", 149 } };
        // Channel 0 is accepted for 2.4 GHz.
        QTest::newRow("channels automatic and 36")
            << "wirelesschannelsetup.asp?action=set&STATUS=ON&CHANNEL=0&STATUS_5G=ON&INIC_CHANNEL=36"
            << "WlessChresult"
            << "wirelesschannelsetup.asp?action=get" << QJsonObject { { "CHANNEL", 0 }, { "INIC_CHANNEL", 36 } };
        // WanDns2 is not sent, so it reads back as an empty string.
        QTest::newRow("static Internet address")
            << "networktype.asp?action=set&NetworkType=STATIC&WanIp=203.0.113.20&WanSubnetMask=255.255.255.0"
               "&WanGateWay=203.0.113.1&WanDns1=198.51.100.1"
            << "NetworkTyperesult"
            << "networktype.asp?action=get"
            << QJsonObject { { "NetworkType", "STATIC" },
                             { "WanIp", "203.0.113.20" },
                             { "WanGateWay", "203.0.113.1" },
                             { "WanDns1", "198.51.100.1" },
                             { "WanDns2", "" } };
        // %40 and %26 decode to '@' and '&'. SpecialPPPOE comes back as a number.
        QTest::newRow("PPPoE account") << "networktype.asp?action=set&NetworkType=PPPOE&SpecialPPPOE=0&PPPOEUsername="
                                          "user%40isp&PPPOEPassword=p%26ss"
                                       << "NetworkTyperesult"
                                       << "networktype.asp?action=get"
                                       << QJsonObject { { "NetworkType", "PPPOE" },
                                                        { "PPPOEUsername", "user@isp" },
                                                        { "PPPOEPassword", "p&ss" },
                                                        { "SpecialPPPOE", 0 } };
        // Written through LANIP.asp but read from parameterlist.asp.
        QTest::newRow("LAN address") << "LANIP.asp?action=set&LANIP=192.168.5.1"
                                     << "LANIPresult"
                                     << "parameterlist.asp?action=get" << QJsonObject { { "LANIP", "192.168.5.1" } };
        // The result key differs from the catalogue wrapper retWIFISignalEnhancementSetResult. The
        // setting shows up on WIFICheck.asp as 24GSignalEnhancement 1.
        QTest::newRow("signal enhancement")
            << "WIFISignalEnhancement.asp?action=set&WIFISignalEnhancement=ON"
            << "WIFISignalEnhancementResult"
            << "WIFICheck.asp?action=get" << QJsonObject { { "24GSignalEnhancement", 1 } };
        // The OpenPorts setting is reported on the wireless settings page.
        QTest::newRow("remote port") << "OpenPorts.asp?action=set&MAC=02:00:00:00:00:AA&OpenPorts=ON"
                                     << "OpenPortsresult"
                                     << "wirelesssetup.asp?action=get" << QJsonObject { { "OpenPorts", "ON" } };
        // The lower-case MAC is matched to the laptop, and the list reports it in upper case with
        // the new limit and name.
        QTest::newRow("device limit and name, lower-case MAC")
            << "MACConfig.asp?action=set&MAC=0a:00:00:00:00:02&IP=192.168.2.20&DeviceRename=Study&DownMax=512&"
               "BlockUser=0"
            << "MACConfigresult"
            << "devicelist.asp?action=get"
            << QJsonObject {
                   { "Clientlist",
                     QJsonArray { QJsonObject {
                         { "MAC", kLaptop }, { "DeviceRename", "Study" }, { "DownMax", 512 }, { "BlockUser", 0 } } } }
               };
        // The name is sent as percent-encoded UTF-8 and read back as text on clientlist.asp.
        QTest::newRow("device rename, Chinese name")
            << "DeviceRename.asp?action=set&MAC=" + kLaptop + "&DeviceRename=%E4%B9%A6%E6%88%BF"
            << "DeviceRenameresult"
            << "clientlist.asp?action=get"
            << QJsonObject { { "Clientlist",
                               QJsonArray { QJsonObject { { "MAC", kLaptop }, { "DeviceRename", "书房" } } } } };
        // In this reply the SSID is Base64 too, and the SafeMode parameter comes back as SAFEMODE.
        QTest::newRow("repeater on")
            << "wandhcpsetup.asp?action=set&STATUS=ON&SSID=Net%20A&WPA_Password=upstream1&CHANNEL=1&SafeMode=WPA2PSK"
               "&EncryptionType=AES&MAC=06:00:00:00:00:01"
            << "WanDhcpresult"
            << "wandhcpsetup.asp?action=get"
            << QJsonObject { { "STATUS", "ON" }, { "SSID", "TmV0IEE=" },    { "WPA_Password", "dXBzdHJlYW0x" },
                             { "CHANNEL", 1 },   { "SAFEMODE", "WPA2PSK" }, { "MAC", "06:00:00:00:00:01" } };
        // The fractional RouterPasswordTime is read back as the whole number 1700000000123.
        // RouterSecurity is expected to be 3 for this new password.
        QTest::newRow("admin password")
            << "routeradminsetup.asp?action=set&RouterAdminName=admin&OldRouterAdminPassword=" + b64("secret1")
                + "&RouterAdminPassword=" + b64("N3w-Secret") + "&RouterPasswordTime=1700000000123.5"
            << "RouteAdminSetupresult"
            << "RouterPasswordCheck.asp?action=get"
            << QJsonObject { { "RouterSecurity", 3 }, { "RouterPasswordTime", qint64(1700000000123) } };
        // The result member is "QuickStart", without a "result" suffix.
        QTest::newRow("setup wizard")
            << "QuickStart.asp?action=set&NetworkType=DHCP&SSID2.4G=Fresh&Password2.4G=fresh1234&BroadcatsSSID_24G=ON"
               "&SSID5G=Fresh5&Password5G=fresh5678&BroadcatsSSID_5G=ON"
            << "QuickStart"
            << "wirelesssetup.asp?action=get"
            << QJsonObject { { "SSID", "Fresh" }, { "24GPassword", "ZnJlc2gxMjM0" }, { "SSID_5G", "Fresh5" } };
        // AccessPolicyStatus is read back as a number.
        QTest::newRow("parental control off")
            << "accesspolicy.asp?action=set&AccessPolicyStatus=0"
            << "AccessPolicySetresult"
            << "accesspolicy.asp?action=get" << QJsonObject { { "AccessPolicyStatus", 0 } };
    }
    void setThenGet()
    {
        QFETCH(QString, set);
        QFETCH(QString, resultKey);
        QFETCH(QString, get);
        QFETCH(QJsonObject, expected);
        // All set requests need the admin sign-in.
        signIn();
        const QJsonObject result = wrapped(set);
        // Set replies carry their result member next to ALREADYLOGIN inside the same wrapper.
        QCOMPARE(result.value(resultKey), QJsonValue(1));
        QCOMPARE(result.value("ALREADYLOGIN"), QJsonValue(1));
        const QJsonObject reply = wrapped(get);
        // This is a partial match, so the get reply may hold more than the row names; the full
        // reply is printed on failure.
        QVERIFY2(contains(reply, expected), QJsonDocument(reply).toJson().constData());
    }

    void refusedWritesChangeNothing_data()
    {
        // Each row is a write the router must refuse, with the members its reply must at least
        // contain.
        QTest::addColumn<QString>("request");
        QTest::addColumn<QJsonObject>("expected");
        const auto row = [](const char* name, const QString& request, const char* expected) {
            QTest::newRow(name) << request << object(expected);
        };
        row("empty network name", "wirelesssetup.asp?action=set&SSID=", R"({"Wlansetresult":0})");
        // STATUS and SSID are valid, yet the short password refuses the whole request; the state
        // check in the test proves nothing was applied.
        row("short Wi-Fi password after a valid status",
            "wirelesssetup.asp?action=set&STATUS=OFF&SSID=Ok&PASSWORD=short", R"({"Wlansetresult":0})");
        row("status neither ON nor OFF", "GuestNetwork.asp?action=set&STATUS=1", R"({"GuestNetworkresult":0})");
        row("2.4 GHz channel 14",
            "wirelesschannelsetup.asp?action=set&STATUS=ON&CHANNEL=14&STATUS_5G=ON&INIC_CHANNEL=36",
            R"({"WlessChresult":0})");
        // 36 is accepted elsewhere, but 37 is not.
        row("5 GHz channel 37", "wirelesschannelsetup.asp?action=set&STATUS=ON&CHANNEL=1&STATUS_5G=ON&INIC_CHANNEL=37",
            R"({"WlessChresult":0})");
        row("unknown connection type", "networktype.asp?action=set&NetworkType=LTE", R"({"NetworkTyperesult":0})");
        row("static without gateway",
            "networktype.asp?action=set&NetworkType=STATIC&WanIp=203.0.113.2&WanSubnetMask=255.255.255.0&WanDns1=198."
            "51.100.1",
            R"({"NetworkTyperesult":0})");
        row("PPPoE without password", "networktype.asp?action=set&NetworkType=PPPOE&PPPOEUsername=u&PPPOEPassword=",
            R"({"NetworkTyperesult":0})");
        // The missing static WAN fields refuse the whole wizard, including its valid SSID.
        row("setup wizard with a bad Internet part", "QuickStart.asp?action=set&SSID2.4G=Fresh&NetworkType=STATIC",
            R"({"QuickStart":0})");
        row("LAN address out of range", "LANIP.asp?action=set&LANIP=300.1.1.1", R"({"LANIPresult":0})");
        // Only the wrong old password adds an ErrorCode member, 4011.
        row("wrong old admin password",
            "routeradminsetup.asp?action=set&RouterAdminName=admin&OldRouterAdminPassword=" + b64("guess")
                + "&RouterAdminPassword=" + b64("n3w"),
            R"({"RouteAdminSetupresult":0,"ErrorCode":4011})");
        // "%25%25" decodes to "%%", which is not Base64.
        row("new admin password not Base64",
            "routeradminsetup.asp?action=set&OldRouterAdminPassword=" + b64("secret1") + "&RouterAdminPassword=%25%25",
            R"({"RouteAdminSetupresult":0})");
        // Only exact upper-case ON is accepted, as in setThenGet.
        row("signal enhancement half on", "WIFISignalEnhancement.asp?action=set&WIFISignalEnhancement=on",
            R"({"WIFISignalEnhancementResult":0})");
        row("repeater without network", "wandhcpsetup.asp?action=set&STATUS=ON&SSID=", R"({"WanDhcpresult":0})");
        row("blacklist, not a MAC", "macfilter.asp?ACTION=ADD&MACADDR=zz", R"({"Blockaddresult":0})");
        row("blacklist, removing one not listed", "macfilter.asp?ACTION=DELETE&MACADDR=" + kLaptop,
            R"({"Blockdelresult":0})");
        // setThenGet accepts 512; 5000 is above the limit of 4096.
        row("limit above 4096", "MACConfig.asp?action=set&MAC=" + kLaptop + "&DownMax=5000",
            R"({"MACConfigresult":0})");
        row("name for a device never seen", "DeviceRename.asp?action=set&MAC=0A:00:00:00:00:99&DeviceRename=x",
            R"({"DeviceRenameresult":0})");
        row("parental rule ending before it starts",
            "accesspolicy.asp?action=add&MAC=" + kLaptop + "&Day=1000000&StartTime=2200&EndTime=2100",
            R"({"AccessPolicyAddresult":0})");
        // The day mask here has five characters instead of seven.
        row("parental rule with a short day mask",
            "accesspolicy.asp?action=add&MAC=" + kLaptop + "&Day=11111&StartTime=0800&EndTime=0900",
            R"({"AccessPolicyAddresult":0})");
        row("parental change of an unknown rule", "accesspolicy.asp?action=set&Num=9&Day=1111111",
            R"({"AccessPolicySetresult":0})");
        // One bad entry refuses the whole list, so rule 1 stays. A list whose entries are all
        // numbers but missing from the rules is accepted, as the parental test shows with 7|2|1.
        row("parental delete list with garbage", "accesspolicy.asp?action=del&Num=1|x",
            R"({"AccessPolicyDelresult":0})");
        // In an add, "(null)" refuses the rule, whereas on the channel page it leaves the value
        // unchanged.
        row("energy rule with a key the app lacked",
            "powersave.asp?action=add&Day=1111111&StartTime=0100&EndTime=(null)&Wlanstatus=25",
            R"({"PowerSaveAddresult":0})");
        // Rows elsewhere accept 25, 50, 75 and OFF as Wlanstatus.
        row("energy rule with an unknown level",
            "powersave.asp?action=add&Day=1111111&StartTime=0100&EndTime=0200&Wlanstatus=10",
            R"({"PowerSaveAddresult":0})");
        row("energy change of an unknown rule",
            "powersave.asp?action=set&Num=9&Day=1111111&StartTime=0100&EndTime=0200&Wlanstatus=50",
            R"({"PowerSaveSetresult":0})");
        row("energy delete of an unknown rule", "powersave.asp?action=del&Num=9", R"({"PowerSaveDelresult":0})");
    }
    void refusedWritesChangeNothing()
    {
        QFETCH(QString, request);
        QFETCH(QJsonObject, expected);
        signIn();
        // Copies the whole state so that operator== below catches a change to any member.
        const EmulatedRouterState before = m_router->state();
        const QJsonObject reply = wrapped(request);
        QVERIFY2(contains(reply, expected), QJsonDocument(reply).toJson().constData());
        QVERIFY(m_router->state() == before);
    }

    void parentalRulesAddChangeDelete()
    {
        signIn();
        // The MAC is sent lower-case with dashes. The rule gets number 2 because the fixture's
        // rule holds 1.
        QCOMPARE(wrapped("accesspolicy.asp?action=add&MAC=0a-00-00-00-00-01&Day=0000011&StartTime=0800&EndTime=1200")
                     .value("AccessPolicyAddresult"),
                 QJsonValue(1));
        // Each list entry carries the device's name from the device list. contains() ignores the
        // order of the two rules.
        QVERIFY(contains(wrapped("accesspolicy.asp?action=get"), object(R"({"AccessPolicylist":[
            {"Num":"1","MAC":"0A:00:00:00:00:02","DeviceRename":"laptop"},
            {"Num":"2","MAC":"0A:00:00:00:00:01","Day":"0000011","StartTime":"0800","EndTime":"1200","DeviceRename":"phone"}]})")));

        // Changes rule 2 in place, keeping its number.
        QCOMPARE(wrapped("accesspolicy.asp?action=set&Num=2&MAC=" + kPhone + "&Day=1000000&StartTime=0900&EndTime=0930")
                     .value("AccessPolicySetresult"),
                 QJsonValue(1));
        QVERIFY(contains(
            wrapped("accesspolicy.asp?action=get"),
            object(R"({"AccessPolicylist":[{"Num":"2","Day":"1000000","StartTime":"0900","EndTime":"0930"}]})")));

        // Several rules at once, highest number first, one of them already gone.
        QCOMPARE(wrapped("accesspolicy.asp?action=del&Num=7|2|1").value("AccessPolicyDelresult"), QJsonValue(1));
        // Rule 7 never existed, yet the delete succeeds and both real rules are gone.
        QCOMPARE(wrapped("accesspolicy.asp?action=get").value("AccessPolicylist"), QJsonValue(QJsonArray()));
        // Numbers are not reused while the router lives.
        QCOMPARE(wrapped("accesspolicy.asp?action=add&MAC=" + kPhone + "&Day=1111111&StartTime=0000&EndTime=2359")
                     .value("AccessPolicyAddresult"),
                 QJsonValue(1));
        // With the list empty, the new rule is numbered 1.
        QCOMPARE(m_router->state().accessRules.constFirst().num, 1);
    }

    void energyRulesAddChangeDelete()
    {
        signIn();
        // Added as rule 2, next to the fixture's rule 1.
        QCOMPARE(wrapped("powersave.asp?action=add&Day=1111100&StartTime=0900&EndTime=1700&Wlanstatus=50")
                     .value("PowerSaveAddresult"),
                 QJsonValue(1));
        QCOMPARE(wrapped("powersave.asp?action=set&Num=2&Day=1111100&StartTime=0930&EndTime=1700&Wlanstatus=OFF")
                     .value("PowerSaveSetresult"),
                 QJsonValue(1));
        QCOMPARE(wrapped("powersave.asp?action=del&Num=1").value("PowerSaveDelresult"), QJsonValue(1));
        // object() only returns objects, so the expected array is parsed under a dummy key "l" and
        // then taken out.
        QCOMPARE(
            wrapped("powersave.asp?action=get").value("Powersavelist"),
            QJsonValue(
                object(R"({"l":[{"Num":"2","Day":"1111100","StartTime":"0930","EndTime":"1700","Wlanstatus":"OFF"}]})")
                    .value("l")));
        // Rule 1 is already gone, so deleting it again answers 0.
        QCOMPARE(wrapped("powersave.asp?action=del&Num=1").value("PowerSaveDelresult"), QJsonValue(0));
    }

    void blacklistAddAndRemove()
    {
        signIn();
        // The lower-case MAC is accepted and answered with 1. The same MAC again, in upper case,
        // answers 2.
        QCOMPARE(wrapped("macfilter.asp?ACTION=ADD&MACADDR=0a:00:00:00:00:02").value("Blockaddresult"), QJsonValue(1));
        QCOMPARE(wrapped("macfilter.asp?ACTION=ADD&MACADDR=" + kLaptop).value("Blockaddresult"), QJsonValue(2));
        QVERIFY(contains(wrapped("devicelist.asp?action=get"),
                         object(R"({"Clientlist":[{"MAC":"0A:00:00:00:00:02","HOSTNAME":"laptop","BlockUser":1}]})")));
        // A device the router has not seen is listed while blocked, so it can be unblocked.
        QCOMPARE(wrapped("macfilter.asp?ACTION=ADD&MACADDR=0A:00:00:00:00:77").value("Blockaddresult"), QJsonValue(1));
        QVERIFY(contains(wrapped("devicelist.asp?action=get"),
                         object(R"({"Clientlist":[{"MAC":"0A:00:00:00:00:77","BlockUser":1,"ONLINE":0}]})")));
        // Counts the laptop and the unseen device.
        QCOMPARE(wrapped("MacConfigNum.asp?action=get").value("BlockUserNum"), QJsonValue(2));

        // BlockUser=0 through MACConfig unblocks the unseen device, just as macfilter DELETE does
        // for the laptop next.
        QCOMPARE(wrapped("MACConfig.asp?action=set&MAC=0A:00:00:00:00:77&IP=&DeviceRename=&DownMax=0&BlockUser=0")
                     .value("MACConfigresult"),
                 QJsonValue(1));
        QCOMPARE(wrapped("macfilter.asp?ACTION=DELETE&MACADDR=" + kLaptop).value("Blockdelresult"), QJsonValue(1));
        QCOMPARE(wrapped("MacConfigNum.asp?action=get").value("BlockUserNum"), QJsonValue(0));
        // With both removed, the blacklist is empty, so the unseen device is no longer kept.
        QCOMPARE(m_router->state().blacklist, QStringList());
    }

    void clientNotSignedIn_data()
    {
        QTest::addColumn<QString>("request");
        // The whole wrapper is compared, so an extra member such as ALREADYLOGIN fails the row.
        QTest::addColumn<QJsonObject>("expected"); // the whole wrapper
        const auto row = [](const char* name, const QString& request, const char* expected) {
            QTest::newRow(name) << request << object(expected);
        };
        // Refused writes report 0 in their result member.
        row("Wi-Fi change", "wirelesssetup.asp?action=set&SSID=Taken", R"({"Wlansetresult":0})");
        row("factory reset", "loaddefault.asp?action=loaddefault", R"({"Restoreresult":0})");
        row("reboot", "reboot.asp?action=reboot", R"({"Rebootresult":0})");
        row("admin password",
            "routeradminsetup.asp?action=set&OldRouterAdminPassword=" + b64("secret1")
                + "&RouterAdminPassword=" + b64("x"),
            R"({"RouteAdminSetupresult":0})");
        row("blacklist", "macfilter.asp?ACTION=ADD&MACADDR=" + kLaptop, R"({"Blockaddresult":0})");
        row("parental rule", "accesspolicy.asp?action=del&Num=1", R"({"AccessPolicyDelresult":0})");
        // Admin reads answer an empty wrapper instead of data.
        row("device list", "devicelist.asp?action=get", R"({})");
        row("network scan", "wirelessapget.asp?action=get", R"({})");
        row("Internet settings", "networktype.asp?action=get", R"({})");
        row("guest network", "GuestNetwork.asp?action=get", R"({})");
        row("channels", "wirelesschannelsetup.asp?action=get", R"({})");
    }
    // Pages that need the admin sign-in tell nothing and change nothing; the key "ALREADYLOGIN" is
    // left out, which the screens that test only for its presence need.
    void clientNotSignedIn()
    {
        QFETCH(QString, request);
        QFETCH(QJsonObject, expected);
        // No signIn here: init left the client signed out.
        const EmulatedRouterState before = m_router->state();
        // Exact comparison, not contains().
        QCOMPARE(wrapped(request), expected);
        QVERIFY(m_router->state() == before);
    }

    void pagesReadBeforeSignIn_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QJsonObject>("expected");
        // Encryption appears as the string "1" because the test turns encryption on first.
        QTest::newRow("wireless settings")
            << "wirelesssetup.asp?action=get" << object(R"({"SSID":"Home","Encryption":"1"})");
        // At LOGINSTATUS 0, the reply includes the admin name and the Base64 password.
        // signInStatusHandsOutTheAccountOnlyOnStatusZero shows them hidden at 1.
        QTest::newRow("sign-in status") << "alreadylogin.asp?action=get"
                                        << object(R"({"LOGINSTATUS":0,"USERNAME":"admin","PASSWORD":"c2VjcmV0MQ==",
                                                      "MAC":"02:00:00:00:00:AA","MODEL":"VR-TEST"})");
        // The fixture is past its first login; after a factory reset this reads 1.
        QTest::newRow("first login") << "FirstLogin.asp?action=get" << object(R"({"FirstLogin":0})");
        QTest::newRow("system information") << "parameterlist.asp?action=get"
                                            << object(R"({"MODEL":"VR-TEST","WANIP":"203.0.113.9","SWVER":"V1.0.0"})");
        QTest::newRow("reachability") << "loginstatus.asp?action=get" << object(R"({"MODEL":"VR-TEST"})");
    }
    void pagesReadBeforeSignIn()
    {
        QFETCH(QString, request);
        QFETCH(QJsonObject, expected);
        // Without this, the wireless row's Encryption member would not be in the reply.
        m_router->setEncryption(true);
        const QJsonObject reply = wrapped(request);
        QVERIFY2(contains(reply, expected), QJsonDocument(reply).toJson().constData());
        QVERIFY(!reply.contains("ALREADYLOGIN"));
    }

    void signInIsPerClientAndEndsWithTheRouter()
    {
        const QString me = QStringLiteral("127.0.0.1");
        // The password is passed exactly as given, so callers must Base64 it themselves.
        const auto login = [&](const QString& name, const QString& password) {
            return wrapped("login.asp?username=" + name + "&password=" + password);
        };
        // A failed login answers exactly RESULT FAIL and LOGINSTATUS 0, with no ALREADYLOGIN.
        QCOMPARE(login("admin", b64("wrong")), object(R"({"RESULT":"FAIL","LOGINSTATUS":0})"));
        QCOMPARE(login("admin", "secret1").value("RESULT"), QJsonValue("FAIL")); // the password goes as Base64
        QCOMPARE(login("root", b64("secret1")).value("RESULT"), QJsonValue("FAIL"));
        QVERIFY(!m_router->isSignedIn(me));

        QCOMPARE(login("admin", b64("secret1")), object(R"({"RESULT":"OK","LOGINSTATUS":1})"));
        QVERIFY(m_router->isSignedIn(me));
        QCOMPARE(wrapped("wirelesssetup.asp?action=get").value("ALREADYLOGIN"), QJsonValue(1));

        // Another phone on the same router has not signed in.
        EmulatorServer::Request other;
        other.method = QStringLiteral("GET");
        other.path = QStringLiteral("/devicelist.asp");
        other.plainQuery = "action=get";
        other.remoteAddress = QStringLiteral("127.0.0.2");
        QCOMPARE(m_router->reply(other).body, QByteArray("{\"retClientInfo\":{}}"));

        // The reboot is answered to the signed-in client, then every sign-in is gone.
        QCOMPARE(wrapped("reboot.asp?action=reboot"), object(R"({"Rebootresult":1,"ALREADYLOGIN":1})"));
        QVERIFY(!m_router->isSignedIn(me));
        QCOMPARE(wrapped("devicelist.asp?action=get"), QJsonObject());

        signIn();
        // The sign-out reply itself reports ALREADYLOGIN 0.
        QCOMPARE(wrapped("alreadylogin.asp?action=set").value("ALREADYLOGIN"), QJsonValue(0));
        QVERIFY(!m_router->isSignedIn(me));

        // A factory reset brings back the first-login state and the factory password.
        signIn();
        QCOMPARE(wrapped("loaddefault.asp?action=loaddefault").value("Restoreresult"), QJsonValue(1));
        QCOMPARE(wrapped("FirstLogin.asp?action=get").value("FirstLogin"), QJsonValue(1));
        QCOMPARE(login("admin", b64("secret1")).value("RESULT"), QJsonValue("FAIL"));
        // After a reset, the factory password "admin" from the fixture works and the old one does
        // not.
        QCOMPARE(login("admin", b64("admin")).value("RESULT"), QJsonValue("OK"));
    }

    // Down, as while it restarts: no page answers, not even those anyone may read, and every sign-in is
    // gone. Up again, the pages answer as before, nobody signed in.
    void aRouterDownAnswersNothing()
    {
        signIn();
        // Going down clears the sign-ins at once, before any request is sent.
        m_router->setDown(true);
        QVERIFY(m_router->isDown());
        QVERIFY(!m_router->isSignedIn(QStringLiteral("127.0.0.1")));
        for (const QString& page :
             { QStringLiteral("wirelesssetup.asp?action=get"), QStringLiteral("devicelist.asp?action=get"),
               "login.asp?username=admin&password=" + b64("secret1") }) {
            const Fetched fetched = fetch(page);
            // Status 0 and an empty body mean no HTTP response arrived at all.
            QCOMPARE(fetched.status, 0);
            QVERIFY(fetched.body.isEmpty());
        }
        // The login attempted while down did not sign the client in.
        QVERIFY(!m_router->isSignedIn(QStringLiteral("127.0.0.1")));

        m_router->setDown(false);
        QVERIFY(!m_router->isDown());
        // Once up again, admin pages give an empty wrapper until the next signIn.
        QCOMPARE(wrapped("devicelist.asp?action=get"), QJsonObject());
        QVERIFY(wrapped("wirelesssetup.asp?action=get").contains("SSID"));
        signIn();
        QCOMPARE(wrapped("devicelist.asp?action=get").value("ALREADYLOGIN"), QJsonValue(1));
    }

    // A factory reset puts the radios and the WAN settings back as the state file says; a router built
    // in code has no factory settings and keeps them.
    void factoryResetRestoresRadiosAndWan_data()
    {
        // Selects whether the router's state gets a factory section through a JSON round trip.
        QTest::addColumn<bool>("fromJson");
        QTest::newRow("state read from JSON") << true;
        QTest::newRow("state built in code") << false;
    }
    void factoryResetRestoresRadiosAndWan()
    {
        QFETCH(bool, fromJson);
        // Reading from JSON fills the factory section from the loaded radios and WAN, as
        // stateSavesAndLoadsAsJson shows.
        if (fromJson)
            m_router->setState(*EmulatedRouterState::fromJson(fixture().toJson()));
        // A snapshot taken before any change, to compare against after the reset.
        const EmulatedRouterState factory = m_router->state();
        signIn();
        QCOMPARE(wrapped("QuickStart.asp?action=set&NetworkType=STATIC&WanIp=203.0.113.20"
                         "&WanSubnetMask=255.255.255.0&WanGateWay=203.0.113.1&WanDns1=198.51.100.1"
                         "&SSID2.4G=Moved&Password2.4G=moved2424&BroadcatsSSID_24G=0&SSID5G=Moved5"
                         "&Password5G=moved5555")
                     .value("QuickStart"),
                 QJsonValue(1));
        // Unplugs the cable directly in the state, without a request.
        m_router->update([](EmulatedRouterState& s) { s.wan.cableLinked = false; });
        const EmulatedRouterState changed = m_router->state();
        // The reset checks below only mean something if all three parts have changed.
        QVERIFY(changed.wifi24 != factory.wifi24 && changed.wifi5 != factory.wifi5 && changed.wan != factory.wan);

        QCOMPARE(wrapped("loaddefault.asp?action=loaddefault").value("Restoreresult"), QJsonValue(1));
        const EmulatedRouterState reset = m_router->state();
        // A state built in code has no factory section, so the reset leaves the changed radios and
        // WAN in place.
        const EmulatedRouterState& expected = fromJson ? factory : changed;
        QVERIFY(reset.wifi24 == expected.wifi24);
        QVERIFY(reset.wifi5 == expected.wifi5);
        QCOMPARE(reset.wan.type, expected.wan.type);
        QCOMPARE(reset.wan.ip, expected.wan.ip);
        QCOMPARE(reset.wan.dns1, expected.wan.dns1);
        QVERIFY(!reset.wan.cableLinked); // still unplugged
        // The admin password goes back to the factory one in both rows.
        QCOMPARE(reset.adminPassword, QStringLiteral("admin"));
    }

    void signInStatusHandsOutTheAccountOnlyOnStatusZero()
    {
        // Set directly in the state, since no page sets it.
        m_router->update([](EmulatedRouterState& s) { s.loginStatus = 1; });
        const QJsonObject closed = wrapped("alreadylogin.asp?action=get");
        QCOMPARE(closed.value("LOGINSTATUS"), QJsonValue(1));
        QVERIFY(!closed.contains("USERNAME"));
        QVERIFY(!closed.contains("PASSWORD"));
        // The router's MAC is still reported while the account is hidden.
        QCOMPARE(closed.value("MAC"), QJsonValue("02:00:00:00:00:AA"));

        // Older firmware: tabs and unquoted names, readable once those four names are quoted again.
        m_router->update([](EmulatedRouterState& s) {
            s.loginStatus = 0;
            s.signInReplyUnquoted = true;
        });
        // fetch rather than wrapped, because this body is not valid JSON.
        QByteArray body = fetch(QStringLiteral("alreadylogin.asp?action=get")).body;
        QVERIFY(body.contains("\tUSERNAME:\"admin\""));
        QVERIFY(QJsonDocument::fromJson(body).isNull());
        // Removes the tabs, then quotes each of the four bare key names so the body parses.
        body.replace('\t', "");
        for (const char* key : { "MAC", "MODEL", "USERNAME", "PASSWORD" })
            body.replace(QByteArray(key) + ':', '"' + QByteArray(key) + "\":");
        QCOMPARE(QJsonDocument::fromJson(body).object().value("retLoginstatus")["PASSWORD"],
                 QJsonValue("c2VjcmV0MQ=="));
    }

    void capabilityKeysCanBeSwitchedOff_data()
    {
        QTest::addColumn<QString>("key");
        // One row per capability key.
        for (const QString& key : EmulatedRouterState::capabilityKeys())
            QTest::newRow(qPrintable(key)) << key;
    }
    void capabilityKeysCanBeSwitchedOff()
    {
        QFETCH(QString, key);
        // With encryption on, every capability key is expected in the wireless reply, Encryption
        // included.
        m_router->setEncryption(true);
        const QStringList keys = EmulatedRouterState::capabilityKeys();
        for (const QString& k : keys)
            QVERIFY2(wrapped("wirelesssetup.asp?action=get").contains(k), qPrintable(k));

        // Only the switched-off key may disappear; the loop below checks that all others stay.
        m_router->setCapability(key, false);
        const QJsonObject probe = wrapped("wirelesssetup.asp?action=get");
        QVERIFY(!probe.contains(key));
        for (const QString& k : keys) {
            if (k != key)
                QVERIFY2(probe.contains(k), qPrintable(k));
        }
        // Switching off the "Encryption" capability also turns encryption() off; any other key
        // leaves it on.
        QCOMPARE(m_router->encryption(), key != QLatin1String("Encryption"));
        // Without HAS5G, the 5 GHz members vanish as well as the key itself.
        if (key == QLatin1String("HAS5G")) {
            for (const char* k : { "STATUS_5G", "SSID_5G", "5GPassword", "BroadcatsSSID_5G" })
                QVERIFY2(!probe.contains(k), k);
        }
    }

    void stateSavesAndLoadsAsJson()
    {
        const QString path = m_env->path() + QStringLiteral("/router.json");
        QVERIFY(m_router->saveToFile(path));
        // The saved file must not be readable by group or others.
        QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());

        // A default-constructed router, so everything it holds comes from the file.
        EmulatedRouter other;
        QString error;
        QVERIFY2(other.loadFromFile(path, &error), qPrintable(error));
        // A state read from JSON always has its factory settings: without a section, those it loaded.
        EmulatedRouterState loaded = fixture();
        // The expected state is the fixture plus a factory section copied from its own radios and
        // WAN.
        loaded.factory = EmulatedRouterState::Factory { loaded.wifi24, loaded.wifi5, loaded.wan };
        QVERIFY(other.state() == loaded);
        // A second save and load must give the same state.
        QVERIFY(other.saveToFile(path));
        QVERIFY(other.loadFromFile(path, &error));
        QVERIFY(other.state() == loaded);

        // Members left out keep their defaults.
        QFile partial(path);
        QVERIFY(partial.open(QIODevice::WriteOnly | QIODevice::Truncate));
        partial.write(R"({"model":"Partial","wifi24":{"ssid":"Only name"},"capabilities":{"GuestNetwork":false}})");
        partial.close();
        QVERIFY(other.loadFromFile(path, &error));
        // A default state with only the file's three members set; the factory section is taken
        // from those values.
        EmulatedRouterState expected;
        expected.model = QStringLiteral("Partial");
        expected.wifi24.ssid = QStringLiteral("Only name");
        expected.setCapability(QStringLiteral("GuestNetwork"), false);
        expected.factory = EmulatedRouterState::Factory { expected.wifi24, expected.wifi5, expected.wan };
        QVERIFY(other.state() == expected);

        // A factory section overrides only what it names.
        partial.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // The current WAN type is PPPOE, while the factory section says DHCP for WAN and sets only
        // a password for 2.4 GHz.
        partial.write(R"({"wifi24":{"ssid":"Now"},"wan":{"type":"PPPOE"},)"
                      R"("factory":{"wifi24":{"password":"factory24"},"wan":{"type":"DHCP"}}})");
        partial.close();
        QVERIFY2(other.loadFromFile(path, &error), qPrintable(error));
        const EmulatedRouterState::Factory factory = *other.state().factory;
        // The factory SSID is not named in the section, so it takes the current one, "Now".
        QCOMPARE(factory.wifi24.ssid, QStringLiteral("Now"));
        QCOMPARE(factory.wifi24.password, QStringLiteral("factory24"));
        QCOMPARE(factory.wan.type, QStringLiteral("DHCP"));
        QCOMPARE(other.state().wan.type, QStringLiteral("PPPOE"));
    }

    void demoStateIsARealisticRouter()
    {
        const EmulatedRouterState demo = EmulatedRouter::demoState();
        QVERIFY(demo.encryption);
        QVERIFY(!demo.mac.isEmpty() && !demo.model.isEmpty() && !demo.adminPassword.isEmpty());
        QVERIFY(!demo.wifi24.ssid.isEmpty() && !demo.wifi5.ssid.isEmpty());
        QVERIFY(demo.devices.size() >= 3 && !demo.accessRules.isEmpty() && !demo.powerSaveRules.isEmpty());
        QVERIFY(demo.hasCapability(QStringLiteral("HAS5G")));
        // Loaded from its own JSON and written back, nothing is lost.
        QVERIFY(EmulatedRouterState::fromJson(demo.toJson()) == demo);
    }

    void stateLoadRejects_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("mentions");
        // Each error message must mention the JSON path of the bad member, with array indexes such
        // as devices[0].
        QTest::newRow("not JSON") << QByteArray("{ model: ") << "not a JSON object";
        QTest::newRow("a list") << QByteArray("[]") << "not a JSON object";
        QTest::newRow("unknown connection type") << QByteArray(R"({"wan":{"type":"LTE"}})") << "wan.type";
        QTest::newRow("unknown factory connection type")
            << QByteArray(R"({"factory":{"wan":{"type":"LTE"}}})") << "factory.wan.type";
        QTest::newRow("number for a MAC") << QByteArray(R"({"devices":[{"mac":5}]})") << "devices[0].mac";
        QTest::newRow("fraction for seconds") << QByteArray(R"({"uptime":1.5})") << "uptime";
        QTest::newRow("text for a flag") << QByteArray(R"({"admin":{"firstLogin":"yes"}})") << "admin.firstLogin";
        QTest::newRow("unknown energy level")
            << QByteArray(R"({"powerSave":[{"wlanStatus":"90"}]})") << "powerSave[0].wlanStatus";
    }
    void stateLoadRejects()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, mentions);
        const QString path = m_env->path() + QStringLiteral("/bad.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QString error;
        // A failed load must leave the router's state exactly as fixture() made it.
        QVERIFY(!m_router->loadFromFile(path, &error));
        QVERIFY2(error.contains(mentions), qPrintable(error));
        QVERIFY(m_router->state() == fixture());
        // A missing file fails as well.
        QVERIFY(!m_router->loadFromFile(m_env->path() + QStringLiteral("/missing.json"), &error));
    }

    void concurrentAddsGetDistinctRuleNumbers()
    {
        // Adds are writes and need the sign-in.
        signIn();
        // Twelve requests go out together from one manager. The replies vector is declared after
        // nam, so the replies are destroyed before it.
        GuardedNetworkAccessManager nam;
        std::vector<std::unique_ptr<QNetworkReply>> replies;
        for (int i = 0; i < 12; ++i)
            replies.emplace_back(nam.get(QNetworkRequest(
                url("powersave.asp?action=add&Day=1111111&StartTime=0100&EndTime=0200&Wlanstatus=75"))));
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(replies.begin(), replies.end(), [](const auto& r) { return r->isFinished(); }), 10000);
        QSet<int> numbers;
        for (const auto& rule : m_router->state().powerSaveRules)
            numbers.insert(rule.num);
        // The fixture's rule plus twelve accepted adds give 13 distinct numbers, the largest being
        // 13.
        QCOMPARE(numbers.size(), 13);
        QCOMPARE(*std::max_element(numbers.begin(), numbers.end()), 13);
    }

    void emulatorServesAStateFile()
    {
        const QString path = m_env->path() + QStringLiteral("/state.json");
        // Saves the fixture so the separate process serves the same router.
        QVERIFY(m_router->saveToFile(path));
        QProcess emulator;
        // Port 0 lets the process pick a port, and it prints its address on the first stdout line.
        emulator.start(QStringLiteral(VESTARO_EMULATOR_EXE),
                       { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--state"), path });
        QByteArray out;
        // Accumulates stdout until a full line has arrived, waiting up to 10 s.
        QTRY_VERIFY_WITH_TIMEOUT((out += emulator.readAllStandardOutput()).contains('\n'), 10000);
        // The address is the last space-separated word of that line.
        const QString address = QString::fromLatin1(out.trimmed()).section(QLatin1Char(' '), -1);
        QVERIFY(address.startsWith(QLatin1String("127.0.0.1:")));
        // Fetches from the process's own address instead of this environment's emulator.
        const Fetched probe = fetch(QStringLiteral("wirelesssetup.asp?action=get"), address);
        QCOMPARE(QJsonDocument::fromJson(probe.body).object().value("retWlanInfo")["SSID"], QJsonValue("Home"));
        emulator.terminate();
        QVERIFY(emulator.waitForFinished(10000));

        QProcess broken;
        // No --port is given; only the missing state file matters here.
        broken.start(QStringLiteral(VESTARO_EMULATOR_EXE),
                     { QStringLiteral("--state"), m_env->path() + "/missing.json" });
        QVERIFY(broken.waitForFinished(10000));
        // A state file that cannot be loaded ends the process with exit code 2, and stderr names
        // the file.
        QCOMPARE(broken.exitCode(), 2);
        QVERIFY(broken.readAllStandardError().contains("missing.json"));
    }

private:
    struct Fetched
    {
        // Stays 0 when no HTTP status arrives, as with a router that is down.
        int status = 0;
        QByteArray body;
    };

    QUrl url(const QString& pageAndQuery, const QString& address = {}) const
    {
        // By default the address is this environment's emulator, and pageAndQuery goes after the
        // slash unchanged.
        return QUrl(
            QStringLiteral("http://%1/%2").arg(address.isEmpty() ? m_env->emulatorAddress() : address, pageAndQuery));
    }

    Fetched fetch(const QString& pageAndQuery, const QString& address = {})
    {
        // A fresh manager for each call.
        GuardedNetworkAccessManager nam;
        QNetworkRequest request(url(pageAndQuery, address));
        // Each transfer is limited to 5 s, while the wait below allows 10 s.
        request.setTransferTimeout(5000);
        std::unique_ptr<QNetworkReply> reply(nam.get(request));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // Waits only if the reply has not already finished.
        if (!reply->isFinished())
            finished.wait(10000);
        // A reply without an HTTP status attribute gives 0.
        return { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll() };
    }

    // A body that is not a JSON object gives an empty QJsonObject.
    QJsonObject get(const QString& pageAndQuery) { return QJsonDocument::fromJson(fetch(pageAndQuery).body).object(); }

    // The single member of the reply.
    QJsonObject wrapped(const QString& pageAndQuery)
    {
        const QJsonObject reply = get(pageAndQuery);
        // Any reply without exactly one member comes back under the key "not one wrapper", so
        // comparisons fail and show it. An empty QJsonObject result therefore means an empty
        // wrapper, not an empty reply.
        return reply.size() == 1 ? reply.begin()->toObject() : QJsonObject { { "not one wrapper", reply } };
    }

    void signIn()
    {
        QCOMPARE(wrapped("login.asp?username=admin&password=" + b64("secret1")).value("RESULT"), QJsonValue("OK"));
    }

    // Recreated in init and released in cleanup, in that order.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EmulatedRouter> m_router;
};

// Runs the tests under a QCoreApplication, whose event loop the network replies and QTRY waits
// need.
QTEST_GUILESS_MAIN(TestEmulatedRouter)
#include "tst_emulated_router.moc"
