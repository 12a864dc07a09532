#pragma once

#include "service/loaders/CloudBindingChain.h"

// The admin login's silent cloud binding: the binding chain entered at the check, told nothing on
// screen. A refused or failed add marks the router "-1" in the store and posts
// "Notifi_BindingRouter"; an accepted one was stored as bound by the chain itself; every other end
// does nothing.
//
// The chain holds its client weakly, and the login screen is usually popped long before the cloud
// answers, so the client of the latest login keeps itself here until its chain ends (a newer login's
// binding replaces it).
class ManageLoginBinding final : public CloudBindingChain::Client
{
public:
    // False, with nothing sent, when no cloud user is signed in.
    static bool start();
    // The client of the binding still running, if any (tests).
    static bool isRunning();

    void bindingEnded(CloudBindingChain::End end) override;

    static void bindingRouterSuccess();
    static void bindingRouterFaile();
};
