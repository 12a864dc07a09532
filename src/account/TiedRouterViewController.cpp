/*
 * Lists the routers bound to the signed-in cloud account and unbinds the chosen ones. Each list
 * reply replaces m_devcList with fresh shared records; the rows mark these records as selected,
 * and chosenMacs reads the selection back. An unbind takes a write token and stores the MACs, the
 * account and two marks: whether the managed router or the LAN router is among the chosen ones. On
 * success it reloads the list with the same token. afterUnbindSteps then acts on the marks, either
 * updating the LAN router's stored binding and notifying, or picking the next router to manage
 * from the new list.
 */
#include "TiedRouterViewController.h"

#include "TiedRouterCell.h"
#include "platform/AdvertisingId.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "service/NotificationNames.h"
#include "service/loaders/RouterListTool.h"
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
const QString kNoRemoteAccess = QStringLiteral("该固件版本的路由器不支持远程管控");

bool sameMac(const ReplyValue& mac, const std::optional<QString>& other)
{
    // Both sides must be present, so an unset MAC matches nothing.
    return mac.isSet() && other && mac.text() == *other;
}

} // namespace

TiedRouterViewController::TiedRouterViewController()
    : BindingListViewController({ QStringLiteral("解绑路由器"), QColor(246, 246, 246), QStringLiteral("no_device"),
                                  QStringLiteral("暂无绑定设备") })
{ }

TiedRouterViewController::~TiedRouterViewController() = default;

TableViewCell* TiedRouterViewController::cellForEntry(TableView* tableView, int row)
{
    // Reuses a queued cell when there is one.
    auto* cell
        = static_cast<TiedRouterCell*>(tableView->dequeueReusableCell(QLatin1String(TiedRouterCell::reuseIdentifier)));
    if (!cell)
        cell = new TiedRouterCell;
    // value(row) yields a null record for a row outside the list, and setModel then shows nothing.
    cell->setModel(m_devcList.value(row));
    return cell;
}

// ---- the list --------------------------------------------------------------------------------------------

void TiedRouterViewController::getNowcloudRouteListByRequestNetwork(bool afterUnbind, const WriteToken& write)
{
    // afterUnbind and write are passed through so the reload after an unbind keeps the token and
    // finishes the unbind steps on every path.
    showProgress(QStringLiteral("加载中..."));
    const QueryParams params {
        { QStringLiteral("ownMac"), AdvertisingId::uuidString() },
        { QStringLiteral("loginAccount"), AppState::shared().userInfo.userName.value_or(QString()) },
    };
    // The account is captured at send time so listAnswered can tell whether it is still the one
    // signed in.
    const std::optional<QString> account = SignedInAccount::current();
    NetWorkManage::sharedClient().CloudRoutListByGetHttpWithParams(
        params, keepAlive([this, afterUnbind, account, write](const QJsonValue& reply) {
            listAnswered(reply, afterUnbind, account);
        }),
        keepAlive([this, afterUnbind, write](const std::optional<HttpTool::Error>&) {
            showProgressError(kNoConnection);
            // A failed reload still finishes the unbind steps, without a list.
            if (afterUnbind)
                afterUnbindSteps(false);
        }));
}

void TiedRouterViewController::listAnswered(const QJsonValue& reply, bool afterUnbind,
                                            const std::optional<QString>& account)
{
    // Progress is dismissed only while the screen is on its stack.
    if (isOnStack())
        dismissProgress();
    // The routers of an account no longer signed in are nobody's rows, and no router to manage next.
    if (!SignedInAccount::isStill(account)) {
        if (afterUnbind)
            afterUnbindSteps(false);
        return;
    }
    const QJsonObject deviceList
        = RouterReply::wrapper(reply, QLatin1String(RouterModList::wrapperKey)).value_or(QJsonObject());
    // A missing wrapper reads as an empty object; anything but retState 1 keeps the old rows.
    if (HttpTool::integerValue(deviceList.value(QLatin1String("retState"))) != 1) {
        if (afterUnbind)
            afterUnbindSteps(false);
        return;
    }
    // An unreadable list becomes empty, so every row goes.
    sortArrayData(
        ModelMapper::mutableArrayOfClass<RouterModList>(deviceList.value(QLatin1String(RouterModList::listKey)))
            .value_or(QList<RouterModList>()));
    if (afterUnbind)
        afterUnbindSteps(true);
}

