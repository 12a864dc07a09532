/*
 * Tests the wireless-extension screen and its scan list against an emulated router served through
 * ScreenFixture. init makes a fresh fixture, signs in, seeds three 2.4 GHz networks and one 5 GHz
 * network, and turns the repeater off. Each test then opens the screen and drives it through
 * switch flips, list picks and typed text. It checks the save button, the HUD text, the alerts,
 * the "action=set" queries the server recorded and the emulated router's state. Time moves only
 * through the fixture's advance and settle. Faults and HeldReply replace or delay the router's
 * replies to reach error paths and late arrivals.
 */
#include "BarContrast.h"
#include "HeldReply.h"
#include "ScreenFixture.h"
#include "Swipe.h"
#include "app/BaseNavigationController.h"
#include "app/widgets/ViewAccessories.h"
#include "emulator/EmulatedRouter.h"
#include "platform/Defaults.h"
#include "platform/Scheduler.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AttachedProgressHUD.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PullToRefresh.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Window.h"
#include "service/DefaultsKeys.h"
#include "service/records/AppState.h"
#include "service/records/ModelMapper.h"
#include "settings/SeniorSettingViewController.h"
#include "settings/SettingWiFiCell.h"
#include "settings/SettingsScreens.h"
#include "settings/WirelessExtensionViewController.h"
#include "settings/WirelessSearchViewController.h"
#include "settings/WirelessTableViewCell.h"

#include <QLabel>
#include <QtTest>

namespace {

// This page takes both the screen's settings reads and the "action=set" writes: settingsLoadErrors
// faults this page and expects the load to fail, and sets() filters it by action.
const QString kSetPage = QStringLiteral("wandhcpsetup.asp");
const QString kScanPage = QStringLiteral("wirelessapget.asp");

using Scanned = EmulatedRouterState::ScannedNetwork;

// The last MAC byte is the SSID's length in two digits: "Cafe" gives 04 and "Lib" gives 03. The
// expected queries in passwordChecks rely on this. Safe modes "NONE" and "OPEN" get encryption
// "NONE"; every other safe mode gets "AES".
Scanned network(const QString& ssid, const QString& safeMode, int intensity = 70)
{
    Scanned n;
    n.ssid = ssid;
    n.mac = QStringLiteral("aa:bb:cc:00:00:%1").arg(ssid.size(), 2, 10, QLatin1Char('0'));
    n.intensity = intensity;
    n.channel = 6;
    n.safeMode = safeMode;
    n.encryptionType = safeMode == QLatin1String("NONE") || safeMode == QLatin1String("OPEN") ? "NONE" : "AES";
    return n;
}

// The "action=set" queries the router received, as sent once any envelope is opened, without the action.
QStringList sets(const EmulatorServer& server)
{
    QStringList out;
    // Only the set requests count, and the "action=" pair is removed while the other pairs keep
    // their order. Expected strings therefore start at STATUS.
    for (const EmulatorServer::Request& request : server.requestsFor(kSetPage)) {
        if (request.value(QStringLiteral("action")) != QLatin1String("set"))
            continue;
        QStringList pairs = QString::fromUtf8(request.plainQuery).split(QLatin1Char('&'));
        pairs.removeIf([](const QString& pair) { return pair.startsWith(QLatin1String("action=")); });
        out.append(pairs.join(QLatin1Char('&')));
    }
    return out;
}

// This counts every scan request, including the one made when the screen opens. pull uses the
// count to tell whether a pull asked for a new scan.
int scans(const EmulatorServer& server)
{
    return int(server.requestsFor(kScanPage).size());
}

// rightBtn may be null, so a missing button counts as hidden.
bool shown(Button* button)
{
    return button && button->isVisible();
}

// The scheduler moves on by the tab-select time first, so the new title colour is applied. The
// selected tab is the one with an orange title, and its tag is returned (8001 or 8002 below); the
// result is 0 when no tab is orange.
qint64 selectedTab(const QList<Button*>& tabs)
{
    Scheduler::shared().advance(ViewAccessories::TabSelectMs);
    for (Button* tab : tabs) {
        if (tab->titleColor() == BaseViewController::themeOrange())
            return ViewTag::tag(tab);
    }
    return 0;
}

} // namespace

