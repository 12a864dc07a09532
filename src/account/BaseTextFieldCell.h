#pragma once

#include "BaseTextFieldDelegate.h"
#include "app/rows/BaseFieldObject.h"
#include "app/widgets/QTextField.h"
#include "platform/WeakDelegate.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextFieldDelegate.h"
#include "service/loaders/VerificationCodeFlow.h"

#include <QPointer>

#include <memory>

class BaseViewController;
class Button;
class QColor;
class TableView;

// A row of the registration, password reset and phone binding forms, bound to one BaseFieldObject:
// its field shows the row's placeholder (never its title), an eye button for rows with isShowPwd and
// a "获取验证码" button for rows with isSeccode. W is the screen width, H the row's cellHeight:
//
//   view              frame                     when
//   textfield         (20, 0, W − 70, H)        isShowPwd, unless isSeccode
//                     (20, 0, W − 60, H)        otherwise
//   showPwdBtn        (W − 60, 0, 40, 40)       isShowPwd, else hidden
//   verificationBtn   (W − 90, 10, 80, 30)      isSeccode, else hidden
//
// The field's text is copied into the row's content after every edit of that field, and isFocus
// follows its editing; a cell taken from the pool holds no row until it is given one. After each edit the delegate
// hears whether the edited field now holds exactly 11 characters (changeButtonStuatsOn) or not (changeButtonStuatsOff),
// whichever field it is: the forms switch their code button by it. The code button itself only posts "CountDown".
class BaseTextFieldCell final : public TableViewCell, public TextFieldDelegate
{
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("textfieldCell");

    explicit BaseTextFieldCell(QWidget* parent = nullptr);
    ~BaseTextFieldCell() override;

    // A pooled cell of the table, or a new one.
    static BaseTextFieldCell* cellWithTableView(TableView* tableView);

    void setBfo(std::shared_ptr<BaseFieldObject> bfo);
    std::shared_ptr<BaseFieldObject> bfo() const { return m_bfo; }
    void setDelegate(BaseTextFieldDelegate* delegate) { m_delegate.reset(delegate); }
    BaseTextFieldDelegate* delegate() const { return m_delegate.get(); }

    QTextField* textfield() const { return m_textfield; }
    Button* verificationBtn() const { return m_verificationBtn; }
    Button* showPwdBtn() const { return m_showPwdBtn; }

    // The field's current text.
    QString getInput() const;
    // Copies the field's text into the row.
    void textChanged();
    // The eye: hidden entry off with "Login_eye_open", or on with "Login_eye_close"; editing ends.
    void OnClickShowPWDBtn(Button* sender);
    // The code button: posts "CountDown", with no object.
    void starGetMessageTime();

    void layoutSubviews() override;
    void prepareForReuse() override;

    // What a form hosting a VerificationCodeFlow does with the flow's reports: a look on its code
    // button, and a message in the progress overlay, owned by the form (shown only while the form is
    // on its stack, and gone with it).
    static QColor tintColor(VerificationCodeFlow::Tint tint);
    static void applyButtonLook(Button* button, const VerificationCodeFlow::ButtonLook& look);
    static void showOverlay(BaseViewController* form, VerificationCodeFlow::Overlay overlay, const QString& text);

    // TextFieldDelegate
    void didBeginEditing(TextField* field) override;
    void didEndEditing(TextField* field) override;
    bool shouldChangeCharacters(TextField* field, int start, int length, const QString& replacement) override;
    bool shouldReturn(TextField* field) override;

private:
    QPointer<QTextField> m_textfield;
    Button* m_verificationBtn = nullptr;
    Button* m_showPwdBtn = nullptr;
    std::shared_ptr<BaseFieldObject> m_bfo;
    WeakDelegate<BaseTextFieldDelegate> m_delegate;
};
