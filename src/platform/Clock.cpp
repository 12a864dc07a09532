/*
 * Keeps one process-wide now-function; now() calls it when set, otherwise reads the system clock.
 */
#include "Clock.h"

namespace {

Clock::NowFunction& nowFunction()
{
    static Clock::NowFunction f;
    return f;
}

} // namespace

QDateTime Clock::now()
{
    return nowFunction() ? nowFunction()() : QDateTime::currentDateTime();
}

void Clock::setNowFunction(NowFunction now)
{
    nowFunction() = std::move(now);
}
