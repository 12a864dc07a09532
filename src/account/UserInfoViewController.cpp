/*
 * Runs the user centre screen: a grouped table with a logout footer, built from a snapshot of
 * UserInfoRows plus the account and sign-in flag it was taken for. The data source, the heights
 * and the taps all read that snapshot. A tap first checks the snapshot against the current state
 * and reloads it when it is stale. The logout passes the asked-about account through the alert's
 * context and a write token through the request callbacks, and the reply is applied only while
 * that account is still signed in. Feedback builds a client per tap and presents its screen
 * asynchronously, guarded by a QPointer.
 */
#include "UserInfoViewController.h"

#include "AboutMyselfViewController.h"
#include "CloudLoginViewController.h"
#include "DeferredArchive.h"
#include "app/BaseNavigationController.h"
#include "app/ScreenFactory.h"
#include "platform/AdvertisingId.h"
#include "platform/AppConfig.h"
#include "platform/Clock.h"
#include "platform/ResourceOnce.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/FeedbackServiceClient.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/SignedInAccount.h"
#include "service/records/cloud/ExitModel.h"

#include <QEvent>
#include <QJsonValue>
#include <QLabel>
#include <QVariant>

namespace {

const QString kNoConnection = QStringLiteral("无法连接，请检查网络");
const QString kNoNetwork = QStringLiteral("网络异常");
const QString kCellIdentifier = QStringLiteral("UserInfoTableViewCell");
constexpr int kFooterHeight = 70;

// The phone's default description of a moment: "2024-05-01 08:00:00 +0000".
QString dateDescription(const QDateTime& moment)
{
    // Converting to UTC first keeps the fixed "+0000" suffix true in any local zone; e.g. 10:00 at
    // UTC+8 gives "02:00:00 +0000".
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

} // namespace

UserInfoViewController::UserInfoViewController()
{
    VESTARO_INIT_RESOURCE_ONCE(UserInfoViewController);
}

UserInfoViewController::~UserInfoViewController() = default;

void UserInfoViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("个人中心"));
    createNavLeftBtnByOrangeColor();
    navBarByWhiteColor();

    QWidget* root = view();
    auto* table = new TableView(TableView::Style::Grouped, root);
    table->setObjectName(QStringLiteral("tableView"));
    m_tableView = table;

    const int width = Window::screenSize().width();
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("footer"));
    footer->resize(width, kFooterHeight);
    auto* logout = new Button(footer);
    logout->setObjectName(QStringLiteral("logoutButton"));
    // The button height is 0.159375 of the screen width, e.g. 51 on a 320-wide screen, and it
    // starts 20 below the footer's top.
    logout->setGeometry(0, 20, width, int(0.159375 * width));
    logout->setBackgroundColor(Qt::white);
    logout->setText(QStringLiteral("退出登录"));
    logout->setTitleColor(themeOrange());
    logout->setFont(SystemFont::boldOfSize(18));
    connect(logout, &Button::clicked, this, &UserInfoViewController::outBtnPressed);
    table->setTableFooterView(footer);
    m_footer = footer;
    m_logoutButton = logout;

    table->setDataSource(this);
    table->setDelegate(this);
    table->setGeometry(root->rect());
    // setGeometry above only covers the size at load; the filter catches the root's later resizes
    // so the table keeps filling it.
    root->installEventFilter(this);
    // m_tableView is already set, so this reload reaches the table.
    reloadRows();
}

bool UserInfoViewController::eventFilter(QObject* watched, QEvent* event)
{
    // m_tableView is a QPointer, so a destroyed table is skipped rather than touched.
    if (watched == view() && event->type() == QEvent::Resize && m_tableView)
        m_tableView->setGeometry(view()->rect());
    // Passed on so the base class still sees every event.
    return BaseViewController::eventFilter(watched, event);
}

void UserInfoViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The sign-in screen hides the bar; our status bar is always shown.
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
    // The sign-in may have changed while another screen covered this one.
    reloadRows();
    // Asked on every appearance; the reply comes back through accountInfoAnswered.
    requestForCloudAccountInfo();
}

void UserInfoViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    // Clears any progress message so it does not outlive the visible screen.
    dismissProgress();
}

// ---- table -----------------------------------------------------------------------------------------------

