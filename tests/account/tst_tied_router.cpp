/*
 * Drives the bound-router screen the way a user would, one fresh ScreenFixture per test. Each test
 * signs the phone account in to the emulated cloud and opens the screen from the user centre. It
 * then taps nav buttons and rows, answers alerts, and checks row titles, tick marks, the overlay,
 * the emulated server's request log, the store's Binding column, the shared router status in
 * AppState and the notifications posted. AppState, SQliteManage, RouterListTool,
 * RouterAdvanceLoadManage and NotificationCenter are shared singletons, so helpers such as
 * preload, open and unbind must run in the order each test uses. Each _data table feeds the test
 * of the same name, which fetches its columns in column order.
 */
#include "AccountFormTest.h"
#include "CloudSignIn.h"
#include "HeldReply.h"
#include "ScreenFixture.h"
#include "TableGestures.h"
#include "account/AccountScreens.h"
#include "account/TiedRouterCell.h"
#include "account/TiedRouterViewController.h"
#include "account/UserInfoViewController.h"
#include "app/BaseNavigationController.h"
#include "emulator/EmulatedCloud.h"
#include "platform/AdvertisingId.h"
#include "platform/AppConfig.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "service/NotificationNames.h"
#include "service/loaders/RouterAdvanceLoadManage.h"
#include "service/loaders/RouterListTool.h"
#include "service/net/NetWorkManage.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QtTest>

namespace {

// The account init signs in and writes into userInfo; list and unbind requests must carry it as
// loginAccount.
const QString kPhone = QStringLiteral("13800000001");
// The demo cloud lists these for the phone account, in this order. The LAN router is the fixture's
// own emulated router, listed with a public address; the relay-only router answers through the relay.
const QString kLan = QStringLiteral("02:5A:7E:31:C4:10");
const QString kRelayOnly = QStringLiteral("02:5A:7E:52:A8:21");
// Third listed router; re-linking to it shows kNoRemoteAccess and clears the remote address, as
// reLinkedToARouterWithoutRemoteAccess checks.
const QString kNoRemote = QStringLiteral("02:5A:7E:09:3B:6E");
// Tests count requests on this path: one after open, two when an unbind is followed by a reload.
const QString kListPath = QStringLiteral("/VT_Cloud_Encryption/device/devcList");
// One POST carries all chosen MACs joined by commas, as theConfirmedChoiceIsSent checks with
// kRelayOnly + "," + kNoRemote.
const QString kUnbindPath = QStringLiteral("/VT_Cloud_Encryption/device/batchUnbindDevice");
// Compared after the "error:" prefix of the overlay when remotelinkRouterByIp refuses a router.
const QString kNoRemoteAccess = QStringLiteral("该固件版本的路由器不支持远程管控");
// The remote address a test starts from: a router managed before.
const QString kOldAddress = QStringLiteral("127.0.0.1:1");

// The address stored as routerRemoteIp for a router reached through the relay: the configured
// relay host, the transfer path, the MAC, and an empty url= to which a page request appends its
// page, e.g. "mac=02:5A:7E:52:A8:21&url=wirelesssetup.asp?" in reLinkedThroughTheRelay.
QString relayAddress(const QString& mac)
{
    return AppConfig::shared().value(AppConfig::Key::RelayHost) + "/VestaroAppServer/router/app/transfer?mac=" + mac
        + "&url=";
}

} // namespace

