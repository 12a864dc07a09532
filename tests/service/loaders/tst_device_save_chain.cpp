/*
 * Tests DeviceSaveChain, the run that saves a device's edits (name, blacklist, bandwidth) on the
 * router behind ScreenFixture and reports to a Recorder client. init signs in to the router and
 * gives it two devices and three access rules, two of them the tv's. Each ends row may replace one
 * page's answer with a canned reply or a dropped connection, starts the run, settles, then checks
 * what the client heard, that the submitting overlay was hidden as often as shown, the router's
 * blacklist and rules, and the isExistMacByMemberDB mark. The second test holds one request or the
 * rule question open, switches to a relayed router B, and checks what reached A and that nothing
 * reached B.
 */
#include "CannedReplies.h"
#include "HeldReply.h"
#include "RelayRouter.h"
#include "ScreenFixture.h"
#include "emulator/EmulatedCloud.h"
#include "emulator/EmulatedRouter.h"
#include "service/loaders/DeviceSaveChain.h"
#include "service/records/AppState.h"
#include "service/records/ModelMapper.h"
#include "service/store/SQliteManage.h"

#include <QtTest>

using Rule = EmulatedRouterState::AccessRule;
using Stop = DeviceSaveChain::Stop;

namespace {

// The tv has rules 3 and 12 in init, the tablet rule 5.
const QString kTv = "0A:1B:2C:3D:4E:03";
const QString kTablet = "0A:1B:2C:3D:4E:04";

// What the run told its client, in order; the overlay's show and hide counted apart.
struct Recorder final : DeviceSaveChain::Client
{
    int answer = -1; // the rule question answered so; -1: the client cannot ask; 2: left open
    std::function<void(bool confirmed)> open; // the question left open
    // Each client call as text, in order; rows compare the whole list.
    QStringList said;
    int shown = 0;
    int hidden = 0;
    void showSubmitting() override { ++shown; }
    void hideSubmitting() override { ++hidden; }
    // Returns false when answer is below 0, keeps the reply for the test when answer is 2, and
    // otherwise answers at once, 1 as confirmed and 0 as declined.
    bool askRuleCleanup(std::function<void(bool confirmed)> reply) override
    {
        // The question waits for the user: nothing spins under it.
        said << (shown > hidden ? "asked over the overlay" : "asked");
        if (answer < 0)
            return false;
        if (answer == 2)
            open = std::move(reply);
        else
            reply(answer == 1);
        return true;
    }
    void nameSent(const QString& name) override { said << "name " + name; }
    void speedClamped(const QString& speed) override { said << "speed " + speed; }
    void stopped(Stop stop) override { said << QString("stopped %1").arg(int(stop)); }
    void finished() override { said << "finished"; }
    void ended() override { said << "ended"; }
};

// The same text Recorder::stopped writes, so rows can build their expectations.
QString stopped(Stop stop)
{
    return QString("stopped %1").arg(int(stop));
}

// The router pages the emulator answered itself (not through the relay), as "page action".
QStringList localPages(const EmulatorServer& server)
{
    // Requests through the relay path are skipped; the rest become path without its slash plus
    // action, e.g. "/MACConfig.asp" with action set gives "MACConfig.asp set".
    QStringList pages;
    for (const EmulatorServer::Request& request : server.requestLog()) {
        if (request.path == QLatin1String(EmulatedCloud::relayPath))
            continue;
        const std::optional<QString> action
            = request.value("action") ? request.value("action") : request.value("ACTION");
        pages << request.path.mid(1) + " " + action.value_or(QString());
    }
    return pages;
}

// The tv as the device list shows it, mapped from router-style JSON: no rename yet, DownMax 2048,
// matching the tv laid in init.
ClientListModel tv()
{
    return ModelMapper::objectWithClass<ClientListModel>(QJsonObject {
        { "MAC", kTv },
        { "IP", "192.168.2.102" },
        { "HOSTNAME", "tv" },
        { "DeviceRename", "" },
        { "VENDOR", "Lumen" },
        { "ONLINE", 91233 },
        { "BlockUser", 0 },
        { "DownMax", 2048 },
    });
}

} // namespace

