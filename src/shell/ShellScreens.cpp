#include "ShellScreens.h"

#include "MainViewController.h"
#include "app/ScreenFactory.h"

namespace shell {

void registerScreens()
{
    ScreenFactory::registerScreen(QStringLiteral("MainViewController"),
                                  [] { return std::make_shared<MainViewController>(); });
}

} // namespace shell
