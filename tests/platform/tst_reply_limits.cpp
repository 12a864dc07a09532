// Replies that do not end: each user of the shared manager (HttpTool, the picture cache, the push
// client) ends them as an ordinary failure once the body passes its byte limit or the request its
// deadline, and stops reading the peer. The transfer time-out alone counts only silence.

#include "TestEnvironment.h"
#include "platform/Scheduler.h"
#include "platform/WebImageCache.h"
#include "platform/vendor/PushServiceClient.h"
#include "platform/vendor/PushServiceDelegate.h"
#include "service/net/HttpTool.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>
#include <optional>
#include <zlib.h>

namespace {

// Shorter than every client's transfer time-out (15 s at least), which ends a silent reply on its own:
// the failures waited for here come from the limits.
constexpr int kTimeoutMs = 10000;

enum class Body { Endless, Packed, Stalled };

// A loopback HTTP peer answering every request with 200 and a body without a length. Endless, the body
// keeps coming while the client takes it, up to cap bytes, and the connection then stays open; packed,
// the same as gzip of zeros, about a thousand to one; stalled, a few bytes come and then nothing.
class EndlessPeer final : public QTcpServer
{
public:
    EndlessPeer(qint64 cap, Body body)
        : m_cap(cap)
        , m_stall(body == Body::Stalled)
        , m_packed(body == Body::Packed)
    {
        if (m_packed && deflateInit2(&m_zip, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
            qFatal("EndlessPeer: no gzip");
        connect(this, &QTcpServer::newConnection, this, &EndlessPeer::accept);
        if (!listen(QHostAddress::LocalHost))
            qFatal("EndlessPeer: cannot listen");
    }
    ~EndlessPeer() override
    {
        if (m_packed)
            deflateEnd(&m_zip);
    }
    QString authority() const { return QStringLiteral("127.0.0.1:%1").arg(serverPort()); }

    int requests = 0;
    int disconnects = 0;

private:
    void accept()
    {
        while (QTcpSocket* socket = nextPendingConnection()) {
            auto received = std::make_shared<QByteArray>();
            // The peer as the context: its sockets go with it, and tell a half-gone peer nothing.
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                ++disconnects;
                socket->deleteLater();
            });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
                *received += socket->readAll();
                if (!received->contains("\r\n\r\n"))
                    return;
                received->clear();
                ++requests;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n");
                socket->write(m_packed ? "Content-Encoding: gzip\r\n\r\n" : "\r\n");
                if (m_stall)
                    socket->write(QByteArray(16, 'x'));
                else
                    feed(socket);
            });
            if (!m_stall)
                connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { feed(socket); });
        }
    }

    void feed(QTcpSocket* socket)
    {
        static const QByteArray chunk(256 * 1024, 'x');
        while (socket->bytesToWrite() < 4 * chunk.size() && m_written < m_cap) {
            const QByteArray bytes = m_packed ? packedZeros(chunk.size()) : chunk;
            socket->write(bytes);
            m_written += bytes.size();
        }
    }

    // The next size bytes of one endless gzip stream of zeros.
    QByteArray packedZeros(qsizetype size)
    {
        static const QByteArray zeros(1024 * 1024, '\0');
        QByteArray out(size, Qt::Uninitialized);
        m_zip.next_out = reinterpret_cast<Bytef*>(out.data());
        m_zip.avail_out = uInt(size);
        while (m_zip.avail_out > 0) {
            m_zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
            m_zip.avail_in = uInt(zeros.size());
            deflate(&m_zip, Z_NO_FLUSH);
        }
        // What was not taken yet is taken in the next round: zeros are all alike.
        return out;
    }

    qint64 m_cap;
    bool m_stall;
    bool m_packed;
    z_stream m_zip {};
    qint64 m_written = 0;
};

} // namespace

Q_DECLARE_METATYPE(Body)

namespace {

class Silent final : public PushServiceDelegate
{
};

} // namespace

class TestReplyLimits : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    QObject m_context;
    Silent m_delegate;

private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true }); }
    void cleanup() { m_env.reset(); }

    void endlessOrLateReplyFails_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<Body>("body");
        for (const char* client : { "HttpTool", "WebImageCache", "PushServiceClient" }) {
            QTest::addRow("%s, endless body", client) << client << Body::Endless;
            // Qt stops unpacking past its ratio and reports it, but never finishes that reply.
            QTest::addRow("%s, endless packed body", client) << client << Body::Packed;
            QTest::addRow("%s, past the deadline", client) << client << Body::Stalled;
        }
    }
    void endlessOrLateReplyFails()
    {
        QFETCH(QString, client);
        QFETCH(Body, body);
        const auto limits = std::map<QString, std::pair<qint64, int>> {
            { "HttpTool", { HttpTool::MaxReplyBytes, int(HttpTool::DefaultTimeOut * 1000) } },
            { "WebImageCache", { WebImageCache::MaxPictureBytes, WebImageCache::DeadlineMs } },
            { "PushServiceClient", { PushServiceClient::MaxReplyBytes, PushServiceClient::DeadlineMs } },
        }.at(client);
        EndlessPeer peer(4 * limits.first, body);
        const QString url = "http://" + peer.authority() + "/endless";

        // The client's request goes out; how it ended is noted (HttpTool's and the cache's failures by text).
        std::optional<QString> failure;
        bool succeeded = false;
        if (client == "HttpTool") {
            HttpTool::getWithURL(
                url, false, HttpTool::DefaultTimeOut, [&](const QJsonValue&) { succeeded = true; },
                [&](const std::optional<HttpTool::Error>& error) { failure = error ? error->message : "nothing"; });
        } else if (client == "WebImageCache") {
            WebImageCache::shared().load(QUrl(url), WebImageCache::NoOptions, &m_context, [&](const QImage& image) {
                if (image.isNull())
                    failure = WebImageCache::shared().hasFailed(QUrl(url)) ? "failed" : "not marked";
                else
                    succeeded = true;
            });
        } else {
            // A poll that ends lets the next tick poll again; one still out holds every later tick.
            m_env->setEnv("VESTARO_PUSH_HOST", peer.authority().toUtf8());
            PushServiceClient::startSdkWithAppId("appid", "appkey", "appsecret", &m_delegate);
            Scheduler::shared().advance(PushServiceClient::PollInterval);
        }
        const auto hasFailed = [&] {
            if (client != "PushServiceClient")
                return failure.has_value() || succeeded;
            if (peer.disconnects == 0)
                return false;
            Scheduler::shared().advance(PushServiceClient::PollInterval);
            return peer.requests >= 2;
        };
        QTRY_COMPARE_WITH_TIMEOUT(peer.requests, 1, kTimeoutMs);

        if (body == Body::Stalled) {
            Scheduler::shared().advance(limits.second - 1);
            QCoreApplication::processEvents();
            QVERIFY(!hasFailed());
            Scheduler::shared().advance(1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(hasFailed(), kTimeoutMs);
        QVERIFY(!succeeded);
        // The peer is no longer read: the client has closed the connection.
        QTRY_VERIFY_WITH_TIMEOUT(peer.disconnects >= 1, kTimeoutMs);
        if (client == "HttpTool") {
            const QString expected = body == Body::Stalled ? QStringLiteral("within")
                : body == Body::Packed                     ? QStringLiteral("Decompression failed")
                                                           : QStringLiteral("larger than");
            QVERIFY2(failure->contains(expected), qPrintable(*failure));
        } else if (client == "WebImageCache") {
            QCOMPARE(*failure, QStringLiteral("failed"));
        }
    }
};

QTEST_MAIN(TestReplyLimits)
#include "tst_reply_limits.moc"
