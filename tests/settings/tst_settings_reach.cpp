/*
 * Checks, on two phone window sizes, that every settings form can be scrolled to its end and that
 * the field being edited sits above the keyboard. Each test row builds a Phone, which sets the
 * window size before its ScreenFixture is constructed, signs the router in, and seeds the PPPoE
 * account and both Wi-Fi bands. openings() maps a row's screen name to a factory plus an optional
 * first step. openOn makes the screen, shows it, settles it, then runs that step, in that order.
 * formTable, lastControl and inWindow turn widgets into window coordinates, which the assertions
 * compare with the page and keyboard rectangles.
 */
#include "InternetFormDriver.h"
#include "ScreenFixture.h"
#include "TableGestures.h"
#include "WiFiScreenDriver.h"
#include "app/BaseNavigationController.h"
#include "emulator/EmulatedRouter.h"
#include "platform/Defaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"
#include "service/DefaultsKeys.h"
#include "service/records/AppState.h"
#include "settings/FirstSettingNetworkViewController.h"
#include "settings/FirstSettingWiFiViewController.h"
#include "settings/LanReviseViewController.h"
#include "settings/ManageLoginViewController.h"
#include "settings/RouterAdminAccountViewController.h"
#include "settings/RouterInfoViewController.h"
#include "settings/RouterRenameViewController.h"
#include "settings/RouterSettingViewController.h"
#include "settings/SeniorSettingViewController.h"
#include "settings/SettingNetworkViewController.h"
#include "settings/SettingWiFiViewController.h"
#include "settings/SettingsScreens.h"
#include "settings/VisitorNetWorkSwitchOnViewController.h"
#include "settings/WirelessExtensionViewController.h"
#include "settings/WirelessWireChannelViewController.h"

#include <QtTest>

#include <functional>

namespace {

// WAN states set on the emulated router before an Internet form is made: kPppoeWan backs the
// "wizard PPPoE" row, and kDhcpWan backs the static rows, whose first step then picks option 2 on
// the form.
const QString kPppoeWan = QStringLiteral("PPPOE 10.1.2.3 255.255.255.255 10.1.2.1 9.9.9.9 -");
const QString kDhcpWan = QStringLiteral("DHCP 192.168.1.20 255.255.255.0 192.168.1.1 8.8.8.8 8.8.4.4");

// The window of the fixture made while it lives takes this size.
class WindowSize final
{
public:
    // The constructor sets the variable and the destructor clears it, so only a fixture created in
    // between sees the size; copying is deleted so one value is never unset twice by two copies.
    explicit WindowSize(const QByteArray& size) { qputenv("VESTARO_WINDOW_SIZE", size); }
    ~WindowSize() { qunsetenv("VESTARO_WINDOW_SIZE"); }
    WindowSize(const WindowSize&) = delete;
    WindowSize& operator=(const WindowSize&) = delete;
};

// A settings screen as the user finds it on a phone of the given size: the fixture with its window of
// that size, the router signed in, the screen loaded.
struct Phone
{
    explicit Phone(const QByteArray& size)
        : sized(size)
    {
        // Registration and sign-in run in the constructor body, after both members exist, so they
        // act on the already sized fixture.
        settings::registerScreens();
        fixture.signInRouter();
        // Set after signInRouter for every row; the "admin login" opening sets it back to false
        // for its own screen.
        AppState::shared().routerStatus.isRouterLogin = true;
        // The seeded PPPoE account is what the "wizard PPPoE" row later expects to find in the
        // Wi-Fi step's parameters.
        fixture.router().update([](EmulatedRouterState& s) {
            s.wan.pppoeUsername = QStringLiteral("home0451");
            s.wan.pppoePassword = QStringLiteral("dial8842");
        });
        // Both bands on, each with a name and password, so the Wi-Fi forms have fields for both
        // bands to tap.
        wifidriver::setBands(fixture.router(), QStringLiteral("on Home pass1234"), QStringLiteral("on Home5 pass5678"));
    }
    // Settles in the destructor body, which runs before the members are destroyed, so pending work
    // finishes while the fixture and its window still exist.
    ~Phone() { fixture.settle(); }

