/*
 * Maps each account screen's name to a factory that builds a new shared instance.
 * ScreenFactory::make then creates a fresh screen on every call for these names. make can only
 * produce them once registerScreens has run.
 */
#include "AccountScreens.h"

#include "AboutMyselfViewController.h"
#include "CloudLoginViewController.h"
#include "RegisterViewController.h"
#include "ResetPasswordViewController.h"
#include "UserInfoViewController.h"
#include "app/ScreenFactory.h"

namespace account {

void registerScreens()
{
    // Each lambda makes a new object per call; nothing is cached between openings.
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
}

} // namespace account
