#pragma once

// What the kit needs of the home screen: the ways home (BaseViewController::goHomeVC and
// goHomeRefreshVC) find it on the stack by this interface, so the kit knows no feature.
class HomeScreen
{
public:
    virtual ~HomeScreen() = default;

    // Called by goHomeRefreshVC before the stack returns home: start loading the router again.
    virtual void refreshViewController() = 0;
};
