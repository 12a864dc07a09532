#pragma once

#include "platform/ui/NavigationController.h"

// The app's navigation stack. The first one made sets the app-wide bar look: orange background, no
// hairline, white bold title, and the default status bar.
class BaseNavigationController final : public NavigationController
{
    Q_OBJECT
public:
    explicit BaseNavigationController(std::shared_ptr<ViewController> rootViewController = nullptr);

    // Runs once per process; later calls do nothing.
    static void initializeAppearance();
};
