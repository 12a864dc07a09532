#pragma once

#include "ScreenFixture.h"
#include "account/AccountScreens.h"
#include "account/CloudLoginViewController.h"
#include "account/LoginFooterView.h"
#include "app/BaseViewController.h"
#include "app/ScreenFactory.h"
#include "platform/ui/Button.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QStringList>
#include <QTest>

#include <memory>

// Stands for the home a sign-in leads to.
class FakeHome final : public BaseViewController
{
};

inline const QString kHome = QStringLiteral("MainViewController");

// Opens a screen the sign-in screen leads to, as the user reaches it: the sign-in screen shown in fx
// against the demo cloud, its footer button clicked, the slide over. The home is a FakeHome that
// notes each making of it in made.
inline std::shared_ptr<CloudLoginViewController> openFromSignIn(ScreenFixture& fx, QStringList& made,
                                                                const QString& footerButton)
{
    fx.cloud();
    account::registerScreens();
    made.clear();
    ScreenFactory::registerScreen(kHome, [&made] {
        made << kHome;
        return std::make_shared<FakeHome>();
    });
    QApplication::setActiveWindow(fx.window());
    auto login = std::make_shared<CloudLoginViewController>();
    fx.show(login);
    QTest::mouseClick(login->footerView()->buttonWithTitle(footerButton), Qt::LeftButton);
    fx.advance(SlideTransition::DurationMs);
    return login;
}
