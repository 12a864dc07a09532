/*
 * Runs a full check as two halves at once, the local chain through a LocalRun client and the cloud
 * list request, and joins them in allRequestFinish once both finish flags are set. localFinished
 * and cloudFinished set each half's flags; cloudReply maps the cloud list or asks for a fresh
 * sign-in first. Cloud replies from an earlier full check are dropped by comparing m_generation,
 * and local replies are dropped because m_localRun is replaced. The instance sits in a file-static
 * shared_ptr, which is what lets weak_from_this and shared_from_this work on it.
 */
#include "RemoteRouterManage.h"

#include "RouterListTool.h"
#include "platform/AdvertisingId.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/net/HttpTool.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/ModelMapper.h"

namespace {

std::shared_ptr<RemoteRouterManage>& instance()
{
    // This static pointer is the only owner that sharedClient creates; reset empties it, and the
    // next sharedClient builds a new instance.
    static std::shared_ptr<RemoteRouterManage> shared;
    return shared;
}

} // namespace

// The local half of one full check. The chain holds it weakly: once the next check replaces it, its
// late replies find it gone and apply nothing.
class RemoteRouterManage::LocalRun final : public RouterLocalChain::Client
{
public:
    // loop is taken when the run is created, so the join uses the refresh setting that was in
    // force when this local half started.
    LocalRun(std::weak_ptr<RemoteRouterManage> owner, bool loop)
        : m_owner(std::move(owner))
        , m_loop(loop)
    { }

    bool handsRecordsToBackup() const override { return true; }
    RouterFoundInPlace::Found foundBy() const override { return RouterFoundInPlace::Found::ByHomeCheck; }
    void probeFailed() override { finished(false); }
    void signInFailed() override { finished(false); }
    void signedIn(const LoginInfoModel&) override { finished(true); }

private:
    void finished(bool success)
    {
        // After reset, or once the owner is gone, the lock fails and the local outcome is dropped.
        if (const auto owner = m_owner.lock())
            owner->localFinished(success, m_loop);
    }

    std::weak_ptr<RemoteRouterManage> m_owner;
    bool m_loop;
};

RemoteRouterManage& RemoteRouterManage::sharedClient()
{
    std::shared_ptr<RemoteRouterManage>& shared = instance();
    if (!shared)
        shared.reset(new RemoteRouterManage);
    return *shared;
}

void RemoteRouterManage::reset()
{
    instance().reset();
}

void RemoteRouterManage::startRemoteCheckRouterNetWork()
{
    // The generation goes up before either half is sent, so cloud replies still out from the
    // previous full check no longer match.
    ++m_generation;
    m_isLocalLoadingRequestFinish = false;
    m_isLocalLoadingRequestSuccess = false;
    m_isRemoteLoadingRequestFinish = false;
    m_isRemoteLoadingRequestSuccess = false;
    // The local half starts first, but neither half waits for the other; the join handles them
    // finishing in either order.
    checkRouterWireless();
    startRequsetByRemoteRouter();
}

void RemoteRouterManage::checkRouterWireless()
{
    // Replacing m_localRun releases this manager's hold on the previous check's client, whose
    // owner callback then runs only if something else still holds it.
    m_localRun = std::make_shared<LocalRun>(weak_from_this(), m_isLoopRequestType);
    RouterLocalChain::checkRouterWireless(m_localRun);
}

void RemoteRouterManage::startRequsetByRemoteRouter()
{
    QueryParams params;
    params.insert(QStringLiteral("ownMac"), AdvertisingId::uuidString());
    params.insert(QStringLiteral("loginAccount"), AppState::shared().userInfo.userName.value_or(QString()));
    const std::weak_ptr<RemoteRouterManage> weak = weak_from_this();
    // A refresh alone does not raise the generation, so its reply is applied as long as no newer
    // full check has started.
    const quint64 generation = m_generation;
    const bool loop = m_isLoopRequestType;
    NetWorkManage::sharedClient().CloudRoutListByGetHttpWithParams(
        params,
        [weak, generation, loop](const QJsonValue& reply) {
            const auto self = weak.lock();
            if (self && self->m_generation == generation)
                self->cloudReply(reply, loop);
        },
        [weak, generation, loop](const std::optional<HttpTool::Error>&) {
            const auto self = weak.lock();
            if (self && self->m_generation == generation)
                self->cloudFinished(false, loop);
        });
}

