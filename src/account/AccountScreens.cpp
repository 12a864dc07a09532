#include "AccountScreens.h"

namespace account {

void registerScreens() { }

} // namespace account
