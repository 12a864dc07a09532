/*
 * Titles the screen with its requested name and adds a back button.
 */
#include "PendingScreen.h"

PendingScreen::PendingScreen(const QString& name)
{
    setTitle(name);
}

void PendingScreen::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    createNavLeftBtn();
}
