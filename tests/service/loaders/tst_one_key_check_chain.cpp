/*
 * Drives the one-key check chain through whole runs against the emulated router and cloud on the
 * shared virtual clock. Each test asserts row lines and types, the health score, the order and
 * timing of requests, and the client callbacks. Most tests call best() so every router page
 * answers at its best, override one page with a fault or a handler, and call run(). run() starts a
 * chain with a stack Recorder as its client and advances the clock far enough for every step to
 * fall due. QtTest calls init and cleanup around each test function and each data row, so every
 * case gets a fresh ScreenFixture and router status.
 */
#include "CannedReplies.h"
#include "HeldReply.h"
#include "RelayRouter.h"
#include "RequestOutcome.h"
#include "ScreenFixture.h"
#include "emulator/EmulatedCloud.h"
#include "emulator/EmulatedRouter.h"
#include "service/loaders/OneKeyCheckChain.h"
#include "service/records/AppState.h"

#include <QtTest>

namespace {

using Chain = OneKeyCheckChain;

// Path of the cloud's firmware question; tests count its requests with requestsFor and read the
// query fields of the first one.
const QString kFirmwarePath = QLatin1String(EmulatedCloud::basePath) + QStringLiteral("device/updateRouterSw");
// The five router pages the chain asks. allFail and replies fault all of them so that only the
// page under test answers; UpdateCheck.asp is not among them.
const QStringList kRouterPages { "WIFICheck.asp", "WifiPasswordCheck.asp", "RouterPasswordCheck.asp",
                                 "WanLinkCheck.asp", "InternetCheck.asp" };

// Best answers of every router check.
const QByteArray kBestWifiState
    = R"({"retWIFICheckinfo":{"ALREADYLOGIN":1,"24GLink":1,"5GLink":1,"24GSignalEnhancement":1}})";
// The two adjacent raw literals concatenate into one JSON body.
const QByteArray kBestWifiPwd = R"({"retWifiPasswordCheckinfo":{"ALREADYLOGIN":1,"24GWIFISecurity":3,)"
                                R"("5GWIFISecurity":3}})";
// RouterPasswordTime 0 gives the never-changed second line, as bestRun checks.
const QByteArray kBestRouterPwd
    = R"({"retRouterPasswordCheckinfo":{"ALREADYLOGIN":1,"RouterSecurity":3,"RouterPasswordTime":0}})";
// Reused by replies_data's "WAN linked" row, which scores 15 points.
const QByteArray kBestWan = R"({"retWanLinkCheckinfo":{"ALREADYLOGIN":1,"WanLink":1}})";
// Used as the "online" row of internet_data, which keeps the score at 100.
const QByteArray kBestInternet = R"({"retInternetCheckinfo":{"ALREADYLOGIN":1,"PingQQ":1}})";

// Collects the chain's client callbacks in arrival order so tests can compare plain lists after
// the run.
struct Recorder final : Chain::Client
{
    QStringList started;
    // Spin tags in the same order as started; bestRun expects zero for the first and last check.
    QList<int> tags;
    // Grows in step with shown, so the index of a row in finishedRows finds that row's shown flag.
    QList<int> finishedRows;
    QList<bool> shown;
    // Set only when checkFinished hands a non-null internet model; internet() reads an empty value
    // as -1.
    std::optional<int> adviceErrorCode;
    // Counts runEnded calls; every test expects exactly one per run.
    int ended = 0;
    void checkStarted(const QString& text, int spinTag) override
    {
        started.append(text);
        tags.append(spinTag);
    }
    void checkFinished(Chain::Row row, bool isShown, const NetStateModel* internet) override
    {
        finishedRows.append(row);
        shown.append(isShown);
        if (internet)
            adviceErrorCode = internet->ErrorCode.intValue();
    }
    void runEnded() override { ++ended; }
};

// Flattens a row into its line texts, adding " (orange)" to orange lines so expected lists also
// encode the colour.
QStringList linesOf(const Chain::RowState& row)
{
    QStringList lines;
    for (const Chain::Line& line : row.lines) {
        // Lines with a null text are left out, so an empty list means the row shows no text lines.
        if (!line.text.isNull())
            lines.append(line.text + (line.kind == Chain::LineKind::Orange ? QStringLiteral(" (orange)") : QString()));
    }
    return lines;
}

} // namespace

