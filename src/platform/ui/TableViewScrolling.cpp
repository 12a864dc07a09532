// The table's scrolling: the content offset and its animations, touches on rows (highlight, tap,
// drag, fling), the wheel and the scroll indicator.

#include "TableView.h"
#include "TableViewCell.h"
#include "TableViewDelegate.h"
#include "ViewAnimation.h"
#include "platform/Scheduler.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtMath>

#include <algorithm>

namespace {

// Each offset animation runs under this key: code-set scrolls, flings and spring-backs alike. So
// stopOffsetAnimation and isAnimating cover all of them.
constexpr const char* kOffsetKey = "contentOffset";
constexpr int kIndicatorWidth = 3;
constexpr int kIndicatorMinHeight = 36;
// This is the quiet time after the last offset change before the indicator hides. touchIndicator
// pushes the deadline back on every change.
constexpr int kIndicatorHideMs = 500;

} // namespace

// Offsets ------------------------------------------------------------------------------------------

QPoint TableView::contentOffset() const
{
    // The offset is stored as the vertical scroll bar's value, and x is always 0.
    return QPoint(0, verticalScrollBar()->value());
}

int TableView::minOffset() const
{
    // With a top inset of 20, the content can rest at -20, which shows 20 px above the first row.
    return -m_contentInsetTop;
}

int TableView::maxOffset() const
{
    // The result never drops below minOffset, so short content leaves one valid offset. For
    // example, with inset 0, content 300 and viewport 500, max(0, -200) gives 0.
    return qMax(minOffset(), m_geometry.contentHeight() - viewportHeight());
}

// Code here uses clampedOffset(y) != y to tell whether an offset lies past either end.
int TableView::clampedOffset(int y) const
{
    return qBound(minOffset(), y, maxOffset());
}

// No clamping happens here, so a bouncing drag or an animation can hold the offset outside
// [minOffset, maxOffset]. Changing the bar's value makes the scroll area call scrollContentsBy.
void TableView::applyOffset(int y)
{
    QScrollBar* bar = verticalScrollBar();
    const int old = bar->value();
    // The range holds the old and the new value while moving, so the bar never clamps on its own.
    bar->setRange(std::min({ minOffset(), y, old }), std::max({ maxOffset(), y, old }));
    bar->setValue(y);
    // Afterwards the range shrinks back to the content's, but still includes y. With min 0, max
    // 400 and y -30 the range is [-30, 400], and the -30 is dropped once the offset returns
    // inside.
    bar->setRange(qMin(minOffset(), y), qMax(maxOffset(), y));
    // One page step moves a whole viewport. It is at least 1 when the viewport has no height.
    bar->setPageStep(qMax(1, viewportHeight()));
}

void TableView::updateScrollRange()
{
    // The current value is re-applied, so the range follows a new content height or inset without
    // moving the content.
    applyOffset(verticalScrollBar()->value());
}

void TableView::keepOffsetInContent()
{
    // Clamping is skipped while code set the offset, while a drag holds it, or while an animation
    // moves it. Otherwise, an offset of 800 left by removed rows when max is 500 jumps to 500.
    if (m_offsetFromCode || m_dragging || ViewAnimation::isAnimating(this, kOffsetKey))
        updateScrollRange();
    else
        applyOffset(clampedOffset(contentOffset().y()));
}

void TableView::setContentInsetTop(int inset)
{
    // A negative inset counts as 0.
    m_contentInsetTop = qMax(0, inset);
    // Only the range is updated. An offset now below the new minOffset stays there until something
    // clamps it.
    updateScrollRange();
}

void TableView::stopOffsetAnimation()
{
    ViewAnimation::stop(this, kOffsetKey);
    // m_decelerating is cleared without calling scrollViewDidEndDecelerating, so a stopped fling
    // ends without that call.
    m_decelerating = false;
}

