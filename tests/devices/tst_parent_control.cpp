/*
 * Drives the parental-control main screen and the rules screen of one device against an emulated
 * router and a local store. It checks rows, switch state, HUD and toast text, the loading overlay,
 * the requests sent and the analytics events. init() signs in, seeds two router devices, turns the
 * access policy on with no rules and pins the clock; cleanup() drops the screen before the fixture
 * and clears the clock override. A test writes the router's rules with setRules() before open(),
 * which builds a fresh ParentViewController and settles its first load. Replies are steered by
 * faults on accesspolicy.asp, and the server log and analytics are reset just before the step
 * under test, so only that step's requests and events are counted.
 */
#include "ScreenFixture.h"
#include "TableGestures.h"
#include "TestEnvironment.h"
#include "app/BaseNavigationController.h"
#include "app/LoadingManager.h"
#include "app/LoadingProgress.h"
#include "devices/AddParentControlListViewController.h"
#include "devices/EditParentControlListViewController.h"
#include "devices/ParentControlDetailCell.h"
#include "devices/ParentControlListCell.h"
#include "devices/ParentMergeListViewController.h"
#include "devices/ParentViewController.h"
#include "devices/ScheduleCheckButton.h"
#include "devices/SwitchTableViewCell.h"
#include "emulator/EmulatedRouter.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Toast.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/NotificationNames.h"
#include "service/store/SQliteManage.h"

#include <QLabel>
#include <QTimeZone>
#include <QUrlQuery>
#include <QtTest>

using AccessRule = EmulatedRouterState::AccessRule;

namespace {

// The tablet and the phone are seeded as router devices in init(); the laptop and the console
// appear only in rules or in the store.
const QString kTablet = "0A:1B:2C:3D:4E:02"; // known to the router as "tablet"
const QString kPhone = "0A:1B:2C:3D:4E:03"; // known to the router, renamed "Dad's phone"
const QString kLaptop = "0A:1B:2C:3D:4E:04"; // unknown to the router
const QString kConsole = "0A:1B:2C:3D:4E:05"; // unknown to the router

// The day mask has one character per weekday, and the rows below show that its first character is
// Monday. Times are HHMM, so the defaults give an every-day 01:00–02:00 rule that the noon clock
// from init() never falls inside.
AccessRule rule(int num, const QString& mac, const QString& day = "1111111", const QString& start = "0100",
                const QString& end = "0200")
{
    return AccessRule { num, mac, day, start, end };
}

// A Monday in December, read in Shanghai.
QDateTime shanghai(int hour, int minute)
{
    // Every clock reading in a test comes from here or from a row's own instant, so the "now
    // blocked" text does not depend on when the suite runs.
    return QDateTime(QDate(2026, 12, 14), QTime(hour, minute), QTimeZone(QByteArrayLiteral("Asia/Shanghai")));
}

} // namespace

