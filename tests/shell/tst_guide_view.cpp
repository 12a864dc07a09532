/*
 * Tests GuideView, the four-panel guide, on a 375 × 667 window against a layout drawn for 320 ×
 * 568. Expected frames come from scaled(), which multiplies x and width by kSx, and y and height
 * by kSy. init builds the guide, finds its GuideIntroView and replaces the delegate with a Relay
 * that logs each call and then forwards it to the guide, so the guide still reacts. Only
 * Scheduler::shared().advance moves time, and it drives the waves, the walking person, the turning
 * ring and the flying users. The pending count taken in init is the baseline for checking that the
 * guide's timers are gone once it is deleted.
 */
#include "Swipe.h"
#include "TestEnvironment.h"
#include "platform/Defaults.h"
#include "platform/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/ViewTag.h"
#include "platform/ui/Window.h"
#include "shell/FourView.h"
#include "shell/GuideIntroPanel.h"
#include "shell/GuideIntroView.h"
#include "shell/GuideParts.h"
#include "shell/GuideView.h"
#include "shell/SecondView.h"

#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QtTest>

#include <cmath>

namespace {

// The guide is drawn for 320 × 568 and runs here on 375 × 667.
constexpr qreal kW = 375;
constexpr qreal kH = 667;
// kSx = 375 / 320 = 1.171875 and kSy = 667 / 568 ≈ 1.1743.
constexpr qreal kSx = kW / 320;
constexpr qreal kSy = kH / 568;

// Maps a drawn rectangle onto the screen: for example, scaled(120, -20, 85, 85) gives about
// (140.625, -23.49, 99.61 x 99.82).
QRectF scaled(qreal x, qreal y, qreal w, qreal h)
{
    return QRectF(x * kSx, y * kSy, w * kSx, h * kSy);
}

// A tolerance of 0.01 per component absorbs rounding in the scaled values.
bool near(const QRectF& a, const QRectF& b)
{
    const qreal e = 0.01;
    return std::abs(a.x() - b.x()) < e && std::abs(a.y() - b.y()) < e && std::abs(a.width() - b.width()) < e
        && std::abs(a.height() - b.height()) < e;
}

// Used only to build failure messages.
QString describe(const QRectF& r)
{
    return QString("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Logs what the introduction tells its delegate and passes it on to the guide, which acts on it.
class Relay final : public QObject, public GuideIntroDelegate
{
public:
    // The guide is held in a QPointer, so once it has been deleted the calls are still logged but
    // no longer forwarded.
    explicit Relay(GuideView* guide)
        : m_guide(guide)
    { }
    void introduction(GuideIntroView* view, GuideIntroPanel* panel, int index) override
    {
        calls << QString("changed to %1").arg(index);
        if (m_guide)
            m_guide->introduction(view, panel, index);
    }
    void introduction(GuideIntroView* view, int type) override
    {
        calls << QString("finished %1").arg(type);
        if (m_guide)
            m_guide->introduction(view, type);
    }
    QStringList calls;

private:
    QPointer<GuideView> m_guide;
};

// The users and arrows of the second panel: where each ends on the scene, and its size, drawn for 320 × 568.
struct Flyer
{
    // tag finds the view inside panle2. end and size are in drawing units and are scaled by
    // endFrame; before flying out, each flyer sits at centreFrame, which is (80, 75) with its own
    // size.
    qint64 tag;
    QPointF end;
    QSizeF size;
};
const QList<Flyer> kFlyers {
    { 200, { -10, 5 }, { 40, 40 } },   { 201, { 32, 50 }, { 30, 30 } },   { 210, { 210, 8 }, { 50, 50 } },
    { 211, { 170, 45 }, { 30, 30 } },  { 220, { 0, 160 }, { 50, 50 } },   { 221, { 60, 150 }, { 25, 25 } },
    { 230, { 190, 180 }, { 40, 40 } }, { 231, { 150, 150 }, { 30, 30 } },
};

} // namespace

class TestGuideView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The pending count is read before the guide exists, so it counts only timers that are not
        // the guide's.
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true });
        m_env->setEnv("VESTARO_WINDOW_SIZE", "375x667");
        m_window = std::make_unique<Window>();
        m_window->makeKeyAndVisible();
        m_pendingBefore = Scheduler::shared().pendingCount();
        m_guide = new GuideView(m_window->rect());
        m_window->addSubview(m_guide);
        m_intro = m_guide->findChild<GuideIntroView*>();
        QVERIFY(m_intro);
        m_relay = std::make_unique<Relay>(m_guide);
        m_intro->setDelegate(m_relay.get());
    }
    void cleanup()
    {
        // Window first and the deferred deletes flushed, then the relay, whose QPointer is already
        // null if the guide is gone, then the environment.
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_relay.reset();
        m_env.reset();
    }

    void aSwipeSettlesOnAPanel_data()
    {
        // Moves to panels 1, 2 and 0 report a change, but reaching the last panel and coming back
        // from it to 2 do not. The dots stay on 2 at the last panel and are hidden there, with the
        // button in their place. Swipes at either end change nothing.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("direction"); // -1 swipes to the next panel, +1 back
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("dotPage");
        QTest::addColumn<bool>("buttonShown");
        QTest::addColumn<bool>("dotsShown");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("usersOut"); // the second panel's users are shown

        QTest::newRow("0 -> 1") << 0 << -1 << 1 << 1 << false << true << QStringList { "changed to 1" } << true;
        QTest::newRow("1 -> 2") << 1 << -1 << 2 << 2 << false << true << QStringList { "changed to 2" } << false;
        QTest::newRow("2 -> 3, the last") << 2 << -1 << 3 << 2 << true << false << QStringList {} << false;
        QTest::newRow("3 -> 2, the dots still stood there")
            << 3 << +1 << 2 << 2 << false << true << QStringList {} << false;
        QTest::newRow("2 -> 1, the users fly again")
            << 2 << +1 << 1 << 1 << false << true << QStringList { "changed to 1" } << true;
        QTest::newRow("1 -> 0") << 1 << +1 << 0 << 0 << false << true << QStringList { "changed to 0" } << false;
        QTest::newRow("right at the first") << 0 << +1 << 0 << 0 << false << true << QStringList {} << false;
        QTest::newRow("left at the last") << 3 << -1 << 3 << 2 << true << false << QStringList {} << false;
    }
    void aSwipeSettlesOnAPanel()
    {
        QFETCH(int, from);
        QFETCH(int, direction);
        QFETCH(int, index);
        QFETCH(int, dotPage);
        QFETCH(bool, buttonShown);
        QFETCH(bool, dotsShown);
        QFETCH(QStringList, calls);
        QFETCH(bool, usersOut);

        // The starting panel is reached by swiping forward from 0, and the log is cleared so that
        // only the tested swipe's calls are compared.
        for (int i = 0; i < from; ++i)
            swipe(-1);
        QCOMPARE(m_intro->CurrentPanelIndex(), from);
        m_relay->calls.clear();

        swipe(direction);
        // The offset is index × 375, so panel 3 sits at 1125.
        QCOMPARE(m_intro->MasterScrollView()->contentOffset(), QPoint(index * int(kW), 0));
        QCOMPARE(m_intro->CurrentPanelIndex(), index);
        QCOMPARE(m_intro->PageControl()->currentPage(), dotPage);
        QCOMPARE(m_intro->LeftSkipButton()->isVisible(), buttonShown);
        QCOMPARE(m_intro->PageControl()->isVisible(), dotsShown);
        QCOMPARE(m_relay->calls, calls);
        // Flyer 200 stands for all the users: it is visible only while they are out.
        QCOMPARE(ViewTag::viewWithTag(m_guide->panle2(), 200)->isVisible(), usersOut);
    }

    void theSecondPanelsUsersFlyOutEachTimeItIsReached()
    {
        swipe(-1);
        // 200 ms after reaching panel 1, flyer 210 is still on its way; 400 ms after, every flyer
        // is shown at its end.
        Scheduler::shared().advance(200);
        QVERIFY(!near(relativeFrame(210), endFrame(kFlyers[2]))); // still on the way
        Scheduler::shared().advance(200);
        checkFlyers(true, [](const Flyer& flyer) { return endFrame(flyer); });
        saveScreenshot(m_window.get(), "GuideView-panel2");

        // Leaving panel 1 hides the users back at the centre. Coming back shows them at the centre
        // and flies them out again over FlyOutMs.
        swipe(+1);
        checkFlyers(false, [](const Flyer& flyer) { return centreFrame(flyer); });

        swipe(-1);
        checkFlyers(true, [](const Flyer& flyer) { return centreFrame(flyer); });
        Scheduler::shared().advance(SecondView::FlyOutMs);
        checkFlyers(true, [](const Flyer& flyer) { return endFrame(flyer); });
    }

    void theWavesLightUpOneArcMoreEachTick_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<int>("tag");
        // The waves carry tag 100 on panel 0, 400 on panel 2 and 300 on panel 3, and all of them
        // run the same cycle.
        QTest::newRow("first panel") << 0 << 100;
        QTest::newRow("third panel") << 2 << 400;
        QTest::newRow("last panel") << 3 << 300;
    }
    void theWavesLightUpOneArcMoreEachTick()
    {
        QFETCH(int, panel);
        QFETCH(int, tag);
        auto* waves = qobject_cast<ImageView*>(ViewTag::viewWithTag(m_intro->Panels()[panel], tag));
        QVERIFY(waves);
        QStringList shown { waves->imageName() };
        // Each tick is 300 ms: at 299 ms the picture is unchanged, at 300 ms it moves on, from 01
        // through 04 and back to 01.
        for (int tick = 0; tick < 5; ++tick) {
            Scheduler::shared().advance(299);
            QCOMPARE(waves->imageName(), shown.last());
            Scheduler::shared().advance(1);
            shown << waves->imageName();
        }
        QCOMPARE(shown,
                 QStringList({ "Guide_1_wifi01", "Guide_1_wifi02", "Guide_1_wifi03", "Guide_1_wifi04", "Guide_1_wifi01",
                               "Guide_1_wifi02" }));
    }

    void thePersonWalksInAndTheRingKeepsTurning()
    {
        QWidget* person = ViewTag::viewWithTag(m_intro->Panels()[0], 101);
        // The person starts left of the scene at scaled(-10, 310, 80, 140). After 1 s it ends at x
        // = 60 in window units, not 60 × kSx, while y and size stay scaled.
        QVERIFY(near(ViewFrame::frame(person), scaled(-10, 280 + 30, 80, 140)));
        Scheduler::shared().advance(1000);
        QVERIFY(near(ViewFrame::frame(person), QRectF(60, 310 * kSy, 80 * kSx, 140 * kSy)));

        // Every 0.3 s tick adds a 30° turn lasting 2 s; the turns add up, so once they overlap the ring
        // turns 300° in any 3 s.
        auto* ring = qobject_cast<ImageView*>(ViewTag::viewWithTag(m_intro->Panels()[2], 401));
        QVERIFY(ring);
        // Two seconds first, so that the turns overlap. Then 3 s covers 10 ticks × 30° = 300°.
        // Adding 720 before fmod keeps the difference positive.
        Scheduler::shared().advance(2000);
        const qreal before = ring->rotation();
        Scheduler::shared().advance(3000);
        const qreal turned = std::fmod(ring->rotation() - before + 720, 360);
        QVERIFY2(std::abs(turned - 300) < 0.01, qPrintable(QString::number(turned)));
        const qreal atTick = ring->rotation();
        // In steady state that is 300° per 3 s, or 100° per second, so half a tick of 150 ms
        // should give about 15°.
        Scheduler::shared().advance(150);
        const qreal between = std::fmod(ring->rotation() - atTick + 720, 360);
        QVERIFY2(between > 10 && between < 20, qPrintable(QString::number(between))); // turning between ticks too
    }

    void theStartButtonEndsTheGuideForGood()
    {
        // Three swipes forward reach the last panel, where the start button shows with its
        // styling.
        for (int i = 0; i < 3; ++i)
            swipe(-1);
        Button* start = m_intro->LeftSkipButton();
        QVERIFY(start->isVisible());
        QCOMPARE(start->text(), QString("立即体验"));
        QCOMPARE(start->cornerRadius(), 20.0);
        QCOMPARE(start->borderWidth(), 0.5);
        QCOMPARE(start->borderColor(), QColor(255, 138, 1));
        QCOMPARE(start->titleColor(), QColor(255, 138, 1));
        QCOMPARE(start->font().pixelSize(), 16);
        saveScreenshot(m_window.get(), "GuideView-panel4");
        // The QPointers show when the guide and its first panel have actually been deleted.
        QPointer<GuideView> guide(m_guide);
        QPointer<QWidget> firstPanel(m_intro->Panels()[0]);
        m_relay->calls.clear();

        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {},
                          start->mapTo(m_window.get(), start->rect().center()));
        QCOMPARE(m_relay->calls, QStringList { "finished 1" });
        // Off the window at once; the click's own event processing may have destroyed it already.
        QVERIFY(guide.isNull() || (!guide->isVisible() && !guide->parentWidget()));
        QVERIFY(m_window->findChildren<GuideView*>().isEmpty());
        // The click also stores KReadGuide as true in the file behind Defaults, read back directly
        // in INI format.
        QSettings onDisk(Defaults::shared().fileName(), QSettings::IniFormat);
        QCOMPARE(onDisk.value("KReadGuide").toBool(), true);

        // Flushing the queued deletions destroys the guide together with its panels.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guide.isNull());
        QVERIFY(firstPanel.isNull());
        // What is left are the ends of animations that went with the guide, dropped as they fall due;
        // a timer still running would re-arm for ever.
        Scheduler::shared().advance(FourView::RingTurnMs);
        // Advancing by RingTurnMs and then WaveTickMs lets the leftover animation ends fall due,
        // and the count is back to the baseline both times.
        QCOMPARE(Scheduler::shared().pendingCount(), m_pendingBefore);
        Scheduler::shared().advance(GuideParts::WaveTickMs);
        QCOMPARE(Scheduler::shared().pendingCount(), m_pendingBefore);
    }

    // Frames on 375 × 667, each against the part the drawing places it on (none: the panel).
    void partsScaleWithTheScreen_data()
    {
        // "on" names a part whose top-left is subtracted from the frame, and is empty for a frame
        // relative to the panel.
        QTest::addColumn<QString>("part"); // "<panel>/<objectName>" or "intro/<objectName>"
        QTest::addColumn<QString>("on");
        QTest::addColumn<QRectF>("frame");

        // titleBottom = 82 × kSy ≈ 96.29. captionBottom adds an unscaled 20 gap and a caption 22 ×
        // kSy high, ≈ 142.13.
        const qreal titleBottom = (60 + 22) * kSy;
        const qreal captionBottom = titleBottom + 20 + 22 * kSy;
        // These two frames are given in window pixels: 35.15625 = 30 × kSx and 304.6875 = 260 ×
        // kSx, and the dots are 148 wide, centred at (375 - 148) / 2 = 113.5.
        QTest::newRow("start button") << "intro/LeftSkipButton"
                                      << "" << QRectF(35.15625, 587, 304.6875, 40);
        QTest::newRow("dots") << "intro/PageControl"
                              << "" << QRectF(113.5, 619, 148, 37);
        QTest::newRow("panel 1 caption") << "0/caption"
                                         << "" << QRectF((kW - 220 * kSx) / 2, titleBottom + 20, 220 * kSx, 22 * kSy);
        QTest::newRow("panel 1 scene") << "0/scene"
                                       << "" << QRectF((kW - 275 * kSx) / 2, captionBottom + 40, 275 * kSx, 280 * kSy);
        // Relative to the router, x and size are scaled but the -10 offset above it is not.
        QTest::newRow("panel 1 waves, 10 above the router unscaled")
            << "0/waves"
            << "0/router" << QRectF(13 * kSx, -10, 32 * kSx, 23 * kSy);
        QTest::newRow("panel 2 scene") << "1/scene"
                                       << "" << QRectF(40 * kSx, captionBottom + 70, 240 * kSx, 240 * kSy);
        QTest::newRow("panel 3 ring") << "2/ring"
                                      << ""
                                      << QRectF((kW - 250 * kSx) / 2, captionBottom + 60 * kSy, 250 * kSx, 250 * kSy);
        // Centred in a 272 × 277 scene and nudged: (272 - 70) / 2 + 5 = 106 and (277 - 70) / 2 -
        // 15 = 88.5, then scaled.
        QTest::newRow("panel 3 router, centred then nudged")
            << "2/router"
            << "2/scene" << scaled((272 - 70) / 2.0 + 5, (277 - 70) / 2.0 - 15, 70, 70);
        QTest::newRow("panel 4 router, over the scene's top") << "3/router"
                                                              << "3/scene" << scaled(120, -20, 85, 85);
        // This caption is 24 high, so its top is (60 + 24) × kSy + 20.
        QTest::newRow("panel 4 caption, 24 high")
            << "3/caption"
            << "" << QRectF((kW - 220 * kSx) / 2, (60 + 24) * kSy + 20, 220 * kSx, 24 * kSy);
    }
    void partsScaleWithTheScreen()
    {
        QFETCH(QString, part);
        QFETCH(QString, on);
        QFETCH(QRectF, frame);
        QWidget* view = find(part);
        QVERIFY(view);
        QRectF actual = ViewFrame::frame(view);
        if (!on.isEmpty())
            actual.translate(-ViewFrame::frame(find(on)).topLeft());
        QVERIFY2(near(actual, frame), qPrintable(describe(actual) + " != " + describe(frame)));
    }

    // Each panel's caption and white page, and a picture per panel, as the user sees them.
    void panelsLookAsDrawn()
    {
        // All four captions are checked for text, alignment, a 21-pixel bold font and grey text.
        const QStringList captions { "也能随时玩转路由器", "支持一键踢人", "给孩子一个健康的上网环境",
                                     "给好友提供一个方便" };
        for (int i = 0; i < 4; ++i) {
            auto* caption = m_intro->Panels()[i]->findChild<QLabel*>("caption");
            QCOMPARE(caption->text(), captions[i]);
            QCOMPARE(caption->alignment(), Qt::AlignCenter);
            QCOMPARE(caption->font().pixelSize(), 21);
            QVERIFY(caption->font().bold());
            QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(128, 128, 128));
        }
        // Grabbed after 1 s, once the person has walked in; the page corner must be white.
        Scheduler::shared().advance(1000);
        saveScreenshot(m_window.get(), "GuideView-panel1");
        const QImage first = m_window->grab().toImage();
        QCOMPARE(first.pixelColor(5, 5), QColor(Qt::white));
        // The caption's strokes are grey, not black.
        const QRect captionRect = screenRect(find("0/caption"));
        // The darkest red value anywhere in the caption must lie within 120–136, close to its grey
        // of 128.
        int darkest = 255;
        for (int x = captionRect.left(); x <= captionRect.right(); ++x) {
            for (int y = captionRect.top(); y <= captionRect.bottom(); ++y)
                darkest = qMin(darkest, first.pixelColor(x, y).red());
        }
        QVERIFY2(darkest >= 120 && darkest <= 136, qPrintable(QString::number(darkest)));
        // The router's orange body, the start button's place empty.
        const QRect router = screenRect(find("0/router"));
        // The sample is taken at the router's centre x, a quarter of its height above its bottom.
        QVERIFY(isOrange(first.pixelColor(router.center().x(), router.bottom() - router.height() / 4)));
        QVERIFY(!m_intro->LeftSkipButton()->isVisible());

        // Two swipes reach panel 2, then 600 ms of animation runs before the screenshot.
        swipe(-1);
        swipe(-1);
        Scheduler::shared().advance(600);
        saveScreenshot(m_window.get(), "GuideView-panel3");

        // The last panel's router reaches above its scene and shows whole, the button below.
        swipe(-1);
        const QImage last = m_window->grab().toImage();
        const QRect lastRouter = screenRect(find("3/router"));
        QVERIFY(lastRouter.top() < screenRect(find("3/scene")).top());
        // The point at 10/70 across and 14/70 down the router, scaled to its on-screen size, must
        // be orange, which shows the part above the scene is drawn and not cut off.
        const QPoint topAntenna(lastRouter.left() + qRound(lastRouter.width() * 10 / 70.0),
                                lastRouter.top() + qRound(lastRouter.height() * 14 / 70.0));
        QVERIFY2(isOrange(last.pixelColor(topAntenna)), qPrintable(last.pixelColor(topAntenna).name()));
        QVERIFY(m_intro->LeftSkipButton()->isVisible());
        QVERIFY(!m_intro->PageControl()->isVisible());
    }

