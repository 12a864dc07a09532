/*
 * Runs the network speed-test screen. It holds an orange gauge with a start button, a progress
 * title, a bar with a percentage, and three outlined circles for latency, download and upload. The
 * button checks the network, possibly through an alert, and then startSpeedTest clears the figures
 * and starts the SpeedTestRun. The latency comes from the Notifi_delay notification.
 * phaseDidStart, transferDidProgress, progressDidTick and testDidEnd switch and fill the views.
 * testDidEnd logs success only when all three circles have left their zero texts, and then offers
 * the button as "重新测试".
 */
#include "NetSpeedTestViewController.h"

#include "ProgressView.h"
#include "SpeedView.h"
#include "platform/NotificationCenter.h"
#include "platform/SystemSettings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/NotificationNames.h"
#include "service/records/AppState.h"

#include <QFile>
#include <QLabel>
#include <QPainter>

namespace {

const QString kStartTitle = QStringLiteral("开始测速");
// The button's text doubles as state: it shows whether a test has already run, which selects the
// analytics event names.
const QString kAgainTitle = QStringLiteral("重新测试");
const QString kNoDelay = QStringLiteral("0.0ms");
// The zero texts mark a figure as unmeasured when testDidEnd checks the circles.
const QString kNoRate = QStringLiteral("0.0KB/S");
const QColor kOrange(255, 138, 1);
const QColor kRing(224, 224, 224);
// The bundled archive the upload sends.
const QString kArchive = QStringLiteral(":/diagnostics/uploadData.zip");

// Centred plain text, with the frame given in the parent's coordinates.
QLabel* makeLabel(QWidget* parent, const QString& name, int fontSize, const QColor& color, const QRectF& frame)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(SystemFont::ofSize(fontSize));
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    ViewFrame::setFrame(label, frame);
    return label;
}

// A transparent view that draws a 1-point outline with round corners over what lies below: the
// circles (a radius of half the width) and the progress bar's frame.
class OutlineView final : public QWidget
{
public:
    OutlineView(const QColor& color, qreal radius, QWidget* parent)
        : QWidget(parent)
        , m_color(color)
        , m_radius(radius)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_color, 1.0));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset keeps the 1-point pen inside the widget. Example: the 5-high bar
        // has an inner height of 4, so the radius becomes min(2, 2) = 2.
        const QRectF inner = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = qMin(m_radius, qMin(inner.width(), inner.height()) / 2);
        painter.drawRoundedRect(inner, radius, radius);
    }

private:
    QColor m_color;
    qreal m_radius;
};

QByteArray bundledArchive()
{
    QFile file(kArchive);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("NetSpeedTestViewController: no %s in the bundle", qPrintable(kArchive));
        // A missing archive leaves the upload data empty, with a warning.
        return {};
    }
    return file.readAll();
}

} // namespace

NetSpeedTestViewController::NetSpeedTestViewController()
    : m_run(std::make_shared<SpeedTestRun>(this, bundledArchive()))
{ }

NetSpeedTestViewController::~NetSpeedTestViewController()
{
    // Removes the Notifi_delay observer added in viewDidLoad.
    NotificationCenter::shared().removeObserver(this);
}

QString NetSpeedTestViewController::bytesToAvaiUnit(qint64 n)
{
    constexpr qint64 kb = 1024;
    constexpr qint64 mb = kb * 1024;
    constexpr qint64 gb = mb * 1024;
    // Negative counts also land here. Example: 1536 gives "1.5KB/S", while 1048575 prints as
    // "1024.0KB/S" because of rounding.
    if (n < kb)
        return QString::asprintf("%lldB/S", static_cast<long long>(n));
    if (n < mb)
        return QString::asprintf("%.1fKB/S", double(n) / double(kb));
    if (n < gb)
        return QString::asprintf("%.2fMB/S", double(n) / double(mb));
    return QString::asprintf("%.3fGB/S", double(n) / double(gb));
}

void NetSpeedTestViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    createNavLeftBtn();
    setTitle(QStringLiteral("网速测试"));
    initUI();
    drawCircle();
    // Every echo reply of the app counts, the home header's too; the observer goes with the screen.
    NotificationCenter::shared().addObserver(NotificationNames::Notifi_delay, this,
                                             [this](const QVariant& object) { pingDelayTime(object); });
}

