/*
 * Runs one device save as a chain of router requests: an optional parental rule list and user
 * question, a limits check, then the change itself, which is either one settings request or a
 * rename and a blacklist add sent side by side. Each reply first checks routerKept(); once the
 * router is lost, every later step only ends the run. m_pending counts the answers still due, and
 * the m_isFinishReName, m_isFinishAdd and m_rulesDone flags gate the single finish, which stores
 * the family mark. end() runs once, hides the overlay and tells the client ended(). Each step
 * holds shared_from_this() in its callbacks, so the run outlives its caller until the last answer
 * arrives.
 */
#include "DeviceSaveChain.h"

#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/NotificationNames.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/ModelMapper.h"
#include "service/records/router/BlockAddresultModel.h"
#include "service/records/router/DeviceRenameResultModel.h"
#include "service/records/router/MacConfigDownMaxModel.h"
#include "service/records/router/MacConfigNumInfoModel.h"
#include "service/store/SQliteManage.h"
#include "service/util/RuleNumbers.h"

#include <QJsonDocument>

#include <algorithm>

namespace {

// The router counts at which netWorkByMacConfigNum stops the save; the check is for these exact
// values, so a count of 9 goes on to the send.
constexpr int kBlockedLimit = 10;
constexpr int kNamedLimit = 15;

// Analytics event names; the deny event ends under a different stem, so ended() builds its
// "_SUCCESS" and "_FAIL" forms.
const QString kDeny = QStringLiteral("CLIENTM_DEVICE_DENY_CONFIRM");
const QString kName = QStringLiteral("CLIENTM_DEVICE_NAME");
const QString kSpeedLimit = QStringLiteral("CLIENTM_DEVICE_SPEEDLIMIT");
const QString kSpeedUnlimit = QStringLiteral("CLIENTM_DEVICE_SPEEDUNLIMIT");
const QString kJoinFamily = QStringLiteral("CLIENTM_DEVICE_JOINFAMILY");
const QString kOutFamily = QStringLiteral("CLIENTM_DEVICE_OUTFAMILY");
const QString kSuccess = QStringLiteral("_SUCCESS");
const QString kFail = QStringLiteral("_FAIL");

// With the default empty suffix, each name is sent as it stands; this is the "as sent" form fired
// before a request goes out.
void events(const QStringList& names, const QString& suffix = {})
{
    for (const QString& name : names)
        UsageAnalyticsClient::event(name + suffix);
}

// The event that ends one sent as name: "_SUCCESS" or "_FAIL" appended, except that the blacklist's
// "CLIENTM_DEVICE_DENY_CONFIRM" ends as "CLIENTM_DEVICE_DENY_SUCCESS" or "CLIENTM_DEVICE_DENY_FAIL".
QString ended(const QString& name, const QString& suffix)
{
    // For example, ended(kDeny, kFail) gives "CLIENTM_DEVICE_DENY_FAIL", while ended(kName,
    // kSuccess) gives "CLIENTM_DEVICE_NAME_SUCCESS".
    return (name == kDeny ? QStringLiteral("CLIENTM_DEVICE_DENY") : name) + suffix;
}

void endEvents(const QStringList& names, const QString& suffix)
{
    for (const QString& name : names)
        UsageAnalyticsClient::event(ended(name, suffix));
}

} // namespace

// m_router is fixed here, from the router the records were read from; every later routerKept()
// check compares against it.
DeviceSaveChain::DeviceSaveChain(Save save, const std::weak_ptr<Client>& client, const std::optional<QString>& router)
    : m_save(std::move(save))
    , m_client(client)
    , m_router(ManagedRouter::of(router))
{
    // The phone itself is never blacklisted, whatever the screen held.
    if (m_save.device.isMyself)
        m_save.blacklist = false;
}

std::shared_ptr<DeviceSaveChain> DeviceSaveChain::start(Save save, const std::weak_ptr<Client>& client,
                                                        const std::optional<QString>& router)
{
    // The constructor is private, so the run is built with new rather than std::make_shared, which
    // needs an accessible constructor.
    std::shared_ptr<DeviceSaveChain> run(new DeviceSaveChain(std::move(save), client, router));
    // From the first request on, the rule list of a blacklisting too: the screen takes no taps meanwhile.
    run->submitting(true);
    // The constructor has already cleared blacklist for the phone itself, so a save of the phone
    // always goes straight to the limits check.
    if (run->m_save.blacklist)
        run->parentLockListByNetWork();
    else
        run->netWorkByMacConfigNum();
    return run;
}

