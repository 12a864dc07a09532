/*
 * Exercises RouterBackupManage's backup and restore through NetWorkManage's request path against
 * an EmulatedRouter, with SQLite router-info and backup stores and a SecretStore key. A backup
 * needs the home check, which hands the probe and sign-in records to the backup manager, and a
 * sign-in; it then reads networktype.asp and stores account, WAN and Wi-Fi archives keyed by MAC.
 * A restore reads that row and writes routeradminsetup.asp, then QuickStart.asp or
 * networktype.asp, each write preceded by an alreadylogin.asp identification. The run helper
 * starts an operation before setting the delegate, as callers do; tests then compare the
 * callbacks, the request log, the router's state and the stored rows.
 */
#include "CannedReplies.h"
#include "HeldReply.h"
#include "RelayRouter.h"
#include "RequestOutcome.h"
#include "TestEnvironment.h"
#include "emulator/EmulatedCloud.h"
#include "emulator/EmulatedRouter.h"
#include "platform/Clock.h"
#include "platform/SecretBox.h"
#include "platform/SecretStore.h"
#include "service/loaders/RemoteRouterManage.h"
#include "service/loaders/RouterBackupManage.h"
#include "service/loaders/RouterInfoManage.h"
#include "service/loaders/RouterWirelessManage.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// A MAC unlike the demo router's, used for rows and sign-in records that must never match the
// router under test.
const QString kOtherMac = QStringLiteral("0A:00:00:00:00:BB");
// Differs from the factory "admin", so a restore visibly puts it back in the admin step and in the
// stored row.
const QString kOwnPassword = QStringLiteral("Own-Admin-9");

// Passwords travel as the Base64 of their UTF-8 bytes; tests build expected request values with
// this, as in the OldRouterAdminPassword check.
QString base64(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// The callbacks in the order they came.
class Recorder final : public QObject, public RouterBackupManageDelegate
{
public:
    QStringList calls;
    void backupDataBySuccess() override { calls << QStringLiteral("backup ok"); }
    void backupDataByFail() override { calls << QStringLiteral("backup fail"); }
    void recoveyDataBySuccess() override { calls << QStringLiteral("restore ok"); }
    void recoveyDataByFail() override { calls << QStringLiteral("restore fail"); }
};

// Counts either end of the wireless check, success or failure alike, so checkRouter waits for
// whichever comes.
class WirelessRecorder final : public QObject, public RouterWirelessDelegate
{
public:
    int calls = 0;
    void checkWifiBySuccess() override { ++calls; }
    void checkWifiByFailure() override { ++calls; }
};

// The backup store's archives are compact JSON bytes here, so seeded rows and compared columns use
// this same form.
QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The keys of a request as it arrived, "action" left out.
QStringList keysOf(const EmulatorServer::Request& request)
{
    QStringList keys;
    // pairs() keeps arrival order, so comparing these lists also checks the order of the query
    // keys.
    for (const auto& [key, value] : request.pairs()) {
        if (key != QLatin1String("action"))
            keys << key;
    }
    return keys;
}

QStringList pathsOf(const QList<EmulatorServer::Request>& log)
{
    QStringList paths;
    for (const EmulatorServer::Request& request : log)
        paths << request.path;
    return paths;
}

// The pages that read or change the router's settings: the log without the identifications that go
// before each write of a restore.
QList<EmulatorServer::Request> settingsPages(const QList<EmulatorServer::Request>& log)
{
    QList<EmulatorServer::Request> pages;
    for (const EmulatorServer::Request& request : log) {
        if (request.path != QLatin1String("/alreadylogin.asp"))
            pages << request;
    }
    return pages;
}

// WAN setups for roundTrip. Other still configures STATIC on the router but then overwrites the
// saved archive with a type the restore does not write.
enum class Wan { Dhcp, Pppoe, Static, StaticTwoDns, Other };

} // namespace

// Registers Wan with the meta-type system, which QTest needs for a data column of that type.
Q_DECLARE_METATYPE(Wan)

