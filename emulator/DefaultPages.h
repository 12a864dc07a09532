#pragma once

#include "EmulatedRouterState.h"

class EmulatedCloud;
class EmulatedRouter;
class EmulatorServer;

// The pages the emulator answers out of the box: the app service, the demo router and the demo
// cloud, whose relay reaches the demo router and the relay-only router.
void installDefaultPages(EmulatorServer& server);

// The router the demo cloud lists as "private", reached only through the relay: the demo router's
// state with its own MAC, model and Wi-Fi names.
EmulatedRouterState relayOnlyRouterState();
// Attaches demo (under its own MAC) and a new relay-only router to cloud's relay.
void attachDemoRouters(EmulatedCloud& cloud, const EmulatedRouter& demo);
