#pragma once

#include "service/net/ManagedRouter.h"
#include "service/net/NetWorkManage.h"
#include "service/records/router/ClientListModel.h"
#include "service/records/router/ParentLockListModel.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

// One save of the device detail, once the screen's own checks have passed: the router's limits are
// asked, then the change is sent (one request to "MACConfig.asp?" on routers of the newer device list,
// else a rename and a blacklist add side by side), and a success stores the family mark. Blacklisting
// a device that has parental rules asks first, and deletes those rules only once the router has taken
// the blacklist: a save that stops or is refused leaves the device's rules as they were. The screen
// shows what the run reports. The submitting overlay is up for the whole run, its first request (the
// rule list of a blacklisting) included, except while the rule question waits for the user.
// clang-format off
//
// | step                    | what happens                                                           |
// |-------------------------|------------------------------------------------------------------------|
// | start                   | overlay. Blacklisting a device other than the phone: rule list; else   |
// |                         | count                                                                  |
// | parentLockListByNetWork | "accesspolicy.asp?" get                                                |
// |   its failure           | count (no rules known, none deleted)                                   |
// |   its reply             | no "retAccessPolicyinfo": the run ends, nothing said. parentArray =    |
// |                         | "AccessPolicylist"; no rule whose mac is the device's MAC: count.      |
// |                         | Otherwise overlay off and the client asks; "取消" (or no client to     |
// |                         | ask) ends the run; "确定": overlay, deleArray = those rules, highest   |
// |                         | Num first, and count                                                   |
// | netWorkByMacConfigNum   | "MacConfigNum.asp?" get.                                               |
// |                         | ALREADYLOGIN 1 and BlockUserNum exactly 10: TooManyBlocked; else       |
// |                         | ALREADYLOGIN 1 and DeviceRenameNum exactly 15: TooManyNamed; otherwise |
// |                         | (a failure too) send                                                   |
// | requestForNetwork, flag | bandwidth on: speed (its leading digits, empty 0) above 4096 or below  |
// |                         | 1: speedClamped("4096" / "1") and SpeedOutOfRange; else newMacConfig   |
// | newMacConfig            | "MACConfig.asp?" set with MAC, DownMax, IP, BlockUser,                 |
// |                         | DeviceRename; events; MACConfigresult 1: the events + "_SUCCESS", rule |
// |                         | delete, finish; otherwise + "_FAIL", and when it blocked AddRefused    |
// |                         | (a failure: AddFailed), else nothing said                              |
// | requestForNetwork, none | isFinishReName/isFinishAdd cleared; rename when the name changed or    |
// |                         | the family switch is on, else isFinishReName; add when blacklisting,   |
// |                         | else isFinishAdd; both set with the family switch changed: finish      |
// | netWorkByDeviceRename   | "DeviceRename.asp?" set "MAC", "DeviceRename";                         |
// |                         | "CLIENTM_DEVICE_NAME"; DeviceRenameresult 1: _SUCCESS, isFinishReName, |
// |                         | finish once the add is done; otherwise _FAIL, RenameRefused; failure:  |
// |                         | _FAIL, RenameFailed                                                    |
// | netWorkAddMacfliter     | "macfilter.asp?" ADD "MACADDR"; "CLIENTM_DEVICE_DENY_CONFIRM";         |
// |                         | Blockaddresult 1: _SUCCESS, rule delete, isFinishAdd once it answered, |
// |                         | finish once isFinishReName; 2: _FAIL, AlreadyBlocked; otherwise _FAIL, |
// |                         | AddRefused; failure: _FAIL, AddFailed                                  |
// | parentLockDel           | only after the blacklist was taken, when deleArray holds rules:        |
// |                         | "accesspolicy.asp?" del with their "Num" list; waited for,             |
// |                         | its answer not read (the device is blocked either way)                 |
// | dispatchNotification    | family events; the family mark stored with the record's archive;      |
// |                         | finished(); 1 s later "Notifi_AvoidSteal"                              |
// | end                     | overlay off; ended()                                                   |
// | router switched         | before each send after the first and at each reply: the router the     |
// |                         | save began for is no longer the one managed at its address. Nothing    |
// |                         | more is sent and nothing stored; the reply at hand ends as a failure   |
// |                         | ("_FAIL" for its events); the client hears AddFailed for a blacklist   |
// |                         | save, RenameFailed for any other (the connection failure), once        |
//
// clang-format on
//
// Events of the settings request (the same three ways: as sent, "_SUCCESS", "_FAIL"):
// "CLIENTM_DEVICE_DENY_CONFIRM" when BlockUser is "1"; "CLIENTM_DEVICE_NAME" when the name sent is not
// firstName; "CLIENTM_DEVICE_SPEEDLIMIT" unless DownMax is "0", absent or the device's limit as it
// was; otherwise "CLIENTM_DEVICE_SPEEDUNLIMIT" when bandwidth control was on at opening and DownMax is
// "0". Finish: "CLIENTM_DEVICE_JOINFAMILY"/"CLIENTM_DEVICE_OUTFAMILY" when the family switch is not
// the device's mark, then the same with "_SUCCESS" or "_FAIL" by whether the store took the mark.
//
// While the family switch is on, every "-" of the name is sent as "_" (nameSent() tells the screen).
//
// A run is one save. Its flags start cleared and it finishes at most once, however its replies
// interleave; it is running until every request it waits for has answered or the finish has run, and
// its client hears ended() once then, whichever way it ended (after stopped() or finished() where
// those come). The run keeps itself alive through its requests and holds its client weakly: a client
// that is gone is told nothing, asked nothing (a question counts as "取消"), and the run still stores
// the mark, sends its events and posts the notification.
class DeviceSaveChain final : public std::enable_shared_from_this<DeviceSaveChain>
{
public:
    static constexpr int NotifyDelayMs = 1000;
    static constexpr int SpeedMin = 1;
    static constexpr int SpeedMax = 4096;

