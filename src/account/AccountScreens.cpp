#include "AccountScreens.h"

#include "CloudLoginViewController.h"
#include "RegisterViewController.h"
#include "ResetPasswordViewController.h"
#include "app/ScreenFactory.h"

namespace account {

void registerScreens()
{
    ScreenFactory::registerScreen(QStringLiteral("CloudLoginViewController"),
                                  [] { return std::make_shared<CloudLoginViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("RegisterViewController"),
                                  [] { return std::make_shared<RegisterViewController>(); });
    ScreenFactory::registerScreen(QStringLiteral("ResetPasswordViewController"),
                                  [] { return std::make_shared<ResetPasswordViewController>(); });
}

} // namespace account
