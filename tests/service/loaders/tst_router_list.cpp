/*
 * Tests the router-list logic against an emulated router and cloud. It covers how RouterListTool
 * merges cloud entries with the local router, and how RemoteRouterManage joins the local pre-load
 * with the cloud list into delegate callbacks, analytics events and a kept list. It also covers
 * two races between overlapping checks, the HttpTool address builders, and how linking a listed
 * router writes AppState's router status. Each test row gets a fresh TestEnvironment from init,
 * dropped in cleanup, and the shared singletons carry state only between steps of one row. Helpers
 * render entries as letters through kMacs, preload drives the start-up load to its end, and
 * setCloudReply installs the cloud's list answer before a check starts.
 */
#include "RequestOutcome.h"
#include "TestEnvironment.h"
#include "emulator/DefaultPages.h"
#include "emulator/EmulatedCloud.h"
#include "emulator/EmulatedRouter.h"
#include "platform/AdvertisingId.h"
#include "platform/GuardedNetworkAccessManager.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/loaders/RemoteRouterManage.h"
#include "service/loaders/RouterAdvanceLoadManage.h"
#include "service/loaders/RouterListTool.h"
#include "service/net/HttpTool.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QtTest>

namespace {

// Routers by letter. L is the demo router, the one on the phone's network; l is its MAC in lower case.
const QHash<QString, QString> kMacs {
    { "L", "02:5A:7E:31:C4:10" }, { "l", "02:5a:7e:31:c4:10" }, { "X", "02:00:00:00:00:AA" },
    { "B", "02:00:00:00:00:BB" }, { "C", "02:00:00:00:00:CC" },
};
// A MAC outside kMacs, so letterOf returns it unchanged; remoteReach attaches the relay-only
// router to the emulated cloud under it.
const QString kRelayOnlyMac = QStringLiteral("02:5A:7E:52:A8:21");

// Maps a MAC back to its letter for compact expectations; a MAC not in the table comes back as it
// was given.
QString letterOf(const QString& mac)
{
    // A linear search by value over the five entries.
    for (auto it = kMacs.cbegin(); it != kMacs.cend(); ++it) {
        // The comparison is exact and case-sensitive, which is why "l" has its own entry: a
        // lower-case demo MAC renders as "l", not "L".
        if (it.value() == mac)
            return it.key();
    }
    return mac;
}

// Builds a bare list entry. With the default name, otherNm is left untouched, so it renders empty,
// as in "X/0/".
RouterModList entry(const QString& mac, int type = 0, const QString& name = {})
{
    RouterModList e;
    e.MacAdd = mac;
    e.type = type;
    if (!name.isNull())
        e.otherNm = name;
    return e;
}

// "<letter>/<type>/<otherNm>" per entry, in order.
QStringList render(const QList<RouterModList>& list)
{
    QStringList out;
    for (const RouterModList& e : list)
        out.append(QStringLiteral("%1/%2/%3").arg(letterOf(e.MacAdd.text())).arg(e.type).arg(e.otherNm.text()));
    return out;
}

QStringList letters(const QList<RouterModList>& list)
{
    QStringList out;
    for (const RouterModList& e : list)
        out.append(letterOf(e.MacAdd.text()));
    return out;
}

// Polled by QTRY_VERIFY so a test spins the event loop until allRequestsAnswered holds before it
// checks results.
bool settled()
{
    return allRequestsAnswered();
}

// The delegate's callbacks as text, in order.
class Recorder final : public QObject, public RemoteRouterManageDelagate
{
public:
    // Each delegate callback appends one line, so a whole run compares as a single list in order.
    QStringList calls;
    void remoteRouterRequsetBySucess(const QList<RouterModList>& list, bool withLocal) override
    {
        // For example, [X, B] delivered with the local half gives "list X,B local".
        calls.append(QStringLiteral("list %1 %2").arg(letters(list).join(','), withLocal ? "local" : "remote"));
    }
    void remoteRouterRequsetByFalie(bool isEmpty) override
    {
        calls.append(isEmpty ? QStringLiteral("failed, nothing kept") : QStringLiteral("failed, list kept"));
    }
    void onlyLocalRouterRequsetBySucess() override { calls.append(QStringLiteral("local only")); }
    void reCloudLogin() override { calls.append(QStringLiteral("re-login")); }
};

// Builds a compact JSON body shaped like a successful cloud device list, with ifSuport and
// retState both 1. Each router is listed by its MAC, with otherNm set to its letter and netType
// "public"; an empty input gives an empty ModList.
QByteArray cloudList(const QStringList& routers)
{
    QJsonArray list;
    for (const QString& letter : routers)
        list.append(QJsonObject { { "MacAdd", kMacs.value(letter) }, { "otherNm", letter }, { "netType", "public" } });
    return QJsonDocument(QJsonObject { { "deviceList",
                                         QJsonObject { { "ifSuport", 1 }, { "retState", 1 }, { "ModList", list } } } })
        .toJson(QJsonDocument::Compact);
}

// The cloud's list path. Handlers, faults and request counts all key on it.
const QString kListPath = QStringLiteral("/VT_Cloud_Encryption/device/devcList");

} // namespace

