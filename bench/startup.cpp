// Start-up: vestaro against the emulator until its window is first painted, against an empty Qt
// Widgets window started the same way, alternating, in one run; twice: the first run (fresh folders,
// the guide over the cloud login screen) and a later run (the guide already read: the cloud login
// screen alone). Each start gets fresh folders. Prints, for each, the median time to the first paint
// and the median peak RSS at it (VmHWM, which the process prints with its "first paint" line), and
// their ratios to the empty window's (goal <= 1.5 each).
#include "emulator/DefaultPages.h"
#include "emulator/EmulatorServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 7;

struct FirstPaint
{
    double ms = -1; // from the start of the program to its "first paint" line; negative when it never came
    double peakKiB = -1; // VmHWM at that line
};

// The defaults file vestaro reads under the given XDG_CONFIG_HOME.
QString defaultsFile(const QString& configHome)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", configHome.toUtf8());
    QCoreApplication::setOrganizationName(QStringLiteral("vestaro"));
    QCoreApplication::setApplicationName(QStringLiteral("vestaro"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    qputenv("XDG_CONFIG_HOME", saved);
    return QDir(folder).filePath(QStringLiteral("defaults.ini"));
}

FirstPaint firstPaint(const QString& program, const QString& emulator, bool guideRead)
{
    QTemporaryDir home;
    if (guideRead) {
        QSettings defaults(defaultsFile(home.filePath("config")), QSettings::IniFormat);
        defaults.setValue(QStringLiteral("KReadGuide"), true);
    }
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
    QByteArray out;
    while (process.waitForReadyRead(20000)) {
        out += process.readAllStandardOutput();
        const qsizetype at = out.indexOf("first paint");
        if (at >= 0 && out.indexOf('\n', at) > at) {
            FirstPaint paint;
            paint.ms = double(clock.nsecsElapsed()) / 1e6;
            const QList<QByteArray> words = out.mid(at, out.indexOf('\n', at) - at).split(' ');
            paint.peakKiB = words.size() >= 3 ? words[2].toDouble() : -1;
            process.waitForFinished(10000);
            return paint;
        }
    }
    std::fprintf(stderr, "startup: %s gave no first paint: %s\n", qPrintable(program),
                 process.readAllStandardError().constData());
    process.kill();
    process.waitForFinished();
    return {};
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
    firstPaint(empty, server.address(), false);
    firstPaint(vestaro, server.address(), false);
    bool failed = false;
    std::printf("start-up to first paint, median of %d alternating starts (goal <= 1.5 each)\n", kRuns);
    for (const bool guideRead : { false, true }) {
        std::vector<double> appMs, emptyMs, appKiB, emptyKiB;
        for (int i = 0; i < kRuns; ++i) {
            const FirstPaint e = firstPaint(empty, server.address(), guideRead);
            const FirstPaint a = firstPaint(vestaro, server.address(), guideRead);
            failed = failed || e.ms < 0 || a.ms < 0 || e.peakKiB <= 0 || a.peakKiB <= 0;
            emptyMs.push_back(e.ms);
            appMs.push_back(a.ms);
            emptyKiB.push_back(e.peakKiB);
            appKiB.push_back(a.peakKiB);
        }
        if (failed)
            break;
        const double a = median(appMs), e = median(emptyMs);
        const double ak = median(appKiB), ek = median(emptyKiB);
        std::printf("%-34s time: vestaro %6.1f ms, empty window %6.1f ms, ratio %.2f;  peak RSS: vestaro %6.0f KiB, "
                    "empty window %6.0f KiB, ratio %.2f\n",
                    guideRead ? "later run (cloud login screen)" : "first run (guide over cloud login)", a, e, a / e,
                    ak, ek, ak / ek);
    }
    server.stop();
    return failed ? 1 : 0;
}
