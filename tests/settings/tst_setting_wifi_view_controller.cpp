/*
 * Tests the Wi-Fi settings screen from start to finish against an emulated router. Each row of
 * form_data sets the router's two bands, may replace the load's reply, and sets KNewDevicelist. It
 * then opens the screen, replays driver actions and checks four things: the rows shown, the HUD
 * message after saving, the key=value pairs the save sent and the router's bands afterwards. Qt
 * calls init before every test function to build a fresh, signed-in ScreenFixture, and cleanup
 * after it. The other test functions check the screen before its load answers, the password eye
 * across rebuilds, and the room made for the keyboard.
 */
#include "HeldReply.h"
#include "RequestOutcome.h"
#include "ScreenFixture.h"
#include "WiFiScreenDriver.h"
#include "app/BaseNavigationController.h"
#include "emulator/EmulatedRouter.h"
#include "platform/Defaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "service/DefaultsKeys.h"
#include "service/records/AppState.h"
#include "settings/SettingWiFiViewController.h"
#include "settings/SettingsScreens.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace wifidriver;

namespace {

// save() answers an alert with button 1 only when its message equals this text; it leaves any
// other alert alone.
const QString kConfirm = QStringLiteral("无线网络将重启，并导致设备暂时失去此连接，是否修改？");
// Band strings are "<status> <name> <password>" with the status in lower case, as setBands takes
// them and bands() reports them.
const QString kA = QStringLiteral("on Home pass1234");
const QString kB = QStringLiteral("on Home5 pass5678");
// The router's state when both bands end up with the 2.4 GHz pair, as after a merged save.
const QString kBothHome = QStringLiteral("on Home pass1234 | on Home pass1234");
// The shown string starts with one of these prefixes when KNewDevicelist adds the merge row, with
// merge off or on.
const QString kMergeOff = QStringLiteral("双频(2.4/5G)二合一:off | ");
const QString kMergeOn = QStringLiteral("双频(2.4/5G)二合一:on | ");

// The pairs of one set: "<ON|OFF> <name> <password>" for each band, the 5 GHz one only when given.
QStringList sent(const QString& band24, const QString& band5 = {})
{
    // Splits on single spaces, and value() yields an empty string for a missing part. For example,
    // sent("ON Home pass1234") gives STATUS=ON, SSID=Home, PASSWORD=pass1234, and "ON  pass1234"
    // gives an empty SSID.
    const QStringList a = band24.split(QLatin1Char(' '));
    QStringList out { "STATUS=" + a.value(0), "SSID=" + a.value(1), "PASSWORD=" + a.value(2) };
    if (!band5.isEmpty()) {
        const QStringList b = band5.split(QLatin1Char(' '));
        out << "STATUS_5G=" + b.value(0) << "SSID_5G=" + b.value(1) << "PASSWORD_5G=" + b.value(2);
    }
    return out;
}

// Builds raw replies whose 24GPassword and 5GPassword fields hold Base64, the encoding those
// fields are read in.
QByteArray base64(const char* text)
{
    return QByteArray(text).toBase64();
}

} // namespace