void TableView::animateOffset(int to, int durationMs, std::function<void()> done)
{
    // The start is captured once, and each frame places the offset relative to it. Going from 100
    // to 300, a progress of 0.5 gives 100 + round(200 × 0.5) = 200.
    const int from = contentOffset().y();
    ViewAnimation::animate(
        this, kOffsetKey, { durationMs, 0, ViewAnimation::Curve::EaseOutCubic },
        [this, from, to](qreal progress) { applyOffset(from + qRound((to - from) * progress)); },
        ViewAnimation::whenFinished(std::move(done)));
}

void TableView::setContentOffset(const QPoint& offset, bool animated)
{
    stopOffsetAnimation();
    // The flag keeps keepOffsetInContent from clamping a code-set offset. A drag or a wheel turn
    // clears it.
    m_offsetFromCode = true;
    if (animated)
        animateOffset(offset.y(), ScrollAnimationMs);
    else
        applyOffset(offset.y());
}

void TableView::scrollToRowAtIndexPath(const IndexPath& path, ScrollPosition position, bool animated)
{
    const QRect row = rectForRowAtIndexPath(path);
    // A null rect means there is no such row, and nothing scrolls.
    if (row.isNull())
        return;
    const int current = contentOffset().y();
    const int height = viewportHeight();
    int y = current;
    switch (position) {
    case ScrollPosition::Top:
        y = row.top();
        break;
    case ScrollPosition::Middle:
        // With a row at 600 of height 44 and a 500 px viewport, y = 600 + 22 − 250 = 372, which
        // puts the row's centre mid-screen.
        y = row.top() + row.height() / 2 - height / 2;
        break;
    case ScrollPosition::Bottom:
        y = row.top() + row.height() - height;
        break;
    case ScrollPosition::None:
        // None scrolls only as far as needed. With rows visible over 0–500 and the row at 600–644,
        // y = 644 − 500 = 144. A row that is fully visible keeps the current offset.
        if (row.top() < current)
            y = row.top();
        else if (row.top() + row.height() > current + height)
            y = row.top() + row.height() - height;
        break;
    }
    // The target is clamped, so asking for Top on the last rows stops at maxOffset.
    setContentOffset(QPoint(0, clampedOffset(y)), animated);
}

void TableView::scrollContentsBy(int, int)
{
    // layoutRows and the signal may run code that deletes the table. The QPointer catches that
    // before any member is touched again.
    const QPointer<TableView> self(this);
    layoutRows();
    if (!self)
        return;
    viewport()->update();
    // Every offset change shows the indicator and postpones its hiding.
    touchIndicator();
    emit contentOffsetChanged(contentOffset());
    if (!self)
        return;
    if (TableViewDelegate* delegate = m_delegate.get())
        delegate->scrollViewDidScroll(this);
}

// Touches -----------------------------------------------------------------------------------------

bool TableView::canDragAlong(Qt::Orientation axis) const
{
    // Only vertical drags are taken, and only while scrolling is enabled.
    return axis == Qt::Vertical && m_scrollEnabled;
}

bool TableView::touchBegan(const QPointF& global)
{
    // A touch stops a running scroll, and is no tap on a row then. Content still on its way after a
    // drag keeps the whole touch (no control in a row hears it either); an offset moving in code
    // just stops.
    m_stoppedScroll = ViewAnimation::isAnimating(this, kOffsetKey);
    // This is read before stopOffsetAnimation clears m_decelerating, so the touch still knows it
    // caught moving content.
    const bool moving = m_decelerating;
    stopOffsetAnimation();
    // Any state from an earlier touch, including a parked cell, is ended before this touch sets
    // its own.
    endTouch();
    m_tracking = true;
    m_dragging = false;
    // The caught state is remembered so that touchEnded can spring content back when it was
    // stopped past an end.
    m_caught = moving;
    m_pressGlobal = global;
    // The press position and offset are the drag's origin, and dragMoved measures from them.
    m_pressOffset = contentOffset().y();
    m_velocity.start(global, Scheduler::shared().now());
    QWidget* touched = viewport()->childAt(viewport()->mapFromGlobal(global.toPoint()));
    // The climb goes from the deepest widget under the touch up to the viewport's direct child,
    // which is the cell if one was hit.
    while (touched && touched->parentWidget() != viewport())
        touched = touched->parentWidget();
    m_touchedCell = qobject_cast<TableViewCell*>(touched);
    m_touchedCellParked = false;
    return moving;
}

