/*
 * Draws a check-mark button by hand. The constructor sets the title, the 14-pt font, a pointing
 * cursor and no focus. setSelected repaints only on a real change. paintEvent picks the "on" image
 * while selected or held down, centres it vertically at LeftInset, and draws the title elided to
 * the width that is left. itemHeight and sizeHint both size from the "on" image's natural size, so
 * the grid row and the button agree.
 */
#include "ScheduleCheckButton.h"

#include "DevicesResources.h"
#include "platform/ui/Image.h"
#include "platform/ui/SystemFont.h"

#include <QPainter>

namespace {

constexpr int kTitleGap = 5;

} // namespace

ScheduleCheckButton::ScheduleCheckButton(const QString& title, QWidget* parent)
    : QAbstractButton(parent)
{
    // Registers the device images before any are looked up by name; itemHeight is static and may
    // run before any button exists, so it calls this too.
    DevicesResources::init();
    setText(title);
    setFont(SystemFont::ofSize(14));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void ScheduleCheckButton::setSelected(bool selected)
{
    // An unchanged value returns before update(), so repeated calls cost no repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

int ScheduleCheckButton::itemHeight()
{
    DevicesResources::init();
    // Integer arithmetic: a 20-pt mark gives 30, a 21-pt mark gives 31 (31.5 truncated).
    return Image::naturalSize(ImageOn).height() * 3 / 2;
}

QSize ScheduleCheckButton::sizeHint() const
{
    const QSize image = Image::naturalSize(ImageOn);
    const QSize title = fontMetrics().size(Qt::TextSingleLine, text());
    // Width is 5 inset + image + 5 gap + title, e.g. 5 + 20 + 5 + 40 = 70.
    return { LeftInset + image.width() + kTitleGap + title.width(), itemHeight() };
}

void ScheduleCheckButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Held down shows the "on" image as feedback only; m_selected is untouched until the owner
    // calls setSelected.
    const QString name = (m_selected || isDown()) ? ImageOn : ImageOff;
    const QSizeF image = Image::naturalSize(name);
    const QRectF target(LeftInset, (height() - image.height()) / 2.0, image.width(), image.height());
    Image::draw(painter, name, target);
    painter.setPen(Qt::black);
    painter.setFont(font());
    const QRectF titleRect(target.right() + kTitleGap, 0, width() - target.right() - kTitleGap, height());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, int(titleRect.width()));
    painter.drawText(titleRect, int(Qt::AlignLeft | Qt::AlignVCenter), shown);
}
