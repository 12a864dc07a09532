/*
 * Builds form fields from a title, placeholder and row height plus one or two tagged flags. Each
 * constructor sets only the flags its tag types carry, and content, focus, region and the other
 * flags keep their member defaults. The objectWithTitle overloads pass the same arguments to
 * make_shared, and the tag types pick the constructor.
 */
#include "BaseFieldObject.h"

// Only the number-pad flag is set, so such a field is neither secure nor a code field.
BaseFieldObject::BaseFieldObject(const QString& title, const QString& placeHolder, int cellHeight,
                                 NumKeyboard numKeyboard)
    : m_title(title)
    , m_placeholder(placeHolder)
    , m_cellHeight(cellHeight)
    , m_isNumKeyboard(numKeyboard.on)
{ }

BaseFieldObject::BaseFieldObject(const QString& title, const QString& placeHolder, int cellHeight, Secure isSecure)
    : m_title(title)
    , m_placeholder(placeHolder)
    , m_cellHeight(cellHeight)
    , m_isSecure(isSecure.on)
{ }

// The only two-flag form: secure entry and the eye button are set independently, e.g. Secure{true}
// with ShowPwd{false} gives a hidden password with no eye.
BaseFieldObject::BaseFieldObject(const QString& title, const QString& placeHolder, int cellHeight, Secure isSecure,
                                 ShowPwd isShowPwd)
    : m_title(title)
    , m_placeholder(placeHolder)
    , m_cellHeight(cellHeight)
    , m_isSecure(isSecure.on)
    , m_isShowPwd(isShowPwd.on)
{ }

// isNumKeyboard stays false here; by the header's own comment, a code field's number pad comes
// from isSeccode.
BaseFieldObject::BaseFieldObject(const QString& title, const QString& placeHolder, int cellHeight, Seccode isSeccode)
    : m_title(title)
    , m_placeholder(placeHolder)
    , m_cellHeight(cellHeight)
    , m_isSeccode(isSeccode.on)
{ }

std::shared_ptr<BaseFieldObject> BaseFieldObject::objectWithTitle(const QString& title, const QString& placeHolder,
                                                                  int cellHeight, NumKeyboard numKeyboard)
{
    return std::make_shared<BaseFieldObject>(title, placeHolder, cellHeight, numKeyboard);
}

std::shared_ptr<BaseFieldObject> BaseFieldObject::objectWithTitle(const QString& title, const QString& placeHolder,
                                                                  int cellHeight, Secure isSecure)
{
    return std::make_shared<BaseFieldObject>(title, placeHolder, cellHeight, isSecure);
}

std::shared_ptr<BaseFieldObject> BaseFieldObject::objectWithTitle(const QString& title, const QString& placeHolder,
                                                                  int cellHeight, Secure isSecure, ShowPwd isShowPwd)
{
    return std::make_shared<BaseFieldObject>(title, placeHolder, cellHeight, isSecure, isShowPwd);
}

std::shared_ptr<BaseFieldObject> BaseFieldObject::objectWithTitle(const QString& title, const QString& placeHolder,
                                                                  int cellHeight, Seccode isSeccode)
{
    return std::make_shared<BaseFieldObject>(title, placeHolder, cellHeight, isSeccode);
}
