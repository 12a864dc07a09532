/*
 * Holds process-wide push service state in one PushState object and records every public call in a
 * log. Starting stores the app id and delegate, creates a client id in Defaults once, and starts a
 * repeating timer that polls the service over HTTP. Each poll lists messages, then fetches their
 * payloads one after another into a bounded cache and tells the delegate of each in order. reset()
 * bumps a generation counter so that late replies are dropped, aborts replies on their way, and
 * clears the state.
 */
#include "PushServiceClient.h"

#include "PushServiceDelegate.h"
#include "platform/AppConfig.h"
#include "platform/Defaults.h"
#include "platform/GuardedNetworkAccessManager.h"
#include "platform/Scheduler.h"
#include "platform/WeakDelegate.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QPointer>
#include <QUrlQuery>
#include <QUuid>

#include <deque>
#include <map>
#include <memory>
#include <utility>

namespace {

// A message the poll listed.
struct Message
{
    // Read from the poll's JSON keys; a missing key gives an empty string.
    QString payloadId;
    QString taskId;
    QString msgId;
};

// Payloads of the messages delivered in this run; the oldest go first past this many.
constexpr int PayloadLimit = 64;

// A QObject so that it can be the context of the reply connections.
class PushState final : public QObject
{
public:
    // Until it is set, clientId() returns an empty string.
    bool started = false;
    QString appId;
    QString token;
    QStringList tags;
    QList<PushServiceClient::Call> log;
    WeakDelegate<PushServiceDelegate> delegate;
    std::unique_ptr<RepeatingTimer> pollTimer;
    bool polling = false; // a poll or its payload fetches are on their way
    // nullopt marks a payload whose fetch did not return 200; retrivePayloadById() gives nullopt
    // for that and for an unknown id alike.
    std::map<QString, std::optional<QByteArray>> payloads;
    // Insertion order used for eviction; keeping an id again does not move it.
    std::deque<QString> payloadOrder;
    QList<QPointer<QNetworkReply>> replies;
    // Bumped by reset(); replies sent under an earlier value never reach their handler.
    quint64 generation = 0;
    quint64 nextTestPayload = 1;

    void record(PushServiceClient::Kind kind, const QStringList& args) { log.append({ kind, args }); }

    void keepPayload(const QString& id, const std::optional<QByteArray>& bytes)
    {
        // Example: once 64 ids are kept, a 65th new id evicts the first one kept.
        if (payloads.find(id) == payloads.end())
            payloadOrder.push_back(id);
        payloads[id] = bytes;
        while (payloadOrder.size() > PayloadLimit) {
            payloads.erase(payloadOrder.front());
            payloadOrder.pop_front();
        }
    }

    static QUrl serviceUrl(const QString& path, const QUrlQuery& query)
    {
        QUrl url(QStringLiteral("http://") + AppConfig::shared().value(AppConfig::Key::PushHost).trimmed()
                 + QLatin1Char('/') + path);
        url.setQuery(query);
        return url;
    }

    // GET of url; done hears the status (0 for a failure) and the body, on the GUI thread, unless the
    // client was reset in between.
    void get(const QUrl& url, std::function<void(int, const QByteArray&)> done)
    {
        QNetworkRequest request(url);
        request.setTransferTimeout(15000);
        GuardedNetworkAccessManager::setLimits(request, PushServiceClient::MaxReplyBytes,
                                               PushServiceClient::DeadlineMs);
        QNetworkReply* reply = GuardedNetworkAccessManager::shared().get(request);
        // Listed so that reset() can abort it.
        replies.append(reply);
        const quint64 sentIn = generation;
        connect(reply, &QNetworkReply::finished, this, [this, reply, sentIn, done = std::move(done)] {
            reply->deleteLater();
            // Taken off the list before the generation check, so stale replies leave the list too.
            replies.removeAll(reply);
            if (sentIn != generation)
                return;
            const int status = reply->error() == QNetworkReply::NoError
                ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()
                : 0;
            if (done)
                done(status, reply->readAll());
        });
    }

    void poll()
    {
        // A timer tick while the last poll or its payload fetches are running is skipped.
        if (polling)
            return;
        polling = true;
        const QString clientId = PushServiceClient::clientId();
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("clientid"), clientId);
        get(serviceUrl(QStringLiteral("push/poll"), query), [this](int status, const QByteArray& body) {
            std::deque<Message> messages;
            // Any other status, or a body without a list, gives no messages, and fetchNext()
            // clears polling at once.
            if (status == 200) {
                const QJsonArray list = QJsonDocument::fromJson(body).object().value(QStringLiteral("list")).toArray();
                for (const QJsonValue& item : list) {
                    const QJsonObject o = item.toObject();
                    messages.push_back({ o.value(QStringLiteral("payloadid")).toString(),
                                         o.value(QStringLiteral("taskid")).toString(),
                                         o.value(QStringLiteral("msgid")).toString() });
                }
            }
            fetchNext(std::move(messages));
        });
    }