// The Wi-Fi settings form against the emulated router: what it shows for the router's two bands, what
// each save check refuses, and what a save sends.
class TestSettingWiFiViewController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and each data row, so every case starts from a new fixture
    // with registered screens, a signed-in router and isRouterLogin set in the shared AppState.
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        settings::registerScreens();
        m_fixture->signInRouter();
        AppState::shared().routerStatus.isRouterLogin = true;
    }
    // Settling first lets pending replies finish while the screen still exists. m_screen is then
    // released before m_fixture, the reverse of the order they were created in.
    void cleanup()
    {
        m_fixture->settle();
        m_screen.reset();
        m_fixture.reset();
    }

    // Each row seeds the router, opens the screen, applies the actions, then saves. A non-empty
    // message means the save was refused, and those rows expect nothing sent and the loaded bands
    // kept.
    void form_data()
    {
        QTest::addColumn<QString>("band24");
        QTest::addColumn<QString>("band5"); // empty: no 5 GHz radio
        QTest::addColumn<QByteArray>("reply"); // the load's reply in place of the emulator's; empty: its own
        QTest::addColumn<bool>("newDevicelist");
        QTest::addColumn<QStringList>("actions"); // see wifidriver::act
        QTest::addColumn<QStringList>("warnings"); // the actions the "switching off" warning followed
        QTest::addColumn<QString>("shown"); // after the actions
        QTest::addColumn<QString>("message"); // after "保存" (confirmed when asked)
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("after"); // the router's bands
        // An empty list, used where a row has no actions, no warnings or nothing sent.
        const QStringList none;
        // The rows shown when kA and kB load unchanged with no merge row.
        const QString separate = "2.4G Wi-Fi:on Home pass1234 | 5G Wi-Fi:on Home5 pass5678";
        // The HUD message when a save finds nothing changed.
        const QString unchanged = "未修改设置，不能保存";
        const QString tooLong = "名称英文不能超过32位，中文不能超过10位";
        // The router's bands when nothing was sent.
        const QString loaded = kA + " | " + kB;

        // Different names load as two separate bands; saving with no edits is refused with the
        // unchanged message.
        QTest::newRow("different names, saved at once")
            << kA << kB << QByteArray() << false << none << none << separate << unchanged << none << loaded;
        // With equal names and no merge row, the 5 GHz name gets "_5G" appended. That counts as a
        // change, so saving sends both pairs with no message.
        QTest::newRow("equal names: the 5 GHz one shown and sent with _5G")
            << kA << kA << QByteArray() << false << none << none
            << "2.4G Wi-Fi:on Home pass1234 | 5G Wi-Fi:on Home_5G pass1234"
            << "" << sent("ON Home pass1234", "ON Home_5G pass1234") << "on Home pass1234 | on Home_5G pass1234";
        // Without the merge row, typing the 2.4 GHz name into the 5 GHz field is refused and
        // nothing is sent.
        QTest::newRow("equal name typed, without KNewDevicelist")
            << kA << kB << QByteArray() << false << QStringList { "name5=Home" } << none
            << "2.4G Wi-Fi:on Home pass1234 | 5G Wi-Fi:on Home pass5678"
            << "2.4G与5G无线名称不能相同" << none << loaded;
        // With the merge row, equal names pass the name check, but different passwords are
        // refused.
        QTest::newRow("equal names typed with different passwords")
            << kA << kB << QByteArray() << true << QStringList { "name5=Home" } << none
            << kMergeOff + "2.4G Wi-Fi:on Home pass1234 | 5G Wi-Fi:on Home pass5678"
            << "2.4G和5G无线名称相同时,密码必须相同" << none << loaded;
        // Equal names and passwords with merge left off are sent as two separate pairs, both named
        // Home.
        QTest::newRow("equal names and passwords typed: saved separately")
            << kA << kB << QByteArray() << true << QStringList { "name5=Home", "pwd5=pass1234" } << none
            << kMergeOff + "2.4G Wi-Fi:on Home pass1234 | 5G Wi-Fi:on Home pass1234"
            << "" << sent("ON Home pass1234", "ON Home pass1234") << kBothHome;
        // Equal bands with one off at load open with merge off. Turning the 5 GHz band on shows
        // its name with "_5G", and that name is sent.
        QTest::newRow("equal bands, one off at load: opens separate")
            << kA << "off Home pass1234" << QByteArray() << true << QStringList { "5G Wi-Fi" } << none
            << kMergeOff + "2.4G Wi-Fi:on Home pass1234 | 5G Wi-Fi:on Home_5G pass1234"
            << "" << sent("ON Home pass1234", "ON Home_5G pass1234") << "on Home pass1234 | on Home_5G pass1234";
        // Equal bands, both on at load, open merged as a single "Wi-Fi" row, and saving them
        // unchanged is refused.
        QTest::newRow("equal bands open merged, saved at once")
            << kA << kA << QByteArray() << true << none << none << kMergeOn + "Wi-Fi:on Home pass1234" << unchanged
            << none << kBothHome;
        // Turning the merged radio off raises the warning. The typed name Other is not sent; both
        // bands get the loaded Home pair, marked OFF.
        QTest::newRow("merged radio off: the loaded pair on both bands")
            << kA << kA << QByteArray() << true << QStringList { "name=Other", "Wi-Fi" } << QStringList { "Wi-Fi" }
            << kMergeOn + "Wi-Fi:off"
            << "" << sent("OFF Home pass1234", "OFF Home pass1234") << "off Home pass1234 | off Home pass1234";
        // Turning merge on over different names puts the 2.4 GHz pair on both bands.
        QTest::newRow("merge turned on over different names")
            << kA << kB << QByteArray() << true << QStringList { "merge" } << none
            << kMergeOn + "Wi-Fi:on Home pass1234"
            << "" << sent("ON Home pass1234", "ON Home pass1234") << kBothHome;
        // Edits made after merging go to both bands.
        QTest::newRow("merge turned on, then edited")
            << kA << kB << QByteArray() << true << QStringList { "merge", "name=Attic", "pwd=attic2024" } << none
            << kMergeOn + "Wi-Fi:on Attic attic2024"
            << "" << sent("ON Attic attic2024", "ON Attic attic2024") << "on Attic attic2024 | on Attic attic2024";
        // The reply has no HAS5G but names a 5 GHz band, so the 5 GHz rows are shown. Its password
        // "bad", under 8 characters, is not refused, and only the 2.4 GHz pair is sent.
        QTest::newRow("5 GHz name without HAS5G: shown, neither checked nor sent")
            << kA << QString()
            << QByteArray(R"({"retWlanInfo":{"STATUS":"ON","SSID":"Home","24GPassword":")" + base64("pass1234")
                          + R"(","STATUS_5G":"ON","SSID_5G":"Home","5GPassword":")" + base64("bad") + R"("}})")
            << true << QStringList { "name=Other" } << none
            << kMergeOff + "2.4G Wi-Fi:on Other pass1234 | 5G Wi-Fi:on Home_5G bad"
            << "" << sent("ON Other pass1234") << "on Other pass1234";
        // A 5 GHz radio the router does not name has no rows: it is neither checked nor sent, and keeps
        // its settings, unless the merged network takes both bands.
        const QJsonObject unnamedRecord {
            { "STATUS", "ON" }, { "SSID", "Home" },    { "24GPassword", QString(base64("pass1234")) },
            { "HAS5G", "1" },   { "STATUS_5G", "ON" }, { "5GPassword", QString(base64("pass5678")) }
        };
        // HAS5G is set but SSID_5G is absent: the 5 GHz radio exists but has no name.
        const QByteArray unnamed5 = QJsonDocument(QJsonObject { { "retWlanInfo", unnamedRecord } }).toJson();
        // Only the 2.4 GHz rows appear and only its pair is sent; the router keeps kB on 5 GHz.
        QTest::newRow("unnamed 5 GHz radio: the 2.4 GHz band alone")
            << kA << kB << unnamed5 << false << QStringList { "pwd=newpass99" } << none
            << "2.4G Wi-Fi:on Home newpass99"
            << "" << sent("ON Home newpass99") << "on Home newpass99 | " + kB;
        QTest::newRow("unnamed 5 GHz radio, saved at once")
            << kA << kB << unnamed5 << false << none << none << "2.4G Wi-Fi:on Home pass1234" << unchanged << none
            << loaded;
        // Merging takes both bands even though the 5 GHz radio has no name.
        QTest::newRow("unnamed 5 GHz radio, merged: both bands")
            << kA << kB << unnamed5 << true << QStringList { "merge" } << none << kMergeOn + "Wi-Fi:on Home pass1234"
            << "" << sent("ON Home pass1234", "ON Home pass1234") << kBothHome;
        // A 24GPassword that is not Base64 is shown as "-" (empty), and the save is refused for
        // the empty password.
        QTest::newRow("a password that is not Base64 shows empty")
            << kA << QString()
            << QByteArray(R"({"retWlanInfo":{"STATUS":"ON","SSID":"Home","24GPassword":"pass*1234"}})") << false << none
            << none << "2.4G Wi-Fi:on Home -"
            << "密码不能为空" << none << kA;
        // Turning a band off after emptying its name sends the loaded name Home5, not the empty
        // field.
        QTest::newRow("emptied 5 GHz name, then the band off: the loaded one is sent")
            << kA << kB << QByteArray() << false << QStringList { "name5=", "5G Wi-Fi" } << none
            << "2.4G Wi-Fi:on Home pass1234 | 5G Wi-Fi:off"
            << "" << sent("ON Home pass1234", "OFF Home5 pass5678") << "on Home pass1234 | off Home5 pass5678";
        // With the 5 GHz band off, the equal name is sent without the "_5G" suffix.
        QTest::newRow("equal names, 5 GHz off: sent without _5G")
            << kA << kA << QByteArray() << false << QStringList { "5G Wi-Fi" } << none
            << "2.4G Wi-Fi:on Home pass1234 | 5G Wi-Fi:off"
            << "" << sent("ON Home pass1234", "OFF Home pass1234") << "on Home pass1234 | off Home pass1234";
        // Turning off the first band gives no warning; turning off the second, which leaves no
        // band on, does.
        QTest::newRow("both bands off: warned on the second")
            << kA << kB << QByteArray() << false << QStringList { "2.4G Wi-Fi", "5G Wi-Fi" }
            << QStringList { "5G Wi-Fi" } << "2.4G Wi-Fi:off | 5G Wi-Fi:off"
            << "" << sent("OFF Home pass1234", "OFF Home5 pass5678") << "off Home pass1234 | off Home5 pass5678";
        QTest::newRow("without a 5 GHz radio")
            << kA << QString() << QByteArray() << false << QStringList { "pwd=newpass99" } << none
            << "2.4G Wi-Fi:on Home newpass99"
            << "" << sent("ON Home newpass99") << "on Home newpass99";

        // Names count UTF-8 bytes, passwords characters.
        const struct
        {
            // tag names the row, action is one wifidriver::act string, and an empty message means
            // the save succeeds. Worked numbers: 10 Chinese characters are 30 UTF-8 bytes, within
            // 32, while 11 are 33 and are refused like 33 letters.
            const char* tag;
            QString action;
            QString message;
        } limits[] = {
            { "name of 32 letters", "name=" + QString(32, 'n'), "" },
            { "name of 33 letters", "name=" + QString(33, 'n'), tooLong },
            { "name of 10 Chinese characters", "name=一二三四五六七八九十", "" },
            { "name of 11 Chinese characters", "name=一二三四五六七八九十壹", tooLong },
            { "name with a space", "name=my home", "名称包含非法字符" },
            { "empty name", "name=", "名称不能为空" },
            { "password of 7", "pwd=" + QString(7, 'p'), "密码为8-63位字符" },
            { "password of 8", "pwd=" + QString(8, 'p'), "" },
            { "password of 63", "pwd=" + QString(63, 'p'), "" },
            { "password of 64", "pwd=" + QString(64, 'p'), "密码为8-63位字符" },
            { "password with a colon", "pwd=pass:1234", "密码包含非法字符" },
            { "5 GHz name of 33 letters", "name5=" + QString(33, 'n'), tooLong },
            { "empty 5 GHz password", "pwd5=", "密码不得为空" },
            { "5 GHz password of 7", "pwd5=" + QString(7, 'p'), "密码应为8-63位字符" },
            { "5 GHz password of 64", "pwd5=" + QString(64, 'p'), "密码应为8-63位字符" },
        };
        // Builds one form row per limit. band24 becomes the pair a successful 2.4 GHz edit sends,
        // and shown becomes the rows expected after the edit.
        for (const auto& limit : limits) {
            // The text after the first '='. For example, "name=my home" gives "my home" and
            // "name=" gives an empty value.
            const QString value = limit.action.mid(limit.action.indexOf('=') + 1);
            QString band24 = kA;
            QString band5 = kB;
            QString shown = separate;
            if (limit.action.startsWith("name=")) {
                band24 = "ON " + value + " pass1234";
                // An empty name is shown as "-", the same way empty fields are shown everywhere
                // else in these strings.
                shown = "2.4G Wi-Fi:on " + (value.isEmpty() ? "-" : value) + " pass1234 | 5G Wi-Fi:on Home5 pass5678";
            } else if (limit.action.startsWith("pwd=")) {
                band24 = "ON Home " + value;
                shown = "2.4G Wi-Fi:on Home " + value + " | 5G Wi-Fi:on Home5 pass5678";
            } else if (limit.action.startsWith("name5=")) {
                // Every 5 GHz limit is refused, so band24 stays kA and only the shown rows change.
                shown = "2.4G Wi-Fi:on Home pass1234 | 5G Wi-Fi:on " + value + " pass5678";
            } else {
                shown = "2.4G Wi-Fi:on Home pass1234 | 5G Wi-Fi:on Home5 " + (value.isEmpty() ? "-" : value);
            }
            // Successful rows expect both pairs sent, with the 5 GHz pair unchanged as ON Home5
            // pass5678.
            const bool saved = limit.message.isEmpty();
            // Turns the sent form back into the router's form. For example, "ON Home pppppppp"
            // becomes "on Home pppppppp", because mid(2) drops "ON".
            const QString after24 = "on" + band24.mid(2);
            QTest::newRow(limit.tag) << kA << kB << QByteArray() << false << QStringList { limit.action } << none
                                     << shown << limit.message << (saved ? sent(band24, "ON Home5 pass5678") : none)
                                     << (saved ? after24 + " | " + kB : loaded);
        }

        // Switching a band off and on again restores the loaded state, so there is nothing to
        // save.
        QTest::newRow("a band off and on again: nothing to save")
            << kA << kB << QByteArray() << false << QStringList { "2.4G Wi-Fi", "2.4G Wi-Fi" } << none << separate
            << unchanged << none << loaded;
        // A name typed before switching the band off and on again survives and is sent.
        QTest::newRow("an edit kept across off and on")
            << kA << kB << QByteArray() << false << QStringList { "name=Other", "2.4G Wi-Fi", "2.4G Wi-Fi" } << none
            << "2.4G Wi-Fi:on Other pass1234 | 5G Wi-Fi:on Home5 pass5678"
            << "" << sent("ON Other pass1234", "ON Home5 pass5678") << "on Other pass1234 | " + kB;
        // Turning merge off and on again keeps the name typed while the bands were merged.
        QTest::newRow("merge off and on again keeps the merged edit")
            << kA << kA << QByteArray() << true << QStringList { "name=Attic", "merge", "merge" } << none
            << kMergeOn + "Wi-Fi:on Attic pass1234"
            << "" << sent("ON Attic pass1234", "ON Attic pass1234") << "on Attic pass1234 | on Attic pass1234";
    }
    void form()
    {
        QFETCH(QString, band24);
        QFETCH(QString, band5);
        QFETCH(QByteArray, reply);
        QFETCH(bool, newDevicelist);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, warnings);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        QFETCH(QStringList, sent);
        QFETCH(QString, after);
        // The router is seeded before the screen opens, so the screen's load reads these bands.
        setBands(m_fixture->router(), band24, band5);
        EmulatorServer& server = m_fixture->server();
        // A non-empty reply replaces the router's answer to wirelesssetup.asp for the load.
        if (!reply.isEmpty())
            server.setFault("wirelesssetup.asp", { 0, 0, reply, false });
        // Set before the screen opens, because opensWithTheSwitchRowsAlone shows the merge row
        // appearing at open from this default.
        Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, newDevicelist);
        SettingWiFiViewController* screen = open();
        // Clearing faults after the load lets later requests reach the emulator again.
        server.clearFaults();

        QStringList warned;
        // act returns true when the switching-off warning followed the action; those actions are
        // collected and compared with the warnings column.
        for (const QString& action : std::as_const(actions)) {
            if (act(screen, action))
                warned.append(action);
        }
        QCOMPARE(warned, warnings);
        QCOMPARE(shownRows(screen), shown);
        // Only these two rows save a screenshot, one for the separate layout and one for the
        // merged layout.
        if (qstrcmp(QTest::currentDataTag(), "different names, saved at once") == 0)
            m_fixture->saveScreen("SettingWiFiViewController", "separate");
        if (qstrcmp(QTest::currentDataTag(), "equal bands open merged, saved at once") == 0)
            m_fixture->saveScreen("SettingWiFiViewController", "merged");

        save();
        QCOMPARE(ScreenFixture::hudStatus(), message);
        // setPairs gives the pairs the server received in the save request, compared in order with
        // the sent column.
        QCOMPARE(setPairs(server), sent);
        QCOMPARE(bands(m_fixture->router()), after);
    }

    // What the screen shows before the load answers, and its parts.
    void opensWithTheSwitchRowsAlone_data()
    {
        QTest::addColumn<bool>("newDevicelist");
        QTest::addColumn<QString>("shown");
        QTest::newRow("without KNewDevicelist") << false << "2.4G Wi-Fi:off";
        QTest::newRow("with KNewDevicelist") << true << kMergeOff + "2.4G Wi-Fi:off";
    }
    void opensWithTheSwitchRowsAlone()
    {
        QFETCH(bool, newDevicelist);
        QFETCH(QString, shown);
        Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, newDevicelist);
        // The first wirelesssetup.asp request is held until release(), so the screen can be
        // checked while its load is pending.
        HeldReply held;
        const EmulatorServer::Handler real = m_fixture->router().handler();
        m_fixture->server().setHandler("wirelesssetup.asp", held.firstOf(real, real));
        // The screen is made here instead of through open(), which settles, so the checks below
        // see it before the held reply arrives.
        m_screen = std::make_shared<SettingWiFiViewController>();
        m_fixture->show(m_screen);
        QCOMPARE(shownRows(m_screen.get()), shown);
        QCOMPARE(ScreenFixture::hudStatus(), QString("加载中"));
        QCOMPARE(m_screen->title(), QString("Wi-Fi设置"));
        auto* save = m_fixture->nav()->navigationBar()->findChild<Button*>(QStringLiteral("navRightButton"));
        QVERIFY(save);
        QCOMPARE(save->text(), QString("保存"));
        // Releasing the reply and settling delivers the load, which clears the "加载中" HUD status.
        held.release();
        m_fixture->settle();
        QCOMPARE(ScreenFixture::hudStatus(), QString());
        if (newDevicelist) {
            SettingWiFiCell* merge = cellAt(m_screen.get(), 0, 0);
            QVERIFY(merge->hintLabel()->isVisible());
            QCOMPARE(merge->hintLabel()->text(),
                     QString("开启双频合一功能，2.4G和5G将使用相同的配置，终端将自动适配更优的信号。"));
            // With its hint label showing, the merge row in section 0, row 0 is 81 high.
            QCOMPARE(m_screen->tableView()->rectForRowAtIndexPath({ 0, 0 }).height(), 81);
        }
    }

    // The eye's choice outlives the rebuild a switch change makes.
    void theEyeSurvivesSwitchChanges()
    {
        setBands(m_fixture->router(), kA, kB);
        SettingWiFiViewController* screen = open();
        // Passing true picks the 2.4 GHz band's row, as is2G does in fieldsMakeRoomForTheKeyboard.
        SettingWiFiCell* password = rowCell(screen, WiFiSettingModel::PasswordRow, true);
        QVERIFY(password->textfield()->isSecureTextEntry());
        QTest::mouseClick(password->showPwdBtn(), Qt::LeftButton);
        QVERIFY(!password->textfield()->isSecureTextEntry());

        // Switching the 5 GHz band off and on again rebuilds the rows, so the cell is fetched
        // again afterwards.
        act(screen, "5G Wi-Fi");
        act(screen, "5G Wi-Fi");
        password = rowCell(screen, WiFiSettingModel::PasswordRow, true);
        QVERIFY(!password->textfield()->isSecureTextEntry());
        QCOMPARE(password->showPwdBtn()->imageName(), QString("Login_eye_open"));
        // Only the 2.4 GHz password was revealed; the 5 GHz field is still secure.
        QVERIFY(rowCell(screen, WiFiSettingModel::PasswordRow, false)->textfield()->isSecureTextEntry());
    }

    // A field beginning to edit makes room for the keyboard and lifts itself by its place in the form.
    void fieldsMakeRoomForTheKeyboard_data()
    {
        QTest::addColumn<bool>("newDevicelist");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("offset"); // -1: not moved
        // The expected offsets scale with the screen height. -1 means the table is not scrolled,
        // which is compared as an offset of 0.
        const int h = Window::screenSize().height();
        QTest::newRow("2.4 GHz name, under the merge row") << true << "name" << 60;
        QTest::newRow("2.4 GHz password, under the merge row") << true << "pwd" << h / 20;
        QTest::newRow("5 GHz name, under the merge row") << true << "name5" << h / 5;
        QTest::newRow("5 GHz password, under the merge row") << true << "pwd5" << h / 3;
        QTest::newRow("2.4 GHz name, first section") << false << "name" << -1;
        // Without the merge row, the 5 GHz name, which sits in the second section, lifts by 60.
        QTest::newRow("5 GHz name, second section") << false << "name5" << 60;
    }
    void fieldsMakeRoomForTheKeyboard()
    {
        QFETCH(bool, newDevicelist);
        QFETCH(QString, field);
        QFETCH(int, offset);
        setBands(m_fixture->router(), kA, kB);
        Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, newDevicelist);
        SettingWiFiViewController* screen = open();
        const QSize size = Window::screenSize();
        TableView* table = screen->tableView();
        // Before any keyboard has reported its height, the screen assumes half the screen height.
        QCOMPARE(screen->keyboardHeight(), size.height() / 2);

        const bool is2G = !field.endsWith('5');
        SettingWiFiCell* cell = rowCell(
            screen, field.startsWith("name") ? WiFiSettingModel::NameRow : WiFiSettingModel::PasswordRow, is2G);
        QTest::mouseClick(cell->textfield(), Qt::LeftButton);
        QVERIFY(cell->textfield()->isFirstResponder());
        // No keyboard had told its height yet: half the screen was assumed.
        QCOMPARE(table->size(), QSize(size.width(), size.height() - size.height() / 2));
        // Once a keyboard appears, the screen stores Keyboard::Height.
        QCOMPARE(screen->keyboardHeight(), Keyboard::Height);
        QCOMPARE(table->contentOffset().y(), offset < 0 ? 0 : offset);

        // The keyboard going away gives the table the whole screen; a tap elsewhere ends editing.
        cell->textfield()->resignFirstResponder();
        QCOMPARE(table->size(), size);
        QTest::mouseClick(cell->textfield(), Qt::LeftButton);
        // Editing a second time uses the stored Keyboard::Height instead of the half-screen guess.
        QCOMPARE(table->size(), QSize(size.width(), size.height() - Keyboard::Height));
        // Tapping the first cell's title ends editing, and afterwards the table is left 60 short
        // of the screen height.
        QTest::mouseClick(cellAt(screen, 0, 0)->titleLabel(), Qt::LeftButton);
        QVERIFY(!cell->textfield()->isFirstResponder());
        QCOMPARE(table->size(), QSize(size.width(), size.height() - 60));
    }

