/*
 * Animates two translucent white waves over a theme-orange fill. A repeating timer advances the
 * phase on each tick. Every tick, the construction and each resize rebuild both wave paths and
 * then request a repaint. paintEvent only draws the cached paths, so painting never computes
 * geometry.
 */
#include "WelcomeView.h"

#include "app/BaseViewController.h"
#include "platform/Scheduler.h"

#include <QPainter>

#include <cmath>
#include <numbers>

WelcomeView::WelcomeView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(frame);
    redrawWaves();
    m_displayLink = new RepeatingTimer(
        FrameMs, [this] { displayLinkDidFire(); }, this);
    m_displayLink->start();
}

void WelcomeView::stop()
{
    m_displayLink->stop();
}

void WelcomeView::displayLinkDidFire()
{
    m_phase += m_waveSpeed;
    redrawWaves();
}

void WelcomeView::redrawWaves()
{
    m_firstWave = wavePath(false);
    m_secondWave = wavePath(true);
    update();
}

QPainterPath WelcomeView::wavePath(bool cosine) const
{
    const double w = width();
    const double baseline = height() / 2.0;
    QPainterPath path;
    // With zero width there is nothing to trace, and returning early also keeps the angle formula
    // below from dividing by zero.
    if (w <= 0)
        return path;
    const auto top = [&](double x) {
        // The width spans one full 360-degree cycle, and the phase is subtracted so the crest
        // drifts right as the phase grows. For example, with width 360 and phase 90, x = 90 gives
        // 0 degrees and sin 0 = 0, so the top sits on the baseline.
        const double radians = (x * 360.0 / w - m_phase) * std::numbers::pi / 180.0;
        return m_waveAmplitude * (cosine ? std::cos(radians) : std::sin(radians)) + baseline;
    };
    path.moveTo(0, top(0));
    for (double x = 1; x <= w; x += 1)
        path.lineTo(x, top(x));
    // Dropping to the bottom corners closes the shape under the curve, so the fill covers
    // everything below the wave.
    path.lineTo(w, height());
    path.lineTo(0, height());
    path.closeSubpath();
    return path;
}

void WelcomeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    redrawWaves();
}

void WelcomeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), BaseViewController::themeOrange());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setOpacity(0.1);
    painter.setBrush(Qt::white);
    painter.drawPath(m_firstWave);
    painter.drawPath(m_secondWave);
}
