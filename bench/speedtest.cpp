// The speed test's transfers against baselines of the same run, on the in-process emulator over
// loopback, real clock, rounds alternating between the roads, medians printed with their ratios:
//   - 1 GiB download: the meter's rate through HttpTransfer, curl's speed_download on the same URL,
//     and a bare network access manager that reads and drops what arrives;
//   - upload of the archive: the meter's rate through HttpTransfer, a bare QHttpMultiPart post, and
//     curl -F;
//   - one whole screen round (16 s): the download rate the screen shows, labels and gauge included.
// Goals: download ≥ 0.9 × curl, upload ≥ 0.8 × the bare post. Needs curl (scripts/setup).
#include "diagnostics/NetSpeedTestViewController.h"
#include "emulator/EmulatorServer.h"
#include "emulator/SpeedTestPages.h"
#include "platform/Defaults.h"
#include "platform/GuardedNetworkAccessManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "service/net/HttpTransfer.h"
#include "service/net/TransferMeter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHttpMultiPart>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRounds = 5;
constexpr int kUploadsPerRound = 20;

// Returns 0 for no values. Each caller here passes at least one.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Runs the event loop until done() holds.
void spin(const std::function<bool()>& done)
{
    // A nested event loop lets network and timer events run while the caller waits. done() is
    // polled every millisecond.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    loop.exec();
}

// Bytes per second as the speed test measures them: the meter's figures of the last total.
double meterDownload(const QUrl& url)
{
    // The meter is started before the transfer, so its figures cover the whole download. Each
    // progress callback passes the running total, and the rate kept is the last one the meter
    // yields. It stays 0 if figures() never returns any.
    TransferMeter meter;
    double rate = 0;
    meter.start();
    auto transfer = HttpTransfer::download(url, [&](qint64 total) {
        if (const auto figures = meter.figures(total))
            rate = double(figures->bytesPerSecond);
    });
    spin([&] { return !transfer->isRunning(); });
    return rate;
}

double bareDownload(QNetworkAccessManager& manager, const QUrl& url)
{
    // The 256 KiB static buffer is reused for every read, and what arrives is counted and dropped,
    // so memory stays flat for 1 GiB.
    static char sink[256 * 1024];
    qint64 total = 0;
    QElapsedTimer timer;
    timer.start();
    QNetworkReply* reply = manager.get(QNetworkRequest(url));
    // Each readyRead drains everything available, so Qt's read buffer does not grow.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        for (qint64 n; (n = reply->read(sink, sizeof sink)) > 0;)
            total += n;
    });
    spin([&] { return reply->isFinished(); });
    // Bytes still buffered when the reply finishes are counted too.
    for (qint64 n; (n = reply->read(sink, sizeof sink)) > 0;)
        total += n;
    // The rate runs from just before get() to the finish. For example, 1 GiB in 0.5 s gives 2
    // GiB/s.
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    reply->deleteLater();
    return double(total) / seconds;
}

// The body goes to /dev/null and -w prints only the requested rate in bytes per second, which
// becomes the result. A failure or a run over 120 s gives 0.
double curl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("curl"), arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        std::fprintf(stderr, "speedtest: curl failed: %s\n", process.readAllStandardError().constData());
        return 0;
    }
    return process.readAllStandardOutput().trimmed().toDouble();
}

// Works like meterDownload, with the meter fed the bytes sent so far.
double meterUpload(const QUrl& url, const QByteArray& archive)
{
    TransferMeter meter;
    double rate = 0;
    meter.start();
    auto transfer = HttpTransfer::uploadMultipart(url, archive, [&](qint64 total) {
        if (const auto figures = meter.figures(total))
            rate = double(figures->bytesPerSecond);
    });
    spin([&] { return !transfer->isRunning(); });
    return rate;
}

// A plain Qt multipart post timed the same way: from just before the request to its last byte sent.
double bareUpload(QNetworkAccessManager& manager, const QUrl& url, const QByteArray& archive)
{
    // The form is heap-made and then parented to the reply, so it lives as long as the post and
    // goes away with the reply.
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    // The part is named "file" with the same filename curl -F sends, so both posts carry the same
    // form.
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QVariant("form-data; name=\"file\"; filename=\"uploadData.zip\""));
    part.setBody(archive);
    form->append(part);
    QElapsedTimer timer;
    timer.start();
    double rate = 0;
    QNetworkReply* reply = manager.post(QNetworkRequest(url), form);
    form->setParent(reply);
    // Each progress event recomputes the rate as bytes sent over time since just before post().
    // Events with nothing sent are ignored.
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [&](qint64 sent, qint64) {
        if (sent > 0)
            rate = double(sent) / (double(timer.nsecsElapsed()) / 1e9);
    });
    spin([&] { return reply->isFinished(); });
    reply->deleteLater();
    return rate;
}

