/*
 * Runs the loopback emulator from the command line. It parses the options, then builds the router
 * and cloud from their demo states, replacing either from a JSON file when one is given. It
 * installs every page set on one EmulatorServer, starts listening and blocks until SIGINT or
 * SIGTERM. It exits with 2 for a bad option or state file, 1 when it cannot listen, and 0 after a
 * stop signal.
 */
#include "DefaultPages.h"
#include "EmulatedCloud.h"
#include "EmulatedRouter.h"
#include "EmulatorServer.h"
#include "SpeedTestPages.h"
#include "platform/AppConfig.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vestaro-emulator"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VESTARO_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Loopback emulator of a Vestaro router and its services.\n"
                       "\n"
                       "Demo cloud accounts (password vestaro2024 for both):\n"
                       "  13800000001       phone account, host of the demo router, also bound to a router reached\n"
                       "                    through the relay and to an offline router\n"
                       "  demo@example.com  e-mail account without a phone, bound to the demo router\n"
                       "SMS verification codes (\"SMS to <phone>: <code>\") and password-reset mails (\"mail to\n"
                       "<address>\") are printed on stderr.\n"
                       "Push messages: POST a JSON payload to /push/send, e.g. {\"title\":\"Hi\",\"tag\":\"1\"}."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free port)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(portOption);
    const QCommandLineOption stateOption(QStringLiteral("state"),
                                         QStringLiteral("Router state to start from (JSON; default: the demo router)."),
                                         QStringLiteral("file.json"));
    parser.addOption(stateOption);
    const QCommandLineOption cloudStateOption(
        QStringLiteral("cloud-state"), QStringLiteral("Cloud state to start from (JSON; default: the demo cloud)."),
        QStringLiteral("file.json"));
    parser.addOption(cloudStateOption);
    const QCommandLineOption forcedUpdateOption(QStringLiteral("forced-update"),
                                                QStringLiteral("The update check asks the app for a forced update."));
    parser.addOption(forcedUpdateOption);
    const QCommandLineOption downloadSizeOption(
        QStringLiteral("download-size"),
        QStringLiteral("Bytes of the speed test's download, /speedtest.bin (default: 1 GiB)."), QStringLiteral("N"),
        QString::number(SpeedTestPages::DefaultDownloadSize));
    parser.addOption(downloadSizeOption);
    parser.process(app);
    // process() has already handled --help and --version, so those still work when the
    // configuration has a problem.
    if (const auto problem = AppConfig::shared().problem()) {
        std::fprintf(stderr, "vestaro-emulator: %s\n", qPrintable(*problem));
        return 2;
    }

    bool ok = false;
    // toUInt refuses negative and non-numeric text. The upper bound matters because the value is
    // later cast to quint16: "70000" parses but is refused here.
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "vestaro-emulator: --port takes a number from 0 to 65535\n");
        return 2;
    }
    // This reuses ok from the port check; toLongLong sets it afresh. Zero is accepted, giving an
    // empty download.
    const qint64 downloadSize = parser.value(downloadSizeOption).toLongLong(&ok);
    if (!ok || downloadSize < 0) {
        std::fprintf(stderr, "vestaro-emulator: --download-size takes a number of bytes\n");
        return 2;
    }

    // Block the stop signals before the server starts its threads, then wait for one here.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads started later inherit this mask, so a stop signal stays pending for sigwait below
    // instead of killing the process before server.stop() runs.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Without --state this demo state is kept; with it, loadFromFile replaces the state or reports
    // why it could not.
    EmulatedRouter router(EmulatedRouter::demoState());
    if (parser.isSet(stateOption)) {
        QString error;
        if (!router.loadFromFile(parser.value(stateOption), &error)) {
            std::fprintf(stderr, "vestaro-emulator: %s\n", qPrintable(error));
            return 2;
        }
    }

    EmulatedCloud cloud(EmulatedCloud::demoState());
    if (parser.isSet(cloudStateOption)) {
        QString error;
        if (!cloud.loadFromFile(parser.value(cloudStateOption), &error)) {
            std::fprintf(stderr, "vestaro-emulator: %s\n", qPrintable(error));
            return 2;
        }
    }

    EmulatorServer server;
    // A demo session runs for hours and the log holds decoded queries, passwords too: keep the latest few.
    server.setLogLimit(256);
    installDefaultPages(server);
    router.install(server);
    cloud.install(server);
    // This runs after both optional state files are loaded, so it links whichever router and cloud
    // states are in effect.
    attachDemoRouters(cloud, router);
    setForcedUpdate(server, parser.isSet(forcedUpdateOption));
    // The speed-test settings are declared after the server and live until main returns. The size
    // is set before install so the handlers see it.
    SpeedTestPages speedTest;
    speedTest.setDownloadSize(downloadSize);
    speedTest.install(server);
    // The cast cannot truncate, because port was checked to be at most 65535.
    if (!server.start(quint16(port))) {
        std::fprintf(stderr, "vestaro-emulator: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("listening on 127.0.0.1:%u\n", unsigned(server.port()));
    // stdout is fully buffered when it is a pipe, so the flush lets a launching process read the
    // port line immediately.
    std::fflush(stdout);

    int received = 0;
    // This returns once either blocked signal arrives; which one it was is not used.
    sigwait(&stopSignals, &received);
    // Stopping also ends any speed-test download still held or throttled.
    server.stop();
    return 0;
}
