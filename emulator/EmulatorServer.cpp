/*
 * Runs a loopback HTTP server on libmicrohttpd and routes each request through per-path tables
 * that tests fill: readers, faults, handlers, upload sinks and envelope switches. The Engine
 * callbacks build an InFlight for each request from the raw target and gather its body or form
 * parts. They then turn it into a Request and pass it to serve(), which logs it and picks a fault,
 * a handler reply or a 404. Every table, the log and the key share m_mutex, which also backs the
 * condition variable that stop() signals so handlers waiting in pause() or waitUntil() return
 * early.
 */
#include "EmulatorServer.h"

#include "EmulatorEnvelope.h"
#include "platform/AppConfig.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <microhttpd.h>
#include <netinet/in.h>

namespace {

// One request while libmicrohttpd reads it: the target as the client sent it (from the URI log
// callback, before the library parses anything) and the body as it arrives.
struct InFlight
{
    QByteArray target;
    QByteArray body;
    bool headersSeen = false;
    // An upload sink's form: read part by part, never kept.
    MHD_PostProcessor* post = nullptr;
    // Filled by postPart() only when post is set, and then body stays empty.
    QList<EmulatorServer::Part> parts;
};

// Only the part before the first "?" is percent-decoded, so a target such as "/a%20b?x?y" gives
// the path "/a b" whatever the rest holds.
QString pathOf(const QByteArray& target)
{
    const qsizetype mark = target.indexOf('?');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(mark < 0 ? target : target.left(mark)));
}

// A streamed body's pieces are this large: big enough that a loopback download is not held up.
constexpr size_t kStreamBlock = 256 * 1024;

} // namespace

struct EmulatorServer::Engine
{
    // The pointer returned here becomes the request context that access() and completed() receive,
    // so each request owns one InFlight from its first line on.
    static void* uriLog(void*, const char* uri, MHD_Connection*)
    {
        auto* inFlight = new InFlight;
        inFlight->target = QByteArray(uri);
        return inFlight;
    }

    // Runs once per request however it ended, so it is the one place that frees the InFlight and
    // its post processor.
    static void completed(void*, MHD_Connection*, void** requestContext, MHD_RequestTerminationCode)
    {
        auto* inFlight = static_cast<InFlight*>(*requestContext);
        if (inFlight && inFlight->post)
            MHD_destroy_post_processor(inFlight->post);
        delete inFlight;
        *requestContext = nullptr;
    }

    // One piece of a form part. A part's first piece comes at offset 0 (an empty part once, with no
    // bytes), its later pieces further on.
    static MHD_Result postPart(void* cls, MHD_ValueKind, const char* key, const char* filename, const char*,
                               const char*, const char*, uint64_t offset, size_t size)
    {
        auto* inFlight = static_cast<InFlight*>(cls);
        const QString name = QString::fromUtf8(key ? key : "");
        const QString fileName = QString::fromUtf8(filename ? filename : "");
        // A part first seen as an empty piece and then met again at offset 0 under the same name
        // and file name is the same part, so it is not counted twice.
        const bool sameEmptyPart = !inFlight->parts.isEmpty() && inFlight->parts.last().bytes == 0
            && inFlight->parts.last().name == name && inFlight->parts.last().fileName == fileName;
        // A piece at a later offset adds to the last part; a piece at offset 0 starts a new one
        // unless it continues that empty part.
        if (inFlight->parts.isEmpty() || (offset == 0 && !sameEmptyPart))
            inFlight->parts.append({ name, fileName, 0 });
        inFlight->parts.last().bytes += qint64(size);
        return MHD_YES;
    }

    static ssize_t streamRead(void* cls, uint64_t position, char* buffer, size_t max)
    {
        // cls is the heap-held shared_ptr made in access(), so the Stream outlives the handler's
        // Reply until streamFree() runs.
        const auto& stream = *static_cast<std::shared_ptr<Stream>*>(cls);
        const qint64 n = stream->read(position, buffer, qint64(max));
        if (n < 0)
            return MHD_CONTENT_READER_END_WITH_ERROR;
        // With a known size, a read of 0 bytes means the body ended short of what the header
        // promised, so the connection is failed rather than ended cleanly.
        if (n == 0)
            return stream->size < 0 ? MHD_CONTENT_READER_END_OF_STREAM : MHD_CONTENT_READER_END_WITH_ERROR;
        return ssize_t(n);
    }

    static void streamFree(void* cls) { delete static_cast<std::shared_ptr<Stream>*>(cls); }

    // A body promised in full and cut off half-way: the client sees the connection drop mid-reply.
    static ssize_t halfBody(void*, uint64_t position, char* buffer, size_t max)
    {
        // The response is created with a size of 128, so sending 64 spaces and then failing leaves
        // the client with half a body.
        if (position > 0)
            return MHD_CONTENT_READER_END_WITH_ERROR;
        const size_t half = std::min<size_t>(64, max);
        std::memset(buffer, ' ', half);
        return ssize_t(half);
    }