private:
    // Replaces any earlier screen, shows it and settles so the load has finished. The pointer is
    // valid until m_screen is reset or reassigned.
    SettingWiFiViewController* open()
    {
        m_screen = std::make_shared<SettingWiFiViewController>();
        m_fixture->show(m_screen);
        m_fixture->settle();
        return m_screen.get();
    }
    // "保存", confirmed when the screen asks.
    void save()
    {
        // On failure, QVERIFY returns from save() only; the calling test has already been marked
        // failed.
        QVERIFY(m_fixture->tapNavRightButton());
        AlertView* alert = ScreenFixture::topAlert();
        // Only the confirmation alert is answered. Refusals appear as HUD messages, which form()
        // then compares.
        if (alert && alert->message() == kConfirm)
            QVERIFY(ScreenFixture::answerAlert(1));
        m_fixture->settle();
    }

    // Created in init and released in cleanup, so no state is shared between data rows.
    std::unique_ptr<ScreenFixture> m_fixture;
    // Shared with the fixture's show(), which displays it; the class holds it so the screen lives
    // until cleanup.
    std::shared_ptr<SettingWiFiViewController> m_screen;
};

// QTEST_MAIN generates main() for this class, and the .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestSettingWiFiViewController)
#include "tst_setting_wifi_view_controller.moc"