void UserInfoViewController::reloadRows()
{
    // The rows, the account and the sign-in flag are taken together, so showsCurrentRows compares
    // one consistent moment.
    const UserModel& user = AppState::shared().userInfo;
    m_shown = UserInfoRows::sections(user);
    m_shownAccount = SignedInAccount::current();
    m_shownSignedIn = user.isLogin;
    if (m_tableView)
        m_tableView->reloadData();
}

bool UserInfoViewController::showsCurrentRows() const
{
    // Both must match: a new nickname on the same account also makes the snapshot stale.
    return m_shownAccount == SignedInAccount::current()
        && m_shown == UserInfoRows::sections(AppState::shared().userInfo);
}

int UserInfoViewController::numberOfSections(TableView*)
{
    return int(m_shown.size());
}

int UserInfoViewController::numberOfRowsInSection(TableView*, int section)
{
    // value() returns an empty list for a section outside the snapshot, giving 0 rows.
    return int(m_shown.value(section).size());
}

TableViewCell* UserInfoViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& path)
{
    // The accessory is set only on a new cell; a reused cell already has it.
    TableViewCell* cell = tableView->dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Value1, kCellIdentifier);
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    }
    const std::optional<UserInfoRow> row = UserInfoRows::rowAt(m_shown, path.section, path.row);
    // A row without an image, or a path the snapshot lacks, clears what a reused cell showed.
    cell->imageView()->setImageNamed(row ? row->image : QString());
    cell->textLabel()->setText(row ? row->text : QString());
    // The logout button belongs to a signed-in user only.
    if (m_footer)
        m_footer->setVisible(m_shownSignedIn);
    return cell;
}

std::optional<int> UserInfoViewController::heightForRowAtIndexPath(TableView*, const IndexPath& path)
{
    const std::optional<UserInfoRow> row = UserInfoRows::rowAt(m_shown, path.section, path.row);
    // An unknown path returns nothing, which leaves the height to the table.
    return row ? std::optional(row->height) : std::nullopt;
}

void UserInfoViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& path)
{
    // Deselected first so the row never stays highlighted, even when the tap then opens nothing.
    tableView->deselectRowAtIndexPath(path, true);
    const std::optional<UserInfoRow> row = UserInfoRows::rowAt(m_shown, path.section, path.row);
    if (!row)
        return;
    if (!showsCurrentRows()) {
        // The sign-in changed under the table: the user sees the rows as they are now, and the tap
        // opens what its row opened only if the rows still offer it, for the same account (a new
        // nickname on the account row still opens that account's profile).
        const bool sameAccount = m_shownAccount == SignedInAccount::current();
        reloadRows();
        // E.g. "解绑路由器" tapped after a sign-out: the new rows lack UnwrapRouter, so nothing opens.
        // The same action under another account is refused only for account rows, so "关于我们" still
        // opens About.
        if (!UserInfoRows::offers(m_shown, row->action) || (UserInfoRows::isAccounts(row->action) && !sameAccount))
            return;
    }
    switch (row->action) {
    case UserInfoRow::Action::EditUserInfo:
        jumpToEditUserInfoVC();
        break;
    case UserInfoRow::Action::UnwrapRouter:
        jumpToUnwrapRouterVC();
        break;
    case UserInfoRow::Action::Login:
        jumpToLoginVC();
        break;
    case UserInfoRow::Action::LeaveMessage:
        jumpToLeaveMessageVC();
        break;
    case UserInfoRow::Action::About:
        jumpToAboutVC();
        break;
    }
}

// ---- account information ---------------------------------------------------------------------------------

void UserInfoViewController::requestForCloudAccountInfo()
{
    // The account name is read when the request is sent; without a sign-in it goes out empty.
    const UserModel& user = AppState::shared().userInfo;
    // Sent whether or not anybody is signed in; the service says who it knows.
    const QueryParams params { { QStringLiteral("ownMac"), AdvertisingId::uuidString() },
                               { QStringLiteral("loginAccount"), user.userName.value_or(QString()) } };
    // The account is captured so the reply can be matched to whoever is signed in when it arrives.
    const std::optional<QString> account = SignedInAccount::current();
    // A failure is ignored: the rows and the nickname stay as they were.
    NetWorkManage::sharedClient().CloudAccountInfoByGetHttpWithParams(
        params, keepAlive([this, account](const QJsonValue& reply) { accountInfoAnswered(reply, account); }),
        keepAlive([](const std::optional<HttpTool::Error>&) {}));
}

