#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>

class QMouseEvent;
class QWidget;

// Reports a tap on a view: a left press and release without a drag. The view itself needs no class of
// its own for that.
//
// By default only presses on the view itself count, and the recogniser keeps them (its subviews still
// get their own). With cancelsTouchesInView off it watches the view and every subview it has now or
// later, reports the tap before the release reaches its target, and swallows nothing: buttons still get
// their clicks and a tap on a text field still moves editing there. As the release is still on its way
// then, a handler frees no widget at once (deleteLater).
class TapRecognizer final : public QObject
{
    Q_OBJECT
public:
    explicit TapRecognizer(QWidget* view);

    void setCancelsTouchesInView(bool cancels);
    bool cancelsTouchesInView() const { return m_cancels; }
    // Asked with the widget under each press; a press it refuses is no tap.
    void setShouldReceiveTouch(std::function<bool(QWidget*)> filter) { m_shouldReceive = std::move(filter); }

Q_SIGNALS:
    void tapped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool filterOwnView(QObject* watched, QEvent* event);
    void watchSubviews(QObject* watched, QEvent* event);
    bool isDrag(const QMouseEvent* event) const;

    QPointer<QWidget> m_view;
    bool m_cancels = true;
    bool m_pressed = false;
    QPointF m_pressAt;
    // The last press seen, so that its copies handed up to parents count once.
    bool m_pressSeen = false;
    quint64 m_lastPressTime = 0;
    std::function<bool(QWidget*)> m_shouldReceive;
};
