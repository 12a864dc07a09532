/*
 * Keeps one process-wide reachability status, taken from QNetworkInformation's default backend or
 * set by tests, and hands it to a single status block. startMonitoring connects to the backend
 * once and schedules a start report. Backend changes and test statuses both pass through report,
 * which stores the status and calls the block only while monitoring. A generation counter lets
 * stop and reset cancel a start report that has not run yet.
 */
#include "ReachabilityMonitor.h"

#include "Scheduler.h"

#include <QDebug>

ReachabilityMonitor& ReachabilityMonitor::sharedManager()
{
    static ReachabilityMonitor* instance = new ReachabilityMonitor;
    return *instance;
}

void ReachabilityMonitor::setReachabilityStatusChangeBlock(StatusBlock block)
{
    m_block = std::move(block);
}

ReachabilityMonitor::Status ReachabilityMonitor::statusFor(QNetworkInformation::Reachability reachability,
                                                           QNetworkInformation::TransportMedium medium)
{
    using R = QNetworkInformation::Reachability;
    // Only a reported disconnection gives NotReachable; the other four fall through to the medium,
    // so (Online, Ethernet) gives ReachableViaWiFi and (Unknown, Cellular) gives ReachableViaWWAN.
    switch (reachability) {
    case R::Unknown:
        break;
    case R::Disconnected:
        return NotReachable;
    case R::Local:
    case R::Site:
    case R::Online:
        break;
    }
    return medium == QNetworkInformation::TransportMedium::Cellular ? ReachableViaWWAN : ReachableViaWiFi;
}

ReachabilityMonitor::Status ReachabilityMonitor::statusOf(const QNetworkInformation* info)
{
    if (!info)
        return ReachableViaWiFi;
    return statusFor(info->reachability(), info->transportMedium());
}

void ReachabilityMonitor::startMonitoring()
{
    if (m_monitoring)
        return;
    m_monitoring = true;
    if (!m_testing) {
        // m_systemConnected keeps a restart after stopMonitoring from connecting the signals a
        // second time.
        if (!m_systemConnected && QNetworkInformation::loadDefaultBackend()) {
            QNetworkInformation* info = QNetworkInformation::instance();
            // Queued: the backend may report from its own thread, the block runs on the GUI thread.
            connect(info, &QNetworkInformation::reachabilityChanged, this, &ReachabilityMonitor::systemChanged,
                    Qt::QueuedConnection);
            connect(info, &QNetworkInformation::transportMediumChanged, this, &ReachabilityMonitor::systemChanged,
                    Qt::QueuedConnection);
            m_systemConnected = true;
        } else if (!m_systemConnected) {
            qInfo() << "ReachabilityMonitor: no network information backend; the network counts as Wi-Fi";
        }
        m_status = statusOf(QNetworkInformation::instance());
    }
    // If stop, reset or another start bumps m_generation before the task runs, the numbers differ
    // and the stale report stays silent.
    const quint64 generation = ++m_generation;
    Scheduler::shared().after(0, this, [this, generation] {
        if (m_monitoring && generation == m_generation && m_block)
            m_block(m_status);
    });
}

void ReachabilityMonitor::stopMonitoring()
{
    m_monitoring = false;
    ++m_generation;
}

void ReachabilityMonitor::systemChanged()
{
    if (m_testing)
        return;
    const QNetworkInformation* info = QNetworkInformation::instance();
    if (!info)
        return;
    const Status status = statusOf(info);
    // Changes that map to the same status, such as Online to Site on the same medium, do not reach
    // the block.
    if (status == m_status)
        return;
    report(status);
}

void ReachabilityMonitor::report(Status status)
{
    m_status = status;
    if (m_monitoring && m_block)
        m_block(status);
}

void ReachabilityMonitor::setStatusForTesting(Status status)
{
    m_testing = true;
    report(status);
}

void ReachabilityMonitor::reset()
{
    ReachabilityMonitor& monitor = sharedManager();
    monitor.stopMonitoring();
    monitor.m_block = {};
    monitor.m_testing = false;
    monitor.m_status = Unknown;
}
