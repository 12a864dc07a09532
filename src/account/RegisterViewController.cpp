/*
 * Drives the phone-number sign-up form: five rows of shared field objects feed a table view, the
 * code row's button is run by a VerificationCodeFlow with this screen as host, and "提交" checks the
 * rows and posts the registration. viewDidLoad builds the flow, the table and the rows in that
 * order, and viewWillAppear and viewWillDisappear tell the flow when the screen is shown.
 * commitRegister reads what the cells wrote into m_array, checks it with verificationInputInfo,
 * and holds a write token in both request callbacks. registerAnswered and registerFailed turn the
 * reply into analytics events and a message, or pop the screen.
 */
#include "RegisterViewController.h"

#include "BaseTextFieldCell.h"
#include "FormInput.h"
#include "platform/AdvertisingId.h"
#include "platform/Defaults.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/DefaultsKeys.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/cloud/RegisterModel.h"
#include "service/util/StaticTool.h"

#include <QAbstractButton>
#include <QEvent>
#include <QJsonValue>

namespace {

const QString kNoConnection = QStringLiteral("无法连接，请检查网络");
const QString kBadPhone = QStringLiteral("请输入正确的手机号");
constexpr int kRowHeight = 51;
constexpr int kMaxNickNameBytes = 32;
const QColor kFormGrey(246, 246, 246);

} // namespace

using account::characters;
using account::isEmpty;
using account::present;

RegisterViewController::RegisterViewController() = default;

RegisterViewController::~RegisterViewController() = default;

void RegisterViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, kFormGrey);
    view()->setPalette(palette);
    setTitle(QStringLiteral("注册"));
    createNavLeftBtnByOrangeColor();
    // Made before viewWillAppear and viewWillDisappear, which use m_flow without checking it; this
    // controller is the flow's host, so the flow reaches the code button and phone number through
    // the Host methods below.
    m_flow = std::make_shared<VerificationCodeFlow>(VerificationCodeFlow::Config::registration(), this);
    initTableView();
    initTableCellData();
}

void RegisterViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    navBarByWhiteColor();
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
    m_flow->setHostShown(true);
}

void RegisterViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    m_flow->setHostShown(false);
    // Clears any "注册中" or error overlay so it does not stay up over the screen below.
    dismissProgress();
    // The stack slides the view from here on.
    ViewAnimation::stop(view(), "frame");
}

void RegisterViewController::initTableView()
{
    auto* table = new TableView(TableView::Style::Grouped, view());
    table->setObjectName(QStringLiteral("tableview"));
    table->setBackgroundColor(kFormGrey);
    table->setAllowsSelection(false);
    m_tableview = table;

    // A tap anywhere but on a field or a button ends editing; fields and buttons keep their own taps.
    auto* tap = new TapRecognizer(table);
    // Touches still reach the cells and buttons; the predicate below only decides whether the tap
    // also ends editing.
    tap->setCancelsTouchesInView(false);
    tap->setShouldReceiveTouch([](QWidget* widget) {
        // Walks from the touched widget up through its parents, so a tap on any child of a text
        // field or button counts as a tap on that control.
        for (QWidget* w = widget; w; w = w->parentWidget()) {
            if (qobject_cast<TextField*>(w) || qobject_cast<QAbstractButton*>(w))
                return false;
        }
        return true;
    });
    connect(tap, &TapRecognizer::tapped, this, [this] { endEdit(); });

    table->setDataSource(this);
    table->setDelegate(this);
    // Resizes of the view reach eventFilter, which keeps the table at the view's full size.
    view()->installEventFilter(this);
    layoutView();
}

