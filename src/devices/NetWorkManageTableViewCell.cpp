/*
 * Builds a device row's labels once, fills them from a ClientListModel in setModel, and places
 * them in layoutSubviews. setModel ends by laying out, because the name's measured width and
 * whether a mark shows decide where the marks go. Each setModel resets every text, colour and
 * visibility it touches, so a reused row carries nothing over from its last device.
 */
#include "NetWorkManageTableViewCell.h"

#include "app/BaseViewController.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "service/loaders/DeviceListLoader.h"
#include "service/util/StaticTool.h"

#include <QLabel>

namespace {

constexpr int kLeft = 16;
constexpr int kNameY = 9;
constexpr int kNameHeight = 21;
constexpr int kDetailY = 34;
constexpr int kDetailHeight = 17;
constexpr int kTimeWidth = 110;
constexpr int kMarkGap = 10;
// The limit label starts this far right of the mark's left edge. Doubled and added to kMarkGap, it
// is also the room kept for marks beside the name.
constexpr int kLimitOffset = 30;

const QColor kNameColour(51, 51, 51);
const QColor kOfflineColour(187, 187, 187);
const QColor kDetailColour(153, 153, 153);
const QColor kLineColour(224, 224, 224);

QLabel* label(QWidget* parent, const QString& name, int size, const QColor& colour)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setFont(SystemFont::ofSize(size));
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    return l;
}

// Colours are switched through the palette, because one label changes colour between devices when
// rows are reused.
void setColour(QLabel* l, const QColor& colour)
{
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
}

} // namespace

NetWorkManageTableViewCell::NetWorkManageTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    QWidget* view = contentView();
    m_dever = label(view, QStringLiteral("dever"), 15, kNameColour);
    m_mySelf = label(view, QStringLiteral("mySelf"), 13, BaseViewController::themeOrange());
    m_limit = label(view, QStringLiteral("limit"), 13, Qt::red);
    m_limit->setText(LimitMark);
    m_ip = label(view, QStringLiteral("ip"), 12, kDetailColour);
    m_mac = label(view, QStringLiteral("mac"), 12, kDetailColour);
    m_time = label(view, QStringLiteral("time"), 12, kDetailColour);
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The separator is parented to the cell itself, not to contentView.
    m_line = new QWidget(this);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setAutoFillBackground(true);
    QPalette palette = m_line->palette();
    palette.setColor(QPalette::Window, kLineColour);
    m_line->setPalette(palette);
    // Both marks start hidden, and setModel decides which of them show.
    m_mySelf->hide();
    m_limit->hide();
}

NetWorkManageTableViewCell* NetWorkManageTableViewCell::cellWithTableView(TableView* tableView,
                                                                          const QString& reuseIdentifier)
{
    // Stranger and family rows use separate reuse pools under their own identifiers. If the pool
    // has no row of this type, a new row is made.
    if (auto* cell = qobject_cast<NetWorkManageTableViewCell*>(tableView->dequeueReusableCell(reuseIdentifier)))
        return cell;
    return new NetWorkManageTableViewCell(reuseIdentifier);
}

QString NetWorkManageTableViewCell::displayName(const ClientListModel& model)
{
    // A device with no stored name shows an empty name.
    return DeviceListLoader::storedName(model).value_or(QStringLiteral(""));
}

void NetWorkManageTableViewCell::setModel(const ClientListModel& model)
{
    m_model = model;
    m_dever->setText(displayName(model));
    // Only a positive DownMax counts as a speed limit; zero or less shows no limit mark.
    const bool limited = model.DownMax.intValue() > 0;
    // There are four cases. The phone with a limit shows "本机" in orange plus the separate red
    // limit label. The phone without a limit shows "本机" only. Another limited device reuses mySelf
    // for the red "已限速" and hides the limit label. Any other device shows neither mark.
    if (model.isMyself) {
        m_mySelf->setText(OwnMark);
        setColour(m_mySelf, BaseViewController::themeOrange());
        m_mySelf->show();
        m_limit->setVisible(limited);
    } else if (limited) {
        m_mySelf->setText(LimitMark);
        setColour(m_mySelf, Qt::red);
        m_mySelf->show();
        m_limit->hide();
    } else {
        m_mySelf->hide();
        m_limit->hide();
    }
    m_ip->setText(QStringLiteral("IP:%1").arg(model.IP.text()));
    m_mac->setText(QStringLiteral("MAC:%1").arg(model.MAC.text()));
    const qint64 online = model.ONLINE.longLongValue();
    // An ONLINE value of 0 marks the device offline, which greys its name and shows "已离线".
    if (online != 0) {
        m_time->setText(QStringLiteral("%1 接入").arg(StaticTool::displayRoughTimeOfDay(online)));
        setColour(m_dever, kNameColour);
    } else {
        m_time->setText(QStringLiteral("已离线"));
        setColour(m_dever, kOfflineColour);
    }
    layoutSubviews();
}

void NetWorkManageTableViewCell::setLineHidden(bool hidden)
{
    m_line->setHidden(hidden);
}

void NetWorkManageTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Returns early while the labels are not yet built, that is, while m_dever is still null.
    if (!m_dever)
        return;
    // Before the row has a width, the screen width is used instead.
    const int w = width() > 0 ? width() : Window::screenSize().width();
    const int marks = !m_mySelf->isHidden() ? kLimitOffset * 2 + kMarkGap : 0;
    // Worked example: w = 375 with a mark showing gives marks = 70 and nameRoom = 375-16-110-70 =
    // 179. An 80-point name gets width 82, the mark starts at 108 and the limit label at 138. A
    // longer name is clipped at 179.
    const int nameRoom = qMax(0, w - kLeft - kTimeWidth - marks);
    const int nameWidth = qMin(m_dever->fontMetrics().horizontalAdvance(m_dever->text()) + 2, nameRoom);
    m_dever->setGeometry(kLeft, kNameY, nameWidth, kNameHeight);
    const int markX = kLeft + nameWidth + kMarkGap;
    m_mySelf->setGeometry(markX, kNameY, m_mySelf->fontMetrics().horizontalAdvance(m_mySelf->text()) + 2, kNameHeight);
    m_limit->setGeometry(markX + kLimitOffset, kNameY, m_limit->fontMetrics().horizontalAdvance(LimitMark) + 2,
                         kNameHeight);
    m_time->setGeometry(w - kLeft - kTimeWidth, kNameY, kTimeWidth, kNameHeight);
    // The second line splits 2:3. With w = 375: half = 343*2/5 = 137, so IP spans 16 to 153 and
    // MAC takes the other 206.
    const int half = (w - 2 * kLeft) * 2 / 5;
    m_ip->setGeometry(kLeft, kDetailY, half, kDetailHeight);
    m_mac->setGeometry(kLeft + half, kDetailY, w - 2 * kLeft - half, kDetailHeight);
    // The separator sits on the row's bottom point and is raised above the content view.
    m_line->setGeometry(kLeft, Height - 1, w - kLeft, 1);
    m_line->raise();
}