// Settings backup and restore through the real request path against the emulated router, with an
// in-memory keychain and a temporary store.
class TestRouterBackup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        // The demo router with an admin password of its own, and factory settings that differ from
        // its present ones, so that a reset visibly takes them away.
        EmulatedRouterState state = EmulatedRouter::demoState();
        // An admin password of its own and a factory one of "admin", so the reset and the restore
        // each change it visibly.
        state.adminPassword = kOwnPassword;
        state.factoryAdminPassword = QStringLiteral("admin");
        state.factory = EmulatedRouterState::Factory {
            { true, QStringLiteral("Factory-24"), QStringLiteral("factory2424"), 0 },
            { true, QStringLiteral("Factory-5G"), QStringLiteral("factory5555"), 0 },
            EmulatedRouterState::Wan {},
        };
        m_router = std::make_unique<EmulatedRouter>(state);
        m_router->install(m_env->emulator());
        // Both tables are created in every test, because the environment, and with it the store,
        // is new for each data row.
        SQliteManage::sharedInstance().createRouterBackupDataDB();
        SQliteManage::sharedInstance().createRouterInfoDB();
        // The demo router's MAC, the key under which backups and sign-in rows are stored
        // throughout.
        m_mac = state.mac;
    }
    void cleanup()
    {
        m_env.reset();
        m_router.reset();
    }

    // Backup, factory reset, sign-in with the factory password, restore: the router ends as it was
    // wherever the restore's keys reach.
    void roundTrip_data()
    {
        QTest::addColumn<Wan>("wan");
        QTest::addColumn<bool>("password5g"); // the 5 GHz network has a password
        const QList<std::pair<const char*, Wan>> wans { { "DHCP", Wan::Dhcp },
                                                        { "PPPOE", Wan::Pppoe },
                                                        { "STATIC, one DNS", Wan::Static },
                                                        { "STATIC, two DNS", Wan::StaticTwoDns } };
        for (const auto& [name, wan] : wans) {
            QTest::addRow("%s, 5 GHz password", name) << wan << true;
            QTest::addRow("%s, open 5 GHz", name) << wan << false;
        }
        QTest::addRow("saved type OTHER") << Wan::Other << true;
    }
    void roundTrip()
    {
        QFETCH(Wan, wan);
        QFETCH(bool, password5g);
        // A fixed clock makes the admin step's time predictable: 1'770'000'123'456 ms is expected
        // as the string "1770000123456" and as the router's adminPasswordTime.
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'770'000'123'456);
        Clock::setNowFunction([now] { return now; });
        m_router->update([&](EmulatedRouterState& s) {
            // The SSID holds "&" and the password "=" and a space, so the test shows these survive
            // query encoding and reach the router decoded.
            s.wifi24 = { true, QStringLiteral("Home & Co"), QStringLiteral("pass=24 word"), 6 };
            // An empty 5 GHz password in a row sends the restore down the networktype.asp path
            // without the Wi-Fi settings.
            s.wifi5 = { false, QStringLiteral("Home-5"), password5g ? QStringLiteral("five5five") : QString(), 149 };
            switch (wan) {
            case Wan::Dhcp:
                s.wan.type = QStringLiteral("DHCP");
                break;
            case Wan::Pppoe:
                s.wan.type = QStringLiteral("PPPOE");
                s.wan.pppoeUsername = QStringLiteral("user@isp");
                s.wan.pppoePassword = QStringLiteral("dial&9");
                s.wan.specialPppoe = 1;
                break;
            case Wan::Static:
            case Wan::StaticTwoDns:
            case Wan::Other:
                s.wan.type = QStringLiteral("STATIC");
                s.wan.ip = QStringLiteral("203.0.113.20");
                s.wan.subnetMask = QStringLiteral("255.255.255.0");
                s.wan.gateway = QStringLiteral("203.0.113.1");
                s.wan.dns1 = QStringLiteral("198.51.100.1");
                // With one DNS the second stays empty, and that row expects no WanDns2 key in the
                // restore.
                s.wan.dns2 = wan == Wan::StaticTwoDns ? QStringLiteral("198.51.100.2") : QString();
                break;
            }
        });
        // A snapshot of the configured router, against which the restored state is compared.
        const EmulatedRouterState before = m_router->state();

        checkRouter();
        QVERIFY(signIn(kOwnPassword));
        QCOMPARE(backup(), QStringList { "backup ok" });
        if (wan == Wan::Other)
            replaceSavedNetwork(QJsonObject { { "NetworkType", "OTHER" }, { "WanIp", "203.0.113.20" } });

        // The factory reset: afterwards the admin password is "admin" and the 2.4 GHz network is
        // the factory one, as checked next.
        QVERIFY(send(&NetWorkManage::RouterRestore, std::nullopt));
        // As the admin login keeps it after the reset: the factory password, under the router's nickname.
        QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(m_mac, QString("Study"), "admin", "admin"));
        QCOMPARE(m_router->state().adminPassword, QStringLiteral("admin"));
        QVERIFY(m_router->state().wifi24 != before.wifi24);
        // Signing in again must use the factory password, since the reset took the router's own
        // away.
        QVERIFY(signIn(QStringLiteral("admin")));

        EmulatorServer& server = m_env->emulator();
        // Clearing the log leaves only the restore's requests in it.
        server.clearLog();
        QCOMPARE(restore(), QStringList { "restore ok" });
        // Each write goes once the router at the address has said it is the router restored.
        QCOMPARE(pathsOf(server.requestLog()).mid(0, 3),
                 (QStringList { "/alreadylogin.asp", "/routeradminsetup.asp", "/alreadylogin.asp" }));
        const QList<EmulatorServer::Request> log = settingsPages(server.requestLog());
        // Two settings pages: the admin step and one of QuickStart.asp or networktype.asp.
        QCOMPARE(log.size(), 2);

        // The admin step: the saved account, the factory password as the old one, the time now.
        const EmulatorServer::Request& admin = log[0];
        QCOMPARE(admin.path, QStringLiteral("/routeradminsetup.asp"));
        QCOMPARE(
            keysOf(admin),
            (QStringList { "RouterAdminName", "OldRouterAdminPassword", "RouterAdminPassword", "RouterPasswordTime" }));
        QCOMPARE(admin.value("OldRouterAdminPassword"), base64("admin"));
        QCOMPARE(admin.value("RouterAdminPassword"), base64(kOwnPassword));
        QCOMPARE(admin.value("RouterPasswordTime"), QStringLiteral("1770000123456"));

        // Expected WAN keys in send order after NetworkType; DHCP sends only the type. For OTHER
        // none are sent, so its QuickStart carries the Wi-Fi keys alone.
        QStringList wanKeys { "NetworkType" };
        if (wan == Wan::Pppoe)
            wanKeys << "SpecialPPPOE"
                    << "PPPOEUsername"
                    << "PPPOEPassword";
        if (wan == Wan::Static || wan == Wan::StaticTwoDns)
            wanKeys << "WanIp"
                    << "WanSubnetMask"
                    << "WanGateWay"
                    << "WanDns1";
        if (wan == Wan::StaticTwoDns)
            wanKeys << "WanDns2";
        if (wan == Wan::Other)
            wanKeys.clear();
        const EmulatorServer::Request& second = log[1];
        // With a 5 GHz password one QuickStart write carries WAN and Wi-Fi together; without it
        // only networktype.asp is written, and the Wi-Fi is not restored.
        if (password5g) {
            QCOMPARE(second.path, QStringLiteral("/QuickStart.asp"));
            const QStringList wifiKeys { "SSID2.4G", "Password2.4G", "BroadcatsSSID_24G",
                                         "SSID5G",   "Password5G",   "BroadcatsSSID_5G" };
            QCOMPARE(keysOf(second), wanKeys + wifiKeys);
            QCOMPARE(second.value("Password2.4G"), QStringLiteral("pass=24 word")); // decoded
            // OFF matches the 5 GHz network that was saved disabled.
            QCOMPARE(second.value("BroadcatsSSID_5G"), QStringLiteral("OFF"));
        } else {
            QCOMPARE(second.path, QStringLiteral("/networktype.asp"));
            QCOMPARE(keysOf(second), wanKeys);
        }
        if (wan == Wan::Pppoe)
            QCOMPARE(second.value("PPPOEPassword"), QStringLiteral("dial&9"));

        const EmulatedRouterState after = m_router->state();
        QCOMPARE(after.adminPassword, kOwnPassword);
        QCOMPARE(after.adminPasswordTime, now.toMSecsSinceEpoch());
        // The phone keeps the restored password, not the factory one it signed in with, nickname kept.
        const std::optional<QVariantMap> row = SQliteManage::sharedInstance().selectRouterMac(m_mac);
        QVERIFY(row);
        QCOMPARE(row->value("routerPassWord").toString(), kOwnPassword);
        QCOMPARE(row->value("routerNickName").toString(), QString("Study"));
        QCOMPARE(AppState::shared().routerStatus.routerPwd, std::optional(base64(kOwnPassword)));
        if (wan == Wan::Other) {
            // The OTHER archive sent no WAN keys, so the factory settings remain and the static
            // address from before is gone.
            QCOMPARE(after.wan.type, QStringLiteral("DHCP")); // the factory's, untouched
            QVERIFY(after.wan.ip != before.wan.ip);
        } else {
            QCOMPARE(after.wan.type, before.wan.type);
            if (wan == Wan::Pppoe) {
                QCOMPARE(after.wan.pppoeUsername, before.wan.pppoeUsername);
                QCOMPARE(after.wan.pppoePassword, before.wan.pppoePassword);
                QCOMPARE(after.wan.specialPppoe, before.wan.specialPppoe);
            }
            if (wan == Wan::Static || wan == Wan::StaticTwoDns) {
                QCOMPARE(after.wan.ip, before.wan.ip);
                QCOMPARE(after.wan.subnetMask, before.wan.subnetMask);
                QCOMPARE(after.wan.gateway, before.wan.gateway);
                QCOMPARE(after.wan.dns1, before.wan.dns1);
                QCOMPARE(after.wan.dns2, before.wan.dns2);
            }
        }
        // Compares only enabled, SSID and password, not the Radio's remaining field.
        const auto sameRadio = [](const EmulatedRouterState::Radio& a, const EmulatedRouterState::Radio& b) {
            return a.enabled == b.enabled && a.ssid == b.ssid && a.password == b.password;
        };
        // True only in the rows whose restore went through QuickStart, the only path that writes
        // Wi-Fi.
        QCOMPARE(sameRadio(after.wifi24, before.wifi24), password5g);
        QCOMPARE(sameRadio(after.wifi5, before.wifi5), password5g);
    }

    // A router that writes its MAC in lower case on the system page: the system information read
    // between the home check and the backup leaves the backup keyed by the upper-case MAC.
    void lowerCaseSystemMacKeepsTheBackupKey()
    {
        // Rewrites the MAC inside the router's retSysInfo reply to lower case, leaving the rest of
        // the reply as the router gives it.
        m_env->emulator().setHandler("parameterlist.asp",
                                     editedReply(m_router.get(), "retSysInfo", [](QJsonObject& inner) {
                                         inner.insert("MAC", inner.value("MAC").toString().toLower());
                                     }));
        checkRouter();
        QVERIFY(signIn(kOwnPassword));
        RouterInfoManage& info = RouterInfoManage::sharedClient();
        info.requestForRouterInfoStatus();
        QTRY_VERIFY(info.isLoadingRequestFinish());
        QVERIFY(info.isLoadingRequestSuccess());
        // The system information does carry the lower-case MAC, so the check below shows it does
        // not become the backup's key.
        QCOMPARE(info.routerInfo()->MAC.text(), m_mac.toLower());

        QCOMPARE(backup(), QStringList { "backup ok" });
        SQliteManage& store = SQliteManage::sharedInstance();
        // The row is found under the upper-case MAC only.
        QVERIFY(store.isExistRouterMacByDataDB(m_mac));
        QVERIFY(!store.isExistRouterMacByDataDB(m_mac.toLower()));
    }

    // Each failure: one backupDataByFail, the store unchanged. The WAN read goes once the router at the
    // address has said it is the router backed up; one that says it is another gets no read.
    void backupFails_data()
    {
        // Most failures come after the identification and the WAN read. A sign-in record of
        // another MAC stops after identification, and an empty routerMac sends the read with no
        // identification.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("sent");
        const QStringList identifiedRead { "/alreadylogin.asp", "/networktype.asp" };
        for (const char* row : { "no sign-in record in this run", "WAN read HTTP 500",
                                 "WAN read without the admin sign-in", "keychain unavailable" })
            QTest::newRow(row) << QString::fromLatin1(row) << identifiedRead;
        QTest::newRow("sign-in record of another MAC")
            << "sign-in record of another MAC" << QStringList { "/alreadylogin.asp" };
        QTest::newRow("empty routerMac") << "empty routerMac" << QStringList { "/networktype.asp" };
    }
    void backupFails()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, sent);
        SQliteManage& store = SQliteManage::sharedInstance();
        // An earlier backup is seeded and captured, so every failing row can prove the store was
        // left as it was.
        const QByteArray earlier = compact(QJsonObject { { "earlier", true } });
        QVERIFY(store.saveRouterBackUpDataDB(m_mac, earlier, earlier, earlier));
        const std::optional<QVariantMap> stored = store.selectBackUpDataMac(m_mac);

        RouterStatusModel& status = AppState::shared().routerStatus;
        // Without the home check the manager holds no sign-in record from this run, though
        // routerMac is set.
        if (setup == "no sign-in record in this run")
            status.routerMac = m_mac;
        else
            checkRouter();
        // Skipping the sign-in makes the router refuse the WAN read.
        if (setup != "WAN read without the admin sign-in")
            QVERIFY(signIn(kOwnPassword));
        if (setup == "sign-in record of another MAC")
            status.routerMac = kOtherMac;
        if (setup == "empty routerMac")
            status.routerMac = QString();
        if (setup == "WAN read HTTP 500")
            m_env->emulator().setFault("networktype.asp", EmulatorServer::Fault { 0, 500, {}, false });
        // The key is read before the backend is switched, so it can be written back afterwards.
        const std::optional<QString> key = SecretStore::shared().read(QString(SecretBox::keyName));
        if (setup == "keychain unavailable") {
            SecretStore::shared().useBackend(SecretStore::Backend::Unavailable);
            // The store is reopened so that it runs without access to the key.
            SQliteManage::reset();
            SQliteManage::sharedInstance().createRouterBackupDataDB();
        }

        m_env->emulator().clearLog();
        QCOMPARE(backup(), QStringList { "backup fail" });
        QCOMPARE(pathsOf(m_env->emulator().requestLog()), sent);

        if (setup == "keychain unavailable") {
            // The keychain back, as after its daemon restarts: the earlier backup still opens.
            SecretStore::shared().useBackend(SecretStore::Backend::Memory);
            SecretStore::shared().write(QString(SecretBox::keyName), *key);
            SQliteManage::reset();
            SQliteManage::sharedInstance().createRouterBackupDataDB();
        }
        // The whole row and its Wi-Fi bytes match the seeded backup, and nothing was filed under
        // the other MAC.
        QCOMPARE(SQliteManage::sharedInstance().selectBackUpDataMac(m_mac), stored);
        QCOMPARE(SQliteManage::sharedInstance().selectBackUpDataMac(m_mac)->value("WiFi").toByteArray(), earlier);
        QVERIFY(!SQliteManage::sharedInstance().isExistRouterMacByDataDB(kOtherMac));
    }

    // Each failure: one recoveyDataByFail, and only the requests before the failing step's reply.
    void restoreFails_data()
    {
        // The first five rows fail before any settings page is written; admin-step failures stop
        // after that page; later failures stop after the second.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("password5g"); // the saved 5 GHz password is set: QuickStart, else networktype
        QTest::addColumn<QStringList>("sent");
        const QString admin = "/routeradminsetup.asp";
        const QString wan = "/networktype.asp";
        const QString quick = "/QuickStart.asp";
        QTest::newRow("no backup row") << "no row" << true << QStringList();
        QTest::newRow("backup row of another router") << "other row" << true << QStringList();
        QTest::newRow("account archive unreadable") << "bad account" << true << QStringList();
        QTest::newRow("saved STATIC without WanIp") << "static without WanIp" << true << QStringList();
        // Without a 5 GHz password this row would go by networktype.asp, yet the missing PPPoE
        // password ends it before anything is sent.
        QTest::newRow("saved PPPOE without password") << "pppoe without password" << false << QStringList();
        QTest::newRow("admin step result 0") << "admin 0" << true << QStringList { admin };
        QTest::newRow("factory password setting wrong") << "factory qwert" << true << QStringList { admin };
        QTest::newRow("admin step fails") << "admin 500" << true << QStringList { admin };
        QTest::newRow("networktype result 0") << "networktype 0" << false << QStringList { admin, wan };
        QTest::newRow("networktype fails") << "networktype 500" << false << QStringList { admin, wan };
        QTest::newRow("QuickStart 0") << "QuickStart 0" << true << QStringList { admin, quick };
        QTest::newRow("QuickStart fails") << "QuickStart 500" << true << QStringList { admin, quick };
    }
    void restoreFails()
    {
        QFETCH(QString, setup);
        QFETCH(bool, password5g);
        QFETCH(QStringList, sent);

        QJsonObject network { { "NetworkType", "STATIC" },
                              { "WanIp", "203.0.113.20" },
                              { "WanSubnetMask", "255.255.255.0" },
                              { "WanGateWay", "203.0.113.1" },
                              { "WanDns1", "198.51.100.1" } };
        if (setup == "static without WanIp")
            network.remove("WanIp");
        if (setup == "pppoe without password")
            network = { { "NetworkType", "PPPOE" }, { "PPPOEUsername", "user" }, { "SpecialPPPOE", 0 } };
        const QJsonObject wifi { { "ssid_24g", "Home" },
                                 { "passwordBy24G", base64("password24") },
                                 { "status_24g", "ON" },
                                 { "ssid_5g", "Home-5" },
                                 { "passwordBy5G", password5g ? base64("password5g") : QString() },
                                 { "status_5g", "ON" } };
        const QJsonObject account { { "USERNAME", "admin" }, { "PASSWORD", base64(kOwnPassword) }, { "MAC", m_mac } };
        // Bytes that do not parse as JSON, so the account archive cannot be read.
        const QByteArray accountBytes = setup == "bad account" ? QByteArray("{not json") : compact(account);
        if (setup != "no row") {
            // The "other row" case files the backup under kOtherMac, so none exists for the router
            // being restored.
            QVERIFY(SQliteManage::sharedInstance().saveRouterBackUpDataDB(
                setup == "other row" ? kOtherMac : m_mac, accountBytes, compact(network), compact(wifi)));
        }
        // No home check here: the router is marked as signed in for the loopback client and set to
        // the factory password the restore expects to replace.
        AppState::shared().routerStatus.routerMac = m_mac;
        m_router->signIn(QStringLiteral("127.0.0.1"));
        m_router->update([](EmulatedRouterState& s) { s.adminPassword = QStringLiteral("admin"); });

        EmulatorServer& server = m_env->emulator();
        const EmulatorServer::Fault http500 { 0, 500, {}, false };
        // A reply with result 0 counts as failure even though the request itself succeeds.
        if (setup == "admin 0")
            server.setHandler(
                "routeradminsetup.asp",
                fixedReply(R"({"retRouteAdminSetupresult":{"RouteAdminSetupresult":0,"ALREADYLOGIN":1}})"));
        if (setup == "factory qwert")
            m_env->setEnv("VESTARO_ROUTER_FACTORY_PASSWORD", "qwert");
        if (setup == "admin 500")
            server.setFault("routeradminsetup.asp", http500);
        if (setup == "networktype 0")
            server.setHandler("networktype.asp",
                              fixedReply(R"({"retNetworkTyperesult":{"NetworkTyperesult":0,"ALREADYLOGIN":1}})"));
        if (setup == "networktype 500")
            server.setFault("networktype.asp", http500);
        if (setup == "QuickStart 0")
            server.setHandler("QuickStart.asp", fixedReply(R"({"retQuickStartresult":{"QuickStart":0}})"));
        if (setup == "QuickStart 500")
            server.setFault("QuickStart.asp", http500);

        server.clearLog();
        QCOMPARE(restore(), QStringList { "restore fail" });
        QCOMPARE(pathsOf(settingsPages(server.requestLog())), sent);
        if (setup == "factory qwert")
            QCOMPARE(m_router->state().adminPassword, QStringLiteral("admin")); // refused: nothing changed
    }

    // The user switched to router B of the cloud list while a step was out. Nothing of router A goes to
    // B, least of all its PPPoE account and Wi-Fi; the WAN settings read from A are filed under neither
    // router, though B's check has handed over B's sign-in record meanwhile. A restore whose last step A
    // had taken ends as A answered it (the caller clears A's first-login mark by A's MAC); one cut short
    // fails.
    void aRouterSwitchedMidwayGetsNothing_data()
    {
        // held names the page whose first reply waits while the user switches; end is the one
        // callback expected.
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("password5g"); // restore: the saved 5 GHz password is set
        QTest::addColumn<QStringList>("sentToA"); // empty: a backup
        QTest::addColumn<QString>("end");
        const QString admin = "/routeradminsetup.asp";
        const QString wan = "/networktype.asp";
        QTest::newRow("backup, WAN read") << "networktype.asp" << true << QStringList() << "backup fail";
        QTest::newRow("restore, admin step")
            << "routeradminsetup.asp" << true << QStringList { admin } << "restore fail";
        // The restore's last step was already with router A, so it ends as A answers it and
        // reports success.
        QTest::newRow("restore, WAN step") << "networktype.asp" << false << QStringList { admin, wan } << "restore ok";
        QTest::newRow("restore, quick start")
            << "QuickStart.asp" << true << QStringList { admin, "/QuickStart.asp" } << "restore ok";
    }
    void aRouterSwitchedMidwayGetsNothing()
    {
        QFETCH(QString, held);
        QFETCH(bool, password5g);
        QFETCH(QStringList, sentToA);
        QFETCH(QString, end);
        // Only the backup rows have an empty sentToA, so that doubles as the mode flag.
        const bool backingUp = sentToA.isEmpty();
        EmulatedCloud cloud(EmulatedCloud::demoState());
        cloud.install(m_env->emulator());
        RelayRouter b(cloud);
        SQliteManage& store = SQliteManage::sharedInstance();
        if (backingUp) {
            checkRouter();
            QVERIFY(signIn(kOwnPassword));
        } else {
            // A PPPoE account and Wi-Fi of router A that must never reach router B.
            const QJsonObject network { { "NetworkType", "PPPOE" },
                                        { "SpecialPPPOE", 0 },
                                        { "PPPOEUsername", "user-of-a" },
                                        { "PPPOEPassword", "secret-of-a" } };
            const QJsonObject wifi { { "ssid_24g", "Home" },
                                     { "passwordBy24G", base64("password24") },
                                     { "ssid_5g", "Home-5" },
                                     { "passwordBy5G", password5g ? base64("password5g") : QString() } };
            const QJsonObject account { { "USERNAME", "admin" },
                                        { "PASSWORD", base64(kOwnPassword) },
                                        { "MAC", m_mac } };
            QVERIFY(store.saveRouterBackUpDataDB(m_mac, compact(account), compact(network), compact(wifi)));
            AppState::shared().routerStatus.routerMac = m_mac;
            m_router->signIn(QStringLiteral("127.0.0.1"));
            m_router->update([](EmulatedRouterState& s) { s.adminPassword = QStringLiteral("admin"); });
        }
        // Captured before the run, so the end can show A's row neither replaced nor removed.
        const std::optional<QVariantMap> rowOfA = store.selectBackUpDataMac(m_mac);
        EmulatorServer& server = m_env->emulator();
        HeldReply hold;
        // Both handlers are router A's; HeldReply keeps the first request to the held page waiting
        // until release, and the answer still comes from A.
        server.setHandler(held, hold.firstOf(m_router->handler(), m_router->handler()));
        server.clearLog();

        Recorder recorder;
        RouterBackupManage& manager = RouterBackupManage::sharedClient();
        // Started before the delegate is set, the same order the run helper and real callers use.
        if (backingUp)
            manager.startBackupData();
        else
            manager.startRecoveyData();
        manager.setDelegate(&recorder);
        QTRY_VERIFY(hold.holding());
        // Switches to router B of the cloud list while A's reply is held.
        QVERIFY(RelayRouter::manage());
        if (backingUp) {
            // The check of B hands over its sign-in record, as at each sign-in status 0.
            LoginInfoModel ofB = *manager.logininfoModel();
            ofB.MAC = QString(QLatin1String(RelayRouter::mac));
            manager.setLogininfoModel(ofB);
        }
        hold.release();
        // After the first callback and the last reply, pending events are processed so a late
        // second callback would show in the comparison.
        QTRY_COMPARE(recorder.calls.size(), 1);
        QTRY_VERIFY(allRequestsAnswered());
        QCoreApplication::processEvents();
        manager.setDelegate(nullptr);

        QCOMPARE(recorder.calls, QStringList { end });
        // A backup shows only its WAN read and stores nothing; a restore shows exactly the pages
        // that were sent to A.
        QCOMPARE(pathsOf(settingsPages(server.requestLog())), backingUp ? QStringList { "/networktype.asp" } : sentToA);
        QCOMPARE(RelayRouter::relayedPages(server), QStringList());
        QCOMPARE(b.state(), b.initialState());
        QCOMPARE(store.selectBackUpDataMac(m_mac), rowOfA);
        QVERIFY(!store.isExistRouterMacByDataDB(QLatin1String(RelayRouter::mac)));
    }

    // The backup keeps the probe and the sign-in record of one check that reached status 0, by the home
    // check and by the remote join; a check ending otherwise leaves the earlier pair.
    void handOver_data()
    {
        // Whether the second check is the home check or the remote join, and the sign-in status
        // that check's router reports.
        QTest::addColumn<bool>("remote");
        QTest::addColumn<int>("loginStatus"); // of the second check
        QTest::newRow("home check, status 0") << false << 0;
        QTest::newRow("home check, status 1") << false << 1;
        QTest::newRow("remote join, status 0") << true << 0;
        QTest::newRow("remote join, status 1") << true << 1;
    }
    void handOver()
    {
        QFETCH(bool, remote);
        QFETCH(int, loginStatus);
        // Either entry waits for its own completion before the test reads what the backup manager
        // holds.
        const auto check = [&] {
            if (remote) {
                RemoteRouterManage& join = RemoteRouterManage::sharedClient();
                join.startRemoteCheckRouterNetWork();
                QTRY_VERIFY(join.isLocalLoadingRequestFinish());
            } else {
                checkRouter();
            }
        };
        check();
        const RouterBackupManage& backup = RouterBackupManage::sharedClient();
        QVERIFY(backup.logininfoModel() && backup.wirelessParamModel());
        QCOMPARE(backup.logininfoModel()->MAC.text(), m_mac);

        // Another router answers the second check.
        m_router->update([&](EmulatedRouterState& s) {
            s.mac = kOtherMac;
            s.wifi24.ssid = QStringLiteral("Second");
            s.loginStatus = loginStatus;
        });
        check();
        // Only status 0 hands over the new pair; status 1 leaves the first router's records in
        // place.
        const bool replaced = loginStatus == 0;
        QCOMPARE(backup.logininfoModel()->MAC.text(), replaced ? kOtherMac : m_mac);
        QCOMPARE(backup.wirelessParamModel()->ssid_24g.text(),
                 replaced ? QStringLiteral("Second") : EmulatedRouter::demoState().wifi24.ssid);
    }

    // Callers start, then set themselves: even a restore that sends nothing reports to them. A second
    // start while one runs reports to whoever is delegate when each ends.
    void callbacksReachTheDelegateSetAfterStart()
    {
        Recorder first;
        Recorder last;
        RouterBackupManage& manager = RouterBackupManage::sharedClient();
        manager.setDelegate(&first);
        manager.startRecoveyData(); // no row: fails without a request
        manager.setDelegate(&last);
        // Only the delegate set after start hears the result; the one set before gets nothing.
        QTRY_COMPARE(last.calls, QStringList { "restore fail" });
        QCOMPARE(first.calls, QStringList());

        checkRouter();
        QVERIFY(signIn(kOwnPassword));
        // Two starts in a row each end with "backup ok", both reported to the current delegate,
        // for three calls in all.
        manager.startBackupData();
        manager.startBackupData();
        QTRY_COMPARE(last.calls.size(), 3);
        QCOMPARE(last.calls.mid(1), (QStringList { "backup ok", "backup ok" }));

        // Replies of a reset manager go nowhere, not even to the delegate it had.
        manager.startBackupData();
        RouterBackupManage::reset();
        RouterBackupManage::sharedClient().setDelegate(&last);
        // Three WAN reads in total: one for each of the two earlier backups and one for the backup
        // started just before the reset.
        QTRY_VERIFY(m_env->emulator().requestsFor("networktype.asp").size() == 3);
        // One more WAN read through NetWorkManage directly; after pending events the delegate
        // still has only its three calls.
        QVERIFY(send(&NetWorkManage::RouterNetWorkTypeGetStatusHtppWithParams, std::nullopt));
        QCoreApplication::processEvents();
        QCOMPARE(last.calls.size(), 3);
    }