QString DeviceSaveChain::sentName(const QString& name, bool family)
{
    if (!family)
        return name;
    // For example, "my-phone" goes out as "my_phone" with the family switch on, and unchanged with
    // it off.
    QString sent = name;
    return sent.replace(QLatin1Char('-'), QLatin1Char('_'));
}

QString DeviceSaveChain::mac() const
{
    // A record without a MAC yields an empty string, so the query parameters and the rule
    // comparisons never get a null text.
    return m_save.device.MAC.text().isNull() ? QStringLiteral("") : m_save.device.MAC.text();
}

void DeviceSaveChain::stop(Stop stop)
{
    if (const auto client = this->client())
        client->stopped(stop);
}

bool DeviceSaveChain::routerKept()
{
    // m_routerLost latches the loss: only the first failed check calls stop(), so the client hears
    // the connection failure once even with two replies still out.
    if (m_routerLost)
        return false;
    if (m_router.isStill())
        return true;
    // What is left of the save would go to the router now at hand, or file its answer as this one's.
    m_routerLost = true;
    stop(m_save.blacklist ? Stop::AddFailed : Stop::RenameFailed);
    return false;
}

void DeviceSaveChain::submitting(bool on)
{
    // Repeated calls with the same state are dropped, so each client call is a real change; the
    // flag still follows the state when no client is left.
    if (m_submitting == on)
        return;
    m_submitting = on;
    const auto client = this->client();
    if (!client)
        return;
    if (on)
        client->showSubmitting();
    else
        client->hideSubmitting();
}

void DeviceSaveChain::answered()
{
    // Uses <= 0 rather than == 0 because newMacConfig sets m_pending to 1 without counting up.
    // Example: a rename and an add give 2; the add succeeds and deleteRules raises it to 3 before
    // the add's own answered() brings it back to 2; the run ends once all three have answered.
    if (--m_pending <= 0)
        end();
}

void DeviceSaveChain::end()
{
    // end() can be reached both from dispatchNotification and from the last answered(); this guard
    // keeps hideSubmitting and ended() to once.
    if (m_ended)
        return;
    m_ended = true;
    submitting(false);
    if (const auto client = this->client())
        client->ended();
}

// ---- rule cleanup ----------------------------------------------------------------------------------

void DeviceSaveChain::parentLockListByNetWork()
{
    const auto self = shared_from_this();
    routerPages().parentLockList(
        std::nullopt,
        [self](const QJsonValue& reply) {
            // routerKept() has already told the client about a lost router; all that is left is to
            // end the run.
            if (!self->routerKept()) {
                self->end();
                return;
            }
            const ReplyOutcome<QJsonObject> outcome
                = RouterReply::wrapperOutcome(reply, QLatin1String(ParentLockListModel::wrapperKey));
            // A reply without the rule wrapper ends the run without anything said to the client
            // and without a limits check.
            if (!outcome.record) {
                self->end();
                return;
            }
            // A missing or unreadable list becomes empty, which matches no rule and leads on to
            // the limits check.
            self->m_parentArray = ModelMapper::mutableArrayOfClass<ParentLockListModel>(
                                      outcome.record->value(QLatin1String(ParentLockListModel::listKey)))
                                      .value_or(QList<ParentLockListModel>());
            const QString mac = self->mac();
            const bool matches
                = std::any_of(self->m_parentArray.cbegin(), self->m_parentArray.cend(),
                              [&mac](const ParentLockListModel& rule) { return rule.mac.text() == mac; });
            if (!matches) {
                self->netWorkByMacConfigNum();
                return;
            }
            // The question waits for the user, not for the router.
            self->submitting(false);
            const auto client = self->client();
            const bool asked
                = client && client->askRuleCleanup([self](bool confirmed) { self->ruleCleanupAnswered(confirmed); });
            // When there is no client, or it cannot ask, the question is answered as a cancel,
            // which ends the run.
            if (!asked)
                self->ruleCleanupAnswered(false);
        },
        [self](const std::optional<HttpTool::Error>&) { self->netWorkByMacConfigNum(); });
}

