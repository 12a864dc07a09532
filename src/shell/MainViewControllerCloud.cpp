// The home screen's router sign-in, cloud binding, cloud mode and router switcher.

#include "MainViewController.h"
#include "RouterDropdownMenuView.h"
#include "app/LoadingView.h"
#include "platform/Scheduler.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/loaders/RemoteRouterManage.h"
#include "service/loaders/RouterListTool.h"
#include "service/records/AppState.h"
#include "service/records/RouterMac.h"
#include "service/store/SQliteManage.h"

#include <QDebug>

namespace {

const QString kNoRemoteAccess = QStringLiteral("该固件版本的路由器不支持远程管控");

} // namespace

// ---- first login and automatic sign-in -----------------------------------------------------------------

void MainViewController::checkRouterFristLogin()
{
    if (const auto client = asClient<RouterAutoLoginChain::Client>())
        RouterAutoLoginChain::checkRouterFristLogin(client);
}

bool MainViewController::isExitByRouterMac() const
{
    const std::optional<QString>& mac = AppState::shared().routerStatus.routerMac;
    return mac && SQliteManage::sharedInstance().isExistByRouterMac(*mac);
}

void MainViewController::autoLoginRouter()
{
    if (const auto client = asClient<RouterAutoLoginChain::Client>())
        RouterAutoLoginChain::autoLoginRouter(client);
}

void MainViewController::firstLogin()
{
    jumpToRouterLogin();
}

void MainViewController::signedIn()
{
    cloudCheckBindingByRequestNetwork();
}

// ---- cloud binding -----------------------------------------------------------------------------------------

class MainViewController::BindingRun final : public CloudBindingChain::Client
{
public:
    // write: the binding the user asked for holds the screen until its end; none for a silent one.
    BindingRun(std::weak_ptr<MainViewController> home, WriteToken write)
        : m_home(std::move(home))
        , m_write(std::move(write))
    { }
    void bindingEnded(CloudBindingChain::End end) override
    {
        if (const auto home = m_home.lock())
            home->bindingEnded(*this, end);
    }

private:
    std::weak_ptr<MainViewController> m_home;
    WriteToken m_write;
};

std::shared_ptr<MainViewController::BindingRun> MainViewController::silentRun()
{
    const auto self = std::static_pointer_cast<MainViewController>(sharedFromThis());
    if (!self)
        return nullptr;
    m_silentBinding = std::make_shared<BindingRun>(self, nullptr);
    return m_silentBinding;
}

void MainViewController::cloudCheckBindingByRequestNetwork()
{
    if (const auto run = silentRun())
        CloudBindingChain::cloudCheckBindingByRequestNetwork(run);
}

void MainViewController::openCloudPortByNetWork()
{
    if (const auto run = silentRun())
        CloudBindingChain::openCloudPortByNetWork(run);
}

void MainViewController::cloudAddRouteByRequestNetwork()
{
    if (const auto run = silentRun())
        CloudBindingChain::cloudAddRouteByRequestNetwork(run);
}

void MainViewController::bindingRouterSuccess()
{
    setBindingButtonHidden(true);
    loadRemoteList();
}

void MainViewController::bindingEnded(const BindingRun& run, CloudBindingChain::End end)
{
    using End = CloudBindingChain::End;
    // Each run answers for itself: a silent run's end never shows or ends the binding the user asked for.
    const bool asked = m_askedBinding.get() == &run;
    if (!asked && m_silentBinding.get() != &run)
        return;
    switch (end) {
    case End::Bound:
        bindingRouterSuccess();
        if (asked)
            showProgressSuccess(QStringLiteral("绑定成功"));
        break;
    case End::PortRefused:
    case End::PortFailed:
    case End::AddRefused:
    case End::AddFailed:
        // Every failed step the user asked for is answered, the port step too.
        if (asked)
            showProgressError(QStringLiteral("绑定失败"));
        break;
    case End::AlreadyBound:
    case End::CheckFailed:
    case End::RouterChanged:
        // Nothing to show: the router the binding was for is not the one on show any more, or the
        // silent check found nothing to do.
        break;
    }
    // The run's write ends with it.
    if (asked)
        m_askedBinding.reset();
    else
        m_silentBinding.reset();
}

void MainViewController::letBindingGo()
{
    m_askedBinding.reset();
}

void MainViewController::setBindingButtonHidden(bool hidden)
{
    if (m_rightBtn)
        m_rightBtn->setHidden(hidden);
}

