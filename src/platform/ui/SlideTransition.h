#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class RepeatingTimer;

// Moves views from one position to another over a short time, on the Scheduler so tests drive it with
// the virtual clock. `done` may run from the transition's own timer tick, so owners never delete a
// transition directly: they hand it to retire().
class SlideTransition final : public QObject
{
    Q_OBJECT
public:
    struct Move
    {
        QPointer<QWidget> view;
        QPoint from;
        QPoint to;
    };

    static constexpr int DurationMs = 300; // the default
    static constexpr int FrameMs = 16;

    SlideTransition(QList<Move> moves, std::function<void()> done, QObject* parent = nullptr);
    ~SlideTransition() override;

    // Before start(); keyboard-paced moves take the keyboard's 250 ms.
    void setDuration(int ms) { m_duration = qMax(0, ms); }
    int duration() const { return m_duration; }

    void start();
    // Jumps to the end at once (and runs `done` once) when still running.
    void finish();
    bool isRunning() const { return m_running; }

    // Finishes the transition and frees it once control is back in the event loop.
    static void retire(std::unique_ptr<SlideTransition>& transition);

private:
    void tick();
    void apply(qreal progress);

    QList<Move> m_moves;
    std::function<void()> m_done;
    RepeatingTimer* m_timer = nullptr;
    qint64 m_startedAt = 0;
    int m_duration = DurationMs;
    bool m_running = false;
};
