/*
 * Tests how RouterReply reads a decoded router reply: finding the one wrapper object under a key,
 * building a typed record from it, judging the "ALREADYLOGIN" sign-in member, and sorting the
 * reply into a ReplyKind outcome. Each body is given as raw bytes and passed through
 * HttpTool::parsedData, so every case goes through the same decoding as a reply off the wire. Two
 * helpers support the tests: kindName turns a kind into the text the data rows use, and readAs
 * maps a row's reading to the exact outcome call a screen makes, with its result member, sign-in
 * rule and wrapper key. Each data-driven slot takes its rows from the matching _data slot.
 */
#include "service/net/HttpTool.h"
#include "service/net/RouterReply.h"
#include "service/records/router/AccountResultModel.h"
#include "service/records/router/BlockDelResultModel.h"
#include "service/records/router/NetworkTypeInfoModel.h"
#include "service/records/router/PowerSaveAddResultModel.h"
#include "service/records/router/RetWIFISignalEnhancementModel.h"
#include "service/records/router/RouterLoginResultModel.h"
#include "service/records/router/WlanSetResultModel.h"
#include "service/records/router/retLANPresult.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// Gives each ReplyKind the word the outcome rows expect, so rows can be written as plain strings
// and a failed QCOMPARE prints a readable name rather than an enum number.
QString kindName(ReplyKind kind)
{
    switch (kind) {
    case ReplyKind::Accepted:
        return QStringLiteral("accepted");
    case ReplyKind::Refused:
        return QStringLiteral("refused");
    case ReplyKind::NotSignedIn:
        return QStringLiteral("not signed in");
    case ReplyKind::NoRecord:
        return QStringLiteral("no record");
    case ReplyKind::TransportFailure:
        return QStringLiteral("transport failure");
    }
    // Reached only for a value outside the five enumerators above; "?" matches no row's expected
    // kind, so the comparison fails.
    return QStringLiteral("?");
}

using SignIn = RouterReply::SignIn;

// The readings of the app's screens and flows, one per kind of page, as their callers write them.
ReplyKind readAs(const QString& reading, const QJsonValue& reply)
{
    if (reading == "Wi-Fi save") // an integer result member
        return RouterReply::outcome<WlanSetResultModel>(reply, &WlanSetResultModel::wlansetResult).kind;
    if (reading == "LAN save") // a number-object result member
        return RouterReply::outcome<retLANPresult>(reply, &retLANPresult::lanIPresult).kind;
    if (reading == "signal enhancement")
        return RouterReply::outcome<RetWIFISignalEnhancementModel>(
                   reply, &RetWIFISignalEnhancementModel::WIFISignalEnhancementResult)
            .kind;
    // The login record has no single result member to test. The lambda accepts only when RESULT's
    // text is exactly "OK", so a RESULT of the number 1 reads as refused.
    if (reading == "admin login")
        return RouterReply::outcome<RouterLoginResultModel>(
                   reply, [](const RouterLoginResultModel& login) { return login.RESULT.text() == "OK"; })
            .kind;
    // With SignIn::Required, an "ALREADYLOGIN" other than 1, or no such member at all, takes
    // precedence over the result. That is why a result of 1 without the member reads "not signed
    // in".
    if (reading == "unblock") // a write whose screen tells a lapsed sign-in apart
        return RouterReply::outcome<BlockDelResultModel>(reply, &BlockDelResultModel::Blockdelresult, SignIn::Required)
            .kind;
    // RouterReply::anyRecord accepts any record that was built. For this reading only the
    // wrapper's presence and the sign-in member decide the kind, and a top-level list gives "no
    // record".
    if (reading == "WAN load")
        return RouterReply::outcome<NetworkTypeInfoModel>(reply, RouterReply::anyRecord, SignIn::Required).kind;
    // SignIn::NotChecked and the wrapper key come as trailing arguments. A reply under the add's
    // wrapper then finds no record here instead of being read as the edit's result.
    if (reading == "rule edit") // the record shared by add and edit, read from the edit's wrapper
        return RouterReply::outcome<PowerSaveAddResultModel>(reply, &PowerSaveAddResultModel::PowerSaveSetresult,
                                                             SignIn::NotChecked, PowerSaveAddResultModel::setWrapperKey)
            .kind;
    // wrapperOutcome needs no record class: it is named by the wrapper key alone, and its record
    // is the wrapper object itself.
    if (reading == "device list")
        return RouterReply::wrapperOutcome(reply, "retClientInfo", SignIn::Required).kind;
    if (reading == "energy rules")
        return RouterReply::wrapperOutcome(reply, "retPowersave", SignIn::Required).kind;
    // An unknown reading aborts the run through qFatal. A misspelled label in a data row therefore
    // stops the test instead of being read some other way.
    qFatal("no reading %s", qPrintable(reading));
}

} // namespace

