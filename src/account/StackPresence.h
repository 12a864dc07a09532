#pragma once

class ViewController;

namespace account {

// Whether screen is still on its navigation stack. A pop takes it off at once, before its slide ends:
// from then on a late reply of the screen stores what it must but shows nothing and moves no screen.
bool isOnStack(const ViewController* screen);

} // namespace account