void MainViewController::createBindingRouterBtn()
{
    const std::optional<QString>& mac = AppState::shared().routerStatus.routerMac;
    const bool notBound = mac && SQliteManage::sharedInstance().isBindingByRouterMac(*mac);
    if (!notBound) {
        setBindingButtonHidden(true);
        return;
    }
    if (!AppState::shared().userInfo.isLogin)
        return;
    if (!m_rightBtn) {
        // The bar shows its items afresh at each refresh; the button hides inside a holder of its own
        // so that a refresh does not show it again.
        auto* holder = new QWidget;
        holder->resize(BindingButtonSize, BindingButtonSize);
        auto* button = new Button(holder);
        button->setObjectName(QStringLiteral("bindingButton"));
        button->setGeometry(0, 0, BindingButtonSize, BindingButtonSize);
        button->setImageNamed(QStringLiteral("home_binding"));
        connect(button, &Button::clicked, this, &MainViewController::onClickRightEvent);
        m_rightBtn = button;
        navigationItem()->setRightBarButtonItem(std::make_unique<BarButtonItem>(holder));
    }
    setBindingButtonHidden(false);
}

void MainViewController::onClickRightEvent()
{
    if (!AppState::shared().userInfo.isLogin) {
        showProgressError(QStringLiteral("请先登录云账号"));
        return;
    }
    auto* alert = new AlertView(QStringLiteral("提示"), QStringLiteral("该路由器未被绑定,是否继续绑定？"), this,
                                QStringLiteral("取消"), { QStringLiteral("绑定") });
    alert->setTag(BindingAlertTag);
    // The router it asks about.
    const std::optional<QString>& mac = AppState::shared().routerStatus.routerMac;
    alert->setContext(mac ? QVariant(*mac) : QVariant());
    alert->show();
}

void MainViewController::alertView(AlertView* alertView, int buttonIndex)
{
    if (alertView->tag() == BindingAlertTag) {
        if (buttonIndex == 0)
            return;
        // Answered after the home moved to another router: the question was not about this one.
        const QVariant askedAbout = alertView->context();
        const std::optional<QString> asked = askedAbout.isNull() ? std::nullopt : std::optional(askedAbout.toString());
        if (!RouterMac::same(asked, AppState::shared().routerStatus.routerMac))
            return;
        const auto self = std::static_pointer_cast<MainViewController>(sharedFromThis());
        if (!self)
            return;
        // Nothing of the home's own shows until the binding's answer: the plain spinner says it is at work.
        auto write = beginWrite(WriteShows::PlainProgress);
        if (!write)
            return;
        // The run holds the write until the chain tells its end (or the home lets it go).
        m_askedBinding = std::make_shared<BindingRun>(self, std::move(write));
        CloudBindingChain::bindRouter(m_askedBinding);
        return;
    }
    if (alertView->tag() == ReLoginAlertTag) {
        UserModel& user = AppState::shared().userInfo;
        user.isLogin = false;
        user.isFirstReLoginPopup = false;
        const auto keep = sharedFromThis();
        if (NavigationController* nav = navigationController())
            nav->popToRootViewControllerAnimated(true);
        return;
    }
    pushAlertAnswered(alertView, buttonIndex);
}

// ---- cloud mode ----------------------------------------------------------------------------------------------

void MainViewController::startCheckRemoteRouter()
{
    if (!CloudBindingChain::isCloudUserSignedIn() || !beginCheck(Check::Cloud))
        return;
    RemoteRouterManage& manage = RemoteRouterManage::sharedClient();
    manage.setIsLoopRequestType(false);
    manage.startRemoteCheckRouterNetWork();
    manage.setDelegate(this);
}

void MainViewController::startRemoteRouterList()
{
    loopLoadRemoteList();
}

void MainViewController::loopLoadRemoteList()
{
    if (m_timer)
        return;
    // Owned by the screen: it ends with it.
    m_timer = new RepeatingTimer(
        RemoteListIntervalMs, [this] { loadRemoteList(); }, this);
    m_timer->start();
    m_timer->fire();
}

void MainViewController::loadRemoteList()
{
    RemoteRouterManage& manage = RemoteRouterManage::sharedClient();
    if (!CloudBindingChain::isCloudUserSignedIn() || !manage.isRemoteLoadingRequestFinish())
        return;
    manage.setIsLoopRequestType(true);
    manage.startRequsetByRemoteRouter();
    manage.setDelegate(this);
}

void MainViewController::remoteRouterRequsetBySucess(const QList<RouterModList>& list, bool withLocal)
{
    // The list is news whichever check brought it; that the router did not answer is the home's only
    // while no local check has taken the cloud check's place.
    const bool failed = !withLocal && m_check != Check::Local;
    if (!withLocal && endCheck(Check::Cloud, false))
        m_firstLoginAskedAtCreation.reset();
    if (!list.isEmpty())
        addTitleView(list, !failed);
}

