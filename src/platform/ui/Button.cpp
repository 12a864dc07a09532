/*
 * Paints a flat button by hand: a rounded background, then an image or title clipped to the
 * rounded shape, then a border drawn inside the frame. Each setter stores its value and asks for a
 * repaint, and the pressed and disabled looks are worked out at paint time from isDown() and
 * isEnabled().
 */
#include "Button.h"

#include "Image.h"

#include <QPainter>
#include <QPainterPath>

Button::Button(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    // With no focus policy, clicking the button leaves keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void Button::setImageNamed(const QString& name)
{
    m_imageName = name;
    update();
}

void Button::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
    update();
}

void Button::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void Button::setBorderWidth(qreal width)
{
    m_borderWidth = qMax<qreal>(0.0, width);
    update();
}

void Button::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    update();
}

void Button::setCornerRadius(qreal radius)
{
    m_cornerRadius = qMax<qreal>(0.0, radius);
    update();
}

void Button::setTitleColor(const QColor& color)
{
    m_titleColor = color;
    update();
}

void Button::setHighlightedTitleColor(const QColor& color)
{
    m_highlightedTitleColor = color;
    update();
}

void Button::setContentAlignment(Qt::Alignment alignment)
{
    // Only the horizontal part is kept; paintEvent() always adds vertical centring.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

QSize Button::sizeHint() const
{
    if (!m_imageName.isEmpty())
        return Image::naturalSize(m_imageName);
    // Text size plus 4 px on each side; with an image set, the title does not count.
    return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(8, 8);
}

void Button::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The shape: the frame with rounded corners.
    QPainterPath shape;
    // Capped at half the shorter side: a 40 by 20 button asking for 15 gets 10, a pill.
    const qreal radius = qMin(m_cornerRadius, qMin(width(), height()) / 2.0);
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    if (m_backgroundColor.alpha() > 0)
        painter.fillPath(shape, m_backgroundColor);
    if (radius > 0)
        painter.setClipPath(shape);
    if (!m_imageName.isEmpty()) {
        QSizeF picture = Image::naturalSize(m_imageName);
        // A 20 by 20 image in a 44 by 44 button: aspect-fit scales it up to 44 by 44, the other
        // mode leaves it at 20 by 20.
        if (m_contentMode == ContentMode::ScaleAspectFit)
            picture.scale(QSizeF(size()), Qt::KeepAspectRatio);
        else // natural size, shrunk to fit when the frame is smaller
            picture.scale(picture.boundedTo(size()), Qt::KeepAspectRatio);
        QRectF target(QPointF(0, 0), picture);
        target.moveCenter(QRectF(rect()).center());
        if (isDown())
            painter.setOpacity(0.5);
        Image::draw(painter, m_imageName, target);
        painter.setOpacity(1.0);
    }
    if (!text().isEmpty()) {
        // Pressed uses the highlighted colour when set, else the title colour at 40% of its alpha;
        // disabled grey overrides both.
        const bool highlighted = isDown() && m_highlightedTitleColor.isValid();
        QColor color = highlighted ? m_highlightedTitleColor : m_titleColor;
        if (isDown() && !highlighted)
            color.setAlphaF(color.alphaF() * 0.4);
        if (!isEnabled())
            color = QColor(170, 170, 170);
        painter.setPen(color);
        painter.setFont(font());
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
        painter.drawText(rect(), int(m_alignment | Qt::AlignVCenter), shown);
    }
    if (m_borderWidth > 0) {
        // Clipping is turned off so the rounded clip does not trim the stroke.
        painter.setClipping(false);
        // Inside the frame: the stroke runs along a path inset by half its width.
        const qreal inset = m_borderWidth / 2.0;
        QPainterPath border;
        const QRectF inner = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        // Shrinking the radius by the inset keeps the stroke's outer edge on the frame's curve.
        const qreal innerRadius = qMax<qreal>(0.0, radius - inset);
        border.addRoundedRect(inner, innerRadius, innerRadius);
        painter.setPen(QPen(m_borderColor, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(border);
    }
}