// The device save run against the emulated router: every way it ends is told to its client once, and
// the device's parental rules go only with a blacklist the router has taken.
class TestDeviceSaveChain : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        ScreenFixture::openStore();
        m_fixture->signInRouter();
        // Two devices, an empty blacklist, and rules 3 and 12 for the tv beside 5 for the tablet.
        m_fixture->router().update([](EmulatedRouterState& s) {
            s.devices = { { kTv, "192.168.2.102", "tv", "Lumen", "", 91233, 2048 },
                          { kTablet, "192.168.2.103", "tablet", "", "", 60, 0 } };
            s.blacklist.clear();
            s.accessRules
                = { Rule { 3, kTv, "1111100", "2100", "2359" }, Rule { 5, kTablet, "1111111", "0000", "0700" },
                    Rule { 12, kTv, "0000011", "0800", "1200" } };
        });
    }
    void cleanup()
    {
        // Outstanding requests are answered before the fixture goes.
        m_fixture->settle();
        m_fixture.reset();
    }

    void ends_data()
    {
        QTest::addColumn<bool>("newDeviceList");
        QTest::addColumn<bool>("blacklist");
        QTest::addColumn<QString>("name"); // as sent; the device's first name is "Lumen-tv"
        QTest::addColumn<QString>("speed"); // bandwidth on with this text; null: off
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("page"); // answered with reply ("" none; an empty reply drops)
        QTest::addColumn<QByteArray>("reply");
        // How many other MACs sit on the blacklist before the run; ten leads to TooManyBlocked.
        QTest::addColumn<int>("blockedAlready");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<bool>("blocked"); // and the tv's rules gone
        // Canned replies the rows expect read as refusals.
        const QByteArray refusedSet = R"({"retMACConfigresult":{"ALREADYLOGIN":1,"MACConfigresult":0}})";
        const QByteArray refusedAdd = R"({"retBlockaddresult":{"ALREADYLOGIN":1,"Blockaddresult":0}})";
        const QByteArray refusedRename = R"({"retDeviceRenameresult":{"ALREADYLOGIN":1,"DeviceRenameresult":0}})";
        const QStringList asked { "asked" };

        // A rule list answer without its list: the run ends without asking and blocks nothing.
        QTest::newRow("rule list without its list")
            << true << true << "Lumen-tv" << QString() << 1 << "/accesspolicy.asp" << QByteArray(R"({"x":1})") << 0
            << QStringList { "ended" } << false;
        // The rule list dropped: no question, yet the blacklist is taken; no rule is known, so
        // none is deleted.
        QTest::newRow("rule list fails: no rule known, none deleted")
            << true << true << "Lumen-tv" << QString() << 1 << "/accesspolicy.asp" << QByteArray() << 0
            << QStringList { "finished", "ended" } << true;
        // Answer 0 declines the question: the run ends with nothing blocked.
        QTest::newRow("取消") << true << true << "Lumen-tv" << QString() << 0 << "" << QByteArray() << 0
                              << asked + QStringList { "ended" } << false;
        QTest::newRow("no client to ask") << true << true << "Lumen-tv" << QString() << -1 << "" << QByteArray() << 0
                                          << asked + QStringList { "ended" } << false;
        QTest::newRow("ten blocked") << true << true << "Lumen-tv" << QString() << 1 << "" << QByteArray() << 10
                                     << asked + QStringList { stopped(Stop::TooManyBlocked), "ended" } << false;
        // No blacklist, so no question: 5000 is clamped to 4096 and the run stops there.
        QTest::newRow("speed out of range")
            << true << false << "Lumen-tv"
            << "5000" << 1 << "" << QByteArray() << 0
            << QStringList { "speed 4096", stopped(Stop::SpeedOutOfRange), "ended" } << false;
        QTest::newRow("blacklist taken") << true << true << "Lumen-tv" << QString() << 1 << "" << QByteArray() << 0
                                         << asked + QStringList { "finished", "ended" } << true;
        QTest::newRow("blacklist refused")
            << true << true << "Lumen-tv" << QString() << 1 << "/MACConfig.asp" << refusedSet << 0
            << asked + QStringList { stopped(Stop::AddRefused), "ended" } << false;
        QTest::newRow("blacklist not answered")
            << true << true << "Lumen-tv" << QString() << 1 << "/MACConfig.asp" << QByteArray() << 0
            << asked + QStringList { stopped(Stop::AddFailed), "ended" } << false;
        // A refused rename on the newer list stops quietly: only "ended".
        QTest::newRow("rename refused: nothing said") << true << false << "电视" << QString() << 1 << "/MACConfig.asp"
                                                      << refusedSet << 0 << QStringList { "ended" } << false;
        // With newDeviceList false the blacklist goes through macfilter.asp and the rename through
        // DeviceRename.asp.
        QTest::newRow("older router, blacklist taken")
            << false << true << "Lumen-tv" << QString() << 1 << "" << QByteArray() << 0
            << asked + QStringList { "finished", "ended" } << true;
        QTest::newRow("older router, blacklist refused")
            << false << true << "Lumen-tv" << QString() << 1 << "/macfilter.asp" << refusedAdd << 0
            << asked + QStringList { stopped(Stop::AddRefused), "ended" } << false;
        // The blacklist went through: its rules go, though the rename did not.
        QTest::newRow("older router, rename refused beside a blacklist taken")
            << false << true << "电视" << QString() << 1 << "/DeviceRename.asp" << refusedRename << 0
            << asked + QStringList { stopped(Stop::RenameRefused), "ended" } << true;
        // A speed alone on the older router ends without "finished".
        QTest::newRow("older router, a speed alone")
            << false << false << "Lumen-tv"
            << "100" << 1 << "" << QByteArray() << 0 << QStringList { "ended" } << false;
    }
    void ends()
    {
        QFETCH(bool, newDeviceList);
        QFETCH(bool, blacklist);
        QFETCH(QString, name);
        QFETCH(QString, speed);
        QFETCH(int, answer);
        QFETCH(QString, page);
        QFETCH(QByteArray, reply);
        QFETCH(int, blockedAlready);
        QFETCH(QStringList, said);
        QFETCH(bool, blocked);
        m_fixture->router().update([&](EmulatedRouterState& s) {
            // Fills the blacklist with made-up MACs: i = 9 gives "0A:1B:2C:3D:5F:09".
            for (int i = 0; i < blockedAlready; ++i)
                s.blacklist << QString("0A:1B:2C:3D:5F:%1").arg(i, 2, 10, QLatin1Char('0'));
        });
        if (!page.isEmpty()) {
            // An empty reply means a dropped connection; otherwise the page answers with the
            // canned reply.
            if (reply.isEmpty()) {
                EmulatorServer::Fault drop;
                drop.closeConnection = true;
                m_fixture->server().setFault(page, drop);
            } else {
                m_fixture->server().setHandler(page, fixedReply(reply));
            }
        }
        auto recorder = std::make_shared<Recorder>();
        recorder->answer = answer;
        DeviceSaveChain::Save save;
        save.device = tv();
        save.firstName = "Lumen-tv";
        save.name = name;
        save.blacklist = blacklist;
        // Bandwidth is on only when the row gives a speed; otherwise the speed stays 2048, the
        // tv's DownMax.
        save.bandwidth = !speed.isNull();
        save.bandwidthAtOpening = true;
        save.speed = speed.isNull() ? QString("2048") : speed;
        save.newDeviceList = newDeviceList;
        // Started for the router managed now.
        const auto run = DeviceSaveChain::start(save, recorder, AppState::shared().routerStatus.routerMac);
        // start returns with the run still going, before any reply has been handled.
        QVERIFY(run->isRunning());
        // Up before the first request has answered, the rule list of a blacklisting too.
        QCOMPARE(recorder->shown, 1);
        QCOMPARE(recorder->hidden, 0);
        m_fixture->settle();

        QCOMPARE(recorder->said, said);
        QVERIFY(!run->isRunning());
        // However the run ended, every show of the overlay was matched by a hide.
        QCOMPARE(recorder->hidden, recorder->shown);
        const EmulatedRouterState state = m_fixture->router().state();
        QCOMPARE(state.blacklist.contains(kTv), blocked);
        QList<int> left;
        for (const Rule& rule : state.accessRules)
            left << rule.num;
        // Rules are known only if the question was confirmed and the rule list answered properly;
        // then, with the blacklist taken, the tv's rules 3 and 12 go and 5 stays.
        const bool rulesKnown = answer == 1 && page != "/accesspolicy.asp";
        QCOMPARE(left, blocked && rulesKnown ? QList<int>({ 5 }) : QList<int>({ 3, 5, 12 }));
        // The store is marked only when the run finished.
        QCOMPARE(SQliteManage::sharedInstance().isExistMacByMemberDB(kTv), said.contains("finished"));
    }

    // The user switched to router B of the cloud list while a step of the save was out, or while the
    // question about the device's rules stood open: nothing more goes out, to B least of all, B's rules
    // of the same numbers stay, no mark is stored, and the screen hears the connection failure. What
    // router A took before the switch stays taken.
    void aRouterSwitchedMidSaveGetsNothing_data()
    {
        QTest::addColumn<bool>("newDeviceList");
        QTest::addColumn<bool>("blacklist");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("held"); // "page action" held until the switch; "question": left open
        QTest::addColumn<QStringList>("sentToA");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<bool>("blocked"); // on A
        QTest::addColumn<QList<int>>("rulesOfA");
        // Page and action as localPages writes them.
        const QString list = "accesspolicy.asp get";
        const QString count = "MacConfigNum.asp get";
        const QString settings = "MACConfig.asp set";
        const QString add = "macfilter.asp ADD";
        const QString rename = "DeviceRename.asp set";
        const QString del = "accesspolicy.asp del";
        const QStringList failed { stopped(Stop::AddFailed), "ended" };
        const QStringList asked = QStringList { "asked" } + failed;
        const QList<int> all { 3, 5, 12 };
        // Held at the rule list: nothing else reaches A, and the run stops with AddFailed without
        // asking.
        QTest::newRow("rule list") << true << true << "Lumen-tv" << list << QStringList { list } << failed << false
                                   << all;
        QTest::newRow("rule question open") << true << true << "Lumen-tv"
                                            << "question" << QStringList { list } << asked << false << all;
        QTest::newRow("count") << true << true << "Lumen-tv" << count << QStringList { list, count } << asked << false
                               << all;
        QTest::newRow("blacklist settings")
            << true << true << "Lumen-tv" << settings << QStringList { list, count, settings } << asked << true << all;
        // The delete was already out to A before the switch, so A applies it when released: only
        // rule 5 stays.
        QTest::newRow("rule delete") << true << true << "Lumen-tv" << del << QStringList { list, count, settings, del }
                                     << asked << true << QList<int> { 5 };
        QTest::newRow("older router, blacklist add")
            << false << true << "Lumen-tv" << add << QStringList { list, count, add } << asked << true << all;
        // The older router counts and then renames; holding the rename ends with RenameFailed.
        QTest::newRow("older router, rename") << false << false << "电视" << rename << QStringList { count, rename }
                                              << QStringList { stopped(Stop::RenameFailed), "ended" } << false << all;
        QTest::newRow("rename, count") << true << false << "电视" << count << QStringList { count }
                                       << QStringList { stopped(Stop::RenameFailed), "ended" } << false << all;
    }
    void aRouterSwitchedMidSaveGetsNothing()
    {
        QFETCH(bool, newDeviceList);
        QFETCH(bool, blacklist);
        QFETCH(QString, name);
        QFETCH(QString, held);
        QFETCH(QStringList, sentToA);
        QFETCH(QStringList, said);
        QFETCH(bool, blocked);
        QFETCH(QList<int>, rulesOfA);
        // B has rules of the same numbers, for devices of its own.
        RelayRouter b(m_fixture->cloud(), [](EmulatedRouterState& s) {
            s.accessRules = { Rule { 3, "0A:1B:2C:3D:6F:01", "1111111", "0000", "0600" },
                              Rule { 12, "0A:1B:2C:3D:6F:02", "1111111", "0000", "0600" } };
        });
        EmulatorServer& server = m_fixture->server();
        HeldReply hold;
        // Router A's own handler, to which every request of the page still goes.
        const EmulatorServer::Handler a = m_fixture->router().handler();
        if (held != "question") {
            const QString page = held.section(' ', 0, 0);
            const QString action = held.section(' ', 1);
            EmulatorServer::Handler first = hold.firstOf(a, a);
            // Only the page's request with the held action goes through hold; others of the page
            // reach A at once.
            server.setHandler(page, [=](const EmulatorServer::Request& r) {
                const bool matches = r.value("action") == action || r.value("ACTION") == action;
                return matches ? first(r) : a(r);
            });
        }
        // Only this run's requests are compared below.
        server.clearLog();

        auto recorder = std::make_shared<Recorder>();
        // 2 leaves the question open for the question row; the others confirm at once.
        recorder->answer = held == "question" ? 2 : 1;
        DeviceSaveChain::Save save;
        save.device = tv();
        save.firstName = "Lumen-tv";
        save.name = name;
        save.blacklist = blacklist;
        save.newDeviceList = newDeviceList;
        const auto run = DeviceSaveChain::start(save, recorder, AppState::shared().routerStatus.routerMac);
        // Waits until the run stands at the point to be switched under.
        if (held == "question")
            QTRY_VERIFY(recorder->open);
        else
            QTRY_VERIFY(hold.holding());
        // The app now manages B through the relay.
        QVERIFY(RelayRouter::manage());
        // Only after the switch is the question confirmed or the held request let through, so the
        // run's next step meets B.
        if (held == "question")
            recorder->open(true);
        hold.release();
        m_fixture->settle();

        QCOMPARE(recorder->said, said);
        QVERIFY(!run->isRunning());
        QCOMPARE(recorder->hidden, recorder->shown);
        // What reached A, in order; nothing went through the relay and B's state is as it began.
        QCOMPARE(localPages(server), sentToA);
        QCOMPARE(RelayRouter::relayedPages(server), QStringList());
        QCOMPARE(b.state(), b.initialState());
        const EmulatedRouterState stateOfA = m_fixture->router().state();
        QCOMPARE(stateOfA.blacklist.contains(kTv), blocked);
        QList<int> left;
        for (const Rule& rule : stateOfA.accessRules)
            left << rule.num;
        QCOMPARE(left, rulesOfA);
        // No mark was stored for the tv.
        QVERIFY(!SQliteManage::sharedInstance().isExistMacByMemberDB(kTv));
    }

private:
    std::unique_ptr<ScreenFixture> m_fixture;
};

QTEST_MAIN(TestDeviceSaveChain)
#include "tst_device_save_chain.moc"
