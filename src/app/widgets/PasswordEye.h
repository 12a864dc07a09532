#pragma once

class Button;
class QWidget;
class TextField;

// The eye button beside a password field of the account and router forms: closed while the text is
// hidden, open while it shows.
namespace PasswordEye {

// Named "showPwdBtn", showing the closed eye.
Button* make(QWidget* parent);
// The eye for a field whose text is hidden (secure) or shown.
void show(Button* eye, bool secure);
// Shows the hidden text or hides the shown one, turns the eye to match and ends editing.
void toggle(TextField* field, Button* eye);

} // namespace PasswordEye