private:
    void swipe(int direction) { ::swipe(m_window.get(), direction); }

    // Either "intro" or a panel number picks the host, and the objectName is then searched for
    // among all its descendants.
    QWidget* find(const QString& path) const
    {
        const QStringList parts = path.split('/');
        QWidget* host = parts[0] == "intro" ? static_cast<QWidget*>(m_intro) : m_intro->Panels()[parts[0].toInt()];
        return host->findChild<QWidget*>(parts[1]);
    }

    // The tagged view's frame, measured from the top-left of the "scene" child of panle2.
    QRectF relativeFrame(qint64 tag) const
    {
        SecondView* panel = m_guide->panle2();
        return ViewFrame::frame(ViewTag::viewWithTag(panel, tag))
            .translated(-ViewFrame::frame(panel->findChild<QWidget*>("scene")).topLeft());
    }
    static QRectF endFrame(const Flyer& flyer)
    {
        return scaled(flyer.end.x(), flyer.end.y(), flyer.size.width(), flyer.size.height());
    }
    static QRectF centreFrame(const Flyer& flyer) { return scaled(80, 75, flyer.size.width(), flyer.size.height()); }

    // Each flyer must be at where(flyer) and have the given visibility; a failure reports the tag
    // and both frames.
    template<class Where> void checkFlyers(bool shown, Where where)
    {
        for (const Flyer& flyer : kFlyers) {
            const QRectF actual = relativeFrame(flyer.tag);
            QVERIFY2(near(actual, where(flyer)),
                     qPrintable(
                         QString("tag %1: %2").arg(flyer.tag).arg(describe(actual) + " != " + describe(where(flyer)))));
            QCOMPARE(ViewTag::viewWithTag(m_guide->panle2(), flyer.tag)->isVisible(), shown);
        }
    }

    // The view's origin mapped into window coordinates, with its own size, for sampling the
    // grabbed image.
    QRect screenRect(QWidget* view) const { return QRect(view->mapTo(m_window.get(), QPoint(0, 0)), view->size()); }
    static bool isOrange(const QColor& c)
    {
        return c.red() > 200 && c.green() > 90 && c.green() < 170 && c.blue() < 60;
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Window> m_window;
    // A QPointer because the start-button test deletes the guide. m_intro is only used while the
    // guide still exists.
    QPointer<GuideView> m_guide;
    GuideIntroView* m_intro = nullptr;
    std::unique_ptr<Relay> m_relay;
    int m_pendingBefore = 0;
};

QTEST_MAIN(TestGuideView)
#include "tst_guide_view.moc"
