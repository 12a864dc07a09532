#include "RequestOutcome.h"
#include "RouterB.h"
#include "TableGestures.h"
#include "TourDriver.h"
#include "TourRoute.h"
#include "platform/GuardedNetworkAccessManager.h"
#include "platform/ReachabilityMonitor.h"
#include "platform/Scheduler.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"
#include "shell/MainTopBkView.h"
#include "shell/MainViewController.h"

#include <QNetworkReply>
#include <QtTest>

Q_DECLARE_METATYPE(TourDriver::Fault)

namespace {

// Virtual time for a screen to load under a fault: the transport's 30 s time-out twice over, and more.
constexpr int kFaultBudgetMs = 90000;

} // namespace

// The app from its first start to the last logout, against the emulated demo router and cloud, as a
// person would go through it: every screen the home, the settings and the user centre open, opened by a
// tap, loaded and left by the back button.
class TestAppTour : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TourDriver> m_tour;
    int m_stop = 0;

    // Walks the stops in order; each must land on its screen, load to the end and let the user go back.
    void walk(const QList<TourStop>& stops)
    {
        for (const TourStop& stop : stops) {
            const QString from = m_tour->currentName();
            const QString where = QStringLiteral("%1 -> %2").arg(from, stop.screen);
            QVERIFY2(stop.go(*m_tour), qPrintable(where + ": nothing to tap on " + m_tour->stack().join('/')));
            QVERIFY2(m_tour->settle(), qPrintable(where + ": still " + m_tour->busy()));
            if (m_tour->currentName() != stop.screen)
                m_tour->saveScreen(QStringLiteral("failed-") + stop.screen);
            QVERIFY2(m_tour->currentName() == stop.screen,
                     qPrintable(where + ": on " + m_tour->stack().join('/') + ", " + m_tour->messages().join(", ")));
            if (stop.finish)
                QVERIFY2(stop.finish(*m_tour), qPrintable(stop.screen + ": no result"));
            QVERIFY2(m_tour->busy().isEmpty(), qPrintable(where + ": " + m_tour->busy()));
            m_tour->saveScreen(QStringLiteral("%1-%2").arg(++m_stop, 2, 10, QLatin1Char('0')).arg(stop.screen));
            if (stop.leave == TourStop::Leave::Back) {
                QVERIFY2(m_tour->back(), qPrintable(stop.screen + ": no back button"));
                QVERIFY(m_tour->settle());
                QCOMPARE(m_tour->currentName(), from);
            }
        }
    }

    // Taps the button titled text at the foot of the current screen's table, drawing the table up with a
    // finger until the button is in the window.
    bool tapFooter(const QString& text)
    {
        for (int attempt = 0; attempt < 4; ++attempt) {
            QAbstractButton* button = m_tour->button(text);
            if (!button)
                return false;
            const QRect inWindow(button->mapTo(m_tour->window(), QPoint()), button->size());
            if (m_tour->window()->rect().contains(inWindow)) {
                m_tour->tap(button);
                return true;
            }
            const QList<TableView*> tables = m_tour->current()->view()->findChildren<TableView*>();
            const auto shown
                = std::find_if(tables.cbegin(), tables.cend(), [](const TableView* t) { return t->isVisible(); });
            if (shown == tables.cend())
                return false;
            dragTable(*shown, -300);
            m_tour->run(ScrollView::DecelerationMs);
        }
        return false;
    }

    // Opens a stop while all is well.
    void open(const TourStop& stop)
    {
        QVERIFY(stop.go(*m_tour));
        QVERIFY(m_tour->settle());
        QCOMPARE(m_tour->currentName(), stop.screen);
    }