    // One payload after the other, so that the delegate hears the messages in their order.
    void fetchNext(std::deque<Message> messages)
    {
        // polling is cleared only after the last payload, so the next tick can poll again.
        if (messages.empty()) {
            polling = false;
            return;
        }
        const Message message = messages.front();
        messages.pop_front();
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("payloadid"), message.payloadId);
        get(serviceUrl(QStringLiteral("push/payload"), query),
            [this, message, rest = std::move(messages)](int status, const QByteArray& body) mutable {
                // A failed fetch is still kept, as nullopt, and the delegate still hears of the
                // message.
                keepPayload(message.payloadId, status == 200 ? std::optional(body) : std::nullopt);
                tell(message);
                fetchNext(std::move(rest));
            });
    }

    void tell(const Message& message)
    {
        // Does nothing when no delegate is set or it is gone.
        if (PushServiceDelegate* d = delegate.get())
            d->pushServiceDidReceivePayload(message.payloadId, message.taskId, message.msgId, false, appId);
    }
};

PushState& state()
{
    // Created on first use and never destroyed, so late callbacks still find it.
    static PushState* s = new PushState;
    return *s;
}

} // namespace

QString PushServiceClient::clientIdDefaultsKey()
{
    return QStringLiteral("PushServiceClient/clientId");
}

void PushServiceClient::startSdkWithAppId(const QString& appId, const QString& appKey, const QString& appSecret,
                                          PushServiceDelegate* delegate)
{
    PushState& s = state();
    // The secret is a credential of the service: the log keeps that it was given, not its text.
    s.record(Kind::Start, { appId, appKey, appSecret.isEmpty() ? QString() : QStringLiteral("***") });
    s.appId = appId;
    s.delegate.reset(delegate);
    s.started = true;
    // The client id is made only once; reset() leaves Defaults alone, so it survives. Id128 gives
    // 32 hex digits without braces.
    if (Defaults::shared().stringValue(clientIdDefaultsKey()).isEmpty()) {
        Defaults::shared().setValue(clientIdDefaultsKey(), QUuid::createUuid().toString(QUuid::Id128));
        Defaults::shared().synchronize();
    }
    // A second start keeps the running timer rather than adding one.
    if (!s.pollTimer) {
        s.pollTimer = std::make_unique<RepeatingTimer>(
            PollInterval, [] { state().poll(); }, &s);
        s.pollTimer->start();
    }
}

void PushServiceClient::registerDeviceToken(const QString& deviceToken)
{
    state().record(Kind::RegisterDeviceToken, { deviceToken });
    state().token = deviceToken;
}

void PushServiceClient::setTags(const QStringList& tags)
{
    state().record(Kind::SetTags, tags);
    state().tags = tags;
}

// Lookups are logged too; a missing id gives nullopt.
std::optional<QByteArray> PushServiceClient::retrivePayloadById(const QString& payloadId)
{
    PushState& s = state();
    s.record(Kind::RetrivePayload, { payloadId });
    const auto it = s.payloads.find(payloadId);
    return it == s.payloads.end() ? std::nullopt : it->second;
}

void PushServiceClient::sendFeedbackMessage(int actionId, const QString& taskId, const QString& msgId)
{
    PushState& s = state();
    s.record(Kind::SendFeedback, { QString::number(actionId), taskId, msgId });
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("clientid"), clientId());
    query.addQueryItem(QStringLiteral("actionid"), QString::number(actionId));
    query.addQueryItem(QStringLiteral("taskid"), taskId);
    query.addQueryItem(QStringLiteral("msgid"), msgId);
    // Sent without waiting; only a status other than 200 is logged.
    s.get(PushState::serviceUrl(QStringLiteral("push/feedback"), query), [](int status, const QByteArray&) {
        if (status != 200)
            qInfo() << "PushServiceClient: feedback not delivered, status" << status;
    });
}

QString PushServiceClient::clientId()
{
    return state().started ? Defaults::shared().stringValue(clientIdDefaultsKey()) : QString();
}

bool PushServiceClient::isStarted()
{
    return state().started;
}

QString PushServiceClient::deviceToken()
{
    return state().token;
}

QStringList PushServiceClient::tags()
{
    return state().tags;
}

QList<PushServiceClient::Call> PushServiceClient::log()
{
    return state().log;
}

QString PushServiceClient::deliverForTesting(const std::optional<QByteArray>& bytes, const QString& taskId,
                                             const QString& msgId)
{
    PushState& s = state();
    // Ids run "test-1", "test-2" and so on until reset().
    const QString payloadId = QStringLiteral("test-") + QString::number(s.nextTestPayload++);
    // The payload goes through the same bounded cache as polled ones, so retrivePayloadById()
    // finds it, and the delegate hears of it before this returns.
    s.keepPayload(payloadId, bytes);
    s.tell({ payloadId, taskId, msgId });
    return payloadId;
}

bool PushServiceClient::isPolling()
{
    return state().polling;
}

void PushServiceClient::reset()
{
    PushState& s = state();
    // Bumped before the aborts: each aborted reply's handler then sees a new generation and calls
    // no handler.
    ++s.generation;
    // An aborted reply finishes at once and takes itself off the list: walk a copy.
    const QList<QPointer<QNetworkReply>> replies = std::exchange(s.replies, {});
    for (const QPointer<QNetworkReply>& reply : replies) {
        if (reply)
            reply->abort();
    }
    // Destroying the timer stops polling; the next startSdkWithAppId() makes a new one.
    s.pollTimer.reset();
    s.polling = false;
    s.started = false;
    s.appId.clear();
    s.token.clear();
    s.tags.clear();
    s.log.clear();
    s.delegate.reset(nullptr);
    s.payloads.clear();
    s.payloadOrder.clear();
    s.nextTestPayload = 1;
}
