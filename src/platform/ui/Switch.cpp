/*
 * Paints an on/off toggle, a rounded track with a round knob, and slides the knob between its
 * ends. The knob's place is never stored: knobPosition derives it at each paint from m_slideFrom,
 * m_on and the slide progress kept under kSlideKey. So setOn only records the start, flips m_on
 * and starts or stops the slide. A left press and release inside the widget flips it with
 * animation and emits valueChanged.
 */
#include "Switch.h"

#include "ViewAnimation.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr const char* kSlideKey = "knob";
constexpr qreal kNaturalWidth = 51.0;
constexpr qreal kNaturalHeight = 31.0;
const QColor kOffTrack(233, 233, 235);

// Blends each channel, alpha included, in a straight line: t = 0 gives a, t = 1 gives b, and red
// 233 mixed with 76 at t = 0.5 gives 154.5 of 255.
QColor mix(const QColor& a, const QColor& b, qreal t)
{
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}
} // namespace

Switch::Switch(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    resize(sizeHint());
}

QSize Switch::sizeHint() const
{
    return QSize(int(kNaturalWidth), int(kNaturalHeight));
}

void Switch::setOn(bool on, bool animated)
{
    if (on == m_on)
        return;
    // Taken before m_on flips, so a reversal mid-slide starts where the knob is drawn: at 0.6 on
    // the way on, setOn(false) slides from 0.6 to 0.
    m_slideFrom = knobPosition();
    m_on = on;
    if (animated && isVisible()) {
        // Each frame only repaints: the knob is placed from the clock when painted.
        ViewAnimation::animate(this, kSlideKey, { SlideMs, 0, ViewAnimation::Curve::Linear },
                               [this](qreal) { update(); });
    } else {
        ViewAnimation::stop(this, kSlideKey);
    }
    update();
}

void Switch::setOnTintColor(const QColor& color)
{
    m_onTint = color;
    update();
}

qreal Switch::knobPosition() const
{
    const qreal to = m_on ? 1.0 : 0.0;
    const std::optional<qreal> slid = ViewAnimation::currentValue(this, kSlideKey);
    // Halfway through that reversed slide the knob is at 0.6 + (0 − 0.6) × 0.5 = 0.3.
    return slid ? m_slideFrom + (to - m_slideFrom) * *slid : to;
}

QRectF Switch::trackRect() const
{
    QSizeF track(kNaturalWidth, kNaturalHeight);
    track.scale(QSizeF(size()), Qt::KeepAspectRatio);
    QRectF rect(QPointF(0, 0), track);
    rect.moveCenter(QRectF(this->rect()).center());
    return rect;
}

void Switch::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void Switch::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left press that armed m_pressed and a left release inside the widget count; releasing
    // elsewhere cancels.
    const bool tapped = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (!tapped)
        return;
    setOn(!m_on, true);
    Q_EMIT valueChanged(m_on);
}

void Switch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    const QRectF track = trackRect();
    const qreal position = knobPosition();
    const qreal radius = track.height() / 2;

    // The track fills with the tint as the knob travels right.
    QPainterPath pill;
    pill.addRoundedRect(track, radius, radius);
    painter.fillPath(pill, mix(kOffTrack, m_onTint, position));

    // The inset is 2 at the natural height of 31 and scales with it: diameter 27, travel 51 − 4 −
    // 27 = 20, so at position 0.5 the knob's left edge is 2 + 10 = 12.
    const qreal inset = track.height() * 2.0 / kNaturalHeight;
    const qreal diameter = track.height() - 2 * inset;
    const qreal travel = track.width() - 2 * inset - diameter;
    const QRectF knob(track.left() + inset + travel * position, track.top() + inset, diameter, diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(knob.translated(0, 1.5));
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(0, 0, 0, 25), 0.5));
    painter.drawEllipse(knob);
}
