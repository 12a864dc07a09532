/*
 * Runs a Qt Test suite against four loader singletons (the advance pre-load, the wireless check,
 * the remote check and the noclip re-read), driving each through its real request path against an
 * emulated router. Before every test, init builds a fresh TestEnvironment and an EmulatedRouter
 * that announces every capability; each test then takes capabilities away, swaps page handlers or
 * injects faults. It starts a loader and waits with QTRY until the loader finishes. The AppState
 * router status, the defaults file, the backup singleton and the emulator's request log are then
 * turned into QVariantMaps and compared field by field. HeldReply and a promise-gated handler hold
 * one reply back, so the tests can check how overlapping or superseded runs behave.
 */
#include "CannedReplies.h"
#include "FoundInPlaceSpy.h"
#include "HeldReply.h"
#include "RequestOutcome.h"
#include "TestEnvironment.h"
#include "emulator/EmulatedRouter.h"
#include "platform/Defaults.h"
#include "platform/NetworkInfo.h"
#include "service/loaders/RemoteRouterManage.h"
#include "service/loaders/RouterAdvanceLoadManage.h"
#include "service/loaders/RouterBackupManage.h"
#include "service/loaders/RouterNoclipManage.h"
#include "service/loaders/RouterWirelessManage.h"
#include "service/records/AppState.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QtTest>

#include <atomic>
#include <functional>
#include <future>

// Registers EmulatorServer::Fault as a metatype so that verificationWifiEnvironment_data can use
// it as a data column.
Q_DECLARE_METATYPE(EmulatorServer::Fault)

namespace {

// Selects which of the three sign-in loaders a signIn row drives; the registration further down
// lets it be a QTest column.
enum class Loader { Advance, Wireless, Remote };

// Counts the callbacks of both delegate kinds.
class Recorder final : public QObject, public RouterWirelessDelegate, public RouterNoclipDelegate
{
public:
    // Counts checkWifiBySuccess calls; tests wait on success + failure to know exactly one
    // wireless result arrived.
    int success = 0;
    int failure = 0;
    int noclip = 0;
    void checkWifiBySuccess() override { ++success; }
    void checkWifiByFailure() override { ++failure; }
    // Counts the noclip delegate callback under its name as declared by RouterNoclipDelegate.
    void routerNoclipStauts() override { ++noclip; }
};

// Hears the wireless check's delegate calls, each as "<run>: success" or "<run>: failure", into seen;
// run names the delegate's newest run.
class Heard final : public QObject, public RouterWirelessDelegate
{
public:
    // Keeps only a reference to seen, so the list must outlive this object; the tests declare seen
    // before the Heard that writes to it.
    explicit Heard(QStringList& seen)
        : m_seen(seen)
    { }
    // Appends one entry per callback, for example hear("second", false) adds "second: failure", so
    // the order in seen is the order the callbacks arrived.
    void hear(const QString& run, bool succeeded)
    {
        m_seen.append(run + (succeeded ? QStringLiteral(": success") : QStringLiteral(": failure")));
    }
    // Only start() sets this, and only for delegate runs; both delegate callbacks read it when
    // they fire, so if two delegate runs are started, whichever name was set last labels the
    // reply.
    QString run;
    void checkWifiBySuccess() override { hear(run, true); }
    void checkWifiByFailure() override { hear(run, false); }

private:
    // Reference into the test's list; copying Heard would share the same list.
    QStringList& m_seen;
};

// Starts a wireless run as spec says ("<caller> <run>", caller "delegate" or "answer", run "check" or
// "re-check"), heard as name: through the delegate, or through an answer of its own.
void start(const QString& spec, const QString& name, Heard& heard)
{
    // Every run goes through the one shared wireless client, which is why the runs can overlap.
    RouterWirelessManage& wireless = RouterWirelessManage::sharedClient();
    // Stays empty for a delegate run; for an answer run the lambda captures heard by reference, so
    // heard must outlive the reply.
    RouterWirelessManage::Answer answer;
    // A spec such as "answer re-check" picks the answer callback; anything else, such as "delegate
    // check", routes the result through the delegate and names it via heard.run.
    if (spec.startsWith(QLatin1String("answer")))
        answer = [name, &heard](bool succeeded) { heard.hear(name, succeeded); };
    else
        heard.run = name;
    // Only the re-check form calls verificationWifiEnvironment; "delegate check" and "answer
    // check" do not end in "re-check" and start the full check instead.
    if (spec.endsWith(QLatin1String("re-check")))
        wireless.verificationWifiEnvironment(answer);
    else
        wireless.startCheckRouterNetWork(answer);
}

// Maps an empty optional to an invalid QVariant, so expected maps can use QVariant() (or nil) to
// mean the field is unset.
QVariant text(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

// The value as it stands in the defaults file itself, so only what was synchronised counts.
QVariant storedFlag(const char* key)
{
    // Reads the file that Defaults writes to, not Defaults itself, so a value set but never
    // synchronised stays invisible here.
    QFile file(Defaults::shared().fileName());
    // An unreadable file gives the same invalid QVariant as a missing key.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QVariant();
    // For key "KNewMacConfig" the prefix is "KNewMacConfig="; a line "KNewMacConfig=true" gives
    // QVariant(true), and any other value text gives QVariant(false).
    const QByteArray prefix = QByteArray(key) + '=';
    // The first matching line wins; a later duplicate of the key is never looked at.
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return QVariant(line.mid(prefix.size()).trimmed() == "true");
    }
    return QVariant();
}

} // namespace

// Lets Loader be used as a QTest data column in signIn_data.
Q_DECLARE_METATYPE(Loader)

