/*
 * Drives RouterDropdownMenuView the way the home screen uses it: the view is built inside a real
 * Window and navigation stack, pushed as a screen's title view, then tapped, dragged and clocked
 * forward on the shared Scheduler so its animations step deterministically instead of in real
 * time. The tests check which router the title names for a given list and AppState MAC, how rows
 * mark the managed router, the opening and closing motions and taps made during them, the
 * selection callback, and teardown when the screen is popped mid-animation. init builds a fresh
 * window and stack for every test function. cleanup drops them in reverse and flushes deferred
 * deletes before the environment goes, so no widget outlives it. m_chosen records every selection
 * callback in order.
 */
#include "TableGestures.h"
#include "TestEnvironment.h"
#include "app/BaseNavigationController.h"
#include "app/BaseViewController.h"
#include "platform/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/Window.h"
#include "service/records/AppState.h"
#include "shell/RouterDropdownMenuView.h"
#include "shell/RouterListTableViewCell.h"

#include <QLabel>
#include <QWindow>
#include <QtTest>

#include <cmath>
#include <optional>

namespace {

// The open list and the closing both run 0.6 s; this is past either.
constexpr int kSettleMs = 1000;

// Fills only the fields these tests read. type defaults to 0, which rowsMarkTheManagedRouter
// expects to show with no local suffix.
RouterModList router(const QString& mac, const QString& nickname, const QString& model, int type = 0)
{
    RouterModList entry;
    entry.MacAdd = mac;
    entry.otherNm = nickname;
    entry.devcTyp = model;
    entry.type = type;
    return entry;
}

// Three routers, the second the phone's own (on its network and in the cloud).
QList<RouterModList> threeRouters()
{
    // The third entry has no nickname, so wherever it is named, the text expected is its model,
    // "VR-AC9" (see afterASwitchOnlyTheNewRouterIsMarked).
    return { router("AA:00:00:00:00:01", "客厅", "VR-1200"), router("AA:00:00:00:00:02", "书房", "VR-300", 2),
             router("AA:00:00:00:00:03", "", "VR-AC9") };
}

void setRouterMac(const std::optional<QString>& mac)
{
    // Shared state the menu consults when a list is loaded; std::nullopt means no router is
    // managed. Tests set it before pushSwitcher or loadingList because
    // aListWithoutTheManagedRouterKeepsTheTitle shows a change only matters at the next load.
    AppState::shared().routerStatus.routerMac = mac;
}

// Where the home screen puts the switcher: its title view.
class SwitcherScreen final : public BaseViewController
{
};

// Root of the navigation stack, and also the covering screen pushed in
// aCoveringScreenTakesTheListAwayClosed.
class HostRoot final : public BaseViewController
{
};

} // namespace

using Entries = QList<RouterModList>;
using MaybeMac = std::optional<QString>;
// Registers the aliases so QTest::addColumn and QFETCH can carry them as data columns.
Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(MaybeMac)

