#pragma once

class QTextField;

// What a form cell tells its screen. Held without ownership; every operation is optional.
class BaseTextFieldDelegate
{
public:
    virtual ~BaseTextFieldDelegate() = default;

    virtual void comeTextFieldDidBeginEditing(QTextField* textField) { (void)textField; }
    virtual void cometextFieldDidEndEditing(QTextField* textField) { (void)textField; }
    // After an edit of any form field: it now holds 11 characters (a whole phone number), or not.
    // Screens switch their code button on or off by it.
    virtual void changeButtonStuatsOn() { }
    virtual void changeButtonStuatsOff() { }
};
