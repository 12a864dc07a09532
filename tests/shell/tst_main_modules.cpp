/*
 * Drives the home screen against an emulated router and app service, then checks what the user
 * sees and what each tap opens. It covers the module grid's contents and layout, module and banner
 * taps with their sign-in and router-information gates, the launch advert saved to Defaults, and
 * the push-notification alerts. Each slot starts from init, which loads the fixture, records every
 * feature screen into m_made, and swaps URL opening and process exit for recorders. Table-driven
 * slots read their _data rows with QFETCH. Most slots first call loadedHome, which waits until the
 * router is found and every request is answered.
 */
#include "FakeWebViewBackend.h"
#include "HomeFixture.h"
#include "platform/Defaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "service/DefaultsKeys.h"
#include "service/loaders/RouterInfoManage.h"
#include "shell/AutoSlideScrollView.h"
#include "shell/ModuleView.h"
#include "shell/WebAdvViewController.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

// Registers EmulatorServer::Fault with the meta-type system so it can be a QTest column type;
// withoutBannersTheAreaOpensTheFaq_data's addColumn<EmulatorServer::Fault> needs it.
Q_DECLARE_METATYPE(EmulatorServer::Fault)

namespace {

// The request path of the advert-list call. It is used both to read the logged requests for it and
// to install fault replies that replace the banner and launch-advert answers.
const QString kAdvPath = QStringLiteral("Service/App/getAdvList?");

// Every screen the grid and the banners open.
const QStringList kFeatureScreens {
    "NetWorkManageViewController",
    "RouterSettingViewController",
    "SettingWiFiViewController",
    "ParentViewController",
    "NetSpeedTestViewController",
    "HealthyEnergyViewController",
    "VisitorNetWorkSwitchOnViewController",
    "OneKeyCheckViewController",
    "FirstSettingNetworkViewController",
    "RouterInfoViewController",
    "RouterAdminAccountViewController",
    "UserInfoViewController",
};

// mid(0, CellCount) keeps at most the first CellCount modules, so the result holds only modules
// that actually have a cell. A shorter list gives fewer tags rather than failing.
QList<qint64> cellTags(const MainViewController* home)
{
    QList<qint64> tags;
    for (const FunctionModel& entry : home->functionArray().mid(0, ModuleView::CellCount))
        tags.append(entry.tag);
    return tags;
}

// Takes the first QLabel under the cell. Callers dereference the result straight away, so a cell
// without a label would crash the test rather than fail it.
QLabel* cellLabel(const ModuleView* grid, int index)
{
    return grid->cell(index)->findChild<QLabel*>();
}

// The grid flags under which the module with this tag has a cell.
void showModule(qint64 tag)
{
    // Tag 104 and 108 cells exist only off remote, 109 and 110 only on remote, and 106 only in
    // guest mode. Tag 108 gives remote false and guest false: the local, non-guest grid, whose
    // eighth cell is 108. Tag 110 gives remote true and guest false, the grid ending 109, 110.
    RouterStatusModel& status = AppState::shared().routerStatus;
    status.isRemote = tag >= 109;
    status.isVisitorNetWork = tag < 108;
}

// Appends every reported tag in tap order, so a test can compare the whole sequence, including the
// 0 reported by empty cells.
class RecordingDelegate final : public ModuleViewItemClickDelegate
{
public:
    void ModuleViewItemClicked(qint64 tag) override { tags.append(tag); }
    QList<qint64> tags;
};

// One advert entry shaped like the service's list items. Picture host and file are fixed, so rows
// vary only in action, type and title.
QJsonObject banner(const QString& action, const QString& type, const QString& title = QStringLiteral("横幅"))
{
    return { { QStringLiteral("pichost"), QStringLiteral("http://127.0.0.1:1") },
             { QStringLiteral("pic"), QStringLiteral("none.png") },
             { QStringLiteral("picaction"), action },
             { QStringLiteral("pictype"), type },
             { QStringLiteral("title"), title } };
}

} // namespace

