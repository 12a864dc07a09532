/*
 * Runs the admin password form, whose three rows hold the old password, the new password and the
 * confirmation. On "保存", afterConfigurationFinished validates the rows with checkPassword, then
 * sends one setAdminAccount request. The request carries both passwords Base64-encoded, the admin
 * name and a millisecond timestamp. Both the success and failure callbacks end in replied, which
 * also gets a Changed record: the router's MAC, admin name and new password as they were at send
 * time. Acceptance updates routerPwd (only for the same router) and the local store, then leaves
 * the screen; every other outcome shows a message, and every analytics event goes through event.
 */
#include "RouterAdminAccountViewController.h"

#include "AdminAccountCell.h"
#include "RouterAdminPassword.h"
#include "app/ReplyTexts.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/RouterMac.h"
#include "service/records/router/AccountResultModel.h"
#include "service/store/SQliteManage.h"
#include "service/util/StaticTool.h"

#include <QDateTime>

namespace {

// Row indices follow the order in which the constructor appends the three titles; content() reads
// rows by these numbers, so the two must change together.
enum Row { OldRow = 0, NewRow = 1, ConfirmRow = 2 };
// Both bounds are inclusive and count QString code units of the trimmed confirmation: 5 and 16
// characters pass, 4 and 17 fail.
constexpr int kMinLength = 5;
constexpr int kMaxLength = 16;
// The router's answer when the old password is not its own.
constexpr int kWrongPassword = 4011;

} // namespace

RouterAdminAccountViewController::RouterAdminAccountViewController()
{
    // One ManagePasswordModel per row, handed to that row's cell through setModel; content() later
    // reads whatever ends up in the model's content.
    for (const QString& title : { QStringLiteral("原密码"), QStringLiteral("新密码"), QStringLiteral("确认新密码") }) {
        auto row = std::make_shared<ManagePasswordModel>();
        row->title = title;
        m_dataArray.append(row);
    }
}

void RouterAdminAccountViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("管理密码设置"));
    createNavLeftBtnByOrangeColor();
    createNavRightByOrangeBtn(QStringLiteral("保存"));

    const QSize screen = Window::screenSize();
    auto* table = new TableView(TableView::Style::Grouped, view());
    table->setObjectName(QStringLiteral("tableView"));
    table->setGeometry(0, 0, screen.width(), screen.height());
    table->setRowHeight(RowHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableView = table;
    table->reloadData();
}

void RouterAdminAccountViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    navBarByWhiteColor();
}

void RouterAdminAccountViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // Clears a progress overlay still up, such as "正在保存..." when the user leaves before the reply.
    dismissProgress();
}

int RouterAdminAccountViewController::numberOfRowsInSection(TableView*, int)
{
    return int(m_dataArray.size());
}

TableViewCell* RouterAdminAccountViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    AdminAccountCell* cell = AdminAccountCell::cellWithTableView(tableView);
    // QList::value gives a null pointer for a row past the end, so building a cell never indexes
    // out of range.
    cell->setModel(m_dataArray.value(indexPath.row));
    return cell;
}

std::optional<int> RouterAdminAccountViewController::heightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return RowHeight;
}

QString RouterAdminAccountViewController::content(int row) const
{
    // An out-of-range row yields a null model and so an empty text, which checkPassword then
    // reports as an empty field.
    const auto model = m_dataArray.value(row);
    return model ? model->content : QString();
}

void RouterAdminAccountViewController::event(const QString& own, const QString& twin) const
{
    UsageAnalyticsClient::event(own);
    // An empty twin is skipped even on a one-key check screen.
    if (m_isOneKeyCheckLogin && !twin.isEmpty())
        UsageAnalyticsClient::event(twin);
}

bool RouterAdminAccountViewController::checkPassword()
{
    // stored is the typed form of the signed-in password; when routerPwd is unset it is nullopt,
    // and any text compares unequal to an empty optional, so every old password is then reported
    // wrong.
    const std::optional<QString> stored = RouterAdminPassword::plain(AppState::shared().routerStatus.routerPwd);
    const QString oldPwd = content(OldRow).trimmed();
    const QString newPwd = content(NewRow).trimmed();
    const QString confirm = content(ConfirmRow).trimmed();

    QString message;
    // The checks run in a fixed order and the first failure sets the message: old "abc12", new
    // "abc", confirm "abc" are filled and equal, so the length check fires before the old password
    // is ever compared with the stored one.
    if (oldPwd.isEmpty())
        message = QStringLiteral("原密码不能为空");
    else if (newPwd.isEmpty())
        message = QStringLiteral("新密码不能为空");
    else if (confirm.isEmpty())
        message = QStringLiteral("确认新密码不能为空");
    else if (newPwd != confirm)
        message = QStringLiteral("新密码与确认密码不一致");
    else if (confirm.size() < kMinLength || confirm.size() > kMaxLength || !StaticTool::validateNumber(confirm))
        message = QStringLiteral("密码必须是字母、数字、下划线组成的5～16位组合");
    else if (confirm == oldPwd)
        message = QStringLiteral("新密码不能与原密码相同");
    else if (oldPwd != stored) {
        // Of the form errors, only this one sends an event, and it has no twin.
        UsageAnalyticsClient::event(QStringLiteral("ADMM_MODIFY_FAIL_SPWERROR"));
        message = QStringLiteral("原密码错误");
    }
    if (message.isEmpty())
        return true;
    showProgressError(message);
    return false;
}

