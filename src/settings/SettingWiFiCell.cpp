/*
 * Renders one row of a Wi-Fi settings form from a shared WiFiSettingModel. The title, gray hint,
 * switch, text field, password eye and bottom line are built once, then shown, hidden and placed
 * per row type in layoutSubviews. setBfo copies the row's texts into the views and lays them out
 * again. Typed text is written back into the row's content. Switch toggles, editing start and end,
 * and synced name or password edits go to the delegate, chosen by row title or flags.
 */
#include "SettingWiFiCell.h"

#include "app/widgets/PasswordEye.h"
#include "platform/Defaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Switch.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "service/DefaultsKeys.h"

#include <QLabel>

namespace {

const QColor kThemeOrange(255, 138, 1);
const QColor kLineColor(245, 245, 245);
// Left edge of the field in name and password rows. On a 375-wide screen the field is 285 wide (w
// - 90), or 245 (w - 130) when the eye sits beside it.
constexpr int kFieldX = 80;

// Switch and header rows get a 15-point title 140 wide; other rows get a 13-point title 70 wide.
bool isSwitchLike(qint64 type)
{
    return type == WiFiSettingModel::SwitchRow || type == WiFiSettingModel::HeaderRow;
}

} // namespace

SettingWiFiCell::SettingWiFiCell(QWidget* parent)
    : TableViewCell(Style::Default, ReuseIdentifier, parent)
{
    QWidget* content = contentView();

    auto* title = new QLabel(content);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setFont(SystemFont::ofSize(13));
    m_titleLabel = title;

    auto* wifiSwitch = new Switch(content);
    wifiSwitch->setObjectName(QStringLiteral("wifiSwitch"));
    // The switch is placed 60 from the screen's right edge and stays hidden until layout shows it
    // for switch rows.
    wifiSwitch->setGeometry(Window::screenSize().width() - 60, 10, 50, 30);
    wifiSwitch->setOnTintColor(kThemeOrange);
    wifiSwitch->hide();
    // A toggle calls refreshTable, which reports to the delegate by the row's title.
    connect(wifiSwitch, &Switch::valueChanged, this, &SettingWiFiCell::refreshTable);
    m_wifiSwitch = wifiSwitch;

    auto* hint = new QLabel(content);
    hint->setObjectName(QStringLiteral("hintLabel"));
    hint->setTextFormat(Qt::PlainText);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hint->setFont(SystemFont::ofSize(11));
    hint->setWordWrap(true);
    QPalette hintPalette = hint->palette();
    hintPalette.setColor(QPalette::WindowText, Qt::gray);
    hint->setPalette(hintPalette);
    hint->hide();
    m_hintLabel = hint;

    auto* field = new QTextField(content);
    field->setObjectName(QStringLiteral("textfield"));
    field->setFont(SystemFont::ofSize(13));
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The field reports begin, end, return, clear and character changes to this cell.
    field->setDelegate(this);
    connect(field, &TextField::editingChanged, this, &SettingWiFiCell::textChanged);
    m_textfield = field;

    auto* line = new QWidget(content);
    line->setObjectName(QStringLiteral("line"));
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, kLineColor);
    line->setPalette(linePalette);
    m_line = line;

    Button* eye = PasswordEye::make(content);
    eye->hide();
    connect(eye, &Button::clicked, this, &SettingWiFiCell::OnClickShowPWDBtn);
    m_showPwdBtn = eye;

    layoutSubviews();
}

SettingWiFiCell::~SettingWiFiCell()
{
    // Clearing the field's delegate stops callbacks into this cell while it is being destroyed.
    if (m_textfield)
        m_textfield->setDelegate(nullptr);
}

SettingWiFiCell* SettingWiFiCell::cellWithTableView(TableView* tableView)
{
    // A pooled cell of another class casts to null, so a new cell is built instead.
    if (auto* cell = qobject_cast<SettingWiFiCell*>(tableView->dequeueReusableCell(ReuseIdentifier)))
        return cell;
    return new SettingWiFiCell;
}

void SettingWiFiCell::setBfo(std::shared_ptr<WiFiSettingModel> bfo)
{
    m_bfo = std::move(bfo);
    // A null row only drops the reference; the views keep the texts of the previous row.
    if (!m_bfo || !m_textfield)
        return;
    const WiFiSettingModel& row = *m_bfo;
    m_titleLabel->setFont(SystemFont::ofSize(isSwitchLike(row.type) ? 15 : 13));
    m_titleLabel->setText(row.title);
    m_hintLabel->setText(row.douleHint);
    m_hintLabel->setVisible(!row.douleHint.isEmpty());
    m_textfield->setPlaceholderText(row.placeholder);
    m_textfield->setText(row.content);
    m_textfield->setSecureTextEntry(row.isHide);
    // Type and height come from the row, so the layout must be redone for each new row.
    layoutSubviews();
}

QString SettingWiFiCell::getInput() const
{
    return m_textfield ? m_textfield->text() : QString();
}

// For example, text "abcd" with start 1, length 2 and modify "X" gives "aXd".
QString SettingWiFiCell::recombinationText(const QString& text, int start, int length, const QString& modify)
{
    QString after = text;
    after.replace(start, length, modify);
    return after;
}

void SettingWiFiCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Called by the base class before this one's views exist.
    if (!m_titleLabel || !m_hintLabel || !m_wifiSwitch || !m_textfield || !m_line || !m_showPwdBtn)
        return;
    const int w = Window::screenSize().width();
    // The bottom line goes at h - 1; for example, a 50-high row puts it at y 49.
    const int h = m_bfo ? m_bfo->cellHeight : height();
    // Without a row the type is 0. No case matches, so visibility and the field's touch setting
    // stay as they were.
    const qint64 type = m_bfo ? m_bfo->type : 0;

    if (m_bfo)
        m_wifiSwitch->setOn(m_bfo->isBtnSelect);
    m_titleLabel->setGeometry(15, 5, isSwitchLike(type) ? 140 : 70, 40);
    // The two-in-one row widens the title to w - 70 and puts the hint below it at y 35.
    if (m_bfo && m_bfo->title == TwoInOneTitle) {
        m_titleLabel->setGeometry(15, 5, w - 70, 40);
        m_hintLabel->setGeometry(15, 35, w - 70, 40);
    }

    // Each type sets every part, so a pooled cell keeps nothing of the row it showed before.
    bool interactive = false;
    switch (type) {
    case WiFiSettingModel::SwitchRow:
        m_wifiSwitch->show();
        m_textfield->show();
        m_showPwdBtn->hide();
        break;
    case WiFiSettingModel::HeaderRow:
        m_wifiSwitch->hide();
        m_textfield->hide();
        m_showPwdBtn->hide();
        break;
    case WiFiSettingModel::NameRow:
        m_textfield->setGeometry(kFieldX, 0, w - 90, h);
        m_textfield->show();
        m_wifiSwitch->hide();
        m_showPwdBtn->hide();
        interactive = true;
        break;
    case WiFiSettingModel::PasswordRow:
        // Type is 0 without a row, so m_bfo is set here. On a 375-wide screen a shown eye lands at
        // x 315, to the right of a 245-wide field.
        if (m_bfo->isHideEye) {
            m_textfield->setGeometry(kFieldX, 0, w - 90, h);
            m_showPwdBtn->hide();
        } else {
            m_textfield->setGeometry(kFieldX, 0, w - 130, h);
            m_showPwdBtn->setGeometry(w - 60, 0, 40, 40);
            m_showPwdBtn->show();
        }
        m_textfield->show();
        m_wifiSwitch->hide();
        interactive = true;
        break;
    default:
        break;
    }
    // Only name and password fields take touches. Switch, header and other typed rows pass touches
    // through the field.
    if (type != 0)
        m_textfield->setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
    // The eye's look follows isHide even while the eye is hidden.
    if (m_bfo)
        PasswordEye::show(m_showPwdBtn, m_bfo->isHide);
    m_line->setGeometry(0, h - 1, w, 1);
}

void SettingWiFiCell::refreshTable()
{
    SettingWiFiCellDelegate* delegate = m_delegate.get();
    if (!m_bfo || !delegate)
        return;
    const QString& title = m_bfo->title;
    // Rows are told apart by title; a title other than these five reports nothing.
    if (title == TwoInOneTitle)
        delegate->netTwoInOneSelectBtn();
    else if (title == QStringLiteral("2.4G Wi-Fi"))
        delegate->net2GWiFiSelectBtn();
    else if (title == QStringLiteral("5G Wi-Fi"))
        delegate->net5GWiFiSelectBtn();
    else if (title == QStringLiteral("访客网络"))
        delegate->visitorNetworkSelectBtn();
    else if (title == QStringLiteral("Wi-Fi"))
        delegate->netTwoInOneWiFiSelectBtn();
}

void SettingWiFiCell::textChanged()
{
    if (!m_bfo || !m_textfield)
        return;
    const QString text = m_textfield->text();
    SettingWiFiCellDelegate* delegate = m_delegate.get();
    // A name row synced to 2.4G reports the full text on each change, but only when the
    // KNewDevicelist default is true. The text is stored in content either way, after the report.
    if (delegate && m_bfo->isSyn2GSSID && Defaults::shared().boolValue(DefaultsKeys::KNewDevicelist))
        delegate->cometextFieldChangeNameEditing(text);
    m_bfo->content = text;
}

void SettingWiFiCell::OnClickShowPWDBtn()
{
    if (!m_textfield)
        return;
    // The row keeps the choice first: ending the editing tells the screen, which may read it.
    if (m_bfo)
        m_bfo->isHide = !m_textfield->isSecureTextEntry();
    PasswordEye::toggle(m_textfield, m_showPwdBtn);
}

void SettingWiFiCell::reportSync(const QString& text)
{
    SettingWiFiCellDelegate* delegate = m_delegate.get();
    // Nothing is reported without a row, a delegate and a true KNewDevicelist. When both sync
    // flags are set, name sync is chosen.
    if (!m_bfo || !delegate || !Defaults::shared().boolValue(DefaultsKeys::KNewDevicelist))
        return;
    if (m_bfo->isSyn2GSSID)
        delegate->cometextFieldChangeNameEditing(text);
    else if (m_bfo->isSyn2GPWD)
        delegate->cometextFieldChangePWDEditing(text);
}

void SettingWiFiCell::didBeginEditing(TextField*)
{
    if (SettingWiFiCellDelegate* delegate = m_delegate.get())
        delegate->comeTextFieldDidBeginEditing(m_textfield);
}

void SettingWiFiCell::didEndEditing(TextField*)
{
    if (SettingWiFiCellDelegate* delegate = m_delegate.get())
        delegate->cometextFieldDidEndEditing(m_textfield);
}

bool SettingWiFiCell::shouldChangeCharacters(TextField* field, int start, int length, const QString& replacement)
{
    // The delegate gets the text as it will be after the edit. For example, typing "x" at 2 in
    // "abcd" sends "abxcd". The edit itself is always allowed.
    reportSync(recombinationText(field->text(), start, length, replacement));
    return true;
}

bool SettingWiFiCell::shouldReturn(TextField* field)
{
    // Return ends the field's editing.
    field->resignFirstResponder();
    return true;
}

bool SettingWiFiCell::shouldClear(TextField*)
{
    // Clearing the field reports empty text to the synced name or password.
    reportSync(QStringLiteral(""));
    return true;
}
