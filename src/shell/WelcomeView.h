#pragma once

#include <QPainterPath>
#include <QRect>
#include <QWidget>

class ImageView;
class RepeatingTimer;

// A theme orange view with two water waves rolling along its middle: two white shapes at one tenth
// opacity, whose tops are a sine and a cosine across the width, shifted by a phase that grows by
// waveSpeed degrees at every frame (a 16 ms tick standing in for the display's refresh) until stop().
class WelcomeView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FrameMs = 16;

    explicit WelcomeView(const QRect& frame, QWidget* parent = nullptr);

    double waveSpeed() const { return m_waveSpeed; }
    void setWaveSpeed(double degreesPerFrame) { m_waveSpeed = degreesPerFrame; }
    double waveAmplitude() const { return m_waveAmplitude; }
    void setWaveAmplitude(double amplitude) { m_waveAmplitude = amplitude; }
    // Degrees the waves have moved.
    double phase() const { return m_phase; }
    // A place for a picture over the waves; nothing fills it, so it stays null.
    ImageView* fish() const { return m_fish; }

    void stop();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void displayLinkDidFire();
    void redrawWaves();
    // The wave's top from x = 0 to the width in steps of one point, closed along the bottom edge.
    QPainterPath wavePath(bool cosine) const;

    double m_waveSpeed = 2;
    double m_waveAmplitude = 9;
    double m_phase = 0;
    QPainterPath m_firstWave;
    QPainterPath m_secondWave;
    RepeatingTimer* m_displayLink = nullptr;
    ImageView* m_fish = nullptr;
};
