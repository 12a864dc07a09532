/*
 * Drives HttpTool's untimed GET, its timed GET and its form POST against the emulator inside a
 * TestEnvironment, and records through RequestOutcome which callback ran and with what value or
 * error. Each test first gives the emulator a handler, a fault or an envelope setting. It then
 * issues one request inside recordRequest and compares the recorded kinds. Where the wire matters,
 * it also reads the emulator's request log to see what was actually sent. init builds a fresh
 * environment and resets AppState before each test, and cleanup drops both again, so no handler,
 * fault or log carries over.
 */
#include "RequestOutcome.h"
#include "TestEnvironment.h"
#include "platform/NetworkInfo.h"
#include "service/net/AESTool.h"
#include "service/net/HttpTool.h"
#include "service/net/NetWorkManage.h"
#include "service/records/AppState.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QtTest>

// Registered so Fault values can sit in a QTest data column in transportFailures_data.
Q_DECLARE_METATYPE(EmulatorServer::Fault)

// The three request calls against the emulator: when success and when failure is called, and with what.
class TestHttpRequests : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { true, false });
        // Reset on both sides of each test, so no test sees AppState as an earlier one left it.
        AppState::reset();
    }
    void cleanup()
    {
        m_env.reset();
        AppState::reset();
    }

    // Each row pairs a reply body with the outcome of the untimed GET and of the timed GET, and
    // the same body can land differently. For example, {"error":1} fails the untimed call yet
    // succeeds on the timed one. The HTML page fails the untimed call but hands the timed one an
    // undefined value.
    void replyOutcomes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("untimed");
        QTest::addColumn<QString>("timed");
        // "success" / "nothing" (success with an undecodable reply) / "failure" (failure with no error)
        QTest::newRow("plain object") << QByteArray(R"({"retX":{"A":1}})") << "success"
                                      << "success";
        QTest::newRow("error 1") << QByteArray(R"({"error":1})") << "failure"
                                 << "success";
        QTest::newRow("error text 1") << QByteArray(R"({"error":"1"})") << "failure"
                                      << "success";
        QTest::newRow("error 0") << QByteArray(R"({"error":0})") << "success"
                                 << "success";
        // A bare 1 is no object with an error key, so both calls succeed with it.
        QTest::newRow("bare number 1") << QByteArray("1") << "success"
                                       << "success";
        QTest::newRow("not decodable") << QByteArray("<html>portal</html>") << "failure"
                                       << "nothing";
    }
    void replyOutcomes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, untimed);
        QFETCH(QString, timed);
        // Captures body by value, so the handler stays valid for as long as the emulator holds it.
        m_env->emulator().setHandler("probe.asp", [body](const EmulatorServer::Request&) {
            return EmulatorServer::Reply { 200, body, "application/octet-stream" };
        });
        const QString url = "http://" + m_env->emulatorAddress() + "/probe.asp?action=get";
        // The success value is checked against HttpTool's own parse of the same body, so this test
        // pins which callback runs and what it is handed, not the parser.
        const QJsonValue expected = HttpTool::parsedData(body);

        RequestOutcome a = recordRequest([&](auto ok, auto fail) { HttpTool::getWithURL(url, false, ok, fail); });
        // kinds() has one entry per callback run, so a one-element list also proves that only one
        // callback fired. A failing untimed call is handed an empty optional rather than an error.
        QCOMPARE(a.kinds(), QStringList { untimed == "success" ? "success" : "failure" });
        if (untimed == "success")
            QCOMPARE(a.values.first(), expected);
        else
            QVERIFY(!a.errors.first().has_value());

        // The timed overload, given 5 in its extra argument, reports success in every row: an
        // answered request never fails it, and an undecodable body arrives as an undefined value.
        RequestOutcome b = recordRequest([&](auto ok, auto fail) { HttpTool::getWithURL(url, false, 5, ok, fail); });
        QCOMPARE(b.kinds(), QStringList { "success" });
        QCOMPARE(b.values.first(), timed == "nothing" ? QJsonValue(QJsonValue::Undefined) : expected);
    }

    void envelopedReplyIsOpened()
    {
        // The emulator wraps its replies for this page, so a non-empty SSID can only be read if
        // getWithURL opened the envelope before parsing.
        m_env->emulator().setEnvelopedReplies("wirelesssetup.asp", true);
        const QString url
            = HttpTool::getQuestByUrl(HttpTool::getRouteURL("wirelesssetup.asp?"), QString("action=get"), true);
        RequestOutcome r = recordRequest([&](auto ok, auto fail) { HttpTool::getWithURL(url, false, ok, fail); });
        QCOMPARE(r.kinds(), QStringList { "success" });
        QVERIFY(!r.values.first()["retWlanInfo"]["SSID"].toString().isEmpty());
        // The log records both that the query came enveloped and the plain query the emulator
        // recovered from it.
        const auto log = m_env->emulator().requestsFor("wirelesssetup.asp");
        QCOMPARE(log.size(), 1);
        QVERIFY(log.first().enveloped);
        QCOMPARE(log.first().plainQuery, QByteArray("action=get"));
    }

    void valuesArriveAsTyped_data()
    {
        QTest::addColumn<bool>("encrypt");
        QTest::newRow("plain query") << false;
        QTest::newRow("enveloped query") << true;
    }
    void valuesArriveAsTyped()
    {
        QFETCH(bool, encrypt);
        // The values hold &, =, #, +, ~, a space, a literal %20 and a non-ASCII character, each of
        // which a query can mangle. The emulator's decoded pairs must equal them exactly, in the
        // plain form and in the enveloped one.
        const QString ssid = QString::fromUtf8("Tom & Jerry=#1 +~ 家");
        const QString password = "p%20a&ss=word#";
        const QString url = HttpTool::getQuestByUrl(
            HttpTool::getRouteURL("wirelesssetup.asp?"),
            NetWorkManage::appAction("action=set", QueryParams { { "SSID", ssid }, { "PASSWORD", password } }),
            encrypt);
        RequestOutcome r = recordRequest([&](auto ok, auto fail) { HttpTool::getWithURL(url, false, ok, fail); });
        QCOMPARE(r.kinds(), QStringList { "success" }); // refused for want of an admin sign-in, but answered
        const auto log = m_env->emulator().requestsFor("wirelesssetup.asp");
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().enveloped, encrypt);
        // pairs() lists the decoded query in order, so this also checks that appAction puts the
        // action first and keeps the insertion order of the rest.
        QCOMPARE(log.first().pairs(),
                 (QList<QPair<QString, QString>> { { "action", "set" }, { "SSID", ssid }, { "PASSWORD", password } }));
    }

    void postBodyIsTheEnvelopeAlone()
    {
        m_env->emulator().setHandler(
            "VT_Cloud_Encryption/login/modifyAccountDetails", [](const EmulatorServer::Request&) {
                return EmulatorServer::Reply { 200, R"({"retLogin":{"status":0}})", "text/html" };
            });
        // The whole POST body must be content= followed by the AES envelope of
        // describeDictionary's text, with nothing in the query. The emulator's decoded username
        // then proves that the envelope opens back to the non-ASCII value.
        const QueryParams params { { "loginAccount", "13800000000" }, { "username", QString::fromUtf8("小明 & co") } };
        const QString url = "http://" + m_env->emulatorAddress() + "/VT_Cloud_Encryption/login/modifyAccountDetails?";
        RequestOutcome r = recordRequest([&](auto ok, auto fail) { HttpTool::postWithURL(url, params, ok, fail); });
        QCOMPARE(r.kinds(), QStringList { "success" });

        const auto log = m_env->emulator().requestLog();
        QCOMPARE(log.size(), 1);
        const EmulatorServer::Request& sent = log.first();
        QCOMPARE(sent.method, QString("POST"));
        QCOMPARE(sent.query, QByteArray()); // the path's "?" carries nothing
        const QString pairs = HttpTool::describeDictionary(params);
        // Comparing against AESTool's own output works because equal text gives an equal envelope,
        // as envelopeForms in tst_query_text pins.
        QCOMPARE(sent.body, "content=" + AESTool::AES128EncryptWithContent(pairs)->toLatin1());
        QCOMPARE(sent.value("username"), std::optional<QString>(QString::fromUtf8("小明 & co")));
    }

    // The untimed GET fails on this kind of body in replyOutcomes, but the POST hands it to
    // success as an undefined value.
    void postPassesAnUndecodableReplyToSuccess()
    {
        m_env->emulator().setHandler("login/logout", [](const EmulatorServer::Request&) {
            return EmulatorServer::Reply { 200, "Service Unavailable", "text/html" };
        });
        RequestOutcome r = recordRequest([&](auto ok, auto fail) {
            HttpTool::postWithURL("http://" + m_env->emulatorAddress() + "/login/logout", { { "ownMac", "x" } }, ok,
                                  fail);
        });
        QCOMPARE(r.kinds(), QStringList { "success" });
        QVERIFY(r.values.first().isUndefined());
    }

    // Each call form meets an HTTP 500 with a body and a closed connection; only the timed form
    // also meets a delay it cannot wait out. The status column is 500, 200 or 0, and 200 means the
    // status is not checked.
    void transportFailures_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<EmulatorServer::Fault>("fault");
        QTest::addColumn<int>("httpStatus");
        for (const char* call : { "get", "timed", "post" }) {
            QTest::addRow("%s: HTTP 500", call)
                << call << EmulatorServer::Fault { 0, 500, QByteArray("{}"), false } << 500;
            QTest::addRow("%s: closed connection", call)
                << call << EmulatorServer::Fault { 0, 0, std::nullopt, true } << 200;
        }
        QTest::addRow("timed: slower than its time-out")
            << "timed" << EmulatorServer::Fault { 3000, 0, std::nullopt, false } << 0;
    }
    void transportFailures()
    {
        QFETCH(QString, call);
        QFETCH(EmulatorServer::Fault, fault);
        QFETCH(int, httpStatus);
        m_env->emulator().setFault("wirelesssetup.asp", fault);
        const QString url = HttpTool::getRouteURL("wirelesssetup.asp?") + "action=set&PASSWORD=Secret-9";
        RequestOutcome r = recordRequest([&](auto ok, auto fail) {
            if (call == "get")
                HttpTool::getWithURL(url, false, ok, fail);
            else if (call == "timed")
                HttpTool::getWithURL(url, false, 1, ok, fail);
            else
                HttpTool::postWithURL(url, { { "PASSWORD", "Secret-9" } }, ok, fail);
        });
        QCOMPARE(r.kinds(), QStringList { "failure" });
        const auto error = r.errors.first();
        QVERIFY(error.has_value());
        QVERIFY(error->code != QNetworkReply::NoError);
        // Closed-connection rows carry 200 and skip this check; the others must report exactly
        // 500, or 0 for the time-out row.
        if (httpStatus != 200)
            QCOMPARE(error->httpStatus, httpStatus);
        // The password travels in the URL, and for POST in the params as well; no row's error
        // message may echo it.
        QVERIFY2(!error->message.contains("Secret-9"), qPrintable(error->message));
    }

    void refusedDestination()
    {
        // Loopback-only: a private-range router address fails before anything is sent.
        m_env->setEnv("VESTARO_ROUTER_ADDRESS", "");
        // Fixes the gateway lookup, so the router address comes from this source and not from the
        // machine running the test.
        NetworkInfo::setDefaultGatewaySource([] { return QStringLiteral("192.168.1.1"); });
        RequestOutcome r = recordRequest([&](auto ok, auto fail) {
            HttpTool::getWithURL(HttpTool::getRouteURL("wirelesssetup.asp?") + "action=get", false, ok, fail);
        });
        // A refused destination still ends in one failure call that carries an error, not in
        // silence.
        QCOMPARE(r.kinds(), QStringList { "failure" });
        QVERIFY(r.errors.first().has_value());
    }

private:
    // Rebuilt by init and dropped by cleanup, so every test gets its own environment.
    std::unique_ptr<TestEnvironment> m_env;
};

// No GUI is needed, only an event loop for the network replies.
QTEST_GUILESS_MAIN(TestHttpRequests)
#include "tst_http_requests.moc"
