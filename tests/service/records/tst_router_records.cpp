/*
 * Feeds sample router replies through ModelMapper into router record types, then checks what each
 * field reads. Each reply nests its payload under a wrapper key that the record type names as
 * wrapperKey. The fixture helpers wrapped and replyObject turn the raw reply text into the JSON
 * handed to objectWithClass or mutableArrayOfClass. Fields come in two kinds: plain ints, which
 * hold the value's integer reading, and ReplyValue members, which keep the JSON value as it
 * arrived. Both kinds are tested with text, numbers, nulls and missing keys. Write replies run
 * through one shared data-driven slot, which maps every result record from each reply.
 */
#include "RecordFixtures.h"
#include "service/records/ModelMapper.h"
#include "service/records/router/AccountResultModel.h"
#include "service/records/router/CloudPortModel.h"
#include "service/records/router/LoginInfoModel.h"
#include "service/records/router/NetworkTypeInfoModel.h"
#include "service/records/router/RestoreModel.h"
#include "service/records/router/RetNetworkTypModel.h"
#include "service/records/router/RetWIFISignalEnhancementModel.h"
#include "service/records/router/RouterLoginResultModel.h"
#include "service/records/router/RouterModel.h"
#include "service/records/router/SetChannelModel.h"
#include "service/records/router/VisitorModel.h"
#include "service/records/router/VisitorResultModel.h"
#include "service/records/router/WanDetectionInfoModel.h"
#include "service/records/router/WifiInfoModel.h"
#include "service/records/router/WireChannelModel.h"
#include "service/records/router/WirelessParamModel.h"
#include "service/records/router/WirelessWanDhcpModel.h"
#include "service/records/router/WlanSetResultModel.h"
#include "service/records/router/rebootModel.h"
#include "service/records/router/retLANPresult.h"

class TestRouterRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // This single full wireless-info reply fills every member, and it shows which reply key feeds
    // which member, such as "BroadcatsSSID_24G" into hidde24G and "APPMAC" into iphoneMac.
    void wirelessSettingsAndCapabilityKeys()
    {
        const char* reply = R"({"retWlanInfo": {
            "ALREADYLOGIN": "1", "STATUS": "ON", "STATUS_5G": "OFF", "HAS5G": "1",
            "SSID": "Home", "SSID_5G": "Home_5G", "24GPassword": "MTIzNDU2Nzg=", "5GPassword": "ODc2NTQzMjE=",
            "BroadcatsSSID_24G": 0, "BroadcatsSSID_5G": 1, "WIFISignalEnhancement": "OFF", "Encryption": "AES",
            "devicelist": "1", "MACConfig": "1", "LANIP": "1", "OpenPorts": "ON", "UpdateFirmware": "1",
            "CPUInfo": "dual-core 880MHz", "APPMAC": "AA:BB:CC:00:11:22", "CHANNEL": 6, "CHANNEL5G": 149, "APEXTEND": "1",
            "GuestNetwork": "1", "ParentLock": "1", "MACClone": "0", "LOGINSTATUS": 0}})";
        const auto m = ModelMapper::objectWithClass<WirelessParamModel>(wrapped(reply, WirelessParamModel::wrapperKey));
        // loginState is a plain int holding the integer reading of the text "1" under
        // "ALREADYLOGIN". It is not filled from "LOGINSTATUS", which is 0 in this reply.
        QCOMPARE(m.loginState, 1);
        QCOMPARE(m.status_24g.text(), QString("ON"));
        QCOMPARE(m.status_5g.text(), QString("OFF"));
        QCOMPARE(m.has5g.text(), QString("1"));
        QCOMPARE(m.ssid_24g.text(), QString("Home"));
        QCOMPARE(m.ssid_5g.text(), QString("Home_5G"));
        // Passwords are kept as the exact text received; the record is expected to change nothing
        // in them.
        QCOMPARE(m.passwordBy24G.text(), QString("MTIzNDU2Nzg="));
        QCOMPARE(m.passwordBy5G.text(), QString("ODc2NTQzMjE="));
        // The hidden-SSID flags keep the JSON number, so value() must equal QJsonValue(0), not the
        // string "0".
        QCOMPARE(m.hidde24G.value(), QJsonValue(0));
        QCOMPARE(m.hidde5G.value(), QJsonValue(1)); // kept as the number it came as
        QCOMPARE(m.hidde5G.intValue(), 1);
        QCOMPARE(m.signalEnhancement.text(), QString("OFF"));
        QCOMPARE(m.encryption.text(), QString("AES"));
        QCOMPARE(m.devicelist.text(), QString("1"));
        QCOMPARE(m.macConfig.text(), QString("1"));
        QCOMPARE(m.lanIp.text(), QString("1"));
        QCOMPARE(m.openPorts.text(), QString("ON"));
        QCOMPARE(m.updateFirmware.text(), QString("1"));
        QCOMPARE(m.CPUInfo.text(), QString("dual-core 880MHz"));
        QCOMPARE(m.iphoneMac.text(), QString("AA:BB:CC:00:11:22"));
        // Channels arrive as numbers, yet their text reads "6" and "149" through ReplyValue's
        // number-to-text reading.
        QCOMPARE(m.CHANNEL.text(), QString("6"));
        QCOMPARE(m.CHANNEL5G.text(), QString("149"));
        QCOMPARE(m.APEXTEND.text(), QString("1"));
        QCOMPARE(m.GuestNetwork.text(), QString("1"));
        QCOMPARE(m.parentLock.text(), QString("1"));
        QCOMPARE(m.macClone.text(), QString("0"));
    }

    // Capability checks test presence: null counts as present, a missing key as absent.
    void capabilityKeysTellNullFromAbsent_data()
    {
        // Each row gives a reply and whether each capability key should count as present.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("has5g");
        QTest::addColumn<bool>("encryption");
        QTest::addColumn<bool>("updateFirmware");
        // Keys present with null values must count as set, so a capability check does not miss a
        // key the router sent as null.
        QTest::newRow("null values") << QByteArray(
            R"({"retWlanInfo": {"HAS5G": null, "Encryption": null, "UpdateFirmware": null}})")
                                     << true << true << true;
        // Only STATUS is sent, so every capability key is missing and must read unset.
        QTest::newRow("keys missing") << QByteArray(R"({"retWlanInfo": {"STATUS": "ON"}})") << false << false << false;
        // Empty text counts as present, the same as null.
        QTest::newRow("empty texts") << QByteArray(
            R"({"retWlanInfo": {"HAS5G": "", "Encryption": "", "UpdateFirmware": ""}})")
                                     << true << true << true;
    }

    void capabilityKeysTellNullFromAbsent()
    {
        QFETCH(QByteArray, reply);
        // The row's reply is passed as bytes, so constData() gives the C string that wrapped
        // expects.
        const auto m = ModelMapper::objectWithClass<WirelessParamModel>(
            wrapped(reply.constData(), WirelessParamModel::wrapperKey));
        QTEST(m.has5g.isSet(), "has5g");
        QTEST(m.encryption.isSet(), "encryption");
        QTEST(m.updateFirmware.isSet(), "updateFirmware");
        // Null and empty QStrings compare equal, so only the unset branch truly checks nullness.
        // When set, the text must still equal "".
        if (m.has5g.isSet())
            QCOMPARE(m.has5g.text(), QString(""));
        else
            QVERIFY(m.has5g.text().isNull());
    }

    void passwordFilledByItsOwnNameToo()
    {
        // Members can also be filled from keys spelled like the member names themselves,
        // "passwordBy24G" and "ssid_5g", besides the reply's own key names.
        const auto m = ModelMapper::objectWithClass<WirelessParamModel>(
            wrapped(R"({"retWlanInfo": {"passwordBy24G": "b3du", "ssid_5g": "Own"}})", WirelessParamModel::wrapperKey));
        QCOMPARE(m.passwordBy24G.text(), QString("b3du"));
        QCOMPARE(m.ssid_5g.text(), QString("Own"));
    }

    void signInCheckAndAdminLogin()
    {
        const auto info = ModelMapper::objectWithClass<LoginInfoModel>(wrapped(R"({"retLoginstatus": {
            "ALREADYLOGIN": 0, "LOGINSTATUS": "0", "USERNAME": "admin", "PASSWORD": "YWRtaW4=",
            "MAC": "aa:bb:cc:dd:ee:ff", "MODEL": "VR-300"}})",
                                                                               LoginInfoModel::wrapperKey));
        // The number 0 under ALREADYLOGIN stays a JSON number.
        QCOMPARE(info.ALREADYLOGIN.value(), QJsonValue(0));
        QCOMPARE(info.LOGINSTATUS.value(), QJsonValue("0")); // number field keeps the text it got
        // The text "0" still gives an integer reading of 0, and the field counts as set.
        QCOMPARE(info.LOGINSTATUS.intValue(), 0);
        QVERIFY(info.LOGINSTATUS.isSet());
        QCOMPARE(info.USERNAME.text(), QString("admin"));
        QCOMPARE(info.PASSWORD.text(), QString("YWRtaW4="));
        QCOMPARE(info.MAC.text(), QString("aa:bb:cc:dd:ee:ff"));
        QCOMPARE(info.MODEL.text(), QString("VR-300"));

        // The login result comes from a separate reply under its own wrapper, where a numeric
        // LOGINSTATUS reads 1.
        const auto login = ModelMapper::objectWithClass<RouterLoginResultModel>(
            wrapped(R"({"retLoginresult": {"LOGINSTATUS": 1, "RESULT": "OK"}})", RouterLoginResultModel::wrapperKey));
        QCOMPARE(login.LOGINSTATUS.intValue(), 1);
        QCOMPARE(login.RESULT.text(), QString("OK"));
    }

    void systemInformation()
    {
        // System information mixes numbers and text across fields, so each member is checked in
        // the reading its callers use.
        const auto m = ModelMapper::objectWithClass<RouterModel>(wrapped(R"({"retSysInfo": {
            "ALREADYLOGIN": 1, "MODEL": "VR-300", "SWVER": "V21.4.1.0", "HWVER": "V1.0", "MAC": "AA:BB:CC:DD:EE:FF",
            "SSID": "Home", "LANIP": "192.168.2.1", "WANIP": "00.00.00.00", "UPTIME": 86461, "CPULOAD": "12%",
            "RAMLOAD": 40, "UPRATE": 10, "DOWNRATE": "20", "InternalModel": "X1", "ParentLock": "0",
            "SSID_5G": "Home_5G", "SSID2": "Guest", "SSID2_5G": "Guest_5G"}})",
                                                                         RouterModel::wrapperKey));
        QCOMPARE(m.MODEL.text(), QString("VR-300"));
        QCOMPARE(m.SWVER.text(), QString("V21.4.1.0"));
        QCOMPARE(m.HWVER.text(), QString("V1.0"));
        QCOMPARE(m.MAC.text(), QString("AA:BB:CC:DD:EE:FF"));
        QCOMPARE(m.SSID.text(), QString("Home"));
        QCOMPARE(m.LANIP.text(), QString("192.168.2.1"));
        QCOMPARE(m.WANIP.text(), QString("00.00.00.00"));
        // UPTIME is read through the 64-bit reading, so a longer uptime past the int range would
        // not clamp.
        QCOMPARE(m.UPTIME.longLongValue(), qint64(86461));
        // CPU load keeps its percent sign because it is read as text, not as a number.
        QCOMPARE(m.CPULOAD.text(), QString("12%")); // shown as it comes
        // RAMLOAD arrives as the number 40 and reads as the text "40".
        QCOMPARE(m.RAMLOAD.text(), QString("40"));
        QCOMPARE(m.ALREADYLOGIN.intValue(), 1);
        QCOMPARE(m.UPRATE.intValue(), 10);
        // DOWNRATE arrives as the string "20" and is kept as a string, not converted to a number.
        QCOMPARE(m.DOWNRATE.value(), QJsonValue("20"));
        QCOMPARE(m.InternalModel.text(), QString("X1"));
        QCOMPARE(m.ParentLock.text(), QString("0"));
        QCOMPARE(m.SSID_5G.text(), QString("Home_5G"));
        QCOMPARE(m.SSID2.text(), QString("Guest"));
        QCOMPARE(m.SSID2_5G.text(), QString("Guest_5G"));
    }

    void internetConnectionSettings()
    {
        // This reply carries a static-address setup with an empty second DNS server and the PPPoE
        // fields.
        const auto m = ModelMapper::objectWithClass<NetworkTypeInfoModel>(wrapped(R"({"retNetworkTypeInfo": {
            "ALREADYLOGIN": 1, "NetworkType": "STATIC", "WanIp": "10.0.0.2", "WanSubnetMask": "255.255.255.0",
            "WanGateWay": "10.0.0.1", "WanDns1": "10.0.0.1", "WanDns2": "", "PPPOEUsername": "user",
            "PPPOEPassword": "secret", "SpecialPPPOE": 0, "MTU": 1500}})",
                                                                                  NetworkTypeInfoModel::wrapperKey));
        QCOMPARE(m.ALREADYLOGIN.intValue(), 1);
        QCOMPARE(m.NetworkType.text(), QString("STATIC"));
        QCOMPARE(m.WanIp.text(), QString("10.0.0.2"));
        QCOMPARE(m.WanSubnetMask.text(), QString("255.255.255.0"));
        QCOMPARE(m.WanGateWay.text(), QString("10.0.0.1"));
        QCOMPARE(m.WanDns1.text(), QString("10.0.0.1"));
        // An empty "WanDns2" is set but empty, which keeps a cleared DNS entry apart from a
        // missing key.
        QVERIFY(m.WanDns2.isSet());
        QCOMPARE(m.WanDns2.text(), QString(""));
        QCOMPARE(m.PPPOEUsername.text(), QString("user"));
        QCOMPARE(m.PPPOEPassword.text(), QString("secret"));
        // SpecialPPPOE keeps the number 0 as it arrived.
        QCOMPARE(m.SpecialPPPOE.value(), QJsonValue(0));
        QCOMPARE(m.MTU.intValue(), 1500);

        // WAN detection is a smaller record under its own wrapper and reuses the same login and
        // type keys.
        const auto detection = ModelMapper::objectWithClass<WanDetectionInfoModel>(
            wrapped(R"({"retWanDetectioninfo": {"ALREADYLOGIN": 1, "NetworkType": "PPPOE", "WanUnlink": 0}})",
                    WanDetectionInfoModel::wrapperKey));
        QCOMPARE(detection.ALREADYLOGIN.intValue(), 1);
        QCOMPARE(detection.NetworkType.text(), QString("PPPOE"));
        QCOMPARE(detection.WanUnlink.value(), QJsonValue(0));
    }

    // Write replies: every result reads 1 from a full reply and 0 when the wrapper is missing.
    void writeResults_data()
    {
        // Each row gives a reply, the wrapper it carries, and the expected readings.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("wrapper");
        QTest::addColumn<QList<int>>("expected"); // sign-in state, result[, error code]
        // A row names the one record its reply carries; writeResults maps every result record from
        // the same reply but checks only the matching one.
        QTest::newRow("wireless set") << QByteArray(R"({"retWlansetresult": {"ALREADYLOGIN": 1, "Wlansetresult": 1}})")
                                      << "retWlansetresult" << QList<int> { 1, 1 };
        // The result arrives as text "1" here and as a number in other rows. Both must read 1.
        QTest::newRow("network type set")
            << QByteArray(R"({"retNetworkTyperesult": {"ALREADYLOGIN": 1, "NetworkTyperesult": "1"}})")
            << "retNetworkTyperesult" << QList<int> { 1, 1 };
        QTest::newRow("guest set") << QByteArray(
            R"({"retGuestNetworkresult": {"ALREADYLOGIN": "1", "GuestNetworkresult": 1}})")
                                   << "retGuestNetworkresult" << QList<int> { 1, 1 };
        QTest::newRow("channel set") << QByteArray(R"({"retWlessChresult": {"ALREADYLOGIN": 1, "WlessChresult": "1"}})")
                                     << "retWlessChresult" << QList<int> { 1, 1 };
        QTest::newRow("LAN address set") << QByteArray(R"({"retLANIPresult": {"ALREADYLOGIN": 1, "LANIPresult": 1}})")
                                         << "retLANIPresult" << QList<int> { 1, 1 };
        // This row alone carries an error code, so it expects three readings, {1, 0, 4011}.
        QTest::newRow("admin password set") << QByteArray(
            R"({"retRouteAdminSetupresult": {"ALREADYLOGIN": 1, "RouteAdminSetupresult": 0, "ErrorCode": 4011}})")
                                            << "retRouteAdminSetupresult" << QList<int> { 1, 0, 4011 };
        QTest::newRow("reboot") << QByteArray(R"({"retRebootresult": {"ALREADYLOGIN": 1, "Rebootresult": 1}})")
                                << "retRebootresult" << QList<int> { 1, 1 };
        QTest::newRow("factory reset") << QByteArray(R"({"retRestoreresult": {"ALREADYLOGIN": 1, "Restoreresult": 1}})")
                                       << "retRestoreresult" << QList<int> { 1, 1 };
        QTest::newRow("open ports") << QByteArray(
            R"({"retOpenPortsresult": {"ALREADYLOGIN": 1, "OpenPortsresult": 1}})")
                                    << "retOpenPortsresult" << QList<int> { 1, 1 };
        // The extra LOGINSTATUS key plays no part in the check, which compares only the sign-in
        // state and the result.
        QTest::newRow("signal enhancement") << QByteArray(R"({"retWIFISignalEnhancementSetResult": {"ALREADYLOGIN": 1,
                                                "WIFISignalEnhancementResult": 1, "LOGINSTATUS": 1}})")
                                            << "retWIFISignalEnhancementSetResult" << QList<int> { 1, 1 };
        QTest::newRow("repeater set") << QByteArray(R"({"retWanDhcpresult": {"ALREADYLOGIN": 1, "WanDhcpresult": 1}})")
                                      << "retWanDhcpresult" << QList<int> { 1, 1 };
        // A null wrapper makes check compare every record. None of the records finds its wrapper
        // key in this reply, so each must read zeros. mid trims {0, 0, 0} to {0, 0} for the
        // two-value records.
        QTest::newRow("wrapper missing") << QByteArray(R"({"retSomethingElse": {"ALREADYLOGIN": 1}})") << QString()
                                         << QList<int> { 0, 0, 0 };
    }

    void writeResults()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, wrapper);
        QFETCH(QList<int>, expected);
        // replyObject gives the whole top-level reply object, so each record below picks out its
        // own wrapper from it.
        const QJsonObject body = replyObject(reply.constData());
        // Looking up a wrapper the reply lacks gives an undefined QJsonValue. objectWithClass must
        // turn that into a record whose readings are all zero.
        const auto value = [&](const char* key) { return body.value(QLatin1String(key)); };
        // got is compared with the first got.size() expected numbers. For example, the admin row
        // compares {1, 0, 4011} in full, while the reboot row compares {1, 1}.
        const auto check = [&](const char* key, const QList<int>& got) {
            // Records whose wrapper differs from the row's are skipped, so a row's expectations
            // apply only to the record its reply fills.
            if (wrapper.isNull() || wrapper == QLatin1String(key))
                QCOMPARE(got, expected.mid(0, got.size()));
        };

        const auto wlan = ModelMapper::objectWithClass<WlanSetResultModel>(value(WlanSetResultModel::wrapperKey));
        // Some result records hold plain int fields, and others hold ReplyValue fields read
        // through intValue(). The check treats both kinds alike.
        check(WlanSetResultModel::wrapperKey, { wlan.loginState, wlan.wlansetResult });
        const auto type = ModelMapper::objectWithClass<RetNetworkTypModel>(value(RetNetworkTypModel::wrapperKey));
        check(RetNetworkTypModel::wrapperKey, { type.ALREADYLOGIN.intValue(), type.NetworkTyperesult.intValue() });
        const auto guest = ModelMapper::objectWithClass<VisitorResultModel>(value(VisitorResultModel::wrapperKey));
        check(VisitorResultModel::wrapperKey, { guest.alreadyLogin.intValue(), guest.guestNetworkresult.intValue() });
        const auto channel = ModelMapper::objectWithClass<SetChannelModel>(value(SetChannelModel::wrapperKey));
        // Channel and port results use plain int fields, so their readings are stored during
        // mapping rather than read from a kept value.
        check(SetChannelModel::wrapperKey, { channel.ALREADYLOGIN, channel.WlessChresult });
        const auto lan = ModelMapper::objectWithClass<retLANPresult>(value(retLANPresult::wrapperKey));
        check(retLANPresult::wrapperKey, { lan.aleardylogin.intValue(), lan.lanIPresult.intValue() });
        const auto admin = ModelMapper::objectWithClass<AccountResultModel>(value(AccountResultModel::wrapperKey));
        // Only this record includes an error code among its readings.
        check(AccountResultModel::wrapperKey, { admin.loginState, admin.routeAdminSetupresult, admin.errorCode });
        const auto reboot = ModelMapper::objectWithClass<rebootModel>(value(rebootModel::wrapperKey));
        check(rebootModel::wrapperKey, { reboot.loginState, reboot.rebootResult });
        const auto restore = ModelMapper::objectWithClass<RestoreModel>(value(RestoreModel::wrapperKey));
        check(RestoreModel::wrapperKey, { restore.loginState, restore.restoreResult });
        const auto ports = ModelMapper::objectWithClass<CloudPortModel>(value(CloudPortModel::wrapperKey));
        check(CloudPortModel::wrapperKey, { ports.aleardylogin, ports.openPortsresult });
        const auto cross = ModelMapper::objectWithClass<RetWIFISignalEnhancementModel>(
            value(RetWIFISignalEnhancementModel::wrapperKey));
        check(RetWIFISignalEnhancementModel::wrapperKey,
              { cross.ALREADYLOGIN.intValue(), cross.WIFISignalEnhancementResult.intValue() });
        const auto dhcp = ModelMapper::objectWithClass<WirelessWanDhcpModel>(value(WirelessWanDhcpModel::wrapperKey));
        // The last record covers the repeater result, completing the set of write results each row
        // is checked against.
        check(WirelessWanDhcpModel::wrapperKey, { dhcp.ALREADYLOGIN, dhcp.WanDhcpresult });
    }

    void resultKindsKeepWhatArrived()
    {
        // Number-object results keep the reply's value; integer results hold its reading.
        const auto guest = ModelMapper::objectWithClass<VisitorResultModel>(
            wrapped(R"({"retGuestNetworkresult": {"GuestNetworkresult": "1"}})", VisitorResultModel::wrapperKey));
        // The string "1" is kept as a string rather than turned into a number.
        QCOMPARE(guest.guestNetworkresult.value(), QJsonValue("1"));
        QVERIFY(!guest.alreadyLogin.isSet());
        const auto lan = ModelMapper::objectWithClass<retLANPresult>(
            wrapped(R"({"retLANIPresult": {"aleardylogin": 1, "LANIPresult": 1.0}})", retLANPresult::wrapperKey));
        QCOMPARE(lan.aleardylogin.intValue(), 1); // filled by its own name as well
        // The double 1.0 reads as the text "1", with no fractional part shown.
        QCOMPARE(lan.lanIPresult.text(), QString("1"));
    }

    void guestNetwork()
    {
        // The guest reply sends STATUS and BroadcastSSID as strings and ALREADYLOGIN as a number.
        const auto m = ModelMapper::objectWithClass<VisitorModel>(wrapped(R"({"retGuestNetworkInfo": {
            "ALREADYLOGIN": 1, "STATUS": "1", "SSID": "Guest", "PASSWORD": "Z3Vlc3Q=", "BroadcastSSID": "1"}})",
                                                                          VisitorModel::wrapperKey));
        QCOMPARE(m.alreadyLogin.intValue(), 1);
        // The status keeps the string "1" it arrived as.
        QCOMPARE(m.status.value(), QJsonValue("1"));
        QCOMPARE(m.ssid.text(), QString("Guest"));
        QCOMPARE(m.password.text(), QString("Z3Vlc3Q="));
        QCOMPARE(m.broadcastSsid.text(), QString("1"));
    }

    void wirelessChannels()
    {
        // ALREADYLOGIN, CHANNEL and INIC_CHANNEL are plain int fields, so the texts "1" and "0"
        // and the number 149 all end up as ints.
        const auto m = ModelMapper::objectWithClass<WireChannelModel>(wrapped(R"({"retWlessChInfo": {
            "ALREADYLOGIN": "1", "CHANNEL": "0", "INIC_CHANNEL": 149, "STATUS": "ON", "STATUS_5G": "OFF",
            "CHANNEL_SU": "1,2,3", "INIC_CHANNEL_SU": ["36", "149"]}})",
                                                                              WireChannelModel::wrapperKey));
        QCOMPARE(m.ALREADYLOGIN, 1);
        QCOMPARE(m.CHANNEL, 0);
        QCOMPARE(m.INIC_CHANNEL, 149);
        QCOMPARE(m.STATUS.text(), QString("ON"));
        QCOMPARE(m.STATUS_5G.text(), QString("OFF"));
        // The supported 2.4 GHz channels arrive as one comma text and are kept unchanged.
        QCOMPARE(m.CHANNEL_SU.text(), QString("1,2,3"));
        QCOMPARE(m.INIC_CHANNEL_SU.text(), QString("36,149")); // a list for a text arrives joined
    }

    void repeaterScanTellsMissingListFromEmpty_data()
    {
        // The two rows differ in whether "Clientlist5G" is present at all. The first row also puts
        // a non-object string into the 2.4 GHz list.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("has5GList");
        // The stray "junk" string must be dropped, since the slot still expects exactly two
        // entries in this list.
        QTest::newRow("5 GHz list missing") << QByteArray(R"({"wirelessaplientInfo": {"ALREADYLOGIN": 1,
            "Clientlist24G": [{"SSID": "TmVpZ2hib3Vy", "MAC": "00:11:22:33:44:55", "INTENSITY": "76%",
                               "CHANNEL": 6, "SAFEMODE": "WPA2PSK", "EncryptionType": "AES",
                               "WPA_Password": "", "KEYID": "1", "WS_CODE": "", "WS_Key": ""},
                              "junk", {"SSID": "T3Blbg==", "SAFEMODE": "NONE", "CHANNEL": "11"}]}})")
                                            << false;
        QTest::newRow("5 GHz list empty") << QByteArray(R"({"wirelessaplientInfo": {"ALREADYLOGIN": 1,
            "Clientlist24G": [{"SSID": "TmVpZ2hib3Vy", "MAC": "00:11:22:33:44:55", "INTENSITY": "76%",
                               "CHANNEL": 6, "SAFEMODE": "WPA2PSK", "EncryptionType": "AES",
                               "WPA_Password": "", "KEYID": "1", "WS_CODE": "", "WS_Key": ""},
                              {"SSID": "T3Blbg==", "SAFEMODE": "NONE", "CHANNEL": "11"}],
            "Clientlist5G": []}})") << true;
    }

    void repeaterScanTellsMissingListFromEmpty()
    {
        QFETCH(QByteArray, reply);
        // Scan results sit under scanWrapperKey, while repeater settings use wrapperKey; the same
        // record type serves both replies.
        const QJsonObject scan = wrapped(reply.constData(), WifiInfoModel::scanWrapperKey).toObject();
        // mutableArrayOfClass returns an optional: empty when the key is missing, and an empty
        // list when the key holds [].
        const auto list24 = ModelMapper::mutableArrayOfClass<WifiInfoModel>(scan.value(WifiInfoModel::list24GKey));
        const auto list5 = ModelMapper::mutableArrayOfClass<WifiInfoModel>(scan.value(WifiInfoModel::list5GKey));

        QTEST(list5.has_value(), "has5GList");
        if (list5)
            QVERIFY(list5->isEmpty());
        // The 2.4 GHz list is present in both rows, so its optional must always hold a value.
        QVERIFY(list24.has_value());
        QCOMPARE(list24->size(), 2);
        const WifiInfoModel& first = list24->at(0);
        QCOMPARE(first.SSID.text(), QString("TmVpZ2hib3Vy"));
        QCOMPARE(first.MAC.text(), QString("00:11:22:33:44:55"));
        QCOMPARE(first.INTENSITY.text(), QString("76%"));
        // CHANNEL keeps the number 6 as it arrived.
        QCOMPARE(first.CHANNEL.value(), QJsonValue(6));
        QCOMPARE(first.SAFEMODE.text(), QString("WPA2PSK"));
        QCOMPARE(first.EncryptionType.text(), QString("AES"));
        QCOMPARE(first.WPA_Password.text(), QString(""));
        QCOMPARE(first.KEYID.text(), QString("1"));
        // Empty WS_CODE and WS_Key texts still count as set.
        QVERIFY(first.WS_CODE.isSet());
        QVERIFY(first.WS_Key.isSet());
        // Mapping leaves isBase64 false for this entry.
        QVERIFY(!first.isBase64);
        QCOMPARE(list24->at(1).SAFEMODE.text(), QString("NONE"));
        // The second entry's CHANNEL arrives as the text "11" and reads 11. Its missing MAC stays
        // unset.
        QCOMPARE(list24->at(1).CHANNEL.intValue(), 11);
        QVERIFY(!list24->at(1).MAC.isSet());
    }

    void repeaterSettings()
    {
        // A repeater settings reply fills the same record type as a scan entry, with ALREADYLOGIN
        // read into a plain int.
        const auto m = ModelMapper::objectWithClass<WifiInfoModel>(wrapped(R"({"retWanDhcpInfo": {
            "ALREADYLOGIN": 1, "LOGINSTATUS": 1, "STATUS": "ON", "SSID": "VXBzdHJlYW0=", "MAC": "66:77:88:99:AA:BB",
            "CHANNEL": 1, "SAFEMODE": "WPA2PSK", "EncryptionType": "AES", "WPA_Password": "cGFzc3dvcmQ="}})",
                                                                           WifiInfoModel::wrapperKey));
        QCOMPARE(m.ALREADYLOGIN, 1);
        QCOMPARE(m.STATUS.text(), QString("ON"));
        QCOMPARE(m.SSID.text(), QString("VXBzdHJlYW0="));
        QCOMPARE(m.MAC.text(), QString("66:77:88:99:AA:BB"));
        // CHANNEL arrives as the number 1 and reads 1 through intValue.
        QCOMPARE(m.CHANNEL.intValue(), 1);
        QCOMPARE(m.SAFEMODE.text(), QString("WPA2PSK"));
        QCOMPARE(m.EncryptionType.text(), QString("AES"));
        QCOMPARE(m.WPA_Password.text(), QString("cGFzc3dvcmQ="));
    }
};

QTEST_GUILESS_MAIN(TestRouterRecords)
#include "tst_router_records.moc"
