/*
 * Drives the screen that lists a router's bound accounts and unbinds the ones the user ticks,
 * against an emulated cloud server whose recorded requests the tests inspect. init builds a fresh
 * ScreenFixture, signs in the phone account, points the app state at kRouter with a stored binding
 * of "1", and registers an observer that reads the store each time the binding notification is
 * posted. Each test opens the screen, enters edit mode with the navigation bar's right button,
 * taps rows to tick them, and reads the table back through texts() and ticks(). A second tap on
 * the right button asks for confirmation in an alert, and the accepted request's outcome shows up
 * in the store, the observer's readings, the overlay and the reloaded list. cleanup settles
 * pending work before dropping the observer, the screen and the fixture, in that order.
 */
#include "AccountFormTest.h"
#include "CloudSignIn.h"
#include "HeldReply.h"
#include "ScreenFixture.h"
#include "TableGestures.h"
#include "account/AccountScreens.h"
#include "account/RemoveAccountBindingViewController.h"
#include "account/RemoveRouterUserTableViewCell.h"
#include "account/UserInfoViewController.h"
#include "app/BaseNavigationController.h"
#include "app/ScreenFactory.h"
#include "emulator/EmulatedCloud.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "service/NotificationNames.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"

#include <QLabel>
#include <QtTest>

namespace {

// kOwn is how the user's own row is labelled: the number, two spaces and a suffix. Comparing
// against it shows whether a row was recognised as the signed-in account.
const QString kPhone = QStringLiteral("13800000001");
const QString kMail = QStringLiteral("demo@example.com");
const QString kOwn = kPhone + QStringLiteral("  本机");
// The demo cloud's router, bound to both demo accounts.
const QString kRouter = QStringLiteral("02:5A:7E:31:C4:10");
// The list and unbind endpoints. Tests use them to set handlers or faults on the emulated server
// and to fetch the requests it recorded.
const QString kListPath = QStringLiteral("/VT_Cloud_Encryption/device/accountList");
const QString kUnbindPath = QStringLiteral("/VT_Cloud_Encryption/device/batchUnbindAccount");

QString bindingOf(const QString& mac)
{
    // A router with no stored row gives an empty map, so the result is an empty string rather than
    // an error.
    return SQliteManage::sharedInstance().selectRouterMac(mac).value_or(QVariantMap()).value("Binding").toString();
}

} // namespace

