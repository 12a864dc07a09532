/*
 * Tests the network speed-test screen against an emulated server and echo host, on a virtual
 * clock. Each test opens the screen through ScreenFixture, taps start, then steps the scheduler
 * with at() or aheadWithoutEvents() and checks labels, views, recorded requests and analytics
 * events. The latency phase lasts until 6 s, the download until 11 s and the upload until 16 s.
 * SpeedTestPages can hold the download so its bytes arrive at a chosen time, and faults or
 * handlers set on the server make transfers fail. LateReadSocket wraps a kernel ICMP socket to
 * check latency from real echoes, a test skipped where no such socket opens.
 */
#include "FakeEchoHost.h"
#include "RequestOutcome.h"
#include "ScreenFixture.h"
#include "app/BaseNavigationController.h"
#include "diagnostics/NetSpeedTestViewController.h"
#include "diagnostics/ProgressView.h"
#include "diagnostics/SpeedView.h"
#include "emulator/SpeedTestPages.h"
#include "platform/IcmpSocket.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/SystemSettings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewFrame.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/NotificationNames.h"
#include "service/net/EchoProbe.h"
#include "service/records/AppState.h"

#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QtTest>

#include <memory>
#include <netinet/in.h>

namespace {

// Released 2 s into the download phase, these 40960 bytes give 20480 B/s, shown as 20.0KB/S.
constexpr qint64 kDownloadSize = 40 * 1024;

QStringList speedTestEvents()
{
    // Only events starting with SPEED_TEST count, so other analytics never disturb the
    // comparisons.
    return UsageAnalyticsClient::events().filter(QRegularExpression(QStringLiteral("^SPEED_TEST")));
}

qint64 archiveSize()
{
    QFile archive(QStringLiteral(":/diagnostics/uploadData.zip"));
    // -1 when the resource does not open; it never equals a real upload size.
    return archive.open(QIODevice::ReadOnly) ? archive.size() : -1;
}

// Why no ICMP socket opens here, or nothing when one does.
std::optional<QString> icmpUnavailable()
{
    // bounded() excludes its upper end, so the identifier is 1..65535. The socket is only probed
    // and is dropped on return.
    const IcmpSocket::Opened opened = IcmpSocket::open(quint16(QRandomGenerator::global()->bounded(1, 65536)));
    if (opened.socket)
        return std::nullopt;
    return QStringLiteral("no ICMP socket opens here: the datagram kind needs this user's group in "
                          "net.ipv4.ping_group_range, the raw kind CAP_NET_RAW");
}

// The kernel's own ICMP socket, whose replies are read a set time of the virtual clock after each
// request went out, as if the echo took that long: the probe's timing is then seen whole.
class LateReadSocket final : public IcmpSocket
{
public:
    LateReadSocket(std::unique_ptr<IcmpSocket> kernel, int lateMs)
        : m_kernel(std::move(kernel))
        , m_lateMs(lateMs)
    {
        // Readiness is forwarded unchanged; only the clock moves, on the first read.
        connect(m_kernel.get(), &IcmpSocket::readyRead, this, &IcmpSocket::readyRead);
    }

    Kind kind() const override { return m_kernel->kind(); }
    Transfer receive(QByteArray& datagram) override
    {
        // The first receive after each send moves the clock by lateMs, so the reply seems to take
        // that long. Further reads of the same echo add nothing. The flag starts true, so a read
        // before any send does not move the clock.
        if (!m_late) {
            m_late = true;
            Scheduler::shared().advance(m_lateMs);
        }
        return m_kernel->receive(datagram);
    }
    void close() override { m_kernel->close(); }

protected:
    Transfer send(const QByteArray& datagram, const sockaddr_in& address) override
    {
        // A new request re-arms the delay for its reply.
        m_late = false;
        // The address is passed as the raw bytes of the sockaddr_in.
        return m_kernel->sendTo(datagram,
                                QByteArray(reinterpret_cast<const char*>(&address), int(sizeof(sockaddr_in))));
    }

private:
    std::unique_ptr<IcmpSocket> m_kernel;
    int m_lateMs;
    bool m_late = true;
};

void postDelay(float milliseconds)
{
    // Posts a latency figure as if the probe had measured it, without any echo going out.
    NotificationCenter::shared().post(NotificationNames::Notifi_delay,
                                      QVariantMap { { QStringLiteral("time"), milliseconds } });
}

} // namespace

