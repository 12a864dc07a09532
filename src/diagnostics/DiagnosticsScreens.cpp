#include "DiagnosticsScreens.h"

namespace diagnostics {

void registerScreens() { }

} // namespace diagnostics