void TableView::dragBegan(const QPointF& global)
{
    // A drag is no tap, so the pressed row loses its highlight.
    dropPressedRow();
    m_dragging = true;
    // The drag takes over from an offset set in code, so later clamping applies again.
    m_offsetFromCode = false;
    const QPointer<TableView> self(this);
    if (TableViewDelegate* delegate = m_delegate.get())
        delegate->scrollViewWillBeginDragging(this);
    // The delegate may have deleted the table or ended the drag. If not, the first move is applied
    // at once so the content catches up with the finger.
    if (self && m_dragging)
        dragMoved(global);
}

void TableView::dragMoved(const QPointF& global)
{
    if (!m_dragging)
        return;
    m_velocity.add(global, Scheduler::shared().now());
    // A finger 50 px below the press, with a press offset of 200, gives y = 150, so the content
    // follows the finger. Without bounces the value is clamped.
    int y = m_pressOffset - qRound(global.y() - m_pressGlobal.y());
    if (!m_bounces)
        y = clampedOffset(y);
    applyOffset(y);
}

void TableView::dragEnded(const QPointF& global)
{
    // The touch ends even when no drag happened.
    endTouch();
    if (!m_dragging)
        return;
    m_dragging = false;
    const qint64 now = Scheduler::shared().now();
    m_velocity.add(global, now);
    // The content goes the other way from the finger.
    const qreal velocity = -m_velocity.velocity(now).y();
    const QPointer<TableView> self(this);
    // A slot connected to the signal may delete the table.
    emit draggingReleased();
    if (self)
        settleAfterDrag(velocity);
}

void TableView::touchEnded(bool taken)
{
    if (taken)
        dropPressedRow();
    endTouch();
    // Only a touch that caught moving content and did not drag settles here; a drag settles in
    // settleAfterDrag.
    if (!m_caught || m_dragging)
        return;
    // A touch that caught the content past an end lets it go back.
    m_caught = false;
    const int y = contentOffset().y();
    // Caught at −40 with min 0, the content animates back to 0. m_decelerating is set so the
    // delegate hears did end decelerating afterwards.
    if (clampedOffset(y) != y) {
        m_decelerating = true;
        animateOffset(clampedOffset(y), ScrollAnimationMs, [this] { finishDecelerating(); });
    }
}

void TableView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // A press that pressReached reports as caught, or one that stopped a running offset animation,
    // highlights no row.
    const bool caught = pressReached(event->globalPosition());
    m_pressedRow.reset();
    if (!m_allowsSelection || caught || m_stoppedScroll)
        return;
    // The viewport point plus the offset gives content coordinates, which is what
    // indexPathForRowAtPoint expects.
    const QPoint at = viewport()->mapFromGlobal(event->globalPosition().toPoint()) + contentOffset();
    m_pressedRow = indexPathForRowAtPoint(at);
    if (m_pressedRow) {
        if (TableViewCell* cell = cellForRowAtIndexPath(*m_pressedRow))
            cell->setHighlighted(true);
    }
}

void TableView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_tracking) {
        event->ignore();
        return;
    }
    event->accept();
    const QPointer<TableView> self(this);
    moveReached(event->globalPosition());
    // Gone up or down the table it is no tap, even where no view took the drag.
    if (self && m_pressedRow && DragHandOver::dragAxis(event->globalPosition() - m_pressGlobal) == Qt::Vertical)
        dropPressedRow();
}

