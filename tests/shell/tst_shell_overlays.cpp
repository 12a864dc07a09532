#include "FakeWebViewBackend.h"
#include "HeldReply.h"
#include "HomeFixture.h"
#include "app/LoadingProgress.h"
#include "platform/ui/NavigationBar.h"
#include "shell/ShellScreens.h"

namespace {

const QString kAddress = QStringLiteral("http://127.0.0.1:9/adv/tips.html");
const QString kAddPath = kCloudPrefix + "device/add";

} // namespace

// The home screen and the web page against the emulated router and cloud: their overlays stay their
// own, go with them, and the binding the user asks for is sent once.
class TestShellOverlays : public HomeFixture
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        setUpHome();
        shell::registerScreens();
        m_backends = std::make_unique<FakeWebViewBackends>();
    }
    void cleanup()
    {
        m_held.reset();
        m_screen.reset();
        tearDownHome();
        m_backends.reset();
    }

    // ---- leaving with the request out --------------------------------------------------------------

    // The web page left while it loads; the home taken off the stack (the expired sign-in's "是")
    // while a module tap waits for the router information, or (the stack going to its root) while the
    // binding the user asked for is out. Nothing stays, and the late end shows nothing.
    void aScreenLeftWithItsRequestOutLeavesNothingBehind_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("spinner"); // "": the plain spinner
        QTest::newRow("web page") << "web page"
                                  << "加载中";
        QTest::newRow("home, module tap") << "home"
                                          << "加载中";
        QTest::newRow("home, binding") << "home binding"
                                       << "";
    }
    void aScreenLeftWithItsRequestOutLeavesNothingBehind()
    {
        QFETCH(QString, screen);
        QFETCH(QString, spinner);

        FakeWebViewBackend* page = nullptr;
        AlertView* reLogin = nullptr;
        if (screen == "home binding") {
            MainViewController* home = homeToBind();
            QVERIFY(home);
            m_screen = m_home.lock();
            hold(kAddPath, std::nullopt);
            QTest::mouseClick(home->rightBtn(), Qt::LeftButton);
            confirmNewestAlert();
            QTRY_VERIFY(m_held->holding());
        } else if (screen == "web page") {
            m_screen = ScreenFactory::make(QStringLiteral("WebAdvViewController"), { { "url", kAddress } });
            m_nav->pushViewController(m_screen, false);
            page = m_backends->last();
            QVERIFY(page);
        } else {
            AppState::shared().userInfo.userName = kAccount;
            AppState::shared().userInfo.isLogin = true; // no session on the cloud for this phone
            MainViewController* home = showHome();
            m_screen = m_home.lock();
            QTRY_COMPARE(AlertView::visibleAlerts().size(), 1);
            reLogin = AlertView::visibleAlerts().constFirst();
            settle();
            hold("parameterlist.asp", EmulatorServer::Reply { 503, {}, "text/html", false });
            AppState::shared().routerStatus.isRouterLogin = true;
            home->ModuleViewItemClicked(100);
            QTRY_VERIFY(m_held->holding());
        }
        QCOMPARE(spinners(), QStringList { spinner });

        if (page)
            QTest::mouseClick(m_nav->navigationBar()->findChild<QWidget*>("navLeftButton"), Qt::LeftButton);
        else if (reLogin)
            QTest::mouseClick(reLogin->button(0), Qt::LeftButton);
        else
            m_nav->popToRootViewControllerAnimated(true);
        QVERIFY(!m_screen->isOnStack());
        QCOMPARE(spinners(), QStringList());

        if (page)
            page->failLoad();
        else
            m_held->release();
        settle();
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QCOMPARE(m_nav->viewControllers().size(), 1);
        QCOMPARE(spinners(), QStringList());
        QVERIFY(!ProgressHUD::current());
    }

    // ---- the binding the user asks for -----------------------------------------------------------------

    // The binding button tapped twice brings two alerts; both "绑定": one add.
    void aBindingConfirmedTwiceIsSentOnce()
    {
        MainViewController* home = homeToBind();
        QVERIFY(home);
        hold(kAddPath, std::nullopt);
        QTest::mouseClick(home->rightBtn(), Qt::LeftButton);
        QTest::mouseClick(home->rightBtn(), Qt::LeftButton);
        QCOMPARE(AlertView::visibleAlerts().size(), 2);
        while (!AlertView::visibleAlerts().isEmpty())
            confirmNewestAlert();
        QTRY_VERIFY(m_held->holding());
        // Meanwhile the binding button takes no tap, and the plain spinner shows that the binding runs.
        QTest::mouseClick(home->rightBtn(), Qt::LeftButton);
        QVERIFY(AlertView::visibleAlerts().isEmpty());
        QCOMPARE(spinners(), QStringList { "" });

        m_held->release();
        settle();
        QCOMPARE(m_env->emulator().requestsFor(kAddPath).size(), 1);
        QCOMPARE(ProgressHUD::current()->status(), QString("绑定成功"));
        QCOMPARE(spinners(), QStringList());
        QCOMPARE(SQliteManage::sharedInstance().selectRouterMac(kLocalMac)->value("Binding").toString(), QString("1"));
        QVERIFY(!home->isWriteOut());
    }

    // The network changes while the binding is out, and the router managed with it: the home answers
    // taps again at once, and the late answer shows no message.
    void aBindingOfARouterLeftBehindHoldsTheHomeNoLonger()
    {
        MainViewController* home = homeToBind();
        QVERIFY(home);
        hold(kAddPath, std::nullopt);
        QTest::mouseClick(home->rightBtn(), Qt::LeftButton);
        confirmNewestAlert();
        QTRY_VERIFY(m_held->holding());
        QVERIFY(home->isWriteOut());

        AppState::shared().routerStatus.routerMac.reset();
        NotificationCenter::shared().post(QString(NotificationNames::Notifi_changeWifi));
        QVERIFY(!home->isWriteOut());
        QVERIFY(!home->isBindingPrompt());
        QVERIFY(!spinners().contains(""));

        m_held->release();
        settle();
        QVERIFY(!ProgressHUD::current() || ProgressHUD::current()->status() != "绑定成功");
        // The cloud bound the router all the same: so does the store.
        QCOMPARE(SQliteManage::sharedInstance().selectRouterMac(kLocalMac)->value("Binding").toString(), QString("1"));
    }

    // The home loads again (a settings screen went home to refresh) and its automatic sign-in binds
    // silently while the binding the user asked for is still out: the silent run's end neither answers
    // the user nor frees the home; the user's own answer does both.
    void aSilentBindingEndsWithoutAnsweringTheAskedOne()
    {
        MainViewController* home = homeToBind();
        QVERIFY(home);
        QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kLocalMac, std::nullopt, "admin", "admin"));
        hold(kAddPath, std::nullopt);
        QTest::mouseClick(home->rightBtn(), Qt::LeftButton);
        confirmNewestAlert();
        QTRY_VERIFY(m_held->holding());

        home->refreshViewController();
        // The silent run's add is answered at once: the router is bound, the button goes.
        QTRY_VERIFY(home->rightBtn()->isHidden());
        QCOMPARE(m_env->emulator().requestsFor(kCloudPrefix + "device/checkBind").size(), 1);
        QCOMPARE(m_env->emulator().requestsFor(kAddPath).size(), 2);
        QVERIFY(home->isWriteOut());
        QVERIFY(home->isBindingPrompt());
        // The asked binding's plain spinner only: no word from the silent run.
        QCOMPARE(spinners(), QStringList { "" });

        m_held->release();
        settle();
        QVERIFY(ProgressHUD::current());
        QCOMPARE(ProgressHUD::current()->status(), QString("绑定成功"));
        QVERIFY(!home->isWriteOut());
        QVERIFY(!home->isBindingPrompt());
    }

    // The binding alert asked about one router; another screen re-linked another one before "绑定":
    // the answer binds nothing, neither the router asked about nor the one now managed.
    void aBindingConfirmedForARouterLeftBehindSendsNothing()
    {
        MainViewController* home = homeToBind();
        QVERIFY(home);
        QTest::mouseClick(home->rightBtn(), Qt::LeftButton);
        QCOMPARE(AlertView::visibleAlerts().size(), 1);
        AppState::shared().routerStatus.routerMac = kRelayMac;
        NotificationCenter::shared().post(QString(NotificationNames::Notifi_Active_Home));
        settle();
        m_env->emulator().clearLog();
        confirmNewestAlert();
        settle();
        QVERIFY(m_env->emulator().requestsFor(kAddPath).isEmpty());
        QVERIFY(m_env->emulator().requestsFor("OpenPorts.asp").isEmpty());
        QVERIFY(!home->isWriteOut());
        QVERIFY(!home->isBindingPrompt());
    }

    // Another screen moves the managed router while the binding is out (the bound-router screen
    // re-links another one and sends the home "Notifi_Active_Home"): the binding's late answer ends
    // the wait without a word about a router no longer on show.
    void aBindingWhoseRouterMovedEndsWithItsAnswer()
    {
        MainViewController* home = homeToBind();
        QVERIFY(home);
        hold(kAddPath, std::nullopt);
        QTest::mouseClick(home->rightBtn(), Qt::LeftButton);
        confirmNewestAlert();
        QTRY_VERIFY(m_held->holding());
        AppState::shared().routerStatus.routerMac = kRelayMac;
        NotificationCenter::shared().post(QString(NotificationNames::Notifi_Active_Home));
        QVERIFY(home->isWriteOut());

        m_held->release();
        settle();
        QVERIFY(!home->isWriteOut());
        QVERIFY(!home->isBindingPrompt());
        QVERIFY(!ProgressHUD::current() || ProgressHUD::current()->status() != "绑定成功");
        QCOMPARE(SQliteManage::sharedInstance().selectRouterMac(kLocalMac)->value("Binding").toString(), QString("1"));
    }

    // ---- the home's information series and another screen's overlay -----------------------------------

    // A screen opened over the home (a banner bypasses the information gate) puts up its loading
    // overlay; the home's failed information series ends and takes its own module-tap overlay only.
    void theHomesInformationSeriesLeavesAnotherScreensOverlay()
    {
        hold("parameterlist.asp", EmulatorServer::Reply { 500, {}, "text/html", false });
        MainViewController* home = showHome();
        QTRY_VERIFY(m_held->holding());
        home->showLoadingView(QStringLiteral("加载中"));
        auto other = std::make_shared<OtherScreen>();
        m_nav->pushViewController(other, false);
        other->showLoadingView(QStringLiteral("重启中..."));
        QCOMPARE(spinners(), QStringList({ "加载中", "重启中..." }));

        m_held->release();
        settle();
        QCOMPARE(qint64(m_env->emulator().requestsFor("parameterlist.asp").size()),
                 MainViewController::RouterInfoTries);
        QCOMPARE(spinners(), QStringList { "重启中..." });
        other->removeLoadingView();
        QCOMPARE(spinners(), QStringList());
    }

