/*
 * Shows a parental-control schedule: the title, the days, and an orange start-end time range. In
 * edit type the cell also acts as a tick box: each selection flips its copied record's isDele and
 * passes the changed record to the delegate. setModel fills the labels and the tick, and
 * setIsEditType switches the table cell's editing state and the left inset.
 */
#include "ParentControlDetailCell.h"

#include "ScheduleRule.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QLabel>

namespace {

QLabel* plainLabel(QWidget* parent, const QString& name, int points, const QColor& color)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(SystemFont::ofSize(points));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

ParentControlDetailCell::ParentControlDetailCell(QWidget* parent)
    : TableViewCell(Style::Default, ReuseIdentifier, parent)
{
    // The base style's text label is hidden, because the three labels below replace it.
    textLabel()->hide();
    m_title = plainLabel(contentView(), QStringLiteral("title"), 15, Qt::black);
    m_day = plainLabel(contentView(), QStringLiteral("day"), 12, QColor(145, 145, 145));
    m_time = plainLabel(contentView(), QStringLiteral("time"), 14, QColor(255, 138, 1));
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

ParentControlDetailCell* ParentControlDetailCell::cellWithTableView(TableView* tableView)
{
    if (auto* cell = qobject_cast<ParentControlDetailCell*>(tableView->dequeueReusableCell(ReuseIdentifier)))
        return cell;
    return new ParentControlDetailCell;
}

void ParentControlDetailCell::setModel(const ParentLockListModel& model)
{
    m_model = model;
    const QString name = model.DeviceRename.text();
    // An empty DeviceRenam shows the MAC instead.
    m_title->setText(name.isEmpty() ? model.mac.text() : name);
    m_time->setText(QStringLiteral("%1~%2").arg(ScheduleRule::recombinationTime(model.StartTime),
                                                ScheduleRule::recombinationTime(model.EndTime)));
    m_day->setText(ScheduleRule::recombinationDay(model.Day));
    setTicked(model.isDele);
}

void ParentControlDetailCell::setIsEditType(bool edit)
{
    m_isEditType = edit;
    // Layout runs right away, because the left inset depends on m_isEditType.
    setEditing(edit);
    layoutSubviews();
}

void ParentControlDetailCell::setSelected(bool selected, bool animated)
{
    TableViewCell::setSelected(selected, animated);
    // Only a selection in edit type toggles the tick, and deselection does nothing. A record with
    // isDele false becomes true, and the delegate receives the copy with the new value.
    if (!selected || !m_isEditType)
        return;
    m_model.isDele = !m_model.isDele;
    setTicked(m_model.isDele);
    // With no delegate, the tick changes only inside this cell's copy.
    if (ParentControlDetailDelegate* delegate = m_delegate.get())
        delegate->changeParentLockEnergy(m_model);
}

void ParentControlDetailCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (!m_title)
        return;
    const int w = Window::screenSize().width();
    // The left inset is a fraction of the screen width. At 375: edit gives int(64.1) = 64,
    // otherwise int(17.6) = 17. Title and days then span from there to the middle, 187.
    const int left = int(w * (m_isEditType ? 0.171875 : 0.046875));
    m_title->setGeometry(left, 10, w / 2 - left, 21);
    m_day->setGeometry(left, 33, w / 2 - left, 18);
    // The time fills the right half, right-aligned, and stops 15 points short of the edge.
    m_time->setGeometry(w / 2, 20, w / 2 - 15, 21);
}