// The bound routers, opened from the user centre over the fixture's home stand-in, against the demo
// cloud (signed in to the phone account) and its relay; the phone's LAN router is the fixture's
// emulated router, known to the app through a pre-load where a test asks for one.
class TestTiedRouter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        m_fixture->cloud();
        ScreenFixture::openStore();
        account::registerScreens();
        // Sign-in must report exactly one "success" kind; userInfo is then filled in directly so
        // the screens see a logged-in phone account.
        QCOMPARE(cloudSignIn(kPhone).kinds(), QStringList { "success" });
        UserModel& user = AppState::shared().userInfo;
        user.userName = kPhone;
        user.isLogin = true;
        // Cleared and re-subscribed per test, so m_posted holds only the posts made since this
        // test began.
        m_posted.clear();
        m_observers = std::make_unique<QObject>();
        // Each post of either name appends that name, so tests compare the exact sequence, such as
        // { binding } or an empty list. The subscriptions belong to m_observers, which cleanup
        // destroys first.
        for (const QLatin1StringView name :
             { NotificationNames::Notifi_BindingRouter, NotificationNames::Notifi_Active_Home })
            NotificationCenter::shared().addObserver(QString(name), m_observers.get(),
                                                     [this, name](const QVariant&) { m_posted << QString(name); });
    }
    void cleanup()
    {
        // Lets pending replies and timers run out while the screen and fixture still exist; then
        // the observer owner, the screen and the fixture are destroyed, the fixture last.
        m_fixture->settle();
        m_observers.reset();
        m_screen.reset();
        m_fixture.reset();
    }

    // ---- the list -------------------------------------------------------------------------------------

    void rowTitles_data()
    {
        QTest::addColumn<QVariant>("stored"); // the phone's nickname; invalid: no row, null: a NULL column
        QTest::addColumn<QString>("otherNm");
        QTest::addColumn<QString>("devcTyp");
        QTest::addColumn<QString>("title");

        // The rule the rows pin: a non-empty stored nickname wins, then a non-empty cloud otherNm,
        // then the model devcTyp; with all three empty the title is "".
        QTest::newRow("stored nickname wins") << QVariant("书房") << "客厅路由"
                                              << "VR-1200AC"
                                              << "书房";
        QTest::newRow("no row") << QVariant() << "客厅路由"
                                << "VR-1200AC"
                                << "客厅路由";
        // A QVariant typed QString with no value is valid but null; rowTitles turns it into
        // std::nullopt, so the store row gets a NULL nickname rather than "".
        QTest::newRow("null nickname") << QVariant(QMetaType::fromType<QString>()) << "客厅路由"
                                       << "VR-1200AC"
                                       << "客厅路由";
        QTest::newRow("empty nickname") << QVariant("") << "客厅路由"
                                        << "VR-1200AC"
                                        << "客厅路由";
        QTest::newRow("null nickname, empty otherNm") << QVariant(QMetaType::fromType<QString>()) << ""
                                                      << "VR-1200AC"
                                                      << "VR-1200AC";
        // No store row and empty cloud fields: the title falls through to "".
        QTest::newRow("nothing") << QVariant() << ""
                                 << ""
                                 << "";
    }
    // Only row 0, kLan, changes; the other two rows keep the demo cloud's titles.
    void rowTitles()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, otherNm);
        QFETCH(QString, devcTyp);
        QFETCH(QString, title);

        // Invalid stored means no store row at all; null means a row with a NULL nickname; any
        // other value, "" included, is written as text.
        if (stored.isValid()) {
            const std::optional<QString> nickName = stored.isNull() ? std::nullopt : std::optional(stored.toString());
            QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kLan, nickName, "admin", "admin"));
        }
        // Edited before open, so the first list load already returns these fields.
        m_fixture->cloud().update([&](EmulatedCloudState& s) {
            s.findRouter(kLan)->nickname = otherNm;
            s.findRouter(kLan)->model = devcTyp;
        });
        open();
        QCOMPARE(titles(), (QStringList { title, "办公室", "VR-300N" }));
    }

    void theListAsLoaded()
    {
        open();
        // The load made by open itself; it must send the device's advertising id as ownMac and the
        // phone as loginAccount.
        const EmulatorServer::Request request = m_fixture->server().requestsFor(kListPath).constFirst();
        QCOMPARE(request.value("ownMac"), AdvertisingId::uuidString());
        QCOMPARE(request.value("loginAccount"), kPhone);
        // "none" means no status or error is left on screen once the load has settled.
        QCOMPARE(overlay(), QString("none"));
        QCOMPARE(m_screen->title(), QString("解绑路由器"));
        QCOMPARE(m_fixture->nav()->navigationBar()->backgroundImage(), QString("nav_bar_white"));
        QVERIFY(!m_fixture->nav()->isNavigationBarHidden());

        TableView* table = m_screen->tableView();
        QCOMPARE(table->style(), TableView::Style::Grouped);
        QCOMPARE(table->geometry(), m_screen->view()->rect());
        QCOMPARE(table->backgroundColor(), QColor(246, 246, 246));
        QCOMPARE(titles(), (QStringList { "客厅路由", "办公室", "VR-300N" }));
        TableViewCell* cell = table->cellForRowAtIndexPath({ 0, 0 });
        QCOMPARE(cell->reuseIdentifier(), QString("TiedRouterCell"));
        QCOMPARE(cell->height(), 51);

        // Layout scales with the screen: on a 400-wide screen the title starts at x 20 and is 325
        // wide, over the cell's full 51-point height.
        const int w = Window::screenSize().width();
        const int h = Window::screenSize().height();
        auto* row = static_cast<TiedRouterCell*>(cell);
        // The tick box stays hidden until edit mode.
        QVERIFY(row->tickView()->isHidden());
        QCOMPARE(row->title()->geometry(), QRect(int(w * 0.05), 0, int(w * 0.8125), 51));
        QCOMPARE(row->title()->font(), SystemFont::ofSize(15));

        QCOMPARE(m_screen->rightBtn()->text(), QString("编辑"));
        QVERIFY(m_screen->rightBtn()->isVisible());
        QCOMPARE(m_screen->rightBtn()->size(), QSize(50, 30));
        QCOMPARE(m_screen->backBtn()->imageName(), QString("nav_back_orange"));
        QCOMPARE(m_screen->backBtn()->size(), QSize(30, 30));
        QVERIFY(m_screen->noBindingImg()->isHidden());
        QVERIFY(m_screen->noBindingText()->isHidden());
        // The empty-state image side tracks screen height: on an 800-high screen int(84.48) gives
        // 84.
        QCOMPARE(m_screen->noBindingImg()->size(), QSize(int(h * 0.1056), int(h * 0.1056)));
        m_fixture->saveScreen("TiedRouterViewController", "list");

        // Out of edit mode the left button goes back to the user centre.
        QTest::mouseClick(m_screen->backBtn(), Qt::LeftButton);
        // Waits out the slide so the stack shows the finished pop: the home, then the user centre.
        m_fixture->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fixture->stack(), (QStringList { "HomeStandIn", "UserInfoViewController" }));
    }

    void anEmptyListShowsTheEmptyState()
    {
        // Removes every binding of the phone account before open, so the first load returns no
        // routers.
        m_fixture->cloud().update([](EmulatedCloudState& s) {
            s.bindings.removeIf([](const EmulatedCloudState::Binding& b) { return b.account == kPhone; });
        });
        open();
        QVERIFY(m_screen->devcList().isEmpty());
        QVERIFY(!m_screen->noBindingImg()->isHidden());
        QCOMPARE(m_screen->noBindingImg()->imageName(), QString("no_device"));
        QVERIFY(!m_screen->noBindingText()->isHidden());
        QCOMPARE(m_screen->noBindingText()->text(), QString("暂无绑定设备"));
        QCOMPARE(m_screen->noBindingText()->width(), Window::screenSize().width());
        QVERIFY(m_screen->noBindingText()->y() > m_screen->noBindingImg()->geometry().bottom());
        // With no rows the right button is hidden and tapNavRightButton reports no tap, so edit
        // mode cannot be entered.
        QVERIFY(m_screen->rightBtn()->isHidden());
        QVERIFY(!m_fixture->tapNavRightButton());
        m_fixture->saveScreen("TiedRouterViewController", "empty");
    }

    void anUnusableReloadKeepsTheRows_data()
    {
        QTest::addColumn<QByteArray>("body"); // empty: the connection drops
        QTest::addColumn<QString>("shown");

        // A reply with retState 0 or without deviceList is read but unused and shows no error;
        // only a dropped connection shows the no-connection error.
        QTest::newRow("retState 0") << QByteArray(R"({"deviceList":{"ifSuport":1,"retState":0,"ModList":[]}})")
                                    << "none";
        QTest::newRow("no deviceList") << QByteArray(R"({"retLogin":{"retState":1}})") << "none";
        QTest::newRow("dropped") << QByteArray() << "error:" + kNoConnection;
    }
    void anUnusableReloadKeepsTheRows()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        open();
        // An empty body selects a connection-dropping fault in place of a handler.
        if (body.isEmpty())
            m_fixture->server().setFault(kListPath, dropConnection());
        else
            m_fixture->server().setHandler(kListPath, answer(body));
        // The reload is started directly rather than through the UI, after the first load has
        // filled the rows.
        m_screen->getNowcloudRouteListByRequestNetwork(false);
        // Checked before settle, so the reload is still in flight and its loading status is up.
        QCOMPARE(overlay(), QString("status:加载中..."));
        m_fixture->settle();
        QCOMPARE(overlay(), shown);
        // In every row the three rows from the first load survive the unusable reload.
        QCOMPARE(titles(), (QStringList { "客厅路由", "办公室", "VR-300N" }));
    }

    // ---- edit mode ------------------------------------------------------------------------------------

    void editModeKeepsItsSelections()
    {
        open();
        // The first right tap enters edit mode, changing both nav buttons and showing an "off"
        // tick on each row.
        QVERIFY(m_fixture->tapNavRightButton());
        QVERIFY(m_screen->isEditState());
        QCOMPARE(m_screen->rightBtn()->text(), QString("解绑"));
        QCOMPARE(m_screen->backBtn()->text(), QString("取消"));
        QCOMPARE(m_screen->backBtn()->imageName(), QString());
        QCOMPARE(ticks(), (QStringList { "off", "off", "off" }));

        const int w = Window::screenSize().width();
        const int h = Window::screenSize().height();
        auto* row = static_cast<TiedRouterCell*>(m_screen->tableView()->cellForRowAtIndexPath({ 0, 0 }));
        // In edit mode the title moves right to make room for the tick: on a 400-wide screen x is
        // 50; the tick sits at x 20 and, for an 800-high screen, has side 33 and y (51 - 33) / 2 =
        // 9.
        QCOMPARE(row->title()->x(), int(w * 0.125));
        const int side = int(h * 0.0423);
        QCOMPARE(row->tickView()->geometry(), QRect(int(w * 0.05), (51 - side) / 2, side, side));

        // Each tap toggles the entry's isSelected; the right button counts the choices, "解绑(2)"
        // here.
        tapRow(m_screen->tableView(), { 0, 0 });
        tapRow(m_screen->tableView(), { 0, 2 });
        QCOMPARE(m_screen->rightBtn()->text(), QString("解绑(2)"));
        QCOMPARE(ticks(), (QStringList { "on", "off", "on" }));
        QCOMPARE(selectedMacs(), (QStringList { kLan, kNoRemote }));
        // The table's own selection is cleared after each tap; the choice lives only in the
        // entries' isSelected.
        QVERIFY(!m_screen->tableView()->indexPathForSelectedRow());
        // Lets the deselect fade finish before the screen is saved.
        m_fixture->advance(300); // the deselect's fade
        m_fixture->saveScreen("TiedRouterViewController", "edit-two-selected");

        // Tapping the same rows again unselects them; with zero chosen the count disappears from
        // the button.
        tapRow(m_screen->tableView(), { 0, 0 });
        tapRow(m_screen->tableView(), { 0, 2 });
        QCOMPARE(m_screen->rightBtn()->text(), QString("解绑"));
        QCOMPARE(ticks(), (QStringList { "off", "off", "off" }));

        tapRow(m_screen->tableView(), { 0, 1 });
        tapRow(m_screen->tableView(), { 0, 2 });
        QCOMPARE(m_screen->rightBtn()->text(), QString("解绑(2)"));

        // "取消" leaves edit mode; the choice waits for the next time.
        QTest::mouseClick(m_screen->backBtn(), Qt::LeftButton);
        // "取消" leaves edit mode without popping: the stack still holds home, user centre and this
        // screen.
        QVERIFY(!m_screen->isEditState());
        QCOMPARE(m_fixture->stack().size(), 3);
        QCOMPARE(m_screen->rightBtn()->text(), QString("编辑"));
        QCOMPARE(m_screen->backBtn()->imageName(), QString("nav_back_orange"));
        QCOMPARE(m_screen->backBtn()->text(), QString());
        QCOMPARE(ticks(), (QStringList { "-", "-", "-" }));
        // A tap out of edit mode chooses nothing.
        tapRow(m_screen->tableView(), { 0, 0 });
        // The choice made at rows 1 and 2 survives leaving edit mode, and the tap at row 0 outside
        // it changed nothing.
        QCOMPARE(selectedMacs(), (QStringList { kRelayOnly, kNoRemote }));

        QVERIFY(m_fixture->tapNavRightButton());
        // Re-entering edit mode shows the kept choice as ticks and in the button count.
        QCOMPARE(ticks(), (QStringList { "off", "on", "on" }));
        QCOMPARE(m_screen->rightBtn()->text(), QString("解绑(2)"));

        // A reload brings new records: nothing chosen any more.
        m_screen->getNowcloudRouteListByRequestNetwork(false);
        m_fixture->settle();
        QCOMPARE(m_screen->rightBtn()->text(), QString("解绑"));
        QCOMPARE(ticks(), (QStringList { "off", "off", "off" }));
        tapRow(m_screen->tableView(), { 0, 0 });
        QCOMPARE(m_screen->rightBtn()->text(), QString("解绑(1)"));
    }

    // ---- unbinding ------------------------------------------------------------------------------------

    void nothingChosenOrCancelledSendsNothing()
    {
        open();
        QVERIFY(m_fixture->tapNavRightButton());
        // The second tap asks to unbind with nothing chosen: an error shows, no alert opens, and
        // edit mode stays.
        QVERIFY(m_fixture->tapNavRightButton());
        QCOMPARE(overlay(), QString("error:请选择要解绑的路由器"));
        QVERIFY(!ScreenFixture::topAlert());
        QVERIFY(m_screen->isEditState());

        tapRow(m_screen->tableView(), { 0, 1 });
        QVERIFY(m_fixture->tapNavRightButton());
        AlertView* alert = ScreenFixture::topAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QString("提示"));
        QCOMPARE(alert->message(), QString("解绑后改用户将不能远程管理路由器，是否确定解绑？"));
        QCOMPARE(alert->buttonTitleAtIndex(0), QString("取消"));
        QCOMPARE(alert->buttonTitleAtIndex(1), QString("确定"));
        // Button 0, "取消", sends nothing and keeps both the choice and edit mode.
        QVERIFY(ScreenFixture::answerAlert(0));
        m_fixture->settle();
        QVERIFY(m_fixture->server().requestsFor(kUnbindPath).isEmpty());
        QVERIFY(m_screen->isEditState());
        QCOMPARE(selectedMacs(), QStringList { kRelayOnly });

        // Without a user name "确定" does nothing either.
        AppState::shared().userInfo.userName.reset();
        QVERIFY(m_fixture->tapNavRightButton());
        QVERIFY(ScreenFixture::answerAlert(1));
        m_fixture->settle();
        QVERIFY(m_fixture->server().requestsFor(kUnbindPath).isEmpty());
    }

    // The alert was cancelled over one choice; the request and the marks follow the later one.
    void theConfirmedChoiceIsSent()
    {
        // The pre-load makes kLan the LAN router, while kNoRemote is set as the managed one.
        preload();
        AppState::shared().routerStatus.routerMac = kNoRemote;
        open();
        QVERIFY(m_fixture->tapNavRightButton());
        tapRow(m_screen->tableView(), { 0, 0 });
        tapRow(m_screen->tableView(), { 0, 1 });
        QVERIFY(m_fixture->tapNavRightButton());
        // The flags follow the choice being unbound: rows 0 and 1 hold kLan, the LAN router, but
        // not the managed kNoRemote.
        QVERIFY(m_screen->isLocalRouter());
        QVERIFY(!m_screen->isLinkRouter());
        QVERIFY(ScreenFixture::answerAlert(0));

        tapRow(m_screen->tableView(), { 0, 0 });
        tapRow(m_screen->tableView(), { 0, 2 });
        QVERIFY(m_fixture->tapNavRightButton());
        // Tapped without letting the reply in, so the overlay still shows the request.
        QTest::mouseClick(ScreenFixture::topAlert()->button(1), Qt::LeftButton);
        QCOMPARE(overlay(), QString("status:提交中"));
        // After the cancel the choice became rows 1 and 2, which hold the managed kNoRemote but
        // not kLan, and the flags follow.
        QVERIFY(!m_screen->isLocalRouter());
        QVERIFY(m_screen->isLinkRouter());
        m_fixture->settle();

        const QList<EmulatorServer::Request> sent = m_fixture->server().requestsFor(kUnbindPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, QString("POST"));
        // The second choice only, both MACs in one request.
        QCOMPARE(sent[0].value("devcMac"), kRelayOnly + "," + kNoRemote);
        QCOMPARE(sent[0].value("loginAccount"), kPhone);
        QCOMPARE(sent[0].value("ownMac"), AdvertisingId::uuidString());
        // After an accepted unbind the reloaded list holds only kLan and edit mode ends.
        QCOMPARE(titles(), QStringList { "客厅路由" });
        QVERIFY(!m_screen->isEditState());
    }

    void anUnbindThatFailsKeepsTheRows_data()
    {
        QTest::addColumn<QByteArray>("body"); // empty: the connection drops
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("editing");

        // retDel 0, a reply without retLogin and a non-object body all show "设置失败" and leave edit
        // mode; only a dropped connection keeps edit mode and the "解绑(1)" count.
        QTest::newRow("retDel 0") << QByteArray(R"({"retLogin":{"retState":1,"ifSuport":1,"retDel":0}})")
                                  << "error:设置失败" << false;
        QTest::newRow("no retLogin") << QByteArray(R"({"deviceList":{"retDel":1}})") << "error:设置失败" << false;
        QTest::newRow("not an object") << QByteArray("[1]") << "error:设置失败" << false;
        QTest::newRow("dropped") << QByteArray() << "error:" + kNoConnection << true;
    }
    // In every failing row the rows and the kRelayOnly choice stay, no reload is sent (one list
    // request) and nothing is posted.
    void anUnbindThatFailsKeepsTheRows()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        QFETCH(bool, editing);
        open();
        if (body.isEmpty())
            m_fixture->server().setFault(kUnbindPath, dropConnection());
        else
            m_fixture->server().setHandler(kUnbindPath, answer(body));
        QVERIFY(m_fixture->tapNavRightButton());
        tapRow(m_screen->tableView(), { 0, 1 });
        QVERIFY(m_fixture->tapNavRightButton());
        QVERIFY(ScreenFixture::answerAlert(1));
        m_fixture->settle();

        QCOMPARE(overlay(), shown);
        QCOMPARE(m_screen->isEditState(), editing);
        QCOMPARE(m_screen->rightBtn()->text(), QString(editing ? "解绑(1)" : "编辑"));
        QCOMPARE(titles(), (QStringList { "客厅路由", "办公室", "VR-300N" }));
        QCOMPARE(selectedMacs(), QStringList { kRelayOnly });
        QCOMPARE(m_fixture->server().requestsFor(kListPath).size(), 1);
        QVERIFY(m_posted.isEmpty());
    }

    // ---- after an unbind ------------------------------------------------------------------------------

    void afterUnbinding_data()
    {
        QTest::addColumn<bool>("preloaded");
        QTest::addColumn<QString>("managed");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<QString>("lastLinked");
        QTest::addColumn<bool>("lanListed"); // the LAN router is bound to the account at the start
        QTest::addColumn<QStringList>("unbound");
        QTest::addColumn<QStringList>("stored"); // Binding of the LAN and the relay-only router after
        QTest::addColumn<QStringList>("posted");
        QTest::addColumn<QString>("routerMac");
        QTest::addColumn<bool>("isRemote");
        QTest::addColumn<QString>("address"); // "" when cleared

        const QString binding(NotificationNames::Notifi_BindingRouter);
        const QString active(NotificationNames::Notifi_Active_Home);
        // Placeholders replaced in afterUnbinding: "%relay" by relayAddress(kRelayOnly),
        // "%emulator" by the emulated server's address.
        const QString relay("%relay");
        // Unbinding the pre-loaded LAN router marks its Binding "-1" and posts the binding
        // notification; the managed LAN router stays managed.
        QTest::newRow("LAN router only") << true << kLan << false << kLan << true << QStringList { kLan }
                                         << QStringList { "-1", "1" } << QStringList { binding } << kLan << false
                                         << kOldAddress;
        // The store mark goes to the LAN router; the managed remote router stays as it was.
        QTest::newRow("LAN and managed remote router")
            << true << kRelayOnly << true << kLan << true << QStringList { kLan, kRelayOnly }
            << QStringList { "-1", "1" } << QStringList { binding } << kRelayOnly << true << kOldAddress;
        // Without the pre-load kLan is not known as the LAN router: its Binding stays "1" and
        // nothing is posted.
        QTest::newRow("LAN router, no pre-load")
            << false << kRelayOnly << true << kLan << true << QStringList { kLan } << QStringList { "1", "1" }
            << QStringList {} << kRelayOnly << true << kOldAddress;
        // The unbound managed router is replaced by the last-linked kRelayOnly, still listed,
        // reached through the relay, with nothing posted.
        QTest::newRow("managed remote router, last-linked listed")
            << true << kNoRemote << true << kRelayOnly << true << QStringList { kNoRemote } << QStringList { "1", "1" }
            << QStringList {} << kRelayOnly << true << relay;
        // The last-linked router is the one unbound, so kLan, listed with the emulator's public
        // address, becomes managed and Notifi_Active_Home posts.
        QTest::newRow("managed remote router, last-linked not listed")
            << true << kRelayOnly << true << kRelayOnly << true << QStringList { kRelayOnly }
            << QStringList { "1", "1" } << QStringList { active } << kLan << true << "%emulator";
        // With no last-linked router the outcome matches the row above: kLan at the emulator's
        // address, Notifi_Active_Home posted.
        QTest::newRow("managed remote router, no last-linked")
            << true << kNoRemote << true << QString() << true << QStringList { kNoRemote } << QStringList { "1", "1" }
            << QStringList { active } << kLan << true << "%emulator";
        // kLan is removed from the cloud and both others unbound, so the reload is empty: the
        // status stays as it was and Notifi_Active_Home posts.
        QTest::newRow("empty list") << true << kRelayOnly << true << kRelayOnly << false
                                    << QStringList { kRelayOnly, kNoRemote } << QStringList { "1", "1" }
                                    << QStringList { active } << kRelayOnly << true << kOldAddress;
        // Unbinding an unmanaged, non-LAN router changes no status, no mark and posts nothing.
        QTest::newRow("neither") << true << kLan << false << kLan << true << QStringList { kNoRemote }
                                 << QStringList { "1", "1" } << QStringList {} << kLan << false << kOldAddress;
    }
    void afterUnbinding()
    {
        QFETCH(bool, preloaded);
        QFETCH(QString, managed);
        QFETCH(bool, remote);
        QFETCH(QString, lastLinked);
        QFETCH(bool, lanListed);
        QFETCH(QStringList, unbound);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, posted);
        QFETCH(QString, routerMac);
        QFETCH(bool, isRemote);
        QFETCH(QString, address);

        if (preloaded)
            preload();
        SQliteManage& store = SQliteManage::sharedInstance();
        // Both marks start at "1", so a "-1" afterwards can only come from the unbind.
        QVERIFY(store.updateRouterBindingStatusToSqilte(kLan, "1"));
        QVERIFY(store.updateRouterBindingStatusToSqilte(kRelayOnly, "1"));
        // Removes kLan's binding from the cloud before open, so kLan never appears in the list.
        if (!lanListed) {
            m_fixture->cloud().update([](EmulatedCloudState& s) {
                s.bindings.removeIf([](const EmulatedCloudState::Binding& b) { return b.mac == kLan; });
            });
        }
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.routerMac = managed;
        status.isRemote = remote;
        status.routerRemoteIp = kOldAddress;
        // An empty lastLinked means no last-linked router at all.
        status.routerLastLinkMac = lastLinked.isEmpty() ? std::nullopt : std::optional(lastLinked);
        status.routerRequsetType = remote ? RouterRequestRemote : RouterRequestLocalListed;
        open();
        unbind(unbound);

        QCOMPARE(overlay(), QString("none"));
        for (const QString& mac : unbound)
            QVERIFY(!macs().contains(mac));
        QCOMPARE(bindingOf(kLan), stored[0]);
        QCOMPARE(bindingOf(kRelayOnly), stored[1]);
        QCOMPARE(m_posted, posted);
        QCOMPARE(status.routerMac, std::optional(routerMac));
        QCOMPARE(status.isRemote, isRemote);
        // Resolves the placeholders from the data table before comparing the address, which is ""
        // when cleared.
        address.replace("%emulator", m_fixture->server().address()).replace("%relay", relayAddress(kRelayOnly));
        QCOMPARE(status.routerRemoteIp.value_or(QString()), address);
        // In every row the request type set before open is left as it was.
        QCOMPARE(int(status.routerRequsetType), int(remote ? RouterRequestRemote : RouterRequestLocalListed));
    }

    // The managed router is unbound on a slow cloud; the user leaves and logs out in the user centre
    // before the answer. The app then manages no router of that account's list: no reload, no re-link.
    void aLateUnbindOfASignedOutAccountLinksNoOtherRouter()
    {
        RouterStatusModel& status = AppState::shared().routerStatus;
        HeldReply held;
        // Leaves with the accepting reply held and only the home on the stack; kRelayOnly is given
        // as last-linked.
        unbindTheManagedRouterAndLeave(held, kRelayOnly);
        // A failed QVERIFY inside the helper returns only from the helper, so the test stops here
        // rather than run on a broken setup.
        if (QTest::currentTestFailed())
            return;

        auto centre = std::make_shared<UserInfoViewController>();
        m_fixture->show(centre);
        // Logs out through the user centre and confirms; QTRY waits up to 10 s for isLogin to
        // drop.
        QTest::mouseClick(centre->logoutButton(), Qt::LeftButton);
        QVERIFY(ScreenFixture::answerAlert(1));
        QTRY_VERIFY_WITH_TIMEOUT(!AppState::shared().userInfo.isLogin, 10000);
        m_fixture->advance(SlideTransition::DurationMs);
        status.routerRequsetType = RouterRequestRemote;

        // Lets the held accepting reply through only now, after the logout.
        held.release();
        m_fixture->settle();
        // The held request unbound kNoRemote, yet no reload followed and the status still names
        // kNoRemote at the old address.
        QCOMPARE(m_fixture->server().requestsFor(kUnbindPath).constFirst().value("devcMac"), std::optional(kNoRemote));
        QCOMPARE(m_fixture->server().requestsFor(kListPath).size(), 1); // the first load only
        QCOMPARE(status.routerMac, std::optional(kNoRemote));
        QCOMPARE(status.routerRemoteIp, std::optional(kOldAddress));
        QVERIFY(!m_posted.contains(QString(NotificationNames::Notifi_Active_Home)));
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
        QCOMPARE(overlay(), QString("none"));
    }

    // The managed router is unbound on a slow cloud; the user leaves and switches to another of the
    // account's routers before the answer. That router stays managed: no other one is linked.
    void aLateUnbindLeavesTheRouterSwitchedTo()
    {
        RouterStatusModel& status = AppState::shared().routerStatus;
        HeldReply held;
        // Here kLan is last-linked, so a re-link after the reply would move away from the router
        // switched to below.
        unbindTheManagedRouterAndLeave(held, kLan);
        if (QTest::currentTestFailed())
            return;

        // The home screen's switcher, choosing the relay router.
        const auto chosen = std::find_if(m_screen->devcList().cbegin(), m_screen->devcList().cend(),
                                         [](const auto& entry) { return entry->MacAdd.text() == kRelayOnly; });
        QVERIFY(chosen != m_screen->devcList().cend());
        status.routerMac = kRelayOnly;
        // Links the relay router as a remote one; its address must become the relay URL.
        QVERIFY(RouterListTool::linkRouter(**chosen, true));
        const std::optional<QString> switchedAddress = status.routerRemoteIp;
        QCOMPARE(switchedAddress, std::optional(relayAddress(kRelayOnly)));

        held.release();
        m_fixture->settle();
        QCOMPARE(m_fixture->server().requestsFor(kUnbindPath).constFirst().value("devcMac"), std::optional(kNoRemote));
        // The late reply leaves the switched-to router, its address and isRemote untouched.
        QCOMPARE(status.routerMac, std::optional(kRelayOnly));
        QCOMPARE(status.routerRemoteIp, switchedAddress);
        QVERIFY(status.isRemote);
        QVERIFY(!m_posted.contains(QString(NotificationNames::Notifi_Active_Home)));
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
    }

    // The cloud has unbound the routers even when the list that follows cannot be read: the LAN router's
    // mark is stored all the same. Choosing the next router needs the new list, so none is chosen.
    void anUnbindWhoseReloadFails_data()
    {
        QTest::addColumn<QByteArray>("body"); // of the reload; empty: the connection drops
        QTest::addColumn<QStringList>("unbound");
        QTest::addColumn<QString>("lanStored");
        QTest::addColumn<QStringList>("posted");
        QTest::addColumn<QString>("shown");

        const QString binding(NotificationNames::Notifi_BindingRouter);
        // The same refused reload body as the retState 0 row earlier: readable but unused.
        const QByteArray refused(R"({"deviceList":{"ifSuport":1,"retState":0,"ModList":[]}})");
        // kLan's "-1" mark is written whenever kLan is among the unbound, whether the reload drops
        // or is refused.
        QTest::newRow("LAN router, reload dropped")
            << QByteArray() << QStringList { kLan } << "-1" << QStringList { binding } << "error:" + kNoConnection;
        QTest::newRow("LAN router, reload refused")
            << refused << QStringList { kLan } << "-1" << QStringList { binding } << "none";
        QTest::newRow("LAN and managed router, reload refused")
            << refused << QStringList { kLan, kRelayOnly } << "-1" << QStringList { binding } << "none";
        // Unbinding the managed router alone with a dropped reload leaves both marks and posts
        // nothing.
        QTest::newRow("managed router, reload dropped")
            << QByteArray() << QStringList { kRelayOnly } << "1" << QStringList {} << "error:" + kNoConnection;
    }
    void anUnbindWhoseReloadFails()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, unbound);
        QFETCH(QString, lanStored);
        QFETCH(QStringList, posted);
        QFETCH(QString, shown);

        preload();
        SQliteManage& store = SQliteManage::sharedInstance();
        QVERIFY(store.updateRouterBindingStatusToSqilte(kLan, "1"));
        QVERIFY(store.updateRouterBindingStatusToSqilte(kRelayOnly, "1"));
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.routerMac = kRelayOnly;
        status.isRemote = true;
        status.routerRemoteIp = kOldAddress;
        status.routerLastLinkMac = kLan;
        // The fault or handler is set after open, so the first load succeeds and only the reload
        // after the unbind fails.
        open();
        if (body.isEmpty())
            m_fixture->server().setFault(kListPath, dropConnection());
        else
            m_fixture->server().setHandler(kListPath, answer(body));
        unbind(unbound);

        // Exactly two list requests: the first load and the reload after the unbind.
        QCOMPARE(m_fixture->server().requestsFor(kListPath).size(), 2); // the first load, the reload
        QCOMPARE(overlay(), shown);
        // The rows from the first load stay, since the reload gave nothing usable.
        QCOMPARE(titles(), (QStringList { "客厅路由", "办公室", "VR-300N" }));
        QCOMPARE(bindingOf(kLan), lanStored);
        QCOMPARE(bindingOf(kRelayOnly), QString("1"));
        QCOMPARE(m_posted, posted);
        QCOMPARE(status.routerMac, std::optional(kRelayOnly));
        QCOMPARE(status.routerRemoteIp, std::optional(kOldAddress));
    }

    // ---- linking one router ---------------------------------------------------------------------------

    void remotelinkRouterByIp_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("netType");
        QTest::addColumn<QString>("devcCntro");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("isRemote");
        QTest::addColumn<QString>("address"); // "" when cleared
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("shown");

        const QString none("none");
        const QString refused = "error:" + kNoRemoteAccess;
        // Types 1 and 2 return true, clear isRemote and keep the old address; with type 0, netType
        // picks the case: "upnp" and "public" store host:port, "private" stores the relay URL,
        // "other" clears the address and returns true, and "unsupport" clears it, returns false
        // and shows kNoRemoteAccess.
        QTest::newRow("type 1") << 1 << "public"
                                << "127.0.0.1"
                                << "8080" << false << kOldAddress << true << none;
        QTest::newRow("type 2") << 2 << "private"
                                << ""
                                << "" << false << kOldAddress << true << none;
        QTest::newRow("upnp") << 0 << "upnp"
                              << "127.0.0.1"
                              << "8080" << true << "127.0.0.1:8080" << true << none;
        QTest::newRow("public") << 0 << "public"
                                << "127.0.0.1"
                                << "8443" << true << "127.0.0.1:8443" << true << none;
        QTest::newRow("private") << 0 << "private"
                                 << ""
                                 << "" << true << "%relay" << true << none;
        QTest::newRow("unsupport") << 0 << "unsupport"
                                   << "127.0.0.1"
                                   << "8080" << true << "" << false << refused;
        QTest::newRow("other") << 0 << "other"
                               << "127.0.0.1"
                               << "8080" << true << "" << true << none;
        QTest::newRow("public, another host in the address") << 0 << "public"
                                                             << "x@other.host"
                                                             << "8080" << true << "" << false << refused;
        QTest::newRow("public, port 0") << 0 << "public"
                                        << "127.0.0.1"
                                        << "0" << true << "" << false << refused;
    }
    void remotelinkRouterByIp()
    {
        QFETCH(int, type);
        QFETCH(QString, netType);
        QFETCH(QString, devcCntro);
        QFETCH(QString, port);
        QFETCH(bool, isRemote);
        QFETCH(QString, address);
        QFETCH(bool, result);
        QFETCH(QString, shown);

        open();
        RouterStatusModel& status = AppState::shared().routerStatus;
        // isRemote starts opposite to the expected value, so every row proves the call writes it.
        status.isRemote = !isRemote;
        status.routerRemoteIp = kOldAddress;
        status.routerRequsetType = RouterRequestLocalListed;
        // A bare entry for kRelayOnly carrying only the fields under test.
        RouterModList entry;
        entry.MacAdd = kRelayOnly;
        entry.type = type;
        entry.netType = netType;
        entry.devcCntro = devcCntro;
        entry.port = port;
        QCOMPARE(m_screen->remotelinkRouterByIp(entry), result);
        QCOMPARE(status.isRemote, isRemote);
        QCOMPARE(status.routerRemoteIp.value_or(QString()), address.replace("%relay", relayAddress(kRelayOnly)));
        QCOMPARE(overlay(), shown);
        // The call never changes the request type.
        QCOMPARE(int(status.routerRequsetType), int(RouterRequestLocalListed));
    }

    // ---- end to end -----------------------------------------------------------------------------------

    void reLinkedThroughTheRelay()
    {
        // kNoRemote is managed and kRelayOnly last-linked, so unbinding kNoRemote re-links
        // kRelayOnly.
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.routerMac = kNoRemote;
        status.isRemote = true;
        status.routerRemoteIp = kOldAddress;
        status.routerLastLinkMac = kRelayOnly;
        open();
        unbind({ kNoRemote });
        QCOMPARE(status.routerMac, std::optional(kRelayOnly));

        // Clears the log so only the page request below is counted.
        m_fixture->server().clearLog();
        const QJsonValue reply = askTheRouter();
        // The relay-only router answered: its own network name.
        QVERIFY2(QJsonDocument(reply.toObject()).toJson().contains("Vestaro_52A821"),
                 QJsonDocument(reply.toObject()).toJson().constData());
        const QList<EmulatorServer::Request> log = m_fixture->server().requestLog();
        // One request, to the relay path, carrying the MAC and the page after url=.
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0].path, QString(EmulatedCloud::relayPath));
        QVERIFY(log[0].query.startsWith(("mac=" + kRelayOnly + "&url=wirelesssetup.asp?").toUtf8()));
    }

    void reLinkedToARouterWithoutRemoteAccess()
    {
        // Managed through the relay with kNoRemote last-linked: the unbind re-links kNoRemote,
        // which has no remote access.
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.routerMac = kRelayOnly;
        status.isRemote = true;
        status.routerRemoteIp = relayAddress(kRelayOnly);
        status.routerLastLinkMac = kNoRemote;
        open();
        unbind({ kRelayOnly });
        QCOMPARE(overlay(), "error:" + kNoRemoteAccess);
        QCOMPARE(status.routerMac, std::optional(kNoRemote));
        QVERIFY(status.isRemote);
        // isRemote stays true while the address is cleared.
        QVERIFY(!status.routerRemoteIp);

        // Nothing goes to the router managed before, nor anywhere else.
        m_fixture->server().clearLog();
        // With no address the page request fails and reaches no server at all.
        QCOMPARE(askTheRouter(), QJsonValue(QJsonValue::Undefined));
        QVERIFY(m_fixture->server().requestLog().isEmpty());
    }

