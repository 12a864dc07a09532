#pragma once

#include "EditClientDeverDelagte.h"
#include "app/rows/EditClientModel.h"
#include "platform/WeakDelegate.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

#include <QPointer>

#include <memory>

class QLabel;
class Switch;
class TableView;

// A row of the router rename and device detail forms, showing one EditClientModel. W is the screen
// width, H the row's height:
//
//   view        frame                        shown
//   title       (15, 0, 105, H)              always; orange for "下载速度"
//   textField   (125, 0, W − 200, H)         unless a switch row of the phone itself (isMyself)
//   wifiSwitch  (W − 70, 8, 50, 30)          switch rows (isBtnType), unless isMyself
//
// The field is editable only on a text row with isEdit; otherwise its text is grey. Each setModel()
// sets every control, so a pooled cell shows nothing of the row it showed before. Every edit of the
// cell's own field is copied into its model's content. A flip of the switch flips the model's
// isBtnSelect and tells the delegate, by the row's title, before the switch is set to the model.
class EditClientDeverTableViewCell final : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("AdminAccountCell");
    static inline const QString HomeTitle = QStringLiteral("加入家庭成员");
    static inline const QString BlackTitle = QStringLiteral("加入黑名单");
    static inline const QString SpeedTitle = QStringLiteral("下载速度");

    explicit EditClientDeverTableViewCell(QWidget* parent = nullptr);
    ~EditClientDeverTableViewCell() override;

    // A pooled cell of the table, or a new one.
    static EditClientDeverTableViewCell* cellWithTableView(TableView* tableView);

    void setModel(std::shared_ptr<EditClientModel> model);
    std::shared_ptr<EditClientModel> model() const { return m_model; }
    void setDelegate(EditClientDeverDelagte* delegate) { m_delegate.reset(delegate); }
    EditClientDeverDelagte* delegate() const { return m_delegate.get(); }

    QLabel* title() const { return m_title; }
    TextField* textField() const { return m_textField; }
    Switch* wifiSwitch() const { return m_wifiSwitch; }

    // The switch was flipped.
    void refreshTable(Switch* sender);
    // Copies the field's text into the model.
    void textChanged();

    void layoutSubviews() override;
    void prepareForReuse() override;

private:
    QLabel* m_title = nullptr;
    QPointer<TextField> m_textField;
    Switch* m_wifiSwitch = nullptr;
    std::shared_ptr<EditClientModel> m_model;
    WeakDelegate<EditClientDeverDelagte> m_delegate;
};
