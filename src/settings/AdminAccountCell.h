#pragma once

#include "app/rows/ManagePasswordModel.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"

#include <QPointer>

#include <memory>

class Button;
class QLabel;
class TableView;

// A password row of the admin password form, showing one ManagePasswordModel. W is the screen width,
// every row is 51 high:
//
//   view        frame                    what
//   label       (15, 0, 90, 51)          the title
//   textField   (110, 0, W − 170, 51)    the password, hidden until the eye opens it
//   showPwdBtn  (W − 55, 5, 40, 40)      the eye
//
// The field takes letters, digits and "_" only, 16 of them at most: any other character refuses the
// whole edit with "只能输入字母、数字、_", and a longer text is cut to its first 16. Every edit of the
// cell's own field, a cut one included, is copied into its model's content.
class AdminAccountCell final : public TableViewCell, public TextFieldDelegate
{
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("RouterAdminAccountCell");
    static constexpr int Height = 51;
    static constexpr int MaxLength = 16;

    explicit AdminAccountCell(QWidget* parent = nullptr);
    ~AdminAccountCell() override;

    // A pooled cell of the table, or a new one.
    static AdminAccountCell* cellWithTableView(TableView* tableView);

    void setModel(std::shared_ptr<ManagePasswordModel> model);
    std::shared_ptr<ManagePasswordModel> model() const { return m_model; }

    QLabel* label() const { return m_label; }
    TextField* textField() const { return m_textField; }
    Button* showPwdBtn() const { return m_showPwdBtn; }

    // Copies the field's text into the model.
    void textChanged();
    // The eye: shows the hidden text or hides the shown one, and ends editing.
    void onClickBtn(Button* sender);

    // TextFieldDelegate: the typing filter.
    bool shouldChangeCharacters(TextField* field, int start, int length, const QString& replacement) override;

    void layoutSubviews() override;
    void prepareForReuse() override;

private:
    QLabel* m_label = nullptr;
    QPointer<TextField> m_textField;
    Button* m_showPwdBtn = nullptr;
    std::shared_ptr<ManagePasswordModel> m_model;
};