private Q_SLOTS:
    void init()
    {
        m_tour = std::make_unique<TourDriver>();
        m_stop = 0;
    }
    void cleanup() { m_tour.reset(); }

    void theWholeApp()
    {
        for (const auto& part : { tour::start(), tour::fromHome(), tour::finale() }) {
            walk(part);
            if (QTest::currentTestFailed())
                return;
        }
        // Nothing went wrong on the way.
        const QStringList failures = m_tour->messages().filter(QRegularExpression("^(error|page|toast):"));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(", ")));
    }

    // A desktop without a network manager tells nothing of the network: the app still works the router
    // it reaches, and a device save, the speed test and the feedback screen go through.
    void theWholeAppWithoutNetworkInformation()
    {
        ReachabilityMonitor::sharedManager().setNoBackendForTesting();
        for (const auto& part : { tour::start(), tour::fromHome(), tour::deviceSave(), tour::finale() }) {
            walk(part);
            if (QTest::currentTestFailed())
                return;
        }
        const QStringList failures = m_tour->messages().filter(QRegularExpression("^(error|page|toast):"));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(", ")));
        QStringList saves;
        for (const EmulatorServer::Request& request : m_tour->server().requestLog()) {
            if (request.plainQuery.contains("action=set"))
                saves << request.path;
        }
        QVERIFY2(saves.contains("/MACConfig.asp") || saves.contains("/DeviceRename.asp"), qPrintable(saves.join(' ')));
    }

    // A power cut restarts the router while the user is on its device list. While it is down a pull
    // fails, and back home the header shows the router silent; once it is back, a pull on the device
    // list signs in again with the password the phone kept from the admin login (once the router has
    // said which it is), and lists the devices.
    void aRouterRestartedOutsideTheApp()
    {
        walk(tour::start());
        if (!QTest::currentTestFailed())
            walk(tour::fromHome().mid(0, 2));
        if (QTest::currentTestFailed())
            return;
        const auto openDeviceList = [this] {
            QAbstractButton* cell = m_tour->buttonNamed(QStringLiteral("module0"));
            QVERIFY(cell);
            m_tour->tap(cell);
            QVERIFY(m_tour->settle());
            QCOMPARE(m_tour->currentName(), QStringLiteral("NetWorkManageViewController"));
        };
        const auto pull = [this] {
            const QList<TableView*> tables = m_tour->current()->view()->findChildren<TableView*>();
            const auto shown
                = std::find_if(tables.cbegin(), tables.cend(), [](TableView* t) { return t->isVisible(); });
            QVERIFY(shown != tables.cend());
            dragTable(*shown, 150);
            QVERIFY(m_tour->settle(kFaultBudgetMs));
        };
        const auto home = [this] { return dynamic_cast<MainViewController*>(m_tour->current()); };
        openDeviceList();
        if (QTest::currentTestFailed())
            return;

        m_tour->router().setDown(true);
        m_tour->clearMessages();
        pull();
        QVERIFY2(!m_tour->messages().isEmpty(), "the failed pull told nothing");
        QVERIFY(m_tour->back() && m_tour->settle(kFaultBudgetMs));
        QVERIFY(home());
        QCOMPARE(home()->topBkView()->linkLine1()->imageName(), QStringLiteral("fail_line_red"));
        m_tour->saveScreen(QStringLiteral("restart-router-down"));
        openDeviceList();

        m_tour->router().setDown(false);
        m_tour->server().clearLog();
        m_tour->clearMessages();
        pull();
        QStringList asked;
        for (const EmulatorServer::Request& request : m_tour->server().requestLog()) {
            if (EmulatedRouter::pages().contains(request.path.mid(1) + '?'))
                asked << request.path.mid(1);
        }
        // The router at the address names itself before the kept password goes to it.
        QVERIFY2(asked.size() >= 3 && asked.mid(0, 2) == QStringList({ "alreadylogin.asp", "login.asp" })
                     && (asked.contains("devicelist.asp") || asked.contains("clientlist.asp")),
                 qPrintable(asked.join(' ')));
        QVERIFY(m_tour->showsText(QStringLiteral("小美的平板")));
        const QStringList failures = m_tour->messages().filter(QRegularExpression("^(error|page):"));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(", ")));
        m_tour->saveScreen(QStringLiteral("restart-router-back"));
        QVERIFY(m_tour->back() && m_tour->settle());
        QCOMPARE(home()->topBkView()->linkLine1()->imageName(), QStringLiteral("line_green"));
    }

    // A router in its first-login state: the admin login opens by itself and leads to the setup wizard.
    // Once the wizard is done and the router has restarted, the router says it is set up: the home signs
    // in with the password the phone kept from the admin login, and a module opens at once. Should that
    // password no longer open the router (changed meanwhile), the module asks for the admin login, which
    // then leads home, not to the wizard again.
    void aFinishedWizardDoesNotComeBack_data()
    {
        QTest::addColumn<QString>("password"); // the router's admin password once the wizard is done
        QTest::newRow("kept password opens") << "admin";
        QTest::newRow("changed meanwhile") << "changed1";
    }
    void aFinishedWizardDoesNotComeBack()
    {
        QFETCH(QString, password);
        m_tour->router().update([](EmulatedRouterState& s) { s.firstLogin = true; });
        const QList<TourStop> start = tour::start();
        QVERIFY(start[0].go(*m_tour) && m_tour->settle());
        QVERIFY(start[1].go(*m_tour) && m_tour->settle());
        // Once: the pre-load at start let the app in, and the home's own check asks no second time.
        QCOMPARE(m_tour->stack(),
                 (QStringList { "CloudLoginViewController", "MainViewController", "ManageLoginViewController" }));
        QVERIFY(tour::adminSignIn(*m_tour, QStringLiteral("admin")) && m_tour->settle());
        QCOMPARE(m_tour->currentName(), QStringLiteral("FirstSettingNetworkViewController"));
        QVERIFY(tapFooter(QStringLiteral("下一步")) && m_tour->settle());
        QCOMPARE(m_tour->currentName(), QStringLiteral("FirstSettingWiFiViewController"));
        const QList<TextField*> fields = m_tour->current()->view()->findChildren<TextField*>();
        const auto secret = std::find_if(fields.cbegin(), fields.cend(),
                                         [](TextField* f) { return f->isVisible() && f->isSecureTextEntry(); });
        QVERIFY(secret != fields.cend());
        QTest::mouseClick(*secret, Qt::LeftButton);
        (*secret)->selectAll();
        QTest::keyClicks(*secret, QStringLiteral("fresh2400"));
        QVERIFY(tapFooter(QStringLiteral("完  成")) && m_tour->settle());
        m_tour->server().clearLog();
        QVERIFY(m_tour->answerAlert(1));
        m_tour->run(1000);
        QVERIFY(m_tour->busy().contains("overlay"));
        QVERIFY(!m_tour->router().state().firstLogin);
        m_tour->router().update([password](EmulatedRouterState& s) { s.adminPassword = password; });

        // The restart's wait, the re-check, and the home reloaded.
        QVERIFY(m_tour->settle(120000));
        QCOMPARE(m_tour->stack(), (QStringList { "CloudLoginViewController", "MainViewController" }));
        const QList<EmulatorServer::Request> logins = m_tour->server().requestsFor("login.asp");
        QCOMPARE(logins.size(), 1);
        QCOMPARE(logins[0].value("username"), std::optional(QString("admin")));
        QCOMPARE(logins[0].value("password"), std::optional(QString::fromLatin1(QByteArray("admin").toBase64())));
        const bool kept = password == "admin";
        QVERIFY(!AppState::shared().routerStatus.isFristLogin());
        QCOMPARE(AppState::shared().routerStatus.isRouterLogin, kept);

        QAbstractButton* deviceList = m_tour->buttonNamed(QStringLiteral("module0"));
        QVERIFY(deviceList);
        m_tour->tap(deviceList);
        QVERIFY(m_tour->settle());
        if (!kept) {
            QCOMPARE(m_tour->currentName(), QStringLiteral("ManageLoginViewController"));
            QVERIFY(tour::adminSignIn(*m_tour, password) && m_tour->settle());
            QCOMPARE(m_tour->stack(), (QStringList { "CloudLoginViewController", "MainViewController" }));
            m_tour->tap(m_tour->buttonNamed(QStringLiteral("module0")));
            QVERIFY(m_tour->settle());
        }
        QCOMPARE(m_tour->currentName(), QStringLiteral("NetWorkManageViewController"));
        const QStringList failures = m_tour->messages().filter(QRegularExpression("^(error|page|toast):"));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(", ")));
    }

    // The phone joins another network whose router answers at the same address. The user is on the home
    // of router A, signed in once through its admin login (the phone keeps A's password); then the phone
    // moves to another Wi-Fi where router B answers at A's address: another MAC, other Wi-Fi names, other
    // devices, another admin password, nobody signed in. The app says the network changed and, once the
    // user confirms (at once, or once the app has looked at the router there), the home is B's: a tile
    // that needs the sign-in asks for B's admin login, with nothing of A shown and nothing signed in to B
    // behind the user's back. A's password goes to no router from the move on; B's password, typed at
    // the admin login, is kept under B's MAC, and A's row stays as it was.
    void anotherRouterAtTheSameAddress_data()
    {
        QTest::addColumn<bool>("atOnce"); // the user confirms before any answer from the router there
        QTest::newRow("confirmed at once") << true;
        QTest::newRow("confirmed once the router answered") << false;
    }
    void anotherRouterAtTheSameAddress()
    {
        QFETCH(bool, atOnce);
        const QString passwordA = routerb::kPasswordA;
        const QString passwordB = routerb::kPasswordB;
        m_tour->router().update([&passwordA](EmulatedRouterState& s) { s.adminPassword = passwordA; });
        const EmulatedRouterState a = m_tour->router().state();
        const QString macA = a.mac.toUpper();
        const QString macB = routerb::kMac;
        const RouterStatusModel& status = AppState::shared().routerStatus;
        SQliteManage& store = SQliteManage::sharedInstance();

        m_tour->joinWifi(a.wifi24.ssid);
        walk(tour::start());
        if (QTest::currentTestFailed())
            return;
        QVERIFY(m_tour->tapNamed(QStringLiteral("module0")) && m_tour->settle());
        QCOMPARE(m_tour->currentName(), QStringLiteral("ManageLoginViewController"));
        QVERIFY(tour::adminSignIn(*m_tour, passwordA) && m_tour->settle());
        QCOMPARE(m_tour->currentName(), QStringLiteral("MainViewController"));
        QCOMPARE(status.routerMac, std::optional(macA));
        QVERIFY(status.isRouterLogin);
        const std::optional<QVariantMap> rowA = store.selectRouterMac(macA);
        QVERIFY(rowA);
        QCOMPARE(rowA->value("routerPassWord").toString(), passwordA);

        // The phone moves to the neighbour's Wi-Fi; B answers where A did.
        m_tour->server().clearLog();
        m_tour->clearMessages();
        routerb::takeThePlaceOf(m_tour->router(), QStringLiteral("VR-300N"));
        m_tour->joinWifi(routerb::kWifi);
        if (!atOnce)
            QVERIFY(m_tour->settle());
        const QList<AlertView*> alerts = AlertView::visibleAlerts();
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts[0]->message(), QStringLiteral("您的网络环境发生变化"));
        QVERIFY(m_tour->answerAlert(0));
        QVERIFY(m_tour->settle());
        QVERIFY(AlertView::visibleAlerts().isEmpty());
        QAbstractButton* title = m_tour->buttonNamed(QStringLiteral("titleButton"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("VR-300N"));
        QCOMPARE(m_tour->stack(), (QStringList { "CloudLoginViewController", "MainViewController" }));
        QCOMPARE(status.routerMac, std::optional(macB));
        QVERIFY(!status.isRouterLogin);
        m_tour->saveScreen(QStringLiteral("another-router-home"));

        // B wants its own admin login.
        QVERIFY(m_tour->tapNamed(QStringLiteral("module0")) && m_tour->settle());
        QCOMPARE(m_tour->currentName(), QStringLiteral("ManageLoginViewController"));
        QVERIFY(m_tour->showsText(QStringLiteral("VR-300N")));
        QVERIFY(!m_tour->router().isSignedIn(QStringLiteral("127.0.0.1")));
        m_tour->saveScreen(QStringLiteral("another-router-admin-login"));
        QVERIFY(tour::adminSignIn(*m_tour, passwordB) && m_tour->settle());
        QCOMPARE(m_tour->currentName(), QStringLiteral("MainViewController"));
        QCOMPARE(status.routerMac, std::optional(macB));
        QVERIFY(status.isRouterLogin);
        QVERIFY(m_tour->tapNamed(QStringLiteral("module0")) && m_tour->settle());
        QCOMPARE(m_tour->currentName(), QStringLiteral("NetWorkManageViewController"));
        QVERIFY(m_tour->showsText(QStringLiteral("邻居的设备1")));
        QVERIFY(!m_tour->showsText(QStringLiteral("小美的平板")));
        const QStringList failures = m_tour->messages().filter(QRegularExpression("^(error|page|toast):"));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(", ")));

        // A's password went nowhere from the move on, under whatever name.
        QCOMPARE(m_tour->carrying(passwordA), QStringList());
        QVERIFY(!m_tour->server().requestsFor("login.asp").isEmpty());
        const std::optional<QVariantMap> rowB = store.selectRouterMac(macB);
        QVERIFY(rowB);
        QCOMPARE(rowB->value("routerPassWord").toString(), passwordB);
        QCOMPARE(store.selectRouterMac(macA), rowA);
    }

    // A restore that succeeds while the phone is off the router's network. The user backs up router A's
    // settings and resets it to the factory from the settings hub; A comes back in its first login, the
    // admin login opens by itself and, once the user has signed in with the factory password, offers the
    // backup. The restore's last answer restarts the router with its settings: right after it the phone
    // drops to mobile data, before the app has ended its restore, and comes back to A's Wi-Fi once A is
    // up again. A is set up from then on: its first-login mark is gone while the phone was away, so the
    // home's tile signs in again with the password the phone keeps for A (the restored one) and opens,
    // with neither the admin login, the backup's offer nor the wizard on the way.
    void aRestoreEndsOffTheRoutersNetwork_data()
    {
        // A's admin password when backed up, which the restore gives back: the factory one, or the user's
        // own, which is not the password the user typed at the admin login after the reset.
        QTest::addColumn<QString>("password");
        QTest::newRow("factory password") << "admin";
        QTest::newRow("own password") << "maple-A77";
    }
    void aRestoreEndsOffTheRoutersNetwork()
    {
        QFETCH(QString, password);
        const QString factory = QStringLiteral("admin");
        m_tour->router().update([&](EmulatedRouterState& s) {
            s.adminPassword = password;
            s.factoryAdminPassword = factory;
        });
        const EmulatedRouterState a = m_tour->router().state();
        const QString macA = a.mac.toUpper();
        const RouterStatusModel& status = AppState::shared().routerStatus;

        m_tour->joinWifi(a.wifi24.ssid);
        walk(tour::start());
        if (QTest::currentTestFailed())
            return;
        QVERIFY(m_tour->tapNamed(QStringLiteral("module0")) && m_tour->settle());
        QCOMPARE(m_tour->currentName(), QStringLiteral("ManageLoginViewController"));
        QVERIFY(tour::adminSignIn(*m_tour, password) && m_tour->settle());
        QCOMPARE(m_tour->currentName(), QStringLiteral("MainViewController"));

        // The backup the settings hub offers before the factory reset, then the reset and its restart.
        QVERIFY(m_tour->tapNamed(QStringLiteral("module1")) && m_tour->settle());
        QCOMPARE(m_tour->currentName(), QStringLiteral("RouterSettingViewController"));
        QVERIFY(m_tour->tapRow(QStringLiteral("恢复出厂设置")) && m_tour->settle());
        QVERIFY(m_tour->answerAlert(1) && m_tour->settle());
        QVERIFY(SQliteManage::sharedInstance().isExistRouterMacByDataDB(macA));
        QVERIFY(m_tour->answerAlert(1) && m_tour->settle(120000));
        QVERIFY(m_tour->router().state().firstLogin);
        QCOMPARE(m_tour->stack(),
                 (QStringList { "CloudLoginViewController", "MainViewController", "ManageLoginViewController" }));
        QVERIFY(status.isFristLogin());
        QVERIFY(tour::adminSignIn(*m_tour, factory) && m_tour->settle());
        const QList<AlertView*> offers = AlertView::visibleAlerts();
        QCOMPARE(offers.size(), 1);
        QCOMPARE(offers[0]->title(), QStringLiteral("恢复"));

        m_tour->server().clearLog();
        m_tour->clearMessages();
        QVERIFY(m_tour->answerAlert(1));
        QVERIFY(m_tour->waitFor([this] { return !m_tour->server().requestsFor("QuickStart.asp").isEmpty(); }, 30000));
        QTRY_VERIFY(allRequestsAnswered());
        // Its last answer is in; the app's restore has not ended yet.
        QVERIFY(m_tour->busy().contains("overlay"));
        QVERIFY(!m_tour->router().state().firstLogin);
        m_tour->joinMobileData();
        m_tour->router().setDown(true);
        m_tour->saveScreen(QStringLiteral("restore-off-network"));
        QVERIFY(m_tour->settle());
        QCOMPARE(m_tour->messages().filter(QRegularExpression("^(success|error):")),
                 QStringList { QStringLiteral("success:备份恢复成功") });
        QCOMPARE(m_tour->stack(), (QStringList { "CloudLoginViewController", "MainViewController" }));

        // Back on A's Wi-Fi, A up again with its sign-ins gone.
        m_tour->router().setDown(false);
        m_tour->joinWifi(a.wifi24.ssid);
        QVERIFY(m_tour->settle());
        QVERIFY(AlertView::visibleAlerts().isEmpty());
        QCOMPARE(status.routerMac, std::optional(macA));
        QVERIFY(!status.isFristLogin());
        // What the phone keeps for A is the password the restore gave A back.
        const std::optional<QVariantMap> rowA = SQliteManage::sharedInstance().selectRouterMac(macA);
        QVERIFY(rowA);
        QCOMPARE(rowA->value("routerPassWord").toString(), password);
        m_tour->clearMessages();
        QVERIFY(m_tour->tapNamed(QStringLiteral("module0")) && m_tour->settle());
        m_tour->saveScreen(QStringLiteral("restore-back-on-wifi"));
        QCOMPARE(m_tour->stack(),
                 (QStringList { "CloudLoginViewController", "MainViewController", "NetWorkManageViewController" }));
        QVERIFY(AlertView::visibleAlerts().isEmpty());
        QVERIFY(m_tour->showsText(QStringLiteral("小美的平板")));
        const QStringList failures = m_tour->messages().filter(QRegularExpression("^(error|page|toast):"));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(", ")));
        QVERIFY(status.isRouterLogin);
        QVERIFY(!status.isFristLogin());
    }

    // Under each fault of the router and the cloud, every screen that loads from them tells the user once,
    // is left with nothing turning, and lets the user go back.
    void everyLoadTellsOnceUnderFaults_data()
    {
        QTest::addColumn<TourDriver::Fault>("fault");
        QTest::newRow("time-out") << TourDriver::Fault::TimeOut;
        QTest::newRow("HTTP 500") << TourDriver::Fault::ServerError;
        QTest::newRow("garbage body") << TourDriver::Fault::Garbage;
        QTest::newRow("dropped connection") << TourDriver::Fault::Dropped;
        QTest::newRow("ALREADYLOGIN 0") << TourDriver::Fault::SignedOut;
    }
    void everyLoadTellsOnceUnderFaults()
    {
        QFETCH(TourDriver::Fault, fault);
        walk(tour::start());
        if (!QTest::currentTestFailed())
            walk(tour::fromHome().mid(0, 2));
        if (QTest::currentTestFailed())
            return;

        QStringList wrong;
        for (const tour::FaultVisit& visit : tour::faultVisits()) {
            for (const TourStop& step : visit.way)
                open(step);
            if (QTest::currentTestFailed())
                return;
            const QString from = m_tour->currentName();
            const QString where = from + " -> " + visit.stop.screen + ": ";
            // The last visit's message has gone, so the next one is told apart.
            QVERIFY(m_tour->waitFor([this] { return !m_tour->messageShowing(); }, 30000));
            m_tour->clearMessages();
            m_tour->server().clearLog();
            m_tour->setFault(fault);
            QVERIFY(visit.stop.go(*m_tour));
            // Time enough for every reply to come or time out (a screen on its own timetable runs its
            // checks one after another, each up to its time-out). Under the time-out fault the home's own
            // list requests may still be out then, so only what the screen shows counts.
            m_tour->settle(visit.stop.finish ? 4 * kFaultBudgetMs : kFaultBudgetMs);
            if (!m_tour->busy().isEmpty()) {
                QStringList open;
                for (const QNetworkReply* reply : GuardedNetworkAccessManager::shared().findChildren<QNetworkReply*>())
                    open << reply->url().path();
                wrong << where + "still " + m_tour->busy() + ", waiting for " + open.join(' ');
            }
            if (visit.stop.finish && !visit.stop.finish(*m_tour))
                wrong << where + "never came to its end";
            const QString landed = m_tour->currentName();
            if (landed != visit.stop.screen)
                wrong << where + "opened " + landed;
            m_tour->saveScreen(
                QStringLiteral("fault-%1/%2").arg(QTest::currentDataTag(), visit.stop.screen).replace(' ', '-'));
            QStringList told = m_tour->messages();
            if (!visit.stop.failedText.isEmpty() && m_tour->showsText(visit.stop.failedText))
                told << "page:" + visit.stop.failedText;
            QStringList asked;
            for (const EmulatorServer::Request& request : m_tour->server().requestLog())
                asked << request.path;
            // A lapsed sign-in touches only the router's pages, and not those it answers whoever asks.
            const bool faulted = fault != TourDriver::Fault::SignedOut
                || (!visit.stop.openPage && std::any_of(asked.cbegin(), asked.cend(), [](const QString& path) {
                                     return EmulatedRouter::pages().contains(path.mid(1) + '?');
                                 }));
            const QString count
                = where + QString("%1 messages [%2] after %3").arg(told.size()).arg(told.join(", "), asked.join(' '));
            // The one-key check leaves its rows and score alone for an answer of a lapsed sign-in: the
            // rows keep "待检测" and nothing is said.
            // A screen whose first router pages are a sign-in again (the app had found the sign-in lapsed
            // before: the router names itself, then the kept password) loads as if nothing had happened,
            // and says nothing either; so does one whose first read met the lapse and went once more after
            // that sign-in.
            QStringList routerPages;
            for (const QString& path : asked) {
                if (EmulatedRouter::pages().contains(path.mid(1) + '?'))
                    routerPages << path;
            }
            const QStringList signIn { QStringLiteral("/alreadylogin.asp"), QStringLiteral("/login.asp") };
            const bool signsInFirst = routerPages.mid(0, 2) == signIn;
            const bool readAgain
                = routerPages.size() >= 4 && routerPages.mid(1, 2) == signIn && routerPages.at(3) == routerPages.at(0);
            const bool quiet = fault == TourDriver::Fault::SignedOut
                && (visit.stop.screen == QLatin1String("OneKeyCheckViewController") || signsInFirst || readAgain);
            if (faulted && told.size() != (quiet ? 0 : 1))
                wrong << count;
            if (landed != from) {
                if (!m_tour->back()) {
                    wrong << where + "no way back from " + landed;
                } else {
                    m_tour->settle(kFaultBudgetMs);
                    if (!m_tour->busy().isEmpty())
                        wrong << where + "after going back, still " + m_tour->busy();
                }
            }
            if (m_tour->currentName() != from)
                wrong << where + "went back to " + m_tour->currentName();
            m_tour->setFault(TourDriver::Fault::None);
            QVERIFY(m_tour->settle());
            // Home again, the way the user came.
            for (qsizetype i = 0; i < visit.way.size(); ++i)
                QVERIFY(m_tour->back() && m_tour->settle());
            QCOMPARE(m_tour->currentName(), QStringLiteral("MainViewController"));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable("\n" + wrong.join('\n')));
    }
};

QTEST_MAIN(TestAppTour)
#include "tst_app_tour.moc"