// The capability probe and the sign-in status chain of the four loaders, through the real request
// path against the emulated router.
class TestRouterLoaders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before every test function and before every data row, so each row starts
    // with a new environment and router.
    void init()
    {
        // The environment is created before the router because the router installs itself into the
        // environment's emulator just below.
        m_env = std::make_unique<TestEnvironment>();
        // A router announcing every capability; each test takes away what it needs.
        EmulatedRouterState state = EmulatedRouter::demoState();
        // Setting every listed key makes the default reply the "full" one that fullProbeOutcome
        // describes.
        for (const QString& key : EmulatedRouterState::capabilityKeys())
            state.setCapability(key, true);
        m_router = std::make_unique<EmulatedRouter>(state);
        // From here on the router's own handlers answer the emulator's pages unless a test
        // replaces them.
        m_router->install(m_env->emulator());
        // Gives the wireless probe a Wi-Fi name; fullProbeOutcome expects exactly "HomeNet" as
        // routerLinkSSID.
        NetworkInfo::setWifiNameSource([] { return QStringLiteral("HomeNet"); });
    }
    // Runs after every row, tearing down the environment first and then the router, so nothing
    // outlives the row.
    void cleanup()
    {
        m_env.reset();
        m_router.reset();
    }

    // Each row lists only how the reply differs from the full one and how the outcome then differs
    // from fullProbeOutcome; a row with no differences must reproduce it exactly.
    void capabilityFlags_data()
    {
        QTest::addColumn<QStringList>("absent"); // capability keys the router leaves out
        QTest::addColumn<QJsonObject>("replace"); // members replaced in "retWlanInfo"
        QTest::addColumn<QByteArray>("body"); // the whole probe reply instead, when set
        QTest::addColumn<QVariantMap>("expected"); // what differs from the full reply's outcome
        // An invalid QVariant, matching what text() gives for an unset optional such as
        // routerCPUInfo.
        const QVariant nil;

        // The baseline row: the full reply must give exactly fullProbeOutcome, in which
        // isSuportRemoteUpdate is false.
        QTest::newRow("full, UpdateFirmware present")
            << QStringList() << QJsonObject() << QByteArray() << QVariantMap();
        QTest::newRow("no Encryption") << QStringList { "Encryption" } << QJsonObject() << QByteArray()
                                       << QVariantMap { { "isSuportEncrypt", false }, { "signInEnveloped", false } };
        // Without the key, support is cleared while routerCrossOpen keeps its preset "kept" value
        // instead of being overwritten.
        QTest::newRow("no WIFISignalEnhancement")
            << QStringList { "WIFISignalEnhancement" } << QJsonObject() << QByteArray()
            << QVariantMap { { "isSuportCross", false }, { "routerCrossOpen", "kept" } };
        // The inverse of the others: the full outcome has isSuportRemoteUpdate false, and dropping
        // UpdateFirmware turns it true.
        QTest::newRow("no UpdateFirmware") << QStringList { "UpdateFirmware" } << QJsonObject() << QByteArray()
                                           << QVariantMap { { "isSuportRemoteUpdate", true } };
        QTest::newRow("no CPUInfo") << QStringList { "CPUInfo" } << QJsonObject() << QByteArray()
                                    << QVariantMap { { "routerCPUInfo", nil } };
        QTest::newRow("no HAS5G") << QStringList { "HAS5G" } << QJsonObject() << QByteArray()
                                  << QVariantMap { { "isHave5GNetWork", false } };
        QTest::newRow("no devicelist") << QStringList { "devicelist" } << QJsonObject() << QByteArray()
                                       << QVariantMap { { "KNewDevicelist", false } };
        QTest::newRow("no MACConfig") << QStringList { "MACConfig" } << QJsonObject() << QByteArray()
                                      << QVariantMap { { "KNewMacConfig", false } };
        QTest::newRow("no LANIP") << QStringList { "LANIP" } << QJsonObject() << QByteArray()
                                  << QVariantMap { { "isSuportLanIP", false } };
        // An absent OpenPorts key gives 0, apart from the 1 (ON) and 2 (OFF) the full reply gives.
        QTest::newRow("no OpenPorts") << QStringList { "OpenPorts" } << QJsonObject() << QByteArray()
                                      << QVariantMap { { "openProts", 0 } };
        // Without APPMAC the phone's MAC is not written, so the preset "kept" stays.
        QTest::newRow("no APPMAC") << QStringList { "APPMAC" } << QJsonObject() << QByteArray()
                                   << QVariantMap { { "iphoneMac", "kept" } };
        // Dropping any one of the three channel keys leaves isSuportChannel true; only the next
        // row, with all three gone, clears it.
        for (const char* key : { "CHANNEL", "CHANNEL5G", "APEXTEND" })
            QTest::addRow("no %s", key) << QStringList { key } << QJsonObject() << QByteArray() << QVariantMap();
        QTest::newRow("no channel key at all") << QStringList { "CHANNEL", "CHANNEL5G", "APEXTEND" } << QJsonObject()
                                               << QByteArray() << QVariantMap { { "isSuportChannel", false } };
        QTest::newRow("no GuestNetwork") << QStringList { "GuestNetwork" } << QJsonObject() << QByteArray()
                                         << QVariantMap { { "isVisitorNetWork", false } };

        // Both "0" and null still give isHave5GNetWork true, the same as the full reply, so the
        // key's presence and not its value decides.
        QTest::newRow("HAS5G \"0\"") << QStringList() << QJsonObject { { "HAS5G", "0" } } << QByteArray()
                                     << QVariantMap();
        QTest::newRow("HAS5G null") << QStringList() << QJsonObject { { "HAS5G", QJsonValue::Null } } << QByteArray()
                                    << QVariantMap();
        // The mode is stored as the reply's text, so "ON" here becomes routerCrossOpen "ON".
        QTest::newRow("WIFISignalEnhancement ON") << QStringList() << QJsonObject { { "WIFISignalEnhancement", "ON" } }
                                                  << QByteArray() << QVariantMap { { "routerCrossOpen", "ON" } };
        // The four OpenPorts rows trace the mapping: "ON" gives 1, "OFF" gives 2, and lower-case
        // "on" or the number 1 both give 0.
        QTest::newRow("OpenPorts ON") << QStringList() << QJsonObject { { "OpenPorts", "ON" } } << QByteArray()
                                      << QVariantMap { { "openProts", 1 } };
        QTest::newRow("OpenPorts on") << QStringList() << QJsonObject { { "OpenPorts", "on" } } << QByteArray()
                                      << QVariantMap { { "openProts", 0 } };
        QTest::newRow("OpenPorts OFF") << QStringList() << QJsonObject { { "OpenPorts", "OFF" } } << QByteArray()
                                       << QVariantMap { { "openProts", 2 } };
        QTest::newRow("OpenPorts 1") << QStringList() << QJsonObject { { "OpenPorts", 1 } } << QByteArray()
                                     << QVariantMap { { "openProts", 0 } };

        // A reply without wireless settings is a failed probe: nothing applied, no sign-in request.
        QTest::newRow("no retWlanInfo") << QStringList() << QJsonObject() << QByteArray(R"({"retOther":{"HAS5G":"1"}})")
                                        << QVariantMap { { "applied", false } };
        // A retWlanInfo that is a string rather than an object fails the probe in the same way as
        // a missing one.
        QTest::newRow("retWlanInfo not an object")
            << QStringList() << QJsonObject() << QByteArray(R"({"retWlanInfo":"ON"})")
            << QVariantMap { { "applied", false } };
    }
    // Runs the advance pre-load against one altered reply and checks every field the probe may
    // write.
    void capabilityFlags()
    {
        QFETCH(QStringList, absent);
        QFETCH(QJsonObject, replace);
        QFETCH(QByteArray, body);
        QFETCH(QVariantMap, expected);

        // A capability set to false is left out of the router's reply.
        for (const QString& key : absent)
            m_router->setCapability(key, false);
        // A whole-body row wins over a replace row; only with neither does the router's own reply
        // go out unchanged.
        if (!body.isEmpty()) {
            m_env->emulator().setHandler("wirelesssetup.asp", fixedReply(body));
        } else if (!replace.isEmpty()) {
            // editedReply takes the router's reply and hands its "retWlanInfo" object to the
            // lambda; insert overwrites a member that is already there.
            m_env->emulator().setHandler("wirelesssetup.asp",
                                         editedReply(m_router.get(), "retWlanInfo", [replace](QJsonObject& inner) {
                                             for (auto it = replace.begin(); it != replace.end(); ++it)
                                                 inner.insert(it.key(), it.value());
                                         }));
        }
        // "applied" is a control key, not a probe field, so it is read with a default of true and
        // removed before the field comparison.
        const bool applied = expected.value("applied", true).toBool();
        expected.remove("applied");
        // The expectation is the full outcome with the row's differences laid over it; for "no
        // OpenPorts", want has openProts 0 and every other field as in fullProbeOutcome.
        QVariantMap want = fullProbeOutcome();
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            want.insert(it.key(), it.value());

        // Once over everything set and once over everything cleared, so that each value is seen written.
        for (const bool set : { true, false }) {
            // before is read before the log is cleared, so on the second pass it can still show
            // the first pass's sign-in request.
            const QVariantMap before = preset(set);
            // Clearing the log makes signInEnveloped describe only this pass's sign-in request.
            m_env->emulator().clearLog();
            RouterAdvanceLoadManage& loader = RouterAdvanceLoadManage::sharedClient();
            loader.startAdvanceLoadRouterNetWork();
            // QTRY_VERIFY keeps the event loop running until the loader reports it has finished,
            // so the replies get delivered.
            QTRY_VERIFY(loader.isLoadingRequestFinish());

            QVariantMap seen = probeOutcome();
            if (!applied) {
                // A failed probe must leave every preset value as it was; signInEnveloped is reset
                // to invalid because this pass sent no sign-in request, whatever before recorded.
                QVariantMap unchanged = before;
                unchanged.insert("signInEnveloped", QVariant()); // the chain stopped before it
                compare(seen, unchanged);
                // compare() is a separate function, so its failing QCOMPARE returns only from it;
                // this check stops the test as well.
                if (QTest::currentTestFailed())
                    return;
                QVERIFY(!loader.isLoadingRequestSuccess());
            } else {
                compare(seen, want);
                if (QTest::currentTestFailed())
                    return;
                // When the probe is applied, the whole chain, sign-in included, must also report
                // success.
                QVERIFY(loader.isLoadingRequestSuccess());
            }
        }
    }

    // The reach mode is carried as an int and cast back in the test; each row says whether the
    // phone's Wi-Fi name becomes routerLinkSSID.
    void linkSsidFollowsReachMode_data()
    {
        QTest::addColumn<int>("reachMode");
        QTest::addColumn<QString>("wifiName");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("local") << int(RouterRequestLocal) << "HomeNet" << QVariant("HomeNet");
        // An empty Wi-Fi name leaves routerLinkSSID unset rather than "kept" or an empty string.
        QTest::newRow("local, no Wi-Fi name") << int(RouterRequestLocal) << "" << QVariant();
        QTest::newRow("local and cloud-listed") << int(RouterRequestLocalListed) << "HomeNet" << QVariant("HomeNet");
        QTest::newRow("remote keeps it") << int(RouterRequestRemote) << "HomeNet" << QVariant("kept");
    }
    void linkSsidFollowsReachMode()
    {
        QFETCH(int, reachMode);
        QFETCH(QString, wifiName);
        QFETCH(QVariant, expected);
        // Replaces the "HomeNet" source that init installed, for this row only.
        NetworkInfo::setWifiNameSource([wifiName] { return wifiName; });
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.routerRequsetType = RouterRequestType(reachMode);
        // A marker value: "kept" in the result shows the check left the SSID alone, as the remote
        // row expects.
        status.routerLinkSSID = QStringLiteral("kept");

        Recorder recorder;
        // The delegate is a stack object; the test waits for its callback before the object goes
        // out of scope.
        RouterWirelessManage::sharedClient().setDelegate(&recorder);
        RouterWirelessManage::sharedClient().startCheckRouterNetWork();
        QTRY_COMPARE(recorder.success, 1);
        QCOMPARE(text(status.routerLinkSSID), expected);
        // Even where the SSID is kept, the rest of the probe must still be applied.
        QVERIFY(status.isSuportEncrypt); // the probe was applied all the same
    }

    // Mobile data cleared routerMac; back on Wi-Fi the pre-load names the router at the address. The router
    // last signed in to stands for the one held: the same router keeps its sign-in; another one is a switch
    // to it, which the home hears of and checks.
    void backFromMobileDataTheRouterLastSignedInToIsTheOneHeld_data()
    {
        // The router last signed in to is stored below as "02-5a-7e-31-c4-10"; the first row puts
        // the same address at the router in colon, upper-case form and expects no switch, so the
        // two forms must count as one router.
        QTest::addColumn<QString>("atTheAddress");
        QTest::addColumn<bool>("switched");
        QTest::newRow("the same router") << "02:5A:7E:31:C4:10" << false;
        QTest::newRow("another router") << "02:00:00:00:00:BB" << true;
    }
    void backFromMobileDataTheRouterLastSignedInToIsTheOneHeld()
    {
        QFETCH(QString, atTheAddress);
        QFETCH(bool, switched);
        RouterStatusModel& status = AppState::shared().routerStatus;
        // Clearing routerMac stands for the phone having been on mobile data.
        status.routerMac.reset();
        status.routerLastLinkMac = QStringLiteral("02-5a-7e-31-c4-10");
        status.isRouterLogin = true;
        // The emulated router now reports this row's address as its own.
        m_router->update([&atTheAddress](EmulatedRouterState& s) { s.mac = atTheAddress; });
        const FoundInPlaceSpy foundInPlace; // what the home hears: true when its own check goes on

        RouterAdvanceLoadManage& advance = RouterAdvanceLoadManage::sharedClient();
        advance.startAdvanceLoadRouterNetWork();
        QTRY_VERIFY(advance.isLoadingRequestFinish());
        QVERIFY(advance.isLoadingRequestSuccess());
        // routerMac takes the address in the form the router reports it.
        QCOMPARE(status.routerMac, std::optional(atTheAddress));
        QCOMPARE(status.isRouterLogin, !switched);
        // A switch is announced once, with false, because the pre-load is not the home's own
        // check; the same router announces nothing.
        QCOMPARE(foundInPlace.said(), switched ? QList<bool> { false } : QList<bool>());
    }

    void signIn_data()
    {
        QTest::addColumn<Loader>("loader");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("probed"); // the probe succeeded
        QTest::addColumn<bool>("signedIn"); // status 0: values stored, success reported
        QTest::addColumn<QVariantMap>("stored");
        // The router managed until then: the same router as the one at the address (written as the cloud
        // lists it, so that a store would show), or another one, which the check switches from.
        QTest::addColumn<QString>("managed");

        // What status 0 must leave stored; routerMac is in upper-case colon form even for the row
        // where the router sends it in lower case.
        const QVariantMap account { { "routerUserName", "admin" },
                                    { "routerPwd", "YWRtaW4=" }, // Base64, as the router sends it
                                    { "routerMac", "02:5A:7E:31:C4:10" },
                                    { "routerModel", "VR-1200AC" } };
        // With USERNAME and PASSWORD missing from a status-0 reply, name and password end up unset
        // while the MAC and model are still stored.
        QVariantMap withoutAccount = account;
        withoutAccount.insert("routerUserName", QVariant());
        withoutAccount.insert("routerPwd", QVariant());
        // A failed sign-in leaves the preset account untouched.
        const QVariantMap kept = presetAccount();
        // Switched to the router named, whose account the status does not hand out: nothing of the router
        // managed before is left, and the model is the one the router named.
        const QVariantMap switched { { "routerUserName", QVariant() },
                                     { "routerPwd", QVariant() },
                                     { "routerMac", "02:5A:7E:31:C4:10" },
                                     { "routerModel", "VR-1200AC" } };
        // The same router in the cloud's dash, lower-case form, so a successful store is visible
        // as the change to colon upper case.
        const QString same = kept.value("routerMac").toString();
        const QString another = QStringLiteral("02:00:00:00:00:BB");

        // Ten scenarios per loader, thirty rows in all; the reply string picks the scenario, not
        // the row name.
        const QList<std::pair<const char*, Loader>> loaders { { "advance", Loader::Advance },
                                                              { "wireless", Loader::Wireless },
                                                              { "remote", Loader::Remote } };
        for (const auto& [name, loader] : loaders) {
            QTest::addRow("%s: status 0", name) << loader << "status 0" << true << true << account << same;
            QTest::addRow("%s: lower-case MAC", name) << loader << "lower-case MAC" << true << true << account << same;
            QTest::addRow("%s: status 0 without account", name)
                << loader << "no account" << true << true << withoutAccount << same;
            QTest::addRow("%s: status 1", name) << loader << "status 1" << true << false << kept << same;
            QTest::addRow("%s: no LOGINSTATUS", name) << loader << "no LOGINSTATUS" << true << false << kept << same;
            QTest::addRow("%s: no retLoginstatus", name) << loader << "no wrapper" << true << false << kept << same;
            QTest::addRow("%s: sign-in request fails", name) << loader << "HTTP 500" << true << false << kept << same;
            QTest::addRow("%s: probe fails", name) << loader << "probe fails" << false << false << kept << same;
            // With another router managed, status 0 still stores the router's full account.
            QTest::addRow("%s: another router, status 0", name)
                << loader << "status 0" << true << true << account << another;
            // Status 1 after a switch gives the switched map: no name or password, but the new
            // router's MAC and model.
            QTest::addRow("%s: another router, status 1", name)
                << loader << "status 1" << true << false << switched << another;
        }
    }
    void signIn()
    {
        QFETCH(Loader, loader);
        QFETCH(QString, reply);
        QFETCH(bool, probed);
        QFETCH(bool, signedIn);
        QFETCH(QVariantMap, stored);
        QFETCH(QString, managed);

        EmulatorServer& server = m_env->emulator();
        // Each reply value changes the router's state, replaces one page's handler or injects a
        // fault; "status 0" and any unmatched value leave the router as it is.
        if (reply == "lower-case MAC")
            m_router->update([](EmulatedRouterState& s) { s.mac = s.mac.toLower(); });
        else if (reply == "status 1")
            m_router->update([](EmulatedRouterState& s) { s.loginStatus = 1; });
        else if (reply == "no account")
            server.setHandler("alreadylogin.asp", editedReply(m_router.get(), "retLoginstatus", [](QJsonObject& o) {
                                  // Only the account members are dropped, LOGINSTATUS stays, so
                                  // the status is still 0.
                                  o.remove("USERNAME");
                                  o.remove("PASSWORD");
                              }));
        else if (reply == "no LOGINSTATUS")
            server.setHandler("alreadylogin.asp", editedReply(m_router.get(), "retLoginstatus", [](QJsonObject& o) {
                                  o.remove("LOGINSTATUS");
                              }));
        else if (reply == "no wrapper")
            server.setHandler("alreadylogin.asp", fixedReply(R"({"retLoginresult":{"RESULT":"OK"}})"));
        else if (reply == "HTTP 500")
            server.setFault("alreadylogin.asp", EmulatorServer::Fault { 0, 500, {}, false });
        else if (reply == "probe fails")
            server.setFault("wirelesssetup.asp", EmulatorServer::Fault { 0, 500, {}, false });

        RouterStatusModel& status = AppState::shared().routerStatus;
        // The status is preset as if managing the account from presetAccount at managed's address,
        // with that address also the last one signed in to.
        const QVariantMap account = presetAccount();
        status.routerUserName = account["routerUserName"].toString();
        status.routerPwd = account["routerPwd"].toString();
        status.routerMac = managed;
        status.routerModel = account["routerModel"].toString();
        // Starting as local and cloud-listed lets the advance case show whether it promotes the
        // router to local.
        status.routerRequsetType = RouterRequestLocalListed;
        status.isRouterLogin = true;
        status.routerLastLinkMac = managed;
        // Created before the run, so it hears every announcement the run makes.
        const FoundInPlaceSpy foundInPlace; // what the home hears: true when its own check goes on

        Recorder recorder;
        switch (loader) {
        case Loader::Advance: {
            RouterAdvanceLoadManage& advance = RouterAdvanceLoadManage::sharedClient();
            advance.startAdvanceLoadRouterNetWork();
            QTRY_VERIFY(advance.isLoadingRequestFinish());
            QCOMPARE(advance.isLoadingRequestSuccess(), signedIn);
            // Only the pre-load makes a signed-in router the locally managed one.
            QCOMPARE(int(status.routerRequsetType), int(signedIn ? RouterRequestLocal : RouterRequestLocalListed));
            break;
        }
        case Loader::Wireless: {
            RouterWirelessManage& wireless = RouterWirelessManage::sharedClient();
            wireless.setDelegate(&recorder);
            wireless.startCheckRouterNetWork();
            // Waits for exactly one result of either kind, then checks which kind it was.
            QTRY_COMPARE(recorder.success + recorder.failure, 1);
            QCOMPARE(recorder.success, signedIn ? 1 : 0);
            QCOMPARE(int(status.routerRequsetType), int(RouterRequestLocalListed));
            break;
        }
        case Loader::Remote: {
            RemoteRouterManage& remote = RemoteRouterManage::sharedClient();
            remote.startRemoteCheckRouterNetWork();
            // The remote client gives no single finished flag for the whole run, so the test waits
            // until the emulator has answered every request.
            QTRY_VERIFY(allRequestsAnswered());
            QVERIFY(remote.isLocalLoadingRequestFinish());
            QCOMPARE(remote.isLocalLoadingRequestSuccess(), signedIn);
            // In this setup the remote half of the check is expected never to finish.
            QVERIFY(!remote.isRemoteLoadingRequestFinish());
            QCOMPARE(int(status.routerRequsetType), int(RouterRequestLocalListed));
            break;
        }
        }

        // Reads back the four account fields through text() so that unset values compare as
        // invalid QVariants.
        compare(QVariantMap { { "routerUserName", text(status.routerUserName) },
                              { "routerPwd", text(status.routerPwd) },
                              { "routerMac", text(status.routerMac) },
                              { "routerModel", text(status.routerModel) } },
                stored);
        if (QTest::currentTestFailed())
            return;
        // Another router at the address is a switch to it: the sign-in held on the one before goes, and the
        // home hears of it, checking itself unless the check is its own.
        const bool switchedTo = managed != presetAccount().value("routerMac");
        QCOMPARE(status.isRouterLogin, !switchedTo);
        // After a switch the home hears true from the wireless and remote loaders, whose check
        // goes on, and false from the advance pre-load.
        QCOMPARE(foundInPlace.said(), switchedTo ? QList<bool> { loader != Loader::Advance } : QList<bool>());
        // The full router announces Encryption, so isSuportEncrypt is true exactly when the probe
        // succeeded.
        QCOMPARE(status.isSuportEncrypt, probed);
        // The sign-in status page is asked once, and only after a successful probe.
        QCOMPARE(server.requestsFor("alreadylogin.asp").size(), probed ? 1 : 0);

        // What the backup is handed: the probe and the sign-in record together, at status 0, by the
        // home check and the remote join.
        const RouterBackupManage& backup = RouterBackupManage::sharedClient();
        // Only the wireless and remote loaders hand models to the backup, and only on status 0.
        QCOMPARE(backup.wirelessParamModel().has_value(), signedIn && loader != Loader::Advance);
        if (backup.wirelessParamModel())
            QCOMPARE(backup.wirelessParamModel()->ssid_24g.text(), m_router->state().wifi24.ssid);
        QCOMPARE(backup.logininfoModel().has_value(), signedIn && loader != Loader::Advance);
        if (backup.logininfoModel())
            QCOMPARE(backup.logininfoModel()->MAC.text().toUpper(), stored["routerMac"].toString());
    }

    // A restart must reset both flags before any reply arrives, then finish again.
    void startReturnsToRunning()
    {
        RouterAdvanceLoadManage& advance = RouterAdvanceLoadManage::sharedClient();
        advance.startAdvanceLoadRouterNetWork();
        QTRY_VERIFY(advance.isLoadingRequestSuccess());
        QVERIFY(advance.isLoadingRequestFinish());
        advance.startAdvanceLoadRouterNetWork();
        // Checked right after the call with no event processing in between, so the reset happens
        // inside the start call itself.
        QVERIFY(!advance.isLoadingRequestFinish());
        QVERIFY(!advance.isLoadingRequestSuccess());
        QTRY_VERIFY(advance.isLoadingRequestFinish());

        RemoteRouterManage& remote = RemoteRouterManage::sharedClient();
        remote.startRemoteCheckRouterNetWork();
        QTRY_VERIFY(remote.isLocalLoadingRequestSuccess());
        remote.startRemoteCheckRouterNetWork();
        QVERIFY(!remote.isLocalLoadingRequestFinish());
        QVERIFY(!remote.isLocalLoadingRequestSuccess());
        QTRY_VERIFY(remote.isLocalLoadingRequestFinish());
        // Lets every remaining request be answered so none is still pending when cleanup tears the
        // environment down.
        QTRY_VERIFY(allRequestsAnswered());
    }

    // The delegate in place when the reply comes in is the one called, not the one set at start.
    void lastDelegateSetReceivesCallbacks()
    {
        Recorder first;
        Recorder last;
        RouterWirelessManage& wireless = RouterWirelessManage::sharedClient();
        wireless.setDelegate(&first);
        wireless.startCheckRouterNetWork();
        wireless.setDelegate(&last);
        QTRY_COMPARE(last.success, 1);
        QCOMPARE(first.success + first.failure, 0);

        RouterNoclipManage& noclip = RouterNoclipManage::sharedClient();
        noclip.setDelegate(&first);
        noclip.startCheckRouterNoclip();
        noclip.setDelegate(&last);
        QTRY_COMPARE(last.noclip, 1);
        QCOMPARE(first.noclip, 0);
    }

    // Recorder is a QObject; once it is deleted the client's delegate() must read null, so the
    // callback has no target.
    void goneDelegateIsNotCalled()
    {
        // Heap-allocated so that it can be deleted while the run is still out.
        auto* gone = new Recorder;
        RouterWirelessManage& wireless = RouterWirelessManage::sharedClient();
        wireless.setDelegate(gone);
        wireless.startCheckRouterNetWork();
        delete gone;
        QVERIFY(!wireless.delegate());
        // The values are stored just before the callback would go out.
        QTRY_VERIFY(AppState::shared().routerStatus.routerMac.has_value());
    }

    // Runs of different callers overlap, the first one's reply held back by the router until the
    // second has been heard: each caller hears its own run, once.
    void overlappingRunsAnswerTheirOwnCallers_data()
    {
        // Each row overlaps two runs; a check succeeds and a re-check fails because
        // loginstatus.asp answers 500, and the second run is heard first because the first run's
        // reply is held.
        QTest::addColumn<QString>("first"); // "<caller> <run>": caller "delegate" or "answer"
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("heard"); // in order; here a check succeeds and a re-check fails
        QTest::newRow("home check, then a screen's re-check")
            << "delegate check"
            << "answer re-check" << QStringList { "second: failure", "first: success" };
        QTest::newRow("a screen's re-check, then the home check")
            << "answer re-check"
            << "delegate check" << QStringList { "second: success", "first: failure" };
        QTest::newRow("home re-check, then a screen's check")
            << "delegate re-check"
            << "answer check" << QStringList { "second: success", "first: failure" };
        QTest::newRow("two screens: a check, then a re-check")
            << "answer check"
            << "answer re-check" << QStringList { "second: failure", "first: success" };
        // Two answer checks: the first check's sign-in reply is held, the second's is answered at
        // once, and each answer hears its own success.
        QTest::newRow("two screens' checks") << "answer check"
                                             << "answer check" << QStringList { "second: success", "first: success" };
    }
    void overlappingRunsAnswerTheirOwnCallers()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QStringList, heard);
        // The first request to the page it guards is answered by firstOf's first handler and held
        // until release; later requests get the second handler at once.
        HeldReply held;
        EmulatorServer& server = m_env->emulator();
        // The re-check finds the router still away.
        const EmulatorServer::Handler away = [](const EmulatorServer::Request&) {
            return EmulatorServer::Reply { 500, {}, "text/html" };
        };
        // Whichever page the first run asks last is the one held: loginstatus.asp for a re-check,
        // alreadylogin.asp for a check.
        if (first.endsWith("re-check"))
            server.setHandler("loginstatus.asp", held.firstOf(away, away));
        else
            server.setHandler("alreadylogin.asp", held.firstOf(m_router->handler(), m_router->handler()));
        // With a check held, a re-check started second must still find the router away.
        if (!first.endsWith("re-check"))
            server.setHandler("loginstatus.asp", away);

        QStringList seen;
        Heard delegate(seen);
        RouterWirelessManage& wireless = RouterWirelessManage::sharedClient();
        wireless.setDelegate(&delegate);
        start(first, QStringLiteral("first"), delegate);
        // The second run starts only once the first run's request is held, so the two runs
        // overlap.
        QTRY_VERIFY(held.holding());
        start(second, QStringLiteral("second"), delegate);
        // The second run is heard while the first is still held.
        QTRY_COMPARE(seen.size(), 1);
        held.release();
        QTRY_COMPARE(seen.size(), 2);
        QTRY_VERIFY(allRequestsAnswered());
        // Delivers any late or duplicate callback before the final comparison, so an extra entry
        // would show up in seen.
        QCoreApplication::processEvents();
        QCOMPARE(seen, heard);
    }

    // The home starts its check again while the first is still out, and the first one's late reply
    // comes from another router: it changes nothing, and the home hears once.
    void aSupersededRunChangesNothing_data()
    {
        // Holds either the probe or the sign-in status reply of the first of two home checks.
        QTest::addColumn<QString>("heldPage");
        QTest::newRow("probe held") << "wirelesssetup.asp";
        QTest::newRow("sign-in status held") << "alreadylogin.asp";
    }
    void aSupersededRunChangesNothing()
    {
        QFETCH(QString, heldPage);
        HeldReply held;
        EmulatorServer& server = m_env->emulator();
        const QString otherMac = QStringLiteral("02:5A:7E:00:00:99");
        // The held reply carries a marker (CPUInfo "earlier", or another MAC) that would show in
        // the status if it were applied.
        const EmulatorServer::Handler earlier = heldPage == "wirelesssetup.asp"
            ? editedReply(m_router.get(), "retWlanInfo", [](QJsonObject& o) { o.insert("CPUInfo", "earlier"); })
            : editedReply(m_router.get(), "retLoginstatus", [otherMac](QJsonObject& o) { o.insert("MAC", otherMac); });
        server.setHandler(heldPage, held.firstOf(earlier, m_router->handler()));

        QStringList seen;
        Heard home(seen);
        RouterWirelessManage& wireless = RouterWirelessManage::sharedClient();
        wireless.setDelegate(&home);
        start("delegate check", QStringLiteral("first"), home);
        QTRY_VERIFY(held.holding());
        start("delegate check", QStringLiteral("second"), home);
        // Only the second run is heard; the first stays held.
        QTRY_COMPARE(seen, QStringList { "second: success" });
        // Counted before release so that any sign-in request sent by the superseded run after
        // release would show.
        const int signInRequests = server.requestsFor("alreadylogin.asp").size();
        held.release();
        QTRY_VERIFY(allRequestsAnswered());
        QCoreApplication::processEvents();

        QCOMPARE(seen, QStringList { "second: success" });
        const EmulatedRouterState state = m_router->state();
        const RouterStatusModel& status = AppState::shared().routerStatus;
        // The status must match the router's current state, not the earlier reply's marker.
        QCOMPARE(status.routerCPUInfo, std::optional(state.cpuInfo));
        QCOMPARE(status.routerMac, std::optional(state.mac));
        QCOMPARE(RouterBackupManage::sharedClient().logininfoModel()->MAC.text(), state.mac);
        QCOMPARE(server.requestsFor("alreadylogin.asp").size(), signInRequests); // nothing more was sent
    }

    // The phone joined Wi-Fi, so the pre-load checks the router on it; meanwhile the user switched to a
    // router of the cloud list reached remotely. What the router on the phone's network answers after
    // that describes nothing managed: none of its flags, MAC or account are taken, and the pre-load ends
    // unsuccessful. Nothing is asked of it once the switch has happened.
    void aCheckOfTheAddressLeftMeanwhileAppliesNothing_data()
    {
        // Holding the probe means the switch happens before any flag is taken or sign-in sent;
        // holding the sign-in means the flags were taken and one sign-in sent, but the account is
        // still not applied.
        QTest::addColumn<QString>("heldPage");
        QTest::addColumn<int>("signInRequests");
        QTest::addColumn<bool>("flagsTaken"); // the probe was answered before the switch
        QTest::newRow("probe held") << "wirelesssetup.asp" << 0 << false;
        QTest::newRow("sign-in status held") << "alreadylogin.asp" << 1 << true;
    }
    void aCheckOfTheAddressLeftMeanwhileAppliesNothing()
    {
        QFETCH(QString, heldPage);
        QFETCH(int, signInRequests);
        QFETCH(bool, flagsTaken);
        HeldReply held;
        EmulatorServer& server = m_env->emulator();
        server.setHandler(heldPage, held.firstOf(m_router->handler(), m_router->handler()));
        RouterStatusModel& status = AppState::shared().routerStatus;
        // A marker standing for the remote router's values, so overwriting by the local router
        // would show.
        status.routerCPUInfo = QStringLiteral("remote router's");

        RouterAdvanceLoadManage& advance = RouterAdvanceLoadManage::sharedClient();
        advance.startAdvanceLoadRouterNetWork();
        QTRY_VERIFY(held.holding());
        const QString remoteMac = QStringLiteral("02:00:00:00:00:BB");
        // The switch to a remote router happens while the local reply is held.
        status.routerMac = remoteMac;
        status.isRemote = true;
        status.routerRemoteIp = QStringLiteral("127.0.0.1:1"); // its public address
        held.release();
        QTRY_VERIFY(advance.isLoadingRequestFinish());
        QTRY_VERIFY(allRequestsAnswered());

        // The pre-load ends as a failure even though the router did answer.
        QVERIFY(!advance.isLoadingRequestSuccess());
        QCOMPARE(status.routerMac, std::optional(remoteMac));
        QCOMPARE(status.routerCPUInfo,
                 std::optional(flagsTaken ? m_router->state().cpuInfo : QString("remote router's")));
        // No user name may be taken from the local router's sign-in reply.
        QVERIFY(!status.routerUserName);
        QCOMPARE(int(server.requestsFor("alreadylogin.asp").size()), signInRequests);
    }

    // Only a transport failure fails the re-check; a reply saying LOGINSTATUS 1 still counts as
    // success, and an empty Fault leaves the page answering normally.
    void verificationWifiEnvironment_data()
    {
        QTest::addColumn<EmulatorServer::Fault>("fault");
        QTest::addColumn<bool>("success");
        QTest::newRow("router answers") << EmulatorServer::Fault {} << true;
        QTest::newRow("router says it is not signed in")
            << EmulatorServer::Fault { 0, 0, QByteArray(R"({"retLoginstatus":{"LOGINSTATUS":1}})"), false } << true;
        QTest::newRow("HTTP 500") << EmulatorServer::Fault { 0, 500, {}, false } << false;
        QTest::newRow("connection dropped") << EmulatorServer::Fault { 0, 0, {}, true } << false;
    }
    void verificationWifiEnvironment()
    {
        QFETCH(EmulatorServer::Fault, fault);
        QFETCH(bool, success);
        m_env->emulator().setFault("loginstatus.asp", fault);
        // With encryption marked as supported, the test expects the re-check request to go out
        // enveloped.
        AppState::shared().routerStatus.isSuportEncrypt = true;

        Recorder recorder;
        RouterWirelessManage::sharedClient().setDelegate(&recorder);
        RouterWirelessManage::sharedClient().verificationWifiEnvironment();
        QTRY_COMPARE(recorder.success + recorder.failure, 1);
        QCOMPARE(recorder.success, success ? 1 : 0);
        const auto log = m_env->emulator().requestsFor("loginstatus.asp");
        // Exactly one request, whatever the outcome; a failure is not retried.
        QCOMPARE(log.size(), 1);
        QVERIFY(log.first().enveloped);
        // The query as it was before enveloping.
        QCOMPARE(log.first().plainQuery, QByteArray("action=get"));
    }

    // Each row gives the re-read's reply and whether the delegate is told, plus the support flag
    // and mode left behind.
    void signalEnhancementReRead_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<bool>("isSuportCross");
        QTest::addColumn<QString>("routerCrossOpen");
        QTest::newRow("ON") << "ON" << true << true << "ON";
        QTest::newRow("OFF") << "OFF" << true << true << "OFF";
        // An absent key clears support without touching the preset mode.
        QTest::newRow("absent") << "absent" << true << false << "kept";
        QTest::newRow("no retWlanInfo") << "no wrapper" << false << true << "kept";
        QTest::newRow("request fails") << "HTTP 500" << false << true << "kept";
        // The user switched routers while the probe was out: the old router's mode is not the new one's.
        QTest::newRow("ON, another router managed meanwhile") << "ON, switched" << false << true << "kept";
    }
    void signalEnhancementReRead()
    {
        QFETCH(QString, reply);
        QFETCH(bool, reported);
        QFETCH(bool, isSuportCross);
        QFETCH(QString, routerCrossOpen);
        EmulatorServer& server = m_env->emulator();
        // "ON, switched" also starts with "ON", so the router reports ON in that row too.
        if (reply.startsWith("ON") || reply == "OFF")
            m_router->update([on = reply != "OFF"](EmulatedRouterState& s) { s.signalEnhancement = on; });
        else if (reply == "absent")
            m_router->setCapability("WIFISignalEnhancement", false);
        else if (reply == "no wrapper")
            server.setHandler("wirelesssetup.asp", fixedReply(R"({"retOther":{}})"));
        else
            server.setFault("wirelesssetup.asp", EmulatorServer::Fault { 0, 500, {}, false });

        RouterStatusModel& status = AppState::shared().routerStatus;
        status.isSuportCross = true;
        status.routerCrossOpen = QStringLiteral("kept");
        // A full copy so that the fields this path must not touch can be checked afterwards.
        const RouterStatusModel before = status;

        Recorder recorder;
        RouterNoclipManage& noclip = RouterNoclipManage::sharedClient();
        noclip.setDelegate(&recorder);
        noclip.startCheckRouterNoclip();
        // The router is switched after the re-read has started and before its reply comes in.
        if (reply.endsWith("switched"))
            status.routerMac = QStringLiteral("02:00:00:00:00:BB");
        // QTRY cannot wait for a callback that must never come, so the test waits for the
        // transport to deliver the one reply instead.
        QVERIFY(waitForReplies(1));
        QCOMPARE(recorder.noclip, reported ? 1 : 0);
        QCOMPARE(status.isSuportCross, isSuportCross);
        QCOMPARE(text(status.routerCrossOpen), QVariant(routerCrossOpen));

        // Nothing else of the probe is applied, and no sign-in request follows.
        QCOMPARE(status.isSuportEncrypt, before.isSuportEncrypt);
        QCOMPARE(status.isSuportRemoteUpdate, before.isSuportRemoteUpdate);
        QCOMPARE(status.routerLinkSSID, before.routerLinkSSID);
        // The re-read must not write this defaults key the way the full probe does.
        QVERIFY(!Defaults::shared().contains("KNewDevicelist"));
        QVERIFY(server.requestsFor("alreadylogin.asp").isEmpty());
    }

    // Starts two noclip re-reads, holding the first reply until the second has been applied.
    void overlappingReRead_lastReplyWins()
    {
        // The first probe is held back by the router until the second one has been answered.
        std::promise<void> release;
        // Shared so the handler, copied into the emulator, can wait on the same release as the
        // test's promise.
        std::shared_future<void> released = release.get_future().share();
        // One counter shared by every copy of the handler, so only the very first request is held.
        auto count = std::make_shared<std::atomic<int>>(0);
        EmulatedRouter* router = m_router.get();
        m_env->emulator().setHandler("wirelesssetup.asp", [router, released, count](const EmulatorServer::Request& r) {
            // The first request gets ON and waits for release; later ones get OFF at once.
            const bool first = count->fetch_add(1) == 0;
            if (first)
                released.wait();
            return editedReply(router, "retWlanInfo", [first](QJsonObject& inner) {
                inner.insert("WIFISignalEnhancement", first ? "ON" : "OFF");
            })(r);
        });

        Recorder recorder;
        RouterNoclipManage& noclip = RouterNoclipManage::sharedClient();
        noclip.setDelegate(&recorder);
        noclip.startCheckRouterNoclip();
        QTRY_COMPARE(count->load(), 1);
        noclip.startCheckRouterNoclip();
        QTRY_COMPARE(recorder.noclip, 1);
        // The second run's OFF is applied first, because its reply arrives first.
        QCOMPARE(AppState::shared().routerStatus.routerCrossOpen, std::optional<QString>("OFF"));
        release.set_value();
        QTRY_COMPARE(recorder.noclip, 2);
        // Once released, the first run's ON is still applied and reported, so the last reply to
        // arrive wins here, unlike the superseded wireless runs.
        QCOMPARE(AppState::shared().routerStatus.routerCrossOpen, std::optional<QString>("ON"));
    }

