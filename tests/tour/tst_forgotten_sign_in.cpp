#include "RouterB.h"
#include "TourDriver.h"
#include "TourRoute.h"
#include "diagnostics/OneKeyCheckViewController.h"
#include "platform/Scheduler.h"
#include "platform/SecretStore.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"

#include <QAbstractButton>
#include <QLabel>
#include <QtTest>

namespace {

using routerb::kPasswordA;
using routerb::kPasswordB;
const QString kMacB = routerb::kMac;
const QString kModelB = QStringLiteral("VR-300N");
const QString kLoadFailed = QStringLiteral("连接路由器失败，请重试。");

} // namespace

// The router forgets the app's administrator sign-in behind the app's back (it restarted while the app
// sent nothing, or another router now answers at its address), and the user, still on the home, goes on
// as if nothing had happened. The whole app, driven through its window against the emulated demo router.
class TestForgottenSignIn : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TourDriver> m_tour;

    const RouterStatusModel& status() const { return AppState::shared().routerStatus; }
    QStringList routerPages() const { return m_tour->routerPages(); }

    QStringList failures() const { return m_tour->messages().filter(QRegularExpression("^(error|page|toast|alert):")); }

    // The first start to the home, signed in to the demo router (admin password kPasswordA) at its admin
    // login, as the first tile tap asks. keepsPassword false: the phone has no keychain, so the admin
    // login keeps no password.
    void signedInAtHome(bool keepsPassword = true)
    {
        if (!keepsPassword)
            SecretStore::shared().useBackend(SecretStore::Backend::Unavailable);
        m_tour->router().update([](EmulatedRouterState& s) { s.adminPassword = kPasswordA; });
        m_tour->joinWifi(m_tour->router().state().wifi24.ssid);
        for (const TourStop& stop : tour::start()) {
            QVERIFY(stop.go(*m_tour));
            QVERIFY(m_tour->settle());
            QCOMPARE(m_tour->currentName(), stop.screen);
        }
        QVERIFY(m_tour->tapNamed(QStringLiteral("module0")) && m_tour->settle());
        QCOMPARE(m_tour->currentName(), QStringLiteral("ManageLoginViewController"));
        QVERIFY(tour::adminSignIn(*m_tour, kPasswordA) && m_tour->settle());
        QCOMPARE(m_tour->currentName(), QStringLiteral("MainViewController"));
        QVERIFY(status().isRouterLogin);
        m_tour->clearMessages();
    }

    // Taps the tile and lets the screen it opens load.
    void open(const QString& tile, const QString& screen)
    {
        QVERIFY(m_tour->tapNamed(tile));
        QVERIFY(m_tour->settle());
        QCOMPARE(m_tour->currentName(), screen);
    }

    void backHome()
    {
        QVERIFY(m_tour->back());
        QVERIFY(m_tour->settle());
        QCOMPARE(m_tour->currentName(), QStringLiteral("MainViewController"));
    }

    // The one-key check's run to its end, its score shown whole and its header at rest; then what its
    // table shows, top to bottom.
    QStringList oneKeyCheckShown()
    {
        auto* check = dynamic_cast<OneKeyCheckViewController*>(m_tour->current());
        if (!check)
            return {};
        const bool ended = m_tour->waitFor([this] { return m_tour->busy().isEmpty(); }, 300000)
            && m_tour->waitFor([check] { return check->circleTimer()->isPaused(); }, 10000);
        if (!ended || !m_tour->settle())
            return {};
        // The header collapses for 1.5 s after the run; the rows move up with it.
        m_tour->run(2000);
        QList<QLabel*> labels;
        for (QLabel* label : check->tableView()->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty())
                labels << label;
        }
        const auto place = [check](const QLabel* label) {
            const QPoint at = label->mapTo(check->view(), QPoint());
            return std::pair(at.y(), at.x());
        };
        std::sort(labels.begin(), labels.end(),
                  [&place](const QLabel* a, const QLabel* b) { return place(a) < place(b); });
        QStringList texts;
        for (const QLabel* label : std::as_const(labels))
            texts << label->text();
        return texts;
    }

