#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

class QTimer;

// Every delay and timer of the app goes through here. Production runs on QTimer; tests switch to a
// virtual clock and advance it, so a 60-second wait costs nothing.
class Scheduler final : public QObject
{
    Q_OBJECT
public:
    using Task = std::function<void()>;
    using TaskId = quint64;

    static Scheduler& shared();

    // Virtual mode: time stands still until advance(). Switching drops pending virtual tasks.
    void useVirtualClock(bool on);
    bool isVirtual() const { return m_virtual; }

    // Milliseconds since the scheduler started (real) or since the virtual clock was set (virtual).
    qint64 now() const;
    // The same clock in nanoseconds, for intervals shorter than a millisecond (echo round trips).
    // Monotonic: a wall-clock step does not move it.
    qint64 nowNanoseconds() const;

    // Runs fn once after ms on the GUI thread. With a context, fn does not run once the context is gone.
    // A null context means "no owner": fn always runs.
    void after(int ms, QObject* context, Task fn);

    // Virtual mode only: moves time forward, firing due tasks in time order (ties in scheduling order).
    // Tasks scheduled while advancing fire within the same call when they fall due before its end.
    void advance(qint64 ms);

    // Virtual mode only: tasks not yet fired.
    int pendingCount() const;

    // Back to real time with nothing pending: virtual tasks are dropped and tasks scheduled without a
    // context will not run (tests; tasks with a context go with their context).
    void reset();

private:
    friend class RepeatingTimer;
    Scheduler();

    struct Entry
    {
        QPointer<QObject> context;
        bool hasContext = false;
        Task fn;
    };
    TaskId scheduleVirtual(qint64 dueAt, QObject* context, Task fn);
    void cancelVirtual(TaskId id);

    bool m_virtual = false;
    qint64 m_virtualNow = 0;
    TaskId m_nextId = 1;
    // Key: (due time, sequence) so equal due times keep scheduling order.
    std::map<std::pair<qint64, TaskId>, Entry> m_tasks;
    QElapsedTimer m_realClock;
    // Real mode: stands in as the context of tasks given none, so that reset() can drop them.
    QObject* m_unowned = nullptr;
};

// A repeating timer with the phone platform's controls: pause sets the next fire date to the far
// future, resume sets it to the past (fires at once, then every interval), resumeAfterTimeInterval
// sets it to now plus the given time (fires then, then every interval), fire() ticks once now without
// moving the schedule.
class RepeatingTimer final : public QObject
{
    Q_OBJECT
public:
    RepeatingTimer(int intervalMs, std::function<void()> tick, QObject* parent = nullptr);
    ~RepeatingTimer() override;

    void start();
    void stop();
    void pause();
    void resume();
    void resumeAfterTimeInterval(int ms);
    void fire();

    bool isActive() const { return m_active; }
    bool isPaused() const { return m_paused; }
    int interval() const { return m_interval; }

private:
    void arm(int delayMs);
    void disarm();
    void onTimeout();

    int m_interval;
    std::function<void()> m_tick;
    bool m_active = false;
    bool m_paused = false;
    // Real mode.
    QTimer* m_timer = nullptr;
    // Virtual mode.
    Scheduler::TaskId m_virtualTask = 0;
};
