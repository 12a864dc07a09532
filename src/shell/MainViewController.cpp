#include "MainViewController.h"

#include "AppDelegate.h"
#include "app/LoadingView.h"
#include "platform/NotificationCenter.h"
#include "platform/ResourceOnce.h"
#include "platform/Scheduler.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "service/NotificationNames.h"
#include "service/loaders/RemoteRouterManage.h"
#include "service/loaders/RouterAdvanceLoadManage.h"
#include "service/loaders/RouterInfoManage.h"
#include "service/loaders/RouterNoclipManage.h"
#include "service/loaders/RouterWirelessManage.h"
#include "service/net/RouterSession.h"
#include "service/records/AppState.h"
#include "service/records/RouterMac.h"
#include "service/store/SQliteManage.h"

#include <QEvent>

#include <algorithm>

MainViewController::MainViewController()
{
    VESTARO_INIT_RESOURCE_ONCE(MainViewController);
}

MainViewController::~MainViewController() = default;

template<class T> std::shared_ptr<T> MainViewController::asClient()
{
    const auto self = std::static_pointer_cast<MainViewController>(sharedFromThis());
    return self ? std::shared_ptr<T>(self, static_cast<T*>(self.get())) : nullptr;
}

template std::shared_ptr<RouterAutoLoginChain::Client> MainViewController::asClient();

// ---- creation ----------------------------------------------------------------------------------------

void MainViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // The home reads the store and the network state that the start-up sets up after the window's
    // first paint; a home shown before that paint gets them now.
    if (AppDelegate* app = AppDelegate::sharedAppDelegate())
        app->finishLaunching();
    // Background white, and the module and banner lists empty, are the view's and the lists' own start.
    m_requestRouterInfoFailNum = 0;
    view()->installEventFilter(this);

    initMainRatio();
    initMainTopLayout();
    initMiddleLayout();
    initBottomLayout();

    startLoaingView();
    requestForAdvList();
    requestForLauncher();
    notificationWay();

    if (CloudBindingChain::isCloudUserSignedIn()) {
        startCheckRemoteRouter();
        startRemoteRouterList();
    } else {
        // Also after a pre-load that already let startLoaingView go straight on.
        checkRouterNetWork();
    }
}

void MainViewController::initMainRatio()
{
    const QSize screen = Window::screenSize();
    // The bar sits at the top of the window.
    m_contentY = NavigationBar::TotalHeight;
    m_contentH = screen.height() - m_contentY;
    m_contentTopH = int(m_contentH * 0.35);
    m_contentMiddleH = int(m_contentH * 0.2);
    m_contentBottomH = int(m_contentH - m_contentTopH - m_contentMiddleH);
}

void MainViewController::initMainTopLayout()
{
    m_topBkView = new MainTopBkView(QRect(0, 0, Window::screenSize().width(), m_contentTopH + 1), view());
    m_topBkView->setObjectName(QStringLiteral("topBkView"));
    // A router already found silent (a home made again after the cloud login) is shown so at once.
    if (!RouterSession::isReachable())
        m_topBkView->linkRouter(false);
}

void MainViewController::startLoaingView()
{
    const QSize screen = Window::screenSize();
    m_loaing = new LoadingView(QRect(0, 0, screen.width(), int(m_contentH)), view());
    m_loaing->setDelegate(this);
    m_loaing->raise();
    m_loaing->show();
    const RouterAdvanceLoadManage& preload = RouterAdvanceLoadManage::sharedClient();
    if (preload.isLoadingRequestFinish() && preload.isLoadingRequestSuccess()) {
        checkResultBySuccess();
        m_firstLoginAskedAtCreation = ManagedRouter::current();
    } else {
        m_loaing->startLoaing();
    }
}

bool MainViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The loading view covers the whole screen whatever size the stack gives it.
    if (watched == view() && event->type() == QEvent::Resize && m_loaing)
        m_loaing->setGeometry(view()->rect());
    return BaseViewController::eventFilter(watched, event);
}

// ---- appearance --------------------------------------------------------------------------------------

void MainViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    initNavigationBar();
    actionHomeStatus();
    if (NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
}

void MainViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    if (m_advView)
        m_advView->stopTime();
    if (m_timer)
        m_timer->pause();
}

void MainViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    // Popped (the re-login prompt returns to the cloud login): nothing may reach this home any more,
    // even while a pending reply still holds it.
    if (!isOnStack())
        stopWatching();
}

void MainViewController::stopWatching()
{
    if (RouterInfoManage::sharedClient().delegate() == this)
        RouterInfoManage::sharedClient().setDelegate(nullptr);
    NotificationCenter::shared().removeObserver(this);
    if (RemoteRouterManage::sharedClient().delegate() == this)
        RemoteRouterManage::sharedClient().setDelegate(nullptr);
    if (RouterWirelessManage::sharedClient().delegate() == this)
        RouterWirelessManage::sharedClient().setDelegate(nullptr);
    if (m_timer) {
        m_timer->stop();
        delete m_timer.data();
    }
}

void MainViewController::actionHomeStatus()
{
    if (m_advView)
        m_advView->startTime();
    if (m_timer)
        m_timer->resume();
    RouterNoclipManage& noclip = RouterNoclipManage::sharedClient();
    noclip.startCheckRouterNoclip();
    noclip.setDelegate(this);
}

void MainViewController::routerNoclipStauts()
{
    changeTopBkStatus();
}

void MainViewController::changeTopBkStatus()
{
    if (m_topBkView)
        m_topBkView->changeStatus();
}

// ---- the local router check ----------------------------------------------------------------------------

void MainViewController::checkRouterNetWork()
{
    if (!beginCheck(Check::Local))
        return;
    RouterWirelessManage& wireless = RouterWirelessManage::sharedClient();
    wireless.setDelegate(this);
    wireless.startCheckRouterNetWork();
}

void MainViewController::checkWifiBySuccess()
{
    if (endCheck(Check::Local, true))
        checkResultBySuccess();
}

void MainViewController::checkWifiByFailure()
{
    if (!endCheck(Check::Local, false))
        return;
    m_firstLoginAskedAtCreation.reset();
    if (m_loaing)
        m_loaing->showFailureInfo();
}

bool MainViewController::beginCheck(Check kind)
{
    // A check that began before the latest network move may have lost its requests with the old network.
    if (m_check != Check::None && lastCheckIsOfThisMove())
        return false;
    m_check = kind;
    m_checked = ManagedRouter::current();
    m_checkedMove = RouterAdvanceLoadManage::sharedClient().runs();
    m_checkedLoaded = false;
    return true;
}

bool MainViewController::lastCheckIsOfThisMove() const
{
    return m_checked && m_checkedMove == RouterAdvanceLoadManage::sharedClient().runs()
        && m_checked->isSameAs(ManagedRouter::current());
}

bool MainViewController::endCheck(Check kind, bool loaded)
{
    if (m_check != kind)
        return false;
    m_check = Check::None;
    m_checkedLoaded = loaded;
    return true;
}

bool MainViewController::checkedSinceTheMove() const
{
    return lastCheckIsOfThisMove() && m_checked->mac() && (m_check != Check::None || m_checkedLoaded);
}

void MainViewController::checkResultBySuccess()
{
    checkRouterInfoByRequest();
    initModelData();
    createBindingRouterBtn();
    // Made after a pre-load that let the app in, the home went on with it at once; the regular check that
    // follows finds the same router and does not ask its first-login state a second time, which would
    // open a second admin login or sign in twice.
    const bool askedAtCreation
        = m_firstLoginAskedAtCreation && m_firstLoginAskedAtCreation->isSameAs(ManagedRouter::current());
    m_firstLoginAskedAtCreation.reset();
    if (!askedAtCreation)
        checkRouterFristLogin();
    changeTopBkStatus();
    if (m_loaing)
        m_loaing->endAnimation();
}

// ---- router information ----------------------------------------------------------------------------------

void MainViewController::checkRouterInfoByRequest()
{
    if (!isOnStack())
        return;
    RouterInfoManage& info = RouterInfoManage::sharedClient();
    info.requestForRouterInfoStatus();
    info.setDelegate(this);
}

