#pragma once

namespace diagnostics {

// Registers the screens of this feature that other features open by name (ScreenFactory).
void registerScreens();

} // namespace diagnostics
