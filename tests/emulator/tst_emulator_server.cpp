/*
 * Drives the emulator server over loopback with real Qt network requests and checks both what it
 * records and what it answers. Each test gets a fresh TestEnvironment from init and loses it in
 * cleanup, so the log, faults, log limit and reply switches set in one test never reach the next.
 * The send helper builds a request against the emulator's address, waits for it to finish and
 * returns the network error, HTTP status and body. Tests then read the emulator's request log,
 * whose entries hold the method, raw target, decoded path, raw query, body and, when a content
 * envelope opens, the plain query. Faults, log limits and envelope switches are set on the
 * emulator before the requests they should affect.
 */
#include "TestEnvironment.h"
#include "emulator/EmulatorEnvelope.h"
#include "platform/GuardedNetworkAccessManager.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

// The emulator as the app sees it: real QNetworkAccessManager requests on loopback.
class TestEmulatorServer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { true, false }); }
    void cleanup() { m_env.reset(); }

    void logsMethodPathRawQueryAndBody()
    {
        // The ampersand is sent percent-encoded so SSID stays one pair; a raw & would split it
        // into SSID=a and a key b.
        send("GET", "/wirelesssetup.asp?action=get&SSID=a%26b");
        send("POST", "/VT_Cloud_Encryption/login/userLogin", "content=ABCDEF");
        const auto log = m_env->emulator().requestLog();
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0].method, QString("GET"));
        QCOMPARE(log[0].path, QString("/wirelesssetup.asp"));
        // The logged query keeps the %26 as sent, while value() below decodes it to a&b.
        QCOMPARE(log[0].query, QByteArray("action=get&SSID=a%26b"));
        QCOMPARE(log[1].method, QString("POST"));
        QCOMPARE(log[1].body, QByteArray("content=ABCDEF"));
        // The fragment with its trailing ? appears only in the GET's target, so only one of the
        // two requests matches.
        QCOMPARE(m_env->emulator().requestsFor("wirelesssetup.asp?").size(), 1);
        QCOMPARE(log[0].value("SSID"), std::optional<QString>("a&b"));
        // A key absent from the query gives nullopt, not an empty string.
        QCOMPARE(log[0].value("PASSWORD"), std::nullopt);
        // value() also reads form pairs from a POST body, not only from the query.
        QCOMPARE(log[1].value("content"), std::optional<QString>("ABCDEF"));
    }

    // The target reaches the log as the client sent it; only the path is decoded.
    void keepsTheTargetAsSent_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("query");
        // Only the first question mark splits path from query; the second one stays inside the
        // query bytes.
        QTest::newRow("a second question mark") << "/a/transfer?mac=02:5A&url=page.asp?action=get&x=1"
                                                << "/a/transfer" << QByteArray("mac=02:5A&url=page.asp?action=get&x=1");
        // A bare trailing question mark yields an empty query.
        QTest::newRow("empty query") << "/device/add?"
                                     << "/device/add" << QByteArray();
        // The path is percent-decoded to a space while the query keeps its %26.
        QTest::newRow("encoded path") << "/old%20pages/setup.asp?SSID=a%26b"
                                      << "/old pages/setup.asp" << QByteArray("SSID=a%26b");
    }
    void keepsTheTargetAsSent()
    {
        QFETCH(QString, target);
        QFETCH(QString, path);
        QFETCH(QByteArray, query);
        send("GET", target);
        const auto log = m_env->emulator().requestLog();
        QCOMPARE(log.size(), 1);
        // The target is compared as the UTF-8 bytes of the string that was sent.
        QCOMPARE(log[0].target, target.toUtf8());
        QCOMPARE(log[0].path, path);
        QCOMPARE(log[0].query, query);
    }

    // limitFirst applies before the requests go out, limitAfter once they are in (kNoLogLimit: left).
    void logKeepsTheNewestUpToItsLimit_data()
    {
        QTest::addColumn<std::size_t>("limitFirst");
        QTest::addColumn<int>("sent");
        QTest::addColumn<std::size_t>("limitAfter");
        QTest::addColumn<QStringList>("kept");
        const std::size_t none = EmulatorServer::kNoLogLimit;
        QTest::newRow("under the limit") << std::size_t(10) << 4 << none << QStringList { "1", "2", "3", "4" };
        // With a limit of 3 and six requests, the oldest three are dropped and 4, 5 and 6 remain.
        QTest::newRow("over the limit") << std::size_t(3) << 6 << none << QStringList { "4", "5", "6" };
        // Lowering the limit to 2 after five requests trims the existing log at once to the newest
        // two, 4 and 5.
        QTest::newRow("lowered on a full log") << none << 5 << std::size_t(2) << QStringList { "4", "5" };
        QTest::newRow("zero keeps none") << std::size_t(0) << 3 << none << QStringList {};
    }
    void logKeepsTheNewestUpToItsLimit()
    {
        QFETCH(std::size_t, limitFirst);
        QFETCH(int, sent);
        QFETCH(std::size_t, limitAfter);
        QFETCH(QStringList, kept);
        EmulatorServer& e = m_env->emulator();
        e.setLogLimit(limitFirst);
        for (int n = 1; n <= sent; ++n)
            QCOMPARE(send("GET", QString("/wirelesssetup.asp?action=get&n=%1").arg(n)).error, QNetworkReply::NoError);
        if (limitAfter != EmulatorServer::kNoLogLimit)
            e.setLogLimit(limitAfter);
        QStringList logged;
        for (const auto& request : e.requestLog())
            logged.append(request.value("n").value_or("?"));
        QCOMPARE(logged, kept);
        // requestsFor reads the trimmed log, so it counts only the kept requests.
        QCOMPARE(e.requestsFor("wirelesssetup.asp").size(), kept.size());
    }

    void answersTheWirelessPage()
    {
        auto r = send("GET", "/wirelesssetup.asp?action=get");
        QCOMPARE(r.error, QNetworkReply::NoError);
        QVERIFY(r.body.startsWith("{\"retWlanInfo\""));
        // A page the emulator does not know answers 404.
        QCOMPARE(send("GET", "/unknown.asp?action=get").status, 404);
    }

    void faultSwitches()
    {
        EmulatorServer& e = m_env->emulator();
        // As these cases use it, a fault is a delay in milliseconds, a status (0 keeps the usual
        // one), an optional replacement body and a switch that breaks the connection.
        e.setFault("wirelesssetup.asp?", { 0, 500, QByteArray("boom"), false });
        auto r = send("GET", "/wirelesssetup.asp?action=get");
        QCOMPARE(r.status, 500);
        QCOMPARE(r.body, QByteArray("boom"));

        // A status of 0 with a body replaces the body with text that is not JSON.
        e.setFault("wirelesssetup.asp", { 0, 0, QByteArray("not json"), false });
        QCOMPARE(send("GET", "/wirelesssetup.asp?action=get").body, QByteArray("not json"));

        // The last field set makes the request fail at the network level instead of with an HTTP
        // answer.
        e.setFault("wirelesssetup.asp", { 0, 0, std::nullopt, true });
        r = send("GET", "/wirelesssetup.asp?action=get");
        QVERIFY(r.error != QNetworkReply::NoError);

        e.setFault("wirelesssetup.asp", { 3000, 0, std::nullopt, false });
        // A 3000 ms delay against a 200 ms transfer timeout makes the client give up long before
        // the emulator answers.
        r = send("GET", "/wirelesssetup.asp?action=get", {}, 200);
        QCOMPARE(r.error, QNetworkReply::OperationCanceledError); // our transfer time-out fired first

        // clearFaults removes every fault, both the one keyed with the question mark and the one
        // without.
        e.clearFaults();
        QVERIFY(send("GET", "/wirelesssetup.asp?action=get").body.contains("retWlanInfo"));
    }

    // Hex of "action=get&SSID=a" under the shipped key:
    //   printf '%s' 'action=get&SSID=a' | openssl enc -aes-128-ecb -K 5665737461726F526F75746572417070 -nosalt | xxd -p
    //   -u
    static QByteArray envelopeHex() { return "51F2C4DCE0C773F3E7CBED6AAEAD82C392C6C089C7FEA958BB5A36FF29CB2BC7"; }

    void opensTheContentEnvelope_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("body");
        // The envelope travels as the single content pair of a GET query.
        QTest::newRow("GET") << QByteArray("GET") << QString("/wirelesssetup.asp?content=" + envelopeHex())
                             << QByteArray();
        // Lower-case hex must open just like upper-case.
        QTest::newRow("GET, lower-case hex")
            << QByteArray("GET") << QString("/wirelesssetup.asp?content=" + envelopeHex().toLower()) << QByteArray();
        // For a form POST the envelope is in the body and the target's query is empty.
        QTest::newRow("POST form") << QByteArray("POST") << QString("/login/login?")
                                   << QByteArray("content=" + envelopeHex());
    }
    void opensTheContentEnvelope()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, target);
        QFETCH(QByteArray, body);
        send(method, target, body);
        const auto log = m_env->emulator().requestLog();
        QCOMPARE(log.size(), 1);
        QVERIFY(log[0].enveloped);
        QCOMPARE(log[0].plainQuery, QByteArray("action=get&SSID=a"));
        QCOMPARE(log[0].value("SSID"), std::optional<QString>("a"));
        // Once opened, value() reads pairs from the plain query, and the content pair itself is no
        // longer there.
        QCOMPARE(log[0].value("content"), std::nullopt);
    }

    void leavesWhatDoesNotOpen_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("not hex") << QString("content=hello");
        // Well-formed hex that still fails to open is logged as it came.
        QTest::newRow("wrong key or padding") << QString("content=00112233445566778899AABBCCDDEEFF");
        // A second pair stops the envelope from being opened, even though its hex alone would
        // open.
        QTest::newRow("more than the one pair") << QString("content=" + envelopeHex() + "&x=1");
    }
    void leavesWhatDoesNotOpen()
    {
        QFETCH(QString, query);
        send("GET", "/wirelesssetup.asp?" + query);
        const auto log = m_env->emulator().requestLog();
        QVERIFY(!log[0].enveloped);
        // Without an envelope, plainQuery is just the raw query; toLatin1 matches because the
        // query is ASCII.
        QCOMPARE(log[0].plainQuery, query.toLatin1());
    }

    void keyComesFromTheSetting()
    {
        // printf '%s' 'action=get' | openssl enc -aes-128-ecb -K 000102030405060708090A0B0C0D0E0F -nosalt | xxd -p -u
        m_env->setEnv("VESTARO_CIPHER_KEY", "000102030405060708090A0B0C0D0E0F");
        // start is called after the variable is set, and the request below opens only if the
        // emulator then uses this key.
        QVERIFY(m_env->emulator().start(0));
        send("GET", "/wirelesssetup.asp?content=8037DD7266C15CF13DD554AA90BC61D3");
        // last() reads the newest entry, which is the request just sent.
        QCOMPARE(m_env->emulator().requestLog().last().plainQuery, QByteArray("action=get"));
    }

    void answersEnvelopedWhenSwitchedOn()
    {
        m_env->emulator().setEnvelopedReplies("wirelesssetup.asp?", true);
        const QByteArray hex = send("GET", "/wirelesssetup.asp?content=" + envelopeHex()).body;
        QVERIFY(!hex.isEmpty());
        // Enveloped replies come back as upper-case hex.
        QCOMPARE(hex, hex.toUpper());
        // The reply opens with the emulator's own cipherKey; open gives an empty result when it
        // fails.
        const auto plain = EmulatorEnvelope::open(hex, m_env->emulator().cipherKey());
        QVERIFY(plain);
        QVERIFY(plain->startsWith("{\"retWlanInfo\""));

        // Switching off through the fragment without the question mark still brings plain replies
        // back, as the next line checks.
        m_env->emulator().setEnvelopedReplies("wirelesssetup.asp", false);
        QVERIFY(send("GET", "/wirelesssetup.asp?action=get").body.startsWith("{\"retWlanInfo\""));
    }

    void stopsWhileARequestIsDelayed()
    {
        // A 60 s delay keeps the request held when stop is called.
        m_env->emulator().setFault("wirelesssetup.asp", { 60000, 0, std::nullopt, false });
        GuardedNetworkAccessManager nam;
        // Declared after nam, so the reply is deleted before its manager.
        std::unique_ptr<QNetworkReply> reply(
            nam.get(QNetworkRequest(QUrl("http://" + m_env->emulatorAddress() + "/wirelesssetup.asp?action=get"))));
        // Waits until the request is logged, so stop lands in the middle of the delay.
        QTRY_COMPARE_WITH_TIMEOUT(m_env->emulator().requestLog().size(), 1, 5000);
        QElapsedTimer timer;
        timer.start();
        m_env->emulator().stop();
        // stop must return without waiting out the 60 s delay.
        QVERIFY(timer.elapsed() < 5000);
    }

private:
    struct Result
    {
        QNetworkReply::NetworkError error;
        int status;
        QByteArray body;
    };

    Result send(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body = {},
                int timeoutMs = 5000)
    {
        GuardedNetworkAccessManager nam;
        QNetworkRequest request(QUrl("http://" + m_env->emulatorAddress() + pathAndQuery));
        request.setTransferTimeout(timeoutMs);
        // Every request carries the form content type, GETs included.
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        // Only the exact method POST is posted; any other method goes out as a GET.
        std::unique_ptr<QNetworkReply> reply(method == "POST" ? nam.post(request, body) : nam.get(request));
        // The spy is created before isFinished is checked, so a finish in between is still caught,
        // and an already finished reply needs no wait.
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!reply->isFinished())
            finished.wait(10000);
        // The status attribute is empty when no HTTP answer arrived, so toInt gives 0, as with a
        // broken connection.
        return { reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll() };
    }

    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(TestEmulatorServer)
#include "tst_emulator_server.moc"
