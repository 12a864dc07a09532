#pragma once

#include "service/net/ManagedRouter.h"

#include <functional>
#include <memory>

// The wait every settings save ends with when it makes the router restart its network (Wi-Fi, guest
// network, channels, Internet, LAN, wizard, repeater, reboot, reset): a fixed time, then the Wi-Fi
// re-check of RouterWirelessManage ("loginstatus.asp?"), which tells whether the phone reaches the
// router again.
// clang-format off
//
// | step     | when                          | what                                                          |
// |----------|-------------------------------|---------------------------------------------------------------|
// | wait     | start()                       | a one-shot Scheduler delay of `seconds`                       |
// | waited   | the delay is over             | waited(): the screen takes its restart overlay away           |
// | re-check | right after waited() returns  | "loginstatus.asp?", run with an answer of its own, so another |
// |          |                               | check under way (the home's) neither takes nor gives replies; |
// |          |                               | only to the router the wait was started for, at its address:  |
// |          |                               | when another one is managed by then, nothing is sent and the  |
// |          |                               | check ends unreached                                          |
// | checked  | the re-check ends             | checked(true) for any reply, checked(false) when none came;   |
// |          |                               | called once, then the wait lets itself go                     |
//
// clang-format on
//
// The wait keeps itself alive until checked() has run: nobody needs to hold it, and a screen popped
// in the meantime does not stop it. Screens pass both callbacks wrapped in keepAlive(), so the screen
// is still whole when they run; a screen that is no longer on a stack skips its display steps in them
// (overlay, going home) and still does what the save owes the app (clearing isRouterLogin):
//
//   RouterRestartWait::start(25, keepAlive([this] { removeRestartOverlay(); }),
//                            keepAlive([this](bool) { goHomeRefreshVC(); routerStatus.isRouterLogin = false; }));
//
// Both callbacks may be empty. Resetting the Scheduler or RouterWirelessManage (tests) drops a wait
// still under way without calling what is left of it.
class RouterRestartWait final : public std::enable_shared_from_this<RouterRestartWait>
{
public:
    using Waited = std::function<void()>;
    using Checked = std::function<void(bool reached)>;

    static void start(int seconds, Waited waited, Checked checked);

    RouterRestartWait(const RouterRestartWait&) = delete;
    RouterRestartWait& operator=(const RouterRestartWait&) = delete;

private:
    RouterRestartWait(ManagedRouter router, Waited waited, Checked checked);

    void waitOver();
    void recheckEnded(bool reached);

    ManagedRouter m_router;
    Waited m_waited;
    Checked m_checked;
};
