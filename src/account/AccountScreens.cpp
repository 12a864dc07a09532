#include "AccountScreens.h"

#include "AboutMyselfViewController.h"
#include "BindingPhoneViewController.h"
#include "CloudLoginViewController.h"
#include "EditUserInfoViewController.h"
#include "RegisterViewController.h"
#include "RemoveAccountBindingViewController.h"
#include "ResetPasswordViewController.h"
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
    ScreenFactory::registerScreen(QStringLiteral("RegisterViewController"),
                                  [] { return std::make_shared<RegisterViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("ResetPasswordViewController"),
                                  [] { return std::make_shared<ResetPasswordViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("EditUserInfoViewController"),
                                  [] { return std::make_shared<EditUserInfoViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("BindingPhoneViewController"),
                                  [] { return std::make_shared<BindingPhoneViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("TiedRouterViewController"),
                                  [] { return std::make_shared<TiedRouterViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("RemoveAccountBindingViewController"),
                                  [] { return std::make_shared<RemoveAccountBindingViewController>(); });
}

} // namespace account
