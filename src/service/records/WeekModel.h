#pragma once

#include <QString>

// A weekday of the rule editors' weekday pickers.
// Texts start null (never set), flags false, numbers 0.
class WeekModel final
{
public:
    // weekday label
    QString title() const { return m_title; }
    void setTitle(const QString& value) { m_title = value; }
    // weekday chosen
    bool isSelect() const { return m_isSelect; }
    void setIsSelect(bool value) { m_isSelect = value; }

private:
    QString m_title;
    bool m_isSelect = false;
};
