#include "ScreenFixture.h"
#include "Swipe.h"
#include "TableGestures.h"
#include "app/BaseNavigationController.h"
#include "app/widgets/ViewAccessories.h"
#include "devices/AddParentControlListViewController.h"
#include "devices/EditParentControlListViewController.h"
#include "devices/NetWorkManageTableViewCell.h"
#include "emulator/EmulatedRouter.h"
#include "platform/Defaults.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PullToRefresh.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/DefaultsKeys.h"
#include "service/NotificationNames.h"
#include "service/store/SQliteManage.h"

#include <QLabel>
#include <QtTest>

using Device = EmulatedRouterState::Device;

namespace {

// The camera's MAC is lowercase and the printer's hostname holds markup, so case matching and
// plain-text rendering can be checked; an empty rename leaves the hostname as the stored name.
const QMap<QString, Device> kDevices {
    { "tablet", { "0A:1B:2C:3D:4E:02", "192.168.2.103", "tablet-mei", "Kestrel", "小美的平板", 3320, 0 } },
    { "tv", { "0A:1B:2C:3D:4E:03", "192.168.2.102", "tv", "Lumen", "", 91233, 2048 } },
    { "laptop", { "0A:1B:2C:3D:4E:04", "192.168.2.104", "laptop", "", "书房", 0, 0 } },
    { "camera", { "0a:1b:2c:3d:4e:05", "192.168.2.105", "cam", "", "", 30, 0 } },
    { "printer", { "0A:1B:2C:3D:4E:06", "192.168.2.106", "<b>printer</b>", "", "", 60, 0 } },
};

// A name not in kDevices adds the MAC of a default-constructed Device.
QStringList macsOf(const QStringList& names)
{
    QStringList out;
    for (const QString& name : names)
        out << kDevices.value(name).mac;
    return out;
}

QStringList macsIn(const QList<ClientListModel>& records)
{
    QStringList out;
    for (const ClientListModel& record : records)
        out << record.MAC.text();
    return out;
}

// Only the number, MAC and start vary; the day mask and the 2300 end are the same for every rule.
ParentLockListModel rule(const QString& num, const QString& mac, const QString& start)
{
    ParentLockListModel r;
    r.Num = num;
    r.mac = mac;
    r.Day = "1000000";
    r.StartTime = start;
    r.EndTime = "2300";
    return r;
}

// Stands for the parental main screen under the picker.
class ParentStandIn final : public BaseViewController
{
    Q_OBJECT
};

} // namespace

