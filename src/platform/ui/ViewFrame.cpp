/*
 * Provides static helpers over a widget's parent-relative geometry: each edge, centre or size
 * setter moves or resizes the widget and keeps the rest of the frame. A fractional frame is stored
 * in two dynamic properties next to the whole-pixel geometry it produced. frame() trusts the
 * stored exact frame only while that geometry still matches, and showSubviewsOutside() rewrites
 * both properties after it grows the widget. The window positions add up parent offsets up to the
 * window, and can also add scroll-bar values.
 */
#include "ViewFrame.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QVariant>
#include <QWidget>

namespace {

// The exact frame and the geometry it was given, so frame() can tell whether it still holds.
constexpr const char* kExactFrame = "vestaroExactFrame";
// Matched against the current geometry, so any other move or resize makes frame() fall back to the
// widget's whole-pixel geometry.
constexpr const char* kAppliedGeometry = "vestaroAppliedGeometry";

// The scroll area whose viewport is this widget, if any.
const QAbstractScrollArea* scrollAreaOfViewport(const QWidget* widget)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    // Only the viewport counts, not the area's other children such as its scroll bars.
    return (area && area->viewport() == widget) ? area : nullptr;
}

int summedPosition(const QWidget* view, bool horizontal, bool addScrollOffsets)
{
    int sum = 0;
    // Stops below the window, so the window's own position is left out; a view that is itself a
    // window sums to 0.
    for (const QWidget* w = view; w && !w->isWindow(); w = w->parentWidget()) {
        sum += horizontal ? w->x() : w->y();
        if (!addScrollOffsets)
            continue;
        if (const QAbstractScrollArea* area = scrollAreaOfViewport(w))
            sum += horizontal ? area->horizontalScrollBar()->value() : area->verticalScrollBar()->value();
    }
    return sum;
}

} // namespace

int ViewFrame::left(const QWidget* view)
{
    return view->x();
}
void ViewFrame::setLeft(QWidget* view, int x)
{
    view->move(x, view->y());
}
int ViewFrame::top(const QWidget* view)
{
    return view->y();
}
void ViewFrame::setTop(QWidget* view, int y)
{
    view->move(view->x(), y);
}
int ViewFrame::right(const QWidget* view)
{
    return view->x() + view->width();
}
void ViewFrame::setRight(QWidget* view, int right)
{
    // The right edge here is x plus width, one past QRect::right(): with width 50, right 200 puts
    // x at 150.
    view->move(right - view->width(), view->y());
}
int ViewFrame::bottom(const QWidget* view)
{
    return view->y() + view->height();
}
void ViewFrame::setBottom(QWidget* view, int bottom)
{
    view->move(view->x(), bottom - view->height());
}
int ViewFrame::centerX(const QWidget* view)
{
    // Integer halving, so a 51-wide view at x 0 has centre 25; the setter halves the same way, so
    // a set centre reads back unchanged.
    return view->x() + view->width() / 2;
}
void ViewFrame::setCenterX(QWidget* view, int centerX)
{
    view->move(centerX - view->width() / 2, view->y());
}
int ViewFrame::centerY(const QWidget* view)
{
    return view->y() + view->height() / 2;
}
void ViewFrame::setCenterY(QWidget* view, int centerY)
{
    view->move(view->x(), centerY - view->height() / 2);
}
int ViewFrame::width(const QWidget* view)
{
    return view->width();
}
void ViewFrame::setWidth(QWidget* view, int width)
{
    view->resize(width, view->height());
}
int ViewFrame::height(const QWidget* view)
{
    return view->height();
}
void ViewFrame::setHeight(QWidget* view, int height)
{
    view->resize(view->width(), height);
}
QPoint ViewFrame::origin(const QWidget* view)
{
    return view->pos();
}
void ViewFrame::setOrigin(QWidget* view, const QPoint& origin)
{
    view->move(origin);
}
QSize ViewFrame::size(const QWidget* view)
{
    return view->size();
}
void ViewFrame::setSize(QWidget* view, const QSize& size)
{
    view->resize(size);
}

QRectF ViewFrame::frame(const QWidget* view)
{
    const QVariant exact = view->property(kExactFrame);
    // A missing property gives an invalid QVariant, so an untouched widget reports its plain
    // geometry.
    if (exact.isValid() && view->property(kAppliedGeometry).toRect() == view->geometry())
        return exact.toRectF();
    return QRectF(view->geometry());
}

void ViewFrame::setFrame(QWidget* view, const QRectF& frame)
{
    // Example: x -0.5 and width 160.5 round out to x -1 and width 161.
    const QRect geometry = frame.toAlignedRect();
    view->setGeometry(geometry);
    view->setProperty(kExactFrame, frame);
    view->setProperty(kAppliedGeometry, geometry);
}

void ViewFrame::showSubviewsOutside(QWidget* view)
{
    // Reads the exact frame before growing, so repeated calls start from the given frame rather
    // than the grown one.
    const QRectF exact = frame(view);
    QRect covered = exact.toAlignedRect();
    const QList<QWidget*> subviews = view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* subview : subviews) {
        // Subview geometry is relative to this view, so it is shifted into the parent's
        // coordinates; only the right and bottom edges grow, and a subview reaching past the left
        // or top edge is not covered.
        const QRect reach = subview->geometry().translated(covered.topLeft());
        covered.setRight(qMax(covered.right(), reach.right()));
        covered.setBottom(qMax(covered.bottom(), reach.bottom()));
    }
    view->setGeometry(covered);
    // Storing the grown geometry as the applied one keeps frame() returning the exact frame after
    // the resize.
    view->setProperty(kExactFrame, exact);
    view->setProperty(kAppliedGeometry, covered);
}

int ViewFrame::screenX(const QWidget* view)
{
    return summedPosition(view, true, true);
}
int ViewFrame::screenY(const QWidget* view)
{
    return summedPosition(view, false, true);
}
int ViewFrame::screenViewX(const QWidget* view)
{
    return summedPosition(view, true, false);
}
int ViewFrame::screenViewY(const QWidget* view)
{
    return summedPosition(view, false, false);
}

QRect ViewFrame::screenFrame(const QWidget* view)
{
    // Uses the visible position, with scrolling applied, not the laid-out one.
    return QRect(screenViewX(view), screenViewY(view), view->width(), view->height());
}

void ViewFrame::removeAllSubviews(QWidget* view)
{
    for (;;) {
        // Rereads the direct children on each round, since detaching the last one removes it from
        // the list; children that are not widgets are left alone.
        const QList<QWidget*> subviews = view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        if (subviews.isEmpty())
            return;
        QWidget* last = subviews.last();
        // Detached now, freed later: the subview may be the one whose signal led here.
        last->hide();
        last->setParent(nullptr);
        last->deleteLater();
    }
}
