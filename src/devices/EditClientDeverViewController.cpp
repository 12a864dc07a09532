/*
 * Edits one device: its name, the family and blacklist switches, and a bandwidth switch with a
 * speed limit, above read-only IP, MAC and connected time. The switch states live in flags, and
 * every change rebuilds all rows from them (reloadRows), first copying the typed name back so it
 * survives the rebuild. Saving checks the input (checkSave, unchanged) and hands a
 * DeviceSaveChain::Save to a chain that reports back through showSubmitting, askRuleCleanup,
 * nameSent, speedClamped, stopped, finished and ended. Editing a field shrinks the table to the
 * space above the keyboard, and a tap or the keyboard hiding restores it.
 */
#include "EditClientDeverViewController.h"

#include "app/ReplyTexts.h"
#include "app/widgets/EditClientDeverTableViewCell.h"
#include "platform/Defaults.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Switch.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "service/DefaultsKeys.h"
#include "service/records/AppState.h"
#include "service/util/StaticTool.h"

#include <QLabel>
#include <QVariantMap>

#include <algorithm>

namespace {

const QString kHomeTitle = EditClientDeverTableViewCell::HomeTitle;
const QString kBlackTitle = EditClientDeverTableViewCell::BlackTitle;
const QString kSpeedTitle = EditClientDeverTableViewCell::SpeedTitle;
const QString kBandwidthSwitch = QStringLiteral("bandwidthSwitch");
const QString kUnitLabel = QStringLiteral("unitLabel");
const QString kNoConnection = QStringLiteral("连接路由器失败，请重试。");
// Longest name, in UTF-8 bytes: 32 letters, or 10 Chinese characters of 3 bytes.
constexpr int kNameBytes = 32;

// A null text becomes an empty string, so no row content is null.
QString textOf(const ReplyValue& value)
{
    const QString text = value.text();
    return text.isNull() ? QStringLiteral("") : text;
}

std::shared_ptr<EditClientModel> textRow(const QString& title, const QString& content, bool editable)
{
    auto row = std::make_shared<EditClientModel>();
    row->title = title;
    row->content = content;
    row->isEdit = editable;
    return row;
}

// A row showing a switch; isBtnSelect is its state.
std::shared_ptr<EditClientModel> switchRow(const QString& title, const QString& content, bool on)
{
    auto row = std::make_shared<EditClientModel>();
    row->title = title;
    row->content = content;
    row->isBtnType = true;
    row->isBtnSelect = on;
    return row;
}

} // namespace

// m_name and m_givenName start as the opening name, and m_isFitstHomeUser and
// m_isFirstNetWorControlIsOn keep the opening switch states for unchanged(). Bandwidth counts as
// on when DownMax is non-zero: 512 turns it on, 0 leaves it off.
EditClientDeverViewController::EditClientDeverViewController(const ClientListModel& model)
    : m_model(model)
    , m_firstName(firstNameOf(model))
    , m_name(m_firstName)
    , m_givenName(m_firstName)
    , m_isHomeSelect(model.isHomeMember)
    , m_isNetWorkControl(model.DownMax.longLongValue() != 0)
    , m_isFitstHomeUser(model.isHomeMember)
    , m_isFirstNetWorControlIsOn(model.DownMax.longLongValue() != 0)
{ }

EditClientDeverViewController::~EditClientDeverViewController()
{
    NotificationCenter::shared().removeObserver(this);
}

std::shared_ptr<EditClientDeverViewController>
EditClientDeverViewController::initWithClientListModel(const ClientListModel& model)
{
    return std::make_shared<EditClientDeverViewController>(model);
}

void EditClientDeverViewController::setIsHomeSelect(bool isHomeSelect)
{
    // Before the view loads, viewDidLoad's initCellData reads the flag; once it has loaded, the
    // rows are rebuilt here.
    m_isHomeSelect = isHomeSelect;
    if (isViewLoaded())
        reloadRows();
}

