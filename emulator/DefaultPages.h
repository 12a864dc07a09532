#pragma once

class EmulatorServer;

// The pages the emulator answers out of the box.
void installDefaultPages(EmulatorServer& server);
