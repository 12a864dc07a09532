#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/AlertViewDelegate.h"
#include "service/loaders/SpeedTestRun.h"

#include <QVariant>

#include <memory>

class Button;
class ProgressView;
class QLabel;
class SpeedView;

// "网速测试": a 16-second test of the phone's Internet connection (SpeedTestRun) in three circles for
// latency, download and upload, with the running phase's rate above a progress bar and a gauge of the
// amount moved. The home opens it by name.
//
// Layout, W × H the screen (proportions of a 320 × 568 design), gauge height G = H × 340/568:
//   speedView        (0, −1, W, G), orange
//   button           W × 100/320 wide, 30 high, centred, top at G − 90; white 12 pt, white border at 40 %
//   speed            the button's width, 20 high, top 15 above the button's; white 14 pt
//   progressView2    the button's width, 5 high, top 30 below the button's; white border
//   uploadProgress   the button's width, 20 high, top 10 below the bar's; white 12 pt
//   progressTitle    200 × 30 on the button's row during a test; white 12 pt
//   circles          diameter d = (W − 50)/3 from x 10, 15 apart, tops 40 below the gauge, grey ring;
//                    each with its value (15 pt) and, on its bottom edge, its caption (14 pt grey on white)
//
// Start: on Wi-Fi at once (event "SPEED_TEST_START", or "SPEED_TEST_AGAIN" once the button says
// "重新测试"); on mobile data after alert 2016062901 ("确定", no start event); without a network alert
// 2016062900 offers the system's Wi-Fi settings ("设置网络"). Every "Notifi_delay" writes the latency,
// whoever's echo it was. At the end the event tells whether every figure moved off its placeholder:
// "SPEED_TEST_SUCCESS" / "SPEED_TEST_FAIL", or "SPEED_TEST_AGAIN_SUCCESS" / "SPEED_TEST_AGAIN_FAIL" for a
// repeat (the title is read before it changes).
//
// A screen left mid-test keeps its test, which holds it: the remaining steps and the end event still
// run, and it is freed once the test and its echo runs (up to 10 s) have let it go.
class NetSpeedTestViewController final : public BaseViewController,
                                         public AlertViewDelegate,
                                         public SpeedTestRun::Client
{
    Q_OBJECT
public:
    static constexpr qint64 MobileAlertTag = 2016062901;
    static constexpr qint64 NoNetworkAlertTag = 2016062900;

    NetSpeedTestViewController();
    ~NetSpeedTestViewController() override;

    // A rate in bytes per second as the circles show it: "1023B/S", "1.0KB/S", "1.00MB/S", "1.000GB/S".
    static QString bytesToAvaiUnit(qint64 bytesPerSecond);

    // The start button's action: the network checks, then the test.
    void testNetSpeed();
    void startSpeedTest();
    // "%.1fms" of the notification's "time".
    void pingDelayTime(const QVariant& object);

    void alertView(AlertView* alertView, int buttonIndex) override;

    Button* button() const { return m_button; }
    QLabel* progressTitle() const { return m_progressTitle; }
    QLabel* delaySpeed() const { return m_delaySpeed; }
    QLabel* downSpeed() const { return m_downSpeed; }
    QLabel* uploadSpeed() const { return m_uploadSpeed; }
    QLabel* speed() const { return m_speed; }
    QLabel* uploadProgress() const { return m_uploadProgress; }
    ProgressView* progressView2() const { return m_progressView2; }
    SpeedView* speedView() const { return m_speedView; }
    SpeedTestRun* run() const { return m_run.get(); }

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void initUI();
    void drawCircle();

    void pingResult(bool reachable) override;
    void phaseDidStart(SpeedTestRun::Phase phase) override;
    void transferDidProgress(SpeedTestRun::Phase phase, const TransferMeter::Figures& figures) override;
    void progressDidTick(double progress) override;
    void testDidEnd() override;

    std::shared_ptr<SpeedTestRun> m_run;
    Button* m_button = nullptr;
    QLabel* m_progressTitle = nullptr;
    QLabel* m_delaySpeed = nullptr;
    QLabel* m_downSpeed = nullptr;
    QLabel* m_uploadSpeed = nullptr;
    QLabel* m_speed = nullptr;
    QLabel* m_uploadProgress = nullptr;
    ProgressView* m_progressView2 = nullptr;
    SpeedView* m_speedView = nullptr;
};