// "2.345GB/S" and its kin back into bytes per second.
double rateFromText(const QString& text)
{
    // Longer units come first because "B/S" is a suffix of the others. "2.345GB/S" drops 4
    // characters and gives 2.345 × 1073741824 ≈ 2.52e9.
    static const std::pair<const char*, double> units[]
        = { { "GB/S", 1073741824.0 }, { "MB/S", 1048576.0 }, { "KB/S", 1024.0 }, { "B/S", 1.0 } };
    for (const auto& [unit, factor] : units) {
        if (text.endsWith(QLatin1String(unit)))
            return text.chopped(int(qstrlen(unit))).toDouble() * factor;
    }
    // Text with none of these suffixes gives 0.
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("VESTARO_LOOPBACK_ONLY", "1");
    // Falls back to offscreen only when the caller has not chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    Defaults::shared().setLocation(home.path());

    EmulatorServer emulator;
    SpeedTestPages pages;
    pages.install(emulator);
    if (!emulator.start(0)) {
        std::fprintf(stderr, "speedtest: the emulator could not start\n");
        return 1;
    }
    const QString base = QStringLiteral("http://") + emulator.address();
    const QUrl download(base + SpeedTestPages::DownloadPath);
    const QUrl upload(base + SpeedTestPages::UploadPath);
    qputenv("VESTARO_SPEEDTEST_DOWNLOAD_URL", download.toString().toUtf8());
    qputenv("VESTARO_SPEEDTEST_UPLOAD_URL", upload.toString().toUtf8());
    qputenv("VESTARO_ECHO_HOST", "127.0.0.1");

    QFile archiveFile(QStringLiteral(":/diagnostics/uploadData.zip"));
    if (!archiveFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "speedtest: no upload archive\n");
        return 1;
    }
    const QByteArray archive = archiveFile.readAll();
    // curl -F reads the archive from a path, so the resource bytes are written to a file in the
    // temporary folder. A short write ends the run.
    const QString archivePath = home.filePath(QStringLiteral("uploadData.zip"));
    {
        QFile out(archivePath);
        if (!out.open(QIODevice::WriteOnly) || out.write(archive) != archive.size())
            return 1;
    }

    // One bare manager serves every bare download and upload round.
    QNetworkAccessManager bare;
    const QStringList curlDownload { "-s", "-o", "/dev/null", "-w", "%{speed_download}", download.toString() };
    const QStringList curlUpload { "-s",
                                   "-o",
                                   "/dev/null",
                                   "-F",
                                   "file=@" + archivePath + ";filename=uploadData.zip",
                                   "-w",
                                   "%{speed_upload}",
                                   upload.toString() };

    std::vector<double> meterDown, curlDown, bareDown, meterUp, bareUp, curlUp;
    // Only the meter road is warmed up before the rounds.
    meterDownload(download); // warm up
    for (int round = 0; round < kRounds; ++round) {
        meterDown.push_back(meterDownload(download));
        curlDown.push_back(curl(curlDownload));
        bareDown.push_back(bareDownload(bare, download));
    }
    // Each round runs 20 uploads of each Qt road, alternating, and keeps their medians. curl runs
    // once per round, so its round median is that one value.
    for (int round = 0; round < kRounds; ++round) {
        std::vector<double> meterRound, bareRound, curlRound;
        for (int i = 0; i < kUploadsPerRound; ++i) {
            meterRound.push_back(meterUpload(upload, archive));
            bareRound.push_back(bareUpload(bare, upload, archive));
        }
        curlRound.push_back(curl(curlUpload));
        meterUp.push_back(median(meterRound));
        bareUp.push_back(median(bareRound));
        curlUp.push_back(median(curlRound));
    }

    // Rates are divided by 2^30 and 2^20 for printing, the same factors rateFromText uses for GB/S
    // and MB/S.
    const double gib = 1073741824.0;
    const double mib = 1048576.0;
    std::printf("1 GiB download, median of %d rounds: meter %.2f GB/s, curl %.2f GB/s, bare manager %.2f GB/s; "
                "meter/curl %.2f (goal >= 0.90), bare/curl %.2f\n",
                kRounds, median(meterDown) / gib, median(curlDown) / gib, median(bareDown) / gib,
                median(meterDown) / median(curlDown), median(bareDown) / median(curlDown));
    std::printf("archive upload (%.2f MiB), median of %d rounds of %d: meter %.0f MB/s, bare multipart %.0f MB/s, "
                "curl -F %.0f MB/s; meter/bare %.2f (goal >= 0.80), meter/curl %.2f\n",
                double(archive.size()) / mib, kRounds, kUploadsPerRound, median(meterUp) / mib, median(bareUp) / mib,
                median(curlUp) / mib, median(meterUp) / median(bareUp), median(meterUp) / median(curlUp));

    // One whole test on the screen, real clock: what its circles show.
    {
        Window window;
        auto screen = std::make_shared<NetSpeedTestViewController>();
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
        QElapsedTimer timer;
        timer.start();
        screen->startSpeedTest();
        // The round ends once the screen's button is visible again.
        spin([&] { return screen->button()->isVisible(); });
        // The label's text is turned back into bytes per second, so it can be set against the
        // meter's median.
        const double shown = rateFromText(screen->downSpeed()->text());
        std::printf("screen round: %.1f s; download %s (%.2f GB/s, %.2f of the meter alone), upload %s\n",
                    double(timer.elapsed()) / 1000, qPrintable(screen->downSpeed()->text()), shown / gib,
                    shown / median(meterDown), qPrintable(screen->uploadSpeed()->text()));
    }
    emulator.stop();
    return 0;
}
