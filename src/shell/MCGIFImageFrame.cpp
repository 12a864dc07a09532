#include "MCGIFImageFrame.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Walks a GIF file's blocks, bounds-checked: every read past the end fails the walk.
class GifBlocks final
{
public:
    explicit GifBlocks(const QByteArray& data)
        : m_data(data)
    { }

    bool atEnd() const { return m_at >= m_data.size(); }
    bool byte(int& value)
    {
        if (atEnd())
            return false;
        value = quint8(m_data.at(m_at++));
        return true;
    }
    bool skip(qsizetype count)
    {
        if (count < 0 || m_data.size() - m_at < count)
            return false;
        m_at += count;
        return true;
    }
    bool peek(qsizetype offset, int& value) const
    {
        if (offset < 0 || m_data.size() - m_at <= offset)
            return false;
        value = quint8(m_data.at(m_at + offset));
        return true;
    }
    // Data sub-blocks: a length byte, that many bytes, again, until a length of 0.
    bool skipSubBlocks()
    {
        int length = 0;
        while (byte(length)) {
            if (length == 0)
                return true;
            if (!skip(length))
                return false;
        }
        return false;
    }
    // A colour table follows a block whose flags have the top bit set: 3 × 2^(size + 1) bytes.
    bool skipColourTable(int flags) { return (flags & 0x80) == 0 || skip(3 * (1 << ((flags & 0x07) + 1))); }

private:
    const QByteArray& m_data;
    qsizetype m_at = 0;
};

constexpr int kExtension = 0x21;
constexpr int kGraphicControl = 0xF9;
constexpr int kImage = 0x2C;

// The delay of each image of a GIF file, in hundredths of a second as stored in the graphic control
// block before it; 0 for an image without one. Read by walking the file's blocks, as the image reader
// reports a stored 0 or 1 as a tenth of a second. Stops at the first block it cannot read.
QList<int> storedDelays(const QByteArray& data)
{
    QList<int> delays;
    if (!data.startsWith("GIF87a") && !data.startsWith("GIF89a"))
        return delays;
    GifBlocks blocks(data);
    int screenFlags = 0;
    // Signature and version, then the screen's width, height, flags, background and aspect.
    if (!blocks.skip(10) || !blocks.byte(screenFlags) || !blocks.skip(2) || !blocks.skipColourTable(screenFlags))
        return delays;
    int pending = 0;
    int introducer = 0;
    while (blocks.byte(introducer)) {
        if (introducer == kExtension) {
            int label = 0;
            if (!blocks.byte(label))
                break;
            int size = 0;
            int low = 0;
            int high = 0;
            // Block size 4: flags, delay (little-endian), transparent index.
            if (label == kGraphicControl && blocks.peek(0, size) && size >= 4 && blocks.peek(2, low)
                && blocks.peek(3, high))
                pending = low | (high << 8);
            if (!blocks.skipSubBlocks())
                break;
        } else if (introducer == kImage) {
            delays << pending;
            pending = 0;
            int imageFlags = 0;
            // Left, top, width, height, flags; the colour table; the code size; the data.
            if (!blocks.skip(8) || !blocks.byte(imageFlags) || !blocks.skipColourTable(imageFlags) || !blocks.skip(1)
                || !blocks.skipSubBlocks())
                break;
        } else {
            break; // the trailer (0x3B), or no block at all: nothing more to read
        }
    }
    return delays;
}

} // namespace

MCGIFImageFrame::MCGIFImageFrame(const QImage& image, double duration)
    : m_image(image)
    , m_duration(duration)
{ }

QList<MCGIFImageFrame> MCGIFImageFrame::framesOfData(const QByteArray& data, qreal devicePixelRatio)
{
    QList<MCGIFImageFrame> frames;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const bool gif = reader.format() == "gif";
    const QList<int> delays = gif ? storedDelays(data) : QList<int>();
    QImage picture;
    while (reader.read(&picture)) {
        picture.setDevicePixelRatio(devicePixelRatio);
        const qsizetype index = frames.size();
        const double stored = index < delays.size() ? delays.at(index) / 100.0 : 0.0;
        frames << MCGIFImageFrame(picture, qMax(stored, MinimumDuration));
        // Other formats give one picture here (a file of several sizes is no animation).
        if (!gif)
            break;
    }
    return frames;
}
