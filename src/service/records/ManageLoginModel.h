#pragma once

#include <QString>

// A row of the admin login, Internet connection, LAN address, wizard and channel forms.
// Texts start null (never set), flags false, numbers 0.
class ManageLoginModel final
{
public:
    QString title() const { return m_title; }
    void setTitle(const QString& value) { m_title = value; }
    QString content() const { return m_content; }
    void setContent(const QString& value) { m_content = value; }
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString& value) { m_placeholder = value; }
    // secure text entry
    bool isSecure() const { return m_isSecure; }
    void setIsSecure(bool value) { m_isSecure = value; }
    // a picker button (such as the connection type) instead of a text field
    bool isBtnType() const { return m_isBtnType; }
    void setIsBtnType(bool value) { m_isBtnType = value; }
    // shows the down-arrow image
    bool isShowArrow() const { return m_isShowArrow; }
    void setIsShowArrow(bool value) { m_isShowArrow = value; }
    // shows the password eye button
    bool isShowEye() const { return m_isShowEye; }
    void setIsShowEye(bool value) { m_isShowEye = value; }

private:
    QString m_title;
    QString m_content;
    QString m_placeholder;
    bool m_isSecure = false;
    bool m_isBtnType = false;
    bool m_isShowArrow = false;
    bool m_isShowEye = false;
};
