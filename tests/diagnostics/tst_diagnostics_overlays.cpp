#include "CannedReplies.h"
#include "FakeEchoHost.h"
#include "HeldReply.h"
#include "RequestOutcome.h"
#include "ScreenFixture.h"
#include "app/BaseNavigationController.h"
#include "app/ScreenFactory.h"
#include "diagnostics/DiagnosticsScreens.h"
#include "diagnostics/NetSpeedTestViewController.h"
#include "diagnostics/OneKeyCheckViewController.h"
#include "emulator/SpeedTestPages.h"
#include "platform/Scheduler.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/SlideTransition.h"
#include "service/records/AppState.h"

#include <QtTest>

namespace {

constexpr qint64 kDownloadSize = 40 * 1024;

// A screen of another feature with a save in progress: its status stays until its answer.
class SavingScreen final : public BaseViewController
{
    Q_OBJECT
};

} // namespace

// The diagnostics screens show no overlay of their own: whatever they do, another screen's overlay
// stays, and neither starts its work twice for one intent.
class TestDiagnosticsOverlays : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_fx = std::make_unique<ScreenFixture>();
        m_echo = std::make_unique<FakeEchoHost>();
        m_pages = std::make_unique<SpeedTestPages>();
        m_pages->setDownloadSize(kDownloadSize);
        m_pages->install(m_fx->server());
        diagnostics::registerScreens();
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.isWifiEnvironment = true;
        status.isMonetEnvironment = false;
    }
    void cleanup()
    {
        m_held.reset();
        m_fx->advance(20000);
        m_fx->settle();
        m_echo.reset();
        m_fx.reset();
        m_pages.reset();
    }

    // The test is left after 2 s for a screen that saves: the test's steps at 11 s and 16 s still
    // run, and the save's "保存中..." stays up through them.
    void aSpeedTestLeftMidwayLeavesAnotherScreensStatus()
    {
        auto test = std::make_shared<NetSpeedTestViewController>();
        m_fx->show(test);
        const qint64 t0 = Scheduler::shared().now();
        QTest::mouseClick(test->button(), Qt::LeftButton);
        m_fx->advance(2000);
        QTest::mouseClick(m_fx->nav()->navigationBar()->findChild<QWidget*>("navLeftButton"), Qt::LeftButton);
        m_fx->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fx->stack(), QStringList { "HomeStandIn" });

        auto saving = std::make_shared<SavingScreen>();
        m_fx->show(saving);
        saving->showProgress(QStringLiteral("保存中..."));
        for (const qint64 t : { 11000, 16000 }) {
            advanceWithReplies(t0 + t - Scheduler::shared().now());
            QTRY_VERIFY(allRequestsAnswered());
            QCOMPARE(m_fx->spinners(), QStringList { "保存中..." });
        }
        QVERIFY(!test->run()->isRunning());
        QCOMPARE(m_fx->server().requestsFor(SpeedTestPages::UploadPath).size(), 1);

        saving->dismissProgress();
        QCOMPARE(ScreenFixture::hudStatus(), QString());
    }

    // A quick second tap on the start button, or a second "确定" on mobile data, starts no second test,
    // and a second "确定" given while the test runs leaves what it has measured.
    void aDoubleStartRunsOneTest_data()
    {
        QTest::addColumn<bool>("wifi");
        QTest::addColumn<int>("secondAfterMs"); // the second "确定" this long after the first
        QTest::newRow("Wi-Fi") << true << 0;
        QTest::newRow("mobile data, confirmed twice") << false << 0;
        QTest::newRow("mobile data, the second during the upload") << false << 13000;
    }
    void aDoubleStartRunsOneTest()
    {
        QFETCH(bool, wifi);
        QFETCH(int, secondAfterMs);
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.isWifiEnvironment = wifi;
        status.isMonetEnvironment = !wifi;
        auto test = std::make_shared<NetSpeedTestViewController>();
        m_fx->show(test);
        const qint64 t0 = Scheduler::shared().now();
        QTest::mouseClick(test->button(), Qt::LeftButton);
        QTest::mouseClick(test->button(), Qt::LeftButton);
        if (ScreenFixture::topAlert())
            QVERIFY(ScreenFixture::answerAlert(1));
        advanceWithReplies(secondAfterMs);
        const QString phase = test->progressTitle()->text();
        const QString downloaded = test->downSpeed()->text();
        while (ScreenFixture::topAlert())
            QVERIFY(ScreenFixture::answerAlert(1));
        QCOMPARE(test->progressTitle()->text(), phase);
        QCOMPARE(test->downSpeed()->text(), downloaded);
        advanceWithReplies(t0 + 16000 - Scheduler::shared().now());
        QTRY_VERIFY(allRequestsAnswered());
        QCOMPARE(m_fx->server().requestsFor(SpeedTestPages::DownloadPath).size(), 1);
        QCOMPARE(m_fx->server().requestsFor(SpeedTestPages::UploadPath).size(), 1);
        QVERIFY(!test->run()->isRunning());
        QCOMPARE(test->button()->text(), QString("重新测试"));
        if (secondAfterMs > 0)
            QCOMPARE(phase, QString("正在测试上传速度"));
    }

    // The check left while a step's reply is out: nothing of it stays, and the late reply shows nothing.
    void aCheckLeftMidRunLeavesNothing()
    {
        m_fx->signInRouter();
        m_held = std::make_unique<HeldReply>();
        m_fx->server().setHandler(
            "WanLinkCheck.asp",
            m_held->firstOf(fixedReply(R"({"retWanLinkCheckinfo":{"ALREADYLOGIN":1,"WanLink":1}})"),
                            fixedReply(R"({"retWanLinkCheckinfo":{"ALREADYLOGIN":1,"WanLink":1}})")));
        auto check = std::make_shared<OneKeyCheckViewController>();
        m_fx->show(check);
        for (int ms = 0; ms < 10000 && !m_held->holding(); ms += 50)
            m_fx->advance(50);
        QVERIFY(m_held->holding());
        QTest::mouseClick(check->titleView()->findChild<QWidget*>("backButton"), Qt::LeftButton);
        m_fx->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fx->stack(), QStringList { "HomeStandIn" });
        QCOMPARE(m_fx->spinners(), QStringList());

        m_held->release();
        advanceWithReplies(14000);
        QCOMPARE(m_fx->spinners(), QStringList());
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        QCOMPARE(m_fx->server().requestsFor("WanLinkCheck.asp").size(), 1);
    }

    void aDoubleTapOnRecheckRunsOnce()
    {
        m_fx->signInRouter();
        auto check = std::make_shared<OneKeyCheckViewController>();
        m_fx->show(check);
        advanceWithReplies(14000);
        QVERIFY(check->reCheckBtn()->isVisible());
        const qsizetype runs = m_fx->server().requestsFor("WanLinkCheck.asp").size();
        QTest::mouseClick(check->reCheckBtn(), Qt::LeftButton);
        QTest::mouseClick(check->reCheckBtn(), Qt::LeftButton);
        advanceWithReplies(14000);
        QCOMPARE(m_fx->server().requestsFor("WanLinkCheck.asp").size(), runs + 1);
        QVERIFY(check->reCheckBtn()->isVisible());
    }

private:
    std::unique_ptr<ScreenFixture> m_fx;
    std::unique_ptr<FakeEchoHost> m_echo;
    std::unique_ptr<SpeedTestPages> m_pages;
    std::unique_ptr<HeldReply> m_held;
};

QTEST_MAIN(TestDiagnosticsOverlays)
#include "tst_diagnostics_overlays.moc"
