#include "DevicesScreens.h"

namespace devices {

void registerScreens() { }

} // namespace devices
