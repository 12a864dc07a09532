#pragma once

#include "EmulatedRouterState.h"

class EmulatedCloud;
class EmulatedRouter;
class EmulatorServer;

// The pages the emulator answers out of the box: the app service, the demo router and the demo
// cloud, whose relay reaches the demo router and the relay-only router, the push service's queue and
// the speed test's two addresses.
void installDefaultPages(EmulatorServer& server);
// The update check answers a forced update ("ret" 0, "ver_type" "1") or, by default, a plain one.
void setForcedUpdate(EmulatorServer& server, bool forced);

// The router the demo cloud lists as "private", reached only through the relay: the demo router's
// state with its own MAC, model and Wi-Fi names.
EmulatedRouterState relayOnlyRouterState();
// Attaches demo (under its own MAC) and a new relay-only router to cloud's relay.
void attachDemoRouters(EmulatedCloud& cloud, const EmulatedRouter& demo);
