/*
 * Tests two screens against the emulated router and the store: the router information screen and
 * the router nickname screen. The information screen shows AppState's routerStatus at once under a
 * loading HUD, then reads /parameterlist.asp and refreshes both the state and its rows; a failed
 * read or an answer from a router switched away from leaves both as they were. The nickname screen
 * starts from the stored nickname or the model, checks the name, changes only the nickname column
 * of the RouterInfo row and posts Notifi_RouterSetting on success. init counts those posts in
 * m_settingPosts through an observer keyed on m_context, and rawRouterRow() reads the database
 * file over its own connection to compare the stored bytes.
 */
#include "FieldTyping.h"
#include "HeldReply.h"
#include "RelayRouter.h"
#include "ScreenFixture.h"
#include "app/BaseNavigationController.h"
#include "app/widgets/EditClientDeverTableViewCell.h"
#include "emulator/EmulatedRouter.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "service/NotificationNames.h"
#include "service/net/ServerDataManager.h"
#include "service/records/AppState.h"
#include "service/store/SQliteManage.h"
#include "settings/RouterInfoViewController.h"
#include "settings/RouterRenameViewController.h"

#include <QDir>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

const QString kMac = QStringLiteral("02:5A:7E:31:C4:10"); // the demo router
// The model the emulated router reports; the rename screen starts with it when no usable nickname
// is stored.
const QString kModel = QStringLiteral("VR-1200AC");
// The password written into store rows; the rename tests expect it back unchanged.
const QString kPassword = QStringLiteral("Vr-Pass_2024");

// What the rows show, "title=detail", section by section.
QStringList shownRows(RouterInfoViewController* screen)
{
    QStringList out;
    // Two sections of five rows give ten entries, the first section first; a row with no cell
    // shows as "-". Entry 6 is section 1, row 1.
    for (int s = 0; s < 2; ++s) {
        for (int r = 0; r < 5; ++r) {
            TableViewCell* cell = screen->tableView()->cellForRowAtIndexPath({ s, r });
            out << (cell ? cell->textLabel()->text() + "=" + cell->detailTextLabel()->text() : QString("-"));
        }
    }
    return out;
}

// The RouterInfo row as the file holds it, read over a connection of its own.
QVariantList rawRouterRow(const QString& mac)
{
    QVariantList row;
    {
        // A connection of its own under the name "raw", kept apart from the store's connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(QDir(ServerDataManager::pathForDocuments()).filePath("RouterInfo.db"));
        if (!db.open())
            qFatal("cannot open RouterInfo.db");
        QSqlQuery query(db);
        query.prepare("SELECT routerNickName, routerName, routerPassWord FROM RouterInfo WHERE routerMac = ?");
        query.addBindValue(mac);
        if (!query.exec())
            qFatal("%s", qPrintable(query.lastError().text()));
        // No matching row leaves the list empty; a NULL column becomes an invalid QVariant.
        if (query.next()) {
            for (int c = 0; c < 3; ++c)
                row << (query.isNull(c) ? QVariant() : query.value(c));
        }
    }
    // The inner block has already destroyed the query and the database handle, which must be gone
    // before the connection is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return row;
}

} // namespace