// The home screen's grid, banners, feature jumps, launch advert and push alerts.
class TestMainModules : public HomeFixture
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Must run first: it builds m_env, m_nav and the window that everything below uses.
        setUpHome();
        // Made per test and released in cleanup before the fixture is torn down.
        m_backends = std::make_unique<FakeWebViewBackends>();
        // Registers each screen so its creation is appended to m_made, which tests compare with
        // the screens a tap should open.
        for (const QString& name : kFeatureScreens)
            recordScreen(name);
        // Points the FAQ page at the emulator so withoutBannersTheAreaOpensTheFaq can compare the
        // opened page's url against it.
        m_env->setEnv("VESTARO_FAQ_URL", ("http://" + m_env->emulatorAddress() + "/faq.html").toUtf8());
        // Qt Test runs every slot on one object, so the recorders must be emptied here or earlier
        // slots' calls would leak into later comparisons.
        m_opened.clear();
        m_exits.clear();
        Application& application = Application::sharedApplication();
        // Replaces handing the URL to the system with recording it; the pushDownload rows check
        // m_opened.
        application.setOpenURLHook([this](const QUrl& url) { m_opened.append(url.toString()); });
        // Records the exit status instead of quitting, so m_exits shows whether a confirmed
        // download would end the app.
        application.setTerminateHook([this](int status) { m_exits.append(status); });
    }
    void cleanup()
    {
        // Closes any alert a slot left open, without animation, so the next slot's visibleAlerts
        // counts start from none.
        for (AlertView* alert : AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        m_backends.reset();
        tearDownHome();
    }

    // ---- the grid ---------------------------------------------------------------------------------------

    void theGridShowsTheFirstEightModules_data()
    {
        QTest::addColumn<bool>("remote");
        QTest::addColumn<bool>("guest");
        QTest::addColumn<QList<qint64>>("tags");
        // Guest mode adds 106, and local mode adds 104 and 108. The grid shows the first eight
        // modules of the ordered list. Local with guest has all eleven (100 to 110) and shows 100
        // to 107. Remote without guest has exactly 100 to 103, 105, 107, 109 and 110.
        QTest::newRow("local, guest") << false << true << QList<qint64> { 100, 101, 102, 103, 104, 105, 106, 107 };
        QTest::newRow("local") << false << false << QList<qint64> { 100, 101, 102, 103, 104, 105, 107, 108 };
        QTest::newRow("remote, guest") << true << true << QList<qint64> { 100, 101, 102, 103, 105, 106, 107, 109 };
        QTest::newRow("remote") << true << false << QList<qint64> { 100, 101, 102, 103, 105, 107, 109, 110 };
    }
    void theGridShowsTheFirstEightModules()
    {
        QFETCH(bool, remote);
        QFETCH(bool, guest);
        QFETCH(QList<qint64>, tags);
        MainViewController* home = loadedHome();
        RouterStatusModel& status = AppState::shared().routerStatus;
        // The flags are changed after the home has loaded, and initModelData rebuilds the module
        // list from them.
        status.isRemote = remote;
        status.isVisitorNetWork = guest;
        home->initModelData();

        QCOMPARE(cellTags(home), tags);
        // Indexed by tag - 100: tag 107 maps to index 7, tag 110 to index 10.
        const QStringList titles { "防蹭网",   "路由设置", "Wi-Fi设置", "家长控制",   "网速测试", "健康节能",
                                   "访客网络", "一键体检", "设置向导",  "路由器信息", "管理密码" };
        const ModuleView* grid = home->moduleView();
        for (int i = 0; i < ModuleView::CellCount; ++i) {
            QCOMPARE(cellLabel(grid, i)->text(), titles.at(tags.at(i) - 100));
            const auto* icon = grid->cell(i)->findChild<ImageView*>();
            // Icons count from 1: tag 100 uses main_1_Icon, tag 108 uses main_9_Icon.
            QCOMPARE(icon->imageName(), QStringLiteral("main_%1_Icon").arg(tags.at(i) - 99));
        }
        // The modules past the eighth are listed but have no cell.
        QCOMPARE(home->functionArray().size(), 11 - (remote ? 2 : 0) - (guest ? 0 : 1));
    }

    // 375 × 667: the grid under the banner, four cells across, two down, the bottom band empty.
    void theGridIsLaidOutInFourColumns()
    {
        MainViewController* home = loadedHome();
        const ModuleView* grid = home->moduleView();
        // The banner band starts one pixel below the top band, and the grid starts one pixel below
        // the banner.
        const int top = home->contentTopH() + home->contentMiddleH() + 1;
        QCOMPARE(grid->geometry(), QRect(0, top, 375, home->contentBottomH()));
        QCOMPARE(home->advView()->geometry(), QRect(0, home->contentTopH() + 1, 375, home->contentMiddleH()));
        // 375 / 4 = 93.75, truncated to 93.
        QCOMPARE(grid->itemW(), 93);
        // Half of what the bottom band leaves after a height scaled from 100 at 568 tall to 667
        // (about 117.43). The check against 77 pins contentBottomH to 272 or 273, since (272 -
        // 117.43) / 2 = 77.28 and (274 - 117.43) / 2 = 78.28.
        QCOMPARE(grid->itemH(), int((home->contentBottomH() - 667 * 100.0 / 568) / 2));
        QCOMPARE(grid->itemH(), 77);
        QCOMPARE(grid->cell(0)->geometry(), QRect(0, 0, 93, 77));
        // Cell 5 sits at column 5 % 4 = 1 and row 5 / 4 = 1, so it starts at (93, 77).
        QCOMPARE(grid->cell(5)->geometry(), QRect(93, 77, 93, 77));
        // The icon keeps its size (26), centred, 25/320 of the width down; the title under it.
        const auto* icon = grid->cell(5)->findChild<ImageView*>();
        // x = (93 - 26) / 2 = 33.5, truncated to 33; y = 375 * 25 / 320 = 29.3, truncated to 29.
        QCOMPARE(icon->geometry(), QRect(33, 29, 26, 26));
        // The label is inset 5 on each side (93 - 10 = 83), starts at 77 - 26 + 10 = 61, and is
        // int(20.1) = 20 tall.
        QCOMPARE(cellLabel(grid, 5)->geometry(), QRect(5, 77 - 26 + 10, 83, int(67 * 0.3)));
    }

    // Before the first list the cells are empty and report tag 0; a tap on a cell reports its module.
    void cellsReportTheirModule()
    {
        QWidget host;
        // A bare grid with no home around it, so only ModuleView's own behaviour is tested.
        ModuleView grid(QRect(0, 0, 375, 272), &host);
        RecordingDelegate delegate;
        grid.setDelegate(&delegate);
        // Tapped before loadingFunction ever ran, the cell still reports, with tag 0; the next
        // lines show it also has no title and a zero-size icon.
        QTest::mouseClick(grid.cell(3), Qt::LeftButton);
        QCOMPARE(delegate.tags, QList<qint64> { 0 });
        QVERIFY(cellLabel(&grid, 3)->text().isEmpty());
        QCOMPARE(grid.cell(3)->findChild<ImageView*>()->size(), QSize(0, 0));

        QList<FunctionModel> list;
        // Eleven modules, tags 100 to 110. Only the first CellCount fill cells, so cell 7 carries
        // tag 107.
        for (qint64 tag = 100; tag <= 110; ++tag)
            list.append({ QStringLiteral("m%1").arg(tag), QStringLiteral("main_1_Icon"), tag });
        grid.loadingFunction(list);
        QTest::mouseClick(grid.cell(7), Qt::LeftButton);
        // The earlier 0 stays first: the delegate only appends.
        QCOMPARE(delegate.tags, (QList<qint64> { 0, 107 }));
    }

    // ---- module taps: the admin sign-in gate, the router-information gate, the jump ----------------------

    void moduleTaps_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("infoLoaded");
        QTest::addColumn<bool>("cpuInfo");
        QTest::addColumn<qint64>("tag");
        // Besides a screen name, "overlay" means the router-information wait overlay stays up, and
        // "alert" means the one-key-check warning appears.
        QTest::addColumn<QString>("opens"); // screen, "overlay" or "alert"
        QTest::addColumn<QString>("event");

        // Signed out with no stored credentials, tag 100 leads to the admin sign-in screen.
        QTest::newRow("neither signed in nor stored")
            << false << false << true << true << qint64(100) << "ManageLoginViewController"
            << "ADMLOGIN_PAGE_ENTER";
        // The router information also failed here, yet the sign-in screen still opens, so the
        // sign-in check runs before the information check.
        QTest::newRow("the sign-in gate comes first")
            << false << false << false << true << qint64(100) << "ManageLoginViewController"
            << "ADMLOGIN_PAGE_ENTER";
        // Credentials saved for this router's MAC let a signed-out tap through to the module
        // itself.
        QTest::newRow("stored") << false << true << true << true << qint64(103) << "ParentViewController"
                                << "PARENT_PAGE_ENTER";
        // Signed in but without router information, the tap only raises the overlay and retries;
        // the retry and the later tap are checked in moduleTaps.
        QTest::newRow("no router information") << true << false << false << true << qint64(100) << "overlay"
                                               << "";
        QTest::newRow("100") << true << false << true << true << qint64(100) << "NetWorkManageViewController"
                             << "CLIENTM_PAGE_ENTER";
        QTest::newRow("101") << true << false << true << true << qint64(101) << "RouterSettingViewController"
                             << "ROUTERSET_PAGE_ENTER";
        QTest::newRow("102") << true << false << true << true << qint64(102) << "SettingWiFiViewController"
                             << "WIFI_PAGE_ENTER";
        QTest::newRow("104") << true << false << true << true << qint64(104) << "NetSpeedTestViewController"
                             << "SPEED_PAGE_ENTER";
        QTest::newRow("105") << true << false << true << true << qint64(105) << "HealthyEnergyViewController"
                             << "HEALTH_PAGE_ENTER";
        QTest::newRow("106") << true << false << true << true << qint64(106) << "VisitorNetWorkSwitchOnViewController"
                             << "VISITOR_PAGE_ENTER";
        QTest::newRow("107") << true << false << true << true << qint64(107) << "OneKeyCheckViewController"
                             << "PHY_PAGE_ENTER";
        // Tag 107 without CPU information shows a warning instead of the screen and logs no event.
        QTest::newRow("107 without CPU information") << true << false << true << false << qint64(107) << "alert"
                                                     << "";
        // Tags 108 to 110 open their screens without logging any analytics event.
        QTest::newRow("108") << true << false << true << true << qint64(108) << "FirstSettingNetworkViewController"
                             << "";
        QTest::newRow("109") << true << false << true << true << qint64(109) << "RouterInfoViewController"
                             << "";
        QTest::newRow("110") << true << false << true << true << qint64(110) << "RouterAdminAccountViewController"
                             << "";
    }
    void moduleTaps()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, stored);
        QFETCH(bool, infoLoaded);
        QFETCH(bool, cpuInfo);
        QFETCH(qint64, tag);
        QFETCH(QString, opens);
        QFETCH(QString, event);
        if (!infoLoaded)
            m_env->emulator().setFault(QStringLiteral("parameterlist.asp"), { 0, 503, std::nullopt, false });
        MainViewController* home = loadedHome();
        QCOMPARE(bool(RouterInfoManage::sharedClient().routerInfo()), infoLoaded);
        m_env->emulator().clearFaults();
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.isRouterLogin = signedIn;
        if (!cpuInfo)
            status.routerCPUInfo.reset();
        if (stored)
            QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kLocalMac, std::nullopt, "admin", "admin"));
        // Picks grid flags under which this tag has a cell, then rebuilds the list from them.
        showModule(tag);
        home->initModelData();
        // Clears the request log and analytics so only what the tap causes is counted below.
        m_env->emulator().clearLog();
        UsageAnalyticsClient::reset();

        const qint64 failuresBefore = home->requestRouterInfoFailNum();
        const QList<FunctionModel>& modules = home->functionArray();
        // The tag's index in the module list. Under showModule's flags it falls inside the grid
        // for every row: 100 to 107 at 0 to 7, 108 at 7, 109 at 6, 110 at 7.
        const int cell
            = int(std::find_if(modules.cbegin(), modules.cend(), [tag](const FunctionModel& m) { return m.tag == tag; })
                  - modules.cbegin());
        QTest::mouseClick(home->moduleView()->cell(cell), Qt::LeftButton);

        // The tap counts one failure and asks for the parameter list again. Once settled, the
        // answer hides the overlay without opening anything, and only a second tap opens the
        // module. Tag 100 is the only overlay row, hence NetWorkManageViewController.
        if (opens == "overlay") {
            QVERIFY(!overlayGone());
            QCOMPARE(home->requestRouterInfoFailNum(), failuresBefore + 1);
            settle();
            QCOMPARE(m_env->emulator().requestsFor("parameterlist.asp").size(), 1);
            // The information is in now: the overlay goes, and the next tap opens the module.
            QVERIFY(overlayGone());
            QVERIFY(m_made.isEmpty());
            QTest::mouseClick(home->moduleView()->cell(cell), Qt::LeftButton);
            QCOMPARE(m_made, QStringList { "NetWorkManageViewController" });
            return;
        }
        QVERIFY(overlayGone());
        QVERIFY(routerPages().isEmpty());
        if (opens == "alert") {
            QVERIFY(m_made.isEmpty());
            const QList<AlertView*> alerts = AlertView::visibleAlerts();
            QCOMPARE(alerts.size(), 1);
            QCOMPARE(alerts.first()->title(), QStringLiteral("提示"));
            QCOMPARE(alerts.first()->message(), QStringLiteral("该版本不支持一键体检，请下载最新固件"));
            QCOMPARE(alerts.first()->numberOfButtons(), 1);
            QCOMPARE(alerts.first()->buttonTitleAtIndex(0), QStringLiteral("确定"));
            QVERIFY(UsageAnalyticsClient::events().isEmpty());
            return;
        }
        // Exactly one screen is made, and its event is logged if the row names one. After the
        // slide duration the stack holds three controllers.
        QCOMPARE(m_made, QStringList { opens });
        QCOMPARE(UsageAnalyticsClient::events(), event.isEmpty() ? QStringList() : QStringList { event });
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QCOMPARE(m_nav->viewControllers().size(), 3);
    }

    // A second quick tap, on the same module or on another one, lands while the first screen
    // slides in: it opens nothing more.
    void aDoubleTapOpensOneScreen()
    {
        MainViewController* home = loadedHome();
        AppState::shared().routerStatus.isRouterLogin = true;
        // All three taps land before the first slide ends; only one screen is made and the stack
        // grows once.
        QTest::mouseClick(home->moduleView()->cell(0), Qt::LeftButton);
        QTest::mouseClick(home->moduleView()->cell(0), Qt::LeftButton);
        QTest::mouseClick(home->moduleView()->cell(1), Qt::LeftButton);
        Scheduler::shared().advance(SlideTransition::DurationMs);
        QCOMPARE(m_made.size(), 1);
        QCOMPARE(m_nav->viewControllers().size(), 3);
    }

    // A cell with no module reports tag 0: past both gates it opens nothing.
    void tagZeroOpensNothing()
    {
        MainViewController* home = loadedHome();
        AppState::shared().routerStatus.isRouterLogin = true;
        UsageAnalyticsClient::reset();
        // Calls the delegate method directly with 0, as an empty cell would report, signed in and
        // with information loaded.
        home->ModuleViewItemClicked(0);
        QVERIFY(m_made.isEmpty());
        QVERIFY(UsageAnalyticsClient::events().isEmpty());
        QVERIFY(overlayGone());
    }

    void theUserButtonOpensTheAccount()
    {
        MainViewController* home = loadedHome();
        // Read again on each call because the button is rebuilt whenever the home appears.
        const auto userButton = [home] {
            const BarButtonItem* item = home->navigationItem()->leftBarButtonItem();
            return item ? qobject_cast<Button*>(item->customView()) : nullptr;
        };
        Button* user = userButton();
        QVERIFY(user);
        QCOMPARE(user->size(), QSize(25, 25));
        QCOMPARE(user->imageName(), QStringLiteral("user"));
        UsageAnalyticsClient::reset();
        QTest::mouseClick(user, Qt::LeftButton);
        QCOMPARE(m_made, QStringList { "UserInfoViewController" });
        QCOMPARE(UsageAnalyticsClient::events(), QStringList { "CLOUDUSER_PAGE_ENTER" });
        // Made anew at each appearance.
        Scheduler::shared().advance(SlideTransition::DurationMs);
        // A QPointer turns null if the old button is deleted, so the inequality below holds
        // whether the old button was deleted or just replaced.
        const QPointer<Button> first(user);
        m_nav->popViewControllerAnimated(false);
        // Pops back to the home without animation so it appears again and builds a new button.
        QCOMPARE(m_nav->topViewController().get(), static_cast<ViewController*>(home));
        QVERIFY(userButton() && userButton() != first);
        QTest::mouseClick(userButton(), Qt::LeftButton);
        QCOMPARE(m_made, (QStringList { "UserInfoViewController", "UserInfoViewController" }));
    }

    // ---- banners ----------------------------------------------------------------------------------------

    void theBannersComeFromTheAppService()
    {
        MainViewController* home = loadedHome();
        AutoSlideScrollView* banner = home->advView();
        // The emulator serves three banners by default; QTRY_VERIFY below waits for each picture
        // to download.
        QCOMPARE(home->bannerArray().size(), 3);
        QCOMPARE(banner->totalPageCount(), 3);
        const QList<ImageView*> pages = bannerPages(home);
        QCOMPARE(pages.size(), 3);
        QTRY_VERIFY(std::all_of(pages.cbegin(), pages.cend(), [](const ImageView* p) { return !p->image().isNull(); }));
        const QList<EmulatorServer::Request> asked = m_env->emulator().requestsFor(kAdvPath);
        // Two advert-list requests, told apart only by postion. The values are sorted because the
        // order of the two is not fixed.
        QCOMPARE(asked.size(), 2);
        QStringList positions;
        for (const EmulatorServer::Request& request : asked) {
            QCOMPARE(request.value("appid"), std::optional<QString>("7529077508"));
            QCOMPARE(request.value("version"), std::optional(QCoreApplication::applicationVersion()));
            positions.append(request.value("postion").value_or(QString()));
        }
        positions.sort();
        QCOMPARE(positions, (QStringList { "1", "4" }));
        saveScreenshot(m_window.get(), "MainViewController-local");

        // A tap on the page shown runs its banner: the first, "4" of type "type", the one-key check.
        AppState::shared().routerStatus.isRouterLogin = true;
        UsageAnalyticsClient::reset();
        // The view at index 1 is the one on screen; the next check confirms it exactly covers the
        // banner.
        QWidget* shown = banner->contentViews().value(1);
        QVERIFY(shown);
        QCOMPARE(QRect(shown->mapTo(banner, QPoint()), shown->size()), banner->rect());
        QTest::mouseClick(shown, Qt::LeftButton, {}, shown->rect().center());
        QCOMPARE(UsageAnalyticsClient::events(), (QStringList { "BANNER_TYPE_CLICK", "PHY_PAGE_ENTER" }));
        QCOMPARE(m_made, QStringList { "OneKeyCheckViewController" });
    }

    // The banner slides only while the home screen is shown.
    void theBannerStandsStillWhileCovered()
    {
        MainViewController* home = loadedHome();
        AutoSlideScrollView* banner = home->advView();
        // Steps the scheduler 500 ms at a time, processing events, until the page changes or ms
        // elapses. It reports whether a slide happened.
        const auto slidesWithin = [banner](int ms) {
            const int page = banner->currentPageIndex();
            for (int waited = 0; waited < ms && banner->currentPageIndex() == page; waited += 500) {
                Scheduler::shared().advance(500);
                QCoreApplication::processEvents();
            }
            return banner->currentPageIndex() != page;
        };
        // The banner slides within 7 s while the home screen is shown.
        QVERIFY(slidesWithin(7000));
        home->jumpToSpeedTestVC();
        Scheduler::shared().advance(SlideTransition::DurationMs);
        // With the speed test pushed over the home, three times 6 s pass without a slide.
        QVERIFY(!slidesWithin(3 * 6000));
        m_nav->popViewControllerAnimated(false);
        // After popping back to the home, a slide comes within a second.
        QVERIFY(slidesWithin(1000));
    }

    // A picture that fails keeps the placeholder and is asked for again by the next home.
    void aFailedPictureIsAskedForAgain()
    {
        // Only the middle banner's picture fails, with a 404.
        m_env->emulator().setFault(QStringLiteral("/adv/banner2.png"), { 0, 404, std::nullopt, false });
        MainViewController* home = loadedHome();
        const QList<ImageView*> pages = bannerPages(home);
        QTRY_VERIFY(!pages.at(0)->image().isNull() && !pages.at(2)->image().isNull());
        // settle lets the failed load finish, so the placeholder check below is not racing the
        // request.
        settle();
        QVERIFY(pages.at(1)->image().isNull());
        QCOMPARE(pages.at(1)->imageName(), QStringLiteral("banner_fail"));
        QCOMPARE(m_env->emulator().requestsFor("/adv/banner2.png").size(), 1);

        m_env->emulator().clearFaults();
        // A new home after returning to the root asks again: the count reaches 2, so the failure
        // is not remembered.
        m_nav->popToRootViewControllerAnimated(false);
        MainViewController* again = loadedHome();
        QTRY_VERIFY(!bannerPages(again).at(1)->image().isNull());
        QCOMPARE(m_env->emulator().requestsFor("/adv/banner2.png").size(), 2);
    }

    void withoutBannersTheAreaOpensTheFaq_data()
    {
        QTest::addColumn<EmulatorServer::Fault>("fault");
        // A transport failure, a non-zero ret, an empty list and a reply lacking ret all leave the
        // home with no banners.
        QTest::newRow("request fails") << EmulatorServer::Fault { 0, 0, std::nullopt, true };
        QTest::newRow("ret not 0") << EmulatorServer::Fault { 0, 0, "{\"ret\":1,\"list\":[{\"pic\":\"a.png\"}]}",
                                                              false };
        QTest::newRow("empty list") << EmulatorServer::Fault { 0, 0, "{\"ret\":0,\"list\":[]}", false };
        QTest::newRow("no ret") << EmulatorServer::Fault { 0, 0, "{\"list\":[{\"pic\":\"a.png\"}]}", false };
    }
    void withoutBannersTheAreaOpensTheFaq()
    {
        QFETCH(EmulatorServer::Fault, fault);
        m_env->emulator().setFault(kAdvPath, fault);
        MainViewController* home = loadedHome();
        AutoSlideScrollView* banner = home->advView();
        QVERIFY(home->bannerArray().isEmpty());
        QCOMPARE(banner->totalPageCount(), 0);
        QVERIFY(banner->contentViews().isEmpty());
        // With no pages, the banner view itself shows the failure placeholder.
        QCOMPARE(banner->imageName(), QStringLiteral("banner_fail"));

        // Tapping the empty area opens the FAQ page at the address set in init.
        QTest::mouseClick(banner, Qt::LeftButton, {}, banner->rect().center());
        const auto* page = dynamic_cast<WebAdvViewController*>(m_nav->topViewController().get());
        QVERIFY(page);
        QCOMPARE(page->title(), QStringLiteral("常见问题"));
        QCOMPARE(page->url(), "http://" + m_env->emulatorAddress() + "/faq.html");
    }

    void bannerTaps_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("opens"); // a screen name, "web" or empty

        const QString web = QStringLiteral("http://127.0.0.1:1/promo.html");
        // A web-address action opens a web page titled by the banner. Types "show" and "url" log
        // their own event, and any other type logs nothing.
        QTest::newRow("address, show") << web << "show" << true << QStringList { "BANNER_SHOW_CLICK" } << "web";
        QTest::newRow("address, url") << web << "url" << false << QStringList { "BANNER_URL_CLICK" } << "web";
        QTest::newRow("address, other type") << web << "type" << true << QStringList() << "web";
        QTest::newRow("4 signed out") << "4"
                                      << "type" << false << QStringList { "BANNER_TYPE_CLICK", "ADMLOGIN_PAGE_ENTER" }
                                      << "ManageLoginViewController";
        QTest::newRow("1") << "1"
                           << "type" << true << QStringList { "BANNER_TYPE_CLICK", "ROUTERSET_PAGE_ENTER" }
                           << "RouterSettingViewController";
        QTest::newRow("2") << "2"
                           << "type" << true << QStringList { "BANNER_TYPE_CLICK", "CLIENTM_PAGE_ENTER" }
                           << "NetWorkManageViewController";
        // Without type "type", action 3 still opens its screen but logs no banner event.
        QTest::newRow("3 without a type") << "3"
                                          << "" << true << QStringList() << "FirstSettingNetworkViewController";
        QTest::newRow("5") << "5"
                           << "type" << true << QStringList { "BANNER_TYPE_CLICK", "HEALTH_PAGE_ENTER" }
                           << "HealthyEnergyViewController";
        QTest::newRow("6") << "6"
                           << "type" << true << QStringList { "BANNER_TYPE_CLICK", "PARENT_PAGE_ENTER" }
                           << "ParentViewController";
        QTest::newRow("7") << "7"
                           << "type" << true << QStringList { "BANNER_TYPE_CLICK", "SPEED_PAGE_ENTER" }
                           << "NetSpeedTestViewController";
        // Action 9 logs the banner event but opens nothing; an empty action does neither.
        QTest::newRow("9") << "9"
                           << "type" << true << QStringList { "BANNER_TYPE_CLICK" } << "";
        QTest::newRow("empty") << ""
                               << "type" << true << QStringList() << "";
    }
    void bannerTaps()
    {
        QFETCH(QString, action);
        QFETCH(QString, type);
        QFETCH(bool, signedIn);
        QFETCH(QStringList, events);
        QFETCH(QString, opens);
        // Banners skip the router-information gate: the information never came.
        m_env->emulator().setFault(QStringLiteral("parameterlist.asp"), { 0, 503, std::nullopt, false });
        MainViewController* home = loadedHome();
        m_env->emulator().clearFaults();
        AppState::shared().routerStatus.isRouterLogin = signedIn;
        // Two entries are added to the three already loaded, giving 5, so the banner under test
        // sits at index 4.
        home->loadBennerImages(QJsonArray { banner(QStringLiteral("http://127.0.0.1:1/other.html"), "url"),
                                            banner(action, type, QStringLiteral("活动")) });
        QCOMPARE(home->bannerArray().size(), 5);
        UsageAnalyticsClient::reset();

        // Calls the tap handler directly with index 4, so the result does not depend on which page
        // is showing.
        home->advView()->TapActionBlock()(4);

        QCOMPARE(UsageAnalyticsClient::events(), events);
        QVERIFY(overlayGone());
        if (opens == "web") {
            QVERIFY(m_made.isEmpty());
            const auto* page = dynamic_cast<WebAdvViewController*>(m_nav->topViewController().get());
            QVERIFY(page);
            QCOMPARE(page->title(), QStringLiteral("活动"));
            QCOMPARE(page->url(), action);
        } else {
            QCOMPARE(m_made, opens.isEmpty() ? QStringList() : QStringList { opens });
        }
    }

    // ---- the launch advert ------------------------------------------------------------------------------

    void theLaunchAdvertIsKept_data()
    {
        // An empty reply leaves the emulator's own list in place; any other value replaces the
        // advert-list answer.
        QTest::addColumn<QByteArray>("reply"); // empty: the emulator's own
        QTest::addColumn<bool>("kept");
        QTest::newRow("a list") << QByteArray() << true;
        // Neither ret nor null fields are checked: this reply is stored unchanged.
        QTest::newRow("ret not looked at, nulls kept")
            << QByteArray("{\"list\":[{\"pic\":null,\"pichost\":\"http://127.0.0.1:1\"}],\"ret\":7}") << true;
        // A null list, a missing list or a non-object reply leaves the earlier stored value alone.
        QTest::newRow("list null") << QByteArray("{\"list\":null,\"ret\":0}") << false;
        QTest::newRow("no list") << QByteArray("{\"ret\":0}") << false;
        QTest::newRow("not an object") << QByteArray("[1,2]") << false;
    }
    void theLaunchAdvertIsKept()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, kept);
        // A known earlier value, so an overwrite can be told apart from no write at all.
        const QString earlier = QStringLiteral("{\"list\":[{\"pic\":\"old.png\"}],\"ret\":0}");
        const QString key(DefaultsKeys::K_AdvLaunchScreen);
        Defaults::shared().setValue(key, earlier);
        if (!reply.isEmpty())
            m_env->emulator().setFault(kAdvPath, { 0, 0, reply, false });
        loadedHome();

        // Read back from the file, as the next start reads it.
        const QString stored = QSettings(Defaults::shared().fileName(), QSettings::IniFormat).value(key).toString();
        if (!kept) {
            QCOMPARE(stored, earlier);
            return;
        }
        const QJsonObject object = QJsonDocument::fromJson(stored.toUtf8()).object();
        if (reply.isEmpty()) {
            const QJsonArray list = object.value("list").toArray();
            QCOMPARE(list.size(), 1);
            QCOMPARE(list.first()["pic"].toString(), QStringLiteral("launch1.png"));
        } else {
            // The stored object must equal the reply exactly, null picture included.
            QCOMPARE(object, QJsonDocument::fromJson(reply).object());
            QVERIFY(object["list"][0]["pic"].isNull());
        }
    }

    // ---- push alerts ------------------------------------------------------------------------------------

    void pushAlerts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("page"); // the page pushed in the app
        // A non-empty list means the address was handed outside the app, followed by an exit with
        // status 0.
        QTest::addColumn<QStringList>("opened"); // outside the app; an exit follows

        const QString site = QStringLiteral("http://127.0.0.1:1/news.html");
        const QString store = QStringLiteral("http://127.0.0.1:1/store.html");
        // A plain popup shows the message and does nothing on either button.
        QTest::newRow("popup, ok") << "pushPopup"
                                   << "新活动"
                                   << "新活动" << 1 << "" << QStringList();
        QTest::newRow("popup, cancel") << "pushPopup"
                                       << "新活动"
                                       << "新活动" << 0 << "" << QStringList();
        QTest::newRow("page, ok") << "pushGotoNext" << site << "您是否确定跳转" << 1 << site << QStringList();
        QTest::newRow("page, cancel") << "pushGotoNext" << site << "您是否确定跳转" << 0 << "" << QStringList();
        QTest::newRow("download, ok") << "pushDownload" << store << "您是否更新最新软件" << 1 << ""
                                      << QStringList { store };
        QTest::newRow("download, cancel")
            << "pushDownload" << store << "您是否更新最新软件" << 0 << "" << QStringList();
        // A download address that is not a web address, or no address at all, opens nothing and
        // does not exit, even when confirmed.
        QTest::newRow("download, not a web address") << "pushDownload"
                                                     << "ftp://127.0.0.1/app.bin"
                                                     << "您是否更新最新软件" << 1 << "" << QStringList();
        QTest::newRow("download, no address") << "pushDownload"
                                              << ""
                                              << "您是否更新最新软件" << 1 << "" << QStringList();
    }
    void pushAlerts()
    {
        QFETCH(QString, name);
        QFETCH(QString, object);
        QFETCH(QString, message);
        QFETCH(int, answer);
        QFETCH(QString, page);
        QFETCH(QStringList, opened);
        MainViewController* home = loadedHome();
        // An empty object is posted as a null QVariant, as in the no-address row.
        NotificationCenter::shared().post(name, object.isEmpty() ? QVariant() : QVariant(object));

        const QList<AlertView*> alerts = AlertView::visibleAlerts();
        QCOMPARE(alerts.size(), 1);
        AlertView* alert = alerts.first();
        QCOMPARE(alert->title(), QStringLiteral("提示"));
        QCOMPARE(alert->message(), message);
        QCOMPARE(alert->buttonTitleAtIndex(0), QStringLiteral("取消"));
        QCOMPARE(alert->buttonTitleAtIndex(1), QStringLiteral("确定"));
        // Only the popup has no delegate. The page and download alerts report their buttons to the
        // home.
        QCOMPARE(alert->delegate(), name == "pushPopup" ? nullptr : static_cast<AlertViewDelegate*>(home));
        // pushTag tells the home which kind of alert was raised last: 2 for a page, 3 for a
        // download.
        if (name == "pushGotoNext")
            QCOMPARE(home->pushTag(), 2);
        if (name == "pushDownload")
            QCOMPARE(home->pushTag(), 3);
        const auto before = m_nav->viewControllers().size();

        // Button 0 cancels and button 1 confirms.
        QTest::mouseClick(alert->button(answer), Qt::LeftButton);

        QCOMPARE(m_opened, opened);
        // An exit follows only when an address was opened outside the app.
        QCOMPARE(m_exits, opened.isEmpty() ? QList<int>() : QList<int> { 0 });
        const auto* web = dynamic_cast<WebAdvViewController*>(m_nav->topViewController().get());
        if (page.isEmpty()) {
            QCOMPARE(m_nav->viewControllers().size(), before);
        } else {
            QVERIFY(web);
            QCOMPARE(web->url(), page);
        }
    }

    // An update address that cannot be opened (here the loopback guard refuses it, so nothing is sent)
    // leaves the app running.
    void anUpdateThatCannotBeOpenedKeepsTheAppRunning()
    {
        loadedHome();
        // With the hook cleared, opening goes to the real application path, which sends nothing
        // for this address.
        Application::sharedApplication().setOpenURLHook({});
        NotificationCenter::shared().post(QString(NotificationNames::pushDownload),
                                          QStringLiteral("http://192.0.2.7/store.html"));
        const QList<AlertView*> alerts = AlertView::visibleAlerts();
        QCOMPARE(alerts.size(), 1);
        QTest::mouseClick(alerts.first()->button(1), Qt::LeftButton);
        QVERIFY(m_exits.isEmpty());
    }

    // Each alert acts on its own request, whichever came last.
    void twoPushAlertsActEachOnTheirOwn()
    {
        MainViewController* home = loadedHome();
        const QString site = QStringLiteral("http://127.0.0.1:1/news.html");
        const QString store = QStringLiteral("http://127.0.0.1:1/store.html");
        NotificationCenter::shared().post(QString(NotificationNames::pushGotoNext), site);
        NotificationCenter::shared().post(QString(NotificationNames::pushDownload), store);
        // pushTag keeps only the last kind raised, but the two addresses are held separately.
        QCOMPARE(home->pushTag(), 3);
        QCOMPARE(home->pushUrl(), site);
        QCOMPARE(home->pushdownUrl(), store);
        const QList<AlertView*> alerts = AlertView::visibleAlerts();
        QCOMPARE(alerts.size(), 2);

        // The newer (download) alert is on top: cancelled, it leaves the older one, whose "确定" opens its
        // own page and nothing outside the app.
        QTest::mouseClick(alerts.at(1)->button(0), Qt::LeftButton);
        QCOMPARE(AlertView::visibleAlerts(), QList<AlertView*> { alerts.at(0) });
        QTest::mouseClick(alerts.at(0)->button(1), Qt::LeftButton);
        QVERIFY(m_opened.isEmpty());
        QVERIFY(m_exits.isEmpty());
        const auto* web = dynamic_cast<WebAdvViewController*>(m_nav->topViewController().get());
        QVERIFY(web);
        QCOMPARE(web->url(), site);
    }

    // ---- cloud mode -------------------------------------------------------------------------------------

    void aRemoteRouterGetsTheRemoteGrid()
    {
        // showCloudHome yields a home for a router reached remotely, so the remote flag is already
        // set.
        MainViewController* home = showCloudHome();
        QVERIFY(home);
        QVERIFY(AppState::shared().routerStatus.isRemote);
        // The remote grid drops the speed test and the setup guide.
        QVERIFY(!cellTags(home).contains(104));
        QVERIFY(!cellTags(home).contains(108));
        // The banner pages arrive later here, so the count is waited for before the pictures are.
        QTRY_VERIFY(home->advView()->contentViews().size() == 3);
        const QList<ImageView*> pages = bannerPages(home);
        QTRY_VERIFY(std::all_of(pages.cbegin(), pages.cend(), [](const ImageView* p) { return !p->image().isNull(); }));
        saveScreenshot(m_window.get(), "MainViewController-remote");
    }