void RegisterViewController::initTableCellData()
{
    // Header and footer take the screen width, not the view's, because the view may not be laid
    // out yet.
    const int width = Window::screenSize().width();

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("header"));
    header->resize(width, 40);
    auto* line = new QWidget(header);
    line->setObjectName(QStringLiteral("headerLine"));
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor(245, 245, 245));
    line->setPalette(palette);
    // A one-pixel line on the header's bottom edge: 40 high, so it sits at y 39.
    line->setGeometry(0, 39, width, 1);
    m_tableview->setTableHeaderView(header);

    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("footer"));
    footer->resize(width, 60);
    auto* commit = new Button(footer);
    commit->setObjectName(QStringLiteral("commitButton"));
    commit->setText(QStringLiteral("提交"));
    // The phone's own size for a button title.
    commit->setFont(SystemFont::ofSize(15));
    commit->setBackgroundColor(Qt::white);
    commit->setTitleColor(themeOrange());
    commit->setGeometry(0, 20, width, 40);
    connect(commit, &Button::clicked, this, &RegisterViewController::commitRegister);
    m_commitButton = commit;
    m_tableview->setTableFooterView(footer);

    using F = BaseFieldObject;
    // The order here must match the Row enum, since commitRegister and cell() index m_array by
    // PhoneRow through NickNameRow.
    m_array = {
        F::objectWithTitle(QStringLiteral("手机号"), QStringLiteral("手机号"), kRowHeight, F::NumKeyboard { true }),
        F::objectWithTitle(QStringLiteral("验证码"), QStringLiteral("验证码"), kRowHeight, F::Seccode { true }),
        F::objectWithTitle(QStringLiteral("密码"), QStringLiteral("密码(长度为8－64个字符)"), kRowHeight,
                           F::Secure { true }, F::ShowPwd { true }),
        F::objectWithTitle(QStringLiteral("密码确认"), QStringLiteral("再次输入密码"), kRowHeight, F::Secure { true },
                           F::ShowPwd { true }),
        F::objectWithTitle(QStringLiteral("昵称"), QStringLiteral("昵称(长度为1-32个字符)"), kRowHeight,
                           F::NumKeyboard { false }),
    };
    m_tableview->reloadData();

    // Keyboard moves reach this screen for as long as the observer is registered, including while
    // it is hidden; keyboardWillChangeFrame filters them.
    NotificationCenter::shared().addObserver(Keyboard::WillChangeFrameNotification, this,
                                             [this](const QVariant& object) { keyboardWillChangeFrame(object); });
}

bool RegisterViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && event->type() == QEvent::Resize)
        layoutView();
    return BaseViewController::eventFilter(watched, event);
}

void RegisterViewController::layoutView()
{
    if (m_tableview && isViewLoaded())
        m_tableview->setGeometry(0, 0, view()->width(), view()->height());
}

BaseTextFieldCell* RegisterViewController::cell(int row) const
{
    if (!m_tableview)
        return nullptr;
    // Section 0 is the form's only section; a row that is off screen gives no cell, and so null.
    return qobject_cast<BaseTextFieldCell*>(m_tableview->cellForRowAtIndexPath({ 0, row }));
}

int RegisterViewController::numberOfRowsInSection(TableView*, int)
{
    return int(m_array.size());
}

TableViewCell* RegisterViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& path)
{
    BaseTextFieldCell* cell = BaseTextFieldCell::cellWithTableView(tableView);
    // The cell is given the row's shared object, which is where commitRegister later reads the
    // typed content, so values outlive cell reuse.
    cell->setBfo(m_array.at(path.row));
    cell->setDelegate(this);
    return cell;
}

std::optional<int> RegisterViewController::heightForRowAtIndexPath(TableView*, const IndexPath& path)
{
    return m_array.at(path.row)->cellHeight;
}

void RegisterViewController::scrollViewWillBeginDragging(TableView*)
{
    endEdit();
}

void RegisterViewController::endEdit()
{
    if (isViewLoaded())
        TextField::endEditing(view());
}

