#include "DefaultPages.h"

#include "EmulatedCloud.h"
#include "EmulatedPush.h"
#include "EmulatedRouter.h"
#include "EmulatorServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

EmulatorServer::Reply json(const QJsonObject& object)
{
    return { 200, QJsonDocument(object).toJson(QJsonDocument::Compact), "text/html" };
}

// The app service's update check: the newest version is 22, forced only when switched so.
EmulatorServer::Reply checkUpdate(bool forced)
{
    return json({
        { QStringLiteral("id"), QStringLiteral("1") },
        { QStringLiteral("ret"), 0 },
        { QStringLiteral("ver_code"), QStringLiteral("22") },
        { QStringLiteral("ver_type"), forced ? QStringLiteral("1") : QStringLiteral("0") },
        { QStringLiteral("ver_name"), QStringLiteral("2.2.0") },
        { QStringLiteral("ver_infos"), QStringLiteral("修复已知问题") },
        { QStringLiteral("ver_down_url"), QStringLiteral("http://www.vestaro.com/app/download.html") },
        { QStringLiteral("ver_time"), QStringLiteral("2024-05-20") },
    });
}

QJsonObject advert(const QString& host, int id, const QString& pic, const QString& type, const QString& action,
                   const QString& position, const QString& title)
{
    return {
        { QStringLiteral("id"), QString::number(id) },
        // Pictures are addressed on the emulator itself, so nothing leaves the machine.
        { QStringLiteral("pichost"), QStringLiteral("http://") + host + QStringLiteral("/adv") },
        { QStringLiteral("pic"), pic },
        { QStringLiteral("pictype"), type },
        { QStringLiteral("picaction"), action },
        { QStringLiteral("postion"), position },
        { QStringLiteral("title"), title },
    };
}

// The app service's advert list: banners for position "1", the launch advert for "4".
EmulatorServer::Reply advList(const EmulatorServer::Request& request)
{
    const QString host = QString::fromLatin1(request.host);
    const QString position = request.value(QStringLiteral("postion")).value_or(QString());
    QJsonArray list;
    if (position == QLatin1String("1")) {
        list.append(advert(host, 11, QStringLiteral("banner1.png"), QStringLiteral("type"), QStringLiteral("4"),
                           position, QStringLiteral("一键体检")));
        list.append(advert(host, 12, QStringLiteral("banner2.png"), QStringLiteral("url"),
                           QStringLiteral("http://") + host + QStringLiteral("/adv/tips.html"), position,
                           QStringLiteral("上网小贴士")));
        list.append(advert(host, 13, QStringLiteral("banner3.png"), QStringLiteral("type"), QStringLiteral("2"),
                           position, QStringLiteral("防蹭网")));
    } else if (position == QLatin1String("4")) {
        list.append(advert(host, 41, QStringLiteral("launch1.png"), QStringLiteral("show"),
                           QStringLiteral("http://") + host + QStringLiteral("/adv/launch.html"), position,
                           QStringLiteral("Vestaro 路由")));
    }
    return json({ { QStringLiteral("ret"), 0 }, { QStringLiteral("list"), list } });
}

} // namespace

EmulatedRouterState relayOnlyRouterState()
{
    EmulatedRouterState state = EmulatedRouter::demoState();
    state.mac = QStringLiteral("02:5A:7E:52:A8:21");
    state.model = QStringLiteral("VR-1800AX");
    state.internalModel = QStringLiteral("VR1800");
    state.wifi24.ssid = QStringLiteral("Vestaro_52A821");
    state.wifi5.ssid = QStringLiteral("Vestaro_52A821_5G");
    return state;
}

void attachDemoRouters(EmulatedCloud& cloud, const EmulatedRouter& demo)
{
    cloud.attachRouter(demo.state().mac, demo.handler());
    const EmulatedRouter relayOnly(relayOnlyRouterState());
    cloud.attachRouter(relayOnly.state().mac, relayOnly.handler());
}

void installDefaultPages(EmulatorServer& server)
{
    setForcedUpdate(server, false);
    server.setHandler(QStringLiteral("Service/App/getAdvList?"), advList);
    // Every router page, answered by the demo router; the handlers keep it alive.
    EmulatedRouter demo(EmulatedRouter::demoState());
    demo.install(server);
    // Every cloud path, answered by the demo cloud, and its relay.
    EmulatedCloud cloud(EmulatedCloud::demoState());
    cloud.install(server);
    attachDemoRouters(cloud, demo);
    EmulatedPush push;
    push.install(server);
}

void setForcedUpdate(EmulatorServer& server, bool forced)
{
    server.setHandler(QStringLiteral("Service/App/checkupdate?"),
                      [forced](const EmulatorServer::Request&) { return checkUpdate(forced); });
}
