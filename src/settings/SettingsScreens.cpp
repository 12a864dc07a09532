#include "SettingsScreens.h"

#include "ManageLoginViewController.h"
#include "app/ScreenFactory.h"

namespace settings {

void registerScreens()
{
    ScreenFactory::registerScreen(QStringLiteral("ManageLoginViewController"),
                                  [] { return std::make_shared<ManageLoginViewController>(); });
}

} // namespace settings