// The parental-control main screen, its device rows and the rules screen of one device.
class TestParentControl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The store is opened before signing in, and the router state is set before any screen exists,
    // because open() reads both on its first load.
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        ScreenFixture::openStore();
        m_fixture->signInRouter();
        m_fixture->router().update([](EmulatedRouterState& s) {
            // The fifth field is the router's rename: the phone has one, so its rows show that
            // name; the tablet has none and shows its hostname.
            s.devices = { { kTablet, "192.168.2.103", "tablet", "", "", 60, 0 },
                          { kPhone, "192.168.2.104", "phone", "", "Dad's phone", 60, 0 } };
            s.accessPolicyEnabled = true;
            s.accessRules.clear();
        });
        // Noon is outside each default rule window, so rows read as allowed unless a test sets its
        // own clock.
        Clock::setNowFunction([] { return shanghai(12, 0); });
        UsageAnalyticsClient::reset();
    }
    // The screen is released before the fixture that shows it, and the clock override is removed
    // so that no test inherits another test's instant.
    void cleanup()
    {
        m_screen.reset();
        m_fixture.reset();
        Clock::setNowFunction(nullptr);
    }

    // Five rules over three MACs collapse to one device row per MAC, in order of each MAC's first
    // rule, while rawArray() keeps all five rules.
    void rowsAndNames()
    {
        // The router names the phone; the store names the laptop and, differently, the phone.
        SQliteManage::sharedInstance().insertToSqilteByLinkRouterDevice(kLaptop, QString("Study laptop"));
        SQliteManage::sharedInstance().insertToSqilteByLinkRouterDevice(kPhone, QString("Stored phone"));
        setRules({ rule(1, kLaptop), rule(2, kPhone), rule(3, kLaptop), rule(4, kConsole), rule(5, kPhone) });
        open();
        QCOMPARE(macsOf(m_screen->dataArray()), QStringList({ kLaptop, kPhone, kConsole }));
        QList<bool> merged;
        // A rule is flagged isMerge when an earlier rule already has its MAC, which here is rule 3
        // (laptop) and rule 5 (phone).
        for (const ParentLockListModel& r : *m_screen->rawArray())
            merged << r.isMerge;
        QCOMPARE(merged, QList<bool>({ false, false, true, false, true }));
        // The router's rename wins over the stored name for the phone, the stored name is used for
        // the laptop, and the console, named nowhere, shows its MAC.
        QCOMPARE(rowTitles(), QStringList({ "Study laptop", "Dad's phone", kConsole }));
        m_fixture->saveScreen("Parent", "on");

        // The phone's rules: the router's name in the title, the stored one in the rows.
        tapRow(m_screen->tableView(), { 1, 1 });
        m_fixture->advance(1000);
        auto* rules = mergeScreen();
        QVERIFY(rules);
        QCOMPARE(rules->title(), QString("Dad's phone"));
        // The rules screen lists only the phone's rules, while allArrayCount() still counts all
        // five rules.
        QCOMPARE(numsOf(rules->dataArray()), QStringList({ "2", "5" }));
        QCOMPARE(rules->allArrayCount(), 5);
        // The detail rows take the stored name even though the title uses the router's rename.
        QCOMPARE(detailTitles(rules), QStringList({ "Stored phone", "Stored phone" }));
        QCOMPARE(UsageAnalyticsClient::events().filter("PARENT_RULE_MODIFYPAGE").size(), 1);
    }

    // Each row sets the router's policy and rules and then expects the section count, the
    // visibility of add, edit and the empty view, and the switch position.
    void states_data()
    {
        QTest::addColumn<QString>("reply"); // "on", "off", "no wrapper"
        QTest::addColumn<bool>("withRules");
        QTest::addColumn<int>("sections");
        QTest::addColumn<bool>("addShown");
        QTest::addColumn<bool>("editShown");
        QTest::addColumn<bool>("emptyShown");
        QTest::newRow("on with rules") << "on" << true << 2 << true << true << false;
        QTest::newRow("on without rules") << "on" << false << 1 << true << false << true;
        // With the policy off, the rules are not listed and the empty view shows even though the
        // router holds a rule.
        QTest::newRow("off with rules") << "off" << true << 1 << false << false << true;
        QTest::newRow("off without rules") << "off" << false << 1 << false << false << true;
        // A failed load: said, and nothing changes (the switch shows on, as before any reply).
        QTest::newRow("no wrapper") << "no wrapper" << true << 1 << true << false << true;
    }
    void states()
    {
        QFETCH(QString, reply);
        QFETCH(bool, withRules);
        QFETCH(int, sections);
        QFETCH(bool, addShown);
        QFETCH(bool, editShown);
        QFETCH(bool, emptyShown);
        // For "no wrapper" the router state is off, but the fault replaces the reply, so the
        // switch keeps the on position it has before any reply.
        m_fixture->router().update([&](EmulatedRouterState& s) { s.accessPolicyEnabled = reply == "on"; });
        if (withRules)
            setRules({ rule(1, kTablet) });
        if (reply == "no wrapper") {
            EmulatorServer::Fault fault;
            // The body parses as JSON but lacks the object the screen reads the policy from.
            fault.rawBody = R"({"retOther":{}})";
            m_fixture->server().setFault("accesspolicy.asp", fault);
        }
        open();
        QCOMPARE(m_screen->tableView()->numberOfSections(), sections);
        QCOMPARE(m_screen->rightBtn()->isVisible(), addShown);
        QCOMPARE(m_screen->rightBtn()->text(), QString("添加"));
        QCOMPARE(m_screen->editBtn()->isVisible(), editShown);
        QCOMPARE(m_screen->hasView()->isVisible(), emptyShown);
        // The empty view's label carries the same text in every row, whether or not it is visible.
        QCOMPARE(m_screen->hasView()->findChild<QLabel*>("noDeviceText")->text(), QString("暂无设备"));
        QCOMPARE(switchCell()->swithBtn()->isOn(), reply != "off");
        QCOMPARE(ScreenFixture::hudStatus(), reply == "no wrapper" ? QString("网络异常") : QString());
        // In every case, failures included, the loading overlay is gone once the load settles.
        QCOMPARE(loadingText(), QString());
    }

    void nowBlocked_data()
    {
        QTest::addColumn<QStringList>("rules"); // "day start end" of one device
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QByteArray>("zone"); // the phone's
        QTest::addColumn<QString>("text");
        const QString allowed = ParentControlListCell::Allowed;
        const QString blocked = ParentControlListCell::Blocked;
        // Monday only, 08:30–10:15; the four times below show that the start minute is blocked and
        // the end minute is allowed again.
        const QStringList morning { "1000000 0830 1015" };
        QTest::newRow("08:29") << morning << shanghai(8, 29) << QByteArray("UTC") << allowed;
        QTest::newRow("08:30") << morning << shanghai(8, 30) << QByteArray("UTC") << blocked;
        QTest::newRow("10:10") << morning << shanghai(10, 10) << QByteArray("UTC") << blocked;
        QTest::newRow("10:15") << morning << shanghai(10, 15) << QByteArray("UTC") << allowed;
        const QStringList evening { "1111111 2100 2130" };
        QTest::newRow("21:00") << evening << shanghai(21, 0) << QByteArray("UTC") << blocked;
        QTest::newRow("21:29") << evening << shanghai(21, 29) << QByteArray("UTC") << blocked;
        QTest::newRow("21:30") << evening << shanghai(21, 30) << QByteArray("UTC") << allowed;
        // The all-day window does not block because the Monday character of the mask is 0.
        QTest::newRow("not today") << QStringList { "0111111 0000 2359" } << shanghai(9, 0) << QByteArray("UTC")
                                   << allowed;
        // The Tuesday-only rule does not match, but the Monday one does, and one matching rule is
        // enough to block.
        QTest::newRow("one of two blocks") << QStringList { "0100000 0830 1015", "1000000 0830 1015" } << shanghai(9, 0)
                                           << QByteArray("UTC") << blocked;
        // 23:30 UTC on Sunday is 07:30 on Monday in Shanghai, 18:30 on Sunday on the phone.
        QTest::newRow("phone at UTC-5") << QStringList { "1000000 0700 0800" }
                                        << QDateTime(QDate(2026, 12, 13), QTime(23, 30), QTimeZone::utc())
                                        << QByteArray("EST5") << blocked;
        // A three-digit start makes the rule never block, even though 09:00 lies in the window it
        // seems to mean.
        QTest::newRow("malformed start") << QStringList { "1111111 083 1015" } << shanghai(9, 0) << QByteArray("UTC")
                                         << allowed;
        // An end written with a colon likewise leaves the rule never blocking.
        QTest::newRow("malformed end") << QStringList { "1111111 0830 10:15" } << shanghai(9, 0) << QByteArray("UTC")
                                       << allowed;
        // A one-character mask still covers Monday, so 09:00 falls in the window and blocks.
        QTest::newRow("short mask") << QStringList { "1 0830 1015" } << shanghai(9, 0) << QByteArray("UTC") << blocked;
    }
    void nowBlocked()
    {
        QFETCH(QStringList, rules);
        QFETCH(QDateTime, now);
        QFETCH(QByteArray, zone);
        QFETCH(QString, text);
        // TZ is set to the row's zone before the screen opens. The UTC-5 row shows that the block
        // is decided in Shanghai time, because on the phone's clock the instant is Sunday, which
        // the Monday-only mask would allow.
        m_fixture->env().setEnv("TZ", zone);
        Clock::setNowFunction([now] { return now; });
        QList<AccessRule> list;
        for (const QString& spec : rules) {
            const QStringList parts = spec.split(' ');
            // Rules are numbered 1, 2, … in spec order, and all are on the tablet, so listCell(0)
            // is the tablet's row.
            list << rule(int(list.size()) + 1, kTablet, parts.at(0), parts.at(1), parts.at(2));
        }
        setRules(list);
        open();
        QCOMPARE(listCell(0)->content()->text(), text);
    }

    // A success shows only a toast and a failure only a HUD message; each case logs the turn event
    // followed by a success or fail event.
    void switching_data()
    {
        QTest::addColumn<bool>("on"); // the position tapped
        QTest::addColumn<QString>("reply"); // "ok", "refused", "no wrapper", "transport"
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("on") << true << "ok"
                            << ""
                            << "家长控制已开启" << QStringList { "PARENT_TURN_ON", "PARENT_TURN_ON_SUCCESS" };
        QTest::newRow("off") << false << "ok"
                             << ""
                             << "家长控制已关闭" << QStringList { "PARENT_TURN_OFF", "PARENT_TURN_OFF_SUCCESS" };
        QTest::newRow("refused") << false << "refused"
                                 << "操作失败，无法执行该操作"
                                 << "" << QStringList { "PARENT_TURN_OFF", "PARENT_TURN_OFF_FAIL" };
        QTest::newRow("no wrapper") << true << "no wrapper"
                                    << "路由器无响应"
                                    << "" << QStringList { "PARENT_TURN_ON", "PARENT_TURN_ON_FAIL" };
        QTest::newRow("transport") << true << "transport"
                                   << "网络异常"
                                   << "" << QStringList { "PARENT_TURN_ON", "PARENT_TURN_ON_FAIL" };
    }
    void switching()
    {
        QFETCH(bool, on);
        QFETCH(QString, reply);
        QFETCH(QString, message);
        QFETCH(QString, toast);
        QFETCH(QStringList, events);
        // The router starts in the opposite position, so the tap always asks for a change.
        m_fixture->router().update([&](EmulatedRouterState& s) { s.accessPolicyEnabled = !on; });
        setRules({ rule(1, kTablet) });
        open();
        QCOMPARE(switchCell()->swithBtn()->isOn(), !on);
        if (reply != "ok") {
            EmulatorServer::Fault fault;
            // "refused" answers with a set result of 0, "no wrapper" with an empty object, and
            // "transport" with a dropped connection.
            if (reply == "refused")
                fault.rawBody = R"({"retAccessPolicySetresult":{"AccessPolicySetresult":0}})";
            else if (reply == "no wrapper")
                fault.rawBody = R"({})";
            else
                fault.closeConnection = true;
            m_fixture->server().setFault("accesspolicy.asp", fault);
        }
        // Clearing the log and the analytics here leaves only the tap's request and events to be
        // counted.
        m_fixture->server().clearLog();
        UsageAnalyticsClient::reset();
        QTest::mouseClick(switchCell()->swithBtn(), Qt::LeftButton);
        // The model takes the tapped position at once, before any reply, and the overlay text
        // depends on the direction.
        QCOMPARE(m_screen->switchModel()->isOpen, on);
        QCOMPARE(loadingText(), on ? QString("正在开启中") : QString("正在关闭中"));
        m_fixture->settle();

        const auto sent = m_fixture->server().requestsFor("accesspolicy.asp");
        // A single request shows that the screen sends no reload after switching, whatever the
        // reply.
        QCOMPARE(sent.size(), 1);
        const QUrlQuery query(QString::fromUtf8(sent.first().plainQuery));
        QCOMPARE(query.queryItemValue("AccessPolicyStatus"), on ? QString("1") : QString("0"));
        QCOMPARE(UsageAnalyticsClient::events().filter(QRegularExpression("^PARENT_")), events);
        QCOMPARE(ScreenFixture::hudStatus(), message);
        QCOMPARE(Toast::current() ? Toast::current()->text() : QString(), toast);
        QCOMPARE(loadingText(), QString());
        // The switch shows what the router has.
        const bool shown = reply == "ok" ? on : !on;
        QCOMPARE(m_fixture->router().state().accessPolicyEnabled, shown);
        QCOMPARE(m_screen->switchModel()->isOpen, shown);
        QCOMPARE(switchCell()->swithBtn()->isOn(), shown);
        QCOMPARE(m_screen->rightBtn()->isVisible(), shown);
        // Two sections with the policy on (the switch plus device rows), one with it off.
        QCOMPARE(m_screen->tableView()->numberOfSections(), shown ? 2 : 1);
    }

    void deleteFromMain_data()
    {
        QTest::addColumn<QString>("reply"); // "ok", "refused", "transport", "switched off"
        QTest::newRow("ok") << "ok";
        QTest::newRow("refused") << "refused";
        QTest::newRow("transport") << "transport";
        QTest::newRow("switched off") << "switched off";
    }
    void deleteFromMain()
    {
        QFETCH(QString, reply);
        // These four rules give three device rows: the tablet (rules 2 and 11), the phone (5) and
        // the laptop (7).
        const QList<AccessRule> before { rule(2, kTablet), rule(5, kPhone), rule(7, kLaptop), rule(11, kTablet) };
        setRules(before);
        open();
        // Edit mode turns the add button into a delete button that stays disabled until a row is
        // marked, and hides the edit button.
        QTest::mouseClick(m_screen->editBtn(), Qt::LeftButton);
        QVERIFY(m_screen->isEditStats());
        QCOMPARE(m_screen->rightBtn()->text(), QString("删除"));
        QVERIFY(!m_screen->rightBtn()->isEnabled());
        QCOMPARE(m_screen->leftBtn()->text(), QString("取消"));
        QVERIFY(!m_screen->editBtn()->isVisible());
        QVERIFY(listCell(0)->editView()->isVisible());
        // Marking rows 0 and 1 marks the tablet and the phone; the count in the button text
        // follows the marks.
        tapRow(m_screen->tableView(), { 1, 0 });
        tapRow(m_screen->tableView(), { 1, 1 });
        QCOMPARE(m_screen->rightBtn()->text(), QString("删除(2)"));
        QVERIFY(m_screen->rightBtn()->isEnabled());
        QCOMPARE(m_screen->rightBtn()->width(), ParentEditBar::MarkedDeleteWidth);
        QCOMPARE(m_fixture->stack().size(), 2); // a tap in edit mode opens nothing
        // The switch cell shows no tick in edit mode.
        QVERIFY(!switchCell()->tickView()->isVisible());
        m_fixture->advance(500);
        m_fixture->saveScreen("Parent", "edit");

        if (reply == "switched off")
            m_screen->switchModel()->isOpen = false;
        else if (reply != "ok") {
            EmulatorServer::Fault fault;
            if (reply == "refused")
                fault.rawBody = R"({"retAccessPolicyDelresult":{"AccessPolicyDelresult":0}})";
            else
                fault.closeConnection = true;
            m_fixture->server().setFault("accesspolicy.asp", fault);
        }
        m_fixture->server().clearLog();
        UsageAnalyticsClient::reset();
        QTest::mouseClick(m_screen->rightBtn(), Qt::LeftButton);
        m_fixture->settle();
        const auto sent = m_fixture->server().requestsFor("accesspolicy.asp");
        if (reply == "switched off") {
            QCOMPARE(ScreenFixture::hudStatus(), ParentViewController::SwitchedOff);
            QCOMPARE(sent.size(), 0);
            return;
        }
        QVERIFY(!sent.isEmpty());
        const QUrlQuery query(QString::fromUtf8(sent.first().plainQuery));
        QCOMPARE(query.queryItemValue("action"), QString("del"));
        // The delete carries every rule number of the marked devices, high to low and joined by
        // '|': 11 and 2 from the tablet and 5 from the phone give "11|5|2". Full decoding undoes
        // the query's percent-encoding of '|'.
        QCOMPARE(query.queryItemValue("Num", QUrl::FullyDecoded), QString("11|5|2"));
        // On failure there is no reload and no HUD, the router keeps all four rules, and the
        // screen stays in edit mode with both marks.
        if (reply != "ok") {
            QCOMPARE(sent.size(), 1);
            QCOMPARE(UsageAnalyticsClient::events().filter(QRegularExpression("^PARENT_")),
                     QStringList({ "PARENT_DEVICE_DELETE_CONFIRM", "PARENT_DEVICE_DELETE_FAIL" }));
            QCOMPARE(ScreenFixture::hudStatus(), QString());
            QCOMPARE(m_fixture->router().state().accessRules, before);
            QVERIFY(m_screen->isEditStats());
            QCOMPARE(m_screen->rightBtn()->text(), QString("删除(2)"));
            QCOMPARE(loadingText(), QString());
            return;
        }
        QCOMPARE(sent.size(), 2); // and the reload
        QCOMPARE(UsageAnalyticsClient::events().filter(QRegularExpression("^PARENT_")),
                 QStringList({ "PARENT_DEVICE_DELETE_CONFIRM", "PARENT_DEVICE_DELETE_SUCCESS" }));
        // Only the laptop's rule survives, and the reload shows it as the one device row.
        QCOMPARE(m_fixture->router().state().accessRules, QList<AccessRule>({ rule(7, kLaptop) }));
        QCOMPARE(macsOf(m_screen->dataArray()), QStringList({ kLaptop }));
        // Edit mode is left only after LeaveEditDelayMs, so it is checked one millisecond before
        // the delay and again at it.
        m_fixture->advance(ParentViewController::LeaveEditDelayMs - 1);
        QVERIFY(m_screen->isEditStats());
        m_fixture->advance(1);
        QVERIFY(!m_screen->isEditStats());
        QCOMPARE(m_screen->rightBtn()->text(), QString("添加"));
        QCOMPARE(m_screen->leftBtn()->text(), QString());
        QVERIFY(m_screen->editBtn()->isVisible());
        QVERIFY(!listCell(0)->editView()->isVisible());
    }

    // At or above RuleLimit the add button is refused with the TooManyRules HUD; below it, the
    // picker opens.
    void addFromMain_data()
    {
        QTest::addColumn<int>("rules");
        QTest::newRow("nine rules") << 9;
        QTest::newRow("ten rules") << 10;
    }
    void addFromMain()
    {
        QFETCH(int, rules);
        QList<AccessRule> list;
        // Odd numbers go to the tablet and even ones to the laptop, each with a half-hour window
        // at its own hour; for example i = 3 gives 0300–0330.
        for (int i = 1; i <= rules; ++i)
            list << rule(i, i % 2 ? kTablet : kLaptop, "1111111", QString("%1").arg(i, 2, 10, QChar('0')) + "00",
                         QString("%1").arg(i, 2, 10, QChar('0')) + "30");
        setRules(list);
        open();
        UsageAnalyticsClient::reset();
        QTest::mouseClick(m_screen->rightBtn(), Qt::LeftButton);
        m_fixture->settle();
        if (rules >= ParentViewController::RuleLimit) {
            QCOMPARE(ScreenFixture::hudStatus(), ParentViewController::TooManyRules);
            QCOMPARE(m_fixture->top(), m_screen.get());
            return;
        }
        auto* picker = qobject_cast<AddParentControlListViewController*>(m_fixture->top());
        QVERIFY(picker);
        // Pointer equality shows that the picker holds the main screen's own rule list, not a
        // copy.
        QCOMPARE(picker->savaArray(), m_screen->rawArray());
        QCOMPARE(UsageAnalyticsClient::events().filter(QRegularExpression("^PARENT_")).value(0),
                 QString("PARENT_DEVICE_LIST"));

        // A rule added through the picker brings the main screen back, reloaded.
        m_fixture->advance(1000);
        // The router's devices are strangers to the phone.
        QTest::mouseClick(picker->btnArray().at(1), Qt::LeftButton);
        m_fixture->advance(1000);
        tapRow(picker->tableView2(), { 0, 0 });
        m_fixture->advance(1000);
        auto* editor = qobject_cast<EditParentControlListViewController*>(m_fixture->top());
        QVERIFY(editor);
        saveNewRule(editor);
        QCOMPARE(m_fixture->top(), m_screen.get());
        QCOMPARE(m_screen->rawArray()->size(), rules + 1);
    }

    void rulesScreen_data()
    {
        QTest::addColumn<QList<int>>("marked"); // rows of the rules screen
        QTest::addColumn<QString>("num");
        QTest::addColumn<QStringList>("after"); // its rules after the reload; empty: popped
        // The rules screen lists rules 3, 7 and 12, so marking rows 1 and 2 deletes 12 and 7, sent
        // high to low.
        QTest::newRow("two of three") << QList<int> { 1, 2 } << "12|7" << QStringList { "3" };
        QTest::newRow("all three") << QList<int> { 0, 1, 2 } << "12|7|3" << QStringList {};
        // The device's row moves behind the phone's once its first rule is gone.
        QTest::newRow("the first") << QList<int> { 0 } << "3" << QStringList { "7", "12" };
    }
    void rulesScreen()
    {
        QFETCH(QList<int>, marked);
        QFETCH(QString, num);
        QFETCH(QStringList, after);
        // The tablet's first rule is 3, and it is set to Monday–Saturday 08:00–11:30 so the detail
        // cell's time and day-range text can be checked.
        setRules({ rule(3, kTablet, "1111110", "0800", "1130"), rule(5, kPhone), rule(7, kTablet), rule(12, kTablet) });
        open();
        tapRow(m_screen->tableView(), { 1, 0 });
        m_fixture->advance(1000);
        auto* rules = mergeScreen();
        QVERIFY(rules);
        QCOMPARE(rules->title(), QString("tablet"));
        QCOMPARE(numsOf(rules->dataArray()), QStringList({ "3", "7", "12" }));
        auto* first = detailCell(rules, 0);
        QCOMPARE(first->time()->text(), QString("08:00~11:30"));
        QCOMPARE(first->day()->text(), QString("周一~周六"));
        // The screenshot helper returns the path of the PNG it wrote.
        QVERIFY(saveScreenshot(m_fixture->window(), "ParentMergeList").endsWith(".png"));

        QTest::mouseClick(rules->editBtn(), Qt::LeftButton);
        for (int row : marked)
            tapRow(rules->tableView(), { 0, row });
        QCOMPARE(rules->rightBtn()->text(), QString("删除(%1)").arg(marked.size()));
        m_fixture->server().clearLog();
        UsageAnalyticsClient::reset();
        QTest::mouseClick(rules->rightBtn(), Qt::LeftButton);
        m_fixture->settle();
        const auto sent = m_fixture->server().requestsFor("accesspolicy.asp");
        // The rules screen sends the delete, and the reload that follows is the main screen's.
        QCOMPARE(sent.size(), 2); // the delete and the main screen's reload
        QCOMPARE(QUrlQuery(QString::fromUtf8(sent.first().plainQuery)).queryItemValue("Num", QUrl::FullyDecoded), num);
        QCOMPARE(UsageAnalyticsClient::events().filter(QRegularExpression("^PARENT_RULE_DELETE")),
                 QStringList({ "PARENT_RULE_DELETE_CONFIRM", "PARENT_RULE_DELETE_SUCCESS" }));
        // Deleting all of the device's rules pops the rules screen, and the main screen then lists
        // only the phone.
        if (after.isEmpty()) {
            m_fixture->advance(1000);
            QCOMPARE(m_fixture->top(), m_screen.get());
            QCOMPARE(macsOf(m_screen->dataArray()), QStringList({ kPhone }));
            return;
        }
        // Otherwise the screen stays in edit mode with the marks cleared, shows the reloaded
        // rules, and its count falls by the number deleted from four.
        QCOMPARE(m_fixture->top(), rules);
        QCOMPARE(numsOf(rules->dataArray()), after);
        QCOMPARE(rules->allArrayCount(), 4 - marked.size());
        QVERIFY(rules->isEditStats());
        QCOMPARE(rules->rightBtn()->text(), QString("删除"));
        QVERIFY(!rules->rightBtn()->isEnabled());
        QCOMPARE(rules->title(), QString("tablet"));
    }

    void rulesScreenLimit()
    {
        // Three tablet rules plus seven phone rules make ten, with the phone's windows running
        // from 10:00–10:30 to 16:00–16:30.
        QList<AccessRule> list { rule(3, kTablet), rule(7, kTablet), rule(12, kTablet) };
        for (int i = 20; i < 27; ++i)
            list << rule(i, kPhone, "1111111", QString::number(i - 10) + "00", QString::number(i - 10) + "30");
        setRules(list);
        open();
        tapRow(m_screen->tableView(), { 1, 0 });
        m_fixture->advance(1000);
        auto* rules = mergeScreen();
        QVERIFY(rules);
        QCOMPARE(rules->allArrayCount(), 10);
        // At ten rules, add on the rules screen is refused with the limit message and nothing is
        // pushed.
        QTest::mouseClick(rules->rightBtn(), Qt::LeftButton);
        QCOMPARE(ScreenFixture::hudStatus(), QString("家长控制规则超过限制"));
        QCOMPARE(m_fixture->top(), rules);

        QTest::mouseClick(rules->editBtn(), Qt::LeftButton);
        tapRow(rules->tableView(), { 0, 1 });
        tapRow(rules->tableView(), { 0, 2 });
        QTest::mouseClick(rules->rightBtn(), Qt::LeftButton);
        m_fixture->settle();
        // Deleting rules 7 and 12 leaves eight, after which add is allowed once edit mode is left
        // through the left button.
        QCOMPARE(rules->allArrayCount(), 8);
        QTest::mouseClick(rules->leftBtn(), Qt::LeftButton);
        QVERIFY(!rules->isEditStats());
        QCOMPARE(rules->rightBtn()->text(), QString("添加"));
        QCOMPARE(m_fixture->top(), rules);
        UsageAnalyticsClient::reset();
        QTest::mouseClick(rules->rightBtn(), Qt::LeftButton);
        m_fixture->advance(1000);
        auto* editor = qobject_cast<EditParentControlListViewController*>(m_fixture->top());
        QVERIFY(editor);
        // Opened from the rules screen, the editor is a merge entry in new-rule mode for the
        // tablet's MAC.
        QVERIFY(editor->isMergeEntry());
        QVERIFY(!editor->isEditType());
        QCOMPARE(editor->phoneMac(), kTablet);
        QCOMPARE(UsageAnalyticsClient::events().filter("PARENT_RULE_LIST_PAGE").size(), 1);

        // The new rule comes back to this screen, and the main screen's reload brings it here.
        saveNewRule(editor);
        QCOMPARE(m_fixture->top(), rules);
        // After saving, the tablet has rule 3 and the new rule.
        QCOMPARE(rules->dataArray().size(), 2);
    }

    void rulesScreenChange()
    {
        setRules({ rule(3, kTablet, "1000000", "0800", "0900"), rule(7, kTablet) });
        open();
        tapRow(m_screen->tableView(), { 1, 0 });
        m_fixture->advance(1000);
        auto* rules = mergeScreen();
        QVERIFY(rules);
        // Outside edit mode, tapping a rule opens the editor on that rule, here rule 7, together
        // with all of the device's rules.
        tapRow(rules->tableView(), { 0, 1 });
        m_fixture->advance(1000);
        auto* editor = qobject_cast<EditParentControlListViewController*>(m_fixture->top());
        QVERIFY(editor);
        QVERIFY(editor->isEditType());
        QVERIFY(editor->isMergeEntry());
        QCOMPARE(editor->selectModel().Num.text(), QString("7"));
        QCOMPARE(numsOf(editor->saveDataArray()), QStringList({ "3", "7" }));
    }

    void failedReloadKeepsRows()
    {
        setRules({ rule(1, kTablet), rule(2, kPhone) });
        open();
        EmulatorServer::Fault fault;
        fault.closeConnection = true;
        m_fixture->server().setFault("accesspolicy.asp", fault);
        // The notification makes a loaded screen reload, and the loading overlay shows while the
        // reload is under way.
        NotificationCenter::shared().post(NotificationNames::Notifi_ParenetList);
        QCOMPARE(loadingText(), QString("加载中..."));
        m_fixture->settle();
        QCOMPARE(ScreenFixture::hudStatus(), QString("网络异常"));
        // After a failed reload, the rows and names from the earlier load stay as they were.
        QCOMPARE(m_screen->tableView()->numberOfRowsInSection(1), 2);
        QCOMPARE(rowTitles(), QStringList({ "tablet", "Dad's phone" }));
    }

    // A first load that fails (a router that restarted has dropped the sign-in, or does not answer)
    // says so and shows the empty view; an answer without the list is in states().
    void aFailedFirstLoadShowsTheEmptyView_data()
    {
        QTest::addColumn<bool>("signInDropped"); // else the connection drops
        QTest::newRow("sign-in dropped") << true;
        QTest::newRow("connection dropped") << false;
    }
    void aFailedFirstLoadShowsTheEmptyView()
    {
        QFETCH(bool, signInDropped);
        setRules({ rule(1, kTablet) });
        if (signInDropped) {
            // Signing out every session makes the first request fail in the same way a dropped
            // connection does.
            m_fixture->router().signOutAll();
        } else {
            EmulatorServer::Fault fault;
            fault.closeConnection = true;
            m_fixture->server().setFault("accesspolicy.asp", fault);
        }
        open();
        QCOMPARE(ScreenFixture::hudStatus(), QString("网络异常"));
        QCOMPARE(loadingText(), QString());
        QVERIFY(m_screen->hasView()->isVisible());
        QCOMPARE(m_screen->tableView()->numberOfSections(), 1);
    }