void RemoteRouterManage::localFinished(bool success, bool loop)
{
    m_isLocalLoadingRequestSuccess = success;
    m_isLocalLoadingRequestFinish = true;
    allRequestFinish(loop);
}

void RemoteRouterManage::cloudReply(const QJsonValue& reply, bool loop)
{
    const std::optional<QJsonObject> deviceList = RouterReply::wrapper(reply, QLatin1String(RouterModList::wrapperKey));
    const QJsonObject inner = deviceList.value_or(QJsonObject());
    // No wrapper or no "ifSuport" reads as 0 too: the service only leaves them out for a lapsed sign-in.
    if (HttpTool::integerValue(inner.value(QLatin1String("ifSuport"))) == 0) {
        dissLoginStatus();
        return;
    }
    // Once the sign-in is known to be valid, any retState other than 1 ends the cloud half as
    // failed and leaves the kept list unchanged.
    if (HttpTool::integerValue(inner.value(QLatin1String("retState"))) != 1) {
        cloudFinished(false, loop);
        return;
    }
    // With retState 1 the kept list is always overwritten; if "ModList" is missing or cannot be
    // mapped it becomes empty, so the half counts as failed.
    m_resultListArray
        = ModelMapper::mutableArrayOfClass<RouterModList>(inner.value(QLatin1String(RouterModList::listKey)))
              .value_or(QList<RouterModList>());
    cloudFinished(!m_resultListArray.isEmpty(), loop);
}

void RemoteRouterManage::cloudFinished(bool success, bool loop)
{
    m_isRemoteLoadingRequestSuccess = success;
    m_isRemoteLoadingRequestFinish = true;
    allRequestFinish(loop);
}

void RemoteRouterManage::dissLoginStatus()
{
    // Without a delegate no prompt is shown and the guard flag is left as it is.
    RemoteRouterManageDelagate* delegate = m_delegate.get();
    if (!delegate)
        return;
    UserModel& user = AppState::shared().userInfo;
    // A prompt is already up; its handler clears the flag.
    if (user.isFirstReLoginPopup)
        return;
    // The flag is set before reCloudLogin, so a second expired reply during that callback returns
    // early.
    user.isFirstReLoginPopup = true;
    delegate->reCloudLogin();
}

void RemoteRouterManage::allRequestFinish(bool loop)
{
    // The join runs only when both halves are done; an expired sign-in never sets the cloud flag,
    // so that run never joins.
    if (!m_isLocalLoadingRequestFinish || !m_isRemoteLoadingRequestFinish)
        return;
    // The delegate may start the next run from its callback: keep this one alive and read it first.
    const auto keep = shared_from_this();
    const bool local = m_isLocalLoadingRequestSuccess;
    const bool cloud = m_isRemoteLoadingRequestSuccess;
    // A local success with no cloud list sends no analytics event at all.
    if (local && !cloud) {
        if (!loop) {
            if (RemoteRouterManageDelagate* delegate = m_delegate.get())
                delegate->onlyLocalRouterRequsetBySucess();
        }
        return;
    }
    UsageAnalyticsClient::event(local ? QStringLiteral("REMOTE_CLIENT_CONN_SUCCESS")
                                      : QStringLiteral("REMOTE_CLIENT_CONN_FAIL"));
    if (!cloud) {
        if (RemoteRouterManageDelagate* delegate = m_delegate.get())
            delegate->remoteRouterRequsetByFalie(m_resultListArray.isEmpty());
        return;
    }
    m_remoteArray = RouterListTool::sharedClient().linkLocalRouterInfo(m_resultListArray);
    // The delegate gets a local copy, which stays as it is even if m_remoteArray is reassigned
    // during the callback.
    const QList<RouterModList> merged = m_remoteArray;
    if (RemoteRouterManageDelagate* delegate = m_delegate.get())
        delegate->remoteRouterRequsetBySucess(merged, local);
    // The local success is reported after the merged list, and only for a full check.
    if (local && !loop) {
        if (RemoteRouterManageDelagate* delegate = m_delegate.get())
            delegate->onlyLocalRouterRequsetBySucess();
    }
}
