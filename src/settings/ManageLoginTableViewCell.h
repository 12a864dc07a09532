#pragma once

#include "CellButtonEventDelegate.h"
#include "app/rows/ManageLoginModel.h"
#include "platform/WeakDelegate.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

#include <QPointer>

#include <memory>

class Button;
class ImageView;
class QLabel;

// A form row of the admin login, LAN address, Internet connection and wizard screens, showing one
// ManageLoginModel. W is the screen width, every row is 51 high:
//
//   view        frame                         when
//   title       (15, 0, 90, 51)               always
//   content     (110, 0, W − 160, 51)         isShowEye
//               (110, 0, W − 120, 51)         otherwise
//   showPwdBtn  (W − 60, 5, 40, 40)           isShowEye, else hidden ("Login_eye_close")
//   btnLebel    over the field                isBtnType, else hidden (the field shows the content)
//   downArrow   at the field's right end      isShowArrow, else hidden
//
// Every edit of the row's field is copied into its model's content, so the form's models always hold
// what is on screen; a cell taken from the pool holds no model until it is given one.
class ManageLoginTableViewCell final : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("ManageLoginTableViewCell");
    static constexpr int Height = 51;

    explicit ManageLoginTableViewCell(QWidget* parent = nullptr);
    ~ManageLoginTableViewCell() override;

    // A pooled cell of the table, or a new one.
    static ManageLoginTableViewCell* cellWithTableView(class TableView* tableView);

    void setModel(std::shared_ptr<ManageLoginModel> model);
    std::shared_ptr<ManageLoginModel> model() const { return m_model; }
    void setDelegate(CellButtonEventDelegate* delegate) { m_delegate.reset(delegate); }
    CellButtonEventDelegate* delegate() const { return m_delegate.get(); }

    QLabel* title() const { return m_title; }
    TextField* content() const { return m_content; }
    Button* btnLebel() const { return m_btnLebel; }
    ImageView* downArrow() const { return m_downArrow; }
    Button* showPwdBtn() const { return m_showPwdBtn; }

    // Hidden entry off with "Login_eye_open", or on with "Login_eye_close"; editing of the field ends.
    void OnClickShowPWDBtn(Button* sender);
    // Copies the field's text into the model.
    void textChanged();
    // The button over the field: tells the delegate.
    void onClickBtn(Button* sender);

    void layoutSubviews() override;
    void prepareForReuse() override;

private:
    QLabel* m_title = nullptr;
    QPointer<TextField> m_content;
    Button* m_btnLebel = nullptr;
    ImageView* m_downArrow = nullptr;
    Button* m_showPwdBtn = nullptr;
    std::shared_ptr<ManageLoginModel> m_model;
    WeakDelegate<CellButtonEventDelegate> m_delegate;
};
