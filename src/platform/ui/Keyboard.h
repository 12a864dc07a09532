#pragma once

#include "TextField.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class QWidget;

// The keyboard stand-in of one window. It knows which text field edits (the first responder) and, as a
// phone keyboard would, posts on the NotificationCenter:
// - editing begins: WillShowNotification, then WillChangeFrameNotification;
// - editing moves from one field to another: the same two again, with the same frame;
// - editing ends with no field next: WillHideNotification, then WillChangeFrameNotification.
// Each object is a QVariantMap {"endFrame": QRect, "duration": 0.25}: the band's frame in window
// coordinates, (0, H − 216, W, 216) when shown and (0, H, W, 216) when hidden, and the seconds its
// slide takes. Forms size themselves by it.
//
// On a Window, the editing field's input view fills the band and its accessory view sits on top of
// it, on the Keyboard overlay layer. Only those views take clicks: without an input view the band draws
// nothing and clicks reach the screen below. Nothing on the layer takes focus, so the accessory's
// buttons and a picker keep the field editing.
class Keyboard final : public QObject
{
    Q_OBJECT
public:
    static constexpr int Height = 216;
    static constexpr double AnimationDuration = 0.25;

    static inline const QString WillShowNotification = QStringLiteral("KeyboardWillShowNotification");
    static inline const QString WillHideNotification = QStringLiteral("KeyboardWillHideNotification");
    static inline const QString WillChangeFrameNotification = QStringLiteral("KeyboardWillChangeFrameNotification");
    static inline const QString EndFrameKey = QStringLiteral("endFrame");
    static inline const QString DurationKey = QStringLiteral("duration");

    // The keyboard of the window that shows view, made on first use; null for a null view.
    static Keyboard* of(QWidget* view);
    // The same without making one.
    static Keyboard* existing(const QWidget* view);

    TextField* firstResponder() const { return m_field; }
    bool isShown() const { return !m_field.isNull(); }
    // The band's frame while shown, and while hidden, in window coordinates.
    QRect shownFrame() const;
    QRect hiddenFrame() const;
    // Where the shown band begins, with field's accessory bar on top of it, as a y in view's
    // coordinates: what of view lies above stays in sight while field edits.
    int coveredFrom(const QWidget* view, const TextField* field) const;

private:
    friend class TextField;

    explicit Keyboard(QWidget* window);

    // Editing moves to field (from whichever field edited).
    void begin(TextField* field);
    // Editing of field ends, with no field next.
    void end(TextField* field);
    // A field that edits is going away: no delegate is told.
    void forget(TextField* field);
    // The editing field changed its input or accessory view.
    void reloadViews(TextField* field);

    void installViews(TextField* field);
    void removeViews(TextField* field);
    void layoutViews();
    void post(bool shown);

    QWidget* m_window;
    QPointer<TextField> m_field;
    QPointer<QWidget> m_layer;
    QPointer<QWidget> m_shownInput;
    QPointer<QWidget> m_shownAccessory;
};
