/*
 * Drives the device screens against an emulated router whose replies can be held back, then checks
 * spinners, the HUD, toasts, the navigation stack and what the router stores when a screen is left
 * while its request is out, when send is tapped twice, or when one of two stacked overlays goes
 * away. init seeds the router with three devices, a one-entry blacklist, three access rules and
 * two power-save rules, and marks the tablet as family in the local store. Each test swaps one
 * page's handler for one built by holding, reaches the screen through start or the open helpers,
 * and waits until its HeldReply holds the request. It then acts, releases the request and moves
 * the fixture's clock with advance. sent counts the requests the server recorded, and checkStored
 * compares the router's state with the write each scene expects.
 */
#include "CannedReplies.h"
#include "HeldReply.h"
#include "ScreenFixture.h"
#include "TableGestures.h"
#include "app/BaseNavigationController.h"
#include "app/widgets/EditClientDeverTableViewCell.h"
#include "devices/AddParentControlListViewController.h"
#include "devices/EditClientDeverViewController.h"
#include "devices/EditParentControlListViewController.h"
#include "devices/HealthyDateViewController.h"
#include "devices/HealthyEnergyViewController.h"
#include "devices/NetWorkManageBlackUserViewController.h"
#include "devices/NetWorkManageViewController.h"
#include "devices/ParentMergeListViewController.h"
#include "devices/ParentViewController.h"
#include "devices/ScheduleCheckButton.h"
#include "devices/SwitchTableViewCell.h"
#include "emulator/EmulatedRouter.h"
#include "platform/Defaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Toast.h"
#include "service/DefaultsKeys.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"

#include <QAbstractButton>
#include <QtTest>

using AccessRule = EmulatedRouterState::AccessRule;
using Device = EmulatedRouterState::Device;
using PowerRule = EmulatedRouterState::PowerSaveRule;

// Each screen of the folder that shows a spinner or sends a write, at the moment its request goes.
enum class Scene {
    DeviceList, // the load at opening
    DeviceListRemote, // the same, on a remote router of older firmware: 5 s before the request
    Picker, // the parental device picker's load, opened by "添加" of the parental screen
    Detail, // device detail "保存" (family mark)
    DetailConfirm, // device detail "保存" of a blacklisting that asks about the device's rules
    DetailRuleRead, // the same "保存", its first request (the device's rules) out, nothing asked yet
    Blacklist, // "解禁(1)"
    ParentLoad, // the parental screen's load at opening
    ParentSwitch, // the parental switch turned off
    ParentDelete, // the parental screen's "删除(1)"
    RulesDelete, // "删除(1)" on the rules of one device
    RuleAdd, // rule editor "保存" of a new rule, from the device picker
    RuleChange, // rule editor "保存" of a changed rule, from the rules of one device
    EnergyDelete, // energy saving "删除(1)"
    EnergyAdd, // energy rule editor "保存" of a new rule
    EnergyChange, // energy rule editor "保存" of a changed rule
};
// Registers Scene as a meta-type so QTest::addColumn<Scene> and QFETCH can carry it through data
// rows.
Q_DECLARE_METATYPE(Scene)

namespace {

// The three devices init puts on the router: only the tablet is written to the family store, and
// only the tv's MAC starts on the blacklist, so the phone is the device the detail scenes can
// change.
const Device kTablet { "0A:1B:2C:3D:4E:02", "192.168.2.103", "tablet", "", "", 60, 0 }; // family
const Device kPhone { "0A:1B:2C:3D:4E:03", "192.168.2.104", "phone", "", "", 60, 0 }; // a stranger
const Device kTv { "0A:1B:2C:3D:4E:05", "192.168.2.105", "tv", "", "", 60, 0 }; // blacklisted

// Seeded in this order: ids 1 and 3 belong to the tablet and id 2 to the phone. Deleting both
// tablet rules leaves only kPhoneDaily, and checkStored expects a new rule to get id 4.
const AccessRule kTabletMonday { 1, kTablet.mac, "1000000", "1000", "1200" };
const AccessRule kPhoneDaily { 2, kPhone.mac, "1111111", "0100", "0200" };
const AccessRule kTabletTuesday { 3, kTablet.mac, "0100000", "1000", "1200" };

// EnergyDelete and EnergyChange both act on the cell at index path {1, 0}; checkStored shows that
// this cell is kMondayNight (id 1), because deleting it leaves kTuesdayNight and changing it
// rewrites the first rule.
const PowerRule kMondayNight { 1, "1000000", "0100", "0200", "75" };
const PowerRule kTuesdayNight { 2, "0100000", "0100", "0200", "50" };

// Takes the action from the "action" key, falls back to "ACTION" and then to an empty string, so
// one filter value matches pages that name the key either way.
QString actionOf(const EmulatorServer::Request& request)
{
    return request.value("action").value_or(request.value("ACTION").value_or(QString()));
}

// Holds back the first request of a page with that action (any, for ""), answered then by heldAnswer;
// every other request is answered by plain at once.
EmulatorServer::Handler holding(HeldReply& held, const QString& action, const EmulatorServer::Handler& plain,
                                const EmulatorServer::Handler& heldAnswer)
{
    // firstOf yields the handler that holds the first request it gets and answers it later with
    // heldAnswer, passing later ones to plain; because the lambda below sends only matching
    // requests to it, the first matching request is the one held.
    EmulatorServer::Handler hold = held.firstOf(heldAnswer, plain);
    // hold, plain and action are captured by value so the returned handler works after this
    // function returns; the caller keeps held to poll holding() and call release().
    return [hold, plain, action](const EmulatorServer::Request& request) {
        return action.isEmpty() || actionOf(request) == action ? hold(request) : plain(request);
    };
}

// Status 500 with an empty body for any request; leavingWhileOut uses it as the late answer to
// held accesspolicy.asp reads, so that late reply is a failure.
EmulatorServer::Handler serverError()
{
    return [](const EmulatorServer::Request&) { return EmulatorServer::Reply { 500, "" }; };
}

} // namespace

