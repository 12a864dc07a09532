/*
 * Builds one profile-editor row: a title label, a text field and the password eye, bound to a
 * shared UserCenterDataModel row. setModel fills the views from the row and lays them out. Edits
 * flow back through the text-change notification and the field's delegate calls, which write
 * content and isFocus into that same row object. prepareForReuse unbinds the cell, so a pooled
 * cell writes nowhere until setModel gives it a row again.
 */
#include "EditUserInfoCell.h"

#include "app/widgets/PasswordEye.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace {

// The field's x; the title takes the space to its left. For example, with a margin of 15: 110 − 15
// − 5 = 90.
constexpr int kFieldX = 110;
constexpr int kEyeSize = 40;

} // namespace

EditUserInfoCell::EditUserInfoCell(QWidget* parent)
    : TableViewCell(Style::Default, ReuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    QWidget* view = contentView();

    m_title = new QLabel(view);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(SystemFont::ofSize(15));

    m_content = new TextField(view);
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setFont(SystemFont::ofSize(15));
    m_content->setDelegate(this);

    m_showPwdBtn = PasswordEye::make(view);
    m_showPwdBtn->hide();
    connect(m_showPwdBtn, &Button::clicked, this, &EditUserInfoCell::OnClickShowPWDBtn);

    // Every field's edits are posted; a row copies only its own field's, so a pooled cell still
    // holding an old row never writes over it. The subscription goes with the cell.
    NotificationCenter::shared().addObserver(TextField::TextDidChangeNotification, this,
                                             [this](const QVariant& object) {
                                                 // Only this cell's own field counts; a notification
                                                 // from another row's field is ignored.
                                                 if (m_content && object.value<QObject*>() == m_content.data())
                                                     textChanged();
                                             });
    // Lays out again now that the subviews exist.
    layoutSubviews();
}

EditUserInfoCell::~EditUserInfoCell()
{
    // Unsubscribes, so later edit notifications never reach a destroyed cell.
    NotificationCenter::shared().removeObserver(this);
}

EditUserInfoCell* EditUserInfoCell::cellWithTableView(TableView* tableView)
{
    if (auto* cell = qobject_cast<EditUserInfoCell*>(tableView->dequeueReusableCell(ReuseIdentifier)))
        return cell;
    return new EditUserInfoCell;
}

void EditUserInfoCell::setModel(std::shared_ptr<UserCenterDataModel> model)
{
    m_model = std::move(model);
    // A null row leaves the views showing whatever they showed before.
    if (!m_model || !m_content)
        return;
    const UserCenterDataModel& row = *m_model;
    m_title->setText(row.title.text());
    m_content->setPlaceholderText(row.placeholder.text());
    m_content->setSecureTextEntry(row.isKeyBoardByEncryption);
    m_content->setText(row.content.text());
    m_content->setEnabled(row.isEdit);
    m_content->setTextColor(row.isEdit ? QColor(Qt::black) : QColor(Qt::gray));
    PasswordEye::show(m_showPwdBtn, row.isKeyBoardByEncryption);
    layoutSubviews();
}

void EditUserInfoCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    // The next row comes with setModel(); until then the cell belongs to no row.
    m_model.reset();
}

void EditUserInfoCell::OnClickShowPWDBtn()
{
    PasswordEye::toggle(m_content, m_showPwdBtn);
}

void EditUserInfoCell::textChanged()
{
    // With no row bound, as after prepareForReuse, edits are dropped rather than written into a
    // former row.
    if (m_model && m_content)
        m_model->content = m_content->text();
}

void EditUserInfoCell::didBeginEditing(TextField*)
{
    if (m_model)
        m_model->isFocus = true;
}

void EditUserInfoCell::didEndEditing(TextField*)
{
    if (m_model)
        m_model->isFocus = false;
}

bool EditUserInfoCell::shouldReturn(TextField* field)
{
    field->resignFirstResponder();
    return true;
}

void EditUserInfoCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Called by the base class before this one's views exist.
    if (!m_content || !m_showPwdBtn || !m_title)
        return;
    const int w = Window::screenSize().width();
    // The eye and the narrower field appear only when the bound row asks for them; with no row the
    // eye is hidden.
    const bool eye = m_model && m_model->isShowEye;
    m_title->setGeometry(TableViewCell::Margin, 0, kFieldX - TableViewCell::Margin - 5, Height);
    // For example, W = 400 gives a field 240 wide with the eye and 280 without. The eye sits at
    // (340, 5), since (51 − 40) / 2 = 5.
    m_content->setGeometry(kFieldX, 0, w - (eye ? 160 : 120), Height);
    m_showPwdBtn->setGeometry(w - 60, (Height - kEyeSize) / 2, kEyeSize, kEyeSize);
    m_showPwdBtn->setVisible(eye);
}