    // Declared before fixture, so the size is in the environment when the fixture is constructed;
    // members are destroyed in reverse order, so the variable is cleared only after the fixture is
    // gone.
    WindowSize sized;
    ScreenFixture fixture;
};

// A factory may change the emulated router or the defaults before returning the screen, since it
// runs before the screen is shown and loaded.
struct Opening
{
    std::function<std::shared_ptr<BaseViewController>(ScreenFixture&)> make;
    // After the load: what the user does first (a type picked, say).
    std::function<void(ScreenFixture&, BaseViewController*)> then;
};

// Built fresh on each call; its keys also name the data rows, and QMap returns them sorted by
// name.
QMap<QString, Opening> openings()
{
    // Pairs a factory with an empty step, which openOn then skips.
    const auto plain = [](auto make) { return Opening { make, {} }; };
    QMap<QString, Opening> out;
    out["wizard PPPoE"] = { [](ScreenFixture& fx) {
                               internetdriver::setWan(fx.router(), kPppoeWan);
                               return std::make_shared<FirstSettingNetworkViewController>();
                           },
                            {} };
    out["wizard static"] = { [](ScreenFixture& fx) {
                                internetdriver::setWan(fx.router(), kDhcpWan);
                                return std::make_shared<FirstSettingNetworkViewController>();
                            },
                             [](ScreenFixture& fx, BaseViewController* screen) {
                                 // Runs after the load, so the picked option replaces whatever
                                 // type the DHCP WAN made the form start on.
                                 internetdriver::pick(fx, static_cast<InternetFormViewController*>(screen), 2);
                             } };
    out["wizard Wi-Fi"] = plain([](ScreenFixture&) {
        return std::make_shared<FirstSettingWiFiViewController>(QueryParams { { "NetworkType", "DHCP" } });
    });
    out["Internet static"] = { [](ScreenFixture& fx) {
                                  internetdriver::setWan(fx.router(), kDhcpWan);
                                  return std::make_shared<SettingNetworkViewController>();
                              },
                               [](ScreenFixture& fx, BaseViewController* screen) {
                                   internetdriver::pick(fx, static_cast<InternetFormViewController*>(screen), 2);
                               } };
    out["Wi-Fi, merge row and both bands"] = plain([](ScreenFixture&) {
        // Set before the screen is constructed, so the screen is made with the flag already on.
        Defaults::shared().setValue(DefaultsKeys::KNewDevicelist, true);
        return std::make_shared<SettingWiFiViewController>();
    });
    out["hub"] = plain([](ScreenFixture&) { return std::make_shared<RouterSettingViewController>(); });
    out["admin login"] = plain([](ScreenFixture&) {
        // Overrides the signed-in flag that Phone set, for this screen only.
        AppState::shared().routerStatus.isRouterLogin = false;
        return std::make_shared<ManageLoginViewController>();
    });
    out["router information"] = plain([](ScreenFixture&) { return std::make_shared<RouterInfoViewController>(); });
    out["rename"] = plain([](ScreenFixture&) { return std::make_shared<RouterRenameViewController>(); });
    out["LAN address"] = plain([](ScreenFixture&) { return std::make_shared<LanReviseViewController>(); });
    out["admin password"] = plain([](ScreenFixture&) { return std::make_shared<RouterAdminAccountViewController>(); });
    out["advanced"] = plain([](ScreenFixture&) { return std::make_shared<SeniorSettingViewController>(); });
    out["channels"] = plain([](ScreenFixture&) { return std::make_shared<WirelessWireChannelViewController>(); });
    out["guest network"]
        = plain([](ScreenFixture&) { return std::make_shared<VisitorNetWorkSwitchOnViewController>(); });
    out["repeater"] = plain([](ScreenFixture&) { return std::make_shared<WirelessExtensionViewController>(); });
    return out;
}

// The screen openings() names, shown on fx, loaded, with its first step done.
std::shared_ptr<BaseViewController> openOn(ScreenFixture& fx, const QString& screen)
{
    // value() on an unknown name gives an Opening with an empty make, and calling that throws
    // std::bad_function_call, so callers pass only keys of openings().
    const Opening opening = openings().value(screen);
    const std::shared_ptr<BaseViewController> shown = opening.make(fx);
    fx.show(shown);
    // Settles before the first step, so the step acts on the loaded form.
    fx.settle();
    if (opening.then)
        opening.then(fx, shown.get());
    return shown;
}

// The screen's form: its largest table.
TableView* formTable(BaseViewController* screen)
{
    // Keeps the visible table with the largest area, and the first one found on a tie; e.g. a
    // 375x300 table (112500) wins over a 375x200 one. Returns null when no table is visible.
    TableView* best = nullptr;
    for (TableView* table : screen->view()->findChildren<TableView*>()) {
        if (table->isVisible() && (!best || table->height() * table->width() > best->height() * best->width()))
            best = table;
    }
    return best;
}

// Shifts a rect given in widget's own coordinates by widget's offset in its top-level window; e.g.
// a 40x20 rect at (0,0) on a widget at (10,300) becomes (10,300) 40x20.
QRect inWindow(const QWidget* widget, const QRect& rect)
{
    return rect.translated(widget->mapTo(widget->window(), QPoint(0, 0)));
}

// What the user must reach at the end of the form: the footer's button, else its last row.
QRect lastControl(TableView* table)
{
    // A button in the footer takes precedence over every row.
    if (QWidget* footer = table->tableFooterView()) {
        if (auto* button = footer->findChild<QAbstractButton*>())
            return inWindow(button, button->rect());
    }
    // Walks sections from the last one back, skipping empty ones, so the result is the last row of
    // the last non-empty section.
    for (int s = table->numberOfSections() - 1; s >= 0; --s) {
        if (const int rows = table->numberOfRowsInSection(s); rows > 0) {
            // The row rect is in content coordinates; subtracting the scroll offset gives viewport
            // coordinates, e.g. a row at y 900 with offset 600 sits at y 300 in the viewport.
            const QRect row = table->rectForRowAtIndexPath({ s, rows - 1 }).translated(-table->contentOffset());
            return inWindow(table->viewport(), row);
        }
    }
    // A null rect when there is neither footer button nor row; QRect::contains is false for a null
    // rect, so the caller's check then fails.
    return {};
}

} // namespace