void RegisterViewController::keyboardWillChangeFrame(const QVariant& notification)
{
    // Another screen's fields, or this one's leaving with the stack.
    if (!isVisible())
        return;
    // The last keyboard top is passed by reference, so keyboardMove can compare it and update it;
    // no value means the keyboard did not move.
    const std::optional<account::KeyboardMove> move = account::keyboardMove(notification, m_lastKeyboardY, view());
    if (!move)
        return;
    double offset = 0;
    if (move->shown) {
        offset = -100;
        // The first focused row sets the offset. Row 0 gives −20, row 2 gives −(20 + 80) = −100
        // and the nickname row (4) gives −180. With no row focused, the offset stays −100.
        for (int i = 0; i < m_array.size(); ++i) {
            if (m_array.at(i)->isFocus) {
                offset = -(20 + 40 * i);
                break;
            }
        }
    }
    const QRectF to(0, offset, view()->width(), view()->height());
    // Only the view's top moves; it animates over the keyboard's own duration so both move
    // together.
    ViewAnimation::animateFrame(view(), to, { .durationMs = move->durationMs });
}

QString RegisterViewController::verificationInputInfo(
    const std::optional<QString>& phone, const std::optional<QString>& seccode, const std::optional<QString>& pwd,
    const std::optional<QString>& confirmPwd, const std::optional<QString>& nickName, const std::optional<QString>&)
{
    // The checks run in row order and stop at the first failure, so only one message shows at a
    // time; the area argument is never read.
    if (isEmpty(phone))
        return QStringLiteral("手机号不能为空");
    // A phone number must have exactly account::PhoneLength characters and pass validateMobile;
    // either failure gives the same message.
    if (characters(*phone) != account::PhoneLength || !StaticTool::validateMobile(phone))
        return kBadPhone;
    if (isEmpty(seccode))
        return QStringLiteral("验证码不能为空");
    if (characters(*seccode) != account::CodeLength)
        return QStringLiteral("验证码为6位数字");
    if (!StaticTool::validateAuthenticationCode(seccode))
        return QStringLiteral("验证码须全为数字");
    // The password rules sit in account::passwordProblem; an empty result means the password
    // passed.
    if (const QString problem = account::passwordProblem(pwd); !problem.isEmpty())
        return problem;
    if (isEmpty(confirmPwd))
        return QStringLiteral("请输入确认密码");
    if (*confirmPwd != *pwd)
        return QStringLiteral("两次输入的密码不一致");
    if (isEmpty(nickName))
        return QStringLiteral("请输入昵称");
    // The nickname is measured by StaticTool::getNSStringLength, not by QString::size, against a
    // limit of 32.
    if (StaticTool::getNSStringLength(*nickName) > kMaxNickNameBytes)
        return QStringLiteral("昵称为1-32位字符");
    return {};
}

void RegisterViewController::commitRegister()
{
    // Guards the indexed reads below in case the rows are not built yet.
    if (m_array.size() < RowCount)
        return;
    const QString phone = m_array.at(PhoneRow)->content;
    const QString code = m_array.at(CodeRow)->content;
    const QString pwd = m_array.at(PasswordRow)->content;
    const QString confirm = m_array.at(ConfirmRow)->content;
    const QString nickName = m_array.at(NickNameRow)->content;
    const QVariant stored = Defaults::shared().value(QString(DefaultsKeys::User_AreaCode));
    // A stored area code is used only when it is text; any other stored type counts as no area.
    const bool areaIsText = stored.typeId() == QMetaType::QString;
    const QString area = areaIsText ? stored.toString() : QString();

    const QString message = verificationInputInfo(present(phone), present(code), present(pwd), present(confirm),
                                                  present(nickName), areaIsText ? present(area) : std::nullopt);
    if (!message.isEmpty()) {
        showProgressError(message);
        return;
    }
    // Without a token nothing is sent. Each callback holds a copy, so the token lasts until the
    // request's answer or failure is handled.
    auto write = beginWrite();
    if (!write)
        return;

    showProgress(QStringLiteral("注册中"));
    QueryParams params;
    params.insert(QStringLiteral("phone"), phone);
    // The password is sent Base64-encoded by StaticTool, not as typed.
    params.insert(QStringLiteral("loginPsw"), StaticTool::encodeBase64String(pwd));
    params.insert(QStringLiteral("userName"), nickName);
    params.insert(QStringLiteral("activeCode"), code);
    // A missing area is sent as empty text, never omitted.
    params.insert(QStringLiteral("province"), area.isNull() ? QStringLiteral("") : area);
    // Read at each request: the phone's user may have reset it.
    params.insert(QStringLiteral("ownMac"), AdvertisingId::uuidString());
    UsageAnalyticsClient::event(QStringLiteral("CLOUDUSER_REGISTER"));
    NetWorkManage::sharedClient().WebPhoneRegisterByPostHtppWithParams(
        params, keepAlive([this, write](const QJsonValue& reply) { registerAnswered(reply); }),
        keepAlive([this, write](const std::optional<HttpTool::Error>&) { registerFailed(); }));
}

