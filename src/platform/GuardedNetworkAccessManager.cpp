#include "GuardedNetworkAccessManager.h"

#include "NetworkGuard.h"
#include "Scheduler.h"

#include <QCoreApplication>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>

namespace {

// The limits setLimits() puts on a request; absent, a reply may be as large and as long as it likes.
const auto kMaxBytesAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 1);
const auto kDeadlineAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 2);

// The request as it goes out: a localhost name is sent to its pinned address, still named in the Host
// header and as the name TLS checks.
QNetworkRequest routed(const QNetworkRequest& request)
{
    QUrl url = request.url();
    const std::optional<QHostAddress> pinned = NetworkGuard::pinnedAddress(url.host());
    if (!pinned)
        return request;
    QNetworkRequest out(request);
    const QString name = url.host();
    if (!request.hasRawHeader("Host"))
        out.setRawHeader("Host",
                         (url.port() < 0 ? name : name + QLatin1Char(':') + QString::number(url.port())).toUtf8());
    if (request.peerVerifyName().isEmpty())
        out.setPeerVerifyName(name);
    url.setHost(pinned->toString());
    out.setUrl(url);
    return out;
}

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

// Qt follows redirects inside its own HTTP code, past createRequest(), and its hook for checking a hop
// (the user-verified policy) sends the last hop more than once when there are several. So every
// request goes out with the manual policy, and this reply, standing in front of Qt's, follows each
// redirect itself as a new request through the guard, under the caller's policy. Everything else
// (data, headers, attributes, progress, the end) is passed through as it comes; a hop's own answer
// is not. It also keeps the request's limits, over all its hops.
//
// Qt's reply for the current hop is this reply's child, and goes with it.
class GuardedReply final : public QNetworkReply
{
public:
    using Send = std::function<QNetworkReply*(QNetworkAccessManager::Operation, const QNetworkRequest&, QIODevice*)>;

    GuardedReply(Send send, QNetworkAccessManager::Operation op, const QNetworkRequest& request, QIODevice* body,
                 QNetworkRequest::RedirectPolicy policy, QObject* parent)
        : QNetworkReply(parent)
        , m_send(std::move(send))
        , m_request(request)
        , m_body(body)
        , m_op(op)
        , m_policy(policy)
        , m_redirectsLeft(request.maximumRedirectsAllowed())
    {
        setRequest(request);
        setOperation(op);
        setUrl(request.url());
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        if (m_policy == QNetworkRequest::UserVerifiedRedirectPolicy)
            connect(this, &QNetworkReply::redirectAllowed, this, &GuardedReply::followPendingHop);
        m_request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        const QVariant maxBytes = request.attribute(kMaxBytesAttribute);
        m_maxBytes = maxBytes.isValid() ? maxBytes.toLongLong() : -1;
        const QVariant deadline = request.attribute(kDeadlineAttribute);
        if (deadline.isValid()) {
            const int ms = deadline.toInt();
            Scheduler::shared().after(ms, this, [this, ms] {
                if (!m_done)
                    fail(TimeoutError,
                         QStringLiteral("No complete reply from %1 within %2 ms").arg(url().host()).arg(ms));
            });
        }
        attach(m_send(m_op, m_request, m_body));
    }

    ~GuardedReply() override
    {
        // Qt's reply goes while this one is whole, and says nothing to it on the way.
        if (m_inner) {
            m_inner->disconnect(this);
            delete m_inner;
        }
    }

    void abort() override
    {
        if (m_done)
            return;
        if (m_pendingHop.isValid())
            fail(OperationCanceledError, QStringLiteral("Operation canceled"));
        else
            m_inner->abort();
    }
    void ignoreSslErrors() override
    {
        if (m_inner)
            m_inner->ignoreSslErrors();
    }
    void setReadBufferSize(qint64 size) override
    {
        QNetworkReply::setReadBufferSize(size);
        if (m_inner)
            m_inner->setReadBufferSize(size);
    }
    qint64 bytesAvailable() const override
    {
        return QNetworkReply::bytesAvailable() + (passingThrough() ? m_inner->bytesAvailable() : 0);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (passingThrough()) {
            const qint64 read = m_inner->read(data, maxSize);
            m_bytesRead += qMax<qint64>(read, 0);
            return read;
        }
        return m_done ? -1 : 0;
    }

private:
    bool passingThrough() const { return m_inner && !m_hop && !m_failed; }

