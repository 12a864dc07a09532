/*
 * Paints the speed gauge in a single paintEvent. The painter is moved to the centre, saved, and
 * turned by pi / 4, and then ticks are laid at steps of kTick. The labels and the needle each
 * restore that centred state and save it again before turning to their own angles. angleForSpeed
 * turns kilobytes into a needle angle in whole ticks, and the setters only store a value and ask
 * for a repaint.
 */
#include "SpeedView.h"

#include "platform/ui/SystemFont.h"
#include "platform/ui/ViewFrame.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// Sixty gaps of pi / 40 make 3·pi / 2, the 270-degree arc.
constexpr double kTick = kPi / 40;
constexpr int kTickCount = 61;
// Ticks 0, 10, … 60 are major: seven of them, one for each label.
constexpr int kTicksPerSegment = 10;
constexpr double kFullScale = 2048;
const QColor kHubColor(255, 138, 1);
constexpr int kLabelFontSize = 10;
constexpr QSizeF kLabelMaxSize(40, 20);

struct Segment
{
    double lower;
    double width;
};
// Each spans the same angle, ten ticks, whatever its width in kilobytes.
constexpr std::array<Segment, 6> kSegments {
    { { 0, 64 }, { 64, 64 }, { 128, 128 }, { 256, 256 }, { 512, 512 }, { 1024, 1024 } }
};

// Where a label stands, from its size (w, h) and the label distance s: rotated by `rotation`, it fills
// the rectangle (x, y, w, h) with x = xW * w + xS * s and y = yH * h + yS * s, just outside its major
// tick.
struct Label
{
    const char* text;
    double rotation;
    double xW, xS, yH, yS;
};
// In the order of the major ticks, from the "0KB" end clockwise.
constexpr std::array<Label, 7> kLabels { {
    { "0KB", kPi / 4, -0.5, 0, 0, 1 },
    { "64KB", 0, -1, -1, -0.5, 0 },
    { "128KB", -kPi / 4, -0.5, 0, -1, -1 },
    { "256KB", 0, -0.5, 0, -1, -1 },
    { "512KB", kPi / 4, -0.5, 0, -1, -1 },
    { "1MB", 0, 0, 1, -0.5, 0 },
    { "2MB", -kPi / 4, -0.5, 0, 0, 1 },
} };

double toDegrees(double radians)
{
    return radians * 180.0 / kPi;
}

} // namespace

SpeedView::SpeedView(QWidget* parent)
    : QWidget(parent)
{ }

SpeedView::SpeedView(const QRectF& frame, QWidget* parent)
    : QWidget(parent)
{
    ViewFrame::setFrame(this, frame);
}

double SpeedView::angleForSpeed(double kilobytes)
{
    // Nothing transferred, or no number at all, rests the needle on "0KB".
    if (!(kilobytes > 0))
        return kPi / 4;
    if (kilobytes >= kFullScale)
        return 7 * kPi / 4;
    // Walks down from the top segment to the first one whose lower bound is not above the value;
    // segment 0's bound of 0 always stops it, since the value is positive here.
    std::size_t k = kSegments.size() - 1;
    while (kilobytes < kSegments[k].lower)
        --k;
    // For 300 KB: k = 3 (from 256, width 256), ticks = trunc(44 × 10 / 256) = 1, so the angle is
    // pi / 4 × 4 + pi / 40, one tick past the "256KB" mark.
    const double ticks = std::trunc((kilobytes - kSegments[k].lower) * kTicksPerSegment / kSegments[k].width);
    return kPi / 4 * double(k + 1) + ticks * kTick;
}

void SpeedView::setSpeed(double kilobytes)
{
    m_speed = kilobytes;
    setPointerAngle(angleForSpeed(kilobytes));
}

void SpeedView::setPointerAngle(double radians)
{
    m_pointerAngle = radians;
    update();
}

void SpeedView::setPadding(double padding)
{
    m_padding = padding;
    update();
}

void SpeedView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

