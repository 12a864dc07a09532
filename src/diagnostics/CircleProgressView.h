#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QWidget>

// The ring around the one-key check's score: a track circle with a progress arc over it, set at once
// to a fraction (no animation).
//
// Its geometry follows rules its owner relies on:
// - Both circles have the radius (frame width - progressStrokeWidth) / 2 and their centre at the
//   frame's centre in the superview's coordinates, taken as a point in the view's own coordinates.
//   The ring is therefore displaced from the view's middle by the frame's origin; the one-key check
//   header places the view so that this lands the ring in the middle of the screen.
// - The track path is built only by setProgressTrackColor, with the stroke width in force then; the
//   progress arc is rebuilt by every setProgressValue. setProgressStrokeWidth changes the line width
//   of both and rebuilds neither, so a track built earlier keeps its radius.
// - The arc starts at the top and runs clockwise to fraction x 2 pi - pi / 2; a fraction above 1 runs
//   past the top and looks closed. Fractions below 0 are not meant to be given.
//
// The ring is not clipped to the view: a widget clips its painting to its rectangle, so while the view
// has a superview the ring is painted by a mouse-transparent sibling stacked just above the view,
// covering the ring, which moves, shows and hides with the view. The view's own geometry stays the
// frame it was given.
class CircleProgressView final : public QWidget
{
    Q_OBJECT
public:
    // One of the two painted circles: a path in the view's coordinates stroked with a colour (none
    // until one is set) and a line width.
    struct Layer
    {
        QPainterPath path;
        QColor strokeColor;
        double lineWidth = 1;
    };

    explicit CircleProgressView(QWidget* parent = nullptr);
    explicit CircleProgressView(const QRectF& frame, QWidget* parent = nullptr);
    ~CircleProgressView() override;

    double progressValue() const { return m_progressValue; }
    void setProgressValue(double fraction);
    double progressStrokeWidth() const { return m_progressStrokeWidth; }
    void setProgressStrokeWidth(double width);
    QColor progressColor() const { return m_progressColor; }
    void setProgressColor(const QColor& color);
    QColor progressTrackColor() const { return m_progressTrackColor; }
    void setProgressTrackColor(const QColor& color);

    // What is painted, track below progress.
    const Layer& trackLayer() const { return m_track; }
    const Layer& progressLayer() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    class Surface;

    QPointF ringCenter() const;
    double ringRadius() const;
    // The painted area in the view's coordinates, lines included.
    QRectF ringBounds() const;
    // Where the view's coordinate origin lies in its superview: the exact frame origin, which may sit
    // between pixels.
    QPointF frameOrigin() const;
    void paintRing(QPainter& painter) const;
    // Puts the surface where the ring is, in the view's current superview, above the view.
    void refreshSurface();
    void restackSurface();

    double m_progressValue = 0;
    double m_progressStrokeWidth = 0;
    QColor m_progressColor;
    QColor m_progressTrackColor;
    Layer m_track;
    Layer m_progress;
    QPointer<Surface> m_surface;
};
