#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

// The speed test's flat progress bar: one filled part, grey until a colour is set, growing from the
// left edge to a fraction of the bar's width at creation.
class ProgressView final : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressView(const QRectF& frame, QWidget* parent = nullptr);

    double progress() const { return m_progress; }
    // The filled part spans progress x currentViewWidth, nothing for 0 or less and never more than the
    // full width, at the bar's current height.
    void setProgress(double progress);
    QColor layerColor() const { return m_layerColor; }
    void setLayerColor(const QColor& color);

    QWidget* progressLayer() const { return m_progressLayer; }
    // The bar's width when it was created: the filled part's full width even after a resize.
    double currentViewWidth() const { return m_currentViewWidth; }

private:
    double m_progress = 0;
    QColor m_layerColor;
    QWidget* m_progressLayer = nullptr;
    double m_currentViewWidth = 0;
};