class TestWirelessExtension : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenFixture> m_fx;
    // The screen is held here until cleanup, so it outlives each test step that the fixture runs
    // on it.
    std::shared_ptr<WirelessExtensionViewController> m_screen;

    WirelessExtensionViewController* open()
    {
        m_screen = std::make_shared<WirelessExtensionViewController>();
        // settle lets the settings read and the first scan finish before the test looks at the
        // table.
        m_fx->show(m_screen);
        m_fx->settle();
        return m_screen.get();
    }

    SettingWiFiCell* cell(int section, int row)
    {
        // Section 1 exists only while the switch is on. Row 0 holds the network name and row 1 the
        // password.
        return qobject_cast<SettingWiFiCell*>(m_screen->tableView()->cellForRowAtIndexPath({ section, row }));
    }

    void setRepeater(bool on, const QString& ssid, const QString& password, const QString& safeMode = "WPA2PSK")
    {
        // The emulated router's repeater state is written directly, so open() loads it as if the
        // router reported it. The MAC here is not one of the scanned networks' MACs.
        m_fx->router().update([&](EmulatedRouterState& s) {
            s.repeater.enabled = on;
            s.repeater.ssid = ssid;
            s.repeater.password = password;
            s.repeater.channel = 6;
            s.repeater.safeMode = safeMode;
            s.repeater.encryptionType = "AES";
            s.repeater.mac = "AA:BB:CC:00:00:07";
        });
    }

    // Opens the scan list from the name row, as a tap on the row does.
    WirelessSearchViewController* openList()
    {
        // The delegate is called directly. Advancing by the slide duration finishes the push, and
        // the cast gives null when the list was not pushed, as scanWithoutSignIn expects.
        m_screen->didSelectRowAtIndexPath(m_screen->tableView(), { 1, 0 });
        m_fx->settle();
        m_fx->advance(SlideTransition::DurationMs);
        return dynamic_cast<WirelessSearchViewController*>(m_fx->top());
    }

    // Picks row of the 2.4 GHz list (-1: "取消").
    void pick(int row)
    {
        WirelessSearchViewController* list = openList();
        QVERIFY(list);
        // A negative row leaves through back(nullptr). Either way, the repeater screen must be on
        // top again once the slide ends.
        if (row < 0)
            list->back(nullptr);
        else
            list->didSelectRowAtIndexPath(list->tableView24(), { 0, row });
        m_fx->settle();
        m_fx->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fx->top(), m_screen.get());
    }

    void flip()
    {
        QVERIFY(m_screen->extensionSwitch());
        // The click goes through the real switch widget, so the screen reacts the same way it does
        // to a user's tap.
        QTest::mouseClick(m_screen->extensionSwitch(), Qt::LeftButton);
        m_fx->settle();
    }

    // Types into the password field as the user does; the row takes the text from the field. An open
    // network's field takes nothing.
    void typePassword(const QString& text)
    {
        SettingWiFiCell* c = cell(1, 1);
        QVERIFY(c);
        TextField* field = c->textfield();
        // A disabled field is the open-network case, and the caller must then pass empty text.
        if (!field->isEnabled()) {
            QVERIFY(text.isEmpty());
            return;
        }
        QTest::mouseClick(field, Qt::LeftButton);
        // The current text is selected so that the commit below replaces it. An input-method
        // commit also carries Chinese text, as typing would.
        field->selectAll();
        if (!text.isEmpty()) {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QCoreApplication::sendEvent(field, &commit);
        }
        QCOMPARE(field->text(), text);
    }

    // Fails the test when the bar has no right button to tap.
    void save() { QVERIFY(m_fx->tapNavRightButton()); }

