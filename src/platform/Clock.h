#pragma once

#include <QDateTime>

#include <functional>

// Wall-clock time for texts that show or depend on today's date. Tests install a fixed or
// stepping now-function; a null function restores the system clock.
class Clock final
{
public:
    using NowFunction = std::function<QDateTime()>;

    static QDateTime now();
    static void setNowFunction(NowFunction now);

private:
    Clock() = delete;
};
