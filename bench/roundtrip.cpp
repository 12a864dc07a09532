// Request overhead: 500 sequential router GETs through HttpTool to the emulator against the same GETs
// through a bare network access manager, in one run. Prints the totals and the ratio.
#include "emulator/DefaultPages.h"
#include "emulator/EmulatorServer.h"
#include "platform/Defaults.h"
#include "platform/GuardedNetworkAccessManager.h"
#include "service/net/HttpTool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Each road sends this many GETs per round.
constexpr int kRequests = 500;

// Each completion, success or failure, starts the next GET, so exactly one request is in flight at
// a time. The result is the wall time of all of them in milliseconds.
double throughHttpTool(const QString& url)
{
    QEventLoop loop;
    int left = kRequests;
    int failures = 0;
    std::function<void()> next;
    next = [&] {
        // The post-decrement sends requests while left runs 500 down to 1, then quits on the 501st
        // call.
        if (left-- == 0) {
            loop.quit();
            return;
        }
        HttpTool::getWithURL(
            url, false, [&](const QJsonValue&) { next(); },
            [&](const std::optional<HttpTool::Error>&) {
                ++failures;
                next();
            });
    };
    QElapsedTimer timer;
    timer.start();
    // The first request goes out before the loop runs. Later ones start from inside the callbacks.
    next();
    loop.exec();
    // Failures are reported but the time is still returned, so a failing road shows up beside its
    // figures.
    if (failures)
        std::fprintf(stderr, "roundtrip: %d HttpTool requests failed\n", failures);
    return double(timer.nsecsElapsed()) / 1e6;
}

double throughBareManager(QNetworkAccessManager& manager, const QString& url)
{
    QEventLoop loop;
    int left = kRequests;
    int failures = 0;
    std::function<void()> next;
    next = [&] {
        if (left-- == 0) {
            loop.quit();
            return;
        }
        QNetworkRequest request { QUrl(url) };
        // A 30 s transfer timeout turns a stalled reply into an error, so the chain moves on
        // instead of waiting forever.
        request.setTransferTimeout(30000);
        QNetworkReply* reply = manager.get(request);
        // deleteLater defers the deletion, so reply stays usable through the rest of this handler.
        QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
            reply->deleteLater();
            // An empty body counts as a failure, matching a reply that carried no data.
            if (reply->error() != QNetworkReply::NoError || reply->readAll().isEmpty())
                ++failures;
            next();
        });
    };
    QElapsedTimer timer;
    timer.start();
    next();
    loop.exec();
    if (failures)
        std::fprintf(stderr, "roundtrip: %d bare requests failed\n", failures);
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("VESTARO_LOOPBACK_ONLY", "1");
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    Defaults::shared().setLocation(home.path());
    qputenv("QT_LOGGING_RULES", "vestaro.query.info=false");

    EmulatorServer emulator;
    installDefaultPages(emulator);
    if (!emulator.start(0)) {
        std::fprintf(stderr, "roundtrip: the emulator could not start\n");
        return 1;
    }
    qputenv("VESTARO_ROUTER_ADDRESS", emulator.address().toUtf8());
    const QString url = HttpTool::getRouteURL(QStringLiteral("wirelesssetup.asp?")) + QStringLiteral("action=get");

    // One manager for the run, as HttpTool keeps one.
    GuardedNetworkAccessManager manager;
    // Warm-up runs of both roads are discarded.
    throughHttpTool(url); // warm up both roads
    throughBareManager(manager, url);
    // Alternate the two roads and take medians: other work on the machine shifts single runs a lot.
    constexpr int kRounds = 5;
    std::vector<double> tools, bares;
    for (int round = 0; round < kRounds; ++round) {
        tools.push_back(throughHttpTool(url));
        bares.push_back(throughBareManager(manager, url));
    }
    std::sort(tools.begin(), tools.end());
    std::sort(bares.begin(), bares.end());
    // With 5 sorted rounds, index 2 is the median.
    const double tool = tools[kRounds / 2];
    const double bare = bares[kRounds / 2];
    std::printf("%d sequential GETs, median of %d rounds: HttpTool %.1f ms (%.3f ms each), bare manager %.1f ms "
                "(%.3f ms each), ratio %.2f\n",
                kRequests, kRounds, tool, tool / kRequests, bare, bare / kRequests, tool / bare);
    emulator.stop();
    return 0;
}