void MainViewController::RouterInfoResultBySuccess()
{
    // Only the module tap's own overlay: another screen's stays.
    if (m_requestRouterInfoFailNum > 0)
        removeLoadingView();
    m_requestRouterInfoFailNum = 0;
}

void MainViewController::RouterInfoResultByFailure()
{
    const qint64 failures = m_requestRouterInfoFailNum++;
    if (failures < RouterInfoTries - 1 && isOnStack()) {
        checkRouterInfoByRequest();
        return;
    }
    removeLoadingView();
}

// ---- reloads -----------------------------------------------------------------------------------------------

void MainViewController::retryRequsetByRouterNet()
{
    if (m_loaing)
        m_loaing->startLoaing();
    if (CloudBindingChain::isCloudUserSignedIn())
        startCheckRemoteRouter();
    else
        checkRouterNetWork();
}

void MainViewController::refreshViewController()
{
    if (m_loaing)
        m_loaing->startLoaing();
    checkRouterNetWork();
}

void MainViewController::routerFoundInPlace(bool homeChecks)
{
    // The binding asked for the router found in its place is not this one's.
    letBindingGo();
    showManagedRouterInTitle();
    // Found by someone else (the pre-load, a page's identification, the system information): the home
    // loads it as a retry would, so that the title, the tiles and the sign-in are the new router's.
    if (!homeChecks)
        retryRequsetByRouterNet();
}

void MainViewController::changeWifiNetWork()
{
    NavigationController* nav = navigationController();
    // Another network, so maybe another router: a binding asked for holds the home no longer.
    letBindingGo();
    if (checkedSinceTheMove()) {
        // The move is taken care of. Only a screen left on top from another router goes; the admin login
        // the home opened for the router now managed stays.
        const auto stack = nav ? nav->viewControllers() : QList<std::shared_ptr<ViewController>>();
        const auto top = stack.isEmpty() ? nullptr : std::dynamic_pointer_cast<BaseViewController>(stack.last());
        const bool forThisRouter
            = top && RouterMac::same(top->screenRouter(), AppState::shared().routerStatus.routerMac);
        if (nav && top.get() != this && !forThisRouter)
            nav->popToViewController(this, true);
        return;
    }
    if (m_loaing)
        m_loaing->startLoaing();
    checkRouterNetWork();
    if (nav)
        nav->popToViewController(this, true);
}

// ---- observers -------------------------------------------------------------------------------------------

void MainViewController::notificationWay()
{
    NotificationCenter& center = NotificationCenter::shared();
    // With the screen as context: they end with it.
    const auto observe = [this, &center](QLatin1StringView name, std::function<void(const QVariant&)> handler) {
        center.addObserver(QString(name), this, std::move(handler));
    };
    observe(NotificationNames::Notifi_Active_Home, [this](const QVariant&) { actionHomeStatus(); });
    observe(NotificationNames::Notifi_BindingRouter, [this](const QVariant&) { createBindingRouterBtn(); });
    observe(NotificationNames::Notifi_changeWifi, [this](const QVariant&) { changeWifiNetWork(); });
    observe(NotificationNames::pushPopup, [this](const QVariant& object) { pushPopup(object); });
    observe(NotificationNames::pushGotoNext, [this](const QVariant& object) { pushGotoNext(object); });
    observe(NotificationNames::pushDownload, [this](const QVariant& object) { pushDownload(object); });
    observe(NotificationNames::changeCross, [this](const QVariant&) {
        if (m_topBkView)
            m_topBkView->healthChangeStatus();
    });
    observe(NotificationNames::Notifi_IsLoginView, [this](const QVariant&) { jumpToRouterLogin(); });
    observe(NotificationNames::Notifi_RouterFoundInPlace,
            [this](const QVariant& homeChecks) { routerFoundInPlace(homeChecks.toBool()); });
    observe(NotificationNames::Notifi_RouterReachability, [this](const QVariant& reachable) {
        if (m_topBkView)
            m_topBkView->linkRouter(reachable.toBool());
    });
}