// Every control of the settings forms within reach on the two phone sizes: a form scrolls to its end
// inside the page below the bar, where its last button takes a tap, and the field being edited stays
// above the keyboard.
class TestSettingsReach : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // One row per opening on each of the two sizes, named by screen then size.
    void theFormScrollsToItsEnd_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QByteArray>("size");
        for (const char* size : { "375x667", "320x568" }) {
            for (const QString& screen : openings().keys())
                QTest::newRow(qPrintable(screen + " " + size)) << screen << QByteArray(size);
        }
    }
    void theFormScrollsToItsEnd()
    {
        QFETCH(QString, screen);
        QFETCH(QByteArray, size);
        Phone phone(size);
        ScreenFixture& fx = phone.fixture;
        const std::shared_ptr<BaseViewController> shown = openOn(fx, screen);
        // Confirms the size reached the window: 320x568 is expected as given, and any other size
        // as 375x667.
        QCOMPARE(Window::screenSize(), size == "320x568" ? QSize(320, 568) : QSize(375, 667));
        const bool pppoe = screen == "wizard PPPoE";
        if (pppoe)
            fx.saveScreen("FirstSettingNetworkViewController", "pppoe-" + size);

        TableView* table = formTable(shown.get());
        QVERIFY(table);
        // The user pushes the form up, with a finger on what the page shows of it, until it stops.
        const QRect page = inWindow(shown->view(), shown->view()->rect());
        const QRect visible = inWindow(table->viewport(), table->viewport()->rect()).intersected(page);
        const QPoint from = table->viewport()->mapFrom(table->window(), QPoint(8, visible.bottom() - 10));
        // Six drags, each of half the visible height and each followed by 3000 ms for the scroll
        // to stop; e.g. a 400-pixel visible part gives 200-pixel drags, 1200 pixels in all.
        // Content longer than that leaves the end unreached, and the check below fails.
        for (int i = 0; i < 6; ++i) {
            dragFinger(table->viewport(), from, QPoint(0, -(visible.height() / 2)));
            fx.advance(3000);
        }
        const QRect last = lastControl(table);
        // contains needs the whole control inside the page, not only its centre.
        QVERIFY2(page.contains(last),
                 qPrintable(QStringLiteral("the form's end at (%1, %2) %3 x %4 lies outside "
                                           "the page (%5, %6) %7 x %8")
                                .arg(last.x())
                                .arg(last.y())
                                .arg(last.width())
                                .arg(last.height())
                                .arg(page.x())
                                .arg(page.y())
                                .arg(page.width())
                                .arg(page.height())));
        if (!pppoe)
            return;
        fx.saveScreen("FirstSettingNetworkViewController", "pppoeEnd-" + size);
        // "下一步" takes the tap where the user sees it and goes on with the router's account.
        QTest::mouseClick(fx.window()->windowHandle(), Qt::LeftButton, {}, last.center());
        fx.settle();
        // Advances past the slide so that fx.top() is the pushed screen.
        fx.advance(SlideTransition::DurationMs);
        auto* wifi = qobject_cast<FirstSettingWiFiViewController*>(fx.top());
        QVERIFY(wifi);
        // The username seeded in Phone must be carried into the Wi-Fi step's parameters.
        QCOMPARE(wifi->firstParm().value("PPPOEUsername"), QString("home0451"));
    }

    // A tap on a field puts the keyboard up with the field above it (and above the keyboard's bar),
    // whatever the phone; what the user then types lands in that field.
    void theEditedFieldStaysAboveTheKeyboard_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QByteArray>("size");
        QTest::addColumn<QString>("field"); // "row <n>" of an Internet form (0 is the picker), or a Wi-Fi
                                            // form's "name", "pwd", "name5", "pwd5"
        const QStringList wifiFields { "name", "pwd", "name5", "pwd5" };
        for (const char* size : { "375x667", "320x568" }) {
            const auto add = [size](const QString& screen, const QString& field) {
                QTest::newRow(qPrintable(screen + " " + size + " " + field)) << screen << QByteArray(size) << field;
            };
            // Two fields for PPPoE, three for both static forms and four for both Wi-Fi forms,
            // each on both sizes.
            for (const char* row : { "row 1", "row 2" })
                add("wizard PPPoE", row);
            for (const char* row : { "row 1", "row 3", "row 5" }) {
                add("wizard static", row);
                add("Internet static", row);
            }
            for (const QString& field : wifiFields) {
                add("wizard Wi-Fi", field);
                add("Wi-Fi, merge row and both bands", field);
            }
        }
    }
    void theEditedFieldStaysAboveTheKeyboard()
    {
        QFETCH(QString, screen);
        QFETCH(QByteArray, size);
        QFETCH(QString, field);
        Phone phone(size);
        ScreenFixture& fx = phone.fixture;
        const std::shared_ptr<BaseViewController> shown = openOn(fx, screen);

        TextField* edited = fieldOf(shown.get(), field);
        QVERIFY(edited);
        // A real click rather than setting focus, so the screen's own keyboard handling runs; the
        // 1000 ms lets the keyboard and any scroll finish.
        QTest::mouseClick(edited, Qt::LeftButton);
        fx.advance(1000);
        QVERIFY(edited->isFirstResponder());
        QVERIFY(edited->isVisible());
        const QRect shownField = inWindow(edited, edited->rect());
        const QRect page = inWindow(shown->view(), shown->view()->rect());
        // Compared below with window coordinates; raised by the accessory bar's height when the
        // field has one, e.g. a keyboard top of 351 with a 44-pixel bar gives 307.
        int keyboardTop = Keyboard::of(edited)->shownFrame().top();
        if (const QWidget* bar = edited->inputAccessoryView())
            keyboardTop -= bar->height();
        // The field's top must not be above the page's top, and its bottom must be strictly above
        // the keyboard top.
        QVERIFY2(shownField.top() >= page.top() && shownField.bottom() < keyboardTop,
                 qPrintable(QStringLiteral("field at %1..%2, page from %3, keyboard from %4")
                                .arg(shownField.top())
                                .arg(shownField.bottom())
                                .arg(page.top())
                                .arg(keyboardTop)));
        const QString before = edited->text();
        // End first, so the "7" is appended after the existing text and the compare can expect the
        // old text plus "7".
        QTest::keyClick(edited, Qt::Key_End);
        QTest::keyClicks(edited, "7");
        QCOMPARE(edited->text(), before + "7");
        if (screen == "wizard PPPoE" && field == "row 2")
            fx.saveScreen("FirstSettingNetworkViewController", "pppoePassword-" + size);
    }

