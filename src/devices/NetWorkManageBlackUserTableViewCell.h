#pragma once

#include "platform/ui/TableViewCell.h"
#include "service/records/router/ClientListModel.h"

class ImageView;
class QLabel;
class TableView;

// One blacklisted device, 51 points high: the kit's tick box in edit mode (titleImg), the name
// (DeviceRename when non-empty, else HOSTNAME; 14 pt, plain text) at 0.125 of the width in edit mode and
// 0.05 otherwise, and "Mac:%@" right-aligned from the middle, 12 pt light grey.
class NetWorkManageBlackUserTableViewCell final : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr int Height = 51;
    static inline const QString ReuseIdentifier = QStringLiteral("TiedRouterCell");

    explicit NetWorkManageBlackUserTableViewCell(QWidget* parent = nullptr);
    static NetWorkManageBlackUserTableViewCell* cellWithTableView(TableView* tableView);

    // Shows the record; the tick box follows its isEditState and isSelected.
    void setModel(const ClientListModel& model);
    const ClientListModel& model() const { return m_model; }

    ImageView* titleImg() { return tickView(); }
    QLabel* title() const { return m_title; }
    QLabel* macAdd() const { return m_macAdd; }

    void layoutSubviews() override;

private:
    ClientListModel m_model;
    QLabel* m_title = nullptr;
    QLabel* m_macAdd = nullptr;
};
