#pragma once

#include "platform/WeakDelegate.h"
#include "platform/ui/TableViewCell.h"
#include "service/records/router/ParentLockListModel.h"

#include <QDateTime>
#include <QList>

class ImageView;
class QLabel;
class TableView;

// Told by a parental row that a tap in edit mode flipped its rule's isDele. Held without ownership.
class ParentControlDelegate
{
public:
    virtual ~ParentControlDelegate() = default;
    virtual void changeParentLockEnergy(const ParentLockListModel& model) = 0;
};

// One device of the parental-control list, 51 pt high: the name (DeviceRename, else the MAC; plain
// text) and whether the device is blocked now ("禁止连网中") or not ("允许上网中"). In edit mode the
// check image shows and the name moves right.
class ParentControlListCell final : public TableViewCell
{
    Q_OBJECT
public:
    static constexpr int Height = 51;
    static inline const QString ReuseIdentifier = QStringLiteral("ParentControlListCell");
    static inline const QString Blocked = QStringLiteral("禁止连网中");
    static inline const QString Allowed = QStringLiteral("允许上网中");

    explicit ParentControlListCell(QWidget* parent = nullptr);
    static ParentControlListCell* cellWithTableView(TableView* tableView);

    void setModel(const ParentLockListModel& model);
    const ParentLockListModel& model() const { return m_model; }
    void setIsEditType(bool edit);
    bool isEditType() const { return m_isEditType; }
    void setDelegate(ParentControlDelegate* delegate) { m_delegate.reset(delegate); }

    // The state text from every rule of the row's MAC in rules, at this moment.
    void allowNetWorkTime(const QList<ParentLockListModel>& rules);
    // Whether the rule lets the device online now (true) or blocks it (false).
    static bool crruentTimeByAllowLinkNet(const ParentLockListModel& rule);
    // The same for a given moment: the day, hour and minute are all read in the router's zone
    // (Asia/Shanghai), the zone the weekday mask is counted in.
    static bool allowsAt(const ParentLockListModel& rule, const QDateTime& moment);

    QLabel* title() const { return m_title; }
    QLabel* content() const { return m_content; }
    ImageView* editView() { return tickView(); }

    void setSelected(bool selected, bool animated) override;
    void layoutSubviews() override;

private:
    ParentLockListModel m_model;
    bool m_isEditType = false;
    WeakDelegate<ParentControlDelegate> m_delegate;
    QLabel* m_title = nullptr;
    QLabel* m_content = nullptr;
};
