/*
 * Registers three screens by name. Each factory builds a new screen in a shared_ptr every time it
 * is called, so screens opened by name share no state.
 */
#include "DevicesScreens.h"

#include "HealthyEnergyViewController.h"
#include "NetWorkManageViewController.h"
#include "ParentViewController.h"
#include "app/ScreenFactory.h"

namespace devices {

void registerScreens()
{
    // Each name is the screen's class name.
    ScreenFactory::registerScreen(QStringLiteral("NetWorkManageViewController"),
                                  [] { return std::make_shared<NetWorkManageViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("ParentViewController"),
                                  [] { return std::make_shared<ParentViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("HealthyEnergyViewController"),
                                  [] { return std::make_shared<HealthyEnergyViewController>(); });
}

} // namespace devices
