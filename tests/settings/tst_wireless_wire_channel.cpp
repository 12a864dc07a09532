/*
 * Qt Test suite that drives the advanced settings list and the wireless channel screen against an
 * emulated router reached through an emulator server. Each test gets a fresh ScreenFixture from
 * init, signed in, with both radios on at channels 6 and 149; cleanup settles pending work before
 * destroying it. The anonymous-namespace helpers set and read the router's radio state, flatten
 * the table rows into one comparable string, and pick out the set requests and login rechecks the
 * server logged. Tests push screens, tap rows and sheet buttons, answer the confirmation alert and
 * advance the fixture's clock. They then compare shown rows, HUD and overlay texts, the navigation
 * stack, analytics events and the router's stored channels.
 */
#include "CannedReplies.h"
#include "HeldReply.h"
#include "ScreenFixture.h"
#include "TableGestures.h"
#include "app/BaseNavigationController.h"
#include "app/LoadingProgress.h"
#include "emulator/EmulatedRouter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/TableView.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/records/AppState.h"
#include "settings/SeniorSettingViewController.h"
#include "settings/SetWirelessCell.h"
#include "settings/SettingsScreens.h"
#include "settings/WirelessWireChannelViewController.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QtTest>

namespace {

// The alert message a save must show word for word before anything is sent.
const QString kConfirm = QStringLiteral("无线网络将重启，并导致设备暂时失去此连接，是否修改？");
// Loads and sets both go to this page, so setQueries has to tell them apart by their action value.
const QString kPage = QStringLiteral("wirelesschannelsetup.asp");

// The router's radios, "<on|off>/<channel>" for 2.4 GHz then 5 GHz.
void setRadios(EmulatedRouter& router, const QString& radios)
{
    // Splitting on one space gives two band strings, e.g. "on/6 on/149" gives "on/6" and "on/149".
    // value() yields an empty string for a missing band, which then reads as disabled with channel
    // 0.
    const QStringList bands = radios.split(QLatin1Char(' '));
    router.update([&](EmulatedRouterState& s) {
        // Only a band starting with "on" is enabled; "off" or anything else disables it.
        s.wifi24.enabled = bands.value(0).startsWith(QLatin1String("on"));
        // section() takes the text after the first slash, so "on/149" gives 149; "on/0" gives 0,
        // which the loading rows show as the automatic choice.
        s.wifi24.channel = bands.value(0).section(QLatin1Char('/'), 1).toInt();
        s.wifi5.enabled = bands.value(1).startsWith(QLatin1String("on"));
        s.wifi5.channel = bands.value(1).section(QLatin1Char('/'), 1).toInt();
    });
    // The 5 GHz capability is set on every call, so which rows appear depends only on the enabled
    // flags.
    router.setCapability(QStringLiteral("HAS5G"), true);
}

// Reads what the router stored, not what the screen shows, as "<2.4> <5>", e.g. "6 149"; after a
// save this tells which channels the set really changed.
QString channels(const EmulatedRouter& router)
{
    const EmulatedRouterState s = router.state();
    return QString::number(s.wifi24.channel) + QLatin1Char(' ') + QString::number(s.wifi5.channel);
}

// The rows as shown, "<title>=<value>" joined by spaces.
QString shownRows(WirelessWireChannelViewController* screen)
{
    TableView* table = screen->tableView();
    QStringList rows;
    // Only section 0 is read. A cell that is not a SetWirelessCell becomes "?" so a wrong cell
    // type shows in the comparison instead of crashing. With both radios on this yields "2.4G信道=6
    // 5G信道=149"; an empty table yields "".
    for (int r = 0; r < table->numberOfRowsInSection(0); ++r) {
        auto* cell = qobject_cast<SetWirelessCell*>(table->cellForRowAtIndexPath({ 0, r }));
        rows.append(cell ? cell->titleLabel()->text() + QLatin1Char('=') + cell->content()->text() : QString("?"));
    }
    return rows.join(QLatin1Char(' '));
}

// The plain query texts of every set the router received.
QStringList setQueries(const EmulatorServer& server)
{
    QStringList out;
    // Loads to the same page are skipped; sets are kept in the order the server logged them, as
    // their raw query decoded from UTF-8.
    for (const EmulatorServer::Request& request : server.requestsFor(kPage)) {
        if (request.value(QStringLiteral("action")) == QLatin1String("set"))
            out.append(QString::fromUtf8(request.plainQuery));
    }
    return out;
}

int rechecks(const EmulatorServer& server)
{
    // Counts every login status request, so a test can check that the post-restart recheck happens
    // exactly once and not before the restart wait ends.
    return int(server.requestsFor(QStringLiteral("loginstatus.asp")).size());
}

QString overlayText(QWidget* host)
{
    // Takes the first LoadingProgress under host; an empty result means no overlay, or a hidden
    // one, so callers compare against "" for "nothing showing".
    const QPointer<LoadingProgress> overlay = host->findChild<LoadingProgress*>();
    return overlay && overlay->isVisible() ? overlay->status()->text() : QString();
}

} // namespace