    // What the screen holds when the save passes its checks.
    struct Save
    {
        ClientListModel device;
        QString firstName; // the name shown at opening
        QString name; // the name row's text
        bool family = false; // isHomeSelect
        bool blacklist = false; // isLinkBtnSelect
        bool bandwidth = false; // isNetWorkControl
        bool bandwidthAtOpening = false; // isFirstNetWorControlIsOn
        QString speed; // the speed row's text
        bool newDeviceList = false; // "KNewDevicelist" when the save began
    };

    // Ends that the screen words; the run has ended, or ends with the replies still out.
    enum class Stop {
        TooManyBlocked, // "最多可为10个禁用设备"
        TooManyNamed, // "最多可为15个设备设置信息"
        SpeedOutOfRange, // "限速范围为1-4096 KB/S", after speedClamped()
        RenameRefused, // "名称修改失败"
        RenameFailed, // "连接路由器失败，请重试。"; also a save but a blacklist whose router was switched
        AlreadyBlocked, // "已经存在黑名单中"
        AddRefused, // the blacklist refused (the add, or a settings request that blocks): "设置失败"
        AddFailed, // the blacklist's request failed, or its router was switched: "连接路由器失败，请重试。"
    };

    class Client
    {
    public:
        virtual ~Client() = default;
        // The loading overlay "正在提交...": shown as the run starts and again after "确定", hidden
        // before the rule question and at the end (before ended()). Each call changes the state.
        virtual void showSubmitting() = 0;
        virtual void hideSubmitting() = 0;
        // Asks whether the device's parental rules may go; answer(true) for "确定". False when it
        // cannot ask: the run takes that as "取消".
        virtual bool askRuleCleanup(std::function<void(bool confirmed)> answer) = 0;
        // The name goes out as this ("-" made "_"): the name row shows it.
        virtual void nameSent(const QString& name) = 0;
        // The speed was out of range: the speed row shows this before SpeedOutOfRange.
        virtual void speedClamped(const QString& speed) = 0;
        virtual void stopped(Stop stop) = 0;
        // The router took the change and the mark is stored: leave the screen.
        virtual void finished() = 0;
        // The run is over, whichever way: nothing more comes from it.
        virtual void ended() = 0;
    };

    // Starts a run; keep the pointer to ask whether it still runs.
    // router: the router the records were read from (the screen's, BaseViewController::screenRouter()); every
    // request goes to it alone (NetWorkManage::forRouter).
    static std::shared_ptr<DeviceSaveChain> start(Save save, const std::weak_ptr<Client>& client,
                                                  const std::optional<QString>& router);

    bool isRunning() const { return !m_ended; }

    // The run's state, as the steps above set it.
    const QList<ParentLockListModel>& parentArray() const { return m_parentArray; }
    const QList<ParentLockListModel>& deleArray() const { return m_deleArray; }
    bool isFinishReName() const { return m_isFinishReName; }
    bool isFinishAdd() const { return m_isFinishAdd; }

    // The name as it goes out: "-" made "_" while the family switch is on.
    static QString sentName(const QString& name, bool family);

private:
    DeviceSaveChain(Save save, const std::weak_ptr<Client>& client, const std::optional<QString>& router);

    void parentLockListByNetWork();
    void ruleCleanupAnswered(bool confirmed);
    void netWorkByMacConfigNum();
    void requestForNetwork();
    void newMacConfig(const QString& downMax);
    void netWorkByDeviceRename();
    void netWorkAddMacfliter();
    void dispatchNotification();

    // The client, when it is still there.
    std::shared_ptr<Client> client() const { return m_client.lock(); }
    void stop(Stop stop);
    void submitting(bool on);
    // The router the save began for is still the one managed, at its address. The first time it is
    // not, the client hears the connection failure; from then on the run sends and stores nothing.
    bool routerKept();
    // The blacklist was taken: the device's rules go now, when it has any.
    void deleteRules();
    // The finish, once the rename, the add and the rule delete are all done.
    void finishWhenDone();
    // One of the rename, the add and the rule delete came back; the run ends when none is out.
    void answered();
    void end();
    QString mac() const;

    Save m_save;
    std::weak_ptr<Client> m_client;
    // The router pages of the router the run is for.
    NetWorkManage routerPages() const { return NetWorkManage::forRouter(m_router.mac()); }
    ManagedRouter m_router;
    bool m_routerLost = false;
    QList<ParentLockListModel> m_parentArray;
    QList<ParentLockListModel> m_deleArray;
    bool m_isFinishReName = false;
    bool m_isFinishAdd = false;
    bool m_rulesDone = true; // no rule delete is due or out
    bool m_finished = false;
    bool m_ended = false;
    bool m_submitting = false; // the client was told to show its overlay
    int m_pending = 0; // of the rename, the add and the rule delete
};
