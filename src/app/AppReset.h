#pragma once

// Puts every singleton of the screen kit back as a fresh process has it. TestEnvironment calls it
// before and after each test, before resetService() and resetPlatform(): a test registers the
// screens it needs after creating its environment. Each new singleton of this layer adds its line here.
void resetApp();
