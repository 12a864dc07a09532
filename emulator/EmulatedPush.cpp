/*
 * Emulates a push service: messages wait in a shared queue until a poll drains it, while their
 * payloads stay fetchable by id. send and the push/send handler both go through Core::send, so
 * tests and the app's client see one numbering. Each handler holds the core by shared pointer and
 * locks its mutex for every access, so the handlers keep working after the EmulatedPush object is
 * gone.
 */
#include "EmulatedPush.h"

#include "EmulatorServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>

namespace {

// The three ids of one message share one counter value.
struct Message
{
    QString payloadId;
    QString taskId;
    QString msgId;
};

EmulatorServer::Reply json(const QJsonObject& object)
{
    return { 200, QJsonDocument(object).toJson(QJsonDocument::Compact), "application/json" };
}

} // namespace

struct EmulatedPush::Core
{
    mutable std::mutex mutex;
    QList<Message> queue;
    // Payloads outlive the poll that empties the queue. A message sent without a payload maps to
    // an empty optional.
    QHash<QString, std::optional<QByteArray>> payloads;
    QList<Feedback> feedback;
    int next = 1;

    // With next at 1 this queues payload-1, task-1 and msg-1 and leaves next at 2.
    Message send(const std::optional<QByteArray>& payload)
    {
        std::lock_guard lock(mutex);
        const QString n = QString::number(next++);
        Message message { QStringLiteral("payload-") + n, QStringLiteral("task-") + n, QStringLiteral("msg-") + n };
        queue.append(message);
        payloads.insert(message.payloadId, payload);
        return message;
    }
};

EmulatedPush::EmulatedPush()
    : m_core(std::make_shared<Core>())
{ }

QString EmulatedPush::send(const std::optional<QByteArray>& payload)
{
    return m_core->send(payload).payloadId;
}

QList<EmulatedPush::Feedback> EmulatedPush::feedback() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->feedback;
}

int EmulatedPush::queued() const
{
    std::lock_guard lock(m_core->mutex);
    return int(m_core->queue.size());
}

void EmulatedPush::install(EmulatorServer& server)
{
    using Request = EmulatorServer::Request;
    server.setHandler(QStringLiteral("push/send"), [core = m_core](const Request& request) {
        if (request.method != QLatin1String("POST"))
            return EmulatorServer::Reply { 405, "POST the payload", "text/plain" };
        // An empty body becomes a message without a payload, and fetching that payload later
        // answers 404.
        const Message message = core->send(request.body.isEmpty() ? std::nullopt : std::optional(request.body));
        return json({ { QStringLiteral("ret"), 0 },
                      { QStringLiteral("payloadid"), message.payloadId },
                      { QStringLiteral("taskid"), message.taskId },
                      { QStringLiteral("msgid"), message.msgId } });
    });
    // Ignores the request: every client drains the same queue, and a second poll right after the
    // first gets an empty list.
    server.setHandler(QStringLiteral("push/poll"), [core = m_core](const Request&) {
        QJsonArray list;
        {
            std::lock_guard lock(core->mutex);
            for (const Message& message : std::as_const(core->queue)) {
                list.append(QJsonObject { { QStringLiteral("payloadid"), message.payloadId },
                                          { QStringLiteral("taskid"), message.taskId },
                                          { QStringLiteral("msgid"), message.msgId } });
            }
            core->queue.clear();
        }
        return json({ { QStringLiteral("ret"), 0 }, { QStringLiteral("list"), list } });
    });
    server.setHandler(QStringLiteral("push/payload"), [core = m_core](const Request& request) {
        const QString id = request.value(QStringLiteral("payloadid")).value_or(QString());
        std::lock_guard lock(core->mutex);
        // value also returns an empty optional for an unknown id, so an unknown id and a message
        // without a payload both answer 404.
        const std::optional<QByteArray> payload = core->payloads.value(id);
        if (!payload)
            return EmulatorServer::Reply { 404, "no payload", "text/plain" };
        return EmulatorServer::Reply { 200, *payload, "application/octet-stream" };
    });
    server.setHandler(QStringLiteral("push/feedback"), [core = m_core](const Request& request) {
        // A missing parameter is stored as an empty string, and feedback is kept whatever the
        // verb.
        const auto value
            = [&request](const char* key) { return request.value(QLatin1String(key)).value_or(QString()); };
        {
            std::lock_guard lock(core->mutex);
            core->feedback.append({ value("clientid"), value("actionid"), value("taskid"), value("msgid") });
        }
        return json({ { QStringLiteral("ret"), 0 } });
    });
}