// The speed-test screen against the emulator: its start checks, one whole run on the virtual clock,
// the end event, transfer faults, and a screen left mid-test.
class TestNetSpeedTest : public QObject
{
    Q_OBJECT
private:
    NetSpeedTestViewController* open()
    {
        // The test holds the screen through m_screen; aScreenLeftMidTestFinishesItsTest drops this
        // reference to see what else keeps it alive.
        m_screen = std::make_shared<NetSpeedTestViewController>();
        m_fixture->show(m_screen);
        return m_screen.get();
    }
    // Taps the start button; times below count from this tap.
    void tapStart(NetSpeedTestViewController* screen)
    {
        // The time is read before the click, so work the tap schedules counts from m_t0.
        m_t0 = Scheduler::shared().now();
        QTest::mouseClick(screen->button(), Qt::LeftButton);
    }
    // Moves the clock to t milliseconds into the test and lets replies and queued work run.
    void at(qint64 t) { m_fixture->advance(int(m_t0 + t - Scheduler::shared().now())); }
    // Moves the clock without letting anything arrive meanwhile: a transfer the step at hand starts goes
    // out only afterwards, so its bytes arrive at the later time.
    void aheadWithoutEvents(qint64 t) { Scheduler::shared().advance(m_t0 + t - Scheduler::shared().now()); }
    // Runs the rest of the test to its end step.
    void finish()
    {
        // 16 s is the end of the upload phase, where the run ends. Waiting for every request keeps
        // none open into cleanup.
        at(16000);
        QTRY_VERIFY(allRequestsAnswered());
    }
    // A whole test with the download held until 8 s (2 s into its phase). The upload's bytes arrive
    // 1 s into its phase, or, without an upload figure, within the instant the phase began.
    void runTest(NetSpeedTestViewController* screen, bool latency, bool uploadFigure)
    {
        m_pages->hold();
        tapStart(screen);
        if (latency)
            postDelay(12);
        at(8000);
        m_pages->release();
        QTRY_VERIFY(allRequestsAnswered());
        // With a figure, the clock reaches 11 s before the upload goes out and 12 s before it is
        // answered, so it takes 1 s. Otherwise at() lets it go and be answered at 11 s, within the
        // instant, which leaves no upload figure.
        if (uploadFigure) {
            aheadWithoutEvents(11000);
            aheadWithoutEvents(12000);
        } else {
            at(11000);
        }
        QTRY_VERIFY(allRequestsAnswered());
        at(16000);
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        m_echo = std::make_unique<FakeEchoHost>();
        m_pages = std::make_unique<SpeedTestPages>();
        m_pages->setDownloadSize(kDownloadSize);
        m_pages->install(m_fixture->server());
        // Every test starts on Wi-Fi, so tapping start raises no alert unless a row changes this.
        AppState::shared().routerStatus.isWifiEnvironment = true;
        m_wifiSettings = 0;
        // Counts how often the screen opens system settings instead of really opening them.
        SystemSettings::setOpenHook([this] { ++m_wifiSettings; });
    }
    void cleanup()
    {
        m_screen.reset();
        m_echo.reset();
        // Clears the factory set by realEchoesReadTheirRoundTrip, so later tests get sockets from
        // the default again.
        EchoProbe::setSocketFactory({});
        m_fixture.reset();
        m_pages.reset();
    }

    void ratesReadInTheirUnit_data()
    {
        QTest::addColumn<qint64>("bytesPerSecond");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0B/S";
        QTest::newRow("1023") << qint64(1023) << "1023B/S";
        // Up to 1023 bytes read as whole B/S. Kilobytes show one decimal: 600000 / 1024 = 585.94 →
        // 585.9, and 1048575 stays in KB as 1024.0. Megabytes show two decimals and gigabytes
        // three.
        QTest::newRow("1024") << qint64(1024) << "1.0KB/S";
        QTest::newRow("600 000") << qint64(600000) << "585.9KB/S";
        QTest::newRow("1 048 575") << qint64(1048575) << "1024.0KB/S";
        QTest::newRow("1 048 576") << qint64(1048576) << "1.00MB/S";
        QTest::newRow("1 073 741 824") << qint64(1073741824) << "1.000GB/S";
    }
    void ratesReadInTheirUnit()
    {
        QFETCH(qint64, bytesPerSecond);
        QFETCH(QString, text);
        QCOMPARE(NetSpeedTestViewController::bytesToAvaiUnit(bytesPerSecond), text);
    }

