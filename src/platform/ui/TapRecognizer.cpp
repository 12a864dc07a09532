#include "TapRecognizer.h"

#include <QMouseEvent>
#include <QWidget>

TapRecognizer::TapRecognizer(QWidget* view)
    : QObject(view)
    , m_view(view)
{
    view->installEventFilter(this);
}

bool TapRecognizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_pressed = mouse->button() == Qt::LeftButton;
        return m_pressed;
    }
    if (event->type() == QEvent::MouseButtonRelease && m_pressed) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_pressed = false;
        if (mouse->button() == Qt::LeftButton && m_view->rect().contains(mouse->position().toPoint()))
            Q_EMIT tapped();
        return true;
    }
    return false;
}
