/*
 * Fills an emulator server with its default answers. These are an app-service update check and
 * advert list, advert pictures read from Qt resources, and small HTML pages built from fixed
 * texts. A demo router, a demo cloud with two routers attached, push and speed-test pages are
 * installed after them. installDefaultPages registers them all and starts with the unforced update
 * check. setForcedUpdate registers that check again with the given flag. Every handler holds its
 * data by value, such as a picture's name or a page's prebuilt HTML.
 */
#include "DefaultPages.h"

#include "EmulatedCloud.h"
#include "EmulatedPush.h"
#include "EmulatedRouter.h"
#include "EmulatorServer.h"
#include "SpeedTestPages.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

EmulatorServer::Reply json(const QJsonObject& object)
{
    // Every JSON reply has status 200, compact JSON and the content type "text/html".
    return { 200, QJsonDocument(object).toJson(QJsonDocument::Compact), "text/html" };
}

// The app service's update check: the newest version is 22, forced only when switched so.
EmulatorServer::Reply checkUpdate(bool forced)
{
    // ret 0 and ver_type "1" when forced, "0" otherwise; the other fields are fixed.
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

// One advert entry. id goes out as a string. pichost is built from the request's own host, so the
// app fetches pictures from the server that answered.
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
    // The host is the request's host bytes read as Latin-1. A missing "postion" value becomes an
    // empty string, which matches neither case, so the reply is ret 0 with an empty list. Any
    // other position also gets an empty list.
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

// The advert pictures: 640 wide, banners 260 high, the launch advert 1136.
EmulatorServer::Handler picture(const QString& name)
{
    // The resource file is read on every request. If it cannot be opened, the reply is a
    // plain-text 404.
    return [name](const EmulatorServer::Request&) -> EmulatorServer::Reply {
        QFile file(QStringLiteral(":/emulator/adv/") + name);
        if (!file.open(QIODevice::ReadOnly))
            return { 404, QByteArrayLiteral("no such picture"), "text/plain" };
        return { 200, file.readAll(), "image/png" };
    };
}

// A web page with one picture 640 wide (the screen narrows it to 320) and one 300 wide (left alone).
EmulatorServer::Handler webPage(const QString& title, const QString& text, const QString& wide, const QString& narrow)
{
    // The HTML is built once, when the handler is made. The multi-argument arg fills all four
    // placeholders in one pass, and %1 appears twice, as the page title and the heading.
    const QByteArray html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>"
                                           "</head>\n<body style=\"margin:8px;font-family:sans-serif\">"
                                           "<h3>%1</h3><p>%2</p>"
                                           "<img id=\"wide\" src=\"/adv/%3\">"
                                           "<p><img id=\"narrow\" src=\"/adv/%4\" width=\"300\"></p>"
                                           "</body></html>\n")
                                .arg(title, text, wide, narrow)
                                .toUtf8();
    return [html](const EmulatorServer::Request&) -> EmulatorServer::Reply {
        return { 200, html, "text/html; charset=utf-8" };
    };
}

} // namespace

// Copies the demo router's state and changes only its MAC, models and both SSIDs. The copy is a
// second router that the cloud tells apart from the demo by MAC.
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
    // Each router is attached under its own MAC with its handler, the demo's first and then the
    // one built from relayOnlyRouterState.
    cloud.attachRouter(demo.state().mac, demo.handler());
    const EmulatedRouter relayOnly(relayOnlyRouterState());
    cloud.attachRouter(relayOnly.state().mac, relayOnly.handler());
}

void installDefaultPages(EmulatorServer& server)
{
    // The update check is registered unforced.
    setForcedUpdate(server, false);
    server.setHandler(QStringLiteral("Service/App/getAdvList?"), advList);
    // What the advert list and the demo's FAQ and store addresses name.
    for (const char* name : { "banner1.png", "banner2.png", "banner3.png", "launch1.png" })
        server.setHandler(QStringLiteral("/adv/") + QLatin1String(name), picture(QLatin1String(name)));
    server.setHandler(QStringLiteral("/adv/tips.html"),
                      webPage(QStringLiteral("上网小贴士"), QStringLiteral("把路由器放在家中开阔的位置，信号更好。"),
                              QStringLiteral("banner2.png"), QStringLiteral("banner1.png")));
    server.setHandler(QStringLiteral("/adv/launch.html"),
                      webPage(QStringLiteral("Vestaro 路由"), QStringLiteral("一键体检，安心上网。"),
                              QStringLiteral("launch1.png"), QStringLiteral("banner3.png")));
    server.setHandler(QStringLiteral("/faq.html"),
                      webPage(QStringLiteral("常见问题"),
                              QStringLiteral("忘记管理员密码时，可长按复位键恢复出厂设置。"),
                              QStringLiteral("banner1.png"), QStringLiteral("banner2.png")));
    // The maker's web site, which the About screen opens.
    server.setHandler(QStringLiteral("/"),
                      webPage(QStringLiteral("Vestaro"),
                              QStringLiteral("Vestaro 家用路由器，让家里每个角落都有好信号。"),
                              QStringLiteral("banner3.png"), QStringLiteral("banner2.png")));
    server.setHandler(QStringLiteral("/store.html"),
                      webPage(QStringLiteral("下载 Vestaro"), QStringLiteral("最新版本 2.2.0。"),
                              QStringLiteral("banner3.png"), QStringLiteral("banner1.png")));
    // Every router page, answered by the demo router; the handlers keep it alive.
    EmulatedRouter demo(EmulatedRouter::demoState());
    demo.install(server);
    // Every cloud path, answered by the demo cloud, and its relay.
    EmulatedCloud cloud(EmulatedCloud::demoState());
    cloud.install(server);
    attachDemoRouters(cloud, demo);
    EmulatedPush push;
    push.install(server);
    // The speed test's download and upload, 1 GiB to fetch.
    SpeedTestPages speedTest;
    speedTest.install(server);
}

void setForcedUpdate(EmulatorServer& server, bool forced)
{
    // The flag is captured by value, so this handler answers with the value it was registered
    // with.
    server.setHandler(QStringLiteral("Service/App/checkupdate?"),
                      [forced](const EmulatorServer::Request&) { return checkUpdate(forced); });
}
