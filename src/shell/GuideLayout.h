#pragma once

#include <QRectF>
#include <QSize>
#include <QSizeF>

class QWidget;

// Where the guide's parts go. Each panel is drawn for a 320 × 568 screen; on the device every x and
// width grows by W/320 and every y and height by H/568, W × H being the screen. The few offsets the
// drawing keeps as they are ("fixed") are added unscaled by the callers.
//
// Every part is a subview of its panel, though the drawing places some parts on others (a router on
// its scene, the waves on the router): a widget clips its subviews, and several parts reach past the
// part they sit on (the waves above the router, the last panel's router above its scene, the flying
// users beside theirs). inside() turns a frame on another part into the panel's coordinates, so each
// part still stands where the drawing puts it and shows whole.
class GuideLayout final
{
public:
    static constexpr qreal ReferenceWidth = 320;
    static constexpr qreal ReferenceHeight = 568;

    explicit GuideLayout(const QSize& screen);

    qreal x(qreal referenceX) const { return referenceX * m_scaleX; }
    qreal y(qreal referenceY) const { return referenceY * m_scaleY; }
    QSizeF size(qreal referenceWidth, qreal referenceHeight) const;
    QRectF rect(qreal referenceX, qreal referenceY, qreal referenceWidth, qreal referenceHeight) const;
    // Centred across the panel, at a top already in device units.
    QRectF centred(qreal top, const QSizeF& size) const;

    // A frame given on another part of the same panel, in the panel's coordinates.
    static QRectF inside(const QWidget* part, const QRectF& frame);

private:
    qreal m_screenWidth;
    qreal m_scaleX;
    qreal m_scaleY;
};