// The router's accounts pushed over the fixture's home stand-in, against the demo cloud, signed in to
// the phone account, managing the demo router.
class TestRemoveAccountBinding : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Order matters here: the cloud is created before the store is opened and the screens are
    // registered. Sign-in must report exactly one "success" event before the app state is marked
    // as logged in.
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        m_fixture->cloud();
        ScreenFixture::openStore();
        account::registerScreens();
        QCOMPARE(cloudSignIn(kPhone).kinds(), QStringList { "success" });
        UserModel& user = AppState::shared().userInfo;
        user.userName = kPhone;
        user.isLogin = true;
        AppState::shared().routerStatus.routerMac = kRouter;
        // The binding starts at "1". The unbinding tests expect "-1" once the user's own account
        // is removed and "1" otherwise.
        QVERIFY(SQliteManage::sharedInstance().updateRouterBindingStatusToSqilte(kRouter, "1"));
        // The home screen reads the store when told the binding changed.
        m_seen.clear();
        // The lambda is parented to a plain QObject so that resetting m_observers in cleanup
        // detaches it before the fixture goes. It reads the store at post time, so m_seen records
        // what the binding was when each notification fired.
        m_observers = std::make_unique<QObject>();
        NotificationCenter::shared().addObserver(QString(NotificationNames::Notifi_BindingRouter), m_observers.get(),
                                                 [this](const QVariant&) { m_seen << bindingOf(kRouter); });
    }
    void cleanup()
    {
        // Settling first lets outstanding replies and timers finish while the screen and the
        // observer still exist.
        m_fixture->settle();
        m_observers.reset();
        m_screen.reset();
        m_fixture.reset();
    }

    // ---- the list -------------------------------------------------------------------------------------

    void theListAsLoaded()
    {
        // Clearing every host flag makes both listed accounts ordinary, so either row can be
        // ticked. rowOrder shows that a host row stays unticked and loses the own-account suffix.
        m_fixture->cloud().update([](EmulatedCloudState& s) {
            for (EmulatedCloudState::Binding& b : s.bindings)
                b.host = false;
        });
        // The screen is made by its registered name to check that registerScreens made it
        // reachable. The cast yields null if the factory returns another type.
        const auto screen = ScreenFactory::make(QStringLiteral("RemoveAccountBindingViewController"));
        m_screen = std::dynamic_pointer_cast<RemoveAccountBindingViewController>(screen);
        QVERIFY(m_screen);
        m_fixture->show(m_screen);
        m_fixture->settle();

        // The list request names the managed router as devcMac.
        QCOMPARE(m_fixture->server().requestsFor(kListPath).constFirst().value("devcMac"), kRouter);
        QCOMPARE(overlay(), QString("success:列表获取成功"));
        QCOMPARE(texts(), (QStringList { kOwn, kMail }));
        QCOMPARE(m_screen->title(), QString("解绑账户"));
        QCOMPARE(m_screen->tableView()->backgroundColor(), QColor(Qt::white));
        QCOMPARE(m_screen->tableView()->style(), TableView::Style::Grouped);
        QCOMPARE(m_fixture->nav()->navigationBar()->backgroundImage(), QString("nav_bar_white"));
        // Row 0 must come from the dedicated cell class, with a height of 51.
        TableViewCell* cell = m_screen->tableView()->cellForRowAtIndexPath({ 0, 0 });
        QCOMPARE(cell->reuseIdentifier(), QString("RemoveRouterUserTableViewCell"));
        QCOMPARE(cell->height(), 51);
        QCOMPARE(m_screen->rightBtn()->text(), QString("编辑"));
        QVERIFY(m_screen->noBindingImg()->isHidden());
        // The message goes by itself.
        m_fixture->advance(ProgressHUD::displayDurationForString("列表获取成功") + 500);
        QCOMPARE(overlay(), QString("none"));
        m_fixture->saveScreen("RemoveAccountBindingViewController", "list");

        // In edit mode the right button counts the ticked rows. Tapping only row 1 gives a count
        // of 1, and row 0 stays off.
        QVERIFY(m_fixture->tapNavRightButton());
        tapRow(m_screen->tableView(), { 0, 1 });
        QCOMPARE(m_screen->rightBtn()->text(), QString("解绑(1)"));
        QCOMPARE(ticks(), (QStringList { "off", "on" }));
        const int w = Window::screenSize().width();
        // In edit mode the title label starts at an eighth of the screen width. For example, on a
        // 375-wide screen it starts at int(46.875), which is 46.
        QCOMPARE(static_cast<RemoveRouterUserTableViewCell*>(cell)->title()->x(), int(w * 0.125));
        m_fixture->advance(300); // the deselect's fade
        m_fixture->saveScreen("RemoveAccountBindingViewController", "edit");
    }

    void rowOrder_data()
    {
        // Each row gives the raw accounts array, the row labels expected, and the tick states
        // after every row has been tapped once in edit mode. The user's own account moves to the
        // front with the suffix wherever it appears in the reply.
        QTest::addColumn<QByteArray>("accounts"); // the reply's "accounts"
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("ticks"); // after tapping every row in edit mode

        const QByteArray a = R"({"account":"13900000002"})";
        const QByteArray b = R"({"account":"user@example.org"})";
        const QByteArray own = R"({"account":"13800000001"})";
        const QByteArray ownHost = R"({"account":"13800000001","isHost":true})";
        QTest::newRow("own account last")
            << "[" + a + "," + b + "," + own + "]" << QStringList { kOwn, "13900000002", "user@example.org" }
            << QStringList { "on", "on", "on" };
        QTest::newRow("own account first")
            << "[" + own + "," + a + "," + b + "]" << QStringList { kOwn, "13900000002", "user@example.org" }
            << QStringList { "on", "on", "on" };
        // Without the user's account, the reply's order is kept and no row carries the suffix.
        QTest::newRow("own account absent")
            << "[" + a + "," + b + "]" << QStringList { "13900000002", "user@example.org" }
            << QStringList { "on", "on" };
        // Both move to the front; the host one went first, so the later one ends up before it.
        QTest::newRow("own account twice")
            << "[" + ownHost + "," + a + "," + own + "]" << QStringList { kOwn, kPhone, "13900000002" }
            << QStringList { "on", "off", "on" };
        // A host entry for the user keeps the plain number and cannot be ticked, so tapping it
        // leaves it "off".
        QTest::newRow("the user is the host")
            << "[" + a + "," + ownHost + "]" << QStringList { kPhone, "13900000002" } << QStringList { "off", "on" };
    }
    void rowOrder()
    {
        QFETCH(QByteArray, accounts);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, ticks);
        // Wraps the data row's array in a successful accountList reply before the screen loads.
        m_fixture->server().setHandler(kListPath,
                                       answer(R"({"accountList":{"retState":1,"accounts":)" + accounts + "}}"));
        show();
        QCOMPARE(texts(), rows);
        // A row drawn again keeps one suffix.
        m_screen->tableView()->reloadData();
        QCOMPARE(texts(), rows);

        QVERIFY(m_fixture->tapNavRightButton());
        // Taps every row once. The button's count must equal the number of "on" ticks; for
        // example, "own account twice" gives 2.
        for (int r = 0; r < rows.size(); ++r)
            tapRow(m_screen->tableView(), { 0, r });
        QCOMPARE(this->ticks(), ticks);
        const qsizetype chosen = ticks.count("on");
        QCOMPARE(m_screen->rightBtn()->text(), QStringLiteral("解绑(%1)").arg(chosen));
    }

    void aListThatFailsIsEmpty_data()
    {
        // The three failing loads are retState 0 even with accounts listed, a reply without
        // accountList, and a dropped connection.
        QTest::addColumn<QByteArray>("body"); // empty: the connection drops
        QTest::addColumn<QString>("shown");

        QTest::newRow("retState 0") << QByteArray(R"({"accountList":{"retState":0,"accounts":[{"account":"x"}]}})")
                                    << "error:列表获取失败";
        QTest::newRow("no accountList") << QByteArray(R"({"deviceList":{"retState":1}})") << "error:列表获取失败";
        QTest::newRow("dropped") << QByteArray() << "error:" + kNoConnection;
    }
    void aListThatFailsIsEmpty()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        show();
        // A successful first load fills two rows. The later emptiness therefore shows that a
        // failed reload clears the old rows rather than merely adding none.
        QCOMPARE(texts().size(), 2);
        if (body.isEmpty())
            m_fixture->server().setFault(kListPath, dropConnection());
        else
            m_fixture->server().setHandler(kListPath, answer(body));
        // Reloading directly shows the loading overlay at once, before any reply is let in.
        m_screen->cloudRouteListByRequestNetwork();
        QCOMPARE(overlay(), QString("status:加载中"));
        m_fixture->settle();

        QCOMPARE(overlay(), shown);
        QVERIFY(texts().isEmpty());
        QVERIFY(!m_screen->noBindingImg()->isHidden());
        QCOMPARE(m_screen->noBindingImg()->imageName(), QString("no_user"));
        QVERIFY(!m_screen->noBindingText()->isHidden());
        QCOMPARE(m_screen->noBindingText()->text(), QString("暂无绑定用户"));
        // The right button is hidden, so edit mode cannot be entered on an empty list.
        QVERIFY(m_screen->rightBtn()->isHidden());
    }

    // ---- unbinding ------------------------------------------------------------------------------------

    void unbinding_data()
    {
        // The columns are: the rows to tick, whether the unbind connection drops, the comma-joined
        // accounts field expected, the stored binding afterwards, the observer's readings, the
        // overlay, whether edit mode remains, and the rows after the reload.
        QTest::addColumn<QList<int>>("chosen");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("seen"); // what the observer read, once per post
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QStringList>("rows");

        const QString reloaded("success:列表获取成功");
        // Removing the user's own account stores "-1" before the notification is posted, since the
        // observer already reads "-1". The list then reloads without that row and edit mode ends.
        QTest::newRow("own account") << QList<int> { 0 } << false << kPhone << "-1" << QStringList { "-1" } << reloaded
                                     << false << QStringList { kMail };
        // Removing someone else's account still posts the notification once, but the stored
        // binding stays "1".
        QTest::newRow("another user's account") << QList<int> { 1 } << false << kMail << "1" << QStringList { "1" }
                                                << reloaded << false << QStringList { kOwn };
        // The rows are tapped in the order 1 then 0, yet the accounts field lists the phone first.
        // This shows the field follows row order, not tap order.
        QTest::newRow("own and another") << QList<int> { 1, 0 } << false << kPhone + "," + kMail << "-1"
                                         << QStringList { "-1" } << reloaded << false << QStringList {};
        // The emulator answers retDel 0: nothing changes.
        QTest::newRow("nothing chosen") << QList<int> {} << false << QString("") << "1" << QStringList {} << "none"
                                        << true << QStringList { kOwn, kMail };
        // A dropped unbind changes nothing in the store and posts nothing. The screen stays in
        // edit mode with its ticks kept.
        QTest::newRow("dropped") << QList<int> { 0 } << true << kPhone << "1" << QStringList {}
                                 << "error:" + kNoConnection << true << QStringList { kOwn, kMail };
    }
    void unbinding()
    {
        QFETCH(QList<int>, chosen);
        QFETCH(bool, drop);
        QFETCH(QString, sent);
        QFETCH(QString, stored);
        QFETCH(QStringList, seen);
        QFETCH(QString, shown);
        QFETCH(bool, editing);
        QFETCH(QStringList, rows);

        m_fixture->cloud().update([](EmulatedCloudState& s) {
            for (EmulatedCloudState::Binding& b : s.bindings)
                b.host = false;
        });
        if (drop)
            m_fixture->server().setFault(kUnbindPath, dropConnection());
        show();
        QVERIFY(m_fixture->tapNavRightButton());
        for (int row : chosen)
            tapRow(m_screen->tableView(), { 0, row });
        // Clearing the list-loaded message means the overlay read after the alert reflects only
        // the unbind request.
        ProgressHUD::dismiss();
        QVERIFY(m_fixture->tapNavRightButton());
        // In edit mode the second right-button tap opens a confirmation alert instead of sending
        // straight away.
        AlertView* alert = ScreenFixture::topAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QString("提示"));
        QCOMPARE(alert->message(), QString("解绑后该用户将不能远程管理路由器，是否确定解绑？"));
        QCOMPARE(alert->buttonTitleAtIndex(0), QString("取消"));
        QCOMPARE(alert->buttonTitleAtIndex(1), QString("确定"));
        // Tapped without letting the reply in: the request has no status of its own, and the plain
        // spinner shows that it runs.
        QTest::mouseClick(alert->button(1), Qt::LeftButton);
        QCOMPARE(overlay(), QString("status:"));
        m_fixture->settle();

        // Exactly one POST must be recorded, carrying both the accounts and the router's MAC.
        const QList<EmulatorServer::Request> requests = m_fixture->server().requestsFor(kUnbindPath);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QString("POST"));
        QCOMPARE(requests[0].value("accounts"), std::optional(sent));
        QCOMPARE(requests[0].value("devcMac"), std::optional(kRouter));
        QCOMPARE(bindingOf(kRouter), stored);
        QCOMPARE(m_seen, seen);
        QCOMPARE(overlay(), shown);
        QCOMPARE(m_screen->isEditState(), editing);
        QCOMPARE(texts(), rows);
        // When edit mode remains, the ticks and the button's count must still match the chosen
        // rows. With nothing chosen, the label has no count.
        if (editing) {
            QCOMPARE(ticks().count("on"), chosen.size());
            QCOMPARE(m_screen->rightBtn()->text(),
                     chosen.isEmpty() ? QString("解绑") : QStringLiteral("解绑(%1)").arg(chosen.size()));
        }
    }

    // The user unbinds their own account on a slow cloud and leaves; meanwhile the app moves on to
    // another router, or the user logs out in the user centre. The accepted answer marks the router it
    // named, and only for the user still signed in.
    void aLateUnbindMarksTheRouterItNamed_data()
    {
        // Each row gives what happens while the reply is held: "switch" changes the managed
        // router, and "logout" signs out through the user centre.
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("named"); // Binding of the router the request named, after
        QTest::addColumn<QString>("managed"); // Binding of the router managed by then, after

        // After a switch, only the router the request named becomes "-1"; the newly managed one
        // keeps "1".
        QTest::newRow("another router managed") << "switch"
                                                << "-1"
                                                << "1";
        // After a logout, neither router changes, because no user is signed in when the answer
        // arrives.
        QTest::newRow("logged out") << "logout"
                                    << "1"
                                    << "1";
    }
    void aLateUnbindMarksTheRouterItNamed()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, named);
        QFETCH(QString, managed);

        // Both demo accounts listed, the user's own first.
        m_fixture->cloud().update([](EmulatedCloudState& s) {
            for (EmulatedCloudState::Binding& b : s.bindings)
                b.host = false;
        });
        const QString other = QStringLiteral("02:5A:7E:31:C4:99");
        // A second router with a stored binding of "1" gives the switch case a place to change to,
        // and shows whether the answer wrongly touches it.
        QVERIFY(SQliteManage::sharedInstance().updateRouterBindingStatusToSqilte(other, "1"));
        // The cloud accepts the unbind as it comes; its answer is held back.
        HeldReply held;
        const EmulatorServer::Handler accepted = answer(R"({"retLogin":{"retState":1,"ifSuport":1,"retDel":1}})");
        // Both calls answer with the same acceptance. held keeps the reply back until release.
        m_fixture->server().setHandler(kUnbindPath, held.firstOf(accepted, accepted));
        show();
        QVERIFY(m_fixture->tapNavRightButton());
        tapRow(m_screen->tableView(), { 0, 0 });
        QVERIFY(m_fixture->tapNavRightButton());
        QVERIFY(ScreenFixture::answerAlert(1));
        // Waits up to 10 s for the request to be caught before the screen is left.
        QTRY_VERIFY_WITH_TIMEOUT(held.holding(), 10000);
        // Popping without animation removes the unbind screen before its reply arrives.
        m_fixture->nav()->popToRootViewControllerAnimated(false);

        if (meanwhile == "switch") {
            // The router switcher's doing, in another feature.
            AppState::shared().routerStatus.routerMac = other;
        } else {
            // Logs out through the user centre's own button and alert, then waits for isLogin to
            // clear and the slide to finish.
            auto centre = std::make_shared<UserInfoViewController>();
            m_fixture->show(centre);
            QTest::mouseClick(centre->logoutButton(), Qt::LeftButton);
            QVERIFY(ScreenFixture::answerAlert(1));
            QTRY_VERIFY_WITH_TIMEOUT(!AppState::shared().userInfo.isLogin, 10000);
            m_fixture->advance(SlideTransition::DurationMs);
        }
        // Releasing and then settling delivers the held acceptance.
        held.release();
        m_fixture->settle();

        const EmulatorServer::Request sent = m_fixture->server().requestsFor(kUnbindPath).constFirst();
        QCOMPARE(sent.value("accounts"), std::optional(kPhone));
        QCOMPARE(sent.value("devcMac"), std::optional(kRouter));
        QCOMPARE(bindingOf(kRouter), named);
        QCOMPARE(bindingOf(other), managed);
        // The late answer neither pushes a screen nor leaves a message.
        QCOMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
        QCOMPARE(overlay(), QString("none"));
    }

    void cancellingTheAlertSendsNothing()
    {
        show();
        QVERIFY(m_fixture->tapNavRightButton());
        tapRow(m_screen->tableView(), { 0, 1 });
        QVERIFY(m_fixture->tapNavRightButton());
        // Button 0 of the alert cancels. Nothing is sent, and edit mode and the ticks stay as they
        // were.
        QVERIFY(ScreenFixture::answerAlert(0));
        m_fixture->settle();
        QVERIFY(m_fixture->server().requestsFor(kUnbindPath).isEmpty());
        QVERIFY(m_screen->isEditState());
        QCOMPARE(ticks(), (QStringList { "off", "on" }));
    }

    void withoutARouterMacBothRequestsSayNone()
    {
        // With no router MAC, both requests send devcMac as an empty string rather than leaving it
        // out. A single ordinary account is listed so that row 0 can be ticked.
        AppState::shared().routerStatus.routerMac.reset();
        m_fixture->server().setHandler(
            kListPath,
            answer(R"({"accountList":{"retState":1,"accounts":[{"account":")" + kMail.toUtf8() + R"("}]}})"));
        show();
        QVERIFY(m_fixture->tapNavRightButton());
        tapRow(m_screen->tableView(), { 0, 0 });
        QVERIFY(m_fixture->tapNavRightButton());
        QVERIFY(ScreenFixture::answerAlert(1));
        m_fixture->settle();
        QCOMPARE(m_fixture->server().requestsFor(kListPath).constFirst().value("devcMac"), std::optional(QString("")));
        QCOMPARE(m_fixture->server().requestsFor(kUnbindPath).constFirst().value("devcMac"),
                 std::optional(QString("")));
    }

