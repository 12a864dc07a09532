/*
 * Tests CloudBindingChain, which asks the cloud whether the managed router is bound, may open the
 * router's cloud port, then adds the binding, and tells its client one End. init marks the router
 * unbound ("-1") in the store and signs the app's user in; each row installs an emulated cloud and
 * router on one emulator server, sets faults, clears the log and starts the chain from the check
 * or from bindRouter. The rows compare the chain's requests in order, the Ends, the store's
 * Binding mark and openProts afterwards. Further tests cover a signed-out user, a client released
 * mid-chain, and a router changed while a step is out.
 */
#include "CloudSignIn.h"
#include "RequestOutcome.h"
#include "TestEnvironment.h"
#include "emulator/EmulatedCloud.h"
#include "emulator/EmulatedRouter.h"
#include "platform/AdvertisingId.h"
#include "service/loaders/CloudBindingChain.h"
#include "service/net/NetWorkManage.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"

#include <QtTest>

namespace {

const QString kMac = QStringLiteral("02:5A:7E:31:C4:10"); // the demo router
// The signed-in account; device/add must send it as loginAccount.
const QString kAccount = QStringLiteral("13800000001");
using End = CloudBindingChain::End;

// Keeps every End in order, so a row can tell one End from several.
class Recorder final : public CloudBindingChain::Client
{
public:
    QList<End> ends;
    void bindingEnded(End end) override { ends.append(end); }
};

// The requests of the chain the emulator saw, by short name, in order.
QStringList chainRequests(const EmulatorServer& server)
{
    // Removing the cloud base path and then every slash turns a cloud path such as its device/add
    // into "deviceadd" and "/OpenPorts.asp" into "OpenPorts.asp".
    QStringList out;
    for (const EmulatorServer::Request& request : server.requestLog()) {
        QString path = request.path;
        path.remove(QLatin1String(EmulatedCloud::basePath));
        path.remove(QLatin1Char('/'), Qt::CaseSensitive);
        // Sign-ins to the cloud and the router are left out, so only the chain's own steps are
        // compared.
        if (path != "loginlogin" && path != "login.asp")
            out.append(path);
    }
    return out;
}

} // namespace

// Lets QList<End> serve as a data column.
Q_DECLARE_METATYPE(End)

