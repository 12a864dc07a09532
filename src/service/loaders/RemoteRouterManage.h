#pragma once

#include "RemoteRouterManageDelagate.h"
#include "RouterLocalChain.h"
#include "platform/WeakDelegate.h"
#include "service/records/cloud/RouterModList.h"

#include <QJsonValue>
#include <QList>

#include <memory>

// Learns at the same time whether the router on the phone's network lets the app in (the local half)
// and which routers the cloud lists for the signed-in account (the cloud half, "device/devcList?"),
// and joins the two outcomes for its delegate once both have ended.
//
// clang-format off
//
// | local half | cloud half       | join (allRequestFinish), in order                                         |
// |------------|------------------|---------------------------------------------------------------------------|
// | succeeded  | listed routers   | "REMOTE_CLIENT_CONN_SUCCESS"; merge; remoteRouterRequsetBySucess(list, YES);|
// |            |                  | onlyLocalRouterRequsetBySucess unless a refresh                           |
// | succeeded  | failed or empty  | onlyLocalRouterRequsetBySucess unless a refresh; nothing else             |
// | failed     | listed routers   | "REMOTE_CLIENT_CONN_FAIL"; merge; remoteRouterRequsetBySucess(list, NO)    |
// | failed     | failed or empty  | "REMOTE_CLIENT_CONN_FAIL"; remoteRouterRequsetByFalie(YES when no list is  |
// |            |                  | kept from any run, NO when an earlier list is)                            |
//
// clang-format on
//
// Cloud half: "deviceList" without "ifSuport", or with ifSuport 0, is an expired sign-in: reCloudLogin
// (once until userInfo.isFirstReLoginPopup is cleared), the half stays unfinished and no join runs.
// Otherwise retState 1 maps "ModList" into resultListArray (success unless empty); any other retState
// or a failed request ends the half unsuccessful with resultListArray kept.
//
// "Unless a refresh" reads isLoopRequestType as it was when the half that ended last was started, not
// as it stands at the join: a refresh started while a full check's local half is still out must not
// take that check's onlyLocalRouterRequsetBySucess away.
//
// A full check supersedes the one before: each has its own local chain client, and the replies of
// both halves of an earlier check apply nothing, so a slow sign-in reply of the router managed before
// never lands in routerStatus and no run joins twice.
class RemoteRouterManage final : public std::enable_shared_from_this<RemoteRouterManage>
{
public:
    static RemoteRouterManage& sharedClient();
    // A fresh instance with every flag NO and no lists; replies to the old one's requests are dropped.
    static void reset();

    // The full check: clears the four finish and success flags, starts the local half, then the cloud
    // list, without waiting between them.
    void startRemoteCheckRouterNetWork();
    // The cloud list alone (the periodic refresh); the local flags of the last full check stay.
    void startRequsetByRemoteRouter();

    // NO for a full check, YES for the periodic refresh; set by the caller before it starts one.
    bool isLoopRequestType() const { return m_isLoopRequestType; }
    void setIsLoopRequestType(bool value) { m_isLoopRequestType = value; }

    // The local half of this run has ended, and whether it ended with sign-in status 0.
    bool isLocalLoadingRequestFinish() const { return m_isLocalLoadingRequestFinish; }
    bool isLocalLoadingRequestSuccess() const { return m_isLocalLoadingRequestSuccess; }
    // The cloud list half has ended, and whether it brought a non-empty list.
    bool isRemoteLoadingRequestFinish() const { return m_isRemoteLoadingRequestFinish; }
    bool isRemoteLoadingRequestSuccess() const { return m_isRemoteLoadingRequestSuccess; }

    // The last cloud list mapped from "ModList", kept across runs until a new one is mapped.
    const QList<RouterModList>& resultListArray() const { return m_resultListArray; }
    // The last merged list handed to the delegate.
    const QList<RouterModList>& remoteArray() const { return m_remoteArray; }

    // Whoever set it last receives the callbacks.
    RemoteRouterManageDelagate* delegate() const { return m_delegate.get(); }
    void setDelegate(RemoteRouterManageDelagate* delegate) { m_delegate.reset(delegate); }

private:
    class LocalRun;

    RemoteRouterManage() = default;

    // The local half: probe, flags, sign-in status through a client of this run's own.
    void checkRouterWireless();
    void localFinished(bool success, bool loop);
    void cloudReply(const QJsonValue& reply, bool loop);
    void cloudFinished(bool success, bool loop);
    // The re-login guard: one prompt at a time.
    void dissLoginStatus();
    void allRequestFinish(bool loop);

    WeakDelegate<RemoteRouterManageDelagate> m_delegate;
    std::shared_ptr<LocalRun> m_localRun;
    quint64 m_generation = 0; // full checks started; replies of an earlier one are dropped

    bool m_isLoopRequestType = false;
    bool m_isLocalLoadingRequestFinish = false;
    bool m_isLocalLoadingRequestSuccess = false;
    bool m_isRemoteLoadingRequestFinish = false;
    bool m_isRemoteLoadingRequestSuccess = false;
    QList<RouterModList> m_resultListArray;
    QList<RouterModList> m_remoteArray;
};
