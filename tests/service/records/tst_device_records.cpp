/*
 * Checks that router replies about attached devices, parental rules, energy-saving rules and
 * one-key checks map into their record types through ModelMapper. Each test builds reply JSON and
 * takes the part under a model's wrapperKey, and for lists also its listKey. It then maps that
 * part with objectWithClass for a single result or mutableArrayOfClass for a list. The assertions
 * fix how raw values survive: value() keeps the JSON type as sent, while text(), intValue() and
 * longLongValue() read numbers and digit text alike. Keys absent from a reply must leave their
 * properties unset, and flags the reply never carries must stay false.
 */
#include "RecordFixtures.h"
#include "service/records/ModelMapper.h"
#include "service/records/router/BlockAddresultModel.h"
#include "service/records/router/BlockDelResultModel.h"
#include "service/records/router/ClientListModel.h"
#include "service/records/router/DeviceRenameResultModel.h"
#include "service/records/router/MacConfigDownMaxModel.h"
#include "service/records/router/MacConfigNumInfoModel.h"
#include "service/records/router/NetStateModel.h"
#include "service/records/router/ParentLockAddModel.h"
#include "service/records/router/ParentLockDelModel.h"
#include "service/records/router/ParentLockListModel.h"
#include "service/records/router/ParentLockModifyModel.h"
#include "service/records/router/PowerSaveAddResultModel.h"
#include "service/records/router/PowerSaveDelResultModel.h"
#include "service/records/router/PowerSaveListModel.h"
#include "service/records/router/RouterPasswordCheckModel.h"
#include "service/records/router/WanLinkCheckModel.h"
#include "service/records/router/WifiPasswordCheckModel.h"
#include "service/records/router/WifiStateModel.h"

