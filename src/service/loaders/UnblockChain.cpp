/*
 * Unblocks the ticked devices on one router, one request at a time, walking the list from its end
 * and sending each next device only after the previous one succeeded. sendNext picks the device
 * and builds one of two request forms, chosen by a flag read once at construction; answered turns
 * every reply or failure into done or a Stop, reports it to the weakly held client, and either
 * sends the next device or, after the last, schedules the notification and finished(). Every
 * request callback and the final delay capture a shared pointer to the chain, which keeps it alive
 * until they have run.
 */
#include "UnblockChain.h"

#include "platform/Defaults.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/DefaultsKeys.h"
#include "service/NotificationNames.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/router/BlockDelResultModel.h"
#include "service/records/router/MacConfigDownMaxModel.h"

namespace {

const QString kConfirm = QStringLiteral("CLIENTM_DEVICE_ACCEPT_CONFIRM");
const QString kSuccess = QStringLiteral("CLIENTM_DEVICE_ACCEPT_SUCCESS");
const QString kFail = QStringLiteral("CLIENTM_DEVICE_ACCEPT_FAIL");

// A null text becomes an empty string, so each key still goes into the parameters, with "" when
// the record lacks the value.
QString textOf(const ReplyValue& value)
{
    const QString text = value.text();
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

// m_blockListCount starts at the list size and counts down as devices are sent. The flag is read
// only here, so a default changed mid-run does not change the request form.
UnblockChain::UnblockChain(QList<ClientListModel> selected, const std::weak_ptr<Client>& client,
                           const std::optional<QString>& router)
    : m_selectBlockList(std::move(selected))
    , m_blockListCount(int(m_selectBlockList.size()))
    , m_client(client)
    , m_router(ManagedRouter::of(router))
    , m_newMacConfig(Defaults::shared().boolValue(DefaultsKeys::KNewMacConfig))
{ }

std::shared_ptr<UnblockChain> UnblockChain::start(QList<ClientListModel> selected, const std::weak_ptr<Client>& client,
                                                  const std::optional<QString>& router)
{
    // Plain new because the constructor is private. sendNext runs only after construction because
    // shared_from_this needs a shared_ptr that already owns the object.
    std::shared_ptr<UnblockChain> run(new UnblockChain(std::move(selected), client, router));
    run->sendNext();
    return run;
}

void UnblockChain::sendNext()
{
    // Reached with nothing to send only from start(), for an empty list: no request and no event.
    if (m_blockListCount <= 0) {
        m_running = false;
        return;
    }
    m_running = true;
    // Takes the last unsent device: with A, B and C the count goes 3, 2, 1 and sends C, then B,
    // then A.
    m_current = m_selectBlockList.at(m_blockListCount - 1);
    --m_blockListCount;

    UsageAnalyticsClient::event(kConfirm);
    if (const auto client = this->client())
        client->showLoading();
    const auto self = shared_from_this();
    // Any transport failure ends the chain as Failed; the devices not yet sent stay unsent.
    auto failed = [self](const std::optional<HttpTool::Error>&) { self->answered(false, Stop::Failed); };
    const ClientListModel& device = m_current;
    if (m_newMacConfig) {
        QueryParams params;
        params.insert(QStringLiteral("MAC"), textOf(device.MAC));
        params.insert(QStringLiteral("DownMax"), textOf(device.DownMax));
        params.insert(QStringLiteral("IP"), textOf(device.IP));
        params.insert(QStringLiteral("BlockUser"), QStringLiteral("0"));
        params.insert(QStringLiteral("DeviceRename"), textOf(device.DeviceRename));
        routerPages().SettingBandwidthGetHtppWithParams(
            params,
            [self](const QJsonValue& reply) {
                const bool done
                    = RouterReply::outcome<MacConfigDownMaxModel>(reply, &MacConfigDownMaxModel::MACConfigresult)
                          .accepted();
                self->answered(done, Stop::RefusedSilently);
            },
            failed);
        return;
    }
    routerPages().RouterDelMacFilerGetHttpWithParams(
        QueryParams { { QStringLiteral("MACADDR"), textOf(device.MAC) } },
        [self](const QJsonValue& reply) {
            const BlockDelResultModel record
                = RouterReply::record<BlockDelResultModel>(reply).value_or(BlockDelResultModel());
            // NotSignedIn wins whenever ALREADYLOGIN is not 1, whatever Blockdelresult says;
            // Refused means signed in but not deleted.
            const bool signedIn = record.ALREADYLOGIN.intValue() == 1;
            self->answered(signedIn && record.Blockdelresult.intValue() == 1,
                           signedIn ? Stop::Refused : Stop::NotSignedIn);
        },
        failed);
}

void UnblockChain::answered(bool done, Stop stop)
{
    if (const auto client = this->client())
        client->hideLoading();
    // A reply that comes after the router was switched counts as Failed, even a success, so
    // nothing is unticked and nothing more is sent.
    if (!m_router.isStill()) {
        done = false;
        stop = Stop::Failed;
    }
    if (!done) {
        UsageAnalyticsClient::event(kFail);
        m_running = false;
        if (const auto client = this->client())
            client->stopped(stop);
        return;
    }
    UsageAnalyticsClient::event(kSuccess);
    if (const auto client = this->client())
        client->unblocked(m_current);
    // Only a success moves on to the next device, which keeps the requests strictly one after
    // another.
    if (m_blockListCount > 0) {
        sendNext();
        return;
    }
    m_running = false;
    dispatchNotification();
}

void UnblockChain::dispatchNotification()
{
    // The notification closure holds nothing, so it posts even if the client is gone. The finish
    // closure holds the chain until it has run.
    Scheduler::shared().after(NotifyDelayMs, nullptr,
                              [] { NotificationCenter::shared().post(NotificationNames::Notifi_AvoidSteal); });
    Scheduler::shared().after(FinishDelayMs, nullptr, [self = shared_from_this()] {
        if (const auto client = self->client())
            client->finished();
    });
}
