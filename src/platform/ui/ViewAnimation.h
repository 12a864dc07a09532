#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QRectF>

#include <functional>
#include <optional>

class ImageView;
class QWidget;
class RepeatingTimer;

// The platform's view animations, run on the Scheduler so tests step them with the virtual clock.
//
// An animation is a child of its target object and runs under a property key (the helpers below use
// "frame", "opacity" and "rotation"; ScrollView uses "contentOffset"). Each frame it hands the apply
// function the curve's value for the time gone: 0 at the start, exactly 1 at the end (a spring
// passes 1 on the way). A newer animation of the same target and key interrupts the older
// one, which stays where it is. The completion hears `finished` true when the animation ran to its
// end, and false when it was interrupted, stopped, or its target was destroyed; in those cases it runs
// on the next turn of the loop, possibly after the target is gone, so completions hold their views in
// QPointers. With duration 0 the end value is applied at once and the completion (true) runs on the
// next turn of the loop.
class ViewAnimation final : public QObject
{
    Q_OBJECT
public:
    // EaseOutCubic, 1 − (1 − t)³, is the kit's own slides and snaps (sheets, pickers, table offsets):
    // quicker off the mark than EaseOut.
    enum class Curve { Linear, EaseIn, EaseOut, EaseInOut, EaseOutCubic, Spring };

    struct Options
    {
        int durationMs = 0;
        int delayMs = 0;
        Curve curve = Curve::EaseInOut;
        // Spring only: below 1 the spring overshoots; the velocity is in whole distances per second.
        qreal dampingRatio = 1.0;
        qreal initialVelocity = 0.0;
    };

    using Apply = std::function<void(qreal value)>;
    using Completion = std::function<void(bool finished)>;

    static constexpr int FrameMs = 16;

    ~ViewAnimation() override;

    static void animate(QObject* target, const QByteArray& key, const Options& options, Apply apply,
                        Completion completion = {});
    // Interrupts what runs on the target's key, or on all its keys when key is empty.
    static void stop(QObject* target, const QByteArray& key = {});
    static bool isAnimating(const QObject* target, const QByteArray& key);
    // The curve's value for the time gone at this very moment, read from the clock rather than from the
    // last frame, so a view that paints from it is exact whenever it paints; 0 while the delay runs.
    // Nothing when no animation runs on that key (also while the last frame is being applied).
    static std::optional<qreal> currentValue(const QObject* target, const QByteArray& key);
    // A completion that runs `done` only when the animation ran to its end, for owners whose interrupted
    // move is taken over by whatever interrupted it; none at all without `done`.
    static Completion whenFinished(std::function<void()> done);

    // From the view's frame (ViewFrame::frame, fractional edges kept) to `to`.
    static void animateFrame(QWidget* view, const QRectF& to, const Options& options, Completion completion = {});
    // From the view's opacity to `to`; see opacity().
    static void animateOpacity(QWidget* view, qreal to, const Options& options, Completion completion = {});
    // From the picture's rotation to `degrees`, in degrees as given (720 turns twice).
    static void animateRotation(ImageView* view, qreal degrees, const Options& options, Completion completion = {});

    // A view's opacity, kept in a QGraphicsOpacityEffect; 1 for a view without one.
    static qreal opacity(const QWidget* view);
    static void setOpacity(QWidget* view, qreal opacity);

    // The curve's value at progress 0…1 of the duration.
    static qreal valueAt(const Options& options, qreal progress);

private:
    ViewAnimation(QObject* target, const QByteArray& key, const Options& options, Apply apply, Completion completion);

    static QList<ViewAnimation*> running(const QObject* target, const QByteArray& key);

    void start();
    void begin();
    void tick();
    void finish(bool finished);
    // Calls apply; false when that destroyed this animation (its target went with it).
    bool applyValue(qreal value);

    QByteArray m_key;
    Options m_options;
    Apply m_apply;
    Completion m_completion;
    RepeatingTimer* m_frames = nullptr;
    qint64 m_begunAt = 0;
    bool m_begun = false;
    bool m_done = false;
};