private Q_SLOTS:
    void init() { m_tour = std::make_unique<TourDriver>(); }
    void cleanup() { m_tour.reset(); }

    // The router restarted with its sign-ins gone, the same router, while the app sent nothing; the phone
    // keeps the password of the admin login. The first screen the user opens that reads an admin page
    // shows the router's data on its first try: its page met the lapse, the app asked the router who it
    // is, signed in once with the kept password and asked the page once more, and said nothing.
    void theFirstTryShowsTheRouter_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("page"); // the admin page the screen reads
        QTest::addColumn<QString>("shown"); // what of the demo router's data it shows
        QTest::newRow("device list") << "module0"
                                     << "NetWorkManageViewController"
                                     << "devicelist.asp"
                                     << "小美的平板";
        QTest::newRow("parental control") << "module3"
                                          << "ParentViewController"
                                          << "accesspolicy.asp"
                                          << "小美的平板";
        QTest::newRow("energy saving") << "module5"
                                       << "HealthyEnergyViewController"
                                       << "powersave.asp"
                                       << "01:00~06:30";
    }
    void theFirstTryShowsTheRouter()
    {
        QFETCH(QString, tile);
        QFETCH(QString, screen);
        QFETCH(QString, page);
        QFETCH(QString, shown);
        signedInAtHome();
        if (QTest::currentTestFailed())
            return;
        const QString macA = m_tour->router().state().mac.toUpper();
        const std::optional<QVariantMap> rowA = SQliteManage::sharedInstance().selectRouterMac(macA);
        m_tour->router().signOutAll();
        m_tour->server().clearLog();

        open(tile, screen);
        m_tour->saveScreen(QStringLiteral("forgotten-sign-in/first-try-%1").arg(screen));
        QVERIFY(m_tour->showsText(shown));
        QVERIFY2(failures().isEmpty(), qPrintable(failures().join(", ")));
        QCOMPARE(routerPages(), (QStringList { page, "alreadylogin.asp", "login.asp", page }));
        const QList<EmulatorServer::Request> logins = m_tour->server().requestsFor("login.asp");
        QCOMPARE(logins.size(), 1);
        QCOMPARE(logins[0].value("username"), std::optional(m_tour->router().state().adminName));
        QCOMPARE(logins[0].value("password"), std::optional(routerb::base64(kPasswordA)));
        QVERIFY(status().isRouterLogin);
        QCOMPARE(status().routerMac, std::optional(macA));
        QVERIFY(m_tour->router().isSignedIn(QStringLiteral("127.0.0.1")));
        QCOMPARE(SQliteManage::sharedInstance().selectRouterMac(macA), rowA);

        // Signed in again: the next tile opens at once, with no sign-in before it.
        backHome();
        m_tour->server().clearLog();
        open(QStringLiteral("module0"), QStringLiteral("NetWorkManageViewController"));
        QCOMPARE(routerPages(), QStringList { "devicelist.asp" });
        QVERIFY(m_tour->showsText(QStringLiteral("小美的平板")));
        QVERIFY2(failures().isEmpty(), qPrintable(failures().join(", ")));
    }

    // The same restart, and the one-key check is the first screen the user opens. With the password kept,
    // its first check, the Wi-Fi state, signs in again and asks once more, so the run shows and scores
    // what a run on a router that kept the sign-in does: the demo router's radios are on. Without it
    // (no keychain), no answer that says the app is not signed in is read as radios off; the next tile
    // tap asks for the admin login.
    void theOneKeyCheckAfterTheRestart_data()
    {
        QTest::addColumn<bool>("kept");
        QTest::newRow("password kept") << true;
        QTest::newRow("no password kept") << false;
    }
    void theOneKeyCheckAfterTheRestart()
    {
        QFETCH(bool, kept);
        signedInAtHome(kept);
        if (QTest::currentTestFailed())
            return;
        const QString tile = QStringLiteral("module7");
        const QString screen = QStringLiteral("OneKeyCheckViewController");
        const QString tag = kept ? QStringLiteral("kept") : QStringLiteral("none");
        // A run while the router holds the sign-in: what the router scores.
        QVERIFY(m_tour->tapNamed(tile));
        const QStringList signedIn = oneKeyCheckShown();
        QCOMPARE(m_tour->currentName(), screen);
        m_tour->saveScreen(QStringLiteral("forgotten-sign-in/one-key-check-signed-in-%1").arg(tag));
        QVERIFY(signedIn.contains(QStringLiteral("2.4GWi-Fi : 已开启")));
        QVERIFY(signedIn.contains(QStringLiteral("5GWi-Fi : 已开启")));
        QVERIFY2(failures().isEmpty(), qPrintable(failures().join(", ")));
        backHome();

        m_tour->router().signOutAll();
        m_tour->server().clearLog();
        QVERIFY(m_tour->tapNamed(tile));
        const QStringList lapsed = oneKeyCheckShown();
        QCOMPARE(m_tour->currentName(), screen);
        m_tour->saveScreen(QStringLiteral("forgotten-sign-in/one-key-check-after-restart-%1").arg(tag));
        QVERIFY2(failures().isEmpty(), qPrintable(failures().join(", ")));
        const QStringList pages = routerPages();
        if (kept) {
            QCOMPARE(lapsed, signedIn);
            QVERIFY2(pages.mid(0, 4)
                         == QStringList({ "WIFICheck.asp", "alreadylogin.asp", "login.asp", "WIFICheck.asp" }),
                     qPrintable(pages.join(' ')));
            QCOMPARE(pages.count(QStringLiteral("login.asp")), 1);
            QVERIFY(status().isRouterLogin);
            return;
        }
        QVERIFY(!lapsed.isEmpty());
        QVERIFY2(lapsed.filter(QRegularExpression("Wi-Fi : ")).isEmpty(), qPrintable(lapsed.join(", ")));
        QVERIFY2(pages.mid(0, 2) == QStringList({ "WIFICheck.asp", "alreadylogin.asp" })
                     && !pages.contains("login.asp"),
                 qPrintable(pages.join(' ')));
        QCOMPARE(m_tour->carrying(kPasswordA), QStringList());
        QVERIFY(!status().isRouterLogin);
        backHome();
        QVERIFY(m_tour->tapNamed(QStringLiteral("module0")) && m_tour->settle());
        QCOMPARE(m_tour->currentName(), QStringLiteral("ManageLoginViewController"));
    }

    // A router whose firmware leaves "ALREADYLOGIN" out of the Wi-Fi state, the Wi-Fi password check and
    // the parental list while the app is signed in: their data is its answer. The user runs the one-key
    // check twice and opens parental control twice: no sign-in, each page once, the radios shown and the
    // router's usual score (70: no Wi-Fi password points without the member, 10 for the admin password, 15
    // WAN, 10 firmware, 15 Internet, 20 for both radios). Next to it the same router restarted with its
    // sign-ins gone before each: its bare answers are the lapse, one sign-in, and the data on the first try.
    void aRouterThatLeavesTheSignInOut_data()
    {
        QTest::addColumn<bool>("restarted");
        QTest::newRow("signed in") << false;
        QTest::newRow("restarted before the first run and the first open") << true;
    }
    void aRouterThatLeavesTheSignInOut()
    {
        QFETCH(bool, restarted);
        signedInAtHome();
        if (QTest::currentTestFailed())
            return;
        m_tour->router().update([](EmulatedRouterState& s) { s.signInMemberLeftOut = true; });
        const QString tag = restarted ? QStringLiteral("restarted") : QStringLiteral("signed-in");
        const QStringList checks { "WIFICheck.asp", "WifiPasswordCheck.asp", "RouterPasswordCheck.asp",
                                   "WanLinkCheck.asp", "InternetCheck.asp" };
        for (int run = 1; run <= 2; ++run) {
            const bool lapsed = restarted && run == 1;
            if (lapsed)
                m_tour->router().signOutAll();
            m_tour->server().clearLog();
            QVERIFY(m_tour->tapNamed(QStringLiteral("module7")));
            const QStringList shown = oneKeyCheckShown();
            QCOMPARE(m_tour->currentName(), QStringLiteral("OneKeyCheckViewController"));
            m_tour->saveScreen(QStringLiteral("forgotten-sign-in/member-left-out-%1-check-%2").arg(tag).arg(run));
            QVERIFY2(shown.contains(QStringLiteral("70")), qPrintable(shown.join(", ")));
            QVERIFY(shown.contains(QStringLiteral("2.4GWi-Fi : 已开启")));
            QVERIFY(shown.contains(QStringLiteral("5GWi-Fi : 已开启")));
            QVERIFY(shown.contains(QStringLiteral("一键穿墙 : 未开启")));
            // The Wi-Fi password row, without the member, stays as it was.
            QCOMPARE(shown.count(QStringLiteral("待检测")), 2);
            QVERIFY2(failures().isEmpty(), qPrintable(failures().join(", ")));
            const QStringList pages = routerPages();
            for (const QString& page : checks)
                QVERIFY2(pages.count(page) == (lapsed && page == checks[0] ? 2 : 1), qPrintable(pages.join(' ')));
            QCOMPARE(pages.count(QStringLiteral("login.asp")), lapsed ? 1 : 0);
            QVERIFY(status().isRouterLogin);
            backHome();
        }
        for (int open = 1; open <= 2; ++open) {
            const bool lapsed = restarted && open == 1;
            if (lapsed)
                m_tour->router().signOutAll();
            m_tour->server().clearLog();
            this->open(QStringLiteral("module3"), QStringLiteral("ParentViewController"));
            m_tour->saveScreen(QStringLiteral("forgotten-sign-in/member-left-out-%1-parental-%2").arg(tag).arg(open));
            QVERIFY(m_tour->showsText(QStringLiteral("小美的平板")));
            QVERIFY2(failures().isEmpty(), qPrintable(failures().join(", ")));
            QCOMPARE(routerPages(),
                     lapsed ? QStringList({ "accesspolicy.asp", "alreadylogin.asp", "login.asp", "accesspolicy.asp" })
                            : QStringList { "accesspolicy.asp" });
            backHome();
        }
    }

    // The same restart on a phone that could not keep the password (no keychain): the user signed in at
    // the admin login, but nothing is there to sign in again with. The device list's first try fails as
    // usual, no password goes anywhere (the router is only asked who it is), and the next tile tap opens
    // the admin login of that same router, after which the list loads.
    void withoutAKeptPasswordTheAdminLoginComesNext()
    {
        signedInAtHome(false);
        if (QTest::currentTestFailed())
            return;
        const EmulatedRouterState a = m_tour->router().state();
        const QString macA = a.mac.toUpper();
        const std::optional<QVariantMap> rowA = SQliteManage::sharedInstance().selectRouterMac(macA);
        QVERIFY(rowA);
        QVERIFY(rowA->value(QStringLiteral("routerPassWord")).isNull());

        m_tour->router().signOutAll();
        m_tour->server().clearLog();
        open(QStringLiteral("module0"), QStringLiteral("NetWorkManageViewController"));
        m_tour->saveScreen(QStringLiteral("forgotten-sign-in/no-password-device-list"));
        QCOMPARE(failures(), QStringList { QStringLiteral("error:") + kLoadFailed });
        QVERIFY(!m_tour->showsText(QStringLiteral("小美的平板")));
        // Asked who it is, with nothing to sign in with: no sign-in, and the list is not asked again.
        QCOMPARE(routerPages(), (QStringList { "devicelist.asp", "alreadylogin.asp" }));
        for (const EmulatorServer::Request& request : m_tour->server().requestLog())
            QVERIFY2(!request.value(QStringLiteral("password")), qPrintable(request.path));
        QCOMPARE(m_tour->carrying(kPasswordA), QStringList());
        QVERIFY(!status().isRouterLogin);
        QCOMPARE(status().routerMac, std::optional(macA));

        backHome();
        m_tour->clearMessages();
        QVERIFY(m_tour->tapNamed(QStringLiteral("module0")) && m_tour->settle());
        QCOMPARE(m_tour->currentName(), QStringLiteral("ManageLoginViewController"));
        QVERIFY(m_tour->showsText(a.model));
        m_tour->saveScreen(QStringLiteral("forgotten-sign-in/no-password-admin-login"));
        QVERIFY(tour::adminSignIn(*m_tour, kPasswordA) && m_tour->settle());
        QCOMPARE(m_tour->currentName(), QStringLiteral("MainViewController"));
        open(QStringLiteral("module0"), QStringLiteral("NetWorkManageViewController"));
        QVERIFY(m_tour->showsText(QStringLiteral("小美的平板")));
        QVERIFY2(failures().isEmpty(), qPrintable(failures().join(", ")));
    }

    // Router A was swapped for router B at the same address (the new one set up with the old Wi-Fi names):
    // another MAC, another model, other devices and admin password, nobody signed in. At the device list's
    // first page the app asks who answers, finds B and takes it: nothing of A's list is shown as B's, A's
    // password never goes to B, and the next tile tap opens B's own admin login.
    void anotherRouterSwappedIn_data()
    {
        QTest::addColumn<bool>("kept"); // the phone keeps A's password (else: no keychain)
        QTest::newRow("A's password kept") << true;
        QTest::newRow("no password kept") << false;
    }
    void anotherRouterSwappedIn()
    {
        QFETCH(bool, kept);
        signedInAtHome(kept);
        if (QTest::currentTestFailed())
            return;
        SQliteManage& store = SQliteManage::sharedInstance();
        const QString macA = m_tour->router().state().mac.toUpper();
        const std::optional<QVariantMap> rowA = store.selectRouterMac(macA);
        QVERIFY(rowA);
        QCOMPARE(rowA->value(QStringLiteral("routerPassWord")).isNull(), !kept);

        routerb::takeThePlaceOf(m_tour->router(), kModelB);
        m_tour->server().clearLog();

        open(QStringLiteral("module0"), QStringLiteral("NetWorkManageViewController"));
        m_tour->saveScreen(QStringLiteral("forgotten-sign-in/swapped-device-list-%1").arg(kept ? "kept" : "none"));
        QCOMPARE(failures(), QStringList { QStringLiteral("error:") + kLoadFailed });
        QVERIFY(!m_tour->showsText(QStringLiteral("小美的平板")));
        QVERIFY(!m_tour->showsText(QStringLiteral("邻居的设备1")));
        QCOMPARE(status().routerMac, std::optional(kMacB));
        QVERIFY(!status().isRouterLogin);
        // B named itself at once; then only the home's check of B, which reads no list of A's.
        const QStringList pages = routerPages();
        QVERIFY2(pages.mid(0, 2) == QStringList({ "devicelist.asp", "alreadylogin.asp" })
                     && pages.count(QStringLiteral("devicelist.asp")) == 1 && !pages.contains("login.asp"),
                 qPrintable(pages.join(' ')));

        backHome();
        QAbstractButton* title = m_tour->buttonNamed(QStringLiteral("titleButton"));
        QVERIFY(title);
        QCOMPARE(title->text(), kModelB);
        m_tour->clearMessages();
        QVERIFY(m_tour->tapNamed(QStringLiteral("module0")) && m_tour->settle());
        QCOMPARE(m_tour->currentName(), QStringLiteral("ManageLoginViewController"));
        QVERIFY(m_tour->showsText(kModelB));
        m_tour->saveScreen(QStringLiteral("forgotten-sign-in/swapped-admin-login-%1").arg(kept ? "kept" : "none"));
        QVERIFY(m_tour->server().requestsFor("login.asp").isEmpty());
        QVERIFY(!m_tour->router().isSignedIn(QStringLiteral("127.0.0.1")));

        // B's own password, typed at its admin login, opens B's list.
        QVERIFY(tour::adminSignIn(*m_tour, kPasswordB) && m_tour->settle());
        QCOMPARE(m_tour->currentName(), QStringLiteral("MainViewController"));
        QCOMPARE(status().routerMac, std::optional(kMacB));
        QVERIFY(status().isRouterLogin);
        open(QStringLiteral("module0"), QStringLiteral("NetWorkManageViewController"));
        QVERIFY(m_tour->showsText(QStringLiteral("邻居的设备1")));
        QVERIFY(!m_tour->showsText(QStringLiteral("小美的平板")));
        QVERIFY2(failures().isEmpty(), qPrintable(failures().join(", ")));
        QCOMPARE(m_tour->carrying(kPasswordA), QStringList());
        QCOMPARE(store.selectRouterMac(macA), rowA);
        const std::optional<QVariantMap> rowB = store.selectRouterMac(kMacB);
        QVERIFY(rowB);
        QCOMPARE(rowB->value(QStringLiteral("routerPassWord")), kept ? QVariant(kPasswordB) : QVariant());
    }

    // The same restart, and the first thing the user does is a save: the Wi-Fi settings read a page the
    // router answers whoever asks, so nothing has told the app of the lapse before the save goes. The
    // save meets the lapse and fails, and is not sent twice behind the user's back; the user saves again,
    // and that save goes after the sign-in now due.
    void aSaveAfterTheRestartGoesOnce()
    {
        signedInAtHome();
        if (QTest::currentTestFailed())
            return;
        const QString ssid = m_tour->router().state().wifi24.ssid;
        const QString renamed = QStringLiteral("Vestaro_Home");
        m_tour->router().signOutAll();
        m_tour->server().clearLog();
        open(QStringLiteral("module2"), QStringLiteral("SettingWiFiViewController"));
        const QList<TextField*> fields = m_tour->current()->view()->findChildren<TextField*>();
        const auto name = std::find_if(fields.cbegin(), fields.cend(),
                                       [&ssid](const TextField* f) { return f->isVisible() && f->text() == ssid; });
        QVERIFY(name != fields.cend());
        QTest::mouseClick(*name, Qt::LeftButton);
        (*name)->selectAll();
        QTest::keyClicks(*name, renamed);
        const auto save = [this] {
            QVERIFY(m_tour->tapNamed(QStringLiteral("navRightButton")) && m_tour->settle());
            QVERIFY(m_tour->answerAlert(1));
            QVERIFY(m_tour->settle(120000));
        };

        save();
        if (QTest::currentTestFailed())
            return;
        m_tour->saveScreen(QStringLiteral("forgotten-sign-in/wifi-save-after-restart"));
        QCOMPARE(m_tour->currentName(), QStringLiteral("SettingWiFiViewController"));
        QCOMPARE(m_tour->messages().filter(QRegularExpression("^(error|success):")),
                 QStringList { QStringLiteral("error:设置失败") });
        QCOMPARE(m_tour->router().state().wifi24.ssid, ssid);
        const QList<EmulatorServer::Request> sets = m_tour->server().requestsFor("wirelesssetup.asp");
        const auto isSet = [](const EmulatorServer::Request& r) { return r.value("action") == "set"; };
        QCOMPARE(std::count_if(sets.cbegin(), sets.cend(), isSet), 1);
        QVERIFY(m_tour->server().requestsFor("login.asp").isEmpty());
        QVERIFY(!status().isRouterLogin);

        m_tour->server().clearLog();
        m_tour->clearMessages();
        save();
        if (QTest::currentTestFailed())
            return;
        QStringList pages;
        for (const EmulatorServer::Request& request : m_tour->server().requestLog()) {
            if (EmulatedRouter::pages().contains(request.path.mid(1) + '?'))
                pages << request.path.mid(1) + '?' + request.value("action").value_or(QString());
        }
        QVERIFY2(pages.mid(0, 3) == QStringList({ "alreadylogin.asp?get", "login.asp?", "wirelesssetup.asp?set" }),
                 qPrintable(pages.join(' ')));
        QCOMPARE(pages.count(QStringLiteral("wirelesssetup.asp?set")), 1);
        QCOMPARE(m_tour->server().requestsFor("login.asp").value(0).value("password"),
                 std::optional(routerb::base64(kPasswordA)));
        QCOMPARE(m_tour->router().state().wifi24.ssid, renamed);
        QCOMPARE(m_tour->currentName(), QStringLiteral("MainViewController"));
        QCOMPARE(m_tour->messages().filter(QRegularExpression("^(error|page|toast):")), QStringList());
    }
};

QTEST_MAIN(TestForgottenSignIn)
#include "tst_forgotten_sign_in.moc"
