#include "CannedReplies.h"
#include "HeldReply.h"
#include "ScreenFixture.h"
#include "app/BaseNavigationController.h"
#include "app/LoadingManager.h"
#include "app/LoadingProgress.h"
#include "app/widgets/EditClientDeverTableViewCell.h"
#include "devices/EditClientDeverViewController.h"
#include "emulator/EmulatedRouter.h"
#include "platform/Defaults.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/DefaultsKeys.h"
#include "service/NotificationNames.h"
#include "service/records/AppState.h"
#include "service/records/ModelMapper.h"
#include "service/store/SQliteManage.h"

#include <QAbstractButton>
#include <QLabel>
#include <QtTest>

using Device = EmulatedRouterState::Device;
using Rule = EmulatedRouterState::AccessRule;

namespace {

// MAC addresses of the five emulated devices; record(), deviceIn() and the member database lookups
// all match on these strings exactly.
const QString kPhone = "0A:1B:2C:3D:4E:01";
const QString kTablet = "0A:1B:2C:3D:4E:04";
const QString kTv = "0A:1B:2C:3D:4E:03";
const QString kDashed = "0A:1B:2C:3D:4E:07";
const QString kConsole = "0A:1B:2C:3D:4E:08";

// The router's devices in these tests: the phone running the app, a named tablet limited to 512 KB/s,
// an unnamed television limited to 2048 KB/s, an unnamed device whose host name holds a "-", and an
// unnamed console whose maker's name holds a space (its default name is longer than the field).
QList<Device> devices()
{
    return {
        { kPhone, "127.0.0.1", "my-phone", "", "", 5400, 0 },
        { kTablet, "192.168.2.103", "tablet-mei", "Kestrel", "小美的平板", 3320, 512 },
        { kTv, "192.168.2.102", "tv", "Lumen", "", 91233, 2048 },
        { kDashed, "192.168.2.106", "a-b", "", "", 60, 0 },
        { kConsole, "192.168.2.108", "Play-7F3A-living-room", "Orbit Entertainment", "", 600, 0 },
    };
}

// The record the device list hands over, as the router lists the device.
ClientListModel record(const QString& mac, bool family = false)
{
    // Builds the model from the emulator's own device table, so the screen opens on what the
    // router would list; an unknown MAC falls through to a default-constructed record.
    for (const Device& d : devices()) {
        if (d.mac != mac)
            continue;
        // The record goes through ModelMapper from router-style JSON keys, the same mapping a real
        // list reply takes; ONLINE is passed as a double because it is a JSON number. BlockUser is
        // always 0 here, so every test opens on a device that is not yet blacklisted.
        ClientListModel model = ModelMapper::objectWithClass<ClientListModel>(QJsonObject {
            { "MAC", d.mac },
            { "IP", d.ip },
            { "HOSTNAME", d.hostname },
            { "DeviceRename", d.rename },
            { "VENDOR", d.vendor },
            { "ONLINE", double(d.online) },
            { "BlockUser", 0 },
            { "DownMax", d.downMax },
        });
        model.isMyself = d.ip == "127.0.0.1";
        // family sets the device's family mark; checks() and sends() pass the same value to
        // setIsHomeSelect through open().
        model.isHomeMember = family;
        return model;
    }
    return {};
}

// Returns a pointer into the given state's device list, or nullptr when the MAC is absent; the
// pointer is usable only while that state object lives, which is why sends() keeps a local copy of
// the state.
const Device* deviceIn(const EmulatedRouterState& state, const QString& mac)
{
    for (const Device& d : state.devices) {
        if (d.mac == mac)
            return &d;
    }
    return nullptr;
}

// Change requests as "<page> key=value ...", leaving out the action key.
QStringList changes(EmulatorServer& server)
{
    // Only these four pages change router settings; other pages, such as the count query on
    // /MacConfigNum.asp, are left out here and counted with requestsFor() instead.
    const QStringList pages { "/MACConfig.asp", "/DeviceRename.asp", "/macfilter.asp", "/accesspolicy.asp" };
    QStringList out;
    for (const EmulatorServer::Request& request : server.requestLog()) {
        if (!pages.contains(request.path))
            continue;
        // The leading "/" is cut off, so an entry starts with e.g. "MACConfig.asp", followed by
        // each pair in the order it was sent.
        QStringList parts { request.path.mid(1) };
        bool read = false;
        // A request counts as a read when any pair is action=get; both spellings of the action key
        // are dropped from the listing, so a rule delete shows only as "accesspolicy.asp
        // Num=12|3".
        for (const auto& [key, value] : request.pairs()) {
            if (key == "action" && value == "get")
                read = true;
            if (key != "action" && key != "ACTION")
                parts << key + "=" + value;
        }
        // Reads are dropped whole, so the rule-list read before a blacklist never appears; only
        // writes remain, in the order the server logged them.
        if (!read)
            out << parts.join(' ');
    }
    return out;
}

// An EmulatorServer::Fault that only holds the answer back by ms milliseconds, used to keep a
// request open while the test taps again or pops the screen.
EmulatorServer::Fault delayed(int ms)
{
    EmulatorServer::Fault fault;
    fault.delayMs = ms;
    return fault;
}

// Keeps only the device-detail analytics events, in the order they were recorded; refusals() sorts
// them itself because two requests can answer in either order.
QStringList deviceEvents()
{
    return UsageAnalyticsClient::events().filter(QRegularExpression("^CLIENTM_DEVICE_"));
}

// A screen the device detail sits on, as the device list does.
class ListStandIn final : public BaseViewController
{
    Q_OBJECT
};

} // namespace

