/*
 * Builds the router list screen's entries from the account's remote list and the router reached on
 * the local network, and turns a chosen entry into routerStatus settings. linkLocalRouterInfo
 * copies the list, adds or marks the local router, orders the result and applies stored nicknames.
 * linkRouter then reads an entry's type (1 local only, 2 local and also listed, anything else
 * remote) and its net type to choose local or remote requests. The local entry is built from
 * routerStatus and lives in the single instance until reset.
 */
#include "RouterListTool.h"

#include "RouterAdvanceLoadManage.h"
#include "service/net/HttpTool.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"

#include <memory>

namespace {

std::unique_ptr<RouterListTool>& instance()
{
    static std::unique_ptr<RouterListTool> shared;
    return shared;
}

ReplyValue textValue(const std::optional<QString>& text)
{
    return text ? ReplyValue(*text) : ReplyValue();
}

bool sameMac(const ReplyValue& a, const ReplyValue& b)
{
    return a.isSet() && b.isSet() && a.text() == b.text();
}

bool sameMac(const ReplyValue& a, const std::optional<QString>& b)
{
    return a.isSet() && b && a.text() == *b;
}

} // namespace

RouterListTool& RouterListTool::sharedClient()
{
    std::unique_ptr<RouterListTool>& shared = instance();
    if (!shared)
        shared.reset(new RouterListTool);
    return *shared;
}

void RouterListTool::reset()
{
    instance().reset();
}

QList<RouterModList> RouterListTool::linkLocalRouterInfo(const QList<RouterModList>& list)
{
    QList<RouterModList> merged = list;
    RouterAdvanceLoadManage& preload = RouterAdvanceLoadManage::sharedClient();
    // The local entry is captured only after a successful preload, and only while isInitLocalInfo
    // is unset, so later calls reuse the first entry instead of rebuilding it.
    if (preload.isLoadingRequestFinish() && preload.isLoadingRequestSuccess() && !preload.isInitLocalInfo()) {
        preload.setIsInitLocalInfo(true);
        initLocalModel();
    }
    // A local router already in the remote list is marked type 2 there rather than listed twice;
    // otherwise the type-1 entry is put first, before sorting.
    if (!isInsertRemoteArray(merged) && m_localModel)
        merged.insert(0, *m_localModel);
    sortRemoteList(merged);
    modifyRouterNikeNameByLocalDB(merged);
    return merged;
}

void RouterListTool::initLocalModel()
{
    const RouterStatusModel& status = AppState::shared().routerStatus;
    RouterModList entry;
    entry.MacAdd = textValue(status.routerMac);
    entry.deviceName = textValue(status.routerModel);
    entry.otherNm = textValue(status.routerModel);
    entry.devcCntro = textValue(status.routerLanIP);
    entry.type = 1;
    m_localModel = entry;
}

bool RouterListTool::isInsertRemoteArray(QList<RouterModList>& list) const
{
    if (!m_localModel)
        return false;
    for (RouterModList& entry : list) {
        // MACs compare as exact text, so a list MAC differing only in case from routerStatus's
        // counts as another router; only the first match is marked.
        if (sameMac(entry.MacAdd, m_localModel->MacAdd)) {
            entry.type = 2;
            return true;
        }
    }
    return false;
}

void RouterListTool::sortRemoteList(QList<RouterModList>& list)
{
    if (list.isEmpty())
        return;
    const std::optional<QString> lastLinked = AppState::shared().routerStatus.routerLastLinkMac;
    bool found = false;
    // Nothing is treated as last linked when the MAC is absent or empty, so only the local entry
    // is placed below.
    if (lastLinked && !lastLinked->isEmpty()) {
        // Every match moves to the front in turn; the walk goes on to the end.
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (sameMac(list[i].MacAdd, lastLinked)) {
                list.swapItemsAt(i, 0);
                found = true;
            }
        }
    }
    // Only the first local entry (type 1 or 2) moves: to the front when no last-linked router was
    // found or it is that router, otherwise to second place. Example: [A, B, C of type 2] with A
    // last linked gives A kept at 0, then C swapped with index 1: [A, C, B].
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].type != 1 && list[i].type != 2)
            continue;
        if (!found || sameMac(list[i].MacAdd, lastLinked))
            list.swapItemsAt(i, 0);
        else if (list.size() > 1)
            list.swapItemsAt(i, 1);
        return;
    }
}

void RouterListTool::modifyRouterNikeNameByLocalDB(QList<RouterModList>& list)
{
    SQliteManage& store = SQliteManage::sharedInstance();
    for (RouterModList& entry : list) {
        if (!entry.MacAdd.isSet())
            continue;
        const QString mac = entry.MacAdd.text();
        if (!store.isExistByRouterMac(mac))
            continue;
        const std::optional<QVariantMap> row = store.selectRouterMac(mac);
        if (!row)
            continue;
        const QVariant nickName = row->value(QStringLiteral("routerNickName"));
        // An empty or null stored nickname keeps the list's own name.
        if (!nickName.isNull() && !nickName.toString().isEmpty())
            entry.otherNm = nickName.toString();
    }
}

bool RouterListTool::isListedNetType(const QString& netType)
{
    // Net types with a known meaning here; any other text counts as manageable in isManageable.
    for (const char* listed : { "upnp", "public", "private", "unsupport" }) {
        if (netType == QLatin1String(listed))
            return true;
    }
    return false;
}

std::optional<QString> RouterListTool::remoteAddress(const RouterModList& entry)
{
    const QString netType = entry.netType.text();
    // upnp and public reach the router directly at devcCntro and port; private goes through the
    // relay keyed by MAC; unsupport and unknown types give no address.
    if (netType == QLatin1String("upnp") || netType == QLatin1String("public"))
        return HttpTool::directAddress(entry.devcCntro.text(), entry.port.text());
    if (netType == QLatin1String("private"))
        return HttpTool::relayPrefix(entry.MacAdd.text());
    return std::nullopt;
}

bool RouterListTool::isManageable(const RouterModList& entry)
{
    // Refused only when the entry is remote, its net type is one of the four listed, and it yields
    // no address.
    return entry.type == 1 || entry.type == 2 || remoteAddress(entry) || !isListedNetType(entry.netType.text());
}

bool RouterListTool::linkRouter(const RouterModList& entry, bool setRequestType)
{
    RouterStatusModel& status = AppState::shared().routerStatus;
    if (entry.type == 1 || entry.type == 2) {
        status.isRemote = false;
        if (setRequestType)
            status.routerRequsetType = entry.type == 1 ? RouterRequestLocal : RouterRequestLocalListed;
        return true;
    }
    // For remote entries routerRemoteIp is overwritten even when no address results, and the
    // answer is then false; setRequestType false leaves routerRequsetType unchanged.
    status.isRemote = true;
    if (setRequestType)
        status.routerRequsetType = RouterRequestRemote;
    status.routerRemoteIp = remoteAddress(entry);
    return status.routerRemoteIp.has_value();
}