// Binding the managed router to the signed-in cloud account, against the emulated router and cloud.
class TestCloudBindingChain : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        SQliteManage::sharedInstance().createRouterInfoDB();
        // The row starts unbound, the mark the rows expect left whenever no add succeeds.
        QVERIFY(SQliteManage::sharedInstance().updateRouterBindingStatusToSqilte(kMac, "-1"));
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.routerMac = kMac;
        // The model is what device/add sends as both devcTyp and devcName.
        status.routerModel = QStringLiteral("VR-1200AC");
        UserModel& user = AppState::shared().userInfo;
        user.userName = kAccount;
        // Signed in with a user name: without either the chain sends nothing.
        user.isLogin = true;
        // Shared, so a test can drop the client's last owner while the chain runs.
        m_recorder = std::make_shared<Recorder>();
    }
    void cleanup()
    {
        // Outstanding replies are answered before the emulator they target goes away.
        QTRY_VERIFY(allRequestsAnswered());
        m_recorder.reset();
        // m_cloud is installed on m_env's emulator, so it goes first.
        m_cloud.reset();
        m_env.reset();
    }

    void chain_data()
    {
        QTest::addColumn<QString>("entry"); // "check" (silent) or "asked" (the user's binding)
        QTest::addColumn<QString>("cloud"); // "free", "bound" (to some account), "check fails"
        // openProts before the run: in the rows 2 sends OpenPorts.asp first and becomes 1 after it
        // succeeds, while 0 and 1 go straight to the add and stay as they were.
        QTest::addColumn<int>("openProts");
        QTest::addColumn<QString>("port"); // "ok" (signed in to the router), "refused" (not), "fails"
        QTest::addColumn<QString>("add"); // "ok" (a cloud session), "refused" (none), "fails"
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QList<End>>("ends");
        QTest::addColumn<QString>("binding"); // the store's mark afterwards
        QTest::addColumn<int>("openProtsAfter");
        // Request sequences in the short names chainRequests gives.
        const QStringList checkAdd { "devicecheckBind", "deviceadd" };
        const QStringList checkPortAdd { "devicecheckBind", "OpenPorts.asp", "deviceadd" };
        const QStringList checkPort { "devicecheckBind", "OpenPorts.asp" };
        using L = QList<End>;
        QTest::newRow("port unknown: add at once") << "check"
                                                   << "free" << 0 << "ok"
                                                   << "ok" << checkAdd << L { End::Bound } << "1" << 0;
        QTest::newRow("port open: add at once") << "check"
                                                << "free" << 1 << "ok"
                                                << "ok" << checkAdd << L { End::Bound } << "1" << 1;
        QTest::newRow("port closed: opened first") << "check"
                                                   << "free" << 2 << "ok"
                                                   << "ok" << checkPortAdd << L { End::Bound } << "1" << 1;
        // Not signed in to the router: the port step is refused, no add follows, the store keeps
        // "-1" and openProts stays 2.
        QTest::newRow("port refused: no add") << "check"
                                              << "free" << 2 << "refused"
                                              << "ok" << checkPort << L { End::PortRefused } << "-1" << 2;
        QTest::newRow("port request fails: no add") << "check"
                                                    << "free" << 2 << "fails"
                                                    << "ok" << checkPort << L { End::PortFailed } << "-1" << 2;
        // The demo cloud keeps its binding for kMac: the chain stops after the check.
        QTest::newRow("already bound") << "check"
                                       << "bound" << 0 << "ok"
                                       << "ok" << QStringList { "devicecheckBind" } << L { End::AlreadyBound } << "-1"
                                       << 0;
        QTest::newRow("check fails") << "check"
                                     << "check fails" << 0 << "ok"
                                     << "ok" << QStringList { "devicecheckBind" } << L { End::CheckFailed } << "-1"
                                     << 0;
        // No cloud session, so the add is sent and refused.
        QTest::newRow("add refused") << "check"
                                     << "free" << 0 << "ok"
                                     << "refused" << checkAdd << L { End::AddRefused } << "-1" << 0;
        QTest::newRow("add fails") << "check"
                                   << "free" << 0 << "ok"
                                   << "fails" << checkAdd << L { End::AddFailed } << "-1" << 0;
        // bindRouter skips the check and starts at the port step or the add.
        QTest::newRow("asked, port closed: port step first")
            << "asked"
            << "free" << 2 << "ok"
            << "ok" << QStringList { "OpenPorts.asp", "deviceadd" } << L { End::Bound } << "1" << 1;
        QTest::newRow("asked, port unknown: add at once")
            << "asked"
            << "free" << 0 << "ok"
            << "ok" << QStringList { "deviceadd" } << L { End::Bound } << "1" << 0;
    }
    void chain()
    {
        QFETCH(QString, entry);
        QFETCH(QString, cloud);
        QFETCH(int, openProts);
        QFETCH(QString, port);
        QFETCH(QString, add);
        QFETCH(QStringList, requests);
        QFETCH(QList<End>, ends);
        QFETCH(QString, binding);
        QFETCH(int, openProtsAfter);
        EmulatorServer& server = m_env->emulator();
        EmulatedCloudState cloudState = EmulatedCloud::demoState();
        // The demo cloud's binding of kMac is dropped unless the row wants it bound.
        if (cloud != "bound")
            cloudState.bindings.removeIf([](const auto& b) { return b.mac == kMac; });
        EmulatedCloud emulatedCloud(cloudState);
        emulatedCloud.install(server);
        EmulatedRouter router(EmulatedRouter::demoState());
        router.install(server);
        // Without a cloud sign-in the add has no session: the "refused" case.
        if (add != "refused")
            signInToCloud();
        // Only "ok" signs in to the router; "fails" gets a fault on the page instead.
        if (port == "ok")
            signInToRouter();
        // A fault ending in true; the table maps it to PortFailed, and the add one below to
        // AddFailed.
        if (port == "fails")
            server.setFault("OpenPorts.asp", { 0, 0, std::nullopt, true });
        if (add == "fails")
            server.setFault("/VT_Cloud_Encryption/device/add", { 0, 0, std::nullopt, true });
        // A fault carrying 500 on the check, mapped to CheckFailed.
        if (cloud == "check fails")
            server.setFault("/VT_Cloud_Encryption/device/checkBind", { 0, 500, std::nullopt, false });
        // The sign-ins above are left out of what chainRequests sees.
        server.clearLog();
        AppState::shared().routerStatus.openProts = openProts;

        if (entry == "check")
            QVERIFY(CloudBindingChain::cloudCheckBindingByRequestNetwork(m_recorder));
        else
            CloudBindingChain::bindRouter(m_recorder);
        QTRY_VERIFY(allRequestsAnswered());

        QCOMPARE(chainRequests(server), requests);
        QCOMPARE(m_recorder->ends, ends);
        // The kMac row must still exist, whatever the outcome.
        const auto row = SQliteManage::sharedInstance().selectRouterMac(kMac);
        QVERIFY(row);
        QCOMPARE(row->value("Binding").toString(), binding);
        QCOMPARE(AppState::shared().routerStatus.openProts, openProtsAfter);

        for (const EmulatorServer::Request& request : server.requestLog()) {
            // Every step names the managed router by its MAC.
            if (request.path.endsWith("checkBind"))
                QCOMPARE(request.value("devcMac"), std::optional(kMac));
            if (request.path == "/OpenPorts.asp") {
                QCOMPARE(request.value("MAC"), std::optional(kMac));
                QCOMPARE(request.value("OpenPorts"), std::optional(QString("ON")));
            }
            if (request.path.endsWith("device/add")) {
                QCOMPARE(request.method, QString("POST"));
                // ownMac is the advertising id, the phone's side of the binding.
                QCOMPARE(request.value("ownMac"), std::optional(AdvertisingId::uuidString()));
                QCOMPARE(request.value("devcMac"), std::optional(kMac));
                QCOMPARE(request.value("devcTyp"), std::optional(QString("VR-1200AC")));
                QCOMPARE(request.value("devcName"), std::optional(QString("VR-1200AC")));
                QCOMPARE(request.value("loginAccount"), std::optional(kAccount));
            }
        }
    }

    void signedOutSendsNothing()
    {
        // Signed out, then signed in with no user name: both return false and nothing reaches the
        // emulator.
        AppState::shared().userInfo.isLogin = false;
        QVERIFY(!CloudBindingChain::cloudCheckBindingByRequestNetwork(m_recorder));
        AppState::shared().userInfo.isLogin = true;
        AppState::shared().userInfo.userName.reset();
        QVERIFY(!CloudBindingChain::cloudCheckBindingByRequestNetwork(m_recorder));
        QVERIFY(allRequestsAnswered());
        QVERIFY(m_env->emulator().requestLog().isEmpty());
    }

    // The home screen was popped while the chain ran.
    void aClientGoneMidChainEndsIt()
    {
        // A cloud where kMac is free, so the check alone would lead on to the add.
        unbindInCloud();
        CloudBindingChain::cloudCheckBindingByRequestNetwork(m_recorder);
        auto gone = std::weak_ptr(m_recorder);
        // The only owner is released right after the check is sent.
        m_recorder.reset();
        QTRY_VERIFY(allRequestsAnswered());
        // Only the check went out: no port step or add followed for a client that is gone.
        QCOMPARE(chainRequests(m_env->emulator()), QStringList { "devicecheckBind" });
        // The chain kept no owning reference once its request was answered.
        QVERIFY(gone.expired());
    }

    // The cloud bound the router; with nobody listening by then, the store knows it all the same.
    void anAcceptedAddIsStoredWithoutItsClient()
    {
        signInToCloud();
        CloudBindingChain::cloudAddRouteByRequestNetwork(m_recorder);
        const std::weak_ptr<Recorder> gone = m_recorder;
        m_recorder.reset();
        // The managed router changes before the add is answered.
        AppState::shared().routerStatus.routerMac = QStringLiteral("02:00:00:00:00:BB");
        QTRY_VERIFY(allRequestsAnswered());
        QVERIFY(gone.expired());
        // The accepted add is marked on the MAC the run started with, not the one managed now.
        QCOMPARE(SQliteManage::sharedInstance().selectRouterMac(kMac)->value("Binding").toString(), QString("1"));
        QVERIFY(!SQliteManage::sharedInstance().isExistByRouterMac("02:00:00:00:00:BB"));
    }

    // The user switched routers while a step was out, or the app now reaches the router elsewhere: its
    // reply applies nothing to the router now managed, nothing more is sent, and the run tells its client
    // it ended, once (an add the cloud accepted is still stored, for the router it named).
    void aRouterChangedMidChainEndsTheRun_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("elsewhere"); // the same router at another address
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("binding"); // the store's mark of the router left behind
        // Three steps times two kinds of change: six rows; only the add row leaves "1", since the
        // cloud accepted it.
        for (const bool elsewhere : { false, true }) {
            const char* meanwhile = elsewhere ? "reached elsewhere" : "another router";
            QTest::addRow("check, %s", meanwhile) << "check" << elsewhere << "devicecheckBind"
                                                  << "-1";
            QTest::addRow("port, %s", meanwhile) << "port" << elsewhere << "OpenPorts.asp"
                                                 << "-1";
            QTest::addRow("add, %s", meanwhile) << "add" << elsewhere << "deviceadd"
                                                << "1";
        }
    }
    void aRouterChangedMidChainEndsTheRun()
    {
        QFETCH(QString, step);
        QFETCH(bool, elsewhere);
        QFETCH(QString, sent);
        QFETCH(QString, binding);
        unbindInCloud();
        signInToCloud();
        signInToRouter();
        m_env->emulator().clearLog();
        RouterStatusModel& status = AppState::shared().routerStatus;
        // 2 would lead to the port step; the check below shows the run left it unchanged.
        status.openProts = 2;
        // The port and add steps are started directly, not reached through the check.
        if (step == "check")
            CloudBindingChain::cloudCheckBindingByRequestNetwork(m_recorder);
        else if (step == "port")
            CloudBindingChain::openCloudPortByNetWork(m_recorder);
        else
            CloudBindingChain::cloudAddRouteByRequestNetwork(m_recorder);
        // The change comes right after the start, while the step's request is still out.
        if (elsewhere) {
            status.isRemote = true;
            status.routerRemoteIp = QStringLiteral("127.0.0.1:1"); // its public address, say
        } else {
            status.routerMac = QStringLiteral("02:00:00:00:00:BB");
        }
        QTRY_VERIFY(allRequestsAnswered());
        // Only the step already sent went out; nothing followed it.
        QCOMPARE(chainRequests(m_env->emulator()), QStringList { sent });
        // RouterChanged, told exactly once.
        QCOMPARE(m_recorder->ends, QList<End> { End::RouterChanged });
        QCOMPARE(status.openProts, 2);
        QCOMPARE(SQliteManage::sharedInstance().selectRouterMac(kMac)->value("Binding").toString(), binding);
        // Nothing was stored for the router now managed.
        QVERIFY(!SQliteManage::sharedInstance().isExistByRouterMac("02:00:00:00:00:BB"));
    }