// The picker against the emulated router and the store: pages, names stored, what a reply must hold,
// and the rules handed to the editor.
class TestParentPicker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        ScreenFixture::openStore();
        m_fixture->signInRouter();
        // The picker never waits, whatever the firmware.
        Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, false);
        setRouterDevices({ "tablet", "tv", "laptop", "camera", "printer" }, { "laptop" });
    }
    void cleanup()
    {
        m_screen.reset();
        m_fixture.reset();
    }

    void pagesAndNames()
    {
        // The laptop is marked family but is on the blacklist, so it appears on neither page.
        markFamily({ "tablet", "camera", "laptop" });
        open();
        QCOMPARE(m_screen->title(), QString("添加设备"));
        // Each page keeps the router's order, and the tab titles carry each page's count.
        QCOMPARE(macsIn(m_screen->homeArray()), macsOf({ "tablet", "camera" }));
        QCOMPARE(macsIn(m_screen->LinkArray()), macsOf({ "tv", "printer" }));
        QCOMPARE(tabTitles(), QStringList({ "家庭设备(2)", "陌生设备(2)" }));
        QCOMPARE(m_screen->tableView1()->numberOfRowsInSection(0), 2);
        QCOMPARE(m_screen->tableView2()->numberOfRowsInSection(0), 2);
        QVERIFY(!emptyViewShown());
        // Every device is named, the blacklisted one too; an empty DeviceRename stores HOSTNAME.
        for (const QString& name : kDevices.keys()) {
            const Device& d = kDevices.value(name);
            QCOMPARE(SQliteManage::sharedInstance().devceNameByMemberDB(d.mac),
                     d.rename.isEmpty() ? d.hostname : d.rename);
        }
        QCOMPARE(pickerEvents(), QStringList({ "PARENT_DEVICE_LIST_SUCCESS" }));
        QCOMPARE(ScreenFixture::hudStatus(), QString());

        // Rows: the family table's reuse id, the last row's line hidden, names as plain text.
        auto* family = cell(m_screen->tableView1(), 1);
        QCOMPARE(family->reuseIdentifier(), QString("NetWorkManageTableViewCell1"));
        auto* stranger = cell(m_screen->tableView2(), 1);
        QCOMPARE(stranger->reuseIdentifier(), QString("NetWorkManageTableViewCell2"));
        // Exactly one label holds the printer's markup, and it renders that markup as plain text.
        int markupNames = 0;
        for (QLabel* label : stranger->findChildren<QLabel*>()) {
            if (label->text() == "<b>printer</b>") {
                ++markupNames;
                QCOMPARE(label->textFormat(), Qt::PlainText);
            }
        }
        QCOMPARE(markupNames, 1);
        QVERIFY(saveScreenshot(m_fixture->window(), "AddParentControlList").endsWith(".png"));
    }

    void emptyFamilyPageAndTurning()
    {
        open();
        // With no family marks, the four devices not on the blacklist are all strangers, and the
        // picker starts on the empty family page.
        QCOMPARE(tabTitles(), QStringList({ "家庭设备(0)", "陌生设备(4)" }));
        QCOMPARE(m_screen->pageIndex(), 0);
        QVERIFY(emptyViewShown());
        // A tab scrolls with animation.
        QTest::mouseClick(m_screen->btnArray().at(1), Qt::LeftButton);
        QCOMPARE(m_screen->pageIndex(), 1);
        QVERIFY(!emptyViewShown());
        m_fixture->advance(1000);
        QCOMPARE(m_screen->scrollView()->contentOffset().x(), m_screen->view()->width());
        QTest::mouseClick(m_screen->btnArray().at(0), Qt::LeftButton);
        m_fixture->advance(1000);
        QCOMPARE(m_screen->scrollView()->contentOffset().x(), 0);
        QVERIFY(emptyViewShown());
        // A swipe over the (empty) family table turns to the strangers.
        swipe(m_fixture->window(), -1);
        m_fixture->advance(ViewAccessories::TabSelectMs);
        QCOMPARE(m_screen->pageIndex(), 1);
        QVERIFY(!emptyViewShown());
    }

    void acceptance_data()
    {
        QTest::addColumn<QByteArray>("body"); // null: the fault below
        QTest::addColumn<bool>("drop");
        QTest::addColumn<bool>("shown");
        // A reply with ALREADYLOGIN 0, or without it, is rejected whatever its list holds.
        QTest::newRow("ALREADYLOGIN 0") << QByteArray(
            R"({"retClientInfo":{"ALREADYLOGIN":0,"Clientlist":[{"MAC":"0A:1B:2C:3D:4E:03","BlockUser":0}]}})")
                                        << false << false;
        QTest::newRow("ALREADYLOGIN absent")
            << QByteArray(R"({"retClientInfo":{"Clientlist":[{"MAC":"0A:1B:2C:3D:4E:03","BlockUser":0}]}})") << false
            << false;
        // Accepted with ALREADYLOGIN 1; the printer is dropped because its BlockUser is not 0,
        // which leaves only the TV.
        QTest::newRow("any BlockUser but 0 is left out") << QByteArray(
            R"({"retClientInfo":{"ALREADYLOGIN":1,"Clientlist":[{"MAC":"0A:1B:2C:3D:4E:03","BlockUser":0},)"
            R"({"MAC":"0A:1B:2C:3D:4E:06","BlockUser":2}]}})")
                                                         << false << true;
        // A null body leaves the reply to the dropped connection alone.
        QTest::newRow("dropped connection") << QByteArray() << true << false;
    }
    void acceptance()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(bool, shown);
        open();
        QCOMPARE(m_screen->LinkArray().size(), 4);
        UsageAnalyticsClient::reset();
        EmulatorServer::Fault fault;
        fault.closeConnection = drop;
        if (!body.isNull())
            fault.rawBody = body;
        // Both endpoints get the same fault, so whichever one the picker calls gives this reply.
        m_fixture->server().setFault("devicelist.asp", fault);
        m_fixture->server().setFault("clientlist.asp", fault);
        // Pulling to refresh starts a load with a loading HUD, and both tables stop refreshing
        // when it ends, whatever the outcome.
        pull(m_screen->tableView1())->beginRefreshing();
        QCOMPARE(ScreenFixture::hudStatus(), QString("加载中"));
        m_fixture->settle();
        QVERIFY(!pull(m_screen->tableView1())->isRefreshing());
        QVERIFY(!pull(m_screen->tableView2())->isRefreshing());
        if (shown) {
            QCOMPARE(macsIn(m_screen->LinkArray()), macsOf({ "tv" }));
            QCOMPARE(pickerEvents(), QStringList({ "PARENT_DEVICE_LIST_SUCCESS" }));
            QCOMPARE(ScreenFixture::hudStatus(), QString());
        } else {
            // A rejected or failed reply keeps the four rows and titles from the first load and
            // logs a fail event with a HUD message.
            QCOMPARE(m_screen->LinkArray().size(), 4);
            QCOMPARE(tabTitles(), QStringList({ "家庭设备(0)", "陌生设备(4)" }));
            QCOMPARE(pickerEvents(), QStringList({ "PARENT_DEVICE_LIST_FAIL" }));
            QCOMPARE(ScreenFixture::hudStatus(), QString("连接路由器失败，请重试。"));
        }
    }

    void reloadsOnTheNotification()
    {
        open();
        // The router changes after the picker has loaded, and the notification makes it load
        // again.
        setRouterDevices({ "tv" }, {});
        NotificationCenter::shared().post(NotificationNames::Notifi_AvoidSteal);
        m_fixture->settle();
        QCOMPARE(macsIn(m_screen->LinkArray()), macsOf({ "tv" }));
    }

    void pickHandsTheDevicesRules_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("family");
        QTest::addColumn<QStringList>("nums");
        QTest::newRow("two rules") << "tablet" << true << QStringList { "1", "4" };
        QTest::newRow("no rules") << "tv" << false << QStringList {};
        // The camera's rule uses the uppercase form of its lowercase MAC and is not handed on, so
        // rules are matched by exact MAC text.
        QTest::newRow("MAC in another letter case") << "camera" << true << QStringList {};
    }
    void pickHandsTheDevicesRules()
    {
        QFETCH(QString, device);
        QFETCH(bool, family);
        QFETCH(QStringList, nums);
        markFamily({ "tablet", "camera" });
        const QString tablet = kDevices.value("tablet").mac;
        auto rules = std::make_shared<QList<ParentLockListModel>>();
        *rules << rule("1", tablet, "0800") << rule("2", kDevices.value("printer").mac, "0900")
               << rule("3", "0A:1B:2C:3D:4E:05", "1000") << rule("4", tablet, "1100");
        open(rules);
        QCOMPARE(m_screen->savaArray(), rules);
        // Strangers sit on the second page, so the tab is turned before a row is tapped.
        if (!family) {
            QTest::mouseClick(m_screen->btnArray().at(1), Qt::LeftButton);
            m_fixture->advance(1000);
        }
        const QList<ClientListModel>& page = family ? m_screen->homeArray() : m_screen->LinkArray();
        // The row is found by MAC in the page's own order.
        const int row = int(macsIn(page).indexOf(kDevices.value(device).mac));
        QVERIFY(row >= 0);
        UsageAnalyticsClient::reset();
        tapRow(family ? m_screen->tableView1() : m_screen->tableView2(), { 0, row });
        m_fixture->advance(1000);
        auto* editor = qobject_cast<EditParentControlListViewController*>(m_fixture->top());
        QVERIFY(editor);
        QStringList handed;
        for (const ParentLockListModel& r : editor->saveDataArray())
            handed << r.Num.text();
        QCOMPARE(handed, nums);
        // A pick opens the editor in new-rule mode and not as a merge entry, and it logs only
        // PARENT_RULE_ADDPAGE.
        QVERIFY(!editor->isEditType());
        QVERIFY(!editor->isMergeEntry());
        QCOMPARE(editor->phoneMac(), kDevices.value(device).mac);
        QCOMPARE(UsageAnalyticsClient::events(), QStringList({ "PARENT_RULE_ADDPAGE" }));
    }

