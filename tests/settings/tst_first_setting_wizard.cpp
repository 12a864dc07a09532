/*
 * Drives the two-step first-login wizard against an emulated router and checks what each step
 * shows, which checks it runs, what it hands on and what finally reaches the router. init gives
 * every test a fresh ScreenFixture, a signed-in router still in first login, a PPPoE account on
 * the router and both Wi-Fi bands on. open() shows the Internet step for a given WAN record, and
 * act() edits it. next() or toWiFi() press its button and wait out the slide; type() and send()
 * then fill and submit the Wi-Fi step. Tests share the fixture, the m_step1 that keeps the
 * Internet step alive, and the AppState and Defaults singletons, which init resets before each
 * test.
 */
#include "HeldReply.h"
#include "InternetFormDriver.h"
#include "ScreenFixture.h"
#include "WiFiScreenDriver.h"
#include "app/BaseNavigationController.h"
#include "app/rows/WiFiSettingModel.h"
#include "emulator/EmulatedRouter.h"
#include "platform/Defaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/DefaultsKeys.h"
#include "service/records/AppState.h"
#include "settings/FirstSettingNetworkViewController.h"
#include "settings/FirstSettingWiFiViewController.h"
#include "settings/SettingWiFiCell.h"
#include "settings/SettingsScreens.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QtTest>

using internetdriver::holdTheLoad;
using internetdriver::pick;
using internetdriver::sentPairs;
using internetdriver::setWan;

namespace {

// The confirmation alert's message. It is compared verbatim whenever every Wi-Fi check passes and
// the done button asks before sending.
const QString kConfirm = QStringLiteral("该操作将重启Wi-Fi并导致Wi-Fi下连接的设备失去连接，是否修改");
const QString kDhcpWan = QStringLiteral("DHCP 192.168.1.20 255.255.255.0 192.168.1.1 8.8.8.8 8.8.4.4");
// Band records for wifidriver::setBands: broadcast state, SSID, password. Tests that need a silent
// 5 GHz radio pass an "off" record in place of kBand5.
const QString kBand24 = QStringLiteral("on Home24 home24pass");
const QString kBand5 = QStringLiteral("on Home5 home5pass");
// PPPoE record used by nextWaitsForTheLoad. The account expected there comes from the router's
// pppoeUsername and pppoePassword set in init, not from this line.
const QString kPppoeWan = QStringLiteral("PPPOE 10.1.2.3 255.255.255.255 10.1.2.1 9.9.9.9 -");

// Counts "set" requests to the three pages the wizard could write. Zero proves that a check or a
// cancel kept anything from reaching the router.
int setRequests(const EmulatorServer& server)
{
    return internetdriver::requests(server, QStringLiteral("QuickStart.asp"), QStringLiteral("set"))
        + internetdriver::requests(server, QStringLiteral("networktype.asp"), QStringLiteral("set"))
        + internetdriver::requests(server, QStringLiteral("wirelesssetup.asp"), QStringLiteral("set"));
}

// Flattens the params to "key=value" in pairs() order, so comparing the lists checks order as well
// as content.
QStringList pairsOf(const QueryParams& params)
{
    QStringList out;
    for (const auto& [key, value] : params.pairs())
        out.append(key + QLatin1Char('=') + value);
    return out;
}

// The step's cell for a row of its dataArray, scrolled into view.
SettingWiFiCell* cellOf(FirstSettingWiFiViewController* screen, const FirstSettingWiFiViewController::Row& row)
{
    // Walks every index path of the table and compares the step's dataArray entry with the row it
    // was given. It returns the first match, or nullptr when the row is in no section.
    TableView* table = screen->tableView();
    for (int s = 0; s < table->numberOfSections(); ++s) {
        for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
            // value() yields an empty row for an index outside dataArray, so a table with more
            // rows than the array only fails to match; it does not crash.
            if (screen->dataArray().value(s).value(r) != row)
                continue;
            // A cell exists only for a row in view. Scrolling without animation makes the table
            // create it, so the second lookup finds it.
            if (!table->cellForRowAtIndexPath({ s, r }))
                table->scrollToRowAtIndexPath({ s, r }, TableView::ScrollPosition::None, false);
            return qobject_cast<SettingWiFiCell*>(table->cellForRowAtIndexPath({ s, r }));
        }
    }
    return nullptr;
}

// What step 2 shows: sections joined by " | "; a header row as "[title]", a field as its text ("-" when
// empty).
QString shownWiFi(FirstSettingWiFiViewController* screen)
{
    // Builds one comparable string for the whole step. For example, the dual-band router gives
    // "[2.4G Wi-Fi] Home24 home24pass | [5G Wi-Fi] Home5 home5pass".
    QStringList sections;
    TableView* table = screen->tableView();
    for (int s = 0; s < table->numberOfSections(); ++s) {
        QStringList rows;
        for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
            SettingWiFiCell* cell = cellOf(screen, screen->dataArray().value(s).value(r));
            // "?" records a row whose cell could not be made, so the mismatch shows in the
            // compared string.
            if (!cell) {
                rows.append(QStringLiteral("?"));
            } else if (!cell->textfield()->isVisible()) {
                rows.append(QLatin1Char('[') + cell->titleLabel()->text() + QLatin1Char(']'));
            } else {
                const QString text = cell->textfield()->text();
                rows.append(text.isEmpty() ? QStringLiteral("-") : text);
            }
        }
        // Rows of one section are joined by single spaces, sections by " | ".
        sections.append(rows.join(QLatin1Char(' ')));
    }
    return sections.join(QStringLiteral(" | "));
}

} // namespace

