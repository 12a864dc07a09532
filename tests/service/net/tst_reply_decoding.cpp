/*
 * Checks the HttpTool helpers that replies and addresses pass through. parsedData opens hex AES
 * envelopes or falls back to plain JSON, drops broken UTF-8, and repairs the sign-in reply only
 * while AppState's isGetLoginInterface flag is set. cleanUTF8 is also tested on its own.
 * getRouteURL picks the base address from the gateway source, a configured router address or the
 * remote address. The JSON text, device address and integer conversions are covered last. Each
 * data function gives one row per case, and its test function sets the shared state that row needs
 * before a single comparison.
 */
#include "TestEnvironment.h"
#include "platform/NetworkInfo.h"
#include "service/net/AESTool.h"
#include "service/net/HttpTool.h"
#include "service/records/AppState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// What every reply goes through before a caller sees it, and the router's base address.
class TestReplyDecoding : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A fresh environment for every row, because routeURL changes its settings and swaps the
        // NetworkInfo sources. The option values are passed as they stand.
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true });
        // parsedData and getRouteURL read flags from the shared AppState, so each row starts from
        // defaults rather than from whatever the previous row set.
        AppState::reset();
    }
    void cleanup()
    {
        // Reset again on the way out, so that a row's isRemote or login flag does not reach other
        // test classes run in the same process.
        AppState::reset();
        m_env.reset();
    }

    // Each row feeds the same bytes to parsedData with the login flag as given. Undefined is the
    // expected result whenever neither the envelope road nor the plain road yields a value.
    void parsedData_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("loginFlag");
        QTest::addColumn<QJsonValue>("expected");

        const QByteArray plain = R"({"retWlanInfo":{"SSID":"Vestaro","HAS5G":"1"}})";
        // Every enveloped row must open to exactly this object, so the plain and hex forms can be
        // compared against one value.
        const QJsonValue object = QJsonDocument::fromJson(plain).object();
        // printf '%s' '{"retWlanInfo":{"SSID":"Vestaro","HAS5G":"1"}}' | openssl enc -aes-128-ecb
        //   -K 5665737461726F526F75746572417070 -nosalt | xxd -p -u
        const QByteArray hex = "C92F1CBE8F74A9709B1E0A48148E5FCEB8417378A191916B3DA909F56FDB88294C7203A00B29F459"
                               "5980F549DE2F0194";
        // parsedData reports every kind of failure as Undefined rather than Null.
        const QJsonValue nothing(QJsonValue::Undefined);

        // The plain road: text that is not hex goes straight to the JSON parser.
        QTest::newRow("plain object") << plain << false << object;
        QTest::newRow("upper-case hex") << hex << false << object;
        // Hex digits are accepted in either case.
        QTest::newRow("lower-case hex") << hex.toLower() << false << object;
        // Blanks and CR/LF between hex digits are skipped before the bytes are decoded, so the
        // text can be split at any point, here at 16 and 48 characters.
        QTest::newRow("hex with blanks and line breaks") << hex.left(16) + " " + hex.mid(16, 32) + "\r\n" + hex.mid(48)
                + "\n" << false << object;
        // The text is read as hex first. "12" gives one byte, less than one 16-byte block, so
        // there is no envelope to open and the same text parses as the JSON number 12.
        QTest::newRow("hex of a partial block falls back to plain: a number")
            << QByteArray("12") << false << QJsonValue(12);
        // These 32 digits make one full block that decrypts but does not end in valid padding. The
        // fallback then parses the text itself, which is not JSON because it has letters and a
        // leading zero.
        QTest::newRow("hex with bad padding falls back to plain, which fails")
            << QByteArray("00112233445566778899AABBCCDDEEFF") << false << nothing;
        // printf '%s' 'not json' | openssl enc ... (as above)
        QTest::newRow("hex that opens to non-JSON")
            << QByteArray("F507ED6614E30C624103023B3A7E9117") << false << nothing;
        // printf '%s' '1' | openssl enc ...: a bare number inside the envelope is not an object
        QTest::newRow("hex that opens to a bare number")
            << QByteArray("4BC12A62D7B66D9D54812F07A3E67862") << false << nothing;
        // Compare with the enveloped bare number above: the plain road accepts any single JSON
        // value, not only an object.
        QTest::newRow("bare number 1 on the plain road") << QByteArray("1") << false << QJsonValue(1);
        QTest::newRow("bare text on the plain road") << QByteArray(" \"OK\" ") << false << QJsonValue("OK");
        QTest::newRow("array") << QByteArray("[1,\"a\"]") << false << QJsonValue(QJsonArray { 1, "a" });
        // Trailing content after the first value makes the whole reply fail instead of returning
        // the first value.
        QTest::newRow("two values are not one") << QByteArray("1,2") << false << nothing;
        QTest::newRow("empty") << QByteArray() << false << nothing;
        // An HTML page, of the kind a sign-in portal serves in place of the router, gives
        // Undefined rather than an error object.
        QTest::newRow("captive portal page") << QByteArray("<html><body>Sign in</body></html>") << false << nothing;
        // Broken bytes are removed before parsing, as cleanUTF8 does. The stray 0xFF 0xFE after é
        // disappear, and the truncated three-byte start 0xE2 0x82 leaves an empty string.
        QTest::newRow("invalid UTF-8 inside valid JSON")
            << QByteArray("{\"SSID\":\"Caf\xc3\xa9\xff\xfe\",\"A\":\"\xe2\x82\"}") << false
            << QJsonValue(QJsonObject { { "SSID", QString::fromUtf8("Café") }, { "A", "" } });

        // Tabs and unquoted member names such as MAC and MODEL make this invalid JSON. Only the
        // repair step can read it.
        const QByteArray signIn = "{\"retLoginstatus\":{\t\"LOGINSTATUS\":0,\tMAC:\"C8:3A:35:00:00:01\",\tMODEL:"
                                  "\"V6\",\tUSERNAME:\"admin\",\tPASSWORD:\"YWRtaW4=\"}}";
        const QJsonValue repaired = QJsonObject { { "retLoginstatus",
                                                    QJsonObject { { "LOGINSTATUS", 0 },
                                                                  { "MAC", "C8:3A:35:00:00:01" },
                                                                  { "MODEL", "V6" },
                                                                  { "USERNAME", "admin" },
                                                                  { "PASSWORD", "YWRtaW4=" } } } };
        // The repair depends only on the shared flag, not on which page the reply came from.
        QTest::newRow("sign-in reply repaired while the flag is set") << signIn << true << repaired;
        QTest::newRow("sign-in reply unreadable once the flag is cleared") << signIn << false << nothing;
    }
    void parsedData()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, loginFlag);
        QFETCH(QJsonValue, expected);
        // parsedData reads the flag from shared state rather than taking it as an argument, so it
        // is set here before the call.
        AppState::shared().routerStatus.isGetLoginInterface = loginFlag;
        QCOMPARE(HttpTool::parsedData(reply), expected);
    }

    // Each row pairs raw bytes with what cleanUTF8 must keep: valid sequences stay intact and
    // every byte of an invalid one is dropped.
    void cleanUTF8_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");
        // One-, two-, three- and four-byte sequences side by side, all kept.
        QTest::newRow("valid text stays") << QByteArray("a\xc3\xa9\xe5\xae\xb6\xf0\x9f\x98\x80z")
                                          << QByteArray("a\xc3\xa9\xe5\xae\xb6\xf0\x9f\x98\x80z");
        QTest::newRow("stray continuation byte") << QByteArray("a\x80z") << QByteArray("az");
        QTest::newRow("truncated sequence before ASCII") << QByteArray("a\xe2\x82z") << QByteArray("az");
        // A four-byte start cut off after three bytes at the end of the input is removed entirely.
        QTest::newRow("truncated at the end") << QByteArray("a\xf0\x9f\x98") << QByteArray("a");
        // C0 AF would decode to '/' in two bytes, but the shortest form is required, so both bytes
        // go.
        QTest::newRow("overlong slash") << QByteArray("a\xc0\xafz") << QByteArray("az");
        // ED A0 80 would encode U+D800, a surrogate, which UTF-8 may not carry.
        QTest::newRow("encoded surrogate") << QByteArray("a\xed\xa0\x80z") << QByteArray("az");
        // F4 90 80 80 would decode above U+10FFFF, the last code point.
        QTest::newRow("above U+10FFFF") << QByteArray("a\xf4\x90\x80\x80z") << QByteArray("az");
        // The explicit length is needed because the char-pointer constructor stops at the first
        // NUL.
        QTest::newRow("NUL is valid") << QByteArray("a\0z", 3) << QByteArray("a\0z", 3);
        // Long ASCII runs are scanned a word at a time: bad bytes at a run's either end and inside one.
        QTest::newRow("bad byte after a long ASCII run")
            << QByteArray("{\"DeviceName\":\"\xff\"}") << QByteArray("{\"DeviceName\":\"\"}");
        // 16 ASCII bytes, a lone 0xFE (dropped), a valid three-byte character (kept), a stray
        // continuation 0x80 (dropped), 16 more ASCII bytes, then a lone 0xC3 cut off at the end
        // (dropped).
        QTest::newRow("bad bytes between long runs")
            << QByteArray("0123456789abcdef\xfe\xe5\xae\xb6\x80ghijklmnopqrstuv\xc3")
            << QByteArray("0123456789abcdef\xe5\xae\xb6ghijklmnopqrstuv");
        // The literal is split because a hex escape consumes every following hex digit, so
        // "\xa9890123" would form one oversized escape. The é sits at offsets 7–8 and the
        // three-byte character at 15–17, each straddling an 8-byte word edge.
        QTest::newRow("valid text across word edges") << QByteArray("1234567\xc3\xa9"
                                                                    "890123\xe5\xae\xb6")
                                                      << QByteArray("1234567\xc3\xa9"
                                                                    "890123\xe5\xae\xb6");
    }
    void cleanUTF8()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        QCOMPARE(HttpTool::cleanUTF8(input), expected);
    }

    // Each row sets the gateway source, the configured router address, the remote flag and the
    // remote address, then asks for the same page. An empty expected URL means there is nowhere to
    // send the request.
    void routeURL_data()
    {
        QTest::addColumn<QString>("gateway");
        QTest::addColumn<QString>("routerAddress");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<std::optional<QString>>("remoteIp");
        QTest::addColumn<QString>("expected");
        const std::optional<QString> none;
        // A gateway is kept only when it contains 192.168. Any other gateway, or none, is replaced
        // by the built-in default address.
        QTest::newRow("192.168 gateway kept") << "192.168.1.1"
                                              << "" << false << none << "http://192.168.1.1/wirelesssetup.asp?";
        QTest::newRow("other gateway replaced") << "10.0.0.138"
                                                << "" << false << none << "http://192.168.2.1/wirelesssetup.asp?";
        // The check looks for 192.168 anywhere in the text, so this 10.x address is kept as well.
        QTest::newRow("containment, not prefix") << "10.192.168.1"
                                                 << "" << false << none << "http://10.192.168.1/wirelesssetup.asp?";
        QTest::newRow("no gateway") << ""
                                    << "" << false << none << "http://192.168.2.1/wirelesssetup.asp?";
        // A non-empty configured address is used as the host, port included, even when the gateway
        // would qualify. An empty value leaves the gateway rule in charge.
        QTest::newRow("configured router address wins over the gateway")
            << "192.168.1.1"
            << "127.0.0.1:8080" << false << none << "http://127.0.0.1:8080/wirelesssetup.asp?";
        QTest::newRow("remote address with port")
            << "192.168.1.1"
            << "127.0.0.1:8080" << true << std::optional<QString>("203.0.113.7:8181")
            << "http://203.0.113.7:8181/wirelesssetup.asp?";
        // The page name is appended directly after the remote text, with no slash added, so an
        // address ending in "url=" carries the page as that parameter's value.
        QTest::newRow("relay prefix: page right behind url=")
            << "192.168.1.1"
            << "" << true
            << std::optional<QString>("relay.example:8800/VestaroAppServer/router/app/transfer?mac=C8:3A&url=")
            << "http://relay.example:8800/VestaroAppServer/router/app/transfer?mac=C8:3A&url=wirelesssetup.asp?";
        // Nowhere to send it: the request layer fails it without sending.
        QTest::newRow("remote without an address") << "192.168.1.1"
                                                   << "" << true << none << "";
        // An address made only of blanks counts as missing.
        QTest::newRow("remote with a blank address") << "192.168.1.1"
                                                     << "" << true << std::optional<QString>(" ") << "";
    }
    void routeURL()
    {
        QFETCH(QString, gateway);
        QFETCH(QString, routerAddress);
        QFETCH(bool, remote);
        QFETCH(std::optional<QString>, remoteIp);
        QFETCH(QString, expected);
        // The lambda captures the gateway by value because it outlives this row's local.
        NetworkInfo::setDefaultGatewaySource([gateway] { return gateway; });
        // Set on every row, an empty value included, so a previous row's address cannot linger.
        m_env->setEnv("VESTARO_ROUTER_ADDRESS", routerAddress.toUtf8());
        AppState::shared().routerStatus.isRemote = remote;
        // A nullopt clears any remote address left over, although init already reset AppState.
        AppState::shared().routerStatus.routerRemoteIp = remoteIp;
        QCOMPARE(HttpTool::getRouteURL("wirelesssetup.asp?"), expected);
    }

    void deviceAddress()
    {
        NetworkInfo::setOwnAddressSource([] { return QStringLiteral("192.168.1.23"); });
        QCOMPARE(HttpTool::deviceIPAdress(), QString("192.168.1.23"));
        // With no address available, deviceIPAdress returns a fixed error message rather than an
        // empty string, so callers must compare against that text.
        NetworkInfo::setOwnAddressSource([] { return QString(); });
        QCOMPARE(HttpTool::deviceIPAdress(), QString("an error occurred when obtaining ip address"));
    }

    void jsonTextConversions()
    {
        // nsstringToObject yields an object or Undefined. Both a missing string and valid JSON
        // that is not an object give Undefined.
        QCOMPARE(HttpTool::nsstringToObject(std::nullopt), QJsonValue(QJsonValue::Undefined));
        QCOMPARE(HttpTool::nsstringToObject(QString("1")), QJsonValue(QJsonValue::Undefined));
        QCOMPARE(HttpTool::nsstringToObject(QString(R"({"tag":"2"})")), QJsonValue(QJsonObject { { "tag", "2" } }));
        // A bare string cannot be turned into JSON text, so the result is nullopt.
        QCOMPARE(HttpTool::objectToJsonString(QJsonValue("text")), std::nullopt);
        // postQuestByParam returns the parameters as JSON text encrypted to hex. Decrypting that
        // text and parsing it must give back the same object.
        const auto hex = HttpTool::postQuestByParam(QJsonObject { { "a", 1 } });
        QVERIFY(hex);
        QCOMPARE(HttpTool::nsstringToObject(AESTool::AES128DecryptWithContent(*hex)),
                 QJsonValue(QJsonObject { { "a", 1 } }));
    }

    // integerValue never fails: anything it cannot read becomes 0.
    void integerValue_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << qint64(0);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << qint64(0);
        QTest::newRow("number") << QJsonValue(1) << qint64(1);
        // 1.9 becomes 1: the fraction is cut off, not rounded.
        QTest::newRow("fraction truncated") << QJsonValue(1.9) << qint64(1);
        QTest::newRow("true") << QJsonValue(true) << qint64(1);
        // Leading blanks are skipped and the digits are read. In the next row, reading stops at
        // the first non-digit, so "12abc" gives 12.
        QTest::newRow("text") << QJsonValue(" 1") << qint64(1);
        QTest::newRow("text with tail") << QJsonValue("12abc") << qint64(12);
        QTest::newRow("negative text") << QJsonValue("-3") << qint64(-3);
        QTest::newRow("not a number") << QJsonValue("abc") << qint64(0);
        // A value beyond the 64-bit range is clamped to LLONG_MAX instead of wrapping or becoming
        // 0.
        QTest::newRow("huge text saturates") << QJsonValue("99999999999999999999") << qint64(LLONG_MAX);
    }
    void integerValue()
    {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, expected);
        QCOMPARE(HttpTool::integerValue(value), expected);
    }

private:
    // Rebuilt in init and dropped in cleanup, so every row runs against its own environment.
    std::unique_ptr<TestEnvironment> m_env;
};

// No GUI is needed; the tests need only an event loop for networking.
QTEST_GUILESS_MAIN(TestReplyDecoding)
#include "tst_reply_decoding.moc"