void TableView::mouseReleaseEvent(QMouseEvent* event)
{
    // Through the window the touch is over by now (see DragHandOver); a pressed row still waits.
    if (event->button() != Qt::LeftButton || (!m_tracking && !m_pressedRow)) {
        event->ignore();
        return;
    }
    event->accept();
    const QPointer<TableView> self(this);
    releaseReached(event->globalPosition());
    if (!self || !m_pressedRow)
        return;
    const IndexPath pressed = *m_pressedRow;
    // The highlight comes off before selectRowFromTap runs.
    dropPressedRow();
    const QPoint at = viewport()->mapFromGlobal(event->globalPosition().toPoint()) + contentOffset();
    // Only a release over the same row selects it. A press on row 3 released over row 4 selects
    // nothing.
    if (indexPathForRowAtPoint(at) == pressed)
        selectRowFromTap(pressed);
}

void TableView::dropPressedRow()
{
    if (!m_pressedRow)
        return;
    if (TableViewCell* cell = cellForRowAtIndexPath(*m_pressedRow))
        cell->setHighlighted(false);
    m_pressedRow.reset();
}

void TableView::endTouch()
{
    m_tracking = false;
    // A touched cell that was parked during the touch is retired now that the touch is over. One
    // that was not parked is only forgotten.
    if (m_touchedCellParked && m_touchedCell) {
        m_touchedCellParked = false;
        retire(m_touchedCell);
    }
    m_touchedCell = nullptr;
}

void TableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A quick second tap is a tap of its own.
    mousePressEvent(event);
}

void TableView::settleAfterDrag(qreal velocity)
{
    const QPointer<TableView> self(this);
    const int released = contentOffset().y();
    // outside means the content was released past an end. It then springs back and no fling is
    // computed.
    const bool outside = clampedOffset(released) != released;
    // A fling counts only when FlingAxis gives a positive duration. willDecelerate is true for
    // either a spring-back or a fling.
    const bool flings = !outside && FlingAxis(released, velocity, minOffset(), maxOffset(), m_bounces).durationMs() > 0;
    if (TableViewDelegate* delegate = m_delegate.get())
        delegate->scrollViewDidEndDragging(this, outside || flings);
    // The delegate may have moved the content itself.
    if (!self || m_dragging || ViewAnimation::isAnimating(this, kOffsetKey))
        return;
    // The offset is re-read, because the delegate may have moved it.
    const int y = contentOffset().y();
    if (clampedOffset(y) != y) {
        m_decelerating = true;
        animateOffset(clampedOffset(y), ScrollAnimationMs, [this] { finishDecelerating(); });
        return;
    }
    // fling recomputes from the current offset, so it may still decline.
    if (flings && fling(velocity))
        return;
    // Once willDecelerate was reported, did end decelerating still follows even when no motion
    // does, so the pair stays matched.
    if (outside || flings)
        finishDecelerating();
}

bool TableView::fling(qreal velocity)
{
    const FlingAxis axis(contentOffset().y(), velocity, minOffset(), maxOffset(), m_bounces);
    // The duration is rounded up, so a fractional 0.4 ms still runs for 1 ms instead of being
    // dropped.
    const int durationMs = qCeil(axis.durationMs());
    if (durationMs <= 0)
        return false;
    m_decelerating = true;
    ViewAnimation::animate(
        this, kOffsetKey, { durationMs, 0, ViewAnimation::Curve::Linear },
        [this, axis, durationMs](qreal progress) { applyOffset(qRound(axis.positionAt(progress * durationMs))); },
        ViewAnimation::whenFinished([this] {
            // Rows reloaded under the fling may have left it past the new end.
            const int y = contentOffset().y();
            if (clampedOffset(y) != y)
                animateOffset(clampedOffset(y), ScrollAnimationMs, [this] { finishDecelerating(); });
            else
                finishDecelerating();
        }));
    return true;
}

