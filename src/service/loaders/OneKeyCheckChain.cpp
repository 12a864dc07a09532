/*
 * Runs one router check session as a timed chain. start() resets the rows and queues the Wi-Fi
 * state check at once and the Wi-Fi password check 2 s later. After that, each reply or failure
 * handler queues the next step, so the password, WAN, firmware and Internet checks run one after
 * another. Every queued step and reply handler carries the run number it was made under and passes
 * through ifCurrent, so a later start() or giveUp() makes it do nothing. Each outcome writes its
 * row in m_rows, sets its finish flag and calls finished(), and showResetBtn() ends the run once
 * all six flags are set.
 */
#include "OneKeyCheckChain.h"

#include "platform/Scheduler.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/cloud/UpdateRouterModel.h"
#include "service/records/router/RouterPasswordCheckModel.h"
#include "service/records/router/WanLinkCheckModel.h"
#include "service/records/router/WifiPasswordCheckModel.h"
#include "service/records/router/WifiStateModel.h"
#include "service/util/StaticTool.h"

#include <QDateTime>

namespace {

constexpr auto Gray = OneKeyCheckChain::LineKind::Gray;
constexpr auto Orange = OneKeyCheckChain::LineKind::Orange;

// Password strength 1/2/3 -> points; anything else counts nothing.
int strengthPoints(int level)
{
    switch (level) {
    case 1:
        return 1;
    case 2:
        return 5;
    case 3:
        return 10;
    default:
        return 0;
    }
}

// A reply without the record becomes a default-constructed T, so callers can read fields without a
// check; checkWifiState and the firmware handler call RouterReply::record directly because they
// must tell a missing record apart.
template<class T> T recordOf(const QJsonValue& reply)
{
    return RouterReply::record<T>(reply).value_or(T {});
}

// An absent wrapper becomes an empty object, so RouterReply::isSignedIn always gets an object to
// inspect.
QJsonObject wrapperOf(const QJsonValue& reply, const char* key)
{
    return RouterReply::wrapper(reply, QLatin1String(key)).value_or(QJsonObject {});
}

} // namespace

bool OneKeyCheckChain::isSupportSixItems()
{
    static const QStringList oldVersions {
        QStringLiteral("V1.0.0.3"),  QStringLiteral("V1.0.0.12"), QStringLiteral("V1.0.0.15"),
        QStringLiteral("V6.0.0.4"),  QStringLiteral("V7.0.0.1"),  QStringLiteral("V41.1.1.5"),
        QStringLiteral("V41.2.1.8"), QStringLiteral("V6.0.0.2"),  QStringLiteral("V6.0.0.3"),
    };
    const std::optional<QString>& version = AppState::shared().routerStatus.routerSwver;
    return !version || !oldVersions.contains(*version);
}

int OneKeyCheckChain::rowCount() const
{
    // Both late checks must be finished and must have got an answer: if the Internet check
    // succeeded but the Wi-Fi state check failed, the count is 4.
    return m_isNetCheckFinish && m_isWifiCheckFinish && m_isNetCheckSuccess && m_isWifiCheckSuccess ? 6 : 4;
}

void OneKeyCheckChain::reset()
{
    // Bumped before anything else, so any step or handler still queued by an earlier run sees a
    // different number and is dropped.
    ++m_run;
    m_healthFraction = m_netWifiValue = m_netCheckValue = 0;
    m_isWifiPwdFinish = m_isRouterFinish = m_isWanLinkFinish = m_isFirmwareFinish = false;
    m_isNetCheckFinish = m_isWifiCheckFinish = m_isNetCheckSuccess = m_isWifiCheckSuccess = false;
    const QString pending = QStringLiteral("待检测");
    // Taken once per run; it decides whether the 5G password line starts as pending and whether
    // the fill-in at the end is 45 or 55.
    m_has5G = AppState::shared().routerStatus.isHave5GNetWork;
    // Clears titles, lines and types; a null line text means no line, so the WAN, firmware and
    // Internet rows start with no lines at all.
    m_rows = {};
    m_rows[WifiPwdRow].title = QStringLiteral("WiFi密码");
    m_rows[WifiPwdRow].lines[0].text = pending;
    if (m_has5G)
        m_rows[WifiPwdRow].lines[1].text = pending;
    m_rows[RouterPwdRow].title = QStringLiteral("路由器密码");
    m_rows[RouterPwdRow].lines[0].text = pending;
    m_rows[RouterPwdRow].lines[1].text = pending;
    m_rows[WanRow].title = QStringLiteral("WAN状态");
    m_rows[FirmwareRow].title = QStringLiteral("固件版本");
    m_rows[InternetRow].title = QStringLiteral("上网状态");
    m_rows[WifiStateRow].title = QStringLiteral("Wi-Fi状态");
    for (Line& line : m_rows[WifiStateRow].lines)
        line.text = pending;
}

