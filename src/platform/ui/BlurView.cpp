/*
 * Paints its tint over its whole rect, and paints nothing while the tint is fully transparent.
 */
#include "BlurView.h"

#include <QPainter>

BlurView::BlurView(QWidget* parent)
    : QWidget(parent)
{ }

void BlurView::setTintColor(const QColor& color)
{
    m_tint = color;
    update();
}

void BlurView::paintEvent(QPaintEvent*)
{
    if (m_tint.alpha() == 0)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_tint);
}
