#include "CannedReplies.h"
#include "HeldReply.h"
#include "RelayRouter.h"
#include "ScreenFixture.h"
#include "Swipe.h"
#include "TableGestures.h"
#include "app/BaseNavigationController.h"
#include "app/widgets/EditClientDeverTableViewCell.h"
#include "app/widgets/ViewAccessories.h"
#include "devices/AddParentControlListViewController.h"
#include "devices/EditClientDeverViewController.h"
#include "devices/EditParentControlListViewController.h"
#include "devices/NetWorkManageBlackUserViewController.h"
#include "devices/NetWorkManageTableViewCell.h"
#include "devices/NetWorkManageViewController.h"
#include "emulator/EmulatedCloud.h"
#include "emulator/EmulatedRouter.h"
#include "platform/Defaults.h"
#include "platform/NetworkInfo.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PullToRefresh.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/DefaultsKeys.h"
#include "service/NotificationNames.h"
#include "service/loaders/DeviceListLoader.h"
#include "service/net/RouterFoundInPlace.h"
#include "service/net/ServerDataManager.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using Device = EmulatedRouterState::Device;

namespace {

const QString kMacB = QStringLiteral("02:5A:7E:31:C4:99"); // another router of the cloud list, through the relay

// The router's devices by a short name: the phone running the app (127.0.0.1), two family devices,
// two strangers and a blacklisted device the phone also marks as family.
const QMap<QString, Device> kDevices {
    { "phone", { "0A:1B:2C:3D:4E:01", "127.0.0.1", "my-phone", "", "", 5400, 0 } },
    { "tablet", { "0A:1B:2C:3D:4E:02", "192.168.2.103", "tablet-mei", "Kestrel", "小美的平板", 3320, 512 } },
    { "tv", { "0A:1B:2C:3D:4E:03", "192.168.2.102", "tv", "Lumen", "", 91233, 2048 } },
    { "laptop", { "0A:1B:2C:3D:4E:04", "192.168.2.104", "laptop", "", "书房", 0, 0 } },
    { "camera", { "0A:1B:2C:3D:4E:05", "192.168.2.105", "cam", "", "", 30, 0 } },
    { "quoted", { "0A:1B:2C:3D:4E:06", "192.168.2.106", "Kid's \"phone\"", "", "", 60, 0 } },
    { "sql", { "0A:1B:2C:3D:4E:07", "192.168.2.107", "x'); DROP TABLE RouterMember;--", "", "", 60, 0 } },
};

QList<Device> devicesNamed(const QStringList& names)
{
    QList<Device> out;
    for (const QString& name : names)
        out << kDevices.value(name);
    return out;
}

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

void markFamily(const QStringList& names)
{
    for (const QString& mac : macsOf(names))
        QVERIFY(SQliteManage::sharedInstance().insertToFamilySqilte(mac, true, "{}"));
}

QByteArray listBody(const QJsonValue& signIn, const QStringList& names)
{
    QJsonArray list;
    for (const Device& d : devicesNamed(names))
        list.append(QJsonObject { { "MAC", d.mac },
                                  { "IP", d.ip },
                                  { "HOSTNAME", d.hostname },
                                  { "DeviceRename", d.rename },
                                  { "ONLINE", double(d.online) },
                                  { "BlockUser", 0 },
                                  { "DownMax", d.downMax } });
    QJsonObject inner { { "Clientlist", list } };
    if (!signIn.isUndefined())
        inner.insert("ALREADYLOGIN", signIn);
    return QJsonDocument(QJsonObject { { "retClientInfo", inner } }).toJson(QJsonDocument::Compact);
}

QStringList listEvents()
{
    return UsageAnalyticsClient::events().filter(QRegularExpression("^CLIENTM_"));
}

} // namespace