    static MHD_Result access(void* self, MHD_Connection* connection, const char*, const char* method, const char*,
                             const char* uploadData, size_t* uploadSize, void** requestContext)
    {
        auto* inFlight = static_cast<InFlight*>(*requestContext);
        // Without a context from uriLog() there is nothing to answer, and MHD_NO closes the
        // connection.
        if (!inFlight)
            return MHD_NO;
        // The first call carries only the headers, so this is the point to decide before any body
        // bytes arrive whether the form is parsed part by part.
        if (!inFlight->headersSeen) {
            inFlight->headersSeen = true;
            if (std::strcmp(method, "POST") == 0
                && static_cast<EmulatorServer*>(self)->isUploadSink(pathOf(inFlight->target)))
                inFlight->post = MHD_create_post_processor(connection, 4096, &Engine::postPart, inFlight);
            return MHD_YES;
        }
        // Body data arrives over several calls; setting *uploadSize to 0 tells libmicrohttpd the
        // bytes were taken, and the final call comes with size 0.
        if (*uploadSize > 0) {
            if (inFlight->post)
                MHD_post_process(inFlight->post, uploadData, *uploadSize);
            else
                inFlight->body.append(uploadData, qsizetype(*uploadSize));
            *uploadSize = 0;
            return MHD_YES;
        }

        Request request = toRequest(connection, method, *inFlight);
        Reply reply;
        std::optional<Fault> fault;
        static_cast<EmulatorServer*>(self)->serve(request, reply, fault);
        // Returning MHD_NO with nothing queued makes libmicrohttpd close the socket without an
        // answer.
        if (reply.dropConnection)
            return MHD_NO;

        MHD_Response* response = nullptr;
        if (fault && fault->closeConnection) {
            // The status still comes from reply, which serve() leaves at its default of 200 for
            // this fault.
            response = MHD_create_response_from_callback(128, 64, &halfBody, nullptr, nullptr);
        } else {
            if (reply.stream) {
                const uint64_t size = reply.stream->size < 0 ? MHD_SIZE_UNKNOWN : uint64_t(reply.stream->size);
                response = MHD_create_response_from_callback(size, kStreamBlock, &streamRead,
                                                             new std::shared_ptr<Stream>(reply.stream), &streamFree);
            } else {
                // The Reply is destroyed when this call returns, so the library must keep its own
                // copy of the body.
                response = MHD_create_response_from_buffer(size_t(reply.body.size()), reply.body.data(),
                                                           MHD_RESPMEM_MUST_COPY);
            }
            if (response) {
                MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.contentType.constData());
                for (const auto& header : reply.headers)
                    MHD_add_response_header(response, header.first.constData(), header.second.constData());
            }
        }
        if (!response)
            return MHD_NO;
        // One request per connection: an idle keep-alive connection would hold stop() up, and a client
        // that keeps connections would see them die with the server.
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
        // The daemon holds its own reference to a queued response, so it is released here right
        // after queuing.
        const MHD_Result queued = MHD_queue_response(connection, unsigned(reply.status), response);
        MHD_destroy_response(response);
        return queued;
    }

    static Request toRequest(MHD_Connection* connection, const char* method, const InFlight& inFlight)
    {
        Request out;
        out.method = QString::fromLatin1(method);
        out.target = inFlight.target;
        const qsizetype mark = inFlight.target.indexOf('?');
        out.path = pathOf(inFlight.target);
        if (mark >= 0)
            out.query = inFlight.target.mid(mark + 1);
        out.body = inFlight.body;
        out.parts = inFlight.parts;
        // Only IPv4 and IPv6 addresses are rendered; for any other family the text stays empty.
        if (const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS)) {
            const sockaddr* address = info->client_addr;
            char text[INET6_ADDRSTRLEN] = {};
            if (address && address->sa_family == AF_INET)
                inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
            else if (address && address->sa_family == AF_INET6)
                inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
            out.remoteAddress = QString::fromLatin1(text);
        }
        out.host = QByteArray(MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_HOST));
        // The raw query or form, which serve() may replace afterwards through a reader or
        // openEnvelope().
        out.plainQuery = out.method == QLatin1String("POST") ? out.body : out.query;
        return out;
    }
};