void DeviceSaveChain::ruleCleanupAnswered(bool confirmed)
{
    // An answer that arrives after the run has ended does nothing.
    if (m_ended)
        return;
    if (!confirmed) {
        end();
        return;
    }
    submitting(true);
    const QString mac = this->mac();
    m_deleArray.clear();
    for (const ParentLockListModel& rule : std::as_const(m_parentArray)) {
        if (rule.mac.text() == mac)
            m_deleArray.append(rule);
    }
    // Orders the rules with RuleNumbers::compare, highest Num first; stable_sort keeps rules with
    // equal numbers in their list order.
    std::stable_sort(m_deleArray.begin(), m_deleArray.end(),
                     [](const ParentLockListModel& a, const ParentLockListModel& b) {
                         return RuleNumbers::compare(a.Num.text(), b.Num.text()) > 0;
                     });
    // Deleted only once the router has taken the blacklist: a stop or a refusal on the way keeps them.
    netWorkByMacConfigNum();
}

void DeviceSaveChain::deleteRules()
{
    // With no rules to delete, m_rulesDone stays true, so the finish waits only on the rename and
    // the add.
    if (m_deleArray.isEmpty())
        return;
    // Clearing m_rulesDone holds back the finish, and raising m_pending keeps the run alive until
    // the delete answers.
    m_rulesDone = false;
    ++m_pending;
    QList<ReplyValue> numbers;
    for (const ParentLockListModel& rule : std::as_const(m_deleArray))
        numbers.append(rule.Num);
    const auto self = shared_from_this();
    // Its answer is not read: the device is blocked either way, and a rule the router kept stays
    // visible on the parental screens.
    const auto answer = [self] {
        // The finish is tried before answered() so that dispatchNotification, which ends the run
        // itself, comes first; the end() inside answered() is then a no-op.
        self->m_rulesDone = true;
        if (self->routerKept())
            self->finishWhenDone();
        self->answered();
    };
    routerPages().parentLockDel(
        QueryParams { { QStringLiteral("Num"), RuleNumbers::list(numbers) } },
        [answer](const QJsonValue&) { answer(); }, [answer](const std::optional<HttpTool::Error>&) { answer(); });
}

void DeviceSaveChain::finishWhenDone()
{
    // All three flags must be set; dispatchNotification guards itself, so the rename and the add
    // answering in either order still finish once.
    if (m_isFinishReName && m_isFinishAdd && m_rulesDone)
        dispatchNotification();
}

// ---- limits ----------------------------------------------------------------------------------------

void DeviceSaveChain::netWorkByMacConfigNum()
{
    // After the rule list, or after the question about the rules, which may stay open for long.
    if (!routerKept()) {
        end();
        return;
    }
    const auto self = shared_from_this();
    // The limits apply only to a signed-in reply (ALREADYLOGIN 1); a failed request, or any other
    // reply, still goes on to the send.
    auto answer = [self](const ReplyOutcome<MacConfigNumInfoModel>& outcome) {
        if (!self->routerKept()) {
            self->end();
            return;
        }
        const std::optional<MacConfigNumInfoModel>& counts = outcome.record;
        if (counts && counts->ALREADYLOGIN.intValue() == 1) {
            // For example, BlockUserNum 10 stops with TooManyBlocked before the name count is
            // read.
            if (counts->BlockUserNum.longLongValue() == kBlockedLimit) {
                self->stop(Stop::TooManyBlocked);
                self->end();
                return;
            }
            if (counts->DeviceRenameNum.longLongValue() == kNamedLimit) {
                self->stop(Stop::TooManyNamed);
                self->end();
                return;
            }
        }
        self->requestForNetwork();
    };
    routerPages().RouterMacConfigNumGetHttpWithParams(
        std::nullopt,
        [answer](const QJsonValue& reply) {
            answer(RouterReply::outcome<MacConfigNumInfoModel>(reply, RouterReply::anyRecord));
        },
        [answer](const std::optional<HttpTool::Error>& error) {
            answer(ReplyOutcome<MacConfigNumInfoModel>::transportFailure(error));
        });
}

// ---- send ------------------------------------------------------------------------------------------

