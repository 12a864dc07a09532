#pragma once

#include "service/net/ManagedRouter.h"
#include "service/net/NetWorkManage.h"
#include "service/records/router/ClientListModel.h"

#include <QList>

#include <memory>

// One unblock run of the blacklist: the ticked devices, last in list order first, one request at a
// time, each sent from the success of the one before. The request goes by "KNewMacConfig" as it stood
// when the run began. The screen shows what the run reports.
// clang-format off
//
// | step          | what happens                                                                      |
// |---------------|-----------------------------------------------------------------------------------|
// | start         | no device: nothing. Otherwise the last device not yet sent goes                   |
// | send, flag    | "CLIENTM_DEVICE_ACCEPT_CONFIRM"; overlay; "MACConfig.asp?" set with MAC, DownMax, |
// |               | IP and DeviceRename of the record ("" when absent), BlockUser "0"                 |
// | send, no flag | the same with "macfilter.asp?" ACTION=DELETE, MACADDR                             |
// | reply         | overlay off. Flag: MACConfigresult 1 is done; else ALREADYLOGIN 1 and             |
// |               | Blockdelresult 1                                                                  |
// |   done        | "CLIENTM_DEVICE_ACCEPT_SUCCESS"; the client unticks the device; the next device,  |
// |               | or, after the last: "Notifi_AvoidSteal" NotifyDelayMs later and the client's      |
// |               | finished() (leave edit mode) FinishDelayMs later                                  |
// |   refused     | "CLIENTM_DEVICE_ACCEPT_FAIL"; flag: stop, nothing said; else NotSignedIn when     |
// |               | ALREADYLOGIN is not 1, otherwise Refused. The rest is not sent                    |
// |   failure     | "CLIENTM_DEVICE_ACCEPT_FAIL"; Failed. The rest is not sent                        |
// |   switched    | any reply once the router the run began for is no longer the one managed at its   |
// |               | address: Failed, whatever it says. The rest, due for that router, is not sent     |
//
// clang-format on
//
// The run keeps itself alive through its requests and delays and holds its client weakly: a client
// that is gone hears nothing, and the run still sends the rest and posts the notification.
class UnblockChain final : public std::enable_shared_from_this<UnblockChain>
{
public:
    static constexpr int NotifyDelayMs = 500;
    static constexpr int FinishDelayMs = 1000;

    enum class Stop {
        NotSignedIn, // "未登录"
        Refused, // "删除失败"
        RefusedSilently, // a refusal of "MACConfig.asp?": nothing said
        Failed, // "连接路由器失败，请重试。"; also a reply once the router was switched
    };

    class Client
    {
    public:
        virtual ~Client() = default;
        // The loading overlay "加载中" while a request is out.
        virtual void showLoading() = 0;
        virtual void hideLoading() = 0;
        // The router no longer blocks this device: its tick goes.
        virtual void unblocked(const ClientListModel& device) = 0;
        virtual void stopped(Stop stop) = 0;
        // FinishDelayMs after the last success.
        virtual void finished() = 0;
    };

    // selected: the ticked records in list order. Starts sending at once.
    // router: the router the records were read from (the screen's, BaseViewController::screenRouter()); every
    // request goes to it alone (NetWorkManage::forRouter).
    static std::shared_ptr<UnblockChain> start(QList<ClientListModel> selected, const std::weak_ptr<Client>& client,
                                               const std::optional<QString>& router);

    // Until the last reply came or the run stopped.
    bool isRunning() const { return m_running; }
    // blockListCount: how many are still to be sent.
    int blockListCount() const { return m_blockListCount; }

private:
    UnblockChain(QList<ClientListModel> selected, const std::weak_ptr<Client>& client,
                 const std::optional<QString>& router);
    void sendNext();
    void answered(bool done, UnblockChain::Stop stop);
    void dispatchNotification();
    std::shared_ptr<Client> client() const { return m_client.lock(); }

    QList<ClientListModel> m_selectBlockList;
    int m_blockListCount = 0;
    std::weak_ptr<Client> m_client;
    // The router pages of the router the run is for.
    NetWorkManage routerPages() const { return NetWorkManage::forRouter(m_router.mac()); }
    ManagedRouter m_router;
    bool m_newMacConfig = false;
    bool m_running = false;
    ClientListModel m_current;
};