void OneKeyCheckChain::start(const std::shared_ptr<Client>& client)
{
    reset();
    // The client must be set before any step fires, because ifCurrent drops every callback while
    // m_client is null.
    m_client = client;
    m_router = ManagedRouter::current();
    // Two tracks start: the Wi-Fi state check stands alone and only sets its flags, while the
    // password check at 2000 ms starts the chain that every later step continues.
    next(0, &OneKeyCheckChain::checkWifiState);
    next(2000, &OneKeyCheckChain::WifiPwdForNetwork);
}

void OneKeyCheckChain::next(int ms, void (OneKeyCheckChain::*step)())
{
    // shared_from_this keeps the chain alive until the timer fires, so the chain must be owned by
    // a shared_ptr; the run number is captured now, not read when the timer fires.
    Scheduler::shared().after(ms, nullptr, [self = shared_from_this(), run = m_run, step] {
        self->ifCurrent(run, [&] { ((*self).*step)(); });
    });
}

void OneKeyCheckChain::giveUp()
{
    // What is still out or due belongs to the run given up.
    ++m_run;
    // Each failure path below calls finished(), and showResetBtn() returns early until the
    // firmware flag is set. If firmware already had its outcome, the last failure called here ends
    // the run instead.
    if (!m_isWifiCheckFinish)
        wifiStateFailed();
    if (!m_isWifiPwdFinish)
        wifiPwdFailed();
    if (!m_isRouterFinish)
        routerPwdFailed();
    if (!m_isWanLinkFinish)
        wanLinkFailed();
    if (!m_isNetCheckFinish)
        netStateFailed();
    // Last: the run ends with the firmware outcome once every other check has one.
    if (!m_isFirmwareFinish)
        firmwareDone(0);
}

void OneKeyCheckChain::started(const QString& text, int tag)
{
    // After runEnded the client is gone, so any notice that arrives then is silently skipped.
    if (m_client)
        m_client->checkStarted(text, tag);
}

void OneKeyCheckChain::setLine(Row row, int index, const QString& text, LineKind kind)
{
    m_rows[row].lines[index] = { text, kind };
}

void OneKeyCheckChain::finished(Row row, bool shown, const NetStateModel* internet)
{
    if (m_client)
        m_client->checkFinished(row, shown, internet);
    // Called after every outcome; showResetBtn decides on its own whether this outcome was the
    // last one the run needed.
    showResetBtn();
}

