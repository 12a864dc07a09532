/*
 * Turning the guard on installs an application-wide event filter, and turning it off or destroying
 * it removes the filter. Each press on a covered widget is dropped, and its button is remembered
 * in m_droppedButtons so that the matching release is dropped too.
 */
#include "platform/ui/TapGuard.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

TapGuard::TapGuard(Covers covers, Keys keys, QObject* parent)
    : QObject(parent)
    , m_covers(std::move(covers))
    , m_keys(keys)
{ }

TapGuard::~TapGuard()
{
    setOn(false);
}

void TapGuard::setOn(bool on)
{
    // Nothing happens when the guard is already in that state or when no application exists, so
    // the destructor is harmless after the application is gone.
    if (on == m_on || !QCoreApplication::instance())
        return;
    m_on = on;
    // Buttons remembered from an earlier on-period are forgotten, so a release that arrives later
    // is not dropped for a press that no longer matters.
    m_droppedButtons = {};
    if (on)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

bool TapGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_on || !watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!m_covers(static_cast<QWidget*>(watched)))
            return false;
        // The button is kept even if `covers` would answer differently at release time, so the
        // press and its release are always dropped together.
        m_droppedButtons |= static_cast<QMouseEvent*>(event)->button();
        return true;
    case QEvent::MouseButtonRelease: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        // A release whose press got through, or that belongs to another button, passes untouched.
        if (!(m_droppedButtons & button))
            return false;
        m_droppedButtons &= ~button;
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return m_keys == Keys::Drop && m_covers(static_cast<QWidget*>(watched));
    default:
        return false;
    }
}
