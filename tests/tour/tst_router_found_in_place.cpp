#include "HeldReply.h"
#include "RouterB.h"
#include "TourDriver.h"
#include "TourRoute.h"
#include "app/LoadingView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "service/records/AppState.h"
#include "service/records/cloud/RouterModList.h"
#include "service/store/SQliteManage.h"
#include "settings/SettingWiFiCell.h"
#include "settings/SettingWiFiViewController.h"
#include "shell/MainViewController.h"

#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// Router B, which answers at router A's address once the phone is on B's network or A was replaced:
// not bound to any cloud account, and of a model the demo account lists none of.
const QString kMacB = routerb::kMac;
const QString kModelB = QStringLiteral("VR-3000AX");
const QString kWifiB = routerb::kWifi;
using routerb::kPasswordA;
using routerb::kPasswordB;
const QString kCloudList = QLatin1String(EmulatedCloud::basePath) + QStringLiteral("device/devcList");

const QString kHome = QStringLiteral("MainViewController");
const QString kAdminLogin = QStringLiteral("ManageLoginViewController");
const QString kWifi = QStringLiteral("SettingWiFiViewController");

} // namespace

// Another router B answers at the address of the router A the home manages: the phone joined B's Wi-Fi,
// or A was swapped for B. Whatever check finds B (a screen's save, the check on joining a Wi-Fi, the
// router information, the home's own check), the whole app then works for B: the admin login the home
// opens by itself signs B in with the password typed for B, the home's title names B at once, and a
// move noticed twice leads to one admin login or one automatic sign-in. Router A's password goes to no
// router from the moment B is in A's place. A hop between two networks of the same router while the home
// checks it is checked anew.
class TestRouterFoundInPlace : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TourDriver> m_tour;
    QString m_macA;
    std::optional<QVariantMap> m_rowA;
    // Each admin login seen on the stack, to tell how many the app opened.
    std::vector<std::weak_ptr<ViewController>> m_logins;

    MainViewController* home() const
    {
        ViewController* top = m_tour->current();
        NavigationController* nav = top ? top->navigationController() : nullptr;
        if (!nav)
            return nullptr;
        for (const auto& screen : nav->viewControllers()) {
            if (auto* found = dynamic_cast<MainViewController*>(screen.get()))
                return found;
        }
        return nullptr;
    }
    // The home's title, also while a screen covers the home.
    QString title() const
    {
        MainViewController* shown = home();
        return shown && shown->menuView() ? shown->menuView()->titleButton()->text() : QString();
    }

    QStringList routerPages() const { return m_tour->routerPages(); }

    // Home on router A, signed in to it once through its admin login: the phone keeps A's password.
    void homeOnA()
    {
        m_tour->router().update([](EmulatedRouterState& s) { s.adminPassword = kPasswordA; });
        const EmulatedRouterState a = m_tour->router().state();
        m_macA = a.mac.toUpper();
        m_tour->joinWifi(a.wifi24.ssid);
        for (const TourStop& stop : tour::start()) {
            QVERIFY(stop.go(*m_tour));
            QVERIFY(m_tour->settle());
            QCOMPARE(m_tour->currentName(), stop.screen);
        }
        QVERIFY(m_tour->tapNamed(QStringLiteral("module0")) && m_tour->settle());
        QCOMPARE(m_tour->currentName(), kAdminLogin);
        QVERIFY(tour::adminSignIn(*m_tour, kPasswordA) && m_tour->settle());
        QCOMPARE(m_tour->currentName(), kHome);
        QCOMPARE(title(), a.model);
        m_rowA = SQliteManage::sharedInstance().selectRouterMac(m_macA);
        QVERIFY(m_rowA);
    }

    // Router B takes A's place at the address: its own MAC, model, Wi-Fi, admin password and devices,
    // nobody signed in there.
    void becomeB(bool firstLogin)
    {
        routerb::takeThePlaceOf(m_tour->router(), kModelB, firstLogin);
        m_tour->server().clearLog();
        m_tour->clearMessages();
    }

    // From now on the reply to the nth request of path (nth from 1) is held back until held lets it go;
    // the others are answered by serve as before.
    void holdNth(HeldReply& held, const QString& path, int nth, EmulatorServer::Handler serve)
    {
        const EmulatorServer::Handler holding = held.firstOf(serve, serve);
        m_tour->server().setHandler(path,
                                    [count = std::make_shared<std::atomic<int>>(0), nth, serve,
                                     holding](const EmulatorServer::Request& request) {
                                        return count->fetch_add(1) + 1 < nth ? serve(request) : holding(request);
                                    });
        m_tour->holdOpen({ path });
    }
    void holdRouterPage(HeldReply& held, const QString& page, int nth = 1)
    {
        holdNth(held, page, nth, m_tour->router().handler());
    }
    void holdCloudList(HeldReply& held)
    {
        EmulatedCloud& cloud = m_tour->cloud();
        holdNth(held, kCloudList, 1, [&cloud](const EmulatorServer::Request& request) { return cloud.reply(request); });
    }
    bool waitUntilHeld(const HeldReply& held)
    {
        return m_tour->waitFor([&held] { return held.holding(); }, 30000);
    }
    void letGo(HeldReply& held)
    {
        held.release();
        m_tour->holdOpen({});
    }

    // The Wi-Fi screen's cell of its first network's name (2.4G, or both bands merged).
    SettingWiFiCell* wifiNameCell() const
    {
        auto* screen = dynamic_cast<SettingWiFiViewController*>(m_tour->current());
        if (!screen)
            return nullptr;
        const auto name = screen->form().getDataModel(WiFiSettingModel::NameRow, true);
        const auto& sections = screen->form().dataArray;
        for (int s = 0; s < sections.size(); ++s) {
            const int r = int(sections[s].indexOf(name));
            if (r < 0)
                continue;
            screen->tableView()->scrollToRowAtIndexPath({ s, r }, TableView::ScrollPosition::None, false);
            return qobject_cast<SettingWiFiCell*>(screen->tableView()->cellForRowAtIndexPath({ s, r }));
        }
        return nullptr;
    }
    // On A's Wi-Fi screen: the user names the network anew, taps "保存" and confirms the restart.
    void renameWifiAndSave(const QString& name)
    {
        SettingWiFiCell* cell = wifiNameCell();
        QVERIFY(cell);
        QTest::mouseClick(cell->textfield(), Qt::LeftButton);
        cell->textfield()->selectAll();
        QTest::keyClicks(cell->textfield(), name);
        // Done, on the bar over the keyboard.
        QTest::mouseClick(cell->textfield()->finish(), Qt::LeftButton);
        QVERIFY(m_tour->tapNamed(QStringLiteral("navRightButton")));
        QVERIFY(m_tour->answerAlert(1));
    }

    // Notes the admin logins on the stack now.
    void noteLogins()
    {
        ViewController* top = m_tour->current();
        NavigationController* nav = top ? top->navigationController() : nullptr;
        if (!nav)
            return;
        for (const auto& screen : nav->viewControllers()) {
            if (screen->className() != kAdminLogin)
                continue;
            const bool seen = std::any_of(m_logins.cbegin(), m_logins.cend(), [&screen](const auto& known) {
                return !known.owner_before(screen) && !screen.owner_before(known);
            });
            if (!seen)
                m_logins.push_back(screen);
        }
    }
    // settle(), noting each admin login the app opens on the way.
    bool settleNoting(int budgetMs = 60000)
    {
        int quiet = 0;
        return m_tour->waitFor(
            [this, &quiet] {
                noteLogins();
                quiet = m_tour->answeredButHeld() && m_tour->busy().isEmpty() ? quiet + 1 : 0;
                return quiet >= 3;
            },
            budgetMs);
    }

    // A's password went to no router since the log was cleared, under whatever name.
    void nothingOfA() const { QCOMPARE(m_tour->carrying(kPasswordA), QStringList()); }

    // B received count sign-ins since the log was cleared, each with the admin name and B's password once
    // B had named itself at the address: typed (the identification goes right before), or automatic (the
    // home's check named B, then found it set up).
    void signInsOfB(int count, bool typed) const
    {
        const QStringList asked = routerPages();
        QCOMPARE(asked.count(QStringLiteral("login.asp")), count);
        for (qsizetype i = 0; i < asked.size(); ++i) {
            if (asked[i] != QLatin1String("login.asp"))
                continue;
            const QStringList before = asked.mid(0, i);
            const bool named = typed ? before.value(i - 1) == QLatin1String("alreadylogin.asp")
                                     : before.contains(QStringLiteral("alreadylogin.asp"))
                    && before.contains(QStringLiteral("FirstLogin.asp"));
            QVERIFY2(named, qPrintable(asked.join(' ')));
        }
        for (const EmulatorServer::Request& login : m_tour->server().requestsFor(QStringLiteral("login.asp"))) {
            QCOMPARE(login.value("username"), std::optional(QStringLiteral("admin")));
            QCOMPARE(login.value("password"), std::optional(routerb::base64(kPasswordB)));
        }
    }

    // B is signed in with B's password, which the phone keeps under B's MAC; A's row is as it was.
    void bSignedInAndKept()
    {
        const RouterStatusModel& status = AppState::shared().routerStatus;
        QCOMPARE(status.routerMac, std::optional(kMacB));
        QVERIFY(status.isRouterLogin);
        QVERIFY(m_tour->router().isSignedIn(QStringLiteral("127.0.0.1")));
        SQliteManage& store = SQliteManage::sharedInstance();
        const std::optional<QVariantMap> rowB = store.selectRouterMac(kMacB);
        QVERIFY(rowB);
        QCOMPARE(rowB->value("routerPassWord").toString(), kPasswordB);
        QCOMPARE(store.selectRouterMac(m_macA), m_rowA);
    }

