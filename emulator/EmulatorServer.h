#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

struct MHD_Daemon;

// Loopback HTTP server that stands in for the router, the cloud and the app service. Requests are
// answered on the server's own threads (one per connection); everything here is safe to call from the
// test thread.
//
// Built on libmicrohttpd, which hands over the request target exactly as it came: the relay's target
// carries the router page's own "?" after the first one, a form that stricter servers refuse before
// any handler runs.
class EmulatorServer final
{
public:
    // One part of a multipart form as an upload sink saw it go by.
    struct Part
    {
        QString name;
        QString fileName;
        qint64 bytes = 0;
    };
    // A reply body made while it is sent, for bodies too large to hold: read() fills up to max bytes
    // from position and returns how many, or -1 to drop the connection there. It runs on the
    // connection's thread and may wait (pause(), waitUntil()). size -1: unknown, the body ends when read()
    // returns 0.
    struct Stream
    {
        qint64 size = -1;
        std::function<qint64(quint64 position, char* buffer, qint64 max)> read;
    };
    struct Request
    {
        QString method;
        QString path; // "/wirelesssetup.asp"
        QByteArray target; // the request target as sent: "/device/add?" keeps its "?", an empty query too
        QByteArray query; // raw text after "?", as sent
        QByteArray body;
        QString remoteAddress; // the client's address, "127.0.0.1"
        QByteArray host; // the Host header: "127.0.0.1:<port>"
        // The query (GET) or form (POST) text once any "content=" envelope is opened; equal to the raw
        // text when the request was plain.
        QByteArray plainQuery;
        bool enveloped = false;
        // The parts of a form POST to an upload sink (setUploadSink), in order; body stays empty then.
        QList<Part> parts;

        // plainQuery as ordered key-value pairs, values percent-decoded. A part without "=" gives an
        // empty value; repeated keys stay repeated.
        QList<QPair<QString, QString>> pairs() const;
        // First value of key, or nothing when the key is absent.
        std::optional<QString> value(const QString& key) const;
    };
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/html";
        bool enveloped = false; // send the body in the envelope, whatever the path's switch says
        QList<QPair<QByteArray, QByteArray>> headers {}; // more response headers ("Location", say)
        std::shared_ptr<Stream> stream {}; // sent in place of body when set (never enveloped)
        bool dropConnection = false; // close the connection without a byte of answer, as a host that is down
    };
    // Applied to every request of one path before its handler runs.
    struct Fault
    {
        int delayMs = 0; // answer late
        int status = 0; // answer with this HTTP status instead
        std::optional<QByteArray> rawBody; // answer with these bytes instead
        bool closeConnection = false; // drop the connection in the middle of the reply
    };
    using Handler = std::function<Reply(const Request&)>;
    // Reads a request of one path before it is logged and handled, in place of the envelope check.
    using Reader = std::function<void(Request& request, const QByteArray& key)>;

    EmulatorServer();
    ~EmulatorServer();
    EmulatorServer(const EmulatorServer&) = delete;
    EmulatorServer& operator=(const EmulatorServer&) = delete;

    // Binds 127.0.0.1:port (0 picks a free port) and serves in the background. False when binding fails.
    bool start(quint16 port = 0);
    void stop();
    quint16 port() const { return m_port; }
    QString address() const; // "127.0.0.1:<port>"

    // path: "/page.asp", "page.asp" or "page.asp?" all name the same page.
    void setHandler(const QString& path, Handler handler);
    // For a path whose query carries another request (the relay): the reader opens that one into
    // plainQuery and enveloped, so the log shows it as the handler will read it.
    void setReader(const QString& path, Reader reader);
    void setFault(const QString& path, const Fault& fault);
    // Form POSTs to path are read part by part as they arrive and logged as Request::parts (name, file
    // name, bytes) instead of their body, so a large upload costs no memory. Other bodies stay whole.
    void setUploadSink(const QString& path);
    void clearFault(const QString& path);
    void clearFaults();

    // The envelope key. start() takes it from AppConfig::cipherKey() unless one was set here.
    void setCipherKey(const QByteArray& key);
    QByteArray cipherKey() const;
    // Replies of path go out enveloped (upper-case hex), as from a router that announces encryption.
    void setEnvelopedReplies(const QString& path, bool on);

    // Requests since the last clearLog(), oldest first, at most the log limit of them; the queries are
    // decoded, passwords included.
    QList<Request> requestLog() const;
    QList<Request> requestsFor(const QString& path) const;
    void clearLog();
    // Keeps only the newest limit requests (0: none). Unlimited by default: a test's server lives for
    // one test and its checks count what was sent; a long-running server sets a bound.
    void setLogLimit(std::size_t limit);
    static constexpr std::size_t kNoLogLimit = std::numeric_limits<std::size_t>::max();

    static QString normalizePath(const QString& path);

    // For handlers and streams, on a connection's thread: pause() waits ms and returns false at once
    // when the server stops meanwhile; waitUntil() waits for ready() (checked again at each
    // wakeWaiters() and on stop) and returns false when the server stops first. ready() must not call
    // into the server.
    bool pause(int ms) { return waitUnlessStopping(ms); }
    bool waitUntil(const std::function<bool()>& ready);
    void wakeWaiters();

    // Opens a request whose query (GET) or form (POST) is the single pair "content=<hex>": plainQuery
    // becomes the text inside and enveloped is set. A request that is not enveloped, or whose envelope
    // does not open with key, stays as it came; returns whether it opened.
    static bool openEnvelope(Request& request, const QByteArray& key);

private:
    struct Engine; // the libmicrohttpd callbacks
    friend struct Engine;

    // Answers one request as it came off the wire: log, fault, handler, envelope.
    void serve(Request& request, Reply& reply, std::optional<Fault>& fault);
    bool isUploadSink(const QString& path) const;
    bool waitUnlessStopping(int ms);
    void trimLog(); // m_mutex held

    MHD_Daemon* m_daemon = nullptr;
    quint16 m_port = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_stopping;
    bool m_stopRequested = false;
    QHash<QString, Handler> m_handlers;
    QHash<QString, Reader> m_readers;
    QHash<QString, Fault> m_faults;
    QSet<QString> m_uploadSinks;
    QSet<QString> m_envelopedReplies;
    QByteArray m_cipherKey;
    bool m_cipherKeySet = false;
    QList<Request> m_log;
    std::size_t m_logLimit = kNoLogLimit;
};