void TiedRouterViewController::sortArrayData(const QList<RouterModList>& list)
{
    // New records on every load, so the selections made before the reload are dropped.
    m_devcList.clear();
    for (const RouterModList& entry : list)
        m_devcList.append(std::make_shared<RouterModList>(entry));
    showEntries();
}

// ---- unbinding -------------------------------------------------------------------------------------------

QStringList TiedRouterViewController::chosenMacs() const
{
    QStringList macs;
    for (const std::shared_ptr<RouterModList>& entry : std::as_const(m_devcList)) {
        if (entry->isSelected)
            macs.append(entry->MacAdd.text());
    }
    return macs;
}

void TiedRouterViewController::setMarksFor(const QStringList& macs)
{
    // Both marks are recomputed from scratch, and a missing managed MAC or LAN record leaves its
    // mark false. For example, choosing only the LAN router's MAC while managing another router
    // sets m_isLocalRouter but not m_isLinkRouter.
    const std::optional<QString>& routerMac = AppState::shared().routerStatus.routerMac;
    const std::optional<RouterModList>& local = RouterListTool::sharedClient().localModel();
    const std::optional<QString> localMac
        = local && local->MacAdd.isSet() ? std::optional(local->MacAdd.text()) : std::nullopt;
    m_isLinkRouter = routerMac && macs.contains(*routerMac);
    m_isLocalRouter = localMac && macs.contains(*localMac);
}

QString TiedRouterViewController::getMacList()
{
    // Besides building the comma-joined list, this refreshes the marks.
    const QStringList macs = chosenMacs();
    setMarksFor(macs);
    return macs.join(QLatin1Char(','));
}

void TiedRouterViewController::unbindTapped()
{
    const QStringList macs = chosenMacs();
    setMarksFor(macs);
    // The marks are set even when nothing is chosen; unbindRouters sets them again from the
    // alert's list.
    if (macs.isEmpty()) {
        showProgressError(QStringLiteral("请选择要解绑的路由器"));
        return;
    }
    auto* alert
        = new AlertView(QStringLiteral("提示"), QStringLiteral("解绑后改用户将不能远程管理路由器，是否确定解绑？"),
                        this, QStringLiteral("取消"), { QStringLiteral("确定") });
    // The routers the user is asked about, whatever a reload does to the rows meanwhile.
    alert->setContext(macs);
    alert->show();
}

void TiedRouterViewController::alertView(AlertView* alertView, int buttonIndex)
{
    // Only the second button (index 1) goes on, and only while a user name is known.
    if (buttonIndex != 1 || !AppState::shared().userInfo.userName)
        return;
    unbindRouters(alertView->context().toStringList());
}

void TiedRouterViewController::cloudRouteListByRemoveNetwork()
{
    // Sends at once, with no alert, from the current selection.
    unbindRouters(chosenMacs());
}

void TiedRouterViewController::unbindRouters(const QStringList& macs)
{
    // Held through the reload that follows, whose steps read the marks this unbind sets.
    auto write = beginWrite();
    if (!write)
        return;
    // The marks, MACs and account are kept for afterUnbindSteps, which runs after the reload.
    setMarksFor(macs);
    m_unbindMacs = macs;
    m_unbindAccount = SignedInAccount::current();
    const QueryParams params {
        { QStringLiteral("ownMac"), AdvertisingId::uuidString() },
        { QStringLiteral("devcMac"), macs.join(QLatin1Char(',')) },
        { QStringLiteral("loginAccount"), AppState::shared().userInfo.userName.value_or(QString()) },
    };
    showProgress(QStringLiteral("提交中"));
    // A failed request shows the error but does not run afterUnbindSteps.
    NetWorkManage::sharedClient().CloudRoutListDeleteByPostHttpWithParams(
        params, keepAlive([this, write](const QJsonValue& reply) { unbindAnswered(reply, write); }),
        keepAlive([this, write](const std::optional<HttpTool::Error>&) { showProgressError(kNoConnection); }));
}

