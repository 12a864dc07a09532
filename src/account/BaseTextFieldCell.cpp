/*
 * Implements the form row. The constructor builds the field, the eye and code buttons, and a
 * subscription to text-change notifications. setBfo binds a row and pushes its settings into the
 * widgets. Edits flow back into the row through textChanged, and focus through the
 * TextFieldDelegate callbacks. layoutSubviews shows and places the buttons by the row's flags. The
 * static helpers turn VerificationCodeFlow reports into button looks and overlays for the hosting
 * form.
 */
#include "BaseTextFieldCell.h"

#include "app/BaseViewController.h"
#include "app/widgets/PasswordEye.h"
#include "app/widgets/QTextField.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "service/NotificationNames.h"

namespace {

// A whole phone number.
constexpr int kPhoneLength = 11;

} // namespace

BaseTextFieldCell::BaseTextFieldCell(QWidget* parent)
    : TableViewCell(Style::Default, ReuseIdentifier, parent)
{
    QWidget* content = contentView();

    auto* field = new QTextField(content);
    field->setObjectName(QStringLiteral("textfield"));
    field->setFont(SystemFont::ofSize(13));
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field->setDelegate(this);
    m_textfield = field;

    m_showPwdBtn = PasswordEye::make(content);
    // The click passes the button itself, which PasswordEye::toggle updates alongside the field.
    connect(m_showPwdBtn, &Button::clicked, this, [this] { OnClickShowPWDBtn(m_showPwdBtn); });

    m_verificationBtn = new Button(content);
    m_verificationBtn->setObjectName(QStringLiteral("verificationBtn"));
    m_verificationBtn->setText(QStringLiteral("获取验证码"));
    m_verificationBtn->setTitleColor(Qt::white);
    m_verificationBtn->setFont(SystemFont::ofSize(14));
    m_verificationBtn->setCornerRadius(5);
    // The code button starts disabled and light grey; forms change it through applyButtonLook.
    m_verificationBtn->setBackgroundColor(tintColor(VerificationCodeFlow::Tint::LightGrey));
    m_verificationBtn->setEnabled(false);
    connect(m_verificationBtn, &Button::clicked, this, &BaseTextFieldCell::starGetMessageTime);

    // Every field's edits are posted; a cell copies only its own field's, so a pooled cell still
    // holding an old row never writes over it. The subscription goes with the cell.
    NotificationCenter::shared().addObserver(TextField::TextDidChangeNotification, this,
                                             [this](const QVariant& object) {
                                                 if (m_textfield && object.value<QObject*>() == m_textfield.data())
                                                     textChanged();
                                             });
    layoutSubviews();
}

BaseTextFieldCell::~BaseTextFieldCell()
{
    // This leaves the field with no delegate before the cell's members go away.
    if (m_textfield)
        m_textfield->setDelegate(nullptr);
}

BaseTextFieldCell* BaseTextFieldCell::cellWithTableView(TableView* tableView)
{
    if (auto* cell = qobject_cast<BaseTextFieldCell*>(tableView->dequeueReusableCell(ReuseIdentifier)))
        return cell;
    return new BaseTextFieldCell;
}

void BaseTextFieldCell::setBfo(std::shared_ptr<BaseFieldObject> bfo)
{
    // With a null row the widgets keep what they show; only the binding is cleared.
    m_bfo = std::move(bfo);
    if (!m_bfo || !m_textfield)
        return;
    const BaseFieldObject& row = *m_bfo;
    m_textfield->setRegion(row.isRegion);
    m_textfield->setPlaceholderText(row.placeholder);
    m_textfield->setText(row.content);
    m_textfield->setSecureTextEntry(row.isSecure);
    // A pooled cell's eye may still show the last row's state.
    PasswordEye::show(m_showPwdBtn, row.isSecure);
    // Both numeric rows and code rows get the number pad.
    m_textfield->setKeyboardType(row.isNumKeyboard || row.isSeccode ? TextField::KeyboardType::NumberPad
                                                                    : TextField::KeyboardType::Default);
    // The new row may change the height and flags, so the layout is redone.
    layoutSubviews();
}

void BaseTextFieldCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    // The next row comes with setBfo(); until then the cell belongs to no row.
    m_bfo.reset();
}

QString BaseTextFieldCell::getInput() const
{
    return m_textfield ? m_textfield->text() : QString();
}

void BaseTextFieldCell::textChanged()
{
    // With no bound row, for example a pooled cell, the edit is not stored anywhere.
    if (m_bfo && m_textfield)
        m_bfo->content = m_textfield->text();
}