private:
    // The home screen shown, its router found and loaded, every request answered.
    MainViewController* loadedHome()
    {
        MainViewController* home = showHome();
        // Waits up to 10 s for the loading indicator to reach "hidden". If it never does, the slot
        // fails at this point.
        if (!QTest::qWaitFor([home] { return loadingState(home->loaing()) == QLatin1String("hidden"); }, 10000))
            QTest::qFail("the home screen never found its router", __FILE__, __LINE__);
        // Lets every outstanding request finish so tests see the fully loaded state.
        settle();
        return home;
    }
    QList<ImageView*> bannerPages(const MainViewController* home) const
    {
        QList<ImageView*> pages;
        // Pages are found by object name banner0 to banner(n-1); findChild returns null for any
        // that is missing.
        for (int i = 0; i < home->bannerArray().size(); ++i)
            pages.append(home->advView()->findChild<ImageView*>(QStringLiteral("banner%1").arg(i)));
        return pages;
    }

    // Created in init and reset in cleanup.
    std::unique_ptr<FakeWebViewBackends> m_backends;
    // Addresses the app tried to open outside itself, in order.
    QStringList m_opened;
    // Exit statuses passed to the terminate hook.
    QList<int> m_exits;
};

// Generates main, which creates the application and runs every private slot in order; the moc
// include supplies the meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(TestMainModules)
#include "tst_main_modules.moc"
