/*
 * Slides views between points with an out-cubic ease. A RepeatingTimer calls tick() every FrameMs,
 * and a one-shot Scheduler callback at the end of the duration calls finish(); whichever comes
 * first ends the slide. finish() puts every view at its end once and then runs done.
 */
#include "SlideTransition.h"

#include "platform/Scheduler.h"

#include <QEasingCurve>

SlideTransition::SlideTransition(QList<Move> moves, std::function<void()> done, QObject* parent)
    : QObject(parent)
    , m_moves(std::move(moves))
    , m_done(std::move(done))
{
    m_timer = new RepeatingTimer(
        FrameMs, [this] { tick(); }, this);
}

SlideTransition::~SlideTransition() = default;

void SlideTransition::start()
{
    m_running = true;
    m_startedAt = Scheduler::shared().now();
    apply(0.0);
    m_timer->start();
    // Frames need not land on the end; this does, so the slide ends exactly after its duration.
    Scheduler::shared().after(m_duration, this, [this] { finish(); });
}

void SlideTransition::finish()
{
    // Both the last tick and the scheduled callback can reach here, and this flag makes the second
    // call do nothing.
    if (!m_running)
        return;
    m_running = false;
    m_timer->stop();
    apply(1.0);
    if (m_done) {
        // Moved out first: the callback may start another transition on the same owner.
        auto done = std::move(m_done);
        m_done = nullptr;
        done();
    }
}

void SlideTransition::retire(std::unique_ptr<SlideTransition>& transition)
{
    if (!transition)
        return;
    transition->finish();
    // Released and freed later, so the object outlives any done callback it may be running.
    transition.release()->deleteLater();
}

void SlideTransition::tick()
{
    const qint64 elapsed = Scheduler::shared().now() - m_startedAt;
    if (elapsed >= m_duration) {
        finish();
        return;
    }
    // At 150 of 300 ms the progress is 0.5, which the curve turns into 1 - 0.5^3 = 0.875.
    apply(qreal(elapsed) / m_duration);
}

void SlideTransition::apply(qreal progress)
{
    static const QEasingCurve curve(QEasingCurve::OutCubic);
    const qreal eased = curve.valueForProgress(progress);
    for (const Move& move : std::as_const(m_moves)) {
        // A view destroyed during the slide is skipped.
        if (!move.view)
            continue;
        const QPointF at = QPointF(move.from) + (QPointF(move.to) - QPointF(move.from)) * eased;
        move.view->move(at.toPoint());
    }
}
