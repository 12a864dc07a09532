/*
 * Drives the WAN connection form. viewDidLoad builds the table, starts a DHCP form and sends the
 * router load; an accepted reply switches the form to the router's type and values and sets
 * m_load, which formLoaded reads before the form may go on. The picker's action sheet and the
 * detection request both go through selectNetWorkType, which rebuilds m_form and calls
 * netWorkTypeChanged before reloadForm refreshes the table. The table takes its sections, rows and
 * cell models from m_form, and each cell's field reports back to this controller as its delegate.
 * Editing shrinks the table above the keyboard, whose height the observer added in viewWillAppear
 * records, and a tap or endEdit sets it back.
 */
#include "InternetFormViewController.h"

#include "KeyboardReveal.h"
#include "ManageLoginTableViewCell.h"
#include "app/ReplyTexts.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AttachedProgressHUD.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/router/WanDetectionInfoModel.h"

#include <QVariantMap>

namespace {

// Reference screen height of the layout.
constexpr double kRefHeight = 568.0;
// The table's height once editing ends: the screen less this, in 1/568 of its height.
constexpr int kBarAllowance = 60;
// Key under which setTableHeight stops the table's frame animation before it sets the height
// itself.
const QByteArray kFrameKey = QByteArrayLiteral("frame");
// Index of the sheet's fourth title, the detection; the three titles before it are passed on as
// type indices.
constexpr int kDetectIndex = 3;

// Scales a length given against the 568 reference height to this screen: on a 667-high screen, 60
// becomes int(60 * 667 / 568) = int(70.46) = 70.
int scaledY(double reference)
{
    return int(reference * Window::screenSize().height() / kRefHeight);
}

// The screen's page below the bar: a taller table would hide its end (the wizard's "下一步") out of
// reach, beyond the window.
int pageHeight()
{
    return Window::screenSize().height() - NavigationBar::TotalHeight;
}

// Digits, dots and line breaks only; letters, spaces and colons are refused in static fields.
bool isAddressCharacter(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('\n')
        || c == QLatin1Char('\r');
}

} // namespace

InternetFormViewController::InternetFormViewController(Style style)
    : m_style(std::move(style))
    , m_check(m_style.checkVariant)
{ }

InternetFormViewController::~InternetFormViewController()
{
    // Removes every observation this screen holds, which viewDidDisappear may already have done.
    NotificationCenter::shared().removeObserver(this);
}

void InternetFormViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    const QSize screen = Window::screenSize();
    auto* table = new TableView(TableView::Style::Grouped, view());
    table->setObjectName(QStringLiteral("tableView"));
    table->setGeometry(0, 0, screen.width(), pageHeight());
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableView = table;

    // Starts with no request pairs; only a form check fills them.
    m_form.param = {};
    // The DHCP form shows while the load is out; an accepted load replaces it.
    selectNetWorkType(WanFormCheck::Dhcp);
    reloadForm();
    // Sent once the table exists, so the reply's reloadForm refreshes it.
    routerGetNetWorkType();

    // A tap anywhere ends editing; the tap still reaches its row or field.
    auto* tap = new TapRecognizer(view());
    tap->setCancelsTouchesInView(false);
    connect(tap, &TapRecognizer::tapped, this, &InternetFormViewController::endEdit);
}

void InternetFormViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Only while the form shows: another screen's keyboard tells this one nothing.
    NotificationCenter::shared().addObserver(Keyboard::WillShowNotification, this, [this](const QVariant& object) {
        // Keeps the latest keyboard height; it stays 0 until the first notification, and
        // didBeginEditing then assumes AssumedKeyboardHeight.
        m_keyboardHeight = object.toMap().value(Keyboard::EndFrameKey).toRect().height();
    });
}

void InternetFormViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    // Drops the keyboard observer so a screen pushed above this one can't change m_keyboardHeight;
    // viewWillAppear adds it again.
    NotificationCenter::shared().removeObserver(this);
}

void InternetFormViewController::reloadForm()
{
    // Null before viewDidLoad, so a rebuild then changes only the form.
    if (m_tableView)
        m_tableView->reloadData();
}