void NetSpeedTestViewController::initUI()
{
    const QSize screen = Window::screenSize();
    const qreal w = screen.width();
    // Example: on a 568-high screen the gauge is 340 high; on a 667-high screen it is about 399.3.
    const qreal gaugeHeight = screen.height() * 340.0 / 568.0;

    m_speedView = new SpeedView(QRectF(0, -1, w, gaugeHeight), view());
    m_speedView->setObjectName(QStringLiteral("speedView"));
    m_speedView->setBackgroundColor(kOrange);

    const qreal buttonWidth = w * 100.0 / 320.0;
    // Example with W = 320: the button is 100 wide at x 110, 90 above the gauge's bottom edge, at
    // y 250.
    const QRectF buttonFrame((w - buttonWidth) / 2, gaugeHeight - 90, buttonWidth, 30);
    m_button = new Button(view());
    m_button->setObjectName(QStringLiteral("button"));
    ViewFrame::setFrame(m_button, buttonFrame);
    m_button->setCornerRadius(15);
    m_button->setBorderWidth(1);
    m_button->setBorderColor(QColor(255, 255, 255, 102));
    m_button->setTitleColor(Qt::white);
    m_button->setFont(SystemFont::ofSize(12));
    m_button->setText(kStartTitle);
    connect(m_button, &Button::clicked, this, &NetSpeedTestViewController::testNetSpeed);

    m_speed = makeLabel(view(), QStringLiteral("speed"), 14, Qt::white,
                        QRectF(buttonFrame.x(), buttonFrame.y() - 15, buttonWidth, 20));
    m_speed->hide();

    // The bar lies directly under the button's bottom edge.
    const QRectF barFrame(buttonFrame.x(), buttonFrame.y() + 30, buttonWidth, 5);
    m_progressView2 = new ProgressView(barFrame, view());
    m_progressView2->setObjectName(QStringLiteral("progressView2"));
    // A child of the bar, so its white outline is drawn over the bar's fill.
    auto* barOutline = new OutlineView(Qt::white, 2, m_progressView2);
    barOutline->setGeometry(m_progressView2->rect());
    m_progressView2->hide();

    m_uploadProgress = makeLabel(view(), QStringLiteral("uploadProgress"), 12, Qt::white,
                                 QRectF(barFrame.x(), barFrame.y() + 10, buttonWidth, 20));
    m_uploadProgress->hide();

    m_progressTitle = makeLabel(view(), QStringLiteral("progressTitle"), 12, Qt::white,
                                QRectF((w - 200) / 2, buttonFrame.y(), 200, 30));
    m_progressTitle->hide();
}

void NetSpeedTestViewController::drawCircle()
{
    const QSize screen = Window::screenSize();
    // Three circles with a 10 margin on each side and 15 between them: 10 + 3d + 30 = W − 10.
    // Example: W = 320 gives d = 90 at x 10, 115 and 220.
    const qreal d = (screen.width() - 50) / 3.0;
    // The circles start 40 below the gauge's bottom edge: 379 on a 568-high screen.
    const qreal top = -1 + screen.height() * 340.0 / 568.0 + 40;
    struct Circle
    {
        const char* name;
        QString value;
        QColor color;
        QString caption;
        QLabel** label;
    };
    const Circle circles[] = {
        { "delaySpeed", QStringLiteral("0ms"), kRing, QStringLiteral("网络延时"), &m_delaySpeed },
        { "downSpeed", kNoRate, QColor(57, 119, 196), QStringLiteral("下载速度"), &m_downSpeed },
        { "uploadSpeed", kNoRate, QColor(100, 201, 163), QStringLiteral("上传速度"), &m_uploadSpeed },
    };
    qreal x = 10;
    for (const Circle& circle : circles) {
        auto* ring = new OutlineView(kRing, d / 2, view());
        ViewFrame::setFrame(ring, QRectF(x, top, d, d));
        *circle.label
            = makeLabel(ring, QLatin1String(circle.name), 15, circle.color, QRectF(5, (d - 20) / 2, d - 10, 20));
        (*circle.label)->setText(circle.value);
        // The caption covers the bottom 15 of the circle; its white fill hides the outline under
        // the text.
        QLabel* caption = makeLabel(view(), QLatin1String(circle.name) + QStringLiteral("Caption"), 14,
                                    QColor(94, 94, 94), QRectF(x + 15, top + d - 15, d - 30, 15));
        caption->setAutoFillBackground(true);
        QPalette palette = caption->palette();
        palette.setColor(QPalette::Window, Qt::white);
        caption->setPalette(palette);
        caption->setText(circle.caption);
        x += d + 15;
    }
}

void NetSpeedTestViewController::testNetSpeed()
{
    const RouterStatusModel& status = AppState::shared().routerStatus;
    if (status.isWifiEnvironment) {
        // The event name follows the button's text, so a second run logs the "AGAIN" event.
        UsageAnalyticsClient::event(m_button->text() == kAgainTitle ? QStringLiteral("SPEED_TEST_AGAIN")
                                                                    : QStringLiteral("SPEED_TEST_START"));
        startSpeedTest();
        return;
    }
    const bool mobile = status.isMonetEnvironment;
    auto* alert
        = new AlertView(QStringLiteral("提示"),
                        mobile ? QStringLiteral("当前非Wi-Fi环境，移动网络下会产生额外流量，是否继续？")
                               : QStringLiteral("无法连接网络，请检查网络"),
                        this, QStringLiteral("取消"), { mobile ? QStringLiteral("确定") : QStringLiteral("设置网络") });
    // The tag tells alertView which question was answered.
    alert->setTag(mobile ? MobileAlertTag : NoNetworkAlertTag);
    alert->show();
}

