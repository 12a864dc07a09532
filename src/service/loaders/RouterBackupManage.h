#pragma once

#include "RouterBackupManageDelegate.h"
#include "platform/WeakDelegate.h"
#include "service/net/ManagedRouter.h"
#include "service/net/QueryParams.h"
#include "service/records/router/LoginInfoModel.h"
#include "service/records/router/NetworkTypeInfoModel.h"
#include "service/records/router/WirelessParamModel.h"

#include <QJsonValue>
#include <QString>

#include <memory>
#include <optional>

// Settings backup before a factory reset, and its restore afterwards. A backup keeps three records of
// the managed router in the local store under routerMac: the admin account of the last sign-in check,
// the Wi-Fi settings of that check's probe, and the WAN settings read fresh. A restore writes them
// back: the admin account first (the factory password given as the old one), then the WAN settings
// alone, or WAN and Wi-Fi together through the quick-start page.
// clang-format off
//
// Backup (startBackupData):
// | step                         | what happens                                                         |
// |------------------------------|----------------------------------------------------------------------|
// | start                        | "networktype.asp?" get, no parameters, once the router at the address |
// |                              | has named itself as the router backed up (NetWorkManage::forRouter,   |
// |                              | EveryPage); another router named there: ByFail, the app takes it     |
// | reply, signed in, a record   | networkTypeModel = the record; then the checks below                 |
// | reply without one            | backupDataByFail (networkTypeModel kept)                             |
// | request fails                | backupDataByFail                                                     |
// | no probe or sign-in record   | backupDataByFail                                                     |
// | routerMac empty              | backupDataByFail                                                     |
// | router switched since start  | backupDataByFail: the WAN settings read are not the managed router's |
// | sign-in MAC not the router's | backupDataByFail: the records are another router's (RouterMac)       |
// | save of the three archives   | saved: backupDataBySuccess; not saved (no keychain...): ByFail       |
//
// Restore (startRecoveyData):
// | step                         | what happens                                                         |
// |------------------------------|----------------------------------------------------------------------|
// | row of routerMac             | none, or an archive missing or unreadable: recoveyDataByFail, no     |
// |                              | request                                                              |
// | WAN keys of the saved type   | PPPOE or STATIC lacking a listed value (WanDns2 aside): ByFail, no   |
// |                              | request                                                              |
// | admin step                   | "routeradminsetup.asp?" set; result not 1 or failure: ByFail. Taken: |
// |                              | the store keeps the restored name and password for the router (and  |
// |                              | routerStatus, while it is managed), as after a password change       |
// | one Wi-Fi password empty     | "networktype.asp?" set with the WAN keys; NetworkTyperesult 1: ok    |
// | both Wi-Fi passwords set     | "QuickStart.asp?" set with WAN and Wi-Fi keys; QuickStart 1: ok      |
// | anything else                | recoveyDataByFail; the steps before stay done                        |
// | another router managed       | every request goes to the router restored alone                      |
// |                              | (NetWorkManage::forRouter): one not sent reaches failure, ByFail; the |
// |                              | WAN and Wi-Fi settings never go to the router now at hand             |
//
// clang-format on
//
// A backup is of routerMac when it starts; "switched" means that router is no longer the one managed at
// the address the backup started with (ManagedRouter). A restore is of the router it is given. Its last
// answer is the router's, reported as it is even when the phone has left that router's network by then
// (its radios restart with the new settings): the caller clears that router's first-login mark by its
// MAC.
//
// Each operation ends with exactly one callback, always after start returns (callers start, then set
// themselves as delegate). Overlapping operations each send their own requests and report to whoever
// is delegate when their reply arrives. No retries, no messages: the screens word the outcome.
class RouterBackupManage final : public std::enable_shared_from_this<RouterBackupManage>
{
public:
    static RouterBackupManage& sharedClient();
    // A fresh instance holding nothing; replies of the operations of the old one are dropped.
    static void reset();

    // Backs up the router of mac (a screen's router); its WAN settings are read only once the router at
    // the address has named itself as that router, so another router's are never kept as its own.
    void startBackupData(const std::optional<QString>& mac);
    // The managed router's.
    void startBackupData();
    // Restores the backup of the router of mac (a screen's router: BaseViewController::screenRouter()).
    void startRecoveyData(const std::optional<QString>& mac);
    // The managed router's.
    void startRecoveyData();

    // Replaces the kept record. The local check hands both over together at each sign-in status 0;
    // neither is ever cleared.
    void setWirelessParamModel(const WirelessParamModel& model);
    void setLogininfoModel(const LoginInfoModel& model);

    const std::optional<WirelessParamModel>& wirelessParamModel() const { return m_wirelessParamModel; }
    const std::optional<LoginInfoModel>& logininfoModel() const { return m_logininfoModel; }
    // The WAN settings of the last backup's read.
    const std::optional<NetworkTypeInfoModel>& networkTypeModel() const { return m_networkTypeModel; }

    // Whoever set it last receives the callbacks of every reply still to come.
    RouterBackupManageDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(RouterBackupManageDelegate* delegate) { m_delegate.reset(delegate); }

    // The WAN keys a restore sends for a saved record, by the exact text of its NetworkType: "DHCP"
    // the type alone; "PPPOE" with SpecialPPPOE, PPPOEUsername and PPPOEPassword; "STATIC" with WanIp,
    // WanSubnetMask, WanGateWay, WanDns1 and WanDns2 when one was saved; any other type no keys.
    // Nothing when a PPPOE or STATIC record lacks one of its values (absent or empty): the router
    // expects every one of them, and a restore must not leave it half-configured.
    static std::optional<QueryParams> wanKeys(const NetworkTypeInfoModel& saved);
    // The Wi-Fi keys of the quick-start page: each band's name and state when saved, its password
    // (decoded from Base64) when saved and not empty.
    static void addWifiKeys(QueryParams& params, const WirelessParamModel& saved);

private:
    RouterBackupManage() = default;

    struct Saved
    {
        LoginInfoModel account;
        NetworkTypeInfoModel network;
        WirelessParamModel wifi;
    };
    static std::optional<Saved> savedBackup(const QString& mac);

    bool isCurrent() const;
    void wanRead(const QJsonValue& reply, const ManagedRouter& router);
    bool saveBackup(const QString& mac);
    void adminSet(const QJsonValue& reply, const Saved& saved, const QueryParams& wan,
                  const std::optional<QString>& mac);
    void keepRestoredAccount(const std::optional<QString>& mac, const LoginInfoModel& account);
    void wanWritten(const QJsonValue& reply);
    void quickStartWritten(const QJsonValue& reply);
    void reportBackup(bool success);
    void reportRestore(bool success);
    // The failure callback, one turn of the event loop later, for a restore that sends nothing.
    void failRestoreLater();

    std::optional<WirelessParamModel> m_wirelessParamModel;
    std::optional<LoginInfoModel> m_logininfoModel;
    std::optional<NetworkTypeInfoModel> m_networkTypeModel;
    WeakDelegate<RouterBackupManageDelegate> m_delegate;
};