// The setup wizard: the Internet step's own rules and its hand-over, the Wi-Fi step's rows, checks and
// QuickStart request, the restart wait and the way home, and leaving the wizard.
class TestFirstSettingWizard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A new fixture per test keeps router state, faults and the request log from leaking between
    // tests.
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        settings::registerScreens();
        // Cleared here so each test's UsageAnalyticsClient::events() check sees only its own
        // events.
        UsageAnalyticsClient::reset();
        m_fixture->signInRouter();
        // The app believes it is signed in and in first login. The skipping tests check that this
        // flag is cleared, and the restart test checks that it is kept.
        AppState::shared().routerStatus.isRouterLogin = true;
        AppState::shared().routerStatus.setIsFristLogin(true);
        // Off by default; tests that need both bands driven from one pair set it themselves before
        // opening the wizard.
        Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, false);
        // The router also starts in first login. Its PPPoE account is what a late-loaded PPPoE
        // form hands on in nextWaitsForTheLoad.
        m_fixture->router().update([](EmulatedRouterState& s) {
            s.firstLogin = true;
            s.wan.pppoeUsername = QStringLiteral("home0451");
            s.wan.pppoePassword = QStringLiteral("dial8842");
        });
        wifidriver::setBands(m_fixture->router(), kBand24, kBand5);
    }
    void cleanup()
    {
        // Settling first lets pending replies and timers run while the screens and fixture still
        // exist. The Internet step is then released before the fixture that showed it.
        m_fixture->settle();
        m_step1.reset();
        m_fixture.reset();
    }

    // The wizard's own words where they differ from the settings screen's, the same words elsewhere;
    // a preferred DNS equal to the IP address passes here.
    void theInternetStepChecksWithItsOwnWords_data()
    {
        // Each action is "pick N", choosing type row N (0 DHCP, 1 PPPoE, 2 static), or "type F
        // text", replacing field F of the shown form.
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("message"); // "" goes on to the Wi-Fi step
        QTest::newRow("-1") << QStringList { "pick 1", "type 2 pw" } << "账号不得为空";
        // 33 characters, one over the 32 the message names.
        QTest::newRow("-10") << QStringList { "pick 1", "type 1 " + QString(33, 'a'), "type 2 pw" }
                             << "宽带账号英文不得超过32位，中文不得超过10位";
        QTest::newRow("-2") << QStringList { "pick 1", "type 1 acct" } << "密码不得为空";
        QTest::newRow("-20 as in settings") << QStringList { "pick 1", "type 1 acct", "type 2 " + QString(33, 'p') }
                                            << WanFormCheck(WanFormCheck::Variant::Settings).message("-20");
        // "type 1 " splits into an empty third part, so the IP field is emptied.
        QTest::newRow("-3 as in settings")
            << QStringList { "pick 2", "type 1 " } << WanFormCheck(WanFormCheck::Variant::Settings).message("-3");
        QTest::newRow("-53") << QStringList { "pick 2", "type 3 192.168.2.1" }
                             << "IP地址和默认网关必须在同一网段,请重新输入";
        QTest::newRow("-60") << QStringList { "pick 2", "type 4 1.2.3" } << "非法的首选DNS";
        QTest::newRow("-70") << QStringList { "pick 2", "type 5 1.2.3" } << "非法的备选DNS";
        QTest::newRow("-72") << QStringList { "pick 2", "type 5 8.8.8.8" }
                             << "首选DNS服务器地址和备选DNS服务器地址相同";
        // The preferred DNS set to the prefilled IP passes, and the expected pairs show
        // WanDns1=192.168.1.20.
        QTest::newRow("DNS equal to the IP") << QStringList { "pick 2", "type 4 192.168.1.20" } << "";
    }
    void theInternetStepChecksWithItsOwnWords()
    {
        QFETCH(QStringList, actions);
        QFETCH(QString, message);
        // Every row starts from the DHCP record, so any field a row leaves alone keeps kDhcpWan's
        // value.
        FirstSettingNetworkViewController* step1 = open(kDhcpWan);
        act(step1, actions);
        next(step1);
        // Whether a check fails or passes, the Internet step sends nothing; it only hands its
        // pairs to the Wi-Fi step.
        QCOMPARE(setRequests(m_fixture->server()), 0);
        if (!message.isEmpty()) {
            QCOMPARE(ScreenFixture::hudStatus(), message);
            // A failed check leaves the Internet step on top of home.
            QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "FirstSettingNetworkViewController" }));
            return;
        }
        auto* step2 = qobject_cast<FirstSettingWiFiViewController*>(m_fixture->top());
        QVERIFY(step2);
        QCOMPARE(pairsOf(step2->firstParm()),
                 (QStringList { "NetworkType=STATIC", "WanIp=192.168.1.20", "WanSubnetMask=255.255.255.0",
                                "WanGateWay=192.168.1.1", "WanDns1=192.168.1.20", "WanDns2=8.8.4.4" }));
    }

    // The router's values are shown as they came, spaces and all; the hint follows the type.
    void theInternetStepShowsTheRecordUntrimmed()
    {
        FirstSettingNetworkViewController* step1
            = open(QStringLiteral("STATIC _192.168.5.9_ 255.255.255.0_ _192.168.5.1 _8.8.8.8 8.8.4.4"));
        // The shown rows repeat the record's fields character for character, including the marks
        // at their ends, after the type's label.
        QCOMPARE(internetdriver::shownRows(step1),
                 QString("静态IP _192.168.5.9_ 255.255.255.0_ _192.168.5.1 _8.8.8.8 8.8.4.4"));
        QCOMPARE(step1->hintLabel()->text(), QString("请输入您的IP信息"));
        // Screenshot of the static form for visual comparison.
        m_fixture->saveScreen("FirstSettingNetworkViewController", "static");
        // The hint follows the picked type, and picking type 0 again brings back the detected-type
        // text.
        pick(*m_fixture, step1, 1);
        QCOMPARE(step1->hintLabel()->text(), QString("请输入宽带运营商提供的账号和密码"));
        pick(*m_fixture, step1, 0);
        QCOMPARE(step1->hintLabel()->text(), QString("检测到您的上网方式如下:"));
        QVERIFY(step1->hintLabel()->isVisible());
        // Opening and switching types records no analytics event.
        QCOMPARE(UsageAnalyticsClient::events(), QStringList());
    }

    // DHCP needs no input: the Wi-Fi step gets "NetworkType" alone, and nothing reaches the router.
    void dhcpGoesOnWithItsTypeAlone()
    {
        FirstSettingNetworkViewController* step1 = open(kDhcpWan);
        QCOMPARE(step1->hintLabel()->text(), QString("检测到您的上网方式如下:"));
        m_fixture->saveScreen("FirstSettingNetworkViewController", "dhcp");
        next(step1);
        QCOMPARE(
            m_fixture->stack(),
            (QStringList { "HomeStandIn", "FirstSettingNetworkViewController", "FirstSettingWiFiViewController" }));
        auto* step2 = qobject_cast<FirstSettingWiFiViewController*>(m_fixture->top());
        QVERIFY(step2);
        // DHCP contributes only its type; no address pairs follow.
        QCOMPARE(pairsOf(step2->firstParm()), QStringList { "NetworkType=DHCP" });
        QCOMPARE(setRequests(m_fixture->server()), 0);
        // The router's WAN type is still the one set by open, since no set request was sent.
        QCOMPARE(m_fixture->router().state().wan.type, QString("DHCP"));
    }

    // "下一步" before the load has filled the form hands nothing on: the stand-in DHCP form is not the
    // router's nor the user's. A late load fills it and it goes on as shown; a load that never fills it
    // keeps the step, with its reason.
    void nextWaitsForTheLoad_data()
    {
        // Passed to holdTheLoad, which decides how the Internet step's own load is held or
        // answered.
        QTest::addColumn<QString>("load"); // "late", "signed out", "no answer"
        QTest::addColumn<QString>("message"); // at "下一步" once the load is over; "" goes on
        QTest::newRow("late: the router's PPPoE account goes on") << "late"
                                                                  << "";
        QTest::newRow("signed out") << "signed out"
                                    << "登录失败";
        QTest::newRow("no answer") << "no answer"
                                   << "连接路由器失败，请重试。";
    }
    void nextWaitsForTheLoad()
    {
        QFETCH(QString, load);
        QFETCH(QString, message);
        EmulatorServer& server = m_fixture->server();
        // The router holds PPPoE while the form the step shows before its load is DHCP, so handing
        // on too early would show in the pairs.
        setWan(m_fixture->router(), kPppoeWan);
        HeldReply held;
        holdTheLoad(*m_fixture, held, load);
        m_step1 = std::make_shared<FirstSettingNetworkViewController>();
        m_fixture->show(m_step1);
        const QStringList alone { "HomeStandIn", "FirstSettingNetworkViewController" };
        // With "no answer" there is no held reply to wait on, so that row goes straight to
        // settling.
        if (load != "no answer") {
            QTRY_VERIFY(held.holding());
            TableView* table = m_step1->tableView();
            // Scrolls to the last section, where the next button sits, so the click lands on it.
            table->scrollToRowAtIndexPath({ table->numberOfSections() - 1, 0 }, TableView::ScrollPosition::Top, false);
            m_step1->nextButton()->click();
            m_fixture->advance(SlideTransition::DurationMs);
            QCOMPARE(m_fixture->stack(), alone);
            // Pressed while the load is still held, the step only reports that it is checking; the
            // stack stays as it was.
            QCOMPARE(ScreenFixture::hudStatus(), QString("检测网络中"));
            held.release();
        }
        // Lets the released or failed load finish before the form is pressed again.
        m_fixture->settle();
        // The faults are cleared and the router signed in again. A message at the next press can
        // then come only from the failed load the step remembers, not from the router's current
        // state.
        server.clearFaults();
        m_fixture->signInRouter();

        next(m_step1.get());
        QCOMPARE(ScreenFixture::hudStatus(), message);
        if (!message.isEmpty()) {
            QCOMPARE(m_fixture->stack(), alone);
            return;
        }
        auto* step2 = qobject_cast<FirstSettingWiFiViewController*>(m_fixture->top());
        QVERIFY(step2);
        // The late load replaced the DHCP form with the router's PPPoE account from init.
        QCOMPARE(pairsOf(step2->firstParm()),
                 (QStringList { "NetworkType=PPPOE", "SpecialPPPOE=0", "PPPOEUsername=home0451",
                                "PPPOEPassword=dial8842" }));
    }

    // "完  成" before the Wi-Fi load has answered asks nothing and sends nothing; the load then fills the
    // rows, and the checks run on what it filled.
    void theWiFiStepWaitsForItsLoad()
    {
        FirstSettingNetworkViewController* step1 = open(kDhcpWan);
        HeldReply held;
        // The Wi-Fi page's handler is wrapped so its first reply is held, while the router's own
        // handler still produces the answer.
        const EmulatorServer::Handler real = m_fixture->router().handler();
        m_fixture->server().setHandler("wirelesssetup.asp", held.firstOf(real, real));
        // Presses the next button directly instead of calling next(), which would settle and let
        // the held reply through.
        step1->tableView()->scrollToRowAtIndexPath({ step1->tableView()->numberOfSections() - 1, 0 },
                                                   TableView::ScrollPosition::Top, false);
        step1->nextButton()->click();
        m_fixture->advance(SlideTransition::DurationMs);
        auto* step2 = qobject_cast<FirstSettingWiFiViewController*>(m_fixture->top());
        QVERIFY(step2);
        QTRY_VERIFY(held.holding());
        // Typed while the load is held; the load later overwrites these values.
        type(step2, { "n2 Fresh24", "p2 fresh2400" });
        step2->doneButton()->click();
        QVERIFY(!ScreenFixture::topAlert());
        // Without loaded values the done button only shows a loading message and raises no
        // confirmation.
        QCOMPARE(ScreenFixture::hudStatus(), QString("加载中"));

        held.release();
        m_fixture->settle();
        // The late load replaced the typed 2.4 GHz pair with the router's values.
        QCOMPARE(shownWiFi(step2), QString("[2.4G Wi-Fi] Home24 home24pass | [5G Wi-Fi] Home5 home5pass"));
        step2->doneButton()->click();
        QVERIFY(!ScreenFixture::topAlert());
        // Nothing differs from the loaded values, so the step reports them unchanged instead of
        // asking.
        QCOMPARE(ScreenFixture::hudStatus(), QString("WiFi参数未修改"));
        type(step2, { "n2 Fresh24", "p2 fresh2400" });
        send(step2);
        // Only the 2.4 GHz band changes; 5 GHz keeps the values it had on the router.
        QCOMPARE(wifidriver::bands(m_fixture->router()), QString("on Fresh24 fresh2400 | on Home5 home5pass"));
    }

    // A router with 5 GHz that does not name it ("HAS5G" 1 without "SSID_5G") shows no 5 GHz rows:
    // only what is shown is checked, and its 5 GHz keeps its settings unless "KNewDevicelist" gives
    // both bands the one pair.
    void aFiveGigahertzRadioWithoutAName_data()
    {
        QTest::addColumn<bool>("newDevicelist");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("message"); // "" for the confirmation, then sent
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("bandsAfter");
        // The Internet step's pairs come first in the request, ahead of the Wi-Fi keys.
        const QStringList wifi24 { "NetworkType=DHCP", "SSID2.4G=Fresh24", "Password2.4G=fresh2400",
                                   "BroadcatsSSID_24G=ON" };
        QTest::newRow("unchanged") << false << QStringList() << "WiFi参数未修改" << QStringList()
                                   << kBand24 + " | " + kBand5;
        // A name containing a space is refused as having an illegal character, and nothing is
        // sent.
        QTest::newRow("a bad name is the shown one's")
            << false << QStringList { "n2 my home" } << "WiFi 名称包含非法字符" << QStringList()
            << kBand24 + " | " + kBand5;
        QTest::newRow("the 2.4 GHz pair alone") << false << QStringList { "n2 Fresh24", "p2 fresh2400" } << "" << wifi24
                                                << "on Fresh24 fresh2400 | " + kBand5;
        // With KNewDevicelist the one 2.4 GHz pair also goes out under the 5 GHz keys.
        QTest::newRow("KNewDevicelist: one pair on both")
            << true << QStringList { "n2 Fresh24", "p2 fresh2400" } << ""
            << wifi24 + QStringList { "SSID5G=Fresh24", "Password5G=fresh2400", "BroadcatsSSID_5G=ON" }
            << "on Fresh24 fresh2400 | on Fresh24 fresh2400";
    }
    void aFiveGigahertzRadioWithoutAName()
    {
        QFETCH(bool, newDevicelist);
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(QStringList, sent);
        QFETCH(QString, bandsAfter);
        Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, newDevicelist);
        FirstSettingNetworkViewController* step1 = open(kDhcpWan);
        EmulatorServer& server = m_fixture->server();
        // The Wi-Fi record served in place of the router's answer. Passwords are Base64-encoded,
        // and the record has "HAS5G" but no "SSID_5G".
        const QJsonObject record { { "ALREADYLOGIN", 1 },
                                   { "SSID", "Home24" },
                                   { "24GPassword", QString(QByteArray("home24pass").toBase64()) },
                                   { "STATUS_5G", "ON" },
                                   { "HAS5G", "1" },
                                   { "BroadcatsSSID_5G", "1" },
                                   { "5GPassword", QString(QByteArray("home5pass").toBase64()) } };
        // Stays in force until clearFaults, so it answers the Wi-Fi step's load that toWiFi
        // triggers.
        server.setFault("wirelesssetup.asp",
                        { 0, 0, QJsonDocument(QJsonObject { { "retWlanInfo", record } }).toJson(), false });
        FirstSettingWiFiViewController* step2 = toWiFi(step1);
        QVERIFY(step2);
        // Cleared so that the later send reaches the emulated router and changes its bands.
        server.clearFaults();
        QCOMPARE(shownWiFi(step2),
                 newDevicelist ? QString("Home24 home24pass") : QString("[2.4G Wi-Fi] Home24 home24pass"));
        type(step2, typed);
        if (message.isEmpty()) {
            send(step2);
        } else {
            step2->doneButton()->click();
            QVERIFY(!ScreenFixture::topAlert());
            QCOMPARE(ScreenFixture::hudStatus(), message);
            m_fixture->settle();
        }
        // Both the unchanged row and the refused row send no request, so their expected list is
        // empty.
        QCOMPARE(sentPairs(server, "QuickStart.asp", "set"), sent);
        QCOMPARE(wifidriver::bands(m_fixture->router()), bandsAfter);
    }

    // "跳过向导" on either step leaves the wizard without a request and without refreshing home.
    void skippingLeavesTheWizard_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("Internet step") << 1;
        QTest::newRow("Wi-Fi step") << 2;
    }
    // The wizard is left by its navigation bar button on either step.
    void skippingLeavesTheWizard()
    {
        QFETCH(int, step);
        FirstSettingNetworkViewController* step1 = open(kDhcpWan);
        if (step == 2)
            QVERIFY(toWiFi(step1));
        // The bar keeps the covered step's button too, hidden.
        QAbstractButton* button = nullptr;
        // When step 2 covers step 1, both right buttons exist. The last visible one found is the
        // step on top's.
        for (QAbstractButton* candidate :
             m_fixture->nav()->navigationBar()->findChildren<QAbstractButton*>("navRightButton")) {
            if (candidate->isVisible())
                button = candidate;
        }
        QVERIFY(button);
        QCOMPARE(button->text(), QString("跳过向导"));
        // The button's fixed 60 by 30 size is part of what is checked.
        QCOMPARE(button->size(), QSize(60, 30));
        QTest::mouseClick(button, Qt::LeftButton);
        // Settles the skip's work, then waits out the slide back to home.
        m_fixture->settle();
        m_fixture->advance(SlideTransition::DurationMs);
        // The app's first-login flag is cleared, while the router's own flag stays set because no
        // request was sent.
        QVERIFY(!AppState::shared().routerStatus.isFristLogin());
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
        // Home is not refreshed on skipping, unlike after a completed send.
        QCOMPARE(m_fixture->home()->refreshes, 0);
        QCOMPARE(setRequests(m_fixture->server()), 0);
        QVERIFY(m_fixture->router().state().firstLogin);
    }

    // The phone went onto mobile data (no router managed) while the wizard was up: "跳过向导" still
    // ends the first login of the router the wizard was for, and of no other router.
    void skippingOffTheRoutersNetworkEndsItsFirstLogin_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("Internet step") << 1;
        QTest::newRow("Wi-Fi step") << 2;
    }
    void skippingOffTheRoutersNetworkEndsItsFirstLogin()
    {
        QFETCH(int, step);
        // The router the wizard is for, and a second, unrelated MAC also marked as in first login.
        const QString mac = m_fixture->router().state().mac;
        const QString other = QStringLiteral("02:5A:7E:52:A8:21");
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.routerMac = mac;
        status.setIsFristLogin(true);
        // Marks the other router by MAC, so the test can show that it is left alone.
        status.setIsFristLogin(other, true);
        FirstSettingNetworkViewController* step1 = open(kDhcpWan);
        if (step == 2)
            QVERIFY(toWiFi(step1));
        // No current router, as when the phone left the router's network.
        status.routerMac.reset();
        QAbstractButton* button = nullptr;
        for (QAbstractButton* candidate :
             m_fixture->nav()->navigationBar()->findChildren<QAbstractButton*>("navRightButton")) {
            if (candidate->isVisible())
                button = candidate;
        }
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        m_fixture->settle();
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });

        // The flag is read per router by setting routerMac: the wizard's router has left first
        // login, and the other has not.
        status.routerMac = mac;
        QVERIFY(!status.isFristLogin());
        status.routerMac = other;
        QVERIFY(status.isFristLogin());
    }

    // Header rows only without "KNewDevicelist"; the 5 GHz section only for a router with a 5 GHz name.
    void theWiFiStepShowsTheRouterBands_data()
    {
        QTest::addColumn<bool>("newDevicelist");
        QTest::addColumn<QString>("band5"); // "" for a router without 5 GHz
        QTest::addColumn<QString>("shown");
        QTest::newRow("KNewDevicelist") << true << kBand5 << "Home24 home24pass";
        QTest::newRow("dual band") << false << kBand5 << "[2.4G Wi-Fi] Home24 home24pass | [5G Wi-Fi] Home5 home5pass";
        QTest::newRow("2.4 GHz only") << false << ""
                                      << "[2.4G Wi-Fi] Home24 home24pass";
    }
    void theWiFiStepShowsTheRouterBands()
    {
        QFETCH(bool, newDevicelist);
        QFETCH(QString, band5);
        QFETCH(QString, shown);
        Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, newDevicelist);
        wifidriver::setBands(m_fixture->router(), kBand24, band5);
        FirstSettingWiFiViewController* step2 = toWiFi(open(kDhcpWan));
        QVERIFY(step2);
        QCOMPARE(shownWiFi(step2), shown);
        // A screenshot is saved only for the dual-band layout without KNewDevicelist, scrolled to
        // the top first.
        if (!newDevicelist && !band5.isEmpty()) {
            step2->tableView()->setContentOffset(QPoint(0, 0), false);
            m_fixture->saveScreen("FirstSettingWiFiViewController", "dualBand");
        }
    }

    // A load without a valid sign-in or without an answer leaves the fields empty, with its message.
    void aFailedLoadSaysWhy_data()
    {
        QTest::addColumn<bool>("signedOut"); // else no answer
        QTest::addColumn<QString>("message");
        QTest::newRow("signed out") << true << "请先登录";
        QTest::newRow("no answer") << false << "网络异常";
    }
    void aFailedLoadSaysWhy()
    {
        QFETCH(bool, signedOut);
        QFETCH(QString, message);
        FirstSettingNetworkViewController* step1 = open(kDhcpWan);
        // Signing out makes the load refused; the fault makes it go unanswered.
        if (signedOut)
            m_fixture->router().signOutAll();
        else
            m_fixture->server().setFault("wirelesssetup.asp", { 0, 0, std::nullopt, true });
        FirstSettingWiFiViewController* step2 = toWiFi(step1);
        QVERIFY(step2);
        QCOMPARE(ScreenFixture::hudStatus(), message);
        // Only the 2.4 GHz section shows, with both fields empty, because nothing named a 5 GHz
        // band.
        QCOMPARE(shownWiFi(step2), QString("[2.4G Wi-Fi] - -"));
    }

    // The checks stop at the first failure; the 5 GHz pair is checked whenever it is sent, the equal
    // names and unchanged tests only while the router's 5 GHz broadcast is on.
    void theWiFiStepChecksWhatItSends_data()
    {
        QTest::addColumn<bool>("newDevicelist");
        QTest::addColumn<QString>("band5");
        QTest::addColumn<QStringList>("typed"); // "<n2|p2|n5|p5> text"
        QTest::addColumn<QString>("message"); // "" for the confirmation
        QTest::newRow("empty name") << false << kBand5 << QStringList { "n2 " } << "WiFi 名称不得为空";
        QTest::newRow("empty password") << false << kBand5 << QStringList { "p2 " } << "WiFi 密码不得为空";
        // 7 and 64 characters fall outside the range and are refused; 63 is accepted.
        QTest::newRow("7 characters") << false << kBand5 << QStringList { "p2 1234567" } << "WiFi 密码应为8-63位字符";
        QTest::newRow("64 characters") << false << kBand5 << QStringList { "p2 " + QString(64, 'x') }
                                       << "WiFi 密码应为8-63位字符";
        QTest::newRow("63 characters") << false << kBand5 << QStringList { "p2 " + QString(63, 'x') } << "";
        // The 2.4 GHz name is valid, so it is the emptied 5 GHz name that fails.
        QTest::newRow("bad 5 GHz name") << false << kBand5 << QStringList { "n2 New24", "n5 " } << "WiFi 名称不得为空";
        // The 5 GHz name typed equal to the 2.4 GHz name "Home24".
        QTest::newRow("equal names") << false << kBand5 << QStringList { "n5 Home24" } << "WiFi和5G WiFi名称不可相同";
        QTest::newRow("unchanged") << false << kBand5 << QStringList() << "WiFi参数未修改";
        QTest::newRow("5 GHz changed") << false << kBand5 << QStringList { "p5 newpass55" } << "";
        // With broadcast off, the 5 GHz password is still checked, because the 5 GHz pair is still
        // sent.
        QTest::newRow("broadcast off: bad 5 GHz password")
            << false << "off Home5 home5pass" << QStringList { "p5 abc" } << "WiFi 密码应为8-63位字符";
        // With broadcast off, equal names and an unchanged form both go on to the confirmation.
        QTest::newRow("broadcast off: equal names")
            << false << "off Home5 home5pass" << QStringList { "n5 Home24" } << "";
        QTest::newRow("broadcast off: unchanged") << false << "off Home5 home5pass" << QStringList() << "";
        // With KNewDevicelist, an unchanged form still reaches the confirmation.
        QTest::newRow("KNewDevicelist: unchanged") << true << kBand5 << QStringList() << "";
        QTest::newRow("2.4 GHz only: unchanged") << false << "" << QStringList() << "";
    }
    void theWiFiStepChecksWhatItSends()
    {
        QFETCH(bool, newDevicelist);
        QFETCH(QString, band5);
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, newDevicelist);
        wifidriver::setBands(m_fixture->router(), kBand24, band5);
        FirstSettingWiFiViewController* step2 = toWiFi(open(kDhcpWan));
        QVERIFY(step2);
        type(step2, typed);
        // Every row presses the done button once. The outcome is either the confirmation or a HUD
        // message with no alert.
        QTest::mouseClick(step2->doneButton(), Qt::LeftButton);
        AlertView* alert = ScreenFixture::topAlert();
        if (message.isEmpty()) {
            QVERIFY(alert);
            QCOMPARE(alert->title(), QString("提示"));
            QCOMPARE(alert->message(), kConfirm);
            QCOMPARE(alert->buttonTitleAtIndex(0), QString("取消"));
            QCOMPARE(alert->buttonTitleAtIndex(1), QString("确定"));
            // Answers with button 0, the cancel, so even the rows that pass send nothing, as the
            // final count confirms.
            QVERIFY(ScreenFixture::answerAlert(0));
        } else {
            QVERIFY(!alert);
            QCOMPARE(ScreenFixture::hudStatus(), message);
        }
        m_fixture->settle();
        QCOMPARE(setRequests(m_fixture->server()), 0);
    }

    // One request carries the Internet step's pairs and the Wi-Fi keys; the router applies them, the
    // sign-in goes at once, and after the 60 s restart the re-check runs and home reloads.
    void theWizardSendsOneRequestAndWaitsForTheRestart_data()
    {
        QTest::addColumn<bool>("newDevicelist");
        QTest::addColumn<QString>("band5");
        QTest::addColumn<QStringList>("wanActions");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("bandsAfter");
        QTest::addColumn<QString>("wanAfter");
        // The 2.4 GHz keys produced by the typed pair; each row adds its own WAN and 5 GHz keys
        // around them.
        const QStringList wifi24 { "SSID2.4G=Fresh24", "Password2.4G=fresh2400", "BroadcatsSSID_24G=ON" };
        // The typed 5 GHz pair has no rows to go into here, so the 2.4 GHz pair is sent for 5 GHz
        // too.
        QTest::newRow("KNewDevicelist, dual band, DHCP") << true << kBand5 << QStringList { "pick 0" }
                                                         << QStringList { "NetworkType=DHCP" } + wifi24
                + QStringList { "SSID5G=Fresh24", "Password5G=fresh2400", "BroadcatsSSID_5G=ON" }
                                                         << "on Fresh24 fresh2400 | on Fresh24 fresh2400"
                                                         << "DHCP";
        // Even for a 2.4 GHz-only router, KNewDevicelist sends the 5 GHz keys, while the router
        // ends with one band.
        QTest::newRow("KNewDevicelist, 2.4 GHz only, PPPoE")
            << true << "" << QStringList { "pick 1", "type 1 new0451", "type 2 pass#1" }
            << QStringList { "NetworkType=PPPOE", "SpecialPPPOE=0", "PPPOEUsername=new0451", "PPPOEPassword=pass#1" }
                + wifi24 + QStringList { "SSID5G=Fresh24", "Password5G=fresh2400", "BroadcatsSSID_5G=ON" }
            << "on Fresh24 fresh2400"
            << "PPPOE";
        // Emptying the alternate DNS drops WanDns2. The silent 5 GHz band is sent with its
        // broadcast on.
        QTest::newRow("dual band, 5 GHz off, static")
            << false << "off Home5 home5pass" << QStringList { "pick 2", "type 1 192.168.1.30", "type 5 " }
            << QStringList { "NetworkType=STATIC", "WanIp=192.168.1.30", "WanSubnetMask=255.255.255.0",
                             "WanGateWay=192.168.1.1", "WanDns1=8.8.8.8" }
                + wifi24 + QStringList { "SSID5G=Fresh5", "Password5G=fresh5500", "BroadcatsSSID_5G=ON" }
            << "on Fresh24 fresh2400 | on Fresh5 fresh5500"
            << "STATIC";
        QTest::newRow("2.4 GHz only, DHCP") << false << "" << QStringList { "pick 0" }
                                            << QStringList { "NetworkType=DHCP" } + wifi24 << "on Fresh24 fresh2400"
                                            << "DHCP";
    }
    void theWizardSendsOneRequestAndWaitsForTheRestart()
    {
        QFETCH(bool, newDevicelist);
        QFETCH(QString, band5);
        QFETCH(QStringList, wanActions);
        QFETCH(QStringList, sent);
        QFETCH(QString, bandsAfter);
        QFETCH(QString, wanAfter);
        Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, newDevicelist);
        wifidriver::setBands(m_fixture->router(), kBand24, band5);
        FirstSettingNetworkViewController* step1 = open(kDhcpWan);
        act(step1, wanActions);
        FirstSettingWiFiViewController* step2 = toWiFi(step1);
        QVERIFY(step2);
        // The 5 GHz entries are skipped by type() wherever the step shows no 5 GHz rows.
        type(step2, { "n2 Fresh24", "p2 fresh2400", "n5 Fresh5", "p5 fresh5500" });
        send(step2);
        QWidget* host = m_fixture->nav()->view();
        EmulatorServer& server = m_fixture->server();
        QCOMPARE(sentPairs(server, "QuickStart.asp", "set"), sent);
        QCOMPARE(wifidriver::bands(m_fixture->router()), bandsAfter);
        QCOMPARE(m_fixture->router().state().wan.type, wanAfter);
        // The router applied the request and left first login, and the app's sign-in was dropped
        // as soon as the reply came.
        QVERIFY(!m_fixture->router().state().firstLogin);
        QVERIFY(!AppState::shared().routerStatus.isRouterLogin);
        QCOMPARE(internetdriver::overlayText(host), QString("重启中..."));

        // Set again so that the cleared flag at the end must come from the path after the restart.
        AppState::shared().routerStatus.isRouterLogin = true;
        // One millisecond short of the restart time, no re-check has gone out and all three
        // screens remain.
        m_fixture->advance(FirstSettingWiFiViewController::RestartSeconds * 1000 - 1);
        QCOMPARE(server.requestsFor("loginstatus.asp").size(), 0);
        QCOMPARE(m_fixture->stack().size(), 3);
        m_fixture->advance(1);
        QCOMPARE(internetdriver::overlayText(host), QString());
        // The re-check is asynchronous, so the test polls until the loginstatus.asp request is
        // logged.
        QTRY_COMPARE(server.requestsFor("loginstatus.asp").size(), 1);
        m_fixture->settle();
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
        // Unlike skipping, a completed wizard refreshes home once.
        QCOMPARE(m_fixture->home()->refreshes, 1);
        QVERIFY(!AppState::shared().routerStatus.isRouterLogin);
        // Only skipping clears the first-login flag.
        QVERIFY(AppState::shared().routerStatus.isFristLogin());
        QCOMPARE(UsageAnalyticsClient::events(), QStringList());
    }

    // A refused or failed request keeps the Wi-Fi step as typed, and it may be sent again.
    void refusalAndFailureKeepTheStep_data()
    {
        QTest::addColumn<bool>("refused"); // else no answer
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << true << "设置失败";
        QTest::newRow("no answer") << false << "设置超时";
    }
    void refusalAndFailureKeepTheStep()
    {
        QFETCH(bool, refused);
        QFETCH(QString, message);
        // KNewDevicelist gives a single-section step, so only the 2.4 GHz name needs typing.
        Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, true);
        FirstSettingWiFiViewController* step2 = toWiFi(open(kDhcpWan));
        QVERIFY(step2);
        type(step2, { "n2 Fresh24" });
        // A signed-out router refuses the request; the fault leaves it unanswered.
        if (refused)
            m_fixture->router().signOutAll();
        else
            m_fixture->server().setFault("QuickStart.asp", { 0, 0, std::nullopt, true });
        send(step2);
        QCOMPARE(ScreenFixture::hudStatus(), message);
        // Neither outcome shows the restart overlay or drops the sign-in.
        QCOMPARE(internetdriver::overlayText(m_fixture->nav()->view()), QString());
        QVERIFY(AppState::shared().routerStatus.isRouterLogin);
        // Waiting the full restart time starts no re-check, and the step stays on top.
        m_fixture->advance(FirstSettingWiFiViewController::RestartSeconds * 1000);
        m_fixture->settle();
        QCOMPARE(m_fixture->server().requestsFor("loginstatus.asp").size(), 0);
        QCOMPARE(m_fixture->top(), static_cast<ViewController*>(step2));
        // The typed name is kept next to the password from the load; the router still has its old
        // name.
        QCOMPARE(shownWiFi(step2), QString("Fresh24 home24pass"));
        QCOMPARE(m_fixture->router().state().wifi24.ssid, QString("Home24"));

        // With the fault cleared and the router signed in again, the same step sends successfully.
        m_fixture->server().clearFaults();
        m_fixture->signInRouter();
        send(step2);
        QCOMPARE(m_fixture->router().state().wifi24.ssid, QString("Fresh24"));
    }

    // An edited field goes to the top of a table shrunk above the keyboard (and its allowance); the
    // keyboard going away gives the whole page below the bar back, a tap elsewhere ends editing.
    void anEditedWiFiFieldMovesToTheTop_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("row");
        QTest::newRow("2.4 GHz name") << 0 << 1;
        QTest::newRow("2.4 GHz password") << 0 << 2;
        QTest::newRow("5 GHz password") << 1 << 2;
    }
    void anEditedWiFiFieldMovesToTheTop()
    {
        QFETCH(int, section);
        QFETCH(int, row);
        FirstSettingWiFiViewController* step2 = toWiFi(open(kDhcpWan));
        QVERIFY(step2);
        const QSize size = Window::screenSize();
        TableView* table = step2->tableView();
        // Before any keyboard has reported its height, the step assumes half the screen height.
        QCOMPARE(step2->keyboardHeight(), size.height() / 2);
        SettingWiFiCell* cell = cellOf(step2, step2->dataArray().value(section).value(row));
        QVERIFY(cell);
        QTest::mouseClick(cell->textfield(), Qt::LeftButton);
        // The table is resized over ResizeMs, so the test advances that long before measuring.
        m_fixture->advance(FirstSettingWiFiViewController::ResizeMs);
        QVERIFY(cell->textfield()->isFirstResponder());
        // No keyboard had told its height yet: half the screen was assumed.
        QCOMPARE(table->size(), QSize(size.width(), size.height() - size.height() / 2));
        // The row at the top, or as high as the table scrolls: in view either way.
        const QRect rowRect = table->rectForRowAtIndexPath({ section, row });
        // The largest offset the table can scroll to; rows near the end stop there instead of at
        // the top.
        const int end = table->contentSize().height() - table->height();
        QCOMPARE(table->contentOffset().y(), std::min(rowRect.top(), end));
        QVERIFY(rowRect.bottom() - table->contentOffset().y() < table->height());
        // Keyboard height plus an allowance of 44 scaled by screen height over 568, for example 44
        // on a 568-pixel screen and 88 on 1136.
        const int keyboard = Keyboard::Height + int(44.0 * size.height() / 568.0);
        QCOMPARE(step2->keyboardHeight(), keyboard);

        // Ending the edit gives the table the whole height below the navigation bar.
        cell->textfield()->resignFirstResponder();
        QCOMPARE(table->size(), QSize(size.width(), size.height() - NavigationBar::TotalHeight));
        QTest::mouseClick(cell->textfield(), Qt::LeftButton);
        m_fixture->advance(FirstSettingWiFiViewController::ResizeMs);
        // The second edit uses the keyboard height remembered from the first.
        QCOMPARE(table->size(), QSize(size.width(), size.height() - keyboard));
        // A tap on the title label outside the field ends editing. The table then takes the screen
        // height minus 60 scaled by height over 568.
        QTest::mouseClick(cell->titleLabel(), Qt::LeftButton);
        QVERIFY(!cell->textfield()->isFirstResponder());
        QCOMPARE(table->size(), QSize(size.width(), size.height() - int(60.0 * size.height() / 568.0)));
    }

    // Back from the Wi-Fi step shows the Internet step as typed; "下一步" makes a new Wi-Fi step with the
    // new check's pairs.
    void backAndNextMakesANewWiFiStep()
    {
        FirstSettingNetworkViewController* step1 = open(kDhcpWan);
        act(step1, { "pick 1", "type 1 new0451", "type 2 pass#1" });
        FirstSettingWiFiViewController* first = toWiFi(step1);
        QVERIFY(first);
        QCOMPARE(
            pairsOf(first->firstParm()),
            (QStringList { "NetworkType=PPPOE", "SpecialPPPOE=0", "PPPOEUsername=new0451", "PPPOEPassword=pass#1" }));
        // The guarded pointer lets the test compare against the first step even after it is
        // deleted.
        const QPointer<FirstSettingWiFiViewController> gone(first);
        // Popped without animation, so settling alone brings the Internet step back.
        m_fixture->nav()->popViewControllerAnimated(false);
        m_fixture->settle();
        QCOMPARE(m_fixture->top(), static_cast<ViewController*>(step1));
        // The Internet step still shows the PPPoE account that was typed into it.
        QCOMPARE(internetdriver::shownRows(step1), QString("宽带拨号上网 | new0451 pass#1"));
        act(step1, { "pick 0" });
        FirstSettingWiFiViewController* second = toWiFi(step1);
        QVERIFY(second);
        // The second press builds a new Wi-Fi step rather than reusing the popped one.
        QVERIFY(second != gone.data());
        QCOMPARE(pairsOf(second->firstParm()), QStringList { "NetworkType=DHCP" });
    }

