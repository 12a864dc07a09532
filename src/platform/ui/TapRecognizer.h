#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Reports a tap on a view: a left press and release both inside it. The view itself needs no class of
// its own for that.
class TapRecognizer final : public QObject
{
    Q_OBJECT
public:
    explicit TapRecognizer(QWidget* view);

Q_SIGNALS:
    void tapped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_view;
    bool m_pressed = false;
};
