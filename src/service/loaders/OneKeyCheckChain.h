#pragma once

#include "service/net/ManagedRouter.h"
#include "service/records/router/NetStateModel.h"

#include <QString>

#include <array>
#include <memory>

// The one-key check run: six checks of the managed router, their row results and the score.
// Widget-free: the screen mirrors the rows and hears each step through Client.
//
// clang-format off
//
// | step            | starts                              | request                      | spin tag | row |
// |-----------------|-------------------------------------|------------------------------|----------|-----|
// | checkWifiState  | 0 ms after start                    | "WIFICheck.asp?" (gated)     | -        | 5   |
// | WifiPwd         | 2000 ms after start                 | "WifiPasswordCheck.asp?"     | 21377    | 0   |
// | routerPwd       | 1500 ms after the Wi-Fi pwd outcome | "RouterPasswordCheck.asp?"   | 21378    | 1   |
// | wanLink         | 1000 ms after the router pwd outcome| "WanLinkCheck.asp?"          | 21379    | 2   |
// | updateFirmware  | 1000 ms after the WAN outcome       | "UpdateCheck.asp?" + cloud   | 21380    | 3   |
// | checkNetState   | 1000 ms after the firmware outcome  | "InternetCheck.asp?" (gated) | -        | 4   |
//
// | check          | counts when                     | points                              | added          |
// |----------------|---------------------------------|-------------------------------------|----------------|
// | Wi-Fi pwd      | "ALREADYLOGIN" 1 (without it,   | level 1/2/3 -> 1/5/10, per band     | at the reply   |
// |                | the row stays "待检测")         |                                     |                |
// | router pwd     | "ALREADYLOGIN" 1                | level 1/2/3 -> 1/5/10               | at the reply   |
// | WAN            | "ALREADYLOGIN" 1                | WanLink 1 -> 15                     | at the reply   |
// | firmware       | always                          | 10                                  | at the outcome |
// | Internet       | "ALREADYLOGIN" 1                | PingQQ 1 -> 15 (netWifiValue)       | at the end     |
// | Wi-Fi state    | a "retWIFICheckinfo" record     | 10 per radio / enhancement on       | at the end     |
// |                | that does not say "not signed   |                                     |                |
// |                | in" (RouterReply)               |                                     |                |
// | fill-in        | Internet or Wi-Fi state failed  | 45 with 5 GHz, 55 without           | at the end     |
//
// A check that got no answer (dropped, an HTTP error, a time-out, the run given up) says so on its row:
// "检测失败" in gray, no points. The WAN row's "WAN口未连接" (type 6) is only the router's "WanLink" other
// than 1.
//
// Firmware row: type 7 only on the cloud's word that the firmware is current (a "VerNum" other than
// 1), type 8 when it names a newer one; no answer or no remote update gives type 0 without a line.
//
// clang-format on
//
// No row and no point comes from an answer that says the app is not signed in: the transport has already
// signed in again and asked once more where it could (RouterSession), so such an answer is the router's
// last word. The first four rows stay as they were; the Internet and Wi-Fi state checks fail, and the
// fill-in stands for them.
//
// "Gated": the nine router versions of isSupportSixItems() send nothing and fail at once.
// The run ends once: after the firmware outcome, when both the Internet and the Wi-Fi state checks
// have theirs. The chain holds its client from start() until runEnded(), so a screen left mid-run
// still hears the whole run; leaving cancels nothing.
//
// A run checks the router managed at start(). When a step falls due or a reply arrives and that router
// is no longer the one managed at its address (the user switched routers), the run is given up: nothing
// more is sent, the replies still out are dropped, every check without its outcome fails at once as a
// failed request does, and the run ends there, scored as those failures score.
class OneKeyCheckChain final : public std::enable_shared_from_this<OneKeyCheckChain>
{
public:
    enum Row { WifiPwdRow = 0, RouterPwdRow, WanRow, FirmwareRow, InternetRow, WifiStateRow, RowCount };
    enum class LineKind { Gray, Orange };

    struct Line
    {
        QString text; // null: no line
        LineKind kind = LineKind::Gray;
    };
    struct RowState
    {
        QString title;
        std::array<Line, 3> lines;
        int type = 0;
    };

    class Client
    {
    public:
        virtual ~Client() = default;
        // A check went out; spinTag is the row icon's tag for the first four chain checks, else 0.
        virtual void checkStarted(const QString& text, int spinTag) = 0;
        // A check has its outcome and its row is up to date. shown: the row's type is to be restyled
        // on screen. internet is set for an Internet reply of type 10 (the advice is the screen's).
        virtual void checkFinished(Row row, bool shown, const NetStateModel* internet) = 0;
        virtual void runEnded() = 0;
    };

    OneKeyCheckChain() = default;

    // Resets the state and the rows, then starts the timetable.
    void start(const std::shared_ptr<Client>& client);
    // Resets the state and the rows only.
    void reset();

    static bool isSupportSixItems();

    const RowState& row(int index) const { return m_rows.at(index); }
    int healthFraction() const { return m_healthFraction; }
    int netWifiValue() const { return m_netWifiValue; }
    int netCheckValue() const { return m_netCheckValue; }
    bool isRunning() const { return m_client != nullptr; }
    // 6 rows once both late checks finished with a reply, else 4.
    int rowCount() const;

private:
    void checkWifiState();
    void WifiPwdForNetwork();
    void routerPwdForNetwork();
    void wanLinkForNetWork();
    void updateFirmware();
    void checkNetState();
    void next(int ms, void (OneKeyCheckChain::*step)());
    // Runs fn while run is still the current one with a client, or gives the run up when its router is
    // no longer managed.
    template<class F> void ifCurrent(quint64 run, F&& fn)
    {
        if (m_run != run || !m_client)
            return;
        if (!m_router.isStill()) {
            giveUp();
            return;
        }
        fn();
    }
    void giveUp();
    void finished(Row row, bool shown, const NetStateModel* internet = nullptr);
    void showResetBtn();
    void started(const QString& text, int tag);
    void setLine(Row row, int index, const QString& text, LineKind kind);
    void wifiStateFailed();
    // A reply handler that runs only for the run that sent it, while a client listens.
    template<class F> auto guard(F fn)
    {
        return [self = shared_from_this(), run = m_run, fn = std::move(fn)](auto&&... args) {
            self->ifCurrent(run, [&] { fn(*self, std::forward<decltype(args)>(args)...); });
        };
    }
    void wifiPwdFailed();
    void routerPwdFailed();
    void wanLinkFailed();
    void netStateFailed();
    // The firmware row's outcome; the Internet check is the caller's to schedule.
    void firmwareDone(int type);

    std::array<RowState, RowCount> m_rows;
    std::shared_ptr<Client> m_client;
    ManagedRouter m_router;
    // isHave5GNetWork of the router checked, for its first row and its fill-in.
    bool m_has5G = false;
    int m_healthFraction = 0;
    int m_netWifiValue = 0;
    int m_netCheckValue = 0;
    bool m_isWifiPwdFinish = false;
    bool m_isRouterFinish = false;
    bool m_isWanLinkFinish = false;
    bool m_isFirmwareFinish = false;
    bool m_isNetCheckFinish = false;
    bool m_isWifiCheckFinish = false;
    bool m_isNetCheckSuccess = false;
    bool m_isWifiCheckSuccess = false;
    // Bumped by each start(), so a step of an earlier run never touches a later one.
    quint64 m_run = 0;
};