private:
    // Replaces the router's whole device list and blacklist.
    void setRouterDevices(const QStringList& names, const QStringList& blocked)
    {
        m_fixture->router().update([&](EmulatedRouterState& s) {
            s.devices.clear();
            for (const QString& name : names)
                s.devices << kDevices.value(name);
            s.blacklist = macsOf(blocked);
        });
    }
    static void markFamily(const QStringList& names)
    {
        for (const QString& mac : macsOf(names))
            QVERIFY(SQliteManage::sharedInstance().insertToFamilySqilte(mac, true, "{}"));
    }
    void open(std::shared_ptr<QList<ParentLockListModel>> rules = std::make_shared<QList<ParentLockListModel>>())
    {
        m_fixture->show(std::make_shared<ParentStandIn>());
        m_screen = std::make_shared<AddParentControlListViewController>();
        m_screen->setSavaArray(rules);
        m_fixture->nav()->pushViewController(m_screen, false);
        m_fixture->settle();
    }
    QStringList tabTitles() const { return { m_screen->btnArray().at(0)->text(), m_screen->btnArray().at(1)->text() }; }
    bool emptyViewShown() const
    {
        auto* image = m_screen->view()->findChild<ImageView*>("noRouterImg");
        auto* text = m_screen->view()->findChild<QLabel*>("noRouterText");
        return image->isVisible() && text->isVisible() && text->text() == "暂无设备";
    }
    static QStringList pickerEvents() { return UsageAnalyticsClient::events().filter(QRegularExpression("^PARENT_")); }
    // Returns the first PullToRefresh child of the table.
    static PullToRefresh* pull(TableView* table) { return table->findChild<PullToRefresh*>(); }
    static NetWorkManageTableViewCell* cell(TableView* table, int row)
    {
        return qobject_cast<NetWorkManageTableViewCell*>(table->cellForRowAtIndexPath({ 0, row }));
    }

    std::unique_ptr<ScreenFixture> m_fixture;
    std::shared_ptr<AddParentControlListViewController> m_screen;
};

QTEST_MAIN(TestParentPicker)
#include "tst_parent_picker.moc"