// Overlays and writes of the device screens: a screen left while its request is out takes its spinner
// with it and its late reply shows nothing (a write still reaches the router); an overlay of one screen
// outlives another screen's removal; a second tap on a send button sends nothing.
class TestDevicesOverlays : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every row, so each row starts with a new fixture and the same seeded router,
    // store and defaults.
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        // The store is opened before insertToFamilySqilte below writes the tablet as family.
        ScreenFixture::openStore();
        m_fixture->signInRouter();
        m_fixture->router().update([](EmulatedRouterState& s) {
            s.devices = { kTablet, kPhone, kTv };
            s.blacklist = { kTv.mac };
            // The policy starts enabled, so ParentSwitch's tap turns it off, which checkStored
            // checks as !accessPolicyEnabled.
            s.accessPolicyEnabled = true;
            s.accessRules = { kTabletMonday, kPhoneDaily, kTabletTuesday };
            s.powerSaveRules = { kMondayNight, kTuesdayNight };
        });
        // The phone is not in the family table, so Detail's "加入家庭成员" switch on the phone is a real
        // change that checkStored can see.
        QVERIFY(SQliteManage::sharedInstance().insertToFamilySqilte(kTablet.mac, true, "{}"));
        // DeviceListRemote turns this off together with isRemote, and its row holds clientlist.asp
        // where the local list row holds devicelist.asp.
        Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, true);
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.isWifiEnvironment = true;
        status.routerSwver = QStringLiteral("V21.4.5.5");
        status.routerCrossOpen = QStringLiteral("OFF");
    }
    // Destroys the fixture after every row so the screens, server handlers and clock of one row
    // don't reach the next.
    void cleanup() { m_fixture.reset(); }

    // The user leaves the screen (its back button, twice from edit mode) while its request is out.
    void leavingWhileOut_data()
    {
        // Column order here must match the order leaveRow streams its values in.
        QTest::addColumn<Scene>("scene");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("spinner");
        QTest::addColumn<int>("backs");
        leaveRow("device list", Scene::DeviceList, "devicelist.asp", "", "加载中...", 1);
        // The remote list's request goes only after its 5 s wait, so this row holds the
        // clientlist.asp request that comes late.
        leaveRow("device list, remote wait", Scene::DeviceListRemote, "clientlist.asp", "", "加载中...", 1);
        leaveRow("parental device picker", Scene::Picker, "devicelist.asp", "", "加载中", 1);
        leaveRow("device detail", Scene::Detail, "MACConfig.asp", "set", "正在提交...", 1);
        // Holds the accesspolicy.asp get that a blacklisting save sends first, so the screen is
        // left before its question about the device's rules can be asked.
        leaveRow("device detail, rule read", Scene::DetailRuleRead, "accesspolicy.asp", "get", "正在提交...", 1);
        // Two backs: selecting a row puts the screen in edit mode, and the first back only leaves
        // edit mode; the same holds for the other rows with 2.
        leaveRow("blacklist", Scene::Blacklist, "macfilter.asp", "DELETE", "加载中", 2);
        leaveRow("parental load", Scene::ParentLoad, "accesspolicy.asp", "get", "加载中...", 1);
        leaveRow("parental switch", Scene::ParentSwitch, "accesspolicy.asp", "set", "正在关闭中", 1);
        leaveRow("parental delete", Scene::ParentDelete, "accesspolicy.asp", "del", "删除中", 2);
        leaveRow("rules of one device", Scene::RulesDelete, "accesspolicy.asp", "del", "删除中", 2);
        leaveRow("rule editor, add", Scene::RuleAdd, "accesspolicy.asp", "add", "添加中", 1);
        leaveRow("rule editor, change", Scene::RuleChange, "accesspolicy.asp", "set", "保存中", 1);
        leaveRow("energy saving", Scene::EnergyDelete, "powersave.asp", "del", "删除中", 2);
        leaveRow("energy editor, add", Scene::EnergyAdd, "powersave.asp", "add", "添加中", 1);
        leaveRow("energy editor, change", Scene::EnergyChange, "powersave.asp", "set", "正在提交...", 1);
    }
    void leavingWhileOut()
    {
        QFETCH(Scene, scene);
        QFETCH(QString, page);
        QFETCH(QString, action);
        QFETCH(QString, spinner);
        QFETCH(int, backs);
        // Loads, as opposed to writes: their late answer is swapped for a failure below, and
        // checkStored is skipped for them because it fails on scenes without a write.
        const bool read = scene == Scene::DeviceList || scene == Scene::DeviceListRemote || scene == Scene::Picker
            || scene == Scene::ParentLoad;
        // A late read fails: its message would show if anything of the screen were left.
        EmulatorServer::Handler late = m_fixture->router().handler();
        // accesspolicy.asp reads get a 500 and the list pages a "{}" body; writes keep the
        // router's own handler, so a held write still changes router state once released.
        if (read)
            late = page == "accesspolicy.asp" ? serverError() : fixedReply("{}");
        HeldReply held;
        m_fixture->server().setHandler(page, holding(held, action, m_fixture->router().handler(), late));
        start(scene);
        // The remote list waits 5 s before sending, so rather than waiting for held, the clock
        // moves 2 s in: the spinner is up but nothing has been sent yet.
        if (scene == Scene::DeviceListRemote)
            m_fixture->advance(2000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(held.holding(), 10000);
        // The spinner is checked while the request is out (or, for the remote list, still waiting
        // to go).
        QVERIFY(m_fixture->spinners().contains(spinner));

        for (int i = 0; i < backs; ++i)
            tapBack();
        // The spinner must be gone at once after leaving, before any time passes.
        QCOMPARE(m_fixture->spinners(), QStringList());
        // After a second the pop has ended; the stack recorded here must be the same after the
        // late reply.
        m_fixture->advance(1000);
        const QStringList left = m_fixture->stack();
        QCOMPARE(m_fixture->spinners(), QStringList());

        // 2 s before leaving plus 1 s after gives 3 s; 3 s more reaches 6 s, past the 5 s wait, so
        // the request still goes out from the left screen and is then held too.
        if (scene == Scene::DeviceListRemote) {
            m_fixture->advance(3000);
            QTRY_VERIFY_WITH_TIMEOUT(held.holding(), 10000);
        }
        held.release();
        m_fixture->settle();
        // An empty HUD status right after the late reply means nothing of the left screen reported
        // it.
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        // The waits after a success, and any reload a write's notification starts.
        m_fixture->advance(7000);
        m_fixture->settle();
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        QCOMPARE(m_fixture->spinners(), QStringList());
        QVERIFY(!Toast::current());
        // The late reply must not push, pop or toast anything over the screens that remained.
        QCOMPARE(m_fixture->stack(), left);
        // One request of the page and action in all; for the remote list, this is the one sent
        // after the wait.
        QCOMPARE(sent(page, action), 1);
        // A write is still applied by the router even though its screen is gone.
        if (!read)
            checkStored(scene);
    }

    // A second tap on the send button (or on the confirming "确定") while the first request is out.
    void secondTapSendsNothing_data()
    {
        QTest::addColumn<Scene>("scene");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("action");
        sendRow("device detail", Scene::Detail, "MACConfig.asp", "set");
        sendRow("device detail, rule question", Scene::DetailConfirm, "MACConfig.asp", "set");
        sendRow("blacklist", Scene::Blacklist, "macfilter.asp", "DELETE");
        sendRow("parental switch", Scene::ParentSwitch, "accesspolicy.asp", "set");
        sendRow("parental delete", Scene::ParentDelete, "accesspolicy.asp", "del");
        sendRow("rules of one device", Scene::RulesDelete, "accesspolicy.asp", "del");
        sendRow("rule editor, add", Scene::RuleAdd, "accesspolicy.asp", "add");
        sendRow("rule editor, change", Scene::RuleChange, "accesspolicy.asp", "set");
        sendRow("energy saving", Scene::EnergyDelete, "powersave.asp", "del");
        sendRow("energy editor, add", Scene::EnergyAdd, "powersave.asp", "add");
        sendRow("energy editor, change", Scene::EnergyChange, "powersave.asp", "set");
    }
    void secondTapSendsNothing()
    {
        QFETCH(Scene, scene);
        QFETCH(QString, page);
        QFETCH(QString, action);
        HeldReply held;
        // Both answers come from the router's handler, so the held write is applied normally once
        // released.
        m_fixture->server().setHandler(
            page, holding(held, action, m_fixture->router().handler(), m_fixture->router().handler()));
        start(scene);
        QTRY_VERIFY_WITH_TIMEOUT(held.holding(), 10000);
        // answerAlert returns false when no alert shows, which is what is asserted here.
        if (scene == Scene::DetailConfirm) {
            // The question was asked once, for the first "保存"; its "确定" is gone with it.
            QVERIFY(!ScreenFixture::answerAlert(1));
        } else {
            // Taps the same send control again while the first write is held; tapSend asserts the
            // button is still enabled, so a disabled button fails the row instead of passing. For
            // ParentSwitch it taps the switch again.
            tapSend(scene);
        }
        held.release();
        m_fixture->settle();
        m_fixture->advance(7000);
        m_fixture->settle();
        // One write of the page and action, for two taps.
        QCOMPARE(sent(page, action), 1);
        // A detail save also sends one MacConfigNum.asp request, which must not be repeated
        // either.
        if (scene == Scene::Detail || scene == Scene::DetailConfirm)
            QCOMPARE(sent("MacConfigNum.asp", ""), 1);
        // With the rule question answered "确定", the phone's rules go in one del request.
        if (scene == Scene::DetailConfirm)
            QCOMPARE(sent("accesspolicy.asp", "del"), 1);
        checkStored(scene);
    }

    // The rule editor's add is accepted: the parental screen beneath reloads with its own overlay and
    // takes only that away. "添加中" stays through the 3 s, a second "保存" meanwhile adds nothing, and
    // the router ends with exactly one new rule.
    void acceptedAddKeepsItsOverlay_data()
    {
        QTest::addColumn<bool>("fromPicker");
        QTest::newRow("from the device picker") << true;
        QTest::newRow("from the rules of one device") << false;
    }
    void acceptedAddKeepsItsOverlay()
    {
        QFETCH(bool, fromPicker);
        openRuleEditor(fromPicker);
        auto* editor = qobject_cast<EditParentControlListViewController*>(m_fixture->top());
        QVERIFY(editor);
        // Holds the first get: the parental screen's reload after the accepted add, whose "加载中..."
        // overlay shows beneath the editor.
        HeldReply reload;
        m_fixture->server().setHandler(
            "accesspolicy.asp", holding(reload, "get", m_fixture->router().handler(), m_fixture->router().handler()));
        pickNewParentRule(editor);
        // The add itself is not held; the router's handler answers it at once.
        QTest::mouseClick(editor->rightBtn(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(reload.holding(), 10000);
        // Sorted, so the check does not depend on the order spinners are listed in.
        QCOMPARE(sorted(m_fixture->spinners()), QStringList({ "加载中...", "添加中" }));
        // A second save while the reload is held; sent("accesspolicy.asp", "add") later shows it
        // added nothing.
        QTest::mouseClick(editor->rightBtn(), Qt::LeftButton);

        reload.release();
        m_fixture->settle();
        // Releasing the reload takes away its own overlay only; the editor's "添加中" stays.
        QCOMPARE(m_fixture->spinners(), QStringList { "添加中" });
        // A third save, after the reload, must add nothing either.
        QTest::mouseClick(editor->rightBtn(), Qt::LeftButton);
        m_fixture->settle();
        // One millisecond short of ReturnDelayMs, the editor still shows "添加中" and stays on top;
        // the next millisecond ends the wait and removes it.
        m_fixture->advance(EditParentControlListViewController::ReturnDelayMs - 1);
        QCOMPARE(m_fixture->spinners(), QStringList { "添加中" });
        QCOMPARE(m_fixture->top(), editor);

        m_fixture->advance(1);
        QCOMPARE(m_fixture->spinners(), QStringList());
        // A second lets the editor's pop end before the stack is read.
        m_fixture->advance(1000);
        m_fixture->settle();
        QCOMPARE(sent("accesspolicy.asp", "add"), 1);
        // Wednesday 08:00–09:00 on the tablet, given id 4 after the three seeded rules.
        const AccessRule added { 4, kTablet.mac, "0010000", "0800", "0900" };
        QCOMPARE(m_fixture->router().state().accessRules,
                 QList<AccessRule>({ kTabletMonday, kPhoneDaily, kTabletTuesday, added }));
        // From the picker, the editor returns to the parental screen (the picker is gone too);
        // from the rules list, it returns to that list.
        QCOMPARE(m_fixture->stack().last(),
                 fromPicker ? QString("ParentViewController") : QString("ParentMergeListViewController"));
        // The tablet's rules list now has 3 entries (rules 1 and 3 plus the new one), while the
        // parental screen's raw array has all 4 rules.
        if (auto* rules = qobject_cast<ParentMergeListViewController*>(m_fixture->top()))
            QCOMPARE(rules->dataArray().size(), 3);
        else
            QCOMPARE(parentScreen()->rawArray()->size(), 4);
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        QCOMPARE(m_fixture->spinners(), QStringList());
    }

    // The home pops back to itself while the editor's add is out: nothing is left spinning over the
    // home, and the add still reaches the router.
    void editorTakenOffWhileItsAddIsOut()
    {
        openRuleEditor(true);
        auto* editor = qobject_cast<EditParentControlListViewController*>(m_fixture->top());
        QVERIFY(editor);
        // Here the add itself is held, so the editor is still waiting on it when the stack is
        // popped.
        HeldReply add;
        m_fixture->server().setHandler(
            "accesspolicy.asp", holding(add, "add", m_fixture->router().handler(), m_fixture->router().handler()));
        pickNewParentRule(editor);
        QTest::mouseClick(editor->rightBtn(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(add.holding(), 10000);
        QCOMPARE(m_fixture->spinners(), QStringList { "添加中" });

        // Pops every screen above the home with animation; the editor's "添加中" must go at once with
        // it.
        m_fixture->nav()->popToViewController(m_fixture->home(), true);
        QCOMPARE(m_fixture->spinners(), QStringList());
        m_fixture->advance(1000);
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });

        add.release();
        m_fixture->settle();
        // Long enough for the editor's return wait to have run out, had the editor stayed, plus a
        // second.
        m_fixture->advance(EditParentControlListViewController::ReturnDelayMs + 1000);
        m_fixture->settle();
        QCOMPARE(sent("accesspolicy.asp", "add"), 1);
        // The released add is applied: three seeded rules plus one.
        QCOMPARE(m_fixture->router().state().accessRules.size(), 4);
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
        QCOMPARE(m_fixture->spinners(), QStringList());
        QCOMPARE(ScreenFixture::hudStatus(), QString());
    }

    // Two screens with overlays on one stack: the upper one's removal leaves the lower one's.
    void upperRemovalLeavesTheLowerOverlay_data()
    {
        QTest::addColumn<QString>("upper");
        QTest::newRow("rule editor's wait ends during the parental reload") << "rule editor";
        QTest::newRow("rules screen deletes its device's last rule") << "rules";
        QTest::newRow("blacklist left during the device list's reload") << "blacklist";
    }
    void upperRemovalLeavesTheLowerOverlay()
    {
        QFETCH(QString, upper);
        HeldReply reload; // the lower screen's reload, "加载中..."
        if (upper == "rule editor") {
            openRuleEditor(true);
            auto* editor = qobject_cast<EditParentControlListViewController*>(m_fixture->top());
            m_fixture->server().setHandler(
                "accesspolicy.asp",
                holding(reload, "get", m_fixture->router().handler(), m_fixture->router().handler()));
            pickNewParentRule(editor);
            QTest::mouseClick(editor->rightBtn(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(reload.holding(), 10000);
            // The editor's wait ends while the parental reload is held, so the editor is popped
            // over a screen that still shows "加载中...".
            m_fixture->advance(EditParentControlListViewController::ReturnDelayMs);
        } else if (upper == "rules") {
            openParent();
            tapRow(parentScreen()->tableView(), { 1, 1 }); // the phone, one rule
            m_fixture->advance(1000);
            auto* rules = qobject_cast<ParentMergeListViewController*>(m_fixture->top());
            QVERIFY(rules);
            m_fixture->server().setHandler(
                "accesspolicy.asp",
                holding(reload, "get", m_fixture->router().handler(), m_fixture->router().handler()));
            // Deletes the phone's only rule; the rules screen then goes and the parental screen
            // below reloads, and that reload is held.
            QTest::mouseClick(rules->editBtn(), Qt::LeftButton);
            tapRow(rules->tableView(), { 0, 0 });
            QTest::mouseClick(rules->rightBtn(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(reload.holding(), 10000);
        } else {
            // Unblocks row {0, 0}, the tv, which is the only blacklisted device.
            openBlacklist();
            m_fixture->server().setHandler(
                "devicelist.asp", holding(reload, "", m_fixture->router().handler(), m_fixture->router().handler()));
            auto* blacklist = qobject_cast<NetWorkManageBlackUserViewController*>(m_fixture->top());
            QTest::mouseClick(blacklist->rightBtn(), Qt::LeftButton);
            tapRow(blacklist->tableView(), { 0, 0 });
            QTest::mouseClick(blacklist->rightBtn(), Qt::LeftButton);
            m_fixture->settle();
            // The run's notification reloads the list under the blacklist, which then leaves edit mode.
            m_fixture->advance(1000);
            QTRY_VERIFY_WITH_TIMEOUT(reload.holding(), 10000);
            // Out of edit mode, so one back leaves the blacklist.
            QVERIFY(!blacklist->isEditState());
            tapBack();
        }
        m_fixture->advance(1000);
        // Only the lower screen's overlay remains once the upper screen is gone.
        QCOMPARE(m_fixture->spinners(), QStringList { "加载中..." });

        reload.release();
        m_fixture->settle();
        QCOMPARE(m_fixture->spinners(), QStringList());
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        if (upper == "blacklist") {
            auto* list = qobject_cast<NetWorkManageViewController*>(m_fixture->top());
            QVERIFY(list);
            // The unblocking reached the router before the released reload answered, so the
            // reloaded list's unLinkArray is empty.
            QVERIFY(list->unLinkArray()->isEmpty());
        } else {
            QCOMPARE(m_fixture->stack().last(), QString("ParentViewController"));
            // Rules case: three seeded rules minus the phone's one gives 2; editor case: three
            // plus the new one gives 4.
            QCOMPARE(parentScreen()->rawArray()->size(), upper == "rules" ? 2 : 4);
        }
    }

private:
    // The page and action (any, for "") of the request held back, the spinner it shows, and the taps on
    // the back button that leave the screen (the first leaves edit mode).
    static void leaveRow(const char* name, Scene scene, const QString& page, const QString& action,
                         const QString& spinner, int backs)
    {
        // Streams the values in the order leavingWhileOut_data declares its columns.
        QTest::newRow(name) << scene << page << action << spinner << backs;
    }
    // The page and action of the write held back.
    static void sendRow(const char* name, Scene scene, const QString& page, const QString& action)
    {
        // Streams the values in the order secondTapSendsNothing_data declares its columns.
        QTest::newRow(name) << scene << page << action;
    }

    // Opens the scene's screen the way the user does and starts its request.
    void start(Scene scene)
    {
        // Each case leaves the scene's request started: sent, or for the remote list, waiting to
        // be sent.
        switch (scene) {
        case Scene::DeviceList:
            m_fixture->show(std::make_shared<NetWorkManageViewController>());
            break;
        case Scene::DeviceListRemote: {
            Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, false);
            RouterStatusModel& status = AppState::shared().routerStatus;
            // The remote router is the same emulated one, reached directly.
            status.isRemote = true;
            // The remote address is the emulator's own server address, so the same emulated router
            // answers.
            status.routerRemoteIp = m_fixture->server().address();
            m_fixture->show(std::make_shared<NetWorkManageViewController>());
            break;
        }
        case Scene::Picker:
            openParent();
            // The parental screen's right button opens the picker, whose load is the request held
            // for Picker.
            QTest::mouseClick(parentScreen()->rightBtn(), Qt::LeftButton);
            m_fixture->advance(1000);
            QCOMPARE(m_fixture->stack().last(), QString("AddParentControlListViewController"));
            break;
        case Scene::Detail:
        case Scene::DetailConfirm:
        case Scene::DetailRuleRead: {
            openDeviceList();
            // The first row of tableView1, checked below to be the phone.
            tapRow(qobject_cast<NetWorkManageViewController*>(m_fixture->top())->tableView1(), { 0, 0 });
            m_fixture->advance(1000);
            auto* detail = qobject_cast<EditClientDeverViewController*>(m_fixture->top());
            QVERIFY(detail);
            QCOMPARE(detail->model().MAC.text(), kPhone.mac);
            // Detail turns on the family switch; both blacklisting scenes turn on the blacklist
            // switch.
            const QString row = scene == Scene::Detail ? "加入家庭成员" : "加入黑名单";
            QTest::mouseClick(switchRow(detail, row), Qt::LeftButton);
            // For DetailRuleRead the save sends the rules read and start returns with it held,
            // before any question.
            tapSend(scene);
            if (scene == Scene::DetailConfirm) {
                QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::topAlert(), 10000);
                // A second save while the question shows must not stack another question: exactly
                // one alert is checked, then answered with button 1, "确定".
                tapSend(scene);
                m_fixture->settle();
                QCOMPARE(AlertView::visibleAlerts().size(), 1);
                QVERIFY(ScreenFixture::answerAlert(1));
            }
            break;
        }
        case Scene::Blacklist: {
            openBlacklist();
            auto* blacklist = qobject_cast<NetWorkManageBlackUserViewController*>(m_fixture->top());
            QTest::mouseClick(blacklist->rightBtn(), Qt::LeftButton);
            tapRow(blacklist->tableView(), { 0, 0 });
            // The button's count shows one selected row before it is tapped.
            QCOMPARE(blacklist->rightBtn()->text(), QString("解禁(1)"));
            tapSend(scene);
            break;
        }
        case Scene::ParentLoad:
            m_fixture->show(std::make_shared<ParentViewController>());
            break;
        case Scene::ParentSwitch:
            openParent();
            tapSend(scene);
            break;
        case Scene::ParentDelete:
            openParent();
            QTest::mouseClick(parentScreen()->editBtn(), Qt::LeftButton);
            tapRow(parentScreen()->tableView(), { 1, 0 }); // the tablet: rules 1 and 3
            tapSend(scene);
            break;
        case Scene::RulesDelete: {
            openParent();
            // The tablet's row in section 1 opens its rules list.
            tapRow(parentScreen()->tableView(), { 1, 0 });
            m_fixture->advance(1000);
            auto* rules = qobject_cast<ParentMergeListViewController*>(m_fixture->top());
            QVERIFY(rules);
            QTest::mouseClick(rules->editBtn(), Qt::LeftButton);
            tapRow(rules->tableView(), { 0, 0 }); // rule 1
            tapSend(scene);
            break;
        }
        case Scene::RuleAdd:
            openRuleEditor(true);
            pickNewParentRule(qobject_cast<EditParentControlListViewController*>(m_fixture->top()));
            tapSend(scene);
            break;
        case Scene::RuleChange: {
            openParent();
            tapRow(parentScreen()->tableView(), { 1, 0 });
            m_fixture->advance(1000);
            // The first rule of the tablet's list, rule 1, which checkStored shows rewritten.
            tapRow(qobject_cast<ParentMergeListViewController*>(m_fixture->top())->tableView(), { 0, 0 });
            m_fixture->advance(1000);
            auto* editor = qobject_cast<EditParentControlListViewController*>(m_fixture->top());
            QVERIFY(editor && editor->isEditType());
            // 10:00–12:00 becomes 13:00–14:00, stored as "1300" and "1400".
            editor->timeModel()->startHour = "13";
            editor->timeModel()->endHour = "14";
            tapSend(scene);
            break;
        }
        case Scene::EnergyDelete: {
            auto* energy = openEnergy();
            QTest::mouseClick(energy->editBtn(), Qt::LeftButton);
            // The cell is clicked directly, in edit mode, to select it for "删除(1)".
            QTest::mouseClick(energy->tableView()->cellForRowAtIndexPath({ 1, 0 }), Qt::LeftButton);
            tapSend(scene);
            break;
        }
        case Scene::EnergyAdd:
        case Scene::EnergyChange: {
            auto* energy = openEnergy();
            if (scene == Scene::EnergyAdd)
                QTest::mouseClick(energy->rightBtn(), Qt::LeftButton);
            else
                QTest::mouseClick(energy->tableView()->cellForRowAtIndexPath({ 1, 0 }), Qt::LeftButton);
            m_fixture->advance(1000);
            auto* editor = qobject_cast<HealthyDateViewController*>(m_fixture->top());
            QVERIFY(editor);
            if (scene == Scene::EnergyAdd)
                QTest::mouseClick(editor->view()->findChild<ScheduleCheckButton*>("dayButton2"), Qt::LeftButton);
            // Hours 03 and 04 are stored as "0300" and "0400" in EnergyChange's check.
            editor->timeModel()->startHour = "03";
            editor->timeModel()->endHour = "04";
            tapSend(scene);
            break;
        }
        }
    }

    // The control that sends the scene's write, tapped through the window.
    void tapSend(Scene scene)
    {
        ViewController* top = m_fixture->top();
        // The parental switch sits in the cell at {0, 0} of the parental table, not in the
        // navigation bar.
        if (scene == Scene::ParentSwitch) {
            auto* cell
                = qobject_cast<SwitchTableViewCell*>(parentScreen()->tableView()->cellForRowAtIndexPath({ 0, 0 }));
            QTest::mouseClick(cell->swithBtn(), Qt::LeftButton);
            return;
        }
        // The right bar item's custom view is either the button itself or a view holding a child
        // named "navRightButton".
        QWidget* item = top->navigationItem()->rightBarButtonItem()->customView();
        auto* button = qobject_cast<QAbstractButton*>(item);
        if (!button)
            button = item->findChild<QAbstractButton*>("navRightButton");
        // Asserting the button is enabled makes a second tap on a disabled button fail rather than
        // pass silently.
        QVERIFY(button && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void tapBack()
    {
        QWidget* button = m_fixture->top()->navigationItem()->leftBarButtonItem()->customView();
        QTest::mouseClick(button, Qt::LeftButton);
        // Lets queued events of the pop run before callers check spinners.
        QCoreApplication::processEvents();
    }

    // What the router holds after the scene's write.
    void checkStored(Scene scene)
    {
        const EmulatedRouterState state = m_fixture->router().state();
        switch (scene) {
        case Scene::Detail:
            QVERIFY(SQliteManage::sharedInstance().isFamilyByMemberDB(kPhone.mac));
            break;
        case Scene::DetailConfirm:
            // The phone is appended after the tv.
            QCOMPARE(state.blacklist, QStringList({ kTv.mac, kPhone.mac }));
            // Answering "确定" removed the phone's rule 2 and kept both tablet rules.
            QCOMPARE(state.accessRules, QList<AccessRule>({ kTabletMonday, kTabletTuesday }));
            break;
        case Scene::DetailRuleRead:
            // The question about the device's rules had nobody to ask: taken as "取消".
            QCOMPARE(state.blacklist, QStringList({ kTv.mac }));
            QCOMPARE(state.accessRules, QList<AccessRule>({ kTabletMonday, kPhoneDaily, kTabletTuesday }));
            // No MacConfigNum.asp request: the save stopped at the unasked question.
            QCOMPARE(sent("MacConfigNum.asp", ""), 0);
            break;
        case Scene::Blacklist:
            QCOMPARE(state.blacklist, QStringList());
            break;
        case Scene::ParentSwitch:
            QVERIFY(!state.accessPolicyEnabled);
            break;
        case Scene::ParentDelete:
            // The tablet's rules 1 and 3 are gone.
            QCOMPARE(state.accessRules, QList<AccessRule> { kPhoneDaily });
            break;
        case Scene::RulesDelete:
            // Rule 1 alone is deleted from the tablet's list.
            QCOMPARE(state.accessRules, QList<AccessRule>({ kPhoneDaily, kTabletTuesday }));
            break;
        case Scene::RuleAdd:
            QCOMPARE(state.accessRules.size(), 4);
            QCOMPARE(state.accessRules.last(), (AccessRule { 4, kTablet.mac, "0010000", "0800", "0900" }));
            break;
        case Scene::RuleChange:
            QCOMPARE(state.accessRules.first(), (AccessRule { 1, kTablet.mac, "1000000", "1300", "1400" }));
            break;
        case Scene::EnergyDelete:
            QCOMPARE(state.powerSaveRules, QList<PowerRule> { kTuesdayNight });
            break;
        case Scene::EnergyAdd:
            QCOMPARE(state.powerSaveRules.size(), 3);
            QCOMPARE(state.powerSaveRules.last().day, QString("0010000"));
            break;
        case Scene::EnergyChange:
            QCOMPARE(state.powerSaveRules.first(), (PowerRule { 1, "1000000", "0300", "0400", "75" }));
            break;
        // Load scenes have no write to check, so reaching here fails the row.
        default:
            QFAIL("no write");
        }
    }

    // Requests of page with that action (any, for "") since the start of the test.
    int sent(const QString& page, const QString& action) const
    {
        int count = 0;
        // The server keeps every request of the page since the fixture was made; the count adds
        // those whose action matches, or every one for "".
        for (const EmulatorServer::Request& request : m_fixture->server().requestsFor(page))
            count += action.isEmpty() || actionOf(request) == action ? 1 : 0;
        return count;
    }

    void openDeviceList()
    {
        m_fixture->show(std::make_shared<NetWorkManageViewController>());
        // Settling lets the list's load finish before the caller taps rows.
        m_fixture->settle();
    }
    void openBlacklist()
    {
        openDeviceList();
        // The device list's right bar item opens the blacklist.
        QTest::mouseClick(m_fixture->top()->navigationItem()->rightBarButtonItem()->customView(), Qt::LeftButton);
        m_fixture->advance(1000);
        QVERIFY(qobject_cast<NetWorkManageBlackUserViewController*>(m_fixture->top()));
    }
    void openParent()
    {
        m_fixture->show(std::make_shared<ParentViewController>());
        m_fixture->settle();
    }
    ParentViewController* parentScreen() const
    {
        // Searches the whole stack rather than the top, since pickers, rules lists and editors may
        // sit above the parental screen; returns nullptr when none is there.
        for (const auto& screen : m_fixture->nav()->viewControllers()) {
            if (auto* parent = qobject_cast<ParentViewController*>(screen.get()))
                return parent;
        }
        return nullptr;
    }
    // From the parental screen: "添加" and the tablet in the picker, or the tablet's rules and "添加".
    void openRuleEditor(bool fromPicker)
    {
        openParent();
        if (fromPicker) {
            QTest::mouseClick(parentScreen()->rightBtn(), Qt::LeftButton);
            m_fixture->advance(1000);
            m_fixture->settle();
            auto* picker = qobject_cast<AddParentControlListViewController*>(m_fixture->top());
            QVERIFY(picker);
            // The picker's first row, checked below through phoneMac to be the tablet.
            tapRow(picker->tableView1(), { 0, 0 });
        } else {
            // Row {1, 0} of the parental table is the tablet.
            tapRow(parentScreen()->tableView(), { 1, 0 });
            m_fixture->advance(1000);
            auto* rules = qobject_cast<ParentMergeListViewController*>(m_fixture->top());
            QVERIFY(rules);
            QTest::mouseClick(rules->rightBtn(), Qt::LeftButton);
        }
        m_fixture->advance(1000);
        auto* editor = qobject_cast<EditParentControlListViewController*>(m_fixture->top());
        QVERIFY(editor);
        QCOMPARE(editor->phoneMac(), kTablet.mac);
    }
    // Wednesday 08:00–09:00.
    static void pickNewParentRule(EditParentControlListViewController* editor)
    {
        // dayButton2 is Wednesday, stored as "0010000".
        QTest::mouseClick(editor->view()->findChild<ScheduleCheckButton*>("dayButton2"), Qt::LeftButton);
        editor->timeModel()->startHour = "08";
        editor->timeModel()->endHour = "09";
    }
    HealthyEnergyViewController* openEnergy()
    {
        // Returns the screen after its load has settled, so callers can tap its rows and buttons.
        auto energy = std::make_shared<HealthyEnergyViewController>();
        m_fixture->show(energy);
        m_fixture->settle();
        return energy.get();
    }
    static Switch* switchRow(EditClientDeverViewController* detail, const QString& title)
    {
        // Scans section 0 for the cell whose model title matches; returns nullptr when no row has
        // that title.
        for (int row = 0; row < detail->tableView()->numberOfRowsInSection(0); ++row) {
            auto* cell
                = qobject_cast<EditClientDeverTableViewCell*>(detail->tableView()->cellForRowAtIndexPath({ 0, row }));
            if (cell && cell->model() && cell->model()->title == title)
                return cell->wifiSwitch();
        }
        return nullptr;
    }
    static QStringList sorted(QStringList list)
    {
        // Sorts a copy, leaving the caller's list as it was.
        list.sort();
        return list;
    }

    // Made in init and destroyed in cleanup, once per row.
    std::unique_ptr<ScreenFixture> m_fixture;
};

// QTEST_MAIN runs every private slot; the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestDevicesOverlays)
#include "tst_devices_overlays.moc"