private:
    // The account used for presets and as the stay-the-same expectation; its MAC is the fixture
    // router's in dash, lower-case form.
    static QVariantMap presetAccount()
    {
        return { { "routerUserName", "kept-user" },
                 { "routerPwd", "kept-password" },
                 { "routerMac", "02-5a-7e-31-c4-10" }, // the fixture router, as the cloud may list it
                 { "routerModel", "kept-model" } };
    }

    // What the probe leaves behind for the fixture router when it announces everything.
    QVariantMap fullProbeOutcome() const
    {
        const EmulatedRouterState state = m_router->state();
        QString phoneMac;
        for (const EmulatedRouterState::Device& device : state.devices) {
            if (device.ip == QLatin1String("127.0.0.1"))
                phoneMac = device.mac;
        }
        // With every capability announced, openProts follows the router's state: 1 when ports are
        // open, 2 when closed.
        return {
            { "isSuportEncrypt", true },
            { "isSuportCross", true },
            { "routerCrossOpen", state.signalEnhancement ? "ON" : "OFF" },
            { "isSuportRemoteUpdate", false },
            { "routerCPUInfo", state.cpuInfo },
            { "isHave5GNetWork", true },
            { "KNewDevicelist", true },
            { "KNewMacConfig", true },
            { "isSuportLanIP", true },
            { "openProts", state.openPorts ? 1 : 2 },
            { "iphoneMac", phoneMac },
            { "isSuportChannel", true },
            { "isVisitorNetWork", true },
            { "routerLinkSSID", "HomeNet" },
            { "signInEnveloped", true },
        };
    }

    // Everything the probe may write, set (or cleared) beforehand; returns the outcome as it stands.
    QVariantMap preset(bool set)
    {
        // With set true, every flag is true, openProts is 1 and the CPU info is "kept"; with
        // false, they are false, 0 and unset, while the string fields are "kept" in both passes.
        AppState& state = AppState::shared();
        RouterStatusModel& s = state.routerStatus;
        s.isSuportEncrypt = s.isSuportCross = s.isSuportRemoteUpdate = s.isHave5GNetWork = set;
        s.isSuportLanIP = s.isSuportChannel = s.isVisitorNetWork = set;
        s.openProts = set ? 1 : 0;
        s.routerCrossOpen = s.routerLinkSSID = QStringLiteral("kept");
        s.routerCPUInfo = set ? std::optional<QString>("kept") : std::nullopt;
        state.userInfo.iphoneMac = QStringLiteral("kept");
        Defaults::shared().setValue("KNewDevicelist", set);
        Defaults::shared().setValue("KNewMacConfig", set);
        // Writes the two flags to the file so that storedFlag sees the preset.
        Defaults::shared().synchronize();
        return probeOutcome();
    }

    QVariantMap probeOutcome() const
    {
        const AppState& state = AppState::shared();
        const RouterStatusModel& s = state.routerStatus;
        // signInEnveloped reports the last sign-in request in the log, or invalid when there was
        // none.
        const auto signIn = m_env->emulator().requestsFor("alreadylogin.asp");
        return {
            { "isSuportEncrypt", s.isSuportEncrypt },
            { "isSuportCross", s.isSuportCross },
            { "routerCrossOpen", text(s.routerCrossOpen) },
            { "isSuportRemoteUpdate", s.isSuportRemoteUpdate },
            { "routerCPUInfo", text(s.routerCPUInfo) },
            { "isHave5GNetWork", s.isHave5GNetWork },
            { "KNewDevicelist", storedFlag("KNewDevicelist") },
            { "KNewMacConfig", storedFlag("KNewMacConfig") },
            { "isSuportLanIP", s.isSuportLanIP },
            { "openProts", s.openProts },
            { "iphoneMac", text(state.userInfo.iphoneMac) },
            { "isSuportChannel", s.isSuportChannel },
            { "isVisitorNetWork", s.isVisitorNetWork },
            { "routerLinkSSID", text(s.routerLinkSSID) },
            { "signInEnveloped", signIn.isEmpty() ? QVariant() : QVariant(signIn.last().enveloped) },
        };
    }

    // Field by field, so that a failure names the field.
    static void compare(const QVariantMap& seen, const QVariantMap& expected)
    {
        // Compares the key sets first, so a missing or extra field fails before any value is
        // compared.
        QCOMPARE(seen.keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const QVariant actual = seen.value(it.key());
            // Values are compared as QVariants; the message shows each through toString, so an
            // invalid value shows as empty.
            QVERIFY2(
                actual == it.value(),
                qPrintable(
                    QStringLiteral("%1: %2, expected %3").arg(it.key(), actual.toString(), it.value().toString())));
        }
    }

    // Returns once the transport has handed n replies to their callbacks.
    static bool waitForReplies(int n)
    {
        // Finds the application's QNetworkAccessManager among its children; without one the wait
        // fails at once.
        auto* manager = QCoreApplication::instance()->findChild<QNetworkAccessManager*>();
        if (!manager)
            return false;
        // The spy only counts replies that finish after this point; it returns false if 10 seconds
        // pass with no further reply.
        QSignalSpy finished(manager, &QNetworkAccessManager::finished);
        while (finished.size() < n) {
            if (!finished.wait(10000))
                return false;
        }
        return true;
    }

    // Declared before m_router, so on destruction the router would go first; cleanup resets them
    // in the reverse order.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EmulatedRouter> m_router;
};

// Supplies main() for the test binary; the moc include below is needed because the class with
// Q_OBJECT is defined in this .cpp.
QTEST_MAIN(TestRouterLoaders)
#include "tst_router_loaders.moc"
