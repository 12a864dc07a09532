/*
 * Runs the phone-binding form: viewDidLoad creates a VerificationCodeFlow with the binding
 * configuration, then the table with its two field rows, orange header and "绑 定" footer. The cells
 * report edits to this screen as their BaseTextFieldDelegate, and it forwards them to the flow,
 * which in turn asks the screen, as its Host, for the number, the code button, button looks and
 * overlays. commitRegister validates the rows, needs a stored account name and password and a
 * write token from beginWrite, then sends the request; bindingAnswered maps the reply to a pop and
 * notification or a message. Keyboard frame changes slide the table through
 * account::keyboardSlide, and m_transformY carries that offset into every later layout.
 */
#include "BindingPhoneViewController.h"

#include "BaseTextFieldCell.h"
#include "FormInput.h"
#include "platform/AdvertisingId.h"
#include "platform/NotificationCenter.h"
#include "platform/ResourceOnce.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "service/NotificationNames.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/SignedInAccount.h"
#include "service/records/cloud/RegisterModel.h"
#include "service/util/StaticTool.h"

#include <QAbstractButton>
#include <QEvent>
#include <QJsonValue>
#include <QLabel>

namespace {

const QString kNoConnection = QStringLiteral("无法连接，请检查网络");
constexpr int kRowHeight = 51;

VerificationCodeFlow::Config bindingConfig()
{
    // The binding flow skips the phone-status check and shows its own empty and invalid number
    // messages, with a light grey tint while the countdown runs.
    VerificationCodeFlow::Config config;
    config.checksPhoneStatus = false;
    config.emptyPhoneMessage = QStringLiteral("请输入手机号码");
    config.invalidPhoneMessage = QStringLiteral("手机号码不合法");
    config.countingTint = VerificationCodeFlow::Tint::LightGrey;
    return config;
}

} // namespace

BindingPhoneViewController::BindingPhoneViewController()
{
    VESTARO_INIT_RESOURCE_ONCE(BindingPhoneViewController);
}

BindingPhoneViewController::~BindingPhoneViewController() = default;

void BindingPhoneViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    QWidget* root = view();
    root->setAutoFillBackground(true);
    QPalette white = root->palette();
    white.setColor(QPalette::Window, Qt::white);
    root->setPalette(white);
    setTitle(QStringLiteral("绑定手机号"));
    navBarByOranegColor();
    createNavLeftBtn();
    // The flow must exist before the screen appears or a cell reports an edit, since
    // viewWillAppear and the button callbacks call into m_flow without a check.
    m_flow = std::make_shared<VerificationCodeFlow>(bindingConfig(), this);
    initTableView();
}

void BindingPhoneViewController::initTableView()
{
    QWidget* root = view();
    auto* table = new TableView(TableView::Style::Plain, root);
    table->setObjectName(QStringLiteral("tableview"));
    table->setBackgroundColor(QColor(246, 246, 246));
    table->setRowHeight(50);
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setAllowsSelection(false);
    m_tableview = table;

    // A tap anywhere but on a field or a button ends editing; fields and buttons keep their own taps.
    auto* tap = new TapRecognizer(table);
    tap->setCancelsTouchesInView(false);
    // Walks up from the touched widget: a tap inside the code button or a text field finds that
    // ancestor and is refused, any other tap on the table ends editing.
    tap->setShouldReceiveTouch([](QWidget* widget) {
        for (QWidget* w = widget; w; w = w->parentWidget()) {
            if (qobject_cast<TextField*>(w) || qobject_cast<QAbstractButton*>(w))
                return false;
        }
        return true;
    });
    connect(tap, &TapRecognizer::tapped, this, [this] { endEdit(); });

    // Row order is relied on elsewhere: index 0 is read as the number by phoneNumber and
    // commitRegister, index 1 as the code, and the keyboard offset grows with the focused row's
    // index.
    m_array = {
        BaseFieldObject::objectWithTitle(QStringLiteral("手机号"), QStringLiteral("请输入要绑定的手机号"), kRowHeight,
                                         BaseFieldObject::NumKeyboard { true }),
        BaseFieldObject::objectWithTitle(QStringLiteral("验证码"), QStringLiteral("验证码"), kRowHeight,
                                         BaseFieldObject::Seccode { true }),
    };

    const int width = Window::screenSize().width();
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("footer"));
    footer->resize(width, 60);
    auto* bind = new Button(footer);
    bind->setObjectName(QStringLiteral("bindButton"));
    // The button is 0.159375 of the width high, e.g. 51 px on a 320-wide screen, 20 below the top
    // of the 60-high footer.
    bind->setGeometry(0, 20, width, int(0.159375 * width));
    bind->setBackgroundColor(Qt::white);
    bind->setText(QStringLiteral("绑 定"));
    bind->setTitleColor(themeOrange());
    connect(bind, &Button::clicked, this, &BindingPhoneViewController::commitRegister);
    table->setTableFooterView(footer);
    m_bindButton = bind;

    // The observer is registered with this screen as its owner; each keyboard frame change goes to
    // keyboardWillChangeFrame.
    NotificationCenter::shared().addObserver(Keyboard::WillChangeFrameNotification, this,
                                             [this](const QVariant& object) { keyboardWillChangeFrame(object); });
    table->setTableHeaderView(makeHeader());

    table->setDataSource(this);
    table->setDelegate(this);
    // The first layout runs before the filter is installed; later resizes of the root view come
    // through eventFilter.
    layoutTable();
    root->installEventFilter(this);
    table->reloadData();
}