private:
    // The field a test names on the screen, its row scrolled into view as a user would.
    static TextField* fieldOf(BaseViewController* screen, const QString& name)
    {
        // For Internet forms the name is "row <n>"; mid(4) drops "row " and leaves n, e.g. "row 3"
        // gives 3.
        if (auto* form = qobject_cast<InternetFormViewController*>(screen)) {
            ManageLoginTableViewCell* cell = internetdriver::formCell(form, name.mid(4).toInt());
            return cell ? cell->content() : nullptr;
        }
        // Names ending in "5" are the second band and the rest the first; any name not starting
        // with "name" is taken as the password row.
        const bool is2G = !name.endsWith('5');
        const qint64 type = name.startsWith("name") ? WiFiSettingModel::NameRow : WiFiSettingModel::PasswordRow;
        if (auto* wifi = qobject_cast<SettingWiFiViewController*>(screen)) {
            SettingWiFiCell* cell = wifidriver::rowCell(wifi, type, is2G);
            return cell ? cell->textfield() : nullptr;
        }
        auto* step = qobject_cast<FirstSettingWiFiViewController*>(screen);
        if (!step)
            return nullptr;
        // Section 0 holds the first band's rows and section 1 the second's; value() gives an empty
        // list for a missing section, and then null is returned.
        const auto rows = step->dataArray().value(is2G ? 0 : 1);
        for (int r = 0; r < rows.size(); ++r) {
            if (rows[r]->type != type)
                continue;
            TableView* table = step->tableView();
            // Scrolls the matching row into view without animation before its cell is asked for,
            // in the same section the rows were read from.
            table->scrollToRowAtIndexPath({ is2G ? 0 : 1, r }, TableView::ScrollPosition::None, false);
            auto* cell = qobject_cast<SettingWiFiCell*>(table->cellForRowAtIndexPath({ is2G ? 0 : 1, r }));
            return cell ? cell->textfield() : nullptr;
        }
        return nullptr;
    }
};

QTEST_MAIN(TestSettingsReach)
#include "tst_settings_reach.moc"