void MainViewController::remoteRouterRequsetByFalie(bool isEmpty)
{
    if (m_check == Check::Local)
        return;
    if (endCheck(Check::Cloud, false))
        m_firstLoginAskedAtCreation.reset();
    setBindingButtonHidden(true);
    if (!m_loaing)
        return;
    if (isEmpty)
        m_loaing->showRemoteEmptyInfo();
    else
        m_loaing->showFailureInfo();
}

void MainViewController::onlyLocalRouterRequsetBySucess()
{
    if (endCheck(Check::Cloud, true))
        checkResultBySuccess();
}

void MainViewController::showManagedRouterInTitle()
{
    // The router found stands where the phone's own router was; one reached remotely is not the phone's.
    if (AppState::shared().routerStatus.routerRequsetType == RouterRequestRemote)
        return;
    RouterListTool& lists = RouterListTool::sharedClient();
    lists.takeManagedRouterAsLocal();
    if (m_menuView)
        m_menuView->loadingList(lists.linkLocalRouterInfo(RemoteRouterManage::sharedClient().resultListArray()));
}

void MainViewController::reCloudLogin()
{
    auto* alert = new AlertView(QStringLiteral("登录状态失效，请重新登录"), QString(), this, QStringLiteral("是"));
    alert->setTag(ReLoginAlertTag);
    alert->show();
}

// ---- router switcher and router choice ----------------------------------------------------------------------

void MainViewController::addTitleView(const QList<RouterModList>& list, bool withStatus)
{
    if (m_menuView) {
        m_menuView->loadingList(list);
        if (!withStatus && m_loaing)
            m_loaing->showFailureInfo();
        return;
    }
    bool chose = false;
    if (AppState::shared().userInfo.isLogin && !AppState::shared().routerStatus.routerMac) {
        if (m_loaing)
            m_loaing->startLoaing();
        loginRemoteRouter(list, 0);
        // A first router the app cannot manage from here is not taken: nothing is loading then.
        chose = AppState::shared().routerStatus.routerMac.has_value();
    }
    const QSize screen = Window::screenSize();
    auto* menu = new RouterDropdownMenuView(QRect(0, 0, int(0.625 * screen.width()), screen.height()));
    menu->setObjectName(QStringLiteral("menuView"));
    m_menuView = menu;
    menu->loadingList(list);
    menu->setSelectedAtIndex([this](int row, const QList<RouterModList>& titles) {
        qDebug("array:%lu", static_cast<unsigned long>(titles.size()));
        loginRemoteRouter(titles, row);
    });
    menu->setCellColor(Qt::white);
    menu->setTextColor(Qt::black);
    navigationItem()->setTitleView(menu);
    // The router managed before did not answer and no other was chosen: say so rather than spin on.
    if (!withStatus && !chose && m_loaing)
        m_loaing->showFailureInfo();
}

void MainViewController::loginRemoteRouter(const QList<RouterModList>& list, int selectIndex)
{
    if (selectIndex < 0 || selectIndex >= list.size())
        return;
    const RouterModList& entry = list.at(selectIndex);
    RouterStatusModel& status = AppState::shared().routerStatus;
    const QString mac = entry.MacAdd.text();
    if (status.routerMac && *status.routerMac == mac)
        return;
    // A router the app cannot reach from here is not switched to: everything stays with the router
    // managed so far, which the title and the header go on showing.
    if (!remotelinkRouterByIp(entry))
        return;
    status.isRouterLogin = false;
    UsageAnalyticsClient::event(QStringLiteral("REMOTE_CLIENT_CONN"));
    status.routerMac = mac.isNull() ? std::nullopt : std::optional(mac);
    letBindingGo();
    if (m_loaing)
        m_loaing->startLoaing();
    startCheckRemoteRouter();
}

bool MainViewController::remotelinkRouterByIp(const RouterModList& entry)
{
    if (!RouterListTool::isManageable(entry)) {
        showProgressError(kNoRemoteAccess);
        // The switcher has already shown the row as chosen.
        if (m_menuView)
            m_menuView->cancelSelection();
        return false;
    }
    // Clears routerRemoteIp whenever it gives no address, so the old router's address never serves the
    // new one's credentials: a netType the cloud does not list is reloaded without one, and its check
    // fails at once, sending nothing.
    RouterListTool::linkRouter(entry, true);
    return true;
}
