#pragma once

#include <QNetworkAccessManager>

// The app's only QNetworkAccessManager: HttpTool and every other HTTP user of the app take shared().
// It refuses, before any byte is sent, destinations that NetworkGuard does not allow, and checks each
// redirect hop the same way before it is followed. A refused request or hop ends as an ordinary
// failed reply carrying the guard's reason. A localhost name goes to NetworkGuard::pinnedAddress()
// without a lookup; the server still sees the name in the Host header, the caller in the reply's URL.
//
// A request may carry limits (setLimits()): the most body bytes its reply may bring and a deadline
// for the whole exchange, counted on the Scheduler from the request's start. Qt's transfer time-out
// only counts silence, so without them a peer that keeps sending holds the request, and its memory,
// for good. Past either limit the transfer is aborted and the reply fails like any other: too large
// with UnknownContentError, too late with TimeoutError, each with a text that says which. A packed body
// Qt will not unpack (past its unpacking ratio, say) ends the reply at once with Qt's error, although
// Qt itself never finishes after it, so no raw bytes pile up behind it.
class GuardedNetworkAccessManager final : public QNetworkAccessManager
{
    Q_OBJECT
public:
    // Made on first use and owned by the application object, so that it goes before Qt's network
    // internals do.
    static GuardedNetworkAccessManager& shared();

    // The app uses shared(); tests and benchmarks may make their own to compare.
    explicit GuardedNetworkAccessManager(QObject* parent = nullptr);
    // Deletes the replies still under way, each with what it holds, once: quitting with requests out
    // is normal.
    ~GuardedNetworkAccessManager() override;

    // maxBytes counts the body of each answer (a redirect's too), as Qt hands it over, unpacked.
    static void setLimits(QNetworkRequest& request, qint64 maxBytes, int deadlineMs);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;
};
