#pragma once

#include <QObject>

#include <functional>

class RepeatingTimer;

// A progress from 0 to 1 over a duration, on the Scheduler so tests drive it with the virtual clock.
// progress() is read from the clock, so a frame painted at any moment shows the exact position between
// ticks; `frame` runs on each tick (about 60 a second) and `done` once, exactly `duration` after the
// start. The kit's small animations (switch knob, picker snap, sheet slide, overlay fade) run on it.
class Tween final : public QObject
{
    Q_OBJECT
public:
    static constexpr int FrameMs = 16;

    explicit Tween(QObject* parent = nullptr);
    ~Tween() override;

    // Restarts from 0; a running animation is dropped without its `done`.
    void start(int durationMs, std::function<void()> frame, std::function<void()> done = {});
    // Stops without running `done`.
    void stop();
    // Jumps to the end and runs `done` once, when still running.
    void finish();

    bool isRunning() const { return m_running; }
    // 0 at the start, 1 at the end and whenever nothing runs.
    qreal progress() const;

private:
    void tick();

    RepeatingTimer* m_timer = nullptr;
    std::function<void()> m_frame;
    std::function<void()> m_done;
    qint64 m_startedAt = 0;
    int m_duration = 0;
    quint64 m_generation = 0;
    bool m_running = false;
};