private:
    // This has to run before open(), because the screen reads the rules only on its loads.
    void setRules(const QList<AccessRule>& rules)
    {
        m_fixture->router().update([&](EmulatedRouterState& s) { s.accessRules = rules; });
    }
    // Each call replaces the screen, and settle() waits until its first load has finished.
    void open()
    {
        m_screen = std::make_shared<ParentViewController>();
        m_fixture->show(m_screen);
        m_fixture->settle();
    }
    // Tuesday 22:00–22:30, saved, and the editor's way back.
    void saveNewRule(EditParentControlListViewController* editor)
    {
        QTest::mouseClick(editor->view()->findChild<ScheduleCheckButton*>("dayButton1"), Qt::LeftButton);
        // The time model is written directly rather than set through the editor's pickers.
        editor->timeModel()->startHour = "22";
        editor->timeModel()->endHour = "22";
        editor->timeModel()->endSec = "30";
        QTest::mouseClick(editor->rightBtn(), Qt::LeftButton);
        m_fixture->settle();
        // Moving the clock past ReturnDelayMs lets the editor go back to the screen it came from.
        m_fixture->advance(EditParentControlListViewController::ReturnDelayMs + 1000);
    }
    ParentMergeListViewController* mergeScreen() const
    {
        // Returns null when the top screen is not a rules screen, which the callers' QVERIFYs
        // catch.
        return qobject_cast<ParentMergeListViewController*>(m_fixture->top());
    }
    SwitchTableViewCell* switchCell() const
    {
        return qobject_cast<SwitchTableViewCell*>(m_screen->tableView()->cellForRowAtIndexPath({ 0, 0 }));
    }
    ParentControlListCell* listCell(int row) const
    {
        return qobject_cast<ParentControlListCell*>(m_screen->tableView()->cellForRowAtIndexPath({ 1, row }));
    }
    static ParentControlDetailCell* detailCell(ParentMergeListViewController* screen, int row)
    {
        return qobject_cast<ParentControlDetailCell*>(screen->tableView()->cellForRowAtIndexPath({ 0, row }));
    }
    QStringList rowTitles() const
    {
        QStringList titles;
        for (int row = 0; row < m_screen->tableView()->numberOfRowsInSection(1); ++row)
            titles << listCell(row)->title()->text();
        return titles;
    }
    static QStringList detailTitles(ParentMergeListViewController* screen)
    {
        QStringList titles;
        for (int row = 0; row < screen->tableView()->numberOfRowsInSection(0); ++row)
            titles << detailCell(screen, row)->title()->text();
        return titles;
    }
    static QStringList macsOf(const QList<ParentLockListModel>& rules)
    {
        QStringList macs;
        for (const ParentLockListModel& r : rules)
            macs << r.mac.text();
        return macs;
    }
    static QStringList numsOf(const QList<ParentLockListModel>& rules)
    {
        QStringList nums;
        for (const ParentLockListModel& r : rules)
            nums << r.Num.text();
        return nums;
    }
    QString loadingText() const
    {
        QWidget* host = m_fixture->nav()->view();
        // The overlay is found by the tag LoadingManager gives it on the navigation view, and it
        // reads as empty text when absent or hidden.
        auto* overlay = qobject_cast<LoadingProgress*>(ViewTag::viewWithTag(host, LoadingManager::overlayTag(host)));
        return overlay && overlay->isVisible() ? overlay->status()->text() : QString();
    }

    std::unique_ptr<ScreenFixture> m_fixture;
    std::shared_ptr<ParentViewController> m_screen;
};

QTEST_MAIN(TestParentControl)
#include "tst_parent_control.moc"