// The advanced settings list and the wireless channel screen: loading, choosing from the sheets, the
// query a save sends, and how a save ends.
class TestWirelessWireChannel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A new fixture per test keeps server logs and router state from leaking between tests.
        m_fixture = std::make_unique<ScreenFixture>();
        settings::registerScreens();
        // Cleared here so events() lists only what the current test caused.
        UsageAnalyticsClient::reset();
        m_fixture->signInRouter();
        AppState::shared().routerStatus.isRouterLogin = true;
        // Baseline radios for every test; a test needing other radios calls setRadios again before
        // opening the screen.
        setRadios(m_fixture->router(), "on/6 on/149");
    }
    void cleanup()
    {
        // Pending timers and replies run out while the fixture is still alive, then it is
        // destroyed.
        m_fixture->settle();
        m_fixture.reset();
    }

    void theAdvancedListOpensTheChannelScreen()
    {
        auto list = std::make_shared<SeniorSettingViewController>();
        m_fixture->show(list);
        QCOMPARE(list->title(), QString("高级设置"));
        TableView* table = list->tableView();
        QCOMPARE(table->numberOfSections(), 1);
        QCOMPARE(table->numberOfRowsInSection(0), 1);
        TableViewCell* cell = table->cellForRowAtIndexPath({ 0, 0 });
        QCOMPARE(cell->textLabel()->text(), QString("无线信道"));
        QCOMPARE(cell->accessoryType(), TableViewCell::AccessoryType::DisclosureIndicator);

        // Tapping the only row pushes the channel screen; the stack is checked once the slide
        // duration has passed, and the row must not stay selected.
        tapRow(table, { 0, 0 });
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->stack(),
                 (QStringList { "HomeStandIn", "SeniorSettingViewController", "WirelessWireChannelViewController" }));
        QVERIFY(!cell->isSelected());
        m_fixture->settle();

        // The repeater is opened by name; an unknown title opens nothing.
        auto* channel = dynamic_cast<WirelessWireChannelViewController*>(m_fixture->top());
        QVERIFY(channel);
        // Popped without animation so the next openFunction starts from the list again.
        channel->popSelfAnimated(false);
        // A known title pushes its screen; the unknown title further down must leave the stack at
        // the list.
        list->openFunction(QStringLiteral("无线扩展"));
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->stack().last(), QString("WirelessExtensionViewController"));
        QCOMPARE(m_fixture->top()->title(), QString("无线扩展"));
        m_fixture->settle();
        static_cast<BaseViewController*>(m_fixture->top())->popSelfAnimated(false);
        list->openFunction(QStringLiteral("其他"));
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "SeniorSettingViewController" }));
    }

    // Rows hold the values expected after the load. With both radios off no rows show and the save
    // button hides; a failed load keeps both titles with empty values, keeps the save button and
    // shows a HUD message.
    void loading_data()
    {
        QTest::addColumn<QString>("radios");
        QTest::addColumn<QString>("router"); // "signed in", "not signed in", "no answer"
        QTest::addColumn<QString>("rows");
        QTest::addColumn<bool>("saveButton");
        QTest::addColumn<QString>("message");
        QTest::newRow("both on") << "on/6 on/149"
                                 << "signed in"
                                 << "2.4G信道=6 5G信道=149" << true << "";
        QTest::newRow("only 5 GHz on") << "off/6 on/149"
                                       << "signed in"
                                       << "5G信道=149" << true << "";
        QTest::newRow("only 2.4 GHz on") << "on/11 off/149"
                                         << "signed in"
                                         << "2.4G信道=11" << true << "";
        QTest::newRow("both off") << "off/6 off/149"
                                  << "signed in"
                                  << "" << false << "";
        QTest::newRow("automatic") << "on/0 on/0"
                                   << "signed in"
                                   << "2.4G信道=自动 5G信道=自动" << true << "";
        QTest::newRow("not signed in") << "on/6 on/149"
                                       << "not signed in"
                                       << "2.4G信道= 5G信道=" << true << "加载数据失败";
        QTest::newRow("no answer") << "on/6 on/149"
                                   << "no answer"
                                   << "2.4G信道= 5G信道=" << true << "加载数据超时";
    }
    void loading()
    {
        QFETCH(QString, radios);
        QFETCH(QString, router);
        QFETCH(QString, rows);
        QFETCH(bool, saveButton);
        QFETCH(QString, message);
        setRadios(m_fixture->router(), radios);
        if (router == "not signed in")
            m_fixture->router().signOutAll();
        // Every reply held back until the loading look has been checked.
        HeldReply held;
        // With "no answer" every load reply is dropped; otherwise the router answers normally. The
        // same handler is passed twice, so either one HeldReply lets through answers the same way.
        const EmulatorServer::Handler answer = router == "no answer" ? droppedReply() : m_fixture->router().handler();
        m_fixture->server().setHandler(kPage, held.firstOf(answer, answer));
        auto screen = std::make_shared<WirelessWireChannelViewController>();
        m_fixture->show(screen);
        QCOMPARE(screen->title(), QString("无线信道"));
        // Before release the HUD shows the loading text and the rows have titles but no values.
        QCOMPARE(ScreenFixture::hudStatus(), QString("加载中..."));
        QCOMPARE(shownRows(screen.get()), QString("2.4G信道= 5G信道="));
        // Releasing the held reply and settling lets the load finish before the result is
        // compared.
        held.release();
        m_fixture->settle();
        QCOMPARE(shownRows(screen.get()), rows);
        QCOMPARE(screen->rightBtn()->isVisible(), saveButton);
        QCOMPARE(ScreenFixture::hudStatus(), message);
        // Only the "both on" row checks the save button's text and size and stores a reference
        // screenshot, so one image covers the loaded state.
        if (QTest::currentDataTag() == QLatin1String("both on")) {
            QCOMPARE(screen->rightBtn()->text(), QString("保存"));
            QCOMPARE(screen->rightBtn()->size(), QSize(50, 30));
            m_fixture->saveScreen("WirelessWireChannelViewController", "loaded");
        }
    }

    // Each sheet has 14 buttons: 13 channels, then the automatic choice at index 13, which is also
    // the cancel index. On 2.4 GHz button i is channel i+1 (0 gives 1, 12 gives 13); on 5 GHz
    // button 0 gives 36 and 12 gives 165. The other row keeps the baseline 6 or 149.
    void choosingFromTheSheet_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("rows");
        QTest::newRow("2.4 GHz, first") << 0 << 0 << "2.4G信道=1 5G信道=149";
        QTest::newRow("2.4 GHz, 13th") << 0 << 12 << "2.4G信道=13 5G信道=149";
        QTest::newRow("2.4 GHz, automatic") << 0 << 13 << "2.4G信道=自动 5G信道=149";
        QTest::newRow("5 GHz, first") << 1 << 0 << "2.4G信道=6 5G信道=36";
        QTest::newRow("5 GHz, 13th") << 1 << 12 << "2.4G信道=6 5G信道=165";
        QTest::newRow("5 GHz, automatic") << 1 << 13 << "2.4G信道=6 5G信道=自动";
    }
    void choosingFromTheSheet()
    {
        QFETCH(int, row);
        QFETCH(int, button);
        QFETCH(QString, rows);
        WirelessWireChannelViewController* screen = open();
        tapRow(screen->tableView(), { 0, row });
        ActionSheet* sheet = ActionSheet::current();
        QVERIFY(sheet);
        QCOMPARE(sheet->tag(),
                 row == 0 ? WirelessWireChannelViewController::Sheet24GTag
                          : WirelessWireChannelViewController::Sheet5GTag);
        QCOMPARE(sheet->title(), QString());
        QCOMPARE(sheet->numberOfButtons(), 14);
        QCOMPARE(sheet->cancelButtonIndex(), 13);
        QCOMPARE(sheet->buttonTitleAtIndex(13), QString("自动"));
        QCOMPARE(sheet->buttonTitleAtIndex(0), row == 0 ? QString("1") : QString("36"));
        // The sheet is slid fully in before the screenshot and the click.
        m_fixture->advance(ActionSheet::SlideMs);
        if (QTest::currentDataTag() == QLatin1String("5 GHz, first"))
            m_fixture->saveScreen("WirelessWireChannelViewController", "sheet");
        QTest::mouseClick(sheet->button(button), Qt::LeftButton);
        m_fixture->advance(ActionSheet::SlideMs);
        QVERIFY(!ActionSheet::current());
        QCOMPARE(shownRows(screen), rows);
        // Choices stay on the screen until a save.
        QCOMPARE(setQueries(m_fixture->server()), QStringList());
    }

    // A disabled band sends "(null)" for both its keys and the router keeps its old channel for
    // it; the automatic choice sends 0. When only 5 GHz is on, row 0 is the 5 GHz row, so button
    // 12 sends 165. In "automatic loaded" the 2.4 GHz 0 is sent back unchanged while 5 GHz button
    // 8 sends 149.
    void theSaveSendsTheShownChannels_data()
    {
        QTest::addColumn<QString>("radios");
        QTest::addColumn<QList<int>>("choices"); // (row, button) pairs made before the save
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("channelsAfter");
        QTest::newRow("both on, unchanged")
            << "on/6 on/149" << QList<int> {} << "action=set&STATUS=ON&CHANNEL=6&STATUS_5G=ON&INIC_CHANNEL=149"
            << "6 149";
        QTest::newRow("only 5 GHz on") << "off/6 on/149" << QList<int> { 0, 12 }
                                       << "action=set&STATUS=(null)&CHANNEL=(null)&STATUS_5G=ON&INIC_CHANNEL=165"
                                       << "6 165";
        QTest::newRow("only 2.4 GHz on") << "on/6 off/149" << QList<int> { 0, 12 }
                                         << "action=set&STATUS=ON&CHANNEL=13&STATUS_5G=(null)&INIC_CHANNEL=(null)"
                                         << "13 149";
        QTest::newRow("automatic chosen") << "on/6 on/149" << QList<int> { 0, 13, 1, 13 }
                                          << "action=set&STATUS=ON&CHANNEL=0&STATUS_5G=ON&INIC_CHANNEL=0"
                                          << "0 0";
        QTest::newRow("automatic loaded")
            << "on/0 on/0" << QList<int> { 1, 8 } << "action=set&STATUS=ON&CHANNEL=0&STATUS_5G=ON&INIC_CHANNEL=149"
            << "0 149";
    }
    void theSaveSendsTheShownChannels()
    {
        QFETCH(QString, radios);
        QFETCH(QList<int>, choices);
        QFETCH(QString, query);
        QFETCH(QString, channelsAfter);
        setRadios(m_fixture->router(), radios);
        WirelessWireChannelViewController* screen = open();
        // Choices are read as (row, button) pairs; the i + 1 bound drops an unpaired trailing
        // value.
        for (int i = 0; i + 1 < choices.size(); i += 2)
            choose(screen, choices[i], choices[i + 1]);
        // Saving asks first: an untitled alert with the confirmation text, cancel at index 0 and
        // confirm at index 1.
        QVERIFY(m_fixture->tapNavRightButton());
        AlertView* alert = ScreenFixture::topAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QString());
        QCOMPARE(alert->message(), kConfirm);
        QCOMPARE(alert->numberOfButtons(), 2);
        QCOMPARE(alert->buttonTitleAtIndex(0), QString("取消"));
        QCOMPARE(alert->buttonTitleAtIndex(1), QString("确定"));
        QVERIFY(ScreenFixture::answerAlert(1));
        // Checked before settling, so the overlay must already be showing while the set is in
        // flight.
        QCOMPARE(overlayText(m_fixture->nav()->view()), QString("加载中..."));
        m_fixture->settle();
        QCOMPARE(setQueries(m_fixture->server()), QStringList { query });
        QCOMPARE(channels(m_fixture->router()), channelsAfter);
    }

    void cancellingTheConfirmationSendsNothing()
    {
        WirelessWireChannelViewController* screen = open();
        // Button 2 on the 2.4 GHz sheet is channel 3; cancelling must keep it on screen and send
        // no set.
        choose(screen, 0, 2);
        QVERIFY(m_fixture->tapNavRightButton());
        QVERIFY(ScreenFixture::answerAlert(0));
        m_fixture->settle();
        QCOMPARE(setQueries(m_fixture->server()), QStringList());
        QCOMPARE(shownRows(screen), QString("2.4G信道=3 5G信道=149"));
    }

    // After a successful save a local session always returns home. A remote one goes back to the
    // list only when the router answers the recheck, otherwise home. A failed save stays on the
    // channel screen with a HUD message and the fail event.
    void howASaveEnds_data()
    {
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("router"); // "saves", "saves, not back", "refuses", "no answer"
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("lastEvent");
        const QStringList home { "HomeStandIn" };
        const QStringList list { "HomeStandIn", "SeniorSettingViewController" };
        const QStringList stays { "HomeStandIn", "SeniorSettingViewController", "WirelessWireChannelViewController" };
        QTest::newRow("local, router back") << false << "saves" << home << ""
                                            << "CHANNEL_SET_SEND_SUCCESS";
        QTest::newRow("local, router not back") << false << "saves, not back" << home << ""
                                                << "CHANNEL_SET_SEND_SUCCESS";
        QTest::newRow("remote, router back") << true << "saves" << list << ""
                                             << "CHANNEL_SET_SEND_SUCCESS";
        QTest::newRow("remote, router not back") << true << "saves, not back" << home << ""
                                                 << "CHANNEL_SET_SEND_SUCCESS";
        QTest::newRow("refused") << false << "refuses" << stays << "设置失败"
                                 << "CHANNEL_SET_SEND_FAIL";
        QTest::newRow("no answer") << false << "no answer" << stays << "设置超时"
                                   << "CHANNEL_SET_SEND_FAIL";
    }
    void howASaveEnds()
    {
        QFETCH(bool, remote);
        QFETCH(QString, router);
        QFETCH(QStringList, stack);
        QFETCH(QString, message);
        QFETCH(QString, lastEvent);
        RouterStatusModel& status = AppState::shared().routerStatus;
        if (remote) {
            // Remote mode points at the emulator address so remote requests still reach the
            // emulated router.
            status.isRemote = true;
            status.routerRemoteIp = m_fixture->env().emulatorAddress();
        }
        EmulatorServer& server = m_fixture->server();
        if (router == "saves, not back")
            server.setFault("loginstatus.asp", { 0, 0, std::nullopt, true });
        auto list = std::make_shared<SeniorSettingViewController>();
        m_fixture->show(list);
        // Opened through the list so the list sits under the channel screen, which the remote
        // outcome returns to.
        list->openFunction(QStringLiteral("无线信道"));
        m_fixture->advance(SlideTransition::DurationMs);
        m_fixture->settle();
        auto* screen = dynamic_cast<WirelessWireChannelViewController*>(m_fixture->top());
        QVERIFY(screen);
        QCOMPARE(shownRows(screen), QString("2.4G信道=6 5G信道=149"));
        // Button 0 on the 2.4 GHz sheet is channel 1, so a successful save leaves the router at "1
        // 149".
        choose(screen, 0, 0);
        // Both failure setups come after the load, so the screen loads normally and only the set
        // fails.
        if (router == "refuses")
            m_fixture->router().signOutAll();
        if (router == "no answer")
            server.setFault(kPage, { 0, 0, std::nullopt, true });
        QVERIFY(m_fixture->tapNavRightButton());
        QVERIFY(ScreenFixture::answerAlert(1));
        m_fixture->settle();
        // Exactly two events: the confirmation, then success or failure.
        QCOMPARE(UsageAnalyticsClient::events(), (QStringList { "CHANNEL_SET_CONFIRM", lastEvent }));
        QCOMPARE(ScreenFixture::hudStatus(), message);
        QWidget* host = m_fixture->nav()->view();
        // On failure there is no overlay, the router keeps "6 149", no recheck runs even after the
        // full restart wait, and the screen stays. The sign-in is cleared only when the router
        // refused it.
        if (!router.startsWith(QLatin1String("saves"))) {
            QCOMPARE(overlayText(host), QString());
            QCOMPARE(channels(m_fixture->router()), QString("6 149"));
            m_fixture->advance(WirelessWireChannelViewController::RestartSeconds * 1000);
            m_fixture->settle();
            QCOMPARE(rechecks(server), 0);
            QCOMPARE(m_fixture->stack(), stack);
            // A router that refuses because it forgot the sign-in says so: the app hears it.
            QCOMPARE(status.isRouterLogin, router != "refuses");
            return;
        }
        QCOMPARE(channels(m_fixture->router()), QString("1 149"));
        QCOMPARE(overlayText(host), QString("重启中..."));
        // One millisecond short of the restart wait nothing may have happened yet: no recheck,
        // same stack, still signed in.
        m_fixture->advance(WirelessWireChannelViewController::RestartSeconds * 1000 - 1);
        m_fixture->settle();
        QCOMPARE(rechecks(server), 0);
        QCOMPARE(m_fixture->stack(),
                 (QStringList { "HomeStandIn", "SeniorSettingViewController", "WirelessWireChannelViewController" }));
        QVERIFY(status.isRouterLogin);

        // The last millisecond starts exactly one recheck; QTRY_COMPARE polls because its request
        // is sent asynchronously.
        m_fixture->advance(1);
        QTRY_COMPARE(rechecks(server), 1);
        m_fixture->settle();
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->stack(), stack);
        // Home refreshes once only when the save ended there.
        QCOMPARE(m_fixture->home()->refreshes, stack == QStringList { "HomeStandIn" } ? 1 : 0);
        // Every successful save leaves the app signed out, whether or not the router came back.
        QVERIFY(!status.isRouterLogin);
        QCOMPARE(overlayText(host), QString());
    }

    // Until a load with a valid sign-in, "保存" asks nothing and sends nothing: every key would go as
    // "(null)" and the router would restart for nothing.
    void noSaveBeforeAValidLoad_data()
    {
        QTest::addColumn<QString>("router"); // "not signed in", "no answer", "slow"
        QTest::newRow("not signed in") << "not signed in";
        QTest::newRow("no answer") << "no answer";
        QTest::newRow("load still running") << "slow";
    }
    // In all three cases tapping save shows the load-failure HUD, opens no alert and later sends
    // no set and logs no events.
    void noSaveBeforeAValidLoad()
    {
        QFETCH(QString, router);
        EmulatorServer& server = m_fixture->server();
        if (router == "not signed in")
            m_fixture->router().signOutAll();
        if (router == "no answer")
            server.setFault(kPage, { 0, 0, std::nullopt, true });
        // The load is held back until the save has been tried.
        HeldReply held;
        // Only "slow" holds the load, so save is tapped while loading is still running.
        if (router == "slow")
            server.setHandler(kPage, held.firstOf(m_fixture->router().handler(), m_fixture->router().handler()));
        auto screen = std::make_shared<WirelessWireChannelViewController>();
        m_fixture->show(screen);
        // The other cases let the failed load finish first.
        if (router != "slow")
            m_fixture->settle();
        // Cleared so the HUD compared next comes from the save tap, not from the load failure.
        ProgressHUD::dismiss();
        QVERIFY(m_fixture->tapNavRightButton());
        QCOMPARE(ScreenFixture::hudStatus(), QString("加载数据失败"));
        QVERIFY(!ScreenFixture::topAlert());
        // The held load is let through afterwards to show that it does not send a late save
        // either.
        held.release();
        m_fixture->settle();
        QCOMPARE(setQueries(server), QStringList());
        QCOMPARE(UsageAnalyticsClient::events(), QStringList());
    }

private:
    // The screen is shown and settled so its load has finished. m_screen keeps it alive, so the
    // returned pointer stays valid until the next open replaces it.
    WirelessWireChannelViewController* open()
    {
        m_screen = std::make_shared<WirelessWireChannelViewController>();
        m_fixture->show(m_screen);
        m_fixture->settle();
        return m_screen.get();
    }
    // Taps a row, clicks a sheet button and waits out the slide so no sheet is left. A failing
    // QVERIFY here returns only from this helper; the calling test continues but is already marked
    // failed.
    void choose(WirelessWireChannelViewController* screen, int row, int button)
    {
        tapRow(screen->tableView(), { 0, row });
        ActionSheet* sheet = ActionSheet::current();
        QVERIFY(sheet);
        QTest::mouseClick(sheet->button(button), Qt::LeftButton);
        m_fixture->advance(ActionSheet::SlideMs);
    }

    std::unique_ptr<ScreenFixture> m_fixture;
    // Owns the screen opened by open() for the rest of the test.
    std::shared_ptr<WirelessWireChannelViewController> m_screen;
};

// Generates main(), which creates the application object and runs every private slot as a test.
QTEST_MAIN(TestWirelessWireChannel)
#include "tst_wireless_wire_channel.moc"
