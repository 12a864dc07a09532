/*
 * Turns one wheel per component; row counts come lazily from the data source, titles and sizes
 * from the delegate, and const readers load through ensureLoaded(), hence the mutable state. A
 * wheel rests on Wheel::selected; while it moves, position() gives a fractional row from the drag
 * or from the snap animation keyed per wheel. Mouse-wheel notches, drags and clicks end in moveTo
 * or moveFrom, whose snap calls settle() when done; settle() tells the delegate only of a user
 * turn that ended on a different row.
 */
#include "PickerView.h"

#include "SystemFont.h"
#include "ViewAnimation.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {
constexpr int kSideMargin = 9;
constexpr int kSpacing = 5;
constexpr int kWheelStep = 120; // one notch of a mouse wheel
const QColor kBandLine(200, 200, 205);

// Each wheel snaps under its own key, so turning one leaves the others' snaps running.
QByteArray snapKey(int component)
{
    return QByteArrayLiteral("snap") + QByteArray::number(component);
}
} // namespace

PickerView::PickerView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    resize(sizeHint());
}

PickerView::~PickerView() = default;

QSize PickerView::sizeHint() const
{
    return QSize(320, 216);
}

void PickerView::setDataSource(PickerViewDataSource* dataSource)
{
    // Clearing m_loaded makes the next reader query the new source instead of keeping the old
    // counts.
    m_dataSource.reset(dataSource);
    m_loaded = false;
    update();
}

void PickerView::setDelegate(PickerViewDelegate* delegate)
{
    m_delegate.reset(delegate);
    update();
}

void PickerView::load(int component, Wheel& wheel) const
{
    PickerViewDataSource* dataSource = m_dataSource.get();
    wheel.rows
        = dataSource ? qMax(0, dataSource->numberOfRowsInComponent(const_cast<PickerView*>(this), component)) : 0;
    // The kept row is clamped into the new count, e.g. row 7 becomes 4 when a reload leaves 5
    // rows, and 0 when none are left.
    wheel.selected = qBound(0, wheel.selected, qMax(0, wheel.rows - 1));
}

void PickerView::ensureLoaded() const
{
    if (m_loaded)
        return;
    // Set before querying, so a data source that reads back from the picker during the load
    // returns early instead of recursing.
    m_loaded = true;
    auto* self = const_cast<PickerView*>(this);
    PickerViewDataSource* dataSource = m_dataSource.get();
    const int count = dataSource ? qMax(0, dataSource->numberOfComponents(self)) : 0;
    while (m_wheels.size() > count) {
        // Wheels beyond the new count lose their snap first, so no animation stays running under a
        // removed wheel's key.
        ViewAnimation::stop(self, snapKey(int(m_wheels.size()) - 1));
        m_wheels.removeLast();
    }
    m_wheels.resize(count);
    for (int c = 0; c < count; ++c) {
        Wheel& wheel = m_wheels[c];
        ViewAnimation::stop(self, snapKey(c));
        wheel.userTurn = false;
        wheel.wheelDelta = 0;
        load(c, wheel);
    }
}

int PickerView::numberOfComponents() const
{
    ensureLoaded();
    return int(m_wheels.size());
}

int PickerView::numberOfRowsInComponent(int component) const
{
    ensureLoaded();
    return component >= 0 && component < m_wheels.size() ? m_wheels.at(component).rows : 0;
}

void PickerView::reloadAllComponents()
{
    m_loaded = false;
    ensureLoaded();
    update();
}

void PickerView::reloadComponent(int component)
{
    ensureLoaded();
    if (component < 0 || component >= m_wheels.size())
        return;
    Wheel& wheel = m_wheels[component];
    ViewAnimation::stop(this, snapKey(component));
    wheel.userTurn = false;
    wheel.wheelDelta = 0;
    // A drag on this wheel is dropped, since its row count may change under it.
    if (m_dragging && m_pressedComponent == component)
        m_dragging = false;
    load(component, wheel);
    update();
}

int PickerView::selectedRowInComponent(int component) const
{
    ensureLoaded();
    if (component < 0 || component >= m_wheels.size() || m_wheels.at(component).rows == 0)
        return -1;
    return m_wheels.at(component).selected;
}

void PickerView::selectRow(int row, int component, bool animated)
{
    ensureLoaded();
    if (component < 0 || component >= m_wheels.size() || m_wheels.at(component).rows == 0)
        return;
    // A selection from code cancels a drag on the same wheel, and moveTo with byUser false clears
    // userTurn, so settle() reports nothing.
    if (m_dragging && m_pressedComponent == component)
        m_dragging = false;
    moveTo(component, row, animated, false);
}

int PickerView::rowHeightForComponent(int component) const
{
    PickerViewDelegate* delegate = m_delegate.get();
    const int height = delegate ? delegate->rowHeight(const_cast<PickerView*>(this), component)
                                : PickerViewDelegate::DefaultRowHeight;
    // At least 1, since drags, clicks and painting divide by the row height.
    return qMax(1, height);
}

