#include "service/net/HttpTool.h"
#include "service/net/RouterReply.h"
#include "service/records/router/PowerSaveAddResultModel.h"
#include "service/records/router/WlanSetResultModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// The reading every caller of a router page shares: the one wrapper object, its record and the
// sign-in state it carries.
class TestRouterReply : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wrapper_data()
    {
        QTest::addColumn<QByteArray>("body"); // as it came over the wire; decoded like any reply
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("found");
        QTest::newRow("wrapper present") << QByteArray(R"({"retWlansetresult":{"Wlansetresult":1}})")
                                         << "retWlansetresult" << true;
        QTest::newRow("empty wrapper") << QByteArray(R"({"retRebootresult":{}})") << "retRebootresult" << true;
        QTest::newRow("scan wrapper without the prefix")
            << QByteArray(R"({"wirelessaplientInfo":{"Clientlist24G":[]}})") << "wirelessaplientInfo" << true;
        QTest::newRow("another page's wrapper")
            << QByteArray(R"({"retWlanInfo":{"SSID":"x"}})") << "retWlansetresult" << false;
        QTest::newRow("wrapper is text") << QByteArray(R"({"retWlanInfo":"SSID"})") << "retWlanInfo" << false;
        QTest::newRow("wrapper is null") << QByteArray(R"({"retWlanInfo":null})") << "retWlanInfo" << false;
        QTest::newRow("wrapper is a list") << QByteArray(R"({"retWlanInfo":[{"SSID":"x"}]})") << "retWlanInfo" << false;
        QTest::newRow("reply is a list") << QByteArray(R"([{"retWlanInfo":{}}])") << "retWlanInfo" << false;
        QTest::newRow("reply is a bare number") << QByteArray("1") << "retWlanInfo" << false;
        QTest::newRow("nothing decoded") << QByteArray("<html>portal</html>") << "retWlanInfo" << false;
    }
    void wrapper()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, key);
        QFETCH(bool, found);
        const QJsonValue reply = HttpTool::parsedData(body);
        const auto inner = RouterReply::wrapper(reply, key);
        QCOMPARE(inner.has_value(), found);
        if (found)
            QCOMPARE(QJsonValue(*inner), reply.toObject().value(key));
    }

    void recordFromItsWrapper()
    {
        const QJsonValue reply = HttpTool::parsedData(R"({"retWlansetresult":{"ALREADYLOGIN":"1","Wlansetresult":1}})");
        const auto saved = RouterReply::record<WlanSetResultModel>(reply);
        QVERIFY(saved);
        QCOMPARE(saved->wlansetResult, 1);
        QCOMPARE(saved->loginState, 1);

        // Without its wrapper there is no record, rather than one that reads 0 and looks like a refusal.
        QVERIFY(!RouterReply::record<WlanSetResultModel>(HttpTool::parsedData(R"({"retWlanInfo":{}})")));

        // One record class for the add and the edit of a rule: the edit names its own wrapper.
        const QJsonValue edited = HttpTool::parsedData(R"({"retPowerSaveSetresult":{"PowerSaveSetresult":1}})");
        QVERIFY(!RouterReply::record<PowerSaveAddResultModel>(edited));
        const auto edit = RouterReply::record<PowerSaveAddResultModel>(edited, PowerSaveAddResultModel::setWrapperKey);
        QVERIFY(edit);
        QCOMPARE(edit->PowerSaveSetresult.intValue(), 1);
    }

    void signInState_data()
    {
        QTest::addColumn<QByteArray>("wrapper");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("member");
        QTest::newRow("1") << QByteArray(R"({"ALREADYLOGIN":1})") << true << true;
        QTest::newRow("text 1") << QByteArray(R"({"ALREADYLOGIN":"1"})") << true << true;
        QTest::newRow("0") << QByteArray(R"({"ALREADYLOGIN":0})") << false << true;
        QTest::newRow("2") << QByteArray(R"({"ALREADYLOGIN":2})") << false << true;
        QTest::newRow("null") << QByteArray(R"({"ALREADYLOGIN":null})") << false << true;
        QTest::newRow("absent") << QByteArray(R"({"Clientlist":[]})") << false << false;
        QTest::newRow("other case") << QByteArray(R"({"alreadylogin":1})") << false << false;
    }
    void signInState()
    {
        QFETCH(QByteArray, wrapper);
        QFETCH(bool, signedIn);
        QFETCH(bool, member);
        const QJsonObject inner = QJsonDocument::fromJson(wrapper).object();
        QCOMPARE(RouterReply::isSignedIn(inner), signedIn);
        QCOMPARE(RouterReply::hasSignInMember(inner), member);
    }
};

QTEST_GUILESS_MAIN(TestRouterReply)
#include "tst_router_reply.moc"
