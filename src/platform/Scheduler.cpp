/*
 * Gives the app one clock and one way to delay work. Real mode uses a QElapsedTimer and QTimer
 * single shots; virtual mode keeps tasks in a map ordered by due time until advance() runs them.
 * RepeatingTimer repeats by re-arming one single shot after each timeout, either as a QTimer or as
 * a virtual task, depending on the mode when it arms.
 */
#include "Scheduler.h"

#include <QTimer>

Scheduler& Scheduler::shared()
{
    static Scheduler* instance = new Scheduler;
    return *instance;
}

Scheduler::Scheduler()
    : m_unowned(new QObject(this))
{
    m_realClock.start();
}

void Scheduler::reset()
{
    useVirtualClock(false);
    delete m_unowned;
    m_unowned = new QObject(this);
}

void Scheduler::useVirtualClock(bool on)
{
    m_virtual = on;
    m_tasks.clear();
    m_virtualNow = 0;
}

qint64 Scheduler::now() const
{
    return m_virtual ? m_virtualNow : m_realClock.elapsed();
}

qint64 Scheduler::nowNanoseconds() const
{
    return m_virtual ? m_virtualNow * 1000000 : m_realClock.nsecsElapsed();
}

void Scheduler::after(int ms, QObject* context, Task fn)
{
    if (!fn)
        return;
    if (m_virtual) {
        // Negative delays clamp to zero: after(-10, ...) at virtual time 100 is due at 100 and
        // runs on the next advance, even advance(0).
        scheduleVirtual(m_virtualNow + qMax(0, ms), context, std::move(fn));
        return;
    }
    if (context)
        QTimer::singleShot(qMax(0, ms), context, std::move(fn));
    else
        QTimer::singleShot(qMax(0, ms), m_unowned, std::move(fn));
}

Scheduler::TaskId Scheduler::scheduleVirtual(qint64 dueAt, QObject* context, Task fn)
{
    const TaskId id = m_nextId++;
    // hasContext is kept because a QPointer alone cannot tell a null context from a destroyed one.
    m_tasks.emplace(std::make_pair(dueAt, id), Entry { context, context != nullptr, std::move(fn) });
    return id;
}

void Scheduler::cancelVirtual(TaskId id)
{
    for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it) {
        if (it->first.second == id) {
            m_tasks.erase(it);
            return;
        }
    }
}

void Scheduler::advance(qint64 ms)
{
    Q_ASSERT_X(m_virtual, "Scheduler::advance", "only the virtual clock can be advanced");
    if (!m_virtual)
        return;
    const qint64 target = m_virtualNow + qMax<qint64>(0, ms);
    while (!m_tasks.empty() && m_tasks.begin()->first.first <= target) {
        // Extracting the node before calling fn lets the task schedule or cancel others safely,
        // and rereading begin() on each turn also runs new tasks that fall due by the target.
        auto node = m_tasks.extract(m_tasks.begin());
        m_virtualNow = qMax(m_virtualNow, node.key().first);
        Entry& entry = node.mapped();
        if (entry.hasContext && !entry.context)
            continue;
        entry.fn();
    }
    // A task may have advanced the clock itself, past our target: time never goes back.
    m_virtualNow = qMax(m_virtualNow, target);
}

int Scheduler::pendingCount() const
{
    return int(m_tasks.size());
}

RepeatingTimer::RepeatingTimer(int intervalMs, std::function<void()> tick, QObject* parent)
    : QObject(parent)
    , m_interval(qMax(1, intervalMs))
    , m_tick(std::move(tick))
{ }

RepeatingTimer::~RepeatingTimer()
{
    disarm();
}

void RepeatingTimer::start()
{
    m_active = true;
    m_paused = false;
    arm(m_interval);
}

void RepeatingTimer::stop()
{
    m_active = false;
    m_paused = false;
    disarm();
}

void RepeatingTimer::pause()
{
    if (!m_active)
        return;
    m_paused = true;
    disarm();
}

void RepeatingTimer::resume()
{
    if (!m_active)
        return;
    // A fire date in the past: the timer fires at the next turn of the loop, then keeps its interval.
    m_paused = false;
    arm(0);
}

void RepeatingTimer::resumeAfterTimeInterval(int ms)
{
    if (!m_active)
        return;
    m_paused = false;
    arm(qMax(0, ms));
}

void RepeatingTimer::fire()
{
    if (m_tick)
        m_tick();
}

void RepeatingTimer::arm(int delayMs)
{
    disarm();
    Scheduler& scheduler = Scheduler::shared();
    if (scheduler.isVirtual()) {
        QPointer<RepeatingTimer> self(this);
        m_virtualTask = scheduler.scheduleVirtual(scheduler.now() + delayMs, this, [self] {
            if (self) {
                // Cleared first so the disarm inside the re-arm does not try to cancel the task
                // that is already running.
                self->m_virtualTask = 0;
                self->onTimeout();
            }
        });
        return;
    }
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, &RepeatingTimer::onTimeout);
    }
    m_timer->start(delayMs);
}

void RepeatingTimer::disarm()
{
    if (m_timer)
        m_timer->stop();
    if (m_virtualTask) {
        Scheduler::shared().cancelVirtual(m_virtualTask);
        m_virtualTask = 0;
    }
}

void RepeatingTimer::onTimeout()
{
    // A timeout still queued after pause or stop is ignored.
    if (!m_active || m_paused)
        return;
    // Re-arm first so the tick may stop, pause or restart the timer.
    arm(m_interval);
    fire();
}
