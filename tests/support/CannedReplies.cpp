#include "CannedReplies.h"

#include "emulator/EmulatedRouter.h"

#include <QJsonDocument>

EmulatorServer::Handler editedReply(EmulatedRouter* router, const char* wrapper, std::function<void(QJsonObject&)> edit)
{
    return [router, wrapper, edit = std::move(edit)](const EmulatorServer::Request& request) {
        EmulatorServer::Reply reply = router->reply(request);
        QJsonObject body = QJsonDocument::fromJson(reply.body).object();
        QJsonObject inner = body.value(QLatin1String(wrapper)).toObject();
        edit(inner);
        body.insert(QLatin1String(wrapper), inner);
        reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
        return reply;
    };
}

EmulatorServer::Handler fixedReply(const QByteArray& body)
{
    return [body](const EmulatorServer::Request&) { return EmulatorServer::Reply { 200, body, "text/html" }; };
}
