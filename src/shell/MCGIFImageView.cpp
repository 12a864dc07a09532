/*
 * Splits GIF bytes into frames and keeps one timer that, each time it fires, pauses itself, shows
 * the next frame and resumes after that frame's duration. setData starts playing, setAnimating
 * pauses and resumes, and either still-picture setter ends playing.
 */
#include "MCGIFImageView.h"

#include "platform/Scheduler.h"

#include <QGuiApplication>

#include <cmath>

namespace {

int milliseconds(double seconds)
{
    // Rounded to the nearest millisecond, so the 0.01 s minimum becomes 10 ms.
    return int(std::lround(seconds * 1000));
}

} // namespace

MCGIFImageView::MCGIFImageView(QWidget* parent)
    : ImageView(parent)
{ }

void MCGIFImageView::setData(const QByteArray& data)
{
    if (data.isEmpty())
        return;
    resetTimer();
    const QList<MCGIFImageFrame> frames = MCGIFImageFrame::framesOfData(data, qApp->devicePixelRatio());
    m_imageFrameArray.clear();
    if (frames.size() < 2) {
        // This is the class's own setImage, so a single frame leaves the view still rather than
        // animating.
        setImage(QImage::fromData(data));
        return;
    }
    m_imageFrameArray = frames;
    // Set to -1 so the first showNextImage shows frame 0.
    m_currentImageIndex = -1;
    m_animating = true;
    showNextImage();
}

void MCGIFImageView::showNextImage()
{
    if (!m_animating || m_imageFrameArray.isEmpty())
        return;
    m_currentImageIndex = (m_currentImageIndex + 1) % int(m_imageFrameArray.size());
    const MCGIFImageFrame& frame = m_imageFrameArray.at(m_currentImageIndex);
    // The plain setter: this class's own would take the view out of playing.
    ImageView::setImage(frame.image());
    // The timer is made once, parented to this view, and reused for every later frame.
    if (!m_timer) {
        m_timer = new RepeatingTimer(
            milliseconds(frame.duration()),
            [this] {
                m_timer->pause();
                showNextImage();
            },
            this);
        m_timer->start();
    }
    m_timer->resumeAfterTimeInterval(milliseconds(frame.duration()));
}

void MCGIFImageView::stopPlaying()
{
    resetTimer();
    m_imageFrameArray.clear();
    m_animating = false;
}

void MCGIFImageView::setImage(const QImage& image)
{
    ImageView::setImage(image);
    stopPlaying();
}

void MCGIFImageView::setImageNamed(const QString& name)
{
    ImageView::setImageNamed(name);
    stopPlaying();
}

void MCGIFImageView::resetTimer()
{
    if (m_timer)
        m_timer->pause();
}

void MCGIFImageView::setAnimating(bool animating)
{
    // Without frames to play, the flag is only stored; a later setData of an animation sets it to
    // true anyway.
    if (m_imageFrameArray.size() < 2) {
        m_animating = animating;
        return;
    }
    if (animating == m_animating)
        return;
    m_animating = animating;
    if (animating)
        showNextImage();
    else
        resetTimer();
}
