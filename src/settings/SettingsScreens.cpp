#include "SettingsScreens.h"

#include "ManageLoginViewController.h"
#include "SettingWiFiViewController.h"
#include "app/ScreenFactory.h"

namespace settings {

void registerScreens()
{
    ScreenFactory::registerScreen(QStringLiteral("ManageLoginViewController"),
                                  [] { return std::make_shared<ManageLoginViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("SettingWiFiViewController"),
                                  [] { return std::make_shared<SettingWiFiViewController>(); });
}

} // namespace settings
