#include "AppReset.h"

#include "ScreenFactory.h"
#include "widgets/QTextField.h"

void resetApp()
{
    ScreenFactory::reset();
    QTextField::setAddressPath({});
    // LoadingManager keeps nothing of its own: each overlay belongs to the view it covers.
}
