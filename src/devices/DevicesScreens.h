#pragma once

namespace devices {

// Registers the screens of this feature that other features open by name (ScreenFactory).
void registerScreens();

} // namespace devices