bool EmulatorServer::openEnvelope(Request& request, const QByteArray& key)
{
    const QByteArray raw = request.method == QLatin1String("POST") ? request.body : request.query;
    // The envelope must be the only pair: "content=AB&x=1" is treated as plain, because of the
    // "&".
    if (!raw.startsWith("content=") || raw.contains('&'))
        return false;
    // mid(8) drops the 8 characters of "content=". The hex is percent-decoded first, since it
    // travels as a form or query value.
    const auto plain = EmulatorEnvelope::open(QByteArray::fromPercentEncoding(raw.mid(8)), key);
    if (!plain)
        return false;
    request.plainQuery = *plain;
    request.enveloped = true;
    return true;
}

QList<QPair<QString, QString>> EmulatorServer::Request::pairs() const
{
    QList<QPair<QString, QString>> out;
    // Empty pieces are skipped, so "a=1&&b" yields ("a","1") and ("b",""). Each key and value is
    // decoded on its own, so an encoded "%26" stays inside its value.
    for (const QByteArray& part : plainQuery.split('&')) {
        if (part.isEmpty())
            continue;
        const qsizetype eq = part.indexOf('=');
        const QByteArray key = eq < 0 ? part : part.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1);
        out.append({ QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                     QString::fromUtf8(QByteArray::fromPercentEncoding(value)) });
    }
    return out;
}

std::optional<QString> EmulatorServer::Request::value(const QString& key) const
{
    // Rebuilds the whole pair list on each call and returns the first match in wire order.
    for (const auto& pair : pairs()) {
        if (pair.first == key)
            return pair.second;
    }
    return std::nullopt;
}

EmulatorServer::EmulatorServer() = default;

EmulatorServer::~EmulatorServer()
{
    // Joins every connection thread before the members they use are destroyed.
    stop();
}

QString EmulatorServer::normalizePath(const QString& path)
{
    // For example, " page.asp? " becomes "/page.asp". Only one trailing "?" is removed, and the
    // path is otherwise left as given.
    QString p = path.trimmed();
    if (p.endsWith(QLatin1Char('?')))
        p.chop(1);
    if (!p.startsWith(QLatin1Char('/')))
        p.prepend(QLatin1Char('/'));
    return p;
}

bool EmulatorServer::start(quint16 port)
{
    // Makes start() a restart when a daemon is already running; the stop flag is then cleared so
    // later waits block again.
    stop();
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = false;
        if (!m_cipherKeySet)
            m_cipherKey = AppConfig::shared().cipherKey();
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The daemon runs its own listening thread plus one thread per connection, so handlers run off
    // the caller's thread and need m_mutex for shared state. MHD_OPTION_SOCK_ADDR restricts the
    // bind to 127.0.0.1.
    m_daemon = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_THREAD_PER_CONNECTION | MHD_USE_ITC, port,
                                nullptr, nullptr, &Engine::access, this, MHD_OPTION_SOCK_ADDR, &address,
                                MHD_OPTION_URI_LOG_CALLBACK, &Engine::uriLog, nullptr, MHD_OPTION_NOTIFY_COMPLETED,
                                &Engine::completed, nullptr, MHD_OPTION_CONNECTION_TIMEOUT, 60u, MHD_OPTION_END);
    if (!m_daemon)
        return false;
    // With port 0 the system picks the port, so the bound one is read back; a daemon that cannot
    // report it is stopped and counts as a failed start.
    const MHD_DaemonInfo* info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT);
    if (!info || info->port == 0) {
        MHD_stop_daemon(m_daemon);
        m_daemon = nullptr;
        return false;
    }
    m_port = info->port;
    return true;
}

void EmulatorServer::stop()
{
    if (!m_daemon)
        return;
    {
        std::lock_guard lock(m_mutex);
        // The flag is set before the notify, so a waiter that checks its predicate after waking
        // sees the stop and returns false.
        m_stopRequested = true;
    }
    // Wakes the handlers that answer late, so the connection threads can be joined.
    m_stopping.notify_all();
    // Blocks until connection threads finish, which works only because the waiters above were
    // woken first.
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
    m_port = 0;
}

QString EmulatorServer::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

bool EmulatorServer::waitUnlessStopping(int ms)
{
    std::unique_lock lock(m_mutex);
    // wait_for with a predicate returns true when the stop flag was set, so the result is true
    // only when the full delay passed without a stop.
    return !m_stopping.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopRequested; });
}

