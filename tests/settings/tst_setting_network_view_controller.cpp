/*
 * Checks SettingNetworkViewController before any save: how its load fills the form, what the type
 * sheet offers, how a type choice rebuilds the rows, how detection via WanDetection.asp changes
 * the type, which characters the static fields take, and how the table moves for the keyboard.
 * Each test gets a fresh ScreenFixture with a signed-in emulated router and a known PPPoE account.
 * It reads the form back through shownRows and compares the result with the string constants.
 * HeldReply holds a router reply while a passing state such as "检测中..." is checked, and saveScreen
 * stores screenshots for chosen rows.
 */
#include "CannedReplies.h"
#include "HeldReply.h"
#include "InternetFormDriver.h"
#include "ScreenFixture.h"
#include "app/BaseNavigationController.h"
#include "emulator/EmulatedRouter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AttachedProgressHUD.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "platform/vendor/UsageAnalyticsClient.h"
#include "service/records/AppState.h"
#include "settings/SettingNetworkViewController.h"
#include "settings/SettingsScreens.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

using namespace internetdriver;

namespace {

const QString kDhcpWan = QStringLiteral("DHCP 192.168.1.20 255.255.255.0 192.168.1.1 8.8.8.8 8.8.4.4");
const QString kPppoeWan = QStringLiteral("PPPOE 10.1.2.3 255.255.255.255 10.1.2.1 9.9.9.9 -");
// The loaded form drops the underscores around ip, mask and gateway but keeps the one before the
// preferred DNS, as kStaticForm shows.
const QString kStaticWan = QStringLiteral("STATIC _192.168.5.9_ 255.255.255.0_ _192.168.5.1 _8.8.8.8 8.8.4.4");
// shownRows' rendering: the type title, then the values; PPPoE values follow a " | ", and an empty
// row shows as "-".
const QString kDhcpForm = QStringLiteral("DHCP自动获取IP地址");
const QString kPppoeForm = QStringLiteral("宽带拨号上网 | home0451 dial8842");
// The static form filled from the DHCP router's loaded addresses.
const QString kDhcpAsStatic = QStringLiteral("静态IP 192.168.1.20 255.255.255.0 192.168.1.1 8.8.8.8 8.8.4.4");
const QString kStaticForm = QStringLiteral("静态IP 192.168.5.9 255.255.255.0 192.168.5.1 _8.8.8.8 8.8.4.4");
// The static form with every address row empty.
const QString kEmptyStatic = QStringLiteral("静态IP - - - - -");
const QString kLoginFailed = QStringLiteral("登录失败");
const QString kNoRouter = QStringLiteral("连接路由器失败，请重试。");

// A load reply whose sign-in has lapsed, but that still carries the router's settings.
const QByteArray kLapsedDhcp = R"({"retNetworkTypeInfo":{"ALREADYLOGIN":0,"NetworkType":"DHCP","WanIp":"192.168.1.20",
"WanSubnetMask":"255.255.255.0","WanGateWay":"192.168.1.1","WanDns1":"8.8.8.8","WanDns2":"8.8.4.4"}})";

} // namespace

