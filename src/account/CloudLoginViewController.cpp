/*
 * Runs the cloud sign-in screen. It shows a two-row table of name and password fields above a
 * footer of buttons, signs in by itself with the stored account on first load, and signs in from
 * the form behind the footer's login button. Both requests are built by loginParams and sent
 * through CloudLoginByGetHttpWithParams. Their replies are mapped to a LoginModel and read by
 * loginAnswered or autoLoginAnswered. Each success writes the shared AppState user record through
 * signInUser, queues it for archiving and calls jumpMainVC. The table's rows are the
 * LoginViewModel objects in m_array, whose content requestForLogin reads as the typed text, and
 * m_transformY keeps the keyboard slide across resizes.
 */
#include "CloudLoginViewController.h"

#include "DeferredArchive.h"
#include "FormInput.h"
#include "LoginFooterView.h"
#include "app/ScreenFactory.h"
#include "loginCell.h"
#include "platform/AdvertisingId.h"
#include "platform/AppConfig.h"
#include "platform/DeviceInfo.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "platform/vendor/PushServiceClient.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/net/NetWorkManage.h"
#include "service/records/AppState.h"
#include "service/records/ModelMapper.h"
#include "service/records/SignedInAccount.h"
#include "service/records/cloud/LoginModel.h"
#include "service/util/StaticTool.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QJsonObject>
#include <QRect>

namespace {

// Shown both when the request fails and for any retReason this screen has no case for.
const QString kNoConnection = QStringLiteral("无法连接，请检查网络");
// Shared by retReason 1 and 2, so the user sees the same text whether the name or the password was
// refused; only the analytics events differ.
const QString kWrongAccount = QStringLiteral("用户名或密码不正确");
const QString kBadName = QStringLiteral("用户名格式不正确");
// Compared with the typed name only to send an analytics event; checking of that name goes on as
// for any other.
const QString kAdminName = QStringLiteral("vorpl");

// The fields both sign-ins send: the name as typed, the password Base64-encoded under "loginPsw",
// and the phone's system version, model and advertising identifier. The automatic sign-in adds
// "appID" and "clientID" to this set.
QueryParams loginParams(const QString& userName, const QString& pwd)
{
    QueryParams params;
    params.insert(QStringLiteral("loginMail"), userName);
    params.insert(QStringLiteral("loginPsw"), StaticTool::encodeBase64String(pwd));
    params.insert(QStringLiteral("phoneVer"), DeviceInfo::systemVersion());
    params.insert(QStringLiteral("phoneType"), DeviceInfo::model());
    // Read at each sign-in: the phone's user may have reset it.
    params.insert(QStringLiteral("ownMac"), AdvertisingId::uuidString());
    return params;
}

} // namespace

CloudLoginViewController::CloudLoginViewController() = default;

CloudLoginViewController::~CloudLoginViewController() = default;

// The automatic sign-in is sent before the table is built; it needs only the stored record, not
// the form.
void CloudLoginViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    navBarByWhiteColor();
    cloundAutoLoginByRequest();
    initTableView();
}

void CloudLoginViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The screen has no bar of its own.
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true, animated);
}

// Leaving the screen dismisses any progress overlay it still shows, such as "正在登录..." when a
// success pushes the home screen.
void CloudLoginViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    dismissProgress();
}

