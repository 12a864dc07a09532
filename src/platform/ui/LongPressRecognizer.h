#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

class QWidget;

// Reports a long press on a view: began() once a left press has been held for MinimumPressDurationMs
// (on the Scheduler) without moving further than a drag's start distance, ended() when it is let go.
// Every began() is followed by one ended(), also when the view is hidden while still held.
//
// It swallows nothing: the press goes on to the view and, when the view leaves it, to its parents, so
// a scroll view under the view still drags (and a drag that starts first means no long press). Of the
// long-press recognisers on a view and on the views around it, the innermost under the press takes
// it; the outer ones stay quiet.
class LongPressRecognizer final : public QObject
{
    Q_OBJECT
public:
    static constexpr int MinimumPressDurationMs = 500;

    explicit LongPressRecognizer(QWidget* view);

    QWidget* view() const { return m_view; }
    // Between began() and ended().
    bool hasBegun() const { return m_began; }

Q_SIGNALS:
    void began();
    void ended();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether a recogniser of a view between the pressed one and ours takes the press.
    bool innerRecogniserTakes(const QPointF& position) const;
    void finish();

    QPointer<QWidget> m_view;
    bool m_tracking = false;
    bool m_began = false;
    QPointF m_pressAt;
    // Tells the press a pending began() belongs to from a later one.
    quint64 m_press = 0;
};
