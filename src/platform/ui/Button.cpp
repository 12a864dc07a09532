#include "Button.h"

#include "Image.h"

#include <QPainter>

Button::Button(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void Button::setImageNamed(const QString& name)
{
    m_imageName = name;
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
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

QSize Button::sizeHint() const
{
    if (!m_imageName.isEmpty())
        return Image::naturalSize(m_imageName);
    return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(8, 8);
}

void Button::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_imageName.isEmpty()) {
        // Natural size, shrunk to fit when the frame is smaller, centred.
        QSizeF picture = Image::naturalSize(m_imageName);
        picture.scale(picture.boundedTo(size()), Qt::KeepAspectRatio);
        QRectF target(QPointF(0, 0), picture);
        target.moveCenter(QRectF(rect()).center());
        if (isDown())
            painter.setOpacity(0.5);
        Image::draw(painter, m_imageName, target);
        painter.setOpacity(1.0);
    }
    if (!text().isEmpty()) {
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
}