// Builds the table with a logo header and the button footer, loads the two rows, then registers
// for keyboard notifications. The rows are set before the data source, and the data source before
// reloadData, so the first load already sees both rows.
void CloudLoginViewController::initTableView()
{
    QWidget* root = view();
    const QSize screen = Window::screenSize();

    auto* table = new TableView(TableView::Style::Plain, root);
    table->setObjectName(QStringLiteral("tableview"));
    table->setBackgroundColor(Qt::white);
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setAllowsSelection(false);
    m_tableview = table;

    // A tap anywhere but on a field or a button ends editing; fields and buttons keep their own taps.
    auto* tap = new TapRecognizer(table);
    // Touches still reach the table and its cells; the recognizer only adds an endEdit on a
    // qualifying tap.
    tap->setCancelsTouchesInView(false);
    tap->setShouldReceiveTouch([](QWidget* widget) {
        // Walks up from the touched widget, so a touch on any child of a field or button still
        // counts as a touch on that control and is not taken.
        for (QWidget* w = widget; w; w = w->parentWidget()) {
            if (qobject_cast<TextField*>(w) || qobject_cast<QAbstractButton*>(w))
                return false;
        }
        return true;
    });
    connect(tap, &TapRecognizer::tapped, this, [this] { endEdit(); });

    // The header is two fifths of the screen height. For example, an 800-high screen gives
    // int(320.0) = 320.
    const int headerHeight = int(screen.height() / 2.5);
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("header"));
    header->resize(screen.width(), headerHeight);
    auto* logo = new ImageView(QStringLiteral("Login_RouterLogo"), header);
    logo->setObjectName(QStringLiteral("logo"));
    const QSize logoSize = Image::naturalSize(QStringLiteral("Login_RouterLogo"));
    // The logo is centred, then moved 10 lower. For example, with a screen 400 wide, a logo of 200
    // × 100 and a 320 header: x = (400 − 200) / 2 = 100, y = (320 − 100) / 2 + 10 = 120.
    logo->setGeometry((screen.width() - logoSize.width()) / 2, (headerHeight - logoSize.height()) / 2 + 10,
                      logoSize.width(), logoSize.height());
    table->setTableHeaderView(header);

    auto* footer = new LoginFooterView;
    footer->setObjectName(QStringLiteral("footer"));
    footer->setDelegate(this);
    // For example, 800 × 0.35211268 ≈ 281.69, truncated by int() to 281.
    footer->resize(screen.width(), int(screen.height() * 0.35211268));
    table->setTableFooterView(footer);
    m_footer = footer;

    getLoginData();
    table->setDataSource(this);
    table->setDelegate(this);
    layoutTable();
    // Lets eventFilter see the root view's resizes, so the table is laid out again with the
    // current translation.
    root->installEventFilter(this);
    table->reloadData();

    // Show and hide go to the same handler, which tells them apart through account::keyboardMove.
    NotificationCenter& center = NotificationCenter::shared();
    center.addObserver(Keyboard::WillShowNotification, this,
                       [this](const QVariant& object) { keyboardWillChangeFrame(object); });
    center.addObserver(Keyboard::WillHideNotification, this,
                       [this](const QVariant& object) { keyboardWillChangeFrame(object); });
}

// Builds the two form rows afresh. The name row is prefilled with the stored name, or the empty
// text when there is none; the password row always starts empty.
void CloudLoginViewController::getLoginData()
{
    const UserModel& user = AppState::shared().userInfo;
    auto account = LoginViewModel::objectWithTitle(QStringLiteral("手机/邮箱"), QStringLiteral("手机号/邮箱"),
                                                   QStringLiteral("Login_user"), 51, false);
    account->content = user.userName.value_or(QString());
    auto password = LoginViewModel::objectWithTitle(QStringLiteral("密码"), QStringLiteral("密码"),
                                                    QStringLiteral("Login_pwd"), 51, true);
    // The order is relied on: requestForLogin and loginFooterViewLoginClicked read the name at
    // index 0 and the password at index 1, and keyboardWillChangeFrame turns the focused index
    // into the slide distance.
    m_array = { account, password };
}

// Only the root view's resizes are acted on; every event is still handed to the base class.
bool CloudLoginViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && event->type() == QEvent::Resize)
        layoutTable();
    return BaseViewController::eventFilter(watched, event);
}

void CloudLoginViewController::layoutTable()
{
    // Before initTableView, or once the QPointer has been cleared by the table's destruction,
    // there is nothing to lay out.
    if (!m_tableview || !isViewLoaded())
        return;
    // The table fills the view, moved by its translation; a running slide sets its own frames.
    account::layoutSlidingTable(m_tableview, view(), m_transformY);
}