QRect PickerView::rectForComponent(int component) const
{
    ensureLoaded();
    const int count = int(m_wheels.size());
    if (component < 0 || component >= count)
        return {};
    PickerViewDelegate* delegate = m_delegate.get();
    // Wheels without a requested width share what the margins and gaps leave, and the whole row is
    // centred: width 320 with 2 wheels gives share (320 − 18 − 5) / 2 = 148 and total 301, so
    // wheel 0 starts at x 9 and wheel 1 at 162.
    const int share = (width() - 2 * kSideMargin - kSpacing * (count - 1)) / count;
    QList<int> widths;
    int total = kSpacing * (count - 1);
    for (int c = 0; c < count; ++c) {
        const int asked = delegate ? delegate->widthForComponent(const_cast<PickerView*>(this), c) : 0;
        widths << (asked > 0 ? asked : share);
        total += widths.last();
    }
    int x = (width() - total) / 2;
    for (int c = 0; c < component; ++c)
        x += widths.at(c) + kSpacing;
    return QRect(x, 0, widths.at(component), height());
}

int PickerView::componentAt(const QPoint& point) const
{
    for (int c = 0; c < numberOfComponents(); ++c) {
        if (rectForComponent(c).contains(point))
            return c;
    }
    return -1;
}

qreal PickerView::position(int component) const
{
    const Wheel& wheel = m_wheels.at(component);
    if (m_dragging && m_pressedComponent == component)
        return m_dragPosition;
    // During a snap the animation's progress t blends from snapFrom to selected, e.g. from 2.4 to
    // 3 at t = 0.5 gives 2.7.
    if (const std::optional<qreal> snapped = ViewAnimation::currentValue(this, snapKey(component)))
        return wheel.snapFrom + (wheel.selected - wheel.snapFrom) * *snapped;
    return wheel.selected;
}

void PickerView::beginUserTurn(int component)
{
    Wheel& wheel = m_wheels[component];
    // Only the first move of a turn records the start row, so several notches, or a drag after a
    // click, still compare against where the turn began.
    if (!wheel.userTurn) {
        wheel.userTurn = true;
        wheel.turnStartRow = wheel.selected;
    }
}

void PickerView::moveTo(int component, int row, bool animated, bool byUser)
{
    moveFrom(component, position(component), row, animated, byUser);
}

void PickerView::moveFrom(int component, qreal from, int row, bool animated, bool byUser)
{
    Wheel& wheel = m_wheels[component];
    if (byUser)
        beginUserTurn(component);
    else
        wheel.userTurn = false;
    // The target is clamped into the wheel's rows, e.g. row −2 becomes 0 and row 9 of 5 becomes 4.
    wheel.selected = qBound(0, row, wheel.rows - 1);
    // Without animation, or when already on the row, the wheel lands and settles at once, so a
    // user turn is reported immediately; the + 1 keeps qFuzzyCompare usable when both values are
    // 0.
    if (!animated || qFuzzyCompare(from + 1.0, wheel.selected + 1.0)) {
        ViewAnimation::stop(this, snapKey(component));
        update();
        settle(component);
        return;
    }
    wheel.snapFrom = from;
    // Each frame only repaints: position() reads the snap from the clock when painted.
    ViewAnimation::animate(
        this, snapKey(component), { SnapMs, 0, ViewAnimation::Curve::EaseOutCubic }, [this](qreal) { update(); },
        ViewAnimation::whenFinished([this, component] { settle(component); }));
}

void PickerView::settle(int component)
{
    update();
    // A reload may have shrunk the list since the snap began, so the index is checked first.
    if (component >= m_wheels.size())
        return;
    Wheel& wheel = m_wheels[component];
    if (!wheel.userTurn)
        return;
    wheel.userTurn = false;
    // A turn that came back to its starting row, e.g. down two and up two, is not reported.
    if (wheel.selected == wheel.turnStartRow)
        return;
    if (PickerViewDelegate* delegate = m_delegate.get())
        delegate->didSelectRow(this, wheel.selected, component);
}

void PickerView::mousePressEvent(QMouseEvent* event)
{
    // Every button is accepted so presses stop here; only the left one starts tracking.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_pressedComponent = componentAt(event->position().toPoint());
    m_pressAt = event->position().toPoint();
    m_dragging = false;
}

