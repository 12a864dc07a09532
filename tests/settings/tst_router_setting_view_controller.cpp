/*
 * A Qt Test suite that drives RouterSettingViewController inside a ScreenFixture, with an emulated
 * router and cloud behind an EmulatorServer. It checks which rows the menu builds from the router
 * status flags, which screen each row pushes and which analytics events that logs, the reboot and
 * factory-reset flows with their alerts, overlays, HUD messages and wait timers, and the firmware
 * row's detail text. init builds a fresh fixture for every test function and signs in to the
 * emulated router, and cleanup tears that down. The helpers in the anonymous namespace find rows
 * by title in the screen's dataArray, so tests do not depend on row positions.
 */
#include "ScreenFixture.h"
#include "app/BaseNavigationController.h"
#include "app/LoadingProgress.h"
#include "app/widgets/EditClientDeverTableViewCell.h"
#include "emulator/EmulatedCloud.h"
#include "emulator/EmulatedRouter.h"
#include "platform/SecretBox.h"
#include "platform/SecretStore.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/loaders/RouterWirelessManage.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"
#include "settings/RouterRenameViewController.h"
#include "settings/RouterSettingViewController.h"
#include "settings/SettingsScreens.h"

#include <QLabel>
#include <QPointer>
#include <QtTest>

namespace {

// Appended to EmulatedCloud::basePath in firmwareDetail, so that the cloud's firmware check can be
// given a fault and its requests counted.
const QString kFirmwarePath = QStringLiteral("device/updateRouterSw");
// The detail the firmware row is expected to show only when the cloud reports no newer firmware.
const QString kLatest = QStringLiteral("当前已是最新版");

QString overlayText(QWidget* host)
{
    // findChild returns the first LoadingProgress under the host, or null if there is none. The
    // QPointer also turns null if that overlay has already been deleted.
    const QPointer<LoadingProgress> overlay = host->findChild<LoadingProgress*>();
    // Returns an empty string both when there is no overlay and when it is hidden, so comparing
    // with QString() asserts that no overlay is visible.
    return overlay && overlay->isVisible() ? overlay->status()->text() : QString();
}

int requests(const EmulatorServer& server, const QString& path)
{
    // Cast to int so QCOMPARE can match it against plain int counts such as 0 or 1.
    return int(server.requestsFor(path).size());
}

// The rows as "title,title|title|title", one group per section.
QString titles(const RouterSettingViewController* screen)
{
    // For example, sections [[A,B],[C]] give "A,B|C", which is the format of the rows column in
    // rows_data.
    QStringList sections;
    for (const QList<RouterSettingModel>& section : screen->dataArray()) {
        QStringList row;
        for (const RouterSettingModel& model : section)
            row.append(model.title);
        sections.append(row.join(QLatin1Char(',')));
    }
    return sections.join(QLatin1Char('|'));
}

std::optional<IndexPath> indexOf(const RouterSettingViewController* screen, const QString& title)
{
    const auto& data = screen->dataArray();
    // Searches section by section and returns the first match, so a title that appears twice would
    // only ever give its first position.
    for (int s = 0; s < data.size(); ++s) {
        for (int r = 0; r < data[s].size(); ++r) {
            if (data[s][r].title == title)
                return IndexPath { s, r };
        }
    }
    // A missing title gives nullopt, for example the firmware row on a remote router.
    return std::nullopt;
}

TableViewCell* cellOf(RouterSettingViewController* screen, const QString& title)
{
    const std::optional<IndexPath> path = indexOf(screen, title);
    // A missing row gives nullptr, so callers must check before using the cell.
    return path ? screen->tableView()->cellForRowAtIndexPath(*path) : nullptr;
}

QString detailOf(RouterSettingViewController* screen, const QString& title)
{
    TableViewCell* cell = cellOf(screen, title);
    // "?" marks a missing row, as distinct from a row whose detail is empty; firmwareDetail relies
    // on this difference.
    return cell ? cell->detailTextLabel()->text() : QStringLiteral("?");
}

// The class of a screen, or the name a pending screen stands for.
QString screenName(ViewController* screen)
{
    if (!screen)
        return {};
    // A PendingScreen stands in for a screen that has not been built, so its objectName carries
    // the name the tests compare.
    const QString className = QString::fromLatin1(screen->metaObject()->className());
    return className == QLatin1String("PendingScreen") ? screen->objectName() : className;
}

} // namespace

