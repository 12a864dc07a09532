#include "ScreenFixture.h"

#include "HeldReply.h"
#include "RequestOutcome.h"
#include "app/BaseNavigationController.h"
#include "app/LoadingProgress.h"
#include "emulator/DefaultPages.h"
#include "emulator/EmulatedCloud.h"
#include "emulator/EmulatedRouter.h"
#include "platform/Scheduler.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AttachedProgressHUD.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/Window.h"
#include "service/loaders/RouterNoclipManage.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QtTest>

ScreenFixture::ScreenFixture()
    : m_env(std::make_unique<TestEnvironment>())
{
    m_router = std::make_unique<EmulatedRouter>(EmulatedRouter::demoState());
    m_router->install(m_env->emulator());
    m_window = std::make_unique<Window>();
    m_home = std::make_shared<HomeStandIn>();
    m_nav = std::make_shared<BaseNavigationController>(m_home);
    m_window->setRootViewController(m_nav);
    m_window->makeKeyAndVisible();
}

ScreenFixture::~ScreenFixture()
{
    // Waiting first keeps reply callbacks from reaching screens or emulators that are about to be
    // destroyed. After 15 s it only warns and goes on.
    if (!QTest::qWaitFor(allRequestsAnswered, 15000))
        qWarning("ScreenFixture: requests still open at the end of the test");
    // Each visible alert is dismissed through button 0 without animation.
    for (AlertView* alert : AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(0, false);
    ProgressHUD::dismiss();
    // nav goes before home because it was built holding home. The cloud and router go before the
    // environment whose emulator they were installed on.
    m_nav.reset();
    m_home.reset();
    m_window.reset();
    m_cloud.reset();
    m_router.reset();
    m_env.reset();
}

EmulatedCloud& ScreenFixture::cloud()
{
    if (!m_cloud) {
        m_cloud = std::make_unique<EmulatedCloud>(EmulatedCloud::demoState());
        m_cloud->install(m_env->emulator());
        // The demo routers, this fixture's router among them, are attached once, right after the
        // cloud is installed.
        attachDemoRouters(*m_cloud, *m_router);
    }
    return *m_cloud;
}

void ScreenFixture::signInRouter()
{
    m_router->signIn(QStringLiteral("127.0.0.1"));
}

void ScreenFixture::signInDueAgain(HeldReply& held, const QString& listedAs)
{
    // The router's state is read before it goes down, so the stored admin name and password match
    // what it will expect at the next sign-in.
    const EmulatedRouterState router = m_router->state();
    const QString mac = listedAs.isEmpty() ? router.mac : listedAs;
    RouterStatusModel& status = AppState::shared().routerStatus;
    // The app is made to believe it manages mac and is signed in. The store row under the same mac
    // supplies the credentials for signing in again.
    status.routerMac = mac;
    status.isRouterLogin = true;
    if (!SQliteManage::sharedInstance().inserRouterInfoToSqilte(mac, std::nullopt, router.adminName,
                                                                router.adminPassword))
        qWarning("ScreenFixture: the router's admin password was not stored");
    // The check started while the router is down gets no answer. settle lets the check run to its
    // end before the router comes back.
    m_router->setDown(true);
    RouterNoclipManage::sharedClient().startCheckRouterNoclip();
    settle();
    m_router->setDown(false);
    // The check should have cleared isRouterLogin. If it is still set, the restart was missed and
    // no sign-in will be due.
    if (status.isRouterLogin)
        qWarning("ScreenFixture: the restart went unnoticed");
    // Both arguments are the router's own handler: only the first login.asp request waits on held,
    // and later ones are answered at once.
    m_env->emulator().setHandler(QStringLiteral("login.asp"), held.firstOf(m_router->handler(), m_router->handler()));
}

void ScreenFixture::openStore()
{
    SQliteManage& store = SQliteManage::sharedInstance();
    store.createRouterInfoDB();
    store.createRouterMemberDB();
    store.createRouterBackupDataDB();
}

void ScreenFixture::show(const std::shared_ptr<BaseViewController>& screen)
{
    // One event turn after the push lets the window lay out and run queued work.
    m_nav->pushViewController(screen, false);
    QCoreApplication::processEvents();
}

ViewController* ScreenFixture::top() const
{
    return m_nav->topViewController().get();
}

QStringList ScreenFixture::stack() const
{
    QStringList names;
    for (const auto& controller : m_nav->viewControllers())
        names.append(controller->className());
    return names;
}

namespace {

// Each screen's item keeps its own button: the one the bar shows now, or null.
QAbstractButton* shownBarButton(BaseNavigationController* nav, const QString& name)
{
    for (QAbstractButton* button : nav->navigationBar()->findChildren<QAbstractButton*>(name)) {
        if (button->isVisible())
            return button;
    }
    return nullptr;
}

} // namespace

bool ScreenFixture::tapNavRightButton()
{
    QAbstractButton* button = shownBarButton(m_nav.get(), QStringLiteral("navRightButton"));
    if (!button)
        return false;
    // The click goes straight to the button, and no time passes afterwards.
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

bool ScreenFixture::tapBack()
{
    QAbstractButton* button = shownBarButton(m_nav.get(), QStringLiteral("navLeftButton"));
    if (!button)
        return false;
    // The click is sent to the window at the button's centre, mapped into window coordinates, so a
    // widget covering that spot receives it instead of the button.
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                      button->mapTo(m_window.get(), button->rect().center()));
    // Runs the virtual clock through the slide, so the stack has changed by the time this returns.
    advance(SlideTransition::DurationMs);
    return true;
}

AlertView* ScreenFixture::topAlert()
{
    const QList<AlertView*> alerts = AlertView::visibleAlerts();
    return alerts.isEmpty() ? nullptr : alerts.last();
}

bool ScreenFixture::answerAlert(int index)
{
    AlertView* alert = topAlert();
    // An index the alert has no button for gives null and so false.
    QAbstractButton* button = alert ? alert->button(index) : nullptr;
    if (!button)
        return false;
    // No event turn here: a quick loopback reply could otherwise end the work the answer started
    // before the caller has looked at it.
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

QString ScreenFixture::hudStatus()
{
    const ProgressHUD* hud = ProgressHUD::current();
    return hud ? hud->status() : QString();
}

std::optional<ProgressHUD::Style> ScreenFixture::hudStyle()
{
    const ProgressHUD* hud = ProgressHUD::current();
    return hud ? std::optional(hud->style()) : std::nullopt;
}

QStringList ScreenFixture::spinners() const
{
    QStringList found;
    // The progress overlay counts as a spinner only in its Status style.
    if (const ProgressHUD* hud = ProgressHUD::current(); hud && hud->style() == ProgressHUD::Style::Status)
        found.append(hud->status());
    for (const LoadingProgress* overlay : m_window->findChildren<LoadingProgress*>()) {
        if (overlay->isVisible())
            found.append(overlay->status()->text());
    }
    for (const AttachedProgressHUD* overlay : m_window->findChildren<AttachedProgressHUD*>()) {
        // An attached overlay counts only while HUDForView returns it for the widget it sits on;
        // any other overlay under the same widget is skipped.
        if (AttachedProgressHUD::HUDForView(overlay->parentWidget()) == overlay)
            found.append(overlay->labelText() + overlay->detailsLabelText());
    }
    return found;
}

void ScreenFixture::advance(int ms)
{
    // One jump of the clock, then one event turn; unlike settle, replies requested by the work
    // that ran are not waited for.
    Scheduler::shared().advance(ms);
    QCoreApplication::processEvents();
}

void ScreenFixture::settle()
{
    // Three rounds are run because a reply's callback can send a new request. Each round waits
    // until no reply is open, failing the test after 10 s, then runs one event turn for the work
    // those replies queued.
    for (int round = 0; round < 3; ++round) {
        QTRY_VERIFY_WITH_TIMEOUT(allRequestsAnswered(), 10000);
        QCoreApplication::processEvents();
    }
}

QString ScreenFixture::saveScreen(const QString& screen, const QString& state)
{
    return saveScreenshot(m_window.get(), screen + QLatin1Char('-') + state);
}
