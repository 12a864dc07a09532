/*
 * Registers NetSpeedTestViewController by name, with a factory that builds a new screen on every
 * request.
 */
#include "DiagnosticsScreens.h"

#include "NetSpeedTestViewController.h"
#include "app/ScreenFactory.h"

namespace diagnostics {

void registerScreens()
{
    ScreenFactory::registerScreen(QStringLiteral("NetSpeedTestViewController"),
                                  [] { return std::make_shared<NetSpeedTestViewController>(); });
}

} // namespace diagnostics
