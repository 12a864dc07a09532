#include "GuardedNetworkAccessManager.h"

#include "NetworkGuard.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTimer>

namespace {

// A reply that has already failed: finishes on the next turn of the event loop, as real replies do.
class RefusedReply final : public QNetworkReply
{
public:
    RefusedReply(QNetworkAccessManager::Operation op, const QNetworkRequest& request, const QString& reason,
                 QObject* parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(op);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered); // before setError: open() clears the error text
        setError(QNetworkReply::ProtocolUnknownError, reason);
        setFinished(true);
        QTimer::singleShot(0, this, [this] {
            Q_EMIT errorOccurred(error());
            Q_EMIT finished();
        });
    }

    void abort() override { }
    qint64 bytesAvailable() const override { return 0; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

} // namespace

GuardedNetworkAccessManager::GuardedNetworkAccessManager(QObject* parent)
    : QNetworkAccessManager(parent)
{
    // A system proxy would carry loopback requests off the machine.
    if (NetworkGuard::loopbackOnly())
        setProxy(QNetworkProxy::NoProxy);
}

QNetworkReply* GuardedNetworkAccessManager::createRequest(Operation op, const QNetworkRequest& request,
                                                          QIODevice* outgoingData)
{
    if (const auto reason = NetworkGuard::refusal(request.url())) {
        qWarning("%s", qPrintable(*reason));
        return new RefusedReply(op, request, *reason, this);
    }
    return QNetworkAccessManager::createRequest(op, request, outgoingData);
}