void OneKeyCheckChain::checkWifiState()
{
    if (!isSupportSixItems()) {
        // Not asked: the row says only that it failed.
        for (int line = 0; line < 3; ++line)
            setLine(WifiStateRow, line, QStringLiteral("检测失败"), Gray);
        // Type 1 and a false success flag make this row count as failed, so the end score uses the
        // fill-in instead of radio points.
        m_rows[WifiStateRow].type = 1;
        m_isWifiCheckFinish = true;
        m_isWifiCheckSuccess = false;
        finished(WifiStateRow, false);
        return;
    }
    started(QStringLiteral("正在检测：Wi－Fi状态"), 0);
    NetWorkManage::sharedClient().RouterCheckWifiParameter(
        std::nullopt, guard([](OneKeyCheckChain& self, const QJsonValue& reply) {
            // No wrapper at all is no answer about the radios, nor is one that says the app is not signed
            // in: the failure, not three radios off. Radios without "ALREADYLOGIN" are the router's answer.
            const std::optional<WifiStateModel> record = RouterReply::record<WifiStateModel>(reply);
            // A missing record and a not-signed-in answer both take the failure path, so neither
            // gives radio points nor makes the row show three radios as off.
            if (!record || RouterReply::saysNotSignedIn(reply)) {
                self.wifiStateFailed();
                return;
            }
            RowState& row = self.m_rows[WifiStateRow];
            // Each radio that is on adds 10 to m_netCheckValue, which is held back until the end.
            // A radio that is off turns its line orange, but only the two bands mark the row as
            // type 1. Example: 2.4G on, 5G off and enhancement on gives Gray/Orange/Gray lines, 20
            // points and type 1.
            const auto radio = [&](int index, int on, const QString& onText, const QString& offText, bool marks) {
                if (on == 1) {
                    self.setLine(WifiStateRow, index, onText, Gray);
                    self.m_netCheckValue += 10;
                } else {
                    self.setLine(WifiStateRow, index, offText, Orange);
                    if (marks)
                        row.type = 1;
                }
            };
            radio(0, record->Link24G.intValue(), QStringLiteral("2.4GWi-Fi : 已开启"),
                  QStringLiteral("2.4GWi-Fi : 未开启"), true);
            radio(1, record->Link5G.intValue(), QStringLiteral("5GWi-Fi : 已开启"), QStringLiteral("5GWi-Fi : 未开启"),
                  true);
            radio(2, record->SignalEnhancement24G.intValue(), QStringLiteral("一键穿墙 : 已开启"),
                  QStringLiteral("一键穿墙 : 未开启"), false);
            // Type 9 means neither band is off; an enhancement that is off on its own still leaves
            // type 9.
            if (row.type != 1)
                row.type = 9;
            self.m_isWifiCheckFinish = true;
            // Success means only that the router answered, so radios that are off still count here
            // and score through m_netCheckValue.
            self.m_isWifiCheckSuccess = true;
            self.finished(WifiStateRow, false);
        }),
        guard([](OneKeyCheckChain& self, const std::optional<HttpTool::Error>&) { self.wifiStateFailed(); }));
}

void OneKeyCheckChain::wifiStateFailed()
{
    m_isWifiCheckFinish = true;
    m_isWifiCheckSuccess = false;
    setLine(WifiStateRow, 0, QStringLiteral("2.4Gwifi : 检测失败"), Gray);
    setLine(WifiStateRow, 1, QStringLiteral("5Gwifi : 检测失败"), Gray);
    setLine(WifiStateRow, 2, QStringLiteral("一键穿墙 : 检测失败"), Gray);
    // Failure adds nothing to m_netCheckValue; with the success flag false, the fill-in replaces
    // these points at the end.
    m_rows[WifiStateRow].type = 1;
    finished(WifiStateRow, false);
}