private:
    // The WAN record is set before the step is created, so the step's load reads it. Settling lets
    // that load fill the form before the caller acts on it.
    FirstSettingNetworkViewController* open(const QString& wan)
    {
        setWan(m_fixture->router(), wan);
        // The shared pointer keeps the Internet step alive while the wizard's stack holds it.
        m_step1 = std::make_shared<FirstSettingNetworkViewController>();
        m_fixture->show(m_step1);
        m_fixture->settle();
        return m_step1.get();
    }
    void act(FirstSettingNetworkViewController* screen, const QStringList& actions)
    {
        for (const QString& action : actions) {
            // Splits on single spaces. The text after the field index is rejoined, so spaces in it
            // survive and "type 1 " yields empty text.
            const QStringList parts = action.split(QLatin1Char(' '));
            if (parts[0] == "pick")
                pick(*m_fixture, screen, parts[1].toInt());
            else
                internetdriver::replaceText(screen, parts[1].toInt(), parts.mid(2).join(QLatin1Char(' ')));
        }
        // Ends editing so the last typed field is committed before the caller presses next.
        screen->endEdit();
    }
    void next(FirstSettingNetworkViewController* step1)
    {
        // Scrolls to the last section so the next button can be clicked.
        step1->tableView()->scrollToRowAtIndexPath({ step1->tableView()->numberOfSections() - 1, 0 },
                                                   TableView::ScrollPosition::Top, false);
        step1->nextButton()->click();
        // The first settle runs the checks and pushes the next step; the second lets the new Wi-Fi
        // step's load finish after the slide.
        m_fixture->settle();
        m_fixture->advance(SlideTransition::DurationMs);
        m_fixture->settle();
    }
    FirstSettingWiFiViewController* toWiFi(FirstSettingNetworkViewController* step1)
    {
        next(step1);
        // Returns nullptr when a check kept the Internet step on top.
        return qobject_cast<FirstSettingWiFiViewController*>(m_fixture->top());
    }
    // Each entry is "<n2|p2|n5|p5> text": the 2.4 or 5 GHz name or password.
    void type(FirstSettingWiFiViewController* step2, const QStringList& typed)
    {
        const QList<QList<FirstSettingWiFiViewController::Row>>& rows = step2->dataArray();
        for (const QString& entry : typed) {
            // The key's last character picks the section (5 is section 1, else 0), and its first
            // picks a name or password row.
            const QString key = entry.left(2);
            const int section = key.endsWith('5') ? 1 : 0;
            const qint64 kind = key.startsWith('n') ? WiFiSettingModel::NameRow : WiFiSettingModel::PasswordRow;
            FirstSettingWiFiViewController::Row row;
            // Scans the section's rows for the wanted type; the last match wins.
            for (const auto& candidate : rows.value(section)) {
                if (candidate->type == kind)
                    row = candidate;
            }
            SettingWiFiCell* cell = row ? cellOf(step2, row) : nullptr;
            // Missing rows or cells are skipped, which lets a row list typed for both bands run
            // against one-band layouts.
            if (!cell) // a section the step does not show: nothing to type
                continue;
            // The text after "n2 " and the like; an entry of only "p2 " types an empty password.
            typeInto(cell->textfield(), entry.mid(3));
        }
        // Commits the typed text before the caller presses done.
        step2->endEdit();
    }
    // "完  成", confirmed, and the reply.
    void send(FirstSettingWiFiViewController* step2)
    {
        step2->doneButton()->click();
        // Answers the confirmation with button 1, the confirm; the test fails if no alert was
        // raised.
        QVERIFY(ScreenFixture::answerAlert(1));
        // The loading overlay shows before the reply arrives; settling then lets the reply and its
        // effects run.
        QCOMPARE(internetdriver::overlayText(m_fixture->nav()->view()), QString("加载中..."));
        m_fixture->settle();
    }

    // Recreated in init and released in cleanup after m_step1.
    std::unique_ptr<ScreenFixture> m_fixture;
    std::shared_ptr<FirstSettingNetworkViewController> m_step1;
};

// Runs every private slot above as a test, with init and cleanup around each.
QTEST_MAIN(TestFirstSettingWizard)
#include "tst_first_setting_wizard.moc"