// The one-key check run against the emulated router and cloud, on the virtual clock.
class TestOneKeyCheckChain : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Signs the emulated router in and seeds the shared router status each test row starts from.
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        m_fixture->signInRouter();
        m_fixture->cloud();
        RouterStatusModel& status = AppState::shared().routerStatus;
        // With 5 GHz present the Wi-Fi password row has two lines and the fill-in is 45; allFail
        // and replies turn it off for 55.
        status.isHave5GNetWork = true;
        // Lets the firmware question go to the cloud; firmware and replies turn it off to skip it.
        status.isSuportRemoteUpdate = true;
        status.routerModel = QStringLiteral("VR-1");
        status.routerMac = m_fixture->router().state().mac;
        // With no hardware version the firmware query carries an empty HARDWARE_VERSION, as
        // bestRun checks.
        status.routerHwver.reset();
        // A version that passes the gate, so the Wi-Fi state and Internet checks are sent.
        status.routerSwver = QStringLiteral("V2.0.0.1");
    }
    void cleanup()
    {
        // bestRun's observer captures stack locals by reference; it is cleared before settling so
        // no later send reaches a dead frame.
        HttpTool::setSendObserver({});
        m_fixture->settle();
        m_fixture.reset();
    }

    // A run where every answer is best: full score, all six rows, each check started in order, and
    // the requests on their timetable.
    void bestRun()
    {
        best();
        QList<QPair<qint64, QString>> sent;
        // Send times are recorded relative to the start of the run.
        const qint64 t0 = Scheduler::shared().now();
        HttpTool::setSendObserver([&](const HttpTool::Sent& s) {
            sent.append({ Scheduler::shared().now() - t0, QUrl(s.url).path().section('/', -1) });
        });
        Recorder recorder;
        const auto chain = run(recorder);
        QCOMPARE(recorder.ended, 1);
        QCOMPARE(chain->healthFraction(), 100);
        QCOMPARE(chain->netCheckValue(), 30);
        QCOMPARE(chain->netWifiValue(), 15);
        QCOMPARE(chain->rowCount(), 6);
        // Expected type of each row 0..5 for best answers.
        const QList<int> types { 3, 3, 5, 7, 5, 9 };
        for (int row = 0; row < Chain::RowCount; ++row)
            QCOMPARE(chain->row(row).type, types[row]);
        QCOMPARE(linesOf(chain->row(Chain::RouterPwdRow)),
                 (QStringList { "安全性高", "上次修改时间:暂时未修改过密码" }));
        // Each check waits for the outcome before it: the sends come on the timetable.
        const QList<QPair<qint64, QString>> expected {
            { 0, "WIFICheck.asp" },        { 2000, "WifiPasswordCheck.asp" }, { 3500, "RouterPasswordCheck.asp" },
            { 4500, "WanLinkCheck.asp" },  { 5500, "UpdateCheck.asp" },       { 5500, "updateRouterSw" },
            { 6500, "InternetCheck.asp" },
        };
        // Exactly seven sends: the five router pages plus the two firmware requests that go out
        // together at 5500 ms.
        QCOMPARE(sent.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(sent[i].second, expected[i].second);
            // A step falls due within one advance step of its time.
            QVERIFY2(sent[i].first >= expected[i].first && sent[i].first <= expected[i].first + 100,
                     qPrintable(QString::number(sent[i].first)));
        }
        QCOMPARE(recorder.started,
                 (QStringList { "正在检测：Wi－Fi状态", "正在检测：Wi－Fi密码", "正在检测：路由器密码",
                                "正在检测：WAN状态", "正在检测：固件版本", "正在检测：上网状态" }));
        // The middle four checks carry distinct spin tags; the Wi-Fi state and Internet checks
        // carry 0.
        QCOMPARE(recorder.tags, (QList<int> { 0, 21377, 21378, 21379, 21380, 0 }));
        // value(0) yields an empty request if none was sent, so a missing query fails the compares
        // instead of crashing.
        const EmulatorServer::Request query = m_fixture->server().requestsFor(kFirmwarePath).value(0);
        QCOMPARE(query.value("MODEL"), QString("VR-1"));
        QCOMPARE(query.value("SOFTWARE_VERSION"), QString("V2.0.0.1"));
        QCOMPARE(query.value("HARDWARE_VERSION"), QString(""));
        QCOMPARE(query.value("MAXIMUM_RESPONSE_VERSION"), QString("1"));
        QCOMPARE(m_fixture->server().requestsFor("UpdateCheck.asp").value(0).value("UpdateCheckRequest"), QString("1"));
    }

    // Every request fails. Firmware still counts 10 and the fill-in 45 with 5 GHz or 55 without,
    // so the totals are 10+45=55 and 10+55=65.
    void allFail_data()
    {
        QTest::addColumn<bool>("has5g");
        QTest::addColumn<int>("score");
        QTest::newRow("5 GHz") << true << 55;
        QTest::newRow("2.4 GHz only") << false << 65;
    }
    void allFail()
    {
        QFETCH(bool, has5g);
        QFETCH(int, score);
        AppState::shared().routerStatus.isHave5GNetWork = has5g;
        for (const QString& page : kRouterPages)
            m_fixture->server().setFault(page, { 0, 500, std::nullopt, false });
        m_fixture->server().setFault(kFirmwarePath, { 0, 500, std::nullopt, false });
        Recorder recorder;
        const auto chain = run(recorder);
        QCOMPARE(recorder.ended, 1);
        QCOMPARE(chain->healthFraction(), score);
        // With the Wi-Fi state and Internet checks failed, only four rows count.
        QCOMPARE(chain->rowCount(), 4);
        QCOMPARE(linesOf(chain->row(Chain::WifiPwdRow)), (QStringList { "2.4G密码:检测失败", "5G密码:检测失败" }));
        QCOMPARE(linesOf(chain->row(Chain::RouterPwdRow)), (QStringList { "检测失败", "待检测" }));
        // No answer about the cable: the check failed, not "WAN口未连接".
        QCOMPARE(linesOf(chain->row(Chain::WanRow)), QStringList { "检测失败" });
        // A failed WAN or firmware check leaves type 0; the Internet and Wi-Fi state rows take
        // types 3 and 1 instead.
        QCOMPARE(chain->row(Chain::WanRow).type, 0);
        QCOMPARE(chain->row(Chain::FirmwareRow).type, 0);
        QCOMPARE(linesOf(chain->row(Chain::InternetRow)), QStringList { "检测失败" });
        QCOMPARE(chain->row(Chain::InternetRow).type, 3);
        QCOMPARE(linesOf(chain->row(Chain::WifiStateRow)),
                 (QStringList { "2.4Gwifi : 检测失败", "5Gwifi : 检测失败", "一键穿墙 : 检测失败" }));
        QCOMPARE(chain->row(Chain::WifiStateRow).type, 1);
        // None of the six finished rows is shown.
        QCOMPARE(recorder.shown, (QList<bool>(6, false)));
    }

    // Router software versions that skip the Wi-Fi state and Internet checks, against one that
    // sends them and an unknown version that also sends them.
    void gate_data()
    {
        QTest::addColumn<QString>("version"); // "none": not known
        QTest::addColumn<bool>("sent");
        for (const char* old : { "V1.0.0.3", "V1.0.0.12", "V1.0.0.15", "V6.0.0.4", "V7.0.0.1", "V41.1.1.5", "V41.2.1.8",
                                 "V6.0.0.2", "V6.0.0.3" })
            QTest::newRow(old) << QString(old) << false;
        QTest::newRow("V1.0.0.30") << "V1.0.0.30" << true;
        QTest::newRow("none") << "none" << true;
    }
    void gate()
    {
        QFETCH(QString, version);
        QFETCH(bool, sent);
        best();
        // "none" resets the version, so the gate sees no version at all.
        if (version == "none")
            AppState::shared().routerStatus.routerSwver.reset();
        else
            AppState::shared().routerStatus.routerSwver = version;
        Recorder recorder;
        const auto chain = run(recorder);
        QCOMPARE(recorder.ended, 1);
        QCOMPARE(m_fixture->server().requestsFor("WIFICheck.asp").size(), sent ? 1 : 0);
        QCOMPARE(m_fixture->server().requestsFor("InternetCheck.asp").size(), sent ? 1 : 0);
        // Skipped checks drop two rows, yet the score still reaches 100.
        QCOMPARE(chain->rowCount(), sent ? 6 : 4);
        // The fill-in still reaches 100.
        QCOMPARE(chain->healthFraction(), 100);
    }

    // One check's reply, the others failing: its lines, type, whether it is shown, and its points.
    void replies_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("has5g");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("points");
        const QString wifi = "WifiPasswordCheck.asp";
        const QString admin = "RouterPasswordCheck.asp";
        // The lines a password row keeps when its reply does not count.
        const QStringList pending2 { "待检测", "待检测" };
        QTest::newRow("wifi pwd: no ALREADYLOGIN")
            << wifi << QByteArray(R"({"retWifiPasswordCheckinfo":{"24GWIFISecurity":3,"5GWIFISecurity":3}})") << true
            << 0 << pending2 << 0 << false << 0;
        // An answer that says the app is not signed in scores nothing, whatever levels it carries.
        QTest::newRow("wifi pwd: ALREADYLOGIN 0, strong")
            << wifi
            << QByteArray(R"({"retWifiPasswordCheckinfo":{"ALREADYLOGIN":0,"24GWIFISecurity":3,"5GWIFISecurity":3}})")
            << true << 0 << pending2 << 0 << false << 0;
        QTest::newRow("wifi pwd: weak and medium")
            << wifi
            << QByteArray(R"({"retWifiPasswordCheckinfo":{"ALREADYLOGIN":1,"24GWIFISecurity":1,"5GWIFISecurity":2}})")
            << true << 0 << QStringList { "2.4G密码:安全性弱 (orange)", "5G密码:安全性中 (orange)" } << 2 << true << 6;
        QTest::newRow("wifi pwd: medium and strong")
            << wifi
            << QByteArray(R"({"retWifiPasswordCheckinfo":{"ALREADYLOGIN":1,"24GWIFISecurity":2,"5GWIFISecurity":3}})")
            << true << 0 << QStringList { "2.4G密码:安全性中 (orange)", "5G密码:安全性强" } << 2 << true << 15;
        QTest::newRow("wifi pwd: no 5 GHz")
            << wifi << QByteArray(R"({"retWifiPasswordCheckinfo":{"ALREADYLOGIN":1,"24GWIFISecurity":3}})") << false
            << 0 << QStringList { "2.4G密码:安全性强" } << 3 << true << 10;
        // Builds a router-password body; a null time omits RouterPasswordTime. For example,
        // adminBody(2, nullptr) gives
        // {"retRouterPasswordCheckinfo":{"ALREADYLOGIN":1,"RouterSecurity":2}}.
        const auto adminBody = [](int level, const char* time) {
            QByteArray body
                = R"({"retRouterPasswordCheckinfo":{"ALREADYLOGIN":1,"RouterSecurity":)" + QByteArray::number(level);
            if (time)
                body += QByteArray(R"(,"RouterPasswordTime":)") + time;
            return body + "}}";
        };
        const QString never = "上次修改时间:暂时未修改过密码";
        QTest::newRow("admin weak, time 0")
            << admin << adminBody(1, "0") << true << 1 << QStringList { "安全性弱 (orange)", never } << 2 << true << 1;
        QTest::newRow("admin medium, no time") << admin << adminBody(2, nullptr) << true << 1
                                               << QStringList { "安全性中 (orange)", never } << 2 << true << 5;
        // 2023-11-14 22:13:20 UTC, shown in the test's zone (UTC).
        QTest::newRow("admin strong, changed")
            << admin << adminBody(3, "1700000000123") << true << 1
            << QStringList { "安全性高", "上次修改时间:2023-11-14 22:13:20" } << 3 << true << 10;
        // A level outside 1..3 gives an orange failure line and no points, yet the row is shown.
        QTest::newRow("admin level 9") << admin << adminBody(9, "0") << true << 1
                                       << QStringList { "检测失败 (orange)", never } << 2 << true << 0;
        QTest::newRow("admin not signed in")
            << admin << QByteArray(R"({"retRouterPasswordCheckinfo":{"ALREADYLOGIN":0,"RouterSecurity":3}})") << true
            << 1 << pending2 << 0 << false << 0;
        QTest::newRow("WAN linked") << "WanLinkCheck.asp"
                                    << QByteArray(R"({"retWanLinkCheckinfo":{"ALREADYLOGIN":1,"WanLink":1}})") << true
                                    << 2 << QStringList {} << 5 << true << 15;
        QTest::newRow("WAN unplugged") << "WanLinkCheck.asp"
                                       << QByteArray(R"({"retWanLinkCheckinfo":{"ALREADYLOGIN":1,"WanLink":0}})")
                                       << true << 2 << QStringList {} << 6 << true << 0;
        // A body that is not JSON counts as a failed check: one failure line, type 0, not shown.
        QTest::newRow("WAN reply that is no reply") << "WanLinkCheck.asp" << QByteArray("<html>gateway error</html>")
                                                    << true << 2 << QStringList { "检测失败" } << 0 << false << 0;
    }
    void replies()
    {
        QFETCH(QString, page);
        QFETCH(QByteArray, body);
        QFETCH(bool, has5g);
        QFETCH(int, row);
        QFETCH(QStringList, lines);
        QFETCH(int, type);
        QFETCH(bool, shown);
        QFETCH(int, points);
        // The time line is formatted in the local zone; UTC pins the expected text.
        qputenv("TZ", "UTC");
        AppState::shared().routerStatus.isHave5GNetWork = has5g;
        // No firmware request is made here, yet firmware still adds its 10 points, as the score
        // check below assumes.
        AppState::shared().routerStatus.isSuportRemoteUpdate = false;
        for (const QString& other : kRouterPages)
            m_fixture->server().setFault(other, { 0, 500, std::nullopt, false });
        // Only this page answers, with the row's body and no error status.
        m_fixture->server().setFault(page, { 0, 0, body, false });
        Recorder recorder;
        const auto chain = run(recorder);
        QCOMPARE(linesOf(chain->row(row)), lines);
        QCOMPARE(chain->row(row).type, type);
        // Looks up the shown flag recorded when this row finished.
        QCOMPARE(recorder.shown.value(recorder.finishedRows.indexOf(row)), shown);
        // Firmware 10 and the fill-in 45 (or 55) come on top.
        QCOMPARE(chain->healthFraction() - 10 - (has5g ? 45 : 55), points);
    }

    // PPPoE 691 drops the score from 100 to 85 and hands its ErrorCode for advice. A not-signed-in
    // reply shows a failure line and four rows but still scores 100.
    void internet_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("advice"); // the ErrorCode handed for the advice, -1 none
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("online") << kBestInternet << 5 << 100 << -1 << 6 << QStringList {};
        QTest::newRow("PPPoE 691") << QByteArray(
            R"({"retInternetCheckinfo":{"ALREADYLOGIN":1,"PingQQ":0,"NetworkType":1,"ErrorCode":691}})")
                                   << 10 << 85 << 691 << 6 << QStringList {};
        // Not signed in: nothing is known of the Internet; the check fails and the fill-in stands for it.
        QTest::newRow("not signed in") << QByteArray(R"({"retInternetCheckinfo":{"ALREADYLOGIN":0,"PingQQ":1}})") << 3
                                       << 100 << -1 << 4 << QStringList { "检测失败" };
    }
    void internet()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, type);
        QFETCH(int, score);
        QFETCH(int, advice);
        QFETCH(int, rows);
        QFETCH(QStringList, lines);
        // Every other check answers at its best, so any change in score comes from the Internet
        // row.
        best();
        m_fixture->server().setFault("InternetCheck.asp", { 0, 0, body, false });
        Recorder recorder;
        const auto chain = run(recorder);
        QCOMPARE(chain->rowCount(), rows);
        QCOMPARE(chain->row(Chain::InternetRow).type, type);
        QCOMPARE(linesOf(chain->row(Chain::InternetRow)), lines);
        QCOMPARE(chain->healthFraction(), score);
        // -1 when no internet model was handed to checkFinished.
        QCOMPARE(recorder.adviceErrorCode.value_or(-1), advice);
    }

    // Wi-Fi state replies: one radio off or the enhancement off still yields six rows. Replies
    // without radio data fail the row and drop to four rows.
    void wifiState_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("rows");
        QTest::newRow("5 GHz off")
            << QByteArray(R"({"retWIFICheckinfo":{"ALREADYLOGIN":1,"24GLink":1,"5GLink":0,"24GSignalEnhancement":1}})")
            << QStringList { "2.4GWi-Fi : 已开启", "5GWi-Fi : 未开启 (orange)", "一键穿墙 : 已开启" } << 1 << 6;
        QTest::newRow("enhancement off")
            << QByteArray(R"({"retWIFICheckinfo":{"ALREADYLOGIN":1,"24GLink":1,"5GLink":1}})")
            << QStringList { "2.4GWi-Fi : 已开启", "5GWi-Fi : 已开启", "一键穿墙 : 未开启 (orange)" } << 9 << 6;
        // No wrapper is no answer about the radios; nor is one that says the app is not signed in (a router
        // that forgot the sign-in answers with the wrapper alone), which is not three radios off.
        const QStringList failed { "2.4Gwifi : 检测失败", "5Gwifi : 检测失败", "一键穿墙 : 检测失败" };
        // No retWIFICheckinfo wrapper at all.
        QTest::newRow("empty reply") << QByteArray("{}") << failed << 1 << 4;
        QTest::newRow("wrapper alone") << QByteArray(R"({"retWIFICheckinfo":{}})") << failed << 1 << 4;
        QTest::newRow("ALREADYLOGIN 0") << QByteArray(
            R"({"retWIFICheckinfo":{"ALREADYLOGIN":0,"24GLink":1,"5GLink":1}})")
                                        << failed << 1 << 4;
        // Firmware that leaves the member out of this page: the radios are the router's answer.
        QTest::newRow("radios without ALREADYLOGIN")
            << QByteArray(R"({"retWIFICheckinfo":{"24GLink":1,"5GLink":0,"24GSignalEnhancement":1}})")
            << QStringList { "2.4GWi-Fi : 已开启", "5GWi-Fi : 未开启 (orange)", "一键穿墙 : 已开启" } << 1 << 6;
    }
    void wifiState()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, lines);
        QFETCH(int, type);
        QFETCH(int, rows);
        best();
        m_fixture->server().setFault("WIFICheck.asp", { 0, 0, body, false });
        Recorder recorder;
        const auto chain = run(recorder);
        QCOMPARE(linesOf(chain->row(Chain::WifiStateRow)), lines);
        QCOMPARE(chain->row(Chain::WifiStateRow).type, type);
        QCOMPARE(chain->rowCount(), rows);
    }

    // Firmware outcomes: current and newer give types 7 and 8. A missing wrapper, a 500 from the
    // cloud, or no remote update all give 0. Only the last skips both firmware requests.
    void firmware_data()
    {
        QTest::addColumn<QString>("cloud");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("asked");
        QTest::newRow("current") << "current" << 7 << true;
        QTest::newRow("newer firmware") << "newer" << 8 << true;
        QTest::newRow("no wrapper") << "no wrapper" << 0 << true;
        QTest::newRow("cloud 500") << "fails" << 0 << true;
        QTest::newRow("no remote update") << "no remote update" << 0 << false;
    }
    void firmware()
    {
        QFETCH(QString, cloud);
        QFETCH(int, type);
        QFETCH(bool, asked);
        best();
        EmulatorServer& server = m_fixture->server();
        // Each case changes one thing on top of best(): the cloud's state, a fault on the firmware
        // path, or the router's remote-update flag.
        if (cloud == "newer")
            m_fixture->cloud().update([](EmulatedCloudState& s) { s.newerFirmware = true; });
        else if (cloud == "no wrapper")
            server.setFault(kFirmwarePath, { 0, 0, QByteArray("{}"), false });
        else if (cloud == "fails")
            server.setFault(kFirmwarePath, { 0, 500, std::nullopt, false });
        else if (cloud == "no remote update")
            AppState::shared().routerStatus.isSuportRemoteUpdate = false;
        Recorder recorder;
        const auto chain = run(recorder);
        QCOMPARE(chain->row(Chain::FirmwareRow).type, type);
        // The firmware row is shown exactly when its type is non-zero.
        QCOMPARE(recorder.shown.value(recorder.finishedRows.indexOf(Chain::FirmwareRow)), type != 0);
        // The firmware outcome never moves the score off 100 here.
        QCOMPARE(chain->healthFraction(), 100);
        QCOMPARE(server.requestsFor(kFirmwarePath).size(), asked ? 1 : 0);
        QCOMPARE(server.requestsFor("UpdateCheck.asp").size(), asked ? 1 : 0);
    }

    // The user switched to router B of the cloud list during the run: a reply held back until then, or a
    // step falling due after it, gives the run up. Nothing more is asked of any router or of the cloud
    // (whose firmware question would name B's model and versions), every check still open fails as a
    // failed request does, and the run ends once, scored as such failures score.
    void aRunWhoseRouterWasSwitchedEnds_data()
    {
        // A non-empty page is served by a held handler instead of its canned answer.
        QTest::addColumn<QString>("held"); // a page whose reply waits for the switch, or none
        QTest::addColumn<int>("switchAt"); // ms into the run
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<int>("score");
        QTest::addColumn<QStringList>("wifiPwdLines");
        QTest::addColumn<bool>("wanFailed"); // else it had its answer
        const QStringList failedWifiPwd { "2.4G密码:检测失败", "5G密码:检测失败" };
        const QStringList strongWifiPwd { "2.4G密码:安全性强", "5G密码:安全性强" };
        const QStringList firstTwo { "WIFICheck.asp", "WifiPasswordCheck.asp" };
        // Firmware 10 and the fill-in 45 on top of what the chain had.
        QTest::newRow("Wi-Fi state reply held")
            << "WIFICheck.asp" << 1000 << QStringList { "WIFICheck.asp" } << 55 << failedWifiPwd << true;
        QTest::newRow("Wi-Fi password reply held")
            << "WifiPasswordCheck.asp" << 2500 << firstTwo << 55 << failedWifiPwd << true;
        // Of 75, 55 is firmware plus fill-in and 20 comes from the two answered Wi-Fi checks. The
        // firmware-question row reaches 100 by adding 25 for the router password and WAN.
        QTest::newRow("waiting for the router password") << "" << 2500 << firstTwo << 75 << strongWifiPwd << true;
        QTest::newRow("waiting for the firmware question")
            << "" << 5000 << firstTwo + QStringList { "RouterPasswordCheck.asp", "WanLinkCheck.asp" } << 100
            << strongWifiPwd << false;
    }
    void aRunWhoseRouterWasSwitchedEnds()
    {
        QFETCH(QString, held);
        QFETCH(int, switchAt);
        QFETCH(QStringList, sent);
        QFETCH(int, score);
        QFETCH(QStringList, wifiPwdLines);
        QFETCH(bool, wanFailed);
        best();
        // Router B of the cloud list; its state is compared at the end to show nothing reached it.
        RelayRouter b(m_fixture->cloud());
        EmulatorServer& server = m_fixture->server();
        HeldReply hold;
        if (!held.isEmpty()) {
            const EmulatorServer::Handler reply = fixedReply(held == "WIFICheck.asp" ? kBestWifiState : kBestWifiPwd);
            // best() set a fault on this page; it is cleared so the held handler is what answers.
            server.clearFault(held);
            server.setHandler(held, hold.firstOf(reply, reply));
        }
        Recorder recorder;
        auto chain = std::make_shared<Chain>();
        // The aliasing constructor with an empty owner gives a non-owning pointer, so the stack
        // Recorder is never deleted by the chain.
        chain->start(std::shared_ptr<Chain::Client>(std::shared_ptr<void>(), &recorder));
        // Advances in 50 ms steps up to the switch, waiting after each until every reply but the
        // held one has come in.
        for (int at = 0; at < switchAt; at += 50) {
            Scheduler::shared().advance(50);
            // Every reply in, but the one held back.
            QTRY_COMPARE(openRequests(), hold.holding() ? 1 : 0);
        }
        // The held reply must still be pending at the switch when a page was held.
        QCOMPARE(hold.holding(), !held.isEmpty());
        // manage() performs the switch to B and reports success.
        QVERIFY(RelayRouter::manage());
        // The held reply arrives only after the switch, to a run that must already have given up.
        hold.release();
        // Gives any remaining steps time to fall due, so a run that failed to stop would send
        // more.
        advanceWithReplies(9000);

        QCOMPARE(recorder.ended, 1);
        QVERIFY(!chain->isRunning());
        QCOMPARE(chain->healthFraction(), score);
        QCOMPARE(chain->rowCount(), 4);
        QList<int> rows = recorder.finishedRows;
        std::sort(rows.begin(), rows.end());
        // Each of the six rows finishes exactly once, whether answered or failed by the switch.
        QCOMPARE(rows, (QList<int> { 0, 1, 2, 3, 4, 5 }));
        QCOMPARE(linesOf(chain->row(Chain::WifiPwdRow)), wifiPwdLines);
        QCOMPARE(linesOf(chain->row(Chain::WanRow)), wanFailed ? QStringList { "检测失败" } : QStringList());
        QCOMPARE(chain->row(Chain::WanRow).type, wanFailed ? 0 : 5);
        QCOMPARE(chain->row(Chain::FirmwareRow).type, 0);
        QStringList pages;
        for (const EmulatorServer::Request& request : server.requestLog())
            pages << request.path.section('/', -1);
        // The log holds only what was sent before the switch.
        QCOMPARE(pages, sent);
        QCOMPARE(b.state(), b.initialState());
    }

    // The chain holds its client for the run only, and a second run starts afresh.
    void holdsClientForTheRun()
    {
        // Best answers, so the run ends with a full score.
        best();
        auto recorder = std::make_shared<Recorder>();
        std::weak_ptr<Recorder> weak = recorder;
        auto chain = std::make_shared<Chain>();
        chain->start(recorder);
        // After this the chain's reference alone keeps the Recorder alive.
        recorder.reset();
        // The chain holds the client while it runs.
        QVERIFY(!weak.expired());
        QVERIFY(chain->isRunning());
        advanceWithReplies(9000);
        // Once the run ends the chain has released the client, so the last reference is gone.
        QVERIFY(weak.expired());
        QVERIFY(!chain->isRunning());
        QCOMPARE(chain->healthFraction(), 100);

        Recorder again;
        chain->start(std::shared_ptr<Chain::Client>(std::shared_ptr<void>(), &again));
        // A new start resets the score, the Wi-Fi password lines and the row count before any
        // answer arrives.
        QCOMPARE(chain->healthFraction(), 0);
        QCOMPARE(linesOf(chain->row(Chain::WifiPwdRow)), (QStringList { "待检测", "待检测" }));
        QCOMPARE(chain->rowCount(), 4);
        advanceWithReplies(9000);
        QCOMPARE(again.ended, 1);
        QCOMPARE(chain->healthFraction(), 100);
    }