void DeviceSaveChain::requestForNetwork()
{
    if (m_save.newDeviceList) {
        if (!m_save.bandwidth) {
            // With bandwidth control off, DownMax goes out as "0"; newMacConfig adds it only when
            // the device already had a limit.
            newMacConfig(QStringLiteral("0"));
            return;
        }
        // The field takes digits only; a text from elsewhere reads by its leading digits.
        const qint64 speed = ReplyValue(m_save.speed.isNull() ? QStringLiteral("") : m_save.speed).longLongValue();
        if (speed > SpeedMax || speed < SpeedMin) {
            if (const auto client = this->client())
                client->speedClamped(QString::number(speed > SpeedMax ? SpeedMax : SpeedMin));
            stop(Stop::SpeedOutOfRange);
            end();
            return;
        }
        newMacConfig(QString::number(speed));
        return;
    }

    m_isFinishReName = false;
    m_isFinishAdd = false;
    const bool rename = m_save.name != m_save.firstName || m_save.family;
    const bool add = m_save.blacklist;
    m_isFinishReName = !rename;
    m_isFinishAdd = !add;
    // rename is true whenever the family switch is on, so this direct finish happens only when the
    // switch goes off, the name is unchanged and no blacklist is set.
    if (m_save.family != m_save.device.isHomeMember && m_isFinishReName && m_isFinishAdd) {
        dispatchNotification();
        return;
    }
    // Nothing changed that this router takes: the run ends without storing the family mark.
    if (!rename && !add) {
        // A speed change alone has no request on such a router.
        end();
        return;
    }
    // Both go out before either can answer, so the run waits for each that went.
    m_pending = (rename ? 1 : 0) + (add ? 1 : 0);
    if (rename)
        netWorkByDeviceRename();
    if (add)
        netWorkAddMacfliter();
}

void DeviceSaveChain::newMacConfig(const QString& downMax)
{
    const QString name = sentName(m_save.name, m_save.family);
    if (const auto client = this->client(); client && m_save.family)
        client->nameSent(name);

    const ClientListModel& device = m_save.device;
    // DownMax also goes out when the device already had a limit, so turning control off sends "0"
    // to clear it.
    const bool sendsDownMax = m_save.bandwidth || device.DownMax.isSet();
    const QString blockUser = m_save.blacklist ? QStringLiteral("1") : QStringLiteral("0");
    QueryParams params;
    params.insert(QStringLiteral("MAC"), mac());
    if (sendsDownMax)
        params.insert(QStringLiteral("DownMax"), downMax);
    params.insert(QStringLiteral("IP"), device.IP.text().isNull() ? QStringLiteral("") : device.IP.text());
    params.insert(QStringLiteral("BlockUser"), blockUser);
    params.insert(QStringLiteral("DeviceRename"), name);

    QStringList sentEvents;
    if (blockUser == QLatin1String("1"))
        sentEvents << kDeny;
    if (name != m_save.firstName)
        sentEvents << kName;
    // For example, with a device limit of 100, a DownMax of "100" fires no speed-limit event and
    // "200" fires one.
    const QString limitBefore = QString::number(device.DownMax.longLongValue());
    if (sendsDownMax && downMax != QLatin1String("0") && downMax != limitBefore)
        sentEvents << kSpeedLimit;
    else if (m_save.bandwidthAtOpening && sendsDownMax && downMax == QLatin1String("0"))
        sentEvents << kSpeedUnlimit;
    events(sentEvents);

    const auto self = shared_from_this();
    // Only this request is out at this point, so the count is set outright; a rule delete started
    // from the answer adds to it.
    m_pending = 1;
    auto answer = [self, sentEvents](ReplyKind kind) {
        const bool kept = self->routerKept();
        // A reply that comes after the router was lost counts as a failure for its events, even
        // when the router accepted it.
        const bool done = kept && kind == ReplyKind::Accepted;
        endEvents(sentEvents, done ? kSuccess : kFail);
        if (done) {
            // One request carried all: the rename and the add are done with it.
            self->m_isFinishReName = true;
            self->m_isFinishAdd = true;
            // deleteRules raises m_pending before answered() below lowers it, so the run cannot
            // end while the delete is out.
            if (self->m_save.blacklist)
                self->deleteRules();
            self->finishWhenDone();
        } else if (kept && self->m_save.blacklist) {
            // A refused blacklist is said; a refused rename or limit is not (the screen keeps its entries).
            self->stop(kind == ReplyKind::TransportFailure ? Stop::AddFailed : Stop::AddRefused);
        }
        self->answered();
    };
    routerPages().SettingBandwidthGetHtppWithParams(
        params,
        [answer](const QJsonValue& reply) {
            answer(RouterReply::outcome<MacConfigDownMaxModel>(reply, &MacConfigDownMaxModel::MACConfigresult).kind);
        },
        [answer](const std::optional<HttpTool::Error>&) { answer(ReplyKind::TransportFailure); });
}