void OneKeyCheckChain::WifiPwdForNetwork()
{
    started(QStringLiteral("正在检测：Wi－Fi密码"), 21377);
    NetWorkManage::sharedClient().RouterWifiPwdGetHttpWithParams(
        std::nullopt, guard([](OneKeyCheckChain& self, const QJsonValue& reply) {
            bool shown = false;
            // If the wrapper is not signed in, the row keeps its pending lines and shown stays
            // false, but the flag is still set and the chain moves on.
            if (RouterReply::isSignedIn(wrapperOf(reply, WifiPasswordCheckModel::wrapperKey))) {
                const auto record = recordOf<WifiPasswordCheckModel>(reply);
                RowState& row = self.m_rows[WifiPwdRow];
                const int level24 = record.WIFIBy24GSecurity.intValue();
                const int level5 = record.WIFIBy5GSecurity.intValue();
                static const QStringList texts24 { QStringLiteral("2.4G密码:安全性弱"),
                                                   QStringLiteral("2.4G密码:安全性中"),
                                                   QStringLiteral("2.4G密码:安全性强") };
                static const QStringList texts5 { QStringLiteral("5G密码:安全性弱"), QStringLiteral("5G密码:安全性中"),
                                                  QStringLiteral("5G密码:安全性强") };
                // Levels outside 1..3 leave the line untouched. Example: level 2 picks text index
                // 1, orange, adds 5 points and sets type 2.
                if (level24 >= 1 && level24 <= 3) {
                    self.setLine(WifiPwdRow, 0, texts24[level24 - 1], level24 == 3 ? Gray : Orange);
                    self.m_healthFraction += strengthPoints(level24);
                    row.type = level24 == 3 ? 3 : 2;
                    shown = true;
                }
                if (level5 >= 1 && level5 <= 3) {
                    self.setLine(WifiPwdRow, 1, texts5[level5 - 1], level5 == 3 ? Gray : Orange);
                    self.m_healthFraction += strengthPoints(level5);
                    // Type 3 needs both bands at 3. Example: 2.4G at 3 and 5G at 1 gives type 2
                    // and 10+1=11 points. If 5G is out of range, the 2.4G type stands. This 5G
                    // line is written whenever level5 is in range, whatever m_has5G says.
                    row.type = level5 == 3 && level24 == 3 ? 3 : 2;
                    shown = true;
                }
            }
            self.m_isWifiPwdFinish = true;
            self.finished(WifiPwdRow, shown);
            // Queued from both the reply and the error handler, so the chain goes on whatever the
            // outcome.
            self.next(1500, &OneKeyCheckChain::routerPwdForNetwork);
        }),
        guard([](OneKeyCheckChain& self, const std::optional<HttpTool::Error>&) {
            self.wifiPwdFailed();
            self.next(1500, &OneKeyCheckChain::routerPwdForNetwork);
        }));
}

void OneKeyCheckChain::wifiPwdFailed()
{
    // Both band lines are written whatever m_has5G says; the row type is left as it was, which is
    // 0 after reset.
    setLine(WifiPwdRow, 0, QStringLiteral("2.4G密码:检测失败"), Gray);
    setLine(WifiPwdRow, 1, QStringLiteral("5G密码:检测失败"), Gray);
    m_isWifiPwdFinish = true;
    finished(WifiPwdRow, false);
}

void OneKeyCheckChain::routerPwdForNetwork()
{
    started(QStringLiteral("正在检测：路由器密码"), 21378);
    NetWorkManage::sharedClient().RouterPwdGetHttpWithParams(
        std::nullopt, guard([](OneKeyCheckChain& self, const QJsonValue& reply) {
            bool shown = false;
            if (RouterReply::isSignedIn(wrapperOf(reply, RouterPasswordCheckModel::wrapperKey))) {
                const auto record = recordOf<RouterPasswordCheckModel>(reply);
                RowState& row = self.m_rows[RouterPwdRow];
                const int level = record.RouterSecurity.intValue();
                switch (level) {
                case 1:
                    self.setLine(RouterPwdRow, 0, QStringLiteral("安全性弱"), Orange);
                    break;
                case 2:
                    self.setLine(RouterPwdRow, 0, QStringLiteral("安全性中"), Orange);
                    break;
                case 3:
                    self.setLine(RouterPwdRow, 0, QStringLiteral("安全性高"), Gray);
                    break;
                // Any other level still shows the row as type 2 but adds no points, since
                // strengthPoints gives 0 for it.
                default:
                    self.setLine(RouterPwdRow, 0, QStringLiteral("检测失败"), Orange);
                    break;
                }
                self.m_healthFraction += strengthPoints(level);
                row.type = level == 3 ? 3 : 2;
                shown = true;
                // The time is read as milliseconds and divided down to whole seconds; zero is
                // taken to mean the password was never changed.
                const qint64 changed = record.RouterPasswordTime.longLongValue();
                const QString when = changed != 0
                    ? StaticTool::displayTimeForSecond(QDateTime::fromSecsSinceEpoch(changed / 1000))
                    : QStringLiteral("暂时未修改过密码");
                self.setLine(RouterPwdRow, 1, QStringLiteral("上次修改时间:") + when, Gray);
            }
            self.m_isRouterFinish = true;
            self.finished(RouterPwdRow, shown);
            self.next(1000, &OneKeyCheckChain::wanLinkForNetWork);
        }),
        guard([](OneKeyCheckChain& self, const std::optional<HttpTool::Error>&) {
            self.routerPwdFailed();
            self.next(1000, &OneKeyCheckChain::wanLinkForNetWork);
        }));
}

