/*
 * Checks that TestEnvironment leaves no state behind between tests. For each entry of a table of
 * leaks, one environment is made, a singleton is dirtied through it and the environment is
 * dropped, and then a second environment must find the singleton clean. Each entry pairs a way to
 * leave something behind with a check that holds only when it is gone. Where the check does not
 * use the leak up, it is first run on the dirty state to prove that it can fail. A delegate that
 * lives across both environments plays the state a test keeps after cleanup.
 */
#include "RequestOutcome.h"
#include "TestEnvironment.h"
#include "app/ScreenFactory.h"
#include "platform/AppConfig.h"
#include "platform/Clock.h"
#include "platform/NetworkInfo.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/SecretStore.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/loaders/RouterAdvanceLoadManage.h"
#include "service/loaders/RouterBackupManage.h"
#include "service/loaders/RouterNoclipManage.h"
#include "service/loaders/RouterWirelessManage.h"
#include "service/net/HttpTool.h"
#include "service/records/AppState.h"

#include <QtTest>

#include <functional>

namespace {

// Outlives every environment, as a screen kept by a test object would: a weakly held delegate
// that is still alive does not drop out by itself.
class LongLivedDelegate final : public QObject, public RouterWirelessDelegate, public RouterNoclipDelegate
{
public:
    int hits = 0; // callbacks left behind count here
};

// One row of the test: singleton names the data row, and virtualClock chooses the clock that both
// environments use.
struct Leak
{
    const char* singleton;
    bool virtualClock;
    // Checking would use the leak up (a real-time task runs once), so only the second check is made.
    bool checkUsesItUp;
    // Leaves something behind, as a test function may.
    std::function<void(LongLivedDelegate& delegate, TestEnvironment& env)> leave;
    // True while nothing of it is left.
    std::function<bool(LongLivedDelegate& delegate, TestEnvironment& env)> isClean;
};

// Built once on first call and shared by the data function and the test, which index it by the
// same position.
const QList<Leak>& leaks()
{
    static const QList<Leak> table {
        { "RouterWirelessManage delegate", true, false,
          [](LongLivedDelegate& d, TestEnvironment&) { RouterWirelessManage::sharedClient().setDelegate(&d); },
          [](LongLivedDelegate&, TestEnvironment&) {
              return RouterWirelessManage::sharedClient().delegate() == nullptr;
          } },
        { "RouterNoclipManage delegate", true, false,
          [](LongLivedDelegate& d, TestEnvironment&) { RouterNoclipManage::sharedClient().setDelegate(&d); },
          [](LongLivedDelegate&, TestEnvironment&) {
              return RouterNoclipManage::sharedClient().delegate() == nullptr;
          } },
        { "RouterAdvanceLoadManage flags", true, false,
          [](LongLivedDelegate&, TestEnvironment&) {
              RouterAdvanceLoadManage::sharedClient().setIsInitLocalInfo(true);
          },
          [](LongLivedDelegate&, TestEnvironment&) {
              // The flag is set to true, so only a reset brings it back to false.
              return !RouterAdvanceLoadManage::sharedClient().isInitLocalInfo();
          } },
        { "RouterBackupManage records", true, false,
          [](LongLivedDelegate&, TestEnvironment&) {
              RouterBackupManage::sharedClient().setLogininfoModel(LoginInfoModel());
          },
          [](LongLivedDelegate&, TestEnvironment&) {
              // Even a default-built model makes the optional hold a value, so the leak shows
              // without filling any field.
              return !RouterBackupManage::sharedClient().logininfoModel().has_value();
          } },
        { "AppState", true, false,
          [](LongLivedDelegate&, TestEnvironment&) {
              AppState::shared().routerStatus.isRemote = true;
              AppState::shared().userInfo.isLogin = true;
          },
          [](LongLivedDelegate&, TestEnvironment&) {
              return !AppState::shared().routerStatus.isRemote && !AppState::shared().userInfo.isLogin;
          } },
        { "HttpTool send observer", true, false,
          [](LongLivedDelegate& d, TestEnvironment&) {
              // The observer counts on the delegate, so any request sent while it stays installed
              // raises hits.
              HttpTool::setSendObserver([&d](const HttpTool::Sent&) { ++d.hits; });
          },
          [](LongLivedDelegate& d, TestEnvironment& env) {
              const int before = d.hits;
              // The check sends a real request to the environment's own emulator. It must yield
              // exactly one outcome, success, and leave hits where they were.
              const RequestOutcome outcome = recordRequest([&](auto success, auto failure) {
                  HttpTool::getWithURL("http://" + env.emulatorAddress() + "/wirelesssetup.asp?action=get", false,
                                       success, failure);
              });
              return outcome.kinds() == QStringList { "success" } && d.hits == before;
          } },
        { "Scheduler, virtual task", true, false,
          [](LongLivedDelegate& d, TestEnvironment&) { Scheduler::shared().after(10, nullptr, [&d] { ++d.hits; }); },
          [](LongLivedDelegate&, TestEnvironment&) { return Scheduler::shared().pendingCount() == 0; } },
        { "Scheduler, real task without a context", false, true,
          [](LongLivedDelegate& d, TestEnvironment&) { Scheduler::shared().after(0, nullptr, [&d] { ++d.hits; }); },
          [](LongLivedDelegate& d, TestEnvironment&) {
              // A task of this test, scheduled the same way, shows that the loop did turn.
              bool turned = false;
              // The probe is scheduled just like the leaked task, with no delay, so once it has
              // run the loop has had a chance to run the leaked one too.
              Scheduler::shared().after(0, nullptr, [&turned] { turned = true; });
              const int before = d.hits;
              // Waits up to 5000 ms of real time. It fails if the probe never runs, or if the
              // leaked task raised hits meanwhile.
              return QTest::qWaitFor([&turned] { return turned; }, 5000) && d.hits == before;
          } },
        { "Clock", true, false,
          [](LongLivedDelegate&, TestEnvironment&) {
              // A fixed date in 2000, so the check needs only the year: a clock back to normal
              // gives any other year.
              Clock::setNowFunction([] { return QDateTime(QDate(2000, 1, 1), QTime(0, 0)); });
          },
          [](LongLivedDelegate&, TestEnvironment&) { return Clock::now().date().year() != 2000; } },
        { "NotificationCenter", true, false,
          [](LongLivedDelegate& d, TestEnvironment&) {
              // The observer is tied to the long-lived delegate, which never goes away during the
              // test, so only the reset can remove it.
              NotificationCenter::shared().addObserver("Notifi_AvoidSteal", &d, [](const QVariant&) {});
          },
          [](LongLivedDelegate&, TestEnvironment&) {
              return NotificationCenter::shared().observerCount("Notifi_AvoidSteal") == 0;
          } },
        { "NetworkInfo", true, false,
          [](LongLivedDelegate&, TestEnvironment&) {
              NetworkInfo::setWifiNameSource([] { return QStringLiteral("LeakedNet"); });
          },
          [](LongLivedDelegate&, TestEnvironment&) { return NetworkInfo::currentWifiName() != "LeakedNet"; } },
        { "AppConfig command line", true, false,
          [](LongLivedDelegate&, TestEnvironment&) {
              // The program name comes first, as in argv.
              AppConfig::shared().applyCommandLine({ "vestaro", "--window-size", "100x100" });
          },
          [](LongLivedDelegate&, TestEnvironment&) { return AppConfig::shared().windowSize() != QSize(100, 100); } },
        { "SecretStore", true, false,
          [](LongLivedDelegate&, TestEnvironment&) { SecretStore::shared().write("leaked", "secret"); },
          [](LongLivedDelegate&, TestEnvironment&) { return !SecretStore::shared().read("leaked").has_value(); } },
        { "UsageAnalyticsClient", true, false,
          [](LongLivedDelegate&, TestEnvironment&) { UsageAnalyticsClient::event("LEAKED_EVENT"); },
          [](LongLivedDelegate&, TestEnvironment&) { return UsageAnalyticsClient::log().isEmpty(); } },
        { "ScreenFactory", true, false,
          [](LongLivedDelegate&, TestEnvironment&) {
              // The factory returns nullptr, because only the registration is checked.
              ScreenFactory::registerScreen("LeakedScreen", [] { return nullptr; });
          },
          [](LongLivedDelegate&, TestEnvironment&) { return !ScreenFactory::isRegistered("LeakedScreen"); } },
    };
    return table;
}

} // namespace