private slots:
    void init()
    {
        m_fx = std::make_unique<ScreenFixture>();
        // Registering the screens lets SeniorSettingViewController::openFunction find this screen
        // by its title.
        settings::registerScreens();
        m_fx->signInRouter();
        // outcomes checks that a successful save clears this flag and that a failed save leaves it
        // set.
        AppState::shared().routerStatus.isRouterLogin = true;
        m_fx->router().update([](EmulatedRouterState& s) {
            // The list order is the row order in the 2.4 GHz list: row 0 is "Cafe" (secured), row
            // 1 is "Open" (NONE, 30%) and row 2 is "Lib" (OPEN, 90%).
            s.scan24 = { network("Cafe", "WPA2PSK", 70), network("Open", "NONE", 30), network("Lib", "OPEN", 90) };
            s.scan5 = { network("Fast5", "WPA2PSK", 45) };
        });
        setRepeater(false, "", "");
    }
    void cleanup()
    {
        // The fixture settles first, so pending replies reach a screen that is still alive. The
        // screen is released before its fixture.
        m_fx->settle();
        m_screen.reset();
        m_fx.reset();
    }

    void signalIcon_data()
    {
        QTest::addColumn<QJsonValue>("intensity"); // undefined: missing
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("secured");
        // The bands are 20 points wide: 19% is zero bars, 20% and 39% are one, and 80% up to 100%
        // is four. 101% gives no icon, while empty, negative and missing values give zero bars.
        const QList<std::tuple<QJsonValue, QString>> cases {
            { "19%", "zero" },
            { "20%", "one" },
            { "39%", "one" },
            { "40%", "two" },
            { "59%", "two" },
            { "60%", "three" },
            { "79%", "three" },
            { "80%", "four" },
            { "100%", "four" },
            { "101%", "" },
            { "", "zero" },
            { "-5%", "zero" },
            { QJsonValue(QJsonValue::Undefined), "zero" },
        };
        for (const auto& [value, level] : cases) {
            const QString name = value.isUndefined() ? QStringLiteral("missing") : value.toString();
            QTest::newRow(qPrintable(name)) << value << (level.isEmpty() ? QString() : "wifi_" + level)
                                            << (level.isEmpty() ? QString() : "wifi_locked_" + level);
        }
    }
    void signalIcon()
    {
        QFETCH(QJsonValue, intensity);
        QFETCH(QString, open);
        QFETCH(QString, secured);
        // Every intensity is checked under all three safe modes, and the icon is compared with the
        // open or the secured column.
        for (const QString& mode : { QStringLiteral("NONE"), QStringLiteral("WPA2PSK"), QStringLiteral("OPEN") }) {
            QJsonObject object { { "SAFEMODE", mode } };
            if (!intensity.isUndefined())
                object.insert("INTENSITY", intensity);
            const auto wifi = ModelMapper::objectWithClass<WifiInfoModel>(object);
            // Only "NONE" draws the open icon.
            const QString icon = WirelessTableViewCell::getWifiImage(wifi);
            QCOMPARE(icon, mode == "NONE" ? open : secured);
            WirelessTableViewCell cell; // makes its pictures available
            QVERIFY(icon.isEmpty() || Image::exists(icon));
        }
    }

    void settingsLoad_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void settingsLoad()
    {
        QFETCH(bool, on);
        // These texts hold "&", "=", a space and a Chinese character, so loading must return them
        // unchanged.
        setRepeater(on, "A&B 家=1", "p&ss=word");
        open();
        QCOMPARE(m_screen->isNetWorkControl(), on);
        QCOMPARE(m_screen->initWifiExtendOff(), on);
        QCOMPARE(m_screen->extensionSwitch()->isOn(), on);
        QCOMPARE(m_screen->tableView()->numberOfSections(), on ? 2 : 1);
        // The save button stays hidden until the user changes something.
        QVERIFY(!shown(m_screen->rightBtn()));
        QCOMPARE(ScreenFixture::hudStatus(), QString("数据获取成功"));
        // The list holds two lists: the three 2.4 GHz networks and the one 5 GHz network from
        // init.
        QCOMPARE(m_screen->wifiInfoList().size(), 2);
        QCOMPARE(m_screen->wifiInfoList().at(0).size(), 3);
        QCOMPARE(m_screen->wifiInfoList().at(1).size(), 1);
        QVERIFY(Image::exists("wifi_search"));
        if (on) {
            QCOMPARE(m_screen->wifiExtendName(), QString("A&B 家=1"));
            QCOMPARE(cell(1, 0)->textfield()->text(), QString("A&B 家=1"));
            QCOMPARE(cell(1, 1)->textfield()->text(), QString("p&ss=word"));
            // The name comes from the scan list only.
            QVERIFY(!cell(1, 0)->textfield()->isEnabled());
            QVERIFY(cell(1, 1)->textfield()->isEnabled());
            m_fx->saveScreen("WirelessExtensionViewController", "on");
        }
    }

    void settingsLoadErrors_data()
    {
        QTest::addColumn<bool>("dropConnection");
        QTest::addColumn<QString>("hud");
        // "no wrapper" answers with JSON that lacks the expected object, while "no answer" drops
        // the connection. The two cases give different HUD texts.
        QTest::newRow("no wrapper") << false << "路由器无响应";
        QTest::newRow("no answer") << true << "网络异常";
    }
    void settingsLoadErrors()
    {
        QFETCH(bool, dropConnection);
        QFETCH(QString, hud);
        setRepeater(true, "Cafe", "cafepass1");
        if (dropConnection)
            m_fx->server().setFault(kSetPage, { 0, 0, std::nullopt, true });
        else
            m_fx->server().setFault(kSetPage, { 0, 0, QByteArray(R"({"other":{}})"), false });
        // The scan is held back, so the settings' error is on show first.
        HeldReply held;
        m_fx->server().setHandler(kScanPage, held.firstOf(m_fx->router().handler(), m_fx->router().handler()));
        m_screen = std::make_shared<WirelessExtensionViewController>();
        m_fx->show(m_screen);
        // The reply comes through the server, so this waits for it in real time, for up to five
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(ScreenFixture::hudStatus(), hud, 5000);
        held.release();
        m_fx->settle();
        // Although the router's repeater is on, the failed load leaves the screen as if it were
        // off: one section and no picked network.
        QVERIFY(!m_screen->isNetWorkControl());
        QVERIFY(!m_screen->wifiInfo());
        QCOMPARE(m_screen->tableView()->numberOfSections(), 1);
    }

    // The save button over switch changes and picks.
    void saveButton_data()
    {
        QTest::addColumn<bool>("onAtLoad");
        QTest::addColumn<QString>("steps"); // f: flip the switch, p<row>: pick, c: cancel the list
        QTest::addColumn<QList<bool>>("shownAfter");
        // Each shownAfter entry is the button's state after the matching step. For example, in
        // "on: pick same, off, on", picking the loaded network shows the button, turning off keeps
        // it, and turning back on hides it; after picking a different network, it stays shown.
        QTest::newRow("off: on, off") << false << "f f" << QList<bool> { true, false };
        QTest::newRow("off: on, pick") << false << "f p0" << QList<bool> { true, true };
        QTest::newRow("on: off, on") << true << "f f" << QList<bool> { true, false };
        QTest::newRow("on: pick same") << true << "p0" << QList<bool> { true };
        QTest::newRow("on: pick other, off, on") << true << "p1 f f" << QList<bool> { true, true, true };
        QTest::newRow("on: pick same, off, on") << true << "p0 f f" << QList<bool> { true, true, false };
    }
    void saveButton()
    {
        QFETCH(bool, onAtLoad);
        QFETCH(QString, steps);
        QFETCH(QList<bool>, shownAfter);
        setRepeater(onAtLoad, "Cafe", "cafepass1");
        open();
        QVERIFY(!shown(m_screen->rightBtn()));
        const QStringList list = steps.split(' ');
        for (int i = 0; i < list.size(); ++i) {
            const QString step = list.at(i);
            if (step == "f")
                flip();
            else if (step == "c")
                pick(-1);
            else
                pick(step.mid(1).toInt());
            // The button is checked after every step, not only at the end.
            QCOMPARE(shown(m_screen->rightBtn()), shownAfter.at(i));
        }
    }

    // The back arrow and "保存" show on the bar whichever screen opens the repeater: the advanced
    // settings list leaves a white bar, the home screen an orange one.
    void barButtonsVisible_data()
    {
        QTest::addColumn<bool>("fromAdvancedSettings");
        QTest::newRow("from 高级设置") << true;
        QTest::newRow("from home") << false;
    }
    void barButtonsVisible()
    {
        QFETCH(bool, fromAdvancedSettings);
        if (fromAdvancedSettings) {
            // The screen is reached the way a user does it, through openFunction on the advanced
            // settings list, and then taken from the top of the navigation stack.
            auto list = std::make_shared<SeniorSettingViewController>();
            m_fx->show(list);
            QCOMPARE(m_fx->nav()->navigationBar()->backgroundImage(), QString("nav_bar_white"));
            list->openFunction(QStringLiteral("无线扩展"));
            m_fx->advance(SlideTransition::DurationMs);
            m_screen = std::dynamic_pointer_cast<WirelessExtensionViewController>(m_fx->nav()->topViewController());
            QVERIFY(m_screen);
            m_fx->settle();
        } else {
            // The home path makes the bar orange before the screen opens, so both bar colours are
            // covered.
            m_fx->home()->navBarByOranegColor();
            open();
        }
        flip();
        NavigationBar* bar = m_fx->nav()->navigationBar();
        auto* back = shownBarButton<Button>(bar, "navLeftButton");
        QVERIFY(back && back->isVisible());
        QVERIFY(shown(m_screen->rightBtn()));
        // Counting visible pixels checks that the buttons and title are drawn against the bar, not
        // merely flagged as visible.
        QVERIFY(visiblePixels(back) > 20);
        QVERIFY(visiblePixels(m_screen->rightBtn()) > 20);
        QVERIFY(visiblePixels(bar->titleLabel()) > 20);
        m_fx->saveScreen("WirelessExtensionViewController",
                         fromAdvancedSettings ? "from-advanced-settings" : "from-home");
    }

    // Open networks need no password; secured ones need 8 to 63 characters.
    void passwordChecks_data()
    {
        QTest::addColumn<int>("row"); // of the 2.4 GHz list
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error"); // "" = sent
        QTest::addColumn<QString>("sent");
        // The MAC ends in 04 because "Cafe" has four characters, and the colons are
        // percent-encoded in the query.
        const QString cafe = "SSID=Cafe&CHANNEL=6&SafeMode=WPA2PSK&EncryptionType=AES&MAC=aa%3Abb%3Acc%3A00%3A00%3A04";
        // Open networks still send an empty WPA_Password pair. The pair order is STATUS,
        // WPA_Password, SSID, CHANNEL, SafeMode, EncryptionType, MAC.
        QTest::newRow("NONE") << 1 << ""
                              << ""
                              << "STATUS=ON&WPA_Password=&SSID=Open&CHANNEL=6&SafeMode=NONE"
                                 "&EncryptionType=NONE&MAC=aa%3Abb%3Acc%3A00%3A00%3A04";
        QTest::newRow("OPEN") << 2 << ""
                              << ""
                              << "STATUS=ON&WPA_Password=&SSID=Lib&CHANNEL=6&SafeMode=OPEN"
                                 "&EncryptionType=NONE&MAC=aa%3Abb%3Acc%3A00%3A00%3A03";
        QTest::newRow("empty") << 0 << ""
                               << "请输入密码"
                               << "";
        QTest::newRow("7") << 0 << "1234567"
                           << "WiFi 密码应为8-63位字符"
                           << "";
        // 7 and 64 characters are refused, while 8 and 63 are accepted, which sets the 8 to 63
        // range.
        QTest::newRow("64") << 0 << QString(64, 'x') << "WiFi 密码应为8-63位字符"
                            << "";
        QTest::newRow("8") << 0 << "12345678"
                           << ""
                           << "STATUS=ON&WPA_Password=12345678&" + cafe;
        QTest::newRow("63") << 0 << QString(63, 'y') << ""
                            << "STATUS=ON&WPA_Password=" + QString(63, 'y') + "&" + cafe;
    }
    void passwordChecks()
    {
        QFETCH(int, row);
        QFETCH(QString, password);
        QFETCH(QString, error);
        QFETCH(QString, sent);
        open();
        flip();
        pick(row);
        // Only row 0 ("Cafe") is secured. Rows 1 and 2 are the NONE and OPEN networks.
        const bool openNetwork = row != 0;
        QCOMPARE(m_screen->isNotHaveWifiPWD(), openNetwork);
        QCOMPARE(cell(1, 1)->textfield()->placeholderText(), openNetwork ? QString("无密码") : QString("请输入密码"));
        QCOMPARE(cell(1, 1)->textfield()->isEnabled(), !openNetwork);
        typePassword(password);
        save();
        if (!error.isEmpty()) {
            QCOMPARE(ScreenFixture::hudStatus(), error);
            // A refused password shows its HUD without any confirmation and sends nothing to the
            // router.
            QVERIFY(!ScreenFixture::topAlert());
            QVERIFY(sets(m_fx->server()).isEmpty());
            return;
        }
        QVERIFY(ScreenFixture::topAlert());
        QCOMPARE(ScreenFixture::topAlert()->message(), WirelessExtensionViewController::ConfirmMessage);
        // Button 1 confirms the save and button 0 cancels, as cancelledConfirmation shows.
        QVERIFY(ScreenFixture::answerAlert(1));
        m_fx->settle();
        QCOMPARE(sets(m_fx->server()), QStringList { sent });
        QVERIFY(m_fx->router().state().repeater.enabled);
    }

    // Names and passwords with "&", "=", spaces and Chinese characters reach the router as typed.
    void sendsTextsAsTyped_data()
    {
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("plain") << false;
        QTest::newRow("encrypted") << true;
    }
    void sendsTextsAsTyped()
    {
        QFETCH(bool, encrypted);
        // This flag decides whether requests are sent encrypted. The router state checked below is
        // the same either way.
        AppState::shared().routerStatus.isSuportEncrypt = encrypted;
        m_fx->router().update([](EmulatedRouterState& s) { s.scan24 = { network("A&B 家=1", "WPA2PSK") }; });
        open();
        flip();
        pick(0);
        typePassword("p&ss=word");
        save();
        QVERIFY(ScreenFixture::answerAlert(1));
        m_fx->settle();
        const EmulatedRouterState::Repeater r = m_fx->router().state().repeater;
        QVERIFY(r.enabled);
        QCOMPARE(r.ssid, QString("A&B 家=1"));
        QCOMPARE(r.password, QString("p&ss=word"));
        QCOMPARE(ScreenFixture::hudStatus(), QString("设置成功"));
    }

    void turningOff_data()
    {
        QTest::addColumn<bool>("cancelList");
        QTest::newRow("switched off") << false;
        QTest::newRow("after a cancelled list") << true;
    }
    void turningOff()
    {
        QFETCH(bool, cancelList);
        setRepeater(true, "Cafe", "cafepass1");
        open();
        if (cancelList) {
            // Cancelling the list clears the loaded network and its name row, even though the
            // repeater was on.
            pick(-1);
            QVERIFY(!m_screen->wifiInfo());
            QCOMPARE(cell(1, 0)->textfield()->text(), QString());
        }
        flip();
        QVERIFY(shown(m_screen->rightBtn()));
        save();
        QVERIFY(ScreenFixture::answerAlert(1));
        m_fx->settle();
        // Turning the repeater off sends STATUS=OFF alone, with no network pairs.
        QCOMPARE(sets(m_fx->server()), QStringList { "STATUS=OFF" });
        QVERIFY(!m_fx->router().state().repeater.enabled);
    }

    void onWithoutNetwork()
    {
        open();
        flip();
        save();
        // Saving with the switch on but no network picked is refused before any confirmation.
        QCOMPARE(ScreenFixture::hudStatus(), QString("请选择扩展网络"));
        QVERIFY(!ScreenFixture::topAlert());
        QVERIFY(sets(m_fx->server()).isEmpty());
    }

    // "取消" on the confirmation sends nothing.
    void cancelledConfirmation()
    {
        setRepeater(true, "Cafe", "cafepass1");
        open();
        flip();
        save();
        QVERIFY(ScreenFixture::answerAlert(0));
        m_fx->settle();
        QVERIFY(sets(m_fx->server()).isEmpty());
    }

    void outcomes_data()
    {
        QTest::addColumn<QString>("router"); // saves, refuses, no wrapper, no answer
        QTest::addColumn<QString>("hud");
        QTest::newRow("saves") << "saves"
                               << "设置成功";
        QTest::newRow("refuses") << "refuses"
                                 << "设置失败";
        QTest::newRow("no wrapper") << "no wrapper"
                                    << "路由器无响应";
        QTest::newRow("no answer") << "no answer"
                                   << "网络异常";
    }
    void outcomes()
    {
        QFETCH(QString, router);
        QFETCH(QString, hud);
        setRepeater(true, "Cafe", "cafepass1");
        open();
        flip();
        save();
        // The faults are set after loading and before confirming, so only the save request meets
        // them.
        if (router == "refuses")
            m_fx->server().setFault(
                kSetPage, { 0, 0, QByteArray(R"({"retWanDhcpresult":{"ALREADYLOGIN":1,"WanDhcpresult":0}})"), false });
        if (router == "no wrapper")
            m_fx->server().setFault(kSetPage, { 0, 0, QByteArray(R"({"x":1})"), false });
        if (router == "no answer")
            m_fx->server().setFault(kSetPage, { 0, 0, std::nullopt, true });
        QVERIFY(ScreenFixture::answerAlert(1));
        // The saving HUD appears as soon as the confirmation is answered, before any reply
        // arrives.
        QCOMPARE(ScreenFixture::hudStatus(), QString("保存中..."));
        m_fx->settle();
        QCOMPARE(ScreenFixture::hudStatus(), hud);
        RouterStatusModel& status = AppState::shared().routerStatus;
        const QStringList stays { "HomeStandIn", "WirelessExtensionViewController" };
        QWidget* host = m_fx->nav()->view();
        // After a failure, no restart overlay is shown. Even 61 s later, the stack is unchanged
        // and the login flag stays set.
        if (router != "saves") {
            QVERIFY(!AttachedProgressHUD::HUDForView(host));
            m_fx->advance(61000);
            QCOMPARE(m_fx->stack(), stays);
            QVERIFY(status.isRouterLogin);
            return;
        }
        AttachedProgressHUD* overlay = AttachedProgressHUD::HUDForView(host);
        QVERIFY(overlay);
        QCOMPARE(overlay->detailsLabelText(), QString("WiFi重启中过程约一分钟\n请耐心等候"));
        // After a success, the overlay lasts 60000 ms: at 59999 ms no login status request has
        // been made yet. One more millisecond ends the wait, and 1000 + FadeMs lets the overlay
        // fade out. Then exactly one login status request has been made, the stack is back to
        // home, home has refreshed once, and the login flag is cleared.
        m_fx->advance(59999);
        QCOMPARE(m_fx->server().requestsFor("loginstatus.asp").size(), 0);
        QVERIFY(AttachedProgressHUD::HUDForView(host));
        m_fx->advance(1);
        m_fx->advance(1000 + AttachedProgressHUD::FadeMs);
        m_fx->settle();
        QVERIFY(!AttachedProgressHUD::HUDForView(host) || !AttachedProgressHUD::HUDForView(host)->isVisible());
        QCOMPARE(m_fx->server().requestsFor("loginstatus.asp").size(), 1);
        QCOMPARE(m_fx->stack(), QStringList { "HomeStandIn" });
        QCOMPARE(m_fx->home()->refreshes, 1);
        QVERIFY(!status.isRouterLogin);
    }

    // The scan list: names decoded once across round trips, tabs and pages, pulls.
    void scanListRoundTrip()
    {
        open();
        WirelessSearchViewController* list = openList();
        QVERIFY(list);
        QCOMPARE(list->link24Array().at(0).SSID.text(), QString("Cafe"));
        QCOMPARE(list->link5Array().at(0).SSID.text(), QString("Fast5"));
        list->back(nullptr);
        m_fx->settle();
        m_fx->advance(SlideTransition::DurationMs);
        // Back and in again: "Cafe" is not decoded a second time (it would not survive that).
        list = openList();
        QVERIFY(list);
        QCOMPARE(list->link24Array().at(0).SSID.text(), QString("Cafe"));
        QCOMPARE(list->tableView24()->numberOfRowsInSection(0), 3);
        auto* row = qobject_cast<WirelessTableViewCell*>(list->tableView24()->cellForRowAtIndexPath({ 0, 1 }));
        QVERIFY(row);
        QCOMPARE(row->nameLabel()->text(), QString("Open"));
        // "Open" is at 30%, which falls in the 20–39% band and so gives "wifi_one".
        QCOMPARE(row->signalImage()->imageName(), QString("wifi_one"));
        QVERIFY(!row->selectedImage()->isVisible());
        m_fx->saveScreen("WirelessSearchViewController", "24G");
        // Picking from the 5 GHz table also returns to the repeater screen, where the name row
        // shows "Fast5".
        list->didSelectRowAtIndexPath(list->tableView5(), { 0, 0 });
        m_fx->settle();
        m_fx->advance(SlideTransition::DurationMs);
        QVERIFY(m_screen->wifiInfo());
        QCOMPARE(m_screen->wifiInfo()->SSID.text(), QString("Fast5"));
        QCOMPARE(m_screen->funcList1().at(1).at(0)->content, QString("Fast5"));
    }

    // A neighbour's network name is shown as sent: "Cafe<b>" does not draw as "Cafe".
    void namesShowAsPlainText()
    {
        m_fx->router().update([](EmulatedRouterState& s) {
            s.scan24 = { network("Cafe", "WPA2PSK"), network("Cafe<b>", "WPA2PSK"), network("<i>Lib</i>", "OPEN") };
        });
        open();
        WirelessSearchViewController* list = openList();
        QVERIFY(list);
        QList<QLabel*> names;
        for (int row = 0; row < 3; ++row) {
            auto* cell = qobject_cast<WirelessTableViewCell*>(list->tableView24()->cellForRowAtIndexPath({ 0, row }));
            QVERIFY(cell);
            names << cell->nameLabel();
        }
        QCOMPARE(names[1]->text(), QString("Cafe<b>"));
        // Drawn with the brackets: wider than the real network's name by the "<b>", and the italic name
        // as wide as its whole text.
        const QFontMetrics metrics(names[0]->font());
        QVERIFY(names[1]->sizeHint().width() - names[0]->sizeHint().width() >= metrics.horizontalAdvance("<b>") - 2);
        QVERIFY(names[2]->sizeHint().width() >= metrics.horizontalAdvance("<i>Lib</i>") - 2);
        m_fx->saveScreen("WirelessSearchViewController", "markup-names");
    }

    void tabsAndPages()
    {
        open();
        WirelessSearchViewController* list = openList();
        QVERIFY(list);
        const QList<Button*> tabs = list->tabButtons();
        ScrollView* pager = list->scrollView();
        const int w = list->view()->width();
        // The 2.4 GHz tab (8001) is selected when the list opens, and tapping a tab scrolls the
        // pager by a full view width.
        QCOMPARE(selectedTab(tabs), 8001);
        QTest::mouseClick(tabs[1], Qt::LeftButton);
        QCOMPARE(pager->contentOffset(), QPoint(w, 0));
        QCOMPARE(selectedTab(tabs), 8002);
        QTest::mouseClick(tabs[0], Qt::LeftButton);
        QCOMPARE(pager->contentOffset(), QPoint(0, 0));
        QCOMPARE(selectedTab(tabs), 8001);
        // A swipe that starts on the 2.4 GHz table, then one on the 5 GHz table.
        QWidget* start = m_fx->window()->childAt(m_fx->window()->width() - 40, m_fx->window()->height() / 2);
        // A point near the right edge, at half height, lies inside the 2.4 GHz table, so the swipe
        // starts on a table and not on the pager's background.
        QVERIFY(start && list->tableView24()->isAncestorOf(start));
        swipe(m_fx->window(), -1);
        QCOMPARE(pager->contentOffset(), QPoint(w, 0));
        QCOMPARE(list->pageIndex(), 1);
        QCOMPARE(selectedTab(tabs), 8002);
        // After the page change, x = 40 lies inside the 5 GHz table, so the swipe back also starts
        // on a table.
        start = m_fx->window()->childAt(40, m_fx->window()->height() / 2);
        QVERIFY(start && list->tableView5()->isAncestorOf(start));
        swipe(m_fx->window(), +1);
        QCOMPARE(pager->contentOffset(), QPoint(0, 0));
        QCOMPARE(selectedTab(tabs), 8001);
    }

    void pull_data()
    {
        QTest::addColumn<bool>("newDevicelist");
        QTest::addColumn<QString>("scanReply"); // "" = the emulator's
        QTest::addColumn<int>("scansAfter");
        QTest::addColumn<QString>("hud");
        // Without KNewDevicelist, a pull makes no new scan request, so the count stays at the one
        // made on opening. With it, a second scan is made. A reply without ALREADYLOGIN shows the
        // error HUD and keeps the old list.
        QTest::newRow("no KNewDevicelist") << false << "" << 1 << "";
        QTest::newRow("new scan") << true << "" << 2 << "";
        QTest::newRow("no ALREADYLOGIN") << true << R"({"wirelessaplientInfo":{}})" << 2 << "连接路由器失败，请重试。";
    }
    void pull()
    {
        QFETCH(bool, newDevicelist);
        QFETCH(QString, scanReply);
        QFETCH(int, scansAfter);
        QFETCH(QString, hud);
        Defaults::shared().setValue(QString(DefaultsKeys::KNewDevicelist), newDevicelist);
        open();
        // The repeater's own "数据获取成功" runs its time: the list's pull does not take it away.
        m_fx->advance(ProgressHUD::displayDurationForString(QStringLiteral("数据获取成功")));
        WirelessSearchViewController* list = openList();
        QVERIFY(list);
        // The scan changes only after the list has opened, so "New" can appear only through a new
        // scan request.
        m_fx->router().update([](EmulatedRouterState& s) { s.scan24 = { network("New", "NONE", 10) }; });
        if (!scanReply.isEmpty())
            m_fx->server().setFault(kScanPage, { 0, 0, scanReply.toUtf8(), false });
        // A vertical pull on the 5 GHz page's table.
        QTest::mouseClick(list->tabButtons()[1], Qt::LeftButton);
        QWindow* handle = m_fx->window()->windowHandle();
        // The press lands 20 px below the top of the 5 GHz table, and six 25 px moves bring it 150
        // px down.
        const QPoint from = list->tableView5()->mapTo(m_fx->window(), QPoint(list->tableView5()->width() / 2, 20));
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 6; ++step)
            QTest::mouseMove(handle, from + QPoint(0, step * 25));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, from + QPoint(0, 150));
        // A vertical pull must not move the pager, which stays on page 1 at one view width.
        QCOMPARE(list->scrollView()->contentOffset(), QPoint(list->view()->width(), 0));
        m_fx->settle();
        // After HideMs, both refresh controls must have stopped, whatever the scan's outcome.
        m_fx->advance(PullToRefresh::HideMs);
        QCOMPARE(scans(m_fx->server()), scansAfter);
        QVERIFY(!list->refresh24()->isRefreshing());
        QVERIFY(!list->refresh5()->isRefreshing());
        QCOMPARE(ScreenFixture::hudStatus(), hud);
        // The list is replaced only when a new scan is made and the emulator answers it normally.
        const bool replaced = newDevicelist && scanReply.isEmpty();
        QCOMPARE(list->link24Array().size(), replaced ? 1 : 3);
        QCOMPARE(list->link24Array().at(0).SSID.text(), replaced ? QString("New") : QString("Cafe"));
        list->back(nullptr);
        m_fx->settle();
        // The list's result is carried back to the repeater screen's wifiInfoList.
        QCOMPARE(m_screen->wifiInfoList().at(0).size(), replaced ? 1 : 3);
    }

    void scanWithoutSignIn()
    {
        m_fx->server().setFault(kScanPage,
                                { 0, 0, QByteArray(R"({"wirelessaplientInfo":{"Clientlist24G":[]}})"), false });
        setRepeater(true, "Cafe", "cafepass1");
        open();
        // When the scan reply lacks ALREADYLOGIN, the screen keeps no networks, and a tap on the
        // name row pushes no list.
        QVERIFY(m_screen->wifiInfoList().isEmpty());
        m_screen->didSelectRowAtIndexPath(m_screen->tableView(), { 1, 0 });
        m_fx->settle();
        QCOMPARE(m_fx->top(), m_screen.get());
    }

    // The router's settings arrive late, while the confirmation is open, and rewrite the form with the
    // network the router extends now: "确定" still sends the network the user picked and confirmed.
    void theConfirmationSendsWhatItAskedAbout()
    {
        setRepeater(true, "Attic", "atticpass1");
        HeldReply held;
        const EmulatorServer::Handler real = m_fx->router().handler();
        m_fx->server().setHandler(kSetPage, held.firstOf(real, real));
        m_screen = std::make_shared<WirelessExtensionViewController>();
        m_fx->show(m_screen);
        // The settings reply is held while the scan is answered, so the form is filled in before
        // the router's current settings arrive.
        QTRY_VERIFY(held.holding());
        QTRY_COMPARE(m_screen->wifiInfoList().value(0).size(), 3);
        // Until the release below, these steps use advance only and no settle.
        QTest::mouseClick(m_screen->extensionSwitch(), Qt::LeftButton);
        m_screen->didSelectRowAtIndexPath(m_screen->tableView(), { 1, 0 });
        m_fx->advance(SlideTransition::DurationMs);
        auto* list = dynamic_cast<WirelessSearchViewController*>(m_fx->top());
        QVERIFY(list);
        list->didSelectRowAtIndexPath(list->tableView24(), { 0, 0 });
        m_fx->advance(SlideTransition::DurationMs);
        QCOMPARE(m_fx->top(), m_screen.get());
        typePassword("cafepass9");
        save();
        QVERIFY(ScreenFixture::topAlert());

        held.release();
        // Once released, the late settings rewrite the name row to "Attic". Confirming afterwards
        // must still send one set, carrying "Cafe" and "cafepass9".
        QTRY_COMPARE(m_screen->funcList1().value(1).value(0)->content, QString("Attic"));
        QVERIFY(ScreenFixture::answerAlert(1));
        m_fx->settle();
        QCOMPARE(sets(m_fx->server()).size(), 1);
        const EmulatedRouterState::Repeater r = m_fx->router().state().repeater;
        QVERIFY(r.enabled);
        QCOMPARE(r.ssid, QString("Cafe"));
        QCOMPARE(r.password, QString("cafepass9"));
    }
};

// QTEST_MAIN creates the application object that the widgets here need.
QTEST_MAIN(TestWirelessExtension)
#include "tst_wireless_extension.moc"