// The router information and router nickname screens, against the emulated router and the store.
class TestRouterInfoAndRename : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The store is not opened here: tests that need it call openStore(), and the failing-store
        // test relies on its absence.
        m_fixture = std::make_unique<ScreenFixture>();
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.routerMac = kMac;
        status.routerModel = kModel;
        status.routerUserName = QStringLiteral("admin");
        m_settingPosts = 0;
        // m_context is the observer's key, removed again in cleanup; each post adds one to the
        // count.
        NotificationCenter::shared().addObserver(QString(NotificationNames::Notifi_RouterSetting), &m_context,
                                                 [this](const QVariant&) { ++m_settingPosts; });
    }
    void cleanup()
    {
        // Settles pending work before the observer goes, so late posts are counted and cannot
        // reach a released test object.
        m_fixture->settle();
        NotificationCenter::shared().removeObserver(&m_context);
        m_info.reset();
        m_rename.reset();
        m_fixture.reset();
    }

    // ---- information --------------------------------------------------------------------------------

    void showsTheStateAtOnceThenTheRoutersAnswer()
    {
        // The emulator reports its MAC in lower case, so the app's upper-casing can be seen below.
        m_fixture->router().update([](EmulatedRouterState& s) { s.mac = s.mac.toLower(); });
        RouterStatusModel& status = AppState::shared().routerStatus;
        // Values the screen is expected to show before the router answers.
        status.routerModel = QStringLiteral("旧型号");
        status.routerCPULoad = QStringLiteral("7");
        // The router's answer waits until the screen has been looked at, or a quick loopback answer
        // could take the overlay down first.
        HeldReply held;
        const EmulatorServer::Handler real = m_fixture->router().handler();
        // The page's answer is held until release() and then given by the router's own handler.
        m_fixture->server().setHandler("/parameterlist.asp", held.firstOf(real, real));
        RouterInfoViewController* screen = showInfo();
        QCOMPARE(ScreenFixture::hudStatus(), QString("加载中"));
        // The first row shows the model from the state before any answer.
        QCOMPARE(shownRows(screen).mid(0, 1), QStringList { "路由器型号=旧型号" });
        // The CPU row is built from the state with a percent sign added.
        QCOMPARE(shownRows(screen).value(6), QString("CPU占有=7%"));

        // Once released, the answer replaces the rows and the state, and the overlay goes.
        held.release();
        m_fixture->settle();
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        const QStringList expected {
            "路由器型号=VR-1200AC", "互联网=已连接",   "网络名称=Vestaro_31C410",
            "IP地址=192.168.2.1",   "MAC地址=" + kMac, "运行时间=3天4小时4分5秒",
            "CPU占有=12%",          "内存占有=41%",    "硬件版本=V2.0",
            "软件版本=V21.4.5.5",
        };
        QCOMPARE(status.routerModel, std::optional<QString>(kModel));
        QCOMPARE(status.routerSwver, std::optional<QString>("V21.4.5.5"));
        QCOMPARE(status.routerUpTime, std::optional<QString>("3天4小时4分5秒"));
        // The MAC is kept upper-cased, the form the sign-in, the store and the backups key on.
        QCOMPARE(status.routerMac, std::optional<QString>(kMac));
        QCOMPARE(shownRows(screen), expected);
        m_fixture->saveScreen("RouterInfoViewController", "loaded");
    }

    void oldFirmwareCanSetTheLanAddress_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");
        // Only the two listed versions turn the LAN address setting on.
        QTest::newRow("V41.1.1.5") << "V41.1.1.5" << false << true;
        QTest::newRow("V21.4.1.0") << "V21.4.1.0" << false << true;
        QTest::newRow("another version") << "V41.1.1.6" << false << false;
        // A version off the list never turns the setting off; it keeps what it had.
        QTest::newRow("another version leaves it on") << "V21.4.2.3" << true << true;
    }
    void oldFirmwareCanSetTheLanAddress()
    {
        QFETCH(QString, version);
        QFETCH(bool, before);
        QFETCH(bool, after);
        m_fixture->router().update([version](EmulatedRouterState& s) { s.softwareVersion = version; });
        AppState::shared().routerStatus.isSuportLanIP = before;
        showInfo();
        // Lets the read arrive before the state is checked.
        m_fixture->settle();
        QCOMPARE(AppState::shared().routerStatus.routerSwver, std::optional<QString>(version));
        QCOMPARE(AppState::shared().routerStatus.isSuportLanIP, after);
    }

    // A read that brings no system information changes nothing: the MAC and model app-wide stay.
    void aFailedReadLeavesStateAndRows_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no wrapper") << 0 << QByteArray(R"({"retOther":{"MAC":"x"}})");
        QTest::newRow("wrapper null") << 0 << QByteArray(R"({"retSysInfo":null})");
        // HTTP 500 with no body; the other two rows answer 200 with a body lacking usable system
        // information.
        QTest::newRow("failed request") << 500 << QByteArray();
    }
    void aFailedReadLeavesStateAndRows()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // Held back until the rows before it have been read.
        HeldReply held;
        const EmulatorServer::Handler answer = [status, body](const EmulatorServer::Request&) {
            // A status of 0 in the data stands for 200 with the given body.
            return EmulatorServer::Reply { status == 0 ? 200 : status, body, "text/html" };
        };
        m_fixture->server().setHandler("/parameterlist.asp", held.firstOf(answer, answer));
        RouterStatusModel& state = AppState::shared().routerStatus;
        state.routerUpTime = QStringLiteral("1分");
        state.routerLinkStauts = QStringLiteral("已连接");
        // A copy of the whole state, taken before the screen reads, to compare field by field
        // afterwards.
        const RouterStatusModel before = state;
        RouterInfoViewController* screen = showInfo();
        // The rows as shown from the state before the answer; they must not change.
        const QStringList rows = shownRows(screen);
        held.release();
        m_fixture->settle();
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        QCOMPARE(shownRows(screen), rows);
        QCOMPARE(state.routerMac, before.routerMac);
        QCOMPARE(state.routerModel, before.routerModel);
        QCOMPARE(state.routerUpTime, before.routerUpTime);
        QCOMPARE(state.routerLinkStauts, before.routerLinkStauts);
        // The test never set a software version, and the failed read must not set one.
        QCOMPARE(state.routerSwver, std::optional<QString>());
    }

    // The user switched to router B of the cloud list while the page was out: router A's answer goes
    // into no router's state (B keeps its MAC, and A's model and versions are not taken for B's), and
    // the rows stay as they were.
    void anAnswerOfARouterSwitchedAwayFromIsNobodys()
    {
        // Router B, reachable through the cloud; manage() below switches the app to it while A's
        // answer is held.
        RelayRouter b(m_fixture->cloud());
        HeldReply held;
        const EmulatorServer::Handler real = m_fixture->router().handler();
        m_fixture->server().setHandler("/parameterlist.asp", held.firstOf(real, real));
        RouterStatusModel& state = AppState::shared().routerStatus;
        // A model already in the state that A's answer must not overwrite.
        state.routerModel = QStringLiteral("VR-1800AX");
        RouterInfoViewController* screen = showInfo();
        // The page request to A must be out and held before the switch.
        QTRY_VERIFY(held.holding());
        const QStringList rows = shownRows(screen);
        QVERIFY(RelayRouter::manage());
        held.release();
        m_fixture->settle();

        QCOMPARE(ScreenFixture::hudStatus(), QString());
        // routerMac stays router B's after A's answer.
        QCOMPARE(state.routerMac, std::optional<QString>(RelayRouter::mac));
        QCOMPARE(state.routerModel, std::optional<QString>("VR-1800AX"));
        QCOMPARE(state.routerSwver, std::optional<QString>());
        QCOMPARE(state.routerUpTime, std::optional<QString>());
        QCOMPARE(shownRows(screen), rows);
        // No page request was relayed to router B: the screen did not read again after the switch.
        QCOMPARE(RelayRouter::relayedPages(m_fixture->server()), QStringList());
    }

    // ---- nickname -----------------------------------------------------------------------------------

    void startsWithTheStoredNickname_data()
    {
        // A null string stands for no row at all; an empty one for a row with an empty nickname.
        QTest::addColumn<QString>("stored"); // null: no row
        QTest::addColumn<QString>("start");
        QTest::newRow("no row") << QString() << kModel;
        QTest::newRow("stored nickname") << "客厅"
                                         << "客厅";
        // An empty stored nickname falls back to the model, as a missing row does.
        QTest::newRow("empty nickname") << "" << kModel;
    }
    void startsWithTheStoredNickname()
    {
        QFETCH(QString, stored);
        QFETCH(QString, start);
        ScreenFixture::openStore();
        if (!stored.isNull())
            QVERIFY(SQliteManage::sharedInstance().inserRouterInfoToSqilte(kMac, stored, QString("admin"), kPassword));
        RouterRenameViewController* screen = showRename();
        QCOMPARE(nameField(screen)->text(), start);
        // The row's data starts equal to what the field shows.
        QCOMPARE(screen->array().value(0)->content, start);
        QVERIFY(nameField(screen)->isEnabled());
        // The screenshot is taken in the stored-nickname case only.
        if (stored == "客厅")
            saveScreenshot(m_fixture->window(), "RouterRenameViewController");
    }

    void checksTheNameBeforeSaving_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message"); // empty: saved
        // The length limit is counted in UTF-8 bytes, 32 at most.
        const QString tooLong = QStringLiteral("设备名称英文不得超过32位，中文不得超过10位");
        QTest::newRow("empty") << ""
                               << "请输入路由器名称";
        // A space is refused.
        QTest::newRow("refused character") << "客厅 路由"
                                           << "设备名称中含有非法字符";
        // Ten three-byte Chinese characters plus two ASCII letters make 30 + 2 = 32 bytes, which
        // is allowed.
        QTest::newRow("32 bytes") << QString("中").repeated(10) + "ab" << QString();
        // Eleven Chinese characters make 33 bytes, one too many.
        QTest::newRow("33 bytes") << QString("中").repeated(11) << tooLong;
        QTest::newRow("33 ASCII bytes") << QString("a").repeated(33) << tooLong;
    }
    void checksTheNameBeforeSaving()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        ScreenFixture::openStore();
        SQliteManage& store = SQliteManage::sharedInstance();
        // A stored nickname to compare against: it must change only when the name passes.
        QVERIFY(store.inserRouterInfoToSqilte(kMac, QString("客厅"), QString("admin"), kPassword));
        RouterRenameViewController* screen = showRename();
        typeInto(nameField(screen), name);
        QCOMPARE(screen->array().value(0)->content, name);
        QVERIFY(m_fixture->tapNavRightButton());
        // Read right after the tap: the save is expected to have happened with no settling.
        const QString nick = store.selectRouterMac(kMac)->value("routerNickName").toString();
        if (message.isEmpty()) {
            QCOMPARE(ScreenFixture::hudStatus(), QString("保存成功"));
            QCOMPARE(ScreenFixture::hudStyle(), std::optional(ProgressHUD::Style::Success));
            QCOMPARE(nick, name);
            // A successful save posts the router-setting notification exactly once.
            QCOMPARE(m_settingPosts, 1);
            QTRY_COMPARE(m_fixture->stack(), QStringList { "HomeStandIn" });
        } else {
            QCOMPARE(ScreenFixture::hudStatus(), message);
            QCOMPARE(ScreenFixture::hudStyle(), std::optional(ProgressHUD::Style::Error));
            QCOMPARE(nick, QString("客厅"));
            // A refused name neither saves nor posts, and the screen stays on top.
            QCOMPARE(m_settingPosts, 0);
            QCOMPARE(m_fixture->top(), screen);
        }
    }

    // A rewrite would seal the password afresh (new bytes) or erase one that does not open now.
    void aStoredRowChangesItsNicknameOnly()
    {
        ScreenFixture::openStore();
        QVERIFY(
            SQliteManage::sharedInstance().inserRouterInfoToSqilte(kMac, QString("客厅"), QString("admin"), kPassword));
        // The stored row's raw columns before the rename, password bytes included.
        const QVariantList before = rawRouterRow(kMac);
        QCOMPARE(before.size(), 3);
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.routerUserName = QStringLiteral("root");
        // A different admin name and password in the state, which a rewrite of the row would pick
        // up.
        status.routerPwd = QStringLiteral("other");
        RouterRenameViewController* screen = showRename();
        typeInto(nameField(screen), "书房");
        QVERIFY(m_fixture->tapNavRightButton());
        QCOMPARE(ScreenFixture::hudStatus(), QString("保存成功"));
        const QVariantList after = rawRouterRow(kMac);
        QCOMPARE(after.value(0), QVariant("书房"));
        // The admin name column is unchanged even though the state now holds another name.
        QCOMPARE(after.value(1), before.value(1));
        // The password column keeps its exact bytes.
        QCOMPARE(after.value(2).toByteArray(), before.value(2).toByteArray());
        // Read through the store, the password still opens as the one first stored.
        QCOMPARE(SQliteManage::sharedInstance().selectRouterMac(kMac)->value("routerPassWord"), QVariant(kPassword));
    }

    // A new row takes the admin name and the password as the user types it, whichever form routerPwd has.
    void aNewRowTakesTheCurrentCredentials_data()
    {
        QTest::addColumn<QString>("routerPwd");
        // routerPwd holds the Base64 of the password, as the tests expect after an automatic
        // sign-in.
        QTest::newRow("Base64, after an automatic sign-in") << QString::fromLatin1(kPassword.toUtf8().toBase64());
        QTest::newRow("as typed, after a manual sign-in") << kPassword;
    }
    void aNewRowTakesTheCurrentCredentials()
    {
        QFETCH(QString, routerPwd);
        ScreenFixture::openStore();
        // No row exists for kMac, so the save has to create one from the current credentials.
        AppState::shared().routerStatus.routerPwd = routerPwd;
        RouterRenameViewController* screen = showRename();
        typeInto(nameField(screen), "书房");
        QVERIFY(m_fixture->tapNavRightButton());
        QCOMPARE(ScreenFixture::hudStatus(), QString("保存成功"));
        QCOMPARE(m_settingPosts, 1);
        const std::optional<QVariantMap> row = SQliteManage::sharedInstance().selectRouterMac(kMac);
        QVERIFY(row);
        QCOMPARE(row->value("routerNickName"), QVariant("书房"));
        QCOMPARE(row->value("routerName"), QVariant("admin"));
        // The stored password is as the user types it, whichever form routerPwd held.
        QCOMPARE(row->value("routerPassWord"), QVariant(kPassword));
    }

    void aFailingStoreSaysSoAndStays()
    {
        // The store's files were never created: every write answers NO.
        RouterRenameViewController* screen = showRename();
        typeInto(nameField(screen), "书房");
        QVERIFY(m_fixture->tapNavRightButton());
        // The failed write shows an error HUD, posts nothing and leaves the screen on top.
        QCOMPARE(ScreenFixture::hudStatus(), QString("保存失败"));
        QCOMPARE(ScreenFixture::hudStyle(), std::optional(ProgressHUD::Style::Error));
        QCOMPARE(m_settingPosts, 0);
        QCOMPARE(m_fixture->top(), screen);
    }

