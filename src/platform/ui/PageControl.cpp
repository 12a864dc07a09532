/*
 * Paints one dot per page, centred, with the current one in its own colour; the setters clamp
 * their values and schedule a repaint.
 */
#include "PageControl.h"

#include <QPainter>

PageControl::PageControl(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PageControl::setNumberOfPages(int pages)
{
    // Negative counts become 0; re-clamping then pulls the current page in, e.g. page 4 becomes 2
    // when the count drops to 3.
    m_numberOfPages = qMax(0, pages);
    setCurrentPage(m_currentPage);
    update();
}

void PageControl::setCurrentPage(int page)
{
    const int kept = qBound(0, page, qMax(0, m_numberOfPages - 1));
    if (kept == m_currentPage)
        return;
    m_currentPage = kept;
    update();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor& color)
{
    m_currentColor = color;
    update();
}

void PageControl::setPageIndicatorTintColor(const QColor& color)
{
    m_otherColor = color;
    update();
}

QRectF PageControl::dotRect(int page) const
{
    // E.g. 3 pages make a row 2·16 + 7 = 39 wide, so in a 100-wide control dot 0 starts at x 30.5
    // and dot 1 at 46.5.
    const qreal rowWidth = (m_numberOfPages - 1) * DotPitch + DotDiameter;
    const qreal left = (width() - rowWidth) / 2;
    const qreal top = (height() - DotDiameter) / 2;
    return QRectF(left + page * DotPitch, top, DotDiameter, DotDiameter);
}

void PageControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int page = 0; page < m_numberOfPages; ++page) {
        painter.setBrush(page == m_currentPage ? m_currentColor : m_otherColor);
        painter.drawEllipse(dotRect(page));
    }
}
