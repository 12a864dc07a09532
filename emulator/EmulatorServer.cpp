#include "EmulatorServer.h"

#include "EmulatorEnvelope.h"
#include "platform/AppConfig.h"

#include <chrono>
#include <httplib.h>

namespace {

EmulatorServer::Request toRequest(const httplib::Request& req)
{
    EmulatorServer::Request out;
    out.method = QString::fromStdString(req.method);
    out.path = QString::fromStdString(req.path);
    out.target = QByteArray::fromStdString(req.target);
    const auto mark = req.target.find('?');
    if (mark != std::string::npos)
        out.query = QByteArray::fromStdString(req.target.substr(mark + 1));
    out.body = QByteArray::fromStdString(req.body);
    out.remoteAddress = QString::fromStdString(req.remote_addr);
    out.host = QByteArray::fromStdString(req.get_header_value("Host"));
    out.plainQuery = out.method == QLatin1String("POST") ? out.body : out.query;
    return out;
}

} // namespace

bool EmulatorServer::openEnvelope(Request& request, const QByteArray& key)
{
    const QByteArray raw = request.method == QLatin1String("POST") ? request.body : request.query;
    if (!raw.startsWith("content=") || raw.contains('&'))
        return false;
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
    for (const auto& pair : pairs()) {
        if (pair.first == key)
            return pair.second;
    }
    return std::nullopt;
}

EmulatorServer::EmulatorServer() = default;

EmulatorServer::~EmulatorServer()
{
    stop();
}

QString EmulatorServer::normalizePath(const QString& path)
{
    QString p = path.trimmed();
    if (p.endsWith(QLatin1Char('?')))
        p.chop(1);
    if (!p.startsWith(QLatin1Char('/')))
        p.prepend(QLatin1Char('/'));
    return p;
}

bool EmulatorServer::start(quint16 port)
{
    stop();
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = false;
    }
    {
        std::lock_guard lock(m_mutex);
        if (!m_cipherKeySet)
            m_cipherKey = AppConfig::shared().cipherKey();
    }
    m_server = std::make_unique<httplib::Server>();
    // One request per connection: an idle keep-alive connection would hold stop() for its whole
    // keep-alive time-out, and a client that keeps connections would see them die with the server.
    m_server->set_keep_alive_max_count(1);
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        Request request = toRequest(req);
        Reply reply;
        std::optional<Fault> fault;
        serve(request, reply, fault);
        if (fault && fault->closeConnection) {
            // Promise a body, send half of it, then hang up.
            const std::string half = std::string(64, ' ');
            res.set_content_provider(half.size() * 2, "text/html",
                                     [half](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 0) {
                                             sink.write(half.data(), half.size());
                                             return true;
                                         }
                                         return false;
                                     });
            return;
        }
        res.status = reply.status;
        res.set_content(reply.body.toStdString(), reply.contentType.toStdString());
    };
    m_server->Get(".*", handle);
    m_server->Post(".*", handle);

    const int bound
        = port == 0 ? m_server->bind_to_any_port("127.0.0.1") : (m_server->bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        m_server.reset();
        return false;
    }
    m_port = quint16(bound);
    // The socket already listens; connections queue until the accept loop runs.
    m_thread = std::thread([server = m_server.get()] { server->listen_after_bind(); });
    // stop() only reaches a server whose loop is running: wait for it, or a quick stop would hang.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void EmulatorServer::stop()
{
    if (!m_server)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = true;
    }
    m_stopping.notify_all();
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
    m_server.reset();
    m_port = 0;
}

QString EmulatorServer::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

bool EmulatorServer::waitUnlessStopping(int ms)
{
    std::unique_lock lock(m_mutex);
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
    openEnvelope(request, key);
    {
        std::lock_guard lock(m_mutex);
        m_log.append(request);
        trimLog();
        if (auto it = m_faults.constFind(request.path); it != m_faults.constEnd())
            fault = *it;
        handler = m_handlers.value(request.path);
    }
    if (fault && fault->delayMs > 0 && !waitUnlessStopping(fault->delayMs)) {
        reply.status = 503;
        return;
    }
    if (fault && fault->closeConnection)
        return;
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
    reply = handler(request);
    if (envelopeReply || reply.enveloped)
        reply.body = EmulatorEnvelope::seal(reply.body, key);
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
    if (std::size_t(m_log.size()) > m_logLimit)
        m_log.remove(0, m_log.size() - qsizetype(m_logLimit));
}
