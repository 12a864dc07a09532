#include "ViewAnimation.h"

#include "ImageView.h"
#include "ViewFrame.h"
#include "platform/Scheduler.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QWidget>

#include <cmath>

namespace {

// The platform's timing functions, as cubic Bézier curves.
QEasingCurve bezier(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

// A damped spring pulled from 0 to 1, given its damping ratio and starting velocity. Its stiffness is
// chosen so that what is left of the swing has decayed to a thousandth by the duration; the curve is
// then scaled so that it ends at exactly 1 there.
qreal springValue(qreal progress, qreal durationS, qreal damping, qreal velocity)
{
    const qreal zeta = qBound(0.05, damping, 20.0);
    const qreal settle = std::log(1000.0);
    const auto position = [&](qreal t) {
        if (zeta < 1.0 - 1e-6) {
            const qreal omega = settle / (zeta * durationS);
            const qreal damped = omega * std::sqrt(1.0 - zeta * zeta);
            const qreal sine = (velocity - zeta * omega) / damped;
            return 1.0 + std::exp(-zeta * omega * t) * (-std::cos(damped * t) + sine * std::sin(damped * t));
        }
        if (zeta <= 1.0 + 1e-6) {
            const qreal omega = settle / durationS;
            return 1.0 + std::exp(-omega * t) * (-1.0 + (velocity - omega) * t);
        }
        const qreal root = std::sqrt(zeta * zeta - 1.0);
        const qreal omega = settle / ((zeta - root) * durationS);
        const qreal slow = -omega * (zeta - root);
        const qreal fast = -omega * (zeta + root);
        const qreal slowPart = (velocity + fast) / (slow - fast);
        return 1.0 + slowPart * std::exp(slow * t) + (-1.0 - slowPart) * std::exp(fast * t);
    };
    const qreal end = position(durationS);
    if (end < 1e-6)
        return progress;
    return position(progress * durationS) / end;
}

} // namespace

ViewAnimation::ViewAnimation(QObject* target, const QByteArray& key, const Options& options, Apply apply,
                             Completion completion)
    : QObject(target)
    , m_key(key)
    , m_options(options)
    , m_apply(std::move(apply))
    , m_completion(std::move(completion))
{
    m_frames = new RepeatingTimer(
        FrameMs, [this] { tick(); }, this);
}

ViewAnimation::~ViewAnimation()
{
    // The target is being destroyed with the animation still running: the completion hears so later,
    // once the target is wholly gone.
    if (!m_done && m_completion)
        Scheduler::shared().after(0, nullptr, [completion = std::move(m_completion)] { completion(false); });
}

QList<ViewAnimation*> ViewAnimation::running(const QObject* target, const QByteArray& key)
{
    QList<ViewAnimation*> found;
    if (!target)
        return found;
    const QList<ViewAnimation*> children = target->findChildren<ViewAnimation*>(Qt::FindDirectChildrenOnly);
    for (ViewAnimation* animation : children) {
        if (!animation->m_done && (key.isEmpty() || animation->m_key == key))
            found << animation;
    }
    return found;
}

void ViewAnimation::animate(QObject* target, const QByteArray& key, const Options& options, Apply apply,
                            Completion completion)
{
    if (!target) {
        if (completion)
            Scheduler::shared().after(0, nullptr, [completion] { completion(false); });
        return;
    }
    stop(target, key);
    auto* animation = new ViewAnimation(target, key, options, std::move(apply), std::move(completion));
    animation->start();
}

void ViewAnimation::stop(QObject* target, const QByteArray& key)
{
    for (ViewAnimation* animation : running(target, key))
        animation->finish(false);
}

bool ViewAnimation::isAnimating(const QObject* target, const QByteArray& key)
{
    return !running(target, key).isEmpty();
}

std::optional<qreal> ViewAnimation::currentValue(const QObject* target, const QByteArray& key)
{
    const QList<ViewAnimation*> found = running(target, key);
    if (found.isEmpty())
        return std::nullopt;
    const ViewAnimation* animation = found.first();
    if (!animation->m_begun)
        return 0.0;
    if (animation->m_options.durationMs <= 0)
        return 1.0;
    const qint64 elapsed = Scheduler::shared().now() - animation->m_begunAt;
    return valueAt(animation->m_options, qreal(elapsed) / animation->m_options.durationMs);
}

ViewAnimation::Completion ViewAnimation::whenFinished(std::function<void()> done)
{
    if (!done)
        return {};
    return [done = std::move(done)](bool finished) {
        if (finished)
            done();
    };
}

void ViewAnimation::start()
{
    if (m_options.delayMs > 0)
        Scheduler::shared().after(m_options.delayMs, this, [this] { begin(); });
    else
        begin();
}

void ViewAnimation::begin()
{
    if (m_done)
        return;
    m_begunAt = Scheduler::shared().now();
    m_begun = true;
    if (m_options.durationMs <= 0) {
        if (!applyValue(1.0))
            return;
        // The end value is up already; finish() applies it once more, which changes nothing.
        Scheduler::shared().after(0, this, [this] { finish(true); });
        return;
    }
    if (!applyValue(valueAt(m_options, 0.0)))
        return;
    m_frames->start();
    // Frames need not land on the end; this does, so the animation ends exactly after its duration.
    Scheduler::shared().after(m_options.durationMs, this, [this] { finish(true); });
}

void ViewAnimation::tick()
{
    if (m_done)
        return;
    const qint64 elapsed = Scheduler::shared().now() - m_begunAt;
    if (elapsed >= m_options.durationMs) {
        finish(true);
        return;
    }
    applyValue(valueAt(m_options, qreal(elapsed) / m_options.durationMs));
}

void ViewAnimation::finish(bool finished)
{
    if (m_done)
        return;
    m_done = true;
    m_frames->stop();
    Completion completion = std::move(m_completion);
    m_completion = nullptr;
    QPointer<ViewAnimation> self(this);
    if (finished) {
        applyValue(1.0); // may take this animation down with its target; the completion is ours now
        if (completion)
            completion(true);
    } else if (completion) {
        // Interrupted: heard on the next turn, so a completion that starts a new animation of the same
        // key does not run inside the one that is replacing this.
        Scheduler::shared().after(0, nullptr, [completion] { completion(false); });
    }
    if (self)
        self->deleteLater();
}

bool ViewAnimation::applyValue(qreal value)
{
    if (!m_apply)
        return true;
    // A copy: should the apply function destroy the target, and with it this animation, the function
    // being run is not destroyed under itself.
    const Apply apply = m_apply;
    QPointer<ViewAnimation> self(this);
    apply(value);
    return !self.isNull();
}

qreal ViewAnimation::valueAt(const Options& options, qreal progress)
{
    // Both ends exact, whatever the curve's arithmetic gives there.
    if (progress <= 0.0)
        return 0.0;
    if (progress >= 1.0)
        return 1.0;
    const qreal p = progress;
    switch (options.curve) {
    case Curve::Linear:
        return p;
    case Curve::EaseIn: {
        static const QEasingCurve curve = bezier(0.42, 0, 1, 1);
        return curve.valueForProgress(p);
    }
    case Curve::EaseOut: {
        static const QEasingCurve curve = bezier(0, 0, 0.58, 1);
        return curve.valueForProgress(p);
    }
    case Curve::EaseInOut: {
        static const QEasingCurve curve = bezier(0.42, 0, 0.58, 1);
        return curve.valueForProgress(p);
    }
    case Curve::EaseOutCubic: {
        static const QEasingCurve curve(QEasingCurve::OutCubic);
        return curve.valueForProgress(p);
    }
    case Curve::Spring:
        if (options.durationMs <= 0)
            return 1.0;
        return springValue(p, options.durationMs / 1000.0, options.dampingRatio, options.initialVelocity);
    }
    return p;
}

void ViewAnimation::animateFrame(QWidget* view, const QRectF& to, const Options& options, Completion completion)
{
    const QRectF from = view ? ViewFrame::frame(view) : QRectF();
    animate(
        view, "frame", options,
        [view, from, to](qreal t) {
            const QPointF topLeft = from.topLeft() + (to.topLeft() - from.topLeft()) * t;
            const QPointF bottomRight = from.bottomRight() + (to.bottomRight() - from.bottomRight()) * t;
            ViewFrame::setFrame(view, QRectF(topLeft, bottomRight));
        },
        std::move(completion));
}

void ViewAnimation::animateOpacity(QWidget* view, qreal to, const Options& options, Completion completion)
{
    const qreal from = view ? opacity(view) : 1.0;
    animate(
        view, "opacity", options, [view, from, to](qreal t) { setOpacity(view, from + (to - from) * t); },
        std::move(completion));
}

void ViewAnimation::animateRotation(ImageView* view, qreal degrees, const Options& options, Completion completion)
{
    const qreal from = view ? view->rotation() : 0.0;
    animate(
        view, "rotation", options, [view, from, degrees](qreal t) { view->setRotation(from + (degrees - from) * t); },
        std::move(completion));
}

qreal ViewAnimation::opacity(const QWidget* view)
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(view->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void ViewAnimation::setOpacity(QWidget* view, qreal opacity)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    effect->setOpacity(qBound(0.0, opacity, 1.0));
}
