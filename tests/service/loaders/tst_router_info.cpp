/*
 * Tests the system-information loader (RouterInfoManage) through its real request path against an
 * emulated router, one fresh environment per test row. Each test points the loader at a Recorder
 * delegate, fires requestForRouterInfoStatus, waits for one of the two callbacks, and then checks
 * three things: the system fields copied into the shared AppState routerStatus, the raw record the
 * loader keeps, and the analytics events logged. Replies are shaped by overriding the emulator's
 * "parameterlist.asp" handler or by setting a fault on it. Further tests cover answers that arrive
 * after the managed router changed, swapping or deleting the delegate, and discarding the loader
 * while a request is out.
 */
#include "FoundInPlaceSpy.h"
#include "TestEnvironment.h"
#include "emulator/EmulatedRouter.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/loaders/RouterAdvanceLoadManage.h"
#include "service/loaders/RouterInfoManage.h"
#include "service/records/AppState.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QtTest>

#include <functional>

// Lets Fault values be stored in QTest data columns and fetched with QFETCH in failure().
Q_DECLARE_METATYPE(EmulatorServer::Fault)

namespace {

// Counts each callback kind so tests can wait on the sum and then check which one came. It derives
// from QObject, and goneDelegateIsNotCalled relies on deleting it clearing the loader's delegate
// at once.
class Recorder final : public QObject, public RouterInfoManageDelegate
{
public:
    int success = 0;
    int failure = 0;
    void RouterInfoResultBySuccess() override { ++success; }
    void RouterInfoResultByFailure() override { ++failure; }
};

// An unset field becomes an invalid QVariant, which compares unequal to a valid empty QString.
// This keeps nil apart from "" in the field maps, as the "identity empty" row needs.
QVariant text(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

// The system-information fields of routerStatus, nil as an invalid QVariant.
QVariantMap systemFields()
{
    // Reads the shared singleton live, so each call reflects whatever the last reply wrote.
    const RouterStatusModel& s = AppState::shared().routerStatus;
    return { { "routerMac", text(s.routerMac) },         { "routerModel", text(s.routerModel) },
             { "routerSwver", text(s.routerSwver) },     { "routerHwver", text(s.routerHwver) },
             { "routerSSID", text(s.routerSSID) },       { "routerLanIP", text(s.routerLanIP) },
             { "routerUpTime", text(s.routerUpTime) },   { "routerCPULoad", text(s.routerCPULoad) },
             { "routerRAMLoad", text(s.routerRAMLoad) }, { "routerLinkStauts", text(s.routerLinkStauts) } };
}

// Every field set to a value no reply gives, so that each one is seen written. The MAC names the fixture
// router as the cloud may write it: the same router, another text.
void presetSystemFields()
{
    // Uses "kept" for every field except the MAC. A field the reply fails to write would still
    // read "kept" and fail its comparison.
    RouterStatusModel& s = AppState::shared().routerStatus;
    for (std::optional<QString>* field :
         { &s.routerModel, &s.routerSwver, &s.routerHwver, &s.routerSSID, &s.routerLanIP, &s.routerUpTime,
           &s.routerCPULoad, &s.routerRAMLoad, &s.routerLinkStauts })
        *field = QStringLiteral("kept");
    // This text matches the reply's MAC only when case and separators are ignored. If the loader
    // compared MACs literally, every reply row would count as another router, the switch case that
    // anAnswerNamingAnotherRouterIsASwitchToIt tests.
    s.routerMac = QStringLiteral("02-5a-7e-31-c4-10");
}

// Field by field, so that a failure names the field.
void compareFields(const QVariantMap& seen, const QVariantMap& expected)
{
    // Compares the key sets first, so an extra or missing field fails before the per-value loop,
    // which only walks the expected keys.
    QCOMPARE(seen.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant actual = seen.value(it.key());
        // Prints an invalid QVariant as "nil" so it cannot be confused with an empty string in the
        // message.
        QVERIFY2(actual == it.value(),
                 qPrintable(QStringLiteral("%1: %2, expected %3")
                                .arg(it.key(), actual.isValid() ? actual.toString() : "nil",
                                     it.value().isValid() ? it.value().toString() : "nil")));
    }
}

// The demo router's system information as routerStatus should hold it.
const QVariantMap demoFields {
    { "routerMac", "02:5A:7E:31:C4:10" },
    { "routerModel", "VR-1200AC" },
    { "routerSwver", "V21.4.5.5" },
    { "routerHwver", "V2.0" },
    { "routerSSID", "Vestaro_31C410" },
    { "routerLanIP", "192.168.2.1" },
    { "routerUpTime", QString::fromUtf8("3天4小时4分5秒") }, // 273845 s
    { "routerCPULoad", "12" },
    { "routerRAMLoad", "41" },
    { "routerLinkStauts", QString::fromUtf8("已连接") },
};

} // namespace

// The system-information loader through the real request path against the emulated router.
class TestRouterInfo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs init before every data row as well as every function. Each row therefore gets a
    // new environment and a router in its demo state installed on that environment's emulator.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_router = std::make_unique<EmulatedRouter>(EmulatedRouter::demoState());
        m_router->install(m_env->emulator());
    }
    // Destroys the environment before the router it served.
    void cleanup()
    {
        m_env.reset();
        m_router.reset();
    }

    // Each row edits the emulator's normal reply. The expected map lists only the fields that
    // differ from demoFields, and event is the single analytics event the load should log.
    void reply_data()
    {
        QTest::addColumn<QStringList>("remove"); // members taken out of "retSysInfo"
        QTest::addColumn<QJsonObject>("replace"); // members replaced in it
        QTest::addColumn<QVariantMap>("expected"); // what differs from the demo router's fields
        QTest::addColumn<QString>("event");
        // The demo model and software version joined by "_", with the version's dots turned into
        // underscores: "VR-1200AC" + "_" + "V21_4_5_5".
        const QString demoEvent = QStringLiteral("VR-1200AC_V21_4_5_5");
        const QString notLinked = QString::fromUtf8("未连接");
        const QString linked = QString::fromUtf8("已连接");
        const QString dayHourMinuteSecond = QString::fromUtf8("1天1小时1分1秒");

        QTest::newRow("demo router") << QStringList() << QJsonObject() << QVariantMap() << demoEvent;

        QTest::newRow("WANIP absent") << QStringList { "WANIP" } << QJsonObject()
                                      << QVariantMap { { "routerLinkStauts", notLinked } } << demoEvent;
        QTest::newRow("WANIP 00.00.00.00") << QStringList() << QJsonObject { { "WANIP", "00.00.00.00" } }
                                           << QVariantMap { { "routerLinkStauts", notLinked } } << demoEvent;
        QTest::newRow("WANIP 0.0.0.0") << QStringList() << QJsonObject { { "WANIP", "0.0.0.0" } }
                                       << QVariantMap { { "routerLinkStauts", linked } } << demoEvent;
        QTest::newRow("WANIP empty") << QStringList() << QJsonObject { { "WANIP", "" } }
                                     << QVariantMap { { "routerLinkStauts", linked } } << demoEvent;

        // 90061 = 86400 + 3600 + 60 + 1, which is one day, hour, minute and second. The fractional
        // row shows the .9 is dropped rather than rounded up to 2 seconds.
        QTest::newRow("UPTIME 1 d 1 h 1 min 1 s")
            << QStringList() << QJsonObject { { "UPTIME", 90061 } }
            << QVariantMap { { "routerUpTime", dayHourMinuteSecond } } << demoEvent;
        QTest::newRow("UPTIME with a fraction") << QStringList() << QJsonObject { { "UPTIME", 90061.9 } }
                                                << QVariantMap { { "routerUpTime", dayHourMinuteSecond } } << demoEvent;
        // 400 days and one second: a single-precision reading would drop the second.
        QTest::newRow("UPTIME 400 days") << QStringList() << QJsonObject { { "UPTIME", 400 * 86400 + 1 } }
                                         << QVariantMap { { "routerUpTime", QString::fromUtf8("1年1月5天1秒") } }
                                         << demoEvent;

        // Missing loads are stored as the text "(null)", not as nil. A missing MODEL or SWVER
        // instead leaves its field nil, but shows up as "(null)" inside the event name.
        QTest::newRow("loads absent") << QStringList { "CPULOAD", "RAMLOAD" } << QJsonObject()
                                      << QVariantMap { { "routerCPULoad", "(null)" }, { "routerRAMLoad", "(null)" } }
                                      << demoEvent;
        QTest::newRow("loads as texts") << QStringList() << QJsonObject { { "CPULOAD", "7" }, { "RAMLOAD", "" } }
                                        << QVariantMap { { "routerCPULoad", "7" }, { "routerRAMLoad", "" } }
                                        << demoEvent;
        // Stored upper case, as the sign-in stores it.
        QTest::newRow("MAC in lower case")
            << QStringList() << QJsonObject { { "MAC", "02:5a:7e:31:c4:10" } } << QVariantMap() << demoEvent;
        QTest::newRow("MODEL absent") << QStringList { "MODEL" } << QJsonObject()
                                      << QVariantMap { { "routerModel", QVariant() } } << "(null)_V21_4_5_5";
        QTest::newRow("SWVER absent") << QStringList { "SWVER" } << QJsonObject()
                                      << QVariantMap { { "routerSwver", QVariant() } } << "VR-1200AC_(null)";
        // An empty MAC and a JSON null SSID are both stored as a valid empty string, not nil.
        QTest::newRow("identity empty") << QStringList() << QJsonObject { { "MAC", "" }, { "SSID", QJsonValue::Null } }
                                        << QVariantMap { { "routerMac", "" }, { "routerSSID", "" } } << demoEvent;
    }
    void reply()
    {
        QFETCH(QStringList, remove);
        QFETCH(QJsonObject, replace);
        QFETCH(QVariantMap, expected);
        QFETCH(QString, event);
        // Replaces the emulated endpoint for this row only. Captures are by value because the
        // handler runs later, when the reply is served.
        m_env->emulator().setHandler("parameterlist.asp", [this, remove, replace](const EmulatorServer::Request& r) {
            return edited(r, [&](QJsonObject& inner) {
                for (const QString& key : remove)
                    inner.remove(key);
                for (auto it = replace.begin(); it != replace.end(); ++it)
                    inner.insert(it.key(), it.value());
            });
        });
        // Done before the request, so the values seen afterwards can only have come from the
        // reply.
        presetSystemFields();
        QVariantMap want = demoFields;
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            want.insert(it.key(), it.value());

        RouterInfoManage& loader = RouterInfoManage::sharedClient();
        // Requires a loader with no record yet, so a record found afterwards comes from this
        // request.
        QVERIFY(!loader.routerInfo());
        Recorder recorder;
        loader.setDelegate(&recorder);
        loader.requestForRouterInfoStatus();
        // Waits for either callback, then asserts it was success. A failing row then reports the
        // wrong callback instead of timing out.
        QTRY_COMPARE(recorder.success + recorder.failure, 1);
        QCOMPARE(recorder.success, 1);
        QVERIFY(loader.isLoadingRequestFinish());
        QVERIFY(loader.isLoadingRequestSuccess());

        compareFields(systemFields(), want);
        // Stops here once a field mismatch is reported, since the record checks below would add
        // nothing.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(loader.routerInfo());
        // The record itself stays as the router sent it.
        const QString sentMac = replace.value("MAC").toString(demoFields["routerMac"].toString());
        QCOMPARE(loader.routerInfo()->MAC.text(), sentMac);
        QCOMPARE(loader.routerInfo()->UPRATE.intValue(), 36); // kept whole, not only what is copied
        QCOMPARE(UsageAnalyticsClient::events(), QStringList { event });

        // The emulator logs each request. Exactly one with query "action=get" means the loader
        // neither retried nor sent other parameters.
        const auto sent = m_env->emulator().requestsFor("parameterlist.asp");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().plainQuery, QByteArray("action=get"));
    }

    // A LAN-address capability the probe reported absent is forced to true after the info load,
    // but only for these exact version strings. A longer version or a lower-case "v" keeps the
    // probe's false, and a probed true always stays true.
    void oldFirmwareLanSetting_data()
    {
        QTest::addColumn<QString>("swver");
        QTest::addColumn<bool>("probeHasLanIP"); // the capability probe announced the LAN setting
        QTest::addColumn<bool>("isSuportLanIP");
        for (const char* old : { "V21.4.1.0", "V41.1.1.5", "V41.2.1.8" })
            QTest::addRow("%s, probe without LANIP", old) << old << false << true;
        QTest::newRow("longer version") << "V41.1.1.50" << false << false;
        QTest::newRow("lower case") << "v41.1.1.5" << false << false;
        QTest::newRow("other version keeps a probed YES") << "V21.4.2.3" << true << true;
        QTest::newRow("old version with a probed YES") << "V41.1.1.5" << true << true;
    }
    void oldFirmwareLanSetting()
    {
        QFETCH(QString, swver);
        QFETCH(bool, probeHasLanIP);
        QFETCH(bool, isSuportLanIP);
        // Both the capability and the version must be set before the probe and the info load read
        // them.
        m_router->setCapability("LANIP", probeHasLanIP);
        m_router->update([swver](EmulatedRouterState& s) { s.softwareVersion = swver; });

        // The probe must finish before the info load, so the check at the end measures the info
        // load's change to isSuportLanIP and not the probe's.
        RouterAdvanceLoadManage& probe = RouterAdvanceLoadManage::sharedClient();
        probe.startAdvanceLoadRouterNetWork();
        QTRY_VERIFY(probe.isLoadingRequestFinish());
        QCOMPARE(AppState::shared().routerStatus.isSuportLanIP, probeHasLanIP);

        Recorder recorder;
        RouterInfoManage::sharedClient().setDelegate(&recorder);
        RouterInfoManage::sharedClient().requestForRouterInfoStatus();
        QTRY_COMPARE(recorder.success, 1);
        QCOMPARE(AppState::shared().routerStatus.isSuportLanIP, isSuportLanIP);
        QCOMPARE(UsageAnalyticsClient::events(), QStringList { "VR-1200AC_" + QString(swver).replace('.', '_') });
    }

    // Rows cover an HTTP error, a dropped connection, and successful responses whose body has no
    // usable "retSysInfo" object.
    void failure_data()
    {
        QTest::addColumn<EmulatorServer::Fault>("fault");
        QTest::newRow("HTTP 500") << EmulatorServer::Fault { 0, 500, {}, false };
        QTest::newRow("connection dropped") << EmulatorServer::Fault { 0, 0, {}, true };
        QTest::newRow("no retSysInfo") << EmulatorServer::Fault {
            0, 0, QByteArray(R"({"retOther":{"MAC":"AA:AA:AA:AA:AA:AA"}})"), false
        };
        QTest::newRow("retSysInfo not an object")
            << EmulatorServer::Fault { 0, 0, QByteArray(R"({"retSysInfo":"AA:AA:AA:AA:AA:AA"})"), false };
        QTest::newRow("not JSON") << EmulatorServer::Fault { 0, 0, QByteArray("<html>busy</html>"), false };
    }
    void failure()
    {
        QFETCH(EmulatorServer::Fault, fault);
        EmulatorServer& server = m_env->emulator();
        RouterInfoManage& loader = RouterInfoManage::sharedClient();
        Recorder recorder;
        loader.setDelegate(&recorder);

        // Before any reply: nothing to keep.
        server.setFault("parameterlist.asp", fault);
        loader.requestForRouterInfoStatus();
        QTRY_COMPARE(recorder.failure, 1);
        QVERIFY(loader.isLoadingRequestFinish());
        QVERIFY(!loader.isLoadingRequestSuccess());
        QVERIFY(!loader.routerInfo());
        QCOMPARE(AppState::shared().routerStatus.routerMac, std::nullopt);

        // After a good load: what it gave stays.
        server.clearFault("parameterlist.asp");
        loader.requestForRouterInfoStatus();
        QTRY_COMPARE(recorder.success, 1);
        const QVariantMap before = systemFields();
        QCOMPARE(before, demoFields);
        // Moves the router's uptime to 273905. A reply applied despite the fault would then show
        // up against the kept 273845.
        m_router->update([](EmulatedRouterState& s) { s.uptime += 60; });
        server.setFault("parameterlist.asp", fault);
        loader.requestForRouterInfoStatus();
        QTRY_COMPARE(recorder.failure, 2);
        QCOMPARE(recorder.success, 1);
        QVERIFY(loader.isLoadingRequestFinish());
        QVERIFY(!loader.isLoadingRequestSuccess());
        compareFields(systemFields(), before);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(loader.routerInfo());
        QCOMPARE(loader.routerInfo()->MAC.text(), before["routerMac"].toString());
        // 273845 s is the demo uptime, 3 days 4 h 4 min 5 s: 259200 + 14400 + 240 + 5.
        QCOMPARE(loader.routerInfo()->UPTIME.longLongValue(), 273845);
        // Failed loads log no event, so only the good load's single event remains.
        QCOMPARE(UsageAnalyticsClient::events().size(), 1); // the good load's only
    }

    // The user switched routers while the information was out: the old router's answer puts nothing
    // into routerStatus (its MAC least of all) and counts as no information.
    void anAnswerAboutARouterNoLongerManaged()
    {
        RouterInfoManage& loader = RouterInfoManage::sharedClient();
        Recorder recorder;
        loader.setDelegate(&recorder);
        RouterStatusModel& status = AppState::shared().routerStatus;
        // Set to the demo router's MAC so the request goes out for the router that will answer.
        status.routerMac = demoFields["routerMac"].toString();
        loader.requestForRouterInfoStatus();
        // Changed after the request but before its reply can arrive, because replies are only
        // handled once the event loop runs. The loader must therefore compare the answer's MAC
        // with routerStatus at reply time.
        status.routerMac = QStringLiteral("02:00:00:00:00:BB");
        QTRY_COMPARE(recorder.failure, 1);
        QCOMPARE(recorder.success, 0);
        // The new MAC is left as set, and no system field such as the model is written.
        QCOMPARE(status.routerMac, std::optional<QString>("02:00:00:00:00:BB"));
        QCOMPARE(status.routerModel, std::nullopt);
        QVERIFY(!loader.routerInfo());
        QVERIFY(loader.isLoadingRequestFinish());
        QVERIFY(!loader.isLoadingRequestSuccess());
    }

    // The router at the address is another one than the router managed (the phone joined another network
    // with a router at the same address): its information is a switch to it, not the managed router's. The
    // home hears of it and checks the router found; nothing of the router before is left, and the record
    // kept for it no longer passes for the managed router's.
    void anAnswerNamingAnotherRouterIsASwitchToIt()
    {
        RouterInfoManage& loader = RouterInfoManage::sharedClient();
        Recorder recorder;
        loader.setDelegate(&recorder);
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.routerMac = demoFields["routerMac"].toString();
        loader.requestForRouterInfoStatus();
        QTRY_COMPARE(recorder.success, 1);
        QVERIFY(loader.routerInfo());
        // Marks a signed-in session with stored credentials so the test can check that the switch
        // clears them.
        status.isRouterLogin = true;
        status.routerLastLinkMac = status.routerMac;
        status.routerUserName = QStringLiteral("admin");
        status.routerPwd = QStringLiteral("YWRtaW4=");

        const FoundInPlaceSpy foundInPlace; // what the home hears: true when its own check goes on
        // The emulated router now answers with another MAC, in lower case.
        m_router->update([](EmulatedRouterState& s) { s.mac = QStringLiteral("02:00:00:00:00:bb"); });
        loader.requestForRouterInfoStatus();
        QTRY_COMPARE(recorder.failure, 1);
        QCOMPARE(recorder.success, 1);
        QCOMPARE(foundInPlace.said(), QList<bool> { false });
        // The new router's MAC is stored upper-cased, the form routerMac holds elsewhere in these
        // tests.
        QCOMPARE(status.routerMac, std::optional<QString>("02:00:00:00:00:BB"));
        QVERIFY(!status.isRouterLogin);
        QCOMPARE(status.routerUserName, std::nullopt);
        QCOMPARE(status.routerPwd, std::nullopt);
        // Every system field is expected nil except the new MAC and the model the answer named.
        QVariantMap cleared;
        for (const QString& field : demoFields.keys())
            cleared.insert(field, QVariant());
        cleared.insert("routerMac", "02:00:00:00:00:BB");
        // The model is the one the router found named.
        cleared.insert("routerModel", demoFields["routerModel"]);
        compareFields(systemFields(), cleared);
        QVERIFY(!loader.routerInfo());
        QVERIFY(!loader.isLoadingRequestSuccess());

        // Its own information, asked for it, is then the managed router's.
        loader.requestForRouterInfoStatus();
        QTRY_COMPARE(recorder.success, 2);
        QCOMPARE(loader.routerInfo()->MAC.text(), QString("02:00:00:00:00:bb"));
        QCOMPARE(foundInPlace.said().size(), 1);
    }

    void secondLoadClearsFlagsAtOnce()
    {
        RouterInfoManage& loader = RouterInfoManage::sharedClient();
        loader.requestForRouterInfoStatus();
        QTRY_VERIFY(loader.isLoadingRequestSuccess());
        QVERIFY(loader.isLoadingRequestFinish());

        // The finish and success flags drop as soon as the request is made, before any event loop
        // turn. The previous record stays readable meanwhile.
        loader.requestForRouterInfoStatus();
        QVERIFY(!loader.isLoadingRequestFinish());
        QVERIFY(!loader.isLoadingRequestSuccess());
        QVERIFY(loader.routerInfo()); // the record stays until a reply replaces it
        QTRY_VERIFY(loader.isLoadingRequestFinish());
        QVERIFY(loader.isLoadingRequestSuccess());
    }

    void lastDelegateSetReceivesCallbacks()
    {
        // As the home screen does: the request first, then itself as the delegate.
        Recorder first;
        Recorder last;
        RouterInfoManage& loader = RouterInfoManage::sharedClient();
        loader.setDelegate(&first);
        loader.requestForRouterInfoStatus();
        loader.setDelegate(&last);
        QTRY_COMPARE(last.success, 1);
        QCOMPARE(first.success + first.failure, 0);
        QCOMPARE(last.failure, 0);
    }

    void goneDelegateIsNotCalled()
    {
        auto* gone = new Recorder;
        RouterInfoManage& loader = RouterInfoManage::sharedClient();
        loader.setDelegate(gone);
        loader.requestForRouterInfoStatus();
        // Deleting the delegate while the request is out must clear the loader's pointer at once;
        // the check that follows confirms it.
        delete gone;
        QVERIFY(!loader.delegate());
        // The reply is still applied; only the callback has nobody to go to.
        QTRY_VERIFY(loader.isLoadingRequestFinish());
        QVERIFY(loader.isLoadingRequestSuccess());
        QCOMPARE(AppState::shared().routerStatus.routerMac, std::optional<QString>("02:5A:7E:31:C4:10"));
    }

    void goneLoaderAppliesNothing()
    {
        Recorder recorder;
        RouterInfoManage::sharedClient().setDelegate(&recorder);
        RouterInfoManage::sharedClient().requestForRouterInfoStatus();
        // Discards the shared loader while its request is out. The next sharedClient() call yields
        // a new instance, whose empty state the last two checks confirm.
        RouterInfoManage::reset();
        // Waits until the transport has actually finished the orphaned reply. processEvents then
        // runs any callbacks queued by it, so the checks after it see everything the reply could
        // have caused.
        QVERIFY(waitForReplies(1));
        QCoreApplication::processEvents();
        QCOMPARE(recorder.success + recorder.failure, 0);
        QCOMPARE(AppState::shared().routerStatus.routerMac, std::nullopt);
        QVERIFY(UsageAnalyticsClient::events().isEmpty());
        QVERIFY(!RouterInfoManage::sharedClient().isLoadingRequestFinish());
        QVERIFY(!RouterInfoManage::sharedClient().routerInfo());
    }

