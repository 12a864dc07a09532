#pragma once

#include "app/rows/WeekModel.h"
#include "platform/ui/TableViewCell.h"

#include <QList>

#include <memory>

class HealthyDateView;
class TableView;

// The rule editors' weekday row: one HealthyDateView the width of the screen and a quarter of its
// height, made with the row.
class HealthyDataViewCell final : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("cell1");

    explicit HealthyDataViewCell(QWidget* parent = nullptr);

    // A pooled row of the table, or a new one.
    static HealthyDataViewCell* cellWithTableView(TableView* tableView);
    // The row's height: a quarter of the screen's.
    static int height();

    HealthyDateView* healthyDateView() const { return m_healthyDateView; }

    // Keeps the editor's models and builds the grid for them.
    void setDateArray(const QList<std::shared_ptr<WeekModel>>& dateArray);
    const QList<std::shared_ptr<WeekModel>>& dateArray() const { return m_dateArray; }

private:
    HealthyDateView* m_healthyDateView = nullptr;
    QList<std::shared_ptr<WeekModel>> m_dateArray;
};