private:
    // The home check: probe and sign-in status, handing both records to the backup at status 0.
    void checkRouter()
    {
        // Waits for either wireless callback, then clears the delegate before the local recorder
        // goes out of scope.
        WirelessRecorder recorder;
        RouterWirelessManage& wireless = RouterWirelessManage::sharedClient();
        wireless.setDelegate(&recorder);
        wireless.startCheckRouterNetWork();
        QTRY_COMPARE(recorder.calls, 1);
        wireless.setDelegate(nullptr);
    }

    // Calls a NetWorkManage member with params and a success and failure callback through
    // recordRequest; true only when the outcome is exactly one success.
    template<class Send> bool send(Send method, const std::optional<QueryParams>& params)
    {
        const RequestOutcome outcome = recordRequest(
            [&](auto success, auto failure) { (NetWorkManage::sharedClient().*method)(params, success, failure); });
        return outcome.kinds() == QStringList { "success" };
    }

    // Signs in as admin with the Base64 password; true only when retLoginresult holds RESULT equal
    // to "OK".
    bool signIn(const QString& password)
    {
        const RequestOutcome outcome = recordRequest([&](auto success, auto failure) {
            NetWorkManage::sharedClient().RouterLoginByGetHttpWithParams(
                QueryParams { { "username", "admin" }, { "password", base64(password) } }, success, failure);
        });
        const std::optional<QJsonObject> result = RouterReply::wrapper(outcome.reply(), "retLoginresult");
        return result && result->value("RESULT") == QJsonValue("OK");
    }

    QStringList backup() { return run(&RouterBackupManage::startBackupData); }
    QStringList restore() { return run(&RouterBackupManage::startRecoveyData); }

    // Starts, then sets the delegate, waits up to 15 s for the first callback and returns "no
    // callback" on timeout. It clears the delegate before the local recorder is destroyed.
    QStringList run(void (RouterBackupManage::*start)())
    {
        Recorder recorder;
        RouterBackupManage& manager = RouterBackupManage::sharedClient();
        (manager.*start)();
        manager.setDelegate(&recorder);
        if (!QTest::qWaitFor([&] { return !recorder.calls.isEmpty(); }, 15000))
            return { "no callback" };
        // Anything queued behind the first callback would show up now.
        QCoreApplication::processEvents();
        manager.setDelegate(nullptr);
        return recorder.calls;
    }

    // The stored WAN archive replaced, the other two kept.
    void replaceSavedNetwork(const QJsonObject& network)
    {
        SQliteManage& store = SQliteManage::sharedInstance();
        // Dereferenced without a check, so a backup for m_mac must already be stored; account and
        // Wi-Fi bytes are written back as they were.
        const QVariantMap row = *store.selectBackUpDataMac(m_mac);
        QVERIFY(store.saveRouterBackUpDataDB(m_mac, row.value("Account").toByteArray(), compact(network),
                                             row.value("WiFi").toByteArray()));
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EmulatedRouter> m_router;
    QString m_mac;
};

QTEST_GUILESS_MAIN(TestRouterBackup)
#include "tst_router_backup.moc"