// The Internet settings screen up to the save: its load, the type picker, the detection, the static
// fields' typing filter and the form's moves while editing.
class TestSettingNetworkViewController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The same start as the save tests: fresh fixture, screens registered, analytics reset, router
    // signed in with a known PPPoE account.
    void init()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        settings::registerScreens();
        UsageAnalyticsClient::reset();
        m_fixture->signInRouter();
        AppState::shared().routerStatus.isRouterLogin = true;
        m_fixture->router().update([](EmulatedRouterState& s) {
            s.wan.pppoeUsername = QStringLiteral("home0451");
            s.wan.pppoePassword = QStringLiteral("dial8842");
        });
    }
    // Settles while the screen still exists, then drops the screen before the fixture.
    void cleanup()
    {
        m_fixture->settle();
        m_screen.reset();
        m_fixture.reset();
    }

    // The screen opens on the DHCP form with "检测中..." and then shows the router's type and values.
    void theLoadShowsTheRoutersForm_data()
    {
        QTest::addColumn<QString>("wan");
        QTest::addColumn<QString>("router"); // "signed in", "signed out", "no answer"
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("png");
        // An empty png means no screenshot is taken for the row.
        QTest::newRow("DHCP") << kDhcpWan << "signed in" << kDhcpForm << ""
                              << "";
        QTest::newRow("PPPOE, two sections") << kPppoeWan << "signed in" << kPppoeForm << ""
                                             << "pppoe";
        QTest::newRow("STATIC, addresses trimmed") << kStaticWan << "signed in" << kStaticForm << ""
                                                   << "static";
        // A type the screen does not offer falls back to the DHCP form.
        QTest::newRow("another type: DHCP") << "L2TP 192.168.1.20 255.255.255.0 192.168.1.1 8.8.8.8 -"
                                            << "signed in" << kDhcpForm << ""
                                            << "";
        QTest::newRow("not signed in") << kStaticWan << "signed out" << kDhcpForm << kLoginFailed << "";
        QTest::newRow("no answer") << kStaticWan << "no answer" << kDhcpForm << kNoRouter << "";
    }
    void theLoadShowsTheRoutersForm()
    {
        QFETCH(QString, wan);
        QFETCH(QString, router);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        QFETCH(QString, png);
        setWan(m_fixture->router(), wan);
        if (router == "signed out")
            m_fixture->router().signOutAll();
        // The router's answer waits until the loading look has been checked, or a quick loopback
        // answer could take the overlay down first.
        HeldReply held;
        // Both the first and later replies use the same handler; only the first is held.
        const EmulatorServer::Handler answer = router == "no answer" ? droppedReply() : m_fixture->router().handler();
        m_fixture->server().setHandler("networktype.asp", held.firstOf(answer, answer));
        m_screen = std::make_shared<SettingNetworkViewController>();
        m_fixture->show(m_screen);
        // A dropped connection cannot be held back: its failure may already have been shown.
        if (router != "no answer")
            QCOMPARE(ScreenFixture::hudStatus(), QString("检测中..."));
        QCOMPARE(shownRows(m_screen.get()), kDhcpForm);
        held.release();
        m_fixture->settle();

        // After settling, the message is empty exactly for the signed-in rows.
        QCOMPARE(ScreenFixture::hudStatus(), message);
        QCOMPARE(shownRows(m_screen.get()), shown);
        QCOMPARE(m_screen->title(), QString("上网设置"));
        if (!png.isEmpty())
            m_fixture->saveScreen("SettingNetworkViewController", png);
    }

    void thePickerOffersTheTypes()
    {
        SettingNetworkViewController* screen = open(kDhcpWan);
        // Row 0 is the type picker, shown with its label and down arrow.
        ManageLoginTableViewCell* picker = formCell(screen, 0);
        QCOMPARE(picker->title()->text(), QString("上网方式"));
        QVERIFY(picker->btnLebel()->isVisible());
        QVERIFY(picker->downArrow()->isVisible());
        ActionSheet* sheet = openPicker(screen);
        QVERIFY(sheet);
        QCOMPARE(sheet->title(), QString("上网方式"));
        QStringList titles;
        for (int i = 0; i < sheet->numberOfButtons(); ++i)
            titles.append(sheet->buttonTitleAtIndex(i));
        QCOMPARE(titles, (QStringList { "DHCP自动获取IP地址", "宽带拨号上网", "静态IP", "自动检测", "取消" }));
        // Index 4 is "取消", which the other tests' "pick 4" relies on.
        QCOMPARE(sheet->cancelButtonIndex(), 4);
        // The sheet slides in fully before the screenshot.
        m_fixture->advance(ActionSheet::SlideMs);
        m_fixture->saveScreen("SettingNetworkViewController", "typeSheet");
        QTest::mouseClick(sheet->button(4), Qt::LeftButton);
        m_fixture->advance(ActionSheet::SlideMs);
        // Tapping "取消" and waiting out the slide leaves no sheet.
        QVERIFY(!ActionSheet::current());
    }

    // Each action is "pick <button>" on the type sheet or "type <form row> <text>".
    void aTypeChoiceRebuildsTheForm_data()
    {
        QTest::addColumn<QString>("wan");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("shown");
        // The router has a gateway, so the static form takes the loaded addresses.
        QTest::newRow("static on a DHCP router with a gateway: its addresses")
            << kDhcpWan << QStringList { "pick 2" } << kDhcpAsStatic;
        QTest::newRow("static on a PPPoE router with a gateway: its addresses")
            << kPppoeWan << QStringList { "pick 2" } << "静态IP 10.1.2.3 255.255.255.255 10.1.2.1 9.9.9.9 -";
        // A "-" gateway leaves the static form empty, even though the ip and mask were loaded.
        QTest::newRow("static on a DHCP router without a gateway: empty")
            << "DHCP 192.168.1.20 255.255.255.0 - 8.8.8.8 -" << QStringList { "pick 2" } << kEmptyStatic;
        // Going back to the router's own type restores its saved values and drops the typed
        // "other".
        QTest::newRow("the router's own PPPoE: its saved values again")
            << kPppoeWan << QStringList { "type 1 other", "pick 0", "pick 1" } << kPppoeForm;
        QTest::newRow("the router's own static: its saved values again")
            << kStaticWan << QStringList { "type 1 10.0.0.9", "pick 0", "pick 2" } << kStaticForm;
        QTest::newRow("another type starts empty") << kStaticWan << QStringList { "pick 1" } << "宽带拨号上网 | - -";
        // PPPoE is not the router's type, so a value typed into it is lost when the user picks
        // another type and back.
        QTest::newRow("a typed value of another type is lost")
            << kDhcpWan << QStringList { "pick 1", "type 1 other", "pick 2", "pick 1" } << "宽带拨号上网 | - -";
        // Button 4 cancels, so the typed account stays.
        QTest::newRow("取消 changes nothing")
            << kPppoeWan << QStringList { "type 1 other", "pick 4" } << "宽带拨号上网 | other dial8842";
    }
    void aTypeChoiceRebuildsTheForm()
    {
        QFETCH(QString, wan);
        QFETCH(QStringList, actions);
        QFETCH(QString, shown);
        SettingNetworkViewController* screen = open(wan);
        // The same action replay as the save tests, but without ending the edit.
        for (const QString& action : actions) {
            const QStringList parts = action.split(QLatin1Char(' '));
            if (parts[0] == "pick")
                pick(*m_fixture, screen, parts[1].toInt());
            else
                replaceText(screen, parts[1].toInt(), parts.mid(2).join(QLatin1Char(' ')));
        }
        QCOMPARE(shownRows(screen), shown);
        m_fixture->settle();
        // Picking a type never sends a detection request.
        QCOMPARE(requests(m_fixture->server(), "WanDetection.asp", "get"), 0);
    }

    // A load whose sign-in lapsed changes nothing on screen, but its settings are kept: they give the
    // static form its start values.
    void aLapsedLoadStillGivesTheStartValues()
    {
        // The router itself is PPPoE, but the faulted reply says DHCP.
        m_fixture->server().setFault("networktype.asp", { 0, 0, kLapsedDhcp, false });
        SettingNetworkViewController* screen = open(kPppoeWan);
        QCOMPARE(ScreenFixture::hudStatus(), kLoginFailed);
        QCOMPARE(shownRows(screen), kDhcpForm);
        pick(*m_fixture, screen, 2);
        // Picking static shows the reply's DHCP addresses, not the router's PPPoE ones: the lapsed
        // reply's values are kept.
        QCOMPARE(shownRows(screen), kDhcpAsStatic);
    }

    // Detection changes the type only: the form's own type keeps what it holds, another type starts as a
    // type choice without the router's values would.
    void detection_data()
    {
        QTest::addColumn<QString>("wan");
        QTest::addColumn<QStringList>("actions"); // before "自动检测": "pick <button>", "type <form row> <text>"
        QTest::addColumn<QString>("router"); // "detects <type>", "no cable", "signed out", "no answer"
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        const QStringList none;
        QTest::newRow("PPPoE detected on the PPPoE form: the account and password stay")
            << kPppoeWan << none << "detects PPPOE" << kPppoeForm << "";
        QTest::newRow("PPPoE detected: a typed account stays")
            << kPppoeWan << QStringList { "type 1 new0451" } << "detects PPPOE"
            << "宽带拨号上网 | new0451 dial8842"
            << "";
        // The detected type differs from the form's, so the PPPoE rows start empty.
        QTest::newRow("PPPoE detected on the DHCP form: empty") << kDhcpWan << none << "detects PPPOE"
                                                                << "宽带拨号上网 | - -"
                                                                << "";
        QTest::newRow("DHCP detected") << kPppoeWan << none << "detects DHCP" << kDhcpForm << "";
        // The DHCP form offers no addresses to keep, so static takes the load's start values.
        QTest::newRow("static on a DHCP router: only the start values")
            << kDhcpWan << none << "detects STATIC" << kDhcpAsStatic << "";
        QTest::newRow("static on the static form: the addresses stay")
            << kStaticWan << none << "detects STATIC" << kStaticForm << "";
        // Unlike picking static on a static router, detection from the PPPoE form does not bring
        // back the router's saved addresses.
        QTest::newRow("static on a static router, from the PPPoE form: empty")
            << kStaticWan << QStringList { "pick 1" } << "detects STATIC" << kEmptyStatic << "";
        QTest::newRow("another type: DHCP") << kStaticWan << none << "detects L2TP" << kDhcpForm << "";
        // No cable raises an alert and leaves the type unchanged.
        QTest::newRow("no cable: the alert, the form kept") << kPppoeWan << none << "no cable" << kPppoeForm << "";
        QTest::newRow("not signed in") << kPppoeWan << none << "signed out" << kPppoeForm << kLoginFailed;
        QTest::newRow("no answer") << kPppoeWan << none << "no answer" << kPppoeForm << kNoRouter;
    }
    void detection()
    {
        QFETCH(QString, wan);
        QFETCH(QStringList, actions);
        QFETCH(QString, router);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        SettingNetworkViewController* screen = open(wan);
        for (const QString& action : actions) {
            const QStringList parts = action.split(QLatin1Char(' '));
            if (parts[0] == "pick")
                pick(*m_fixture, screen, parts[1].toInt());
            else
                replaceText(screen, parts[1].toInt(), parts.mid(2).join(QLatin1Char(' ')));
        }
        screen->endEdit();
        EmulatedRouter& emulated = m_fixture->router();
        // mid(8) drops the eight characters of "detects ", leaving the type, e.g. "PPPOE".
        if (router.startsWith("detects "))
            emulated.update([&](EmulatedRouterState& s) { s.wan.detectedType = router.mid(8); });
        if (router == "no cable")
            emulated.update([](EmulatedRouterState& s) { s.wan.cableLinked = false; });
        if (router == "signed out")
            emulated.signOutAll();
        EmulatorServer& server = m_fixture->server();
        HeldReply held;
        // The no-answer fault cannot be held, so that row skips the held checks below.
        if (router == "no answer")
            server.setFault("WanDetection.asp", { 0, 0, std::nullopt, true });
        else
            server.setHandler("WanDetection.asp", held.firstOf(emulated.handler(), emulated.handler()));

        // Button 3 is "自动检测", which starts the detection request.
        pick(*m_fixture, screen, 3);
        QWidget* host = m_fixture->nav()->view();
        AttachedProgressHUD* hud = AttachedProgressHUD::HUDForView(host);
        if (router != "no answer") {
            QTRY_VERIFY(held.holding());
            QVERIFY(hud);
            QCOMPARE(hud->labelText(), QString("检测中..."));
            // Only one row is captured, after its HUD has faded in.
            if (QTest::currentDataTag() == QLatin1String("DHCP detected")) {
                m_fixture->advance(AttachedProgressHUD::FadeMs);
                m_fixture->saveScreen("SettingNetworkViewController", "detecting");
            }
            held.release();
        }
        m_fixture->settle();
        // Lets the HUD fade out, so its removal can be checked.
        m_fixture->advance(AttachedProgressHUD::FadeMs);
        QVERIFY(!AttachedProgressHUD::HUDForView(host));

        QCOMPARE(shownRows(screen), shown);
        QCOMPARE(ScreenFixture::hudStatus(), message);
        AlertView* alert = ScreenFixture::topAlert();
        QCOMPARE(alert != nullptr, router == "no cable");
        if (alert) {
            QCOMPARE(alert->title(), QString("提示"));
            QCOMPARE(alert->message(), QString("WAN口未连接网线"));
            QCOMPARE(alert->numberOfButtons(), 1);
            QCOMPARE(alert->buttonTitleAtIndex(0), QString("确定"));
            QVERIFY(ScreenFixture::answerAlert(0));
        }
        // Every row sends exactly one detection request, the failing ones included.
        QCOMPARE(requests(server, "WanDetection.asp", "get"), 1);
    }

    // The static form's fields take digits, "." and line breaks only; the other forms take any text.
    void theStaticFieldsTakeAddressCharactersOnly_data()
    {
        // 2 picks the static form and 1 the PPPoE form.
        QTest::addColumn<int>("type"); // the form's picker button
        QTest::addColumn<QString>("how"); // "keys", "paste", or "ask" the field's delegate
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("digits and dots") << 2 << "keys"
                                         << "192.168.1.5" << true;
        QTest::newRow("a pasted address") << 2 << "paste"
                                          << "10.0.0.1" << true;
        // The "ask" rows query the delegate with an empty range at 0 and end there, without
        // typing.
        QTest::newRow("a line break") << 2 << "ask"
                                      << "1.2\n"
                                      << true;
        QTest::newRow("a letter") << 2 << "keys"
                                  << "a" << false;
        QTest::newRow("a space") << 2 << "keys"
                                 << " " << false;
        QTest::newRow("a paste with a letter") << 2 << "paste"
                                               << "10.0.0.1x" << false;
        // A full-width stop is refused even though "." is taken.
        QTest::newRow("a full stop of another script") << 2 << "ask"
                                                       << "1。2" << false;
        QTest::newRow("PPPoE: any text") << 1 << "keys"
                                         << "Home user" << true;
    }
    void theStaticFieldsTakeAddressCharactersOnly()
    {
        QFETCH(int, type);
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(bool, accepted);
        // Without a gateway the static form starts empty too.
        SettingNetworkViewController* screen = open("DHCP - - - - -");
        pick(*m_fixture, screen, type);
        TextField* field = formCell(screen, 1)->content();
        // Only the static form asks for the numbers-and-punctuation keyboard.
        QCOMPARE(field->keyboardType(),
                 type == 2 ? TextField::KeyboardType::NumbersAndPunctuation : TextField::KeyboardType::Default);
        QTest::mouseClick(field, Qt::LeftButton);
        QVERIFY(field->isFirstResponder());
        if (how == "ask") {
            QCOMPARE(screen->shouldChangeCharacters(field, 0, 0, input), accepted);
            return;
        }
        if (how == "keys") {
            QTest::keyClicks(field, input);
        } else {
            QGuiApplication::clipboard()->setText(input);
            QTest::keySequence(field, QKeySequence::Paste);
        }
        QCOMPARE(field->text(), accepted ? input : QString());
        // Row 1 of the form's data follows the field's text.
        QCOMPARE(screen->form().dataArray[1]->content, accepted ? input : QString(""));
    }

    // Editing shrinks the table above the keyboard (220 until the keyboard has told its height) and
    // scrolls the static form to its row's offset; a tap elsewhere ends editing.
    void editingMovesTheForm_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("offset");
        // Each static row scrolls to its own fixed offset.
        QTest::newRow("IP address") << 1 << 20;
        QTest::newRow("mask") << 2 << 50;
        QTest::newRow("gateway") << 3 << 100;
        QTest::newRow("preferred DNS") << 4 << 150;
        QTest::newRow("alternate DNS") << 5 << 200;
    }
    void editingMovesTheForm()
    {
        QFETCH(int, row);
        QFETCH(int, offset);
        SettingNetworkViewController* screen = open(kDhcpWan);
        pick(*m_fixture, screen, 2);
        TableView* table = screen->tableView();
        const int screenHeight = Window::screenSize().height();

        QTest::mouseClick(formCell(screen, row)->content(), Qt::LeftButton);
        m_fixture->advance(InternetFormViewController::ResizeMs);
        // The first edit sizes the table with the assumed height, because the keyboard has not yet
        // reported its own.
        QCOMPARE(table->height(), screenHeight - InternetFormViewController::AssumedKeyboardHeight);
        QCOMPARE(table->contentOffset(), QPoint(0, offset));
        // The screen now holds the keyboard's reported height.
        QCOMPARE(screen->keyboardHeight(), Keyboard::Height);

        // A different row, so the second tap moves the editing to another field.
        const int next = row == 1 ? 2 : 1;
        QTest::mouseClick(formCell(screen, next)->content(), Qt::LeftButton);
        m_fixture->advance(InternetFormViewController::ResizeMs);
        // The second edit uses the reported keyboard height.
        QCOMPARE(table->height(), screenHeight - Keyboard::Height);

        QWidget* window = table->window();
        // A point 5 px above the table's bottom, mapped into window coordinates because the click
        // is sent to the window.
        const QPoint below = table->mapTo(window, QPoint(table->width() / 2, table->height() - 5));
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, below);
        // Lets the tap's ending of the edit take effect before it is checked.
        QCoreApplication::processEvents();
        QVERIFY(!formCell(screen, next)->content()->isFirstResponder());
        // Multiplying before dividing keeps the fraction: on a 568-high screen the table is 568 -
        // 60 = 508.
        QCOMPARE(table->height(), screenHeight - screenHeight * 60 / 568);
    }

private:
    // Settles, so the load has filled the form before the test acts.
    SettingNetworkViewController* open(const QString& wan)
    {
        setWan(m_fixture->router(), wan);
        m_screen = std::make_shared<SettingNetworkViewController>();
        m_fixture->show(m_screen);
        m_fixture->settle();
        return m_screen.get();
    }

    std::unique_ptr<ScreenFixture> m_fixture;
    std::shared_ptr<SettingNetworkViewController> m_screen;
};

QTEST_MAIN(TestSettingNetworkViewController)
#include "tst_setting_network_view_controller.moc"
