#pragma once

#include <QColor>
#include <QWidget>

// The phone's on/off switch: a pill track and a round knob painted in the middle of its frame (51 × 31
// at its natural size, scaled to fit). A tap flips it, slides the knob over 0.25 s and emits
// valueChanged once; setOn() changes it without a signal. A disabled switch ignores taps.
class Switch final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int SlideMs = 250;

    explicit Switch(QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);

    void setOnTintColor(const QColor& color);
    QColor onTintColor() const { return m_onTint; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void valueChanged(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // 0 with the knob on the left (off), 1 on the right (on).
    qreal knobPosition() const;
    QRectF trackRect() const;

    bool m_on = false;
    bool m_pressed = false;
    QColor m_onTint = QColor(76, 217, 100);
    qreal m_slideFrom = 0.0;
};