void RegisterViewController::registerAnswered(const QJsonValue& reply)
{
    // A reply that cannot be read as a RegisterModel becomes a default-built record and goes
    // through the same retState check.
    const auto record = RouterReply::record<RegisterModel>(reply).value_or(RegisterModel {});
    if (record.retState.intValue() != 1) {
        showProgressError(kNoConnection);
        return;
    }
    const int reason = record.retReason.intValue();
    // The success or failure event is sent before the reason is acted on, so even an unknown
    // reason counts as a failure.
    UsageAnalyticsClient::event(reason == 0 ? QStringLiteral("CLOUDUSER_REGISTER_SUCCESS")
                                            : QStringLiteral("CLOUDUSER_REGISTER_FAIL"));
    switch (reason) {
    case 0:
        // Only while this screen is the top of its stack: a late answer moves nobody else.
        popSelfAnimated(true);
        break;
    case 1:
        showProgressError(QStringLiteral("手机号已经注册并激活"));
        break;
    case 2:
        UsageAnalyticsClient::event(QStringLiteral("CLOUDUSER_REGISTER_FAIL_VCODE_ERROR"));
        showProgressError(QStringLiteral("验证码错误"));
        break;
    case 3:
        UsageAnalyticsClient::event(QStringLiteral("CLOUDUSER_REGISTER_FAIL_VCODE_NOGET"));
        showProgressError(QStringLiteral("未先获取验证码"));
        break;
    case 4:
        UsageAnalyticsClient::event(QStringLiteral("CLOUDUSER_REGISTER_FAIL_VCODE_EXPIRED"));
        showProgressError(QStringLiteral("验证码已经失效,请重新获取"));
        break;
    default:
        // A reason we do not know: say so rather than leave "注册中" spinning.
        showProgressError(kNoConnection);
        break;
    }
}

void RegisterViewController::registerFailed()
{
    // Every failed request is logged under this single event, whatever the HttpTool error was.
    UsageAnalyticsClient::event(QStringLiteral("CLOUDUSER_REGISTER_FAIL_VCODE_NOCALLBACK"));
    showProgressError(kNoConnection);
}

void RegisterViewController::changeButtonStuatsOn()
{
    m_flow->changeButtonStuatsOn();
}

void RegisterViewController::changeButtonStuatsOff()
{
    m_flow->changeButtonStuatsOff();
}

QString RegisterViewController::phoneNumber()
{
    // QList::value gives a null pointer past the end, so a form with no rows yet reads as an empty
    // phone number.
    return m_array.value(PhoneRow) ? m_array.at(PhoneRow)->content : QString();
}

QObject* RegisterViewController::codeButton()
{
    BaseTextFieldCell* codeCell = cell(CodeRow);
    // Null while the code row's cell is out of view; the flow then has no button to restyle.
    return codeCell ? codeCell->verificationBtn() : nullptr;
}

void RegisterViewController::applyButtonLook(QObject* button, const VerificationCodeFlow::ButtonLook& look)
{
    BaseTextFieldCell::applyButtonLook(qobject_cast<Button*>(button), look);
}

void RegisterViewController::showOverlay(VerificationCodeFlow::Overlay overlay, const QString& text)
{
    BaseTextFieldCell::showOverlay(this, overlay, text);
}
