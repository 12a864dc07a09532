/*
 * Draws a track circle and a progress arc. The setters store a value, rebuild or restyle a Layer
 * and call refreshSurface. While the view has a superview, refreshSurface keeps a Surface sibling
 * there. The sibling is sized to ringBounds moved by frameOrigin and stacked just above the view,
 * and its paintEvent hands a translated painter to paintRing. Without a superview the view paints
 * the ring into itself. The move, show, hide, parent-change and z-order handlers keep the
 * sibling's place, visibility and stacking in step with the view.
 */
#include "CircleProgressView.h"

#include "platform/ui/ViewFrame.h"

#include <QEvent>
#include <QPainter>

#include <numbers>

// Paints the ring of one view in the view's superview, where the view's own rectangle would clip it.
class CircleProgressView::Surface final : public QWidget
{
public:
    Surface(CircleProgressView* view, QWidget* superview)
        : QWidget(superview)
        , m_view(view)
    {
        setObjectName(QStringLiteral("circleProgressSurface"));
        // Clicks and focus pass through to the widgets under the ring.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The QPointer turns into null once the view is gone, so a late paint draws nothing.
        if (!m_view)
            return;
        QPainter painter(this);
        // Maps view coordinates to surface coordinates. Example: frame origin (10.5, 20) with the
        // surface at (9, 19) translates by (1.5, 1).
        painter.translate(m_view->frameOrigin() - QPointF(pos()));
        m_view->paintRing(painter);
    }

private:
    QPointer<CircleProgressView> m_view;
};

namespace {

// Example: startAngle −π/2 moves to Qt's 90°, the top; a sweep of π gives −180°, which runs
// clockwise down the right side to the bottom.
QPainterPath circleArc(const QPointF& center, double radius, double startAngle, double sweep)
{
    // QPainterPath counts degrees counter-clockwise; the ring's angles grow clockwise on screen.
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    const double toDegrees = 180.0 / std::numbers::pi;
    QPainterPath path;
    path.arcMoveTo(box, -startAngle * toDegrees);
    path.arcTo(box, -startAngle * toDegrees, -sweep * toDegrees);
    return path;
}

bool isPainted(const CircleProgressView::Layer& layer)
{
    // A layer without a colour, without width or without a path adds nothing to either the
    // painting or the bounds.
    return layer.strokeColor.isValid() && layer.lineWidth > 0 && !layer.path.isEmpty();
}

} // namespace

CircleProgressView::CircleProgressView(QWidget* parent)
    : QWidget(parent)
{ }

CircleProgressView::CircleProgressView(const QRectF& frame, QWidget* parent)
    : QWidget(parent)
{
    ViewFrame::setFrame(this, frame);
}

CircleProgressView::~CircleProgressView()
{
    // The surface is a child of the superview, not of this view, so it would otherwise outlive the
    // view.
    delete m_surface.data();
}

void CircleProgressView::setProgressValue(double fraction)
{
    m_progressValue = fraction;
    constexpr double pi = std::numbers::pi;
    // Uses the frame and stroke width in force now. Example: width 100 and stroke 10 give radius
    // 45; fraction 0.25 ends at the right-hand side.
    m_progress.path = circleArc(ringCenter(), ringRadius(), -pi / 2, fraction * 2 * pi);
    refreshSurface();
}

void CircleProgressView::setProgressStrokeWidth(double width)
{
    m_progressStrokeWidth = width;
    m_track.lineWidth = width;
    m_progress.lineWidth = width;
    // The refresh matters even though no path changes: each layer's bounds margin grows with the
    // line width.
    refreshSurface();
}

void CircleProgressView::setProgressColor(const QColor& color)
{
    m_progressColor = color;
    m_progress.strokeColor = color;
    refreshSurface();
}

void CircleProgressView::setProgressTrackColor(const QColor& color)
{
    m_progressTrackColor = color;
    m_track.strokeColor = color;
    m_track.path = circleArc(ringCenter(), ringRadius(), 0, 2 * std::numbers::pi);
    refreshSurface();
}

QPointF CircleProgressView::ringCenter() const
{
    return ViewFrame::frame(this).center();
}

