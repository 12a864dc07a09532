#pragma once

// Puts every singleton of the platform layer back as a fresh process has it, so that nothing one test
// leaves behind reaches the next (TestEnvironment calls it before and after each test, after
// resetService()). Each new singleton of this layer adds its line here.
//
// Where the stores live is the embedder's choice and stays as it is: the defaults store's folder and
// the keychain backend are not changed, but what the keychain holds in memory is dropped.
void resetPlatform();