// ---- the router's settings ----------------------------------------------------------------------------

void InternetFormViewController::routerGetNetWorkType()
{
    // Marks the load as out, so formLoaded shows the spinner instead of letting the form go on.
    m_load = Load::Running;
    showProgress(m_style.progressText);
    routerRequests().RouterNetWorkTypeGetStatusHtppWithParams(
        std::nullopt, keepAlive([this](const QJsonValue& reply) { loadReplied(reply); }),
        keepAlive([this](const std::optional<HttpTool::Error>&) {
            // formLoaded repeats this transport message whenever the user tries to go on.
            m_load = Load::Failed;
            showProgressError(ReplyTexts::text(ReplyKind::TransportFailure, ReplyTexts::Context::Load));
        }));
}

void InternetFormViewController::loadReplied(const QJsonValue& reply)
{
    const auto outcome
        = RouterReply::outcome<NetworkTypeInfoModel>(reply, RouterReply::anyRecord, RouterReply::SignIn::Required);
    // Kept even when the reply is refused, because the picker's refill reads saveModel.
    if (outcome.record)
        m_form.saveModel = outcome.record;
    if (!outcome.accepted()) {
        // A reply without the settings says no more than one whose sign-in lapsed.
        m_load = Load::NotSignedIn;
        showProgressError(ReplyTexts::text(ReplyKind::NotSignedIn, ReplyTexts::Context::Load));
        return;
    }
    m_load = Load::Done;
    dismissProgress();
    // Type first, values second: selectNetWorkType rebuilds the form empty, then
    // selectNetWorkModel fills it from the record.
    selectNetWorkType(InternetForm::typeIndex(outcome.record->NetworkType.text()));
    selectNetWorkModel(*outcome.record);
    reloadForm();
}

void InternetFormViewController::selectNetWorkType(int type)
{
    m_form.selectNetWorkType(type);
    netWorkTypeChanged();
}

void InternetFormViewController::selectNetWorkModel(const NetworkTypeInfoModel& record)
{
    m_form.selectNetWorkModel(record, m_style.trimRecordAddresses);
}

// ---- type picker and detection ------------------------------------------------------------------------

void InternetFormViewController::onClickByButtonEvent()
{
    // Titles in the order of the form's type indices, with the detection last at kDetectIndex;
    // cancel is the sheet's own button.
    auto* sheet = new ActionSheet(QStringLiteral("上网方式"), this, QStringLiteral("取消"), QString(),
                                  { QStringLiteral("DHCP自动获取IP地址"), QStringLiteral("宽带拨号上网"),
                                    QStringLiteral("静态IP"), QStringLiteral("自动检测") });
    sheet->show();
}

void InternetFormViewController::actionSheet(ActionSheet* sheet, int buttonIndex)
{
    // A negative index is not a choice and changes nothing.
    if (buttonIndex == sheet->cancelButtonIndex() || buttonIndex < 0)
        return;
    if (buttonIndex == kDetectIndex) {
        autoSetNetWorkType();
        return;
    }
    // An index past the detection is no type, so the form stays as it is.
    if (buttonIndex > kDetectIndex)
        return;
    selectNetWorkType(buttonIndex);
    // The router's own type comes back with its values.
    const std::optional<NetworkTypeInfoModel>& saved = m_form.saveModel;
    // The form is refilled only when the choice equals the router's own type; any other type stays
    // as selectNetWorkType rebuilt it.
    if (saved && InternetForm::typeIndex(saved->NetworkType.text()) == buttonIndex)
        selectNetWorkModel(*saved);
    reloadForm();
}

void InternetFormViewController::autoSetNetWorkType()
{
    // When no overlay comes up, the detection is still sent and m_detecting stays empty.
    if (AttachedProgressHUD* hud = showAttachedProgress(true)) {
        hud->setObjectName(QStringLiteral("detectingHUD"));
        hud->setLabelText(m_style.progressText);
        // Held through a QPointer, so hideDetection copes with an overlay that is already gone.
        m_detecting = hud;
    }
    routerRequests().RouterAutoNetWorkTypeGetHttpWithParams(
        std::nullopt, keepAlive([this](const QJsonValue& reply) {
            // The overlay goes before the reply is handled, so the alert or error shows without
            // it.
            hideDetection();
            detectionReplied(reply);
        }),
        keepAlive([this](const std::optional<HttpTool::Error>&) {
            hideDetection();
            showProgressError(ReplyTexts::text(ReplyKind::TransportFailure, ReplyTexts::Context::Load));
        }));
}

