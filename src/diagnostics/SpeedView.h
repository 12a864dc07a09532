#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

class QFont;
class QPainter;

// The speed test's gauge: 61 ticks on a 270-degree arc open at the bottom, the scale labels "0KB" to
// "2MB" and a needle. The scale has six segments of equal angle bounded at 0, 64, 128, 256, 512, 1024
// and 2048 kilobytes; the needle moves in whole ticks, ten per segment.
//
// Angles are in radians, 0 pointing straight down from the centre and growing clockwise. A pointer
// angle or padding of 0 or less counts as unset: the next painting makes it pi / 4 or 50. Setting a
// value only schedules a repaint, so several values given before it paint only the last.
class SpeedView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr double DefaultPadding = 50;

    explicit SpeedView(QWidget* parent = nullptr);
    explicit SpeedView(const QRectF& frame, QWidget* parent = nullptr);

    // The needle's angle for a value in kilobytes.
    static double angleForSpeed(double kilobytes);

    double speed() const { return m_speed; }
    // Stores the value and moves the needle to its angle.
    void setSpeed(double kilobytes);
    double pointerAngle() const { return m_pointerAngle; }
    void setPointerAngle(double radians);
    double padding() const { return m_padding; }
    void setPadding(double padding);

    // The owner's background, painted under the gauge (none until set).
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

    // The radius at which the ticks start, for the current width and padding.
    int tickRadius() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawAllText(QPainter& painter, int space) const;
    void drawPointer(QPainter& painter, int space) const;
    void drawText(QPainter& painter, double rotateAngle, const QString& content, double posX, double posY,
                  const QSizeF& realSize) const;
    static QSizeF sizeWithFont(const QFont& font, const QSizeF& maxSize, const QString& content);

    double m_speed = 0;
    double m_pointerAngle = 0;
    double m_padding = 0;
    QColor m_backgroundColor;
};
