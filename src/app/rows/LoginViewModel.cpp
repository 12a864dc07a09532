/*
 * Builds cloud login form fields. The constructor keeps the placeholder, icon, row height and
 * secure flag, and drops the title. objectWithTitle passes the same arguments to the constructor
 * and returns the field in a shared pointer.
 */
#include "LoginViewModel.h"

LoginViewModel::LoginViewModel(const QString& title, const QString& placeHolder, const QString& icon, int cellHeight,
                               bool secure)
    : icon(icon)
    , placeholder(placeHolder)
    , cellHeight(cellHeight)
    , isSecure(secure)
{
    Q_UNUSED(title)
}

std::shared_ptr<LoginViewModel> LoginViewModel::objectWithTitle(const QString& title, const QString& placeHolder,
                                                                const QString& icon, int cellHeight, bool secure)
{
    return std::make_shared<LoginViewModel>(title, placeHolder, icon, cellHeight, secure);
}
