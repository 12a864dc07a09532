#include "DefaultPages.h"

#include "EmulatorServer.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

EmulatorServer::Reply json(const QJsonObject& object)
{
    return { 200, QJsonDocument(object).toJson(QJsonDocument::Compact), "text/html" };
}

EmulatorServer::Reply wirelessSetup(const EmulatorServer::Request& request)
{
    if (request.value(QStringLiteral("action")) != QLatin1String("get"))
        return { 200, "{\"error\":1}", "text/html" };
    return json({ { QStringLiteral("retWlanInfo"),
                    QJsonObject {
                        { QStringLiteral("STATUS"), QStringLiteral("1") },
                        { QStringLiteral("SSID"), QStringLiteral("Vestaro-2.4G") },
                        { QStringLiteral("PASSWORD"), QStringLiteral("vestaro2024") },
                        { QStringLiteral("HAS5G"), QStringLiteral("1") },
                        { QStringLiteral("STATUS_5G"), QStringLiteral("1") },
                        { QStringLiteral("SSID_5G"), QStringLiteral("Vestaro-5G") },
                        { QStringLiteral("PASSWORD_5G"), QStringLiteral("vestaro2024") },
                    } } });
}

} // namespace

void installDefaultPages(EmulatorServer& server)
{
    server.setHandler(QStringLiteral("wirelesssetup.asp"), wirelessSetup);
}
