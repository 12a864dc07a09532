#pragma once

#include "CloudSignIn.h"
#include "FakeEchoHost.h"
#include "RelayRouter.h"
#include "RequestOutcome.h"
#include "TestEnvironment.h"
#include "app/BaseNavigationController.h"
#include "app/BaseViewController.h"
#include "app/LoadingManager.h"
#include "app/LoadingView.h"
#include "app/ScreenFactory.h"
#include "emulator/DefaultPages.h"
#include "emulator/EmulatedCloud.h"
#include "emulator/EmulatedRouter.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/NotificationNames.h"
#include "service/loaders/RouterAdvanceLoadManage.h"
#include "service/net/NetWorkManage.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"
#include "shell/MainTopBkView.h"
#include "shell/MainViewController.h"
#include "shell/RouterDropdownMenuView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QtTest>

#include <atomic>

// The home screen on a navigation stack in a window, against the emulated router, cloud and relay: what
// the home screen's tests share.

inline const QString kLocalMac = QStringLiteral("02:5A:7E:31:C4:10"); // the demo router, "public" in the cloud
inline const QString kRelayMac = QStringLiteral("02:5A:7E:52:A8:21"); // reached only through the relay
inline const QString kAccount = QStringLiteral("13800000001");
inline const QString kCloudPrefix = QString::fromLatin1(EmulatedCloud::basePath);
inline const QString kFailureText = QStringLiteral("加载失败，请点击屏幕重试");
inline const QString kEmptyText = QStringLiteral("没有可管理的路由器");

class RootScreen final : public BaseViewController
{
};

class OtherScreen final : public BaseViewController
{
};

// The loading view's state as the user sees it.
inline QString loadingState(const LoadingView* view)
{
    if (!view || view->isHidden())
        return QStringLiteral("hidden");
    if (view->retryView()->isVisible())
        return view->failStatus()->text();
    return view->isAnimating() ? QStringLiteral("loading") : QStringLiteral("still");
}

inline RouterModList listed(const QString& mac, int type, const QString& netType, const QString& address = {},
                            const QString& port = {})
{
    RouterModList e;
    e.MacAdd = mac;
    e.type = type;
    e.netType = netType;
    if (!address.isNull())
        e.devcCntro = address;
    if (!port.isNull())
        e.port = port;
    return e;
}

Q_DECLARE_METATYPE(RouterModList)

class HomeFixture : public QObject
{
protected:
    void setUpHome()
    {
        m_env = std::make_unique<TestEnvironment>();
        // The header probes the Internet: its echo host stays silent here.
        m_echo = std::make_unique<FakeEchoHost>();
        SQliteManage::sharedInstance().createRouterInfoDB();
        UsageAnalyticsClient::reset();
        m_made.clear();
        recordScreen(QStringLiteral("ManageLoginViewController"));
        m_router = std::make_unique<EmulatedRouter>(EmulatedRouter::demoState());
        m_router->install(m_env->emulator());
        installCloud(EmulatedCloud::demoState());
        m_window = std::make_unique<Window>();
        m_nav = std::make_shared<BaseNavigationController>(std::make_shared<RootScreen>());
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
    }
    // The name, made, is recorded in m_made and gives a plain screen.
    void recordScreen(const QString& name)
    {
        ScreenFactory::registerScreen(name, [this, name] {
            m_made.append(name);
            return std::make_shared<OtherScreen>();
        });
    }
    void tearDownHome()
    {
        QTRY_VERIFY(allRequestsAnswered());
        m_nav.reset();
        m_window.reset();
        m_router.reset();
        m_cloud.reset();
        m_relayOnly.reset();
        m_echo.reset();
        m_env.reset();
    }

    MainViewController* showHome()
    {
        auto home = std::make_shared<MainViewController>();
        m_home = home;
        m_nav->pushViewController(home, false);
        // Lets the appearance's immediate list refresh run now, as the real clock would, while the
        // creation's check is still out.
        Scheduler::shared().advance(0);
        return home.get();
    }
    // Signed in to the cloud with the phone off every listed router's network; the list holds the demo
    // router ("public", at the emulator) and the relay-only one. Returns once the first was chosen.
    MainViewController* showCloudHome()
    {
        EmulatedCloudState state = EmulatedCloud::demoState();
        state.bindings.removeIf(
            [](const auto& b) { return b.account == kAccount && b.mac != kLocalMac && b.mac != kRelayMac; });
        installCloud(state);
        m_env->setEnv("VESTARO_ROUTER_ADDRESS", "127.0.0.1:1");
        signInToCloud();
        MainViewController* home = showHome();
        if (!QTest::qWaitFor([&] { return home->menuView() && loadingState(home->loaing()) == "hidden"; }, 10000))
            return nullptr;
        settle();
        return home;
    }
    void installCloud(const EmulatedCloudState& state)
    {
        m_cloud = std::make_unique<EmulatedCloud>(state);
        m_cloud->install(m_env->emulator());
        m_cloud->attachRouter(kLocalMac, m_router->handler());
        m_relayOnly = std::make_unique<EmulatedRouter>(relayOnlyRouterState());
        m_cloud->attachRouter(kRelayMac, m_relayOnly->handler());
    }
    void signInToCloud()
    {
        QCOMPARE(cloudSignIn(kAccount).kinds(), QStringList { "success" });
        UserModel& user = AppState::shared().userInfo;
        user.userName = kAccount;
        user.isLogin = true;
        m_env->emulator().clearLog();
    }
    // Every request answered, and nothing more on its way within the next turns of the loop.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            QTRY_VERIFY_WITH_TIMEOUT(allRequestsAnswered(), 10000);
            QCoreApplication::processEvents();
        }
    }
    bool overlayGone() const
    {
        const QList<QWidget*> overlays = m_nav->view()->findChildren<QWidget*>();
        return std::none_of(overlays.cbegin(), overlays.cend(),
                            [](const QWidget* w) { return w->inherits("LoadingProgress") && w->isVisible(); });
    }
    // Router pages requested, without the cloud's paths, in order.
    QStringList routerPages() const
    {
        QStringList out;
        for (const EmulatorServer::Request& request : m_env->emulator().requestLog()) {
            if (!request.path.startsWith(kCloudPrefix))
                out.append(request.path.mid(1));
        }
        return out;
    }
    // Router pages asked through the relay, by name, in order.
    QStringList relayedPages() const { return RelayRouter::relayedPages(m_env->emulator()); }
    QStringList cloudPaths() const
    {
        QStringList out;
        for (const EmulatorServer::Request& request : m_env->emulator().requestLog()) {
            if (request.path.startsWith(kCloudPrefix))
                out.append(request.path.mid(kCloudPrefix.size()));
        }
        return out;
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<FakeEchoHost> m_echo;
    std::unique_ptr<EmulatedRouter> m_router;
    std::unique_ptr<EmulatedRouter> m_relayOnly;
    std::unique_ptr<EmulatedCloud> m_cloud;
    std::unique_ptr<Window> m_window;
    std::shared_ptr<BaseNavigationController> m_nav;
    std::weak_ptr<MainViewController> m_home;
    // Screens made through recordScreen(), in order.
    QStringList m_made;
};
