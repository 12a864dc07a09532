/*
 * Loads the managed router's client list and sorts it into blocked, family and stranger lists for
 * one weakly held client. Each load() takes a rising number and the router current at that moment,
 * and it sends now or after RemoteDelayMs through the Scheduler. answered() drops any reply older
 * than the newest one already answered, so the client only ever sees newer results. Sorting stores
 * the router's linked devices and their names in one batch and reads family marks from the store.
 * The loader has to be owned by a shared_ptr made by create(), since its callbacks capture
 * shared_from_this().
 */
#include "DeviceListLoader.h"

#include "platform/Defaults.h"
#include "platform/Scheduler.h"
#include "service/DefaultsKeys.h"
#include "service/net/HttpTool.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/ModelMapper.h"
#include "service/store/SQliteManage.h"

#include <QJsonArray>

DeviceListLoader::DeviceListLoader(const std::weak_ptr<Client>& client)
    : m_client(client)
{ }

std::shared_ptr<DeviceListLoader> DeviceListLoader::create(const std::weak_ptr<Client>& client)
{
    // Uses new rather than make_shared, because make_shared cannot reach the private constructor.
    return std::shared_ptr<DeviceListLoader>(new DeviceListLoader(client));
}

DeviceListLoader::Self DeviceListLoader::Self::current()
{
    // The phone's own address, and its MAC when userInfo has one, read when each reply is sorted.
    return { HttpTool::deviceIPAdress(), AppState::shared().userInfo.iphoneMac };
}

bool DeviceListLoader::remoteDelayNeeded()
{
    // The delay applies only to a remote link whose router was not found to have the new device
    // list page.
    return !Defaults::shared().boolValue(DefaultsKeys::KNewDevicelist) && AppState::shared().routerStatus.isRemote;
}

void DeviceListLoader::load(bool delayed)
{
    // The number is taken when the load is asked for, before any delay, so a delayed load ranks by
    // when it was requested.
    const quint64 number = ++m_issued;
    // The list asked for is this router's, whichever router is managed when it goes or is answered.
    const ManagedRouter router = ManagedRouter::current();
    if (!delayed) {
        send(number, router);
        return;
    }
    // The timer's callback holds the loader, keeping it alive until the delayed send runs.
    Scheduler::shared().after(RemoteDelayMs, nullptr,
                              [self = shared_from_this(), number, router] { self->send(number, router); });
}

void DeviceListLoader::send(quint64 number, const ManagedRouter& router)
{
    const auto self = shared_from_this();
    const QString routerMac = router.mac().value_or(QString());
    // When the router switched during the delay, nothing is sent and the number is answered as a
    // failure.
    if (!router.isStill()) {
        answered(number, routerMac, std::nullopt);
        return;
    }
    NetWorkManage::sharedClient().RouterClientListGetHttpWithParams(
        std::nullopt,
        [self, number, routerMac](const QJsonValue& reply) {
            // routerMac is captured so the linked devices are stored under the router that was
            // asked.
            self->answered(number, routerMac, acceptedRecords(reply));
        },
        [self, number, routerMac](const std::optional<HttpTool::Error>&) {
            self->answered(number, routerMac, std::nullopt);
        });
}

void DeviceListLoader::answered(quint64 number, const QString& routerMac,
                                const std::optional<QList<ClientListModel>>& records)
{
    // A newer load has already answered: this list is older than the one shown.
    if (number < m_newestAnswered)
        return;
    // Set before the client is checked, so a failure also counts as the newest answer.
    m_newestAnswered = number;
    const auto client = m_client.lock();
    if (!records) {
        if (client)
            client->deviceListFailed();
        return;
    }
    const Lists lists = sort(*records, Self::current(), routerMac);
    if (client)
        client->deviceListLoaded(lists);
}

std::optional<QList<ClientListModel>> DeviceListLoader::acceptedRecords(const QJsonValue& reply)
{
    const ReplyOutcome<QJsonObject> outcome
        = RouterReply::wrapperOutcome(reply, QLatin1String(ClientListModel::wrapperKey), RouterReply::SignIn::Required);
    // A router that no longer counts the app as signed in answers with the wrapper alone, or with
    // "ALREADYLOGIN" 0: that is no answer about its devices, not an empty network.
    if (outcome.kind != ReplyKind::Accepted || !outcome.record)
        return std::nullopt;
    const QLatin1String listKey(ClientListModel::listKey);
    QJsonValue list = outcome.record->value(listKey);
    // Keeps only the first MaxDevicesPerReply entries, in their order.
    if (list.isArray() && list.toArray().size() > MaxDevicesPerReply) {
        QJsonArray head;
        const QJsonArray all = list.toArray();
        for (qsizetype i = 0; i < MaxDevicesPerReply; ++i)
            head.append(all.at(i));
        list = head;
    }
    // A list that does not map gives an empty list, which reads as a network with no devices
    // rather than a failure.
    return ModelMapper::mutableArrayOfClass<ClientListModel>(list).value_or(QList<ClientListModel>());
}

std::optional<QString> DeviceListLoader::storedName(const ClientListModel& record)
{
    // A non-empty rename wins; otherwise a null hostname means no name, while an empty but
    // non-null one is stored as "".
    const QString rename = record.DeviceRename.text();
    if (!rename.isEmpty())
        return rename;
    const QString host = record.HOSTNAME.text();
    if (host.isNull())
        return std::nullopt;
    return host;
}

bool DeviceListLoader::isMyself(const ClientListModel& record, const Self& self)
{
    // With no known address nothing is counted as myself; with a matching address and no known
    // MAC, the record counts; MACs are compared ignoring case.
    if (self.address.isEmpty() || record.IP.text() != self.address)
        return false;
    if (!self.mac)
        return true;
    return record.MAC.text().compare(*self.mac, Qt::CaseInsensitive) == 0;
}

DeviceListLoader::Lists DeviceListLoader::sort(QList<ClientListModel> records, const Self& self,
                                               const QString& routerMac)
{
    Lists lists;
    SQliteManage& store = SQliteManage::sharedInstance();
    // One commit for every name, and the marks read inside it.
    SQliteManage::Batch batch(store);
    QList<SQliteManage::LinkedDevice> devices;
    devices.reserve(records.size());
    for (const ClientListModel& record : std::as_const(records))
        devices.append({ record.MAC.text(), storedName(record) });
    // Every record is stored, the blocked ones included, under the router that was asked.
    store.insertLinkedDevicesOfRouter(routerMac, devices);
    for (ClientListModel& record : records) {
        record.isMyself = isMyself(record, self);
        // Blocking is checked first: a blocked family member goes to blocked, and its isHomeMember
        // flag stays unset.
        if (record.BlockUser.intValue() == 1) {
            lists.blocked.append(record);
        } else if (store.isFamilyByMemberDB(record.MAC.text())) {
            record.isHomeMember = true;
            lists.family.append(record);
        } else {
            lists.strangers.append(record);
        }
    }
    return lists;
}
