#pragma once

#include <QString>
#include <memory>

// A field of the registration, password reset and phone binding forms.
// Texts start null (never set), flags false, numbers 0.
class BaseFieldObject final
{
public:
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
    BaseFieldObject(const QString& title, const QString& placeHolder, int cellHeight, Secure isSecure);
    BaseFieldObject(const QString& title, const QString& placeHolder, int cellHeight, Secure isSecure,
                    ShowPwd isShowPwd);
    BaseFieldObject(const QString& title, const QString& placeHolder, int cellHeight, Seccode isSeccode);

    // Shared, because the form's row list and the cell showing the row both hold it.
    static std::shared_ptr<BaseFieldObject> objectWithTitle(const QString& title, const QString& placeHolder,
                                                            int cellHeight, NumKeyboard numKeyboard);
    static std::shared_ptr<BaseFieldObject> objectWithTitle(const QString& title, const QString& placeHolder,
                                                            int cellHeight, Secure isSecure);
    static std::shared_ptr<BaseFieldObject> objectWithTitle(const QString& title, const QString& placeHolder,
                                                            int cellHeight, Secure isSecure, ShowPwd isShowPwd);
    static std::shared_ptr<BaseFieldObject> objectWithTitle(const QString& title, const QString& placeHolder,
                                                            int cellHeight, Seccode isSeccode);

    QString title() const { return m_title; }
    void setTitle(const QString& value) { m_title = value; }
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString& value) { m_placeholder = value; }
    QString content() const { return m_content; }
    void setContent(const QString& value) { m_content = value; }
    int cellHeight() const { return m_cellHeight; }
    void setCellHeight(int value) { m_cellHeight = value; }
    // secure entry
    bool isSecure() const { return m_isSecure; }
    void setIsSecure(bool value) { m_isSecure = value; }
    // field being edited; the screen scrolls it above the keyboard
    bool isFocus() const { return m_isFocus; }
    void setIsFocus(bool value) { m_isFocus = value; }
    // opens the province, city and area picker
    bool isRegion() const { return m_isRegion; }
    void setIsRegion(bool value) { m_isRegion = value; }
    // shows the eye button
    bool isShowPwd() const { return m_isShowPwd; }
    void setIsShowPwd(bool value) { m_isShowPwd = value; }
    // shows the verification-code button and uses the number pad
    bool isSeccode() const { return m_isSeccode; }
    void setIsSeccode(bool value) { m_isSeccode = value; }
    // number pad
    bool isNumKeyboard() const { return m_isNumKeyboard; }
    void setIsNumKeyboard(bool value) { m_isNumKeyboard = value; }

private:
    QString m_title;
    QString m_placeholder;
    QString m_content;
    int m_cellHeight = 0;
    bool m_isSecure = false;
    bool m_isFocus = false;
    bool m_isRegion = false;
    bool m_isShowPwd = false;
    bool m_isSeccode = false;
    bool m_isNumKeyboard = false;
};
