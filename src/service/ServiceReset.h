#pragma once

// Puts every singleton of the service layer back as a fresh process has it: the app-wide state, the
// loaders (with their delegates) and the request observers. TestEnvironment calls it before and after
// each test, after resetApp() and before resetPlatform(). Each new singleton of this layer adds its
// line here.
void resetService();