private Q_SLOTS:
    void init()
    {
        m_tour = std::make_unique<TourDriver>();
        m_logins.clear();
    }
    void cleanup() { m_tour.reset(); }

    // The user is on A's Wi-Fi settings when B, in its first login, takes A's place. The switch is found by
    // the save's identification (the save fails as one the router never answered, the entries stay), or
    // by the check that runs on joining B's Wi-Fi while the app's alert about the network is up. The
    // home's check then opens the admin login by itself: the password the user types there for B signs B
    // in and is kept under B's MAC, and B's setup wizard follows (B has no backup to restore).
    void theAdminLoginOpenedForBSignsInB_data()
    {
        QTest::addColumn<bool>("bySave"); // else by joining B's Wi-Fi
        QTest::newRow("found by the Wi-Fi save") << true;
        QTest::newRow("found on joining B's Wi-Fi") << false;
    }
    void theAdminLoginOpenedForBSignsInB()
    {
        QFETCH(bool, bySave);
        homeOnA();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(m_tour->tapNamed(QStringLiteral("module2")) && m_tour->settle());
        QCOMPARE(m_tour->currentName(), kWifi);
        becomeB(true);
        const QString tag = bySave ? QStringLiteral("save") : QStringLiteral("join");

        if (bySave) {
            // The admin login waits for B's first-login answer, so the save's end shows first.
            HeldReply held;
            holdRouterPage(held, QStringLiteral("/FirstLogin.asp"));
            renameWifiAndSave(QStringLiteral("Typed_A"));
            QVERIFY(waitUntilHeld(held));
            QVERIFY(m_tour->waitFor(
                [] { return ProgressHUD::current() && ProgressHUD::current()->status() == QStringLiteral("设置超时"); },
                10000));
            QCOMPARE(m_tour->stack(), (QStringList { "CloudLoginViewController", kHome, kWifi }));
            QCOMPARE(wifiNameCell()->textfield()->text(), QStringLiteral("Typed_A"));
            m_tour->saveScreen(QStringLiteral("found-in-place/save-timed-out"));
            letGo(held);
            QVERIFY(m_tour->settle());
            // Nothing of the form went: B named itself, and the save stopped there.
            QCOMPARE(routerPages().value(0), QStringLiteral("alreadylogin.asp"));
            for (const EmulatorServer::Request& request :
                 m_tour->server().requestsFor(QStringLiteral("wirelesssetup.asp")))
                QCOMPARE(request.value(QStringLiteral("action")), std::optional(QStringLiteral("get")));
            QCOMPARE(m_tour->router().state().wifi24.ssid, kWifiB);
        } else {
            // The app looks at the router there behind its alert, and the home's check finds B first-login.
            m_tour->joinWifi(kWifiB);
            QVERIFY(m_tour->settle());
            const QList<AlertView*> alerts = AlertView::visibleAlerts();
            QCOMPARE(alerts.size(), 1);
            QCOMPARE(alerts[0]->message(), QStringLiteral("您的网络环境发生变化"));
        }
        // Opened over A's screen, for B.
        QCOMPARE(m_tour->stack(), (QStringList { "CloudLoginViewController", kHome, kWifi, kAdminLogin }));
        QCOMPARE(AppState::shared().routerStatus.routerMac, std::optional(kMacB));
        QVERIFY(AppState::shared().routerStatus.isFristLogin());
        m_tour->saveScreen(QStringLiteral("found-in-place/%1-admin-login").arg(tag));
        if (!bySave) {
            // The home has checked B since the move: the alert leaves B's admin login where it is, and
            // runs no second check that would open it again.
            const qsizetype firstLogins = m_tour->server().requestsFor(QStringLiteral("FirstLogin.asp")).size();
            QVERIFY(m_tour->answerAlert(0));
            QVERIFY(m_tour->settle());
            QCOMPARE(m_tour->stack(), (QStringList { "CloudLoginViewController", kHome, kWifi, kAdminLogin }));
            QCOMPARE(m_tour->server().requestsFor(QStringLiteral("FirstLogin.asp")).size(), firstLogins);
        }
        QVERIFY(m_tour->showsText(kModelB));

        m_tour->server().clearLog();
        m_tour->clearMessages();
        QVERIFY(tour::adminSignIn(*m_tour, kPasswordB) && m_tour->settle());
        signInsOfB(1, true);
        bSignedInAndKept();
        const QStringList failures = m_tour->messages().filter(QRegularExpression("^(error|page|toast):"));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(", ")));
        QCOMPARE(m_tour->currentName(), QStringLiteral("FirstSettingNetworkViewController"));
        m_tour->saveScreen(QStringLiteral("found-in-place/%1-wizard").arg(tag));
        nothingOfA();
    }

    // With the cloud user signed in and B in no cloud list, the home's title and the switcher's entry of
    // the phone's own router name B from the moment the app switches to it: while the home's check of B
    // is still out (its cloud list held back), and after. B is found by the router information, by the
    // identification before a Wi-Fi save, or by the home's own check when the user taps its failure page
    // (B was still starting when the phone joined its Wi-Fi).
    void theTitleNamesTheRouterFound_data()
    {
        QTest::addColumn<QString>("foundBy");
        QTest::newRow("router information") << "info";
        QTest::newRow("Wi-Fi save") << "save";
        QTest::newRow("home's retry") << "retry";
    }
    void theTitleNamesTheRouterFound()
    {
        QFETCH(QString, foundBy);
        homeOnA();
        if (QTest::currentTestFailed())
            return;
        const QString modelA = title();
        HeldReply held;
        if (foundBy == "info") {
            becomeB(false);
            holdCloudList(held);
            // As its tile would: the grid shows the first eight modules only.
            home()->ModuleViewItemClicked(109);
            QVERIFY(waitUntilHeld(held));
            // The screen's slide in ends.
            m_tour->run(1000);
            QCOMPARE(m_tour->currentName(), QStringLiteral("RouterInfoViewController"));
        } else if (foundBy == "save") {
            QVERIFY(m_tour->tapNamed(QStringLiteral("module2")) && m_tour->settle());
            QCOMPARE(m_tour->currentName(), kWifi);
            becomeB(false);
            holdCloudList(held);
            renameWifiAndSave(QStringLiteral("Typed_A"));
            QVERIFY(waitUntilHeld(held));
            QCOMPARE(m_tour->currentName(), kWifi);
        } else {
            becomeB(false);
            m_tour->router().setDown(true);
            m_tour->joinWifi(kWifiB);
            QVERIFY(m_tour->settle());
            QVERIFY(m_tour->answerAlert(0));
            // Its check gets no answer: the failure page (its frame timer runs on under it, so the
            // driver would count the home busy).
            LoadingView* loading = home()->loaing();
            QVERIFY(m_tour->waitFor(
                [&] { return m_tour->answeredButHeld() && loading->isVisible() && loading->retryView()->isVisible(); },
                60000));
            QCOMPARE(title(), modelA);
            m_tour->router().setDown(false);
            holdCloudList(held);
            m_tour->tap(loading->retryView());
            QVERIFY(waitUntilHeld(held));
            QCOMPARE(m_tour->currentName(), kHome);
        }
        const RouterStatusModel& status = AppState::shared().routerStatus;
        QCOMPARE(status.routerMac, std::optional(kMacB));
        // The home's check of B has not ended: its cloud list is held back.
        QCOMPARE(title(), kModelB);
        m_tour->saveScreen(QStringLiteral("found-in-place/title-%1-held").arg(foundBy));
        if (m_tour->currentName() != kHome)
            QVERIFY(m_tour->back());
        QVERIFY(m_tour->waitFor([this] { return m_tour->currentName() == kHome; }, 5000));
        QAbstractButton* shown = m_tour->buttonNamed(QStringLiteral("titleButton"));
        QVERIFY(shown);
        QCOMPARE(shown->text(), kModelB);

        letGo(held);
        QVERIFY(m_tour->settle());
        QCOMPARE(m_tour->stack(), (QStringList { "CloudLoginViewController", kHome }));
        QCOMPARE(status.routerMac, std::optional(kMacB));
        shown = m_tour->buttonNamed(QStringLiteral("titleButton"));
        QVERIFY(shown);
        QCOMPARE(shown->text(), kModelB);
        m_tour->saveScreen(QStringLiteral("found-in-place/title-%1-after").arg(foundBy));
        // B is the phone's own router in the switcher, apart from the routers the cloud lists; A is
        // listed as the cloud's only.
        QStringList entries;
        int phones = 0;
        for (const RouterModList& entry : home()->menuView()->titles()) {
            entries << QStringLiteral("%1 %2 %3").arg(entry.MacAdd.text(), entry.otherNm.text()).arg(entry.type);
            phones += entry.type == 1 || entry.type == 2 ? 1 : 0;
        }
        QVERIFY2(entries.contains(QStringLiteral("%1 %2 1").arg(kMacB, kModelB)), qPrintable(entries.join(", ")));
        QVERIFY2(entries.contains(QStringLiteral("%1 %2 0").arg(m_macA, modelA)), qPrintable(entries.join(", ")));
        QCOMPARE(phones, 1);
        nothingOfA();
    }

    // The phone moves from A's Wi-Fi to B's, where B answers at A's address: the app notices twice, by
    // the check it runs on joining a Wi-Fi and by the user confirming "您的网络环境发生变化". The user
    // confirms at once, before any answer from the router there; once the app has looked at it (B is
    // found, the home's check of B is still out); or once the home has loaded B. Whenever the user
    // confirms, one check of B runs: B in its first login gets one admin login (the one opened behind the
    // alert stays, it is not popped and opened again); B with a password the phone keeps gets one
    // automatic sign-in.
    void aMoveNoticedTwiceChecksOnce_data()
    {
        QTest::addColumn<bool>("firstLogin"); // else the phone keeps B's password
        QTest::addColumn<QString>("confirmed"); // "at once", "once B is found", "once B is loaded"
        QTest::addColumn<int>("checks"); // the home's checks of B that ran to their end
        QTest::newRow("first login, confirmed at once") << true << "at once" << 1;
        QTest::newRow("first login, confirmed once B is found") << true << "once B is found" << 1;
        QTest::newRow("first login, confirmed once B is loaded") << true << "once B is loaded" << 1;
        QTest::newRow("kept password, confirmed at once") << false << "at once" << 1;
        QTest::newRow("kept password, confirmed once B is found") << false << "once B is found" << 1;
        QTest::newRow("kept password, confirmed once B is loaded") << false << "once B is loaded" << 1;
    }
    void aMoveNoticedTwiceChecksOnce()
    {
        QFETCH(bool, firstLogin);
        QFETCH(QString, confirmed);
        QFETCH(int, checks);
        homeOnA();
        if (QTest::currentTestFailed())
            return;
        // The phone signed in to B before, on B's network.
        if (!firstLogin)
            QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kMacB, QStringLiteral(""),
                                                                           QStringLiteral("admin"), kPasswordB));
        becomeB(firstLogin);
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-').remove(',');

        HeldReply held;
        // The check on joining the Wi-Fi names B first; the home's check of B asks next.
        if (confirmed == "once B is found")
            holdRouterPage(held, QStringLiteral("/alreadylogin.asp"), 2);
        m_tour->joinWifi(kWifiB);
        const QList<AlertView*> alerts = AlertView::visibleAlerts();
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts[0]->message(), QStringLiteral("您的网络环境发生变化"));
        if (confirmed == "at once") {
            QCOMPARE(AppState::shared().routerStatus.routerMac, std::optional(m_macA));
        } else if (confirmed == "once B is found") {
            QVERIFY(waitUntilHeld(held));
            QCOMPARE(AppState::shared().routerStatus.routerMac, std::optional(kMacB));
            QCOMPARE(title(), kModelB);
        } else {
            QVERIFY(settleNoting());
        }
        m_tour->saveScreen(QStringLiteral("found-in-place/moved-%1-alert").arg(tag));
        QVERIFY(m_tour->answerAlert(0));
        if (confirmed == "once B is found") {
            // Home again, with the home's check of B still out.
            QVERIFY(m_tour->waitFor(
                [this] {
                    noteLogins();
                    return m_tour->answeredButHeld() && m_tour->stack().size() == 2;
                },
                10000));
            letGo(held);
        }
        QVERIFY(settleNoting());
        m_tour->saveScreen(QStringLiteral("found-in-place/moved-%1").arg(tag));

        QVERIFY(AlertView::visibleAlerts().isEmpty());
        const RouterStatusModel& status = AppState::shared().routerStatus;
        QCOMPARE(status.routerMac, std::optional(kMacB));
        QCOMPARE(title(), kModelB);
        const QStringList asked = routerPages();
        if (firstLogin) {
            // One admin login, on top of the home.
            QCOMPARE(m_tour->stack(), (QStringList { "CloudLoginViewController", kHome, kAdminLogin }));
            QCOMPARE(int(m_logins.size()), checks);
            QVERIFY(status.isFristLogin());
            QVERIFY(!status.isRouterLogin);
            QCOMPARE(asked.count(QStringLiteral("FirstLogin.asp")), checks);
            QCOMPARE(asked.count(QStringLiteral("login.asp")), 0);
            QVERIFY(!m_tour->router().isSignedIn(QStringLiteral("127.0.0.1")));
        } else {
            // One automatic sign-in with the kept password, and no admin login.
            QCOMPARE(m_tour->stack(), (QStringList { "CloudLoginViewController", kHome }));
            QVERIFY(m_logins.empty());
            QCOMPARE(asked.count(QStringLiteral("FirstLogin.asp")), checks);
            signInsOfB(1, false);
            bSignedInAndKept();
        }
        const QStringList failures = m_tour->messages().filter(QRegularExpression("^(error|page|toast):"));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(", ")));
        nothingOfA();
    }

    // The phone hops between the two networks of router A (its 2.4 GHz and 5 GHz Wi-Fi, as band steering or
    // an extender moves it) while the home checks A: the user confirms "您的网络环境发生变化" after the
    // first hop, and again after the second, with the check the first confirmation started still waiting
    // for a request the old network took with it. The second confirmation checks A anew and the home
    // loads: one automatic sign-in, no failure page, and the lost request's late answer is not heard.
    void aHopDuringTheHomesCheckChecksAnew()
    {
        homeOnA();
        if (QTest::currentTestFailed())
            return;
        const EmulatedRouterState a = m_tour->router().state();
        m_tour->joinWifi(a.wifi5.ssid);
        QVERIFY(settleNoting());
        QCOMPARE(AlertView::visibleAlerts().size(), 1);
        HeldReply lost;
        holdRouterPage(lost, QStringLiteral("/wirelesssetup.asp"));
        m_tour->server().clearLog();
        m_tour->clearMessages();
        QVERIFY(m_tour->answerAlert(0));
        QVERIFY(waitUntilHeld(lost));

        m_tour->joinWifi(a.wifi24.ssid);
        QVERIFY(m_tour->waitFor([] { return AlertView::visibleAlerts().size() == 1; }, 10000));
        QCOMPARE(AlertView::visibleAlerts().constFirst()->message(), QStringLiteral("您的网络环境发生变化"));
        QVERIFY(m_tour->answerAlert(0));
        QVERIFY(settleNoting());
        m_tour->saveScreen(QStringLiteral("found-in-place/hop-during-the-check"));
        const auto loaded = [this, &a] {
            QCOMPARE(m_tour->stack(), (QStringList { "CloudLoginViewController", kHome }));
            QVERIFY(m_logins.empty());
            QCOMPARE(title(), a.model);
            const RouterStatusModel& status = AppState::shared().routerStatus;
            QCOMPARE(status.routerMac, std::optional(m_macA));
            QVERIFY(status.isRouterLogin);
            QCOMPARE(routerPages().count(QStringLiteral("login.asp")), 1);
            const QStringList failures = m_tour->messages().filter(QRegularExpression("^(error|page|toast):"));
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join(", ")));
        };
        loaded();
        if (QTest::currentTestFailed())
            return;

        letGo(lost);
        QVERIFY(settleNoting());
        loaded();
    }
};

QTEST_MAIN(TestRouterFoundInPlace)
#include "tst_router_found_in_place.moc"
