/*
 * Registers MainViewController and WebAdvViewController with ScreenFactory under their class
 * names; each factory call makes a new shared instance.
 */
#include "ShellScreens.h"

#include "MainViewController.h"
#include "WebAdvViewController.h"
#include "app/ScreenFactory.h"

namespace shell {

void registerScreens()
{
    ScreenFactory::registerScreen(QStringLiteral("MainViewController"),
                                  [] { return std::make_shared<MainViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("WebAdvViewController"),
                                  [] { return std::make_shared<WebAdvViewController>(); });
}

} // namespace shell
