/*
 * Runs the binding as a chain of asynchronous requests, where each success callback starts the
 * next step. Callbacks hold the client weakly and the ManagedRouter by value, so at every reply
 * reached() checks whether anyone still listens and whether that router is still the managed one.
 * Each public entry point takes ManagedRouter::current() once, and the private overloads pass it
 * along, so later steps stay tied to the router the run began with. The chain reads and writes
 * AppState's userInfo and routerStatus.openProts, and it writes the store's binding mark.
 */
#include "CloudBindingChain.h"

#include "platform/AdvertisingId.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/cloud/LoginModel.h"
#include "service/records/router/CloudPortModel.h"
#include "service/store/SQliteManage.h"

namespace {

using End = CloudBindingChain::End;
using Client = CloudBindingChain::Client;

// The client, when it is still there and the reply is about the router it asked for. A client still
// there for a router no longer managed hears that the run ended with it.
std::shared_ptr<Client> reached(const std::weak_ptr<Client>& weak, const ManagedRouter& router)
{
    // The lock comes first, so a client that is gone hears nothing, not even RouterChanged.
    auto client = weak.lock();
    if (!client)
        return nullptr;
    // The client is told here, so callers only return when this gives nullptr.
    if (!router.isStill()) {
        client->bindingEnded(End::RouterChanged);
        return nullptr;
    }
    return client;
}

} // namespace

bool CloudBindingChain::isCloudUserSignedIn()
{
    const UserModel& user = AppState::shared().userInfo;
    // Both conditions are needed: with isLogin set but no userName, the add step would send an
    // empty loginAccount.
    return user.isLogin && user.userName.has_value();
}

bool CloudBindingChain::cloudCheckBindingByRequestNetwork(const std::shared_ptr<Client>& client)
{
    if (!isCloudUserSignedIn())
        return false;
    // The router is fixed before the request goes out; every later step of this run uses it.
    const ManagedRouter router = ManagedRouter::current();
    // The pending request holds the client only weakly, so it does not keep a popped screen alive.
    const std::weak_ptr<Client> weak = client;
    NetWorkManage::sharedClient().CloudCheckBindingByGetHttpWithParams(
        QueryParams { { QStringLiteral("devcMac"), router.mac().value_or(QString()) } },
        [weak, router](const QJsonValue& reply) {
            const auto client = reached(weak, router);
            if (!client)
                return;
            const auto record = RouterReply::record<LoginModel>(reply);
            // A reply without its record reads as checkSta 0, as any missing integer does.
            if ((record ? record->checkSta.intValue() : 0) != 0) {
                client->bindingEnded(End::AlreadyBound);
                return;
            }
            // Goes on with the router the check was made for, not the one current now.
            bindRouter(client, router);
        },
        [weak, router](const std::optional<HttpTool::Error>&) {
            if (const auto client = reached(weak, router))
                client->bindingEnded(End::CheckFailed);
        });
    return true;
}

void CloudBindingChain::bindRouter(const std::shared_ptr<Client>& client)
{
    bindRouter(client, ManagedRouter::current());
}

void CloudBindingChain::openCloudPortByNetWork(const std::shared_ptr<Client>& client)
{
    openCloudPortByNetWork(client, ManagedRouter::current());
}

void CloudBindingChain::cloudAddRouteByRequestNetwork(const std::shared_ptr<Client>& client)
{
    cloudAddRouteByRequestNetwork(client, ManagedRouter::current());
}

void CloudBindingChain::bindRouter(const std::shared_ptr<Client>& client, const ManagedRouter& router)
{
    // openProts is read when this step runs, so a port opened earlier in this run leads straight
    // to the add; any other value, such as 2, goes to the port step first.
    const int openProts = AppState::shared().routerStatus.openProts;
    if (openProts == 0 || openProts == 1)
        cloudAddRouteByRequestNetwork(client, router);
    else
        openCloudPortByNetWork(client, router);
}

void CloudBindingChain::openCloudPortByNetWork(const std::shared_ptr<Client>& client, const ManagedRouter& router)
{
    const std::weak_ptr<Client> weak = client;
    NetWorkManage::sharedClient().RouterCloudOffSetHttpWithParams(
        QueryParams { { QStringLiteral("MAC"), router.mac().value_or(QString()) },
                      { QStringLiteral("OpenPorts"), QStringLiteral("ON") } },
        [weak, router](const QJsonValue& reply) {
            const auto client = reached(weak, router);
            if (!client)
                return;
            const auto record = RouterReply::record<CloudPortModel>(reply);
            if (!record || record->openPortsresult != 1) {
                client->bindingEnded(End::PortRefused);
                return;
            }
            // Marks the port open, so that later bindRouter calls skip the port step.
            AppState::shared().routerStatus.openProts = 1;
            cloudAddRouteByRequestNetwork(client, router);
        },
        [weak, router](const std::optional<HttpTool::Error>&) {
            if (const auto client = reached(weak, router))
                client->bindingEnded(End::PortFailed);
        });
}

void CloudBindingChain::cloudAddRouteByRequestNetwork(const std::shared_ptr<Client>& client,
                                                      const ManagedRouter& router)
{
    const AppState& state = AppState::shared();
    const std::optional<QString>& mac = router.mac();
    // The model fills both devcTyp and devcName.
    const QString model = state.routerStatus.routerModel.value_or(QString());
    const QueryParams params {
        { QStringLiteral("ownMac"), AdvertisingId::uuidString() },
        { QStringLiteral("devcMac"), mac.value_or(QString()) },
        { QStringLiteral("devcTyp"), model },
        { QStringLiteral("devcName"), model },
        { QStringLiteral("loginAccount"), state.userInfo.userName.value_or(QString()) },
    };
    const std::weak_ptr<Client> weak = client;
    NetWorkManage::sharedClient().CloudAddBindingByPostHttpWithParams(
        params,
        [weak, router](const QJsonValue& reply) {
            // The add reply is read under its own wrapper key, not the default one.
            const auto record = RouterReply::record<LoginModel>(reply, LoginModel::addWrapperKey);
            const bool bound = record && record->retAdd.intValue() == 1;
            // The cloud has bound this router whoever still listens: the store says so too.
            if (bound && router.mac())
                SQliteManage::sharedInstance().updateRouterBindingStatusToSqilte(*router.mac(), QStringLiteral("1"));
            if (const auto client = reached(weak, router))
                client->bindingEnded(bound ? End::Bound : End::AddRefused);
        },
        [weak, router](const std::optional<HttpTool::Error>&) {
            // Failure of the add leaves the store untouched.
            if (const auto client = reached(weak, router))
                client->bindingEnded(End::AddFailed);
        });
}
