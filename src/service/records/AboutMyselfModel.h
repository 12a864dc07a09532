#pragma once

#include <QString>

// A row of the About screen.
// Texts start null (never set), flags false, numbers 0.
class AboutMyselfModel final
{
public:
    QString title() const { return m_title; }
    void setTitle(const QString& value) { m_title = value; }
    QString content() const { return m_content; }
    void setContent(const QString& value) { m_content = value; }
    // value in the default text colour; false: theme orange, a tappable row
    bool isBlackColor() const { return m_isBlackColor; }
    void setIsBlackColor(bool value) { m_isBlackColor = value; }

private:
    QString m_title;
    QString m_content;
    bool m_isBlackColor = false;
};