// The router list merge, the join of the local and cloud halves, the addresses of listed routers and
// the relay, against the emulated router and cloud.
class TestRouterList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A fresh environment per row, so faults, handlers and the request log never leak between
    // rows.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        // The router-info table must exist before merge stores nicknames into it.
        SQliteManage::sharedInstance().createRouterInfoDB();
        // The signed-in user's name is what the join test expects the cloud request to carry as
        // loginAccount.
        UserModel& user = AppState::shared().userInfo;
        user.userName = QStringLiteral("13800000001");
        user.isLogin = true;
    }
    // Dropping the environment tears down the emulator before the next row's init.
    void cleanup() { m_env.reset(); }

    // ---- merge ------------------------------------------------------------------------------------

    void merge_data()
    {
        // Each cloud entry's otherNm is its letter plus its index, so "X", "B", "L=1" give X0, B1
        // and L2, and the output shows where each entry came from.
        QTest::addColumn<QStringList>("cloud"); // "<letter>" or "<letter>=<type>"; otherNm = letter + index
        QTest::addColumn<bool>("local"); // a successful pre-load made L the local entry
        QTest::addColumn<QString>("lastLinked"); // a letter, or ""
        QTest::addColumn<QVariantMap>("nicknames"); // letter -> stored nickname (null: a row without one)
        QTest::addColumn<QStringList>("expected");
        const QVariantMap none;
        // The last-linked B ends first, then the type-1 L, then X, which started first.
        QTest::newRow("X, B, L(1) with B last linked")
            << QStringList { "X", "B", "L=1" } << false << "B" << none << QStringList { "B/0/B1", "L/1/L2", "X/0/X0" };
        QTest::newRow("local added in front, last-linked first")
            << QStringList { "X", "B" } << true << "B" << none << QStringList { "B/0/B1", "L/1/VR-1200AC", "X/0/X0" };
        // L already in the cloud list is marked type 2 and no second local entry is added.
        QTest::newRow("local already listed: type 2, not added")
            << QStringList { "X", "L" } << true << "" << none << QStringList { "L/2/L1", "X/0/X0" };
        // The lower-case MAC does not match the local router, so the local L is added with its
        // model name and "l" stays an ordinary type-0 entry.
        QTest::newRow("MAC differing in case: both listed")
            << QStringList { "X", "l" } << true << "" << none << QStringList { "L/1/VR-1200AC", "X/0/X0", "l/0/l1" };
        QTest::newRow("local and last linked stays first")
            << QStringList { "X", "B" } << true << "L" << none << QStringList { "L/1/VR-1200AC", "X/0/X0", "B/0/B1" };
        QTest::newRow("listed local that is last linked")
            << QStringList { "X", "L" } << true << "L" << none << QStringList { "L/2/L1", "X/0/X0" };
        // With no last-linked MAC, the listed local L (marked type 2) trades places with the front
        // entry: X, B, L becomes L, B, X.
        QTest::newRow("empty last linked: local swapped to the front")
            << QStringList { "X", "B", "L" } << true << "" << none << QStringList { "L/2/L2", "B/0/B1", "X/0/X0" };
        // Without a type 1 or 2 entry, only the last-linked C moves to the front, trading places
        // with X.
        QTest::newRow("no type 1 or 2: only the walk moves")
            << QStringList { "X", "B", "C" } << false << "C" << none << QStringList { "C/0/C2", "B/0/B1", "X/0/X0" };
        // Two entries match B, and the later one (B2) ends first while B0 goes to the end, so the
        // walk does not stop at the first match.
        QTest::newRow("walk goes on past a match")
            << QStringList { "B", "X", "B" } << false << "B" << none << QStringList { "B/0/B2", "X/0/X1", "B/0/B0" };
        QTest::newRow("last linked not listed")
            << QStringList { "X", "B", "C" } << false << "L" << none << QStringList { "X/0/X0", "B/0/B1", "C/0/C2" };
        // A stored nickname ("书房" for X, "Home" for the local L) replaces the name. An empty
        // stored nickname, or a row without one, leaves the cloud's name in place.
        QTest::newRow("nicknames: set, empty, none")
            << QStringList { "X", "B", "C" } << true << ""
            << QVariantMap { { "X", QString::fromUtf8("书房") }, { "B", "" }, { "C", QVariant() }, { "L", "Home" } }
            << QStringList { "L/1/Home", "X/0/书房", "B/0/B1", "C/0/C2" };
    }
    void merge()
    {
        QFETCH(QStringList, cloud);
        QFETCH(bool, local);
        QFETCH(QString, lastLinked);
        QFETCH(QVariantMap, nicknames);
        QFETCH(QStringList, expected);
        // Stores one database row per nickname, keyed by MAC.
        for (auto it = nicknames.cbegin(); it != nicknames.cend(); ++it) {
            // A null variant becomes nullopt, which stores a row without a nickname.
            const auto nick = it.value().isNull() ? std::nullopt : std::optional(it.value().toString());
            QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kMacs.value(it.key()), nick, "admin", "pw"));
        }
        // A successful pre-load is what makes the demo router L the local entry for the merge.
        if (local)
            preload();
        RouterStatusModel& status = AppState::shared().routerStatus;
        // An empty letter leaves routerLastLinkMac as init left it.
        if (!lastLinked.isEmpty())
            status.routerLastLinkMac = kMacs.value(lastLinked);
        QList<RouterModList> list;
        for (const QString& item : cloud) {
            // "L=1" splits into letter and type; with no "=", the type defaults to "0".
            const QStringList parts = item.split('=');
            list.append(
                entry(kMacs.value(parts[0]), parts.value(1, "0").toInt(), parts[0] + QString::number(list.size())));
        }

        // The merge runs on a copy of the cloud list.
        const QList<RouterModList> merged = RouterListTool::sharedClient().linkLocalRouterInfo(list);
        QCOMPARE(render(merged), expected);
        // The caller's list is its own: merging marks and moves copies.
        QCOMPARE(render(list).join(' ').contains("/2/"), false);
    }

    // The local entry is built once per successful pre-load, on the first merge after it, and is
    // kept through a failed pre-load.
    void localEntryOncePerSuccessfulPreload()
    {
        RouterListTool& tool = RouterListTool::sharedClient();
        RouterStatusModel& status = AppState::shared().routerStatus;
        const QList<RouterModList> cloud { entry(kMacs["X"]) };

        // Before any pre-load there is no local entry, and the merge returns the cloud list as is.
        QCOMPARE(render(tool.linkLocalRouterInfo(cloud)), QStringList { "X/0/" });
        QVERIFY(!tool.localModel());

        // The LAN IP set here is expected to become the local entry's devcCntro.
        status.routerLanIP = QStringLiteral("192.168.2.1");
        preload();
        // preload clears the mark first; it stays clear until the next merge builds the local
        // entry.
        QVERIFY(!RouterAdvanceLoadManage::sharedClient().isInitLocalInfo());
        QCOMPARE(letters(tool.linkLocalRouterInfo(cloud)), QStringList({ "L", "X" }));
        // Building the local entry sets the mark, so later merges reuse that entry rather than
        // rebuild it.
        QVERIFY(RouterAdvanceLoadManage::sharedClient().isInitLocalInfo());
        QVERIFY(tool.localModel());
        const RouterModList local = *tool.localModel();
        QCOMPARE(local.MacAdd.text(), kMacs["L"]);
        QCOMPARE(local.deviceName.text(), QString("VR-1200AC"));
        QCOMPARE(local.otherNm.text(), QString("VR-1200AC"));
        // devcCntro comes from the LAN IP set above, and the type 1 marks the entry as local.
        QCOMPARE(local.devcCntro.text(), QString("192.168.2.1"));
        QCOMPARE(local.type, 1);

        // Managing another router since changes nothing until the next pre-load.
        status.routerMac = kMacs["B"];
        QCOMPARE(letters(tool.linkLocalRouterInfo(cloud)), QStringList({ "L", "X" }));

        // A failed pre-load keeps the entry of the last good one.
        m_env->emulator().setFault("wirelesssetup.asp", { 0, 500, {}, false });
        preload(false);
        QCOMPARE(letters(tool.linkLocalRouterInfo(cloud)), QStringList({ "L", "X" }));

        // The next good one builds it afresh, from the router that answered then.
        m_env->emulator().clearFaults();
        // A second emulated router with C's MAC answers the next pre-load, so the rebuilt local
        // entry takes C's MAC.
        EmulatedRouterState other = EmulatedRouter::demoState();
        other.mac = kMacs["C"];
        EmulatedRouter router(other);
        router.install(m_env->emulator());
        preload();
        QCOMPARE(letters(tool.linkLocalRouterInfo(cloud)), QStringList({ "C", "X" }));
    }

    // ---- join -------------------------------------------------------------------------------------

    void join_data()
    {
        // Whether the local half (the pre-load against the router) succeeds.
        QTest::addColumn<bool>("localOk");
        QTest::addColumn<QString>("cloud"); // "two", "empty", "retState 0", "HTTP 500"
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<bool>("earlierList"); // an earlier run kept the list [C]
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("events");
        // The manager's resultListArray after the run.
        QTest::addColumn<QStringList>("kept"); // resultListArray afterwards
        const QString ok = QStringLiteral("REMOTE_CLIENT_CONN_SUCCESS");
        const QString fail = QStringLiteral("REMOTE_CLIENT_CONN_FAIL");
        const QStringList none;
        const QStringList xb { "X", "B" };
        const QStringList c { "C" };
        const QStringList listLocal { "list X,B local", "local only" };
        const QStringList listRemote { "list X,B remote" };
        const QStringList localOnly { "local only" };
        const QStringList nothingKept { "failed, nothing kept" };
        const QStringList listKept { "failed, list kept" };
        // Full checks.
        QTest::newRow("local, two") << true << "two" << false << false << listLocal << QStringList { ok } << xb;
        // With a local success, an empty, rejected or failed cloud reply yields only "local only",
        // with no event and no kept list.
        QTest::newRow("local, empty") << true << "empty" << false << false << localOnly << none << none;
        QTest::newRow("local, retState 0") << true << "retState 0" << false << false << localOnly << none << none;
        QTest::newRow("local, HTTP 500") << true << "HTTP 500" << false << false << localOnly << none << none;
        // Without a local success, a two-router cloud reply is delivered as remote and logs the
        // failure event.
        QTest::newRow("no local, two") << false << "two" << false << false << listRemote << QStringList { fail } << xb;
        // Without either half, the delegate hears that nothing is kept.
        QTest::newRow("no local, empty") << false << "empty" << false << false << nothingKept << QStringList { fail }
                                         << none;
        QTest::newRow("no local, retState 0")
            << false << "retState 0" << false << false << nothingKept << QStringList { fail } << none;
        QTest::newRow("no local, HTTP 500")
            << false << "HTTP 500" << false << false << nothingKept << QStringList { fail } << none;
        // A failed cloud reply leaves the earlier [C] in place, and the delegate is told so.
        QTest::newRow("no local, HTTP 500, list kept")
            << false << "HTTP 500" << false << true << listKept << QStringList { fail } << c;
        QTest::newRow("no local, retState 0, list kept")
            << false << "retState 0" << false << true << listKept << QStringList { fail } << c;
        // A successful but empty cloud reply replaces the kept [C] with nothing.
        QTest::newRow("no local, empty replaces the kept list")
            << false << "empty" << false << true << nothingKept << QStringList { fail } << none;
        QTest::newRow("local, two replaces the kept list")
            << true << "two" << false << true << listLocal << QStringList { ok } << xb;
        // Refreshes join with the local outcome of the last full check.
        QTest::newRow("refresh, local, two")
            << true << "two" << true << false << QStringList { "list X,B local" } << QStringList { ok } << xb;
        // A refresh whose cloud request fails, after a local success, reports nothing and logs no
        // event, and [C] stays.
        QTest::newRow("refresh, local, HTTP 500") << true << "HTTP 500" << true << true << none << none << c;
        QTest::newRow("refresh, no local, two")
            << false << "two" << true << true << listRemote << QStringList { fail } << xb;
        QTest::newRow("refresh, no local, HTTP 500, list kept")
            << false << "HTTP 500" << true << true << listKept << QStringList { fail } << c;
        QTest::newRow("refresh, no local, empty")
            << false << "empty" << true << false << nothingKept << QStringList { fail } << none;
    }
    void join()
    {
        QFETCH(bool, localOk);
        QFETCH(QString, cloud);
        QFETCH(bool, refresh);
        QFETCH(bool, earlierList);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, events);
        QFETCH(QStringList, kept);
        EmulatorServer& server = m_env->emulator();
        RemoteRouterManage& manage = RemoteRouterManage::sharedClient();
        // The fault makes the local half fail for both the earlier run and the measured one.
        if (!localOk)
            server.setFault("wirelesssetup.asp", { 0, 500, {}, false });

        // The run before: a full check with the same local outcome, keeping [C] or no list.
        if (refresh || earlierList) {
            setCloudReply(earlierList ? "C" : "retState 0");
            manage.setIsLoopRequestType(false);
            manage.startRemoteCheckRouterNetWork();
            QTRY_VERIFY(settled());
            QCOMPARE(letters(manage.resultListArray()), earlierList ? QStringList { "C" } : QStringList {});
        }
        // Events and the request log are reset so that only the measured run is counted, which is
        // why exactly one list request is expected.
        UsageAnalyticsClient::reset();
        server.clearLog();

        setCloudReply(cloud);
        Recorder recorder;
        // The loop type must match the entry point: true for a refresh through
        // startRequsetByRemoteRouter, false for a full check.
        manage.setIsLoopRequestType(refresh);
        if (refresh)
            manage.startRequsetByRemoteRouter();
        else
            manage.startRemoteCheckRouterNetWork();
        // The delegate is set after the start call, yet the rows show it gets every callback,
        // since they come only as the requests are answered.
        manage.setDelegate(&recorder);
        QTRY_VERIFY(settled());

        QCOMPARE(recorder.calls, calls);
        QCOMPARE(UsageAnalyticsClient::events(), events);
        QCOMPARE(letters(manage.resultListArray()), kept);
        QCOMPARE(manage.isLocalLoadingRequestSuccess(), localOk);
        QVERIFY(manage.isRemoteLoadingRequestFinish());
        QCOMPARE(manage.isRemoteLoadingRequestSuccess(), cloud == "two");
        // remoteArray is checked only when a list was delivered, and it then holds the cloud's X
        // and B.
        if (!calls.isEmpty() && calls.first().startsWith("list"))
            QCOMPARE(letters(manage.remoteArray()), xb());

        // The cloud is asked for this phone's list of the signed-in account.
        const auto asked = server.requestsFor(kListPath);
        QCOMPARE(asked.size(), 1);
        // The request names this phone by AdvertisingId's uuid string and the account by the
        // signed-in user name.
        QCOMPARE(asked[0].value("ownMac"), std::optional(AdvertisingId::uuidString()));
        QCOMPARE(asked[0].value("loginAccount"), std::optional(QString("13800000001")));
    }

    void expiredCloudSignIn_data()
    {
        QTest::addColumn<QString>("cloud");
        // "real cloud" installs no handler, leaving the emulator's default answer for the list
        // path.
        QTest::newRow("no session on the cloud") << "real cloud";
        QTest::newRow("ifSuport 0") << "ifSuport 0";
        QTest::newRow("no deviceList") << "no deviceList";
        QTest::newRow("deviceList without ifSuport") << "no ifSuport";
    }
    void expiredCloudSignIn()
    {
        QFETCH(QString, cloud);
        // Each other kind installs a reply whose deviceList carries no usable ifSuport 1.
        if (cloud != "real cloud")
            setCloudReply(cloud);
        RemoteRouterManage& manage = RemoteRouterManage::sharedClient();
        UserModel& user = AppState::shared().userInfo;
        Recorder recorder;
        // Two full checks run back to back with the same expired-session reply.
        for (int run = 0; run < 2; ++run) {
            manage.setIsLoopRequestType(false);
            manage.startRemoteCheckRouterNetWork();
            manage.setDelegate(&recorder);
            QTRY_VERIFY(settled());
        }
        // One prompt at a time, and no join: the local success is not reported either.
        QCOMPARE(recorder.calls, QStringList { "re-login" });
        QVERIFY(user.isFirstReLoginPopup);
        // The local half still succeeded, but no list is joined: the remote half counts as
        // unfinished and no event is logged.
        QVERIFY(manage.isLocalLoadingRequestSuccess());
        QVERIFY(!manage.isRemoteLoadingRequestFinish());
        QVERIFY(UsageAnalyticsClient::events().isEmpty());

        // The prompt's handler clears the flag: the next such reply asks again.
        user.isFirstReLoginPopup = false;
        manage.setIsLoopRequestType(true);
        manage.startRequsetByRemoteRouter();
        QTRY_VERIFY(settled());
        QCOMPARE(recorder.calls, QStringList({ "re-login", "re-login" }));
    }

    // ---- races ------------------------------------------------------------------------------------

    // Router A's sign-in reply comes late, after the app has switched to B and checked it in full.
    void lateSignInOfAnEarlierCheckAppliesNothing()
    {
        EmulatorServer& server = m_env->emulator();
        setCloudReply("two");
        const QByteArray routerA
            = R"({"retLoginstatus":{"LOGINSTATUS":0,"MAC":"02:00:00:00:00:AA","MODEL":"VR-A","USERNAME":"admin","PASSWORD":"YQ=="}})";
        // alreadylogin.asp answers with router A's sign-in status while the first check runs; the
        // faults are cleared before the second check starts.
        server.setFault("alreadylogin.asp", { 700, 0, routerA, false });
        RemoteRouterManage& manage = RemoteRouterManage::sharedClient();
        Recorder recorder;
        manage.setIsLoopRequestType(false);
        manage.startRemoteCheckRouterNetWork();
        manage.setDelegate(&recorder);
        // The second check starts only once the first has sent its sign-in request.
        QTRY_COMPARE(server.requestsFor("alreadylogin.asp").size(), 1);

        server.clearFaults();
        manage.setIsLoopRequestType(false);
        manage.startRemoteCheckRouterNetWork();
        manage.setDelegate(&recorder);
        // The longer timeout also covers the first check's held reply, which must be answered
        // before the run counts as settled.
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 10000);

        QCOMPARE(server.requestsFor("alreadylogin.asp").size(), 2);
        // Only the second check's outcome reaches the delegate, once.
        QCOMPARE(recorder.calls, QStringList({ "list X,B local", "local only" }));
        QCOMPARE(UsageAnalyticsClient::events(), QStringList { "REMOTE_CLIENT_CONN_SUCCESS" });
        // The status still names the demo router, so the late reply from A was not applied.
        QCOMPARE(AppState::shared().routerStatus.routerMac, std::optional(kMacs["L"]));
        QCOMPARE(AppState::shared().routerStatus.routerModel, std::optional(QString("VR-1200AC")));
    }

    // The 30 s refresh starts while the full check's local half is still out.
    void refreshDuringTheLocalHalfKeepsTheLocalSuccess()
    {
        EmulatorServer& server = m_env->emulator();
        setCloudReply("empty");
        // With no reply body, the sign-in request keeps the full check's local half outstanding.
        server.setFault("alreadylogin.asp", { 700, 0, std::nullopt, false });
        RemoteRouterManage& manage = RemoteRouterManage::sharedClient();
        Recorder recorder;
        manage.setIsLoopRequestType(false);
        manage.startRemoteCheckRouterNetWork();
        manage.setDelegate(&recorder);
        // The cloud half finishes first while the local half is still out, which is the window
        // this test needs.
        QTRY_VERIFY(manage.isRemoteLoadingRequestFinish());
        QVERIFY(!manage.isLocalLoadingRequestFinish());

        manage.setIsLoopRequestType(true);
        manage.startRequsetByRemoteRouter();
        manage.setDelegate(&recorder);
        QTRY_VERIFY_WITH_TIMEOUT(settled(), 10000);
        // Each check sends its own list request.
        QCOMPARE(server.requestsFor(kListPath).size(), 2);
        // Both cloud replies are empty, and the local success that ends last is reported once as
        // "local only".
        QCOMPARE(recorder.calls, QStringList { "local only" });
    }

    // ---- addresses of listed routers ----------------------------------------------------------------

    void addressBuilders_data()
    {
        QTest::addColumn<QString>("builder"); // "relay" (a = MAC) or "direct" (a = address, b = port)
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("expected"); // "<relay>" stands for the setting; "-" for nothing
        const QString path = QStringLiteral("/VestaroAppServer/router/app/transfer?mac=");
        // relayPrefix appends a well-formed MAC as given, with colons or dashes and in any case,
        // and leaves "url=" open for the page.
        QTest::newRow("MAC with colons") << "relay"
                                         << "02:5A:7E:52:A8:21"
                                         << ""
                                         << "<relay>" + path + "02:5A:7E:52:A8:21&url=";
        QTest::newRow("MAC with dashes") << "relay"
                                         << "02-5A-7E-52-A8-21"
                                         << ""
                                         << "<relay>" + path + "02-5A-7E-52-A8-21&url=";
        QTest::newRow("MAC in lower case") << "relay"
                                           << "02:5a:7e:52:a8:21"
                                           << ""
                                           << "<relay>" + path + "02:5a:7e:52:a8:21&url=";
        // A MAC of five pairs, mixed separators, extra query text, a trailing line break or an
        // empty MAC gives nullopt.
        QTest::newRow("five pairs") << "relay"
                                    << "02:5A:7E:52:A8"
                                    << ""
                                    << "-";
        QTest::newRow("separators mixed") << "relay"
                                          << "02:5A-7E:52:A8:21"
                                          << ""
                                          << "-";
        QTest::newRow("a query of its own") << "relay"
                                            << "a&url=b"
                                            << ""
                                            << "-";
        QTest::newRow("MAC and a line break") << "relay"
                                              << "02:5A:7E:52:A8:21\n"
                                              << ""
                                              << "-";
        QTest::newRow("no MAC") << "relay"
                                << ""
                                << ""
                                << "-";
        // directAddress joins host and port with a colon, for an IPv4 address or a host name.
        QTest::newRow("IPv4 address") << "direct"
                                      << "127.0.0.7"
                                      << "8181"
                                      << "127.0.0.7:8181";
        QTest::newRow("host name") << "direct"
                                   << "router-1.localhost"
                                   << "80"
                                   << "router-1.localhost:80";
        // It rejects a user part, a path, an empty host, an octet above 255, a port outside
        // 1..65535, a port with a path and an empty port.
        QTest::newRow("user part: another host") << "direct"
                                                 << "x@other.host"
                                                 << "80"
                                                 << "-";
        QTest::newRow("path in the address") << "direct"
                                             << "a.example/evil?"
                                             << "80"
                                             << "-";
        QTest::newRow("no address") << "direct"
                                    << ""
                                    << "80"
                                    << "-";
        QTest::newRow("address out of range") << "direct"
                                              << "127.0.0.256"
                                              << "80"
                                              << "-";
        QTest::newRow("port 0") << "direct"
                                << "127.0.0.7"
                                << "0"
                                << "-";
        QTest::newRow("port 1") << "direct"
                                << "127.0.0.7"
                                << "1"
                                << "127.0.0.7:1";
        QTest::newRow("port 65535") << "direct"
                                    << "127.0.0.7"
                                    << "65535"
                                    << "127.0.0.7:65535";
        QTest::newRow("port 65536") << "direct"
                                    << "127.0.0.7"
                                    << "65536"
                                    << "-";
        QTest::newRow("port with a path") << "direct"
                                          << "127.0.0.7"
                                          << "80/x"
                                          << "-";
        QTest::newRow("no port") << "direct"
                                 << "127.0.0.7"
                                 << ""
                                 << "-";
    }
    void addressBuilders()
    {
        QFETCH(QString, builder);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, expected);
        const std::optional<QString> built
            = builder == "relay" ? HttpTool::relayPrefix(a) : HttpTool::directAddress(a, b);
        // The relay setting carries its port: "127.0.0.1:<port>" gets no second one.
        expected.replace("<relay>", m_env->emulatorAddress());
        // "-" rows expect nullopt.
        QCOMPARE(built, expected == "-" ? std::nullopt : std::optional(expected));
    }

    void linkingAListedRouter_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("netType");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("remoteIp"); // "-": none; "old": left as it was
        QTest::addColumn<int>("requestType");
        QTest::addColumn<bool>("answer");
        const QString relay = QStringLiteral("/VestaroAppServer/router/app/transfer?mac=");
        // The reach modes linkRouter is expected to write when asked to.
        const int local = RouterRequestLocal, listed = RouterRequestLocalListed, remote = RouterRequestRemote;
        // Own router unlisted (type 1) or listed (type 2): a local reach, with the remote IP left
        // at "old:1".
        QTest::newRow("own router, not listed")
            << 1 << "private" << kMacs["L"] << "" << false << "old" << local << true;
        QTest::newRow("own router, listed") << 2 << "public" << kMacs["L"] << "" << false << "old" << listed << true;
        // A public or upnp entry is reached directly at devcCntro and the port 8181 set below.
        QTest::newRow("public") << 0 << "public" << kMacs["X"] << "127.0.0.7" << true << "127.0.0.7:8181" << remote
                                << true;
        QTest::newRow("upnp") << 0 << "upnp" << kMacs["X"] << "127.0.0.7" << true << "127.0.0.7:8181" << remote << true;
        // A private entry is reached through the relay prefix built from its MAC.
        QTest::newRow("private") << 0 << "private" << kRelayOnlyMac << "" << true
                                 << "<relay>" + relay + kRelayOnlyMac + "&url=" << remote << true;
        // An unsupported or unknown netType, or a rejected MAC or address, makes linkRouter return
        // false and clear the remote IP, while isRemote is still set true.
        QTest::newRow("unsupport") << 0 << "unsupport" << kMacs["X"] << "127.0.0.7" << true << "-" << remote << false;
        QTest::newRow("unknown netType") << 0 << "lan" << kMacs["X"] << "127.0.0.7" << true << "-" << remote << false;
        QTest::newRow("private, MAC with a query") << 0 << "private"
                                                   << "a&url=http://x/"
                                                   << "" << true << "-" << remote << false;
        QTest::newRow("public, address of another host")
            << 0 << "public" << kMacs["X"] << "x@other.host" << true << "-" << remote << false;
    }
    void linkingAListedRouter()
    {
        QFETCH(int, type);
        QFETCH(QString, netType);
        QFETCH(QString, mac);
        QFETCH(QString, address);
        QFETCH(bool, remote);
        QFETCH(QString, remoteIp);
        QFETCH(int, requestType);
        QFETCH(bool, answer);
        RouterModList e = entry(mac, type);
        e.netType = netType;
        e.devcCntro = address;
        e.port = QStringLiteral("8181");
        remoteIp.replace("<relay>", m_env->emulatorAddress());
        const std::optional<QString> expectedIp = remoteIp == "old" ? std::optional<QString>("old:1")
            : remoteIp == "-"                                       ? std::nullopt
                                                                    : std::optional(remoteIp);
        // The same entry is linked twice, with and without setting the request type, and the
        // status is reset each pass.
        for (const bool setRequestType : { true, false }) {
            RouterStatusModel& status = AppState::shared().routerStatus;
            // isRemote starts at the opposite of the expected value, so the check proves
            // linkRouter writes it.
            status.isRemote = !remote;
            status.routerRemoteIp = QStringLiteral("old:1");
            status.routerRequsetType = RouterRequestLocalListed;
            QCOMPARE(RouterListTool::linkRouter(e, setRequestType), answer);
            QCOMPARE(status.isRemote, remote);
            QCOMPARE(status.routerRemoteIp, expectedIp);
            // The bound-router screen leaves the reach mode alone.
            QCOMPARE(int(status.routerRequsetType), setRequestType ? requestType : int(RouterRequestLocalListed));
        }
    }

    // ---- reaching a listed router -------------------------------------------------------------------

    void remoteReach_data()
    {
        QTest::addColumn<QString>("netType");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<bool>("encryption"); // of the router reached (the demo router has it)
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("routerMac"); // afterwards; "" for none
        QTest::addColumn<int>("relayed"); // requests on the relay path
        QTest::newRow("relay, router without encryption")
            << "private" << kRelayOnlyMac << false << true << kRelayOnlyMac << 2;
        QTest::newRow("relay, router with encryption")
            << "private" << kRelayOnlyMac << true << true << kRelayOnlyMac << 2;
        QTest::newRow("public address") << "public" << kMacs["L"] << true << true << kMacs["L"] << 0;
        // The relay does not know X's MAC: only the probe is relayed, nothing signs in and
        // routerMac stays unset.
        QTest::newRow("relay, unknown MAC") << "private" << kMacs["X"] << false << false << "" << 1;
        // With no remote access, linkRouter fails and nothing reaches any router page.
        QTest::newRow("no remote access") << "unsupport" << kMacs["X"] << false << false << "" << 0;
    }
    void remoteReach()
    {
        QFETCH(QString, netType);
        QFETCH(QString, mac);
        QFETCH(bool, encryption);
        QFETCH(bool, signedIn);
        QFETCH(QString, routerMac);
        QFETCH(int, relayed);
        EmulatorServer& server = m_env->emulator();
        // The emulated cloud serves the relay, and the relay-only router is reachable only through
        // it under kRelayOnlyMac.
        EmulatedCloud cloud(EmulatedCloud::demoState());
        cloud.install(server);
        EmulatedRouter relayOnly(relayOnlyRouterState());
        relayOnly.setEncryption(encryption);
        cloud.attachRouter(kRelayOnlyMac, relayOnly.handler());

        // As the home screen points at a router of the list.
        RouterModList e = entry(mac);
        e.netType = netType;
        e.devcCntro = QStringLiteral("127.0.0.1");
        e.port = QString::number(server.port());
        QCOMPARE(RouterListTool::linkRouter(e, true), netType != "unsupport");

        RemoteRouterManage& manage = RemoteRouterManage::sharedClient();
        // The full check then uses whatever linkRouter set up.
        manage.startRemoteCheckRouterNetWork();
        QTRY_VERIFY(settled());
        QVERIFY(manage.isLocalLoadingRequestFinish());
        QCOMPARE(manage.isLocalLoadingRequestSuccess(), signedIn);
        const RouterStatusModel& status = AppState::shared().routerStatus;
        QCOMPARE(status.routerMac, routerMac.isEmpty() ? std::nullopt : std::optional(routerMac));
        if (signedIn)
            QCOMPARE(status.isSuportEncrypt, encryption);

        QList<EmulatorServer::Request> routerRequests;
        for (const EmulatorServer::Request& request : server.requestLog()) {
            // Requests outside the cloud's base path are counted as router requests.
            if (!request.path.startsWith(QLatin1String(EmulatedCloud::basePath)))
                routerRequests.append(request);
        }
        const auto through = server.requestsFor(EmulatedCloud::relayPath);
        QCOMPARE(through.size(), relayed);
        if (netType == "private") {
            // Every router page went through the relay, none to the router's own address.
            QCOMPARE(routerRequests.size(), relayed);
            QStringList pages;
            for (const EmulatorServer::Request& request : through) {
                // Each relayed query starts with "mac=<mac>&url="; the page is the text after
                // "&url=" up to any "?", so "…&url=wirelesssetup.asp?x" gives "wirelesssetup.asp".
                QVERIFY(request.query.startsWith(("mac=" + mac + "&url=").toUtf8()));
                pages.append(QString::fromUtf8(request.query.mid(request.query.indexOf("&url=") + 5).split('?')[0]));
                // Every relayed request carries action=get.
                QCOMPARE(request.value("action"), std::optional<QString>("get"));
            }
            QCOMPARE(pages,
                     relayed == 2 ? QStringList({ "wirelesssetup.asp", "alreadylogin.asp" })
                                  : QStringList { "wirelesssetup.asp" });
            // The probe always goes plain; the sign-in status in the envelope when the router has one.
            if (relayed == 2)
                QCOMPARE(through[1].enveloped, encryption);
        } else if (netType == "unsupport") {
            // Nowhere to send it: nothing reached the emulator's router pages.
            QCOMPARE(routerRequests.size(), 0);
        } else {
            // A public entry sends both router requests straight to the address, none through the
            // relay.
            QCOMPARE(routerRequests.size(), 2);
        }
    }

