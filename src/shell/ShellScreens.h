#pragma once

namespace shell {

// Registers the screens of this feature that other features open by name (ScreenFactory).
void registerScreens();

} // namespace shell