void OneKeyCheckChain::routerPwdFailed()
{
    setLine(RouterPwdRow, 0, QStringLiteral("检测失败"), Gray);
    m_isRouterFinish = true;
    finished(RouterPwdRow, false);
}

void OneKeyCheckChain::wanLinkForNetWork()
{
    started(QStringLiteral("正在检测：WAN状态"), 21379);
    NetWorkManage::sharedClient().RouterWanLinkGetHttpWithParams(
        std::nullopt, guard([](OneKeyCheckChain& self, const QJsonValue& reply) {
            bool shown = false;
            if (RouterReply::isSignedIn(wrapperOf(reply, WanLinkCheckModel::wrapperKey))) {
                // WanLink 1 gives type 5 and 15 points; any other value gives type 6 and no
                // points.
                const bool linked = recordOf<WanLinkCheckModel>(reply).WanLink.intValue() == 1;
                if (linked)
                    self.m_healthFraction += 15;
                self.m_rows[WanRow].type = linked ? 5 : 6;
                shown = true;
            }
            self.m_isWanLinkFinish = true;
            self.finished(WanRow, shown);
            self.next(1000, &OneKeyCheckChain::updateFirmware);
        }),
        guard([](OneKeyCheckChain& self, const std::optional<HttpTool::Error>&) {
            self.wanLinkFailed();
            self.next(1000, &OneKeyCheckChain::updateFirmware);
        }));
}

void OneKeyCheckChain::wanLinkFailed()
{
    // Nothing is known of the cable: the row says the check failed, as the other rows do, rather than
    // "WAN口未连接", which only the router's own word may say.
    setLine(WanRow, 0, QStringLiteral("检测失败"), Gray);
    m_isWanLinkFinish = true;
    finished(WanRow, false);
}

void OneKeyCheckChain::updateFirmware()
{
    started(QStringLiteral("正在检测：固件版本"), 21380);
    const RouterStatusModel& status = AppState::shared().routerStatus;
    // Without remote update, no request goes out, yet firmwareDone still adds its 10 points and
    // the chain goes on.
    if (!status.isSuportRemoteUpdate) {
        firmwareDone(0);
        next(1000, &OneKeyCheckChain::checkNetState);
        return;
    }
    NetWorkManage& net = NetWorkManage::sharedClient();
    // Asks the router to look for firmware itself; its answer says nothing the row shows.
    net.RouterRequestVersion(
        QueryParams { { QStringLiteral("UpdateCheckRequest"), QStringLiteral("1") } }, [](const QJsonValue&) {},
        [](const std::optional<HttpTool::Error>&) {});
    // Missing status fields are sent as empty strings; SERIAL_NUMBER is filled from routerMac.
    const QueryParams params {
        { QStringLiteral("MODEL"), status.routerModel.value_or(QStringLiteral("")) },
        { QStringLiteral("SERIAL_NUMBER"), status.routerMac.value_or(QStringLiteral("")) },
        { QStringLiteral("HARDWARE_VERSION"), status.routerHwver.value_or(QStringLiteral("")) },
        { QStringLiteral("SOFTWARE_VERSION"), status.routerSwver.value_or(QStringLiteral("")) },
        { QStringLiteral("MAXIMUM_RESPONSE_VERSION"), QStringLiteral("1") },
    };
    const auto answered = [](OneKeyCheckChain& self, const QJsonValue& reply) {
        // "Latest" only on the cloud's word; VerNum 1 names a newer firmware.
        const std::optional<UpdateRouterModel> record = RouterReply::record<UpdateRouterModel>(reply);
        int type = 0;
        // A set VerNum of "1" gives type 8 and any other set value gives type 7; no record or an
        // unset VerNum leaves type 0, which shows no line.
        if (record && record->VerNum.isSet())
            type = record->VerNum.text() == QLatin1String("1") ? 8 : 7;
        self.firmwareDone(type);
        self.next(1000, &OneKeyCheckChain::checkNetState);
    };
    const auto failed = [](OneKeyCheckChain& self, const std::optional<HttpTool::Error>&) {
        self.firmwareDone(0);
        self.next(1000, &OneKeyCheckChain::checkNetState);
    };
    net.CloudRemoteUpdateByPostHttpWithParams(params, guard(answered), guard(failed));
}

