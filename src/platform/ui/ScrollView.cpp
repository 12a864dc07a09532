/*
 * Implements a draggable scroll view on a QAbstractScrollArea whose scroll bars only hold the
 * offset. Every offset change, whether from a drag, an animation, the wheel or setContentOffset,
 * ends in applyOffset. applyOffset syncs the bars, moves the content widget to minus the offset
 * and tells the delegate. Touches arrive through the DragHandOver::Scroller calls in the order
 * touchBegan, dragBegan, dragMoved, then dragEnded or touchEnded, and dragEnded picks either a
 * settling animation to restingOffset() or a fling. All offset animations share one key, and a
 * generation counter lets a stopped settling's completion tell itself apart from the current one.
 */
#include "ScrollView.h"

#include "ViewAnimation.h"
#include "platform/Scheduler.h"

#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtMath>

#include <cmath>

namespace {

// Animated moves, settlings and flings all run under this key, so stopping it stops whichever of
// them runs.
constexpr const char* kOffsetKey = "contentOffset";

// One axis of a drag: past either end, half the excess when bouncing, none otherwise.
int dragAxis(int wanted, int maximum, bool bounces)
{
    // Integer halving truncates toward zero: with bounces, wanted -41 gives -20 and wanted max +
    // 40 gives max + 20; without bounces both stop at the edge.
    if (wanted < 0)
        return bounces ? wanted / 2 : 0;
    if (wanted > maximum)
        return bounces ? maximum + (wanted - maximum) / 2 : maximum;
    return wanted;
}

// One axis of a release: on the nearest page when paging, always within the content.
int restAxis(int offset, int maximum, int page, bool paging)
{
    // Rounds to the nearest page: offset 500 with page 320 gives round(1.5625) = 2, so 640, which
    // is then clamped to the maximum.
    if (paging && page > 0)
        offset = int(std::lround(double(offset) / page)) * page;
    return qBound(0, offset, maximum);
}

} // namespace

ScrollView::ScrollView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    // Clear, like the phone's scroll view: what lies under it shows where there is no content.
    viewport()->setAutoFillBackground(false);
    // A wheel notch moves free content as far as it moves a table's.
    horizontalScrollBar()->setSingleStep(WheelLinePixels);
    verticalScrollBar()->setSingleStep(WheelLinePixels);
    // placeContent sizes and places this widget from the offset, so it must exist before that
    // first call.
    m_content = new QWidget(viewport());
    m_content->setObjectName(QStringLiteral("scrollContent"));
    placeContent();
    DragHandOver::install();
}

void ScrollView::addSubview(QWidget* view)
{
    view->setParent(m_content);
    view->show();
}

void ScrollView::setContentSize(const QSize& size)
{
    m_contentSize = size;
    syncScrollBars();
    placeContent();
}

void ScrollView::setContentOffset(const QPoint& offset, bool animated)
{
    stopOffsetAnimation();
    // Moved under the finger: the drag goes on from the new place, as the phone's does, rather than
    // snapping back to where the finger's way from the press would put it.
    if (m_tracking && !animated)
        m_pressOffset += offset - m_offset;
    if (animated)
        animateOffset(offset, ScrollAnimationMs, false);
    else
        applyOffset(offset);
}

void ScrollView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    // With these cleared, mouse moves and releases are ignored and dragMoved returns early, so a
    // drag in progress stops where it is.
    if (!enabled)
        m_pressed = m_tracking = m_dragging = false;
}

QSize ScrollView::boundsSize() const
{
    // The viewport only takes its size once the view is shown; this is right from the start.
    return contentsRect().size();
}

QPoint ScrollView::maxOffset() const
{
    const QSize bounds = boundsSize();
    // Never negative: content of 320 x 1000 in a 320 x 480 view gives (0, 520), and content
    // smaller than the view gives 0.
    return QPoint(qMax(0, m_contentSize.width() - bounds.width()), qMax(0, m_contentSize.height() - bounds.height()));
}

bool ScrollView::scrollsHorizontally() const
{
    // Strictly larger: content of exactly the view's size does not scroll along that axis.
    return m_contentSize.width() > boundsSize().width();
}

bool ScrollView::scrollsVertically() const
{
    return m_contentSize.height() > boundsSize().height();
}

QPoint ScrollView::draggedOffset(const QPoint& delta) const
{
    const QPoint maximum = maxOffset();
    // An axis that does not scroll keeps its current value instead of following the finger.
    QPoint offset = m_offset;
    if (scrollsHorizontally())
        offset.setX(dragAxis(m_pressOffset.x() - delta.x(), maximum.x(), m_bounces));
    if (scrollsVertically())
        offset.setY(dragAxis(m_pressOffset.y() - delta.y(), maximum.y(), m_bounces));
    return offset;
}