double CircleProgressView::ringRadius() const
{
    // Example: frame width 100 with stroke width 10 gives radius 45, so the stroke's outer edge
    // reaches the frame's sides.
    return (ViewFrame::frame(this).width() - m_progressStrokeWidth) / 2;
}

QPointF CircleProgressView::frameOrigin() const
{
    return ViewFrame::frame(this).topLeft();
}

QRectF CircleProgressView::ringBounds() const
{
    QRectF bounds;
    for (const Layer* layer : { &m_track, &m_progress }) {
        if (!isPainted(*layer))
            continue;
        // Half the line lies outside the path, and antialiasing reaches one pixel further.
        const double margin = layer->lineWidth / 2 + 1;
        bounds |= layer->path.boundingRect().adjusted(-margin, -margin, margin, margin);
    }
    // Empty when neither layer is painted.
    return bounds;
}

void CircleProgressView::paintRing(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Layer* layer : { &m_track, &m_progress }) {
        if (!isPainted(*layer))
            continue;
        // Flat caps end the arc exactly at its angles instead of reaching half a line width past
        // them.
        painter.strokePath(layer->path, QPen(layer->strokeColor, layer->lineWidth, Qt::SolidLine, Qt::FlatCap));
    }
}

void CircleProgressView::paintEvent(QPaintEvent*)
{
    // The surface paints the ring in that case; painting here as well would draw it twice.
    if (m_surface)
        return;
    QPainter painter(this);
    // Shifts by the gap between the exact frame origin and the whole-pixel geometry, so the ring
    // lands where the surface would put it.
    painter.translate(frameOrigin() - QPointF(geometry().topLeft()));
    paintRing(painter);
}

void CircleProgressView::refreshSurface()
{
    // A top-level view has no superview to host a sibling, so the surface is dropped and the view
    // paints itself, clipped.
    QWidget* superview = isWindow() ? nullptr : parentWidget();
    if (!superview) {
        delete m_surface.data();
        update();
        return;
    }
    const bool placed = m_surface && m_surface->parentWidget() == superview;
    if (!m_surface)
        m_surface = new Surface(this, superview);
    else if (!placed)
        m_surface->setParent(superview);
    // Example: bounds (−1, −1, 102, 102) at origin (10.5, 20) become (9.5, 19, 102, 102); rounded
    // outward this is (9, 19, 103, 102).
    m_surface->setGeometry(ringBounds().translated(frameOrigin()).toAlignedRect());
    // Siblings added later go above both; only a new place or a restacked view needs it again.
    if (!placed)
        restackSurface();
    // Visibility is copied at each refresh; later show and hide events keep it in step.
    m_surface->setVisible(isVisible());
    m_surface->update();
}

void CircleProgressView::restackSurface()
{
    // Right above the view, as the ring's layers belong to it: under every sibling that is above it.
    const QObjectList& siblings = parentWidget()->children();
    // Children are listed bottom to top, so the first widget after the view is the lowest one
    // above it.
    for (qsizetype i = siblings.indexOf(this) + 1; i < siblings.size(); ++i) {
        auto* sibling = qobject_cast<QWidget*>(siblings.at(i));
        // Top-level children are skipped because they do not stack among the superview's children.
        if (sibling && sibling != m_surface && !sibling->isWindow()) {
            m_surface->stackUnder(sibling);
            return;
        }
    }
    // Nothing lies above the view, so the surface goes to the top.
    m_surface->raise();
}

void CircleProgressView::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // A view that has never been given a surface has nothing to move.
    if (m_surface)
        refreshSurface();
}

void CircleProgressView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_surface)
        m_surface->show();
}

void CircleProgressView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_surface)
        m_surface->hide();
}

bool CircleProgressView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A new parent either re-homes or removes an existing surface, or creates one if something is
    // already painted.
    if (event->type() == QEvent::ParentChange && (m_surface || !ringBounds().isEmpty()))
        refreshSurface();
    else if (event->type() == QEvent::ZOrderChange && m_surface && parentWidget())
        restackSurface();
    return handled;
}
