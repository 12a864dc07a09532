/*
 * Builds a scan-list row. The constructor makes the name label, the signal icon and the hidden
 * selected mark in the content view and lays them out at once. getWifiImage picks the icon name
 * from INTENSITY and SAFEMODE, and layoutSubviews scales every frame from a 320 × 568 reference to
 * the current screen.
 */
#include "WirelessTableViewCell.h"

#include "platform/ResourceOnce.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/Window.h"

#include <QLabel>

WirelessTableViewCell::WirelessTableViewCell(QWidget* parent)
    : TableViewCell(Style::Value1, ReuseIdentifier, parent)
{
    VESTARO_INIT_RESOURCE_ONCE(WirelessExtensionViewController);
    QWidget* content = contentView();
    m_selectedImage = new ImageView(QStringLiteral("wifi_selected"), content);
    m_selectedImage->setObjectName(QStringLiteral("selectedImage"));
    m_selectedImage->hide();
    m_signalImage = new ImageView(content);
    m_signalImage->setObjectName(QStringLiteral("signalImage"));
    m_nameLabel = new QLabel(content);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    // A neighbour's network name is outside text: "Cafe<b>" must not draw as "Cafe".
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setFont(SystemFont::ofSize(16));
    layoutSubviews();
}

QString WirelessTableViewCell::getWifiImage(const WifiInfoModel& wifi)
{
    // The last character is dropped before the number is read. For example, "65%" gives 65, which
    // falls in the ≤ 79 band, so a network whose SAFEMODE is not "NONE" gets "wifi_locked_three".
    // A negative value falls into "zero".
    QString intensity = wifi.INTENSITY.text();
    intensity.chop(1);
    const int v = ReplyValue(intensity).intValue();
    const bool open = wifi.SAFEMODE.text() == QStringLiteral("NONE");
    const QString prefix = open ? QStringLiteral("wifi_") : QStringLiteral("wifi_locked_");
    if (v <= 19)
        return prefix + QStringLiteral("zero");
    if (v <= 39)
        return prefix + QStringLiteral("one");
    if (v <= 59)
        return prefix + QStringLiteral("two");
    if (v <= 79)
        return prefix + QStringLiteral("three");
    if (v <= 100)
        return prefix + QStringLiteral("four");
    return {};
}

void WirelessTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Returns early when layout runs before the children exist.
    if (!m_nameLabel || !m_signalImage || !m_selectedImage)
        return;
    const QSize screen = Window::screenSize();
    // Example for a 375 × 667 screen: sx is 1.171875 and sy is about 1.174. The mark goes at (9,
    // 9, 37, 37), the signal icon at x 318 with side 37, and the label at x 46, 329 wide and 59
    // high.
    const double sx = screen.width() / 320.0;
    const double sy = screen.height() / 568.0;
    m_selectedImage->setGeometry(int(8 * sx), int(8 * sy), int(32 * sx), int(32 * sy));
    const int side = int(32 * sy);
    m_signalImage->setGeometry(int(0.85 * screen.width()), int(8 * sy), side, side);
    const int x = screen.width() / 8;
    m_nameLabel->setGeometry(x, 0, screen.width() - x, int(51 * sy));
}
