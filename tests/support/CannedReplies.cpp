/*
 * Builds EmulatorServer handlers that replace a page's normal answer. One takes the emulated
 * router's real reply and rewrites a single JSON wrapper object in it. One answers every request
 * with the same page. One breaks the connection off part-way through the body.
 */
#include "CannedReplies.h"

#include "emulator/EmulatedRouter.h"

#include <QJsonDocument>

#include <cstring>

EmulatorServer::Handler editedReply(EmulatedRouter* router, const char* wrapper, std::function<void(QJsonObject&)> edit)
{
    return [router, wrapper, edit = std::move(edit)](const EmulatorServer::Request& request) {
        // Everything in the router's reply except the body is kept. If the body is not a JSON
        // object, or has no such wrapper, editing starts from an empty object.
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
    // The body is captured by value, so later changes to the caller's array do not reach the
    // handler.
    return [body](const EmulatorServer::Request&) { return EmulatorServer::Reply { 200, body, "text/html" }; };
}

EmulatorServer::Handler droppedReply()
{
    return [](const EmulatorServer::Request&) {
        EmulatorServer::Reply reply { 200, {}, "text/html" };
        // 64 of the 128 bytes promised, then the connection goes.
        reply.stream = std::make_shared<EmulatorServer::Stream>(
            EmulatorServer::Stream { 128, [](quint64 position, char* buffer, qint64 max) -> qint64 {
                                        // Only the read at position 0 returns data: up to 64
                                        // spaces, or fewer if max is smaller. Every later read
                                        // returns -1, so the client gets at most half of the 128
                                        // bytes promised.
                                        if (position > 0)
                                            return -1;
                                        const qint64 half = qMin<qint64>(64, max);
                                        std::memset(buffer, ' ', size_t(half));
                                        return half;
                                    } });
        return reply;
    };
}
