/*
 * Builds the weekday-grid table row. The constructor lays one HealthyDateView across the content
 * view. cellWithTableView reuses a pooled row under ReuseIdentifier before making a new one.
 * setDateArray passes the editor's shared WeekModel list straight on to the grid, which rebuilds
 * its buttons.
 */
#include "HealthyDataViewCell.h"

#include "HealthyDateView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

HealthyDataViewCell::HealthyDataViewCell(QWidget* parent)
    : TableViewCell(Style::Default, ReuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_healthyDateView = new HealthyDateView(contentView());
    m_healthyDateView->setObjectName(QStringLiteral("healthyDateView"));
    // The call to height() here reaches the static quarter-screen height, which hides
    // QWidget::height(). The frame takes the screen's width, not the table's, and is fixed when
    // the row is made.
    m_healthyDateView->setGeometry(0, 0, Window::screenSize().width(), height());
}

HealthyDataViewCell* HealthyDataViewCell::cellWithTableView(TableView* tableView)
{
    if (auto* cell = qobject_cast<HealthyDataViewCell*>(tableView->dequeueReusableCell(ReuseIdentifier)))
        return cell;
    return new HealthyDataViewCell;
}

int HealthyDataViewCell::height()
{
    return int(Window::screenSize().height() * 0.25);
}

void HealthyDataViewCell::setDateArray(const QList<std::shared_ptr<WeekModel>>& dateArray)
{
    m_dateArray = dateArray;
    m_healthyDateView->loadDateView(m_dateArray);
}
