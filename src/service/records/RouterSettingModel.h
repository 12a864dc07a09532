#pragma once

#include <QString>

// A row of the router settings menu.
// Texts start null (never set), flags false, numbers 0.
class RouterSettingModel final
{
public:
    QString title() const { return m_title; }
    void setTitle(const QString& value) { m_title = value; }
    // image name
    QString icon() const { return m_icon; }
    void setIcon(const QString& value) { m_icon = value; }

private:
    QString m_title;
    QString m_icon;
};
