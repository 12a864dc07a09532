#include "RouterBackupManage.h"

#include "platform/AppConfig.h"
#include "platform/Clock.h"
#include "service/net/HttpTool.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/RouterMac.h"
#include "service/records/router/AccountResultModel.h"
#include "service/records/router/RetNetworkTypModel.h"
#include "service/store/SQliteManage.h"
#include "service/util/StaticTool.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <initializer_list>

namespace {

std::shared_ptr<RouterBackupManage>& instance()
{
    static std::shared_ptr<RouterBackupManage> shared;
    return shared;
}

QByteArray compact(const QJsonObject& archive)
{
    return QJsonDocument(archive).toJson(QJsonDocument::Compact);
}

// The stored archive as an object; nothing when the column is NULL (absent, or sealed with a key this
// run does not hold) or does not hold a JSON object.
std::optional<QJsonObject> archiveOf(const QVariantMap& row, const char* column)
{
    const QVariant stored = row.value(QLatin1String(column));
    if (stored.isNull())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

bool hasValue(const ReplyValue& value)
{
    return value.isSet() && !value.value().isNull() && !value.text().isEmpty();
}

// Adds every listed value; false, with params half-filled, when one of them is missing.
bool addRequired(QueryParams& params, std::initializer_list<std::pair<const char*, const ReplyValue*>> values)
{
    for (const auto& [key, value] : values) {
        if (!hasValue(*value))
            return false;
        params.insert(QLatin1String(key), value->text());
    }
    return true;
}

QString decodedPassword(const ReplyValue& saved)
{
    // Routers send valid Base64; anything else goes as it was kept, as elsewhere in the app.
    return StaticTool::decodeBase64String(saved.text()).value_or(saved.text());
}

} // namespace

RouterBackupManage& RouterBackupManage::sharedClient()
{
    std::shared_ptr<RouterBackupManage>& shared = instance();
    if (!shared)
        shared.reset(new RouterBackupManage);
    return *shared;
}

void RouterBackupManage::reset()
{
    instance().reset();
}

bool RouterBackupManage::isCurrent() const
{
    return instance().get() == this;
}

void RouterBackupManage::setWirelessParamModel(const WirelessParamModel& model)
{
    m_wirelessParamModel = model;
}

void RouterBackupManage::setLogininfoModel(const LoginInfoModel& model)
{
    m_logininfoModel = model;
}

// --- Backup.

void RouterBackupManage::startBackupData()
{
    startBackupData(AppState::shared().routerStatus.routerMac);
}

void RouterBackupManage::startBackupData(const std::optional<QString>& mac)
{
    // The request holds the manager: a reply finds it even if nothing else does by then.
    const auto self = shared_from_this();
    NetWorkManage::forRouter(mac, NetWorkManage::Identify::EveryPage)
        .RouterNetWorkTypeGetStatusHtppWithParams(
            std::nullopt,
            [self, router = ManagedRouter::of(mac)](const QJsonValue& reply) {
                if (self->isCurrent())
                    self->wanRead(reply, router);
            },
            [self](const std::optional<HttpTool::Error>&) {
                if (self->isCurrent())
                    self->reportBackup(false);
            });
}

void RouterBackupManage::wanRead(const QJsonValue& reply, const ManagedRouter& router)
{
    // A router that dropped the sign-in answers with an empty wrapper: backing that up would store
    // no WAN settings at all, yet report success.
    const ReplyOutcome<NetworkTypeInfoModel> outcome
        = RouterReply::outcome<NetworkTypeInfoModel>(reply, RouterReply::anyRecord, RouterReply::SignIn::Required);
    // The settings read are the router's the backup was asked for: once another is managed, they are
    // neither kept nor filed under either.
    if (!outcome.accepted() || !router.isStill()) {
        reportBackup(false);
        return;
    }
    m_networkTypeModel = *outcome.record;
    reportBackup(saveBackup(router.mac().value_or(QString())));
}

bool RouterBackupManage::saveBackup(const QString& mac)
{
    if (!m_wirelessParamModel || !m_logininfoModel || !m_networkTypeModel)
        return false;
    if (mac.isEmpty())
        return false;
    // The kept records come from the last check that reached sign-in status 0; when that was another
    // router, its admin account and Wi-Fi must not be restored onto this one.
    if (!RouterMac::same(m_logininfoModel->MAC.text(), mac))
        return false;
    return SQliteManage::sharedInstance().saveRouterBackUpDataDB(mac, compact(m_logininfoModel->toArchive()),
                                                                 compact(m_networkTypeModel->toArchive()),
                                                                 compact(m_wirelessParamModel->toArchive()));
}

// --- Restore.

std::optional<RouterBackupManage::Saved> RouterBackupManage::savedBackup(const QString& mac)
{
    if (mac.isEmpty())
        return std::nullopt;
    const std::optional<QVariantMap> row = SQliteManage::sharedInstance().selectBackUpDataMac(mac);
    if (!row)
        return std::nullopt;
    const std::optional<QJsonObject> account = archiveOf(*row, "Account");
    const std::optional<QJsonObject> network = archiveOf(*row, "NetWork");
    const std::optional<QJsonObject> wifi = archiveOf(*row, "WiFi");
    if (!account || !network || !wifi)
        return std::nullopt;
    return Saved { LoginInfoModel::fromArchive(*account), NetworkTypeInfoModel::fromArchive(*network),
                   WirelessParamModel::fromArchive(*wifi) };
}

std::optional<QueryParams> RouterBackupManage::wanKeys(const NetworkTypeInfoModel& saved)
{
    QueryParams params;
    const QString type = saved.NetworkType.text();
    if (type == QLatin1String("DHCP")) {
        params.insert(QStringLiteral("NetworkType"), type);
    } else if (type == QLatin1String("PPPOE")) {
        params.insert(QStringLiteral("NetworkType"), type);
        if (!addRequired(params,
                         { { "SpecialPPPOE", &saved.SpecialPPPOE },
                           { "PPPOEUsername", &saved.PPPOEUsername },
                           { "PPPOEPassword", &saved.PPPOEPassword } }))
            return std::nullopt;
    } else if (type == QLatin1String("STATIC")) {
        params.insert(QStringLiteral("NetworkType"), type);
        if (!addRequired(params,
                         { { "WanIp", &saved.WanIp },
                           { "WanSubnetMask", &saved.WanSubnetMask },
                           { "WanGateWay", &saved.WanGateWay },
                           { "WanDns1", &saved.WanDns1 } }))
            return std::nullopt;
        if (hasValue(saved.WanDns2))
            params.insert(QStringLiteral("WanDns2"), saved.WanDns2.text());
    }
    return params;
}

void RouterBackupManage::addWifiKeys(QueryParams& params, const WirelessParamModel& saved)
{
    const auto addBand = [&params](const char* ssidKey, const ReplyValue& ssid, const char* passwordKey,
                                   const ReplyValue& password, const char* stateKey, const ReplyValue& state) {
        if (ssid.isSet())
            params.insert(QLatin1String(ssidKey), ssid.text());
        if (password.isSet() && !password.text().isEmpty())
            params.insert(QLatin1String(passwordKey), decodedPassword(password));
        if (state.isSet())
            params.insert(QLatin1String(stateKey), state.text());
    };
    addBand("SSID2.4G", saved.ssid_24g, "Password2.4G", saved.passwordBy24G, "BroadcatsSSID_24G", saved.status_24g);
    addBand("SSID5G", saved.ssid_5g, "Password5G", saved.passwordBy5G, "BroadcatsSSID_5G", saved.status_5g);
}

void RouterBackupManage::startRecoveyData()
{
    startRecoveyData(AppState::shared().routerStatus.routerMac);
}

void RouterBackupManage::startRecoveyData(const std::optional<QString>& mac)
{
    const std::optional<Saved> saved = savedBackup(mac.value_or(QString()));
    const std::optional<QueryParams> wan = saved ? wanKeys(saved->network) : std::nullopt;
    if (!saved || !wan) {
        failRestoreLater();
        return;
    }
    QueryParams admin;
    admin.insert(QStringLiteral("RouterAdminName"), saved->account.USERNAME.text());
    admin.insert(QStringLiteral("OldRouterAdminPassword"),
                 StaticTool::encodeBase64String(AppConfig::shared().routerFactoryPassword()));
    // Kept as the router handed it out: already Base64.
    admin.insert(QStringLiteral("RouterAdminPassword"), saved->account.PASSWORD.text());
    admin.insert(QStringLiteral("RouterPasswordTime"), Clock::now().toMSecsSinceEpoch());

    const auto self = shared_from_this();
    NetWorkManage::forRouter(mac).setAdminAccount(
        admin,
        [self, saved = *saved, wan = *wan, mac](const QJsonValue& reply) {
            if (self->isCurrent())
                self->adminSet(reply, saved, wan, mac);
        },
        [self](const std::optional<HttpTool::Error>&) {
            if (self->isCurrent())
                self->reportRestore(false);
        });
}

void RouterBackupManage::adminSet(const QJsonValue& reply, const Saved& saved, const QueryParams& wan,
                                  const std::optional<QString>& mac)
{
    const ReplyOutcome<AccountResultModel> outcome
        = RouterReply::outcome<AccountResultModel>(reply, &AccountResultModel::routeAdminSetupresult);
    if (!outcome.accepted()) {
        reportRestore(false);
        return;
    }
    keepRestoredAccount(mac, saved.account);
    // The router's WAN account and Wi-Fi go to it alone, never to one switched to meanwhile.
    NetWorkManage restored = NetWorkManage::forRouter(mac);
    const auto self = shared_from_this();
    const auto failed = [self](const std::optional<HttpTool::Error>&) {
        if (self->isCurrent())
            self->reportRestore(false);
    };
    // A band without a password (no 5 GHz radio, or an open network) cannot go through the quick-start
    // page, which sets both bands: the WAN settings go alone then.
    const bool bothPasswords = !saved.wifi.passwordBy24G.text().isEmpty() && !saved.wifi.passwordBy5G.text().isEmpty();
    if (!bothPasswords) {
        restored.RouterNetWorkTypeGetHttpWithParams(
            wan,
            [self](const QJsonValue& reply) {
                if (self->isCurrent())
                    self->wanWritten(reply);
            },
            failed);
        return;
    }
    QueryParams params = wan;
    addWifiKeys(params, saved.wifi);
    restored.RouterQuickStartByPostHttpWithParams(
        params,
        [self](const QJsonValue& reply) {
            if (self->isCurrent())
                self->quickStartWritten(reply);
        },
        failed);
}

void RouterBackupManage::keepRestoredAccount(const std::optional<QString>& mac, const LoginInfoModel& account)
{
    // The router's admin account is the one backed up from now on: the phone keeps it, as after a
    // password change, or the next sign-in without a form would try the password typed before.
    if (!mac)
        return;
    const std::optional<QString> name
        = account.USERNAME.isSet() ? std::optional(account.USERNAME.text()) : std::nullopt;
    if (!SQliteManage::sharedInstance().updateRouterAccountToSqilte(*mac, name, decodedPassword(account.PASSWORD)))
        qWarning("RouterBackupManage: the restored admin password was not stored");
    RouterStatusModel& status = AppState::shared().routerStatus;
    if (RouterMac::same(status.routerMac, mac)) {
        status.routerUserName = name;
        status.routerPwd = account.PASSWORD.text(); // Base64, as after a password change
    }
}

void RouterBackupManage::wanWritten(const QJsonValue& reply)
{
    reportRestore(RouterReply::outcome<RetNetworkTypModel>(reply, &RetNetworkTypModel::NetworkTyperesult).accepted());
}

void RouterBackupManage::quickStartWritten(const QJsonValue& reply)
{
    const std::optional<QJsonObject> result = RouterReply::wrapper(reply, QStringLiteral("retQuickStartresult"));
    reportRestore(result && HttpTool::integerValue(result->value(QLatin1String("QuickStart"))) == 1);
}

void RouterBackupManage::failRestoreLater()
{
    const auto self = shared_from_this();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self] {
            if (self->isCurrent())
                self->reportRestore(false);
        },
        Qt::QueuedConnection);
}

void RouterBackupManage::reportBackup(bool success)
{
    RouterBackupManageDelegate* delegate = m_delegate.get();
    if (!delegate)
        return;
    if (success)
        delegate->backupDataBySuccess();
    else
        delegate->backupDataByFail();
}

void RouterBackupManage::reportRestore(bool success)
{
    RouterBackupManageDelegate* delegate = m_delegate.get();
    if (!delegate)
        return;
    if (success)
        delegate->recoveyDataBySuccess();
    else
        delegate->recoveyDataByFail();
}
