#include "RouterInfoManage.h"

#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterFoundInPlace.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/RouterMac.h"
#include "service/util/StaticTool.h"

namespace {

std::shared_ptr<RouterInfoManage>& instance()
{
    static std::shared_ptr<RouterInfoManage> shared;
    return shared;
}

// Absent stays absent; anything else, "" included, is its text form.
std::optional<QString> optionalText(const ReplyValue& value)
{
    if (!value.isSet())
        return std::nullopt;
    return value.text();
}

// A value as the status rows and the event name write it: "(null)" when the router left it out.
QString formatted(const ReplyValue& value)
{
    return value.isSet() ? value.text() : QStringLiteral("(null)");
}

} // namespace

RouterInfoManage& RouterInfoManage::sharedClient()
{
    std::shared_ptr<RouterInfoManage>& shared = instance();
    if (!shared)
        shared.reset(new RouterInfoManage);
    return *shared;
}

void RouterInfoManage::reset()
{
    instance().reset();
}

void RouterInfoManage::requestForRouterInfoStatus()
{
    m_isLoadingRequestFinish = false;
    m_isLoadingRequestSuccess = false;
    const std::weak_ptr<RouterInfoManage> weak = weak_from_this();
    NetWorkManage::sharedClient().RouterStatusByGetHttpWithParams(
        std::nullopt,
        [weak, asked = ManagedRouter::current()](const QJsonValue& reply) {
            const auto self = weak.lock();
            if (!self)
                return;
            const ReplyOutcome<RouterModel> outcome = RouterReply::outcome<RouterModel>(reply, RouterReply::anyRecord);
            // An answer about a router switched away from is none for the router now managed.
            if (outcome.accepted() && applySystemInfo(*outcome.record, asked))
                self->loaded(*outcome.record);
            else
                self->failed();
        },
        [weak](const std::optional<HttpTool::Error>&) {
            if (const auto self = weak.lock())
                self->failed();
        });
}

void RouterInfoManage::fitOldRouter(const QString& swver)
{
    static const QString oldVersions[]
        = { QStringLiteral("V21.4.1.0"), QStringLiteral("V41.1.1.5"), QStringLiteral("V41.2.1.8") };
    for (const QString& version : oldVersions) {
        if (swver == version)
            AppState::shared().routerStatus.isSuportLanIP = true;
    }
}

bool RouterInfoManage::applySystemInfo(const RouterModel& record, const ManagedRouter& asked)
{
    // The information of a router no longer managed would put its MAC back into routerStatus.
    if (!asked.isStill())
        return false;
    // Another router answers where the managed one was asked: the app switches to it, and this answer
    // is none for the router it was asked of. The home loads the router found.
    if (record.MAC.isSet() && !record.MAC.text().isEmpty()
        && RouterFoundInPlace::take({ record.MAC.text(), optionalText(record.MODEL) },
                                    RouterFoundInPlace::Found::Elsewhere))
        return false;
    RouterStatusModel& status = AppState::shared().routerStatus;
    // Upper case, as the sign-in stores it: the store and the backup's check key on this text.
    const std::optional<QString> mac = optionalText(record.MAC);
    status.routerMac = mac ? std::optional(mac->toUpper()) : std::nullopt;
    status.routerModel = optionalText(record.MODEL);
    status.routerSwver = optionalText(record.SWVER);
    status.routerHwver = optionalText(record.HWVER);
    status.routerSSID = optionalText(record.SSID);
    status.routerLanIP = optionalText(record.LANIP);
    // Read as 64 bits: a narrower reading loses seconds once the router has run for months.
    status.routerUpTime = StaticTool::secondToDate(record.UPTIME.longLongValue());
    status.routerCPULoad = formatted(record.CPULOAD);
    status.routerRAMLoad = formatted(record.RAMLOAD);
    // Routers write a missing WAN address with two-digit zeros; "0.0.0.0" is not that text.
    const bool linked = record.WANIP.isSet() && record.WANIP.text() != QLatin1String("00.00.00.00");
    status.routerLinkStauts = linked ? QStringLiteral("已连接") : QStringLiteral("未连接");
    return true;
}

void RouterInfoManage::loaded(const RouterModel& record)
{
    m_routerInfo = record;
    m_loadedFor = AppState::shared().routerStatus.routerMac;
    fitOldRouter(record.SWVER.text());
    const QString version = formatted(record.SWVER).replace(QLatin1Char('.'), QLatin1Char('_'));
    UsageAnalyticsClient::event(formatted(record.MODEL) + QLatin1Char('_') + version);
    m_isLoadingRequestFinish = true;
    m_isLoadingRequestSuccess = true;
    if (RouterInfoManageDelegate* delegate = m_delegate.get())
        delegate->RouterInfoResultBySuccess();
}

void RouterInfoManage::failed()
{
    m_isLoadingRequestFinish = true;
    m_isLoadingRequestSuccess = false;
    if (RouterInfoManageDelegate* delegate = m_delegate.get())
        delegate->RouterInfoResultByFailure();
}

const std::optional<RouterModel>& RouterInfoManage::routerInfo() const
{
    static const std::optional<RouterModel> none;
    return isForManagedRouter() ? m_routerInfo : none;
}

bool RouterInfoManage::isLoadingRequestSuccess() const
{
    return m_isLoadingRequestSuccess && isForManagedRouter();
}

bool RouterInfoManage::isForManagedRouter() const
{
    return RouterMac::same(m_loadedFor, AppState::shared().routerStatus.routerMac);
}