void InternetFormViewController::hideDetection()
{
    if (m_detecting)
        m_detecting->hide(true);
    // Cleared even when it is already null, so a second hide does nothing.
    m_detecting.clear();
}

void InternetFormViewController::detectionReplied(const QJsonValue& reply)
{
    const auto outcome
        = RouterReply::outcome<WanDetectionInfoModel>(reply, RouterReply::anyRecord, RouterReply::SignIn::Required);
    if (!outcome.accepted()) {
        showProgressError(ReplyTexts::text(ReplyKind::NotSignedIn, ReplyTexts::Context::Load));
        return;
    }
    // A 1 in WanUnlink means no cable: the alert shows only while the screen is on the navigation
    // stack, and the form keeps its type.
    if (outcome.record->WanUnlink.intValue() == 1) {
        if (isOnStack()) {
            auto* alert = new AlertView(QStringLiteral("提示"), QStringLiteral("WAN口未连接网线"), nullptr,
                                        QStringLiteral("确定"));
            alert->show();
        }
        return;
    }
    // The type only: the form's own type keeps what the user or the load put in it.
    const int detected = InternetForm::typeIndex(outcome.record->NetworkType.text());
    // The same type leaves the typed values in place instead of rebuilding the form empty.
    if (detected == m_form.netWorkType)
        return;
    selectNetWorkType(detected);
    reloadForm();
}

bool InternetFormViewController::formLoaded()
{
    switch (m_load) {
    case Load::Done:
        return true;
    case Load::Running:
        showProgress(m_style.progressText);
        return false;
    case Load::NotSignedIn:
        showProgressError(ReplyTexts::text(ReplyKind::NotSignedIn, ReplyTexts::Context::Load));
        return false;
    case Load::Failed:
        showProgressError(ReplyTexts::text(ReplyKind::TransportFailure, ReplyTexts::Context::Load));
        return false;
    }
    // Reached only for a value outside the enum.
    return false;
}

// ---- the form check -----------------------------------------------------------------------------------

QString InternetFormViewController::netWorkTypeUrl()
{
    return m_form.netWorkTypeUrl(m_check);
}

QString InternetFormViewController::getPPPOEUrl()
{
    // The old pairs are dropped before the check, and the result's pairs replace them whatever
    // code it returns.
    m_form.param = {};
    WanFormCheck::Result result = m_check.pppoe(m_form.contents());
    m_form.param = std::move(result.param);
    return result.code;
}

QString InternetFormViewController::getSTATICUrl()
{
    m_form.param = {};
    WanFormCheck::Result result = m_check.staticAddress(m_form.contents());
    m_form.param = std::move(result.param);
    return result.code;
}

// ---- the table ----------------------------------------------------------------------------------------

int InternetFormViewController::numberOfSections(TableView*)
{
    return m_form.numberOfSections();
}

int InternetFormViewController::numberOfRowsInSection(TableView*, int section)
{
    return m_form.numberOfRowsInSection(section);
}

TableViewCell* InternetFormViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    ManageLoginTableViewCell* cell = ManageLoginTableViewCell::cellWithTableView(tableView);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->setModel(m_form.rowAt(indexPath));
    cell->setDelegate(this);
    cell->content()->setDelegate(this);
    // Only the static form gets the numbers keyboard; the other types take free text.
    cell->content()->setKeyboardType(m_form.netWorkType == WanFormCheck::Static
                                         ? TextField::KeyboardType::NumbersAndPunctuation
                                         : TextField::KeyboardType::Default);
    return cell;
}

std::optional<int> InternetFormViewController::heightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return ManageLoginTableViewCell::Height;
}