int CloudLoginViewController::numberOfRowsInSection(TableView*, int)
{
    return int(m_array.size());
}

// path.row is always within m_array, because numberOfRowsInSection reports its size.
TableViewCell* CloudLoginViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& path)
{
    loginCell* cell = loginCell::cellWithTableView(tableView);
    cell->setBfo(m_array.at(path.row));
    return cell;
}

std::optional<int> CloudLoginViewController::heightForRowAtIndexPath(TableView*, const IndexPath& path)
{
    return m_array.at(path.row)->cellHeight;
}

// Dragging the table ends editing, as a tap outside the fields does.
void CloudLoginViewController::scrollViewWillBeginDragging(TableView*)
{
    endEdit();
}

// Until the view is loaded, view() is never called from here.
void CloudLoginViewController::endEdit()
{
    if (isViewLoaded())
        TextField::endEditing(view());
}

// A hidden keyboard gives offset 0. With it shown, the first focused row i gives −(60 + 40 × i):
// the name row gives −60 and the password row −100. No focused row also gives −100.
// account::keyboardMove returns nothing when nothing should move, and the table then stays put.
void CloudLoginViewController::keyboardWillChangeFrame(const QVariant& notification)
{
    if (!m_tableview)
        return;
    const std::optional<account::KeyboardMove> move = account::keyboardMove(notification, m_lastKeyboardY, m_tableview);
    if (!move)
        return;
    double offset = 0;
    if (move->shown) {
        offset = -100;
        for (int i = 0; i < m_array.size(); ++i) {
            if (m_array.at(i)->isFocus) {
                offset = -(60 + 40 * i);
                break;
            }
        }
    }
    // Stored before the animation starts, so a resize during or after the slide lays the table out
    // at the new translation.
    m_transformY = offset;
    const QRectF to(0, offset, view()->width(), view()->height());
    ViewAnimation::animateFrame(m_tableview, to, { .durationMs = move->durationMs });
    qInfo("transformY:%f", offset);
}

// Checks run in a fixed order and the first failure wins: name empty, name neither e-mail nor
// mobile, password empty, password longer than account::MaxPasswordLength counted by
// account::characters, then disallowed characters. For example, name "abc" with password "x"
// returns kBadName, and the password is never looked at.
QString CloudLoginViewController::verificationInputInfo(const std::optional<QString>& userName,
                                                        const std::optional<QString>& pwd)
{
    // Runs before the emptiness check and only sends the event; the result depends on the later
    // checks.
    if (userName == kAdminName)
        UsageAnalyticsClient::event(QStringLiteral("CLOUDUSER_LOGIN_FAIL_ID_ADMIN"));
    if (account::isEmpty(userName))
        return QStringLiteral("用户名不能为空");
    if (!StaticTool::validateEmail(userName) && !StaticTool::validateMobile(userName)) {
        UsageAnalyticsClient::event(QStringLiteral("CLOUDUSER_LOGIN_FAIL_ID_ERROR"));
        return kBadName;
    }
    if (account::isEmpty(pwd))
        return QStringLiteral("密码不能为空");
    if (account::characters(*pwd) > account::MaxPasswordLength)
        return QStringLiteral("密码长度不能大于64");
    if (!StaticTool::validateWIFIMsg(pwd))
        return QStringLiteral("密码中含有非法字符");
    return {};
}

// An empty m_array only logs the empty text; requestForLogin then returns early because it needs
// two rows.
void CloudLoginViewController::loginFooterViewLoginClicked(LoginFooterView*, Button*)
{
    const QString userName = m_array.isEmpty() ? QString() : m_array.at(0)->content;
    qInfo("登录邮箱是====%s", qPrintable(userName));
    requestForLogin();
}

