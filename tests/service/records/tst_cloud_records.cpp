/*
 * Feeds hand-written cloud service replies through ModelMapper and checks how each record type
 * reads them. objectWithClass fills one record from the value that wrapped takes from under the
 * record's wrapperKey, or from a whole reply object when a record has no wrapper.
 * mutableArrayOfClass builds a list from the array under a listKey and gives an empty optional
 * when that key is missing. The tests pin the field rules: a text field keeps a number as a number
 * yet returns it as text, null becomes an empty string, a missing field stays unset and reads 0,
 * and fields only screens fill start false.
 */
#include "RecordFixtures.h"
#include "service/records/ModelMapper.h"
#include "service/records/cloud/AdvModel.h"
#include "service/records/cloud/CheckPhoneNumberModel.h"
#include "service/records/cloud/CheckUpdateModel.h"
#include "service/records/cloud/CloudChangeNamePwdModel.h"
#include "service/records/cloud/ExitModel.h"
#include "service/records/cloud/LoginModel.h"
#include "service/records/cloud/RegisterModel.h"
#include "service/records/cloud/ResetModel.h"
#include "service/records/cloud/RoutUserListModel.h"
#include "service/records/cloud/RouterModList.h"
#include "service/records/cloud/UpdateRouterModel.h"
#include "service/records/cloud/UserCenterDataModel.h"

class TestCloudRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void commonResult()
    {
        // One reply covers each conversion: a number and text in text fields, an empty string, and
        // a null.
        const auto login = ModelMapper::objectWithClass<LoginModel>(wrapped(R"({"retLogin": {
            "retState": 1, "ifSuport": "1", "loginSta": "1", "retReason": 0, "checkSta": "0", "retAdd": "",
            "retDel": null}})",
                                                                            LoginModel::wrapperKey));
        QCOMPARE(login.retState.intValue(), 1);
        QCOMPARE(login.retState.value(), QJsonValue(1)); // a number for a text field stays a number
        QCOMPARE(login.ifSuport.text(), QString("1"));
        QCOMPARE(login.loginSta.intValue(), 1);
        QCOMPARE(login.retReason.text(), QString("0"));
        QCOMPARE(login.checkSta.intValue(), 0);
        // isSet tells a zero that came in the reply from a field that never arrived, since both
        // read 0 through intValue.
        QVERIFY(login.checkSta.isSet());
        QCOMPARE(login.retAdd.text(), QString(""));
        QCOMPARE(login.retDel.value(), QJsonValue("")); // null for a text becomes ""

        // The bind reply comes under addWrapperKey; only the fields it carries are set, so
        // loginSta stays unset.
        const auto bound = ModelMapper::objectWithClass<LoginModel>(
            wrapped(R"({"retAdd": {"retState": "1", "retAdd": "1"}})", LoginModel::addWrapperKey));
        QCOMPARE(bound.retAdd.intValue(), 1);
        QVERIFY(!bound.loginSta.isSet());

        // No wrapper: every code reads 0, which callers take as "not handled".
        const auto none = ModelMapper::objectWithClass<LoginModel>(wrapped(R"({"error": 1})", LoginModel::wrapperKey));
        QCOMPARE(none.retState.intValue(), 0);
        QCOMPARE(none.loginSta.intValue(), 0);
    }

    void registrationAndReset()
    {
        // activeCode arrives as the number 2 yet reads as the text "2".
        const auto reg = ModelMapper::objectWithClass<RegisterModel>(wrapped(R"({"retLogin": {
            "retState": "1", "retReason": "0", "ifSuport": "1", "activeSta": "1", "activeCode": 2}})",
                                                                             RegisterModel::wrapperKey));
        QCOMPARE(reg.retState.intValue(), 1);
        QCOMPARE(reg.retReason.intValue(), 0);
        QCOMPARE(reg.ifSuport.text(), QString("1"));
        QCOMPARE(reg.activeSta.text(), QString("1"));
        QCOMPARE(reg.activeCode.text(), QString("2"));

        // The same kinds of field with the JSON types swapped read the same numbers through
        // intValue.
        const auto reset = ModelMapper::objectWithClass<ResetModel>(wrapped(R"({"retLogin": {
            "retState": 1, "ifSuport": 1, "activeCode": "0", "activeSta": "1"}})",
                                                                            ResetModel::wrapperKey));
        QCOMPARE(reset.retState.intValue(), 1);
        QCOMPARE(reset.ifSuport.intValue(), 1);
        QCOMPARE(reset.activeCode.intValue(), 0);
        QCOMPARE(reset.activeSta.intValue(), 1);
    }

    void phoneCheckReadsIntegers()
    {
        // CheckPhoneNumberModel holds plain integers, so the mapper converts text; " 2" with a
        // leading space still reads 2.
        const auto m = ModelMapper::objectWithClass<CheckPhoneNumberModel>(
            wrapped(R"({"retLogin": {"retState": "1", "phoneStatus": " 2"}})", CheckPhoneNumberModel::wrapperKey));
        QCOMPARE(m.retState, 1);
        QCOMPARE(m.phoneStatus, 2);
    }

    void accountInformationAndProfileChange()
    {
        const auto m = ModelMapper::objectWithClass<UserCenterDataModel>(wrapped(R"({"retLogin": {
            "retState": 1, "retReason": "0", "username": "Nick", "regAccount": "13800000000",
            "bindAccount": "someone@example.com", "bindAccoundState": "1", "ifSuport": "1", "province": "GD"}})",
                                                                                 UserCenterDataModel::wrapperKey));
        QCOMPARE(m.retState.intValue(), 1);
        // value() keeps the text "0" as text and does not turn it into a number.
        QCOMPARE(m.retReason.value(), QJsonValue("0"));
        QCOMPARE(m.username.text(), QString("Nick"));
        QCOMPARE(m.regAccount.text(), QString("13800000000"));
        QCOMPARE(m.bindAccount.text(), QString("someone@example.com"));
        QCOMPARE(m.bindAccoundState.text(), QString("1"));
        QCOMPARE(m.ifSuport.text(), QString("1"));
        QCOMPARE(m.province.text(), QString("GD"));
        // The row half is the profile screen's own.
        QVERIFY(!m.title.isSet() && !m.content.isSet() && !m.placeholder.isSet());
        // These flags are set only by the profile screen, so mapping leaves them false.
        QVERIFY(!m.isKeyBoardByEncryption && !m.isEdit && !m.isFocus && !m.isShowEye);

        const auto change = ModelMapper::objectWithClass<CloudChangeNamePwdModel>(
            wrapped(R"({"retLogin": {"retState": 1, "status": 0}})", CloudChangeNamePwdModel::wrapperKey));
        QCOMPARE(change.retState.intValue(), 1);
        QCOMPARE(change.status.value(), QJsonValue(0));
    }

    void logout_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QList<int>>("codes"); // retState, ifSuport, retLogout, loginSta
        QTest::newRow("logged out") << QByteArray(
            R"({"retLogout": {"retState": 1, "ifSuport": "1", "retLogout": 1, "loginSta": 0}})")
                                    << QList<int> { 1, 1, 1, 0 };
        // A reply with no retLogout or loginSta leaves both at 0.
        QTest::newRow("unsupported client")
            << QByteArray(R"({"retLogout": {"retState": 1, "ifSuport": 0}})") << QList<int> { 1, 0, 0, 0 };
        // The reply's wrapper is retLogin, not the logout wrapperKey, so all four codes read 0.
        QTest::newRow("no wrapper") << QByteArray(R"({"retLogin": {"retState": 1, "ifSuport": 1}})")
                                    << QList<int> { 0, 0, 0, 0 };
    }

    void logout()
    {
        QFETCH(QByteArray, reply);
        // ExitModel's codes are plain integers, gathered in the column's order so one comparison
        // covers the row.
        const auto m = ModelMapper::objectWithClass<ExitModel>(wrapped(reply.constData(), ExitModel::wrapperKey));
        QTEST((QList<int> { m.retState, m.ifSuport, m.retLogout, m.loginSta }), "codes");
    }

    void routerList()
    {
        // The first device has a numeric port and an online flag; the second has a text port, a
        // type key and no deviceName.
        const QJsonObject list = wrapped(R"({"deviceList": {"ifSuport": 1, "retState": 1, "ModList": [
            {"MacAdd": "AA:BB:CC:DD:EE:FF", "deviceName": "VR-300", "otherNm": "Living room", "devcTyp": "VR-300",
             "devcCntro": "127.0.0.1", "port": 8080, "netType": "public", "devicePsd": "x", "online": 1},
            {"MacAdd": "11:11:11:11:11:11", "otherNm": "", "devcTyp": "VR-100", "devcCntro": "127.0.0.1",
             "port": "8081", "netType": "private", "type": 2}]}})",
                                         RouterModList::wrapperKey)
                                     .toObject();
        // The array is read from the object already taken from under the wrapper, not from the
        // whole reply.
        const auto routers = ModelMapper::mutableArrayOfClass<RouterModList>(list.value(RouterModList::listKey));
        QVERIFY(routers.has_value());
        QCOMPARE(routers->size(), 2);
        const RouterModList& first = routers->at(0);
        QCOMPARE(first.MacAdd.text(), QString("AA:BB:CC:DD:EE:FF"));
        QCOMPARE(first.deviceName.text(), QString("VR-300"));
        QCOMPARE(first.otherNm.text(), QString("Living room"));
        QCOMPARE(first.devcTyp.text(), QString("VR-300"));
        QCOMPARE(first.netType.text(), QString("public"));
        QCOMPARE(first.devicePsd.text(), QString("x"));
        QCOMPARE(first.online.value(), QJsonValue(1));
        // The first device carries no type key, so type keeps its default of 0.
        QCOMPARE(first.type, 0);
        QVERIFY(!first.isEditState && !first.isSelected);
        // A numeric port keeps the number and joins to the same address as a text port.
        QCOMPARE(first.port.value(), QJsonValue(8080));
        // text() renders the number 8080 as "8080", so address joins for both devices come out in
        // the same form.
        QCOMPARE(QString("%1:%2").arg(first.devcCntro.text(), first.port.text()), QString("127.0.0.1:8080"));
        QCOMPARE(QString("%1:%2").arg(routers->at(1).devcCntro.text(), routers->at(1).port.text()),
                 QString("127.0.0.1:8081"));
        QCOMPARE(routers->at(1).type, 2); // a reply key of the local field's name still fills it

        const QJsonObject noList
            = wrapped(R"({"deviceList": {"ifSuport": 1, "retState": 1}})", "deviceList").toObject();
        // A reply without the list gives no array at all, not an empty one.
        QVERIFY(!ModelMapper::mutableArrayOfClass<RouterModList>(noList.value(RouterModList::listKey)).has_value());
    }

    void boundAccounts()
    {
        // Only the second account carries isHost, so the first shows that a missing flag reads
        // false.
        const QJsonObject list = wrapped(R"({"accountList": {"retState": 1, "accounts": [
            {"account": "13800000000"}, {"account": "someone@example.com", "isHost": 1}]}})",
                                         RoutUserListModel::wrapperKey)
                                     .toObject();
        const auto accounts
            = ModelMapper::mutableArrayOfClass<RoutUserListModel>(list.value(RoutUserListModel::listKey));
        QVERIFY(accounts.has_value());
        QCOMPARE(accounts->size(), 2);
        QCOMPARE(accounts->at(0).account.text(), QString("13800000000"));
        QVERIFY(!accounts->at(0).isHost);
        QVERIFY(accounts->at(1).isHost); // filled only when the reply carries it
        QVERIFY(!accounts->at(1).isEditState && !accounts->at(1).isSelected);
    }

    void firmwareQuery()
    {
        const auto m = ModelMapper::objectWithClass<UpdateRouterModel>(
            wrapped(R"({"updateRouterSw": {"VerNum": "1", "UpdateStatus": 0, "loginSta": "1"}})",
                    UpdateRouterModel::wrapperKey));
        // VerNum arrives as the text "1" and reads 1 through intValue.
        QCOMPARE(m.VerNum.intValue(), 1);
        QCOMPARE(m.UpdateStatus.value(), QJsonValue(0));
        QCOMPARE(m.loginSta.text(), QString("1"));
    }

    void appUpdateCheck_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<qint64>("ret");
        QTest::addColumn<QString>("verType");
        // Slashes are JSON-escaped: moc would read a double slash in a raw string as a comment.
        QTest::newRow("forced") << QByteArray(R"({"ret": 0, "ver_type": "1", "id": 7, "ver_code": "12",
            "ver_name": "2.1.0", "ver_infos": "fixes", "ver_down_url": "http:\/\/127.0.0.1/app",
            "ver_time": "2016-06-01"})")
                                << qint64(0) << "1";
        // ret given as text still converts to the number 0, and a numeric ver_type reads as the
        // text "0".
        QTest::newRow("ret as text") << QByteArray(R"({"ret": "0", "ver_type": 0})") << qint64(0) << "0";
        // No ver_type is present, so verType's text compares equal to an empty string.
        QTest::newRow("error") << QByteArray(R"({"ret": "-2"})") << qint64(-2) << QString();
        // 5000000000 is beyond 32-bit int range and must come through unchanged.
        QTest::newRow("large ret") << QByteArray(R"({"ret": 5000000000})") << qint64(5000000000) << QString();
    }

    void appUpdateCheck()
    {
        QFETCH(QByteArray, reply);
        // CheckUpdateModel has no wrapper key, so the whole reply object is handed to the mapper.
        const auto m = ModelMapper::objectWithClass<CheckUpdateModel>(replyObject(reply.constData()));
        QTEST(m.ret, "ret");
        QTEST(m.verType.text(), "verType");
        // Only the forced row carries the remaining fields.
        if (QTest::currentDataTag() == QLatin1String("forced")) {
            QCOMPARE(m.ID.text(), QString("7"));
            QCOMPARE(m.verCode.text(), QString("12"));
            QCOMPARE(m.verName.text(), QString("2.1.0"));
            QCOMPARE(m.verInfos.text(), QString("fixes"));
            // The JSON-escaped slashes decode to plain ones in the mapped text.
            QCOMPARE(m.verDownUrl.text(), QString("http://127.0.0.1/app"));
            QCOMPARE(m.verTime.text(), QString("2016-06-01"));
        }
    }

    void adverts()
    {
        // Slashes are JSON-escaped: moc would read a double slash in a raw string as a comment.
        const QJsonObject reply = replyObject(R"({"ret": 0, "list": [
            {"id": "5", "pichost": "http:\/\/127.0.0.1:9000", "pic": "ads/a.png", "pictype": "url",
             "picaction": "http:\/\/127.0.0.1:9000/page", "title": "New", "postion": "1"},
            {"id": 6, "pichost": "http:\/\/127.0.0.1:9000", "pic": "ads/b.png", "pictype": "type", "picaction": 4}]})");
        // The advert list sits at the top level of the reply, so it is read straight from the
        // parsed object.
        const auto ads = ModelMapper::mutableArrayOfClass<AdvModel>(reply.value(AdvModel::listKey));
        QVERIFY(ads.has_value());
        QCOMPARE(ads->size(), 2);
        const AdvModel& first = ads->at(0);
        // The first id arrives as text and the second as a number; both read back as text.
        QCOMPARE(first.ID.text(), QString("5"));
        QCOMPARE(first.pichost.text(), QString("http://127.0.0.1:9000"));
        QCOMPARE(first.pic.text(), QString("ads/a.png"));
        QCOMPARE(first.pictype.text(), QString("url"));
        QCOMPARE(first.picaction.text(), QString("http://127.0.0.1:9000/page"));
        QCOMPARE(first.title.text(), QString("New"));
        QCOMPARE(first.postion.text(), QString("1"));
        QCOMPARE(ads->at(1).ID.text(), QString("6"));
        // picaction holds a URL in the first advert and a number in the second; intValue reads the
        // 4.
        QCOMPARE(ads->at(1).picaction.intValue(), 4);
    }
};

QTEST_GUILESS_MAIN(TestCloudRecords)
#include "tst_cloud_records.moc"
