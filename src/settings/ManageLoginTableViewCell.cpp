/*
 * Shows one shared ManageLoginModel as a form row with a title, an editable field, a button that
 * can cover the field, a down arrow and an eye button that switches hidden entry. The constructor
 * builds the views and listens for every field's text change, copying only its own field's text
 * into the model; the destructor removes that listener. setModel fills the views and lays them out
 * again. prepareForReuse drops the model, so a pooled cell writes nowhere until setModel is
 * called. layoutSubviews takes its frames from the screen width and the model's isShowEye.
 */
#include "ManageLoginTableViewCell.h"

#include "platform/NotificationCenter.h"
#include "platform/ResourceOnce.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <QLabel>

namespace {

const QString kEyeOpen = QStringLiteral("Login_eye_open");
const QString kEyeClose = QStringLiteral("Login_eye_close");
const QString kDownArrow = QStringLiteral("ManageLogin_downArrow");
constexpr int kFieldX = 110;
constexpr int kEyeSize = 40;
constexpr int kArrowSize = 14;

} // namespace

ManageLoginTableViewCell::ManageLoginTableViewCell(QWidget* parent)
    : TableViewCell(Style::Default, ReuseIdentifier, parent)
{
    VESTARO_INIT_RESOURCE_ONCE(ManageLoginViewController);
    setSelectionStyle(SelectionStyle::None);
    QWidget* view = contentView();

    m_title = new QLabel(view);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(SystemFont::ofSize(15));

    auto* field = new TextField(view);
    field->setObjectName(QStringLiteral("content"));
    field->setFont(SystemFont::ofSize(15));
    m_content = field;

    m_btnLebel = new Button(view);
    m_btnLebel->setObjectName(QStringLiteral("btnLebel"));
    m_btnLebel->hide();
    connect(m_btnLebel, &Button::clicked, this, [this] { onClickBtn(m_btnLebel); });

    m_downArrow = new ImageView(kDownArrow, view);
    m_downArrow->setObjectName(QStringLiteral("downArrow"));
    m_downArrow->hide();

    m_showPwdBtn = new Button(view);
    m_showPwdBtn->setObjectName(QStringLiteral("showPwdBtn"));
    m_showPwdBtn->setImageNamed(kEyeClose);
    m_showPwdBtn->hide();
    connect(m_showPwdBtn, &Button::clicked, this, [this] { OnClickShowPWDBtn(m_showPwdBtn); });

    // Every field's edits are posted; a row copies only its own field's, so a pooled cell still
    // holding an old row never writes over it. The subscription goes with the cell.
    NotificationCenter::shared().addObserver(TextField::TextDidChangeNotification, this,
                                             [this](const QVariant& object) {
                                                 if (m_content && object.value<QObject*>() == m_content.data())
                                                     textChanged();
                                             });
    layoutSubviews();
}

ManageLoginTableViewCell::~ManageLoginTableViewCell()
{
    NotificationCenter::shared().removeObserver(this);
}

ManageLoginTableViewCell* ManageLoginTableViewCell::cellWithTableView(TableView* tableView)
{
    // If the pool has no cell, or has a cell of another class, qobject_cast gives null and a new
    // cell is made.
    if (auto* cell = qobject_cast<ManageLoginTableViewCell*>(tableView->dequeueReusableCell(ReuseIdentifier)))
        return cell;
    return new ManageLoginTableViewCell;
}

void ManageLoginTableViewCell::setModel(std::shared_ptr<ManageLoginModel> model)
{
    m_model = std::move(model);
    // A null model leaves the views showing the last row. Only the model link is cleared, so edits
    // are not copied anywhere.
    if (!m_model || !m_content)
        return;
    const ManageLoginModel& row = *m_model;
    m_title->setText(row.title);
    m_content->setPlaceholderText(row.placeholder);
    m_downArrow->setVisible(row.isShowArrow);
    // A pooled cell may still hide the last row's text; a button row's choice never hides.
    m_content->setSecureTextEntry(row.isSecure && !row.isBtnType);
    m_content->setText(row.content);
    // On a button row the field is not hidden; layoutSubviews gives the button the field's frame
    // and raises it above the field, so taps reach the button.
    if (row.isBtnType) {
        m_btnLebel->show();
    } else {
        m_content->show();
        m_btnLebel->hide();
    }
    // The icon follows the field's real state, not the model. For example, a button row with
    // isSecure set gets plain entry and "Login_eye_open".
    m_showPwdBtn->setImageNamed(m_content->isSecureTextEntry() ? kEyeClose : kEyeOpen);
    layoutSubviews();
}

void ManageLoginTableViewCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    // The next row comes with setModel(); until then the cell belongs to no row.
    m_model.reset();
}

void ManageLoginTableViewCell::OnClickShowPWDBtn(Button* sender)
{
    if (!m_content)
        return;
    // If entry was hidden, the text is now shown with "Login_eye_open". If it was shown, it is now
    // hidden with "Login_eye_close".
    const bool hidden = m_content->isSecureTextEntry();
    m_content->setSecureTextEntry(!hidden);
    if (sender)
        sender->setImageNamed(hidden ? kEyeOpen : kEyeClose);
    m_content->resignFirstResponder();
}

void ManageLoginTableViewCell::textChanged()
{
    // An edit made while the cell has no model, such as in the pool before setModel, is dropped.
    if (m_model && m_content)
        m_model->content = m_content->text();
}

void ManageLoginTableViewCell::onClickBtn(Button* sender)
{
    Q_UNUSED(sender);
    // With no delegate set, the click does nothing.
    if (CellButtonEventDelegate* delegate = m_delegate.get())
        delegate->onClickByButtonEvent();
}

void ManageLoginTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Called by the base class before this one's views exist.
    if (!m_content || !m_showPwdBtn || !m_btnLebel || !m_downArrow || !m_title)
        return;
    const int w = Window::screenSize().width();
    const bool eye = m_model && m_model->isShowEye;
    // The eye button takes 40 more pixels. On a 375 wide screen the field is 215 wide with the eye
    // and 255 without.
    const int fieldWidth = w - (eye ? 160 : 120);
    // The title ends 5 short of the field's left edge at kFieldX.
    m_title->setGeometry(TableViewCell::Margin, 0, kFieldX - TableViewCell::Margin - 5, Height);
    m_content->setGeometry(kFieldX, 0, fieldWidth, Height);
    m_btnLebel->setGeometry(m_content->geometry());
    // The arrow sits inside the field's right end, centred vertically: (51 − 14) / 2 = 18.
    m_downArrow->setGeometry(kFieldX + fieldWidth - kArrowSize, (Height - kArrowSize) / 2, kArrowSize, kArrowSize);
    // The eye button is centred vertically, (51 − 40) / 2 = 5, and ends 20 from the right edge.
    // With the eye shown, the field ends at W − 50, 10 short of the button.
    m_showPwdBtn->setGeometry(w - 60, (Height - kEyeSize) / 2, kEyeSize, kEyeSize);
    m_showPwdBtn->setVisible(eye);
    // The button is kept above the field it covers, so on button rows the field cannot take the
    // tap.
    m_btnLebel->raise();
}
