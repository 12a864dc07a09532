#pragma once

#include "BaseViewController.h"

// Stands in for a screen that is not built (or not registered) yet: a back button and the screen's name
// as its title.
class PendingScreen final : public BaseViewController
{
    Q_OBJECT
public:
    explicit PendingScreen(const QString& name);

protected:
    void viewDidLoad() override;
};