private:
    // The sign-in must yield one outcome, a success.
    void signInToCloud() { QCOMPARE(cloudSignIn(kAccount).kinds(), QStringList { "success" }); }
    void signInToRouter()
    {
        // recordRequest collects the success and failure callbacks of the router sign-in into one
        // outcome.
        const RequestOutcome outcome = recordRequest([](auto success, auto failure) {
            NetWorkManage::sharedClient().RouterLoginByGetHttpWithParams(
                QueryParams { { "username", "admin" }, { "password", "YWRtaW4=" } }, success, failure);
        });
        QCOMPARE(outcome.kinds(), QStringList { "success" });
    }
    void unbindInCloud()
    {
        // The demo cloud without the binding of kMac, so the check finds it free.
        EmulatedCloudState state = EmulatedCloud::demoState();
        state.bindings.removeIf([](const auto& b) { return b.mac == kMac; });
        // Kept in m_cloud because it must outlive the chain's requests; cleanup waits for them
        // before resetting it.
        m_cloud = std::make_unique<EmulatedCloud>(state);
        m_cloud->install(m_env->emulator());
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EmulatedCloud> m_cloud;
    std::shared_ptr<Recorder> m_recorder;
};

QTEST_MAIN(TestCloudBindingChain)
#include "tst_cloud_binding_chain.moc"
