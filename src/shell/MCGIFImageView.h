#pragma once

#include "MCGIFImageFrame.h"
#include "platform/ui/ImageView.h"

#include <QByteArray>
#include <QList>

class RepeatingTimer;

// Plays an animated GIF, frame after frame, each for the time stored with it, from the last frame back
// to the first for as long as it plays. Time runs on the Scheduler.
//
// Two states: still (no frames, not animating: any picture set the ordinary way) and playing (two or
// more frames, animating, the next frame's time pending).
class MCGIFImageView final : public ImageView
{
    Q_OBJECT
public:
    explicit MCGIFImageView(QWidget* parent = nullptr);

    // Plays the bytes of an animated GIF; shows anything else the image reader can read as a still
    // picture, and nothing for bytes it cannot. No bytes: nothing changes.
    void setData(const QByteArray& data);
    // The next frame, and the time until the one after; only while animating.
    void showNextImage();
    // A still picture: playback stops at once.
    void setImage(const QImage& image) override;
    void setImageNamed(const QString& name) override;
    // Cancels the pending frame change.
    void resetTimer();
    // Off stops a playing view where it is; on plays again from the next frame. With fewer than two
    // frames it is only remembered.
    void setAnimating(bool animating);
    bool animating() const { return m_animating; }

    QList<MCGIFImageFrame> imageFrameArray() const { return m_imageFrameArray; }
    // -1 before the first frame.
    int currentImageIndex() const { return m_currentImageIndex; }
    // A one-shot timer: each frame sets when it fires next, and it is paused again when it has fired.
    // Null until the first frame.
    RepeatingTimer* timer() const { return m_timer; }

private:
    void stopPlaying();

    QList<MCGIFImageFrame> m_imageFrameArray;
    int m_currentImageIndex = -1;
    bool m_animating = false;
    RepeatingTimer* m_timer = nullptr;
};
