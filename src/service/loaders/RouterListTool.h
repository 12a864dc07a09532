#pragma once

#include "service/records/cloud/RouterModList.h"

#include <QList>
#include <QString>

#include <optional>

// Builds the router list the home screen's switcher shows: the cloud's list with the phone's own
// router added or marked, the last-linked router first and the nicknames kept on the phone applied.
// Entries are values: the merged list is the caller's own.
//
// clang-format off
//
// | step (linkLocalRouterInfo)   | what it does                                                              |
// |------------------------------|---------------------------------------------------------------------------|
// | copy                         | the cloud list, in its order                                              |
// | initLocalModel               | once per successful pre-load (isInitLocalInfo NO, then YES): the local    |
// |                              | entry afresh from routerStatus; a failed pre-load keeps the earlier one   |
// | isInsertRemoteArray          | the first cloud entry whose MacAdd is the local entry's (exact text, case |
// |                              | included) becomes type 2; without a match the local entry (type 1) goes   |
// |                              | in at index 0                                                             |
// | sortRemoteList               | every entry of the last-linked MAC is swapped to index 0 in turn; then    |
// |                              | the first entry of type 1 or 2 goes to index 0 (last-linked not listed,   |
// |                              | or it is that router) or to index 1 (another router is last-linked)       |
// | modifyRouterNikeNameByLocalDB | a non-empty "routerNickName" of the MAC's first stored row replaces      |
// |                              | otherNm                                                                   |
//
// clang-format on
//
// Also the one place that turns a listed router into the address requests go to (remoteAddress,
// linkRouter), for the home screen's switcher and the bound-router screen alike.
class RouterListTool final
{
public:
    static RouterListTool& sharedClient();
    // Forgets the local entry (tests).
    static void reset();

    // The merged list for the cloud list given.
    QList<RouterModList> linkLocalRouterInfo(const QList<RouterModList>& list);
    // The phone's own router as the last merge built it: MacAdd routerMac, deviceName and otherNm
    // routerModel, devcCntro routerLanIP, type 1. Nothing before the first successful pre-load.
    const std::optional<RouterModList>& localModel() const { return m_localModel; }
    // Another router was found in place of the phone's own (RouterFoundInPlace): the local entry is made
    // afresh from routerStatus now, not at the next pre-load.
    void takeManagedRouterAsLocal() { initLocalModel(); }

    // Where requests to a listed router go while it is managed remotely: "address:port" for "upnp" and
    // "public", the relay prefix for "private"; nothing for "unsupport", another netType, or texts the
    // address builders refuse (see HttpTool::directAddress and HttpTool::relayPrefix).
    static std::optional<QString> remoteAddress(const RouterModList& entry);
    // Points routerStatus at a listed router. Types 1 and 2 are the phone's own router: reached locally
    // (isRemote NO). Any other is reached remotely at remoteAddress(); without one, routerRemoteIp is
    // cleared so nothing goes to the router managed before, and the answer is false: the caller shows
    // that the router has no remote access. setRequestType: also set routerRequsetType (the home
    // screen does, the bound-router screen leaves it).
    static bool linkRouter(const RouterModList& entry, bool setRequestType);
    // One of the netTypes the cloud gives: "upnp", "public", "private", "unsupport" (exact text). A
    // router of such a type that linkRouter() left without an address has no remote access.
    static bool isListedNetType(const QString& netType);
    // Whether the app can manage the entry from here: the phone's own router, one with a remote address,
    // or one of a netType the cloud does not list (linked without an address). Decided before anything
    // is pointed at it.
    static bool isManageable(const RouterModList& entry);

private:
    RouterListTool() = default;

    void initLocalModel();
    // Marks the cloud entry of the phone's own router; false when it is not listed.
    bool isInsertRemoteArray(QList<RouterModList>& list) const;
    static void sortRemoteList(QList<RouterModList>& list);
    static void modifyRouterNikeNameByLocalDB(QList<RouterModList>& list);

    std::optional<RouterModList> m_localModel;
};
