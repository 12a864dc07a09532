/*
 * Sets up the navigation stack's appearance: the first controller made styles the shared
 * navigation bar and status bar for the whole process.
 */
#include "BaseNavigationController.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/Window.h"

BaseNavigationController::BaseNavigationController(std::shared_ptr<ViewController> rootViewController)
    : NavigationController(std::move(rootViewController))
{
    initializeAppearance();
}

void BaseNavigationController::initializeAppearance()
{
    // This flag is function-local and static and is set before styling, so every later controller
    // skips the whole block.
    static bool done = false;
    if (done)
        return;
    done = true;
    Window::setStatusBarStyle(Window::StatusBarStyle::Default);
    NavigationBar::Appearance& look = NavigationBar::appearance();
    look.backgroundImage = QStringLiteral("navbar_bg");
    look.showsShadow = false;
    look.titleColor = Qt::white;
    look.titleFont = SystemFont::boldOfSize(18);
}
