#pragma once

#include <QEasingCurve>
#include <QObject>

#include <functional>

// One running value from 0 to 1 for the table kit's own motions (offset animations, spring back, the
// selection fade), framed on the Scheduler so tests step it with the virtual clock. The last frame
// lands exactly on the duration. Starting again replaces the running one, whose `done` is dropped.
class TableAnimation final : public QObject
{
    Q_OBJECT
public:
    using Step = std::function<void(qreal progress)>;

    static constexpr int FrameMs = 16;

    explicit TableAnimation(QObject* parent = nullptr);

    // `step` gets the eased progress of each frame, 1 on the last; `done` runs after that last frame.
    void start(int durationMs, QEasingCurve::Type curve, Step step, std::function<void()> done = {});
    // Stops where it is: no further step, no done.
    void stop();
    bool isRunning() const { return m_running; }

private:
    void scheduleFrame();
    void frame(quint64 generation);

    quint64 m_generation = 0;
    bool m_running = false;
    qint64 m_startedAt = 0;
    int m_duration = 0;
    QEasingCurve m_curve;
    Step m_step;
    std::function<void()> m_done;
};
