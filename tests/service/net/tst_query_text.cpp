/*
 * Most tests compare strings from NetWorkManage and HttpTool directly. Only
 * requestsLogNoSecretValue sends real requests, and it replaces init's environment with one whose
 * emulator answers them. The log checks go through captureLog, which routes every Qt message into
 * a static list while one function runs, then puts the earlier handler back.
 */
#include "TestEnvironment.h"
#include "service/net/HttpTool.h"
#include "service/net/NetWorkManage.h"

#include <QtTest>

// The query text every request carries: action, pairs, encoding of values, fixed-order queries, the
// envelope forms and what of it reaches the log.
class TestQueryText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true }); }
    void cleanup() { m_env.reset(); }

    // Each row holds an optional action and an optional dictionary. An absent dictionary adds
    // nothing, an empty one still adds the &, and with both absent there is no query at all.
    void appAction_data()
    {
        QTest::addColumn<std::optional<QString>>("action");
        QTest::addColumn<std::optional<QueryParams>>("params");
        QTest::addColumn<std::optional<QString>>("expected");
        const std::optional<QString> get = QStringLiteral("action=get");
        QTest::newRow("action alone") << get << std::optional<QueryParams>() << get;
        QTest::newRow("empty dictionary: lone &")
            << get << std::optional(QueryParams {}) << std::optional<QString>("action=get&");
        QTest::newRow("nothing at all") << std::optional<QString>() << std::optional<QueryParams>()
                                        << std::optional<QString>();
        QTest::newRow("one pair, no action")
            << std::optional<QString>() << std::optional(QueryParams { { "username", "admin" } })
            << std::optional<QString>("username=admin");
        QTest::newRow("insertion order, no trailing &")
            << std::optional<QString>("action=set")
            << std::optional(QueryParams { { "STATUS", "ON" }, { "SSID", "Home" }, { "PASSWORD", "12345678" } })
            << std::optional<QString>("action=set&STATUS=ON&SSID=Home&PASSWORD=12345678");
        // Keys and the action pass unescaped, while each value is percent-encoded, a space as %20
        // and + as %2B.
        QTest::newRow("keys and action as they are, values escaped")
            << std::optional<QString>("ACTION=ADD")
            << std::optional(QueryParams { { "SSID", "a&b=c#d+e f" }, { "MACADDR", "AA:BB" } })
            << std::optional<QString>("ACTION=ADD&SSID=a%26b%3Dc%23d%2Be%20f&MACADDR=AA%3ABB");
        // Values are encoded as UTF-8 bytes, so one CJK character becomes three escapes, and ~ is
        // escaped too.
        QTest::newRow("non-ASCII value as UTF-8 bytes")
            << std::optional<QString>() << std::optional(QueryParams { { "SSID", QString::fromUtf8("家~") } })
            << std::optional<QString>("SSID=%E5%AE%B6%7E");
    }
    void appAction()
    {
        QFETCH(std::optional<QString>, action);
        QFETCH(std::optional<QueryParams>, params);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(NetWorkManage::appAction(action, params), expected);
    }

    void encodeValueKeepsOnlyUnreservedCharacters()
    {
        QCOMPARE(HttpTool::encodeValue("AZaz09-_."), QString("AZaz09-_."));
        // Even ~ and % are escaped; only letters, digits, - _ and . pass through as they are.
        QCOMPARE(HttpTool::encodeValue("~!*'();:@$,/?%"), QString("%7E%21%2A%27%28%29%3B%3A%40%24%2C%2F%3F%25"));
    }

    void numbersAndReplacedKeys()
    {
        QueryParams params { { "Num", "1" }, { "Day", "1111100" } };
        params.insert("Num", qint64(7)); // keeps its place
        params.insert("DownMax", qint64(-20));
        // Numbers are written in decimal, with a minus sign where negative. An empty dictionary
        // yields an empty string with no stray &.
        QCOMPARE(HttpTool::describeDictionary(params), QString("Num=7&Day=1111100&DownMax=-20"));
        QCOMPARE(HttpTool::describeDictionary({}), QString());
    }

    void fixedOrderQueries_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QueryParams>("params");
        QTest::addColumn<QString>("expected");
        // Each builder writes its own keys in a fixed order, whatever the insertion order, and
        // drops keys it does not know. A missing key is written as the literal (null), and the
        // edit query's action is set, not edit.
        QTest::newRow("channels, parameters in another order, extra key dropped")
            << "channel"
            << QueryParams { { "INIC_CHANNEL", "36" },
                             { "extra", "x" },
                             { "STATUS_5G", "ON" },
                             { "CHANNEL", "6" },
                             { "STATUS", "ON" } }
            << "action=set&STATUS=ON&CHANNEL=6&STATUS_5G=ON&INIC_CHANNEL=36";
        QTest::newRow("channels, 5 GHz radio off")
            << "channel" << QueryParams { { "STATUS", "ON" }, { "CHANNEL", "0" } }
            << "action=set&STATUS=ON&CHANNEL=0&STATUS_5G=(null)&INIC_CHANNEL=(null)";
        QTest::newRow("power-save add") << "add"
                                        << QueryParams { { "Wlanstatus", "OFF" },
                                                         { "EndTime", "0700" },
                                                         { "StartTime", "2300" },
                                                         { "Day", "1111100" } }
                                        << "action=add&Day=1111100&StartTime=2300&EndTime=0700&Wlanstatus=OFF";
        QTest::newRow("power-save edit, value escaped")
            << "edit"
            << QueryParams { { "Num", "1,2" }, { "Day", "0000011" }, { "StartTime", "0000" }, { "EndTime", "2359" } }
            << "action=set&Num=1%2C2&Day=0000011&StartTime=0000&EndTime=2359&Wlanstatus=(null)";
    }
    void fixedOrderQueries()
    {
        QFETCH(QString, kind);
        QFETCH(QueryParams, params);
        QFETCH(QString, expected);
        // kind chooses the builder; anything other than channel or add goes to the edit one.
        const QString query = kind == "channel" ? NetWorkManage::setWirelessChannelQuery(params)
            : kind == "add"                     ? NetWorkManage::addPowerSaveQuery(params)
                                                : NetWorkManage::editPowerSaveQuery(params);
        QCOMPARE(query, expected);
    }

    void envelopeForms()
    {
        const QString url = "http://127.0.0.1:1/wirelesssetup.asp?";
        QCOMPARE(HttpTool::getQuestByUrl(url, QString("action=get"), false), url + "action=get");
        // Same text, same hex: no IV, no salt.
        const QString enveloped = HttpTool::getQuestByUrl(url, QString("action=get&SSID="), true);
        QCOMPARE(enveloped, url + "content=51F2C4DCE0C773F3E7CBED6AAEAD82C39764FD910D34C983F263EA984F195A4C");
        // With no query, the envelope is 32 hex digits, the same as the last 32 of the envelope
        // above.
        QCOMPARE(HttpTool::getQuestByUrl(url, std::nullopt, true), url + "content=9764FD910D34C983F263EA984F195A4C");
    }

    void secretValuesNeverReachTheLog_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("secret");
        // The secret keys span Psw, Pwd and Password in mixed spellings, plus the two code keys;
        // vercode is not among them and stays visible.
        for (const char* key : { "PASSWORD", "PASSWORD_5G", "loginPsw", "newPsw", "oldPassword", "WPA_Password",
                                 "PPPOEPassword", "Password2.4G", "routerPwd", "verificationCode", "activeCode" })
            QTest::newRow(key) << QString(key) << true;
        for (const char* key : { "SSID", "username", "vercode", "MAC" })
            QTest::newRow(key) << QString(key) << false;
    }
    void secretValuesNeverReachTheLog()
    {
        QFETCH(QString, key);
        QFETCH(bool, secret);
        const QString value = "Sesame-4711";
        // describeDictionary logs one line per pair and keeps the key and its label even when the
        // value is hidden.
        const QStringList log = captureLog([&] { HttpTool::describeDictionary({ { key, value } }); });
        QCOMPARE(log.size(), 1);
        QVERIFY(log.first().startsWith("Key: " + key + " for value: "));
        QCOMPARE(log.first().contains(value), !secret);
    }

    void requestsLogNoSecretValue()
    {
        // Through the whole road: a form POST and an enveloped GET, with the emulator answering.
        TestEnvironment::Options options { true, false };
        // Replaces init's environment with one built with the options the request tests use, whose
        // emulator answers the requests below.
        m_env = std::make_unique<TestEnvironment>(options);
        const QString base = "http://" + m_env->emulatorAddress() + "/";
        const QueryParams params { { "PASSWORD", "Wifi-Secret-1" },
                                   { "loginPsw", "Q2umsPSlM1WsvhJ0" },
                                   { "SSID", "Home" } };
        // Shared with the callbacks: after a failed wait they may still run once this function is gone.
        auto done = std::make_shared<int>(0);
        // The wait runs inside captureLog, so lines logged while the replies arrive are captured
        // too.
        const QStringList log = captureLog([&] {
            HttpTool::postWithURL(
                base + "login/login", params, [done](const QJsonValue&) { ++*done; },
                [done](const std::optional<HttpTool::Error>&) { ++*done; });
            HttpTool::getWithURL(
                HttpTool::getQuestByUrl(base + "wirelesssetup.asp?", NetWorkManage::appAction("action=set", params),
                                        true),
                false, [done](const QJsonValue&) { ++*done; },
                [done](const std::optional<HttpTool::Error>&) { ++*done; });
            // Both callbacks of both requests count into done, so 2 means each request ended one
            // way or the other.
            QTRY_COMPARE_WITH_TIMEOUT(*done, 2, 10000);
        });
        QVERIFY(!log.isEmpty());
        for (const QString& line : log) {
            QVERIFY2(!line.contains("Wifi-Secret-1") && !line.contains("Q2umsPSlM1WsvhJ0"), qPrintable(line));
        }
        // A non-secret value must still reach the log, so the check above cannot pass merely
        // because no pairs were logged.
        QVERIFY(log.join('\n').contains("Key: SSID for value: Home"));
    }

private:
    // Static because the handler passed to qInstallMessageHandler is a capture-less lambda turned
    // into a plain function pointer, and such a handler can only reach storage like this.
    static QStringList& captured()
    {
        static QStringList lines;
        return lines;
    }
    template<typename Fn> QStringList captureLog(Fn fn)
    {
        captured().clear();
        // Collects every message's text, whatever its type, replacing the handler in place until
        // fn returns.
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { captured().append(text); });
        fn();
        // Still reached when a QTRY inside fn fails, since that macro only returns from fn itself.
        qInstallMessageHandler(previous);
        // Returns a copy, so the next capture's clear() leaves this result alone.
        return captured();
    }

    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(TestQueryText)
#include "tst_query_text.moc"