    void startDependsOnTheNetwork_data()
    {
        QTest::addColumn<QString>("network"); // "wifi", "mobile" or "none"
        QTest::addColumn<bool>("repeat"); // the button reads "重新测试"
        QTest::addColumn<int>("answer"); // the alert's button, -1 without an alert
        QTest::addColumn<qint64>("tag");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("settingsOpened");
        // These tags identify which alert is up; rows without an alert expect 0.
        const qint64 mobile = NetSpeedTestViewController::MobileAlertTag;
        const qint64 none = NetSpeedTestViewController::NoNetworkAlertTag;
        // Wi-Fi starts at once and logs START, or AGAIN when the button shows the repeat title. A
        // mobile start that goes on logs nothing. A cancel never starts, and settings open only
        // from the no-network alert's second button.
        QTest::newRow("Wi-Fi") << "wifi" << false << -1 << qint64(0) << true << QStringList { "SPEED_TEST_START" } << 0;
        QTest::newRow("Wi-Fi, again") << "wifi" << true << -1 << qint64(0) << true << QStringList { "SPEED_TEST_AGAIN" }
                                      << 0;
        QTest::newRow("mobile, go on") << "mobile" << false << 1 << mobile << true << QStringList {} << 0;
        QTest::newRow("mobile, go on again") << "mobile" << true << 1 << mobile << true << QStringList {} << 0;
        QTest::newRow("mobile, cancel") << "mobile" << false << 0 << mobile << false << QStringList {} << 0;
        QTest::newRow("none, settings") << "none" << false << 1 << none << false << QStringList {} << 1;
        QTest::newRow("none, cancel") << "none" << true << 0 << none << false << QStringList {} << 0;
    }
    void startDependsOnTheNetwork()
    {
        QFETCH(QString, network);
        QFETCH(bool, repeat);
        QFETCH(int, answer);
        QFETCH(qint64, tag);
        QFETCH(bool, starts);
        QFETCH(QStringList, events);
        QFETCH(int, settingsOpened);
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.isWifiEnvironment = network == "wifi";
        status.isMonetEnvironment = network == "mobile";
        NetSpeedTestViewController* screen = open();
        if (repeat)
            screen->button()->setText(QStringLiteral("重新测试"));

        tapStart(screen);
        AlertView* alert = ScreenFixture::topAlert();
        QCOMPARE(alert ? alert->tag() : 0, tag);
        if (alert) {
            QCOMPARE(alert->title(), QString("提示"));
            QCOMPARE(alert->message(),
                     network == "mobile" ? QString("当前非Wi-Fi环境，移动网络下会产生额外流量，是否继续？")
                                         : QString("无法连接网络，请检查网络"));
            QCOMPARE(alert->buttonTitleAtIndex(0), QString("取消"));
            QCOMPARE(alert->buttonTitleAtIndex(1), QString(network == "mobile" ? "确定" : "设置网络"));
            QVERIFY(ScreenFixture::answerAlert(answer));
        }
        // The start button hides exactly when the run starts.
        QCOMPARE(screen->button()->isHidden(), starts);
        QCOMPARE(screen->run()->isRunning(), starts);
        if (starts)
            QCOMPARE(screen->progressTitle()->text(), QString("正在测试网络延迟"));
        QCOMPARE(speedTestEvents(), events);
        QCOMPARE(m_wifiSettings, settingsOpened);
        // Runs that started are taken to their end, so no request is left open.
        if (starts)
            finish();
    }

