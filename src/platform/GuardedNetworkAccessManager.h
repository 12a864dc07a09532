#pragma once

#include <QNetworkAccessManager>

// The app's only QNetworkAccessManager. It refuses, before any byte is sent, destinations that
// NetworkGuard does not allow; the caller sees an ordinary failed reply carrying the reason.
class GuardedNetworkAccessManager final : public QNetworkAccessManager
{
    Q_OBJECT
public:
    explicit GuardedNetworkAccessManager(QObject* parent = nullptr);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;
};
