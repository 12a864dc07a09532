#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class EmulatorServer;

// The push service on an EmulatorServer: a queue of transparent messages for the app's push client.
//
//   path            verb  parameters                       reply
//   push/send       POST  body: the payload bytes           {"ret":0,"taskid":..,"msgid":..,"payloadid":..}
//                         (an empty body: a message
//                         without a payload)
//   push/poll       GET   clientid                          {"ret":0,"list":[{"payloadid","taskid","msgid"}]}
//                                                           and the queue is emptied
//   push/payload    GET   payloadid                         the payload bytes; 404 without one
//   push/feedback   GET   clientid actionid taskid msgid    {"ret":0}; kept in feedback()
//
// One queue for every client: the demo has one app.
class EmulatedPush final
{
public:
    struct Feedback
    {
        QString clientId;
        QString actionId;
        QString taskId;
        QString msgId;
    };

    EmulatedPush();
    void install(EmulatorServer& server);

    // Queues a message as push/send does; returns its payload id.
    QString send(const std::optional<QByteArray>& payload);
    QList<Feedback> feedback() const;
    int queued() const;

private:
    struct Core;
    std::shared_ptr<Core> m_core;
};