void PickerView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    const int c = m_pressedComponent;
    if (c < 0 || c >= m_wheels.size() || m_wheels.at(c).rows == 0)
        return;
    const int dy = event->position().toPoint().y() - m_pressAt.y();
    if (!m_dragging) {
        // Nothing moves until the pointer has travelled the platform's drag distance; a shorter
        // press ends as a click on release.
        if (std::abs(dy) < QApplication::startDragDistance())
            return;
        // The wheel is caught where it is, even in the middle of a snap.
        m_dragStart = position(c);
        ViewAnimation::stop(this, snapKey(c));
        beginUserTurn(c);
        m_dragging = true;
    }
    const qreal rows = m_wheels.at(c).rows;
    // Dragging down moves toward earlier rows: 64 px down with rows of 32, starting from row 5,
    // gives 3, kept within 0…rows − 1.
    m_dragPosition = qBound<qreal>(0.0, m_dragStart - qreal(dy) / rowHeightForComponent(c), rows - 1);
    update();
}

void PickerView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const int c = m_pressedComponent;
    m_pressedComponent = -1;
    if (event->button() != Qt::LeftButton || c < 0 || c >= m_wheels.size() || m_wheels.at(c).rows == 0) {
        m_dragging = false;
        return;
    }
    if (m_dragging) {
        const int dy = event->position().toPoint().y() - m_pressAt.y();
        // The drag position is recomputed from the release point, then the wheel snaps from there
        // to the nearest row, e.g. from 3.4 to 3.
        m_dragPosition
            = qBound<qreal>(0.0, m_dragStart - qreal(dy) / rowHeightForComponent(c), m_wheels.at(c).rows - 1);
        m_dragging = false;
        moveFrom(c, m_dragPosition, int(std::lround(m_dragPosition)), true, true);
        return;
    }
    // A click turns the clicked row into the band.
    const qreal offset = qreal(event->position().y() - height() / 2.0) / rowHeightForComponent(c);
    // The click's distance from the middle, in rows, is added: 40 px below with rows of 32 from
    // row 3 gives 4.25, which rounds to 4.
    moveTo(c, int(std::lround(position(c) + offset)), true, true);
}

void PickerView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const int c = componentAt(event->position().toPoint());
    if (c < 0 || m_wheels.at(c).rows == 0)
        return;
    Wheel& wheel = m_wheels[c];
    wheel.wheelDelta += event->angleDelta().y();
    // Angle builds up into whole notches and integer division keeps the rest, e.g. 60 then 90 give
    // one step with 30 left over; negative angles work the same way.
    const int steps = wheel.wheelDelta / kWheelStep;
    if (steps == 0)
        return;
    wheel.wheelDelta -= steps * kWheelStep;
    // Turning the wheel away from you brings the earlier rows down into the band.
    moveTo(c, wheel.selected - steps, true, true);
}

void PickerView::paintEvent(QPaintEvent*)
{
    ensureLoaded();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal middle = height() / 2.0;

    for (int c = 0; c < m_wheels.size(); ++c) {
        const QRect area = rectForComponent(c);
        const int rowHeight = rowHeightForComponent(c);
        const int rows = m_wheels.at(c).rows;
        if (rows == 0 || area.isEmpty())
            continue;
        const qreal at = position(c);
        // Rows one beyond half the height are drawn each way, e.g. 5 for height 216 and rows of
        // 32.
        const int reach = int(std::ceil(middle / rowHeight)) + 1;
        painter.save();
        painter.setClipRect(area);
        painter.setFont(SystemFont::ofSize(20));
        PickerViewDelegate* delegate = m_delegate.get();
        for (int row = qMax(0, int(std::floor(at)) - reach); row <= qMin(rows - 1, int(std::ceil(at)) + reach); ++row) {
            const qreal distance = row - at;
            // Each cell is centred distance × rowHeight from the middle, so a wheel at 2.5 draws
            // rows 2 and 3 half a row above and below the band.
            const QRectF cell(area.left(), middle + distance * rowHeight - rowHeight / 2.0, area.width(), rowHeight);
            // Rows fade as they turn away from the band.
            const qreal fade = qBound(0.15, 1.0 - std::abs(distance) * 0.22, 1.0);
            // Only a row within half a row of the band is black; the fade is 0.56 two rows away
            // and never below 0.15.
            QColor color = std::abs(distance) < 0.5 ? QColor(0, 0, 0) : QColor(120, 120, 125);
            color.setAlphaF(float(fade));
            painter.setPen(color);
            const QString title = delegate ? delegate->titleForRow(this, row, c) : QString();
            painter.drawText(cell, Qt::AlignCenter,
                             painter.fontMetrics().elidedText(title, Qt::ElideRight, area.width() - 4));
        }
        painter.restore();
    }
    // The selection band.
    painter.setPen(QPen(kBandLine, 1));
    // The band takes the first wheel's row height, or the default when there are no wheels.
    const int bandHeight = m_wheels.isEmpty() ? PickerViewDelegate::DefaultRowHeight : rowHeightForComponent(0);
    painter.drawLine(QPointF(0, middle - bandHeight / 2.0), QPointF(width(), middle - bandHeight / 2.0));
    painter.drawLine(QPointF(0, middle + bandHeight / 2.0), QPointF(width(), middle + bandHeight / 2.0));
}