private:
    RouterInfoViewController* showInfo()
    {
        // m_info keeps the screen alive until cleanup or the next call.
        m_info = std::make_shared<RouterInfoViewController>();
        m_fixture->show(m_info);
        return m_info.get();
    }
    RouterRenameViewController* showRename()
    {
        // m_rename keeps the screen alive until cleanup or the next call.
        m_rename = std::make_shared<RouterRenameViewController>();
        m_fixture->show(m_rename);
        return m_rename.get();
    }
    static TextField* nameField(RouterRenameViewController* screen)
    {
        // The single name row at section 0, row 0; null when the table returns no cell or one of
        // another type.
        auto* cell = qobject_cast<EditClientDeverTableViewCell*>(screen->tableView()->cellForRowAtIndexPath({ 0, 0 }));
        return cell ? cell->textField() : nullptr;
    }

    std::unique_ptr<ScreenFixture> m_fixture;
    std::shared_ptr<RouterInfoViewController> m_info;
    std::shared_ptr<RouterRenameViewController> m_rename;
    // The key the notification observer is registered and removed under.
    QObject m_context;
    // Notifi_RouterSetting posts seen since init.
    int m_settingPosts = 0;
};

QTEST_MAIN(TestRouterInfoAndRename)
#include "tst_router_info_and_rename.moc"
