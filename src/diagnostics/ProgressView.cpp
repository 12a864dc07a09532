/*
 * Draws a flat bar as a child widget that grows from the left edge, resized on each setProgress.
 * Its full width is the bar's width taken at construction, its height the bar's height at the time
 * of the call.
 */
#include "ProgressView.h"

#include "platform/ui/ViewFrame.h"

#include <QPalette>

namespace {

void paintBackground(QWidget* view, const QColor& color)
{
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
}

} // namespace

ProgressView::ProgressView(const QRectF& frame, QWidget* parent)
    : QWidget(parent)
{
    ViewFrame::setFrame(this, frame);
    // Taken once, so a later resize of the bar does not change how wide a full bar fills.
    m_currentViewWidth = frame.width();
    m_progressLayer = new QWidget(this);
    m_progressLayer->setObjectName(QStringLiteral("progressLayer"));
    ViewFrame::setFrame(m_progressLayer, QRectF(0, 0, 0, frame.height()));
    // The fill stays mid grey until setLayerColor repaints it.
    paintBackground(m_progressLayer, QColor::fromRgbF(0.5, 0.5, 0.5));
}

void ProgressView::setProgress(double progress)
{
    m_progress = progress;
    double filled = 0;
    // For a width of 200: progress 0.25 fills 50, 1.5 fills 200, and −0.3 or NaN fills 0, since
    // NaN fails both comparisons.
    if (progress > 1)
        filled = m_currentViewWidth;
    else if (progress > 0)
        filled = m_currentViewWidth * progress;
    ViewFrame::setFrame(m_progressLayer, QRectF(0, 0, filled, ViewFrame::frame(this).height()));
}

void ProgressView::setLayerColor(const QColor& color)
{
    m_layerColor = color;
    paintBackground(m_progressLayer, color);
}