class TestRouterDropdownMenuView : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    // Owns the widget tree; resetting it in cleanup destroys every view shown in the test.
    std::unique_ptr<Window> m_window;
    std::shared_ptr<BaseNavigationController> m_nav;
    std::shared_ptr<SwitcherScreen> m_screen;
    // A QPointer so the popping tests can observe the menu being deleted rather than holding a
    // dangling pointer.
    QPointer<RouterDropdownMenuView> m_menu;
    // One (row, list) pair per selection callback, in call order; tests use its size to prove the
    // callback fired once or never.
    QList<std::pair<int, Entries>> m_chosen;

    // Made as the home screen makes it, then pushed as the title view of a screen.
    RouterDropdownMenuView* pushSwitcher(const Entries& list,
                                         const std::function<void(RouterDropdownMenuView*)>& setUp = {})
    {
        const QSize screen = m_window->size();
        // The frame is 62.5% of the window's width and its full height, e.g. a 400-wide window
        // gives a 250-wide menu.
        auto* menu = new RouterDropdownMenuView(QRect(0, 0, int(0.625 * screen.width()), screen.height()));
        // Runs before loadingList, so width settings made here are in place before the list is
        // built; theListWidth relies on this.
        if (setUp)
            setUp(menu);
        menu->loadingList(list);
        menu->setSelectedAtIndex([this](int row, const Entries& titles) { m_chosen.append({ row, titles }); });
        menu->setCellColor(Qt::white);
        menu->setTextColor(Qt::black);
        m_screen = std::make_shared<SwitcherScreen>();
        // Installing the menu as the title view is also what attaches its wrapper to the window:
        // aTapOnTheTitleDropsTheListUnderTheBar finds the wrapper there right after the push,
        // before any tap.
        m_screen->navigationItem()->setTitleView(menu);
        // Unanimated, so the screen and its bar are laid out at once and the first tap can follow
        // immediately.
        m_nav->pushViewController(m_screen, false);
        m_menu = menu;
        return menu;
    }

    void click(QWidget* view, QPoint at = QPoint(-1, -1))
    {
        // (-1, -1) marks "no point given" and is replaced by the view's centre.
        if (at == QPoint(-1, -1))
            at = view->rect().center();
        // The click goes to the window with the point mapped into window coordinates, so normal
        // hit-testing decides which widget receives it. This is why clicks on the wrapper's empty
        // area or on the title reach whatever is on top there.
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, view->mapTo(m_window.get(), at));
    }
    void tapTitle() { click(m_menu->onClickButton()); }
    // The menu's animations and delayed completions run on this clock, so advancing it by a given
    // number of ms stands in for waiting.
    static void advance(int ms) { Scheduler::shared().advance(ms); }

    // The wrapper is expected to start directly below the full navigation bar height.
    int wrapperTop() const { return NavigationBar::TotalHeight; }
    // The top edge of a row on the screen, in window coordinates.
    int rowTop(int row) const
    {
        TableViewCell* cell = m_menu->tableView()->cellForRowAtIndexPath({ 0, row });
        // INT_MIN when the table has no cell loaded for that row, so any "greater than" check
        // against it fails.
        return cell ? cell->mapTo(m_window.get(), QPoint()).y() : INT_MIN;
    }
    bool wrapperInWindow() const
    {
        const QWidget* wrapper = m_menu ? m_menu->wrapperView() : nullptr;
        // Requires the window itself as the direct parent, not just an ancestor, because the
        // wrapper is expected to sit over the whole window.
        return wrapper && wrapper->parentWidget() == m_window.get();
    }
    bool listShown() const { return wrapperInWindow() && m_menu->wrapperView()->isVisible(); }
    bool buttonsEnabled() const { return m_menu->titleButton()->isEnabled() && m_menu->onClickButton()->isEnabled(); }
    // fmod folds whole turns away: a rotation of 360 gives 0 and counts as down, while 180 or 540
    // give 180.
    bool arrowPointsDown() const { return std::fmod(m_menu->arrowImageView()->rotation(), 360.0) == 0.0; }
    // The list as it rests: up, nothing of it showing, the title ready for a tap.
    void verifyUp()
    {
        QVERIFY(!m_menu->isMenuShow());
        QVERIFY(!listShown());
        QVERIFY(buttonsEnabled());
        QVERIFY(arrowPointsDown());
        // The dimming background is fully transparent when the list is up.
        QCOMPARE(ViewAnimation::opacity(m_menu->backgroundView()), 0.0);
    }
    void verifyDown()
    {
        QVERIFY(m_menu->isMenuShow());
        QVERIFY(listShown());
        QVERIFY(buttonsEnabled());
        QCOMPARE(std::fmod(m_menu->arrowImageView()->rotation(), 360.0), 180.0);
        // qFuzzyCompare because 0.3 is not exact in floating point after animation.
        QVERIFY(qFuzzyCompare(ViewAnimation::opacity(m_menu->backgroundView()), 0.3));
        // Fully open means the first row's top coincides with the wrapper's top edge.
        QCOMPARE(rowTop(0), wrapperTop());
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true });
        m_window = std::make_unique<Window>();
        m_nav = std::make_shared<BaseNavigationController>(std::make_shared<HostRoot>());
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
        m_chosen.clear();
    }
    void cleanup()
    {
        m_screen.reset();
        m_nav.reset();
        m_window.reset();
        // Widgets released with deleteLater are destroyed here, before the environment they depend
        // on is reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_env.reset();
    }

    // Read together, the rows give the title rule: a single-entry list is titled by that entry
    // whatever the MAC. With several entries, only an exact, case-sensitive MAC match names one,
    // and when two match the later wins. A nickname is preferred to the model, and with neither
    // the title is empty.
    void titleNamesTheManagedRouter_data()
    {
        QTest::addColumn<Entries>("list");
        QTest::addColumn<MaybeMac>("routerMac");
        QTest::addColumn<QString>("title");
        const RouterModList a = router("AA:00:00:00:00:01", "客厅", "VR-1200");
        const RouterModList b = router("AA:00:00:00:00:02", "书房", "VR-300", 1);
        const RouterModList bAgain = router("AA:00:00:00:00:02", "书房二", "VR-300");
        QTest::newRow("one router, none managed yet") << Entries { b } << MaybeMac() << "书房";
        QTest::newRow("one router, another managed") << Entries { b } << MaybeMac("AA:00:00:00:00:09") << "书房";
        QTest::newRow("several, the managed one") << Entries { a, b } << MaybeMac("AA:00:00:00:00:02") << "书房";
        QTest::newRow("several, none managed: still empty") << Entries { a, b } << MaybeMac("AA:00:00:00:00:09") << "";
        QTest::newRow("several, nothing managed yet") << Entries { a, b } << MaybeMac() << "";
        QTest::newRow("MAC compared as exact text") << Entries { a, b } << MaybeMac("aa:00:00:00:00:02") << "";
        QTest::newRow("two matches: the last wins")
            << Entries { a, b, bAgain } << MaybeMac("AA:00:00:00:00:02") << "书房二";
        QTest::newRow("no nickname: the model")
            << Entries { router("AA:00:00:00:00:01", "", "VR-1200") } << MaybeMac() << "VR-1200";
        QTest::newRow("neither: empty") << Entries { router("AA:00:00:00:00:01", "", "", 2) } << MaybeMac() << "";
        QTest::newRow("no list") << Entries {} << MaybeMac("AA:00:00:00:00:01") << "";
    }
    void titleNamesTheManagedRouter()
    {
        QFETCH(Entries, list);
        QFETCH(MaybeMac, routerMac);
        QFETCH(QString, title);
        setRouterMac(routerMac);
        pushSwitcher(list);
        QCOMPARE(m_menu->titleButton()->text(), title);
    }

    void aListWithoutTheManagedRouterKeepsTheTitle()
    {
        setRouterMac("AA:00:00:00:00:02");
        pushSwitcher(threeRouters());
        // Reloading with a MAC that matches no entry leaves the previous title, while the table
        // still takes the new list's three rows.
        QCOMPARE(m_menu->titleButton()->text(), "书房");
        setRouterMac("AA:00:00:00:00:09");
        m_menu->loadingList(threeRouters());
        QCOMPARE(m_menu->titleButton()->text(), "书房");
        QCOMPARE(m_menu->tableView()->numberOfRowsInSection(0), 3);
    }

    void theHomeScreensBlackTitleShowsWhite()
    {
        setRouterMac("AA:00:00:00:00:02");
        pushSwitcher(threeRouters());
        // The colour set through setTextColor is reported back as black, yet the title button
        // itself is expected to draw white.
        QCOMPARE(m_menu->textColor(), QColor(Qt::black));
        QCOMPARE(m_menu->titleButton()->titleColor(), QColor(Qt::white));
        // The arrow sits 5 points right of the title, centred on it, the click area over both.
        const QRect title = m_menu->titleButton()->geometry();
        const QRect arrow = m_menu->arrowImageView()->geometry();
        // QRect::right() is left + width - 1, so + 1 gives the first pixel after the title. A
        // title at x 10, 50 wide, has right 59, so the arrow starts at 65.
        QCOMPARE(arrow.left(), title.right() + 1 + 5);
        QVERIFY(qAbs(arrow.center().y() - title.center().y()) <= 1);
        QCOMPARE(m_menu->onClickButton()->size(), QSize(200, 40));
        const QPoint offCentre = m_menu->onClickButton()->geometry().center() - m_menu->rect().center();
        // A Manhattan distance of at most 2 tolerates rounding from the fractional frame.
        QVERIFY2(offCentre.manhattanLength() <= 2, "the click area is centred");
    }

    void rowsMarkTheManagedRouter_data()
    {
        QTest::addColumn<Entries>("list");
        QTest::addColumn<MaybeMac>("routerMac");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("marked");
        // Each row gives the expected row texts, compared exactly, and the index of the row that
        // should be marked; -1 means no row matches the MAC.
        QTest::newRow("type 1 local, type 0 not")
            << Entries { router("AA:00:00:00:00:01", "N", "VR-1", 1), router("AA:00:00:00:00:02", "N", "VR-2", 0) }
            << MaybeMac("AA:00:00:00:00:02") << QStringList { "N (本地）", "N" } << 1;
        QTest::newRow("type 2 by its model, no nickname")
            << Entries { router("AA:00:00:00:00:01", "", "VR-1", 2), router("AA:00:00:00:00:02", "客厅", "VR-2", 0) }
            << MaybeMac("AA:00:00:00:00:01") << QStringList { "VR-1 (本地）", "客厅" } << 0;
        // With neither nickname nor model, the suffix stands alone with its leading space. With no
        // MAC set, no row is marked.
        QTest::newRow("a local router without names")
            << Entries { router("AA:00:00:00:00:01", "", "", 1), router("AA:00:00:00:00:02", "客厅", "VR-2", 0) }
            << MaybeMac() << QStringList { " (本地）", "客厅" } << -1;
    }
    void rowsMarkTheManagedRouter()
    {
        QFETCH(Entries, list);
        QFETCH(MaybeMac, routerMac);
        QFETCH(QStringList, texts);
        QFETCH(int, marked);
        setRouterMac(routerMac);
        pushSwitcher(list);
        // Rows are only inspected after the list has opened and settled, so the table has laid out
        // every cell.
        tapTitle();
        advance(kSettleMs);
        for (int row = 0; row < texts.size(); ++row) {
            auto* cell = qobject_cast<RouterListTableViewCell*>(m_menu->tableView()->cellForRowAtIndexPath({ 0, row }));
            QVERIFY(cell);
            QCOMPARE(cell->title()->text(), texts.at(row));
            const bool current = row == marked;
            // isVisibleTo(cell) checks the checkmark relative to its cell, independent of the
            // cell's own visibility.
            QCOMPARE(cell->selectView()->isVisibleTo(cell), current);
            QCOMPARE(cell->title()->palette().color(QPalette::WindowText),
                     current ? BaseViewController::themeOrange() : RouterListTableViewCell::normalTextColor());
        }
        // The title never carries the local suffix.
        if (marked >= 0)
            QVERIFY(!m_menu->titleButton()->text().contains("本地"));
    }

    void afterASwitchOnlyTheNewRouterIsMarked()
    {
        setRouterMac("AA:00:00:00:00:01");
        pushSwitcher(threeRouters());
        tapTitle();
        advance(kSettleMs);
        setRouterMac("AA:00:00:00:00:03");
        // Reloading while the list is open moves both the title and the mark; the old row loses
        // its orange text as well as its checkmark.
        m_menu->loadingList(threeRouters());
        QCOMPARE(m_menu->titleButton()->text(), "VR-AC9");
        for (int row = 0; row < 3; ++row) {
            auto* cell = qobject_cast<RouterListTableViewCell*>(m_menu->tableView()->cellForRowAtIndexPath({ 0, row }));
            QVERIFY(cell);
            QCOMPARE(cell->selectView()->isVisibleTo(cell), row == 2);
            QCOMPARE(cell->title()->palette().color(QPalette::WindowText) == BaseViewController::themeOrange(),
                     row == 2);
        }
    }

    void aTapOnTheTitleDropsTheListUnderTheBar()
    {
        setRouterMac("AA:00:00:00:00:02");
        pushSwitcher(threeRouters());
        verifyUp();
        // While closed, the wrapper is already attached to the window, with the rows parked above
        // its top edge out of view; 44 is the row height these checks assume.
        QVERIFY(wrapperInWindow());
        const QRect wrapper = m_menu->wrapperView()->geometry();
        QCOMPARE(wrapper, QRect(0, wrapperTop(), m_window->width(), m_window->height() - wrapperTop()));
        QVERIFY(rowTop(2) + 44 <= wrapperTop()); // out of sight above the wrapper

        tapTitle();
        // The state flips at the tap itself, before any animation time passes.
        QVERIFY(m_menu->isMenuShow());
        QVERIFY(listShown());
        QVERIFY(buttonsEnabled()); // from the start of the opening
        QCOMPARE(m_menu->tableView()->separatorStyle(), TableView::SeparatorStyle::None);
        // Halfway through the 600 ms opening, the rows have started down and the arrow has begun
        // turning.
        advance(300);
        QVERIFY(rowTop(0) > wrapperTop() - 3 * 44);
        QVERIFY(m_menu->arrowImageView()->rotation() > 0);
        advance(kSettleMs);
        verifyDown();
        // The table spans the window's width, its band in the cell colour above the first row.
        QCOMPARE(m_menu->tableView()->width(), m_window->width());
        QCOMPARE(m_menu->tableView()->tableHeaderView()->height(), RouterDropdownMenuView::HeaderBandHeight);
        QCOMPARE(m_menu->tableView()->tableHeaderView()->palette().color(QPalette::Window), QColor(Qt::white));
        // Saves screenshots of the open and closed states for visual inspection.
        saveScreenshot(m_window.get(), "RouterDropdownMenuView-open");

        tapTitle();
        // Closing flips the state at once and disables both buttons until the motion ends, while
        // the list stays visible as it slides away.
        QVERIFY(!m_menu->isMenuShow());
        QVERIFY(!buttonsEnabled());
        QVERIFY(listShown());
        advance(kSettleMs);
        verifyUp();
        QVERIFY(rowTop(2) + 44 <= wrapperTop());
        QVERIFY(m_chosen.isEmpty());
        saveScreenshot(m_window.get(), "RouterDropdownMenuView-closed");
    }

    void tapsDuringTheMotions()
    {
        setRouterMac("AA:00:00:00:00:02");
        pushSwitcher(threeRouters());

        // During the opening: closes again.
        tapTitle();
        advance(200);
        // A second tap 200 ms into the opening reverses it.
        tapTitle();
        QVERIFY(!m_menu->isMenuShow());
        advance(kSettleMs);
        verifyUp();

        // During the closing: nothing, and the list does not come back.
        tapTitle();
        advance(kSettleMs);
        tapTitle();
        advance(200);
        // This tap lands while the buttons are disabled by the closing, so it changes nothing.
        tapTitle();
        QVERIFY(!m_menu->isMenuShow());
        QVERIFY(listShown());
        advance(kSettleMs);
        verifyUp();

        // And it opens again afterwards.
        tapTitle();
        advance(kSettleMs);
        verifyDown();
    }

    void aTapBelowTheRowsCloses()
    {
        setRouterMac("AA:00:00:00:00:02");
        pushSwitcher(threeRouters());
        tapTitle();
        advance(kSettleMs);
        QWidget* wrapper = m_menu->wrapperView();
        // 100 points below the three 44-point rows, inside the wrapper but on no row.
        click(wrapper, QPoint(wrapper->width() / 2, 3 * 44 + 100));
        QVERIFY(!m_menu->isMenuShow());
        advance(kSettleMs);
        verifyUp();
        QVERIFY(m_chosen.isEmpty());
        // Closing this way hands nothing over and leaves the title as it was.
        QCOMPARE(m_menu->titleButton()->text(), "书房");
    }

    void aRowTapHandsTheRowOverAndCloses_data()
    {
        QTest::addColumn<MaybeMac>("routerMac");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("title");
        // Row 2 has no nickname, so the title becomes its model.
        QTest::newRow("another router: its name") << MaybeMac("AA:00:00:00:00:01") << 2 << "VR-AC9";
        QTest::newRow("the managed router's row") << MaybeMac("AA:00:00:00:00:02") << 1 << "书房";
        // Row 0 is the selected index already: the title waits for the next list.
        QTest::newRow("row 0 while selectedIndex is 0") << MaybeMac("AA:00:00:00:00:02") << 0 << "书房";
    }
    void aRowTapHandsTheRowOverAndCloses()
    {
        QFETCH(MaybeMac, routerMac);
        QFETCH(int, row);
        QFETCH(QString, title);
        setRouterMac(routerMac);
        pushSwitcher(threeRouters());
        tapTitle();
        advance(kSettleMs);
        // tapRow, from TableGestures, simulates a tap on the given index path.
        tapRow(m_menu->tableView(), { 0, row });
        QVERIFY(!m_menu->isMenuShow());
        QCOMPARE(m_chosen.size(), 1);
        QCOMPARE(m_chosen.first().first, row);
        const Entries& handed = m_chosen.first().second;
        QCOMPARE(handed.size(), 3);
        for (int i = 0; i < handed.size(); ++i) {
            QCOMPARE(handed.at(i).MacAdd, threeRouters().at(i).MacAdd);
            // The list handed to the callback has its entries in the original order, with
            // isSelected set on the tapped row only.
            QCOMPARE(handed.at(i).isSelected, i == row);
        }
        QCOMPARE(m_menu->selectedIndex(), row);
        QCOMPARE(m_menu->titleButton()->text(), title);
        advance(kSettleMs);
        verifyUp();
        // The callback fires at the tap and not again when the closing animation completes.
        QCOMPARE(m_chosen.size(), 1);
    }

    void scrollingTheListUpPastFortyFourPointsCloses_data()
    {
        QTest::addColumn<int>("pull");
        QTest::addColumn<bool>("closes");
        // These two pulls sit on either side of the 44-point threshold the test name gives.
        QTest::newRow("40 points: stays") << 40 << false;
        QTest::newRow("100 points: closes") << 100 << true;
    }
    void scrollingTheListUpPastFortyFourPointsCloses()
    {
        QFETCH(int, pull);
        QFETCH(bool, closes);
        setRouterMac("AA:00:00:00:00:02");
        pushSwitcher(threeRouters());
        tapTitle();
        advance(kSettleMs);
        // A negative pull drags the content upward.
        dragTable(m_menu->tableView(), -pull);
        QCOMPARE(m_menu->isMenuShow(), !closes);
        advance(kSettleMs);
        if (closes)
            verifyUp();
        else
            verifyDown();
        QVERIFY(m_chosen.isEmpty());
    }

    void theListStaysDownWhileTheBarRefreshes()
    {
        setRouterMac("AA:00:00:00:00:02");
        pushSwitcher(threeRouters());
        tapTitle();
        advance(200);
        // The bar shows its items again: the title view is hidden and shown at once.
        m_screen->navigationItem()->setTitle("home");
        advance(kSettleMs);
        verifyDown();
    }

    void aCoveringScreenTakesTheListAwayClosed()
    {
        setRouterMac("AA:00:00:00:00:02");
        pushSwitcher(threeRouters());
        tapTitle();
        advance(kSettleMs);
        // A covering push detaches the wrapper from the window immediately, not after a delay.
        m_nav->pushViewController(std::make_shared<HostRoot>(), false);
        QVERIFY(!wrapperInWindow());
        advance(kSettleMs);
        m_nav->popViewControllerAnimated(false);
        QVERIFY(wrapperInWindow());
        // On return, the list comes back up and in its resting state, ready to open again.
        verifyUp();
        tapTitle();
        advance(kSettleMs);
        verifyDown();
    }

    void poppedWhileOpeningLeavesNothingBehind()
    {
        setRouterMac("AA:00:00:00:00:02");
        pushSwitcher(threeRouters());
        tapTitle();
        advance(100);
        // Guarded pointers so the test can see whether these widgets are deleted after the pop.
        QPointer<QWidget> wrapper = m_menu->wrapperView();
        QPointer<TableView> table = m_menu->tableView();
        m_nav->popViewControllerAnimated(false);
        m_screen.reset();
        // Before deferred deletes run, the wrapper must be either gone already or detached from
        // the window.
        QVERIFY(!wrapper || wrapper->parentWidget() != m_window.get());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(m_menu.isNull());
        QVERIFY(wrapper.isNull());
        QVERIFY(table.isNull());
        // Searches by object name, so the wrapper is expected to carry the name "wrapperView".
        QVERIFY(m_window->findChildren<QWidget*>("wrapperView").isEmpty());
        // The interrupted animations' completions still come; they find nothing to do.
        advance(kSettleMs);
        QVERIFY(m_chosen.isEmpty());
    }

    void poppedWhileClosing()
    {
        setRouterMac("AA:00:00:00:00:02");
        pushSwitcher(threeRouters());
        tapTitle();
        advance(kSettleMs);
        // Tapping a row starts the closing, and the pop comes 100 ms into it.
        tapRow(m_menu->tableView(), { 0, 2 });
        advance(100);
        m_nav->popViewControllerAnimated(false);
        m_screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(m_menu.isNull());
        advance(kSettleMs);
        // The callback already fired at the tap; deleting the menu mid-close neither repeats nor
        // drops it.
        QCOMPARE(m_chosen.size(), 1);
    }

    void theListWidth()
    {
        pushSwitcher(threeRouters(), [](RouterDropdownMenuView* menu) {
            // QTest::ignoreMessage must be registered before the call that logs, and it covers one
            // occurrence, so it is repeated for the second rejected width.
            QTest::ignoreMessage(QtDebugMsg,
                                 "width should be set larger than 80, otherwise it will be set to be "
                                 "equal to window width");
            menu->setWidth(50);
            // A width of 50 is rejected and listWidth reads 0, which the logged message ties to
            // using the window's width.
            QCOMPARE(menu->listWidth(), 0.0);
            menu->setWidth(120);
            QTest::ignoreMessage(QtDebugMsg,
                                 "width should be set larger than 80, otherwise it will be set to be "
                                 "equal to window width");
            menu->setWidth(79.9);
            // 79.9 is also rejected, but this time the previous value of 120 is kept rather than
            // being reset to 0.
            QCOMPARE(menu->listWidth(), 120.0);
        });
        tapTitle();
        advance(kSettleMs);
        const QRectF table = ViewFrame::frame(m_menu->tableView());
        QCOMPARE(table.width(), 120.0);
        // Once open, the table takes the chosen 120-point width and is centred horizontally in the
        // wrapper.
        QCOMPARE(table.center().x(), m_menu->wrapperView()->width() / 2.0);
    }
};

// Creates the application and runs each private slot, with init before and cleanup after every
// test function.
QTEST_MAIN(TestRouterDropdownMenuView)
#include "tst_router_dropdown_menu_view.moc"
