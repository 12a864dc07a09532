// The connected-device list with many devices: from the start of a load (the screen pushed) to the first
// paint of the strangers table holding rows, against a baseline of the same request through
// NetWorkManage, its devices parsed and one line per row in a QStringListModel on a bare QListView of
// the same size, to its first paint. 250 and 2,000 emulated devices (10 % family, 2 % blocked, a third
// offline, some limited), offscreen at 375 x 667. The two alternate round by round; prints medians, the
// ratio per size, the per-row cost ratio and the share of the store (names written, marks read).
// Goals: <= 2x at 250 devices; per row <= 1.5x.
#include "app/BaseNavigationController.h"
#include "app/BaseViewController.h"
#include "devices/NetWorkManageViewController.h"
#include "emulator/DefaultPages.h"
#include "emulator/EmulatedDeviceCrowd.h"
#include "emulator/EmulatedRouter.h"
#include "emulator/EmulatorServer.h"
#include "platform/Defaults.h"
#include "platform/NetworkInfo.h"
#include "platform/SecretStore.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "service/DefaultsKeys.h"
#include "service/loaders/DeviceListLoader.h"
#include "service/net/NetWorkManage.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListView>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kRounds = 7;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void fail(const char* what)
{
    std::fprintf(stderr, "device_list: %s\n", what);
    std::exit(1);
}

// Offscreen windows paint only when asked: once ready() holds (checked at every turn of the event loop),
// the widget is painted (grab(), as a first paint) and the loop quits.
void paintWhenReady(QWidget* widget, const std::function<bool()>& ready, const char* road)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!ready())
            return;
        poll.stop();
        widget->grab();
        loop.quit();
    });
    poll.start(0);
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
    timeout.start(60000);
    if (loop.exec() != 0) {
        std::fprintf(stderr, "device_list: %s: not ready within 60 s\n", road);
        std::exit(1);
    }
}

double screenRound(BaseNavigationController& nav)
{
    QElapsedTimer timer;
    timer.start();
    auto screen = std::make_shared<NetWorkManageViewController>();
    nav.pushViewController(screen, false);
    TableView* table = screen->tableView1();
    paintWhenReady(
        table, [table] { return table->numberOfRowsInSection(0) > 0; }, "screen");
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    nav.popViewControllerAnimated(false);
    QCoreApplication::processEvents();
    return ms;
}

double baselineRound(QListView& view, QStringListModel& model)
{
    model.setStringList({});
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    NetWorkManage::sharedClient().RouterClientListGetHttpWithParams(
        std::nullopt,
        [&model](const QJsonValue& reply) {
            const auto records = DeviceListLoader::acceptedRecords(reply);
            if (!records)
                fail("the baseline's reply was refused");
            QStringList lines;
            lines.reserve(records->size());
            for (const ClientListModel& record : *records)
                lines << record.HOSTNAME.text() + QLatin1Char(' ') + record.IP.text() + QLatin1Char(' ')
                        + record.MAC.text();
            model.setStringList(lines);
        },
        [](const std::optional<HttpTool::Error>&) { fail("the baseline's request failed"); });
    paintWhenReady(
        &view, [&model] { return model.rowCount() > 0; }, "bare list");
    return double(timer.nsecsElapsed()) / 1e6;
}

// The store's part of one load: the names written and the marks read, in one batch.
double storeRound()
{
    QEventLoop loop;
    std::optional<QList<ClientListModel>> records;
    NetWorkManage::sharedClient().RouterClientListGetHttpWithParams(
        std::nullopt,
        [&](const QJsonValue& reply) {
            records = DeviceListLoader::acceptedRecords(reply);
            loop.quit();
        },
        [&](const std::optional<HttpTool::Error>&) { loop.quit(); });
    loop.exec();
    if (!records)
        fail("the store round's reply was refused");
    QElapsedTimer timer;
    timer.start();
    const DeviceListLoader::Lists lists = DeviceListLoader::sort(
        *records, DeviceListLoader::Self::current(), AppState::shared().routerStatus.routerMac.value_or(QString()));
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (lists.strangers.isEmpty())
        fail("no strangers");
    return ms;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("VESTARO_LOOPBACK_ONLY", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    const QDir dir(home.path());
    for (const char* folder : { "config", "data", "cache" })
        dir.mkpath(QString::fromLatin1(folder));
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("QT_LOGGING_RULES", "vestaro.query.info=false");
    QApplication app(argc, argv);
    Defaults::shared().setLocation(dir.filePath(QStringLiteral("config")));
    Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, true);
    SecretStore::shared().useBackend(SecretStore::Backend::Memory);
    NetworkInfo::setOwnAddressSource([] { return QStringLiteral("127.0.0.1"); });

    EmulatorServer emulator;
    installDefaultPages(emulator);
    EmulatedRouter router(EmulatedRouter::demoState());
    router.install(emulator);
    if (!emulator.start(0))
        fail("the emulator could not start");
    qputenv("VESTARO_ROUTER_ADDRESS", emulator.address().toUtf8());
    router.signIn(QStringLiteral("127.0.0.1"));
    SQliteManage& store = SQliteManage::sharedInstance();
    store.createRouterInfoDB();
    store.createRouterMemberDB();
    store.createRouterBackupDataDB();

    Window window;
    auto homeScreen = std::make_shared<BaseViewController>();
    auto nav = std::make_shared<BaseNavigationController>(homeScreen);
    window.setRootViewController(nav);
    window.makeKeyAndVisible();

    // The baseline's bare list, of the window's size.
    QListView listView;
    QStringListModel model;
    listView.setModel(&model);
    listView.setUniformItemSizes(true);
    listView.resize(Window::screenSize());
    listView.show();

    struct Figures
    {
        double screen = 0;
        double baseline = 0;
        double store = 0;
    };
    std::vector<std::pair<int, Figures>> sizes;
    for (const int count : { 250, 2000 }) {
        const EmulatedDeviceCrowd crowd = EmulatedDeviceCrowd::make(count);
        router.update([&](EmulatedRouterState& s) {
            s.devices = crowd.devices;
            s.blacklist = crowd.blacklist;
        });
        for (const QString& mac : crowd.family)
            store.insertToFamilySqilte(mac, true, "{}");
        screenRound(*nav); // warm up both roads and the store's rows
        baselineRound(listView, model);
        std::vector<double> screens, baselines, stores;
        for (int round = 0; round < kRounds; ++round) {
            screens.push_back(screenRound(*nav));
            baselines.push_back(baselineRound(listView, model));
            stores.push_back(storeRound());
        }
        sizes.push_back({ count, { median(screens), median(baselines), median(stores) } });
    }

    for (const auto& [count, f] : sizes)
        std::printf("%d devices, median of %d rounds: screen %.1f ms, bare list %.1f ms, ratio %.2f; store %.1f ms "
                    "(%.0f %% of the screen's)\n",
                    count, kRounds, f.screen, f.baseline, f.screen / f.baseline, f.store, 100.0 * f.store / f.screen);
    const Figures& small = sizes.front().second;
    const Figures& large = sizes.back().second;
    const double rows = sizes.back().first - sizes.front().first;
    const double screenRow = (large.screen - small.screen) / rows;
    const double baseRow = (large.baseline - small.baseline) / rows;
    std::printf("per row ((T2000 - T250) / 1750): screen %.4f ms, bare list %.4f ms, ratio %.2f (goal <= 1.5); "
                "ratio at 250 %.2f (goal <= 2)\n",
                screenRow, baseRow, screenRow / baseRow, small.screen / small.baseline);
    emulator.stop();
    return 0;
}
