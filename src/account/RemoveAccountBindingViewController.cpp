/*
 * Lists the cloud accounts bound to the managed router and unbinds the chosen ones, on top of
 * BindingListViewController's edit mode, selection counts and list display. A load fills
 * m_devcList through sortArrayData, which moves the signed-in user's entries to the front. An
 * unbind takes a write token and passes it through unbindAnswered into the next load, so the token
 * is held from the request until the reloaded list is in. The store mark for the user's own
 * binding is written before Notifi_BindingRouter is posted.
 */
#include "RemoveAccountBindingViewController.h"

#include "RemoveRouterUserTableViewCell.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "service/NotificationNames.h"
#include "service/net/HttpTool.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/ModelMapper.h"
#include "service/records/SignedInAccount.h"
#include "service/records/cloud/LoginModel.h"
#include "service/store/SQliteManage.h"

#include <QJsonObject>
#include <QJsonValue>

namespace {

const QString kNoConnection = QStringLiteral("无法连接，请检查网络");

QString routerMacText()
{
    return AppState::shared().routerStatus.routerMac.value_or(QString());
}

QString withoutOwnSuffix(QString account)
{
    // QString::remove drops every occurrence of the suffix that cells append to the user's own
    // account.
    return account.remove(QString::fromUtf8(RemoveRouterUserTableViewCell::ownSuffix));
}

} // namespace

RemoveAccountBindingViewController::RemoveAccountBindingViewController()
    : BindingListViewController(
        { QStringLiteral("解绑账户"), QColor(Qt::white), QStringLiteral("no_user"), QStringLiteral("暂无绑定用户") })
{ }

RemoveAccountBindingViewController::~RemoveAccountBindingViewController() = default;

TableViewCell* RemoveAccountBindingViewController::cellForEntry(TableView* tableView, int row)
{
    auto* cell = static_cast<RemoveRouterUserTableViewCell*>(
        tableView->dequeueReusableCell(QLatin1String(RemoveRouterUserTableViewCell::reuseIdentifier)));
    if (!cell)
        cell = new RemoveRouterUserTableViewCell;
    // QList::value gives a null model past the end, and setModel then leaves the cell unset.
    cell->setModel(m_devcList.value(row));
    return cell;
}

// ---- the list --------------------------------------------------------------------------------------------

void RemoveAccountBindingViewController::cloudRouteListByRequestNetwork(const WriteToken& write)
{
    const QueryParams params { { QStringLiteral("devcMac"), routerMacText() } };
    showProgress(QStringLiteral("加载中"));
    NetWorkManage::sharedClient().CloudRoutUserListByGetHttpWithParams(
        params, keepAlive([this, write](const QJsonValue& reply) { listAnswered(reply); }),
        keepAlive([this, write](const std::optional<HttpTool::Error>&) {
            showProgressError(kNoConnection);
            // A failed request also empties the list, so stale rows never stay after an error.
            sortArrayData(std::nullopt);
        }));
}

void RemoveAccountBindingViewController::listAnswered(const QJsonValue& reply)
{
    // A reply without the wrapper object becomes an empty object and fails the same retState
    // check.
    const QJsonObject accountList
        = RouterReply::wrapper(reply, QLatin1String(RoutUserListModel::wrapperKey)).value_or(QJsonObject());
    if (HttpTool::integerValue(accountList.value(QLatin1String("retState"))) != 1) {
        sortArrayData(std::nullopt);
        showProgressError(QStringLiteral("列表获取失败"));
        return;
    }
    showProgressSuccess(QStringLiteral("列表获取成功"));
    sortArrayData(ModelMapper::mutableArrayOfClass<RoutUserListModel>(
        accountList.value(QLatin1String(RoutUserListModel::listKey))));
}

void RemoveAccountBindingViewController::sortArrayData(const std::optional<QList<RoutUserListModel>>& list)
{
    m_devcList.clear();
    // Each entry is copied into its own shared model, so cells and selection state work on
    // m_devcList's objects.
    for (const RoutUserListModel& entry : list.value_or(QList<RoutUserListModel>()))
        m_devcList.append(std::make_shared<RoutUserListModel>(entry));
    const std::optional<QString>& userName = AppState::shared().userInfo.userName;
    // Each position once: an entry moved to the front shifts only those the walk has passed.
    for (qsizetype i = 0; userName && i < m_devcList.size(); ++i) {
        // Each prepended entry shifts only rows the walk has already passed. For [A, U1, B, U2],
        // with U1 and U2 matching the user: at i 1 the list becomes [U1, A, B, U2]; at i 3 it
        // becomes [U2, U1, A, B].
        if (m_devcList[i]->account.isSet() && m_devcList[i]->account.text() == *userName)
            m_devcList.prepend(m_devcList.takeAt(i));
    }
    showEntries();
}

