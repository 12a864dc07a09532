#include "RequestOutcome.h"
#include "TestEnvironment.h"
#include "platform/GuardedNetworkAccessManager.h"
#include "service/net/HttpTool.h"

#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {

// The Content-Length of a request whose header block is complete, 0 when it has none.
int contentLength(const QByteArray& request)
{
    // Keeps only the header block, lower-cased so the header matches in any case; after splitting
    // on \n each line still ends in \r, which trimmed() drops: "content-length: 14\r" gives 14
    // from mid(15).
    const QByteArray head = request.left(request.indexOf("\r\n\r\n")).toLower();
    for (const QByteArray& line : head.split('\n')) {
        if (line.startsWith("content-length:"))
            return line.mid(15).trimmed().toInt();
    }
    return 0;
}

// Answers each request with a redirect (302 unless told otherwise) to the location its path is given
// in routes, and notes the path. Several of them, on different loopback addresses, share one table.
class Redirector final : public QTcpServer
{
public:
    // routes and visited are held by reference and must outlive the server; a failed listen aborts
    // the whole test run.
    Redirector(const QHostAddress& address, QHash<QByteArray, QByteArray>& routes, QByteArrayList& visited)
        : m_routes(routes)
        , m_visited(visited)
    {
        connect(this, &QTcpServer::newConnection, this, &Redirector::accept);
        if (!listen(address))
            qFatal("Redirector: cannot listen on %s", qPrintable(address.toString()));
    }
    // host:port of the listening socket, ready to go into a URL.
    QString authority() const { return serverAddress().toString() + ':' + QString::number(serverPort()); }

    // Status line sent with every answer; a test changes it to try other redirect codes.
    QByteArray status = "302 Found";

private:
    void accept()
    {
        while (QTcpSocket* socket = nextPendingConnection()) {
            // One buffer per connection, shared with the lambda, since a request may arrive over
            // several readyRead calls.
            auto received = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                *received += socket->readAll();
                if (!received->contains("\r\n\r\n"))
                    return;
                const int headerEnd = received->indexOf("\r\n\r\n") + 4;
                // For example, headers ending at offset 80 give headerEnd 84; with Content-Length
                // 14 the answer waits until 98 bytes are in.
                if (received->size() < headerEnd + contentLength(*received))
                    return; // the body is still on its way
                // The second space-separated word of the request line is the path, /a in GET /a
                // HTTP/1.1; a path missing from routes gives an empty Location.
                const QByteArray path = received->split(' ').value(1);
                m_visited.append(path);
                socket->write("HTTP/1.1 " + status + "\r\nLocation: " + m_routes.value(path)
                              + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                // The socket then deletes itself on disconnected, through the connection made
                // above.
                socket->disconnectFromHost();
            });
        }
    }

    QHash<QByteArray, QByteArray>& m_routes;
    QByteArrayList& m_visited;
};

} // namespace