QPoint ScrollView::restingOffset() const
{
    const QPoint maximum = maxOffset();
    const QSize page = boundsSize();
    return QPoint(restAxis(m_offset.x(), maximum.x(), page.width(), m_pagingEnabled),
                  restAxis(m_offset.y(), maximum.y(), page.height(), m_pagingEnabled));
}

void ScrollView::applyOffset(const QPoint& offset)
{
    // Taken before the assignment so the delegate hears only real changes; the bars and the
    // content are resynced either way.
    const bool moved = offset != m_offset;
    m_offset = offset;
    syncScrollBars();
    placeContent();
    if (moved) {
        if (ScrollViewDelegate* delegate = m_delegate.get())
            delegate->scrollViewDidScroll(this);
    }
}

void ScrollView::syncScrollBars()
{
    const QPoint maximum = maxOffset();
    const QSize bounds = boundsSize();
    // setRange and setValue below call scrollContentsBy, and this flag keeps the bars' values from
    // being fed back into applyOffset.
    m_syncing = true;
    QScrollBar* horizontal = horizontalScrollBar();
    // The range is widened to hold the offset, because a scroll bar clamps its value to its range:
    // at offset y = -20 the vertical range is [-20, max].
    horizontal->setRange(qMin(0, m_offset.x()), qMax(maximum.x(), m_offset.x()));
    horizontal->setPageStep(bounds.width());
    horizontal->setValue(m_offset.x());
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(qMin(0, m_offset.y()), qMax(maximum.y(), m_offset.y()));
    vertical->setPageStep(bounds.height());
    vertical->setValue(m_offset.y());
    m_syncing = false;
}

void ScrollView::placeContent()
{
    const QSize bounds = boundsSize();
    // At least the view's size, so content smaller than the view still fills it.
    m_content->setGeometry(-m_offset.x(), -m_offset.y(), qMax(m_contentSize.width(), bounds.width()),
                           qMax(m_contentSize.height(), bounds.height()));
}

void ScrollView::scrollContentsBy(int, int)
{
    if (m_syncing)
        return;
    // The bars moved some other way (the wheel, or a range that shrank under the offset).
    applyOffset(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
}

void ScrollView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new size changes maxOffset and the page steps, so the bars and the content are redone.
    syncScrollBars();
    placeContent();
}

void ScrollView::animateOffset(const QPoint& to, int durationMs, bool settling)
{
    const QPoint from = m_offset;
    ViewAnimation::Options options;
    options.durationMs = durationMs;
    options.curve = settling ? ViewAnimation::Curve::EaseOut : ViewAnimation::Curve::EaseInOut;
    ViewAnimation::animate(
        this, kOffsetKey, options,
        [this, from, to](qreal t) {
            // Interpolates from the offset at the start to the target by t, rounded to whole
            // points.
            const QPointF at = QPointF(from) + QPointF(to - from) * t;
            applyOffset(at.toPoint());
        },
        settling ? settlingCompletion() : ViewAnimation::Completion());
}

std::optional<std::pair<FlingAxis, FlingAxis>> ScrollView::flingFor(const QPointF& velocity) const
{
    const QPoint maximum = maxOffset();
    const FlingAxis x(m_offset.x(), scrollsHorizontally() ? velocity.x() : 0.0, 0, maximum.x(), m_bounces);
    const FlingAxis y(m_offset.y(), scrollsVertically() ? velocity.y() : 0.0, 0, maximum.y(), m_bounces);
    // Gives nothing when neither axis would move, so the release ends without a fling.
    if (x.durationMs() <= 0 && y.durationMs() <= 0)
        return std::nullopt;
    return std::make_pair(x, y);
}

void ScrollView::fling(const std::pair<FlingAxis, FlingAxis>& axes)
{
    // The animation lasts as long as the slower axis, rounded up to whole milliseconds.
    const int durationMs = qCeil(qMax(axes.first.durationMs(), axes.second.durationMs()));
    ViewAnimation::animate(
        this, kOffsetKey, { durationMs, 0, ViewAnimation::Curve::Linear },
        [this, axes, durationMs](qreal progress) {
            // Maps progress back to milliseconds so that each axis follows its own FlingAxis path.
            const double ms = progress * durationMs;
            applyOffset(QPoint(qRound(axes.first.positionAt(ms)), qRound(axes.second.positionAt(ms))));
        },
        settlingCompletion());
}

std::function<void(bool)> ScrollView::settlingCompletion()
{
    m_decelerating = true;
    // Each settling takes a fresh number. A later settling or stopOffsetAnimation bumps it, so a
    // completion that arrives for an older settling returns without clearing m_decelerating or
    // telling the delegate.
    const quint64 generation = ++m_settleGeneration;
    return [self = QPointer<ScrollView>(this), generation](bool finished) {
        if (!self || self->m_settleGeneration != generation)
            return;
        self->m_decelerating = false;
        if (finished) {
            if (ScrollViewDelegate* delegate = self->m_delegate.get())
                delegate->scrollViewDidEndDecelerating(self);
        }
    };
}

