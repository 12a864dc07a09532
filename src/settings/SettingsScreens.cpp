/*
 * Registers the settings screens with ScreenFactory under their class names. Each name maps to a
 * lambda that builds a new shared instance every time it is called, so no screen object is kept
 * between requests.
 */
#include "SettingsScreens.h"

#include "ManageLoginViewController.h"
#include "RouterAdminAccountViewController.h"
#include "RouterInfoViewController.h"
#include "RouterRenameViewController.h"
#include "SettingWiFiViewController.h"
#include "app/ScreenFactory.h"

namespace settings {

void registerScreens()
{
    ScreenFactory::registerScreen(QStringLiteral("ManageLoginViewController"),
                                  [] { return std::make_shared<ManageLoginViewController>(); });
    // isOneKeyCheckLogin is a Q_PROPERTY, so it can be set by name on the instance returned here.
    ScreenFactory::registerScreen(QStringLiteral("SettingWiFiViewController"),
                                  [] { return std::make_shared<SettingWiFiViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("RouterInfoViewController"),
                                  [] { return std::make_shared<RouterInfoViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("RouterRenameViewController"),
                                  [] { return std::make_shared<RouterRenameViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("RouterAdminAccountViewController"),
                                  [] { return std::make_shared<RouterAdminAccountViewController>(); });
}

} // namespace settings