    // One whole test, second by second: 40 KiB arrive 2 s into the download, the archive 1 s into the
    // upload.
    void oneRun()
    {
        NetSpeedTestViewController* screen = open();
        QCOMPARE(screen->title(), QString("网速测试"));
        QCOMPARE(screen->delaySpeed()->text(), QString("0ms"));
        QCOMPARE(screen->button()->text(), QString("开始测速"));
        m_fixture->saveScreen("NetSpeedTestViewController", "idle");
        m_pages->hold();

        tapStart(screen);
        // A tap resets the figures to one-decimal placeholders, so "0ms" becomes "0.0ms".
        QCOMPARE(screen->delaySpeed()->text(), QString("0.0ms"));
        for (QLabel* rate : { screen->downSpeed(), screen->uploadSpeed(), screen->speed() })
            QCOMPARE(rate->text(), QString("0.0KB/S"));
        QVERIFY(screen->button()->isHidden());
        QVERIFY(screen->progressTitle()->isVisible());
        QCOMPARE(screen->progressTitle()->text(), QString("正在测试网络延迟"));
        QVERIFY(screen->speed()->isHidden());
        QVERIFY(screen->progressView2()->isHidden());

        at(1000);
        // The first echo goes out within the first second.
        QCOMPARE(m_echo->requestCount(), 1);
        postDelay(23);
        QCOMPARE(screen->delaySpeed()->text(), QString("23.0ms"));
        m_fixture->saveScreen("NetSpeedTestViewController", "latency");

        at(6000);
        QCOMPARE(m_echo->requestCount(), 5); // the sixth tick falls with the phase's end
        // The latency timer is gone once the download phase begins.
        QVERIFY(!screen->run()->timer());
        QCOMPARE(screen->progressTitle()->text(), QString("正在测试下载速度"));
        QVERIFY(screen->progressView2()->isVisible());
        QVERIFY(screen->uploadProgress()->isVisible());
        QVERIFY(screen->speed()->isVisible());

        at(8000);
        m_pages->release();
        QTRY_COMPARE(screen->downSpeed()->text(), QString("20.0KB/S"));
        QTRY_VERIFY(allRequestsAnswered());
        QCOMPARE(screen->speed()->text(), QString("20.0KB/S"));
        QCOMPARE(screen->speedView()->speed(), 40.0);
        // The progress moves 20% per second from the 6 s start of the download: 8 s is 40% and 10
        // s is 80%.
        QCOMPARE(screen->uploadProgress()->text(), QString("40%"));
        m_fixture->saveScreen("NetSpeedTestViewController", "download");

        at(10000);
        QCOMPARE(screen->uploadProgress()->text(), QString("80%"));
        QCOMPARE(screen->progressView2()->progress(), 0.8);
        // The 11 s tick comes after the upload's start: it is the upload's first.
        aheadWithoutEvents(11000);
        QCOMPARE(screen->progressTitle()->text(), QString("正在测试上传速度"));
        QCOMPARE(screen->speed()->text(), QString("0.0KB/S"));
        QCOMPARE(screen->speedView()->speed(), 0.0);
        // The 11 s tick counts for the upload, so the percentage restarts at 20% while the
        // download figure stays.
        QCOMPARE(screen->uploadProgress()->text(), QString("20%"));
        QCOMPARE(screen->downSpeed()->text(), QString("20.0KB/S"));

        aheadWithoutEvents(12000);
        // The archive arrives 1 s into the upload phase, so its size over one second becomes the
        // upload rate.
        QTRY_VERIFY(allRequestsAnswered());
        // Qt's last report of a finished upload (0 bytes) changes nothing.
        QCOMPARE(screen->uploadSpeed()->text(), QString("2.00MB/S"));
        QCOMPARE(screen->speed()->text(), QString("2.00MB/S"));
        QCOMPARE(screen->speedView()->speed(), 2048.0);
        // The upload is a single multipart POST whose one part, "file", carries the bundled
        // archive byte for byte.
        const auto posts = m_fixture->server().requestsFor(SpeedTestPages::UploadPath);
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts[0].method, QString("POST"));
        QCOMPARE(posts[0].parts.size(), 1);
        QCOMPARE(posts[0].parts[0].name, QString("file"));
        QCOMPARE(posts[0].parts[0].fileName, QString("uploadData.zip"));
        QCOMPARE(posts[0].parts[0].bytes, archiveSize());

        at(15000);
        // At 100% the progress layer spans the bar's creation width.
        QCOMPARE(screen->uploadProgress()->text(), QString("100%"));
        QCOMPARE(ViewFrame::frame(screen->progressView2()->progressLayer()).width(),
                 screen->progressView2()->currentViewWidth());