void EmulatorServer::serve(Request& request, Reply& reply, std::optional<Fault>& fault)
{
    Handler handler;
    QByteArray key;
    bool envelopeReply = false;
    {
        std::lock_guard lock(m_mutex);
        key = m_cipherKey;
        envelopeReply = m_envelopedReplies.contains(request.path);
    }
    Reader reader;
    {
        std::lock_guard lock(m_mutex);
        reader = m_readers.value(request.path);
    }
    // The reader or the envelope check runs outside the lock, so it may take as long as it needs.
    // It runs before the request is logged, so the log holds the opened query.
    if (reader)
        reader(request, key);
    else
        openEnvelope(request, key);
    {
        std::lock_guard lock(m_mutex);
        m_log.append(request);
        trimLog();
        if (auto it = m_faults.constFind(request.path); it != m_faults.constEnd())
            fault = *it;
        handler = m_handlers.value(request.path);
    }
    // The delay comes first: when the server stops during the wait, the answer is a 503 and the
    // other fault fields are ignored.
    if (fault && fault->delayMs > 0 && !waitUnlessStopping(fault->delayMs)) {
        reply.status = 503;
        return;
    }
    // Leaves reply untouched; access() sees the fault and sends the half body instead.
    if (fault && fault->closeConnection)
        return;
    // A fault status wins over rawBody alone, and rawBody becomes its body if present; a rawBody
    // without a status goes out with the default 200.
    if (fault && fault->status != 0) {
        reply.status = fault->status;
        reply.body = fault->rawBody.value_or(QByteArray());
        return;
    }
    if (fault && fault->rawBody) {
        reply.body = *fault->rawBody;
        return;
    }
    if (!handler) {
        reply.status = 404;
        reply.body = "not found";
        return;
    }
    // The handler runs outside the lock, so it may pause or wait. Fault and 404 replies above
    // return early and are never enveloped.
    reply = handler(request);
    if ((envelopeReply || reply.enveloped) && !reply.stream)
        reply.body = EmulatorEnvelope::seal(reply.body, key);
}

bool EmulatorServer::waitUntil(const std::function<bool()>& ready)
{
    std::unique_lock lock(m_mutex);
    // ready() runs with m_mutex held, which is why it must not call back into the server. A stop
    // returns false even when ready() is also true.
    m_stopping.wait(lock, [&] { return m_stopRequested || ready(); });
    return !m_stopRequested;
}

void EmulatorServer::wakeWaiters()
{
    std::lock_guard lock(m_mutex);
    // Only wakes waiters; each waiter rechecks its own ready() and sleeps again if that is still
    // false.
    m_stopping.notify_all();
}

void EmulatorServer::setUploadSink(const QString& path)
{
    std::lock_guard lock(m_mutex);
    m_uploadSinks.insert(normalizePath(path));
}

bool EmulatorServer::isUploadSink(const QString& path) const
{
    std::lock_guard lock(m_mutex);
    return m_uploadSinks.contains(normalizePath(path));
}

void EmulatorServer::setCipherKey(const QByteArray& key)
{
    std::lock_guard lock(m_mutex);
    m_cipherKey = key;
    m_cipherKeySet = true;
}

QByteArray EmulatorServer::cipherKey() const
{
    std::lock_guard lock(m_mutex);
    return m_cipherKey;
}

void EmulatorServer::setEnvelopedReplies(const QString& path, bool on)
{
    std::lock_guard lock(m_mutex);
    if (on)
        m_envelopedReplies.insert(normalizePath(path));
    else
        m_envelopedReplies.remove(normalizePath(path));
}

void EmulatorServer::setHandler(const QString& path, Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_handlers.insert(normalizePath(path), std::move(handler));
}

void EmulatorServer::setReader(const QString& path, Reader reader)
{
    std::lock_guard lock(m_mutex);
    m_readers.insert(normalizePath(path), std::move(reader));
}

void EmulatorServer::setFault(const QString& path, const Fault& fault)
{
    std::lock_guard lock(m_mutex);
    m_faults.insert(normalizePath(path), fault);
}

void EmulatorServer::clearFault(const QString& path)
{
    std::lock_guard lock(m_mutex);
    m_faults.remove(normalizePath(path));
}

void EmulatorServer::clearFaults()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

QList<EmulatorServer::Request> EmulatorServer::requestLog() const
{
    std::lock_guard lock(m_mutex);
    return m_log;
}

QList<EmulatorServer::Request> EmulatorServer::requestsFor(const QString& path) const
{
    // normalizePath is static, so it runs before the lock is taken.
    const QString wanted = normalizePath(path);
    QList<Request> out;
    std::lock_guard lock(m_mutex);
    for (const Request& r : m_log) {
        if (r.path == wanted)
            out.append(r);
    }
    return out;
}

void EmulatorServer::clearLog()
{
    std::lock_guard lock(m_mutex);
    m_log.clear();
}

void EmulatorServer::setLogLimit(std::size_t limit)
{
    std::lock_guard lock(m_mutex);
    m_logLimit = limit;
    trimLog();
}

void EmulatorServer::trimLog()
{
    // For example, a limit of 3 with 5 entries removes the 2 oldest; a limit of 0 empties the log.
    if (std::size_t(m_log.size()) > m_logLimit)
        m_log.remove(0, m_log.size() - qsizetype(m_logLimit));
}
