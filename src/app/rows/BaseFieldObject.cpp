/*
 * Builds form field rows. Each constructor copies the title, placeholder and height and sets only
 * the flags named by its tag types, leaving the other flags false and content null. Each
 * objectWithTitle forwards to the matching constructor through make_shared.
 */
#include "BaseFieldObject.h"

// Example: NumKeyboard{true} gives isNumKeyboard true and every other flag false.
BaseFieldObject::BaseFieldObject(const QString& title, const QString& placeHolder, int cellHeight,
                                 NumKeyboard numKeyboard)
    : title(title)
    , placeholder(placeHolder)
    , cellHeight(cellHeight)
    , isNumKeyboard(numKeyboard.on)
{ }

BaseFieldObject::BaseFieldObject(const QString& title, const QString& placeHolder, int cellHeight, Secure secure)
    : title(title)
    , placeholder(placeHolder)
    , cellHeight(cellHeight)
    , isSecure(secure.on)
{ }

// The only overload that sets two flags, for a password field with the eye button.
BaseFieldObject::BaseFieldObject(const QString& title, const QString& placeHolder, int cellHeight, Secure secure,
                                 ShowPwd showPwd)
    : title(title)
    , placeholder(placeHolder)
    , cellHeight(cellHeight)
    , isSecure(secure.on)
    , isShowPwd(showPwd.on)
{ }

// Sets isSeccode alone; isNumKeyboard stays false here.
BaseFieldObject::BaseFieldObject(const QString& title, const QString& placeHolder, int cellHeight, Seccode seccode)
    : title(title)
    , placeholder(placeHolder)
    , cellHeight(cellHeight)
    , isSeccode(seccode.on)
{ }

// Each call returns a new object; nothing is cached or shared between calls.
std::shared_ptr<BaseFieldObject> BaseFieldObject::objectWithTitle(const QString& title, const QString& placeHolder,
                                                                  int cellHeight, NumKeyboard numKeyboard)
{
    return std::make_shared<BaseFieldObject>(title, placeHolder, cellHeight, numKeyboard);
}

std::shared_ptr<BaseFieldObject> BaseFieldObject::objectWithTitle(const QString& title, const QString& placeHolder,
                                                                  int cellHeight, Secure secure)
{
    return std::make_shared<BaseFieldObject>(title, placeHolder, cellHeight, secure);
}

std::shared_ptr<BaseFieldObject> BaseFieldObject::objectWithTitle(const QString& title, const QString& placeHolder,
                                                                  int cellHeight, Secure secure, ShowPwd showPwd)
{
    // Example: objectWithTitle(title, hint, 44, Secure{true}, ShowPwd{false}) gives a secure field
    // without the eye button.
    return std::make_shared<BaseFieldObject>(title, placeHolder, cellHeight, secure, showPwd);
}

std::shared_ptr<BaseFieldObject> BaseFieldObject::objectWithTitle(const QString& title, const QString& placeHolder,
                                                                  int cellHeight, Seccode seccode)
{
    return std::make_shared<BaseFieldObject>(title, placeHolder, cellHeight, seccode);
}
