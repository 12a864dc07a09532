#pragma once

#include <QNetworkAccessManager>

// The app's only QNetworkAccessManager: HttpTool and every other HTTP user of the app take shared().
// It refuses, before any byte is sent, destinations that NetworkGuard does not allow, and checks each
// redirect hop the same way before it is followed. A refused request or hop ends as an ordinary
// failed reply carrying the guard's reason.
class GuardedNetworkAccessManager final : public QNetworkAccessManager
{
    Q_OBJECT
public:
    // Made on first use and owned by the application object, so that it goes before Qt's network
    // internals do.
    static GuardedNetworkAccessManager& shared();

    // The app uses shared(); tests and benchmarks may make their own to compare.
    explicit GuardedNetworkAccessManager(QObject* parent = nullptr);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;
};
