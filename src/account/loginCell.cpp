/*
 * A sign-in form row in a table: it lays out an icon, a text field, a password eye button and a
 * one-pixel divider inside the cell's content view. setBfo() binds the cell to a shared
 * LoginViewModel and fills the views from it, and layoutSubviews() sizes them from the screen
 * width and the row's cellHeight. Edits flow back through a notification observer into
 * textChanged(), which writes the row's content, while the field's delegate callbacks keep the
 * row's isFocus in step with editing. prepareForReuse() unbinds the row so a pooled cell changes
 * no row until setBfo() gives it one.
 */
#include "loginCell.h"

#include "app/widgets/PasswordEye.h"
#include "app/widgets/QTextField.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

// Every subview is created before the final layoutSubviews(), whose early return covers the calls
// the base class makes before they exist.
loginCell::loginCell(QWidget* parent)
    : TableViewCell(Style::Default, ReuseIdentifier, parent)
{
    QWidget* content = contentView();

    m_icon = new ImageView(content);
    m_icon->setObjectName(QStringLiteral("icon"));

    auto* field = new QTextField(content);
    field->setObjectName(QStringLiteral("textfield"));
    field->setFont(SystemFont::ofSize(13));
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The cell is the field's delegate, so editing begin, end and return reach didBeginEditing(),
    // didEndEditing() and shouldReturn(); the destructor clears this again.
    field->setDelegate(this);
    m_textfield = field;

    m_showPwdBtn = PasswordEye::make(content);
    // The lambda passes the stored button as the sender, so OnClickShowPWDBtn() toggles this
    // cell's own field.
    connect(m_showPwdBtn, &Button::clicked, this, [this] { OnClickShowPWDBtn(m_showPwdBtn); });

    m_line = new QWidget(content);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setAutoFillBackground(true);
    QPalette palette = m_line->palette();
    palette.setColor(QPalette::Window, QColor(245, 245, 245));
    m_line->setPalette(palette);

    // Every field's edits are posted; a cell copies only its own field's, so a pooled cell still
    // holding an old row never writes over it. The subscription goes with the cell.
    NotificationCenter::shared().addObserver(TextField::TextDidChangeNotification, this,
                                             [this](const QVariant& object) {
                                                 // The QPointer test skips the call once the field
                                                 // has been deleted, and the identity test drops
                                                 // notifications posted for any other field.
                                                 if (m_textfield && object.value<QObject*>() == m_textfield.data())
                                                     textChanged();
                                             });
    // No row is bound yet, so this layout uses the widget's own height and hides the eye.
    layoutSubviews();
}

loginCell::~loginCell()
{
    // The field is a child widget that Qt deletes only after this body has run, so clearing its
    // delegate first stops it calling back into a cell already being torn down.
    if (m_textfield)
        m_textfield->setDelegate(nullptr);
}

loginCell* loginCell::cellWithTableView(TableView* tableView)
{
    // qobject_cast gives null when the pool is empty or holds a cell of another class; a new
    // parentless cell is returned in that case.
    if (auto* cell = qobject_cast<loginCell*>(tableView->dequeueReusableCell(ReuseIdentifier)))
        return cell;
    return new loginCell;
}

void loginCell::setBfo(std::shared_ptr<LoginViewModel> bfo)
{
    // A null row is stored too, unbinding the cell, but the early return leaves the views showing
    // what they last held.
    m_bfo = std::move(bfo);
    if (!m_bfo || !m_textfield)
        return;
    const LoginViewModel& row = *m_bfo;
    m_icon->setImageNamed(row.icon);
    m_textfield->setPlaceholderText(row.placeholder);
    m_textfield->setText(row.content);
    m_textfield->setSecureTextEntry(row.isSecure);
    // A pooled cell's eye may still show the last row's state.
    PasswordEye::show(m_showPwdBtn, true);
    // The row decides both the height and whether the eye shows, so the layout is redone after
    // each binding.
    layoutSubviews();
}

void loginCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    // The next row comes with setBfo(); until then the cell belongs to no row.
    m_bfo.reset();
}

QString loginCell::getInput() const
{
    return m_textfield ? m_textfield->text() : QString();
}

void loginCell::textChanged()
{
    // The row is shared with whoever handed it over, so the typed text is visible through their
    // pointer at once.
    if (m_bfo && m_textfield)
        m_bfo->content = m_textfield->text();
}

void loginCell::OnClickShowPWDBtn(Button* sender)
{
    PasswordEye::toggle(m_textfield, sender);
}

void loginCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Called by the base class before this one's views exist.
    if (!m_icon || !m_textfield || !m_line || !m_showPwdBtn)
        return;
    // Example: with w = 375 and a secure row of height 50, the field is 255 wide, the eye sits at
    // x 315, and the line lies at y 49 and is 335 wide; a plain row gets a 295-wide field.
    const int w = Window::screenSize().width();
    const int h = m_bfo ? m_bfo->cellHeight : height();
    const bool secure = m_bfo && m_bfo->isSecure;
    m_icon->setGeometry(30, 10, 24, 24);
    m_textfield->setGeometry(60, 0, secure ? w - 120 : w - 80, h);
    m_showPwdBtn->setGeometry(w - 60, 10, 24, 24);
    m_showPwdBtn->setVisible(secure);
    m_line->setGeometry(20, h - 1, w - 40, 1);
}

void loginCell::didBeginEditing(TextField*)
{
    if (m_bfo)
        m_bfo->isFocus = true;
}

void loginCell::didEndEditing(TextField*)
{
    if (m_bfo)
        m_bfo->isFocus = false;
}

bool loginCell::shouldReturn(TextField* field)
{
    // Resigning ends editing, which reaches didEndEditing() and clears the row's isFocus.
    field->resignFirstResponder();
    return true;
}
