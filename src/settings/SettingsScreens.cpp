#include "SettingsScreens.h"

#include "FirstSettingNetworkViewController.h"
#include "LanReviseViewController.h"
#include "ManageLoginViewController.h"
#include "RouterAdminAccountViewController.h"
#include "RouterInfoViewController.h"
#include "RouterRenameViewController.h"
#include "RouterSettingViewController.h"
#include "SeniorSettingViewController.h"
#include "SettingNetworkViewController.h"
#include "SettingWiFiViewController.h"
#include "VisitorNetWorkSwitchOnViewController.h"
#include "WirelessExtensionViewController.h"
#include "WirelessWireChannelViewController.h"
#include "app/ScreenFactory.h"

namespace settings {

void registerScreens()
{
    ScreenFactory::registerScreen(QStringLiteral("ManageLoginViewController"),
                                  [] { return std::make_shared<ManageLoginViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("SettingWiFiViewController"),
                                  [] { return std::make_shared<SettingWiFiViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("RouterInfoViewController"),
                                  [] { return std::make_shared<RouterInfoViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("RouterRenameViewController"),
                                  [] { return std::make_shared<RouterRenameViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("RouterAdminAccountViewController"),
                                  [] { return std::make_shared<RouterAdminAccountViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("SeniorSettingViewController"),
                                  [] { return std::make_shared<SeniorSettingViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("WirelessWireChannelViewController"),
                                  [] { return std::make_shared<WirelessWireChannelViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("VisitorNetWorkSwitchOnViewController"),
                                  [] { return std::make_shared<VisitorNetWorkSwitchOnViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("SettingNetworkViewController"),
                                  [] { return std::make_shared<SettingNetworkViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("LanReviseViewController"),
                                  [] { return std::make_shared<LanReviseViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("WirelessExtensionViewController"),
                                  [] { return std::make_shared<WirelessExtensionViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("FirstSettingNetworkViewController"),
                                  [] { return std::make_shared<FirstSettingNetworkViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("RouterSettingViewController"),
                                  [] { return std::make_shared<RouterSettingViewController>(); });
}

} // namespace settings