private:
    void show()
    {
        // Unlike theListAsLoaded, the screen is built directly. Settling waits for the initial
        // list load to finish.
        m_screen = std::make_shared<RemoveAccountBindingViewController>();
        m_fixture->show(m_screen);
        m_fixture->settle();
    }

    QStringList texts() const
    {
        QStringList out;
        TableView* table = m_screen->tableView();
        for (int r = 0; r < table->numberOfRowsInSection(0); ++r)
            out << static_cast<RemoveRouterUserTableViewCell*>(table->cellForRowAtIndexPath({ 0, r }))->title()->text();
        return out;
    }
    // Each row's tick box: "on" or "off" while shown, "-" while hidden.
    QStringList ticks() const
    {
        QStringList out;
        TableView* table = m_screen->tableView();
        for (int r = 0; r < table->numberOfRowsInSection(0); ++r) {
            // Each row's tick image is mapped to "on", "off" or "-" for hidden.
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
        // Any other image name is returned verbatim, so an unexpected icon shows up in the failure
        // message.
        return out;
    }

    // The fixture is rebuilt in every init and reset last in cleanup, after the screen that uses
    // it.
    std::unique_ptr<ScreenFixture> m_fixture;
    std::shared_ptr<RemoveAccountBindingViewController> m_screen;
    std::unique_ptr<QObject> m_observers;
    // m_seen is cleared in init and appended to once per binding notification.
    QStringList m_seen;
};

QTEST_MAIN(TestRemoveAccountBinding)
#include "tst_remove_account_binding.moc"