void DeviceSaveChain::netWorkByDeviceRename()
{
    const QString name = sentName(m_save.name, m_save.family);
    if (const auto client = this->client(); client && m_save.family)
        client->nameSent(name);
    UsageAnalyticsClient::event(kName);
    const auto self = shared_from_this();
    auto answer = [self](ReplyKind kind) {
        const bool kept = self->routerKept();
        const bool done = kept && kind == ReplyKind::Accepted;
        UsageAnalyticsClient::event(kName + (done ? kSuccess : kFail));
        if (done) {
            self->m_isFinishReName = true;
            self->finishWhenDone();
        } else if (kept) {
            self->stop(kind == ReplyKind::TransportFailure ? Stop::RenameFailed : Stop::RenameRefused);
        }
        self->answered();
    };
    routerPages().RouterDeviceRenameGetHttpWithParams(
        QueryParams { { QStringLiteral("MAC"), mac() }, { QStringLiteral("DeviceRename"), name } },
        [answer](const QJsonValue& reply) {
            answer(RouterReply::outcome<DeviceRenameResultModel>(reply, &DeviceRenameResultModel::DeviceRenameresult)
                       .kind);
        },
        [answer](const std::optional<HttpTool::Error>&) { answer(ReplyKind::TransportFailure); });
}

void DeviceSaveChain::netWorkAddMacfliter()
{
    UsageAnalyticsClient::event(kDeny);
    const auto self = shared_from_this();
    // result: "Blockaddresult" (0 without a record); nothing when the request failed.
    auto answer = [self](std::optional<int> result) {
        const bool kept = self->routerKept();
        const bool done = kept && result == 1;
        UsageAnalyticsClient::event(ended(kDeny, done ? kSuccess : kFail));
        if (done) {
            self->m_isFinishAdd = true;
            // The rules are deleted before the finish check, so with rules due m_rulesDone is
            // false and the finish waits for the delete to answer.
            self->deleteRules();
            self->finishWhenDone();
        } else if (kept) {
            self->stop(!result ? Stop::AddFailed : *result == 2 ? Stop::AlreadyBlocked : Stop::AddRefused);
        }
        self->answered();
    };
    routerPages().RouterAddMacFilerGetHttpWithParams(
        QueryParams { { QStringLiteral("MACADDR"), mac() } },
        [answer](const QJsonValue& reply) {
            const auto record = RouterReply::record<BlockAddresultModel>(reply);
            answer(record ? record->Blockaddresult.intValue() : 0);
        },
        [answer](const std::optional<HttpTool::Error>&) { answer(std::nullopt); });
}

// ---- finish ----------------------------------------------------------------------------------------

void DeviceSaveChain::dispatchNotification()
{
    if (m_finished)
        return;
    m_finished = true;
    const ClientListModel& device = m_save.device;
    // The switch is compared with the record's mark as it was when the screen opened.
    const bool familyChanged = m_save.family != device.isHomeMember;
    const QString familyEvent = m_save.family ? kJoinFamily : kOutFamily;
    if (familyChanged)
        UsageAnalyticsClient::event(familyEvent);
    const QByteArray archive = QJsonDocument(device.toArchive()).toJson(QJsonDocument::Compact);
    // The store's result only picks the "_SUCCESS" or "_FAIL" family event; finished() follows
    // either way.
    const bool stored = SQliteManage::sharedInstance().insertToFamilySqilte(mac(), m_save.family, archive);
    if (familyChanged)
        UsageAnalyticsClient::event(familyEvent + (stored ? kSuccess : kFail));
    if (const auto client = this->client())
        client->finished();
    // Posted NotifyDelayMs (1000 ms) later, with no owner and no client involved, so it goes out
    // even when the screen is gone.
    Scheduler::shared().after(NotifyDelayMs, nullptr,
                              [] { NotificationCenter::shared().post(NotificationNames::Notifi_AvoidSteal); });
    // Nothing is out once the finish runs: the rename, the add and the delete have all answered.
    end();
}
