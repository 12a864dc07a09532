#include "DiagnosticsScreens.h"

#include "NetSpeedTestViewController.h"
#include "OneKeyCheckViewController.h"
#include "app/ScreenFactory.h"

namespace diagnostics {

void registerScreens()
{
    ScreenFactory::registerScreen(QStringLiteral("NetSpeedTestViewController"),
                                  [] { return std::make_shared<NetSpeedTestViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("OneKeyCheckViewController"),
                                  [] { return std::make_shared<OneKeyCheckViewController>(); });
}

} // namespace diagnostics
