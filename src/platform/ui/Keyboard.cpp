/*
 * Keeps one Keyboard per window, found as a direct child of that window, and moves editing between
 * text fields. begin and end hand over m_field, tell the old and new fields through editingEnded
 * and editingBegan, and post the show or hide notifications. While a field edits, its input and
 * accessory views are reparented onto a KeyboardLayer on a Window's overlay and laid out in the
 * band at the bottom. They go back to the field when editing leaves it. Each resize of the layer
 * reruns the layout, so the band follows the window's size.
 */
#include "Keyboard.h"

#include "TextField.h"
#include "Window.h"
#include "platform/NotificationCenter.h"

#include <QRegion>
#include <QVariantMap>
#include <QWidget>

namespace {

const QString kLayerName = QStringLiteral("keyboardLayer");

// Holds the editing field's views. Masked to them, so the rest of the window takes its clicks.
class KeyboardLayer final : public QWidget
{
public:
    explicit KeyboardLayer(std::function<void()> relayout)
        : m_relayout(std::move(relayout))
    {
        setObjectName(kLayerName);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    // Called on every resize of the layer, so the input view and the accessory bar keep to the
    // bottom of a window that changes size.
    void resizeEvent(QResizeEvent*) override { m_relayout(); }

private:
    std::function<void()> m_relayout;
};

// Nothing on the keyboard layer may take the focus from the field that edits.
void refuseFocus(QWidget* view)
{
    // Covers the view and every descendant, so clicking an accessory's button or a picker inside
    // the input view leaves the focus on the editing field.
    view->setFocusPolicy(Qt::NoFocus);
    for (QWidget* child : view->findChildren<QWidget*>())
        child->setFocusPolicy(Qt::NoFocus);
}

} // namespace

Keyboard::Keyboard(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    setObjectName(QStringLiteral("keyboard"));
}

// Reuses the window's keyboard if there is one, otherwise makes one parented to the window itself,
// which is where existing() looks for it later.
Keyboard* Keyboard::of(QWidget* view)
{
    if (!view)
        return nullptr;
    if (Keyboard* keyboard = existing(view))
        return keyboard;
    return new Keyboard(view->window());
}

Keyboard* Keyboard::existing(const QWidget* view)
{
    if (!view)
        return nullptr;
    return view->window()->findChild<Keyboard*>(QString(), Qt::FindDirectChildrenOnly);
}

QRect Keyboard::shownFrame() const
{
    // For a 320 by 480 window this gives (0, 264, 320, 216).
    return QRect(0, m_window->height() - Height, m_window->width(), Height);
}

int Keyboard::coveredFrom(const QWidget* view, const TextField* field) const
{
    int top = shownFrame().top();
    if (const QWidget* bar = field ? field->inputAccessoryView() : nullptr)
        top -= bar->height();
    // Example: window height 480 puts the band's top at 264, a 44-high accessory bar lifts it to
    // 220, and a view whose top sits at window y 100 gets 120.
    return top - view->mapTo(view->window(), QPoint(0, 0)).y();
}

QRect Keyboard::hiddenFrame() const
{
    return QRect(0, m_window->height(), m_window->width(), Height);
}

void Keyboard::begin(TextField* field)
{
    const QPointer<TextField> previous = m_field;
    if (previous == field)
        return;
    // Set first: the focus change below asks each field whether it is the one that edits.
    m_field = field;
    if (previous) {
        removeViews(previous);
        previous->editingEnded();
    }
    // editingEnded on the previous field may itself call begin or end; if that moved m_field
    // elsewhere, that call has done the rest, including posting.
    if (m_field != field)
        return;
    // Focuses the field only when it lacks the focus, so a call made while the field already holds
    // it causes no further focus change.
    if (m_window->focusWidget() != field)
        field->setFocus(Qt::OtherFocusReason);
    field->editingBegan();
    // A delegate may have moved editing on meanwhile; the move posted its own notifications.
    if (m_field != field)
        return;
    installViews(field);
    // Also posted when editing only moves from one field to another, so listeners see show and
    // frame change again with the same frame.
    post(true);
}

void Keyboard::end(TextField* field)
{
    if (!field || m_field != field)
        return;
    m_field = nullptr;
    removeViews(field);
    if (m_window->focusWidget() == field)
        field->clearFocus();
    field->editingEnded();
    // editingEnded may have started editing in another field; its begin has already posted show,
    // so no hide may follow.
    if (m_field)
        return;
    post(false);
}

// Unlike end, neither touches the focus nor calls editingEnded.
void Keyboard::forget(TextField* field)
{
    if (!field || m_field != field)
        return;
    m_field = nullptr;
    removeViews(field);
    // A window that is closing has nobody left to tell.
    if (m_window->isVisible())
        post(false);
}

void Keyboard::reloadViews(TextField* field)
{
    if (!field || m_field != field)
        return;
    // Removing first returns the previously shown views, which may no longer be the field's,
    // before the current ones are fetched.
    removeViews(field);
    installViews(field);
}

void Keyboard::installViews(TextField* field)
{
    auto* window = qobject_cast<Window*>(m_window);
    // Only a Window has overlay layers; elsewhere no views are shown, though notifications are
    // still posted.
    if (!window)
        return;
    m_shownInput = field->inputView();
    m_shownAccessory = field->inputAccessoryView();
    if (!m_shownInput && !m_shownAccessory) {
        // With nothing to show the layer is hidden, so clicks reach the screen below.
        if (m_layer)
            m_layer->hide();
        return;
    }
    if (!m_layer) {
        // Made once per keyboard and kept; between uses it is only hidden.
        m_layer = new KeyboardLayer([this] { layoutViews(); });
        window->addOverlayLayer(m_layer, Window::OverlayLevel::Keyboard);
    }
    for (QWidget* view : { m_shownInput.data(), m_shownAccessory.data() }) {
        if (!view)
            continue;
        view->setParent(m_layer);
        refuseFocus(view);
        view->show();
    }
    layoutViews();
    m_layer->show();
    window->raiseOverlayLayers();
}

void Keyboard::removeViews(TextField* field)
{
    // Back to the field that owns them, out of sight.
    for (QWidget* view : { m_shownInput.data(), m_shownAccessory.data() }) {
        if (!view)
            continue;
        view->hide();
        view->setParent(field);
    }
    m_shownInput = nullptr;
    m_shownAccessory = nullptr;
    if (m_layer)
        m_layer->hide();
}

void Keyboard::layoutViews()
{
    if (!m_layer)
        return;
    const QRect band = shownFrame();
    QRegion taken;
    if (m_shownInput) {
        m_shownInput->setGeometry(band);
        taken += band;
    }
    if (m_shownAccessory) {
        // The accessory keeps the height it was given.
        const int height = m_shownAccessory->height();
        // Example: on a 320 by 480 window with a 44-high accessory, the band starts at 264 and the
        // bar gets (0, 220, 320, 44).
        const QRect bar(0, band.top() - height, band.width(), height);
        m_shownAccessory->setGeometry(bar);
        taken += bar;
    }
    // Left unset when empty: an empty region clears a widget's mask, which would let the whole
    // layer take clicks.
    if (!taken.isEmpty())
        m_layer->setMask(taken);
}

void Keyboard::post(bool shown)
{
    // The hidden frame goes with hide, so listeners can slide content back down to the window's
    // bottom edge.
    const QVariantMap info { { EndFrameKey, shown ? shownFrame() : hiddenFrame() },
                             { DurationKey, AnimationDuration } };
    NotificationCenter::shared().post(shown ? WillShowNotification : WillHideNotification, info);
    // Always follows the show or hide notification, with the same info.
    NotificationCenter::shared().post(WillChangeFrameNotification, info);
}
