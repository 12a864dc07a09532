#pragma once

#include <QNetworkInformation>
#include <QObject>

#include <functional>

// The network reachability the phone's HTTP client would report: whether the machine is on a network
// and through what. A desktop reaches its router over the local network whatever the medium, so Wi-Fi,
// Ethernet and an unknown medium all count as Wi-Fi; only a cellular link counts as mobile data. Only
// what the system does report takes the app off the router's network: an unknown reachability, or no
// network-information backend at all (a desktop without a network manager, a container), counts as
// Wi-Fi too, and only a reported disconnection as no network.
//
// The status comes from QNetworkInformation. Once monitoring, the block hears the current status on
// the next turn of the event loop, then each change, always on the GUI thread.
class ReachabilityMonitor final : public QObject
{
    Q_OBJECT
public:
    enum Status {
        Unknown = -1,
        NotReachable = 0,
        ReachableViaWWAN = 1, // mobile data
        ReachableViaWiFi = 2,
    };
    using StatusBlock = std::function<void(Status)>;

    static ReachabilityMonitor& sharedManager();

    void setReachabilityStatusChangeBlock(StatusBlock block);
    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const { return m_monitoring; }
    Status networkReachabilityStatus() const { return m_status; }

    // The status for what the system reports.
    static Status statusFor(QNetworkInformation::Reachability reachability,
                            QNetworkInformation::TransportMedium medium);
    // The status for the system's network information, or for none (no backend).
    static Status statusOf(const QNetworkInformation* info);

    // From now until reset() the system is no longer listened to and the status is the one given; a
    // monitoring block hears it at once, even when it did not change.
    void setStatusForTesting(Status status);
    // The same, with the status the monitor derives from a system without a network-information backend.
    void setNoBackendForTesting() { setStatusForTesting(statusOf(nullptr)); }
    // Not monitoring, no block, back to the system's status (tests).
    static void reset();

private:
    ReachabilityMonitor() = default;
    void systemChanged();
    void report(Status status);

    StatusBlock m_block;
    Status m_status = Unknown;
    bool m_monitoring = false;
    bool m_testing = false;
    bool m_systemConnected = false;
    // Cuts a start report still on its way when monitoring stops or the monitor is reset.
    quint64 m_generation = 0;
};
