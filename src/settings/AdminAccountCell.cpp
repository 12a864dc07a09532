/*
 * A reusable table row for one admin password that edits a shared ManagePasswordModel in place.
 * The delegate filter checks each edit before the field applies it, and NotificationCenter reports
 * applied edits, which textChanged copies into the model. A cut that the filter performs itself
 * sets the text directly and copies it by hand. Reuse goes through cellWithTableView, then
 * prepareForReuse, which drops the model and hides the password again, then setModel.
 */
#include "AdminAccountCell.h"

#include "app/widgets/PasswordEye.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <QLabel>

namespace {

constexpr int kLabelWidth = 90;
constexpr int kFieldX = 110;
constexpr int kEyeSize = 40;

// Only ASCII letters and digits pass, so CJK or full-width digits are refused even though QChar
// would call them letters or numbers.
bool allowed(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_';
}

} // namespace

AdminAccountCell::AdminAccountCell(QWidget* parent)
    : TableViewCell(Style::Default, ReuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    QWidget* view = contentView();

    m_label = new QLabel(view);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(SystemFont::ofSize(15));

    auto* field = new TextField(view);
    field->setObjectName(QStringLiteral("textField"));
    field->setFont(SystemFont::ofSize(15));
    field->setSecureTextEntry(true);
    field->setDelegate(this);
    m_textField = field;

    m_showPwdBtn = PasswordEye::make(view);
    connect(m_showPwdBtn, &Button::clicked, this, [this] { onClickBtn(m_showPwdBtn); });

    // Every field's edits are posted; a row copies only its own field's.
    NotificationCenter::shared().addObserver(TextField::TextDidChangeNotification, this,
                                             [this](const QVariant& object) {
                                                 // The pointer comparison filters out edits posted by
                                                 // other cells' fields.
                                                 if (m_textField && object.value<QObject*>() == m_textField.data())
                                                     textChanged();
                                             });
    // The base constructor's layout ran before these views existed, so the frames are set here
    // once they do.
    layoutSubviews();
}

AdminAccountCell::~AdminAccountCell()
{
    // Without this, a notification posted after destruction would run the lambda on a dead this.
    NotificationCenter::shared().removeObserver(this);
}

AdminAccountCell* AdminAccountCell::cellWithTableView(TableView* tableView)
{
    // The cast yields null both when the pool is empty and when the pooled cell is of another
    // class, and either case falls through to a new cell.
    if (auto* cell = qobject_cast<AdminAccountCell*>(tableView->dequeueReusableCell(ReuseIdentifier)))
        return cell;
    return new AdminAccountCell;
}

void AdminAccountCell::setModel(std::shared_ptr<ManagePasswordModel> model)
{
    m_model = std::move(model);
    // A null model leaves the label and field showing the previous row's text.
    if (!m_model || !m_textField)
        return;
    m_label->setText(m_model->title);
    m_textField->setText(m_model->content);
}

void AdminAccountCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    // The next row comes with setModel(), hidden again: an eye opened on one row opens no other.
    m_model.reset();
    if (m_textField)
        m_textField->setSecureTextEntry(true);
    PasswordEye::show(m_showPwdBtn, true);
}

void AdminAccountCell::textChanged()
{
    if (m_model && m_textField)
        m_model->content = m_textField->text();
}

void AdminAccountCell::onClickBtn(Button* sender)
{
    PasswordEye::toggle(m_textField, sender);
}

bool AdminAccountCell::shouldChangeCharacters(TextField* field, int start, int length, const QString& replacement)
{
    // Deletions always pass: there is nothing to filter, and they can only shorten the text.
    if (replacement.isEmpty())
        return true;
    for (const QChar c : replacement) {
        if (!allowed(c)) {
            ProgressHUD::showErrorWithStatus(QStringLiteral("只能输入字母、数字、_"));
            return false;
        }
    }
    // Example: a field of 15 characters receiving a pasted "abc" would reach 18, so the field is
    // set to the first 16 and the edit itself is refused.
    const QString after = QString(field->text()).replace(start, length, replacement);
    if (after.size() <= MaxLength)
        return true;
    // Set here, the text is no edit of the user's: the row is told by hand.
    field->setText(after.left(MaxLength));
    if (field == m_textField)
        textChanged();
    return false;
}

void AdminAccountCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Called by the base class before this one's views exist.
    if (!m_label || !m_textField || !m_showPwdBtn)
        return;
    // The field ends 60 points before the right edge, which leaves room for the 40-point eye
    // placed 55 points from that edge.
    const int w = Window::screenSize().width();
    m_label->setGeometry(TableViewCell::Margin, 0, kLabelWidth, Height);
    m_textField->setGeometry(kFieldX, 0, w - kFieldX - 60, Height);
    m_showPwdBtn->setGeometry(w - 55, (Height - kEyeSize) / 2, kEyeSize, kEyeSize);
}
