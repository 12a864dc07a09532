/*
 * Drives the blacklist screen, opened from the device list, against an emulated router and server.
 * It covers entering and leaving edit mode, ticking rows, and the unblock run in both request
 * forms, which KNewMacConfig chooses between. Every test starts from init's three blocked devices
 * and opens the screen with open(). open() clears the request log and the analytics, so unblocks()
 * and acceptEvents() read only what the test itself caused. Handlers and faults set on the
 * fixture's server shape the replies. m_avoidSteal counts Notifi_AvoidSteal posts through the
 * observer that init adds and cleanup removes.
 */
#include "CannedReplies.h"
#include "HeldReply.h"
#include "ScreenFixture.h"
#include "TableGestures.h"
#include "app/BaseNavigationController.h"
#include "app/LoadingManager.h"
#include "app/LoadingProgress.h"
#include "devices/NetWorkManageBlackUserTableViewCell.h"
#include "devices/NetWorkManageBlackUserViewController.h"
#include "devices/NetWorkManageViewController.h"
#include "emulator/EmulatedRouter.h"
#include "platform/Defaults.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewTag.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/DefaultsKeys.h"
#include "service/NotificationNames.h"

#include <QAbstractButton>
#include <QLabel>
#include <QtTest>

#include <atomic>

using Device = EmulatedRouterState::Device;

namespace {

// Fixed devices whose fields sent() turns into the expected request text. kLaptop's rename '书房' is
// what its row title shows, while kTv's row shows its host name 'tv'.
const Device kTv { "0A:1B:2C:3D:4E:03", "192.168.2.102", "tv", "Lumen", "", 91233, 2048 };
const Device kLaptop { "0A:1B:2C:3D:4E:04", "192.168.2.104", "laptop", "", "书房", 0, 0 };
const Device kCamera { "0A:1B:2C:3D:4E:05", "192.168.2.105", "cam", "", "", 30, 0 };
const Device kPrinter { "0A:1B:2C:3D:4E:08", "192.168.2.108", "printer", "", "", 30, 0 };

QString pageOf(bool newMacConfig)
{
    return newMacConfig ? "MACConfig.asp" : "macfilter.asp";
}

// The unblock requests sent, as "<MAC>" or, with the settings page, "<MAC> DownMax= IP= BlockUser= DeviceRename=".
QStringList unblocks(EmulatorServer& server, bool newMacConfig)
{
    QStringList out;
    for (const EmulatorServer::Request& r : server.requestsFor(pageOf(newMacConfig))) {
        if (!newMacConfig) {
            // A MAC filter request counts as an unblock only when ACTION is DELETE. Otherwise '
            // not a delete' is appended, so the comparison fails and names the cause. A missing
            // field reads '?'.
            out << r.value("MACADDR").value_or("?") + (r.value("ACTION") == "DELETE" ? "" : " not a delete");
            continue;
        }
        // The fields are joined in a fixed order, so a line from sent() matches only if every
        // value agrees.
        out << QStringList { r.value("MAC").value_or("?"), "DownMax=" + r.value("DownMax").value_or("?"),
                             "IP=" + r.value("IP").value_or("?"), "BlockUser=" + r.value("BlockUser").value_or("?"),
                             "DeviceRename=" + r.value("DeviceRename").value_or("?") }
                   .join(' ');
    }
    return out;
}

QString sent(const Device& d, bool newMacConfig)
{
    if (!newMacConfig)
        return d.mac;
    return QStringList { d.mac, "DownMax=" + QString::number(d.downMax), "IP=" + d.ip, "BlockUser=0",
                         "DeviceRename=" + d.rename }
        .join(' ');
}

QStringList acceptEvents()
{
    // Only the accept events (confirm, success, fail) are kept. open() resets the analytics, so
    // events from earlier screens never appear here.
    return UsageAnalyticsClient::events().filter(QRegularExpression("^CLIENTM_DEVICE_ACCEPT_"));
}

} // namespace