// The device list against the emulated router and the store: sorting, what a reply must hold, the
// rows, when the request goes, the pager and the tap to the detail.
class TestDeviceList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        ScreenFixture::openStore();
        m_fixture->signInRouter();
        setRouterDevices({ "phone", "tablet", "tv", "laptop", "camera" }, {});
        Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, true);
    }
    void cleanup()
    {
        m_picker.reset();
        m_screen.reset();
        m_fixture.reset();
    }

    void sorts_data()
    {
        QTest::addColumn<QStringList>("devices");
        QTest::addColumn<QStringList>("blocked");
        QTest::addColumn<QStringList>("family"); // marked in the store
        QTest::addColumn<QStringList>("strangers");
        QTest::addColumn<QStringList>("homes");
        QTest::addColumn<QStringList>("blacklist");
        QTest::newRow("two family, two strangers, a blacklisted family device")
            << QStringList { "tablet", "tv", "laptop", "camera", "phone" } << QStringList { "laptop" }
            << QStringList { "tablet", "camera", "laptop" } << QStringList { "tv", "phone" }
            << QStringList { "tablet", "camera" } << QStringList { "laptop" };
        QTest::newRow("no devices") << QStringList {} << QStringList {} << QStringList { "tv" } << QStringList {}
                                    << QStringList {} << QStringList {};
        QTest::newRow("names that look like markup or SQL")
            << QStringList { "quoted", "sql" } << QStringList {} << QStringList { "sql" } << QStringList { "quoted" }
            << QStringList { "sql" } << QStringList {};
    }
    void sorts()
    {
        QFETCH(QStringList, devices);
        QFETCH(QStringList, blocked);
        QFETCH(QStringList, family);
        QFETCH(QStringList, strangers);
        QFETCH(QStringList, homes);
        QFETCH(QStringList, blacklist);
        setRouterDevices(devices, blocked);
        markFamily(family);
        open();

        QCOMPARE(macsIn(m_screen->LinkArray()), macsOf(strangers));
        QCOMPARE(macsIn(m_screen->homeArray()), macsOf(homes));
        QCOMPARE(macsIn(m_screen->unLinkArray()->records()), macsOf(blacklist));
        for (const ClientListModel& record : m_screen->homeArray())
            QVERIFY(record.isHomeMember);
        QCOMPARE(
            tabTitles(),
            QStringList({ QString("陌生设备(%1)").arg(strangers.size()), QString("家庭设备(%1)").arg(homes.size()) }));
        QCOMPARE(emptyViewShown(), strangers.isEmpty());
        QCOMPARE(m_screen->tableView1()->numberOfRowsInSection(0), strangers.size());
        QCOMPARE(m_screen->tableView2()->numberOfRowsInSection(0), homes.size());
        // Every device is named in the store, the blacklisted ones too, exactly as the router sent it.
        for (const QString& name : devices) {
            const Device& d = kDevices.value(name);
            QCOMPARE(SQliteManage::sharedInstance().devceNameByMemberDB(d.mac),
                     d.rename.isEmpty() ? d.hostname : d.rename);
        }
        QVERIFY(SQliteManage::sharedInstance().isFamilyByMemberDB(kDevices.value("sql").mac) == family.contains("sql"));
        QCOMPARE(listEvents(), QStringList({ "CLIENTM_PAGE_LIST_SUCCESS" }));
        if (QByteArray(QTest::currentDataTag()) == "no devices")
            QVERIFY(m_fixture->saveScreen("NetWorkManage", "empty").endsWith(".png"));
    }

    void anAbsentListIsEmpty()
    {
        m_fixture->server().setHandler("devicelist.asp", fixedReply(R"({"retClientInfo":{"ALREADYLOGIN":1}})"));
        open();
        QCOMPARE(tabTitles(), QStringList({ "陌生设备(0)", "家庭设备(0)" }));
        QVERIFY(emptyViewShown());
        QCOMPARE(ScreenFixture::hudStatus(), QString());
    }

    void acceptance_data()
    {
        QTest::addColumn<QByteArray>("body"); // null: the fault below
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<bool>("shown");
        QTest::newRow("ALREADYLOGIN 1") << listBody(1, { "tv" }) << 0 << false << true;
        // A list that comes with the sign-in gone is not shown: it is no list of the router's devices.
        QTest::newRow("ALREADYLOGIN 0") << listBody(0, { "tv" }) << 0 << false << false;
        QTest::newRow("ALREADYLOGIN absent") << listBody(QJsonValue::Undefined, { "tv" }) << 0 << false << false;
        // A lapsed sign-in that brings no list is no answer, not an empty network.
        QTest::newRow("ALREADYLOGIN 0, no list")
            << QByteArray(R"({"retClientInfo":{"ALREADYLOGIN":0}})") << 0 << false << false;
        QTest::newRow("garbage body") << QByteArray("<html>busy</html>") << 0 << false << false;
        QTest::newRow("HTTP 500") << QByteArray() << 500 << false << false;
        QTest::newRow("dropped connection") << QByteArray() << 0 << true << false;
    }
    void acceptance()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, drop);
        QFETCH(bool, shown);
        open();
        const QStringList before = macsIn(m_screen->LinkArray());
        QCOMPARE(before.size(), 5);
        UsageAnalyticsClient::reset();

        EmulatorServer::Fault fault;
        fault.status = status;
        fault.closeConnection = drop;
        if (!body.isNull())
            fault.rawBody = body;
        m_fixture->server().setFault("devicelist.asp", fault);
        // A pull on each table: both controls refresh, and both stop whatever the reply.
        pull(m_screen->tableView1())->beginRefreshing();
        pull(m_screen->tableView2())->beginRefreshing();
        QCOMPARE(ScreenFixture::hudStatus(), QString("加载中..."));
        m_fixture->settle();

        QVERIFY(!pull(m_screen->tableView1())->isRefreshing());
        QVERIFY(!pull(m_screen->tableView2())->isRefreshing());
        if (shown) {
            QCOMPARE(macsIn(m_screen->LinkArray()), macsOf({ "tv" }));
            QCOMPARE(tabTitles(), QStringList({ "陌生设备(1)", "家庭设备(0)" }));
            QCOMPARE(ScreenFixture::hudStatus(), QString());
            QVERIFY(loadEvents("CLIENTM_PAGE_LIST_SUCCESS"));
        } else {
            QCOMPARE(macsIn(m_screen->LinkArray()), before);
            QCOMPARE(tabTitles(), QStringList({ "陌生设备(5)", "家庭设备(0)" }));
            QVERIFY(!emptyViewShown());
            QCOMPARE(ScreenFixture::hudStatus(), QString("连接路由器失败，请重试。"));
            QCOMPARE(ScreenFixture::hudStyle(), std::optional(ProgressHUD::Style::Error));
            QVERIFY(loadEvents("CLIENTM_PAGE_LIST_FAIL"));
        }
    }

    // The first load fails (the router restarting, say): the failure is said and each page shows its
    // empty view, never a blank table; once the router answers, a pull lists the devices.
    void aFailedFirstLoadShowsTheEmptyView_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");
        QTest::newRow("dropped connection") << QByteArray() << 0 << true;
        QTest::newRow("HTTP 500") << QByteArray() << 500 << false;
        QTest::newRow("ALREADYLOGIN 0, no list") << QByteArray(R"({"retClientInfo":{"ALREADYLOGIN":0}})") << 0 << false;
    }
    void aFailedFirstLoadShowsTheEmptyView()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, drop);
        EmulatorServer::Fault fault;
        fault.status = status;
        fault.closeConnection = drop;
        if (!body.isNull())
            fault.rawBody = body;
        m_fixture->server().setFault("devicelist.asp", fault);
        open();
        QCOMPARE(ScreenFixture::hudStatus(), QString("连接路由器失败，请重试。"));
        QVERIFY(emptyViewShown());
        m_fixture->saveScreen("NetWorkManageViewController",
                              QStringLiteral("failed-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        QTest::mouseClick(m_screen->btnArray().at(1), Qt::LeftButton);
        QVERIFY(emptyViewShown());
        QTest::mouseClick(m_screen->btnArray().at(0), Qt::LeftButton);

        m_fixture->server().clearFaults();
        pull(m_screen->tableView1())->beginRefreshing();
        m_fixture->settle();
        QCOMPARE(macsIn(m_screen->LinkArray()).size(), 5);
        QVERIFY(!emptyViewShown());
    }

    void rows_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("iphoneMac"); // null: not known
        QTest::addColumn<QString>("ownAddress");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("grey");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("mark"); // "" hidden
        QTest::addColumn<bool>("secondLimit");
        QTest::newRow("30 s online") << "camera" << QString() << "127.0.0.1"
                                     << "cam" << false << "1分钟前 接入"
                                     << "" << false;
        QTest::newRow("offline, named on the router") << "laptop" << QString() << "127.0.0.1"
                                                      << "书房" << true << "已离线"
                                                      << "" << false;
        QTest::newRow("limited stranger, empty DeviceRename") << "tv" << QString() << "127.0.0.1"
                                                              << "tv" << false << "1天前 接入"
                                                              << "已限速" << false;
        QTest::newRow("the phone by its address") << "phone" << QString() << "127.0.0.1"
                                                  << "my-phone" << false << "1小时前 接入"
                                                  << "本机" << false;
        QTest::newRow("upper-case MAC, same address") << "phone"
                                                      << "0A:1B:2C:3D:4E:01"
                                                      << "127.0.0.1"
                                                      << "my-phone" << false << "1小时前 接入"
                                                      << "本机" << false;
        QTest::newRow("upper-case MAC, another address") << "phone"
                                                         << "0A:1B:2C:3D:4E:01"
                                                         << "127.0.0.9"
                                                         << "my-phone" << false << "1小时前 接入"
                                                         << "" << false;
        QTest::newRow("another MAC, same address") << "phone"
                                                   << "0A:1B:2C:3D:4E:99"
                                                   << "127.0.0.1"
                                                   << "my-phone" << false << "1小时前 接入"
                                                   << "" << false;
        QTest::newRow("own address unknown") << "phone" << QString() << ""
                                             << "my-phone" << false << "1小时前 接入"
                                             << "" << false;
        QTest::newRow("the phone with a limit") << "phoneLimited" << QString() << "127.0.0.1"
                                                << "my-phone" << false << "1小时前 接入"
                                                << "本机" << true;
    }
    void rows()
    {
        QFETCH(QString, device);
        QFETCH(QString, iphoneMac);
        QFETCH(QString, ownAddress);
        QFETCH(QString, name);
        QFETCH(bool, grey);
        QFETCH(QString, time);
        QFETCH(QString, mark);
        QFETCH(bool, secondLimit);
        Device d = kDevices.value(device == "phoneLimited" ? "phone" : device);
        if (device == "phoneLimited")
            d.downMax = 256;
        // The router sends MACs in lower case; the phone knows its own in upper case.
        d.mac = d.mac.toLower();
        // An unknown device with an empty IP must not pass for the phone when the address is unknown.
        const Device noAddress { "0a:1b:2c:3d:4e:aa", "", "silent", "", "", 10, 0 };
        m_fixture->router().update([&](EmulatedRouterState& s) {
            s.devices = { noAddress, d };
            s.blacklist.clear();
        });
        if (!iphoneMac.isNull())
            AppState::shared().userInfo.iphoneMac = iphoneMac;
        NetworkInfo::setOwnAddressSource([ownAddress] { return ownAddress; });
        open();

        QCOMPARE(m_screen->tableView1()->numberOfRowsInSection(0), 2);
        NetWorkManageTableViewCell* row = cell(m_screen->tableView1(), 1);
        QVERIFY(row);
        QCOMPARE(row->dever()->text(), name);
        QCOMPARE(row->dever()->palette().color(QPalette::WindowText) == QColor(187, 187, 187), grey);
        QCOMPARE(row->time()->text(), time);
        QCOMPARE(row->ip()->text(), "IP:" + d.ip);
        QCOMPARE(row->mac()->text(), "MAC:" + d.mac);
        QCOMPARE(row->mySelf()->isVisible(), !mark.isEmpty());
        if (!mark.isEmpty())
            QCOMPARE(row->mySelf()->text(), mark);
        if (mark == "已限速")
            QCOMPARE(row->mySelf()->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(row->limit()->isVisible(), secondLimit);
        QCOMPARE(m_screen->LinkArray().at(1).isMyself, mark == "本机");
        QVERIFY(!m_screen->LinkArray().at(0).isMyself);
        // The last row has no separator.
        QVERIFY(cell(m_screen->tableView1(), 0)->line()->isVisible());
        QVERIFY(!row->line()->isVisible());
        if (QByteArray(QTest::currentDataTag()) == "the phone with a limit")
            QVERIFY(m_fixture->saveScreen("NetWorkManage", "myself").endsWith(".png"));
    }

    void timing_data()
    {
        QTest::addColumn<bool>("remote");
        QTest::addColumn<bool>("newDeviceList");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("delay");
        QTest::newRow("remote, older firmware") << true << false << "clientlist.asp" << 5000;
        QTest::newRow("remote, newer firmware") << true << true << "devicelist.asp" << 0;
        QTest::newRow("local, older firmware") << false << false << "clientlist.asp" << 0;
    }
    void timing()
    {
        QFETCH(bool, remote);
        QFETCH(bool, newDeviceList);
        QFETCH(QString, page);
        QFETCH(int, delay);
        Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, newDeviceList);
        // The remote router is the same emulated one, reached directly.
        AppState::shared().routerStatus.isRemote = remote;
        AppState::shared().routerStatus.routerRemoteIp = m_fixture->server().address();
        m_screen = std::make_shared<NetWorkManageViewController>();
        m_fixture->show(m_screen);
        QCoreApplication::processEvents();
        if (delay > 0) {
            m_fixture->advance(delay - 1);
            QCOMPARE(m_fixture->server().requestsFor(page).size(), 0);
            QCOMPARE(ScreenFixture::hudStatus(), QString("加载中..."));
            m_fixture->advance(1);
        }
        m_fixture->settle();
        QCOMPARE(m_fixture->server().requestsFor(page).size(), 1);
        QCOMPARE(m_screen->LinkArray().size(), 5);
    }

    void aStaleListNeverCoversANewerOne()
    {
        HeldReply held;
        m_fixture->server().setHandler("devicelist.asp",
                                       held.firstOf(fixedReply(listBody(1, { "tv" })), m_fixture->router().handler()));
        m_screen = std::make_shared<NetWorkManageViewController>();
        m_fixture->show(m_screen);
        QTRY_VERIFY(held.holding());
        // A newer load (the notification of a save) is answered first.
        NotificationCenter::shared().post(NotificationNames::Notifi_AvoidSteal);
        QTRY_COMPARE(m_screen->LinkArray().size(), 5);
        held.release();
        m_fixture->settle();
        QCOMPARE(m_fixture->server().requestsFor("devicelist.asp").size(), 2);
        QCOMPARE(m_screen->LinkArray().size(), 5);
        QCOMPARE(tabTitles().first(), QString("陌生设备(5)"));
        QCOMPARE(listEvents(), QStringList({ "CLIENTM_PAGE_LIST_SUCCESS" }));
    }

    // A hostile router lists more devices than any home has, with new MACs at every load: the list
    // takes MaxDevicesPerReply of each reply, the store keeps at most MaxDevicesPerRouter of the
    // router's rows, and a device the user saved keeps its name and mark.
    void aListPastTheBoundLeavesTheStoreBounded()
    {
        const int perReply = DeviceListLoader::MaxDevicesPerReply;
        const QString routerMac = m_fixture->router().state().mac;
        AppState::shared().routerStatus.routerMac = routerMac;
        const auto crowd = [&](int load) {
            m_fixture->router().update([&](EmulatedRouterState& s) {
                s.devices.clear();
                for (int i = 0; i < perReply + 88; ++i)
                    s.devices.append({ QStringLiteral("02:%1:00:00:%2:%3")
                                           .arg(load, 2, 16, QLatin1Char('0'))
                                           .arg(i / 256, 2, 16, QLatin1Char('0'))
                                           .arg(i % 256, 2, 16, QLatin1Char('0')),
                                       QStringLiteral("192.168.2.9"), QStringLiteral("load%1-%2").arg(load).arg(i),
                                       QString(), QString(), 60, 0 });
            });
        };
        crowd(0);
        open();
        QCOMPARE(m_screen->LinkArray().size(), perReply);
        QCOMPARE(m_screen->LinkArray().last().HOSTNAME.text(), QStringLiteral("load0-%1").arg(perReply - 1));
        QVERIFY(!SQliteManage::sharedInstance().isExistMacByMemberDB("02:00:00:00:02:00")); // device 512
        QCOMPARE(memberRows(), perReply);
        // The user marks the first device as family, as the detail screen's save does.
        const QString saved = m_fixture->router().state().devices.first().mac;
        QVERIFY(SQliteManage::sharedInstance().insertToFamilySqilte(saved, true, "{}"));

        for (int load = 1; load <= 3; ++load) {
            crowd(load);
            NotificationCenter::shared().post(NotificationNames::Notifi_AvoidSteal);
            m_fixture->settle();
            QCOMPARE(m_screen->LinkArray().size(), perReply);
        }
        QCOMPARE(memberRows(), SQliteManage::MaxDevicesPerRouter + 1);
        QVERIFY(SQliteManage::sharedInstance().isFamilyByMemberDB(saved));
        QCOMPARE(SQliteManage::sharedInstance().devceNameByMemberDB(saved), QString("load0-0"));
        QVERIFY(!SQliteManage::sharedInstance().isExistMacByMemberDB("02:01:00:00:00:01"));
        QVERIFY(SQliteManage::sharedInstance().isExistMacByMemberDB("02:02:00:00:00:01"));
        QVERIFY(SQliteManage::sharedInstance().isExistMacByMemberDB("02:03:00:00:01:ff"));
    }

    void pagesAndTap()
    {
        markFamily({ "tablet", "camera" });
        open();
        QVERIFY(m_fixture->saveScreen("NetWorkManage", "strangers").endsWith(".png"));
        // A tab jumps without animation.
        QTest::mouseClick(m_screen->btnArray().at(1), Qt::LeftButton);
        QCOMPARE(m_screen->pageIndex(), 1);
        QCOMPARE(m_screen->scrollView()->contentOffset().x(), m_screen->view()->width());
        QTest::mouseClick(m_screen->btnArray().at(0), Qt::LeftButton);
        QCOMPARE(m_screen->scrollView()->contentOffset().x(), 0);

        // A swipe that starts on a row of the strangers table turns the page.
        swipe(m_fixture->window(), -1);
        m_fixture->advance(ViewAccessories::TabSelectMs);
        QCOMPARE(m_screen->pageIndex(), 1);
        QCOMPARE(m_screen->scrollView()->contentOffset().x(), m_screen->view()->width());
        QVERIFY(!emptyViewShown());
        QVERIFY(m_fixture->saveScreen("NetWorkManage", "family").endsWith(".png"));

        UsageAnalyticsClient::reset();
        tapRow(m_screen->tableView2(), { 0, 1 });
        m_fixture->advance(1000);
        QCOMPARE(m_fixture->stack().last(), QString("EditClientDeverViewController"));
        auto* detail = static_cast<EditClientDeverViewController*>(m_fixture->top());
        QVERIFY(detail->isHomeSelect());
        QCOMPARE(detail->model().MAC.text(), kDevices.value("camera").mac);
        QVERIFY(detail->model().isHomeMember);
        QCOMPARE(listEvents(), QStringList({ "CLIENTM_LIST_FAMILY_SHOW", "CLIENTM_DEVICE_DETAILPAGE" }));
    }

    // Both device screens share the pager: wherever it comes to rest on a page, that page is the
    // screen's (its tab, its empty view), and a tapped row opens the device of the table tapped.
    void pagerRests_data()
    {
        QTest::addColumn<bool>("picker"); // the parental device picker, else the device list
        QTest::addColumn<QString>("way");
        for (const bool picker : { false, true }) {
            const char* screen = picker ? "picker" : "list";
            for (const char* way : { "swipe that settles", "drag let go exactly on the page", "offset set in code",
                                     "offset animated in code" })
                QTest::addRow("%s, %s", screen, way) << picker << QString(way);
        }
    }
    void pagerRests()
    {
        QFETCH(bool, picker);
        QFETCH(QString, way);
        // Strangers on one page, family devices on the other, and neither page empty.
        markFamily({ "tablet", "camera" });
        DevicePagesViewController* screen = openPages(picker);
        const int W = screen->view()->width();
        ScrollView* pager = screen->scrollView();
        QCOMPARE(screen->pageIndex(), 0);

        if (way == "swipe that settles") {
            swipe(m_fixture->window(), -1);
        } else if (way == "drag let go exactly on the page") {
            // Further than the page: the pager, which does not bounce, stops on the page and has
            // nothing left to settle.
            dragFinger(pager, QPoint(W - 10, 100), QPoint(-(W + 40), 0));
            QCOMPARE(pager->contentOffset().x(), W);
            QVERIFY(!pager->isDecelerating());
        } else if (way == "offset set in code") {
            pager->setContentOffset(QPoint(W, 0));
        } else {
            pager->setContentOffset(QPoint(W, 0), true);
            m_fixture->advance(ScrollView::ScrollAnimationMs);
        }
        m_fixture->advance(ViewAccessories::TabSelectMs);
        QCOMPARE(pager->contentOffset().x(), W);
        QCOMPARE(screen->pageIndex(), 1);
        QCOMPARE(orangeTab(screen), 1);
        QVERIFY(!emptyViewShown(screen));

        // Page 1 is the family page of the list and the strangers page of the picker.
        const QString second = picker ? kDevices.value("tv").mac : kDevices.value("camera").mac;
        tapRow(screen->tableView2(), { 0, 1 });
        m_fixture->advance(1000);
        QCOMPARE(openedMac(), second);
    }

    // A touch that stops the picker's animated tab switch halfway leaves both tables in view; the row
    // under the finger is a row of the table it lies on, whichever tab was tapped.
    void aTapTakesTheDeviceOfTheTableTapped()
    {
        markFamily({ "tablet", "camera" });
        DevicePagesViewController* screen = openPages(true);
        const int W = screen->view()->width();
        QTest::mouseClick(screen->btnArray().at(1), Qt::LeftButton);
        QCOMPARE(screen->pageIndex(), 1);
        m_fixture->advance(ScrollView::ScrollAnimationMs / 2);
        const int offset = screen->scrollView()->contentOffset().x();
        QVERIFY2(offset > W / 4 && offset < W / 2 + W / 4, qPrintable(QString::number(offset)));

        // The finger lands on the family table's second row, in the left part of the screen.
        TableView* family = screen->tableView1();
        const QRect row = family->rectForRowAtIndexPath({ 0, 1 });
        const QPoint inTable(offset + (W - offset) / 2, row.center().y());
        QVERIFY(inTable.x() < W);
        QWindow* window = m_fixture->window()->windowHandle();
        const QPoint at = family->viewport()->mapTo(m_fixture->window(), inTable);
        QVERIFY(at.x() < W - offset);
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        m_fixture->advance(1000);
        QCOMPARE(openedMac(), kDevices.value("camera").mac);
    }

    // A load that fails before any list came (a router that restarted has dropped the sign-in, or
    // does not answer) says so, then shows the empty view, never a blank page.
    void aFailedLoadShowsTheEmptyView_data()
    {
        QTest::addColumn<bool>("picker");
        QTest::addColumn<QString>("failure");
        for (const bool picker : { false, true }) {
            const char* screen = picker ? "picker" : "list";
            for (const char* failure : { "sign-in dropped", "connection dropped" })
                QTest::addRow("%s, %s", screen, failure) << picker << QString(failure);
        }
    }
    void aFailedLoadShowsTheEmptyView()
    {
        QFETCH(bool, picker);
        QFETCH(QString, failure);
        markFamily({ "tablet" });
        if (failure == "sign-in dropped") {
            m_fixture->router().signOutAll();
        } else {
            EmulatorServer::Fault drop;
            drop.closeConnection = true;
            m_fixture->server().setFault("devicelist.asp", drop);
        }
        DevicePagesViewController* screen = openPages(picker);
        QCOMPARE(ScreenFixture::hudStatus(), QString("连接路由器失败，请重试。"));
        QVERIFY(emptyViewShown(screen));
        QCOMPARE(screen->tableView1()->numberOfRowsInSection(0), 0);
        // The other page is empty too.
        QTest::mouseClick(screen->btnArray().at(1), Qt::LeftButton);
        m_fixture->advance(ScrollView::ScrollAnimationMs);
        QVERIFY(emptyViewShown(screen));
        m_fixture->advance(10000);
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        QVERIFY(emptyViewShown(screen));
        if (!picker && failure == "sign-in dropped")
            QVERIFY(m_fixture->saveScreen("NetWorkManage", "loadFailed").endsWith(".png"));

        // Answering again, a pull fills the pages.
        m_fixture->server().clearFaults();
        m_fixture->signInRouter();
        pull(screen->tableView2())->beginRefreshing();
        m_fixture->settle();
        QVERIFY(!emptyViewShown(screen));
        QVERIFY(screen->tableView2()->numberOfRowsInSection(0) > 0);
    }

    // The list was loaded from router A; meanwhile the app found router B at A's address and took it (the
    // phone joined B's network). A device tapped in the list still on screen is A's: its detail works for A,
    // and its save sends nothing to B, which this phone is signed in to; the detail shows its failure.
    void aDeviceOpenedFromTheListIsSavedOnlyToTheListsRouter()
    {
        EmulatorServer& server = m_fixture->server();
        EmulatedRouter& router = m_fixture->router();
        const QString macA = router.state().mac;
        AppState::shared().routerStatus.routerMac = macA;
        AppState::shared().routerStatus.isWifiEnvironment = true;
        m_screen = std::make_shared<NetWorkManageViewController>();
        m_fixture->show(m_screen);
        m_fixture->settle();
        QVERIFY(m_screen->tableView1()->numberOfRowsInSection(0) > 0);

        router.update([](EmulatedRouterState& s) { s.mac = QStringLiteral("02:00:00:00:00:BB"); });
        const EmulatedRouterState b = router.state();
        QVERIFY(RouterFoundInPlace::take({ b.mac, std::nullopt }, RouterFoundInPlace::Found::Elsewhere));
        tapRow(m_screen->tableView1(), { 0, 0 });
        m_fixture->advance(1000);
        QCOMPARE(m_fixture->stack().last(), QString("EditClientDeverViewController"));
        auto* detail = static_cast<EditClientDeverViewController*>(m_fixture->top());
        QCOMPARE(detail->screenRouter(), std::optional(macA));

        server.clearLog();
        auto* name = qobject_cast<EditClientDeverTableViewCell*>(detail->tableView()->cellForRowAtIndexPath({ 0, 0 }));
        QVERIFY(name);
        QTest::mouseClick(name->textField(), Qt::LeftButton);
        QTest::keyClicks(name->textField(), "x");
        QVERIFY(m_fixture->tapNavRightButton());
        m_fixture->settle();
        QCOMPARE(server.requestLog().size(), 0);
        QCOMPARE(router.state(), b);
        QCOMPARE(ScreenFixture::hudStatus(), QString("连接路由器失败，请重试。"));
        QCOMPARE(m_fixture->stack().last(), QString("EditClientDeverViewController"));
    }

    // The cloud lists the router's MAC with hyphens, without separators or in lower case, and the app kept
    // its admin password under that spelling; the router names itself with colons. After a restart outside
    // the app the list signs in again with the kept password and loads.
    void aRouterListedWithItsMacWrittenOtherwiseSignsInAgain_data()
    {
        QTest::addColumn<QString>("listed");
        QTest::newRow("hyphens") << "02-5A-7E-31-C4-10";
        QTest::newRow("no separators") << "025A7E31C410";
        QTest::newRow("lower case") << "02:5a:7e:31:c4:10";
    }
    void aRouterListedWithItsMacWrittenOtherwiseSignsInAgain()
    {
        QFETCH(QString, listed);
        EmulatorServer& server = m_fixture->server();
        HeldReply signIn;
        m_fixture->signInDueAgain(signIn, listed);
        signIn.release();
        server.clearLog();

        m_screen = std::make_shared<NetWorkManageViewController>();
        m_fixture->show(m_screen);
        m_fixture->settle();
        QStringList pages;
        for (const EmulatorServer::Request& request : server.requestLog())
            pages.append(request.path.mid(1));
        QCOMPARE(pages, (QStringList { "alreadylogin.asp", "login.asp", "devicelist.asp" }));
        QVERIFY(AppState::shared().routerStatus.isRouterLogin);
        QCOMPARE(listEvents(), QStringList({ "CLIENTM_PAGE_LIST_SUCCESS" }));
        QVERIFY(m_screen->tableView1()->numberOfRowsInSection(0) > 0);
    }

    // The router restarted, so its sign-in is due again; the list, opened, waits for it, and the router
    // is slow to answer. Meanwhile the user may go back, and router B of the cloud list is taken up.
    // When the sign-in ends, the list is asked of neither router, nothing is stored of either, and a
    // screen still up shows what a failed load shows.
    void aListWaitingForItsRoutersSignInGoesNowhereOnceAnotherIsManaged_data()
    {
        QTest::addColumn<bool>("left"); // the user went back before B was taken up
        QTest::newRow("screen still up") << false;
        QTest::newRow("screen left") << true;
    }
    void aListWaitingForItsRoutersSignInGoesNowhereOnceAnotherIsManaged()
    {
        QFETCH(bool, left);
        EmulatorServer& server = m_fixture->server();
        EmulatedRouter b(routerB());
        m_fixture->cloud().attachRouter(kMacB, b.handler());
        HeldReply signIn;
        m_fixture->signInDueAgain(signIn);

        m_screen = std::make_shared<NetWorkManageViewController>();
        m_fixture->show(m_screen);
        QTRY_VERIFY(signIn.holding());
        QCOMPARE(ScreenFixture::hudStatus(), QString("加载中..."));
        if (left) {
            QVERIFY(m_fixture->tapBack());
            m_screen.reset();
        }
        QVERIFY(RelayRouter::manageThroughRelay(kMacB));
        server.clearLog();
        signIn.release();
        m_fixture->settle();

        QCOMPARE(server.requestLog().size(), 0);
        QCOMPARE(b.state(), routerB());
        QCOMPARE(memberRows(), 0);
        if (left) {
            QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
            QCOMPARE(ScreenFixture::hudStatus(), QString());
            return;
        }
        QCOMPARE(listEvents(), QStringList({ "CLIENTM_PAGE_LIST_FAIL" }));
        QCOMPARE(ScreenFixture::hudStatus(), QString("连接路由器失败，请重试。"));
        QVERIFY(emptyViewShown());
        QCOMPARE(tabTitles(), QStringList({ "陌生设备", "家庭设备" }));
    }

    // A remote router on a firmware without the newer list: the list goes after RemoteDelayMs. The user
    // takes up router B within the wait: the list is asked of neither router, nothing is stored, and the
    // screen shows what a failed load shows.
    void aDelayedListGoesNowhereOnceAnotherRouterIsManaged()
    {
        EmulatorServer& server = m_fixture->server();
        EmulatedRouter b(routerB());
        m_fixture->cloud().attachRouter(kMacB, b.handler());
        Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, false);
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.routerMac = m_fixture->router().state().mac;
        status.isRemote = true;
        status.routerRemoteIp = server.address();
        m_screen = std::make_shared<NetWorkManageViewController>();
        m_fixture->show(m_screen);
        m_fixture->advance(DeviceListLoader::RemoteDelayMs - 1);
        QCOMPARE(ScreenFixture::hudStatus(), QString("加载中..."));
        QVERIFY(RelayRouter::manageThroughRelay(kMacB));
        server.clearLog();
        m_fixture->advance(1);
        m_fixture->settle();

        QCOMPARE(server.requestLog().size(), 0);
        QCOMPARE(memberRows(), 0);
        QCOMPARE(ScreenFixture::hudStatus(), QString("连接路由器失败，请重试。"));
        QVERIFY(emptyViewShown());
        QCOMPARE(listEvents(), QStringList({ "CLIENTM_PAGE_LIST_FAIL" }));
    }

    void blacklistButtonHandsOverTheListItself()
    {
        setRouterDevices({ "tv", "laptop" }, { "laptop" });
        open();
        UsageAnalyticsClient::reset();
        QVERIFY(m_fixture->tapNavRightButton());
        m_fixture->advance(1000);
        auto* blacklist = qobject_cast<NetWorkManageBlackUserViewController*>(m_fixture->top());
        QVERIFY(blacklist);
        QCOMPARE(blacklist->blockList(), m_screen->unLinkArray());
        QCOMPARE(listEvents(), QStringList({ "CLIENTM_LIST_DENY_SHOW" }));
        // The list keeps hearing the notification while the blacklist lies on top of it.
        setRouterDevices({ "tv", "laptop", "camera" }, { "laptop", "camera" });
        NotificationCenter::shared().post(NotificationNames::Notifi_AvoidSteal);
        m_fixture->settle();
        QCOMPARE(macsIn(blacklist->blockList()->records()), macsOf({ "laptop", "camera" }));
        QCOMPARE(blacklist->tableView()->numberOfRowsInSection(0), 2);
    }