QString EditClientDeverViewController::firstNameOf(const ClientListModel& model)
{
    // The router sends an unnamed device's DeviceRename empty: that is no name, as the list shows it.
    const QString rename = model.DeviceRename.text();
    // With no DeviceRename, VENDOR "X" and HOSTNAME "pad" give "X-pad"; without a vendor the name
    // is the hostname alone, possibly empty.
    if (!rename.isEmpty())
        return rename;
    const QString vendor = model.VENDOR.text();
    if (!vendor.isEmpty())
        return QStringLiteral("%1-%2").arg(vendor, textOf(model.HOSTNAME));
    return textOf(model.HOSTNAME);
}

QString EditClientDeverViewController::connectedTime(qint64 seconds)
{
    // 3725 seconds give 1小时2分5秒; hours do not wrap at a day, so 90000 seconds give 25小时0分0秒.
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 - hours * 60;
    return QStringLiteral("%1小时%2分%3秒").arg(hours).arg(minutes).arg(seconds % 60);
}

// ---- rows ------------------------------------------------------------------------------------------

void EditClientDeverViewController::initCellData()
{
    QList<std::shared_ptr<EditClientModel>> device;
    device << textRow(NameTitle, m_name, true);
    device << switchRow(kHomeTitle, QStringLiteral("方便识别 离线控制"), m_isHomeSelect);
    // A device marked isMyself has no blacklist row, so rows are found by title, never by
    // position.
    if (!m_model.isMyself)
        device << switchRow(kBlackTitle, QStringLiteral("禁止该设备连网"), m_isLinkBtnSelect);
    if (Defaults::shared().boolValue(DefaultsKeys::KNewDevicelist))
        device << textRow(BandwidthTitle, QStringLiteral(""), false);
    // The speed row exists only while bandwidth is on: switching bandwidth off removes the row and
    // its typed limit.
    if (m_isNetWorkControl) {
        // A rebuild shows the device's limit again, not what was typed before it.
        const qint64 limit = m_model.DownMax.longLongValue();
        // A limit of 0 or less shows an empty field with the range as placeholder.
        auto speed = textRow(kSpeedTitle, limit > 0 ? QString::number(limit) : QStringLiteral(""), true);
        speed->placeholder = QStringLiteral("输入范围1-4096");
        speed->isNumKeyBoard = true;
        device << speed;
    }

    QList<std::shared_ptr<EditClientModel>> details;
    details << textRow(QStringLiteral("IP地址"), textOf(m_model.IP), false);
    details << textRow(QStringLiteral("MAC地址"), textOf(m_model.MAC), false);
    details << textRow(QStringLiteral("已连接时长"), connectedTime(m_model.ONLINE.longLongValue()), false);

    // The rows are new objects: anything typed into the old ones is gone unless saveDeviceInfo
    // copied it out first.
    m_dataArray = { device, details };
}

void EditClientDeverViewController::saveDeviceInfo()
{
    // Only the name is carried over; a typed speed is not.
    if (const auto nameRow = row(NameTitle))
        m_name = nameRow->content;
}

std::shared_ptr<EditClientModel> EditClientDeverViewController::row(const QString& title) const
{
    // Returns the first row with that title, or nullptr when the row is absent, such as the speed
    // row while bandwidth is off.
    for (const auto& section : m_dataArray) {
        for (const auto& row : section) {
            if (row->title == title)
                return row;
        }
    }
    return nullptr;
}

std::shared_ptr<EditClientModel> EditClientDeverViewController::rowOf(const TextField* field) const
{
    // Climbs from the field to its cell; a null field, or one that is not its cell's own text
    // field, has no row.
    for (QObject* up = field ? field->parent() : nullptr; up; up = up->parent()) {
        if (auto* cell = qobject_cast<EditClientDeverTableViewCell*>(up))
            return cell->textField() == field ? cell->model() : nullptr;
    }
    return nullptr;
}

void EditClientDeverViewController::reloadRows()
{
    saveDeviceInfo();
    initCellData();
    if (m_tableView)
        m_tableView->reloadData();
}