void UserInfoViewController::accountInfoAnswered(const QJsonValue& reply, const std::optional<QString>& account)
{
    // Without "retLogin" the mapper would read retReason as 0 and blank the nickname: a refusal.
    std::optional<UserCenterDataModel> record = RouterReply::record<UserCenterDataModel>(reply);
    if (!record)
        return;
    // Kept even for a refusal; the retReason check below only decides whether the nickname and
    // rows change.
    m_model = record;
    // Any nonzero retReason changes nothing further, and leaves any progress message up.
    if (record->retReason.intValue() != 0)
        return;
    // "退出中" stays for the logout's own answer.
    if (!isWriteOut())
        dismissProgress();
    // The nickname of the account asked about, not of whoever signed in since.
    if (SignedInAccount::isStill(account)) {
        // An unset "username" clears the nickname, so the rows fall back to the account name.
        AppState::shared().userInfo.userNickName
            = record->username.isSet() ? std::optional(record->username.text()) : std::nullopt;
    }
    reloadRows();
}

// ---- logout ----------------------------------------------------------------------------------------------

void UserInfoViewController::outBtnPressed()
{
    // A stale table is reloaded before asking, so the alert matches what the user now sees.
    if (!showsCurrentRows()) {
        reloadRows();
        // Signed out meanwhile: the button has just gone.
        if (!m_shownSignedIn)
            return;
    }
    auto* alert = new AlertView(QStringLiteral("提示"), QStringLiteral("是否确定退出"), this, QStringLiteral("取消"),
                                { QStringLiteral("确定") });
    // The account the user is asked about.
    const std::optional<QString> account = SignedInAccount::current();
    // An invalid QVariant stands for nobody signed in; alertView turns it back into nullopt.
    alert->setContext(account ? QVariant(*account) : QVariant());
    alert->show();
}

void UserInfoViewController::alertView(AlertView* alertView, int buttonIndex)
{
    // Index 0 is "取消".
    if (buttonIndex == 0)
        return;
    const QVariant asked = alertView->context();
    const std::optional<QString> account = asked.isValid() ? std::optional(asked.toString()) : std::nullopt;
    if (!SignedInAccount::isStill(account)) {
        // That account was signed out (or replaced) while the alert was open: nothing to log out.
        reloadRows();
        return;
    }
    // beginWrite gives nothing while a logout is already out, so a second "确定" sends nothing. Both
    // callbacks capture the token, which keeps it held while this request is open.
    auto write = beginWrite();
    if (!write)
        return;
    showProgress(QStringLiteral("退出中"));
    NetWorkManage::sharedClient().CloudExitByPostHttpWithParams(
        QueryParams { { QStringLiteral("ownMac"), AdvertisingId::uuidString() } },
        keepAlive([this, account, write](const QJsonValue& reply) { logoutAnswered(reply, account); }),
        keepAlive([this, write](const std::optional<HttpTool::Error>&) { showProgressError(kNoConnection); }));
}

void UserInfoViewController::logoutAnswered(const QJsonValue& reply, const std::optional<QString>& account)
{
    // Checked before parsing, so a late reply cannot sign out an account other than the one the
    // alert asked about.
    if (!SignedInAccount::isStill(account)) {
        // Another logout signed that account out first, or another account signed in since: this
        // answer is nobody's now, and the request type belongs to whoever is signed in.
        if (isOnStack())
            dismissProgress();
        return;
    }
    parseResultData(reply);
    // Set after parseResultData whatever the reply said, including a refusal or an unreadable one.
    AppState::shared().routerStatus.routerRequsetType = RouterRequestLocal;
}

void UserInfoViewController::parseResultData(const QJsonValue& reply)
{
    const std::optional<ExitModel> record = RouterReply::record<ExitModel>(reply);
    QString message;
    if (!record) {
        message = QStringLiteral("路由器无响应");
    } else {
        // A retLogout of 0 replaces this message, while retLogout 1 keeps it and still signs out;
        // e.g. ifSuport 0 with retLogout 1 shows "版本不兼容" and then pops.
        if (record->ifSuport == 0)
            message = QStringLiteral("版本不兼容");
        if (record->retLogout == 0) {
            message = QStringLiteral("退出失败");
        } else if (record->retLogout == 1) {
            UserModel& user = AppState::shared().userInfo;
            user.isLogin = false;
            user.isAutoLogin = false;
            RouterStatusModel& status = AppState::shared().routerStatus;
            // Only a remote router's flags are cleared; a local router's login stays.
            if (status.isRemote) {
                status.isRemote = false;
                status.isRouterLogin = false;
            }
            account::archiveUserSoon(user);
        } else if (record->ifSuport != 0) {
            // An answer we cannot read as either: say so rather than leave "退出中" up.
            message = kNoConnection;
        }
    }
    // The record changes above happen even when the screen has been popped; only the message and
    // the pop below need it on its stack.
    if (!isOnStack())
        return;
    if (!message.isEmpty())
        showProgressError(message);
    // Only a successful sign-out leaves the screen, which has no rows left to manage for that
    // account.
    if (record && record->retLogout == 1)
        navigationController()->popToRootViewControllerAnimated(true);
}

