#include "SettingsScreens.h"

namespace settings {

void registerScreens() { }

} // namespace settings
