#include "Tween.h"

#include "platform/Scheduler.h"

Tween::Tween(QObject* parent)
    : QObject(parent)
{
    m_timer = new RepeatingTimer(
        FrameMs, [this] { tick(); }, this);
}

Tween::~Tween() = default;

void Tween::start(int durationMs, std::function<void()> frame, std::function<void()> done)
{
    stop();
    m_frame = std::move(frame);
    m_done = std::move(done);
    m_duration = qMax(0, durationMs);
    m_startedAt = Scheduler::shared().now();
    m_running = true;
    const quint64 generation = m_generation;
    if (const auto first = m_frame)
        first();
    if (generation != m_generation) // the first frame stopped or restarted it
        return;
    m_timer->start();
    // Ticks need not land on the end; this does, so the animation ends exactly after its duration.
    Scheduler::shared().after(m_duration, this, [this, generation] {
        if (generation == m_generation)
            finish();
    });
}

void Tween::stop()
{
    ++m_generation;
    m_running = false;
    m_timer->stop();
    m_frame = nullptr;
    m_done = nullptr;
}

void Tween::finish()
{
    if (!m_running)
        return;
    ++m_generation;
    m_running = false;
    m_timer->stop();
    // Moved out first: either may start the next animation on this tween.
    auto frame = std::move(m_frame);
    auto done = std::move(m_done);
    m_frame = nullptr;
    m_done = nullptr;
    if (frame)
        frame();
    if (done)
        done();
}

qreal Tween::progress() const
{
    if (!m_running || m_duration <= 0)
        return 1.0;
    const qint64 elapsed = Scheduler::shared().now() - m_startedAt;
    return qBound<qreal>(0.0, qreal(elapsed) / m_duration, 1.0);
}

void Tween::tick()
{
    if (!m_running)
        return;
    // A copy: the frame may restart this tween, replacing m_frame while it runs.
    const auto frame = m_frame;
    if (frame)
        frame();
}