// ---- the other rows --------------------------------------------------------------------------------------

void UserInfoViewController::push(std::shared_ptr<ViewController> screen)
{
    // A null screen or a missing stack does nothing.
    if (NavigationController* nav = navigationController(); nav && screen)
        nav->pushViewController(std::move(screen), true);
}

void UserInfoViewController::jumpToEditUserInfoVC()
{
    push(ScreenFactory::make(QStringLiteral("EditUserInfoViewController")));
}

void UserInfoViewController::jumpToUnwrapRouterVC()
{
    push(ScreenFactory::make(QStringLiteral("TiedRouterViewController")));
}

void UserInfoViewController::jumpToAboutVC()
{
    UsageAnalyticsClient::event(QStringLiteral("CLOUDUSER_ABOUTMEPAGE_ENTER"));
    push(std::make_shared<AboutMyselfViewController>());
}

void UserInfoViewController::jumpToLoginVC()
{
    UsageAnalyticsClient::event(QStringLiteral("CLOUDUSER_LOGINPAGE_ENTER"));
    push(std::make_shared<CloudLoginViewController>());
}

// ---- feedback --------------------------------------------------------------------------------------------

void UserInfoViewController::jumpToLeaveMessageVC()
{
    const RouterStatusModel& status = AppState::shared().routerStatus;
    // Either Wi-Fi or mobile data is enough.
    if (!status.isWifiEnvironment && !status.isMonetEnvironment) {
        showProgressError(kNoNetwork);
        return;
    }
    const QString account = AppState::shared().userInfo.userName.value_or(QString());
    const AppConfig& config = AppConfig::shared();
    // A new client is made on each tap; assigning it destroys the previous one.
    m_feedbackKit = std::make_unique<FeedbackServiceClient>(config.value(AppConfig::Key::FeedbackAppKey));
    m_feedbackKit->setEnvironment(1);
    m_feedbackKit->setExtraInfo(
        { { QStringLiteral("loginTime"), dateDescription(Clock::now()) }, { QStringLiteral("登录账号:"), account } });
    m_feedbackKit->setInterfaceSettings({
        { QStringLiteral("chatInputPlaceholder"), QStringLiteral("说点什么呗～～～") },
        { QStringLiteral("hideLoginSuccess"), QStringLiteral("true") },
        { QStringLiteral("avatar"), config.value(AppConfig::Key::FeedbackAvatarUrl) },
        { QStringLiteral("toAvatar"), config.value(AppConfig::Key::FeedbackToAvatarUrl) },
    });
    // The answer may come after the user centre went: then nobody is there to present it.
    QPointer<UserInfoViewController> self(this);
    // self is used instead of this because the callback may run after this screen is freed.
    m_feedbackKit->makeFeedbackViewController([self](std::shared_ptr<ViewController> feedback) {
        if (!self || !self->isOnStack())
            return;
        // A missing feedback screen is reported as a network problem.
        if (!feedback) {
            self->showProgressError(kNoNetwork);
            return;
        }
        self->presentFeedback(std::move(feedback));
    });
}

void UserInfoViewController::presentFeedback(std::shared_ptr<ViewController> feedback)
{
    feedback->setTitle(QStringLiteral("一键吐槽"));
    auto* back = new Button;
    back->setObjectName(QStringLiteral("navLeftButton"));
    back->resize(30, 30);
    back->setImageNamed(QStringLiteral("navbar_btn_back"));
    feedback->navigationItem()->setLeftBarButtonItem(std::make_unique<BarButtonItem>(back));
    const auto stack = std::make_shared<BaseNavigationController>(std::move(feedback));
    // The presented stack dismisses itself: the user centre may be popped and freed while it is up
    // (a logout answered meanwhile), and back must still work.
    connect(back, &Button::clicked, stack.get(), [stack = stack.get()] { stack->dismissViewControllerAnimated(true); });
    presentViewController(stack, true);
}
