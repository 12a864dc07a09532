// The app tour's first pass (tests/tour) in real time against the in-process emulator, which answers at
// once: the whole tour's time and each screen's time from its last tap to loaded (nothing open, nothing
// turning). Then the requests the tour made, in the same order, through a bare network access manager
// on the same emulator. Prints both and their ratio.
//
// Screens paced by the app's own timetable (the one-key check's timed checks, the speed test's 16 s)
// and the app's animations (slides, springs, fades) cost real time no request needs; the tour's total
// shows them, the ratio leaves them out: it sets the screens' loads against the requests alone.
#include "TourDriver.h"
#include "TourRoute.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>
#include <cstdio>

namespace {

struct Timed
{
    int stop = 0; // 1-based, as the tour numbers its screenshots
    QString screen;
    double loadMs = 0; // tap to loaded
    bool paced = false; // the app's timetable sets the pace
};

// The stops whose load is paced by the app's own timers.
bool isPaced(const QString& screen)
{
    return screen == QLatin1String("OneKeyCheckViewController");
}

double replay(const QList<EmulatorServer::Request>& requests, int* failures)
{
    QNetworkAccessManager manager;
    QEventLoop loop;
    qsizetype next = 0;
    std::function<void()> send;
    send = [&] {
        if (next == requests.size()) {
            loop.quit();
            return;
        }
        const EmulatorServer::Request& request = requests.at(next++);
        QNetworkRequest out(
            QUrl(QStringLiteral("http://") + QString::fromLatin1(request.host) + QString::fromLatin1(request.target)));
        out.setTransferTimeout(30000);
        QNetworkReply* reply = nullptr;
        if (request.method == QLatin1String("POST")) {
            out.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
            reply = manager.post(out, request.body);
        } else {
            reply = manager.get(out);
        }
        QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
            reply->readAll();
            if (reply->error() != QNetworkReply::NoError)
                ++*failures;
            reply->deleteLater();
            send();
        });
    };
    QElapsedTimer timer;
    timer.start();
    send();
    loop.exec();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VESTARO_LOOPBACK_ONLY", "1");
    QApplication app(argc, argv);

    QList<Timed> screens;
    double tourMs = 0;
    QList<EmulatorServer::Request> requests;
    {
        TourDriver tour(true);
        QElapsedTimer whole;
        whole.start();
        for (const auto& part : { tour::start(), tour::fromHome(), tour::finale() }) {
            for (const TourStop& stop : part) {
                // The stop's last tap ends go(): some stops wait for a keyboard, a list or an alert first.
                const bool went = stop.go(tour);
                const qint64 tapped = tour.elapsed();
                if (!went || !tour.settle() || tour.currentName() != stop.screen) {
                    std::fprintf(stderr, "tour: lost at %s (on %s)\n", qPrintable(stop.screen),
                                 qPrintable(tour.currentName()));
                    return 1;
                }
                screens.append({ int(screens.size()) + 1, stop.screen,
                                 double(qMax<qint64>(0, tour.quietSince() - tapped)), isPaced(stop.screen) });
                if (stop.finish && !stop.finish(tour)) {
                    std::fprintf(stderr, "tour: %s came to no result\n", qPrintable(stop.screen));
                    return 1;
                }
                if (stop.leave == TourStop::Leave::Back && !(tour.back() && tour.settle())) {
                    std::fprintf(stderr, "tour: no way back from %s\n", qPrintable(stop.screen));
                    return 1;
                }
            }
        }
        tourMs = double(whole.nsecsElapsed()) / 1e6;
        requests = tour.server().requestLog();

        int failures = 0;
        const double bareMs = replay(requests, &failures);
        if (failures)
            std::fprintf(stderr, "tour: %d of the replayed requests failed\n", failures);

        double loadsMs = 0;
        const Timed* slowest = nullptr;
        for (const Timed& screen : std::as_const(screens)) {
            if (screen.paced)
                continue;
            loadsMs += screen.loadMs;
            if (!slowest || screen.loadMs > slowest->loadMs)
                slowest = &screen;
        }
        std::printf("tour: %lld stops, %lld requests\n", qint64(screens.size()), qint64(requests.size()));
        std::printf("  whole tour, animations and timetables included: %9.1f ms\n", tourMs);
        for (const Timed& screen : std::as_const(screens)) {
            if (screen.paced)
                std::printf("  paced by its own timetable: %-36s %9.1f ms\n", qPrintable(screen.screen), screen.loadMs);
        }
        std::printf("  tap to loaded, summed over the other stops:     %9.1f ms\n", loadsMs);
        if (slowest)
            std::printf("  slowest of them: %02d %-37s %9.1f ms\n", slowest->stop, qPrintable(slowest->screen),
                        slowest->loadMs);
        QList<Timed> byTime;
        for (const Timed& screen : std::as_const(screens)) {
            if (!screen.paced)
                byTime.append(screen);
        }
        std::sort(byTime.begin(), byTime.end(), [](const Timed& a, const Timed& b) { return a.loadMs > b.loadMs; });
        for (const Timed& screen : byTime.mid(0, 8))
            std::printf("    %02d %-41s %9.1f ms\n", screen.stop, qPrintable(screen.screen), screen.loadMs);
        std::printf("  bare QNetworkAccessManager, same requests:      %9.1f ms\n", bareMs);
        std::printf("  ratio (loads / bare): %.2f (goal <= 2)\n", bareMs > 0 ? loadsMs / bareMs : 0.0);
    }
    return 0;
}
