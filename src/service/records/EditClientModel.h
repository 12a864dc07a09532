#pragma once

#include <QString>

// A row of the router rename and device detail forms.
// Texts start null (never set), flags false, numbers 0.
class EditClientModel final
{
public:
    QString title() const { return m_title; }
    void setTitle(const QString& value) { m_title = value; }
    QString content() const { return m_content; }
    void setContent(const QString& value) { m_content = value; }
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString& value) { m_placeholder = value; }
    // row belongs to this machine: its switch is hidden
    bool isMyself() const { return m_isMyself; }
    void setIsMyself(bool value) { m_isMyself = value; }
    // text editable
    bool isEdit() const { return m_isEdit; }
    void setIsEdit(bool value) { m_isEdit = value; }
    // switch row instead of text row
    bool isBtnType() const { return m_isBtnType; }
    void setIsBtnType(bool value) { m_isBtnType = value; }
    // number pad
    bool isNumKeyBoard() const { return m_isNumKeyBoard; }
    void setIsNumKeyBoard(bool value) { m_isNumKeyBoard = value; }
    // switch state
    bool isBtnSelect() const { return m_isBtnSelect; }
    void setIsBtnSelect(bool value) { m_isBtnSelect = value; }

private:
    QString m_title;
    QString m_content;
    QString m_placeholder;
    bool m_isMyself = false;
    bool m_isEdit = false;
    bool m_isBtnType = false;
    bool m_isNumKeyBoard = false;
    bool m_isBtnSelect = false;
};
