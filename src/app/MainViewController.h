#pragma once

#include "BaseViewController.h"

// The home screen. For now an empty screen that the ways home (goHomeVC, goHomeRefreshVC) find by type.
class MainViewController : public BaseViewController
{
    Q_OBJECT
public:
    MainViewController();

    // Called by goHomeRefreshVC before the stack returns here.
    virtual void refreshViewController();
};
