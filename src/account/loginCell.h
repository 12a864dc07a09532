#pragma once

#include "app/rows/LoginViewModel.h"
#include "app/widgets/QTextField.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextFieldDelegate.h"

#include <QPointer>

#include <memory>

class Button;
class TableView;

// A row of the sign-in form, bound to one LoginViewModel. W is the screen width, H the row's
// cellHeight:
//
//   view         frame                    when
//   icon         (30, 10, 24, 24)         the row's icon image
//   textfield    (60, 0, W − 120, H)      isSecure (font 13, left aligned)
//                (60, 0, W − 80, H)       otherwise
//   showPwdBtn   (W − 60, 10, 24, 24)     isSecure, "Login_eye_close"; hidden otherwise
//   line         (20, H − 1, W − 40, 1)   RGB(245, 245, 245)
//
// After each edit of its field the cell copies the field's text into its row's content; isFocus
// follows the field's editing, and the return key ends it. A cell taken from the pool holds no row
// until it is given one.
class loginCell final : public TableViewCell, public TextFieldDelegate
{
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("textfieldCell");

    explicit loginCell(QWidget* parent = nullptr);
    ~loginCell() override;

    // A pooled cell of the table, or a new one.
    static loginCell* cellWithTableView(TableView* tableView);

    void setBfo(std::shared_ptr<LoginViewModel> bfo);
    std::shared_ptr<LoginViewModel> bfo() const { return m_bfo; }

    QTextField* textfield() const { return m_textfield; }
    ImageView* icon() const { return m_icon; }
    Button* showPwdBtn() const { return m_showPwdBtn; }

    // The field's current text.
    QString getInput() const;
    // Copies the field's text into the row.
    void textChanged();
    // The eye: a hidden entry becomes readable ("Login_eye_open"), a readable one hidden again
    // ("Login_eye_close"); the field gives up the keyboard.
    void OnClickShowPWDBtn(Button* sender);

    void layoutSubviews() override;
    void prepareForReuse() override;

    // TextFieldDelegate
    void didBeginEditing(TextField* field) override;
    void didEndEditing(TextField* field) override;
    bool shouldReturn(TextField* field) override;

private:
    QPointer<ImageView> m_icon;
    QPointer<QTextField> m_textfield;
    QPointer<QWidget> m_line;
    Button* m_showPwdBtn = nullptr;
    std::shared_ptr<LoginViewModel> m_bfo;
};
