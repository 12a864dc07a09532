#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

class EmulatorServer;

// The speed test's two addresses on the emulator. The download is streamed from a repeating buffer,
// never held whole, so a gigabyte costs no memory; the upload is read part by part as it arrives and
// logged per part (name, file name, bytes) instead of its body.
//
//   GET  /speedtest.bin            size bytes (1 GiB unless set), "application/octet-stream"
//   POST /shopnc/shop/index.php    {"ret": 0, "size": <bytes of the parts>}
//
// Settings for tests, safe to change from the test thread while a download runs: a throttle, a
// hang-up after some bytes (the connection drops; the client sees a short body), and a hold that keeps
// every download's body back until release(). Stopping the server ends every wait. The server's faults
// apply to both paths as to any other.
class SpeedTestPages final
{
public:
    static constexpr qint64 DefaultDownloadSize = qint64(1) << 30;
    static inline const QString DownloadPath = QStringLiteral("/speedtest.bin");
    static inline const QString UploadPath = QStringLiteral("/shopnc/shop/index.php");

    SpeedTestPages();
    ~SpeedTestPages();

    // Sets the two handlers; the server keeps what they need.
    void install(EmulatorServer& server);

    void setDownloadSize(qint64 bytes);
    // Bytes per second of every download; 0 (the default) sends as fast as the connection takes.
    void setThrottle(qint64 bytesPerSecond);
    // Drops the connection once this many bytes of a download have gone out; nothing: never.
    void setHangUpAfter(std::optional<qint64> bytes);
    // While held, downloads send their headers and wait before the first byte of the body.
    void hold();
    void release();
    // Download body bytes handed to the server so far, all downloads together.
    qint64 bytesSent() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
