#pragma once

#include "app/rows/TimeModel.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

class HealthyTimeView;
class TableView;

// The rule editors' period row: one HealthyTimeView the width of the screen, made with the row and as
// high as the row (at most three quarters of the screen's height, less where the editor has less room).
class HealthyTimeViewCell final : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("cell2");

    explicit HealthyTimeViewCell(QWidget* parent = nullptr);

    // A pooled row of the table, or a new one.
    static HealthyTimeViewCell* cellWithTableView(TableView* tableView);
    // The row's full height: three quarters of the screen's.
    static int height();

    HealthyTimeView* timeView() const { return m_timeView; }

    // Keeps the editor's model and shows it in the pickers, which write into it from then on.
    void setModel(std::shared_ptr<TimeModel> model);
    std::shared_ptr<TimeModel> model() const { return m_model; }

    void layoutSubviews() override;

private:
    HealthyTimeView* m_timeView = nullptr;
    std::shared_ptr<TimeModel> m_model;
};
