#pragma once

#include "platform/Scheduler.h"
#include "service/net/HttpTransfer.h"
#include "service/net/TransferMeter.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <memory>

// One 16-second speed test: 6 s of latency (echo runs), 5 s of download, 5 s of upload, on the
// Scheduler. The screen shows what it reports (Client); the run touches no widget. The addresses are
// settings read when each phase starts: EchoHost, SpeedTestDownloadUrl, SpeedTestUploadUrl.
// clang-format off
//
// | t (s)   | step              | what happens                                                            |
// |---------|-------------------|-------------------------------------------------------------------------|
// | 0       | start             | addTime 0; the client held until the end step; startTestDelay          |
// | 0       | startTestDelay    | timer: ping every 1 s (first at 1 s); the 6 s step                     |
// | 1 to 6  | ping              | one EchoProbeHelper::ping of the echo host, target the client (held up |
// |         |                   | to 10 s), its answer to Client::pingResult; the latency comes from the |
// |         |                   | "Notifi_delay" its replies post, which the client observes itself     |
// | 6       | the 6 s step      | timer stopped and dropped; downFile                                     |
// | 6       | downFile          | progressVeiwTimer (layerAnimation every 1 s) started when none runs;   |
// |         |                   | phaseDidStart(Download); the meter started; the download; the 11 s step|
// | 7 to 11 | layerAnimation    | addTime + 1; progressDidTick(addTime / 100 × 20)                       |
// | bytes   | transfer progress | transferDidProgress(phase, figures) with the meter's figures of the    |
// |         |                   | running total; none while no time has passed since the phase started  |
// | 11      | the 11 s step     | the download cancelled (nothing more from it); speekByUpdateFile       |
// | 11      | speekByUpdateFile | addTime 0; phaseDidStart(Upload); the meter started; the upload; the   |
// |         |                   | 16 s step                                                               |
// | 12 to 16| layerAnimation    | as above                                                                |
// | 16      | end step          | the upload cancelled; addTime 0; progressVeiwTimer stopped and dropped;|
// |         |                   | testDidEnd; the client let go                                           |
// | any     | stopTimers        | both timers stopped and dropped (the screen left); the steps above     |
// |         |                   | still run at their times, downFile starting a new progress timer       |
//
// clang-format on
//
// A timer tick and a step due at the same time run in the order they were scheduled: the sixth latency
// tick never comes (the 6 s step stops the timer first), and the progress tick of 11 s comes just after
// the upload phase has set addTime back to 0, so it counts as the upload's first.
//
// A download that ends early (finished, failed, refused) reports nothing more; its phase still lasts
// its 5 s. The upload's answer is not read.
//
// Each scheduled step holds the run, and the run holds the client from start() until the end step, so
// a screen that is left mid-test still sees its test to the end, events included, and is let go then.
class SpeedTestRun final : public QObject, public std::enable_shared_from_this<SpeedTestRun>
{
    Q_OBJECT
public:
    static constexpr int TickMs = 1000;
    static constexpr int LatencyMs = 6000;
    static constexpr int TransferMs = 5000;

    enum class Phase { Download, Upload };

    // What the screen hears. Held without ownership: the run is the client's.
    class Client
    {
    public:
        virtual ~Client() = default;
        // The answer of one echo run (reachable or not); the speed test does not use it.
        virtual void pingResult(bool reachable) = 0;
        virtual void phaseDidStart(Phase phase) = 0;
        virtual void transferDidProgress(Phase phase, const TransferMeter::Figures& figures) = 0;
        // The bar's fraction after a progress tick: 0.2 a second, past 1 after five.
        virtual void progressDidTick(double progress) = 0;
        virtual void testDidEnd() = 0;
    };

    // Make with std::make_shared. archive: the bytes the upload sends.
    SpeedTestRun(Client* client, QByteArray archive);
    ~SpeedTestRun() override;

    // Starts a test; holder keeps the client alive until the end step (the client's own shared
    // pointer). Does nothing while a test runs.
    void start(std::shared_ptr<QObject> holder);
    bool isRunning() const { return m_holder != nullptr; }

    void startTestDelay();
    void ping();
    void downFile();
    void speekByUpdateFile();
    void layerAnimation();
    void stopTimers();

    double addTime() const { return m_addTime; }
    // Present only while they run.
    RepeatingTimer* timer() const { return m_timer; }
    RepeatingTimer* progressVeiwTimer() const { return m_progressVeiwTimer; }

private:
    void after(int ms, void (SpeedTestRun::*step)());
    void latencyDone();
    void downloadDone();
    void endTest();
    void transferProgress(Phase phase, qint64 total);
    static void drop(QPointer<RepeatingTimer>& timer);

    Client* m_client;
    QByteArray m_archive;
    std::shared_ptr<QObject> m_holder;
    QPointer<RepeatingTimer> m_timer;
    QPointer<RepeatingTimer> m_progressVeiwTimer;
    double m_addTime = 0;
    TransferMeter m_meter;
    std::unique_ptr<HttpTransfer> m_transfer;
};
