/*
 * Drives OneKeyCheckViewController through whole check runs against the emulated router and cloud,
 * moving the fixture's virtual clock instead of waiting in real time. setUp builds a fresh
 * ScreenFixture, registers the diagnostics screens and two fix-it targets, signs in and fills the
 * shared router status. It also seeds each router check page with a healthy reply, so an untouched
 * run scores 100 and each test overrides only the page it studies. open() keeps the screen in
 * m_screen and finishRun() plays out a run. cleanup settles the fixture before freeing the screen
 * and fixture, then restores the window-size variable.
 */
#include "CannedReplies.h"
#include "HeldReply.h"
#include "RequestOutcome.h"
#include "ScreenFixture.h"
#include "app/BaseNavigationController.h"
#include "app/ScreenFactory.h"
#include "app/rows/OneKeyCheckModel.h"
#include "diagnostics/CircleProgressView.h"
#include "diagnostics/DesignScale.h"
#include "diagnostics/DiagnosticsScreens.h"
#include "diagnostics/OneKeyCheckViewController.h"
#include "diagnostics/OneKeyTableViewCell.h"
#include "emulator/EmulatedCloud.h"
#include "emulator/EmulatedRouter.h"
#include "platform/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/ViewTag.h"
#include "service/records/AppState.h"

#include <QLabel>
#include <QtTest>

namespace {

using Chain = OneKeyCheckChain;

// The cloud path the firmware check requests; allFailed faults it along with the router pages so
// that every check fails.
const QString kFirmwarePath = QLatin1String(EmulatedCloud::basePath) + QStringLiteral("device/updateRouterSw");
// The five router pages that setUp seeds with good replies and that allFailed turns into HTTP 500
// answers.
const QStringList kRouterPages { "WIFICheck.asp", "WifiPasswordCheck.asp", "RouterPasswordCheck.asp",
                                 "WanLinkCheck.asp", "InternetCheck.asp" };

// A fix-it target: another feature's screen, standing in with the one option it takes.
class FixItTarget final : public BaseViewController
{
    Q_OBJECT
    Q_PROPERTY(bool isOneKeyCheckLogin MEMBER m_flag)
public:
    // Backs the isOneKeyCheckLogin property, so fixIt can read through property() what the check
    // set on the screen it pushed.
    bool m_flag = false;
};

} // namespace