QWidget* BindingPhoneViewController::makeHeader() const
{
    const QSize screen = Window::screenSize();
    const double w = screen.width();
    const double h = screen.height();
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("header"));
    // Heights scale with the screen's height against 568: on a 568-high screen the header is 270
    // and its orange panel 250.
    header->resize(int(w), int(h * 270 / 568));
    auto* panel = new QWidget(header);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setAutoFillBackground(true);
    QPalette orange = panel->palette();
    orange.setColor(QPalette::Window, themeOrange());
    panel->setPalette(orange);
    panel->setGeometry(0, 0, int(w), int(h * 250 / 568));

    auto* picture = new ImageView(QStringLiteral("cloud_binding"), panel);
    picture->setObjectName(QStringLiteral("picture"));
    // A quarter of the width from the left and half of it wide, so centred: on a 320-wide screen x
    // 80, 160 wide.
    picture->setGeometry(int(w / 4), int(h * 45 / 568), int(w / 2), int(h * 160 / 568));

    auto* label = new QLabel(QStringLiteral("绑定手机号可用手机号登录和找回密码"), panel);
    label->setObjectName(QStringLiteral("headerLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(SystemFont::ofSize(14));
    QPalette text = label->palette();
    text.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(text);
    label->setGeometry(0, int(h * 220 / 568), int(w), int(h * 20 / 568));
    return header;
}

void BindingPhoneViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The flow is told the screen is up again.
    m_flow->setHostShown(true);
}

void BindingPhoneViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // Stops the countdown.
    m_flow->setHostShown(false);
}

void BindingPhoneViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    // Any progress overlay still up goes once the screen has left.
    dismissProgress();
}

bool BindingPhoneViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && event->type() == QEvent::Resize)
        layoutTable();
    return BaseViewController::eventFilter(watched, event);
}

void BindingPhoneViewController::layoutTable()
{
    // Resize events can arrive before the table is built; until then there is nothing to place.
    if (!m_tableview || !isViewLoaded())
        return;
    // The table fills the view, moved by its translation; a running slide sets its own frames.
    account::layoutSlidingTable(m_tableview, view(), m_transformY);
}

// ---- table -----------------------------------------------------------------------------------------------

int BindingPhoneViewController::numberOfRowsInSection(TableView*, int)
{
    return int(m_array.size());
}

TableViewCell* BindingPhoneViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& path)
{
    BaseTextFieldCell* cell = BaseTextFieldCell::cellWithTableView(tableView);
    cell->setBfo(m_array.at(path.row));
    cell->setDelegate(this);
    return cell;
}

std::optional<int> BindingPhoneViewController::heightForRowAtIndexPath(TableView*, const IndexPath& path)
{
    // Each row's height comes from its field object, 51 for both rows here.
    return m_array.at(path.row)->cellHeight;
}

void BindingPhoneViewController::scrollViewWillBeginDragging(TableView*)
{
    // Starting to drag the table closes the keyboard.
    endEdit();
}

void BindingPhoneViewController::endEdit()
{
    if (isViewLoaded())
        TextField::endEditing(view());
}

void BindingPhoneViewController::keyboardWillChangeFrame(const QVariant& notification)
{
    if (!m_tableview)
        return;
    const std::optional<account::Slide> slide
        = account::keyboardSlide(notification, m_lastKeyboardY, m_tableview, m_transformY, [this] {
              // The offset for the first focused row: row 0 gives -20, row 1 gives -60; with no
              // focused row it is -100.
              for (int i = 0; i < m_array.size(); ++i) {
                  if (m_array.at(i)->isFocus)
                      return -20.0 - 40 * i;
              }
              return -100.0;
          });
    if (!slide)
        return;
    // Stored so layoutTable keeps the table at this offset when the view is resized later.
    m_transformY = slide->move;
    ViewAnimation::animateFrame(m_tableview, QRectF(0, slide->move, view()->width(), view()->height()),
                                { .durationMs = slide->durationMs });
}

// ---- code flow -------------------------------------------------------------------------------------------

void BindingPhoneViewController::changeButtonStuatsOn()
{
    m_flow->changeButtonStuatsOn();
}

void BindingPhoneViewController::changeButtonStuatsOff()
{
    m_flow->changeButtonStuatsOff();
}

QString BindingPhoneViewController::phoneNumber()
{
    // value(0) gives a null pointer when the rows are not built yet, so the flow then reads the
    // empty text.
    return m_array.value(0) ? m_array.at(0)->content : QString();
}

