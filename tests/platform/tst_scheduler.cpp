/*
 * Tests the shared Scheduler's virtual clock and the RepeatingTimer built on it. after() queues a
 * callback at now plus a delay. advance() moves the clock forward and runs due callbacks in time
 * order, with ties in scheduling order, including callbacks queued by other callbacks during the
 * advance. A callback whose context object is destroyed first does not run. useVirtualClock(false)
 * switches to real time driven by QTimer.
 */
#include "TestEnvironment.h"
#include "platform/Scheduler.h"

#include <QtTest>

class TestScheduler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true }); }
    void cleanup() { m_env.reset(); }

    void firesInTimeOrderWithTiesInSchedulingOrder()
    {
        Scheduler& s = Scheduler::shared();
        QStringList fired;
        // Scheduled out of time order on purpose; the two 100 ms tasks must keep their insertion
        // order.
        s.after(300, nullptr, [&] { fired << "c300"; });
        s.after(100, nullptr, [&] { fired << "a100"; });
        s.after(100, nullptr, [&] { fired << "b100"; });
        s.advance(99);
        QVERIFY(fired.isEmpty());
        s.advance(1);
        QCOMPARE(fired, QStringList({ "a100", "b100" }));
        s.advance(1000);
        QCOMPARE(fired, QStringList({ "a100", "b100", "c300" }));
        // advance adds to the clock: 99 + 1 + 1000 = 1100, not the time of the last task.
        QCOMPARE(s.now(), 1100);
    }

    void tasksScheduledDuringAdvanceFireInTheSameCallWhenDue()
    {
        Scheduler& s = Scheduler::shared();
        QList<qint64> times;
        // At 10 this task queues tasks due at 30 and 510. advance(100) runs the one due at 30 in
        // the same call and leaves the other pending.
        s.after(10, nullptr, [&] {
            times << s.now();
            s.after(20, nullptr, [&] { times << s.now(); });
            s.after(500, nullptr, [&] { times << s.now(); });
        });
        s.advance(100);
        QCOMPARE(times, QList<qint64>({ 10, 30 }));
        QCOMPARE(s.pendingCount(), 1);
    }

    // Round trips are timed in nanoseconds on the scheduler's own clock, virtual or real.
    void nanosecondsFollowTheSameClock()
    {
        Scheduler& s = Scheduler::shared();
        // On the virtual clock, 7 ms is 7,000,000 ns: nowNanoseconds is now() times one million.
        s.advance(7);
        QCOMPARE(s.nowNanoseconds(), qint64(7000000));

        // On the real clock, the nanosecond reading falls between two millisecond readings taken
        // around it and does not go backwards.
        s.useVirtualClock(false);
        const qint64 before = s.now();
        const qint64 nanoseconds = s.nowNanoseconds();
        const qint64 after = s.now();
        QVERIFY(before <= nanoseconds / 1000000 && nanoseconds / 1000000 <= after);
        QVERIFY(s.nowNanoseconds() >= nanoseconds);
    }

    void aTaskThatAdvancesTheClockMovesTimeOnlyForward()
    {
        // A task that waits out a delay itself (as a flow under test may) runs an advance inside ours.
        Scheduler& s = Scheduler::shared();
        QList<qint64> times;
        // The inner advance(1000) at 10 runs the tasks due at 50 and 1005 at their own times and
        // leaves the clock at 1010. The outer advance(100), whose end is already passed, does not
        // pull the clock back.
        s.after(10, nullptr, [&] { s.advance(1000); });
        s.after(50, nullptr, [&] { times << s.now(); });
        s.after(1005, nullptr, [&] { times << s.now(); });
        s.advance(100);
        QCOMPARE(times, QList<qint64>({ 50, 1005 }));
        QCOMPARE(s.now(), 1010);
        // A zero delay is due at once, at the current time 1010.
        s.after(0, nullptr, [&] { times << s.now(); });
        s.advance(0);
        QCOMPARE(times.last(), 1010);
    }

    void callbackOfDestroyedContextDoesNotRun()
    {
        bool ran = false;
        auto* context = new QObject;
        // Deleting the context before the due time cancels the callback.
        Scheduler::shared().after(50, context, [&] { ran = true; });
        delete context;
        Scheduler::shared().advance(100);
        QVERIFY(!ran);
    }

    void repeatingTimerPauseResumeAndFire()
    {
        Scheduler& s = Scheduler::shared();
        QList<qint64> ticks;
        // Ticks at each whole interval after start: at 1000 and 2000 within 2500.
        RepeatingTimer timer(1000, [&] { ticks << s.now(); });
        timer.start();
        s.advance(2500);
        QCOMPARE(ticks, QList<qint64>({ 1000, 2000 }));

        timer.pause(); // fire date far in the future
        s.advance(10000);
        QCOMPARE(ticks.size(), 2);
        QVERIFY(timer.isPaused());

        // Paused at 2500 and advanced by 10000 to 12500, the timer on resume runs the overdue tick
        // at 12500 and counts intervals from there.
        timer.resume(); // fire date in the past: once at once, then every interval
        s.advance(0);
        QCOMPARE(ticks.last(), 12500);
        s.advance(1000);
        QCOMPARE(ticks.last(), 13500);

        // fire runs the callback at 13500 without moving the next tick, which stays at 14500.
        timer.fire(); // extra tick, schedule unchanged
        QCOMPARE(ticks.size(), 5);
        s.advance(1000);
        QCOMPARE(ticks.last(), 14500);
        QCOMPARE(ticks.size(), 6);

        timer.pause();
        s.advance(250);
        // Paused at 14500 and resumed 250 later, the next tick lands at 14750 + 300 = 15050.
        timer.resumeAfterTimeInterval(300); // fire date now + 300, then every interval
        s.advance(299);
        QCOMPARE(ticks.size(), 6);
        s.advance(1);
        QCOMPARE(ticks.last(), 15050);
        s.advance(1000);
        QCOMPARE(ticks.last(), 16050);
        // At 16050 the next tick would be 17050; resuming after 400 moves it to 16450, inside the
        // 999 advance.
        timer.resumeAfterTimeInterval(400); // also moves a running timer's next fire date
        s.advance(999);
        QCOMPARE(ticks.last(), 16450);
        QCOMPARE(ticks.size(), 9);

        timer.stop();
        // stop, unlike pause, is not undone by resume or resumeAfterTimeInterval.
        timer.resume(); // a stopped timer stays stopped
        timer.resumeAfterTimeInterval(10);
        s.advance(5000);
        QCOMPARE(ticks.size(), 9);
    }

    void timerStoppedOrDestroyedFromItsOwnTick()
    {
        Scheduler& s = Scheduler::shared();
        int ticks = 0;
        auto* timer = new RepeatingTimer(100, nullptr);
        // Stopping from inside its own tick ends the timer after the third tick, although
        // advance(1000) would allow ten.
        RepeatingTimer selfStopping(100, [&] {
            if (++ticks == 3)
                selfStopping.stop();
        });
        selfStopping.start();
        s.advance(1000);
        QCOMPARE(ticks, 3);

        int destroyedAfter = 0;
        // Deleting the timer inside its tick stops further ticks and leaves nothing queued, as
        // pendingCount 0 shows.
        timer = new RepeatingTimer(100, [&] {
            ++destroyedAfter;
            delete timer;
        });
        timer->start();
        s.advance(1000);
        QCOMPARE(destroyedAfter, 1);
        QCOMPARE(s.pendingCount(), 0);
    }

    void realModeRunsOnQTimer()
    {
        // In real mode callbacks need the event loop, which QTRY_VERIFY_WITH_TIMEOUT spins for up
        // to 2 s.
        Scheduler::shared().useVirtualClock(false);
        bool ran = false;
        Scheduler::shared().after(1, this, [&] { ran = true; });
        QTRY_VERIFY_WITH_TIMEOUT(ran, 2000);

        int ticks = 0;
        RepeatingTimer timer(5, [&] { ++ticks; });
        timer.start();
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 2, 2000);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(TestScheduler)
#include "tst_scheduler.moc"
