#include "DevicesScreens.h"

#include "NetWorkManageViewController.h"
#include "app/ScreenFactory.h"

namespace devices {

void registerScreens()
{
    ScreenFactory::registerScreen(QStringLiteral("NetWorkManageViewController"),
                                  [] { return std::make_shared<NetWorkManageViewController>(); });
}

} // namespace devices