void EditClientDeverViewController::netWorkHomeChangeSelectBtn()
{
    saveDeviceInfo();
    // Family and blacklist exclude each other: with blacklist on, switching family on turns
    // blacklist off.
    if (!m_isHomeSelect && m_isLinkBtnSelect)
        m_isLinkBtnSelect = false;
    m_isHomeSelect = !m_isHomeSelect;
    reloadRows();
}

void EditClientDeverViewController::netWorkBlackChangeSelectBtn()
{
    saveDeviceInfo();
    // Likewise, switching blacklist on turns family off.
    if (!m_isLinkBtnSelect && m_isHomeSelect)
        m_isHomeSelect = false;
    m_isLinkBtnSelect = !m_isLinkBtnSelect;
    reloadRows();
}

void EditClientDeverViewController::refreshTable(Switch*)
{
    saveDeviceInfo();
    // The flag is toggled rather than read from the switch; the next reload sets the switch from
    // the flag again.
    m_isNetWorkControl = !m_isNetWorkControl;
    reloadRows();
}

// ---- screen ----------------------------------------------------------------------------------------

void EditClientDeverViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("编辑设备"));
    createNavLeftNsstringBtnByOrangeColor(QStringLiteral("取消"));
    createNavRightBtn(QStringLiteral("保存"));
    // Half the screen stands in for the keyboard until a WillShow notification gives its real
    // height.
    m_keyboardHeight = Window::screenSize().height() / 2;
    // Rows exist before the table asks for them.
    initCellData();

    const QSize screen = Window::screenSize();
    auto* table = new TableView(TableView::Style::Grouped, view());
    table->setObjectName(QStringLiteral("tableView"));
    table->setGeometry(0, 0, screen.width(), screen.height());
    table->setBackgroundColor(QColor(246, 246, 246));
    // Rows are changed through their switches and fields, not by selection.
    table->setAllowsSelection(false);
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableView = table;
    table->reloadData();

    // A tap anywhere ends editing; the tap still reaches its switch or field.
    auto* tap = new TapRecognizer(view());
    tap->setCancelsTouchesInView(false);
    connect(tap, &TapRecognizer::tapped, this, &EditClientDeverViewController::endEdit);
    observeKeyboard();
}

void EditClientDeverViewController::observeKeyboard()
{
    NotificationCenter& center = NotificationCenter::shared();
    center.addObserver(Keyboard::WillShowNotification, this, [this](const QVariant& object) {
        const QRect frame = object.toMap().value(Keyboard::EndFrameKey).toRect();
        // A notification without a usable end frame changes nothing.
        if (frame.isEmpty())
            return;
        m_keyboardHeight = frame.height();
        // The keyboard speaks after the field has begun: the shrink then follows its real height.
        if (m_editing)
            setTableHeight(Window::screenSize().height() - m_keyboardHeight, true);
    });
    // The keyboard hiding ends editing and restores the table.
    center.addObserver(Keyboard::WillHideNotification, this, [this](const QVariant&) { endEdit(); });
}

void EditClientDeverViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    navBarByWhiteColor();
}

void EditClientDeverViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // The loading view and progress are removed so they do not stay over the next screen.
    removeLoadingView();
    dismissProgress();
}

void EditClientDeverViewController::didLeaveStack()
{
    BaseViewController::didLeaveStack();
    if (m_ruleAlert)
        m_ruleAlert->dismissWithClickedButtonIndex(m_ruleAlert->cancelButtonIndex(), false);
    // A pending question is answered no, so the save chain is not left waiting; exchange clears it
    // first so it runs only once.
    if (std::function<void(bool)> answer = std::exchange(m_ruleAnswer, nullptr))
        answer(false);
}

void EditClientDeverViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    // Off its stack the screen hears no other screen's keyboard.
    if (!isOnStack())
        NotificationCenter::shared().removeObserver(this);
}

TableView* EditClientDeverViewController::tableView() const
{
    return m_tableView;
}

int EditClientDeverViewController::numberOfSections(TableView*)
{
    return int(m_dataArray.size());
}

int EditClientDeverViewController::numberOfRowsInSection(TableView*, int section)
{
    // value() gives an empty section, so 0 rows, for a section past the end.
    return int(m_dataArray.value(section).size());
}