// The device detail: rows, checks, the save's requests against the emulated router, the rule cleanup,
// the router's limits and the keyboard.
class TestEditClientDever : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every slot starts from a new fixture, an open store and a signed-in router whose device
    // table is the five devices above, with an empty blacklist and no access rules.
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        ScreenFixture::openStore();
        m_fixture->signInRouter();
        m_fixture->router().update([](EmulatedRouterState& s) {
            s.devices = devices();
            s.blacklist.clear();
            s.accessRules.clear();
        });
        // By default the phone counts as on the router's Wi-Fi and the newer device list is on;
        // checks() and single tests override these before opening the screen.
        AppState::shared().routerStatus.isWifiEnvironment = true;
        setNewDeviceList(true);
        // m_observer only serves as the registration key; the lambda counts each AvoidSteal
        // notification, the signal the list receives a second after a finished save.
        NotificationCenter::shared().addObserver(NotificationNames::Notifi_AvoidSteal, &m_observer,
                                                 [this](const QVariant&) { ++m_avoidSteal; });
    }
    // The observer is removed first, so nothing posted during teardown reaches the counter; the
    // screen and the list are released before the fixture that shows them.
    void cleanup()
    {
        NotificationCenter::shared().removeObserver(&m_observer);
        m_screen.reset();
        m_list.reset();
        m_fixture.reset();
        m_avoidSteal = 0;
    }

    void rows_data()
    {
        QTest::addColumn<QString>("mac");
        QTest::addColumn<bool>("newDeviceList");
        QTest::addColumn<QStringList>("taps"); // switch rows by title, "带宽控制" for the screen's own
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<bool>>("switches"); // family, blacklist (when shown)
        QTest::addColumn<QString>("speed");
        // The full row list for an unnamed, limited stranger on a newer router; rows that switch
        // bandwidth off expect only its first four titles.
        const QStringList all { "设备名称", "加入家庭成员", "加入黑名单", "带宽控制", "下载速度" };
        QTest::newRow("limited stranger")
            << kTv << true << QStringList {} << all << QList<bool> { false, false } << "2048";
        // The phone's own record drops the blacklist row, and with it the second entry of
        // switches; with a limit of 0 there is no speed row and the bandwidth switch is off.
        QTest::newRow("the phone itself: no blacklist row")
            << kPhone << true << QStringList {} << QStringList { "设备名称", "加入家庭成员", "带宽控制" }
            << QList<bool> { false } << "";
        // With the newer device list off, the bandwidth row is gone while the speed row still
        // shows the router's 2048.
        QTest::newRow("older router: no bandwidth row")
            << kTv << false << QStringList {} << QStringList { "设备名称", "加入家庭成员", "加入黑名单", "下载速度" }
            << QList<bool> { false, false } << "2048";
        // One tap on the bandwidth switch hides the speed row; the next data row taps twice and
        // the limit comes back as 2048, not as an empty field.
        QTest::newRow("bandwidth off") << kTv << true << QStringList { "带宽控制" } << all.mid(0, 4)
                                       << QList<bool> { false, false } << "";
        QTest::newRow("bandwidth on again shows the limit")
            << kTv << true << QStringList { "带宽控制", "带宽控制" } << all << QList<bool> { false, false } << "2048";
        QTest::newRow("family on") << kTv << true << QStringList { "加入家庭成员" } << all
                                   << QList<bool> { true, false } << "2048";
        // The family and blacklist switches exclude each other: turning one on turns the other
        // off, in whichever order the taps come.
        QTest::newRow("blacklist turns family off") << kTv << true << QStringList { "加入家庭成员", "加入黑名单" }
                                                    << all << QList<bool> { false, true } << "2048";
        QTest::newRow("family turns blacklist off") << kTv << true << QStringList { "加入黑名单", "加入家庭成员" }
                                                    << all << QList<bool> { true, false } << "2048";
    }
    void rows()
    {
        QFETCH(QString, mac);
        QFETCH(bool, newDeviceList);
        QFETCH(QStringList, taps);
        QFETCH(QStringList, titles);
        QFETCH(QList<bool>, switches);
        QFETCH(QString, speed);
        // The setting is written before open() so the screen is built with it.
        setNewDeviceList(newDeviceList);
        open(record(mac));
        // A name is typed only when taps follow, so the name check at the end shows the typed text
        // surviving the table rebuilds that the switch taps cause.
        if (!taps.isEmpty())
            typeInto(cell(0, 0)->textField(), "电视");
        for (const QString& title : taps) {
            // The bandwidth switch is the screen's own widget inside its row, not the cell's
            // wifiSwitch, so it is reached through bandwidthSwitch().
            if (title == EditClientDeverViewController::BandwidthTitle)
                QTest::mouseClick(bandwidthSwitch(), Qt::LeftButton);
            else
                QTest::mouseClick(cellTitled(title)->wifiSwitch(), Qt::LeftButton);
        }
        // Titles are read from section 0 only, row by row in table order.
        QStringList shown;
        for (int row = 0; row < m_screen->tableView()->numberOfRowsInSection(0); ++row)
            shown << cell(0, row)->title()->text();
        QCOMPARE(shown, titles);
        // A typed name outlives every rebuild.
        QCOMPARE(cell(0, 0)->textField()->text(), taps.isEmpty() ? m_screen->firstName() : QString("电视"));
        QCOMPARE(cellTitled("加入家庭成员")->wifiSwitch()->isOn(), switches.value(0));
        if (titles.contains("加入黑名单"))
            QCOMPARE(cellTitled("加入黑名单")->wifiSwitch()->isOn(), switches.value(1));
        // The screen's switch and unit show on their own rows only, whatever the pooled cells carried.
        for (int row = 0; row < titles.size(); ++row) {
            EditClientDeverTableViewCell* c = cell(0, row);
            auto* own = c->contentView()->findChild<Switch*>("bandwidthSwitch");
            auto* unit = c->contentView()->findChild<QLabel*>("unitLabel");
            const bool bandwidthRow = titles.at(row) == "带宽控制";
            const bool speedRow = titles.at(row) == "下载速度";
            QCOMPARE(own && own->isVisible(), bandwidthRow);
            QCOMPARE(unit && unit->isVisible(), speedRow);
            if (bandwidthRow)
                QCOMPARE(own->isOn(), titles.contains("下载速度"));
            if (speedRow) {
                // The speed field shows the router's limit as plain digits, here the television's
                // 2048.
                QCOMPARE(c->textField()->text(), speed);
                QCOMPARE(unit->text(), QString("KB/S"));
                QCOMPARE(c->textField()->placeholderText(), QString("输入范围1-4096"));
            }
        }
        // Screenshots are saved for two rows only; saveScreen returns the file path, checked by
        // its .png suffix.
        if (QByteArray(QTest::currentDataTag()) == "limited stranger")
            QVERIFY(m_fixture->saveScreen("EditClientDever", "stranger").endsWith(".png"));
        if (QByteArray(QTest::currentDataTag()) == "the phone itself: no blacklist row")
            QVERIFY(m_fixture->saveScreen("EditClientDever", "myself").endsWith(".png"));
    }

    void details()
    {
        open(record(kTv));
        QCOMPARE(m_fixture->top()->title(), QString("编辑设备"));
        // The default name joins maker and host name with "-": "Lumen" and "tv" give "Lumen-tv".
        QCOMPARE(m_screen->firstName(), QString("Lumen-tv"));
        const QStringList values { "192.168.2.102", kTv, "25小时20分33秒" };
        const QStringList titles { "IP地址", "MAC地址", "已连接时长" };
        // Section 1 holds three read-only rows, each field disabled so it takes no edits.
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(cell(1, row)->title()->text(), titles.at(row));
            QCOMPARE(cell(1, row)->textField()->text(), values.at(row));
            QVERIFY(!cell(1, row)->textField()->isEnabled());
        }
        // 3599 seconds is 0 h 59 m 59 s; hours are not wrapped into days, as the 25 hours of the
        // television show.
        QCOMPARE(EditClientDeverViewController::connectedTime(3599), QString("0小时59分59秒"));
        // A given name wins over the default; the dashed device has no maker, so its name is its
        // host name alone, "a-b", with no leading "-".
        QCOMPARE(EditClientDeverViewController::firstNameOf(record(kTablet)), QString("小美的平板"));
        QCOMPARE(EditClientDeverViewController::firstNameOf(record(kDashed)), QString("a-b"));
        // "取消" leaves without a word.
        QVERIFY(tapNavLeft());
        // advance() moves the fixture's clock, letting the pop run through before the stack is
        // read.
        m_fixture->advance(1000);
        QCOMPARE(m_fixture->stack(), QStringList({ "HomeStandIn", "ListStandIn" }));
        // Leaving with the left button sends no write request at all.
        QVERIFY(changes(m_fixture->server()).isEmpty());
    }

    void checks_data()
    {
        QTest::addColumn<QString>("mac");
        QTest::addColumn<bool>("family");
        QTest::addColumn<bool>("wifi");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("name"); // typed; null: left as opened
        QTest::addColumn<QString>("speed"); // typed into the speed row; null: left
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("speedAfter");
        // Each row stops at one check before any request: message is the error HUD text and
        // speedAfter the speed field's text after the check.
        QTest::newRow("not on the router's Wi-Fi and not remote")
            << kTablet << false << false << false << QString() << QString() << "请连接路由器"
            << "512";
        // Being remote passes the connection check even off Wi-Fi, so the next check, the empty
        // name typed as "", is the one that stops the save.
        QTest::newRow("remote passes that check")
            << kTablet << false << false << true << "" << QString() << "设备名称不能为空"
            << "512";
        QTest::newRow("empty name") << kTablet << false << true << false << "" << QString() << "设备名称不能为空"
                                    << "512";
        // Eleven CJK characters are one over the limit of ten, and 33 letters one over the limit
        // of 32; both give the same length message.
        QTest::newRow("eleven CJK characters") << kTablet << false << true << false << "一二三四五六七八九十百"
                                               << QString() << "设备名称英文不能超过32位，中文不能超过10位"
                                               << "512";
        QTest::newRow("33 letters") << kTablet << false << true << false << QString(33, 'a') << QString()
                                    << "设备名称英文不能超过32位，中文不能超过10位"
                                    << "512";
        QTest::newRow("a space") << kTablet << false << true << false << "a b" << QString() << "设备名称中含有非法字符"
                                 << "512";
        // Opened from the family page with the family mark already on and nothing edited, the save
        // finds nothing changed.
        QTest::newRow("unchanged, opened from the family page")
            << kTablet << true << true << false << QString() << QString() << "设备信息未修改"
            << "512";
        // "0512" counts as the unchanged limit 512, and the field keeps the digits as typed.
        QTest::newRow("the same speed typed again") << kTablet << false << true << false << QString() << "0512"
                                                    << "设备信息未修改"
                                                    << "0512";
        // Out-of-range values are corrected in the field along with the error: 5000 becomes 4096,
        // and an empty field or 0 becomes 1.
        QTest::newRow("speed above the range") << kTablet << false << true << false << QString() << "5000"
                                               << "限速范围为1-4096 KB/S"
                                               << "4096";
        QTest::newRow("empty speed") << kTablet << false << true << false << QString() << ""
                                     << "限速范围为1-4096 KB/S"
                                     << "1";
        QTest::newRow("speed 0") << kTablet << false << true << false << QString() << "0"
                                 << "限速范围为1-4096 KB/S"
                                 << "1";
    }
    void checks()
    {
        QFETCH(QString, mac);
        QFETCH(bool, family);
        QFETCH(bool, wifi);
        QFETCH(bool, remote);
        QFETCH(QString, name);
        QFETCH(QString, speed);
        QFETCH(QString, message);
        QFETCH(QString, speedAfter);
        // Both connection flags are written before open(); AppState is shared by every slot.
        AppState::shared().routerStatus.isWifiEnvironment = wifi;
        AppState::shared().routerStatus.isRemote = remote;
        open(record(mac, family), family);
        // A null QString means the field is left as opened, while "" types an empty name;
        // isNull(), not isEmpty(), tells the two apart.
        if (!name.isNull())
            typeInto(cell(0, 0)->textField(), name);
        if (!speed.isNull())
            typeInto(cellTitled("下载速度")->textField(), speed);
        // tapNavRightButton() taps the save button; settle() lets the pending requests and timers
        // run out before the checks.
        QVERIFY(m_fixture->tapNavRightButton());
        m_fixture->settle();
        QCOMPARE(ScreenFixture::hudStatus(), message);
        QCOMPARE(ScreenFixture::hudStyle(), std::optional(ProgressHUD::Style::Error));
        QCOMPARE(cellTitled("下载速度")->textField()->text(), speedAfter);
        // Every check here fails before the first request: no write reaches the router, the screen
        // stays on top and no analytics event is recorded.
        QVERIFY(changes(m_fixture->server()).isEmpty());
        QCOMPARE(m_fixture->stack().last(), QString("EditClientDeverViewController"));
        QVERIFY(deviceEvents().isEmpty());
    }

    void speedFieldTakesDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letters are refused") << "12ab"
                                             << "12";
        // The field keeps at most four digits, so the fifth of "40961" is dropped.
        QTest::newRow("four digits at most") << "40961"
                                             << "4096";
        // Both signs of "-5+" are refused one by one as typed, leaving the 5.
        QTest::newRow("signs are refused") << "-5+"
                                           << "5";
    }
    void speedFieldTakesDigits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        open(record(kTablet));
        TextField* field = cellTitled("下载速度")->textField();
        typeInto(field, typed);
        QCOMPARE(field->text(), shown);
        // Pasted or committed at once, a text with a letter is refused whole.
        commit(field, "7x");
        // The field still equals the text shown before the commit, not the text with "7" added.
        QCOMPARE(field->text(), shown);
        // The name takes what the user types; its checks come at the save.
        typeInto(cell(0, 0)->textField(), "ab-12");
        QCOMPARE(cell(0, 0)->textField()->text(), QString("ab-12"));
    }

    void sends_data()
    {
        QTest::addColumn<bool>("newDeviceList");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<bool>("family"); // the device's mark, and the switch as opened
        QTest::addColumn<QString>("name"); // typed; null: left
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QString>("rename"); // on the router afterwards
        QTest::addColumn<int>("downMax");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("nameShown");

        // The common start of the tablet's settings write, pairs in sent order; the trailing space
        // lets a row append its DeviceRename pair.
        const QString tabletSet = "MACConfig.asp MAC=" + kTablet + " DownMax=512 IP=192.168.2.103 BlockUser=0 ";
        // On a newer router a rename goes out inside the one MACConfig.asp write, together with
        // the unchanged limit 512.
        QTest::newRow("rename with limit 512")
            << true << kTablet << false << "平板" << QStringList {} << QStringList { tabletSet + "DeviceRename=平板" }
            << "平板" << 512 << false << QStringList { "CLIENTM_DEVICE_NAME", "CLIENTM_DEVICE_NAME_SUCCESS" } << "平板";
        // An older router gets a DeviceRename.asp request with the name alone, and the limit stays
        // as it was.
        QTest::newRow("rename, older router")
            << false << kTablet << false << "平板" << QStringList {}
            << QStringList { "DeviceRename.asp MAC=" + kTablet + " DeviceRename=平板" } << "平板" << 512 << false
            << QStringList { "CLIENTM_DEVICE_NAME", "CLIENTM_DEVICE_NAME_SUCCESS" } << "平板";
        // Switching bandwidth off sends DownMax=0 with the default name, which the router then
        // keeps as the device's given name.
        QTest::newRow("bandwidth off for a limited device")
            << true << kTv << false << QString() << QStringList { "带宽控制" }
            << QStringList { "MACConfig.asp MAC=" + kTv
                             + " DownMax=0 IP=192.168.2.102 BlockUser=0 DeviceRename=Lumen-tv" }
            << "Lumen-tv" << 0 << false
            << QStringList { "CLIENTM_DEVICE_SPEEDUNLIMIT", "CLIENTM_DEVICE_SPEEDUNLIMIT_SUCCESS" } << "Lumen-tv";
        QTest::newRow("a new limit")
            << true << kTv << false << QString() << QStringList { "speed=100" }
            << QStringList { "MACConfig.asp MAC=" + kTv
                             + " DownMax=100 IP=192.168.2.102 BlockUser=0 DeviceRename=Lumen-tv" }
            << "Lumen-tv" << 100 << false
            << QStringList { "CLIENTM_DEVICE_SPEEDLIMIT", "CLIENTM_DEVICE_SPEEDLIMIT_SUCCESS" } << "Lumen-tv";
        // Joining the family sends the name with "-" turned into "_", so "a-b" is written as "a_b"
        // and shown in the field afterwards; the join records the name events as well as the
        // family ones.
        QTest::newRow("family on with a-b")
            << true << kDashed << false << QString() << QStringList { "加入家庭成员" }
            << QStringList { "MACConfig.asp MAC=" + kDashed
                             + " DownMax=0 IP=192.168.2.106 BlockUser=0 DeviceRename=a_b" }
            << "a_b" << 0 << false
            << QStringList { "CLIENTM_DEVICE_NAME", "CLIENTM_DEVICE_NAME_SUCCESS", "CLIENTM_DEVICE_JOINFAMILY",
                             "CLIENTM_DEVICE_JOINFAMILY_SUCCESS" }
            << "a_b";
        QTest::newRow("family on with a-b, older router")
            << false << kDashed << false << QString() << QStringList { "加入家庭成员" }
            << QStringList { "DeviceRename.asp MAC=" + kDashed + " DeviceRename=a_b" } << "a_b" << 0 << false
            << QStringList { "CLIENTM_DEVICE_NAME", "CLIENTM_DEVICE_NAME_SUCCESS", "CLIENTM_DEVICE_JOINFAMILY",
                             "CLIENTM_DEVICE_JOINFAMILY_SUCCESS" }
            << "a_b";
        // Leaving the family on an older router needs no router request: only the member database
        // changes, with the family-out events.
        QTest::newRow("family off, older router: no request")
            << false << kTablet << true << QString() << QStringList { "加入家庭成员" } << QStringList {} << "小美的平板"
            << 512 << false << QStringList { "CLIENTM_DEVICE_OUTFAMILY", "CLIENTM_DEVICE_OUTFAMILY_SUCCESS" }
            << "小美的平板";
        QTest::newRow("the phone itself")
            << true << kPhone << false << "我的手机" << QStringList {}
            << QStringList { "MACConfig.asp MAC=" + kPhone
                             + " DownMax=0 IP=127.0.0.1 BlockUser=0 DeviceRename=我的手机" }
            << "我的手机" << 0 << false << QStringList { "CLIENTM_DEVICE_NAME", "CLIENTM_DEVICE_NAME_SUCCESS" }
            << "我的手机";
        // Blacklisting on a newer router sets BlockUser=1 in the settings write, which also
        // carries the default name as given name.
        QTest::newRow("empty DeviceRename, blacklisting only")
            << true << kTv << false << QString() << QStringList { "加入黑名单" }
            << QStringList { "MACConfig.asp MAC=" + kTv
                             + " DownMax=2048 IP=192.168.2.102 BlockUser=1 DeviceRename=Lumen-tv" }
            << "Lumen-tv" << 2048 << true
            << QStringList { "CLIENTM_DEVICE_DENY_CONFIRM", "CLIENTM_DEVICE_DENY_SUCCESS" } << "Lumen-tv";
        // An older router blacklists through macfilter.asp with the MAC alone, so the router's
        // given name stays empty while the field still shows the default name.
        QTest::newRow("older router, blacklist only")
            << false << kTv << false << QString() << QStringList { "加入黑名单" }
            << QStringList { "macfilter.asp MACADDR=" + kTv } << "" << 2048 << true
            << QStringList { "CLIENTM_DEVICE_DENY_CONFIRM", "CLIENTM_DEVICE_DENY_SUCCESS" } << "Lumen-tv";
    }
    void sends()
    {
        QFETCH(bool, newDeviceList);
        QFETCH(QString, mac);
        QFETCH(bool, family);
        QFETCH(QString, name);
        QFETCH(QStringList, taps);
        QFETCH(QStringList, requests);
        QFETCH(QString, rename);
        QFETCH(int, downMax);
        QFETCH(bool, blocked);
        QFETCH(QStringList, events);
        QFETCH(QString, nameShown);
        setNewDeviceList(newDeviceList);
        // family both sets the record's mark and marks the screen as opened from the family page.
        open(record(mac, family), family);
        edit(name, taps);
        QVERIFY(m_fixture->tapNavRightButton());
        m_fixture->settle();

        QCOMPARE(changes(m_fixture->server()), requests);
        // The state is copied once so the device pointer and the blacklist check read the same
        // snapshot.
        const EmulatedRouterState state = m_fixture->router().state();
        const Device* device = deviceIn(state, mac);
        QVERIFY(device);
        QCOMPARE(device->rename, rename);
        QCOMPARE(device->downMax, downMax);
        QCOMPARE(state.blacklist.contains(mac), blocked);
        QCOMPARE(deviceEvents(), events);
        // The mark is stored on every finish, changed or not.
        QVERIFY(SQliteManage::sharedInstance().isExistMacByMemberDB(mac));
        // A tap on the family switch flips the opened state: false plus a tap gives true, true
        // plus a tap gives false; a blacklisted device is never stored as family.
        const bool familyAfter = family != taps.contains("加入家庭成员");
        QCOMPARE(SQliteManage::sharedInstance().isFamilyByMemberDB(mac), familyAfter && !blocked);
        // nameShown is the field's text after the save, for a family join the rewritten name.
        QCOMPARE(cell(0, 0)->textField()->text(), nameShown);
        QCOMPARE(ScreenFixture::hudStatus(), QString());

        // Closed; the list hears of it a second later, not before.
        m_fixture->advance(999);
        QCOMPARE(m_fixture->stack(), QStringList({ "HomeStandIn", "ListStandIn" }));
        QCOMPARE(m_avoidSteal, 0);
        m_fixture->advance(1);
        QCOMPARE(m_avoidSteal, 1);
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("newDeviceList");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QString>("page"); // answered with reply
        QTest::addColumn<QByteArray>("reply"); // empty: the connection fails
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("events"); // sorted: the two requests of older routers race
        // The reply with Blockaddresult 2 expects the already-listed message and the one with 0
        // the plain failure; both record the deny-fail event.
        QTest::newRow("already blacklisted, older router")
            << false << QString() << QStringList { "加入黑名单" } << "/macfilter.asp"
            << QByteArray(R"({"retBlockaddresult":{"ALREADYLOGIN":1,"Blockaddresult":2}})") << "已经存在黑名单中"
            << QStringList { "CLIENTM_DEVICE_DENY_CONFIRM", "CLIENTM_DEVICE_DENY_FAIL" };
        QTest::newRow("blacklist refused, older router")
            << false << QString() << QStringList { "加入黑名单" } << "/macfilter.asp"
            << QByteArray(R"({"retBlockaddresult":{"ALREADYLOGIN":1,"Blockaddresult":0}})") << "设置失败"
            << QStringList { "CLIENTM_DEVICE_DENY_CONFIRM", "CLIENTM_DEVICE_DENY_FAIL" };
        // On an older router the rename and the add are separate requests: the add succeeds while
        // the rename is refused, so the events hold one success and one failure and the HUD names
        // the rename.
        QTest::newRow("rename refused while the add succeeds, older router")
            << false << "电视" << QStringList { "加入黑名单" } << "/DeviceRename.asp"
            << QByteArray(R"({"retDeviceRenameresult":{"ALREADYLOGIN":1,"DeviceRenameresult":0}})") << "名称修改失败"
            << QStringList { "CLIENTM_DEVICE_DENY_CONFIRM", "CLIENTM_DEVICE_DENY_SUCCESS", "CLIENTM_DEVICE_NAME",
                             "CLIENTM_DEVICE_NAME_FAIL" };
        // A dropped connection on the rename page shows the general connection error.
        QTest::newRow("rename fails, older router")
            << false << "电视" << QStringList {} << "/DeviceRename.asp" << QByteArray() << "连接路由器失败，请重试。"
            << QStringList { "CLIENTM_DEVICE_NAME", "CLIENTM_DEVICE_NAME_FAIL" };
        // A refused MACConfig.asp write shows no HUD text at all, only the name-fail event.
        QTest::newRow("device settings refused: nothing said")
            << true << "电视" << QStringList {} << "/MACConfig.asp"
            << QByteArray(R"({"retMACConfigresult":{"ALREADYLOGIN":1,"MACConfigresult":0}})") << ""
            << QStringList { "CLIENTM_DEVICE_NAME", "CLIENTM_DEVICE_NAME_FAIL" };
    }
    void refusals()
    {
        QFETCH(bool, newDeviceList);
        QFETCH(QString, name);
        QFETCH(QStringList, taps);
        QFETCH(QString, page);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(QStringList, events);
        setNewDeviceList(newDeviceList);
        // An empty reply column installs a connection-closing fault; otherwise the page answers
        // every request with the fixed body.
        if (reply.isEmpty()) {
            EmulatorServer::Fault drop;
            drop.closeConnection = true;
            m_fixture->server().setFault(page, drop);
        } else {
            m_fixture->server().setHandler(page, fixedReply(reply));
        }
        // Every row opens the television outside the family page.
        open(record(kTv));
        edit(name, taps);
        QVERIFY(m_fixture->tapNavRightButton());
        m_fixture->settle();
        QCOMPARE(ScreenFixture::hudStatus(), message);
        QStringList sent = deviceEvents();
        sent.sort();
        QCOMPARE(sent, events);
        // The screen stays with its entries, and no mark is stored.
        m_fixture->advance(2000);
        QCOMPARE(m_fixture->stack().last(), QString("EditClientDeverViewController"));
        QCOMPARE(m_avoidSteal, 0);
        // A failed save stores no member record for the device.
        QVERIFY(!SQliteManage::sharedInstance().isExistMacByMemberDB(kTv));
        if (!name.isNull())
            QCOMPARE(cell(0, 0)->textField()->text(), name);
        // The blacklist switch stays as the user left it, on only in rows that tapped it.
        QCOMPARE(cellTitled("加入黑名单")->wifiSwitch()->isOn(), taps.contains("加入黑名单"));
    }

    void poppedDuringTheCountQuery()
    {
        // The count query is held for 300 ms so the pop lands while the save is between its steps.
        m_fixture->server().setFault("/MacConfigNum.asp", delayed(300));
        open(record(kDashed));
        QTest::mouseClick(cellTitled("加入家庭成员")->wifiSwitch(), Qt::LeftButton);
        QVERIFY(m_fixture->tapNavRightButton());
        // The overlay is up as soon as the save starts, before any answer.
        QCOMPARE(loadingText(), QString("正在提交..."));
        // The overlay covers the bar: the app itself takes the screen away (going home, say).
        m_fixture->nav()->popViewControllerAnimated(true);
        // Popping the screen takes the overlay down at once.
        QCOMPARE(loadingText(), QString());
        m_screen.reset(); // the screen may go now: the run goes on without it
        m_fixture->settle();

        // The run still sends its one write after the screen is gone, with the family rename a_b.
        QCOMPARE(changes(m_fixture->server()),
                 QStringList { "MACConfig.asp MAC=" + kDashed
                               + " DownMax=0 IP=192.168.2.106 BlockUser=0 DeviceRename=a_b" });
        QCOMPARE(deviceIn(m_fixture->router().state(), kDashed)->rename, QString("a_b"));
        QVERIFY(SQliteManage::sharedInstance().isFamilyByMemberDB(kDashed));
        QCOMPARE(deviceEvents(),
                 QStringList({ "CLIENTM_DEVICE_NAME", "CLIENTM_DEVICE_NAME_SUCCESS", "CLIENTM_DEVICE_JOINFAMILY",
                               "CLIENTM_DEVICE_JOINFAMILY_SUCCESS" }));
        // The list's notification still comes a second after the finish, with no screen left.
        m_fixture->advance(1000);
        QCOMPARE(m_avoidSteal, 1);
        // Nothing shown, and no other screen moved.
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        QCOMPARE(loadingText(), QString());
        QCOMPARE(m_fixture->stack(), QStringList({ "HomeStandIn", "ListStandIn" }));
    }

    void ruleCleanup_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QList<int>>("rulesLeft");
        QTest::newRow("取消 sends nothing") << 0 << QStringList {} << QList<int> { 3, 5, 12 };
        // The router holds rules 3 and 12 for the television and 5 for the tablet; the second
        // button sends the blacklist write and then one delete listing 12 and 3, leaving only rule
        // 5.
        QTest::newRow("确定 blacklists, then deletes the device's rules, highest first")
            << 1
            << QStringList { "MACConfig.asp MAC=" + kTv
                                 + " DownMax=2048 IP=192.168.2.102 BlockUser=1 DeviceRename=Lumen-tv",
                             "accesspolicy.asp Num=12|3" }
            << QList<int> { 5 };
    }
    void ruleCleanup()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, requests);
        QFETCH(QList<int>, rulesLeft);
        // Rules are installed before open(), each as number, MAC and the emulator's further rule
        // fields.
        m_fixture->router().update([](EmulatedRouterState& s) {
            s.accessRules
                = { Rule { 3, kTv, "1111100", "2100", "2359" }, Rule { 5, kTablet, "1111111", "0000", "0700" },
                    Rule { 12, kTv, "0000011", "0800", "1200" } };
        });
        open(record(kTv));
        QTest::mouseClick(cellTitled("加入黑名单")->wifiSwitch(), Qt::LeftButton);
        QVERIFY(m_fixture->tapNavRightButton());
        // The question comes only after the rule list was read, so the alert is awaited for up to
        // ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::topAlert(), 10000);
        AlertView* alert = ScreenFixture::topAlert();
        QCOMPARE(alert->title(), QString("提示"));
        QCOMPARE(alert->message(), QString("将该设备添加到黑名单后,将会删除设备相关的家长控制规则,是否继续？"));
        QCOMPARE(alert->buttonTitleAtIndex(0), QString("取消"));
        QCOMPARE(alert->buttonTitleAtIndex(1), QString("确定"));
        // No overlay while the question is open.
        QCOMPARE(loadingText(), QString());
        // answer is the button index: 0 the first button, 1 the second.
        QVERIFY(ScreenFixture::answerAlert(answer));
        m_fixture->settle();

        QCOMPARE(changes(m_fixture->server()), requests);
        QList<int> left;
        for (const Rule& rule : m_fixture->router().state().accessRules)
            left << rule.num;
        QCOMPARE(left, rulesLeft);
        // saveRun() exposes the run's data: parentArray holds all three rules read from the
        // router, deleArray the television's rules in delete order, and it stays empty when the
        // question is declined.
        QVERIFY(m_screen->saveRun());
        QCOMPARE(m_screen->saveRun()->parentArray().size(), 3);
        QList<QString> deleted;
        for (const ParentLockListModel& rule : m_screen->saveRun()->deleArray())
            deleted << rule.Num.text();
        QCOMPARE(deleted, answer == 1 ? QList<QString>({ "12", "3" }) : QList<QString>());
        // The count query runs only after the second button; declining ends the save before it.
        QCOMPARE(m_fixture->server().requestsFor("/MacConfigNum.asp").size(), answer == 1 ? 1 : 0);
        m_fixture->advance(1000);
        // m_avoidSteal is compared with the answer index itself: 0 notifications after the first
        // button, 1 after the second.
        QCOMPARE(m_avoidSteal, answer);
    }

    // Blacklisting a device with rules, "确定" answered: the rules go only once the router has taken the
    // blacklist; a stop or a refusal on the way leaves them all, and a refused blacklist says so.
    void blacklistWithRules_data()
    {
        QTest::addColumn<bool>("newDeviceList");
        QTest::addColumn<QString>("page"); // answered with reply; "" none
        QTest::addColumn<QByteArray>("reply"); // empty: the connection drops
        QTest::addColumn<int>("blockedAlready");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<bool>("blocked");
        const QString set = "MACConfig.asp MAC=" + kTv
            + " DownMax=2048 IP=192.168.2.102 BlockUser=1 "
              "DeviceRename=Lumen-tv";
        const QString add = "macfilter.asp MACADDR=" + kTv;
        const QString del = "accesspolicy.asp Num=12|3";
        // A taken blacklist is followed by the rule delete on both router kinds; an older router
        // adds through macfilter.asp instead of the settings write.
        QTest::newRow("taken") << true << "" << QByteArray() << 0 << "" << QStringList { set, del } << true;
        QTest::newRow("taken, older router")
            << false << "" << QByteArray() << 0 << "" << QStringList { add, del } << true;
        // The question is still asked and answered, then ten MACs already blacklisted stop the
        // save before any write.
        QTest::newRow("ten blocked already")
            << true << "" << QByteArray() << 10 << "最多可为10个禁用设备" << QStringList {} << false;
        QTest::newRow("refused") << true << "/MACConfig.asp"
                                 << QByteArray(R"({"retMACConfigresult":{"ALREADYLOGIN":1,"MACConfigresult":0}})") << 0
                                 << "设置失败" << QStringList { set } << false;
        // A page with an empty reply has its connection dropped, giving the connection error after
        // the write was sent.
        QTest::newRow("not answered") << true << "/MACConfig.asp" << QByteArray() << 0 << "连接路由器失败，请重试。"
                                      << QStringList { set } << false;
        QTest::newRow("refused, older router")
            << false << "/macfilter.asp" << QByteArray(R"({"retBlockaddresult":{"ALREADYLOGIN":1,"Blockaddresult":0}})")
            << 0 << "设置失败" << QStringList { add } << false;
        QTest::newRow("already blocked, older router")
            << false << "/macfilter.asp" << QByteArray(R"({"retBlockaddresult":{"ALREADYLOGIN":1,"Blockaddresult":2}})")
            << 0 << "已经存在黑名单中" << QStringList { add } << false;
    }
    void blacklistWithRules()
    {
        QFETCH(bool, newDeviceList);
        QFETCH(QString, page);
        QFETCH(QByteArray, reply);
        QFETCH(int, blockedAlready);
        QFETCH(QString, message);
        QFETCH(QStringList, requests);
        QFETCH(bool, blocked);
        setNewDeviceList(newDeviceList);
        const QList<Rule> rules { Rule { 3, kTv, "1111100", "2100", "2359" },
                                  Rule { 5, kTablet, "1111111", "0000", "0700" },
                                  Rule { 12, kTv, "0000011", "0800", "1200" } };
        m_fixture->router().update([&](EmulatedRouterState& s) {
            s.accessRules = rules;
            // Filler MACs are zero-padded to two digits, so i = 3 gives "0A:1B:2C:3D:5F:03".
            for (int i = 0; i < blockedAlready; ++i)
                s.blacklist << QString("0A:1B:2C:3D:5F:%1").arg(i, 2, 10, QLatin1Char('0'));
        });
        // An empty page leaves every page on the router's own handler.
        if (!page.isEmpty()) {
            if (reply.isEmpty()) {
                EmulatorServer::Fault drop;
                drop.closeConnection = true;
                m_fixture->server().setFault(page, drop);
            } else {
                m_fixture->server().setHandler(page, fixedReply(reply));
            }
        }
        // The rule list is read first; the save shows that it runs while the router takes its time.
        HeldReply ruleRead;
        // Both arguments of firstOf are the router's own handler, so whatever the HeldReply passes
        // on is answered as the router would.
        const EmulatorServer::Handler real = m_fixture->router().handler();
        m_fixture->server().setHandler("/accesspolicy.asp", ruleRead.firstOf(real, real));
        open(record(kTv));
        QTest::mouseClick(cellTitled("加入黑名单")->wifiSwitch(), Qt::LeftButton);
        QVERIFY(m_fixture->tapNavRightButton());
        // While the rule read is held the overlay is already up, so the read happens inside the
        // save.
        QTRY_VERIFY_WITH_TIMEOUT(ruleRead.holding(), 10000);
        QCOMPARE(loadingText(), QString("正在提交..."));
        ruleRead.release();
        QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::topAlert(), 10000);
        QVERIFY(ScreenFixture::answerAlert(1));
        m_fixture->settle();

        QCOMPARE(changes(m_fixture->server()), requests);
        const EmulatedRouterState state = m_fixture->router().state();
        QCOMPARE(state.blacklist.contains(kTv), blocked);
        QList<int> left;
        for (const Rule& rule : state.accessRules)
            left << rule.num;
        // The rules go only when the blacklist was taken; otherwise all three remain.
        QCOMPARE(left, blocked ? QList<int>({ 5 }) : QList<int>({ 3, 5, 12 }));
        QCOMPARE(ScreenFixture::hudStatus(), message);
        QCOMPARE(loadingText(), QString());
        m_fixture->advance(1000);
        // A taken blacklist closes the screen and notifies the list once; any failure keeps the
        // screen and posts nothing.
        QCOMPARE(m_fixture->stack().last(), QString(blocked ? "ListStandIn" : "EditClientDeverViewController"));
        QCOMPARE(m_avoidSteal, blocked ? 1 : 0);
    }

    // The screen finishes its save with the overlay up until the rule delete has answered too.
    void theRuleDeleteIsWaitedFor()
    {
        m_fixture->router().update([](EmulatedRouterState& s) {
            s.accessRules = { Rule { 3, kTv, "1111100", "2100", "2359" } };
        });
        open(record(kTv));
        QTest::mouseClick(cellTitled("加入黑名单")->wifiSwitch(), Qt::LeftButton);
        QVERIFY(m_fixture->tapNavRightButton());
        QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::topAlert(), 10000);
        // The rule list has answered: the next request of the page is the delete.
        HeldReply held;
        const EmulatorServer::Handler real = m_fixture->router().handler();
        // Installed only now, the HeldReply holds the delete, not the rule read that has already
        // answered.
        m_fixture->server().setHandler("/accesspolicy.asp", held.firstOf(real, real));
        QVERIFY(ScreenFixture::answerAlert(1));
        QTRY_VERIFY_WITH_TIMEOUT(held.holding(), 10000);
        // While the delete is held the blacklist is already on the router, yet the overlay stays
        // and the screen is still on top.
        QVERIFY(m_fixture->router().state().blacklist.contains(kTv));
        QCOMPARE(loadingText(), QString("正在提交..."));
        QCOMPARE(m_fixture->stack().last(), QString("EditClientDeverViewController"));
        QVERIFY(m_screen->saveRun()->isRunning());
        held.release();
        m_fixture->settle();
        // Once released, the delete removes the single rule, the run ends and the overlay is gone.
        QVERIFY(m_fixture->router().state().accessRules.isEmpty());
        QCOMPARE(loadingText(), QString());
        QVERIFY(!m_screen->saveRun()->isRunning());
        m_fixture->advance(1000);
        QCOMPARE(m_fixture->stack(), QStringList({ "HomeStandIn", "ListStandIn" }));
    }

    // On an older router the rename and the blacklist add run side by side: the first answer, even a
    // refusal said at once, leaves the overlay up until the other has answered too.
    void theOverlayStaysUntilBothRequestsAnswered()
    {
        // An older router, so rename and add are two separate requests.
        setNewDeviceList(false);
        m_fixture->server().setHandler(
            "/DeviceRename.asp",
            fixedReply(QByteArray(R"({"retDeviceRenameresult":{"ALREADYLOGIN":1,"DeviceRenameresult":0}})")));
        HeldReply add;
        const EmulatorServer::Handler real = m_fixture->router().handler();
        m_fixture->server().setHandler("/macfilter.asp", add.firstOf(real, real));
        open(record(kTv));
        edit("电视", { "加入黑名单" });
        QVERIFY(m_fixture->tapNavRightButton());
        QTRY_VERIFY_WITH_TIMEOUT(add.holding(), 10000);
        // The rename refusal is shown while the add is still held, yet the overlay and the run
        // stay.
        QTRY_COMPARE_WITH_TIMEOUT(ScreenFixture::hudStatus(), QString("名称修改失败"), 10000);
        QCOMPARE(loadingText(), QString("正在提交..."));
        QVERIFY(m_screen->saveRun()->isRunning());

        add.release();
        m_fixture->settle();
        QVERIFY(!m_screen->saveRun()->isRunning());
        QCOMPARE(loadingText(), QString());
        // The add still lands after release, but the failed rename keeps the screen open.
        QVERIFY(m_fixture->router().state().blacklist.contains(kTv));
        m_fixture->advance(1000);
        QCOMPARE(m_fixture->stack().last(), QString("EditClientDeverViewController"));
    }

    // Taken off its stack while the rule question is open (the app going home, say), the screen takes
    // its question along: nothing is blacklisted and no rule goes.
    void theQuestionLeavesWithTheScreen()
    {
        m_fixture->router().update([](EmulatedRouterState& s) {
            s.accessRules = { Rule { 3, kTv, "1111100", "2100", "2359" } };
        });
        open(record(kTv));
        QTest::mouseClick(cellTitled("加入黑名单")->wifiSwitch(), Qt::LeftButton);
        QVERIFY(m_fixture->tapNavRightButton());
        QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::topAlert(), 10000);
        // popViewControllerAnimated(false) pops at once, with the question still open.
        m_fixture->nav()->popViewControllerAnimated(false);
        QVERIFY(!ScreenFixture::topAlert());
        QVERIFY(!m_screen->saveRun()->isRunning());
        m_fixture->settle();
        QVERIFY(changes(m_fixture->server()).isEmpty());
        // Neither the count query nor any write is sent, and the rule stays on the router.
        QCOMPARE(m_fixture->server().requestsFor("/MacConfigNum.asp").size(), 0);
        QCOMPARE(m_fixture->router().state().accessRules.size(), 1);
    }

    // Every way a save ends gives the screen back: the next "保存" sends again, also after an end that
    // says nothing.
    void aSaveThatEndsTakesTheNextTap_data()
    {
        QTest::addColumn<bool>("newDeviceList");
        QTest::addColumn<QString>("name"); // typed; null: left
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QString>("page"); // answered with reply
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("question"); // the rule question answered so; -1: none asked
        QTest::addColumn<QString>("sent"); // the page each save reaches last
        // A rule-list reply without its expected key ends the save with no question; -1 means no
        // alert is awaited.
        QTest::newRow("a rule list without its list")
            << true << QString() << QStringList { "加入黑名单" } << "/accesspolicy.asp" << QByteArray(R"({"other":{}})")
            << -1 << "/accesspolicy.asp";
        QTest::newRow("the rule question answered 取消")
            << true << QString() << QStringList { "加入黑名单" } << "" << QByteArray() << 0 << "/accesspolicy.asp";
        QTest::newRow("a refused rename")
            << true << "电视" << QStringList {} << "/MACConfig.asp"
            << QByteArray(R"({"retMACConfigresult":{"ALREADYLOGIN":1,"MACConfigresult":0}})") << -1 << "/MACConfig.asp";
        // On an older router a speed change alone ends at the count query, the page counted for
        // it.
        QTest::newRow("a speed alone, older router")
            << false << QString() << QStringList { "speed=100" } << "" << QByteArray() << -1 << "/MacConfigNum.asp";
    }
    void aSaveThatEndsTakesTheNextTap()
    {
        QFETCH(bool, newDeviceList);
        QFETCH(QString, name);
        QFETCH(QStringList, taps);
        QFETCH(QString, page);
        QFETCH(QByteArray, reply);
        QFETCH(int, question);
        QFETCH(QString, sent);
        setNewDeviceList(newDeviceList);
        // Only rows that expect the question give the television a rule to ask about.
        if (question >= 0)
            m_fixture->router().update([](EmulatedRouterState& s) {
                s.accessRules = { Rule { 3, kTv, "1111100", "2100", "2359" } };
            });
        if (!page.isEmpty())
            m_fixture->server().setHandler(page, fixedReply(reply));
        open(record(kTv));
        edit(name, taps);
        // Two saves in a row: after each, the page in sent has been reached that many times, the
        // run has ended and the overlay is down, so the second tap starts a new save.
        for (int save = 1; save <= 2; ++save) {
            QVERIFY(m_fixture->tapNavRightButton());
            if (question >= 0) {
                QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::topAlert(), 10000);
                QVERIFY(ScreenFixture::answerAlert(question));
            }
            m_fixture->settle();
            QCOMPARE(m_fixture->server().requestsFor(sent).size(), save);
            QVERIFY(!m_screen->saveRun()->isRunning());
            QCOMPARE(loadingText(), QString());
        }
        QCOMPARE(m_fixture->stack().last(), QString("EditClientDeverViewController"));
        // No row leaves the television blacklisted.
        QVERIFY(m_fixture->router().state().blacklist.isEmpty());
    }

    // A default name holding a space (a maker's name before the host name) is the device's own: it never
    // stops a save. Only a typed name is checked.
    void defaultNameWithASpace_data()
    {
        QTest::addColumn<bool>("newDeviceList");
        QTest::addColumn<QString>("name"); // typed; null: left
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("requests");
        // The console's default name is maker and host name joined with "-", the space of the
        // maker's name kept.
        const QString given = "Orbit Entertainment-Play-7F3A-living-room";
        const QString set = "MACConfig.asp MAC=" + kConsole + " DownMax=0 IP=192.168.2.108 ";
        QTest::newRow("blacklisted, name untouched") << true << QString() << QStringList { "加入黑名单" } << ""
                                                     << QStringList { set + "BlockUser=1 DeviceRename=" + given };
        QTest::newRow("a limit, name untouched") << true << QString() << QStringList { "带宽控制", "speed=300" } << ""
                                                 << QStringList { "MACConfig.asp MAC=" + kConsole
                                                                  + " DownMax=300 IP=192.168.2.108 BlockUser=0 "
                                                                    "DeviceRename="
                                                                  + given };
        // For a family join every "-" of the default name becomes "_", while the space stays.
        QTest::newRow("family, name untouched: sent with _ for -")
            << true << QString() << QStringList { "加入家庭成员" } << ""
            << QStringList { set + "BlockUser=0 DeviceRename=Orbit Entertainment_Play_7F3A_living_room" };
        QTest::newRow("blacklisted, name untouched, older router")
            << false << QString() << QStringList { "加入黑名单" } << ""
            << QStringList { "macfilter.asp MACADDR=" + kConsole };
        // With nothing changed the save stops with the unchanged message, even though the default
        // name has a space.
        QTest::newRow("nothing else changed")
            << true << QString() << QStringList {} << "设备信息未修改" << QStringList {};
        // A typed name with a space is refused with the illegal-character message before any
        // request.
        QTest::newRow("a typed name with a space")
            << true << "my console" << QStringList {} << "设备名称中含有非法字符" << QStringList {};
        // Typing the default name back, space included, is not refused and goes out with the
        // blacklist write.
        QTest::newRow("the same name typed again") << true << given << QStringList { "加入黑名单" } << ""
                                                   << QStringList { set + "BlockUser=1 DeviceRename=" + given };
    }
    void defaultNameWithASpace()
    {
        QFETCH(bool, newDeviceList);
        QFETCH(QString, name);
        QFETCH(QStringList, taps);
        QFETCH(QString, message);
        QFETCH(QStringList, requests);
        setNewDeviceList(newDeviceList);
        open(record(kConsole));
        TextField* field = cell(0, 0)->textField();
        // The field starts with the start of its name.
        QCOMPARE(field->text(), QString("Orbit Entertainment-Play-7F3A-living-room"));
        QCOMPARE(field->cursorPosition(), 0);
        if (QByteArray(QTest::currentDataTag()) == "nothing else changed")
            QVERIFY(m_fixture->saveScreen("EditClientDever", "defaultName").endsWith(".png"));
        edit(name, taps);
        QVERIFY(m_fixture->tapNavRightButton());
        m_fixture->settle();
        QCOMPARE(changes(m_fixture->server()), requests);
        QCOMPARE(ScreenFixture::hudStatus(), message);
        m_fixture->advance(1000);
        // The screen closes only when a request went out.
        QCOMPARE(m_fixture->stack().last(),
                 QString(requests.isEmpty() ? "EditClientDeverViewController" : "ListStandIn"));
    }

    // A family save the router refused leaves "_" for "-" in the field, the screen's doing, not the
    // user's: the retry goes out unchecked.
    void aRetryAfterTheNameWasRewritten()
    {
        // The first family save is refused, leaving the screen's rewritten name in the field.
        m_fixture->server().setHandler("/MACConfig.asp",
                                       fixedReply(R"({"retMACConfigresult":{"ALREADYLOGIN":1,"MACConfigresult":0}})"));
        open(record(kConsole));
        QTest::mouseClick(cellTitled("加入家庭成员")->wifiSwitch(), Qt::LeftButton);
        QVERIFY(m_fixture->tapNavRightButton());
        m_fixture->settle();
        QCOMPARE(cell(0, 0)->textField()->text(), QString("Orbit Entertainment_Play_7F3A_living_room"));
        QCOMPARE(cell(0, 0)->textField()->cursorPosition(), 0);
        // The router's own handler is put back for the retry, which passes although the field now
        // holds a space.
        m_fixture->server().setHandler("/MACConfig.asp", m_fixture->router().handler());
        QVERIFY(m_fixture->tapNavRightButton());
        m_fixture->settle();
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        QCOMPARE(deviceIn(m_fixture->router().state(), kConsole)->rename,
                 QString("Orbit Entertainment_Play_7F3A_living_room"));
        QVERIFY(SQliteManage::sharedInstance().isFamilyByMemberDB(kConsole));
    }

    void limits_data()
    {
        QTest::addColumn<int>("blocked");
        QTest::addColumn<int>("named");
        QTest::addColumn<QString>("message");
        // With ten blacklisted even a rename alone is refused with the ten-device message; each
        // row pairs a count with the HUD text the test expects.
        QTest::newRow("10 blocked, a rename alone") << 10 << 1 << "最多可为10个禁用设备";
        QTest::newRow("11 blocked") << 11 << 1 << "";
        // named counts the already-named tablet, so 15 adds fourteen devices with given name "n"
        // to reach fifteen.
        QTest::newRow("15 named") << 0 << 15 << "最多可为15个设备设置信息";
        QTest::newRow("16 named") << 0 << 16 << "";
    }
    void limits()
    {
        QFETCH(int, blocked);
        QFETCH(int, named);
        QFETCH(QString, message);
        m_fixture->router().update([blocked, named](EmulatedRouterState& s) {
            for (int i = 0; i < blocked; ++i)
                s.blacklist << QString("0A:1B:2C:3D:5F:%1").arg(i, 2, 10, QLatin1Char('0'));
            // The tablet is named already.
            for (int i = 1; i < named; ++i)
                s.devices << Device {
                    QString("0A:1B:2C:3D:6F:%1").arg(i, 2, 10, QLatin1Char('0')), "", "h", "", "n", 0, 0
                };
        });
        open(record(kTv));
        typeInto(cell(0, 0)->textField(), "电视");
        QVERIFY(m_fixture->tapNavRightButton());
        m_fixture->settle();
        QCOMPARE(ScreenFixture::hudStatus(), message);
        // A refused save sends nothing; one that passes sends exactly one write.
        QCOMPARE(changes(m_fixture->server()).size(), message.isEmpty() ? 1 : 0);
    }

    void oneSaveAtATime()
    {
        // The rule read is held 300 ms so the second tap lands while the first save is still
        // running.
        m_fixture->server().setFault("/accesspolicy.asp", delayed(300));
        open(record(kTv));
        QTest::mouseClick(cellTitled("加入黑名单")->wifiSwitch(), Qt::LeftButton);
        QVERIFY(m_fixture->tapNavRightButton());
        QVERIFY(m_fixture->tapNavRightButton());
        m_fixture->settle();
        m_fixture->advance(1000);
        // The second tap started nothing: one rule read, one settings write, one notification, and
        // the screen gone.
        QCOMPARE(m_fixture->server().requestsFor("/accesspolicy.asp").size(), 1);
        QCOMPARE(m_fixture->server().requestsFor("/MACConfig.asp").size(), 1);
        QCOMPARE(m_avoidSteal, 1);
        QCOMPARE(m_fixture->stack(), QStringList({ "HomeStandIn", "ListStandIn" }));
    }

    void retryFinishesOnce()
    {
        // An older router, so the rename and the blacklist add are separate requests.
        setNewDeviceList(false);
        // The first save: the rename goes through, the blacklist add is refused.
        m_fixture->server().setHandler("/macfilter.asp",
                                       fixedReply(R"({"retBlockaddresult":{"ALREADYLOGIN":1,"Blockaddresult":0}})"));
        open(record(kTv));
        typeInto(cell(0, 0)->textField(), "电视");
        QTest::mouseClick(cellTitled("加入黑名单")->wifiSwitch(), Qt::LeftButton);
        QVERIFY(m_fixture->tapNavRightButton());
        m_fixture->settle();
        QCOMPARE(ScreenFixture::hudStatus(), QString("设置失败"));
        // The rename reached the router in the failed first save.
        QCOMPARE(deviceIn(m_fixture->router().state(), kTv)->rename, QString("电视"));

        // The retry: the add answers at once and the rename late.
        m_fixture->server().setHandler("/macfilter.asp", m_fixture->router().handler());
        // The rename is held a second on the retry so the add answers first.
        m_fixture->server().setFault("/DeviceRename.asp", delayed(1000));
        QVERIFY(m_fixture->tapNavRightButton());
        // The blacklist lands first, but the screen waits for the rename before closing.
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->router().state().blacklist, QStringList { kTv }, 10000);
        QCOMPARE(m_fixture->stack().last(), QString("EditClientDeverViewController"));
        m_fixture->settle();
        m_fixture->advance(1000);
        QCOMPARE(m_avoidSteal, 1);
        QCOMPARE(m_fixture->stack(), QStringList({ "HomeStandIn", "ListStandIn" }));
        // The retry sends the rename again, so its page is reached twice, and the finish still
        // posts a single notification.
        QCOMPARE(m_fixture->server().requestsFor("/DeviceRename.asp").size(), 2);
    }

    void keyboard()
    {
        open(record(kTablet));
        const int H = Window::screenSize().height();
        TableView* table = m_screen->tableView();
        // Before any field is focused the stored keyboard height is half the screen and the table
        // fills the screen.
        QCOMPARE(m_screen->keyboardHeight(), H / 2);
        QCOMPARE(table->height(), H);

        TextField* speed = cellTitled("下载速度")->textField();
        QTest::mouseClick(speed, Qt::LeftButton);
        QVERIFY(speed->isFirstResponder());
        QCOMPARE(m_screen->keyboardHeight(), Keyboard::Height);
        // The table shrinks only once ShrinkMs has passed; it is then 216 shorter than the screen
        // and scrolled to SpeedOffset.
        m_fixture->advance(EditClientDeverViewController::ShrinkMs);
        QCOMPARE(table->height(), H - 216);
        QCOMPARE(table->contentOffset().y(), EditClientDeverViewController::SpeedOffset);

        // A tap on a label ends editing and gives the table its height back.
        QTest::mouseClick(cell(1, 0)->title(), Qt::LeftButton);
        // Ending the edit restores the height at once, while the offset returns to 0 only after
        // the scroll animation.
        QVERIFY(!speed->isFirstResponder());
        QCOMPARE(table->height(), H);
        m_fixture->advance(TableView::ScrollAnimationMs);
        QCOMPARE(table->contentOffset().y(), 0);

        // The name field scrolls less.
        QTest::mouseClick(cell(0, 0)->textField(), Qt::LeftButton);
        m_fixture->advance(EditClientDeverViewController::ShrinkMs);
        QCOMPARE(table->height(), H - 216);
        // The name field scrolls to NameOffset instead.
        QCOMPARE(table->contentOffset().y(), EditClientDeverViewController::NameOffset);
    }

