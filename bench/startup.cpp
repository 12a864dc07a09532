// Cold start: vestaro against the emulator until its root screen is first painted, against an empty Qt
// Widgets window started the same way, alternating, in one run. Each start gets fresh folders (no
// defaults, no cache: the first run). Prints the medians and their ratio (goal <= 1.5).
#include "emulator/DefaultPages.h"
#include "emulator/EmulatorServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 7;

// Milliseconds from the start of program to its "first paint" line; negative when it never came.
double timeToFirstPaint(const QString& program, const QString& emulator)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VESTARO_LOOPBACK_ONLY", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VESTARO_BENCH_FIRST_PAINT", "1");
    env.insert("VESTARO_SECRET_STORE", "memory");
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    for (const char* name : { "VESTARO_ROUTER_ADDRESS", "VESTARO_CLOUD_HOST", "VESTARO_APP_SERVICE_HOST",
                              "VESTARO_RELAY_HOST", "VESTARO_PUSH_HOST" })
        env.insert(name, emulator);
    env.insert("VESTARO_ECHO_HOST", "127.0.0.1");
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    while (process.waitForReadyRead(20000)) {
        if (process.readAllStandardOutput().contains("first paint")) {
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            process.waitForFinished(10000);
            return ms;
        }
    }
    std::fprintf(stderr, "startup: %s gave no first paint: %s\n", qPrintable(program),
                 process.readAllStandardError().constData());
    process.kill();
    process.waitForFinished();
    return -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    qputenv("VESTARO_LOOPBACK_ONLY", "1");
    EmulatorServer server;
    installDefaultPages(server);
    if (!server.start(0)) {
        std::fprintf(stderr, "startup: the emulator could not start\n");
        return 1;
    }
    const QString dir = QCoreApplication::applicationDirPath();
    const QString vestaro = QStringLiteral(VESTARO_APP_BINARY);
    const QString empty = dir + "/bench_empty_window";
    // One start of each first, so that both find the libraries in the page cache.
    timeToFirstPaint(empty, server.address());
    timeToFirstPaint(vestaro, server.address());
    std::vector<double> app_ms, empty_ms;
    for (int i = 0; i < kRuns; ++i) {
        empty_ms.push_back(timeToFirstPaint(empty, server.address()));
        app_ms.push_back(timeToFirstPaint(vestaro, server.address()));
    }
    server.stop();
    if (std::any_of(app_ms.begin(), app_ms.end(), [](double v) { return v < 0; })
        || std::any_of(empty_ms.begin(), empty_ms.end(), [](double v) { return v < 0; }))
        return 1;
    const double a = median(app_ms);
    const double e = median(empty_ms);
    std::printf(
        "startup to first paint, median of %d: vestaro %.1f ms, empty window %.1f ms, ratio %.2f (goal <= 1.5)\n",
        kRuns, a, e, a / e);
    return 0;
}
