/*
 * Checks how view animations move forward on the scheduler's clock. Each test starts animations
 * through ViewAnimation, moves the clock with Scheduler::shared().advance(), and then reads the
 * animated view or the values handed to an apply function. Probe wraps one animated ImageView of a
 * given kind and turns what it reads back into a single progress value. Heard is filled by the
 * completion that recordInto() builds and records whether, when and how often that completion ran.
 * A fresh TestEnvironment is made before each test function and dropped after it.
 */
#include "TestEnvironment.h"
#include "platform/Scheduler.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewFrame.h"

#include <QPointer>
#include <QtTest>

#include <cmath>
#include <limits>
#include <optional>

namespace {

using Curve = ViewAnimation::Curve;

// One animation of a view from "nothing done" to "all done"; progress() reads how far the view is.
struct Probe
{
    // Parent of the animated view; it owns the view, so the view goes when the Probe goes.
    QWidget host;
    ImageView* view = nullptr;
    // "frame", "opacity" or "rotation"; any other text selects the plain animation of key "value"
    // through the apply function.
    QString kind;
    QList<qreal> applied; // kind "value": what the apply function was handed

    explicit Probe(const QString& k)
        : kind(k)
    {
        // The frame set below equals `from` in progress(), with x = 0, so progress() can take t
        // straight from x.
        host.resize(400, 400);
        view = new ImageView(&host);
        ViewFrame::setFrame(view, QRectF(0, 10, 100, 20));
    }

    // Target frame: x goes 0 to 100, so x / 100 is the fraction done; y goes 10 to 50 and width
    // 100 to 300.
    static QRectF frameTo() { return QRectF(100, 50, 300, 20); }

    void start(const ViewAnimation::Options& options, ViewAnimation::Completion completion)
    {
        // Each kind animates from the view's own start state, which progress() reads as 0: opacity
        // 1 and rotation 0.
        if (kind == "frame")
            ViewAnimation::animateFrame(view, frameTo(), options, std::move(completion));
        else if (kind == "opacity")
            ViewAnimation::animateOpacity(view, 0.0, options, std::move(completion));
        else if (kind == "rotation")
            ViewAnimation::animateRotation(view, 180, options, std::move(completion));
        else
            ViewAnimation::animate(
                view, "value", options, [this](qreal v) { applied << v; }, std::move(completion));
    }

    // 0 untouched … 1 at the end, read from the view itself.
    qreal progress() const
    {
        if (kind == "frame") {
            const QRectF f = ViewFrame::frame(view);
            // Worked example: at x = 50, t = 0.5 and the expected frame is (50, 30, 200, 20). A y
            // or width more than 1e-9 off gives NaN, which the test reports as edges moving apart.
            const qreal t = f.x() / 100.0;
            // Every edge moves together: one value describes the whole frame.
            const QRectF from(0, 10, 100, 20);
            const QRectF to = frameTo();
            const QRectF expected(from.topLeft() + (to.topLeft() - from.topLeft()) * t,
                                  from.size() + (to.size() - from.size()) * t);
            if (std::abs(f.y() - expected.y()) > 1e-9 || std::abs(f.width() - expected.width()) > 1e-9)
                return std::numeric_limits<qreal>::quiet_NaN();
            return t;
        }
        if (kind == "opacity")
            return 1.0 - ViewAnimation::opacity(view);
        if (kind == "rotation")
            return view->rotation() / 180.0;
        // Before any frame has been applied, this reads 0.
        return applied.isEmpty() ? 0.0 : applied.last();
    }
};

// What one completion was told and when it ran.
struct Heard
{
    // Empty until the completion runs; then it holds the finished flag that was passed in.
    std::optional<bool> finished;
    // Scheduler time of the latest call; -1 means it was never called.
    qint64 at = -1;
    // Lets the tests prove that a completion runs exactly once.
    int calls = 0;
};

// The completion keeps `heard` by reference, so `heard` must outlive every call of it.
ViewAnimation::Completion recordInto(Heard& heard)
{
    return [&heard](bool finished) {
        heard.finished = finished;
        heard.at = Scheduler::shared().now();
        ++heard.calls;
    };
}

} // namespace