// The router settings menu: its rows, what each opens, the reboot and the factory reset with its backup,
// and the firmware row's detail.
class TestRouterSettingViewController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Each test function gets its own fixture, so emulator state, faults and request counts
        // never carry over from one test to the next.
        m_fixture = std::make_unique<ScreenFixture>();
        settings::registerScreens();
        // Clears events left by earlier tests; tests reset it again after open() whenever opening
        // the screen itself may log events.
        UsageAnalyticsClient::reset();
        ScreenFixture::openStore();
        m_fixture->signInRouter();
        RouterStatusModel& status = AppState::shared().routerStatus;
        // The MAC comes from the emulated router, so the SQliteManage backup rows written and
        // looked up later use the same key.
        status.routerMac = m_fixture->router().state().mac;
        status.routerUserName = QStringLiteral("admin");
        status.isRouterLogin = true;
        // The defaults describe a local router that supports everything, which is the "local,
        // everything" case of rows_data.
        status.isRemote = false;
        status.isSuportLanIP = true;
        status.isSuportChannel = true;
        status.routerCPUInfo = QStringLiteral("MIPS");
    }
    void cleanup()
    {
        // Settling first lets pending timers and replies finish while the screen and fixture are
        // still alive. The screen is released before the fixture that shows it.
        m_fixture->settle();
        m_screen.reset();
        m_fixture.reset();
    }

    void rows_data()
    {
        QTest::addColumn<bool>("remote");
        QTest::addColumn<bool>("lan");
        QTest::addColumn<bool>("cpu");
        QTest::addColumn<bool>("channel");
        QTest::addColumn<QString>("rows");
        // Local with every flag set gives three sections: settings, then reboot and reset, then
        // unbind.
        QTest::newRow("local, everything") << false << true << true << true
                                           << "上网设置,LAN设置,路由器名称设置,管理密码设置,路由器升级,路由器信息|"
                                              "重启路由器,恢复出厂设置|解绑账户";
        // Without LAN support and CPU info, the LAN row and the upgrade row drop out.
        QTest::newRow("local, nothing optional")
            << false << false << false << false
            << "上网设置,路由器名称设置,管理密码设置,路由器信息|重启路由器,恢复出厂设置|解绑账户";
        // Remote mode drops the internet and upgrade rows, the reset row and the whole unbind
        // section, whatever the other flags are.
        QTest::newRow("remote, everything")
            << true << true << true << true << "LAN设置,路由器名称设置,管理密码设置,路由器信息|重启路由器";
        QTest::newRow("remote, nothing optional")
            << true << false << false << false << "路由器名称设置,管理密码设置,路由器信息|重启路由器";
    }
    void rows()
    {
        QFETCH(bool, remote);
        QFETCH(bool, lan);
        QFETCH(bool, cpu);
        QFETCH(bool, channel);
        QFETCH(QString, rows);
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.isRemote = remote;
        status.isSuportLanIP = lan;
        status.isSuportChannel = channel;
        // The CPU info is optional, and an empty optional is what removes the upgrade row.
        status.routerCPUInfo = cpu ? std::optional<QString>(QStringLiteral("MIPS")) : std::nullopt;
        RouterSettingViewController* screen = open();
        QCOMPARE(screen->title(), QString("路由设置"));
        QCOMPARE(titles(screen), rows);
        // The section count is one more than the separators; for example, "a|b|c" has two
        // separators and three sections.
        QCOMPARE(screen->tableView()->numberOfSections(), int(rows.count('|')) + 1);
        // Only channel support creates the right bar button.
        QCOMPARE(screen->rightBtn() != nullptr, channel);
        if (channel)
            QCOMPARE(screen->rightBtn()->text(), QString("高级设置"));
        // Every row: disclosure, its icon, 51 high; flags changing later do not rebuild the rows.
        TableViewCell* cell = cellOf(screen, "重启路由器");
        QVERIFY(cell);
        QCOMPARE(cell->accessoryType(), TableViewCell::AccessoryType::DisclosureIndicator);
        QCOMPARE(cell->imageView()->imageName(), QString("Router_reboot"));
        for (const QList<RouterSettingModel>& section : screen->dataArray()) {
            for (const RouterSettingModel& model : section)
                QVERIFY2(Image::exists(cellOf(screen, model.title)->imageView()->imageName()), qPrintable(model.icon));
        }
        QCOMPARE(cell->height(), RouterSettingViewController::RowHeight);
        // Flipping isRemote and refreshing must leave the titles unchanged, because the rows are
        // fixed when the screen opens.
        status.isRemote = !remote;
        screen->refreshTableView();
        QCOMPARE(titles(screen), rows);
        // Screenshots are saved only for the remote cases and for the local case with LAN and CPU
        // support.
        if (remote)
            m_fixture->saveScreen("RouterSettingViewController", "remote");
        else if (lan && cpu)
            m_fixture->saveScreen("RouterSettingViewController", "local");
    }

    void eachRowOpensItsScreen_data()
    {
        QTest::addColumn<QString>("row"); // a title, or "高级设置" for the bar button
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("internet") << "上网设置"
                                  << "SettingNetworkViewController" << QStringList { "WAN_PAGE_ENTER" };
        QTest::newRow("lan") << "LAN设置"
                             << "LanReviseViewController" << QStringList { "LAN_PAGE_ENTER" };
        QTest::newRow("rename") << "路由器名称设置"
                                << "RouterRenameViewController" << QStringList {};
        QTest::newRow("admin") << "管理密码设置"
                               << "RouterAdminAccountViewController" << QStringList { "ADMM_PAGE_ENTER" };
        // The upgrade row pushes nothing and logs nothing, so the settings screen stays on top.
        QTest::newRow("firmware: nothing") << "路由器升级"
                                           << "RouterSettingViewController" << QStringList {};
        QTest::newRow("info") << "路由器信息"
                              << "RouterInfoViewController" << QStringList { "INFO_SHOW" };
        QTest::newRow("unbind") << "解绑账户"
                                << "RemoveAccountBindingViewController" << QStringList {};
        QTest::newRow("advanced") << "高级设置"
                                  << "SeniorSettingViewController" << QStringList { "ADVANSET_PAGE_ENTER" };
    }
    void eachRowOpensItsScreen()
    {
        QFETCH(QString, row);
        QFETCH(QString, screen);
        QFETCH(QStringList, events);
        RouterSettingViewController* hub = open();
        // Drops events logged while the screen opened, so only those caused by the tap are
        // compared.
        UsageAnalyticsClient::reset();
        // The advanced entry is the bar button, not a table row, so it is reached through the
        // navigation bar.
        if (row == "高级设置") {
            QVERIFY(m_fixture->tapNavRightButton());
        } else {
            const std::optional<IndexPath> path = indexOf(hub, row);
            QVERIFY(path);
            hub->didSelectRowAtIndexPath(hub->tableView(), *path);
        }
        // Advancing by one slide duration lets the push finish before the top screen is read.
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(screenName(m_fixture->top()), screen);
        QCOMPARE(UsageAnalyticsClient::events(), events);
        // None of these rows may raise an alert.
        QVERIFY(!ScreenFixture::topAlert());
    }

    void renamedNickNameShows()
    {
        SQliteManage& store = SQliteManage::sharedInstance();
        const QString mac = *AppState::shared().routerStatus.routerMac;
        // The stored router record has no nickname, so the rename row's detail starts out empty.
        QVERIFY(store.inserRouterInfoToSqilte(mac, std::nullopt, QString("admin"), QString("pw")));
        RouterSettingViewController* hub = open();
        const QString rows = titles(hub);
        QCOMPARE(detailOf(hub, "路由器名称设置"), QString());
        QCOMPARE(cellOf(hub, "路由器名称设置")->detailTextLabel()->font().pixelSize(), 14);

        hub->didSelectRowAtIndexPath(hub->tableView(), *indexOf(hub, "路由器名称设置"));
        m_fixture->advance(SlideTransition::DurationMs);
        auto* rename = qobject_cast<RouterRenameViewController*>(m_fixture->top());
        QVERIFY(rename);
        auto* cell = qobject_cast<EditClientDeverTableViewCell*>(rename->tableView()->cellForRowAtIndexPath({ 0, 0 }));
        QVERIFY(cell);
        TextField* field = cell->textField();
        // The click focuses the field, and selectAll makes the committed text replace whatever the
        // field already holds.
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        // The text arrives as an input-method commit, the way a CJK input method would deliver it.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("书房"));
        QCoreApplication::sendEvent(field, &commit);
        // Saving through the bar button must update the settings screen's detail in place, without
        // rebuilding its rows.
        QVERIFY(m_fixture->tapNavRightButton());
        QCOMPARE(detailOf(hub, "路由器名称设置"), QString("书房"));
        QCOMPARE(titles(hub), rows);
    }

    void reboot_data()
    {
        // Each case except the success case and "cancel" sets a fault on reboot.asp before the
        // tap.
        QTest::addColumn<QString>("router"); // "reboots", "refuses", "no wrapper", "no answer", "cancel"
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("reboots") << "reboots"
                                 << "" << QStringList { "REBOOT_START_CONFIRM", "REBOOT_START_SEND_SUCCESS" };
        QTest::newRow("refused") << "refuses"
                                 << "设置失败" << QStringList { "REBOOT_START_CONFIRM", "REBOOT_START_SEND_FAIL" };
        QTest::newRow("no wrapper") << "no wrapper"
                                    << "设置失败" << QStringList { "REBOOT_START_CONFIRM", "REBOOT_START_SEND_FAIL" };
        QTest::newRow("no answer") << "no answer"
                                   << "设置超时" << QStringList { "REBOOT_START_CONFIRM", "REBOOT_START_SEND_FAIL" };
        QTest::newRow("cancel") << "cancel"
                                << "" << QStringList {};
    }
    void reboot()
    {
        QFETCH(QString, router);
        QFETCH(QString, message);
        QFETCH(QStringList, events);
        EmulatorServer& server = m_fixture->server();
        AppState::shared().routerStatus.isRemote = false;
        RouterSettingViewController* hub = open();
        UsageAnalyticsClient::reset();
        if (router == "refuses")
            server.setFault("reboot.asp",
                            { 0, 0, QByteArray(R"({"retRebootresult":{"ALREADYLOGIN":1,"Rebootresult":0}})"), false });
        else if (router == "no wrapper")
            server.setFault("reboot.asp", { 0, 0, QByteArray("{}"), false });
        else if (router == "no answer")
            server.setFault("reboot.asp", { 0, 0, std::nullopt, true });
        hub->didSelectRowAtIndexPath(hub->tableView(), *indexOf(hub, "重启路由器"));
        AlertView* alert = ScreenFixture::topAlert();
        QVERIFY(alert);
        QCOMPARE(alert->tag(), RouterSettingViewController::RebootAlertTag);
        QCOMPARE(alert->title(), QString("重启路由器"));
        QCOMPARE(alert->message(), QString("无线网络将重启，并导致设备暂时失去此连接，是否继续？"));
        if (router == "reboots")
            m_fixture->saveScreen("RouterSettingViewController", "rebootAlert");
        // Button 0 cancels and button 1 confirms.
        QVERIFY(ScreenFixture::answerAlert(router == "cancel" ? 0 : 1));
        QWidget* host = m_fixture->nav()->view();
        // The loading overlay appears as soon as the request is sent, before any reply is
        // processed.
        if (router != "cancel")
            QCOMPARE(overlayText(host), QString("加载中..."));
        m_fixture->settle();
        QCOMPARE(UsageAnalyticsClient::events(), events);
        QCOMPARE(ScreenFixture::hudStatus(), message);
        RouterStatusModel& status = AppState::shared().routerStatus;
        const QStringList stays { "HomeStandIn", "RouterSettingViewController" };
        // Every case other than success: one request was sent unless cancelled, there is no
        // overlay, the login is kept, and even a full reboot wait starts no status poll and pops
        // nothing.
        if (router != "reboots") {
            QCOMPARE(requests(server, "reboot.asp"), router == "cancel" ? 0 : 1);
            QCOMPARE(overlayText(host), QString());
            QVERIFY(status.isRouterLogin);
            m_fixture->advance(RouterSettingViewController::RebootWaitSeconds * 1000);
            m_fixture->settle();
            QCOMPARE(requests(server, "loginstatus.asp"), 0);
            QCOMPARE(m_fixture->stack(), stays);
            return;
        }
        // On success the overlay switches to the reboot text, and the app marks itself signed out
        // and local at once.
        QCOMPARE(overlayText(host), QString("重启中..."));
        QVERIFY(!status.isRouterLogin);
        QVERIFY(!status.isRemote);
        // One millisecond before the wait ends nothing has happened; the extra millisecond starts
        // exactly one loginstatus poll, so the timer fires at exactly RebootWaitSeconds.
        m_fixture->advance(RouterSettingViewController::RebootWaitSeconds * 1000 - 1);
        m_fixture->settle();
        QCOMPARE(requests(server, "loginstatus.asp"), 0);
        QCOMPARE(m_fixture->stack(), stays);
        m_fixture->advance(1);
        // QTRY is needed because the poll goes out asynchronously after the timer fires.
        QTRY_COMPARE(requests(server, "loginstatus.asp"), 1);
        m_fixture->settle();
        m_fixture->advance(SlideTransition::DurationMs);
        // After the poll, the stack returns to home and home refreshes exactly once.
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
        QCOMPARE(m_fixture->home()->refreshes, 1);
        QVERIFY(!status.isRouterLogin);
        QCOMPARE(overlayText(host), QString());
    }

    // The reboot wait is not tied to the settings screen: it keeps running after the screen is
    // popped and destroyed.
    void rebootOutlivesTheScreen()
    {
        EmulatorServer& server = m_fixture->server();
        RouterSettingViewController* hub = open();
        hub->didSelectRowAtIndexPath(hub->tableView(), *indexOf(hub, "重启路由器"));
        QVERIFY(ScreenFixture::answerAlert(1));
        m_fixture->settle();
        QWidget* host = m_fixture->nav()->view();
        QCOMPARE(overlayText(host), QString("重启中..."));
        m_fixture->nav()->popViewControllerAnimated(false);
        m_fixture->settle();
        // Popping the screen also removes its overlay from the navigation view.
        QCOMPARE(overlayText(host), QString());
        // Releasing the shared pointer destroys the controller, so the remaining wait runs with no
        // screen alive.
        m_screen.reset();
        // A sign-in again meanwhile: the reboot's end still signs the app out.
        AppState::shared().routerStatus.isRouterLogin = true;
        m_fixture->advance(RouterSettingViewController::RebootWaitSeconds * 1000);
        QTRY_COMPARE(requests(server, "loginstatus.asp"), 1);
        m_fixture->settle();
        QVERIFY(!AppState::shared().routerStatus.isRouterLogin);
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
        // With the screen gone, home is not refreshed and no HUD message appears, but the app is
        // still signed out.
        QCOMPARE(m_fixture->home()->refreshes, 0);
        QCOMPARE(overlayText(host), QString());
        QCOMPARE(ScreenFixture::hudStatus(), QString());
    }

    // A good backup, then the reset: the backup row is stored before the reset, and the router ends in its
    // first-login state with its factory settings.
    void backupThenReset()
    {
        EmulatorServer& server = m_fixture->server();
        // A non-factory SSID and a finished first login let the test see the reset undo both.
        m_fixture->router().update([](EmulatedRouterState& s) {
            s.wifi24.ssid = QStringLiteral("Living-24");
            s.firstLogin = false;
        });
        const EmulatedRouterState before = m_fixture->router().state();
        QVERIFY(before.factory);
        QVERIFY(before.factory->wifi24.ssid != before.wifi24.ssid);
        // The home check gathers the records a backup keeps. The app then signs in again and is
        // marked as logged in, so the screen opens in a signed-in state.
        checkRouter();
        m_fixture->signInRouter();
        AppState::shared().routerStatus.isRouterLogin = true;
        const QString mac = *AppState::shared().routerStatus.routerMac;
        // Nothing is backed up yet, so the row found afterwards can only come from this flow.
        QVERIFY(!SQliteManage::sharedInstance().isExistRouterMacByDataDB(mac));

        RouterSettingViewController* hub = open();
        UsageAnalyticsClient::reset();
        hub->didSelectRowAtIndexPath(hub->tableView(), *indexOf(hub, "恢复出厂设置"));
        AlertView* question = ScreenFixture::topAlert();
        QVERIFY(question);
        QCOMPARE(question->tag(), RouterSettingViewController::BackupAlertTag);
        QCOMPARE(question->title(), QString("备份路由设置"));
        // Answering 1 to the backup question starts the backup.
        QVERIFY(ScreenFixture::answerAlert(1));
        QWidget* host = m_fixture->nav()->view();
        QCOMPARE(overlayText(host), QString("备份中"));
        m_fixture->settle();
        QCOMPARE(overlayText(host), QString());
        // The backup row is stored and no reset request has gone out yet, which proves the backup
        // comes first.
        QVERIFY(SQliteManage::sharedInstance().isExistRouterMacByDataDB(mac));
        QCOMPARE(requests(server, "loaddefault.asp"), 0);
        // Only after the backup finishes does the reset confirmation appear.
        AlertView* confirm = ScreenFixture::topAlert();
        QVERIFY(confirm);
        QCOMPARE(confirm->tag(), RouterSettingViewController::RecoveryAlertTag);
        QCOMPARE(confirm->title(), QString("恢复出厂设置"));
        QCOMPARE(confirm->message(), QString("恢复所有设置到出厂前，过程约一分钟，是否继续？"));
        QVERIFY(ScreenFixture::answerAlert(1));
        QCOMPARE(overlayText(host), QString("加载中..."));
        m_fixture->settle();
        // The backup logs no events; only the reset's confirmation and its successful send are
        // logged.
        QCOMPARE(UsageAnalyticsClient::events(), (QStringList { "RESET_START_CONFIRM", "RESET_START_SEND_SUCCESS" }));
        QCOMPARE(overlayText(host), QString("重启中..."));
        const EmulatedRouterState after = m_fixture->router().state();
        QVERIFY(after.firstLogin);
        QCOMPARE(after.wifi24.ssid, before.factory->wifi24.ssid);
        QVERIFY(!AppState::shared().routerStatus.isRouterLogin);
        // Earlier steps may already have polled loginstatus, so later counts are compared against
        // this baseline.
        const int checks = requests(server, "loginstatus.asp");
        // Same edge as the reboot, but timed by ResetWaitSeconds: at one millisecond short nothing
        // happens, and at the full wait there is exactly one poll.
        m_fixture->advance(RouterSettingViewController::ResetWaitSeconds * 1000 - 1);
        m_fixture->settle();
        QCOMPARE(requests(server, "loginstatus.asp"), checks);
        m_fixture->advance(1);
        QTRY_COMPARE(requests(server, "loginstatus.asp"), checks + 1);
        m_fixture->settle();
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
        QCOMPARE(m_fixture->home()->refreshes, 1);
        QCOMPARE(overlayText(host), QString());
    }

    void resetWithoutIt_data()
    {
        // The first two cases accept the backup and make it fail; the others decline it, then
        // cancel the reset or let the router fail it.
        QTest::addColumn<QString>("setup"); // a failing backup, or the answers and the router's reply
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("backup, empty routerMac") << "empty routerMac"
                                                 << "备份失败" << QStringList {};
        QTest::newRow("backup, keychain unavailable") << "keychain unavailable"
                                                      << "备份失败" << QStringList {};
        QTest::newRow("no backup, then cancel") << "cancel"
                                                << "" << QStringList {};
        QTest::newRow("refused") << "refuses"
                                 << "设置失败" << QStringList { "RESET_START_CONFIRM", "RESET_START_SEND_FAIL" };
        QTest::newRow("no answer") << "no answer"
                                   << "设置超时" << QStringList { "RESET_START_CONFIRM", "RESET_START_SEND_FAIL" };
    }
    void resetWithoutIt()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        QFETCH(QStringList, events);
        EmulatorServer& server = m_fixture->server();
        m_fixture->router().update([](EmulatedRouterState& s) { s.wifi24.ssid = QStringLiteral("Living-24"); });
        // Only the failing-backup cases need the records from the home check and a fresh sign-in.
        const bool backup = setup == "empty routerMac" || setup == "keychain unavailable";
        if (backup) {
            checkRouter();
            m_fixture->signInRouter();
        }
        RouterSettingViewController* hub = open();
        UsageAnalyticsClient::reset();
        if (setup == "empty routerMac")
            AppState::shared().routerStatus.routerMac = QString();
        std::optional<QString> key;
        if (setup == "keychain unavailable") {
            // The key is saved so it can be put back once the backend has been switched away.
            key = SecretStore::shared().read(QString(SecretBox::keyName));
            SecretStore::shared().useBackend(SecretStore::Backend::Unavailable);
            // The store is rebuilt after the switch, so the backup database is opened while
            // secrets cannot be read.
            SQliteManage::reset();
            SQliteManage::sharedInstance().createRouterBackupDataDB();
        }
        if (setup == "refuses")
            server.setFault(
                "loaddefault.asp",
                { 0, 0, QByteArray(R"({"retRestoreresult":{"ALREADYLOGIN":1,"Restoreresult":0}})"), false });
        else if (setup == "no answer")
            server.setFault("loaddefault.asp", { 0, 0, std::nullopt, true });

        hub->didSelectRowAtIndexPath(hub->tableView(), *indexOf(hub, "恢复出厂设置"));
        // The backup cases accept the backup question; all others decline it.
        QVERIFY(ScreenFixture::answerAlert(backup ? 1 : 0));
        m_fixture->settle();
        // When the backup fails, no confirmation follows; the check below for no alert confirms
        // this.
        if (!backup) {
            // No backup: the confirmation at once.
            AlertView* confirm = ScreenFixture::topAlert();
            QVERIFY(confirm);
            QCOMPARE(confirm->tag(), RouterSettingViewController::RecoveryAlertTag);
            QVERIFY(ScreenFixture::answerAlert(setup == "cancel" ? 0 : 1));
            m_fixture->settle();
        }
        // The backend and key are restored before any assertion, because a failing QCOMPARE
        // returns early and would leave the store unavailable.
        if (setup == "keychain unavailable") {
            SecretStore::shared().useBackend(SecretStore::Backend::Memory);
            SecretStore::shared().write(QString(SecretBox::keyName), *key);
        }
        QCOMPARE(ScreenFixture::hudStatus(), message);
        QCOMPARE(UsageAnalyticsClient::events(), events);
        QVERIFY(!ScreenFixture::topAlert());
        QCOMPARE(overlayText(m_fixture->nav()->view()), QString());
        // Only the refused and unanswered cases actually send the reset request.
        const bool sent = setup == "refuses" || setup == "no answer";
        QCOMPARE(requests(server, "loaddefault.asp"), sent ? 1 : 0);
        // In every case the router keeps its SSID, and the app stays signed in.
        QCOMPARE(m_fixture->router().state().wifi24.ssid, QString("Living-24"));
        QVERIFY(AppState::shared().routerStatus.isRouterLogin);
        m_fixture->advance(RouterSettingViewController::RebootWaitSeconds * 1000);
        m_fixture->settle();
        // After the wait, nothing has left the stack.
        QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "RouterSettingViewController" }));
    }

    void firmwareDetail_data()
    {
        // The checks run as soon as the screen opens; "asked" tells whether the router and cloud
        // checks are expected at all.
        QTest::addColumn<QString>("cloud"); // "latest", "newer", "no wrapper", "fails", "remote", "no cpu info"
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("detail");
        QTest::newRow("latest") << "latest" << true << kLatest;
        // Newer firmware, a reply without the wrapper and a failed cloud call all leave the detail
        // empty; only the up-to-date reply shows kLatest.
        QTest::newRow("newer firmware") << "newer" << true << "";
        QTest::newRow("no wrapper") << "no wrapper" << true << "";
        QTest::newRow("cloud fails") << "fails" << true << "";
        QTest::newRow("remote: no row") << "remote" << false << "?";
        QTest::newRow("no cpu info: no row") << "no cpu info" << false << "?";
    }
    void firmwareDetail()
    {
        QFETCH(QString, cloud);
        QFETCH(bool, asked);
        QFETCH(QString, detail);
        EmulatorServer& server = m_fixture->server();
        m_fixture->cloud();
        const QString cloudPath = QLatin1String(EmulatedCloud::basePath) + kFirmwarePath;
        if (cloud == "newer")
            m_fixture->cloud().update([](EmulatedCloudState& s) { s.newerFirmware = true; });
        else if (cloud == "no wrapper")
            server.setFault(cloudPath, { 0, 0, QByteArray("{}"), false });
        else if (cloud == "fails")
            server.setFault(cloudPath, { 0, 500, std::nullopt, false });
        else if (cloud == "remote")
            AppState::shared().routerStatus.isRemote = true;
        else if (cloud == "no cpu info")
            AppState::shared().routerStatus.routerCPUInfo.reset();
        RouterSettingViewController* hub = open();
        // Each check is made at most once, and only while the screen is opening.
        QCOMPARE(requests(server, "UpdateCheck.asp"), asked ? 1 : 0);
        QCOMPARE(requests(server, cloudPath), asked ? 1 : 0);
        if (asked) {
            const EmulatorServer::Request check = server.requestsFor("UpdateCheck.asp").value(0);
            // The router check must carry UpdateCheckRequest set to 1.
            QCOMPARE(check.value("UpdateCheckRequest"), QString("1"));
        }
        QCOMPARE(detailOf(hub, "路由器升级"), detail);
    }

private:
    // Replaces any earlier screen, shows it and settles so its opening requests finish. The
    // returned pointer is owned by m_screen and stays valid until the next open() or cleanup.
    RouterSettingViewController* open()
    {
        m_screen = std::make_shared<RouterSettingViewController>();
        m_fixture->show(m_screen);
        m_fixture->settle();
        return m_screen.get();
    }
    // The home check: it hands the sign-in and Wi-Fi records a backup keeps.
    void checkRouter()
    {
        RouterWirelessManage::sharedClient().startCheckRouterNetWork();
        // Settling lets the check's requests and their replies finish before the test goes on.
        m_fixture->settle();
    }

    // Rebuilt by init for each test function and destroyed in cleanup, after the screen.
    std::unique_ptr<ScreenFixture> m_fixture;
    // Holds the screen under test so that tests can release it early, as rebootOutlivesTheScreen
    // does.
    std::shared_ptr<RouterSettingViewController> m_screen;
};

// Provides main() for this test class; the .moc include supplies the meta-object code that
// Q_OBJECT needs.
QTEST_MAIN(TestRouterSettingViewController)
#include "tst_router_setting_view_controller.moc"