private:
    // Router B: another router with devices of its own.
    static EmulatedRouterState routerB()
    {
        EmulatedRouterState state = EmulatedRouter::demoState();
        state.mac = kMacB;
        state.devices = devicesNamed({ "quoted", "sql" });
        return state;
    }
    void setRouterDevices(const QStringList& names, const QStringList& blocked)
    {
        m_fixture->router().update([&](EmulatedRouterState& s) {
            s.devices = devicesNamed(names);
            s.blacklist = macsOf(blocked);
        });
    }

    void open()
    {
        m_screen = std::make_shared<NetWorkManageViewController>();
        m_fixture->show(m_screen);
        m_fixture->settle();
    }

    // The rows of the members' file, read as another reader of the file would.
    static int memberRows()
    {
        int rows = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
            db.setDatabaseName(QDir(ServerDataManager::pathForDocuments()).filePath("RouterMember.db"));
            if (db.open()) {
                QSqlQuery query(db);
                if (query.exec(QStringLiteral("SELECT COUNT(*) FROM RouterMember")) && query.next())
                    rows = query.value(0).toInt();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("reader"));
        return rows;
    }

    // The device list, or the parental device picker over a stand-in of its opener.
    DevicePagesViewController* openPages(bool picker)
    {
        if (!picker) {
            open();
            return m_screen.get();
        }
        m_picker = std::make_shared<AddParentControlListViewController>();
        m_picker->setSavaArray(std::make_shared<QList<ParentLockListModel>>());
        m_fixture->show(m_picker);
        m_fixture->settle();
        return m_picker.get();
    }
    // The device of the screen a row tap opened: the detail's record or the rule editor's MAC.
    QString openedMac() const
    {
        ViewController* top = m_fixture->top();
        if (auto* detail = qobject_cast<EditClientDeverViewController*>(top))
            return detail->model().MAC.text();
        if (auto* editor = qobject_cast<EditParentControlListViewController*>(top))
            return editor->phoneMac();
        return QString();
    }
    static int orangeTab(DevicePagesViewController* screen)
    {
        for (int i = 0; i < screen->btnArray().size(); ++i) {
            if (screen->btnArray().at(i)->titleColor() == BaseViewController::themeOrange())
                return i;
        }
        return -1;
    }

    QStringList tabTitles() const { return { m_screen->btnArray().at(0)->text(), m_screen->btnArray().at(1)->text() }; }
    bool emptyViewShown() const { return emptyViewShown(m_screen.get()); }
    static bool emptyViewShown(DevicePagesViewController* screen)
    {
        auto* image = screen->view()->findChild<ImageView*>("noRouterImg");
        auto* text = screen->view()->findChild<QLabel*>("noRouterText");
        return image->isVisible() && text->isVisible() && text->text() == "暂无设备";
    }
    // One event per answered load: the two loads of the pulls answer in either order, and a reply older
    // than one already answered is dropped.
    static bool loadEvents(const QString& event)
    {
        const QStringList events = listEvents();
        return !events.isEmpty() && events.size() <= 2 && events.count(event) == events.size();
    }
    static PullToRefresh* pull(TableView* table) { return table->findChild<PullToRefresh*>(); }
    static NetWorkManageTableViewCell* cell(TableView* table, int row)
    {
        return qobject_cast<NetWorkManageTableViewCell*>(table->cellForRowAtIndexPath({ 0, row }));
    }

    std::unique_ptr<ScreenFixture> m_fixture;
    std::shared_ptr<NetWorkManageViewController> m_screen;
    std::shared_ptr<AddParentControlListViewController> m_picker;
};

QTEST_MAIN(TestDeviceList)
#include "tst_device_list.moc"
