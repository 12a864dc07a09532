#include "AppReset.h"

#include "ScreenFactory.h"

void resetApp()
{
    ScreenFactory::reset();
    // LoadingManager keeps nothing of its own: each overlay belongs to the view it covers.
}