// ---- unbinding -------------------------------------------------------------------------------------------

QStringList RemoveAccountBindingViewController::chosenAccounts() const
{
    QStringList accounts;
    for (const std::shared_ptr<RoutUserListModel>& entry : m_devcList) {
        if (entry->isSelected)
            accounts.append(withoutOwnSuffix(entry->account.text()));
    }
    return accounts;
}

QString RemoveAccountBindingViewController::getaccountListName() const
{
    return chosenAccounts().join(QLatin1Char(','));
}

void RemoveAccountBindingViewController::unbindTapped()
{
    auto* alert
        = new AlertView(QStringLiteral("提示"), QStringLiteral("解绑后该用户将不能远程管理路由器，是否确定解绑？"),
                        this, QStringLiteral("取消"), { QStringLiteral("确定") });
    // The accounts the user is asked about, whatever a reload does to the rows meanwhile.
    alert->setContext(chosenAccounts());
    alert->show();
}

void RemoveAccountBindingViewController::alertView(AlertView* alertView, int buttonIndex)
{
    // Index 1 is "确定", the first button after the cancel one; any other index does nothing.
    if (buttonIndex == 1)
        unbindAccounts(alertView->context().toStringList());
}

void RemoveAccountBindingViewController::cloudRouteUserListByRemoveNetwork()
{
    // Unbinds the current choice at once, without asking.
    unbindAccounts(chosenAccounts());
}

void RemoveAccountBindingViewController::unbindAccounts(const QStringList& accounts)
{
    // Held through the reload that follows an accepted unbind. The unbind shows nothing of its own
    // until its answer: the plain spinner says it is at work.
    auto write = beginWrite(WriteShows::PlainProgress);
    if (!write)
        return;
    const std::optional<QString> signedIn = SignedInAccount::current();
    // Decided against the accounts actually sent, so the store mark only follows when the
    // signed-in user's own binding is part of this request.
    const bool ownAccountGone = signedIn && accounts.contains(*signedIn);
    // The router the request names, whichever the app manages by the time it is answered.
    const std::optional<QString> routerMac = AppState::shared().routerStatus.routerMac;
    const QueryParams params {
        { QStringLiteral("accounts"), accounts.join(QLatin1Char(',')) },
        { QStringLiteral("devcMac"), routerMac.value_or(QString()) },
    };
    NetWorkManage::sharedClient().CloudRoutUserListDeleteByPostHttpWithParams(
        params, keepAlive([this, signedIn, ownAccountGone, routerMac, write](const QJsonValue& reply) {
            // The router MAC is the one captured when the request was made, so a change of managed
            // router meanwhile marks the router that was named.
            unbindAnswered(reply, ownAccountGone ? signedIn : std::nullopt, routerMac, write);
        }),
        keepAlive([this, write](const std::optional<HttpTool::Error>&) { showProgressError(kNoConnection); }));
}

void RemoveAccountBindingViewController::unbindAnswered(const QJsonValue& reply,
                                                        const std::optional<QString>& ownAccount,
                                                        const std::optional<QString>& routerMac,
                                                        const WriteToken& write)
{
    const std::optional<LoginModel> record = RouterReply::record<LoginModel>(reply);
    // A failed or unreadable reply changes nothing: no message, edit mode stays and no reload.
    if (!record || record->retDel.intValue() != 1)
        return;
    // Only losing the user's own binding makes the router unbound for this user, and only while that
    // user is still the one signed in; stored before the post, so the home screen's observer reads it.
    if (ownAccount && routerMac && SignedInAccount::isStill(ownAccount))
        SQliteManage::sharedInstance().updateRouterBindingStatusToSqilte(*routerMac, QStringLiteral("-1"));
    NotificationCenter::shared().post(QString(NotificationNames::Notifi_BindingRouter));
    // Off the stack, the notification still goes out but nothing is shown or reloaded.
    if (!isOnStack())
        return;
    showProgressSuccess(QStringLiteral("设置成功"));
    cancelEdit();
    // The token is handed on, so the write stays in progress until the reload's reply.
    cloudRouteListByRequestNetwork(write);
}
