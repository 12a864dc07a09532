/*
 * Turns reference coordinates into device ones through two scale factors fixed at construction.
 * rect and size scale every value, centred scales none, and inside shifts a frame by another
 * part's origin.
 */
#include "GuideLayout.h"

#include "platform/ui/ViewFrame.h"

GuideLayout::GuideLayout(const QSize& screen)
    : m_screenWidth(screen.width())
    , m_scaleX(screen.width() / ReferenceWidth)
    , m_scaleY(screen.height() / ReferenceHeight)
{ }

QSizeF GuideLayout::size(qreal referenceWidth, qreal referenceHeight) const
{
    return QSizeF(x(referenceWidth), y(referenceHeight));
}

QRectF GuideLayout::rect(qreal referenceX, qreal referenceY, qreal referenceWidth, qreal referenceHeight) const
{
    return QRectF(QPointF(x(referenceX), y(referenceY)), size(referenceWidth, referenceHeight));
}

QRectF GuideLayout::centred(qreal top, const QSizeF& size) const
{
    return QRectF(QPointF((m_screenWidth - size.width()) / 2, top), size);
}

// For a part at (20, 40), a frame at (5, 5) on it becomes (25, 45) on the panel.
QRectF GuideLayout::inside(const QWidget* part, const QRectF& frame)
{
    return frame.translated(ViewFrame::frame(part).topLeft());
}
