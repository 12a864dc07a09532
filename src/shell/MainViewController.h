#pragma once

#include "app/BaseViewController.h"
#include "app/HomeScreen.h"

// The home screen. For now an empty screen that the ways home (goHomeVC, goHomeRefreshVC) find through
// HomeScreen.
class MainViewController : public BaseViewController, public HomeScreen
{
    Q_OBJECT
public:
    MainViewController();

    // Called by goHomeRefreshVC before the stack returns here.
    void refreshViewController() override;
};
