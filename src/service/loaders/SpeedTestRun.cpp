#include "SpeedTestRun.h"

#include "platform/AppConfig.h"
#include "service/net/EchoProbeHelper.h"

#include <QUrl>

SpeedTestRun::SpeedTestRun(Client* client, QByteArray archive)
    : m_client(client)
    , m_archive(std::move(archive))
{ }

SpeedTestRun::~SpeedTestRun()
{
    stopTimers();
}

void SpeedTestRun::start(std::shared_ptr<QObject> holder)
{
    if (m_holder || !holder)
        return;
    m_holder = std::move(holder);
    m_addTime = 0;
    startTestDelay();
}

void SpeedTestRun::after(int ms, void (SpeedTestRun::*step)())
{
    // The step holds the run (and through it the client) until it has run.
    Scheduler::shared().after(ms, nullptr, [self = shared_from_this(), step] { (self.get()->*step)(); });
}

void SpeedTestRun::drop(QPointer<RepeatingTimer>& timer)
{
    if (!timer)
        return;
    // It may be the timer whose tick got here: it goes once that has returned.
    RepeatingTimer* gone = timer;
    timer = nullptr;
    gone->stop();
    gone->deleteLater();
}

void SpeedTestRun::startTestDelay()
{
    drop(m_timer);
    m_timer = new RepeatingTimer(
        TickMs, [this] { ping(); }, this);
    m_timer->start();
    after(LatencyMs, &SpeedTestRun::latencyDone);
}

void SpeedTestRun::ping()
{
    if (!m_holder)
        return;
    // The echo run holds the client (up to 10 s) and answers it directly, so a late answer needs
    // nothing of the run.
    Client* client = m_client;
    EchoProbeHelper::ping(AppConfig::shared().value(AppConfig::Key::EchoHost), m_holder,
                          [client](bool reachable) { client->pingResult(reachable); });
}

void SpeedTestRun::latencyDone()
{
    drop(m_timer);
    downFile();
}

void SpeedTestRun::downFile()
{
    if (!m_progressVeiwTimer) {
        m_progressVeiwTimer = new RepeatingTimer(
            TickMs, [this] { layerAnimation(); }, this);
        m_progressVeiwTimer->start();
    }
    m_client->phaseDidStart(Phase::Download);
    m_meter.start();
    m_transfer = HttpTransfer::download(QUrl(AppConfig::shared().value(AppConfig::Key::SpeedTestDownloadUrl)),
                                        [this](qint64 total) { transferProgress(Phase::Download, total); });
    after(TransferMs, &SpeedTestRun::downloadDone);
}

void SpeedTestRun::downloadDone()
{
    m_transfer.reset();
    speekByUpdateFile();
}

void SpeedTestRun::speekByUpdateFile()
{
    m_addTime = 0;
    m_client->phaseDidStart(Phase::Upload);
    m_meter.start();
    m_transfer
        = HttpTransfer::uploadMultipart(QUrl(AppConfig::shared().value(AppConfig::Key::SpeedTestUploadUrl)), m_archive,
                                        [this](qint64 total) { transferProgress(Phase::Upload, total); });
    after(TransferMs, &SpeedTestRun::endTest);
}

void SpeedTestRun::layerAnimation()
{
    m_addTime += 1;
    m_client->progressDidTick(m_addTime / 100 * 20);
}

void SpeedTestRun::transferProgress(Phase phase, qint64 total)
{
    if (const auto figures = m_meter.figures(total))
        m_client->transferDidProgress(phase, *figures);
}

void SpeedTestRun::endTest()
{
    m_transfer.reset();
    m_addTime = 0;
    drop(m_progressVeiwTimer);
    // Let go of the client last: this may be its last hold.
    std::shared_ptr<QObject> holder = std::move(m_holder);
    m_client->testDidEnd();
}

void SpeedTestRun::stopTimers()
{
    drop(m_timer);
    drop(m_progressVeiwTimer);
}