        at(16000);
        // At the end the button shows the repeat title and progress is hidden and reset. The three
        // measured figures stay on screen.
        QCOMPARE(screen->button()->text(), QString("重新测试"));
        QVERIFY(screen->button()->isVisible());
        QVERIFY(screen->progressTitle()->isHidden());
        QVERIFY(screen->progressView2()->isHidden());
        QCOMPARE(screen->progressView2()->progress(), 0.0);
        QVERIFY(screen->uploadProgress()->isHidden());
        QVERIFY(screen->speed()->isHidden());
        QCOMPARE(screen->speedView()->speed(), 0.0);
        QVERIFY(!screen->run()->timer());
        QVERIFY(!screen->run()->progressVeiwTimer());
        QVERIFY(!screen->run()->isRunning());
        QCOMPARE(screen->delaySpeed()->text(), QString("23.0ms"));
        QCOMPARE(screen->downSpeed()->text(), QString("20.0KB/S"));
        QCOMPARE(screen->uploadSpeed()->text(), QString("2.00MB/S"));
        QCOMPARE(speedTestEvents(), QStringList({ "SPEED_TEST_START", "SPEED_TEST_SUCCESS" }));
        m_fixture->saveScreen("NetSpeedTestViewController", "done");
    }

    // The end event says whether each figure moved off its placeholder; a repeat is named by the
    // button's title before the end changes it.
    void endEventTellsWhatWasMeasured_data()
    {
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<QString>("missing"); // "", "latency", "download" or "upload"
        QTest::addColumn<QString>("event");
        for (bool repeat : { false, true }) {
            const QString prefix = repeat ? "SPEED_TEST_AGAIN_" : "SPEED_TEST_";
            const char* run = repeat ? "repeat" : "first";
            QTest::addRow("%s, all measured", run) << repeat << "" << prefix + "SUCCESS";
            for (const char* missing : { "latency", "download", "upload" })
                QTest::addRow("%s, no %s", run, missing) << repeat << missing << prefix + "FAIL";
        }
    }
    void endEventTellsWhatWasMeasured()
    {
        QFETCH(bool, repeat);
        QFETCH(QString, missing);
        QFETCH(QString, event);
        NetSpeedTestViewController* screen = open();
        // A first complete run changes the button to the repeat title, so the second run reports
        // AGAIN.
        if (repeat)
            runTest(screen, true, true);
        // A 500 on the download leaves its figure at the placeholder.
        if (missing == "download")
            m_fixture->server().setFault(SpeedTestPages::DownloadPath, { 0, 500, QByteArray("busy"), false });
        // Latency is missing when no delay is posted, and the upload when its bytes arrive within
        // the instant.
        runTest(screen, missing != "latency", missing != "upload");
        QCOMPARE(screen->delaySpeed()->text() == "0.0ms", missing == "latency");
        QCOMPARE(screen->downSpeed()->text() == "0.0KB/S", missing == "download");
        QCOMPARE(screen->uploadSpeed()->text() == "0.0KB/S", missing == "upload");
        // Each run uploads once, even after a failed download.
        QCOMPARE(m_fixture->server().requestsFor(SpeedTestPages::UploadPath).size(), repeat ? 2 : 1);
        QCOMPARE(speedTestEvents().last(), event);
        // Each run adds two events, one at its start and one at its end.
        QCOMPARE(speedTestEvents().size(), repeat ? 4 : 2);
    }

    // A failed download shows nothing and keeps its phase: the last rate (or the placeholder) stays and
    // the upload begins at 11 s.
    void downloadFaultsKeepThePhase_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("rate");
        // A 500 or a redirect gives no rate. Hanging up after 10240 bytes at 2 s gives 5120 B/s,
        // or 5.0KB/S.
        QTest::newRow("server error") << "500"
                                      << "0.0KB/S";
        QTest::newRow("hang-up after 10 KiB") << "hang-up"
                                              << "5.0KB/S";
        QTest::newRow("redirect off loopback") << "redirect"
                                               << "0.0KB/S";
    }
    void downloadFaultsKeepThePhase()
    {
        QFETCH(QString, fault);
        QFETCH(QString, rate);
        EmulatorServer& server = m_fixture->server();
        if (fault == "500") {
            server.setFault(SpeedTestPages::DownloadPath, { 0, 500, QByteArray("internal error"), false });
        } else if (fault == "hang-up") {
            m_pages->setHangUpAfter(10 * 1024);
        } else {
            server.setHandler(SpeedTestPages::DownloadPath, [](const EmulatorServer::Request&) {
                EmulatorServer::Reply reply { 302, QByteArray("moved"), "text/html" };
                // The redirect points off the loopback server, so the download path sees no second
                // request.
                reply.headers.append(qMakePair(QByteArray("Location"), QByteArray("http://192.0.2.1/speedtest.bin")));
                return reply;
            });
        }
        m_pages->hold();
        NetSpeedTestViewController* screen = open();
        tapStart(screen);
        at(8000);
        m_pages->release();
        QTRY_VERIFY(allRequestsAnswered());
        // One millisecond before the phase ends: no HUD status and no alert report the fault, and
        // the title still shows the download.
        at(10999);
        QCOMPARE(screen->downSpeed()->text(), rate);
        QCOMPARE(screen->speed()->text(), rate);
        QCOMPARE(screen->progressTitle()->text(), QString("正在测试下载速度"));
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        QVERIFY(!ScreenFixture::topAlert());
        QCOMPARE(server.requestsFor(SpeedTestPages::DownloadPath).size(), 1);
        // The upload still begins on time at 11 s.
        at(11000);
        QCOMPARE(screen->progressTitle()->text(), QString("正在测试上传速度"));
        QCOMPARE(screen->downSpeed()->text(), rate);
        finish();
    }

    // Real echoes, answered by the kernel, read their round trip on the clock from the latest send:
    // one read within the millisecond reads as no latency at all, one read 7 ms later as 7 ms.
    void realEchoesReadTheirRoundTrip_data()
    {
        QTest::addColumn<int>("lateMs");
        QTest::addColumn<QString>("latency");
        QTest::newRow("within the millisecond") << 0 << "0.0ms";
        QTest::newRow("7 ms") << 7 << "7.0ms";
    }
    void realEchoesReadTheirRoundTrip()
    {
        QFETCH(int, lateMs);
        QFETCH(QString, latency);
        if (const auto reason = icmpUnavailable())
            QSKIP(qPrintable(*reason));
        // Without the fake echo host, the probe uses sockets from the factory below.
        m_echo.reset();
        EchoProbe::setSocketFactory([lateMs](quint16 identifier) {
            IcmpSocket::Opened opened = IcmpSocket::open(identifier);
            if (opened.socket)
                opened.socket = std::make_unique<LateReadSocket>(std::move(opened.socket), lateMs);
            return opened;
        });
        QList<QVariant> posts;
        QObject observer;
        NotificationCenter::shared().addObserver(NotificationNames::Notifi_delay, &observer,
                                                 [&posts](const QVariant& object) { posts << object; });
        NetSpeedTestViewController* screen = open();
        tapStart(screen);
        // Second by second, so that each echo is out alone.
        for (int second = 1; second <= 3; ++second) {
            at(second * 1000);
            QTRY_COMPARE(posts.size(), second);
            // The posted delay is exactly the clock's advance, as a float: 0 or 7.
            QCOMPARE(posts.last().toMap().value(EchoProbe::DelayTimeKey), QVariant(float(lateMs)));
            QCOMPARE(screen->delaySpeed()->text(), latency);
        }
        finish();
        // A latency of 0 reads as the "0.0ms" placeholder, so the run counts as not measured and
        // ends with FAIL.
        if (lateMs == 0)
            QCOMPARE(speedTestEvents().last(), QString("SPEED_TEST_FAIL"));
    }

    // A screen popped mid-test sees its test to the end, events included, and is freed afterwards.
    void aScreenLeftMidTestFinishesItsTest()
    {
        NetSpeedTestViewController* screen = open();
        SpeedTestRun* run = screen->run();
        tapStart(screen);
        at(8000);
        // At 8 s, in the download phase, the progress timer is running.
        QVERIFY(run->progressVeiwTimer());
        const std::weak_ptr<NetSpeedTestViewController> weak = m_screen;
        // Dropping the test's reference and popping the screen leaves it alive, so the run still
        // holds it.
        m_screen.reset();
        m_fixture->nav()->popViewControllerAnimated(false);
        QCoreApplication::processEvents();
        QVERIFY(!weak.expired());
        // Leaving the screen stops both timers while the test goes on.
        QVERIFY(!run->timer());
        QVERIFY(!run->progressVeiwTimer());

        at(11000);
        // The upload still goes out at 11 s, and the progress timer is not restarted.
        QTRY_COMPARE(m_fixture->server().requestsFor(SpeedTestPages::UploadPath).size(), 1);
        QVERIFY(!run->progressVeiwTimer());
        QVERIFY(!weak.expired());
        at(16000);
        QTRY_VERIFY(allRequestsAnswered());
        QCOMPARE(speedTestEvents().size(), 2);
        QVERIFY(speedTestEvents().last().startsWith("SPEED_TEST_"));
        // Once the run has ended and logged its two events, nothing holds the screen and it is
        // freed.
        QTRY_VERIFY(weak.expired());
    }

private:
    std::unique_ptr<ScreenFixture> m_fixture;
    std::unique_ptr<FakeEchoHost> m_echo;
    std::unique_ptr<SpeedTestPages> m_pages;
    std::shared_ptr<NetSpeedTestViewController> m_screen;
    int m_wifiSettings = 0;
    // The clock time of the last start tap; every offset given to at() and aheadWithoutEvents()
    // counts from it.
    qint64 m_t0 = 0;
};

QTEST_MAIN(TestNetSpeedTest)
#include "tst_net_speed_test.moc"
