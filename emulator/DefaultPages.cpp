#include "DefaultPages.h"

#include "EmulatedRouter.h"
#include "EmulatorServer.h"

void installDefaultPages(EmulatorServer& server)
{
    // Every router page, answered by the demo router; the handlers keep it alive.
    EmulatedRouter(EmulatedRouter::demoState()).install(server);
}
