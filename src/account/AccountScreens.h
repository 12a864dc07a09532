#pragma once

namespace account {

// Registers the screens of this feature that other features open by name (ScreenFactory).
void registerScreens();

} // namespace account
