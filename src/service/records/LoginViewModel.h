#pragma once

#include <QString>
#include <memory>

// A field of the cloud login form. It has no title.
// Texts start null (never set), flags false, numbers 0.
class LoginViewModel final
{
public:
    LoginViewModel() = default;
    // The title is accepted for symmetry with the other forms but not kept: the row shows only icon
    // and placeholder.
    LoginViewModel(const QString& title, const QString& placeHolder, const QString& icon, int cellHeight, bool secure);
    static std::shared_ptr<LoginViewModel> objectWithTitle(const QString& title, const QString& placeHolder,
                                                           const QString& icon, int cellHeight, bool secure);

    // image name
    QString icon() const { return m_icon; }
    void setIcon(const QString& value) { m_icon = value; }
    QString content() const { return m_content; }
    void setContent(const QString& value) { m_content = value; }
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString& value) { m_placeholder = value; }
    int cellHeight() const { return m_cellHeight; }
    void setCellHeight(int value) { m_cellHeight = value; }
    bool isSecure() const { return m_isSecure; }
    void setIsSecure(bool value) { m_isSecure = value; }
    bool isFocus() const { return m_isFocus; }
    void setIsFocus(bool value) { m_isFocus = value; }

private:
    QString m_icon;
    QString m_content;
    QString m_placeholder;
    int m_cellHeight = 0;
    bool m_isSecure = false;
    bool m_isFocus = false;
};
