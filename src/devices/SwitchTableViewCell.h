#pragma once

#include "SwitchTableViewDelegate.h"
#include "app/rows/SwitchModel.h"
#include "platform/WeakDelegate.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

class QLabel;
class Switch;
class TableView;

// The on/off row heading the parental-control and energy-saving screens. W is the screen width; the
// rows "家长控制" and "健康节能" are refitted (title 5 pt up, switch and content 5 pt down, content
// shown, twice as high for "健康节能"):
//
//   view       frame                        refitted              object name
//   title      (15, 10, W − 100, 21)        y 5                   "title"
//   content    (15, 33, W − 100, 18)        y 38, shown           "content"   no line limit
//   swithBtn   (W − 66, 15, 51, 31)         y 20                  "swithBtn"  theme orange when on
//
// With isHidden the switch is hidden and the content runs to 10 pt before the right edge.
//
// A flip stores the position in the model and tells the delegate. The "健康节能" row is the router's
// energy saving, the opposite of its signal enhancement: it needs a router that supports the latter,
// asks before switching on, and then writes the wanted mode into routerCrossOpen and posts
// "changeCross" for the home screen to send. The question carries the position asked for: "确定"
// applies it, whatever a reload of the table did to the switch meanwhile.
class SwitchTableViewCell final : public TableViewCell, public AlertViewDelegate
{
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("SwitchTableViewCell");
    static inline const QString ParentControlTitle = QStringLiteral("家长控制");
    static inline const QString EnergySavingTitle = QStringLiteral("健康节能");

    explicit SwitchTableViewCell(QWidget* parent = nullptr);

    // A pooled row of the table, or a new one.
    static SwitchTableViewCell* cellWithTableView(TableView* tableView);

    void setModel(std::shared_ptr<SwitchModel> model);
    std::shared_ptr<SwitchModel> model() const { return m_model; }
    void setDelegate(SwitchTableViewDelegate* delegate) { m_delegate.reset(delegate); }
    SwitchTableViewDelegate* delegate() const { return m_delegate.get(); }

    QLabel* title() const { return m_title; }
    QLabel* content() const { return m_content; }
    Switch* swithBtn() const { return m_swithBtn; }

    // Applies an energy switch position (the one the user turned it to, or confirmed in the alert):
    // switch, model, delegate, routerCrossOpen ("OFF" while energy saving is on), then "changeCross".
    void changeHealthSwitch(bool energySaving);

    void alertView(AlertView* alertView, int buttonIndex) override;
    void layoutSubviews() override;

private:
    void switchChanged(bool on);
    bool refitted() const;

    QLabel* m_title = nullptr;
    QLabel* m_content = nullptr;
    Switch* m_swithBtn = nullptr;
    std::shared_ptr<SwitchModel> m_model;
    WeakDelegate<SwitchTableViewDelegate> m_delegate;
};
