#pragma once

#include <QString>

// A row of the router information list.
// Texts start null (never set), flags false, numbers 0.
class RouterInfoModel final
{
public:
    QString title() const { return m_title; }
    void setTitle(const QString& value) { m_title = value; }
    QString content() const { return m_content; }
    void setContent(const QString& value) { m_content = value; }

private:
    QString m_title;
    QString m_content;
};