void CloudLoginViewController::requestForLogin()
{
    // Fewer than two rows means the form was never built, and nothing is sent.
    if (m_array.size() < 2)
        return;
    const QString userName = m_array.at(0)->content;
    const QString pwd = m_array.at(1)->content;
    const QString message = verificationInputInfo(account::present(userName), account::present(pwd));
    if (!message.isEmpty()) {
        // Every refusal sends this event, in addition to any event verificationInputInfo already
        // sent for the same input.
        UsageAnalyticsClient::event(QStringLiteral("CLOUDUSER_LOGIN_FAIL_ID_ERROR"));
        showProgressError(message);
        return;
    }
    // Per the class's rule of one sign-in at a time, nothing comes back while one is out, and the
    // return keeps a second tap from sending a request.
    auto write = beginWrite();
    if (!write)
        return;

    showProgress(QStringLiteral("正在登录..."));
    UsageAnalyticsClient::event(QStringLiteral("CLOUDUSER_LOGIN"));
    // Both callbacks hold a copy of write, so the hold lasts until the reply or failure has been
    // handled. The success path gets the name and password captured at send time, not whatever the
    // fields hold later.
    NetWorkManage::sharedClient().CloudLoginByGetHttpWithParams(
        loginParams(userName, pwd),
        keepAlive([this, userName, pwd, write](const QJsonValue& reply) { loginAnswered(reply, userName, pwd); }),
        keepAlive([this, write](const std::optional<HttpTool::Error>&) { showProgressError(kNoConnection); }));
}

// loginSta and retReason are read independently. For example, loginSta 1 with retReason 0 records
// the sign-in, pushes home and dismisses the overlay. loginSta 0 with retReason 2 sends the
// password-error event and shows kWrongAccount.
void CloudLoginViewController::loginAnswered(const QJsonValue& reply, const QString& userName, const QString& pwd)
{
    // A reply that is not a JSON object reads as an empty object, so value() finds nothing under
    // LoginModel::wrapperKey.
    const auto record = ModelMapper::objectWithClass<LoginModel>(reply.toObject().value(LoginModel::wrapperKey));
    if (record.loginSta.intValue() == 1) {
        UsageAnalyticsClient::event(QStringLiteral("CLOUDUSER_LOGIN_SUCCESS"));
        signInUser(userName, pwd);
        UserModel& user = AppState::shared().userInfo;
        // Only the form sign-in sets isAutoLogin, which is what lets a later first load sign in by
        // itself.
        user.isAutoLogin = true;
        // The record is copied now and written on a later turn of the event loop, outside this
        // reply callback.
        account::archiveUserSoon(user);
        // Editing ends before the push, so the keyboard does not stay up over the home screen.
        endEdit();
        jumpMainVC();
    }

    switch (record.retReason.intValue()) {
    case 0:
        dismissProgress();
        break;
    case 1:
        UsageAnalyticsClient::event(QStringLiteral("CLOUDUSER_LOGIN_FAIL_ID_UNREGISTER"));
        showProgressError(kWrongAccount);
        break;
    case 2:
        UsageAnalyticsClient::event(QStringLiteral("CLOUDUSER_LOGIN_FAIL_PWERROR"));
        showProgressError(kWrongAccount);
        break;
    case 3:
        showProgressError(QStringLiteral("账号已经被登录"));
        break;
    case 4:
        showProgressError(kBadName);
        break;
    case 5:
        showProgressError(QStringLiteral("用户需激活"));
        break;
    default:
        // A reason we do not know: say so rather than leave "正在登录..." spinning.
        UsageAnalyticsClient::event(QStringLiteral("CLOUDUSER_LOGIN_FAIL_NOCALLBACK"));
        showProgressError(kNoConnection);
        break;
    }
}

