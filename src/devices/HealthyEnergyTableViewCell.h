#pragma once

#include "HealthyEnergyDelegate.h"
#include "platform/WeakDelegate.h"
#include "platform/ui/TableViewCell.h"
#include "service/records/router/PowerSaveListModel.h"

#include <memory>

class ImageView;
class QLabel;
class TableView;

// One energy-saving rule, 61 points high: the power level's name ("title", 15 pt), the period
// "HH:MM~HH:MM" ("time", right) and the weekdays ("day", grey, under the title). In edit mode the check
// image ("editView", "icon_fuxuan_orange" when marked, else "icon_fuxuan_grey") shows and the title and day move right
// to 0.171875 of the screen width (0.046875 otherwise). The row keeps its own check image rather than
// the table's edit mode, which would tick the switch row above it too. The row shares its record with the screen's
// list: a tap in edit mode flips the record's isDele and tells the delegate.
class HealthyEnergyTableViewCell final : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr int Height = 61;
    static inline const QString ReuseIdentifier = QStringLiteral("HealthyEnergyTableViewCell");

    explicit HealthyEnergyTableViewCell(QWidget* parent = nullptr);
    static HealthyEnergyTableViewCell* cellWithTableView(TableView* tableView);

    // The name shown for a power level: "75"/"50"/"25" by integer value, "OFF" as text; any other
    // value shows as it came.
    static QString powerName(const QString& wlanstatus);

    void setModel(std::shared_ptr<PowerSaveListModel> model);
    std::shared_ptr<PowerSaveListModel> model() const { return m_model; }
    void setIsEditType(bool editType);
    bool isEditType() const { return m_isEditType; }
    void setDelegate(HealthyEnergyDelegate* delegate) { m_delegate.reset(delegate); }

    QLabel* title() const { return m_title; }
    QLabel* time() const { return m_time; }
    QLabel* day() const { return m_day; }
    ImageView* editView() const { return m_editView; }

    void setSelected(bool selected, bool animated) override;
    void layoutSubviews() override;

private:
    std::shared_ptr<PowerSaveListModel> m_model;
    bool m_isEditType = false;
    WeakDelegate<HealthyEnergyDelegate> m_delegate;
    QLabel* m_title = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_day = nullptr;
    ImageView* m_editView = nullptr;
};
