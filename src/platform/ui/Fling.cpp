#include "Fling.h"

#include <QtGlobal>

#include <cmath>

namespace {

// How far past an end the spring has to be to count as back: less than half a point shows nothing.
constexpr double kSpringRestPoints = 0.5;
// A spring never runs longer than this, whatever the speed.
constexpr double kLongestSpringMs = 2000;

double springAt(double velocity, double ms)
{
    return velocity * ms * std::exp(-ms / FlingAxis::SpringMs);
}

} // namespace

void DragVelocity::start(const QPointF& at, qint64 ms)
{
    m_samples.clear();
    m_samples.append({ at, ms });
}

void DragVelocity::add(const QPointF& at, qint64 ms)
{
    m_samples.append({ at, ms });
    while (m_samples.size() > 1 && m_samples.first().ms < ms - WindowMs)
        m_samples.removeFirst();
}

QPointF DragVelocity::velocity(qint64 nowMs) const
{
    const Sample* first = nullptr;
    for (const Sample& sample : m_samples) {
        if (sample.ms >= nowMs - WindowMs) {
            first = &sample;
            break;
        }
    }
    if (!first)
        return {};
    const Sample& last = m_samples.last();
    const qint64 took = last.ms - first->ms;
    if (took <= 0)
        return {};
    return (last.at - first->at) / double(took);
}

FlingAxis::FlingAxis(double start, double velocity, double low, double high, bool bounces)
    : m_start(start)
    , m_velocity(velocity)
{
    high = qMax(low, high);
    if (std::abs(velocity) < MinimumVelocity)
        return;
    const double lnRate = std::log(DecelerationRate);
    const double stopMs = std::log(StopVelocity / std::abs(velocity)) / lnRate;
    const double end = velocity > 0 ? high : low;
    const double toEnd = end - start;
    double endMs = -1;
    if (toEnd * velocity <= 0) {
        endMs = 0; // already at (or past) the end it is moving towards
    } else {
        // start + v (r^t − 1) / ln r reaches the end when r^t = 1 + (end − start) ln r / v.
        const double power = 1 + toEnd * lnRate / velocity;
        if (power > 0)
            endMs = std::log(power) / lnRate;
    }
    if (endMs < 0 || endMs >= stopMs) {
        m_freeMs = m_durationMs = stopMs;
        return;
    }
    m_reachesEnd = true;
    m_end = end;
    m_freeMs = endMs;
    m_endVelocity = velocity * std::pow(DecelerationRate, endMs);
    if (!bounces) {
        m_durationMs = endMs;
        return;
    }
    // The spring is furthest out at SpringMs and then comes back for good.
    double springMs = SpringMs;
    while (springMs < kLongestSpringMs && std::abs(springAt(m_endVelocity, springMs)) >= kSpringRestPoints)
        springMs += 1;
    m_durationMs = endMs + springMs;
}

double FlingAxis::freePositionAt(double ms) const
{
    const double lnRate = std::log(DecelerationRate);
    return m_start + m_velocity * (std::pow(DecelerationRate, ms) - 1) / lnRate;
}

double FlingAxis::positionAt(double ms) const
{
    ms = qBound(0.0, ms, m_durationMs);
    if (!m_reachesEnd)
        return freePositionAt(ms);
    // Exactly on the end when stopped there or once the spring is back.
    if (ms >= m_durationMs)
        return m_end;
    if (ms <= m_freeMs)
        return freePositionAt(ms);
    return m_end + springAt(m_endVelocity, ms - m_freeMs);
}