// The one-key check screen on the emulated router and cloud, on the virtual clock.
class TestOneKeyCheckViewController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Delegates to setUp so that useWindowSize can rebuild the fixture mid-test through exactly
    // the same steps.
    void init() { setUp(); }
    void setUp()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        diagnostics::registerScreens();
        // Both fix-it names build a FixItTarget, and fixIt tells which one was pushed by comparing
        // the top screen's objectName with the name.
        for (const char* name : { "SettingWiFiViewController", "RouterAdminAccountViewController" })
            ScreenFactory::registerScreen(QString(name), [] { return std::make_shared<FixItTarget>(); });
        m_fixture->signInRouter();
        m_fixture->cloud();
        RouterStatusModel& status = AppState::shared().routerStatus;
        status.isHave5GNetWork = true;
        status.isSuportRemoteUpdate = true;
        status.routerMac = m_fixture->router().state().mac;
        status.routerSwver = QStringLiteral("V2.0.0.1");
        status.routerCPUInfo = QStringLiteral("MIPS");
        EmulatorServer& server = m_fixture->server();
        // The second field is the HTTP status (500 in allFailed) and the last one drops the
        // connection (the "dropped" WAN case). Here every page answers like a healthy router, and
        // bestRun's score of 100 rests on these five replies.
        server.setFault("WIFICheck.asp",
                        { 0, 0,
                          R"({"retWIFICheckinfo":{"ALREADYLOGIN":1,"24GLink":1,"5GLink":1,"24GSignalEnhancement":1}})",
                          false });
        server.setFault("WifiPasswordCheck.asp",
                        { 0, 0,
                          R"({"retWifiPasswordCheckinfo":{"ALREADYLOGIN":1,"24GWIFISecurity":3,"5GWIFISecurity":3}})",
                          false });
        server.setFault("RouterPasswordCheck.asp",
                        { 0, 0, R"({"retRouterPasswordCheckinfo":{"ALREADYLOGIN":1,"RouterSecurity":3}})", false });
        server.setFault("WanLinkCheck.asp",
                        { 0, 0, R"({"retWanLinkCheckinfo":{"ALREADYLOGIN":1,"WanLink":1}})", false });
        server.setFault("InternetCheck.asp",
                        { 0, 0, R"({"retInternetCheckinfo":{"ALREADYLOGIN":1,"PingQQ":1}})", false });
    }
    void cleanup()
    {
        // Pending work is settled while the screen and fixture still exist; only then are they
        // freed, the screen first.
        m_fixture->settle();
        m_screen.reset();
        m_fixture.reset();
        ScreenFactory::reset();
        // Set only by useWindowSize; a null value means the variable was unset before, so it is
        // removed rather than set to an empty value.
        if (m_windowSize) {
            if (m_windowSize->isNull())
                qunsetenv("VESTARO_WINDOW_SIZE");
            else
                qputenv("VESTARO_WINDOW_SIZE", *m_windowSize);
            m_windowSize.reset();
        }
    }

    void bestRun()
    {
        OneKeyCheckViewController* screen = open();
        QVERIFY(m_fixture->nav()->isNavigationBarHidden());
        QVERIFY(screen->tableView()->bounces());
        QVERIFY(!screen->tableView()->showsVerticalScrollIndicator());
        // Four rows before the run; a clean run grows to six, while allFailed and gated stay at
        // four.
        QCOMPARE(screen->tableView()->numberOfRowsInSection(0), 4);
        // Three seconds in, the run has moved past the Wi-Fi state to the Wi-Fi password item.
        advanceWithReplies(3000);
        QCOMPARE(screen->checkProject()->text(), QString("正在检测：Wi－Fi密码"));
        m_fixture->saveScreen("OneKeyCheckViewController", "running");
        finishRun();
        QCOMPARE(screen->chain().healthFraction(), 100);
        QCOMPARE(screen->scoreLable()->text(), QString("100"));
        QCOMPARE(screen->tableView()->numberOfRowsInSection(0), 6);
        QCOMPARE(screen->tableView()->rectForRowAtIndexPath({ 0, Chain::InternetRow }).height(),
                 OneKeyTableViewCell::OneLineHeight);
        // Green because the score of 100 is at least 70, the band edge barColour checks.
        QCOMPARE(screen->titleView()->palette().color(QPalette::Window), QColor(77, 156, 93));
        QVERIFY(screen->reCheckBtn()->isVisible());
        QVERIFY(!screen->checkProject()->isVisible());
        QVERIFY(!screen->progressView()->isVisible());
        // The recheck button sits 130 design units in from the right edge of the screen.
        QCOMPARE(ViewFrame::frame(screen->reCheckBtn()).x(), DesignScale::screenWidth() - DesignScale::w(130));
        // The collapsed header is a third of its 300-unit height plus 33; recheck then finds it
        // back at the full h(300).
        QCOMPARE(ViewFrame::frame(screen->titleView()).height(), DesignScale::h(300) / 3 + 33);
        // Type 7 is the firmware row's up-to-date look, drawn as gray and disabled in the cell
        // tests.
        QCOMPARE(screen->rowModel(Chain::FirmwareRow)->_iconType, 7);
        // The tick paused on a full ring and stays there.
        QVERIFY(screen->circleTimer()->isPaused());
        // The ring value is read once it is full and read again a second later, to prove the
        // paused tick no longer moves it.
        const double full = screen->progressView()->progressValue();
        QVERIFY(full >= 1.0);
        m_fixture->advance(1000);
        QCOMPARE(screen->progressView()->progressValue(), full);
        m_fixture->saveScreen("OneKeyCheckViewController", "done");
    }

    // The end of a run on both window sizes: "重新检测" never covers the score or "分" while the header
    // collapses, and afterwards the whole score lies in the collapsed header, clear of its title.
    void theFinalScoreStaysReadable_data()
    {
        QTest::addColumn<QByteArray>("size");
        QTest::newRow("375x667") << QByteArray("375x667");
        QTest::newRow("320x568") << QByteArray("320x568");
    }
    void theFinalScoreStaysReadable()
    {
        QFETCH(QByteArray, size);
        // The fixture is rebuilt for this size before open(), so the screen lays out from the
        // start at this size's design scale.
        useWindowSize(size);
        OneKeyCheckViewController* screen = open();
        QCOMPARE(m_fixture->window()->size(), QSize(size.split('x')[0].toInt(), size.split('x')[1].toInt()));
        QWidget* title = screen->titleView();
        int collapsing = 0;
        // Steps of 50 ms through 14 s. At each step where the recheck button shows, its rectangle
        // in header coordinates must miss both the score box and the unit box.
        for (int ms = 0; ms < 14000; ms += 50) {
            advanceWithReplies(50);
            if (!screen->reCheckBtn()->isVisible())
                continue;
            // Counts the steps with the button shown; the check after the loop needs more than 30
            // of them, that is, at least 1.5 s of collapse.
            ++collapsing;
            const QRectF button
                = QRectF(screen->reCheckBtn()->rect()).translated(screen->reCheckBtn()->mapTo(title, QPoint(0, 0)));
            for (const QRectF& text : scoreTexts(screen))
                QVERIFY2(!button.intersects(text), qPrintable(QStringLiteral("at %1 ms").arg(ms)));
        }
        // Seen through the whole collapse, and settled.
        QVERIFY(collapsing > 1500 / 50);
        QCOMPARE(screen->scoreLable()->text(), QString("100"));
        // headView's rectangle in header coordinates, clipped to the header, so score text that
        // falls outside the visible header fails the contains check.
        const QRectF band = QRectF(screen->headView()->rect())
                                .translated(screen->headView()->mapTo(title, QPoint(0, 0)))
                                .intersected(QRectF(title->rect()));
        const QList<QRectF> texts = scoreTexts(screen);
        auto* heading = title->findChild<QLabel*>("titleLabel");
        for (const QRectF& text : texts) {
            QVERIFY2(
                band.contains(text),
                qPrintable(
                    QStringLiteral("%1,%2 %3x%4").arg(text.x()).arg(text.y()).arg(text.width()).arg(text.height())));
            QVERIFY(!text.intersects(textBox(heading, title)));
            // geometry() is relative to the parent, so this comparison holds only while backButton
            // is a direct child of the header.
            QVERIFY(!text.intersects(QRectF(title->findChild<QWidget*>("backButton")->geometry())));
        }
        // "分" after the score, clear of its last digit.
        QVERIFY(texts[0].right() <= texts[1].left());
        m_fixture->saveScreen("OneKeyCheckViewController", QStringLiteral("end-%1").arg(QString(size)));
    }

    // The spin of the Wi-Fi password row ends upright after an odd and an even number of half-turns.
    void iconUpright_data()
    {
        QTest::addColumn<int>("replyAfterMs");
        QTest::addColumn<int>("halfTurns");
        // Ticks every 200 ms from the send; the spin stops 500 ms after the outcome.
        QTest::newRow("odd") << 200 << 3;
        QTest::newRow("even") << 100 << 2;
    }
    void iconUpright()
    {
        QFETCH(int, replyAfterMs);
        QFETCH(int, halfTurns);
        HeldReply held;
        // The fault is cleared so that the handler answers instead. held keeps the request
        // unanswered until release(), which lets the test choose how long after the send the
        // outcome arrives.
        m_fixture->server().clearFault("WifiPasswordCheck.asp");
        m_fixture->server().setHandler(
            "WifiPasswordCheck.asp",
            held.firstOf(fixedReply(R"({"retWifiPasswordCheckinfo":{"ALREADYLOGIN":1,"24GWIFISecurity":3}})"),
                         fixedReply("{}")));
        OneKeyCheckViewController* screen = open();
        // 2000 ms in total brings the run to the password check's request, which QTRY_VERIFY then
        // waits for in real time.
        advanceWithReplies(1950);
        m_fixture->advance(50);
        QTRY_VERIFY(held.holding());
        // Steps of 10 ms, so that each 200 ms spin tick falls on its own step before the reply is
        // let through.
        for (int ms = 0; ms < replyAfterMs; ms += 10)
            m_fixture->advance(10);
        held.release();
        QTRY_VERIFY(allRequestsAnswered());
        QCoreApplication::processEvents();
        // A full second more, well past the 500 ms after the outcome at which the spin stops.
        for (int ms = 0; ms < 1000; ms += 10)
            m_fixture->advance(10);
        // Only the parity of the half-turn count is compared, since parity is what decides whether
        // the icon ends upright.
        QCOMPARE(screen->loadingInt() % 2, halfTurns % 2);
        auto* icon = qobject_cast<ImageView*>(ViewTag::viewWithTag(screen->view(), 21377));
        QVERIFY(icon);
        // A rotation that is a whole multiple of 360 is upright, and the positive value proves
        // that the icon did spin.
        QCOMPARE(std::fmod(icon->rotation(), 360.0), 0.0);
        QVERIFY(icon->rotation() > 0);
        // The run is completed so that no request is left outstanding when cleanup settles the
        // fixture.
        finishRun();
    }

    void allFailed()
    {
        // Each router page and the firmware path answer HTTP 500, so no check gets a usable reply.
        for (const QString& page : kRouterPages)
            m_fixture->server().setFault(page, { 0, 500, std::nullopt, false });
        m_fixture->server().setFault(kFirmwarePath, { 0, 500, std::nullopt, false });
        OneKeyCheckViewController* screen = open();
        finishRun();
        // 55 is what remains with every check failed; the orange header below follows from 55
        // lying in the 30 to 69 band.
        QCOMPARE(screen->scoreLable()->text(), QString("55"));
        QCOMPARE(screen->tableView()->numberOfRowsInSection(0), 4);
        QCOMPARE(screen->titleView()->palette().color(QPalette::Window), QColor(255, 138, 1));
        auto* cell = qobject_cast<OneKeyTableViewCell*>(screen->tableView()->cellForRowAtIndexPath({ 0, 0 }));
        QVERIFY(cell);
        QCOMPARE(cell->content1()->text(), QString("2.4G密码:检测失败"));
        m_fixture->saveScreen("OneKeyCheckViewController", "allfailed");
    }

    // The WAN check got no answer (the connection dropped, or the router failed the page): its row says the
    // check failed, in gray, as the other rows' failures do, and scores nothing. "WAN口未连接" is the
    // router's word only.
    void aWanCheckWithoutAnAnswerSaysItFailed_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("line"); // the row's line
        QTest::addColumn<QString>("button"); // the row's button text
        QTest::addColumn<QString>("score");
        QTest::newRow("dropped") << "dropped"
                                 << "检测失败"
                                 << ""
                                 << "85";
        QTest::newRow("HTTP 500") << "HTTP 500"
                                  << "检测失败"
                                  << ""
                                  << "85";
        QTest::newRow("cable out") << "WanLink 0"
                                   << ""
                                   << "WAN口未连接"
                                   << "85";
    }
    void aWanCheckWithoutAnAnswerSaysItFailed()
    {
        QFETCH(QString, answer);
        QFETCH(QString, line);
        QFETCH(QString, button);
        QFETCH(QString, score);
        EmulatorServer& server = m_fixture->server();
        // Three ways for the WAN row to end badly: a dropped connection, an HTTP 500, or a real
        // answer with WanLink 0. All three cost the same 15 points, 100 to 85.
        if (answer == "dropped")
            server.setFault("WanLinkCheck.asp", { 0, 0, std::nullopt, true });
        else if (answer == "HTTP 500")
            server.setFault("WanLinkCheck.asp", { 0, 500, std::nullopt, false });
        else
            server.setFault("WanLinkCheck.asp",
                            { 0, 0, R"({"retWanLinkCheckinfo":{"ALREADYLOGIN":1,"WanLink":0}})", false });
        OneKeyCheckViewController* screen = open();
        finishRun();
        QCOMPARE(screen->scoreLable()->text(), score);
        auto* cell = qobject_cast<OneKeyTableViewCell*>(
            screen->tableView()->cellForRowAtIndexPath({ 0, OneKeyCheckChain::WanRow }));
        QVERIFY(cell);
        QCOMPARE(cell->title()->text(), QString("WAN状态"));
        QCOMPARE(cell->content1()->text(), line);
        // The colour is checked only when a line shows; in the cable-out case the router's text is
        // on the button instead.
        if (!line.isEmpty())
            QCOMPARE(cell->content1()->palette().color(QPalette::WindowText), QColor::fromRgba(OneKeyCheckColor::Gray));
        QCOMPARE(cell->onClick()->text(), button);
        // The line has room below the title, not cut off by a one-line row.
        QCOMPARE(screen->tableView()->rectForRowAtIndexPath({ 0, OneKeyCheckChain::WanRow }).height(),
                 line.isEmpty() ? OneKeyTableViewCell::OneLineHeight : OneKeyTableViewCell::Height);
        // Spaces are replaced so that the data tag becomes part of the screenshot name.
        m_fixture->saveScreen("OneKeyCheckViewController", QStringLiteral("wan-%1").arg(answer).replace(' ', '-'));
    }

    void gated()
    {
        // This version makes the check skip the router pages: no WIFICheck.asp request is made,
        // yet the score is still 100 with four rows.
        AppState::shared().routerStatus.routerSwver = QStringLiteral("V6.0.0.2");
        OneKeyCheckViewController* screen = open();
        finishRun();
        QCOMPARE(screen->scoreLable()->text(), QString("100"));
        QCOMPARE(screen->tableView()->numberOfRowsInSection(0), 4);
        QCOMPARE(m_fixture->server().requestsFor("WIFICheck.asp").size(), 0);
        m_fixture->saveScreen("OneKeyCheckViewController", "gated");
    }

    void barColour_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<QColor>("colour");
        // Band edges: below 30 is red, 30 to 69 is orange, and 70 and above is green.
        QTest::newRow("29") << 29 << QColor(220, 98, 94);
        QTest::newRow("30") << 30 << QColor(255, 138, 1);
        QTest::newRow("69") << 69 << QColor(255, 138, 1);
        QTest::newRow("70") << 70 << QColor(77, 156, 93);
    }
    void barColour()
    {
        QFETCH(int, score);
        QFETCH(QColor, colour);
        OneKeyCheckViewController* screen = open();
        // Called directly with the score, without a run; finishRun afterwards only lets the
        // started run end before cleanup.
        screen->changHeadViewBackground(score);
        QCOMPARE(screen->titleView()->palette().color(QPalette::Window), colour);
        finishRun();
    }

    void fixIt_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("opens"); // empty: nothing
        QTest::addColumn<bool>("flag");
        // The password rows open their settings screens with the flag set, the Wi-Fi state row
        // opens the Wi-Fi screen without it, and the WAN and Internet rows open nothing.
        QTest::newRow("Wi-Fi passwords") << "WiFi密码"
                                         << "SettingWiFiViewController" << true;
        QTest::newRow("router password") << "路由器密码"
                                         << "RouterAdminAccountViewController" << true;
        QTest::newRow("Wi-Fi state") << "Wi-Fi状态"
                                     << "SettingWiFiViewController" << false;
        QTest::newRow("WAN") << "WAN状态"
                             << "" << false;
        QTest::newRow("Internet") << "上网状态"
                                  << "" << false;
    }
    void fixIt()
    {
        QFETCH(QString, title);
        QFETCH(QString, opens);
        QFETCH(bool, flag);
        OneKeyCheckViewController* screen = open();
        finishRun();
        // Called directly, as a row's press reaches the screen through its delegate.
        screen->selectButtonType(title);
        advanceWithReplies(1000);
        if (opens.isEmpty()) {
            QCOMPARE(m_fixture->top(), screen);
            return;
        }
        QCOMPARE(m_fixture->top()->objectName(), opens);
        QCOMPARE(m_fixture->top()->property("isOneKeyCheckLogin").toBool(), flag);
        // Back on the check: nothing runs again.
        const auto sent = m_fixture->server().requestsFor("WanLinkCheck.asp").size();
        m_fixture->nav()->popViewControllerAnimated(false);
        advanceWithReplies(5000);
        QCOMPARE(m_fixture->server().requestsFor("WanLinkCheck.asp").size(), sent);
    }

    void recheck()
    {
        OneKeyCheckViewController* screen = open();
        finishRun();
        QVERIFY(screen->circleTimer()->isPaused());
        // The click resets everything the run set: the tick resumes, the header is back to full
        // height, the score and health are zero, the rows read as pending, and there are four rows
        // again.
        screen->reCheckBtn()->click();
        QVERIFY(!screen->circleTimer()->isPaused());
        QCOMPARE(ViewFrame::frame(screen->titleView()).height(), DesignScale::h(300));
        QCOMPARE(screen->showScore(), 0);
        QCOMPARE(screen->chain().healthFraction(), 0);
        QVERIFY(!screen->reCheckBtn()->isVisible());
        QCOMPARE(screen->rowModel(0)->_content1, QString("待检测"));
        QCOMPARE(screen->tableView()->numberOfRowsInSection(0), 4);
        finishRun();
        QCOMPARE(screen->scoreLable()->text(), QString("100"));
        QVERIFY(screen->circleTimer()->isPaused());
        // Exactly one WAN request per run, two runs in all.
        QCOMPARE(m_fixture->server().requestsFor("WanLinkCheck.asp").size(), 2);
    }

    // The password rows keep their lines in the model even with their cells scrolled away.
    void linesReachModelOffScreen()
    {
        OneKeyCheckViewController* screen = open();
        // Scrolled far down so that the password rows' cells are out of view while their outcomes
        // arrive.
        screen->tableView()->setContentOffset({ 0, 2000 }, false);
        finishRun();
        QCOMPARE(screen->rowModel(0)->_content1, QString("2.4G密码:安全性强"));
        QCOMPARE(screen->rowModel(1)->_content1, QString("安全性高"));
        screen->tableView()->setContentOffset({ 0, 0 }, false);
        // The cell is rebuilt from the model on scrolling back, so this text proves the outcome
        // was stored in the model.
        auto* cell = qobject_cast<OneKeyTableViewCell*>(screen->tableView()->cellForRowAtIndexPath({ 0, 1 }));
        QVERIFY(cell);
        QCOMPARE(cell->content1()->text(), QString("安全性高"));
    }

    // Left mid-run: the run goes on, the screen is freed once it ends; a reload between an outcome and
    // its restyle touches no freed cell.
    void leftMidRun()
    {
        OneKeyCheckViewController* screen = open();
        // weak observes the screen's lifetime without keeping it alive.
        std::weak_ptr<ViewController> weak = m_screen;
        // At 2.1 s the run is between a check's outcome and its restyle, which is where the reload
        // lands.
        advanceWithReplies(2100);
        screen->tableView()->reloadData();
        m_fixture->nav()->popViewControllerAnimated(false);
        // Leaving the screen shows the navigation bar again, which the screen had hidden.
        QVERIFY(!m_fixture->nav()->isNavigationBarHidden());
        m_screen.reset();
        m_fixture->settle();
        // With the test's reference dropped, something else still holds the screen while its run
        // goes on.
        QVERIFY(!weak.expired());
        advanceWithReplies(12000);
        QVERIFY(weak.expired());
        // The run reached the Internet check exactly once after the screen was left.
        QCOMPARE(m_fixture->server().requestsFor("InternetCheck.asp").size(), 1);
    }

