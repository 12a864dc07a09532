/*
 * Decides stack membership by pointer identity against the navigation controller's list; a null
 * screen, or one without a controller, counts as off.
 */
#include "StackPresence.h"

#include "platform/ui/NavigationController.h"

namespace account {

bool isOnStack(const ViewController* screen)
{
    const NavigationController* nav = screen ? screen->navigationController() : nullptr;
    if (!nav)
        return false;
    for (const auto& controller : nav->viewControllers()) {
        if (controller.get() == screen)
            return true;
    }
    return false;
}

} // namespace account