QObject* BindingPhoneViewController::codeButton()
{
    // The code button is looked up in the cell the table currently holds; without a table, that
    // cell or its button the flow gets null.
    auto* cell = m_tableview ? qobject_cast<BaseTextFieldCell*>(m_tableview->cellForRowAtIndexPath({ 0, 1 })) : nullptr;
    return cell ? cell->verificationBtn() : nullptr;
}

void BindingPhoneViewController::applyButtonLook(QObject* button, const VerificationCodeFlow::ButtonLook& look)
{
    // A code button that is not a Button reaches the cell's helper as null.
    BaseTextFieldCell::applyButtonLook(qobject_cast<Button*>(button), look);
}

void BindingPhoneViewController::showOverlay(VerificationCodeFlow::Overlay overlay, const QString& text)
{
    BaseTextFieldCell::showOverlay(this, overlay, text);
}

// ---- binding ---------------------------------------------------------------------------------------------

QString BindingPhoneViewController::verificationInputInfo(const QString& phone, const QString& code)
{
    // The checks run in this order and the first failure wins: e.g. a valid number and a code of
    // the right length containing a letter give "验证码须全为数字".
    if (phone.isEmpty())
        return QStringLiteral("请输入手机号");
    if (phone.size() != account::PhoneLength)
        return QStringLiteral("您的手机长度不合法");
    if (!StaticTool::validateMobile(phone))
        return QStringLiteral("您的手机格式不合法");
    if (code.isEmpty())
        return QStringLiteral("请输入验证码");
    if (code.size() != account::CodeLength)
        return QStringLiteral("验证码长度应为6位");
    if (!StaticTool::validateAuthenticationCode(code))
        return QStringLiteral("验证码须全为数字");
    return {};
}

void BindingPhoneViewController::commitRegister()
{
    // A missing row reads as empty text, so validation reports it as not entered.
    const QString phone = m_array.value(0) ? m_array.at(0)->content : QString();
    const QString code = m_array.value(1) ? m_array.at(1)->content : QString();
    const QString message = verificationInputInfo(phone, code);
    if (!message.isEmpty()) {
        showProgressError(message);
        return;
    }
    const UserModel& user = AppState::shared().userInfo;
    // The service checks the account's password; without one stored there is nothing it could accept.
    if (!user.userName || !user.userPwd) {
        showProgressError(QStringLiteral("密码不正确"));
        return;
    }
    auto write = beginWrite();
    // Without a token from beginWrite nothing is sent and no progress is shown.
    if (!write)
        return;

    showProgress(QStringLiteral("提交中"));
    QueryParams params;
    params.insert(QStringLiteral("loginMail"), *user.userName);
    params.insert(QStringLiteral("phone"), phone);
    // The stored password is sent Base64-encoded.
    params.insert(QStringLiteral("loginPsw"), StaticTool::encodeBase64String(user.userPwd));
    params.insert(QStringLiteral("activeCode"), code);
    params.insert(QStringLiteral("ownMac"), AdvertisingId::uuidString());
    // The signed-in account at send time is carried into the reply, to be compared there.
    const std::optional<QString> account = SignedInAccount::current();
    NetWorkManage::sharedClient().CloudPhoneRegisterByPostHtppWithParams(
        params, keepAlive([this, account, write](const QJsonValue& reply) { bindingAnswered(reply, account); }),
        keepAlive([this, write](const std::optional<HttpTool::Error>&) { showProgressError(kNoConnection); }));
}

void BindingPhoneViewController::bindingAnswered(const QJsonValue& reply, const std::optional<QString>& account)
{
    // A reply for an account that is no longer the one signed in shows and posts nothing; the
    // progress is dismissed only while the screen is still on the stack.
    if (!SignedInAccount::isStill(account)) {
        // Another account is signed in by now, or none: its profile must not reload for this one.
        if (isOnStack())
            dismissProgress();
        return;
    }
    // A reply that yields no record falls back to a default one, which is then judged by its
    // retState like any other.
    const RegisterModel record = RouterReply::record<RegisterModel>(reply).value_or(RegisterModel {});
    if (record.retState.intValue() != 1) {
        showProgressError(kNoConnection);
        return;
    }
    QString message;
    switch (record.retReason.intValue()) {
    case 0:
        // The screen pops before the notification is posted, so whatever it triggers runs after
        // the pop has started.
        popSelfAnimated(true);
        // The profile reloads on it, whether or not the user is still here.
        NotificationCenter::shared().post(NotificationNames::Notifi_Binding_Phone);
        return;
    case 1:
        message = QStringLiteral("验证码不正确");
        break;
    case 2:
        message = QStringLiteral("未先获取验证码");
        break;
    case 3:
        message = QStringLiteral("服务器异常");
        break;
    case 4:
        message = QStringLiteral("验证码已经失效，请重新获取");
        break;
    case 5:
        message = QStringLiteral("该手机号已经被绑定，不能重复绑定");
        break;
    default:
        // A reason we do not know: say so rather than leave "提交中" up.
        message = kNoConnection;
        break;
    }
    showProgressError(message);
}
