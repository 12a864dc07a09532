/*
 * Qt Test suite that drives the energy-saving screen, its rule rows, the delete run and the rule
 * editor against an emulated router served through ScreenFixture. Each test seeds the router with
 * rules built from short text specs, opens the screen or editor, drives it with mouse clicks and
 * fixture time advances, then checks table sections, button states, HUD status, loading overlay
 * text, analytics events and the logged "powersave.asp" requests. init() sets a firmware version
 * that passes the gate and a router mode that reads as energy saving on. It also registers
 * observers that play the header's part for changeCross and count Notifi_HealthyEnergy posts.
 * Handlers, faults and HeldReply let tests make the router refuse, drop or hold back replies.
 */
#include "HeldReply.h"
#include "ScreenFixture.h"
#include "app/BaseNavigationController.h"
#include "app/LoadingManager.h"
#include "app/LoadingProgress.h"
#include "devices/HealthyDateViewController.h"
#include "devices/HealthyEnergyTableViewCell.h"
#include "devices/HealthyEnergyViewController.h"
#include "devices/HealthyTimeView.h"
#include "devices/ScheduleCheckButton.h"
#include "devices/SwitchTableViewCell.h"
#include "emulator/EmulatedRouter.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Toast.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/NotificationNames.h"
#include "service/records/AppState.h"

#include <QAbstractButton>
#include <QLabel>
#include <QtTest>

using PowerRule = EmulatedRouterState::PowerSaveRule;

namespace {

// "num day start end level"
PowerRule powerRule(const QString& spec)
{
    // Fields are split on single spaces; QStringList::value() yields an empty string for any
    // missing field, so a short spec gives num 0 and empty strings. Example: "1 1111110 0800 1200
    // 75" gives num 1, day "1111110", start "0800", end "1200", level "75".
    const QStringList p = spec.split(' ');
    return PowerRule { p.value(0).toInt(), p.value(1), p.value(2), p.value(3), p.value(4) };
}

// Keeps the specs' order, so the first spec becomes row 0 of the rule section.
QList<PowerRule> powerRules(const QStringList& specs)
{
    QList<PowerRule> rules;
    for (const QString& spec : specs)
        rules << powerRule(spec);
    return rules;
}

// Rule numbers as strings, so the router's remaining rules can be compared with a QStringList
// literal.
QStringList nums(const QList<PowerRule>& rules)
{
    QStringList result;
    for (const PowerRule& r : rules)
        result << QString::number(r.num);
    return result;
}

} // namespace