void TiedRouterViewController::unbindAnswered(const QJsonValue& reply, const WriteToken& write)
{
    // Edit mode ends whatever the reply.
    cancelEdit();
    const std::optional<LoginModel> record = RouterReply::record<LoginModel>(reply);
    // A missing record counts as a failure.
    if (!record || record->retDel.intValue() != 1) {
        showProgressError(QStringLiteral("设置失败"));
        return;
    }
    showProgressSuccess(QStringLiteral("设置成功"));
    if (!SignedInAccount::isStill(m_unbindAccount)) {
        // Signed out, or another account signed in, since: no list of that account to load.
        afterUnbindSteps(false);
        return;
    }
    // The reload reuses this token, so no other write starts before afterUnbindSteps has run.
    getNowcloudRouteListByRequestNetwork(true, write);
}

// Every path after a successful unbind ends here: account changed, reload failed, reload rejected
// or list taken in. listLoaded is true only in the last case.
void TiedRouterViewController::afterUnbindSteps(bool listLoaded)
{
    // The cloud has already unbound: the LAN router's mark must not wait for a list that may not come.
    if (m_isLocalRouter) {
        // The LAN router's own MAC: the managed router may be another one, still bound.
        const std::optional<RouterModList>& local = RouterListTool::sharedClient().localModel();
        if (local && local->MacAdd.isSet())
            SQliteManage::sharedInstance().updateRouterBindingStatusToSqilte(local->MacAdd.text(),
                                                                             QStringLiteral("-1"));
        NotificationCenter::shared().post(QString(NotificationNames::Notifi_BindingRouter));
        return;
    }
    // The next router is chosen from the new list only; the rows kept still hold the unbound ones.
    // listLoaded also says the list is of the account that unbound, still signed in. A router the
    // user switched to while the unbind was out stays managed.
    const std::optional<QString>& routerMac = AppState::shared().routerStatus.routerMac;
    // For example, when unbinding A while managing A, stillManaged holds; if the user switched to
    // B meanwhile, B is not in m_unbindMacs and nothing changes.
    const bool stillManaged = routerMac && m_unbindMacs.contains(*routerMac);
    if (m_isLinkRouter && listLoaded && stillManaged)
        changeLastNetWork();
}

// ---- the router to manage next ---------------------------------------------------------------------------

void TiedRouterViewController::changeLastNetWork()
{
    // Prefers the last linked router while it is still in the list. That match returns at once,
    // without the home notification. Otherwise the first row is taken if there is one, and the
    // notification is posted either way. With an empty list, routerMac keeps its old value.
    RouterStatusModel& status = AppState::shared().routerStatus;
    const std::optional<QString> lastLinked = status.routerLastLinkMac;
    if (lastLinked && !lastLinked->isEmpty()) {
        for (const std::shared_ptr<RouterModList>& entry : std::as_const(m_devcList)) {
            if (sameMac(entry->MacAdd, lastLinked)) {
                status.routerMac = lastLinked;
                remotelinkRouterByIp(*entry);
                return;
            }
        }
    }
    if (!m_devcList.isEmpty()) {
        const std::shared_ptr<RouterModList> first = m_devcList.constFirst();
        // A first row with no MAC clears routerMac.
        status.routerMac = first->MacAdd.isSet() ? std::optional(first->MacAdd.text()) : std::nullopt;
        remotelinkRouterByIp(*first);
    }
    NotificationCenter::shared().post(QString(NotificationNames::Notifi_Active_Home));
}

bool TiedRouterViewController::remotelinkRouterByIp(const RouterModList& entry)
{
    // Returns true when the router is linked, or when its net type is not a listed one. It returns
    // false, with the error shown, only for a listed net type that failed to link.
    if (RouterListTool::linkRouter(entry, false))
        return true;
    // Linked without an address: the next request fails without going anywhere.
    if (!RouterListTool::isListedNetType(entry.netType.text()))
        return true;
    showProgressError(kNoRemoteAccess);
    return false;
}
