/*
 * Signs in to the router's admin account without a form, in two steps. checkRouterFristLogin
 * stores the router's first-login answer in routerStatus, then either tells the client or moves on
 * to autoLoginRouter. autoLoginRouter sends the stored name and password for routerMac, and on
 * acceptance sets isRouterLogin and routerLastLinkMac before signedIn. Each step holds the client
 * weakly and keeps the ManagedRouter current when it was sent, and request failures of either step
 * are ignored.
 */
#include "RouterAutoLoginChain.h"

#include "service/net/ManagedRouter.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/net/RouterSession.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"
#include "service/util/StaticTool.h"

#include <QJsonObject>

void RouterAutoLoginChain::checkRouterFristLogin(const std::shared_ptr<Client>& client)
{
    const std::weak_ptr<Client> weak = client;
    // A reply for a router other than the one asked (the user switched) applies nothing.
    const ManagedRouter asked = ManagedRouter::current();
    NetWorkManage::sharedClient().RouterFirstLoginByGetHttpWithParams(
        std::nullopt,
        [weak, asked](const QJsonValue& reply) {
            const auto client = weak.lock();
            // Both checks come before any state is written, so a reply for a switched router or a
            // popped screen leaves routerStatus untouched.
            if (!client || !asked.isStill())
                return;
            // The router's answer stands for what it is now: one set up since it last said 1 (a finished
            // wizard) lets the sign-in go again.
            const bool firstLogin = firstLoginValue(reply) == 1;
            AppState::shared().routerStatus.setIsFristLogin(firstLogin);
            if (firstLogin) {
                client->firstLogin();
                return;
            }
            autoLoginRouter(client);
        },
        [](const std::optional<HttpTool::Error>&) {});
}

void RouterAutoLoginChain::autoLoginRouter(const std::shared_ptr<Client>& client)
{
    const RouterStatusModel& status = AppState::shared().routerStatus;
    // Called on its own, this step still needs a router MAC and a router out of first-login state;
    // otherwise nothing is sent.
    if (status.isFristLogin() || !status.routerMac)
        return;
    const ManagedRouter asked = ManagedRouter::current();
    const QString mac = *status.routerMac;
    const auto credentials = storedCredentials(mac);
    if (!credentials)
        return;
    const QueryParams params { { QStringLiteral("username"), credentials->first },
                               { QStringLiteral("password"), StaticTool::encodeBase64String(credentials->second) } };
    const std::weak_ptr<Client> weak = client;
    NetWorkManage::sharedClient().RouterLoginByGetHttpWithParams(
        params,
        [weak, asked, mac](const QJsonValue& reply) {
            const auto client = weak.lock();
            if (!client || !asked.isStill())
                return;
            const std::optional<bool> accepted = RouterSession::loginVerdict(reply);
            // An empty verdict means the reply could not be judged, so neither the store nor the
            // client is touched.
            if (!accepted)
                return;
            if (!*accepted) {
                // The kept password no longer opens this router: the home offers the admin login.
                RouterSession::storedPasswordRefused(mac);
                return;
            }
            RouterStatusModel& status = AppState::shared().routerStatus;
            // Status is written before signedIn, so the client already sees isRouterLogin and
            // routerLastLinkMac when it is called.
            status.isRouterLogin = true;
            status.routerLastLinkMac = mac;
            client->signedIn();
        },
        [](const std::optional<HttpTool::Error>&) {});
}

int RouterAutoLoginChain::firstLoginValue(const QJsonValue& reply)
{
    const std::optional<QJsonObject> wrapper = RouterReply::wrapper(reply, QStringLiteral("retFirstLogininfo"));
    // A reply with no "retFirstLogininfo" wrapper reads as 0, not first login.
    if (!wrapper)
        return 0;
    return ReplyValue(wrapper->value(QStringLiteral("FirstLogin"))).intValue();
}

std::optional<std::pair<QString, QString>> RouterAutoLoginChain::storedCredentials(const QString& mac)
{
    return RouterSession::storedCredentials(mac);
}
