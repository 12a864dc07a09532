#include "MainTopBkView.h"

#include "MCGIFImageView.h"
#include "app/BaseViewController.h"
#include "platform/NotificationCenter.h"
#include "platform/ResourceOnce.h"
#include "platform/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/Toast.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/NotificationNames.h"
#include "service/net/InternetLinkProbe.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/RouterMac.h"
#include "service/records/router/RetWIFISignalEnhancementModel.h"
#include "service/store/SQliteManage.h"

#include <QFile>

namespace {

// These are the values kept in routerCrossOpen and sent under kModeKey.
const QString kOn = QStringLiteral("ON");
const QString kOff = QStringLiteral("OFF");
const QString kModeKey = QStringLiteral("WIFISignalEnhancement");

constexpr qreal kRefWidth = 320;
constexpr qreal kRefHeight = 568;
constexpr int kToggleFontSize = 14;
constexpr qreal kToggleRadius = 16;
constexpr qreal kToggleHeight = 30;
constexpr qreal kGap = 10;

// The opacity runs from 0 to 1; for example, white(0.4) gives an alpha of about 102 out of 255.
QColor white(qreal opacity)
{
    QColor color(Qt::white);
    color.setAlphaF(float(opacity));
    return color;
}

// The router's answer to a mode change: only result 1 is done; a refusal, a reply without the
// wrapper and a failed request all leave the mode as it was.
bool modeChanged(const QJsonValue& reply)
{
    return RouterReply::outcome<RetWIFISignalEnhancementModel>(
               reply, &RetWIFISignalEnhancementModel::WIFISignalEnhancementResult)
        .accepted();
}

} // namespace

MainTopBkView::MainTopBkView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    VESTARO_INIT_RESOURCE_ONCE(MainTopBkView);
    setGeometry(frame);
    // Without auto-fill the palette's Window colour set below would not be painted behind the
    // children.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, BaseViewController::themeOrange());
    setPalette(colours);

    m_probe = new InternetLinkProbe(this, [this](bool linked) { linkInterNet(linked); });

    // initLinkStatus must run before changeNoclip and gifWifiAnimation, since both read m_router's
    // frame.
    initTopBK();
    initLinkStatus();
    changeNoclip();
    gifWifiAnimation();
}

MainTopBkView::~MainTopBkView() = default;

void MainTopBkView::initTopBK()
{
    const QSize screen = Window::screenSize();
    // The image's height is 100 on a 568-high screen and about 117.4 on a 667-high one; its bottom
    // is pinned to the header's bottom edge.
    const qreal height = screen.height() * 100 / kRefHeight;
    m_topBK = new ImageView(QStringLiteral("mianTopBK"), this);
    m_topBK->setObjectName(QStringLiteral("topBK"));
    ViewFrame::setFrame(m_topBK, QRectF(0, this->height() - height, screen.width(), height));
}

void MainTopBkView::initLinkStatus()
{
    const QSize screen = Window::screenSize();
    const qreal W = screen.width();
    const qreal H = screen.height();
    const qreal h = height();

    const auto place = [this](const QString& picture, const QString& name, const QRectF& frame) {
        auto* view = new ImageView(picture, this);
        view->setObjectName(name);
        ViewFrame::setFrame(view, frame);
        return view;
    };
    const QRectF computer(W * 15 / kRefWidth, h / 2 - 40, W * 60 / kRefWidth, H * 45 / kRefHeight);
    m_computer = place(QStringLiteral("Main_computer"), QStringLiteral("computer"), computer);
    // A height of 2 matches the linked look that showLink applies.
    const QRectF line1(computer.right() + kGap, h / 2 - 10, W * 30 / kRefWidth, 2);
    m_linkLine1 = place(QStringLiteral("line_green"), QStringLiteral("linkLine1"), line1);
    const QRectF router(line1.right() + kGap, computer.top() + kGap, W * 76 / kRefWidth, W * 38 / kRefWidth);
    m_router = place(QStringLiteral("Main_router"), QStringLiteral("router"), router);
    const QRectF line2(router.right() + kGap, line1.top(), line1.width(), 10);
    m_linkLine2 = place(QStringLiteral("fail_line_red"), QStringLiteral("linkLine2"), line2);
    const qreal globe = W * 50 / kRefWidth;
    m_internet = place(QStringLiteral("Main_internet"), QStringLiteral("internet"),
                       QRectF(line2.right() + kGap, computer.top(), globe, globe));
}

