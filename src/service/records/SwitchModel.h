#pragma once

#include <QString>

// A switch row of the parental-control and energy-saving screens.
// Texts start null (never set), flags false, numbers 0.
class SwitchModel final
{
public:
    QString title() const { return m_title; }
    void setTitle(const QString& value) { m_title = value; }
    QString content() const { return m_content; }
    void setContent(const QString& value) { m_content = value; }
    // switch on
    bool isOpen() const { return m_isOpen; }
    void setIsOpen(bool value) { m_isOpen = value; }
    // row hidden
    bool isHidden() const { return m_isHidden; }
    void setIsHidden(bool value) { m_isHidden = value; }

private:
    QString m_title;
    QString m_content;
    bool m_isOpen = false;
    bool m_isHidden = false;
};
