/*
 * Draws one energy-saving rule row and, in edit mode, toggles that rule's delete mark. setModel
 * fills the three labels from the shared record, formatting them through powerName and
 * ScheduleRule, and picks the check image from isDele. setIsEditType shows or hides the image and
 * lays the row out again. setSelected flips isDele on a tap in edit mode and tells the delegate.
 * layoutSubviews places everything from the screen width.
 */
#include "HealthyEnergyTableViewCell.h"

#include "ScheduleRule.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <QLabel>

namespace {

// Labels use plain text, so record values are never read as markup.
QLabel* plainLabel(QWidget* parent, const QString& name, int pointSize)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(SystemFont::ofSize(pointSize));
    return label;
}

} // namespace

HealthyEnergyTableViewCell::HealthyEnergyTableViewCell(QWidget* parent)
    : TableViewCell(Style::Default, ReuseIdentifier, parent)
{
    // The base text label is hidden because the row draws its own three labels.
    textLabel()->hide();
    m_title = plainLabel(contentView(), QStringLiteral("title"), 15);
    m_time = plainLabel(contentView(), QStringLiteral("time"), 14);
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_day = plainLabel(contentView(), QStringLiteral("day"), 12);
    QPalette grey = m_day->palette();
    grey.setColor(QPalette::WindowText, QColor(145, 145, 145));
    m_day->setPalette(grey);
    m_editView = new ImageView(QStringLiteral("icon_fuxuan_grey"), contentView());
    m_editView->setObjectName(QStringLiteral("editView"));
    m_editView->resize(22, 22);
    m_editView->hide();
}

HealthyEnergyTableViewCell* HealthyEnergyTableViewCell::cellWithTableView(TableView* tableView)
{
    if (auto* cell = qobject_cast<HealthyEnergyTableViewCell*>(tableView->dequeueReusableCell(ReuseIdentifier)))
        return cell;
    return new HealthyEnergyTableViewCell;
}

QString HealthyEnergyTableViewCell::powerName(const QString& wlanstatus)
{
    // "OFF" is compared as exact text. Other values go through toInt, so "050" also reads as 50
    // and shows "健康模式".
    if (wlanstatus == QStringLiteral("OFF"))
        return QStringLiteral("关闭");
    bool ok = false;
    const int value = wlanstatus.toInt(&ok);
    if (ok && value == 75)
        return QStringLiteral("绿色模式");
    if (ok && value == 50)
        return QStringLiteral("健康模式");
    if (ok && value == 25)
        return QStringLiteral("睡眠模式");
    // Any value not named above, including one that is not a number, is shown unchanged.
    return wlanstatus;
}

void HealthyEnergyTableViewCell::setModel(std::shared_ptr<PowerSaveListModel> model)
{
    // A null record is replaced by an empty one, so the labels below always have a record to read.
    m_model = model ? std::move(model) : std::make_shared<PowerSaveListModel>();
    m_title->setText(powerName(m_model->Wlanstatus.text()));
    m_time->setText(QStringLiteral("%1~%2").arg(ScheduleRule::recombinationTime(m_model->StartTime),
                                                ScheduleRule::recombinationTime(m_model->EndTime)));
    m_day->setText(ScheduleRule::recombinationDay(m_model->Day));
    m_editView->setImageNamed(m_model->isDele ? QStringLiteral("icon_fuxuan_orange")
                                              : QStringLiteral("icon_fuxuan_grey"));
}

void HealthyEnergyTableViewCell::setIsEditType(bool editType)
{
    m_isEditType = editType;
    m_editView->setVisible(editType);
    // The row is laid out again at once, because the title and day indent depends on the mode.
    layoutSubviews();
}

void HealthyEnergyTableViewCell::setSelected(bool selected, bool animated)
{
    // The base is told first. Only a selection, not a deselection, in edit mode and with a record
    // flips the mark.
    TableViewCell::setSelected(selected, animated);
    if (!selected || !m_isEditType || !m_model)
        return;
    // The record is shared with the screen's list, so this flip is what the screen counts and
    // deletes.
    m_model->isDele = !m_model->isDele;
    m_editView->setImageNamed(m_model->isDele ? QStringLiteral("icon_fuxuan_orange")
                                              : QStringLiteral("icon_fuxuan_grey"));
    // When get() gives null, the mark still flips but no one is told.
    if (HealthyEnergyDelegate* delegate = m_delegate.get())
        delegate->changeSelectHealthyEnergy();
}

void HealthyEnergyTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // There is nothing to place until the constructor has made the labels.
    if (!m_title)
        return;
    const int w = Window::screenSize().width();
    // Example: on a 320-wide screen the title and day start at 55 in edit mode and at 15
    // otherwise.
    const int left = int(w * (m_isEditType ? 0.171875 : 0.046875));
    const int right = w - 15;
    m_title->setGeometry(left, 10, w / 2 - left, 21);
    m_day->setGeometry(left, 33, right - left, 18);
    // The time takes the right half and ends 15 points before the edge, like the day line: from
    // 160 to 305 on a 320-wide screen.
    m_time->setGeometry(w / 2, 10, right - w / 2, 21);
    // The check image sits 15 points from the left, centred in the 61-point row: (61 − 22) / 2
    // gives y = 19.
    m_editView->move(15, (Height - m_editView->height()) / 2);
}
