#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class ImageView;
class QLabel;
class QWidget;
class RepeatingTimer;

// The pieces every guide panel is made of: a white page, pictures, a caption, and the Wi-Fi waves
// that light up one arc more every tick.
class GuideParts final
{
public:
    static constexpr int WaveTickMs = 300;

    // "Guide_1_wifi01" … "Guide_1_wifi04": from a bare dot to three arcs.
    static QStringList waveImages();
    static QColor captionColor();

    static void makeWhitePage(QWidget* panel);
    // A picture on the panel at a frame in the panel's coordinates; a tag when the panel animates it.
    static ImageView* addPicture(QWidget* panel, const QString& imageName, const QRectF& frame,
                                 const QString& objectName, qint64 tag = 0);
    // Grey bold 21-point text, centred in its frame.
    static QLabel* addCaption(QWidget* panel, const QString& text, const QRectF& frame);

    // Shows the next wave picture every WaveTickMs, starting over after the last, for as long as the
    // waves' panel lives (the timer is the panel's); eachTick runs on every tick as well.
    static RepeatingTimer* animateWaves(ImageView* waves, std::function<void()> eachTick = {});
};
