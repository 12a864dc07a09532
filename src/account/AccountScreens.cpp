#include "AccountScreens.h"

#include "CloudLoginViewController.h"
#include "app/ScreenFactory.h"

namespace account {

void registerScreens()
{
    ScreenFactory::registerScreen(QStringLiteral("CloudLoginViewController"),
                                  [] { return std::make_shared<CloudLoginViewController>(); });
}

} // namespace account