void RouterAdminAccountViewController::afterConfigurationFinished(QObject*)
{
    if (!checkPassword())
        return;
    // Without a write token nothing is sent and nothing is shown; each callback captures its own
    // copy of the token, so it stays held until the request ends either way.
    auto write = beginWrite();
    if (!write)
        return;
    showProgress(QStringLiteral("正在保存..."));
    // Both passwords go as typed, white space included; the checks only looked past it.
    const QString oldPwd = content(OldRow);
    const QString newPwd = content(NewRow);
    const RouterStatusModel& status = AppState::shared().routerStatus;
    // RouterPasswordTime is the phone's clock in milliseconds since the epoch, as decimal text.
    const QueryParams params {
        { QStringLiteral("RouterAdminName"), status.routerUserName.value_or(QStringLiteral("")) },
        { QStringLiteral("OldRouterAdminPassword"), StaticTool::encodeBase64String(oldPwd) },
        { QStringLiteral("RouterAdminPassword"), StaticTool::encodeBase64String(newPwd) },
        { QStringLiteral("RouterPasswordTime"), QString::number(QDateTime::currentMSecsSinceEpoch()) },
    };
    event(QStringLiteral("ADMM_MODIFY_START"), QStringLiteral("PHY_ADMIN_MODIFY_START"));
    // The router whose password changes, the one the screen works for: the app may manage another one by
    // the time it is answered.
    const Changed changed { screenRouter().value_or(QString()), status.routerUserName, newPwd };
    routerRequests().setAdminAccount(
        params, keepAlive([this, changed, write](const QJsonValue& reply) {
            // The reply is read as an AccountResultModel judged by routeAdminSetupresult; a
            // transport failure goes through transportFailure instead, so replied gets one outcome
            // kind from either path.
            replied(RouterReply::outcome<AccountResultModel>(reply, &AccountResultModel::routeAdminSetupresult),
                    changed);
        }),
        keepAlive([this, changed, write](const std::optional<HttpTool::Error>& error) {
            replied(ReplyOutcome<AccountResultModel>::transportFailure(error), changed);
        }));
}

void RouterAdminAccountViewController::replied(const ReplyOutcome<AccountResultModel>& outcome, const Changed& changed)
{
    // A screen that was left shows nothing; what the change stores is stored all the same.
    switch (outcome.kind) {
    case ReplyKind::Accepted: {
        event(QStringLiteral("ADMM_MODIFY_SUCCESS"), QStringLiteral("PHY_ADMIN_MODIFY_SUCCESS"));
        // The signed-in password is the managed router's: another router's change leaves it be.
        RouterStatusModel& status = AppState::shared().routerStatus;
        // Example: the change was for router A, but B is managed when the answer comes; the MACs
        // differ, B's routerPwd stays, and only A's stored row takes the new password.
        if (RouterMac::same(status.routerMac.value_or(QString()), changed.routerMac))
            status.routerPwd = StaticTool::encodeBase64String(changed.newPassword);
        // Stored for the router recorded in changed, not for the one managed now.
        storeNewPassword(changed);
        // Leaving the screen dismisses the overlay.
        popSelfAnimated(true);
        return;
    }
    case ReplyKind::TransportFailure:
        event(QStringLiteral("ADMM_MODIFY_FAIL_NOCALLBACK"), QStringLiteral("PHY_ADMIN_MODIFY_FAIL"));
        showProgressError(ReplyTexts::text(outcome, ReplyTexts::Context::Save));
        return;
    case ReplyKind::Refused:
    case ReplyKind::NotSignedIn:
    case ReplyKind::NoRecord:
        break;
    }
    // Any other answer, one without the result's wrapper included: left unanswered, the overlay would
    // stay up for good.
    event(QStringLiteral("ADMM_MODIFY_FAIL"), QStringLiteral("PHY_ADMIN_MODIFY_FAIL"));
    // Error code 4011 gets its own message; otherwise Refused, NotSignedIn and NoRecord all share
    // the Refused text.
    if (outcome.record && outcome.record->errorCode == kWrongPassword)
        showProgressError(QStringLiteral("密码错误"));
    else
        showProgressError(ReplyTexts::text(ReplyKind::Refused, ReplyTexts::Context::Save));
}

// A store that refuses is only logged: replied has already counted the change as done and leaves
// the screen anyway.
void RouterAdminAccountViewController::storeNewPassword(const Changed& changed) const
{
    // The next automatic sign-in reads the stored password: keep it the router's own.
    if (!SQliteManage::sharedInstance().updateRouterAccountToSqilte(changed.routerMac, changed.userName,
                                                                    changed.newPassword))
        qWarning("RouterAdminAccountViewController: the new admin password was not stored");
}
