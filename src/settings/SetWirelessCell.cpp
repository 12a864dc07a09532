/*
 * Builds a band row from two plain-text 15-point labels and the down-arrow image, all in the
 * content view. Each of the three is placed by scaling its reference frame to the current window
 * size. The constructor lays the views out itself, because the base class's own layout pass runs
 * before they exist.
 */
#include "SetWirelessCell.h"

#include "platform/ResourceOnce.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/Window.h"

#include <QLabel>

#include <cmath>

namespace {

// scaled() multiplies x and width by W / 320 and y and height by H / 568, then rounds each value.
// For example, on a window 375 wide, x 110 becomes lround(128.9) = 129.
constexpr qreal kReferenceWidth = 320;
constexpr qreal kReferenceHeight = 568;

QRect scaled(qreal x, qreal y, qreal width, qreal height)
{
    const QSize screen = Window::screenSize();
    const qreal sx = screen.width() / kReferenceWidth;
    const qreal sy = screen.height() / kReferenceHeight;
    return QRect(int(std::lround(x * sx)), int(std::lround(y * sy)), int(std::lround(width * sx)),
                 int(std::lround(height * sy)));
}

} // namespace

SetWirelessCell::SetWirelessCell(QWidget* parent)
    : TableViewCell(Style::Value1, ReuseIdentifier, parent)
{
    VESTARO_INIT_RESOURCE_ONCE(WirelessWireChannelViewController);
    // A tap on the row leaves no highlight.
    setSelectionStyle(SelectionStyle::None);
    QWidget* view = contentView();

    m_titleLabel = new QLabel(view);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(SystemFont::ofSize(15));

    m_content = new QLabel(view);
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setTextFormat(Qt::PlainText);
    m_content->setFont(SystemFont::ofSize(15));

    m_downArrow = new ImageView(QStringLiteral("icon_downArrow"), view);
    m_downArrow->setObjectName(QStringLiteral("downArrow"));
    layoutSubviews();
}

SetWirelessCell::~SetWirelessCell() = default;

void SetWirelessCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Called by the base class before this one's views exist.
    if (!m_titleLabel || !m_content || !m_downArrow)
        return;
    m_titleLabel->setGeometry(scaled(10, 15, 95, 21));
    m_content->setGeometry(scaled(110, 10, 170, 30));
    m_downArrow->setGeometry(scaled(287, 18, 16, 16));
}