    void attach(QNetworkReply* inner)
    {
        m_inner = inner;
        m_hop = false;
        m_bytesRead = 0;
        inner->setParent(this);
        connect(inner, &QNetworkReply::metaDataChanged, this, [this] {
            if (tooLarge(m_inner->header(QNetworkRequest::ContentLengthHeader).toLongLong()))
                return;
            m_hop = isRedirect();
            if (m_hop)
                return;
            copyMetaData();
            Q_EMIT metaDataChanged();
        });
        connect(inner, &QNetworkReply::readyRead, this, [this] {
            // Qt keeps what nobody has read yet: a hop's body too.
            if (tooLarge(m_bytesRead + m_inner->bytesAvailable()))
                return;
            if (!m_hop)
                Q_EMIT readyRead();
        });
        connect(inner, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
            if (!m_hop)
                Q_EMIT downloadProgress(received, total);
        });
        connect(inner, &QNetworkReply::uploadProgress, this, &QNetworkReply::uploadProgress);
        connect(inner, &QNetworkReply::finished, this, &GuardedReply::innerFinished);
        // An error normally comes just before Qt's reply finishes, with what came of the body still to
        // be read. A packed body that Qt will not unpack (broken, or past its unpacking ratio) is the
        // exception: Qt reports it on a successful answer as UnknownContentError and then never
        // finishes, while the raw bytes that follow pile up unseen. That error ends the reply, once
        // Qt has had its turn to finish after all.
        connect(inner, &QNetworkReply::errorOccurred, this, [this, inner](NetworkError code) {
            const int status = inner->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (code != UnknownContentError || status >= 400)
                return;
            QTimer::singleShot(0, this, [this, failed = QPointer<QNetworkReply>(inner)] {
                if (failed && failed == m_inner && !m_done && !failed->isFinished())
                    end(failed->error(), failed->errorString(), true);
            });
        });
#if QT_CONFIG(ssl)
        connect(inner, &QNetworkReply::sslErrors, this, &QNetworkReply::sslErrors);
        connect(inner, &QNetworkReply::encrypted, this, &QNetworkReply::encrypted);
#endif
        if (inner->isFinished()) {
            QTimer::singleShot(0, inner, [this, inner] {
                if (inner == m_inner)
                    innerFinished();
            });
        }
    }

    // Fails the reply when bytes pass its limit.
    bool tooLarge(qint64 bytes)
    {
        if (m_maxBytes < 0 || bytes <= m_maxBytes)
            return false;
        fail(UnknownContentError,
             QStringLiteral("The reply from %1 is larger than %2 bytes").arg(url().host()).arg(m_maxBytes));
        return true;
    }

    bool isRedirect() const
    {
        static const QSet<int> statuses { 301, 302, 303, 305, 307, 308 };
        return m_policy != QNetworkRequest::ManualRedirectPolicy
            && statuses.contains(m_inner->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt())
            && m_inner->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid();
    }

    void innerFinished()
    {
        if (m_done)
            return;
        if (m_inner->error() == NoError && isRedirect()) {
            m_hop = true;
            checkHop();
            return;
        }
        m_hop = false;
        m_done = true;
        copyMetaData();
        if (m_inner->error() != NoError) {
            setError(m_inner->error(), m_inner->errorString());
            setFinished(true);
            Q_EMIT errorOccurred(error());
        } else {
            setFinished(true);
        }
        Q_EMIT finished();
    }

    // The hop is checked as a first request would be, and as Qt would have under the caller's policy.
    void checkHop()
    {
        const QUrl from = m_request.url(); // as named by the caller, not as routed
        const QUrl target = from.resolved(m_inner->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
        if (const auto reason = NetworkGuard::refusal(target)) {
            qWarning("%s (redirected from %s)", qPrintable(*reason), qPrintable(from.host()));
            fail(ProtocolUnknownError, *reason);
            return;
        }
        if (--m_redirectsLeft < 0) {
            fail(TooManyRedirectsError, QStringLiteral("Too many redirects"));
            return;
        }
        const QString scheme = target.scheme();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
            fail(ProtocolUnknownError, QStringLiteral("Redirect to %1 is not allowed").arg(scheme));
            return;
        }
        const auto port = [](const QUrl& u) { return u.port(u.scheme() == QLatin1String("https") ? 443 : 80); };
        const bool lessSafe = from.scheme() == QLatin1String("https") && scheme == QLatin1String("http");
        const bool otherOrigin = from.scheme() != scheme || from.host() != target.host() || port(from) != port(target);
        if ((m_policy == QNetworkRequest::NoLessSafeRedirectPolicy && lessSafe)
            || (m_policy == QNetworkRequest::SameOriginRedirectPolicy && otherOrigin)) {
            fail(InsecureRedirectError, QStringLiteral("Insecure redirect"));
            return;
        }

        // 307 and 308 repeat the request as it was; every other redirect turns into a GET (a HEAD stays).
        const int status = m_inner->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 307 && status != 308 && m_op != QNetworkAccessManager::HeadOperation) {
            m_op = QNetworkAccessManager::GetOperation;
            m_body = nullptr;
            m_request.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
        } else if (m_body && (m_body->isSequential() || !m_body->seek(0))) {
            fail(ProtocolUnknownError, QStringLiteral("Cannot send the request body again to %1").arg(target.host()));
            return;
        }
        m_pendingHop = target;
        setUrl(target);
        Q_EMIT redirected(target);
        if (m_policy != QNetworkRequest::UserVerifiedRedirectPolicy)
            followPendingHop();
    }

    void followPendingHop()
    {
        if (m_done || !m_pendingHop.isValid())
            return;
        m_request.setUrl(m_pendingHop);
        m_pendingHop = QUrl();
        QNetworkReply* old = m_inner;
        old->disconnect(this);
        old->deleteLater();
        attach(m_send(m_op, m_request, m_body));
    }

    // Ends the reply without following the hop: nothing goes to its destination.
    void fail(NetworkError code, const QString& reason)
    {
        end(code, reason, false);
    }

    // Ends the reply with an error and stops Qt's; with the inner reply's metadata (its HTTP status, say)
    // when the error is that reply's own.
    void end(NetworkError code, const QString& reason, bool innerMetaData)
    {
        if (m_done)
            return;
        m_done = true;
        m_failed = true;
        m_pendingHop = QUrl();
        if (innerMetaData)
            copyMetaData();
        m_inner->disconnect(this);
        m_inner->abort();
        setError(code, reason);
        setFinished(true);
        // Told on the next turn of the loop, not from inside a signal of Qt's reply.
        QTimer::singleShot(0, this, [this, code] {
            Q_EMIT errorOccurred(code);
            Q_EMIT finished();
        });
    }

    // Headers and attributes of the reply that is passed on (never those of a hop).
    void copyMetaData()
    {
        for (const auto& [name, value] : m_inner->rawHeaderPairs())
            setRawHeader(name, value);
        for (int code = 0; code < QNetworkRequest::User; ++code) {
            const auto attribute = QNetworkRequest::Attribute(code);
            setAttribute(attribute, m_inner->attribute(attribute));
        }
    }

    Send m_send;
    QNetworkRequest m_request; // as the next hop goes out
    QIODevice* m_body;
    QNetworkAccessManager::Operation m_op;
    QNetworkRequest::RedirectPolicy m_policy;
    int m_redirectsLeft;
    QNetworkReply* m_inner = nullptr;
    bool m_hop = false; // the current reply is a redirect: its answer is not passed on
    QUrl m_pendingHop; // checked, and waiting for redirectAllowed (user-verified policy)
    bool m_done = false;
    bool m_failed = false;
    qint64 m_maxBytes = -1; // none
    qint64 m_bytesRead = 0; // of the current hop's reply, by our reader
};

} // namespace

