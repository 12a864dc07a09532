#pragma once

#include "service/net/ManagedRouter.h"
#include "service/records/router/ClientListModel.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The router's connected devices for the screens that list them (the device list, the parental device
// picker): one "devicelist.asp?"/"clientlist.asp?" get, its reply read, every device's name stored and
// the devices sorted by blacklist and family mark. The screens show what it reports.
// clang-format off
//
// | step       | what happens                                                                         |
// |------------|--------------------------------------------------------------------------------------|
// | load       | a load number is drawn and the managed router noted; delayed: the request goes after |
// |            | RemoteDelayMs on the Scheduler, else at once; only while that router is still the   |
// |            | managed one at its address, else the load fails without a request                   |
// | request    | RouterClientListGetHttpWithParams, no parameters                                      |
// | reply      | "retClientInfo" holding "ALREADYLOGIN" 1: accepted; anything else (the sign-in gone: |
// |            | the member absent or another value), and a failed request: failed                     |
// | stale      | a reply of a load older than one already answered is dropped whole: nothing stored,  |
// |            | nothing reported                                                                      |
// | accepted   | the first MaxDevicesPerReply of "Clientlist" mapped (none when absent); sort(): names|
// |            | stored under the router asked, marks read, in one store batch; loaded()              |
// | failed     | the client hears failed()                                                             |
//
// clang-format on
//
// The loader keeps itself alive through its delay and request and holds its client weakly: a client
// that is gone hears nothing, while the names of an accepted reply are still stored (the parental
// screens read them).
class DeviceListLoader final : public std::enable_shared_from_this<DeviceListLoader>
{
public:
    static constexpr int RemoteDelayMs = 5000;
    // The most devices taken from one reply; no home router lists that many, so a reply listing more
    // is cut there rather than mapped and stored whole.
    static constexpr int MaxDevicesPerReply = 512;

    // One accepted reply, in reply order within each list.
    struct Lists
    {
        QList<ClientListModel> strangers; // LinkArray
        QList<ClientListModel> family; // homeArray, isHomeMember set
        QList<ClientListModel> blocked; // unLinkArray: BlockUser 1, whatever the family mark
    };

    // Who the phone is: a device is the phone when its IP is address and, with a MAC known, its MAC
    // is that MAC ignoring case. An empty address is no address: it matches nothing.
    struct Self
    {
        QString address;
        std::optional<QString> mac;
        // HttpTool::deviceIPAdress() and userInfo's iphoneMac.
        static Self current();
    };

    class Client
    {
    public:
        virtual ~Client() = default;
        virtual void deviceListLoaded(const Lists& lists) = 0;
        // The request failed, the reply did not decode, or it held no "ALREADYLOGIN".
        virtual void deviceListFailed() = 0;
    };

    static std::shared_ptr<DeviceListLoader> create(const std::weak_ptr<Client>& client);

    // Starts one load; delayed waits RemoteDelayMs first. Loads may overlap.
    void load(bool delayed);
    // The device list's rule: delayed for a remote router whose firmware lacks "KNewDevicelist".
    static bool remoteDelayNeeded();

    // The records of an accepted reply, at most MaxDevicesPerReply of them in reply order; nothing when
    // the reply is not accepted.
    static std::optional<QList<ClientListModel>> acceptedRecords(const QJsonValue& reply);
    // Stores every record's name (storedName) as a list of the router routerMac (the store keeps each
    // router's rows bounded) and sorts them; each record's isMyself is set by self.
    static Lists sort(QList<ClientListModel> records, const Self& self, const QString& routerMac);
    // The name the store keeps: DeviceRename when non-empty, else HOSTNAME; nothing without either.
    static std::optional<QString> storedName(const ClientListModel& record);
    static bool isMyself(const ClientListModel& record, const Self& self);

private:
    explicit DeviceListLoader(const std::weak_ptr<Client>& client);
    void send(quint64 number, const ManagedRouter& router);
    void answered(quint64 number, const QString& routerMac, const std::optional<QList<ClientListModel>>& records);

    std::weak_ptr<Client> m_client;
    quint64 m_issued = 0;
    quint64 m_newestAnswered = 0;
};
