/*
 * Wraps one HealthyTimeView as a table row: the view fills the content view at screen width, and
 * setModel hands the row's TimeModel on to it.
 */
#include "HealthyTimeViewCell.h"

#include "HealthyTimeView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

HealthyTimeViewCell::HealthyTimeViewCell(QWidget* parent)
    : TableViewCell(Style::Default, ReuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_timeView = new HealthyTimeView(contentView());
    m_timeView->setObjectName(QStringLiteral("timeView"));
    // Inside the class, height() is the static three quarters of the screen, not the widget's
    // height, so the view starts at the full row height; layoutSubviews later fits it to the
    // content view.
    m_timeView->setGeometry(0, 0, Window::screenSize().width(), height());
}

HealthyTimeViewCell* HealthyTimeViewCell::cellWithTableView(TableView* tableView)
{
    if (auto* cell = qobject_cast<HealthyTimeViewCell*>(tableView->dequeueReusableCell(ReuseIdentifier)))
        return cell;
    return new HealthyTimeViewCell;
}

int HealthyTimeViewCell::height()
{
    return int(Window::screenSize().height() * 0.75);
}

void HealthyTimeViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Called by the base class before the view exists.
    if (m_timeView)
        m_timeView->setGeometry(0, 0, Window::screenSize().width(), contentView()->height());
}

void HealthyTimeViewCell::setModel(std::shared_ptr<TimeModel> model)
{
    m_model = std::move(model);
    m_timeView->selectRow(m_model);
}