class TestNetworkGuard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Default options here, unlike the other test files.
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void refusesNonLoopbackBeforeSending_data()
    {
        QTest::addColumn<QString>("url");
        // Two literal addresses off the machine and one public name.
        QTest::newRow("documentation net") << "http://192.0.2.1/wirelesssetup.asp?action=get";
        QTest::newRow("private") << "http://10.0.0.1/wirelesssetup.asp?action=get";
        QTest::newRow("public name") << "http://www.vestaro.com/Service/App/checkupdate?";
    }

    void refusesNonLoopbackBeforeSending()
    {
        QFETCH(QString, url);
        // The test owns the reply through unique_ptr; the spy is attached only after get()
        // returns.
        std::unique_ptr<QNetworkReply> reply(GuardedNetworkAccessManager::shared().get(QNetworkRequest(QUrl(url))));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // Refused synchronously: the reply is already failed when get() returns.
        QVERIFY(reply->isFinished());
        QVERIFY(reply->errorString().contains("loopback-only"));
        // finished still comes later from the event loop, so a spy made after get() catches it.
        QVERIFY(finished.wait(1000));
        QVERIFY(reply->error() != QNetworkReply::NoError);
        QVERIFY(reply->readAll().isEmpty());
    }

    void loopbackGoesThrough()
    {
        // emulatorAddress() is host:port of the emulator, which the guard lets through.
        const QUrl url("http://" + m_env->emulatorAddress() + "/wirelesssetup.asp?action=get");
        std::unique_ptr<QNetworkReply> reply(GuardedNetworkAccessManager::shared().get(QNetworkRequest(url)));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 5000);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QVERIFY(reply->readAll().contains("retWlanInfo"));
        // Exactly one request reached the emulator.
        QCOMPARE(m_env->emulator().requestLog().size(), 1);
    }

    // The request starts at "/a" of the first redirector (127.0.0.1); routes send each path on. In a
    // location, {second} stands for the second redirector (on 127.0.0.2) and {emu} for the emulator,
    // which answers the probe page.
    void everyRedirectHopIsChecked_data()
    {
        QTest::addColumn<QStringList>("routes"); // "path=location"
        QTest::addColumn<QByteArrayList>("visited"); // paths the redirectors were asked for
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        QTest::addColumn<QString>("reason"); // part of the error text

        const QString probe = "http://{emu}/wirelesssetup.asp?action=get";
        const auto none = QNetworkReply::NoError;
        // A hop refused by the guard shows up as ProtocolUnknownError.
        const auto refused = QNetworkReply::ProtocolUnknownError;
        QTest::newRow("to the emulator") << QStringList { "/a=" + probe } << QByteArrayList { "/a" } << none << "";
        QTest::newRow("relative location")
            << QStringList { "/a=/b", "/b=" + probe } << QByteArrayList { "/a", "/b" } << none << "";
        QTest::newRow("through another loopback address")
            << QStringList { "/a=http://{second}/b", "/b=" + probe } << QByteArrayList { "/a", "/b" } << none << "";
        QTest::newRow("to a non-loopback address") << QStringList { "/a=http://192.0.2.1/wirelesssetup.asp?action=get" }
                                                   << QByteArrayList { "/a" } << refused << "loopback-only";
        QTest::newRow("to a name") << QStringList { "/a=http://www.vestaro.com/" } << QByteArrayList { "/a" } << refused
                                   << "loopback-only";
        QTest::newRow("second hop off the machine")
            << QStringList { "/a=http://{second}/b", "/b=http://192.0.2.1:8080/c" } << QByteArrayList { "/a", "/b" }
            << refused << "loopback-only";
        // The default limit of 50 redirects, then an error instead of going round for ever.
        QTest::newRow("loop") << QStringList { "/a=/a" } << QByteArrayList(51, "/a")
                              << QNetworkReply::TooManyRedirectsError << "Too many redirects";
    }

    void everyRedirectHopIsChecked()
    {
        QFETCH(QStringList, routes);
        QFETCH(QByteArrayList, visited);
        QFETCH(QNetworkReply::NetworkError, error);
        QFETCH(QString, reason);

        QHash<QByteArray, QByteArray> table;
        QByteArrayList seen;
        // Both redirectors write to the same table and the same seen list, so visited gives the
        // order of hops across both addresses.
        Redirector first(QHostAddress(QStringLiteral("127.0.0.1")), table, seen);
        Redirector second(QHostAddress(QStringLiteral("127.0.0.2")), table, seen);
        for (QString route : routes) {
            // Placeholders get the real ports now that both servers listen; splitting at the first
            // '=' keeps the location's own '=' signs, as in action=get, since section(1) takes all
            // the rest.
            route.replace("{second}", second.authority()).replace("{emu}", m_env->emulatorAddress());
            table.insert(route.section('=', 0, 0).toUtf8(), route.section('=', 1).toUtf8());
        }

        const QUrl start("http://" + first.authority() + "/a");
        std::unique_ptr<QNetworkReply> reply(GuardedNetworkAccessManager::shared().get(QNetworkRequest(start)));
        QSignalSpy errors(reply.get(), &QNetworkReply::errorOccurred);
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        // For the loop row that is 51 visits of /a: the first request and 50 followed redirects.
        QCOMPARE(seen, visited);
        QCOMPARE(reply->error(), error);
        if (error != QNetworkReply::NoError) {
            QVERIFY2(reply->errorString().contains(reason), qPrintable(reply->errorString()));
            // One errorOccurred, no body, and the emulator never reached.
            QCOMPARE(errors.size(), 1);
            QVERIFY(reply->readAll().isEmpty());
            QVERIFY(m_env->emulator().requestLog().isEmpty());
        } else {
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
            QCOMPARE(reply->url().path(), QString("/wirelesssetup.asp"));
            QVERIFY(!reply->hasRawHeader("Location")); // the hop's own headers do not show
            QVERIFY(reply->readAll().contains("retWlanInfo"));
            QCOMPARE(m_env->emulator().requestLog().size(), 1);
        }
    }

    // Following hops by hand must keep what Qt does: 307 and 308 repeat the POST with its body, the
    // other redirects turn it into a GET without one.
    void redirectedPostFollowsTheStatus_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("302") << QByteArray("302 Found") << "GET" << QByteArray();
        QTest::newRow("303") << QByteArray("303 See Other") << "GET" << QByteArray();
        QTest::newRow("307") << QByteArray("307 Temporary Redirect") << "POST" << QByteArray("content=ABC123");
        QTest::newRow("308") << QByteArray("308 Permanent Redirect") << "POST" << QByteArray("content=ABC123");
    }

    void redirectedPostFollowsTheStatus()
    {
        QFETCH(QByteArray, status);
        QFETCH(QString, method);
        QFETCH(QByteArray, body);

        // echo.asp answers 200 with ok, so the log shows the method and body the hop delivered.
        m_env->emulator().setHandler("echo.asp", [](const EmulatorServer::Request&) {
            return EmulatorServer::Reply { 200, "ok", "text/plain" };
        });
        QHash<QByteArray, QByteArray> table { { "/a", ("http://" + m_env->emulatorAddress() + "/echo.asp").toUtf8() } };
        QByteArrayList seen;
        Redirector redirector(QHostAddress(QStringLiteral("127.0.0.1")), table, seen);
        redirector.status = status;

        QNetworkRequest request(QUrl("http://" + redirector.authority() + "/a"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        // The original request is always a POST with a body.
        std::unique_ptr<QNetworkReply> reply(GuardedNetworkAccessManager::shared().post(request, "content=ABC123"));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 5000);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), QByteArray("ok"));
        const QList<EmulatorServer::Request> log = m_env->emulator().requestLog();
        QCOMPARE(log.size(), 1);
        // 302 and 303 arrive as GET with an empty body; 307 and 308 as POST with the original
        // body.
        QCOMPARE(log.first().method, method);
        QCOMPARE(log.first().body, body);
    }

    // What the app's requests see: a failure carrying the reason, through the one shared manager.
    void appRequestsSeeARefusedHopAsAFailure()
    {
        QHash<QByteArray, QByteArray> table { { "/a", "http://192.0.2.1/wirelesssetup.asp?action=get" } };
        QByteArrayList seen;
        Redirector redirector(QHostAddress(QStringLiteral("127.0.0.1")), table, seen);

        // The outcome lists the callbacks HttpTool fired; only failure may come, and once.
        const RequestOutcome outcome = recordRequest([&](auto success, auto failure) {
            HttpTool::getWithURL("http://" + redirector.authority() + "/a", false, success, failure);
        });
        QCOMPARE(outcome.kinds(), QStringList { "failure" });
        QVERIFY(outcome.error().has_value());
        QVERIFY2(outcome.error()->message.contains("loopback-only"), qPrintable(outcome.error()->message));
        // Only direct children of the application object: the shared manager must be the only
        // manager there.
        const auto managers
            = QCoreApplication::instance()->findChildren<QNetworkAccessManager*>(Qt::FindDirectChildrenOnly);
        QCOMPARE(managers, QList<QNetworkAccessManager*> { &GuardedNetworkAccessManager::shared() });
    }

    // A localhost name goes to 127.0.0.1 without a lookup (the system's resolver would ask its DNS
    // server), first request or redirect hop; the server sees the name it was asked by.
    void localhostNamesGoToLoopbackWithoutALookup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("asAHop");
        QTest::newRow("localhost") << "localhost" << false;
        QTest::newRow("a name under it") << "router-1.localhost" << false;
        QTest::newRow("in capitals") << "Router-1.LOCALHOST" << false;
        QTest::newRow("a redirect hop") << "router-1.localhost" << true;
    }
    void localhostNamesGoToLoopbackWithoutALookup()
    {
        QFETCH(QString, name);
        QFETCH(bool, asAHop);
        // Only the emulator's port is kept; the host becomes the row's name.
        const QString port = m_env->emulatorAddress().section(':', 1);
        const QString target = "http://" + name + ':' + port + "/wirelesssetup.asp?action=get";
        QHash<QByteArray, QByteArray> table { { "/a", target.toUtf8() } };
        QByteArrayList seen;
        Redirector redirector(QHostAddress(QStringLiteral("127.0.0.1")), table, seen);

        // With asAHop the request starts at the redirector, whose /a route sends it on to the
        // name.
        const QString first = asAHop ? "http://" + redirector.authority() + "/a" : target;
        std::unique_ptr<QNetworkReply> reply(GuardedNetworkAccessManager::shared().get(QNetworkRequest(QUrl(first))));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 5000);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QVERIFY(reply->readAll().contains("retWlanInfo"));
        // The final URL keeps the name rather than 127.0.0.1.
        QCOMPARE(reply->url(), QUrl(target));
        const QList<EmulatorServer::Request> log = m_env->emulator().requestLog();
        QCOMPARE(log.size(), 1);
        // The Host header the emulator got is the name lower-cased, with the port.
        QCOMPARE(log.first().host, (name.toLower() + ':' + port).toUtf8());
    }

    // The application object goes, and the shared manager with it, while a reply is still out: the
    // program ends normally.
    void quittingWithARequestOutEndsCleanly_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("first request out") << "";
        QTest::newRow("out after a redirect") << "redirected";
    }
    void quittingWithARequestOutEndsCleanly()
    {
        QFETCH(QString, mode);
        QProcess probe;
        // The probe's own output shows in this test's log.
        probe.setProcessChannelMode(QProcess::ForwardedChannels);
        probe.start(QStringLiteral(GUARDED_QUIT_PROBE), mode.isEmpty() ? QStringList() : QStringList { mode });
        // Thirty seconds; a probe that hangs on exit fails here instead of blocking the run.
        QVERIFY2(probe.waitForFinished(30000), "still running");
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        // Exit 0 means the event loop ended through quit(); 11 would mean the reply finished first
        // and 10 that the probe's server could not listen.
        QCOMPARE(probe.exitCode(), 0);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(TestNetworkGuard)
#include "tst_networkguard.moc"