private:
    // The managed router (linked last to lastLink) is unbound with the cloud's accepting answer held
    // back, and the user goes back to the home.
    void unbindTheManagedRouterAndLeave(HeldReply& held, const QString& lastLink)
    {
        preload();
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.routerMac = kNoRemote;
        status.isRemote = true;
        status.routerRemoteIp = kOldAddress;
        status.routerLastLinkMac = lastLink;
        status.routerRequsetType = RouterRequestRemote;
        // The accepting reply, wrapped by held.firstOf; HeldReply's holding() and release() act on
        // it.
        const EmulatorServer::Handler accepted = answer(R"({"retLogin":{"retState":1,"ifSuport":1,"retDel":1}})");
        m_fixture->server().setHandler(kUnbindPath, held.firstOf(accepted, accepted));
        open();
        QVERIFY(m_fixture->tapNavRightButton());
        // Picks kNoRemote's row by its position in the loaded list.
        tapRow(m_screen->tableView(), { 0, int(macs().indexOf(kNoRemote)) });
        QVERIFY(m_fixture->tapNavRightButton());
        QVERIFY(ScreenFixture::answerAlert(1));
        // Waits up to 10 s until the unbind reply is held, then pops to the root without animation
        // while it waits.
        QTRY_VERIFY_WITH_TIMEOUT(held.holding(), 10000);
        m_fixture->nav()->popToRootViewControllerAnimated(false);
    }

    // The user centre first, then its "解绑路由器" row, as the user goes.
    void open()
    {
        auto centre = std::make_shared<UserInfoViewController>();
        m_fixture->show(centre);
        m_fixture->settle();
        // The user centre's section 1, row 0 opens this screen; the slide is waited out before
        // reading the top controller.
        tapRow(centre->tableView(), { 1, 0 });
        m_fixture->advance(SlideTransition::DurationMs);
        m_screen = std::dynamic_pointer_cast<TiedRouterViewController>(m_fixture->nav()->topViewController());
        QVERIFY(m_screen);
        // Lets the first list load finish, so tests start with the rows shown.
        m_fixture->settle();
    }

    // The start-up's pre-load against the fixture's router, then the router list's merge, which keeps
    // that router as the phone's LAN router.
    void preload()
    {
        // Signs in to the fixture's router and runs the advance load with
        // setIsInitLocalInfo(false), waiting until it finishes and requiring success.
        m_fixture->signInRouter();
        RouterAdvanceLoadManage& advance = RouterAdvanceLoadManage::sharedClient();
        advance.setIsInitLocalInfo(false);
        advance.startAdvanceLoadRouterNetWork();
        QTRY_VERIFY(advance.isLoadingRequestFinish());
        QVERIFY(advance.isLoadingRequestSuccess());
        // Merges an empty router list; the local model must then be kLan.
        RouterListTool::sharedClient().linkLocalRouterInfo({});
        QCOMPARE(RouterListTool::sharedClient().localModel()->MacAdd.text(), kLan);
        m_fixture->settle();
        // Clears the log so later request counts ignore the pre-load's traffic.
        m_fixture->server().clearLog();
    }

    // Chooses the routers in edit mode and confirms.
    void unbind(const QStringList& chosen)
    {
        // Enters edit mode and taps each chosen MAC's row by its index in the list as loaded; each
        // chosen MAC must be listed.
        QVERIFY(m_fixture->tapNavRightButton());
        const QStringList listed = macs();
        for (const QString& mac : chosen)
            tapRow(m_screen->tableView(), { 0, int(listed.indexOf(mac)) });
        QVERIFY(m_fixture->tapNavRightButton());
        // Confirms with button 1, settles, and requires exactly one unbind request.
        QVERIFY(ScreenFixture::answerAlert(1));
        m_fixture->settle();
        QCOMPARE(m_fixture->server().requestsFor(kUnbindPath).size(), 1);
    }

    // A router page request of the managed router: the reply, or undefined when it failed.
    QJsonValue askTheRouter()
    {
        std::optional<QJsonValue> got;
        // Asks the managed router for its wireless page with empty parameters; success stores the
        // reply, failure stores Undefined.
        NetWorkManage::sharedClient().RoutergCheckWirelessParameter(
            {}, [&got](const QJsonValue& reply) { got = reply; },
            [&got](const std::optional<HttpTool::Error>&) { got = QJsonValue(QJsonValue::Undefined); });
        // QTRY_VERIFY returns on timeout, so it runs in a lambda that it alone leaves; a timeout
        // then yields a null QJsonValue, unlike a failure's Undefined.
        [&] { QTRY_VERIFY(got.has_value()); }();
        return got.value_or(QJsonValue());
    }

    // Titles as the table's cells show them, row by row in section 0.
    QStringList titles() const
    {
        QStringList out;
        TableView* table = m_screen->tableView();
        for (int r = 0; r < table->numberOfRowsInSection(0); ++r)
            out << static_cast<TiedRouterCell*>(table->cellForRowAtIndexPath({ 0, r }))->title()->text();
        return out;
    }
    // MACs in devcList order, which unbind and unbindTheManagedRouterAndLeave take as the table's
    // row order.
    QStringList macs() const
    {
        QStringList out;
        for (const auto& entry : m_screen->devcList())
            out << entry->MacAdd.text();
        return out;
    }
    // The entries' isSelected flags in list order; they are kept outside edit mode, unlike the
    // ticks.
    QStringList selectedMacs() const
    {
        QStringList out;
        for (const auto& entry : m_screen->devcList()) {
            if (entry->isSelected)
                out << entry->MacAdd.text();
        }
        return out;
    }
    // Each row's tick box: "on" or "off" while shown, "-" while hidden.
    QStringList ticks() const
    {
        QStringList out;
        TableView* table = m_screen->tableView();
        for (int r = 0; r < table->numberOfRowsInSection(0); ++r) {
            ImageView* tick = table->cellForRowAtIndexPath({ 0, r })->tickView();
            if (tick->isHidden())
                out << "-";
            else if (tick->imageName() == QLatin1String("icon_fuxuan_orange"))
                out << "on";
            else if (tick->imageName() == QLatin1String("icon_fuxuan_grey"))
                out << "off";
            else
                out << tick->imageName();
        }
        return out;
    }
    // The store row's Binding column; a missing row gives an empty map and so "".
    static QString bindingOf(const QString& mac)
    {
        return SQliteManage::sharedInstance().selectRouterMac(mac).value_or(QVariantMap()).value("Binding").toString();
    }

    // Built in init and destroyed in cleanup, so no emulated state carries over between tests.
    std::unique_ptr<ScreenFixture> m_fixture;
    // Shared ownership keeps the controller and its devcList alive after it is popped.
    std::shared_ptr<TiedRouterViewController> m_screen;
    // Owns the notification subscriptions made in init.
    std::unique_ptr<QObject> m_observers;
    // Notification names in the order they were posted during the current test.
    QStringList m_posted;
};

// Qt Test runs each private slot as a test, with init before it and cleanup after it.
QTEST_MAIN(TestTiedRouter)
#include "tst_tied_router.moc"