private:
    // Signed in to the cloud, the demo router not yet bound and signed in to as administrator: the
    // home shows the binding button.
    MainViewController* homeToBind()
    {
        EmulatedCloudState state = EmulatedCloud::demoState();
        state.bindings.removeIf([](const auto& b) { return b.mac == kLocalMac; });
        installCloud(state);
        m_router->setCapability("OpenPorts", false);
        SQliteManage::sharedInstance().updateRouterBindingStatusToSqilte(kLocalMac, "-1");
        m_router->signIn("127.0.0.1");
        signInToCloud();
        MainViewController* home = showHome();
        if (!QTest::qWaitFor([home] { return loadingState(home->loaing()) == "hidden"; }, 10000))
            return nullptr;
        settle();
        m_env->emulator().clearLog();
        return home && home->rightBtn() && !home->rightBtn()->isHidden() ? home : nullptr;
    }
    static void confirmNewestAlert()
    {
        QTest::mouseClick(AlertView::visibleAlerts().constLast()->button(1), Qt::LeftButton);
    }
    // The next request to path waits until m_held is released; it is answered then by first, or by
    // whoever answers path now when there is no first. Later ones get the same at once.
    void hold(const QString& path, const std::optional<EmulatorServer::Reply>& first)
    {
        m_held = std::make_unique<HeldReply>();
        EmulatorServer::Handler real;
        if (first) {
            real = [reply = *first](const EmulatorServer::Request&) { return reply; };
        } else {
            EmulatedCloud* cloud = m_cloud.get();
            real = [cloud](const EmulatorServer::Request& r) { return cloud->reply(r); };
        }
        m_env->emulator().setHandler(path, m_held->firstOf(real, real));
    }
    // Every spinner on the window: the progress overlay's status, then each loading overlay's text.
    QStringList spinners() const
    {
        QStringList found;
        if (const ProgressHUD* hud = ProgressHUD::current(); hud && hud->style() == ProgressHUD::Style::Status)
            found.append(hud->status());
        for (const LoadingProgress* overlay : m_window->findChildren<LoadingProgress*>()) {
            if (overlay->isVisible())
                found.append(overlay->status()->text());
        }
        return found;
    }

    std::unique_ptr<FakeWebViewBackends> m_backends;
    std::unique_ptr<HeldReply> m_held;
    std::shared_ptr<ViewController> m_screen;
};

QTEST_MAIN(TestShellOverlays)
#include "tst_shell_overlays.moc"
