/*
 * Draws a row of the blocked-client list. Two plain-text labels take the place of the base cell's
 * own: the client's display name at left and its grey "Mac:" address at right. setModel copies the
 * model, sets the editing and tick marks, then lays out, since the name's indent depends on the
 * editing state.
 */
#include "NetWorkManageBlackUserTableViewCell.h"

#include "NetWorkManageTableViewCell.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QLabel>

namespace {

constexpr int kLabelHeight = 21;

} // namespace

NetWorkManageBlackUserTableViewCell::NetWorkManageBlackUserTableViewCell(QWidget* parent)
    : TableViewCell(Style::Value1, ReuseIdentifier, parent)
{
    textLabel()->hide();
    detailTextLabel()->hide();
    m_title = new QLabel(contentView());
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(SystemFont::ofSize(14));
    m_macAdd = new QLabel(contentView());
    m_macAdd->setObjectName(QStringLiteral("macAdd"));
    m_macAdd->setTextFormat(Qt::PlainText);
    m_macAdd->setFont(SystemFont::ofSize(12));
    m_macAdd->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette grey = m_macAdd->palette();
    grey.setColor(QPalette::WindowText, QColor(170, 170, 170));
    m_macAdd->setPalette(grey);
}

NetWorkManageBlackUserTableViewCell* NetWorkManageBlackUserTableViewCell::cellWithTableView(TableView* tableView)
{
    if (auto* cell
        = qobject_cast<NetWorkManageBlackUserTableViewCell*>(tableView->dequeueReusableCell(ReuseIdentifier)))
        return cell;
    return new NetWorkManageBlackUserTableViewCell;
}

void NetWorkManageBlackUserTableViewCell::setModel(const ClientListModel& model)
{
    m_model = model;
    m_title->setText(NetWorkManageTableViewCell::displayName(model));
    m_macAdd->setText(QStringLiteral("Mac:%1").arg(model.MAC.text()));
    setEditing(model.isEditState);
    setTicked(model.isSelected);
    layoutSubviews();
}

void NetWorkManageBlackUserTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The base constructor can run layoutSubviews before the labels exist.
    if (!m_title)
        return;
    const int w = Window::screenSize().width();
    // A row not yet sized falls back to Height. A row 60 high puts the 21-high labels at y = 30 −
    // 10 = 20.
    const int y = (height() > 0 ? height() : Height) / 2 - kLabelHeight / 2;
    // On a 375-wide screen the name starts at 46 while editing and at 18 otherwise. It always ends
    // at 187, where the 175-wide address begins.
    const int left = int(w * (m_model.isEditState ? 0.125 : 0.05));
    m_title->setGeometry(left, y, w / 2 - left, kLabelHeight);
    m_macAdd->setGeometry(w / 2, y, int(w * 0.46875), kLabelHeight);
}