private:
    // Writes the setting that picks the newer-router paths; tests call it before open().
    void setNewDeviceList(bool on) { Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, on); }

    void open(const ClientListModel& model, bool homeSelect = false)
    {
        m_list = std::make_shared<ListStandIn>();
        m_fixture->show(m_list);
        m_screen = EditClientDeverViewController::initWithClientListModel(model);
        // homeSelect marks the screen as opened from the family page.
        m_screen->setIsHomeSelect(homeSelect);
        m_fixture->show(m_screen);
        // The log is cleared after showing, so requests made while opening never appear in
        // changes() or requestsFor().
        m_fixture->server().clearLog();
    }

    EditClientDeverTableViewCell* cell(int section, int row) const
    {
        // qobject_cast gives nullptr when the row's cell is not an EditClientDeverTableViewCell.
        return qobject_cast<EditClientDeverTableViewCell*>(
            m_screen->tableView()->cellForRowAtIndexPath({ section, row }));
    }
    EditClientDeverTableViewCell* cellTitled(const QString& title) const
    {
        // Searches section 0 only and returns the first match or nullptr; callers dereference the
        // result, so the title must be shown.
        for (int row = 0; row < m_screen->tableView()->numberOfRowsInSection(0); ++row) {
            if (EditClientDeverTableViewCell* c = cell(0, row); c && c->title()->text() == title)
                return c;
        }
        return nullptr;
    }
    Switch* bandwidthSwitch() const
    {
        // Found by object name inside the bandwidth row's content view.
        return cellTitled(EditClientDeverViewController::BandwidthTitle)
            ->contentView()
            ->findChild<Switch*>("bandwidthSwitch");
    }

    // Types text into field as the user would, after clearing it; Chinese comes as an input-method commit.
    void typeInto(TextField* field, const QString& text)
    {
        // The click gives the field focus, checked before typing; Ctrl+A then Backspace clears it.
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->isFirstResponder());
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        // Any character at 128 or above sends the whole text as one commit, since key clicks can
        // type only ASCII here.
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii)
            QTest::keyClicks(field, text);
        else
            commit(field, text);
    }
    static void commit(TextField* field, const QString& text)
    {
        // A QInputMethodEvent carrying only a commit string, sent straight to the field.
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(field, &event);
    }

    // The name, the switches and the speed of one save.
    void edit(const QString& name, const QStringList& taps)
    {
        if (!name.isNull())
            typeInto(cell(0, 0)->textField(), name);
        for (const QString& tap : taps) {
            // "speed=" is six characters, so mid(6) of "speed=100" types "100" into the speed row.
            if (tap.startsWith("speed="))
                typeInto(cellTitled("下载速度")->textField(), tap.mid(6));
            else if (tap == EditClientDeverViewController::BandwidthTitle)
                QTest::mouseClick(bandwidthSwitch(), Qt::LeftButton);
            else
                QTest::mouseClick(cellTitled(tap)->wifiSwitch(), Qt::LeftButton);
        }
    }

    bool tapNavLeft()
    {
        auto* button = m_fixture->nav()->navigationBar()->findChild<QAbstractButton*>("navLeftButton");
        // Returns false when the button is absent or hidden, so the caller's QVERIFY fails.
        if (!button || !button->isVisible())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        // processEvents lets the click's handling run before the caller checks.
        QCoreApplication::processEvents();
        return true;
    }

    // The loading overlay's text on the navigation controller's view; "" without one.
    QString loadingText() const
    {
        QWidget* host = m_fixture->nav()->view();
        // The overlay is found by the tag LoadingManager gives the navigation view.
        auto* overlay = qobject_cast<LoadingProgress*>(ViewTag::viewWithTag(host, LoadingManager::overlayTag(host)));
        // A hidden overlay counts as none.
        return overlay && overlay->isVisible() ? overlay->status()->text() : QString();
    }

    std::unique_ptr<ScreenFixture> m_fixture;
    std::shared_ptr<ListStandIn> m_list;
    std::shared_ptr<EditClientDeverViewController> m_screen;
    // Only its address matters: it keys the observer registration removed in cleanup().
    QObject m_observer;
    // Counts AvoidSteal notifications since init(); cleanup() sets it back to 0.
    int m_avoidSteal = 0;
};

// QTEST_MAIN builds the application and runs every private slot; the .moc include compiles the
// meta-object code for the two Q_OBJECT classes in this file.
QTEST_MAIN(TestEditClientDever)
#include "tst_edit_client_dever.moc"