void NetSpeedTestViewController::alertView(AlertView* alertView, int buttonIndex)
{
    // Only index 1 acts; the mobile-data path starts the test without logging a start event.
    if (buttonIndex != 1)
        return;
    if (alertView->tag() == MobileAlertTag)
        startSpeedTest();
    else if (alertView->tag() == NoNetworkAlertTag)
        SystemSettings::openWifiSettings(); // the phone's "prefs:root=WIFI"
}

void NetSpeedTestViewController::startSpeedTest()
{
    // A second "确定" on mobile data, answered while the test runs, starts nothing and clears nothing.
    if (m_run->isRunning())
        return;
    // Resetting to the zero texts lets testDidEnd tell which figures this run measured.
    m_delaySpeed->setText(kNoDelay);
    m_downSpeed->setText(kNoRate);
    m_uploadSpeed->setText(kNoRate);
    m_speed->setText(kNoRate);
    // Hidden for the whole run; testDidEnd shows it again.
    m_button->hide();
    const QRectF buttonFrame = ViewFrame::frame(m_button);
    ViewFrame::setFrame(m_progressTitle,
                        QRectF(buttonFrame.center().x() - 100, buttonFrame.center().y() - 15, 200, 30));
    m_progressTitle->setAlignment(Qt::AlignCenter);
    m_progressTitle->setText(QStringLiteral("正在测试网络延迟"));
    m_progressTitle->show();
    m_run->start(sharedFromThis());
}

void NetSpeedTestViewController::pingDelayTime(const QVariant& object)
{
    // A payload without a numeric "time" shows "0.0ms", which equals the zero text and so counts
    // as unmeasured.
    const double time = object.toMap().value(QStringLiteral("time")).toDouble();
    m_delaySpeed->setText(QString::asprintf("%.1fms", time));
}

void NetSpeedTestViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // Only the run's timers stop; the notification observer stays until the screen is destroyed.
    m_run->stopTimers();
}

void NetSpeedTestViewController::pingResult(bool)
{
    // The latency comes from "Notifi_delay"; whether the host answered is not shown.
}

void NetSpeedTestViewController::phaseDidStart(SpeedTestRun::Phase phase)
{
    if (phase == SpeedTestRun::Phase::Download) {
        m_progressView2->show();
        m_uploadProgress->show();
        m_speed->show();
        m_progressTitle->setText(QStringLiteral("正在测试下载速度"));
        return;
    }
    // Every phase other than Download is handled as the start of the upload, with the live speed
    // and the gauge reset.
    dismissProgress();
    m_progressTitle->setText(QStringLiteral("正在测试上传速度"));
    m_speed->setText(kNoRate);
    m_speedView->setSpeed(0);
}

void NetSpeedTestViewController::transferDidProgress(SpeedTestRun::Phase phase, const TransferMeter::Figures& figures)
{
    // Example: 2048 bytes per second shows "2.0KB/S" in both the phase's circle and the live
    // label.
    const QString text = bytesToAvaiUnit(figures.bytesPerSecond);
    (phase == SpeedTestRun::Phase::Download ? m_downSpeed : m_uploadSpeed)->setText(text);
    m_speed->setText(text);
    m_speedView->setSpeed(double(figures.kilobytes));
}

void NetSpeedTestViewController::progressDidTick(double progress)
{
    // Example: 0.456 shows "46%"; anything at or above 1 shows "100%".
    m_uploadProgress->setText(progress >= 1 ? QStringLiteral("100%") : QString::asprintf("%.0f%%", progress * 100));
    m_progressView2->setProgress(progress);
    m_progressView2->setLayerColor(Qt::white);
}

void NetSpeedTestViewController::testDidEnd()
{
    dismissProgress();
    m_speedView->setSpeed(0);
    // Success needs all three circles changed from their zero texts since startSpeedTest.
    const bool measured
        = m_delaySpeed->text() != kNoDelay && m_downSpeed->text() != kNoRate && m_uploadSpeed->text() != kNoRate;
    // Read before the button is renamed, so the first run logs events without "AGAIN".
    const bool again = m_button->text() == kAgainTitle;
    if (measured)
        UsageAnalyticsClient::event(again ? QStringLiteral("SPEED_TEST_AGAIN_SUCCESS")
                                          : QStringLiteral("SPEED_TEST_SUCCESS"));
    else
        UsageAnalyticsClient::event(again ? QStringLiteral("SPEED_TEST_AGAIN_FAIL")
                                          : QStringLiteral("SPEED_TEST_FAIL"));
    m_button->setText(kAgainTitle);
    m_button->show();
    m_progressTitle->hide();
    // The bar is emptied so the next run starts from zero.
    m_progressView2->setProgress(0);
    m_progressView2->hide();
    m_uploadProgress->hide();
    m_speed->hide();
}