void OneKeyCheckChain::firmwareDone(int type)
{
    // The 10 points come with every outcome, including type 0 from a failure or give-up; shown is
    // true only for types 7 and 8.
    m_rows[FirmwareRow].type = type;
    m_healthFraction += 10;
    m_isFirmwareFinish = true;
    finished(FirmwareRow, type != 0);
}

void OneKeyCheckChain::checkNetState()
{
    if (!isSupportSixItems()) {
        netStateFailed();
        return;
    }
    started(QStringLiteral("正在检测：上网状态"), 0);
    NetWorkManage::sharedClient().RouterNetworkLinkGetHttpWithParams(
        std::nullopt, guard([](OneKeyCheckChain& self, const QJsonValue& reply) {
            // Not signed in: nothing is known of the Internet, which the fill-in stands for.
            if (RouterReply::saysNotSignedIn(reply)) {
                self.netStateFailed();
                return;
            }
            // The record is read before the signed-in test. If the wrapper does not pass that
            // test, the row type stays as it was and no points are added, yet the check still
            // counts as finished and successful.
            const NetStateModel record = recordOf<NetStateModel>(reply);
            bool advice = false;
            if (RouterReply::isSignedIn(wrapperOf(reply, NetStateModel::wrapperKey))) {
                if (record.PingQQ.intValue() == 1) {
                    self.m_rows[InternetRow].type = 5;
                    self.m_netWifiValue += 15;
                } else {
                    self.m_rows[InternetRow].type = 10;
                    advice = true;
                }
            }
            self.m_isNetCheckFinish = true;
            self.m_isNetCheckSuccess = true;
            // The pointer refers to a local record and is valid only during this call, so a client
            // that needs it later must copy it.
            self.finished(InternetRow, false, advice ? &record : nullptr);
        }),
        guard([](OneKeyCheckChain& self, const std::optional<HttpTool::Error>&) { self.netStateFailed(); }));
}

void OneKeyCheckChain::netStateFailed()
{
    setLine(InternetRow, 0, QStringLiteral("检测失败"), Gray);
    // Type 3 and a false success flag mean the fill-in stands for this check at the end.
    m_rows[InternetRow].type = 3;
    m_isNetCheckFinish = true;
    m_isNetCheckSuccess = false;
    finished(InternetRow, false);
}

void OneKeyCheckChain::showResetBtn()
{
    // The firmware flag is tested first because the run may end only after the firmware outcome.
    if (!m_isFirmwareFinish)
        return;
    const bool allFinished = m_isWifiPwdFinish && m_isRouterFinish && m_isWanLinkFinish && m_isFirmwareFinish
        && m_isNetCheckFinish && m_isWifiCheckFinish;
    if (!allFinished)
        return;
    // Example with 5 GHz: passwords 10+10, router 10, WAN 15 and firmware 10 make 55. Adding the
    // fill-in of 45, or 30 from three radios plus 15 from PingQQ, gives 100.
    if (m_isNetCheckSuccess && m_isWifiCheckSuccess)
        m_healthFraction += m_netCheckValue + m_netWifiValue;
    else
        m_healthFraction += m_has5G ? 45 : 55;
    // Drop the hold on the client before telling it, so the screen can go once it has heard.
    const std::shared_ptr<Client> client = std::move(m_client);
    // Moving the client out clears isRunning and makes ifCurrent reject every later callback, so
    // this is the last notice of the run.
    client->runEnded();
}