// Each private slot runs as one test under QTest; a slot with a _data partner runs once per row of
// that table.
class TestDeviceRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void deviceList()
    {
        // The second list element is a bare number, not a map, so the mapper must skip it, which
        // is why three entries give two devices.
        const QJsonObject info = wrapped(R"({"retClientInfo": {"ALREADYLOGIN": 1, "Clientlist": [
            {"MAC": "11:22:33:44:55:66", "IP": "192.168.2.100", "HOSTNAME": "laptop", "DeviceRename": "Work",
             "VENDOR": "Maker", "ONLINE": 3600, "BlockUser": 0, "DownMax": "512"},
            42,
            {"MAC": "AA:AA:AA:AA:AA:AA", "IP": "192.168.2.101", "HOSTNAME": "phone", "VENDOR": "",
             "ONLINE": 0, "BlockUser": "1", "DownMax": 0}]}})",
                                         ClientListModel::wrapperKey)
                                     .toObject();
        QCOMPARE(info.value("ALREADYLOGIN").toInt(), 1);
        // mutableArrayOfClass returns an optional: empty when the value is not a list, otherwise
        // one record per map element.
        const auto devices = ModelMapper::mutableArrayOfClass<ClientListModel>(info.value(ClientListModel::listKey));
        QVERIFY(devices.has_value());
        QCOMPARE(devices->size(), 2);

        const ClientListModel& laptop = devices->at(0);
        QCOMPARE(laptop.MAC.text(), QString("11:22:33:44:55:66"));
        QCOMPARE(laptop.IP.text(), QString("192.168.2.100"));
        QCOMPARE(laptop.HOSTNAME.text(), QString("laptop"));
        QCOMPARE(laptop.DeviceRename.text(), QString("Work"));
        QCOMPARE(laptop.VENDOR.text(), QString("Maker"));
        // value() is compared as raw JSON here, so ONLINE must stay the number 3600 and not turn
        // into text.
        QCOMPARE(laptop.ONLINE.value(), QJsonValue(3600));
        QCOMPARE(laptop.BlockUser.intValue(), 0);
        // DownMax arrives as text, so value() keeps the string "512" while intValue() reads its
        // digits as 512; both forms are checked.
        QCOMPARE(laptop.DownMax.value(), QJsonValue("512"));
        QCOMPARE(laptop.DownMax.intValue(), 512);

        const ClientListModel& phone = devices->at(1);
        QVERIFY(!phone.DeviceRename.isSet()); // shown by HOSTNAME instead
        QCOMPARE(phone.ONLINE.intValue(), 0);
        // BlockUser is the text "1" in this entry and the number 0 in the first, and intValue()
        // must read both.
        QCOMPARE(phone.BlockUser.intValue(), 1);
        // None of these flags appear in the reply, so every mapped record must leave them false.
        for (const ClientListModel& device : *devices)
            QVERIFY(!device.isMyself && !device.isHomeMember && !device.isBlockUser && !device.isEditState
                    && !device.isSelected);
    }

    // Three replies with no array under listKey: the key is missing, it holds null, or the wrapper
    // object itself is absent.
    void deviceListWithoutArray_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("missing") << QByteArray(R"({"retClientInfo": {"ALREADYLOGIN": 1}})");
        QTest::newRow("null") << QByteArray(R"({"retClientInfo": {"ALREADYLOGIN": 1, "Clientlist": null}})");
        QTest::newRow("no wrapper") << QByteArray(R"({})");
    }

    void deviceListWithoutArray()
    {
        QFETCH(QByteArray, reply);
        const QJsonValue list
            = wrapped(reply.constData(), ClientListModel::wrapperKey).toObject().value(ClientListModel::listKey);
        // A missing or null list must give no value at all rather than an empty list, so a caller
        // can tell an unusable reply from one with no clients.
        QVERIFY(!ModelMapper::mutableArrayOfClass<ClientListModel>(list).has_value());
    }

    void deviceControlResults()
    {
        // All five results share one body, and each model below picks out its own part by
        // wrapperKey; a wrong key would give an unfilled record.
        const QJsonObject body = replyObject(R"({
            "retBlockaddresult": {"ALREADYLOGIN": 1, "Blockaddresult": 2},
            "retBlockdelresult": {"ALREADYLOGIN": 1, "Blockdelresult": "1"},
            "retMACConfigresult": {"ALREADYLOGIN": 1, "MACConfigresult": 1, "ErrorCode": 0},
            "retMacConfigNumInfo": {"ALREADYLOGIN": 1, "BlockUserNum": 3, "DeviceRenameNum": "10"},
            "retDeviceRenameresult": {"ALREADYLOGIN": 0, "DeviceRenameresult": 1}})");

        const auto add = ModelMapper::objectWithClass<BlockAddresultModel>(body.value(BlockAddresultModel::wrapperKey));
        QCOMPARE(add.ALREADYLOGIN.intValue(), 1);
        // Blockaddresult comes as the number 2 and Blockdelresult below as the text "1"; value()
        // must keep each as sent.
        QCOMPARE(add.Blockaddresult.value(), QJsonValue(2));
        const auto del = ModelMapper::objectWithClass<BlockDelResultModel>(body.value(BlockDelResultModel::wrapperKey));
        QCOMPARE(del.ALREADYLOGIN.intValue(), 1);
        QCOMPARE(del.Blockdelresult.value(), QJsonValue("1"));
        const auto config
            = ModelMapper::objectWithClass<MacConfigDownMaxModel>(body.value(MacConfigDownMaxModel::wrapperKey));
        QCOMPARE(config.ALREADYLOGIN.intValue(), 1);
        QCOMPARE(config.MACConfigresult.intValue(), 1);
        QCOMPARE(config.ErrorCode.value(), QJsonValue(0));
        const auto counts
            = ModelMapper::objectWithClass<MacConfigNumInfoModel>(body.value(MacConfigNumInfoModel::wrapperKey));
        QCOMPARE(counts.ALREADYLOGIN.intValue(), 1);
        QCOMPARE(counts.BlockUserNum.intValue(), 3);
        // DeviceRenameNum is the text "10", yet intValue() must give 10.
        QCOMPARE(counts.DeviceRenameNum.intValue(), 10);
        const auto rename
            = ModelMapper::objectWithClass<DeviceRenameResultModel>(body.value(DeviceRenameResultModel::wrapperKey));
        // An ALREADYLOGIN of 0 is still a set value, so it compares equal to the number 0 rather
        // than counting as absent.
        QCOMPARE(rename.ALREADYLOGIN.value(), QJsonValue(0));
        QCOMPARE(rename.DeviceRenameresult.intValue(), 1);
    }

    void parentalRules()
    {
        // The first rule carries its device under "MAC" and the second under "mac", and both must
        // end up in the mac property.
        const QJsonObject info = wrapped(R"({"retAccessPolicyinfo": {"AccessPolicyStatus": 1, "AccessPolicylist": [
            {"Num": "1", "MAC": "11:22:33:44:55:66", "Day": "1111100", "StartTime": "2200", "EndTime": "0700",
             "DeviceRename": "Tablet"},
            {"Num": 2, "mac": "AA:AA:AA:AA:AA:AA", "Day": "0000011", "StartTime": "0000", "EndTime": "2359"}]}})",
                                         ParentLockListModel::wrapperKey)
                                     .toObject();
        // statusKey names the overall status that sits beside the list; it is read straight from
        // the JSON here.
        QCOMPARE(info.value(ParentLockListModel::statusKey).toInt(), 1);
        const auto rules
            = ModelMapper::mutableArrayOfClass<ParentLockListModel>(info.value(ParentLockListModel::listKey));
        QVERIFY(rules.has_value());
        QCOMPARE(rules->size(), 2);
        const ParentLockListModel& first = rules->at(0);
        QCOMPARE(first.Num.text(), QString("1"));
        QCOMPARE(first.mac.text(), QString("11:22:33:44:55:66"));
        QCOMPARE(first.Day.text(), QString("1111100"));
        QCOMPARE(first.StartTime.text(), QString("2200"));
        QCOMPARE(first.EndTime.text(), QString("0700"));
        QCOMPARE(first.DeviceRename.text(), QString("Tablet"));
        // isDele and isMerge are not part of the reply, so they must start false on every mapped
        // rule.
        QVERIFY(!first.isDele && !first.isMerge);
        // A rule number sent as a number still reads as the same text; "mac" fills by its own name.
        QCOMPARE(rules->at(1).Num.text(), QString("2"));
        QCOMPARE(rules->at(1).mac.text(), QString("AA:AA:AA:AA:AA:AA"));
        // The second rule has no DeviceRename key, so that property stays unset rather than
        // becoming "".
        QVERIFY(!rules->at(1).DeviceRename.isSet());
    }

    void parentalResults()
    {
        const QJsonObject body = replyObject(R"({
            "retAccessPolicyAddresult": {"ALREADYLOGIN": 1, "AccessPolicyAddresult": 1},
            "retAccessPolicySetresult": {"ALREADYLOGIN": "1", "AccessPolicySetresult": "1"},
            "retAccessPolicyDelresult": {"ALREADYLOGIN": 1, "AccessPolicyDelresult": 0}})");
        const auto add = ModelMapper::objectWithClass<ParentLockAddModel>(body.value(ParentLockAddModel::wrapperKey));
        // These models keep plain int members instead of reply values, so the text "1" for
        // ALREADYLOGIN and AccessPolicySetresult must convert to 1.
        QCOMPARE(add.loginState, 1);
        QCOMPARE(add.accessPolicyAddresult, 1);
        const auto set
            = ModelMapper::objectWithClass<ParentLockModifyModel>(body.value(ParentLockModifyModel::wrapperKey));
        QCOMPARE(set.loginState, 1);
        QCOMPARE(set.accessPolicySetresult, 1);
        const auto del = ModelMapper::objectWithClass<ParentLockDelModel>(body.value(ParentLockDelModel::wrapperKey));
        QCOMPARE(del.loginState, 1);
        QCOMPARE(del.accessPolicyDelresult, 0);
        // The body has no "retAccessPolicyinfo" key, so objectWithClass gets an undefined value
        // and the record keeps its defaults, with 0 as the result.
        const auto missing = ModelMapper::objectWithClass<ParentLockDelModel>(body.value("retAccessPolicyinfo"));
        QCOMPARE(missing.accessPolicyDelresult, 0);
    }

    void energySavingRulesAndResults()
    {
        // Wlanstatus is text in the first rule and the number 50 in the second, so text() must
        // give "50" for the latter.
        const QJsonObject info = wrapped(R"({"retPowersave": {"ALREADYLOGIN": 1, "Powersavelist": [
            {"Num": "3", "Day": "1111111", "StartTime": "0100", "EndTime": "0600", "Wlanstatus": "OFF"},
            {"Num": "4", "Day": "1000000", "StartTime": "1200", "EndTime": "1300", "Wlanstatus": 50}]}})",
                                         PowerSaveListModel::wrapperKey)
                                     .toObject();
        const auto rules
            = ModelMapper::mutableArrayOfClass<PowerSaveListModel>(info.value(PowerSaveListModel::listKey));
        QVERIFY(rules.has_value());
        QCOMPARE(rules->size(), 2);
        QCOMPARE(rules->at(0).Num.text(), QString("3"));
        QCOMPARE(rules->at(0).Day.text(), QString("1111111"));
        QCOMPARE(rules->at(0).StartTime.text(), QString("0100"));
        QCOMPARE(rules->at(0).EndTime.text(), QString("0600"));
        QCOMPARE(rules->at(0).Wlanstatus.text(), QString("OFF"));
        QCOMPARE(rules->at(1).Wlanstatus.text(), QString("50"));
        QVERIFY(!rules->at(0).isDele);

        // One record serves the add and the set reply; the other result stays empty.
        const auto added = ModelMapper::objectWithClass<PowerSaveAddResultModel>(
            wrapped(R"({"retPowerSaveAddresult": {"ALREADYLOGIN": 1, "PowerSaveAddresult": 1}})",
                    PowerSaveAddResultModel::wrapperKey));
        QCOMPARE(added.ALREADYLOGIN.intValue(), 1);
        QCOMPARE(added.PowerSaveAddresult.intValue(), 1);
        QVERIFY(!added.PowerSaveSetresult.isSet());
        const auto changed = ModelMapper::objectWithClass<PowerSaveAddResultModel>(
            wrapped(R"({"retPowerSaveSetresult": {"ALREADYLOGIN": 1, "PowerSaveSetresult": 1}})",
                    PowerSaveAddResultModel::setWrapperKey));
        QCOMPARE(changed.PowerSaveSetresult.intValue(), 1);
        QVERIFY(!changed.PowerSaveAddresult.isSet());

        const auto deleted = ModelMapper::objectWithClass<PowerSaveDelResultModel>(
            wrapped(R"({"retPowerSaveDelresult": {"ALREADYLOGIN": 1, "PowerSaveDelresult": "1"}})",
                    PowerSaveDelResultModel::wrapperKey));
        QCOMPARE(deleted.ALREADYLOGIN.intValue(), 1);
        // The delete result is the text "1", and intValue() must read it as 1.
        QCOMPARE(deleted.PowerSaveDelresult.intValue(), 1);
    }

    void oneKeyCheckReplies()
    {
        // ErrorCode is 691 and RouterPasswordTime exceeds any 32-bit integer, so the checks below
        // exercise wide number reads.
        const QJsonObject body = replyObject(R"({
            "retInternetCheckinfo": {"ALREADYLOGIN": 1, "PingQQ": 1, "NetworkType": 1, "WanIp": 1, "PingWan": 0,
                                     "ErrorCode": 691, "DNS": 2},
            "retWIFICheckinfo": {"24GLink": 1, "5GLink": 0, "24GSignalEnhancement": "1"},
            "retWanLinkCheckinfo": {"ALREADYLOGIN": 1, "WanLink": 1},
            "retWifiPasswordCheckinfo": {"LOGINSTATUS": 1, "24GWIFISecurity": 3, "5GWIFISecurity": 1},
            "retRouterPasswordCheckinfo": {"ALREADYLOGIN": 1, "RouterSecurity": 2,
                                           "RouterPasswordTime": 1700000000123}})");

        const auto net = ModelMapper::objectWithClass<NetStateModel>(body.value(NetStateModel::wrapperKey));
        QCOMPARE(net.ALREADYLOGIN.intValue(), 1);
        QCOMPARE(net.PingQQ.intValue(), 1);
        QCOMPARE(net.NetworkType.intValue(), 1);
        QCOMPARE(net.WanIp.intValue(), 1);
        // PingWan is 0 and is compared as raw JSON, which shows a zero reply is kept as a set
        // number.
        QCOMPARE(net.PingWan.value(), QJsonValue(0));
        QCOMPARE(net.ErrorCode.intValue(), 691);
        QCOMPARE(net.DNS.intValue(), 2);

        // The reply keys begin with digits, such as "24GLink", so the model maps them to
        // properties named Link24G, Link5G and SignalEnhancement24G.
        const auto wifi = ModelMapper::objectWithClass<WifiStateModel>(body.value(WifiStateModel::wrapperKey));
        QCOMPARE(wifi.Link24G.value(), QJsonValue(1));
        QCOMPARE(wifi.Link5G.value(), QJsonValue(0));
        QCOMPARE(wifi.SignalEnhancement24G.value(), QJsonValue("1"));

        const auto wan = ModelMapper::objectWithClass<WanLinkCheckModel>(body.value(WanLinkCheckModel::wrapperKey));
        QCOMPARE(wan.ALREADYLOGIN.intValue(), 1);
        QCOMPARE(wan.WanLink.intValue(), 1);

        // Its key table swallows "LOGINSTATUS"; ALREADYLOGIN is there only when the router sends it.
        const auto strength
            = ModelMapper::objectWithClass<WifiPasswordCheckModel>(body.value(WifiPasswordCheckModel::wrapperKey));
        QVERIFY(!strength.ALREADYLOGIN.isSet());
        // The 24GWIFISecurity and 5GWIFISecurity keys land in WIFIBy24GSecurity and
        // WIFIBy5GSecurity.
        QCOMPARE(strength.WIFIBy24GSecurity.intValue(), 3);
        QCOMPARE(strength.WIFIBy5GSecurity.intValue(), 1);

        const auto admin
            = ModelMapper::objectWithClass<RouterPasswordCheckModel>(body.value(RouterPasswordCheckModel::wrapperKey));
        QCOMPARE(admin.ALREADYLOGIN.intValue(), 1);
        QCOMPARE(admin.RouterSecurity.intValue(), 2);
        // 1700000000123 is beyond the 32-bit range, so longLongValue() must keep every digit and
        // text() must print them without an exponent.
        QCOMPARE(admin.RouterPasswordTime.longLongValue(), qint64(1700000000123));
        QCOMPARE(admin.RouterPasswordTime.text(), QString("1700000000123"));
    }
};

// QTEST_GUILESS_MAIN supplies main() with a QCoreApplication, and the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDeviceRecords)
#include "tst_device_records.moc"
