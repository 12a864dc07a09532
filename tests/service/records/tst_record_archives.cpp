/*
 * Checks the archive form of four router record types: toArchive() writes a chosen subset of
 * fields under property names, and fromArchive() rebuilds a record from them. Each test maps a
 * reply or fills a record by hand and sends the archive through compact JSON bytes. It then
 * compares the sorted key set and reads the archive back. Fields left out must come back unset,
 * false or 0, and an empty archive gives an empty record.
 */
#include "service/records/ModelMapper.h"
#include "service/records/router/ClientListModel.h"
#include "service/records/router/LoginInfoModel.h"
#include "service/records/router/NetworkTypeInfoModel.h"
#include "service/records/router/WirelessParamModel.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// The store keeps archives as bytes; go through them as it does.
QJsonObject throughBytes(const QJsonObject& archive)
{
    // A compact JSON round trip, so the tests check the archive as parsed text rather than the
    // in-memory object.
    return QJsonDocument::fromJson(QJsonDocument(archive).toJson(QJsonDocument::Compact)).object();
}

QStringList keysOf(const QJsonObject& object)
{
    // The keys are sorted so the comparisons with fixed lists do not depend on key order.
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

} // namespace

class TestRecordArchives : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wirelessKeepsSixFields()
    {
        // The reply mixes the kept settings with ALREADYLOGIN and capability keys such as HAS5G,
        // Encryption, CPUInfo and CHANNEL, none of which the archive holds.
        const auto model = ModelMapper::objectWithClass<WirelessParamModel>(QJsonDocument::fromJson(R"({
            "ALREADYLOGIN": 1, "STATUS": "ON", "STATUS_5G": "OFF", "SSID": "Home", "SSID_5G": "",
            "24GPassword": "MTIzNDU2Nzg=", "HAS5G": "1", "Encryption": "1", "CPUInfo": "x", "CHANNEL": 6})")
                                                                                .object());
        const QJsonObject archive = throughBytes(model.toArchive());
        // The 5 GHz password was absent and stays out; "" for the 5 GHz name is kept as "".
        QCOMPARE(keysOf(archive), QStringList({ "passwordBy24G", "ssid_24g", "ssid_5g", "status_24g", "status_5g" }));

        const auto back = WirelessParamModel::fromArchive(archive);
        QCOMPARE(back.status_24g.text(), QString("ON"));
        QCOMPARE(back.status_5g.text(), QString("OFF"));
        QCOMPARE(back.ssid_24g.text(), QString("Home"));
        QVERIFY(back.ssid_5g.isSet());
        QCOMPARE(back.ssid_5g.text(), QString(""));
        QCOMPARE(back.passwordBy24G.text(), QString("MTIzNDU2Nzg="));
        QVERIFY(!back.passwordBy5G.isSet());
        // Capability keys are not kept.
        QVERIFY(!back.has5g.isSet());
        QVERIFY(!back.encryption.isSet());
        QVERIFY(!back.CPUInfo.isSet());
        QVERIFY(!back.CHANNEL.isSet());
        // loginState is not archived, so it reads back as 0.
        QCOMPARE(back.loginState, 0);
    }

    void loginInfoKeepsSixFields_data()
    {
        QTest::addColumn<QJsonValue>("model");
        QTest::addColumn<QJsonValue>("storedModel");
        // A text MODEL is stored as it is, while an absent or numeric one is stored as "".
        QTest::newRow("text") << QJsonValue("VR-300") << QJsonValue("VR-300");
        QTest::newRow("empty") << QJsonValue("") << QJsonValue("");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QJsonValue("");
        QTest::newRow("number") << QJsonValue(300) << QJsonValue("");
    }

    void loginInfoKeepsSixFields()
    {
        QFETCH(QJsonValue, model);
        LoginInfoModel info;
        info.ALREADYLOGIN = QJsonValue(1);
        info.LOGINSTATUS = QJsonValue("0");
        info.USERNAME = "admin";
        info.PASSWORD = "YWRtaW4=";
        info.MAC = "AA:BB:CC:DD:EE:FF";
        info.MODEL = model;

        // ALREADYLOGIN and LOGINSTATUS are kept in this archive, unlike in the wireless one.
        const QJsonObject archive = throughBytes(info.toArchive());
        QCOMPARE(keysOf(archive),
                 QStringList({ "ALREADYLOGIN", "LOGINSTATUS", "MAC", "MODEL", "PASSWORD", "USERNAME" }));
        QTEST(archive.value("MODEL"), "storedModel");

        const auto back = LoginInfoModel::fromArchive(archive);
        QCOMPARE(back.ALREADYLOGIN.value(), QJsonValue(1));
        QCOMPARE(back.LOGINSTATUS.value(), QJsonValue("0"));
        QCOMPARE(back.USERNAME.text(), QString("admin"));
        QCOMPARE(back.PASSWORD.text(), QString("YWRtaW4="));
        QCOMPARE(back.MAC.text(), QString("AA:BB:CC:DD:EE:FF"));
        // Reading back gives the stored form, so an absent or numeric MODEL returns as "" rather
        // than as it was set.
        QTEST(back.MODEL.value(), "storedModel");
    }

    void networkTypeKeepsNineFields()
    {
        // The reply holds empty WAN fields, the PPPoE credentials and SpecialPPPOE as a number,
        // beside ALREADYLOGIN and MTU.
        const auto model = ModelMapper::objectWithClass<NetworkTypeInfoModel>(QJsonDocument::fromJson(R"({
            "ALREADYLOGIN": 1, "NetworkType": "PPPOE", "WanIp": "", "WanSubnetMask": "", "WanGateWay": "",
            "WanDns1": "1.0.0.1", "WanDns2": "", "PPPOEUsername": "user", "PPPOEPassword": "secret",
            "SpecialPPPOE": 0, "MTU": 1492})")
                                                                                  .object());
        const QJsonObject archive = throughBytes(model.toArchive());
        // Empty strings are kept as keys holding "", so all nine keys appear although four of the
        // values are empty.
        QCOMPARE(keysOf(archive),
                 QStringList({ "NetworkType", "PPPOEPassword", "PPPOEUsername", "SpecialPPPOE", "WanDns1", "WanDns2",
                               "WanGateWay", "WanIp", "WanSubnetMask" }));

        const auto back = NetworkTypeInfoModel::fromArchive(archive);
        QCOMPARE(back.NetworkType.text(), QString("PPPOE"));
        QCOMPARE(back.WanIp.value(), QJsonValue(""));
        QCOMPARE(back.WanSubnetMask.value(), QJsonValue(""));
        QCOMPARE(back.WanGateWay.value(), QJsonValue(""));
        QCOMPARE(back.WanDns1.text(), QString("1.0.0.1"));
        QCOMPARE(back.WanDns2.value(), QJsonValue(""));
        QCOMPARE(back.PPPOEUsername.text(), QString("user"));
        QCOMPARE(back.PPPOEPassword.text(), QString("secret"));
        QCOMPARE(back.SpecialPPPOE.value(), QJsonValue(0)); // stays a number for the restore to send back
        // ALREADYLOGIN and MTU are not archived and stay unset.
        QVERIFY(!back.ALREADYLOGIN.isSet());
        QVERIFY(!back.MTU.isSet());
    }

    void deviceKeepsMacAndFamilyMark_data()
    {
        QTest::addColumn<bool>("isHomeMember");
        QTest::newRow("family") << true;
        QTest::newRow("not family") << false;
    }

    void deviceKeepsMacAndFamilyMark()
    {
        QFETCH(bool, isHomeMember);
        auto device = ModelMapper::objectWithClass<ClientListModel>(QJsonDocument::fromJson(R"({
            "MAC": "11:22:33:44:55:66", "IP": "192.168.2.100", "HOSTNAME": "laptop", "ONLINE": 10})")
                                                                        .object());
        // isHomeMember and isMyself are set after mapping, and only the first of them goes into
        // the archive.
        device.isHomeMember = isHomeMember;
        device.isMyself = true;

        const QJsonObject archive = throughBytes(device.toArchive());
        QCOMPARE(keysOf(archive), QStringList({ "MAC", "isHomeMember" }));
        // The family mark is stored as a JSON boolean, not as a number.
        QVERIFY(archive.value("isHomeMember").isBool());

        const auto back = ClientListModel::fromArchive(archive);
        QCOMPARE(back.isHomeMember, isHomeMember);
        QCOMPARE(back.MAC.text(), QString("11:22:33:44:55:66"));
        QVERIFY(!back.IP.isSet());
        // isMyself is not archived, so it reads back false.
        QVERIFY(!back.isMyself);
    }

    void emptyArchivesGiveEmptyRecords()
    {
        // An empty object gives records with nothing set and isHomeMember false.
        QVERIFY(!WirelessParamModel::fromArchive({}).ssid_24g.isSet());
        QVERIFY(!LoginInfoModel::fromArchive({}).MODEL.isSet());
        QVERIFY(!NetworkTypeInfoModel::fromArchive({}).NetworkType.isSet());
        QVERIFY(!ClientListModel::fromArchive({}).isHomeMember);
        QVERIFY(!ClientListModel::fromArchive({}).MAC.isSet());
    }
};

QTEST_GUILESS_MAIN(TestRecordArchives)
#include "tst_record_archives.moc"
