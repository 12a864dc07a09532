#pragma once

#include <QPointF>
#include <QPointer>

#include <optional>

class QWidget;

// Which view a finger's drag belongs to when views that scroll hold each other and controls: a table
// on a page of a pager, a field, a switch or a button in a table row.
//
// Every press that reaches a window is seen here before any widget gets it. The scrolling views
// around the pressed widget, innermost first, hear the touch begin; should one of them still be
// moving (flinging or settling), it stops where it is and the whole touch is theirs: no widget gets
// the press, so it is no tap. Otherwise the press goes to the widget as usual, and so do the moves
// while the finger stays within the slop (QApplication::startDragDistance()). Once it leaves the
// slop, the drag goes to the innermost of those views that can move along the drag's main axis
// (horizontal when |dx| > |dy|): that view hears the moves and the release from then on and no widget
// hears the moves; the pressed widget gets a release far outside itself at once, which every control
// takes as a cancel (no toggle, no click, no editing, no tap, no long press). When none of the views
// can move that way, the pressed widget keeps the drag.
//
// A press sent straight to a scrolling view rather than through its window (tests) is handed here by
// the view itself, with the view as the pressed widget.
class DragHandOver final
{
public:
    // A view that scrolls under the finger (TableView, ScrollView).
    class Scroller
    {
    public:
        virtual ~Scroller() = default;

    protected:
        friend class DragHandOver;

        virtual QWidget* scrollerWidget() = 0;
        virtual bool canDragAlong(Qt::Orientation axis) const = 0;
        // The finger went down on the view or inside it: it stops moving and remembers where the drag
        // would start. True when it was moving.
        virtual bool touchBegan(const QPointF& global) = 0;
        // The drag is the view's from here on.
        virtual void dragBegan(const QPointF& global) = 0;
        virtual void dragMoved(const QPointF& global) = 0;
        virtual void dragEnded(const QPointF& global) = 0;
        // The touch is over for a view that did not drag: the finger let go, or another view took the
        // drag (taken), which leaves no tap on this one either.
        virtual void touchEnded(bool taken) = 0;

        // For the view's own mouse handlers. A press that reached the view: true when it stopped the
        // view (or a view around it) moving, so that it is no tap.
        bool pressReached(const QPointF& global);
        // Moves and releases that reached the view; they only count for a press sent straight to it.
        void moveReached(const QPointF& global);
        void releaseReached(const QPointF& global);
    };

    // Watches the application's windows from now on (once; the scrolling views call it).
    static void install();

    // Past the slop: the drag's main axis; nothing while the finger is within it.
    static std::optional<Qt::Orientation> dragAxis(const QPointF& moved);

private:
    class Watcher;

    static Scroller* scroller(QWidget* widget);
    // Each returns true when no widget is to hear the event.
    static bool press(QWidget* target, const QPointF& global, bool direct);
    static bool move(const QPointF& global);
    static bool release(const QPointF& global);
    // A release far outside the widget.
    static void cancelPress(QWidget* target);
};
