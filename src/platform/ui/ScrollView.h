#pragma once

#include "DragHandOver.h"
#include "Fling.h"
#include "ScrollViewDelegate.h"
#include "platform/WeakDelegate.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QSize>

#include <functional>
#include <optional>
#include <utility>

// The phone's scroll view: content larger than the view, moved by dragging with the mouse.
//
// Subviews go into contentView() in content coordinates. The content offset is the scroll bars'
// values, so ViewFrame::screenX/Y of a subview give its place as laid out; the bars themselves are
// never shown. While content is pulled past an edge the bars' ranges widen to hold the offset.
//
// A drag moves the content with the finger on the axes along which it is larger than the view; past
// an edge it moves at half speed when the view bounces and stops at the edge when it does not. On
// release, a paging view settles on the page (a view's width or height) nearest to where the content
// was let go, and content pulled past an edge comes back, both in an animation on the Scheduler;
// other content let go faster than FlingAxis::MinimumVelocity flings on, slowing as the phone's does,
// and springs back should it run past an edge. A press stops content that is still settling or
// flinging, and that touch is no tap on a subview. A drag that starts on a subview (a table, a field,
// a button) is the innermost scrolling view's that moves along the drag's main axis, and the subview
// gets a cancel (see DragHandOver); presses that reach the scroll view itself move only it.
class ScrollView final : public QAbstractScrollArea, public DragHandOver::Scroller
{
    Q_OBJECT
public:
    // How long content takes to settle after a release, and an animated setContentOffset.
    static constexpr int DecelerationMs = 300;
    static constexpr int ScrollAnimationMs = 300;
    // What one line of a mouse wheel moves free content, as in a table.
    static constexpr int WheelLinePixels = 20;

    explicit ScrollView(QWidget* parent = nullptr);

    // Holds the scrolled subviews; at least as large as the view, so subviews of content smaller than
    // the view still show.
    QWidget* contentView() const { return m_content; }
    // Puts the view into contentView(), its geometry read in content coordinates.
    void addSubview(QWidget* view);

    // Exactly as set: screens tell a pager from a list by its content width.
    QSize contentSize() const { return m_contentSize; }
    void setContentSize(const QSize& size);

    QPoint contentOffset() const { return m_offset; }
    // Stops a drag's settling or an earlier animated move; animated, the content slides there and the
    // delegate hears scrollViewDidScroll on the way (not scrollViewDidEndDecelerating). Set during a
    // drag, the drag carries on from the new offset.
    void setContentOffset(const QPoint& offset, bool animated = false);

    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    // When off, drags and the wheel leave the content alone; setContentOffset still moves it.
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }

    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }

    ScrollViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate.reset(delegate); }

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QSize boundsSize() const;
    QPoint maxOffset() const;
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;
    // Where a drag that began at m_pressOffset and has moved by delta puts the content.
    QPoint draggedOffset(const QPoint& delta) const;
    // Where released content comes to rest.
    QPoint restingOffset() const;

    // Moves the content and tells the delegate, leaving any animation running (it is the caller).
    void applyOffset(const QPoint& offset);
    void syncScrollBars();
    void placeContent();
    void animateOffset(const QPoint& to, int durationMs, bool settling);
    // Both axes of a fling with the finger's speed (points per ms, the content's way); nothing when
    // the content would not move.
    std::optional<std::pair<FlingAxis, FlingAxis>> flingFor(const QPointF& velocity) const;
    void fling(const std::pair<FlingAxis, FlingAxis>& axes);
    // Ends a settling or a fling: the delegate hears that the content rests, unless it was stopped.
    std::function<void(bool)> settlingCompletion();
    void stopOffsetAnimation();

    // The finger, as DragHandOver hands it over.
    QWidget* scrollerWidget() override { return this; }
    bool canDragAlong(Qt::Orientation axis) const override;
    bool touchBegan(const QPointF& global) override;
    void dragBegan(const QPointF& global) override;
    void dragMoved(const QPointF& global) override;
    void dragEnded(const QPointF& global) override;
    void touchEnded(bool taken) override;

    QWidget* m_content = nullptr;
    QSize m_contentSize;
    QPoint m_offset;
    bool m_pagingEnabled = false;
    bool m_scrollEnabled = true;
    bool m_bounces = true;

    // A press reached the view itself and waits for its release.
    bool m_pressed = false;
    bool m_tracking = false;
    bool m_dragging = false;
    bool m_decelerating = false;
    // The touch stopped the content on its way.
    bool m_caught = false;
    DragVelocity m_velocity;
    // Tells the completion of a settling that was stopped from one that ended.
    quint64 m_settleGeneration = 0;
    QPoint m_pressGlobal;
    QPoint m_pressOffset;
    bool m_syncing = false;

    WeakDelegate<ScrollViewDelegate> m_delegate;
};