private:
    // Runs the start-up pre-load to its end.
    void preload(bool expectSuccess = true)
    {
        // Waits until the load finishes, then checks whether it succeeded as the caller expects.
        RouterAdvanceLoadManage& advance = RouterAdvanceLoadManage::sharedClient();
        // The application delegate clears the mark at each new pre-load.
        advance.setIsInitLocalInfo(false);
        advance.startAdvanceLoadRouterNetWork();
        QTRY_VERIFY(advance.isLoadingRequestFinish());
        QCOMPARE(advance.isLoadingRequestSuccess(), expectSuccess);
    }

    // The cloud's answer to the router list: a cloud reply by name, or one router letter for [C].
    void setCloudReply(const QString& kind)
    {
        EmulatorServer& server = m_env->emulator();
        // Any earlier fault on the list path is cleared first, so a new handler is not masked by
        // an old fault.
        server.clearFault(kListPath);
        QByteArray body;
        if (kind == "two")
            body = cloudList({ "X", "B" });
        else if (kind == "empty")
            body = cloudList({});
        else if (kind == "C")
            body = cloudList({ "C" });
        else if (kind == "retState 0")
            body = R"({"deviceList":{"ifSuport":1,"retState":0}})";
        else if (kind == "ifSuport 0")
            body = R"({"deviceList":{"ifSuport":0,"retState":0}})";
        else if (kind == "no deviceList")
            body = R"({"retLogin":{"ifSuport":1,"retState":1}})";
        else if (kind == "no ifSuport")
            body = cloudList({ "X" }).replace("\"ifSuport\":1,", "");
        else if (kind == "HTTP 500")
            server.setFault(kListPath, { 0, 500, QByteArray("busy"), false });
        // "HTTP 500" leaves the body empty, so it installs only the fault and no handler.
        if (!body.isEmpty()) {
            // The handler answers every list request with the same body, status 200 and a JSON
            // content type.
            server.setHandler(kListPath, [body](const EmulatorServer::Request&) {
                return EmulatorServer::Reply { 200, body, "application/json" };
            });
        }
    }

    // Returns the two-router letter list as a call, so it can go inside QCOMPARE without a bare
    // comma.
    static QStringList xb() { return { "X", "B" }; }

    std::unique_ptr<TestEnvironment> m_env;
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_MAIN(TestRouterList)
#include "tst_router_list.moc"
