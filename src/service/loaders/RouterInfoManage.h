#pragma once

#include "RouterInfoManageDelegate.h"
#include "platform/WeakDelegate.h"
#include "service/net/ManagedRouter.h"
#include "service/records/router/RouterModel.h"

#include <QString>

#include <memory>
#include <optional>

// Reads the router's system information ("parameterlist.asp?" get) for the home screen, keeps the
// record and copies identity, versions, addresses, uptime and load into routerStatus.
// clang-format off
//
// | step                  | what happens                                                          |
// |-----------------------|-----------------------------------------------------------------------|
// | start                 | finished NO, success NO; the request, no parameters                   |
// | reply with retSysInfo | routerInfo = the record; applySystemInfo; fitOldRouter(SWVER);        |
// |                       | event "<MODEL>_<SWVER with . as _>"; finished YES, success YES;       |
// |                       | RouterInfoResultBySuccess                                             |
// | reply without it      | finished YES, success NO; routerInfo and routerStatus untouched;      |
// |                       | RouterInfoResultByFailure                                             |
// | request fails         | the same as a reply without retSysInfo                                |
// | reply, the router     | the same: the information is about a router no longer managed at the   |
// |   switched since start| address it was asked at                                               |
// | reply naming another  | the same, once the app has switched to the router named                |
// |   router              |                                                                       |
//
// clang-format on
//
// A reply without "retSysInfo" is a failure rather than an empty record: storing one would wipe the
// managed router's MAC and model, which the store, the binding and the settings screens key on.
// No retry and no message here: the home screen decides. Overlapping loads each handle their own
// reply as it arrives; an instance that is gone by then (tests reset it) applies nothing.
class RouterInfoManage final : public std::enable_shared_from_this<RouterInfoManage>
{
public:
    static RouterInfoManage& sharedClient();
    // A fresh instance: no record, both flags NO, no delegate.
    static void reset();

    void requestForRouterInfoStatus();

    // The record of the last reply that carried one; nothing before, and nothing while another router
    // than the one it describes is managed.
    const std::optional<RouterModel>& routerInfo() const;
    // The last load has ended.
    bool isLoadingRequestFinish() const { return m_isLoadingRequestFinish; }
    // It ended with system information, of the router managed now.
    bool isLoadingRequestSuccess() const;

    // Whoever set it last receives the callbacks of every reply still to come.
    RouterInfoManageDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(RouterInfoManageDelegate* delegate) { m_delegate.reset(delegate); }

    // A few old firmware versions can change the LAN address although their probe reply does not say
    // so: those set isSuportLanIP. Nothing here clears it.
    static void fitOldRouter(const QString& swver);

    // The system information into routerStatus: MAC (upper case), model, versions, Wi-Fi name, LAN
    // address, uptime text, CPU and RAM load texts ("(null)" when absent) and the WAN link text.
    // Shared with the router information screen, which reads the same page. asked: the router the page
    // was asked of; once it is no longer the one managed at its address (the user switched meanwhile),
    // nothing is copied and the answer is false. An answer that names another router than the managed one
    // is another router at its address: the app switches to it (RouterFoundInPlace), nothing of it is
    // copied as the asked router's, and the answer is false.
    static bool applySystemInfo(const RouterModel& record, const ManagedRouter& asked);

private:
    RouterInfoManage() = default;

    void loaded(const RouterModel& record);
    void failed();
    bool isForManagedRouter() const;

    std::optional<RouterModel> m_routerInfo;
    std::optional<QString> m_loadedFor; // the router the record describes
    bool m_isLoadingRequestFinish = false;
    bool m_isLoadingRequestSuccess = false;
    WeakDelegate<RouterInfoManageDelegate> m_delegate;
};
