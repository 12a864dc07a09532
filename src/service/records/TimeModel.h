#pragma once

#include <QString>

// Start and end of a schedule rule; each text two digits, the ...Sec fields hold minutes.
// Texts start null (never set), flags false, numbers 0.
class TimeModel final
{
public:
    QString startHour() const { return m_startHour; }
    void setStartHour(const QString& value) { m_startHour = value; }
    QString startSec() const { return m_startSec; }
    void setStartSec(const QString& value) { m_startSec = value; }
    QString endHour() const { return m_endHour; }
    void setEndHour(const QString& value) { m_endHour = value; }
    QString endSec() const { return m_endSec; }
    void setEndSec(const QString& value) { m_endSec = value; }
    // whole-day rule, "0000" to "2359"
    bool isOnDay() const { return m_isOnDay; }
    void setIsOnDay(bool value) { m_isOnDay = value; }

private:
    QString m_startHour;
    QString m_startSec;
    QString m_endHour;
    QString m_endSec;
    bool m_isOnDay = false;
};