int SpeedView::tickRadius() const
{
    // Unset padding falls back to the default here without storing it; paintEvent stores it.
    const double padding = m_padding > 0 ? m_padding : DefaultPadding;
    // A gauge 300 wide with padding 50 starts its ticks at radius 100.
    return int(std::trunc(ViewFrame::frame(this).width() / 2 - padding));
}

void SpeedView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_backgroundColor.isValid())
        painter.fillRect(rect(), m_backgroundColor);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);

    // The middle of the bounds; a frame between pixels keeps its fraction.
    const QRectF frame = ViewFrame::frame(this);
    // The frame's offset from the integer geometry keeps a fractional position, and half the size
    // then lands on the centre.
    painter.translate(frame.topLeft() - QPointF(geometry().topLeft()) + QPointF(frame.width() / 2, frame.height() / 2));
    // This save is the centred, unturned state that drawText and drawPointer go back to.
    painter.save();
    painter.rotate(toDegrees(kPi / 4));

    // Storing the default means padding() reads 50 after the first painting.
    if (m_padding <= 0)
        m_padding = DefaultPadding;
    const int r = tickRadius();
    for (int i = 0; i < kTickCount; ++i) {
        // A major tick is 4 wide and 10 long, starting 4 inside the radius; a minor one is 2 by 6
        // at the radius.
        if (i % kTicksPerSegment == 0)
            painter.fillRect(QRectF(-2, r - 4, 4, 10), Qt::white);
        else
            painter.fillRect(QRectF(-1, r, 2, 6), Qt::white);
        painter.rotate(toDegrees(kTick));
    }

    drawAllText(painter, r);
    if (m_pointerAngle <= 0)
        m_pointerAngle = kPi / 4;
    drawPointer(painter, r);
    // Matches the last save, made by drawPointer, leaving the painter as it was made.
    painter.restore();
}

void SpeedView::drawAllText(QPainter& painter, int space) const
{
    const QFont font = SystemFont::ofSize(kLabelFontSize);
    // Labels stand 10 beyond the tick radius.
    const double s = space + 10;
    for (const Label& label : kLabels) {
        const QString text = QString::fromLatin1(label.text);
        const QSizeF size = sizeWithFont(font, kLabelMaxSize, text);
        // For "64KB", turned by 0, the box is at x = −w − s and y = −h / 2: left of the centre,
        // centred on the horizontal major tick.
        drawText(painter, label.rotation, text, label.xW * size.width() + label.xS * s,
                 label.yH * size.height() + label.yS * s, size);
    }
}

void SpeedView::drawText(QPainter& painter, double rotateAngle, const QString& content, double posX, double posY,
                         const QSizeF& realSize) const
{
    // Going back to the centred state first keeps the label turns from adding up; it relies on the
    // save made in paintEvent.
    painter.restore();
    painter.save();
    painter.rotate(toDegrees(rotateAngle));
    painter.setFont(SystemFont::ofSize(kLabelFontSize));
    painter.setPen(Qt::white);
    painter.drawText(QRectF(QPointF(posX, posY), realSize), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, content);
}

void SpeedView::drawPointer(QPainter& painter, int space) const
{
    painter.restore();
    painter.save();
    painter.rotate(toDegrees(m_pointerAngle));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The needle points along the turned +y axis, space − 20 long with a base 10 wide.
    painter.drawPolygon(QPolygonF({ QPointF(-5, 0), QPointF(0, space - 20), QPointF(5, 0) }));

    // The hub is an orange disc 20 across with a white outline and a white dot 10 across in its
    // middle.
    const QRectF hub(-10, -10, 20, 20);
    painter.setBrush(kHubColor);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawEllipse(hub);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(-5, -5, 10, 10));
}

QSizeF SpeedView::sizeWithFont(const QFont& font, const QSizeF& maxSize, const QString& content)
{
    const QRectF box(QPointF(0, 0), maxSize);
    // Wrapped within 40 × 20 and cut to that size, so a long label cannot grow past it.
    return QFontMetricsF(font)
        .boundingRect(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, content)
        .size()
        .boundedTo(maxSize);
}