void BaseTextFieldCell::OnClickShowPWDBtn(Button* sender)
{
    PasswordEye::toggle(m_textfield, sender);
}

void BaseTextFieldCell::starGetMessageTime()
{
    NotificationCenter::shared().post(NotificationNames::CountDown);
}

void BaseTextFieldCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Called by the base class before this one's views exist.
    if (!m_textfield || !m_showPwdBtn || !m_verificationBtn)
        return;
    const int w = Window::screenSize().width();
    // The row's cellHeight wins over the cell's own height once a row is bound.
    const int h = m_bfo ? m_bfo->cellHeight : height();
    const bool showPwd = m_bfo && m_bfo->isShowPwd;
    const bool seccode = m_bfo && m_bfo->isSeccode;
    // For W = 320, an eye row gets a field 250 wide and the eye at x 260. Other rows get a field
    // 260 wide.
    if (showPwd) {
        m_textfield->setGeometry(20, 0, w - 70, h);
        m_showPwdBtn->setGeometry(w - 60, 0, 40, 40);
    } else {
        m_textfield->setGeometry(20, 0, w - 60, h);
    }
    m_showPwdBtn->setVisible(showPwd);
    // A row with both flags ends with the 260-wide field and the code button at x 230, y 10, 80 ×
    // 30.
    if (seccode) {
        m_textfield->setGeometry(20, 0, w - 60, h);
        m_verificationBtn->setGeometry(w - 90, 10, 80, 30);
    }
    m_verificationBtn->setVisible(seccode);
}

QColor BaseTextFieldCell::tintColor(VerificationCodeFlow::Tint tint)
{
    switch (tint) {
    case VerificationCodeFlow::Tint::Orange:
        return QColor(255, 138, 1);
    case VerificationCodeFlow::Tint::SystemGrey:
        // This is a mid grey at half intensity on each channel.
        return QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    case VerificationCodeFlow::Tint::LightGrey:
        return QColor(224, 224, 224);
    }
    // This is reached only for a value outside the three listed, and yields an invalid colour.
    return {};
}

void BaseTextFieldCell::applyButtonLook(Button* button, const VerificationCodeFlow::ButtonLook& look)
{
    if (!button)
        return;
    // A look without a title keeps the button's current text.
    if (look.title)
        button->setText(*look.title);
    button->setBackgroundColor(tintColor(look.tint));
    button->setEnabled(look.enabled);
}

void BaseTextFieldCell::showOverlay(BaseViewController* form, VerificationCodeFlow::Overlay overlay,
                                    const QString& text)
{
    if (!form)
        return;
    switch (overlay) {
    case VerificationCodeFlow::Overlay::Status:
        form->showProgress(text);
        break;
    case VerificationCodeFlow::Overlay::Error:
        form->showProgressError(text);
        break;
    case VerificationCodeFlow::Overlay::Success:
        form->showProgressSuccess(text);
        break;
    }
}

void BaseTextFieldCell::didBeginEditing(TextField* field)
{
    if (m_bfo)
        m_bfo->isFocus = true;
    // The weak delegate reads null once its object is gone, and then nothing is told.
    if (BaseTextFieldDelegate* delegate = m_delegate.get())
        delegate->comeTextFieldDidBeginEditing(qobject_cast<QTextField*>(field));
}

void BaseTextFieldCell::didEndEditing(TextField* field)
{
    if (m_bfo)
        m_bfo->isFocus = false;
    if (BaseTextFieldDelegate* delegate = m_delegate.get())
        delegate->cometextFieldDidEndEditing(qobject_cast<QTextField*>(field));
}

bool BaseTextFieldCell::shouldChangeCharacters(TextField* field, int start, int length, const QString& replacement)
{
    // Judged on the text the edit leaves, so a pasted number counts like a typed one.
    QString after = field->text();
    after.replace(start, length, replacement);
    // For example, a field holding 10 digits that receives "1" at start 10 with length 0 leaves 11
    // characters, so On is sent. A later deletion leaves 10, so Off is sent. The edit itself is
    // never refused.
    if (BaseTextFieldDelegate* delegate = m_delegate.get()) {
        if (after.size() == kPhoneLength)
            delegate->changeButtonStuatsOn();
        else
            delegate->changeButtonStuatsOff();
    }
    return true;
}

bool BaseTextFieldCell::shouldReturn(TextField* field)
{
    // The return key just ends editing; no next field is focused.
    field->resignFirstResponder();
    return true;
}