// One environment per test function, as init() and cleanup() make them: whatever a test leaves in a
// singleton is gone when the next one starts.
class TestTestEnvironment : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // One data row per table entry, named after its singleton and carrying its index.
    void nothingLeaksIntoTheNextTest_data()
    {
        QTest::addColumn<int>("leak");
        for (int i = 0; i < leaks().size(); ++i)
            QTest::newRow(leaks().at(i).singleton) << i;
    }

    void nothingLeaksIntoTheNextTest()
    {
        QFETCH(int, leak);
        const Leak& c = leaks().at(leak);
        // Declared before the environments, so it is destroyed after both of them.
        LongLivedDelegate delegate;

        // The emulator is always on, because the HttpTool entry's check sends a request to it.
        auto first = std::make_unique<TestEnvironment>(TestEnvironment::Options { true, c.virtualClock });
        c.leave(delegate, *first);
        if (!c.checkUsesItUp)
            QVERIFY2(!c.isClean(delegate, *first), "the leak did not take: the check proves nothing");
        // Dropped before the second is made, just as cleanup() runs before the next init().
        first.reset();

        TestEnvironment second(TestEnvironment::Options { true, c.virtualClock });
        // Here the check runs on fresh state, so it must hold whatever checkUsesItUp says.
        QVERIFY(c.isClean(delegate, second));
    }
};

// Runs without a GUI main, because no widget is made.
QTEST_GUILESS_MAIN(TestTestEnvironment)
#include "tst_test_environment.moc"
