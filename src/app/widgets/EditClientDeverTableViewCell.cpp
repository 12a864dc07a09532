#include "EditClientDeverTableViewCell.h"

#include "app/BaseViewController.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Switch.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <QLabel>

namespace {

constexpr int kTitleWidth = 105;
constexpr int kFieldX = 125;
// Room at the right end for the switch, or for a unit label the screen puts there.
constexpr int kRightRoom = 75;
constexpr int kSwitchWidth = 50;
constexpr int kSwitchHeight = 30;
constexpr int kSwitchRight = 70;
constexpr int kSwitchY = 8;
const QColor kTextColor(0, 0, 0);
const QColor kReadOnlyColor(128, 128, 128);

void setLabelColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

EditClientDeverTableViewCell::EditClientDeverTableViewCell(QWidget* parent)
    : TableViewCell(Style::Default, ReuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    QWidget* view = contentView();

    m_title = new QLabel(view);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(SystemFont::ofSize(15));

    auto* field = new TextField(view);
    field->setObjectName(QStringLiteral("textField"));
    field->setFont(SystemFont::ofSize(15));
    m_textField = field;

    m_wifiSwitch = new Switch(view);
    m_wifiSwitch->setObjectName(QStringLiteral("wifiSwitch"));
    m_wifiSwitch->setOnTintColor(BaseViewController::themeOrange());
    m_wifiSwitch->hide();
    connect(m_wifiSwitch, &Switch::valueChanged, this, [this] { refreshTable(m_wifiSwitch); });

    // Every field's edits are posted; a row copies only its own field's, so a pooled cell still
    // holding an old row never writes over it. The subscription goes with the cell.
    NotificationCenter::shared().addObserver(TextField::TextDidChangeNotification, this,
                                             [this](const QVariant& object) {
                                                 if (m_textField && object.value<QObject*>() == m_textField.data())
                                                     textChanged();
                                             });
    layoutSubviews();
}

EditClientDeverTableViewCell::~EditClientDeverTableViewCell()
{
    NotificationCenter::shared().removeObserver(this);
}

EditClientDeverTableViewCell* EditClientDeverTableViewCell::cellWithTableView(TableView* tableView)
{
    if (auto* cell = qobject_cast<EditClientDeverTableViewCell*>(tableView->dequeueReusableCell(ReuseIdentifier)))
        return cell;
    return new EditClientDeverTableViewCell;
}

void EditClientDeverTableViewCell::setModel(std::shared_ptr<EditClientModel> model)
{
    m_model = std::move(model);
    if (!m_model || !m_textField)
        return;
    const EditClientModel& row = *m_model;
    m_title->setText(row.title);
    setLabelColor(m_title, row.title == SpeedTitle ? BaseViewController::themeOrange() : kTextColor);
    m_textField->setPlaceholderText(row.placeholder);
    m_textField->setText(row.content);
    // A text longer than the field shows its start, as a field not being edited does on the phone.
    m_textField->setCursorPosition(0);

    // Every control is set for every row: a pooled cell may come from a row of any other kind.
    const bool editable = !row.isBtnType && row.isEdit;
    m_textField->setEnabled(editable);
    m_textField->setTextColor(editable ? kTextColor : kReadOnlyColor);
    m_textField->setKeyboardType(!row.isBtnType && row.isNumKeyBoard ? TextField::KeyboardType::NumberPad
                                                                     : TextField::KeyboardType::Default);
    m_textField->setVisible(!(row.isBtnType && row.isMyself));
    m_wifiSwitch->setVisible(row.isBtnType && !row.isMyself);
    m_wifiSwitch->setOn(row.isBtnType && row.isBtnSelect);
}

void EditClientDeverTableViewCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    // The next row comes with setModel(); until then the cell belongs to no row.
    m_model.reset();
}

void EditClientDeverTableViewCell::refreshTable(Switch* sender)
{
    Q_UNUSED(sender);
    if (!m_model)
        return;
    const std::shared_ptr<EditClientModel> row = m_model;
    row->isBtnSelect = !row->isBtnSelect;
    if (EditClientDeverDelagte* delegate = m_delegate.get()) {
        if (row->title == HomeTitle)
            delegate->netWorkHomeChangeSelectBtn();
        else if (row->title == BlackTitle)
            delegate->netWorkBlackChangeSelectBtn();
    }
    // The delegate may have rebuilt the rows and given this cell another one: show the one it has now.
    if (m_model)
        m_wifiSwitch->setOn(m_model->isBtnSelect, true);
}

void EditClientDeverTableViewCell::textChanged()
{
    if (m_model && m_textField)
        m_model->content = m_textField->text();
}

void EditClientDeverTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Called by the base class before this one's views exist.
    if (!m_title || !m_textField || !m_wifiSwitch)
        return;
    const int w = Window::screenSize().width();
    const int h = height();
    m_title->setGeometry(TableViewCell::Margin, 0, kTitleWidth, h);
    m_textField->setGeometry(kFieldX, 0, w - kFieldX - kRightRoom, h);
    m_wifiSwitch->setGeometry(w - kSwitchRight, kSwitchY, kSwitchWidth, kSwitchHeight);
}