TableViewCell* EditClientDeverViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    EditClientDeverTableViewCell* cell = EditClientDeverTableViewCell::cellWithTableView(tableView);
    const std::shared_ptr<EditClientModel> row = m_dataArray.value(indexPath.section).value(indexPath.row);
    cell->setModel(row);
    cell->setDelegate(this);
    // The field's delegate is set on every use because cells are pooled.
    if (cell->textField())
        cell->textField()->setDelegate(this);
    // A null row, from an index past the end, gets no switch or unit update.
    if (row)
        setBandwidthAccessories(cell, *row);
    return cell;
}

void EditClientDeverViewController::setBandwidthAccessories(EditClientDeverTableViewCell* cell,
                                                            const EditClientModel& row)
{
    // A pooled cell may carry the switch or the unit of another row: each row shows only its own.
    QWidget* content = cell->contentView();
    const int w = Window::screenSize().width();
    // Each content view holds at most one switch and one unit label, found again by object name;
    // on a 375-point screen both sit at x 305.
    auto* bandwidth = content->findChild<Switch*>(kBandwidthSwitch, Qt::FindDirectChildrenOnly);
    const bool isBandwidth = row.title == BandwidthTitle;
    if (isBandwidth && !bandwidth) {
        bandwidth = new Switch(content);
        bandwidth->setObjectName(kBandwidthSwitch);
        bandwidth->setGeometry(w - 70, 8, 50, 30);
        bandwidth->setOnTintColor(BaseViewController::themeOrange());
        // Every change of the switch toggles the flag and rebuilds the rows.
        connect(bandwidth, &Switch::valueChanged, this, [this, bandwidth] { refreshTable(bandwidth); });
    }
    if (bandwidth) {
        // On only for the bandwidth row while control is on, and hidden on every other row.
        bandwidth->setOn(isBandwidth && m_isNetWorkControl);
        bandwidth->setVisible(isBandwidth);
    }

    auto* unit = content->findChild<QLabel*>(kUnitLabel, Qt::FindDirectChildrenOnly);
    const bool isSpeed = row.title == kSpeedTitle;
    if (isSpeed && !unit) {
        unit = new QLabel(QStringLiteral("KB/S"), content);
        unit->setObjectName(kUnitLabel);
        unit->setTextFormat(Qt::PlainText);
        unit->setFont(SystemFont::ofSize(14));
        unit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        unit->setGeometry(w - 70, 10, 50, 30);
    }
    if (unit)
        unit->setVisible(isSpeed && m_isNetWorkControl);
}

std::optional<int> EditClientDeverViewController::heightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return RowHeight;
}

// ---- editing ---------------------------------------------------------------------------------------

void EditClientDeverViewController::didBeginEditing(TextField* field)
{
    const std::shared_ptr<EditClientModel> edited = rowOf(field);
    // Set first, so a later keyboard notification shrinks the table to the keyboard's real height.
    m_editing = true;
    // With an 812-point screen and the default keyboard height of 406, the table becomes 406 tall.
    setTableHeight(Window::screenSize().height() - m_keyboardHeight, true);
    if (m_tableView && edited)
        m_tableView->setContentOffset(QPoint(0, edited->title == kSpeedTitle ? SpeedOffset : NameOffset), true);
}