// The reading every caller of a router page shares: the one wrapper object, its record, the sign-in
// state it carries, and the outcome sorted from them.
class TestRouterReply : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Rows cover wrappers that are found, including an empty object and a key without the "ret"
    // prefix, and every non-object shape: text, null, a list, a top-level list, a bare number and
    // a body that is not JSON.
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
        // An HTML body gives no JSON object, so no key can be found in it.
        QTest::newRow("nothing decoded") << QByteArray("<html>portal</html>") << "retWlanInfo" << false;
    }
    void wrapper()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, key);
        QFETCH(bool, found);
        // Decoding through HttpTool::parsedData keeps these cases on the same path as live
        // replies.
        const QJsonValue reply = HttpTool::parsedData(body);
        const auto inner = RouterReply::wrapper(reply, key);
        QCOMPARE(inner.has_value(), found);
        // When found, the returned object must compare equal to the value the decoded reply holds
        // under the key.
        if (found)
            QCOMPARE(QJsonValue(*inner), reply.toObject().value(key));
    }

    void recordFromItsWrapper()
    {
        // Here "ALREADYLOGIN" is the text "1", yet loginState reads 1. The record takes the
        // sign-in member whether it comes as text or as a number.
        const QJsonValue reply = HttpTool::parsedData(R"({"retWlansetresult":{"ALREADYLOGIN":"1","Wlansetresult":1}})");
        const auto saved = RouterReply::record<WlanSetResultModel>(reply);
        QVERIFY(saved);
        QCOMPARE(saved->wlansetResult, 1);
        QCOMPARE(saved->loginState, 1);

        // Without its wrapper there is no record, rather than one that reads 0 and looks like a refusal.
        QVERIFY(!RouterReply::record<WlanSetResultModel>(HttpTool::parsedData(R"({"retWlanInfo":{}})")));

        // One record class for the add and the edit of a rule: the edit names its own wrapper.
        const QJsonValue edited = HttpTool::parsedData(R"({"retPowerSaveSetresult":{"PowerSaveSetresult":1}})");
        // Without the key, record looks for the class's add wrapper, which this reply lacks. So
        // there is no record until setWrapperKey names the edit's wrapper.
        QVERIFY(!RouterReply::record<PowerSaveAddResultModel>(edited));
        const auto edit = RouterReply::record<PowerSaveAddResultModel>(edited, PowerSaveAddResultModel::setWrapperKey);
        QVERIFY(edit);
        QCOMPARE(edit->PowerSaveSetresult.intValue(), 1);
    }

    void outcome_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QByteArray>("body"); // as it came over the wire; decoded like any reply
        QTest::addColumn<QString>("kind");
        // Adds one row per call. Each row holds the row name, the reading passed to readAs, the
        // raw body and the expected kind's word.
        auto row = [](const char* name, const char* reading, const char* body, const char* kind) {
            QTest::newRow(name) << QString(reading) << QByteArray(body) << QString(kind);
        };
        row("saved", "Wi-Fi save", R"({"retWlansetresult":{"ALREADYLOGIN":1,"Wlansetresult":1}})", "accepted");
        row("save refused", "Wi-Fi save", R"({"retWlansetresult":{"ALREADYLOGIN":1,"Wlansetresult":0}})", "refused");
        // A missing result member reads as refused, not "no record". The wrapper is there, so a
        // record exists and its result does not count as success.
        row("save without its result", "Wi-Fi save", R"({"retWlansetresult":{"ALREADYLOGIN":1}})", "refused");
        // Wi-Fi save does not pass SignIn::Required. "ALREADYLOGIN" 0 alongside result 1 therefore
        // stays accepted.
        row("a save does not look at the sign-in", "Wi-Fi save",
            R"({"retWlansetresult":{"ALREADYLOGIN":0,"Wlansetresult":1}})", "accepted");
        row("another page's wrapper", "Wi-Fi save", R"({"retWlanInfo":{"ALREADYLOGIN":1,"SSID":"Home"}})", "no record");
        row("wrapper is null", "Wi-Fi save", R"({"retWlansetresult":null})", "no record");
        row("captive portal page", "Wi-Fi save", "<html><body>Sign in to the hotspot</body></html>", "no record");
        // The LAN result counts only as 1: the text "1" is accepted, while the number 2 in the
        // next row is refused.
        row("result as text", "LAN save", R"({"retLANIPresult":{"ALREADYLOGIN":"1","LANIPresult":"1"}})", "accepted");
        row("result 2", "LAN save", R"({"retLANIPresult":{"ALREADYLOGIN":1,"LANIPresult":2}})", "refused");
        // "LOGINSTATUS" 0 beside "ALREADYLOGIN" 1 and result 1 leaves the outcome accepted; only
        // "ALREADYLOGIN" is consulted.
        row("switched", "signal enhancement",
            R"({"retWIFISignalEnhancementSetResult":{"ALREADYLOGIN":1,"WIFISignalEnhancementResult":1,"LOGINSTATUS":0}})",
            "accepted");
        row("password taken", "admin login", R"({"retLoginresult":{"RESULT":"OK","LOGINSTATUS":1}})", "accepted");
        row("password refused", "admin login", R"({"retLoginresult":{"RESULT":"FAIL","LOGINSTATUS":0}})", "refused");
        row("login answers 1, not OK", "admin login", R"({"retLoginresult":{"RESULT":1}})", "refused");
        row("unblocked", "unblock", R"({"retBlockdelresult":{"ALREADYLOGIN":1,"Blockdelresult":1}})", "accepted");
        row("unblock refused", "unblock", R"({"retBlockdelresult":{"ALREADYLOGIN":1,"Blockdelresult":0}})", "refused");
        // A router that dropped the sign-in refuses as well; the lapsed sign-in is what the user can mend.
        row("sign-in lapsed and refused", "unblock", R"({"retBlockdelresult":{"ALREADYLOGIN":0,"Blockdelresult":0}})",
            "not signed in");
        row("done without the sign-in member", "unblock", R"({"retBlockdelresult":{"Blockdelresult":1}})",
            "not signed in");
        row("WAN settings", "WAN load", R"({"retNetworkTypeInfo":{"ALREADYLOGIN":1,"NetworkType":"DHCP"}})",
            "accepted");
        row("WAN settings, sign-in lapsed", "WAN load",
            R"({"retNetworkTypeInfo":{"ALREADYLOGIN":0,"NetworkType":"PPPOE"}})", "not signed in");
        // A sign-in value of 2 is not 1, so under SignIn::Required the reading is "not signed in",
        // even without any page data.
        row("WAN settings, sign-in 2", "WAN load", R"({"retNetworkTypeInfo":{"ALREADYLOGIN":2}})", "not signed in");
        row("WAN reply is a list", "WAN load", R"([{"retNetworkTypeInfo":{"ALREADYLOGIN":1}}])", "no record");
        row("rule edited", "rule edit", R"({"retPowerSaveSetresult":{"ALREADYLOGIN":1,"PowerSaveSetresult":1}})",
            "accepted");
        row("an add's answer to an edit", "rule edit",
            R"({"retPowerSaveAddresult":{"ALREADYLOGIN":1,"PowerSaveAddresult":1}})", "no record");
        row("devices, sign-in 0", "device list", R"({"retClientInfo":{"ALREADYLOGIN":0,"Clientlist":[]}})",
            "not signed in");
        row("devices without the sign-in member", "device list", R"({"retClientInfo":{"Clientlist":[]}})",
            "not signed in");
        row("rules, sign-in 0", "energy rules", R"({"retPowersave":{"ALREADYLOGIN":0,"Powersavelist":[]}})",
            "not signed in");
        row("rules", "energy rules", R"({"retPowersave":{"ALREADYLOGIN":1,"Powersavelist":[]}})", "accepted");
        // A wrapper belonging to another page counts as no record, even when it says the app is
        // signed in.
        row("rules page absent", "energy rules", R"({"retClientInfo":{"ALREADYLOGIN":1}})", "no record");
    }
    void outcome()
    {
        QFETCH(QString, reading);
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        // Each body is decoded, read as the row's screen would read it, and the resulting kind is
        // compared by name.
        QCOMPARE(kindName(readAs(reading, HttpTool::parsedData(body))), kind);
    }

    // Which answers say the router no longer counts the app as signed in: "ALREADYLOGIN" other than 1
    // wherever it stands, its absence where the page always puts it for a signed-in client, and, where
    // firmware may leave it out (Wi-Fi state, Wi-Fi password check, parental list), a wrapper without the
    // page's data.
    void whichAnswersSayTheAppIsNotSignedIn_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("notSignedIn");
        auto row = [](const char* name, const char* body, bool notSignedIn) {
            QTest::newRow(name) << QByteArray(body) << notSignedIn;
        };
        // Each row gives a raw body and whether saysNotSignedIn must report a lapse. The wrapper
        // key alone decides which page's rule applies.
        row("device list, wrapper alone", R"({"retClientInfo":{}})", true);
        row("device list, signed in", R"({"retClientInfo":{"ALREADYLOGIN":1,"Clientlist":[]}})", false);
        // "ALREADYLOGIN" as the text "1" counts as signed in, just like the number.
        row("device list, sign-in as text", R"({"retClientInfo":{"ALREADYLOGIN":"1"}})", false);
        row("channels, wrapper alone", R"({"retWlessChInfo":{"CHANNEL":6}})", true);
        row("Wi-Fi state, wrapper alone", R"({"retWIFICheckinfo":{}})", true);
        row("Wi-Fi state, signed in", R"({"retWIFICheckinfo":{"ALREADYLOGIN":1,"24GLink":1}})", false);
        // On the Wi-Fi state page, data without the member is taken as the router's answer. Only
        // its empty wrapper, or a member other than 1, reports a lapse.
        row("Wi-Fi state, radios without the member",
            R"({"retWIFICheckinfo":{"24GLink":0,"5GLink":0,"24GSignalEnhancement":0}})", false);
        row("Wi-Fi state, one radio without the member", R"({"retWIFICheckinfo":{"5GLink":1}})", false);
        row("Wi-Fi state, radios with sign-in 0", R"({"retWIFICheckinfo":{"ALREADYLOGIN":0,"24GLink":1}})", true);
        row("Wi-Fi passwords, levels without the member",
            R"({"retWifiPasswordCheckinfo":{"24GWIFISecurity":2,"5GWIFISecurity":3}})", false);
        // "LOGINSTATUS" alone is not page data, so this wrapper still counts as bare.
        row("Wi-Fi passwords, the dropped LOGINSTATUS alone", R"({"retWifiPasswordCheckinfo":{"LOGINSTATUS":0}})",
            true);
        row("Wi-Fi passwords, wrapper alone", R"({"retWifiPasswordCheckinfo":{}})", true);
        row("parental rules, wrapper alone", R"({"retAccessPolicyinfo":{}})", true);
        row("parental rules without the member",
            R"({"retAccessPolicyinfo":{"AccessPolicyStatus":1,"AccessPolicylist":[]}})", false);
        row("parental switch alone without the member", R"({"retAccessPolicyinfo":{"AccessPolicyStatus":0}})", false);
        row("parental rules, sign-in 0", R"({"retAccessPolicyinfo":{"ALREADYLOGIN":0,"AccessPolicyStatus":1}})", true);
        // Where the page always carries it, data without it is still a lapse.
        row("energy rules without the member", R"({"retPowersave":{"Powersavelist":[]}})", true);
        row("Internet check without the member", R"({"retInternetCheckinfo":{"PingQQ":1}})", true);
        row("network scan, wrapper alone", R"({"wirelessaplientInfo":{}})", true);
        // The energy rule edit's result member alone does not prevent a lapse, because this page
        // always carries the sign-in member.
        row("energy rule edit, wrapper alone", R"({"retPowerSaveSetresult":{"PowerSaveSetresult":0}})", true);
        row("a save, sign-in 0", R"({"retWlansetresult":{"ALREADYLOGIN":0,"Wlansetresult":0}})", true);
        // Pages that never carry it: only a value other than 1 says anything.
        row("wizard's result without it", R"({"retQuickStartresult":{"QuickStart":1}})", false);
        row("wizard's result, sign-in 0", R"({"retQuickStartresult":{"ALREADYLOGIN":0}})", true);
        // "LOGINSTATUS" in the login answer is not the sign-in member, and this page never carries
        // "ALREADYLOGIN", so nothing lapses.
        row("the sign-in's own answer", R"({"retLoginresult":{"RESULT":"OK","LOGINSTATUS":1}})", false);
        row("first-login state", R"({"retFirstLogininfo":{"FirstLogin":0}})", false);
        // A reply with no known wrapper, or a top-level list, reports no lapse: there is nothing
        // to read the sign-in from.
        row("no wrapper", R"({"error":1})", false);
        row("not an object", R"([{"retClientInfo":{}}])", false);
    }
    void whichAnswersSayTheAppIsNotSignedIn()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, notSignedIn);
        QCOMPARE(RouterReply::saysNotSignedIn(HttpTool::parsedData(body)), notSignedIn);
    }

    // What comes with each outcome: the record whenever the wrapper came, the transport's error only on
    // a failure.
    void outcomeCarriesWhatScreensRead()
    {
        // A refusal still carries the record, so a screen can read errorCode 4011 to explain it.
        // error stays empty because the transport delivered a reply.
        const auto wrongPassword = RouterReply::outcome<AccountResultModel>(
            HttpTool::parsedData(
                R"({"retRouteAdminSetupresult":{"ALREADYLOGIN":1,"RouteAdminSetupresult":0,"ErrorCode":4011}})"),
            &AccountResultModel::routeAdminSetupresult);
        QCOMPARE(kindName(wrongPassword.kind), QString("refused"));
        QVERIFY(wrongPassword.record);
        QCOMPARE(wrongPassword.record->errorCode, 4011);
        QVERIFY(!wrongPassword.error);

        const auto lapsed = RouterReply::outcome<NetworkTypeInfoModel>(
            HttpTool::parsedData(R"({"retNetworkTypeInfo":{"ALREADYLOGIN":0,"NetworkType":"PPPOE"}})"),
            RouterReply::anyRecord, SignIn::Required);
        // A lapsed sign-in is not accepted, yet the record is kept, and its NetworkType "PPPOE" is
        // still readable.
        QVERIFY(!lapsed.accepted());
        QVERIFY(lapsed.record);
        QCOMPARE(lapsed.record->NetworkType.text(), QString("PPPOE"));

        const auto missing = RouterReply::outcome<WlanSetResultModel>(HttpTool::parsedData(R"({"retWlanInfo":{}})"),
                                                                      &WlanSetResultModel::wlansetResult);
        QCOMPARE(kindName(missing.kind), QString("no record"));
        QVERIFY(!missing.record);

        // From wrapperOutcome, the record is the wrapper object itself. value("Clientlist")
        // returns the two entries as a JSON array.
        const auto devices = RouterReply::wrapperOutcome(
            HttpTool::parsedData(R"({"retClientInfo":{"ALREADYLOGIN":1,"Clientlist":[{"MAC":"AA"},{"MAC":"BB"}]}})"),
            "retClientInfo", SignIn::Required);
        QVERIFY(devices.accepted());
        QCOMPARE(devices.record->value("Clientlist").toArray().size(), 2);

        // transportFailure builds an outcome with no reply. It keeps the given error, and code 4
        // is read back through error.
        const auto timedOut = ReplyOutcome<WlanSetResultModel>::transportFailure(
            HttpTool::Error { 4, 0, QStringLiteral("Operation canceled") });
        QCOMPARE(kindName(timedOut.kind), QString("transport failure"));
        QVERIFY(!timedOut.record);
        QVERIFY(timedOut.error);
        QCOMPARE(timedOut.error->code, 4);
        // A reply the transport would not hand on ("error": 1, or nothing decodable) fails without an error.
        const auto unusable = ReplyOutcome<WlanSetResultModel>::transportFailure(std::nullopt);
        QCOMPARE(kindName(unusable.kind), QString("transport failure"));
        QVERIFY(!unusable.error);
    }

    void signInState_data()
    {
        QTest::addColumn<QByteArray>("wrapper");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("member");
        // Two columns are checked separately: whether the wrapper says signed in, and whether the
        // member is present at all. The two differ for null, 0 and 2.
        QTest::newRow("1") << QByteArray(R"({"ALREADYLOGIN":1})") << true << true;
        QTest::newRow("text 1") << QByteArray(R"({"ALREADYLOGIN":"1"})") << true << true;
        QTest::newRow("0") << QByteArray(R"({"ALREADYLOGIN":0})") << false << true;
        QTest::newRow("2") << QByteArray(R"({"ALREADYLOGIN":2})") << false << true;
        // A null value still counts as the member being present, but not as signed in.
        QTest::newRow("null") << QByteArray(R"({"ALREADYLOGIN":null})") << false << true;
        QTest::newRow("absent") << QByteArray(R"({"Clientlist":[]})") << false << false;
        // The key must match exactly: a lower-case "alreadylogin" is neither present nor signed
        // in.
        QTest::newRow("other case") << QByteArray(R"({"alreadylogin":1})") << false << false;
    }
    void signInState()
    {
        QFETCH(QByteArray, wrapper);
        QFETCH(bool, signedIn);
        QFETCH(bool, member);
        // Decoded straight with QJsonDocument, because isSignedIn and hasSignInMember take the
        // inner wrapper object, not a whole reply.
        const QJsonObject inner = QJsonDocument::fromJson(wrapper).object();
        QCOMPARE(RouterReply::isSignedIn(inner), signedIn);
        QCOMPARE(RouterReply::hasSignInMember(inner), member);
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestRouterReply)
#include "tst_router_reply.moc"