void CloudLoginViewController::cloundAutoLoginByRequest()
{
    const UserModel& user = AppState::shared().userInfo;
    // All three must hold; an absent name or password sends nothing, while an empty one is still
    // sent.
    if (!user.isAutoLogin || !user.userName || !user.userPwd)
        return;
    const QString userName = *user.userName;
    const QString pwd = *user.userPwd;
    QueryParams params = loginParams(userName, pwd);
    // Only the automatic sign-in sends the push identifiers; clientID is empty until the push
    // client has registered.
    params.insert(QStringLiteral("appID"), AppConfig::shared().value(AppConfig::Key::PushAppId));
    // Empty until the push client has registered this phone.
    params.insert(QStringLiteral("clientID"), PushServiceClient::clientId());
    // Records who is signed in now, so autoLoginAnswered can tell whether a sign-in happened while
    // this request was out.
    const std::optional<QString> before = SignedInAccount::current();
    NetWorkManage::sharedClient().CloudLoginByGetHttpWithParams(
        params, keepAlive([this, userName, pwd, before](const QJsonValue& reply) {
            autoLoginAnswered(reply, userName, pwd, before);
        }),
        keepAlive([](const std::optional<HttpTool::Error>&) {}));
}

void CloudLoginViewController::autoLoginAnswered(const QJsonValue& reply, const QString& userName, const QString& pwd,
                                                 const std::optional<QString>& before)
{
    const auto record = ModelMapper::objectWithClass<LoginModel>(reply.toObject().value(LoginModel::wrapperKey));
    // Anything but loginSta 1 is dropped silently; retReason is never read here.
    if (record.loginSta.intValue() != 1)
        return;
    // The user did not wait: a sign-in by hand (perhaps as another account), local management or
    // another screen. The stored account's sign-in must not override that choice.
    NavigationController* nav = navigationController();
    if (SignedInAccount::current() != before || !nav || nav->topViewController().get() != this)
        return;
    // isAutoLogin is left alone, since it had to be set for this request to be sent.
    signInUser(userName, pwd);
    account::archiveUserSoon(AppState::shared().userInfo);
    jumpMainVC();
}

void CloudLoginViewController::signInUser(const QString& userName, const QString& pwd)
{
    UserModel& user = AppState::shared().userInfo;
    if (user.userName != userName)
        user.userNickName.reset();
    user.userName = userName;
    user.userPwd = pwd;
    user.isLogin = true;
}

void CloudLoginViewController::loginFooterViewRegisterClicked(LoginFooterView*, Button*)
{
    jumpToCloudRegisterVC();
}

void CloudLoginViewController::jumpToCloudRegisterVC()
{
    UsageAnalyticsClient::event(QStringLiteral("CLOUDUSER_REGISTERPAGE_ENTER"));
    if (NavigationController* nav = navigationController())
        nav->pushViewController(ScreenFactory::make(QStringLiteral("RegisterViewController")), true);
}

void CloudLoginViewController::loginFooterViewResetClicked(LoginFooterView*, Button*)
{
    UsageAnalyticsClient::event(QStringLiteral("CLOUDUSER_RESETPWPAGE_ENTER"));
    if (NavigationController* nav = navigationController())
        nav->pushViewController(ScreenFactory::make(QStringLiteral("ResetPasswordViewController")), true);
}

void CloudLoginViewController::loginFooterViewLocalClicked(LoginFooterView*, Button*)
{
    UsageAnalyticsClient::event(QStringLiteral("CLOUDUSER_TOLOCAL_CLICK"));
    // Memory only: the archive keeps the last sign-in, so the next launch signs in again.
    AppState::shared().userInfo.isLogin = false;
    jumpMainVC();
}

void CloudLoginViewController::jumpMainVC()
{
    NavigationController* nav = navigationController();
    // A second success (a repeated tap, or the automatic sign-in answering late) must not stack a
    // second home screen with its own observers and timers.
    if (!nav || nav->topViewController().get() != this)
        return;
    // The factory may give nothing, and then the screen stays as it is.
    std::shared_ptr<BaseViewController> home = ScreenFactory::make(QStringLiteral("MainViewController"));
    if (!home)
        return;
    home->setTitle(QStringLiteral("Vestaro路由"));
    nav->pushViewController(home, true);
}