void MainTopBkView::changeNoclip()
{
    const qreal H = Window::screenSize().height();
    const QRectF router = ViewFrame::frame(m_router);
    m_noclipBtn = new Button(this);
    m_noclipBtn->setObjectName(QStringLiteral("noclipBtn"));
    // The toggle spans the router's width plus 5 on each side, and sits H * 40 / kRefHeight below
    // it (40 on a 568-high screen).
    ViewFrame::setFrame(
        m_noclipBtn,
        QRectF(router.left() - 5, router.bottom() + H * 40 / kRefHeight, router.width() + 10, kToggleHeight));
    m_noclipBtn->setCornerRadius(kToggleRadius);
    m_noclipBtn->setFont(SystemFont::ofSize(kToggleFontSize));
    // m_isOpen is still false here, so a tap before the first changeStatus asks for ON, even
    // though the button shows the mode-on look.
    m_noclipBtn->setBackgroundColor(openColor());
    m_noclipBtn->setTitleColor(Qt::white);
    m_noclipBtn->setText(QStringLiteral("关闭穿墙"));
    connect(m_noclipBtn, &Button::clicked, this, &MainTopBkView::noclipOnClick);
}

void MainTopBkView::gifWifiAnimation()
{
    const QSize screen = Window::screenSize();
    const QRectF router = ViewFrame::frame(m_router);
    const qreal width = screen.width() * 70 / kRefWidth;
    const qreal height = screen.height() * 40 / kRefHeight;
    m_gifImageView = new MCGIFImageView(this);
    m_gifImageView->setObjectName(QStringLiteral("gifImageView"));
    // The animation is centred over the router, with its bottom edge on the router's top.
    ViewFrame::setFrame(m_gifImageView, QRectF(router.center().x() - width / 2, router.top() - height, width, height));
    QFile file(QStringLiteral(":/images/openCorss.gif"));
    // If the resource cannot be opened, the view gets no data and stays empty, and no error is
    // raised.
    if (file.open(QIODevice::ReadOnly))
        m_gifImageView->setData(file.readAll());
}

void MainTopBkView::changeStatus()
{
    // Probing restarts on every refresh, whether or not the router supports the mode.
    startPing();
    const RouterStatusModel& status = AppState::shared().routerStatus;
    // For a router without support, the toggle hides but the animation still shows, and m_isOpen
    // keeps its value.
    if (status.isSuportCross) {
        m_noclipBtn->setHidden(false);
        // Any value other than "ON", including an empty one, counts as off.
        m_isOpen = status.routerCrossOpen == kOn;
        changeNoclipBtn(m_isOpen);
        gifAnimationShow(m_isOpen);
    } else {
        m_noclipBtn->setHidden(true);
        gifAnimationShow(true);
    }
}

void MainTopBkView::startPing()
{
    m_probe->startPing();
}

void MainTopBkView::ping()
{
    m_probe->ping();
}

void MainTopBkView::pingResult(bool reachable)
{
    m_probe->pingResult(reachable);
}

void MainTopBkView::stopPing()
{
    m_probe->stopPing();
}

bool MainTopBkView::isLinkNetWorkStatus() const
{
    return m_probe->isLinkNetWorkStatus();
}

RepeatingTimer* MainTopBkView::timer() const
{
    return m_probe->timer();
}

namespace {

void showLink(ImageView* line, bool linked)
{
    QRectF frame = ViewFrame::frame(line);
    frame.setHeight(linked ? 2 : 10);
    line->setImageNamed(linked ? QStringLiteral("line_green") : QStringLiteral("fail_line_red"));
    ViewFrame::setFrame(line, frame);
}

} // namespace