void ScrollView::stopOffsetAnimation()
{
    // Bumped before stopping, so the stopped settling's completion, if it is called, sees a stale
    // generation.
    ++m_settleGeneration;
    m_decelerating = false;
    ViewAnimation::stop(this, kOffsetKey);
}

bool ScrollView::canDragAlong(Qt::Orientation axis) const
{
    return m_scrollEnabled && (axis == Qt::Horizontal ? scrollsHorizontally() : scrollsVertically());
}

bool ScrollView::touchBegan(const QPointF& global)
{
    if (!m_scrollEnabled)
        return false;
    // The delegate may destroy the view or turn scrolling off, so both are checked after the call.
    const QPointer<ScrollView> self(this);
    if (ScrollViewDelegate* delegate = m_delegate.get())
        delegate->scrollViewWillBeginTouch(this);
    if (!self || !m_scrollEnabled)
        return false;
    // Only content on its way after a drag is caught; an offset animated in code just stops.
    const bool moving = m_decelerating;
    stopOffsetAnimation();
    m_tracking = true;
    m_dragging = false;
    m_caught = moving;
    m_pressGlobal = global.toPoint();
    m_pressOffset = m_offset;
    m_velocity.start(global, Scheduler::shared().now());
    // True only when the touch caught content that was settling or flinging.
    return moving;
}

void ScrollView::dragBegan(const QPointF& global)
{
    m_dragging = true;
    const QPointer<ScrollView> self(this);
    if (ScrollViewDelegate* delegate = m_delegate.get())
        delegate->scrollViewWillBeginDragging(this);
    if (self && m_dragging) // the delegate may have turned scrolling off
        dragMoved(global);
}

void ScrollView::dragMoved(const QPointF& global)
{
    if (!m_dragging)
        return;
    m_velocity.add(global, Scheduler::shared().now());
    // The delta is measured from the press, and draggedOffset starts from m_pressOffset, so each
    // move recomputes the whole drag rather than adding up steps.
    applyOffset(draggedOffset(global.toPoint() - m_pressGlobal));
}

void ScrollView::dragEnded(const QPointF& global)
{
    m_tracking = false;
    const QPointer<ScrollView> self(this);
    if (ScrollViewDelegate* delegate = m_delegate.get())
        delegate->scrollViewDidEndTouch(this);
    if (!self || !m_dragging)
        return;
    m_dragging = false;
    const qint64 now = Scheduler::shared().now();
    m_velocity.add(global, now);
    const QPoint rest = restingOffset();
    // With paging off, content let go at y = -30 rests at 0, so it settles. With paging on and a
    // page of 480, y = 300 rests at 480.
    const bool settles = rest != m_offset;
    // Pages keep their settling; free content keeps the finger's speed, the other way from it.
    std::optional<std::pair<FlingAxis, FlingAxis>> flings;
    // Negated because the content moves against the finger: a finger moving down lowers the
    // offset.
    if (!settles && !m_pagingEnabled)
        flings = flingFor(-m_velocity.velocity(now));
    if (ScrollViewDelegate* delegate = m_delegate.get())
        delegate->scrollViewDidEndDragging(this, settles || flings);
    // The delegate may have started a new drag, an animation or an animated move, and that then
    // wins over the settling.
    if (!self || m_dragging || m_decelerating || ViewAnimation::isAnimating(this, kOffsetKey))
        return;
    if (settles)
        animateOffset(rest, DecelerationMs, true);
    else if (flings)
        fling(*flings);
}

void ScrollView::touchEnded(bool)
{
    m_tracking = false;
    const QPointer<ScrollView> self(this);
    if (ScrollViewDelegate* delegate = m_delegate.get())
        delegate->scrollViewDidEndTouch(this);
    // Only a touch that caught moving content and never dragged goes on from here; a drag is
    // handled by dragEnded.
    if (!self || !m_caught || m_dragging)
        return;
    // Content a touch stopped on its way still goes to rest on a page, or back inside.
    m_caught = false;
    const QPoint rest = restingOffset();
    if (rest != m_offset)
        animateOffset(rest, DecelerationMs, true);
}

void ScrollView::mousePressEvent(QMouseEvent* event)
{
    // An ignored event goes on to the parent widget.
    if (!m_scrollEnabled || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    m_pressed = true;
    pressReached(event->globalPosition());
}

void ScrollView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    event->accept();
    moveReached(event->globalPosition());
}

void ScrollView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    m_pressed = false;
    releaseReached(event->globalPosition());
}

void ScrollView::wheelEvent(QWheelEvent* event)
{
    // A wheel has no pages to settle on; it scrolls free content only.
    if (!m_scrollEnabled || m_pagingEnabled) {
        event->ignore();
        return;
    }
    // Moves the scroll bars, which clamp to their range, and the result comes back through
    // scrollContentsBy.
    QAbstractScrollArea::wheelEvent(event);
}
