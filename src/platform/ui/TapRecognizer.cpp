/*
 * Taps are recognised in one of two modes. In the default mode the filter sits on the view alone
 * and consumes the left presses it counts, together with their releases. In the other mode it
 * watches every widget in the application and consumes nothing. Both modes share m_pressed and
 * m_pressAt. A tap is an accepted left press followed by a left release no farther than
 * startDragDistance, measured as a Manhattan distance.
 */
#include "TapRecognizer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

TapRecognizer::TapRecognizer(QWidget* view)
    : QObject(view)
    , m_view(view)
{
    // m_cancels starts true, so only the view's own events are filtered. As a child of the view,
    // the recognizer is destroyed along with it.
    view->installEventFilter(this);
}

void TapRecognizer::setCancelsTouchesInView(bool cancels)
{
    if (cancels == m_cancels)
        return;
    m_cancels = cancels;
    // Switching modes forgets a press seen in the other mode, so that press can never complete a
    // tap.
    m_pressed = false;
    if (cancels) {
        qApp->removeEventFilter(this);
        m_view->installEventFilter(this);
    } else {
        // Presses on subviews go to them first and may never reach the view: watch them all.
        m_view->removeEventFilter(this);
        qApp->installEventFilter(this);
    }
}

bool TapRecognizer::isDrag(const QMouseEvent* event) const
{
    // The distance is the Manhattan length: a press at (0,0) and a release at (6,5) give 11, which
    // exceeds a start distance of 10.
    return (event->globalPosition() - m_pressAt).manhattanLength() > QApplication::startDragDistance();
}

bool TapRecognizer::eventFilter(QObject* watched, QEvent* event)
{
    // Once the view is gone, every event passes through untouched.
    if (!m_view)
        return false;
    if (m_cancels)
        return filterOwnView(watched, event);
    watchSubviews(watched, event);
    return false;
}

bool TapRecognizer::filterOwnView(QObject* watched, QEvent* event)
{
    if (watched != m_view)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a press that counts is consumed. A right-button press, or one refused by
        // m_shouldReceive, still reaches the view.
        m_pressed = mouse->button() == Qt::LeftButton && (!m_shouldReceive || m_shouldReceive(m_view));
        m_pressAt = mouse->globalPosition();
        return m_pressed;
    }
    if (event->type() == QEvent::MouseButtonRelease && m_pressed) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_pressed = false;
        // A release outside the view's rect, or one after a drag, emits nothing. It is still
        // consumed, because its press was consumed.
        if (mouse->button() == Qt::LeftButton && m_view->rect().contains(mouse->position().toPoint()) && !isDrag(mouse))
            Q_EMIT tapped();
        return true;
    }
    return false;
}

void TapRecognizer::watchSubviews(QObject* watched, QEvent* event)
{
    // The window system's window sees each event before the widgets do.
    if (!watched->isWidgetType())
        return;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A press a subview ignores is handed on to its parents as copies of the same press.
        if (m_pressSeen && mouse->timestamp() == m_lastPressTime && mouse->globalPosition() == m_pressAt)
            return;
        m_pressSeen = true;
        m_lastPressTime = mouse->timestamp();
        auto* pressed = static_cast<QWidget*>(watched);
        // A press outside the view, or on a widget that m_shouldReceive refuses, clears m_pressed,
        // so a later release cannot tap.
        m_pressed = mouse->button() == Qt::LeftButton && (pressed == m_view || m_view->isAncestorOf(pressed))
            && (!m_shouldReceive || m_shouldReceive(pressed));
        m_pressAt = mouse->globalPosition();
        return;
    }
    case QEvent::MouseMove:
        // Once a move goes past the drag distance, the press is cancelled for good, even if the
        // pointer comes back before release.
        if (m_pressed && isDrag(static_cast<QMouseEvent*>(event)))
            m_pressed = false;
        return;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return;
        const bool tap = m_pressed && !isDrag(mouse);
        m_pressed = false;
        // The release ends the press, so the next press is never mistaken for a copy of this one.
        m_pressSeen = false;
        if (tap)
            Q_EMIT tapped();
        return;
    }
    default:
        return;
    }
}