// The energy-saving screen, its rule rows, the delete run and the rule editor, against the emulated
// router. The tests stand in for the home header: on "changeCross" they post the header's result.
class TestHealthyEnergy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A fresh fixture per test; the router status below is reset because AppState is shared across
    // tests.
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        ScreenFixture::openStore();
        m_fixture->signInRouter();
        RouterStatusModel& status = AppState::shared().routerStatus;
        // This version is one of the "yes" rows in firmwareGate_data, so the default screen shows
        // the switch.
        status.routerSwver = QStringLiteral("V21.4.5.5");
        // "OFF" here means energy saving is on: the changeCross observer reads routerCrossOpen ==
        // "OFF" as energyOn.
        status.routerCrossOpen = QStringLiteral("OFF");
        status.isSuportCross = true;
        m_headerAccepts = true;
        m_posts = 0;
        // The observer stands in for the header. energyOn is read from routerCrossOpen at the time
        // of the post. A refusing header flips the value back, and the result map is kept in
        // m_pendingResult so energySwitch can post it later as Notifi_HealthChangeResult.
        NotificationCenter::shared().addObserver(NotificationNames::changeCross, this, [this](const QVariant&) {
            RouterStatusModel& s = AppState::shared().routerStatus;
            const bool energyOn = s.routerCrossOpen == QStringLiteral("OFF");
            if (!m_headerAccepts)
                s.routerCrossOpen = energyOn ? QStringLiteral("ON") : QStringLiteral("OFF");
            m_pendingResult = QVariantMap { { "energyOn", energyOn }, { "accepted", m_headerAccepts } };
        });
        // Counts reload requests; editorRequests expects exactly one after a successful submit and
        // none after a failure.
        NotificationCenter::shared().addObserver(NotificationNames::Notifi_HealthyEnergy, this,
                                                 [this](const QVariant&) { ++m_posts; });
        // Clears analytics so each test sees only its own events.
        UsageAnalyticsClient::reset();
    }
    void cleanup()
    {
        // Observers go first so the lambdas capturing this are not called while the controllers
        // and fixture are torn down.
        NotificationCenter::shared().removeObserver(this);
        // Editor, then screen, then the fixture that showed them.
        m_editor.reset();
        m_screen.reset();
        m_fixture.reset();
    }

    // The rows pin the version gate as expected values. Old versions, a non-numeric part and the
    // empty string fail. The reference version, higher ones, shorter prefixes such as "V21" and
    // extra trailing parts pass.
    void firmwareGate_data()
    {
        QTest::addColumn<std::optional<QString>>("version");
        QTest::addColumn<bool>("supported");
        // The empty string gives the row name ": no" and must be unsupported.
        for (const char* no : { "V41.1.1.5", "V21.4.5.4", "V20.9.9.9", "", "V21.4.x.9", "V6.0.0.2" })
            QTest::addRow("%s: no", no) << std::optional<QString>(no) << false;
        for (const char* yes : { "V21.4.5.5", "V21.4.5.6", "V21.5", "V22", "V21.4.5.5.1", "V21.4.5.5.x", "V41.1.1.50",
                                 "V21.4.5", "V21.4", "V21" })
            QTest::addRow("%s: yes", yes) << std::optional<QString>(yes) << true;
        // No version at all counts as supported, unlike the empty string above.
        QTest::newRow("absent: yes") << std::optional<QString>() << true;
    }
    void firmwareGate()
    {
        QFETCH(std::optional<QString>, version);
        QFETCH(bool, supported);
        // The gate is a static function of the optional version alone, so no screen is opened.
        QCOMPARE(HealthyEnergyViewController::isSupportSixItems(version), supported);
    }

    // crossOpen goes into routerCrossOpen ("" becomes absent), and rules is how many of the two
    // fixed specs the router holds. The remaining columns are the expected section count and the
    // visibility of the add button, the edit button, the empty view and the switch.
    void states_data()
    {
        QTest::addColumn<QString>("crossOpen");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("rules");
        QTest::addColumn<int>("sections");
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("switchShown");
        // With energy saving off the rule section and add button are hidden even though the router
        // has two rules.
        QTest::newRow("energy saving off") << "ON"
                                           << "V21.4.5.5" << 2 << 1 << false << false << true << true;
        QTest::newRow("on, no rules") << "OFF"
                                      << "V21.4.5.5" << 0 << 1 << true << false << true << true;
        QTest::newRow("on, rules") << "OFF"
                                   << "V21.4.5.5" << 2 << 2 << true << true << false << true;
        // An absent mode behaves like energy saving on.
        QTest::newRow("unknown mode, rules") << ""
                                             << "V22" << 1 << 2 << true << true << false << true;
        // On firmware that fails the gate the switch is hidden and rules are listed even in mode
        // "ON".
        QTest::newRow("old firmware, router mode off") << "ON"
                                                       << "V41.1.1.5" << 2 << 2 << true << true << false << false;
        QTest::newRow("old firmware, no rules") << "ON"
                                                << "V21.4.5.4" << 0 << 1 << true << false << true << false;
    }
    void states()
    {
        QFETCH(QString, crossOpen);
        QFETCH(QString, version);
        QFETCH(int, rules);
        QFETCH(int, sections);
        QFETCH(bool, add);
        QFETCH(bool, edit);
        QFETCH(bool, empty);
        QFETCH(bool, switchShown);
        RouterStatusModel& status = AppState::shared().routerStatus;
        // An empty data value stands for a router that reported no mode at all.
        status.routerCrossOpen = crossOpen.isEmpty() ? std::optional<QString>() : std::optional<QString>(crossOpen);
        status.routerSwver = version;
        // mid(0, rules) keeps the first `rules` specs: 0 gives none, 2 gives both.
        m_fixture->router().update([&](EmulatedRouterState& s) {
            s.powerSaveRules
                = powerRules(QStringList { "1 1111110 0800 1200 75", "2 0000011 2200 2359 25" }.mid(0, rules));
        });
        // The rule list waits until the look before it has been checked: a quick loopback answer could
        // otherwise fill the table during show().
        HeldReply held;
        const EmulatorServer::Handler real = m_fixture->router().handler();
        // powersave.asp replies pass through held until release(), so the state right after show()
        // can be checked with no list loaded.
        m_fixture->server().setHandler("powersave.asp", held.firstOf(real, real));
        openScreen(false);
        QCOMPARE(m_screen->title(), QString("健康节能"));
        // With the list still held back, the empty view shows whatever the router will return.
        QVERIFY(m_screen->hasView()->isVisible());
        held.release();
        // settle() lets the released list reply arrive and fill the table before the checks.
        m_fixture->settle();
        // Section 0 holds only the switch row; section 1 appears only when rules are listed.
        QCOMPARE(m_screen->tableView()->numberOfSections(), sections);
        QCOMPARE(m_screen->rightBtn()->isVisible(), add);
        QCOMPARE(m_screen->rightBtn()->text(), QString("添加"));
        QCOMPARE(m_screen->editBtn()->isVisible(), edit);
        QCOMPARE(m_screen->hasView()->isVisible(), empty);
        // The empty view's label text is checked in every row, shown or not.
        QCOMPARE(m_screen->hasView()->findChild<QLabel*>("hasViewText")->text(), QString("暂无设置"));
        // Section 0, row 0 is the switch row in every state.
        auto* row = qobject_cast<SwitchTableViewCell*>(m_screen->tableView()->cellForRowAtIndexPath({ 0, 0 }));
        QVERIFY(row);
        QCOMPARE(row->title()->text(), QString("健康节能"));
        QCOMPARE(row->swithBtn()->isVisible(), switchShown);
        QCOMPARE(row->content()->text(), QString("您可根据实际需要设置降低功率的时间段，以减少无线的辐射"));
        // With the switch hidden, the description label extends past the switch's left edge into
        // its place.
        if (!switchShown)
            QVERIFY(row->content()->geometry().right() > row->swithBtn()->geometry().left());
        if (sections == 2) {
            QCOMPARE(m_screen->tableView()->numberOfRowsInSection(1), rules);
            auto* rule
                = qobject_cast<HealthyEnergyTableViewCell*>(m_screen->tableView()->cellForRowAtIndexPath({ 1, 0 }));
            // From the first spec, "0800 1200" is shown as "08:00~12:00", and the day flags
            // "1111110" are shown as the run "周一~周六".
            QCOMPARE(rule->time()->text(), QString("08:00~12:00"));
            QCOMPARE(rule->day()->text(), QString("周一~周六"));
        }
        // Only one data row writes a screenshot.
        if (QTest::currentDataTag() == QLatin1String("on, rules"))
            m_fixture->saveScreen("HealthyEnergy", "on");
    }

    // Each level maps to a fixed title; a level outside the table is shown as it came.
    void rowTitles_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("title");
        QTest::newRow("75") << "75"
                            << "绿色模式";
        QTest::newRow("50") << "50"
                            << "健康模式";
        QTest::newRow("25") << "25"
                            << "睡眠模式";
        QTest::newRow("OFF") << "OFF"
                             << "关闭";
        QTest::newRow("other value as it came") << "90"
                                                << "90";
    }
    void rowTitles()
    {
        QFETCH(QString, level);
        QFETCH(QString, title);
        // A single rule, number 4, whose level is the row's value.
        m_fixture->router().update(
            [&](EmulatedRouterState& s) { s.powerSaveRules = { powerRule("4 1000000 0100 0200 " + level) }; });
        openScreen(true);
        auto* rule = qobject_cast<HealthyEnergyTableViewCell*>(m_screen->tableView()->cellForRowAtIndexPath({ 1, 0 }));
        QVERIFY(rule);
        QCOMPARE(rule->title()->text(), title);
    }

    // The first load succeeds with two rules, then every later powersave.asp reply fails in the
    // row's way.
    void loadFailures_data()
    {
        QTest::addColumn<QByteArray>("body"); // empty: the connection drops
        QTest::addColumn<QString>("message");
        // A well-formed reply with ALREADYLOGIN 0 counts as a failed load, not as an empty list.
        QTest::newRow("signed out") << QByteArray(R"({"retPowersave":{"ALREADYLOGIN":0,"Powersavelist":[]}})")
                                    << "加载失败";
        QTest::newRow("no wrapper") << QByteArray(R"({"retOther":{}})") << "加载失败";
        // An empty body selects a dropped connection, which reports a timeout rather than a
        // failure.
        QTest::newRow("dropped connection") << QByteArray() << "加载超时";
    }
    void loadFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        m_fixture->router().update([](EmulatedRouterState& s) {
            s.powerSaveRules = powerRules({ "1 1000000 0100 0200 75", "2 0100000 0100 0200 50" });
        });
        openScreen(true);
        EmulatorServer::Fault fault;
        if (body.isEmpty())
            fault.closeConnection = true;
        else
            fault.rawBody = body;
        m_fixture->server().setFault("powersave.asp", fault);
        // Clearing the router's rules shows that the two rows still listed afterwards come from
        // the first load.
        m_fixture->router().update([](EmulatedRouterState& s) { s.powerSaveRules.clear(); });
        // The reload is started by posting the same notification the editor posts after a save.
        NotificationCenter::shared().post(NotificationNames::Notifi_HealthyEnergy);
        m_fixture->settle();
        // HUD text, kept data, kept rows and a visible edit button together show that a failed
        // reload changes nothing on screen.
        QCOMPARE(ScreenFixture::hudStatus(), message);
        QCOMPARE(m_screen->dataArray()->size(), 2);
        QCOMPARE(m_screen->tableView()->numberOfRowsInSection(1), 2);
        QVERIFY(m_screen->editBtn()->isVisible());
    }

    // Rules 3, 12, 7 and 9 sit in rows 0 to 3; rows 0 to 2 are marked, and the router refuses rule
    // 7.
    void deleteRun()
    {
        m_fixture->router().update([](EmulatedRouterState& s) {
            s.powerSaveRules = powerRules({ "3 1000000 0100 0200 75", "12 0100000 0100 0200 50",
                                            "7 0010000 0100 0200 25", "9 0001000 0100 0200 25" });
        });
        // The router refuses to delete rule 7.
        auto router = std::make_shared<EmulatedRouter*>(&m_fixture->router());
        // Deletes of rule 7 get a result of 0; every other request goes to the emulated router,
        // which really removes the rule.
        m_fixture->server().setHandler("powersave.asp", [router](const EmulatorServer::Request& request) {
            if (request.value("action") == QStringLiteral("del") && request.value("Num") == QStringLiteral("7"))
                return EmulatorServer::Reply { 200, R"({"retPowerSaveDelresult":{"PowerSaveDelresult":0}})" };
            return (*router)->reply(request);
        });
        openScreen(true);
        enterEditAndMark({ 0, 1, 2 });
        // The delete button carries the count of marked rows.
        QCOMPARE(m_screen->rightBtn()->text(), QString("删除(3)"));
        QVERIFY(m_screen->rightBtn()->isEnabled());
        // Clearing the log and analytics leaves only what the delete run sends.
        m_fixture->server().clearLog();
        UsageAnalyticsClient::reset();
        QTest::mouseClick(m_screen->rightBtn(), Qt::LeftButton);
        // The overlay is up as soon as the button is clicked, before any reply.
        QCOMPARE(loadingText(), QString("删除中"));
        m_fixture->settle();

        QStringList deleted;
        // Collects the Num of every delete request in the order sent.
        for (const auto& request : m_fixture->server().requestsFor("powersave.asp")) {
            if (request.value("action") == QStringLiteral("del"))
                deleted << request.value("Num").value_or("?");
        }
        // One request per marked rule, sent in descending Num (12, 7, 3) rather than row order (3,
        // 12, 7).
        QCOMPARE(deleted, QStringList({ "12", "7", "3" }));
        // Each delete logs a start event followed by its own success or failure; only rule 7's
        // request fails.
        QCOMPARE(UsageAnalyticsClient::events(),
                 QStringList({ "HEALTH_RULE_DELETE", "HEALTH_RULE_DELETE_SUCCESS", "HEALTH_RULE_DELETE",
                               "HEALTH_RULE_DELETE_FAIL", "HEALTH_RULE_DELETE", "HEALTH_RULE_DELETE_SUCCESS" }));
        // The refused delete leaves no HUD message, and the overlay is gone when the run ends.
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        QCOMPARE(loadingText(), QString());
        // The router keeps 7, which it refused, and 9, which was not marked.
        QCOMPARE(nums(m_fixture->router().state().powerSaveRules), QStringList({ "7", "9" }));
        QCOMPARE(m_screen->tableView()->numberOfRowsInSection(1), 2);
        // The run ends edit mode even though one delete failed, and the buttons return to their
        // normal look.
        QVERIFY(!m_screen->isEditStats());
        QCOMPARE(m_screen->rightBtn()->text(), QString("添加"));
        QCOMPARE(m_screen->leftBtn()->imageName(), QString("nav_back_orange"));
        QVERIFY(m_screen->editBtn()->isVisible());
        // No listed rule keeps its mark after the reload.
        for (const auto& rule : *m_screen->dataArray())
            QVERIFY(!rule->isDele);
    }

    // The delete run is started, then the screen is popped and the test's own reference dropped
    // before any reply.
    void deleteGoesOnAfterThePop()
    {
        m_fixture->router().update([](EmulatedRouterState& s) {
            s.powerSaveRules = powerRules({ "1 1000000 0100 0200 75", "2 0100000 0100 0200 50" });
        });
        openScreen(true);
        enterEditAndMark({ 0, 1 });
        QTest::mouseClick(m_screen->rightBtn(), Qt::LeftButton);
        // A weak pointer observes the controller without keeping it alive.
        const std::weak_ptr<HealthyEnergyViewController> popped = m_screen;
        m_fixture->nav()->popViewControllerAnimated(false);
        m_screen.reset();
        m_fixture->settle();
        // The run still deletes both rules on the router; up to ten seconds are allowed.
        QTRY_VERIFY_WITH_TIMEOUT(m_fixture->router().state().powerSaveRules.isEmpty(), 10000);
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        QCOMPARE(loadingText(), QString());
        // The controller is destroyed once the run no longer needs it.
        QVERIFY(popped.expired());
    }

    void editModeCancel()
    {
        m_fixture->router().update([](EmulatedRouterState& s) {
            s.powerSaveRules = powerRules({ "1 1000000 0100 0200 75", "2 0100000 0100 0200 50" });
        });
        openScreen(true);
        // Marking row 1 shows how edit mode changes the navigation buttons.
        enterEditAndMark({ 1 });
        // In edit mode the left button becomes the text "取消" with no image, and the edit button is
        // hidden.
        QCOMPARE(m_screen->leftBtn()->text(), QString("取消"));
        QCOMPARE(m_screen->leftBtn()->imageName(), QString());
        QVERIFY(!m_screen->editBtn()->isVisible());
        // A marked row's tick is orange.
        QCOMPARE(tick(1), QString("icon_fuxuan_orange"));
        // Unmarking leaves "删除" grey and disabled.
        QTest::mouseClick(rowWidget(1), Qt::LeftButton);
        QCOMPARE(m_screen->rightBtn()->text(), QString("删除"));
        QVERIFY(!m_screen->rightBtn()->isEnabled());
        // Marks row 1 again; the switch row in section 0 shows no tick in edit mode.
        QTest::mouseClick(rowWidget(1), Qt::LeftButton);
        QVERIFY(!m_screen->tableView()->cellForRowAtIndexPath({ 0, 0 })->tickView()->isVisible());
        // Lets animations finish before the screenshot.
        m_fixture->advance(300);
        m_fixture->saveScreen("HealthyEnergy", "edit");
        // Cancel leaves edit mode without opening anything.
        QTest::mouseClick(m_screen->leftBtn(), Qt::LeftButton);
        QVERIFY(!m_screen->isEditStats());
        QCOMPARE(m_fixture->top(), m_screen.get());
        // Entering edit mode again starts with every tick grey: the marks made before cancelling
        // are not kept.
        QTest::mouseClick(m_screen->editBtn(), Qt::LeftButton);
        QCOMPARE(tick(0), QString("icon_fuxuan_grey"));
        QCOMPARE(tick(1), QString("icon_fuxuan_grey"));
        QVERIFY(ruleRow(1)->editView()->isVisible());
        // Taps in edit mode open nothing.
        QCOMPARE(m_fixture->top(), m_screen.get());
    }

    // accepted is the header's answer, and listMeanwhile holds back the rule list until the
    // switch's question is open. toast is the expected message ("" for none), and on is whether
    // energy saving ends up on.
    void energySwitch_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("listMeanwhile"); // the rule list arrives while the question is open
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("on");
        // Turning energy saving on, with the header accepting: a toast, the rule section and the
        // add button.
        QTest::newRow("accepted") << true << false << "节能模式已开启" << true;
        // A refused switch shows no toast and leaves energy saving off.
        QTest::newRow("refused") << false << false << "" << false;
        QTest::newRow("accepted, the list reloads the switch under the question")
            << true << true << "节能模式已开启" << true;
    }
    void energySwitch()
    {
        QFETCH(bool, accepted);
        QFETCH(bool, listMeanwhile);
        QFETCH(QString, toast);
        QFETCH(bool, on);
        // "ON" means energy saving is off, so the screen opens with only the switch section.
        AppState::shared().routerStatus.routerCrossOpen = QStringLiteral("ON");
        m_fixture->router().update(
            [](EmulatedRouterState& s) { s.powerSaveRules = powerRules({ "1 1000000 0100 0200 75" }); });
        HeldReply held;
        const EmulatorServer::Handler real = m_fixture->router().handler();
        // Only this row holds the list reply, and the screen is opened without settling so the
        // reply is still pending when the switch is tapped.
        if (listMeanwhile)
            m_fixture->server().setHandler("powersave.asp", held.firstOf(real, real));
        openScreen(!listMeanwhile);
        QCOMPARE(m_screen->tableView()->numberOfSections(), 1);
        // Set after opening, so only the header's answer to this tap is affected.
        m_headerAccepts = accepted;
        auto* row = qobject_cast<SwitchTableViewCell*>(m_screen->tableView()->cellForRowAtIndexPath({ 0, 0 }));
        // Tapping the switch opens a question instead of switching at once.
        QTest::mouseClick(row->swithBtn(), Qt::LeftButton);
        QVERIFY(ScreenFixture::topAlert());
        if (listMeanwhile) {
            // Waits until the held reply has a request to release.
            QTRY_VERIFY(held.holding());
            held.release();
            m_fixture->settle();
            // The reload shows the switch as the router has it: off.
            row = qobject_cast<SwitchTableViewCell*>(m_screen->tableView()->cellForRowAtIndexPath({ 0, 0 }));
            QVERIFY(!row->swithBtn()->isOn());
            QVERIFY(ScreenFixture::topAlert());
        }
        // "确定" applies what the user turned the switch to, whatever the switch shows by now.
        QVERIFY(ScreenFixture::answerAlert(1));
        // Lets the switch finish its slide.
        m_fixture->advance(Switch::SlideMs);
        // Nothing is said before the router answered.
        QVERIFY(!Toast::current());
        // Accepted leaves "OFF" (energy on); after a refusal the observer has put "ON" back.
        QCOMPARE(AppState::shared().routerStatus.routerCrossOpen, std::optional<QString>(accepted ? "OFF" : "ON"));
        // Posts the header's result that the observer stored, as the header would.
        NotificationCenter::shared().post(NotificationNames::Notifi_HealthChangeResult, m_pendingResult);
        // Only an accepted switch shows a toast.
        QCOMPARE(Toast::current() ? Toast::current()->text() : QString(), toast);
        QCOMPARE(m_screen->switchModel()->isOpen, on);
        QCOMPARE(m_screen->tableView()->numberOfSections(), on ? 2 : 1);
        QCOMPARE(m_screen->rightBtn()->isVisible(), on);
        // The row is fetched again because the table may have rebuilt its cells.
        row = qobject_cast<SwitchTableViewCell*>(m_screen->tableView()->cellForRowAtIndexPath({ 0, 0 }));
        QCOMPARE(row->swithBtn()->isOn(), on);
    }

    // Taken off its stack while the switch's question is open, the screen takes the question along:
    // nothing is switched.
    void theSwitchQuestionLeavesWithTheScreen()
    {
        // Cleared so that any changeCross post during this test would leave it non-empty.
        m_pendingResult.clear();
        AppState::shared().routerStatus.routerCrossOpen = QStringLiteral("ON");
        openScreen(true);
        auto* row = qobject_cast<SwitchTableViewCell*>(m_screen->tableView()->cellForRowAtIndexPath({ 0, 0 }));
        QTest::mouseClick(row->swithBtn(), Qt::LeftButton);
        QVERIFY(ScreenFixture::topAlert());
        // Popping the screen closes its open question as well.
        m_fixture->nav()->popViewControllerAnimated(false);
        QVERIFY(!ScreenFixture::topAlert());
        m_screen.reset();
        m_fixture->settle();
        // The router mode is still "ON" and the header was never asked.
        QCOMPARE(AppState::shared().routerStatus.routerCrossOpen, std::optional<QString>("ON"));
        QVERIFY(m_pendingResult.isEmpty());
    }

    // ---- the editor ----------------------------------------------------------------------------------

    // The editor does not scroll: on both phone sizes its wheels lie inside the window with rows to
    // spare, and the whole day's cover covers them to their bottom.
    void editorFitsTheWindow_data()
    {
        // The two window sizes checked, as width by height.
        QTest::addColumn<QSize>("size");
        QTest::newRow("375x667") << QSize(375, 667);
        QTest::newRow("320x568") << QSize(320, 568);
    }
    void editorFitsTheWindow()
    {
        QFETCH(QSize, size);
        // Window::screenSize() follows the fixed window size, so the editor lays out for it.
        m_fixture->window()->setFixedSize(size);
        QCOMPARE(Window::screenSize(), size);
        // The editor for a new rule, opened from the add button.
        openEditor(false);
        // One second for the push animation to finish.
        m_fixture->advance(1000);
        QWidget* window = m_fixture->window();
        auto* time = m_editor->view()->findChild<HealthyTimeView*>();
        QVERIFY(time && time->isVisible());
        // Maps a widget's rectangle into window coordinates so it can be checked against the
        // window's rect.
        const auto inWindow
            = [window](QWidget* widget) { return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()); };
        for (PickerView* picker : { time->startPicker(), time->endPicker() }) {
            // On failure the message names the picker and its bottom edge in window coordinates.
            QVERIFY2(window->rect().contains(inWindow(picker)),
                     qPrintable(QString("%1 %2").arg(picker->objectName()).arg(inWindow(picker).bottom())));
            // Five rows and more in view.
            QVERIFY(picker->height() >= 5 * PickerViewDelegate::DefaultRowHeight);
        }
        QVERIFY(window->rect().contains(inWindow(time->findChild<QLabel*>("startLabel"))));
        const QString name = QString("%1x%2").arg(size.width()).arg(size.height());
        // saveScreen returns the written file's path.
        QVERIFY(m_fixture->saveScreen("HealthyDate", name).endsWith(".png"));

        // Turning on the whole day lays the cover over both pickers.
        QTest::mouseClick(time->wholeDayButton(), Qt::LeftButton);
        // Waits one picker snap so the cover is in place.
        m_fixture->advance(PickerView::SnapMs);
        QVERIFY(time->cover()->isVisible());
        for (PickerView* picker : { time->startPicker(), time->endPicker() }) {
            // Each picker lies inside the cover and is disabled.
            QVERIFY(time->cover()->geometry().contains(picker->geometry()));
            QVERIFY(!picker->isEnabled());
        }
        // The cover starts below the whole-day button, so the button itself stays uncovered.
        QVERIFY(time->cover()->geometry().top() > time->wholeDayButton()->geometry().bottom());
        QVERIFY(m_fixture->saveScreen("HealthyDate", name + "-wholeDay").endsWith(".png"));
    }

    // level is the existing rule's level ("" for a new rule), and choice is the power sheet button
    // pressed. shownBefore is the power row's text on opening, and sent is the expected Wlanstatus
    // of the submit.
    void editorPower_data()
    {
        QTest::addColumn<QString>("level"); // "": a new rule
        QTest::addColumn<int>("choice"); // -1: none, 3: cancel
        QTest::addColumn<QString>("shownBefore");
        QTest::addColumn<QString>("sent");
        // A new rule starts at level 75.
        QTest::newRow("new rule") << "" << -1 << "绿色模式  功率75%"
                                  << "75";
        // An OFF rule is shown with the 75 title but is still sent as OFF.
        QTest::newRow("OFF rule keeps OFF") << "OFF" << -1 << "绿色模式  功率75%"
                                            << "OFF";
        QTest::newRow("25 rule") << "25" << -1 << "睡眠模式  功率25%"
                                 << "25";
        QTest::newRow("second choice") << "" << 1 << "绿色模式  功率75%"
                                       << "50";
        // Cancelling the sheet keeps the rule's level.
        QTest::newRow("cancel changes nothing") << "OFF" << 3 << "绿色模式  功率75%"
                                                << "OFF";
    }
    void editorPower()
    {
        QFETCH(QString, level);
        QFETCH(int, choice);
        QFETCH(QString, shownBefore);
        QFETCH(QString, sent);
        // A non-empty level means editing the existing rule.
        const bool change = !level.isEmpty();
        m_fixture->router().update([&](EmulatedRouterState& s) {
            // One rule, number 5; for a new rule it holds level 75.
            s.powerSaveRules = powerRules({ "5 1000000 0100 0200 " + (change ? level : QString("75")) });
        });
        openEditor(change);
        // Row 0 of the editor is the power row.
        auto* power = m_editor->tableView()->cellForRowAtIndexPath({ 0, 0 });
        QCOMPARE(power->reuseIdentifier(), QString("cell"));
        QCOMPARE(power->textLabel()->text(), shownBefore);
        QCOMPARE(qobject_cast<ImageView*>(power->accessoryView())->imageName(), QString("icon_more"));
        QCOMPARE(power->accessoryView()->size(), QSize(32, 32));
        if (!change)
            m_fixture->saveScreen("HealthyDate", "add");
        if (choice >= 0) {
            QTest::mouseClick(power, Qt::LeftButton);
            ActionSheet* sheet = ActionSheet::current();
            QVERIFY(sheet);
            QCOMPARE(sheet->title(), QString("节能模式"));
            QCOMPARE(sheet->buttonTitleAtIndex(0), QString("绿色模式  功率75%"));
            QCOMPARE(sheet->buttonTitleAtIndex(1), QString("健康模式  功率50%"));
            QCOMPARE(sheet->buttonTitleAtIndex(2), QString("睡眠模式  功率25%"));
            QCOMPARE(sheet->buttonTitleAtIndex(3), QString("取消"));
            // Buttons 0 to 2 pick 75, 50 and 25; button 3 cancels.
            QTest::mouseClick(sheet->button(choice), Qt::LeftButton);
            m_fixture->advance(ActionSheet::SlideMs);
        }
        // A new rule has no day chosen, so index 1 is selected to let the submit pass the checks.
        if (!change)
            m_editor->dateArray().at(1)->isSelect = true;
        TimeModel& time = *m_editor->timeModel();
        // Hours 03 to 04 do not clash with the 01:00 to 02:00 rule. changeRightButton() refreshes
        // the submit button after the model is changed directly.
        time.startHour = "03";
        time.endHour = "04";
        m_editor->changeRightButton();
        m_fixture->server().clearLog();
        QTest::mouseClick(m_editor->rightBtn(), Qt::LeftButton);
        m_fixture->settle();
        const auto requests = m_fixture->server().requestsFor("powersave.asp");
        QVERIFY(!requests.isEmpty());
        // The first request is the submit; its Wlanstatus carries the level.
        QCOMPARE(requests.first().value("Wlanstatus"), std::optional<QString>(sent));
    }

    // rules is what the router holds, and change edits the first of them. period is a day-flags,
    // start, end spec, and message is the expected HUD text ("" when the request is sent).
    void editorChecks_data()
    {
        QTest::addColumn<QStringList>("rules"); // a change edits the first
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("period"); // "day start end"
        QTest::addColumn<QString>("message"); // "": sent
        const QString clash = "不能设置重合的时间段";
        // Rule 3 is Monday 10:00 to 12:00 and rule 4 is Monday 13:00 to 14:00.
        const QStringList two { "3 1000000 1000 1200 75", "4 1000000 1300 1400 25" };
        QTest::newRow("adding 08:00-08:00") << two << false << "0100000 0800 0800"
                                            << "开始时间和结束时间不能相同";
        // Changing a rule to equal start and end reports a clash rather than the equal-times
        // message shown when adding.
        QTest::newRow("changing to 08:00-08:00") << two << true << "0100000 0800 0800" << clash;
        QTest::newRow("end before start") << two << false << "0100000 0900 0800"
                                          << "开始时间不能大于结束时间";
        // Monday 13:30 to 15:00 overlaps rule 4 even though the new rule's level differs from 25.
        QTest::newRow("another level still clashes") << two << false << "1000000 1330 1500" << clash;
        // The same times on Tuesday overlap nothing.
        QTest::newRow("other day passes") << two << false << "0100000 1330 1500"
                                          << "";
        // Editing rule 3 to 10:30 to 12:30 overlaps only rule 3 itself, which is skipped.
        QTest::newRow("a changed rule skips itself") << two << true << "1000000 1030 1230"
                                                     << "";
        // Moved to 11:30 to 13:30, rule 3 would overlap rule 4.
        QTest::newRow("a changed rule onto another") << two << true << "1000000 1130 1330" << clash;
        // Ten Sunday rules, i = 1 to 10, start i*100 zero-padded and end 30 minutes later: i = 1
        // gives "0100" to "0130", and i = 10 gives "1000" to "1030".
        QStringList ten;
        for (int i = 1; i <= 10; ++i)
            ten << QString("%1 0000001 %2 %3 75")
                       .arg(i)
                       .arg(i * 100, 4, 10, QChar('0'))
                       .arg(i * 100 + 30, 4, 10, QChar('0'));
        // An eleventh rule is refused with the limit message.
        QTest::newRow("ten rules") << ten << false << "1000000 0800 0900"
                                   << "健康节能最多仅能设置10条";
        // With ten rules, changing rule 1 to its own period passes: the limit applies only to
        // adding.
        QTest::newRow("ten rules, a change") << ten << true << "0000001 0100 0130"
                                             << "";
    }
    void editorChecks()
    {
        QFETCH(QStringList, rules);
        QFETCH(bool, change);
        QFETCH(QString, period);
        QFETCH(QString, message);
        m_fixture->router().update([&](EmulatedRouterState& s) { s.powerSaveRules = powerRules(rules); });
        openEditor(change);
        const QStringList p = period.split(' ');
        // The seven characters of the day spec set each day's isSelect in order.
        for (int i = 0; i < 7; ++i)
            m_editor->dateArray().at(i)->isSelect = p[0].at(i) == '1';
        TimeModel& time = *m_editor->timeModel();
        // Whole day off, so the hours and minutes below are used.
        time.isOnDay = false;
        // "0800" gives "08" for the hour and "00" for startSec; the end time is split the same
        // way.
        time.startHour = p[1].left(2);
        time.startSec = p[1].mid(2);
        time.endHour = p[2].left(2);
        time.endSec = p[2].mid(2);
        m_editor->changeRightButton();
        m_fixture->server().clearLog();
        QTest::mouseClick(m_editor->rightBtn(), Qt::LeftButton);
        // The HUD is read before settle(), so a refused period is reported at the click.
        QCOMPARE(ScreenFixture::hudStatus(), message);
        m_fixture->settle();
        // A refused period sends no request; a passing one sends at least one.
        QCOMPARE(m_fixture->server().requestsFor("powersave.asp").isEmpty(), !message.isEmpty());
    }

    void editorRequests_data()
    {
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("encrypted");
        // "refused" returns a result of 0 in a well-formed reply, and "transport" drops the
        // connection.
        QTest::addColumn<QString>("reply"); // "ok", "refused", "transport"
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("events");
        const QStringList addOk { "HEALTH_RULE_ADD", "HEALTH_RULE_ADD_SUCCESS" };
        const QStringList addFail { "HEALTH_RULE_ADD", "HEALTH_RULE_ADD_FAIL" };
        const QStringList setOk { "HEALTH_RULE_MODIFY", "HEALTH_RULE_MODIFY_SUCCESS" };
        const QStringList setFail { "HEALTH_RULE_MODIFY", "HEALTH_RULE_MODIFY_FAIL" };
        QTest::newRow("add") << false << false << "ok"
                             << "" << addOk;
        QTest::newRow("add, enveloped") << false << true << "ok"
                                        << "" << addOk;
        QTest::newRow("add refused") << false << false << "refused"
                                     << "添加失败" << addFail;
        QTest::newRow("add failed") << false << false << "transport"
                                    << "添加超时" << addFail;
        QTest::newRow("change") << true << false << "ok"
                                << "" << setOk;
        QTest::newRow("change, enveloped") << true << true << "ok"
                                           << "" << setOk;
        QTest::newRow("change refused") << true << false << "refused"
                                        << "修改失败" << setFail;
        QTest::newRow("change failed") << true << false << "transport"
                                       << "修改超时" << setFail;
    }
    void editorRequests()
    {
        QFETCH(bool, change);
        QFETCH(bool, encrypted);
        QFETCH(QString, reply);
        QFETCH(QString, message);
        QFETCH(QStringList, events);
        // The router and the app's status agree on encryption, so the editor's request can be
        // checked for an envelope.
        m_fixture->router().setEncryption(encrypted);
        AppState::shared().routerStatus.isSuportEncrypt = encrypted;
        m_fixture->router().update(
            [](EmulatedRouterState& s) { s.powerSaveRules = powerRules({ "5 1000000 1000 1200 50" }); });
        openEditor(change);
        if (!change)
            m_editor->dateArray().at(1)->isSelect = true;
        TimeModel& time = *m_editor->timeModel();
        // A change moves rule 5 to 13:00 to 14:30; an add uses Tuesday 08:00 to 09:30.
        time.startHour = change ? "13" : "08";
        time.startSec = "00";
        time.endHour = change ? "14" : "09";
        time.endSec = "30";
        m_editor->changeRightButton();
        // Any reply but "ok" installs a fault for every powersave.asp request.
        if (reply != "ok") {
            EmulatorServer::Fault fault;
            if (reply == "refused")
                fault.rawBody = change ? R"({"retPowerSaveSetresult":{"PowerSaveSetresult":0}})"
                                       : R"({"retPowerSaveAddresult":{"PowerSaveAddresult":0}})";
            else
                fault.closeConnection = true;
            m_fixture->server().setFault("powersave.asp", fault);
        }
        m_fixture->server().clearLog();
        // Leaves only the events of the submit itself.
        UsageAnalyticsClient::reset();
        QTest::mouseClick(m_editor->rightBtn(), Qt::LeftButton);
        // The overlay text differs for a change and an add, and is up at the click.
        QCOMPARE(loadingText(), change ? QString("正在提交...") : QString("添加中"));
        m_fixture->settle();

        // After a success the energy screen's reload follows.
        const auto sent = m_fixture->server().requestsFor("powersave.asp");
        // After a success the log holds the submit and the reload "get"; after a failure, only the
        // submit.
        QCOMPARE(sent.size(), reply == "ok" ? 2 : 1);
        if (reply == "ok")
            QCOMPARE(sent.last().value("action"), std::optional<QString>("get"));
        // plainQuery is the request before any envelope, so the same prefix is checked with or
        // without encryption.
        QCOMPARE(sent.first().enveloped, encrypted);
        const QString query = QString::fromUtf8(sent.first().plainQuery);
        // A change keeps Num 5, the day and level 50; an add has no Num and uses level 75.
        QVERIFY2(query.startsWith(change ? "action=set&Num=5&Day=1000000&StartTime=1300&EndTime=1430&Wlanstatus=50"
                                         : "action=add&Day=0100000&StartTime=0800&EndTime=0930&Wlanstatus=75"),
                 qPrintable(query));
        // The filter keeps only the HEALTH_RULE_ events.
        QCOMPARE(UsageAnalyticsClient::events().filter(QRegularExpression("^HEALTH_RULE_")), events);

        if (reply != "ok") {
            // Cleared before the checks so nothing later hits the fault.
            m_fixture->server().clearFaults();
            QCOMPARE(ScreenFixture::hudStatus(), message);
            QCOMPARE(loadingText(), QString());
            // A failure posts no reload, leaves the editor on top and leaves the router with its
            // one rule.
            QCOMPARE(m_posts, 0);
            QCOMPARE(m_fixture->top(), m_editor.get());
            QCOMPARE(m_fixture->router().state().powerSaveRules.size(), 1);
            return;
        }
        // The energy screen reloads at once, behind the editor and its overlay.
        QCOMPARE(m_posts, 1);
        // The reload has already replaced the screen's data: a change keeps one rule with the new
        // start time, and an add gives two rules.
        QCOMPARE(m_screen->dataArray()->size(), change ? 1 : 2);
        if (change)
            QCOMPARE(m_screen->dataArray()->first()->StartTime.text(), QString("1300"));
        // The overlay stays up until ReturnDelayMs has passed: present one millisecond before,
        // gone at the delay.
        m_fixture->advance(HealthyDateViewController::ReturnDelayMs - 1);
        QCOMPARE(m_fixture->top(), m_editor.get());
        QVERIFY(!loadingText().isEmpty());
        m_fixture->advance(1);
        QCOMPARE(loadingText(), QString());
        // After the pop animation the energy screen is on top again.
        m_fixture->advance(1000);
        QCOMPARE(m_fixture->top(), m_screen.get());
    }

