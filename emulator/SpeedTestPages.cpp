/*
 * Serves a speed-test download and upload on an EmulatorServer. The download is a Stream built
 * from a fixed 64 KiB pattern, and its size, rate, hang-up point and hold are read from a shared
 * State at each read. The upload path is an upload sink whose handler answers with the total of
 * the logged part bytes. The State is shared with the handlers, so the setters apply to
 * connections already running.
 */
#include "SpeedTestPages.h"

#include "EmulatorServer.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// What every download repeats: 64 KiB of bytes that do not compress.
const QByteArray& pattern()
{
    // A shift-and-xor generator with a fixed seed, so every run and every download produce the
    // same bytes.
    static const QByteArray bytes = [] {
        QByteArray out(64 * 1024, Qt::Uninitialized);
        quint32 x = 2463534242u;
        for (char& c : out) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = char(x & 0xFF);
        }
        return out;
    }();
    return bytes;
}

} // namespace

struct SpeedTestPages::State
{
    // Atomics, because test-thread setters and connection-thread reads touch these fields at the
    // same time.
    std::atomic<qint64> size { DefaultDownloadSize };
    std::atomic<qint64> throttle { 0 };
    std::atomic<qint64> hangUpAfter { -1 };
    std::atomic<bool> held { false };
    std::atomic<qint64> sent { 0 };
    std::atomic<EmulatorServer*> server { nullptr };

    // One piece of a download of `size` bytes from position, on the connection's thread.
    qint64 read(EmulatorServer& on, qint64 size, quint64 position, char* buffer, qint64 max)
    {
        // Blocks until release() clears held. A server stop during the wait drops the connection.
        if (held && !on.waitUntil([this] { return !held.load(); }))
            return -1;
        const qint64 at = qint64(position);
        const qint64 hangUp = hangUpAfter;
        // A read at or past the hang-up point drops the connection. The lines below cut earlier
        // reads short so the hang-up lands exactly there.
        if (hangUp >= 0 && at >= hangUp)
            return -1;
        qint64 n = std::min(max, size - at);
        if (hangUp >= 0)
            n = std::min(n, hangUp - at);
        if (const qint64 rate = throttle; rate > 0) {
            // Tenth-of-a-second pieces, each sent after its share of the time.
            n = std::min(n, std::max<qint64>(1, rate / 10));
            if (!on.pause(int(n * 1000 / rate)))
                return -1;
        }
        const QByteArray& source = pattern();
        qint64 filled = 0;
        while (filled < n) {
            // The pattern wraps: at position 65,000 with n of 1,000, the first piece is the 536
            // bytes up to 65,536 and the next 464 come from offset 0.
            const qint64 offset = (at + filled) % source.size();
            const qint64 piece = std::min(n - filled, qint64(source.size()) - offset);
            std::memcpy(buffer + filled, source.constData() + offset, size_t(piece));
            filled += piece;
        }
        // Counts bytes handed to libmicrohttpd across every download since construction, not bytes
        // the client confirmed.
        sent += n;
        return n;
    }
};

SpeedTestPages::SpeedTestPages()
    : m_state(std::make_shared<State>())
{ }

SpeedTestPages::~SpeedTestPages() = default;

void SpeedTestPages::install(EmulatorServer& server)
{
    m_state->server = &server;
    // The lambdas hold the State by shared_ptr, so a stream still running when this object is
    // destroyed keeps its State.
    const std::shared_ptr<State> state = m_state;
    EmulatorServer* on = &server;
    server.setHandler(DownloadPath, [state, on](const EmulatorServer::Request&) {
        EmulatorServer::Reply reply;
        reply.contentType = "application/octet-stream";
        // Read once per request, so a later setDownloadSize() only affects downloads that start
        // after it.
        const qint64 size = state->size;
        reply.stream = std::make_shared<EmulatorServer::Stream>();
        reply.stream->size = size;
        reply.stream->read = [state, on, size](quint64 position, char* buffer, qint64 max) {
            return state->read(*on, size, position, buffer, max);
        };
        return reply;
    });
    // The path must be a sink before any upload arrives, because access() decides on the first
    // call with the headers.
    server.setUploadSink(UploadPath);
    server.setHandler(UploadPath, [](const EmulatorServer::Request& request) {
        qint64 bytes = 0;
        for (const EmulatorServer::Part& part : request.parts)
            bytes += part.bytes;
        const QJsonObject answer { { QStringLiteral("ret"), 0 }, { QStringLiteral("size"), bytes } };
        return EmulatorServer::Reply { 200, QJsonDocument(answer).toJson(QJsonDocument::Compact), "application/json" };
    });
}

void SpeedTestPages::setDownloadSize(qint64 bytes)
{
    m_state->size = std::max<qint64>(0, bytes);
}

void SpeedTestPages::setThrottle(qint64 bytesPerSecond)
{
    m_state->throttle = std::max<qint64>(0, bytesPerSecond);
}

void SpeedTestPages::setHangUpAfter(std::optional<qint64> bytes)
{
    // Without a value the hang-up is off (-1). A negative count becomes 0, which drops the
    // connection at the first read.
    m_state->hangUpAfter = bytes ? std::max<qint64>(0, *bytes) : -1;
}

void SpeedTestPages::hold()
{
    m_state->held = true;
}

void SpeedTestPages::release()
{
    m_state->held = false;
    // Wakes the reads waiting in waitUntil() so they recheck held. Without this they would sleep
    // until the next wake or stop.
    if (EmulatorServer* server = m_state->server)
        server->wakeWaiters();
}

qint64 SpeedTestPages::bytesSent() const
{
    return m_state->sent;
}
