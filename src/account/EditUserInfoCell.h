#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "service/records/cloud/UserCenterDataModel.h"

#include <QLabel>
#include <QPointer>

#include <memory>

class TableView;

// A row of the profile editor, showing one UserCenterDataModel row. W is the screen width, every row
// is 51 high:
//
//   view         frame                      when
//   title        (15, 0, 90, 51)            always
//   content      (110, 0, W − 160, 51)      isShowEye
//                (110, 0, W − 120, 51)      otherwise
//   showPwdBtn   (W − 60, 5, 40, 40)        isShowEye, else hidden (the shared password eye)
//
// The field hides its text while isKeyBoardByEncryption, and is disabled and grey unless isEdit.
// Every edit is copied into the row's content at once, isFocus follows the field's editing, and the
// return key ends editing. A cell taken from the pool holds no row until it is given one.
class EditUserInfoCell final : public TableViewCell, public TextFieldDelegate
{
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("EditUserInfoCell");
    static constexpr int Height = 51;

    explicit EditUserInfoCell(QWidget* parent = nullptr);
    ~EditUserInfoCell() override;

    // A pooled cell of the table, or a new one.
    static EditUserInfoCell* cellWithTableView(TableView* tableView);

    void setModel(std::shared_ptr<UserCenterDataModel> model);
    std::shared_ptr<UserCenterDataModel> model() const { return m_model; }

    QLabel* title() const { return m_title; }
    TextField* content() const { return m_content; }
    Button* showPwdBtn() const { return m_showPwdBtn; }

    // The eye: shows or hides the text, then editing ends.
    void OnClickShowPWDBtn();
    // Copies the field's text into the row.
    void textChanged();

    void layoutSubviews() override;
    void prepareForReuse() override;

    // TextFieldDelegate
    void didBeginEditing(TextField* field) override;
    void didEndEditing(TextField* field) override;
    bool shouldReturn(TextField* field) override;

private:
    QPointer<QLabel> m_title;
    QPointer<TextField> m_content;
    QPointer<Button> m_showPwdBtn;
    std::shared_ptr<UserCenterDataModel> m_model;
};