private:
    // Makes the test's window (and so the screen's design scale) size "WxH" from here on.
    void useWindowSize(const QByteArray& size)
    {
        // The old fixture is settled and dropped first, so that the rebuilt one reads the new
        // size.
        m_fixture->settle();
        m_fixture.reset();
        // Saved as a null array when unset, which cleanup reads as "remove the variable".
        m_windowSize = qEnvironmentVariableIsSet("VESTARO_WINDOW_SIZE") ? qgetenv("VESTARO_WINDOW_SIZE") : QByteArray();
        qputenv("VESTARO_WINDOW_SIZE", size);
        setUp();
    }
    // Where a label's line of text sits, in within's coordinates: its glyphs' line box, centred as the
    // label centres it.
    static QRectF textBox(const QLabel* label, const QWidget* within)
    {
        // The box is the text's advance width by the font height, centred in the label; for
        // example, 40 wide text in a 100 wide label starts at x 30.
        const QFontMetricsF metrics(label->font());
        const qreal width = metrics.horizontalAdvance(label->text());
        const QRectF box((label->width() - width) / 2, (label->height() - metrics.height()) / 2, width,
                         metrics.height());
        return box.translated(label->mapTo(within, QPoint(0, 0)));
    }
    // The score and "分", in the header's coordinates.
    static QList<QRectF> scoreTexts(OneKeyCheckViewController* screen)
    {
        const QWidget* title = screen->titleView();
        // The unit label is found by name inside scoreView; the score box comes first in the
        // result and the unit second.
        auto* unit = screen->scoreView()->findChild<QLabel*>("scoreTextLable");
        return { textBox(screen->scoreLable(), title), textBox(unit, title) };
    }

    OneKeyCheckViewController* open()
    {
        // Replaces any earlier screen; m_fixture->show puts the new one on screen and the test
        // keeps the strong reference.
        m_screen = std::make_shared<OneKeyCheckViewController>();
        m_fixture->show(m_screen);
        return m_screen.get();
    }
    // The run, the collapse 1 s after it, and the tick catching up with the score.
    void finishRun() { advanceWithReplies(14000); }

    std::unique_ptr<ScreenFixture> m_fixture;
    // The test's own reference; leftMidRun drops it to see whether the screen outlives it.
    std::shared_ptr<OneKeyCheckViewController> m_screen;
    // The window size setting before useWindowSize(), put back at cleanup.
    std::optional<QByteArray> m_windowSize;
};

QTEST_MAIN(TestOneKeyCheckViewController)
#include "tst_one_key_check_view_controller.moc"
