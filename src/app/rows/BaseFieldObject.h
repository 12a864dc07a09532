#pragma once

#include <QString>

#include <memory>

// A field of the registration, password reset and phone binding forms.
// Texts start null (never set), flags false, numbers 0.
struct BaseFieldObject final
{
    // Named flags keep the four constructors apart (three of them take one flag after the height).
    struct NumKeyboard
    {
        bool on;
    };
    struct Secure
    {
        bool on;
    };
    struct ShowPwd
    {
        bool on;
    };
    struct Seccode
    {
        bool on;
    };

    BaseFieldObject() = default;
    BaseFieldObject(const QString& title, const QString& placeHolder, int cellHeight, NumKeyboard numKeyboard);
    BaseFieldObject(const QString& title, const QString& placeHolder, int cellHeight, Secure secure);
    BaseFieldObject(const QString& title, const QString& placeHolder, int cellHeight, Secure secure, ShowPwd showPwd);
    BaseFieldObject(const QString& title, const QString& placeHolder, int cellHeight, Seccode seccode);

    // Shared, because the form's row list and the cell showing the row both hold it.
    static std::shared_ptr<BaseFieldObject> objectWithTitle(const QString& title, const QString& placeHolder,
                                                            int cellHeight, NumKeyboard numKeyboard);
    static std::shared_ptr<BaseFieldObject> objectWithTitle(const QString& title, const QString& placeHolder,
                                                            int cellHeight, Secure secure);
    static std::shared_ptr<BaseFieldObject> objectWithTitle(const QString& title, const QString& placeHolder,
                                                            int cellHeight, Secure secure, ShowPwd showPwd);
    static std::shared_ptr<BaseFieldObject> objectWithTitle(const QString& title, const QString& placeHolder,
                                                            int cellHeight, Seccode seccode);

    QString title;
    QString placeholder;
    QString content;
    int cellHeight = 0;
    // secure entry
    bool isSecure = false;
    // field being edited; the screen scrolls it above the keyboard
    bool isFocus = false;
    // opens the province, city and area picker
    bool isRegion = false;
    // shows the eye button
    bool isShowPwd = false;
    // shows the verification-code button and uses the number pad
    bool isSeccode = false;
    // number pad
    bool isNumKeyboard = false;
};
