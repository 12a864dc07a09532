#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// One frame of an animated GIF: its picture and how long it stays up, in seconds.
class MCGIFImageFrame final
{
public:
    // Frames shorter than this (a stored delay of 0, or none at all) are raised to it.
    static constexpr double MinimumDuration = 0.01;

    MCGIFImageFrame() = default;
    MCGIFImageFrame(const QImage& image, double duration);

    QImage image() const { return m_image; }
    double duration() const { return m_duration; }

    // Every frame of a GIF file, in file order, each picture given the pixel ratio (a picture of 2 × n
    // pixels is n points wide at ratio 2) and the delay stored for it. Empty for bytes that are not an
    // image; a picture of another format gives one frame. Delays are read from the file itself: the
    // image reader reports a stored 0 or 1 hundredth, and a frame without a delay, as a tenth.
    static QList<MCGIFImageFrame> framesOfData(const QByteArray& data, qreal devicePixelRatio);

private:
    QImage m_image;
    double m_duration = MinimumDuration;
};
