#pragma once

#include "ParentControlListCell.h"
#include "platform/WeakDelegate.h"
#include "platform/ui/TableViewCell.h"
#include "service/records/router/ParentLockListModel.h"

class QLabel;
class TableView;

// Told by a rule row that a tap in edit mode flipped its rule's isDele. Held without ownership.
class ParentControlDetailDelegate
{
public:
    virtual ~ParentControlDetailDelegate() = default;
    virtual void changeParentLockEnergy(const ParentLockListModel& model) = 0;
};

// One parental-control rule of a device, 61 pt high: the device name (plain text), the days
// ("周一~周六") and the period ("08:00~11:30"). In edit mode the check image shows and the name and
// days move right.
class ParentControlDetailCell final : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr int Height = 61;
    static inline const QString ReuseIdentifier = QStringLiteral("ParentControlDetailCell");

    explicit ParentControlDetailCell(QWidget* parent = nullptr);
    static ParentControlDetailCell* cellWithTableView(TableView* tableView);

    void setModel(const ParentLockListModel& model);
    const ParentLockListModel& model() const { return m_model; }
    void setIsEditType(bool edit);
    bool isEditType() const { return m_isEditType; }
    void setDelegate(ParentControlDetailDelegate* delegate) { m_delegate.reset(delegate); }

    QLabel* title() const { return m_title; }
    QLabel* day() const { return m_day; }
    QLabel* time() const { return m_time; }
    ImageView* editView() { return tickView(); }

    void setSelected(bool selected, bool animated) override;
    void layoutSubviews() override;

private:
    ParentLockListModel m_model;
    bool m_isEditType = false;
    WeakDelegate<ParentControlDetailDelegate> m_delegate;
    QLabel* m_title = nullptr;
    QLabel* m_day = nullptr;
    QLabel* m_time = nullptr;
};