// The blacklist over the device list, against the emulated router: edit mode, the unblock run in both
// of the router's ways, its stops, a screen popped during a run, and the list refilled under it.
class TestBlackList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        ScreenFixture::openStore();
        m_fixture->signInRouter();
        // All three devices exist and are blocked, so the blacklist opens with three rows: tv,
        // laptop, camera.
        setBlocked({ kTv, kLaptop, kCamera }, { kTv, kLaptop, kCamera });
        Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, true);
        // m_observer only identifies the subscription. The lambda counts each post, so tests can
        // check that a run's notification fires exactly once.
        NotificationCenter::shared().addObserver(NotificationNames::Notifi_AvoidSteal, &m_observer,
                                                 [this](const QVariant&) { ++m_avoidSteal; });
    }
    void cleanup()
    {
        // The subscription is removed before the screens and the fixture are destroyed, and the
        // counter is zeroed for the next test.
        NotificationCenter::shared().removeObserver(&m_observer);
        m_screen.reset();
        m_list.reset();
        m_fixture.reset();
        m_avoidSteal = 0;
    }

    void editMode()
    {
        open();
        QCOMPARE(m_fixture->top()->title(), QString("黑名单"));
        QCOMPARE(m_screen->rightBtn()->text(), QString("编辑"));
        QCOMPARE(rows(), 3);
        QCOMPARE(cell(1)->title()->text(), QString("书房"));
        QCOMPARE(cell(0)->title()->text(), QString("tv"));
        QCOMPARE(cell(0)->macAdd()->text(), "Mac:" + kTv.mac);
        // Each row's titleImg is hidden outside edit mode and shown inside it, as the check after
        // the tap below confirms.
        QVERIFY(!cell(0)->titleImg()->isVisible());

        // Entering edit mode changes both nav buttons: the right one reads '解禁', and the back one
        // reads '取消' with no image.
        QVERIFY(tapRight());
        QVERIFY(m_screen->isEditState());
        QCOMPARE(m_screen->rightBtn()->text(), QString("解禁"));
        QCOMPARE(m_screen->backBtn()->text(), QString("取消"));
        QVERIFY(m_screen->backBtn()->imageName().isEmpty());
        QVERIFY(cell(0)->titleImg()->isVisible());
        // "解禁" with nothing ticked sends nothing.
        QVERIFY(tapRight());
        m_fixture->settle();
        QVERIFY(unblocks(m_fixture->server(), true).isEmpty());

        // Ticking rows 0–2 is counted in the button title. Tapping row 2 again unticks it, taking
        // the count from 3 to 2.
        for (int row : { 0, 1, 2 })
            tapRow(m_screen->tableView(), { 0, row });
        QCOMPARE(m_screen->rightBtn()->text(), QString("解禁(3)"));
        QVERIFY(cell(2)->isTicked());
        tapRow(m_screen->tableView(), { 0, 2 });
        QCOMPARE(m_screen->rightBtn()->text(), QString("解禁(2)"));
        m_fixture->advance(300); // the deselections fade out
        QVERIFY(m_fixture->saveScreen("NetWorkManageBlackUser", "edit").endsWith(".png"));

        // "取消" leaves edit mode and clears every tick, without closing the screen.
        QVERIFY(tapBack());
        QVERIFY(!m_screen->isEditState());
        // The first back tap only leaves edit mode. The screen stays on top and the back image
        // returns.
        QCOMPARE(m_fixture->stack().last(), QString("NetWorkManageBlackUserViewController"));
        QCOMPARE(m_screen->rightBtn()->text(), QString("编辑"));
        QCOMPARE(m_screen->backBtn()->imageName(), QString("nav_back_orange"));
        for (const ClientListModel& record : m_screen->blockList()->records())
            QVERIFY(!record.isSelected && !record.isEditState);
        QVERIFY(!cell(0)->titleImg()->isVisible());
        // The second back tap pops the screen, and the clock runs 1000 ms before the stack is
        // read.
        QVERIFY(tapBack());
        m_fixture->advance(1000);
        QCOMPARE(m_fixture->stack().last(), QString("NetWorkManageViewController"));
    }

    void unblocksLastTickedFirst_data()
    {
        QTest::addColumn<bool>("newMacConfig");
        QTest::newRow("settings page") << true;
        QTest::newRow("MAC filter page") << false;
    }
    void unblocksLastTickedFirst()
    {
        QFETCH(bool, newMacConfig);
        Defaults::shared().setValue(DefaultsKeys::KNewMacConfig, newMacConfig);
        open();
        // tickAll ticks tv, laptop and camera in row order. The run sends them in reverse, camera
        // first.
        tickAll();
        // Each request goes only once the one before has been answered.
        std::atomic<int> out = 0;
        std::atomic<bool> overlapped = false;
        const auto router = m_fixture->router().handler();
        m_fixture->server().setHandler(pageOf(newMacConfig), [&, router](const EmulatorServer::Request& r) {
            // fetch_add returns the count from before this request, so any value other than 0
            // means another request was still in flight.
            if (out.fetch_add(1) != 0)
                overlapped = true;
            // Holding each request for 20 ms leaves room for a second request to arrive while this
            // one is outstanding, if the run did not wait.
            m_fixture->server().pause(20);
            // The emulated router's own handler answers, so its blacklist really shrinks.
            auto reply = router(r);
            --out;
            return reply;
        });
        QVERIFY(tapRight());
        QCOMPARE(loadingText(), QString("加载中"));
        m_fixture->settle();
        QVERIFY(!overlapped);
        QCOMPARE(unblocks(m_fixture->server(), newMacConfig),
                 QStringList({ sent(kCamera, newMacConfig), sent(kLaptop, newMacConfig), sent(kTv, newMacConfig) }));
        QVERIFY(m_fixture->router().state().blacklist.isEmpty());
        // Each device logs a confirm and then a success: three pairs for three devices.
        QCOMPARE(acceptEvents(),
                 QStringList({ "CLIENTM_DEVICE_ACCEPT_CONFIRM", "CLIENTM_DEVICE_ACCEPT_SUCCESS",
                               "CLIENTM_DEVICE_ACCEPT_CONFIRM", "CLIENTM_DEVICE_ACCEPT_SUCCESS",
                               "CLIENTM_DEVICE_ACCEPT_CONFIRM", "CLIENTM_DEVICE_ACCEPT_SUCCESS" }));
        QCOMPARE(loadingText(), QString());

        // The notification comes exactly NotifyDelayMs after the run settles: none one millisecond
        // before, one at the mark.
        m_fixture->advance(UnblockChain::NotifyDelayMs - 1);
        QCOMPARE(m_avoidSteal, 0);
        m_fixture->advance(1);
        QCOMPARE(m_avoidSteal, 1);
        QVERIFY(m_screen->isEditState());
        m_fixture->settle(); // the list reloads: the blacklist empties under the screen
        QCOMPARE(rows(), 0);
        // The rest of FinishDelayMs later, the screen leaves edit mode, shows its empty view and
        // hides the right button, because no blocked device is left.
        m_fixture->advance(UnblockChain::FinishDelayMs - UnblockChain::NotifyDelayMs);
        QVERIFY(!m_screen->isEditState());
        QVERIFY(emptyViewShown());
        QVERIFY(m_screen->rightBtn()->isHidden());
    }

    void aPoppedScreenStillFinishesTheRun()
    {
        open();
        tickAll();
        // The first unblock goes through; the second waits until the screen has gone.
        HeldReply held;
        const auto router = m_fixture->router().handler();
        const auto rest = held.firstOf(router, router);
        auto count = std::make_shared<std::atomic<int>>(0);
        // count sends request 0 straight to the router. Every later request goes through rest,
        // whose first use is held until release().
        m_fixture->server().setHandler("macfilter.asp", [=](const EmulatorServer::Request& r) {
            return count->fetch_add(1) == 0 ? router(r) : rest(r);
        });
        QVERIFY(tapRight());
        // Waits until the second request is being held. The run is now mid-way, with camera
        // already unblocked.
        QTRY_VERIFY(held.holding());
        m_fixture->nav()->popViewControllerAnimated(false);
        QCoreApplication::processEvents();
        // A weak pointer, used below to check that the popped screen is destroyed once the test
        // drops its own reference, even with the run still going.
        const std::weak_ptr<NetWorkManageBlackUserViewController> gone = m_screen;
        m_screen.reset();
        // Released only after the screen is gone. The run must still send laptop and tv, post the
        // notification once, and leave no HUD or overlay.
        held.release();
        m_fixture->settle();
        m_fixture->advance(UnblockChain::FinishDelayMs);
        m_fixture->settle();

        QCOMPARE(unblocks(m_fixture->server(), false), QStringList({ kCamera.mac, kLaptop.mac, kTv.mac }));
        QVERIFY(m_fixture->router().state().blacklist.isEmpty());
        QCOMPARE(m_avoidSteal, 1);
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        QCOMPARE(loadingText(), QString());
        QCOMPARE(m_fixture->stack(), QStringList({ "HomeStandIn", "NetWorkManageViewController" }));
        QVERIFY(gone.expired());
        // The device list, still on the stack, reloaded after the notification and now holds no
        // blocked records.
        QVERIFY(m_list->unLinkArray()->isEmpty());
    }

    void aStoppedRunSendsOnlyTheRestAgain_data()
    {
        QTest::addColumn<bool>("newMacConfig");
        QTest::newRow("settings page") << true;
        QTest::newRow("MAC filter page") << false;
    }
    void aStoppedRunSendsOnlyTheRestAgain()
    {
        QFETCH(bool, newMacConfig);
        Defaults::shared().setValue(DefaultsKeys::KNewMacConfig, newMacConfig);
        open();
        tickAll();
        // The router refuses the second device once.
        auto refused = std::make_shared<std::atomic<bool>>(false);
        const auto router = m_fixture->router().handler();
        const QByteArray refusal = newMacConfig ? R"({"retMACConfigresult":{"MACConfigresult":0}})"
                                                : R"({"retBlockdelresult":{"ALREADYLOGIN":1,"Blockdelresult":0}})";
        m_fixture->server().setHandler(pageOf(newMacConfig), [=](const EmulatorServer::Request& r) {
            const QString mac = r.value(newMacConfig ? "MAC" : "MACADDR").value_or("");
            // exchange(true) returns false only the first time, so only the first laptop request
            // gets the refusal. Later ones reach the router.
            if (mac == kLaptop.mac && !refused->exchange(true))
                return fixedReply(refusal)(r);
            return router(r);
        });
        QVERIFY(tapRight());
        m_fixture->settle();
        // Only the MAC filter page's refusal puts '删除失败' in the HUD. The settings page's refusal
        // shows no text.
        QCOMPARE(ScreenFixture::hudStatus(), newMacConfig ? QString() : QString("删除失败"));
        // Even after 2000 ms tv was never sent. The run stopped at the refused laptop, and no
        // notification followed.
        m_fixture->advance(2000);
        QCOMPARE(unblocks(m_fixture->server(), newMacConfig),
                 QStringList({ sent(kCamera, newMacConfig), sent(kLaptop, newMacConfig) }));
        QCOMPARE(m_avoidSteal, 0);
        QVERIFY(m_screen->isEditState());
        // The unblocked device lost its tick; the others keep theirs.
        QCOMPARE(m_screen->rightBtn()->text(), QString("解禁(2)"));
        // Row 2 is camera, the only device that was unblocked. Laptop and tv stay ticked.
        QVERIFY(!cell(2)->isTicked());
        QCOMPARE(m_fixture->router().state().blacklist, QStringList({ kTv.mac, kLaptop.mac }));

        // The log is cleared so the second run's requests are read on their own.
        m_fixture->server().clearLog();
        QVERIFY(tapRight());
        m_fixture->settle();
        // The second run sends only the two devices still ticked, again last ticked first: laptop,
        // then tv.
        QCOMPARE(unblocks(m_fixture->server(), newMacConfig),
                 QStringList({ sent(kLaptop, newMacConfig), sent(kTv, newMacConfig) }));
        m_fixture->advance(UnblockChain::FinishDelayMs);
        QCOMPARE(m_avoidSteal, 1);
        QVERIFY(!m_screen->isEditState());
        QVERIFY(m_fixture->router().state().blacklist.isEmpty());
    }

    void messages_data()
    {
        QTest::addColumn<bool>("newMacConfig");
        QTest::addColumn<QByteArray>("body"); // null: the connection drops
        QTest::addColumn<QString>("message");
        QTest::newRow("signed out") << false
                                    << QByteArray(R"({"retBlockdelresult":{"ALREADYLOGIN":0,"Blockdelresult":1}})")
                                    << "未登录";
        QTest::newRow("refused") << false
                                 << QByteArray(R"({"retBlockdelresult":{"ALREADYLOGIN":1,"Blockdelresult":0}})")
                                 << "删除失败";
        QTest::newRow("refused, settings page")
            << true << QByteArray(R"({"retMACConfigresult":{"MACConfigresult":0}})") << "";
        QTest::newRow("dropped connection") << false << QByteArray() << "连接路由器失败，请重试。";
        QTest::newRow("dropped connection, settings page") << true << QByteArray() << "连接路由器失败，请重试。";
    }
    void messages()
    {
        QFETCH(bool, newMacConfig);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        Defaults::shared().setValue(DefaultsKeys::KNewMacConfig, newMacConfig);
        open();
        tapRow(m_screen->tableView(), { 0, 0 }); // not in edit mode: no tick
        QVERIFY(!m_screen->blockList()->records().at(0).isSelected);
        QVERIFY(tapRight());
        // In edit mode the same tap ticks row 0 (tv), so the run has one device to send.
        tapRow(m_screen->tableView(), { 0, 0 });
        EmulatorServer::Fault fault;
        if (body.isNull())
            fault.closeConnection = true;
        else
            fault.rawBody = body;
        m_fixture->server().setFault(pageOf(newMacConfig), fault);
        QVERIFY(tapRight());
        m_fixture->settle();
        // Each failure kind gives its own HUD text; the settings page's refusal gives an empty
        // one. The loading overlay is gone either way.
        QCOMPARE(ScreenFixture::hudStatus(), message);
        QCOMPARE(loadingText(), QString());
        // One confirm, then one fail, for the single ticked device; the device keeps its tick and
        // the screen stays in edit mode.
        QCOMPARE(acceptEvents(), QStringList({ "CLIENTM_DEVICE_ACCEPT_CONFIRM", "CLIENTM_DEVICE_ACCEPT_FAIL" }));
        QVERIFY(m_screen->isEditState());
        QCOMPARE(m_screen->rightBtn()->text(), QString("解禁(1)"));
    }

    void followsTheListWhenItIsRefilled()
    {
        // Four devices exist but only tv and laptop are blocked, so the screen shows two rows.
        setBlocked({ kTv, kLaptop, kCamera, kPrinter }, { kTv, kLaptop });
        open();
        QCOMPARE(rows(), 2);
        QVERIFY(tapRight());
        tapRow(m_screen->tableView(), { 0, 0 });
        QCOMPARE(m_screen->rightBtn()->text(), QString("解禁(1)"));

        // Another screen's change makes the list reload: the new records come unticked.
        setBlocked({ kTv, kLaptop, kCamera, kPrinter }, { kTv, kLaptop, kCamera, kPrinter });
        NotificationCenter::shared().post(NotificationNames::Notifi_AvoidSteal);
        m_fixture->settle();
        // The screen is still in edit mode, so all four rows show their tick images. The earlier
        // tick is gone, so the title drops back to plain '解禁'.
        QCOMPARE(rows(), 4);
        QCOMPARE(m_screen->rightBtn()->text(), QString("解禁"));
        for (int row = 0; row < 4; ++row) {
            QVERIFY(cell(row)->titleImg()->isVisible());
            QVERIFY(!cell(row)->isTicked());
        }
        tapRow(m_screen->tableView(), { 0, 3 });
        QCOMPARE(m_screen->rightBtn()->text(), QString("解禁(1)"));
        m_fixture->advance(300);
        QVERIFY(m_fixture->saveScreen("NetWorkManageBlackUser", "refilled").endsWith(".png"));

        // Fewer records: never more rows than the list holds.
        setBlocked({ kTv, kLaptop, kCamera, kPrinter }, { kPrinter });
        NotificationCenter::shared().post(NotificationNames::Notifi_AvoidSteal);
        m_fixture->settle();
        QCOMPARE(rows(), 1);
        QCOMPARE(cell(0)->title()->text(), QString("printer"));
        // cell returns null for a row past the end of the table.
        QVERIFY(!cell(1));
        // Leaving edit mode also clears the flags on the refilled records.
        QVERIFY(tapBack());
        for (const ClientListModel& record : m_screen->blockList()->records())
            QVERIFY(!record.isSelected && !record.isEditState);

        // tv exists but nothing is blocked. The result is no rows, the empty view, and no right
        // button.
        setBlocked({ kTv }, {});
        NotificationCenter::shared().post(NotificationNames::Notifi_AvoidSteal);
        m_fixture->settle();
        QCOMPARE(rows(), 0);
        QVERIFY(emptyViewShown());
        QVERIFY(m_screen->rightBtn()->isHidden());
        QVERIFY(m_fixture->saveScreen("NetWorkManageBlackUser", "empty").endsWith(".png"));
    }