GuardedNetworkAccessManager& GuardedNetworkAccessManager::shared()
{
    static QPointer<GuardedNetworkAccessManager> instance;
    if (!instance)
        instance = new GuardedNetworkAccessManager(QCoreApplication::instance());
    return *instance;
}

GuardedNetworkAccessManager::GuardedNetworkAccessManager(QObject* parent)
    : QNetworkAccessManager(parent)
{
    // A system proxy would carry loopback requests off the machine.
    if (NetworkGuard::loopbackOnly())
        setProxy(QNetworkProxy::NoProxy);
}

GuardedNetworkAccessManager::~GuardedNetworkAccessManager()
{
    // QNetworkAccessManager's destructor deletes every reply below it, grandchildren included, so Qt's
    // reply inside a guarded one would be deleted twice. Each guarded reply goes first, taking its own.
    const QObjectList replies = children();
    for (QObject* child : replies)
        delete dynamic_cast<GuardedReply*>(child);
}

void GuardedNetworkAccessManager::setLimits(QNetworkRequest& request, qint64 maxBytes, int deadlineMs)
{
    request.setAttribute(kMaxBytesAttribute, maxBytes);
    request.setAttribute(kDeadlineAttribute, deadlineMs);
}

QNetworkReply* GuardedNetworkAccessManager::createRequest(Operation op, const QNetworkRequest& request,
                                                          QIODevice* outgoingData)
{
    if (const auto reason = NetworkGuard::refusal(request.url())) {
        qWarning("%s", qPrintable(*reason));
        return new RefusedReply(op, request, *reason, this);
    }
    const QVariant asked = request.attribute(QNetworkRequest::RedirectPolicyAttribute);
    const auto policy = asked.isValid() ? QNetworkRequest::RedirectPolicy(asked.toInt()) : redirectPolicy();
    // Under the manual policy the reply follows nothing and only passes the answer on.
    auto send = [this](Operation hopOp, const QNetworkRequest& hop, QIODevice* body) {
        return QNetworkAccessManager::createRequest(hopOp, routed(hop), body);
    };
    return new GuardedReply(send, op, request, outgoingData, policy, this);
}