class TestViewAnimation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test function gets its own environment, which cleanup() drops.
    void init() { m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true }); }
    void cleanup() { m_env.reset(); }

    void runsOnTheVirtualClock_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("durationMs");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("curve");
        QTest::addColumn<qreal>("damping");
        QTest::addColumn<qreal>("velocity");
        QTest::addColumn<qreal>("atHalf"); // NaN: not checked
        QTest::addColumn<bool>("overshoots");

        // Marks rows whose half-time value is not checked; the spring and zero-duration rows use
        // it.
        const qreal skip = std::numeric_limits<qreal>::quiet_NaN();
        const int linear = int(Curve::Linear);
        // Durations of 20 frames, so half time falls on a frame.
        QTest::newRow("frame, linear") << "frame" << 320 << 0 << linear << 1.0 << 0.0 << 0.5 << false;
        QTest::newRow("opacity, linear") << "opacity" << 320 << 0 << linear << 1.0 << 0.0 << 0.5 << false;
        QTest::newRow("rotation, linear") << "rotation" << 320 << 0 << linear << 1.0 << 0.0 << 0.5 << false;
        QTest::newRow("frame, after a delay") << "frame" << 320 << 100 << linear << 1.0 << 0.0 << 0.5 << false;
        QTest::newRow("ease in is slow at first")
            << "value" << 320 << 0 << int(Curve::EaseIn) << 1.0 << 0.0 << 0.315 << false;
        QTest::newRow("ease out is fast at first")
            << "value" << 320 << 0 << int(Curve::EaseOut) << 1.0 << 0.0 << 0.685 << false;
        QTest::newRow("ease in-out is halfway at half time")
            << "value" << 320 << 0 << int(Curve::EaseInOut) << 1.0 << 0.0 << 0.5 << false;
        QTest::newRow("ease-out cubic is faster still at first")
            << "value" << 320 << 0 << int(Curve::EaseOutCubic) << 1.0 << 0.0 << 0.875 << false;
        // The only spring row with damping below 1 and a starting velocity, and the only row
        // expected to pass 1.
        QTest::newRow("spring 0.7 overshoots and rests at 1")
            << "value" << 600 << 0 << int(Curve::Spring) << 0.7 << 0.5 << skip << true;
        QTest::newRow("critically damped spring does not overshoot")
            << "value" << 600 << 0 << int(Curve::Spring) << 1.0 << 0.0 << skip << false;
        QTest::newRow("overdamped spring does not overshoot")
            << "value" << 600 << 0 << int(Curve::Spring) << 3.0 << 0.0 << skip << false;
        QTest::newRow("duration 0") << "frame" << 0 << 0 << linear << 1.0 << 0.0 << skip << false;
    }
    void runsOnTheVirtualClock()
    {
        QFETCH(QString, kind);
        QFETCH(int, durationMs);
        QFETCH(int, delayMs);
        QFETCH(int, curve);
        QFETCH(qreal, damping);
        QFETCH(qreal, velocity);
        QFETCH(qreal, atHalf);
        QFETCH(bool, overshoots);

        Probe probe(kind);
        Heard heard;
        ViewAnimation::Options options;
        options.durationMs = durationMs;
        options.delayMs = delayMs;
        options.curve = Curve(curve);
        options.dampingRatio = damping;
        options.initialVelocity = velocity;
        probe.start(options, recordInto(heard));

        // With no duration there are no frames to step through, only the end state and when the
        // completion runs.
        if (durationMs == 0) {
            // The end at once, the completion on the next turn of the loop.
            QCOMPARE(probe.progress(), 1.0);
            QVERIFY(!heard.finished);
            // advance(0) lets pending work run without moving the clock, so the completion is
            // stamped 0.
            Scheduler::shared().advance(0);
            QCOMPARE(heard.finished, std::optional<bool>(true));
            QCOMPARE(heard.at, 0);
            return;
        }

        // The loop stops one millisecond short of `end`, so every step it checks comes before the
        // completion is due.
        const int end = delayMs + durationMs;
        qreal highest = 0;
        qreal lowest = 0;
        // One millisecond per step. Example: a delay of 100 and a duration of 320 give end = 420;
        // the value must be 0 for t < 100 and is checked against atHalf at t = 260.
        for (int t = 1; t < end; ++t) {
            Scheduler::shared().advance(1);
            const qreal now = probe.progress();
            QVERIFY2(!std::isnan(now), "the frame's edges moved apart");
            if (t < delayMs)
                QCOMPARE(now, 0.0);
            if (t == delayMs + durationMs / 2 && !std::isnan(atHalf))
                QVERIFY2(std::abs(now - atHalf) < 0.005, qPrintable(QString("%1 at half time").arg(now)));
            highest = qMax(highest, now);
            lowest = qMin(lowest, now);
            QVERIFY(!heard.finished);
        }
        // The 1e-3 margin keeps rounding near the end from counting as an overshoot.
        QCOMPARE(highest > 1.0 + 1e-3, overshoots);
        // Not even a spring may dip below the start.
        QVERIFY(lowest >= 0.0);
        // The last millisecond lands exactly on `end`.
        Scheduler::shared().advance(1);
        QCOMPARE(heard.finished, std::optional<bool>(true));
        QCOMPARE(heard.at, qint64(end));
        QCOMPARE(heard.calls, 1);
        QCOMPARE(probe.progress(), 1.0); // exactly, even for a spring
        if (kind == "frame")
            QCOMPARE(probe.view->geometry(), QRect(100, 50, 300, 20));

        // More time changes nothing once the animation has ended.
        Scheduler::shared().advance(1000);
        QCOMPARE(heard.calls, 1);
        QCOMPARE(probe.progress(), 1.0);
    }

    // What ends an animation early, and what does not.
    void interruptions_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("atMs");
        QTest::addColumn<bool>("firstFinished");

        // 160 ms is half of the 320 ms duration set below.
        QTest::newRow("a newer animation of the same key") << "same key" << 160 << false;
        QTest::newRow("a newer animation of another key") << "other key" << 160 << true;
        QTest::newRow("the same key on another view") << "other view" << 160 << true;
        QTest::newRow("stop()") << "stop" << 160 << false;
        QTest::newRow("stop() before the delay is over") << "stop" << 50 << false;
        QTest::newRow("its view destroyed") << "destroy" << 160 << false;
    }
    void interruptions()
    {
        QFETCH(QString, how);
        QFETCH(int, atMs);
        QFETCH(bool, firstFinished);

        QWidget host;
        QPointer<QWidget> view = new QWidget(&host);
        auto* otherView = new QWidget(&host);
        ViewFrame::setFrame(view, QRectF(0, 0, 10, 10));
        ViewAnimation::Options options;
        options.durationMs = 320;
        // Only the row stopping at 50 ms gets a 100 ms delay, so that its stop falls inside the
        // delay.
        options.delayMs = how == "stop" && atMs < 100 ? 100 : 0;
        options.curve = Curve::Linear;
        Heard first;
        Heard second;
        QList<qreal> firstApplied;
        ViewAnimation::animate(
            view, "x", options, [&firstApplied](qreal v) { firstApplied << v; }, recordInto(first));

        Scheduler::shared().advance(atMs);
        // An interrupted animation must add no applied values after this count.
        const int appliedBefore = firstApplied.size();
        if (how == "same key" || how == "other key" || how == "other view") {
            QObject* target = how == "other view" ? otherView : view.data();
            // The second animation has no apply function, only a completion.
            ViewAnimation::animate(target, how == "other key" ? "y" : "x", options, {}, recordInto(second));
        } else if (how == "stop") {
            ViewAnimation::stop(view, "x");
        } else if (how == "destroy") {
            // Deleting it nulls the QPointer, so the isAnimating check at the end is skipped.
            delete view;
        }
        QVERIFY(!first.finished); // heard on the next turn of the loop at the earliest
        Scheduler::shared().advance(0);
        // An interrupted completion is told false and stamped with the time of the interruption,
        // not a later one.
        if (!firstFinished) {
            QCOMPARE(first.finished, std::optional<bool>(false));
            QCOMPARE(first.at, qint64(atMs));
        }
        Scheduler::shared().advance(1000);
        QCOMPARE(first.finished, std::optional<bool>(firstFinished));
        QCOMPARE(first.calls, 1);
        if (!firstFinished)
            QCOMPARE(firstApplied.size(), appliedBefore); // left where it was
        else
            QCOMPARE(firstApplied.last(), 1.0);
        if (how == "same key" || how == "other key" || how == "other view")
            QCOMPARE(second.finished, std::optional<bool>(true));
        if (view)
            QVERIFY(!ViewAnimation::isAnimating(view, {}));
    }

    // What a view reads when it paints: the value for that very moment, not the last frame's.
    void theCurrentValueIsReadFromTheClock_data()
    {
        QTest::addColumn<int>("curve");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QString>("then");
        QTest::addColumn<int>("readAtMs");
        QTest::addColumn<qreal>("expected"); // NaN: nothing runs on the key

        const qreal nothing = std::numeric_limits<qreal>::quiet_NaN();
        const int linear = int(Curve::Linear);
        // 250 ms: half time falls between the frames at 112 and 128 ms.
        QTest::newRow("linear, between two frames") << linear << 0 << "" << 125 << 0.5;
        QTest::newRow("ease-out cubic, between two frames") << int(Curve::EaseOutCubic) << 0 << "" << 125 << 0.875;
        QTest::newRow("still in its delay") << linear << 100 << "" << 50 << 0.0;
        // At 250 ms the animation has ended, so there is nothing left to read.
        QTest::newRow("once ended") << linear << 0 << "" << 250 << nothing;
        QTest::newRow("once stopped") << linear << 0 << "stop" << 125 << nothing;
        QTest::newRow("on another key") << linear << 0 << "other key" << 125 << nothing;
    }
    void theCurrentValueIsReadFromTheClock()
    {
        QFETCH(int, curve);
        QFETCH(int, delayMs);
        QFETCH(QString, then);
        QFETCH(int, readAtMs);
        QFETCH(qreal, expected);

        QWidget view;
        ViewAnimation::Options options;
        options.durationMs = 250;
        options.delayMs = delayMs;
        options.curve = Curve(curve);
        bool lastFrame = false;
        std::optional<qreal> readInLastFrame;
        ViewAnimation::animate(&view, "x", options, [&](qreal v) {
            // The apply function waits for the final value 1.0 and reads currentValue from inside
            // that frame.
            if (v == 1.0) {
                lastFrame = true;
                readInLastFrame = ViewAnimation::currentValue(&view, "x");
            }
        });
        Scheduler::shared().advance(readAtMs);
        if (then == "stop")
            ViewAnimation::stop(&view, "x");
        // The "other key" row reads "y" while only "x" runs.
        const std::optional<qreal> read = ViewAnimation::currentValue(&view, then == "other key" ? "y" : "x");
        if (std::isnan(expected)) {
            QVERIFY(!read);
        } else {
            QVERIFY(read);
            QVERIFY2(std::abs(*read - expected) < 1e-9, qPrintable(QString::number(*read)));
        }
        // A view repainted by the last frame already reads "at rest".
        Scheduler::shared().advance(1000);
        // A stopped animation never applies 1.0, so lastFrame stays false.
        QCOMPARE(lastFrame, then != "stop");
        QVERIFY(!readInLastFrame);
    }

    // An owner's `done` runs once its move ends, and not for the move it interrupted.
    void whenFinishedRunsOnlyAtTheEnd()
    {
        QWidget view;
        QStringList done;
        // Options built from 100 alone.
        const ViewAnimation::Options options { 100 };
        // whenFinished turns a plain callback into a completion.
        ViewAnimation::animate(&view, "x", options, {}, ViewAnimation::whenFinished([&] { done << "first"; }));
        Scheduler::shared().advance(50);
        // A second animation of key "x" at 50 ms interrupts the first, so "first" must never be
        // added.
        ViewAnimation::animate(&view, "x", options, {}, ViewAnimation::whenFinished([&] { done << "second"; }));
        Scheduler::shared().advance(1000);
        QCOMPARE(done, QStringList { "second" });
        QVERIFY(!ViewAnimation::whenFinished({})); // nothing to hear, nothing scheduled
    }

    // A completion told "not finished" may start the next animation of the same key at once.
    void anInterruptedCompletionCanStartAgain()
    {
        QWidget view;
        ViewFrame::setFrame(&view, QRectF(0, 0, 10, 10));
        ViewAnimation::Options options;
        options.durationMs = 100;
        // Copied into the completion so it can check that the view still exists before restarting.
        QPointer<QWidget> guard(&view);
        int restarts = 0;
        ViewAnimation::animateFrame(&view, QRectF(100, 0, 10, 10), options, [&, guard](bool finished) {
            if (!finished && guard) {
                ++restarts;
                // A third animation of the same key, started from inside the completion that
                // reported the interruption.
                ViewAnimation::animateFrame(guard, QRectF(300, 0, 10, 10), ViewAnimation::Options { 100 });
            }
        });
        Scheduler::shared().advance(50);
        // Interrupts the first animation at 50 ms; this one has no completion of its own.
        ViewAnimation::animateFrame(&view, QRectF(200, 0, 10, 10), options);
        Scheduler::shared().advance(1000);
        QCOMPARE(restarts, 1);
        // The restart from the completion replaced the animation toward 200 and ran to its own
        // end.
        QCOMPARE(ViewFrame::frame(&view), QRectF(300, 0, 10, 10));
    }

private:
    // Made in init() and reset in cleanup().
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_MAIN(TestViewAnimation)
#include "tst_view_animation.moc"
