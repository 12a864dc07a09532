#pragma once

#include <QString>

// A module of the home grid.
// Texts start null (never set), flags false, numbers 0.
class FunctionModel final
{
public:
    QString title() const { return m_title; }
    void setTitle(const QString& value) { m_title = value; }
    // image name
    QString icon() const { return m_icon; }
    void setIcon(const QString& value) { m_icon = value; }
    // the module's identifier; picks the screen to open
    qint64 tag() const { return m_tag; }
    void setTag(qint64 value) { m_tag = value; }

private:
    QString m_title;
    QString m_icon;
    qint64 m_tag = 0;
};