void MainTopBkView::linkInterNet(bool linked)
{
    // A late echo reply says nothing of a router that has stopped answering.
    showLink(m_linkLine2, linked && m_routerLinked);
}

void MainTopBkView::linkRouter(bool linked)
{
    // Repeated reports of the same state return here, so they neither restart nor stop the probe.
    if (linked == m_routerLinked)
        return;
    m_routerLinked = linked;
    showLink(m_linkLine1, linked);
    if (linked) {
        startPing();
        return;
    }
    stopPing();
    linkInterNet(false);
}

void MainTopBkView::noclipOnClick()
{
    RouterStatusModel& status = AppState::shared().routerStatus;
    // With no stored entry for the router's mac (an absent mac is looked up as an empty string)
    // and no login, only the login view is asked for and nothing is sent.
    if (!SQliteManage::sharedInstance().isExistByRouterMac(status.routerMac.value_or(QString()))
        && !status.isRouterLogin) {
        NotificationCenter::shared().post(NotificationNames::Notifi_IsLoginView);
        return;
    }
    // The request always asks for the mode opposite to the one shown.
    const QString wanted = m_isOpen ? kOff : kOn;
    UsageAnalyticsClient::event(m_isOpen ? QStringLiteral("SIGNAL_ENHANCE_CLOSE")
                                         : QStringLiteral("SIGNAL_ENHANCE_OPEN"));
    // This disables the button so that only one request is out at a time; every path in
    // toggleAnswered enables it again.
    sendingLook();
    const QPointer<MainTopBkView> self(this);
    // The mac is captured when the request is sent, so the answer can be matched to the router it
    // was asked of.
    const std::optional<QString> mac = status.routerMac;
    NetWorkManage::sharedClient().RouterWIFIStrengthenGetHttpWithParams(
        QueryParams { { kModeKey, wanted } },
        [self, mac](const QJsonValue& reply) {
            if (self)
                self->toggleAnswered(modeChanged(reply), mac);
        },
        [self, mac](const std::optional<HttpTool::Error>&) {
            if (self)
                self->toggleAnswered(false, mac);
        });
}

void MainTopBkView::toggleAnswered(bool done, const std::optional<QString>& mac)
{
    if (!RouterMac::same(AppState::shared().routerStatus.routerMac, mac)) {
        // About a router no longer managed: the toggle shows the one now managed, and takes taps again.
        changeNoclipBtn(m_isOpen);
        m_noclipBtn->setEnabled(true);
        return;
    }
    if (!done) {
        // On failure the settled look is redrawn for the unchanged m_isOpen.
        changeNoclipBtn(m_isOpen);
        m_noclipBtn->setEnabled(true);
        UsageAnalyticsClient::event(m_isOpen ? QStringLiteral("SIGNAL_ENHANCE_CLOSE_FAIL")
                                             : QStringLiteral("SIGNAL_ENHANCE_OPEN_FAIL"));
        return;
    }
    // The event names describe the mode before the change, so they must be read before m_isOpen
    // flips below.
    UsageAnalyticsClient::event(m_isOpen ? QStringLiteral("SIGNAL_ENHANCE_CLOSE_SUCCESS")
                                         : QStringLiteral("SIGNAL_ENHANCE_OPEN_SUCCESS"));
    m_isOpen = !m_isOpen;
    // Writing the new mode into the shared state means the next changeStatus shows it instead of
    // the old one.
    AppState::shared().routerStatus.routerCrossOpen = m_isOpen ? kOn : kOff;
    changeNoclipBtn(m_isOpen);
    m_noclipBtn->setEnabled(true);
    gifAnimationShow(m_isOpen);
}

void MainTopBkView::sendingLook()
{
    // The in-progress look dims the border and title but keeps the background, and the disabled
    // button cannot be tapped again.
    m_noclipBtn->setBorderWidth(1);
    m_noclipBtn->setBorderColor(white(0.2));
    m_noclipBtn->setTitleColor(white(0.5));
    m_noclipBtn->setText(m_isOpen ? QStringLiteral("关闭中") : QStringLiteral("开启中"));
    m_noclipBtn->setEnabled(false);
}

