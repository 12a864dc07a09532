#pragma once

#include <QString>

#include <memory>

// A field of the cloud login form. It has no title.
// Texts start null (never set), flags false, numbers 0.
struct LoginViewModel final
{
    LoginViewModel() = default;
    // The title is accepted for symmetry with the other forms but not kept: the row shows only icon
    // and placeholder.
    LoginViewModel(const QString& title, const QString& placeHolder, const QString& icon, int cellHeight, bool secure);
    static std::shared_ptr<LoginViewModel> objectWithTitle(const QString& title, const QString& placeHolder,
                                                           const QString& icon, int cellHeight, bool secure);

    // image name
    QString icon;
    QString content;
    QString placeholder;
    int cellHeight = 0;
    bool isSecure = false;
    bool isFocus = false;
};