bool EditClientDeverViewController::shouldChangeCharacters(TextField* field, int, int length,
                                                           const QString& replacement)
{
    const std::shared_ptr<EditClientModel> edited = rowOf(field);
    // Only the speed field is filtered; deletions (an empty replacement) always pass.
    if (!edited || edited->title != kSpeedTitle || replacement.isEmpty())
        return true;
    // Digits only: the number pad is a hint, not a guard.
    if (!std::all_of(replacement.cbegin(), replacement.cend(),
                     [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return false;
    // The new length is the current length minus the replaced characters plus the inserted ones:
    // "4096" with one character replaced by "12" makes 5. That length is checked against
    // SpeedLength only while bandwidth is on.
    return !m_isNetWorkControl || field->text().size() - length + replacement.size() <= SpeedLength;
}

bool EditClientDeverViewController::shouldReturn(TextField* field)
{
    // Return closes the keyboard.
    field->resignFirstResponder();
    return true;
}

void EditClientDeverViewController::endEdit()
{
    // endEdit runs on both the tap and the keyboard hiding; only the first call after an edit
    // scrolls back.
    const bool wasEditing = m_editing;
    m_editing = false;
    TextField::endEditing(view());
    // Full height at once, without animation.
    setTableHeight(Window::screenSize().height(), false);
    // Back to the top the edit scrolled away from.
    if (wasEditing && m_tableView)
        m_tableView->setContentOffset(QPoint(0, 0), true);
}

void EditClientDeverViewController::setTableHeight(int height, bool animated)
{
    if (!m_tableView)
        return;
    // Stops a running frame animation, so an earlier shrink cannot finish later and overwrite this
    // height.
    ViewAnimation::stop(m_tableView, "frame");
    const QRect to(m_tableView->x(), m_tableView->y(), m_tableView->width(), height);
    if (animated)
        ViewAnimation::animateFrame(m_tableView, QRectF(to), { ShrinkMs });
    else
        m_tableView->setGeometry(to);
}

// ---- save ------------------------------------------------------------------------------------------

void EditClientDeverViewController::afterConfigurationFinished(QObject*)
{
    const auto nameRow = row(NameTitle);
    // The name as typed, or the last kept name when the row is missing.
    const QString name = nameRow ? nameRow->content : m_name;
    const QString failed = checkSave(name);
    // A null string means every check passed; any other text is the error shown.
    if (!failed.isNull()) {
        showProgressError(failed);
        return;
    }
    auto write = beginWrite();
    // Nothing happens when beginWrite hands back nothing.
    if (!write)
        return;
    const auto speedRow = row(kSpeedTitle);
    DeviceSaveChain::Save save;
    save.device = m_model;
    save.firstName = m_firstName;
    save.name = name;
    save.family = m_isHomeSelect;
    // A device marked isMyself is never blacklisted, whatever the flag says.
    save.blacklist = m_isLinkBtnSelect && !m_model.isMyself;
    save.bandwidth = m_isNetWorkControl;
    save.bandwidthAtOpening = m_isFirstNetWorControlIsOn;
    // The speed is null when the speed row is absent.
    save.speed = speedRow ? speedRow->content : QString();
    save.newDeviceList = Defaults::shared().boolValue(DefaultsKeys::KNewDevicelist);
    // The save is out until the run says it has ended (ended()).
    m_save = std::move(write);
    m_run = DeviceSaveChain::start(save, asClient(), screenRouter());
}

QString EditClientDeverViewController::checkSave(const QString& name) const
{
    const RouterStatusModel& status = AppState::shared().routerStatus;
    // Without a router connection, local or remote, nothing else is checked.
    if (!status.isWifiEnvironment && !status.isRemote)
        return QStringLiteral("请连接路由器");
    // Only a name the user typed is checked: the one the screen put there (the device's own, often a
    // maker's name with a space in it) goes as it is, whatever the rules for new names say.
    if (name == m_givenName)
        return unchanged(name) ? QStringLiteral("设备信息未修改") : QString();
    // The checks from here run in order, and only the first failure is reported.
    if (name.isEmpty())
        return QStringLiteral("设备名称不能为空");
    if (StaticTool::getNSStringLength(name) > kNameBytes)
        return QStringLiteral("设备名称英文不能超过32位，中文不能超过10位");
    if (!StaticTool::validateIntentUser(name))
        return QStringLiteral("设备名称中含有非法字符");
    if (unchanged(name))
        return QStringLiteral("设备信息未修改");
    return {};
}

bool EditClientDeverViewController::unchanged(const QString& name) const
{
    // Any difference in name or switches counts as a change, and blacklist on always does.
    if (name != m_firstName || m_isLinkBtnSelect || m_isHomeSelect != m_isFitstHomeUser
        || m_isNetWorkControl != m_isFirstNetWorControlIsOn)
        return false;
    if (!m_isNetWorkControl)
        return true;
    const auto speedRow = row(kSpeedTitle);
    const QString typed = speedRow ? speedRow->content : QString();
    // With bandwidth on both at opening and now, the typed limit is compared as a number: "512"
    // against a DownMax of 512 is unchanged.
    return ReplyValue(typed.isNull() ? QStringLiteral("") : typed).longLongValue() == m_model.DownMax.longLongValue();
}

std::weak_ptr<DeviceSaveChain::Client> EditClientDeverViewController::asClient()
{
    const std::shared_ptr<ViewController> self = sharedFromThis();
    if (!self)
        return {};
    // Shares the screen's ownership but points at its DeviceSaveChain::Client part; it is empty
    // when no shared_ptr owns the screen.
    return std::shared_ptr<DeviceSaveChain::Client>(self, static_cast<DeviceSaveChain::Client*>(this));
}

// ---- what the save reports -------------------------------------------------------------------------

void EditClientDeverViewController::showSubmitting()
{
    showLoadingView(QStringLiteral("正在提交..."));
}

void EditClientDeverViewController::hideSubmitting()
{
    removeLoadingView();
}

bool EditClientDeverViewController::askRuleCleanup(std::function<void(bool)> answer)
{
    // Off its stack the screen asks nothing and returns false.
    if (!isOnStack())
        return false;
    // The answer waits until the alert is tapped (alertView) or the screen leaves its stack.
    m_ruleAnswer = std::move(answer);
    auto* alert = new AlertView(QStringLiteral("提示"),
                                QStringLiteral("将该设备添加到黑名单后,将会删除设备相关的家长控制规则,是否继续？"),
                                this, QStringLiteral("取消"), { QStringLiteral("确定") });
    alert->show();
    m_ruleAlert = alert;
    return true;
}

void EditClientDeverViewController::alertView(AlertView* alertView, int buttonIndex)
{
    // Moved out before the call so a tap answers only once; any button other than cancel ("确定")
    // means yes.
    std::function<void(bool)> answer = std::move(m_ruleAnswer);
    m_ruleAnswer = nullptr;
    if (answer)
        answer(buttonIndex != alertView->cancelButtonIndex());
}

void EditClientDeverViewController::nameSent(const QString& name)
{
    m_name = name;
    // The sent name becomes the new baseline, so checkSave treats it as given and skips the rules
    // for typed names.
    m_givenName = name;
    if (const auto nameRow = row(NameTitle))
        nameRow->content = name;
    if (m_tableView)
        m_tableView->reloadData();
}

void EditClientDeverViewController::speedClamped(const QString& speed)
{
    // The field shows the speed the chain settled on.
    if (const auto speedRow = row(kSpeedTitle))
        speedRow->content = speed;
    if (m_tableView)
        m_tableView->reloadData();
}

void EditClientDeverViewController::stopped(DeviceSaveChain::Stop stop)
{
    using Stop = DeviceSaveChain::Stop;
    switch (stop) {
    case Stop::TooManyBlocked:
        showProgressError(QStringLiteral("最多可为10个禁用设备"));
        break;
    case Stop::TooManyNamed:
        showProgressError(QStringLiteral("最多可为15个设备设置信息"));
        break;
    case Stop::SpeedOutOfRange:
        showProgressError(QStringLiteral("限速范围为1-4096 KB/S"));
        break;
    case Stop::RenameRefused:
        showProgressError(QStringLiteral("名称修改失败"));
        break;
    case Stop::AlreadyBlocked:
        showProgressError(QStringLiteral("已经存在黑名单中"));
        break;
    case Stop::AddRefused:
        showProgressError(ReplyTexts::text(ReplyKind::Refused, ReplyTexts::Context::Save));
        break;
    // Both failures show the connection message.
    case Stop::RenameFailed:
    case Stop::AddFailed:
        showProgressError(kNoConnection);
        break;
    }
}

void EditClientDeverViewController::finished()
{
    popSelfAnimated(true);
}

void EditClientDeverViewController::ended()
{
    // Drops the write taken in afterConfigurationFinished.
    m_save.reset();
}