void TableView::finishDecelerating()
{
    // The flag is cleared before the delegate call, so the delegate sees the table at rest.
    m_decelerating = false;
    if (TableViewDelegate* delegate = m_delegate.get())
        delegate->scrollViewDidEndDecelerating(this);
}

void TableView::moveOffsetTo(int y, int ms)
{
    // While decelerating, the new animation also ends with finishDecelerating, so the delegate
    // still hears did end decelerating.
    if (m_decelerating)
        animateOffset(y, ms, [this] { finishDecelerating(); });
    else
        animateOffset(y, ms);
}

void TableView::wheelEvent(QWheelEvent* event)
{
    if (!m_scrollEnabled) {
        event->ignore();
        return;
    }
    event->accept();
    // Touchpads give pixel deltas. Mouse wheels give angles in eighths of a degree, 120 per notch,
    // so one notch moves wheelScrollLines × WheelLinePixels pixels.
    int delta = event->pixelDelta().y();
    if (delta == 0)
        delta = event->angleDelta().y() * QApplication::wheelScrollLines() * WheelLinePixels / 120;
    if (delta == 0)
        return;
    stopOffsetAnimation();
    m_offsetFromCode = false;
    // A positive delta, from the wheel turned up, lowers the offset. The value is clamped, so the
    // wheel never bounces.
    applyOffset(clampedOffset(contentOffset().y() - delta));
}

// Scroll indicator ---------------------------------------------------------------------------------

void TableView::setShowsVerticalScrollIndicator(bool shows)
{
    m_showsIndicator = shows;
    // A hide check that is already pending still runs later and only hides the indicator again.
    if (!shows)
        m_indicator->hide();
}

void TableView::touchIndicator()
{
    // No indicator appears when all the content fits in the viewport.
    if (!m_showsIndicator || m_geometry.contentHeight() <= viewportHeight())
        return;
    m_indicator->show();
    m_indicator->raise();
    placeIndicator();
    m_indicatorHideAt = Scheduler::shared().now() + kIndicatorHideMs;
    if (m_indicatorHidePending)
        return;
    // One pending check at a time, put off while the offset keeps changing.
    m_indicatorHidePending = true;
    scheduleIndicatorCheck(kIndicatorHideMs);
}

void TableView::scheduleIndicatorCheck(int ms)
{
    Scheduler::shared().after(ms, this, [this] {
        // While a drag holds the content still, the deadline keeps moving, so the indicator stays
        // up for the whole drag.
        if (m_dragging)
            m_indicatorHideAt = Scheduler::shared().now() + kIndicatorHideMs;
        const qint64 left = m_indicatorHideAt - Scheduler::shared().now();
        if (left > 0) {
            // The check waits out the remaining time. With a deadline at 1000 checked at 700, it
            // checks again 300 ms later.
            scheduleIndicatorCheck(int(left));
            return;
        }
        m_indicatorHidePending = false;
        m_indicator->hide();
    });
}

void TableView::placeIndicator()
{
    if (!m_indicator->isVisible())
        return;
    const int height = viewportHeight();
    // A minimum of 1 keeps the division below from dividing by zero.
    const int content = qMax(1, m_geometry.contentHeight());
    // The bar's length is the viewport's share of the content. With a 500 px viewport and 2000 px
    // of content it is 125; with 10000 it would be 25, which is raised to 36.
    const int barHeight = qBound(kIndicatorMinHeight, height * height / content, height);
    const int range = qMax(1, maxOffset() - minOffset());
    // Offset 750 in a range of 0–1500 gives 0.5, so y = round(0.5 × (500 − 125)) = 188.
    const qreal progress = qBound(0.0, qreal(contentOffset().y() - minOffset()) / range, 1.0);
    const int y = qRound(progress * (height - barHeight));
    // The indicator sits 2 px in from the viewport's right edge.
    m_indicator->setGeometry(viewportWidth() - kIndicatorWidth - 2, y, kIndicatorWidth, barHeight);
}