private:
    // The requests out (a reply may hold another of its own).
    static int openRequests()
    {
        // Counts only the manager's direct QNetworkReply children, the requests still open.
        return int(
            GuardedNetworkAccessManager::shared().findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly).size());
    }
    // Gives every router page its best answer as a fault with no error status. Tests then replace
    // single pages.
    void best()
    {
        EmulatorServer& server = m_fixture->server();
        server.setFault("WIFICheck.asp", { 0, 0, kBestWifiState, false });
        server.setFault("WifiPasswordCheck.asp", { 0, 0, kBestWifiPwd, false });
        server.setFault("RouterPasswordCheck.asp", { 0, 0, kBestRouterPwd, false });
        server.setFault("WanLinkCheck.asp", { 0, 0, kBestWan, false });
        server.setFault("InternetCheck.asp", { 0, 0, kBestInternet, false });
    }
    // Runs one full check with the recorder as non-owning client and returns the chain for
    // inspection.
    std::shared_ptr<Chain> run(Recorder& recorder)
    {
        auto chain = std::make_shared<Chain>();
        // The recorder lives on the test's stack: an empty owner.
        chain->start(std::shared_ptr<Chain::Client>(std::shared_ptr<void>(), &recorder));
        // 9000 ms passes the last scheduled send at 6500 ms with room for replies.
        advanceWithReplies(9000);
        return chain;
    }

    std::unique_ptr<ScreenFixture> m_fixture;
};

// Since the Q_OBJECT class is declared in this .cpp, the generated moc file is included at the
// end.
QTEST_MAIN(TestOneKeyCheckChain)
#include "tst_one_key_check_chain.moc"
