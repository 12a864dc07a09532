#include "AccountScreens.h"

#include "AboutMyselfViewController.h"
#include "CloudLoginViewController.h"
#include "RemoveAccountBindingViewController.h"
#include "TiedRouterViewController.h"
#include "UserInfoViewController.h"
#include "app/ScreenFactory.h"

namespace account {

void registerScreens()
{
    ScreenFactory::registerScreen(QStringLiteral("CloudLoginViewController"),
                                  [] { return std::make_shared<CloudLoginViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("UserInfoViewController"),
                                  [] { return std::make_shared<UserInfoViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("AboutMyselfViewController"),
                                  [] { return std::make_shared<AboutMyselfViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("TiedRouterViewController"),
                                  [] { return std::make_shared<TiedRouterViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("RemoveAccountBindingViewController"),
                                  [] { return std::make_shared<RemoveAccountBindingViewController>(); });
}

} // namespace account