void MainTopBkView::changeNoclipBtn(bool on)
{
    m_noclipBtn->setBorderWidth(1);
    m_noclipBtn->setBorderColor(white(0.4));
    m_noclipBtn->setTitleColor(Qt::white);
    // The background follows m_isOpen while the text follows on; every call in this file passes
    // m_isOpen, so the two agree.
    m_noclipBtn->setBackgroundColor(m_isOpen ? openColor() : closeColor());
    m_noclipBtn->setText(on ? QStringLiteral("关闭穿墙") : QStringLiteral("开启穿墙"));
}

void MainTopBkView::gifAnimationShow(bool show)
{
    m_gifImageView->setHidden(!show);
}

void MainTopBkView::healthChangeStatus()
{
    const RouterStatusModel& status = AppState::shared().routerStatus;
    // This is the same handling as changeStatus for a router without support.
    if (!status.isSuportCross) {
        m_noclipBtn->setHidden(true);
        gifAnimationShow(true);
        return;
    }
    // The switch has already written the wanted mode; the mode before the change is the other one.
    m_isOpen = status.routerCrossOpen != kOn;
    // Any value other than "ON" is sent as "OFF". For example, "ON" here gives m_isOpen false and
    // sends ON.
    const QString wanted = status.routerCrossOpen == kOn ? kOn : kOff;
    UsageAnalyticsClient::event(m_isOpen ? QStringLiteral("HEALTH_TURN_ON") : QStringLiteral("HEALTH_TURN_OFF"));
    const QPointer<MainTopBkView> self(this);
    const std::optional<QString> mac = status.routerMac;
    // Unlike the toggle, nothing is disabled or dimmed while this request is out.
    NetWorkManage::sharedClient().RouterWIFIStrengthenGetHttpWithParams(
        QueryParams { { kModeKey, wanted } },
        [self, mac](const QJsonValue& reply) {
            if (self)
                self->healthAnswered(modeChanged(reply), mac);
        },
        [self, mac](const std::optional<HttpTool::Error>&) {
            if (self)
                self->healthAnswered(false, mac);
        });
}

void MainTopBkView::healthAnswered(bool done, const std::optional<QString>& mac)
{
    RouterStatusModel& status = AppState::shared().routerStatus;
    // About a router no longer managed: nothing of the one now managed changes, and nobody is told.
    if (!RouterMac::same(status.routerMac, mac))
        return;
    if (!done) {
        UsageAnalyticsClient::event(m_isOpen ? QStringLiteral("HEALTH_TURN_ON_FAIL")
                                             : QStringLiteral("HEALTH_TURN_OFF_FAIL"));
        // The router kept its mode: so does the app, rather than show the one the switch wanted.
        status.routerCrossOpen = m_isOpen ? kOn : kOff;
        ProgressHUD::showErrorWithStatus(QStringLiteral("设置失败"));
        postHealthResult(false);
        return;
    }
    // m_isOpen false means enhancement is being turned on, so energy saving is turning off; only
    // that case gets the toast.
    if (m_isOpen) {
        UsageAnalyticsClient::event(QStringLiteral("HEALTH_TURN_ON_SUCCESS"));
    } else {
        UsageAnalyticsClient::event(QStringLiteral("HEALTH_TURN_OFF_SUCCESS"));
        Toast::makeToast(QStringLiteral("节能模式已关闭"), ToastMs);
    }
    m_isOpen = !m_isOpen;
    status.routerCrossOpen = m_isOpen ? kOn : kOff;
    changeNoclipBtn(m_isOpen);
    gifAnimationShow(m_isOpen);
    postHealthResult(true);
}

void MainTopBkView::postHealthResult(bool accepted)
{
    // m_isOpen is the signal enhancement now in force: energy saving was asked for when it is off after
    // an accepted change, and when it was on before a refused one.
    const bool energyOn = accepted ? !m_isOpen : m_isOpen;
    NotificationCenter::shared().post(
        NotificationNames::Notifi_HealthChangeResult,
        QVariantMap { { QStringLiteral("energyOn"), energyOn }, { QStringLiteral("accepted"), accepted } });
}