int InternetFormViewController::formRowOf(const TextField* field) const
{
    // Walks up from the field through its parents to the first form cell; -1 when there is none or
    // the table has no index path for it.
    for (const QWidget* widget = field; widget; widget = widget->parentWidget()) {
        if (const auto* cell = qobject_cast<const ManageLoginTableViewCell*>(widget)) {
            const std::optional<IndexPath> path = m_tableView->indexPathForCell(cell);
            return path ? m_form.formRow(*path) : -1;
        }
    }
    return -1;
}

// ---- editing ------------------------------------------------------------------------------------------

void InternetFormViewController::didBeginEditing(TextField* field)
{
    if (!m_tableView)
        return;
    const QSize screen = Window::screenSize();
    // A height of 0 means no keyboard has reported yet, so 220 is assumed.
    const int keyboard = m_keyboardHeight == 0 ? AssumedKeyboardHeight : m_keyboardHeight;
    // On a 568-high screen with a 216 keyboard and editingReserve 64: 568 - 216 - 64 = 288.
    const int height = screen.height() - keyboard - scaledY(m_style.editingReserve);
    const int row = formRowOf(field);
    std::optional<int> offset;
    // Rows 1 to 5 of the static form have fixed offsets, such as row 3 at 100; row 0, rows past 5
    // and the other types get none.
    if (m_form.netWorkType == WanFormCheck::Static && row >= 1 && row <= int(std::size(StaticRowOffsets)))
        offset = StaticRowOffsets[row - 1];
    // The offsets above suit a form without a header: a row they leave under the keyboard (the
    // wizard's, below its pictures) goes up to just above it, before the table shrinks, so that its
    // field stays shown and keeps editing.
    const int reveal = revealingOffset(field, height);
    // The reveal wins, without animation, when it lies further down than the fixed offset, or than
    // the current one when there is none; otherwise a fixed offset animates in. With a fixed 100
    // and a reveal of 140 the table jumps to 140; with a reveal of 30 it animates to 100.
    if (reveal > offset.value_or(m_tableView->contentOffset().y()))
        m_tableView->setContentOffset(QPoint(0, reveal), false);
    else if (offset)
        m_tableView->setContentOffset(QPoint(0, *offset), true);
    const QRect frame = m_tableView->geometry();
    // The shrink runs after the scroll, over ResizeMs with ease-in-out.
    ViewAnimation::animateFrame(m_tableView, QRectF(frame.x(), frame.y(), frame.width(), height),
                                { ResizeMs, 0, ViewAnimation::Curve::EaseInOut });
}

int InternetFormViewController::revealingOffset(TextField* field, int tableHeight) const
{
    const ManageLoginTableViewCell* cell = nullptr;
    for (QWidget* widget = field; widget && !cell; widget = widget->parentWidget())
        cell = qobject_cast<const ManageLoginTableViewCell*>(widget);
    const std::optional<IndexPath> path = cell ? m_tableView->indexPathForCell(cell) : std::nullopt;
    // With no cell or index path, the current offset is returned, so the caller never scrolls
    // further for it.
    if (!path)
        return m_tableView->contentOffset().y();
    return keyboardreveal::offsetFor(m_tableView, m_tableView->rectForRowAtIndexPath(*path), field, tableHeight);
}

bool InternetFormViewController::shouldChangeCharacters(TextField*, int, int, const QString& replacement)
{
    // The other types accept any text.
    if (m_form.netWorkType != WanFormCheck::Static)
        return true;
    // An empty replacement (a deletion) passes, since all_of over nothing is true; a paste holding
    // one letter is refused whole.
    return std::all_of(replacement.cbegin(), replacement.cend(), isAddressCharacter);
}

void InternetFormViewController::endEdit()
{
    TextField::endEditing(view());
    const int height = Window::screenSize().height();
    // The smaller of the screen less 60/568 of its height and the page below the bar; on a
    // 568-high screen that is min(508, 568 - bar height).
    setTableHeight(std::min(height - scaledY(kBarAllowance), pageHeight()));
}

void InternetFormViewController::setTableHeight(int height)
{
    if (!m_tableView)
        return;
    // Stops a resize still running under the frame key, so it can't finish over the height set
    // here.
    ViewAnimation::stop(m_tableView, kFrameKey);
    m_tableView->resize(m_tableView->width(), height);
}
