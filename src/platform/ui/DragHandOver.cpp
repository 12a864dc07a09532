#include "DragHandOver.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QList>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

// The one finger.
struct Touch
{
    bool active = false;
    // Pressed straight on a view rather than through its window.
    bool direct = false;
    // It stopped a moving view: no widget hears any of it.
    bool caught = false;
    // Past the slop, whether or not a view took the drag.
    bool decided = false;
    QPointer<QWidget> target;
    // The scrolling views around the target, innermost first.
    QList<QPointer<QWidget>> chain;
    QPointer<QWidget> owner;
    QPointF pressGlobal;
    QPointF lastGlobal;
};

Touch& touch()
{
    static Touch current;
    return current;
}

QWidget* topLevelOf(const QWindow* window)
{
    const QList<QWidget*> tops = QApplication::topLevelWidgets();
    for (QWidget* top : tops) {
        if (top->windowHandle() == window)
            return top;
    }
    return nullptr;
}

// The scrolling view's own surface, where its presses land: nothing of it to cancel.
bool isScrollSurface(QWidget* widget)
{
    if (dynamic_cast<DragHandOver::Scroller*>(widget))
        return true;
    const auto* area = qobject_cast<QAbstractScrollArea*>(widget->parentWidget());
    return area && area->viewport() == widget && dynamic_cast<const DragHandOver::Scroller*>(area);
}

} // namespace

class DragHandOver::Watcher final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease
            && type != QEvent::MouseButtonDblClick)
            return false;
        // The window hears each event once, before it picks the widget.
        if (!watched->isWindowType())
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        switch (type) {
        case QEvent::MouseButtonPress: {
            if (mouse->button() != Qt::LeftButton || mouse->buttons() != Qt::LeftButton
                || QApplication::activePopupWidget())
                return false;
            QWidget* top = topLevelOf(static_cast<QWindow*>(watched));
            if (!top)
                return false;
            QWidget* target = top->childAt(mouse->position().toPoint());
            return DragHandOver::press(target ? target : top, mouse->globalPosition(), false);
        }
        case QEvent::MouseButtonDblClick:
            return touch().active && touch().caught;
        case QEvent::MouseMove:
            if (!(mouse->buttons() & Qt::LeftButton) || touch().direct)
                return false;
            return DragHandOver::move(mouse->globalPosition());
        default:
            if (mouse->button() != Qt::LeftButton || touch().direct)
                return false;
            return DragHandOver::release(mouse->globalPosition());
        }
    }
};

void DragHandOver::install()
{
    static QPointer<Watcher> watcher;
    if (watcher || !qApp)
        return;
    watcher = new Watcher(qApp);
    qApp->installEventFilter(watcher);
}

std::optional<Qt::Orientation> DragHandOver::dragAxis(const QPointF& moved)
{
    const qreal dx = qAbs(moved.x());
    const qreal dy = qAbs(moved.y());
    if (qMax(dx, dy) < QApplication::startDragDistance())
        return std::nullopt;
    return dx > dy ? Qt::Horizontal : Qt::Vertical;
}

DragHandOver::Scroller* DragHandOver::scroller(QWidget* widget)
{
    return widget ? dynamic_cast<Scroller*>(widget) : nullptr;
}

bool DragHandOver::press(QWidget* target, const QPointF& global, bool direct)
{
    // A touch whose release never came (its window went away) ends here.
    if (touch().active)
        release(touch().lastGlobal);
    Touch& t = touch();
    t = Touch {};
    t.active = true;
    t.direct = direct;
    t.target = target;
    t.pressGlobal = t.lastGlobal = global;
    for (QWidget* widget = target; widget; widget = widget->parentWidget()) {
        if (scroller(widget) && widget->isEnabled())
            t.chain << widget;
        if (widget->isWindow())
            break;
    }
    bool caught = false;
    for (const QPointer<QWidget>& widget : QList(t.chain)) {
        if (Scroller* view = scroller(widget))
            caught = view->touchBegan(global) || caught;
    }
    touch().caught = caught;
    return caught;
}

bool DragHandOver::move(const QPointF& global)
{
    Touch& t = touch();
    if (!t.active)
        return false;
    t.lastGlobal = global;
    if (t.owner) {
        scroller(t.owner)->dragMoved(global);
        return true;
    }
    if (t.decided)
        return t.caught;
    const std::optional<Qt::Orientation> axis = dragAxis(global - t.pressGlobal);
    if (!axis)
        return t.caught;
    t.decided = true;
    for (const QPointer<QWidget>& widget : std::as_const(t.chain)) {
        if (Scroller* view = scroller(widget); view && view->canDragAlong(*axis)) {
            t.owner = widget;
            break;
        }
    }
    if (!t.owner)
        return t.caught;

    // Everyone else lets go first, so that the view taking the drag starts from a clean slate.
    const QPointer<QWidget> owner = t.owner;
    const QList<QPointer<QWidget>> others = t.chain;
    if (!t.caught && t.target && !isScrollSurface(t.target))
        cancelPress(t.target);
    for (const QPointer<QWidget>& widget : others) {
        if (widget && widget != owner)
            scroller(widget)->touchEnded(true);
    }
    if (owner && touch().owner == owner)
        scroller(owner)->dragBegan(global);
    return true;
}

bool DragHandOver::release(const QPointF& global)
{
    if (!touch().active)
        return false;
    // Over before anyone hears of it: what they do then starts afresh.
    const Touch ended = std::exchange(touch(), Touch {});
    if (ended.owner) {
        scroller(ended.owner)->dragEnded(global);
    } else {
        for (const QPointer<QWidget>& widget : ended.chain) {
            if (widget)
                scroller(widget)->touchEnded(false);
        }
    }
    // The widgets pressed have had their cancel and ignore the release; Qt still wants it to end its
    // own record of the press.
    return ended.caught;
}

void DragHandOver::cancelPress(QWidget* target)
{
    const QPointF outside(-100000, -100000);
    QMouseEvent cancel(QEvent::MouseButtonRelease, outside, target->mapTo(target->window(), outside),
                       target->mapToGlobal(outside), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &cancel);
}

bool DragHandOver::Scroller::pressReached(const QPointF& global)
{
    QWidget* self = scrollerWidget();
    const Touch& t = touch();
    // Through the window the touch began before the press got here, and was not caught.
    if (t.active && !t.direct && t.chain.contains(self))
        return false;
    return DragHandOver::press(self, global, true);
}

void DragHandOver::Scroller::moveReached(const QPointF& global)
{
    const Touch& t = touch();
    if (t.active && t.direct && t.target == scrollerWidget())
        DragHandOver::move(global);
}

void DragHandOver::Scroller::releaseReached(const QPointF& global)
{
    const Touch& t = touch();
    if (t.active && t.direct && t.target == scrollerWidget())
        DragHandOver::release(global);
}
