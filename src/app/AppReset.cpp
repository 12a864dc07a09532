#include "AppReset.h"

#include "ScreenFactory.h"
#include "platform/ui/Application.h"
#include "platform/ui/FeedbackServiceClient.h"
#include "widgets/QTextField.h"

void resetApp()
{
    // Its delegate (the shell's AppDelegate, the one way to reach it) and its test hooks go with it.
    Application::reset();
    FeedbackServiceClient::reset();
    ScreenFactory::reset();
    QTextField::setAddressPath({});
    // LoadingManager keeps nothing of its own: each overlay belongs to the view it covers.
}