private:
    void setBlocked(const QList<Device>& devices, const QList<Device>& blocked)
    {
        // Replaces the router's devices and its blacklist in a single update. The blacklist is
        // rebuilt from the MACs in blocked, in that order.
        m_fixture->router().update([&](EmulatedRouterState& s) {
            s.devices = devices;
            s.blacklist.clear();
            for (const Device& d : blocked)
                s.blacklist << d.mac;
        });
    }

    // The device list, then its "黑名单".
    void open()
    {
        m_list = std::make_shared<NetWorkManageViewController>();
        m_fixture->show(m_list);
        m_fixture->settle();
        // The list's nav right button opens the blacklist. The clock runs 1000 ms before the top
        // screen is read.
        QVERIFY(m_fixture->tapNavRightButton());
        m_fixture->advance(1000);
        // dynamic_pointer_cast yields null if the top screen is of any other type, and QVERIFY
        // then records a failure.
        m_screen = std::dynamic_pointer_cast<NetWorkManageBlackUserViewController>(m_fixture->top()->sharedFromThis());
        QVERIFY(m_screen);
        // The log and the analytics start empty here, so checks see only requests and events from
        // after the screen opened.
        m_fixture->server().clearLog();
        UsageAnalyticsClient::reset();
    }

    void tickAll()
    {
        QVERIFY(tapRight());
        for (int row = 0; row < rows(); ++row)
            tapRow(m_screen->tableView(), { 0, row });
        QCOMPARE(m_screen->rightBtn()->text(), QString("解禁(%1)").arg(rows()));
    }

    // The blacklist's own right button (the list's stays in the bar, hidden).
    bool tapRight()
    {
        Button* button = m_screen->rightBtn();
        // Returns false instead of clicking a missing or hidden button, so QVERIFY in the caller
        // fails.
        if (!button || !button->isVisible())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }

    int rows() const { return m_screen->tableView()->numberOfRowsInSection(0); }
    NetWorkManageBlackUserTableViewCell* cell(int row) const
    {
        // Null when the table has no cell at that row, as happens after the list shrinks.
        return qobject_cast<NetWorkManageBlackUserTableViewCell*>(
            m_screen->tableView()->cellForRowAtIndexPath({ 0, row }));
    }
    bool emptyViewShown() const
    {
        auto* image = m_screen->view()->findChild<ImageView*>("noBindingImg");
        auto* text = m_screen->view()->findChild<QLabel*>("noBindingText");
        // True only when the image, the text and the exact empty-list wording are all shown.
        return image->isVisible() && text->isVisible() && text->text() == "暂无黑名单用户";
    }
    bool tapBack()
    {
        // The blacklist's own (the list's stays in the bar, hidden).
        Button* button = m_screen->backBtn();
        if (!button || !button->isVisible())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        // Lets queued events from the click run before the caller reads the screen's state.
        QCoreApplication::processEvents();
        return true;
    }
    // The loading overlay's text on the navigation controller's view; "" without one.
    QString loadingText() const
    {
        QWidget* host = m_fixture->nav()->view();
        // The overlay is looked up by the tag LoadingManager assigns to this host view. A hidden
        // overlay counts as absent.
        auto* overlay = qobject_cast<LoadingProgress*>(ViewTag::viewWithTag(host, LoadingManager::overlayTag(host)));
        return overlay && overlay->isVisible() ? overlay->status()->text() : QString();
    }

    std::unique_ptr<ScreenFixture> m_fixture;
    // Held here as well as in the navigation stack, so tests can still read the list after the
    // blacklist is popped.
    std::shared_ptr<NetWorkManageViewController> m_list;
    std::shared_ptr<NetWorkManageBlackUserViewController> m_screen;
    QObject m_observer;
    int m_avoidSteal = 0;
};

QTEST_MAIN(TestBlackList)
#include "tst_black_list.moc"
