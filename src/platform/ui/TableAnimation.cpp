/*
 * Runs one eased progress from 0 to 1 on Scheduler timers. Each start or stop bumps m_generation,
 * and a queued frame carries the generation it was made with, so frames of a replaced or stopped
 * run do nothing. Each frame passes the eased elapsed/duration to the step and queues the next;
 * once elapsed reaches the duration the step gets exactly 1 and done runs.
 */
#include "TableAnimation.h"

#include "platform/Scheduler.h"

#include <QPointer>

TableAnimation::TableAnimation(QObject* parent)
    : QObject(parent)
{ }

void TableAnimation::start(int durationMs, QEasingCurve::Type curve, Step step, std::function<void()> done)
{
    ++m_generation;
    m_running = true;
    m_startedAt = Scheduler::shared().now();
    m_duration = qMax(0, durationMs);
    m_curve = QEasingCurve(curve);
    m_step = std::move(step);
    m_done = std::move(done);
    // A zero duration runs the final frame at once, so step(1) and done happen before start
    // returns.
    if (m_duration == 0) {
        frame(m_generation);
        return;
    }
    scheduleFrame();
}

void TableAnimation::stop()
{
    ++m_generation;
    m_running = false;
    m_step = nullptr;
    m_done = nullptr;
}

void TableAnimation::scheduleFrame()
{
    // Waits at most FrameMs and never past the end: with 250 ms and 240 elapsed the last frame is
    // queued 10 ms out.
    const qint64 remaining = m_duration - (Scheduler::shared().now() - m_startedAt);
    const quint64 generation = m_generation;
    Scheduler::shared().after(int(qBound(qint64(0), remaining, qint64(FrameMs))), this,
                              [this, generation] { frame(generation); });
}

void TableAnimation::frame(quint64 generation)
{
    if (generation != m_generation || !m_running)
        return;
    const qint64 elapsed = Scheduler::shared().now() - m_startedAt;
    if (elapsed < m_duration) {
        if (m_step)
            m_step(m_curve.valueForProgress(qreal(elapsed) / m_duration));
        // The step may have stopped or restarted this animation.
        if (generation == m_generation)
            scheduleFrame();
        return;
    }
    m_running = false;
    ++m_generation;
    // Moved out first: either may start this animation again.
    auto step = std::move(m_step);
    auto done = std::move(m_done);
    m_step = nullptr;
    m_done = nullptr;
    // done is skipped if the final step destroyed this object.
    const QPointer<TableAnimation> self(this);
    if (step)
        step(1.0);
    if (self && done)
        done();
}
