/*
 * Creates and drives the password eye button. make builds it closed, show picks the image for a
 * state, and toggle flips the field's secure entry and updates the eye to match.
 */
#include "PasswordEye.h"

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

namespace PasswordEye {

Button* make(QWidget* parent)
{
    auto* eye = new Button(parent);
    eye->setObjectName(QStringLiteral("showPwdBtn"));
    show(eye, true);
    return eye;
}

void show(Button* eye, bool secure)
{
    eye->setImageNamed(secure ? QStringLiteral("Login_eye_close") : QStringLiteral("Login_eye_open"));
}

void toggle(TextField* field, Button* eye)
{
    if (!field)
        return;
    const bool secure = !field->isSecureTextEntry();
    field->setSecureTextEntry(secure);
    if (eye)
        show(eye, secure);
    // Editing ends after every toggle, even when no eye button is passed.
    field->resignFirstResponder();
}

} // namespace PasswordEye
