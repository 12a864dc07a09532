/*
 * Watches its view through an event filter and never consumes an event. A left press starts
 * tracking and schedules a check after MinimumPressDurationMs on the Scheduler. Moving beyond the
 * drag distance before then cancels it, and a release or hide finishes it. Parented to its view,
 * so it goes with it.
 */
#include "LongPressRecognizer.h"

#include "platform/Scheduler.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

LongPressRecognizer::LongPressRecognizer(QWidget* view)
    : QObject(view)
    , m_view(view)
{
    view->installEventFilter(this);
}

bool LongPressRecognizer::innerRecogniserTakes(const QPointF& position) const
{
    // Walks from the deepest child under the point up to, but not including, the view; childAt
    // gives null when the point hits the view itself, so the loop does not run then.
    for (QWidget* inner = m_view->childAt(position.toPoint()); inner && inner != m_view;
         inner = inner->parentWidget()) {
        if (inner->findChild<LongPressRecognizer*>(QString(), Qt::FindDirectChildrenOnly))
            return true;
    }
    return false;
}

bool LongPressRecognizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A second press while one is tracked is ignored, as are presses that an inner recogniser
        // takes.
        if (mouse->button() != Qt::LeftButton || m_tracking || innerRecogniserTakes(mouse->position()))
            return false;
        m_tracking = true;
        m_began = false;
        m_pressAt = mouse->globalPosition();
        // A check left from an earlier press, released and pressed again within the delay, sees a
        // different number and does nothing.
        const quint64 press = ++m_press;
        Scheduler::shared().after(MinimumPressDurationMs, this, [this, press] {
            if (!m_tracking || m_began || press != m_press)
                return;
            m_began = true;
            Q_EMIT began();
        });
        return false;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Movement counts only before began(); once begun, the press stays begun until release or
        // hide.
        if (m_tracking && !m_began
            && (mouse->globalPosition() - m_pressAt).manhattanLength() > QApplication::startDragDistance())
            m_tracking = false;
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            finish();
        return false;
    case QEvent::Hide:
        // Hiding ends a begun press, so every began() still gets its ended().
        finish();
        return false;
    default:
        return false;
    }
}

void LongPressRecognizer::finish()
{
    m_tracking = false;
    if (!m_began)
        return;
    m_began = false;
    Q_EMIT ended();
}
