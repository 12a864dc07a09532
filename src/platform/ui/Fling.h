#pragma once

#include <QList>
#include <QPointF>

// The momentum a scrolling view keeps after the finger lets go, as the phone's scroll views have it.

// The finger's speed over its last moves. Times are the Scheduler's, so tests set a speed with the
// virtual clock.
class DragVelocity final
{
public:
    // Only moves this recent count: a finger that stood still before letting go flings nothing.
    static constexpr int WindowMs = 100;

    void start(const QPointF& at, qint64 ms);
    void add(const QPointF& at, qint64 ms);
    // In points per millisecond, the way the finger went; zero when the recent moves took no time.
    QPointF velocity(qint64 nowMs) const;

private:
    struct Sample
    {
        QPointF at;
        qint64 ms = 0;
    };
    QList<Sample> m_samples;
};

// One axis of content let go at `start` with `velocity` (points per millisecond): it slows by
// DecelerationRate each millisecond and stops once slower than StopVelocity. Should it reach an end
// of the content (`low` or `high`) first, it runs on past that end and springs back to it when it
// bounces, or stops there when it does not. Times are milliseconds from the release.
class FlingAxis final
{
public:
    static constexpr double DecelerationRate = 0.998;
    static constexpr double StopVelocity = 0.005; // 5 points a second
    // Releases slower than this keep no momentum.
    static constexpr double MinimumVelocity = 0.05; // 50 points a second
    // Past an end the content moves as a critically damped spring with this time constant: it goes
    // furthest this long after passing the end, velocity × SpringMs / e.
    static constexpr double SpringMs = 40;

    FlingAxis(double start, double velocity, double low, double high, bool bounces);

    // Zero when there is nothing to do: too slow, or pushing against an end it may not pass.
    double durationMs() const { return m_durationMs; }
    double positionAt(double ms) const;
    double restingPosition() const { return positionAt(m_durationMs); }

private:
    double freePositionAt(double ms) const;

    double m_start;
    double m_velocity;
    double m_durationMs = 0;
    // Until an end is reached, or for the whole way when none is.
    double m_freeMs = 0;
    bool m_reachesEnd = false;
    double m_end = 0;
    double m_endVelocity = 0;
};
