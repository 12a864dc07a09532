#pragma once

#include "RouterNoclipDelegate.h"
#include "platform/WeakDelegate.h"

#include <memory>

// Re-reads only the signal-enhancement state for the home status header, from the capability probe.
// Keeps nothing but its delegate: overlapping starts each send a probe, and the last reply wins.
class RouterNoclipManage final : public std::enable_shared_from_this<RouterNoclipManage>
{
public:
    static RouterNoclipManage& sharedClient();
    // A fresh instance without a delegate; replies to the old one's requests are dropped (tests).
    static void reset();

    // Sets routerCrossOpen and isSuportCross from the probe and then tells the delegate; a failed
    // probe, a reply without wireless settings, or one that comes after routerMac moved to another
    // router, changes nothing and tells nobody.
    void startCheckRouterNoclip();

    RouterNoclipDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(RouterNoclipDelegate* delegate) { m_delegate.reset(delegate); }

private:
    RouterNoclipManage() = default;

    WeakDelegate<RouterNoclipDelegate> m_delegate;
};