private:
    // The emulated router's answer with its "retSysInfo" object changed.
    EmulatorServer::Reply edited(const EmulatorServer::Request& request, const std::function<void(QJsonObject&)>& edit)
    {
        // Starts from the emulated router's own reply, so unedited fields keep their demo values.
        EmulatorServer::Reply reply = m_router->reply(request);
        // A body that is not a JSON object parses to an empty object. The edit then builds
        // "retSysInfo" from nothing.
        QJsonObject body = QJsonDocument::fromJson(reply.body).object();
        QJsonObject inner = body.value("retSysInfo").toObject();
        edit(inner);
        body.insert("retSysInfo", inner);
        reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
        return reply;
    }

    // Returns once the transport has handed n replies to their callbacks.
    static bool waitForReplies(int n)
    {
        // Looks for a QNetworkAccessManager among the application object's direct or indirect
        // children. It returns false if none exists, or if 10 seconds pass with no further
        // finished signal.
        auto* manager = QCoreApplication::instance()->findChild<QNetworkAccessManager*>();
        if (!manager)
            return false;
        // No event loop has run since the request was sent, so its finished signal cannot have
        // been emitted before this spy starts listening.
        QSignalSpy finished(manager, &QNetworkAccessManager::finished);
        while (finished.size() < n) {
            if (!finished.wait(10000))
                return false;
        }
        return true;
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EmulatedRouter> m_router;
};

QTEST_MAIN(TestRouterInfo)
#include "tst_router_info.moc"