private:
    // settle false leaves any pending requests unanswered.
    void openScreen(bool settle)
    {
        m_screen = std::make_shared<HealthyEnergyViewController>();
        m_fixture->show(m_screen);
        if (settle)
            m_fixture->settle();
    }
    // The energy screen loaded, then the editor opened from it: "添加", or a tap on the first rule.
    void openEditor(bool change)
    {
        openScreen(true);
        // Clears analytics so only the page event of opening the editor is counted.
        UsageAnalyticsClient::reset();
        if (change)
            QTest::mouseClick(rowWidget(0), Qt::LeftButton);
        else
            QTest::mouseClick(m_screen->rightBtn(), Qt::LeftButton);
        // Lets the push animation finish and any requests settle.
        m_fixture->advance(1000);
        m_fixture->settle();
        QCOMPARE(UsageAnalyticsClient::events(),
                 QStringList { change ? "HEALTH_RULE_MODIFYPAGE" : "HEALTH_RULE_ADDPAGE" });
        // The editor is the last controller on the navigation stack.
        m_editor = std::dynamic_pointer_cast<HealthyDateViewController>(m_fixture->nav()->viewControllers().last());
        QVERIFY(m_editor);
        // The editor holds the screen's own rule list, not a copy, which the checks against
        // existing rules rely on.
        QCOMPARE(m_editor->saveDataArray(), m_screen->dataArray());
        QCOMPARE(m_editor->isEditType(), change);
    }
    // Edit mode starts with "删除" disabled; each listed row is then clicked once to mark it.
    void enterEditAndMark(const QList<int>& rows)
    {
        QTest::mouseClick(m_screen->editBtn(), Qt::LeftButton);
        QVERIFY(m_screen->isEditStats());
        QCOMPARE(m_screen->rightBtn()->text(), QString("删除"));
        QVERIFY(!m_screen->rightBtn()->isEnabled());
        for (int row : rows)
            QTest::mouseClick(rowWidget(row), Qt::LeftButton);
    }
    // Rule rows live in section 1.
    QWidget* rowWidget(int row) const { return m_screen->tableView()->cellForRowAtIndexPath({ 1, row }); }
    QString tick(int row) const { return ruleRow(row)->editView()->imageName(); }
    HealthyEnergyTableViewCell* ruleRow(int row) const
    {
        return qobject_cast<HealthyEnergyTableViewCell*>(m_screen->tableView()->cellForRowAtIndexPath({ 1, row }));
    }
    // Finds the overlay by its tag on the navigation view; empty text when there is no overlay or
    // it is hidden.
    QString loadingText() const
    {
        QWidget* host = m_fixture->nav()->view();
        auto* overlay = qobject_cast<LoadingProgress*>(ViewTag::viewWithTag(host, LoadingManager::overlayTag(host)));
        return overlay && overlay->isVisible() ? overlay->status()->text() : QString();
    }

    // Owns the window, navigation, emulated router and server for one test.
    std::unique_ptr<ScreenFixture> m_fixture;
    std::shared_ptr<HealthyEnergyViewController> m_screen;
    std::shared_ptr<HealthyDateViewController> m_editor;
    // The header's answer the changeCross observer gives.
    bool m_headerAccepts = true;
    // The header result the observer stored, posted by the test when it chooses.
    QVariantMap m_pendingResult;
    // Number of Notifi_HealthyEnergy posts since init().
    int m_posts = 0;
};

// Creates the application the widgets need and runs every private slot as a test.
QTEST_MAIN(TestHealthyEnergy)
#include "tst_healthy_energy.moc"
