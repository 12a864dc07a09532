/*
 * Tests three diagnostic views by painting them in a window and sampling pixels of a grab of it:
 * the circular progress ring, the speed gauge with its needle and tick scale, and the horizontal
 * progress bar. Each test slot builds views with helpers that place them in the window, grabs the
 * window with shot(), and sorts pixels by colour thresholds into ring progress, track, white or
 * orange. init makes a fresh TestEnvironment and key window before every slot, and cleanup
 * destroys the window before the environment. Angle and ring-position helpers turn gauge angles
 * and ring turns into window points, so the layout can be checked at chosen spots.
 */
#include "TestEnvironment.h"
#include "diagnostics/CircleProgressView.h"
#include "diagnostics/ProgressView.h"
#include "diagnostics/SpeedView.h"
#include "platform/ui/SystemFont.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/Window.h"

#include <QFontMetricsF>
#include <QImage>
#include <QtTest>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// The colours are picked so the thresholds below tell them apart: the track is pure blue, the
// progress is green with little red or blue, and the header red has red above 100, so it reads as
// neither.
const QColor kHeaderRed(220, 98, 94);
const QColor kOrange(255, 138, 1);
const QColor kTrackBlue(0, 0, 255);
const QColor kProgressGreen(0, 200, 0);

// A parentless view is not shown here; callers that pass nullptr hand it to Window::addSubview
// afterwards.
QWidget* colouredView(const QRectF& frame, const QColor& colour, QWidget* parent)
{
    auto* view = new QWidget(parent);
    ViewFrame::setFrame(view, frame);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colour);
    view->setPalette(palette);
    if (parent)
        view->show();
    return view;
}

QRgb pixelAt(const QImage& image, const QPointF& point)
{
    // Flooring maps a fractional point to the pixel that contains it, e.g. (150.7, 99.2) reads
    // pixel (150, 99).
    return image.pixel(int(std::floor(point.x())), int(std::floor(point.y())));
}

// What covers a point of the ring: 'P' progress, 'T' track, '-' anything else.
char ringColourAt(const QImage& image, const QPointF& point)
{
    // kProgressGreen (0, 200, 0) gives 'P' and kTrackBlue (0, 0, 255) gives 'T'; antialiased edge
    // pixels that fail both tests read as '-'.
    const QRgb pixel = pixelAt(image, point);
    if (qGreen(pixel) > 150 && qBlue(pixel) < 100 && qRed(pixel) < 100)
        return 'P';
    if (qBlue(pixel) > 150 && qGreen(pixel) < 100 && qRed(pixel) < 100)
        return 'T';
    return '-';
}

// On the orange gauge white has a full blue channel and the background almost none.
bool isWhite(QRgb pixel)
{
    // kOrange has a blue channel of 1 and white has 255, so a single threshold halfway up
    // separates them.
    return qBlue(pixel) > 160;
}
bool isOrange(QRgb pixel)
{
    // Green may be off by up to 10 and blue may be up to 20, which lets orange pixels pass when
    // they are softened by antialiasing.
    return qRed(pixel) > 240 && qAbs(qGreen(pixel) - 138) < 10 && qBlue(pixel) < 20;
}

// The point at a distance along a gauge angle: 0 points down from the centre, angles grow clockwise.
QPointF alongAngle(const QPointF& centre, double angle, double distance)
{
    // Y grows downward on screen, so angle 0 gives (0, +distance), straight down, and π/2 gives
    // (-distance, 0), to the left. The gauge's scale starts at π/4, down and to the left.
    return centre + distance * QPointF(-std::sin(angle), std::cos(angle));
}

// The point at a position around the ring: 0 is the top, positions grow clockwise, 1 is a full turn.
QPointF aroundRing(const QPointF& centre, double radius, double turn)
{
    // Turn 0.25 gives angle π/2 and the point (radius, 0) right of the centre; turn 0.5 gives (0,
    // radius), straight below.
    const double angle = turn * 2 * kPi;
    return centre + radius * QPointF(std::sin(angle), -std::cos(angle));
}

} // namespace

class TestDiagnosticsViews : public QObject
{
    Q_OBJECT
private:
    // The whole window is grabbed, so image coordinates are window coordinates; every probe point
    // is computed in window space for that reason.
    QImage shot() const { return m_window->grab().toImage(); }

    // The one-key check header's layout on this window: the ring's frame is offset inside its superview
    // so that the ring lands in the middle of the screen and reaches past the view's right and bottom
    // edges.
    QWidget* addHeader()
    {
        const double w = m_window->width();
        const double h = m_window->height();
        // Full window width from y = 50, with the height scaled from 250 on a window 568 tall. The
        // view has no parent yet and is shown through addSubview.
        QWidget* head = colouredView(QRectF(0, 50, w, 250 * h / 568), kHeaderRed, nullptr);
        m_window->addSubview(head);
        return head;
    }
    QRectF ringFrame() const
    {
        const double w = m_window->width();
        const double h = m_window->height();
        const double side = 150 * w / 320;
        // The side scales 150 by the width over 320, and x is only a quarter of the free space.
        // With w = 320: side 150, x 42.5, height 150 for h = 568.
        return QRectF((w - side) / 4, 15, side, 150 * h / 568);
    }
    // Where the ring's centre is in the window, for a view with the given frame in `head`.
    static QPointF ringCentre(const QRectF& frame, const QWidget* head)
    {
        // frame.center() already includes the frame's origin, and the origin is added again, so
        // the centre sits twice as far in as the frame's centre. With w = 320: 0 + 42.5 + 117.5 =
        // 160 = w/2. The tests expect the ring to be drawn around this point.
        return QPointF(head->pos()) + frame.topLeft() + frame.center();
    }

    QString ringProbes(const QImage& image, const QPointF& centre, double radius) const
    {
        // Just either side of the top, right, bottom and left points, in clockwise order.
        const double nudge = 6.0 / 360;
        QString probes;
        for (double turn :
             { nudge, 0.25 - nudge, 0.25 + nudge, 0.5 - nudge, 0.5 + nudge, 0.75 - nudge, 0.75 + nudge, 1 - nudge })
            probes += QLatin1Char(ringColourAt(image, aroundRing(centre, radius, turn)));
        return probes;
    }

    SpeedView* addGauge()
    {
        // At the default padding a 300-wide gauge has a tick radius of 100, which
        // ticksAndLabelsStandOnTheArc relies on.
        auto* gauge = new SpeedView(QRectF(37.5, 80, 300, 300));
        gauge->setBackgroundColor(kOrange);
        m_window->addSubview(gauge);
        return gauge;
    }
    // The gauge is added straight to the window, so its frame's centre is taken as the dial's
    // centre in window coordinates.
    static QPointF gaugeCentre(const SpeedView* gauge) { return ViewFrame::frame(gauge).center(); }

private Q_SLOTS:
    void init()
    {
        // Every slot gets its own environment and window, so views from one data row never linger
        // into the next.
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true });
        m_window = std::make_unique<Window>();
        m_window->makeKeyAndVisible();
    }
    void cleanup()
    {
        // The window goes first, while the environment it was made in still exists; the member
        // order gives the same order on destruction.
        m_window.reset();
        m_env.reset();
    }

    void theRingDrawsTheFractionClockwiseFromTheTop_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("probes");
        QTest::newRow("0") << 0.0 << "TTTTTTTT";
        QTest::newRow("0.25") << 0.25 << "PPTTTTTT";
        QTest::newRow("0.5") << 0.5 << "PPPPTTTT";
        QTest::newRow("1") << 1.0 << "PPPPPPPP";
        // A fraction above 1 paints the same full ring as 1.
        QTest::newRow("1.2") << 1.2 << "PPPPPPPP";
    }
    void theRingDrawsTheFractionClockwiseFromTheTop()
    {
        QFETCH(double, fraction);
        QFETCH(QString, probes);
        QWidget* head = addHeader();
        const QRectF frame = ringFrame();
        auto* ring = new CircleProgressView(frame, head);
        ring->show();
        ring->setProgressStrokeWidth(6);
        ring->setProgressTrackColor(kTrackBlue);
        ring->setProgressColor(kProgressGreen);
        ring->setProgressValue(fraction);
        // The value is kept as given, unclamped: 1.2 reads back as 1.2 even though the painting
        // stops at a full ring.
        QCOMPARE(ring->progressValue(), fraction);
        const QImage image = shot();
        saveScreenshot(m_window.get(), QStringLiteral("CircleProgressView-%1").arg(fraction));

        const QPointF centre = ringCentre(frame, head);
        // The doubled origin in ringCentre puts the ring's centre in the window's horizontal
        // middle, to within 0.01.
        QVERIFY(qAbs(centre.x() - m_window->width() / 2.0) < 0.01);
        // The path runs half a stroke inside the frame, so with a side of 150 and a stroke of 6
        // the radius is 72.
        const double radius = (frame.width() - 6) / 2;
        QCOMPARE(ringProbes(image, centre, radius), probes);
        // The ring reaches past the view's right and bottom edges, and the view keeps its frame.
        QVERIFY(centre.x() + radius > head->x() + frame.right() + 20);
        QVERIFY(centre.y() + radius > head->y() + frame.bottom() + 10);
        QCOMPARE(ViewFrame::frame(ring), frame);
        QCOMPARE(ring->geometry(), frame.toAlignedRect());
        // Inside and outside the ring lies the header.
        QCOMPARE(QColor(pixelAt(image, centre)), kHeaderRed);
        // The stroke spans radius ± 3, so radius + 6 lies clear outside it.
        QCOMPARE(QColor(pixelAt(image, centre + QPointF(radius + 6, 0))), kHeaderRed);
    }

    void aLaterStrokeWidthKeepsTheTrackRadius()
    {
        QWidget* head = addHeader();
        const QRectF frame = ringFrame();
        auto* ring = new CircleProgressView(frame, head);
        ring->show();
        ring->setProgressStrokeWidth(2);
        ring->setProgressTrackColor(kTrackBlue);
        const QRectF trackBox = ring->trackLayer().path.boundingRect();
        // The track path's bounding height is the side minus the first stroke width, so its radius
        // is fixed by the width set while the track is made.
        QCOMPARE(trackBox.height(), frame.width() - 2);

        ring->setProgressStrokeWidth(10);
        ring->setProgressColor(kProgressGreen);
        ring->setProgressValue(0.5);
        // A later width changes the track's line width but not its path. The progress arc, drawn
        // after the change, takes its radius from the new width.
        QCOMPARE(ring->trackLayer().path.boundingRect(), trackBox);
        QCOMPARE(ring->trackLayer().lineWidth, 10.0);
        QCOMPARE(ring->progressLayer().lineWidth, 10.0);
        // The half arc from the top to the bottom, on the radius of the new width.
        QCOMPARE(ring->progressLayer().path.boundingRect().height(), frame.width() - 10);

        const QImage image = shot();
        saveScreenshot(m_window.get(), QStringLiteral("CircleProgressView-widths"));
        const QPointF centre = ringCentre(frame, head);
        const double progressRadius = (frame.width() - 10) / 2;
        const double trackRadius = (frame.width() - 2) / 2;
        // Both lines are 10 wide now: 4 out from their paths they are still painted.
        QCOMPARE(ringColourAt(image, aroundRing(centre, progressRadius - 4, 0.25)), 'P');
        QCOMPARE(ringColourAt(image, aroundRing(centre, trackRadius + 4, 0.75)), 'T');
        QCOMPARE(ringColourAt(image, aroundRing(centre, trackRadius + 7, 0.75)), '-');
    }

    void theRingMovesShowsAndStacksWithItsView()
    {
        QWidget* head = addHeader();
        const QRectF frame = ringFrame();
        const QPointF centre = ringCentre(frame, head);
        const double radius = (frame.width() - 6) / 2;
        const QPointF right = aroundRing(centre, radius, 0.25);
        const QPointF bottom = aroundRing(centre, radius, 0.5);
        // Beyond the view's rectangle on both: an earlier sibling under the right point, a later one
        // under the bottom point.
        const QColor grey(90, 90, 90);
        const QColor black(0, 0, 0);
        // Probe points are in window coordinates and the sibling's frame is in the header's, hence
        // the header position is subtracted.
        QWidget* earlier
            = colouredView(QRectF(right.x() - 10 - head->x(), right.y() - 10 - head->y(), 20, 20), grey, head);
        auto* ring = new CircleProgressView(frame, head);
        ring->setProgressStrokeWidth(6);
        ring->setProgressTrackColor(kTrackBlue);
        ring->setProgressColor(kProgressGreen);
        ring->setProgressValue(1);
        // A child created after its parent is visible stays hidden until show(), so the grey
        // sibling still reads '-'.
        QCOMPARE(ringColourAt(shot(), right), '-');
        ring->show();
        QWidget* later
            = colouredView(QRectF(bottom.x() - 10 - head->x(), bottom.y() - 10 - head->y(), 20, 20), black, head);
        QImage image = shot();
        // Shown, the ring's overflow paints above the earlier sibling but beneath the later one,
        // following sibling order like an ordinary child.
        QCOMPARE(ringColourAt(image, right), 'P');
        QCOMPARE(QColor(pixelAt(image, bottom)), black);
        // Taps where the ring overflows reach what lies beneath it.
        QCOMPARE(head->childAt((right - QPointF(head->pos())).toPoint()), earlier);

        // raise() lifts the overflow above the later sibling; stackUnder() puts it back beneath
        // it.
        ring->raise();
        QCOMPARE(ringColourAt(shot(), bottom), 'P');
        ring->stackUnder(later);
        QCOMPARE(QColor(pixelAt(shot(), bottom)), black);
        // Hiding the ring removes its overflow too, leaving both siblings visible.
        ring->hide();
        image = shot();
        QCOMPARE(QColor(pixelAt(image, right)), grey);
        QCOMPARE(QColor(pixelAt(image, bottom)), black);
        ring->show();
        QCOMPARE(ringColourAt(shot(), right), 'P');

        // Moving the origin by (10, 10) shifts the painted ring by the same amount and uncovers
        // the grey view.
        ViewFrame::setOrigin(ring, ring->pos() + QPoint(10, 10));
        image = shot();
        QCOMPARE(ringColourAt(image, right + QPointF(10, 10)), 'P');
        QCOMPARE(QColor(pixelAt(image, right)), grey);

        // Hidden with its superview, and drawn in a new one.
        head->hide();
        head->show();
        QCOMPARE(ringColourAt(shot(), right + QPointF(10, 10)), 'P');
        QWidget* other = colouredView(QRectF(0, 350, m_window->width(), 300), kHeaderRed, nullptr);
        m_window->addSubview(other);
        // The new superview sits 300 below the header, so the same local frame lands 300 lower in
        // the window: right + (10, 310).
        ring->setParent(other);
        ring->show();
        image = shot();
        saveScreenshot(m_window.get(), QStringLiteral("CircleProgressView-moved"));
        QCOMPARE(QColor(pixelAt(image, right + QPointF(10, 10))), grey);
        QCOMPARE(ringColourAt(image, right + QPointF(10, 310)), 'P');
        // The ring's drawing surface, found by this object name, leaves the old superview when the
        // ring is reparented. Deleting the ring removes it from the new one, and the header colour
        // shows through again.
        QCOMPARE(head->findChild<QWidget*>(QStringLiteral("circleProgressSurface")), nullptr);

        delete ring;
        QCOMPARE(other->findChild<QWidget*>(QStringLiteral("circleProgressSurface")), nullptr);
        QCOMPARE(QColor(pixelAt(shot(), right + QPointF(10, 310))), kHeaderRed);
    }

    void theNeedleMovesInWholeTicksPerSegment_data()
    {
        QTest::addColumn<bool>("untouched");
        QTest::addColumn<double>("kilobytes");
        QTest::addColumn<double>("angle");
        // Untouched and 0 both read π/4, and negative speeds clamp there. 2048 KB and above read
        // 7π/4. Inside a segment the needle takes only whole ticks of π/40: 63.9 gives π/4 +
        // 9π/40, not π/2, and 100 gives π/2 + 5π/40.
        QTest::newRow("untouched") << true << 0.0 << kPi / 4;
        QTest::newRow("0") << false << 0.0 << kPi / 4;
        QTest::newRow("-5") << false << -5.0 << kPi / 4;
        QTest::newRow("63.9") << false << 63.9 << kPi / 4 + 9 * kPi / 40;
        QTest::newRow("64") << false << 64.0 << kPi / 2;
        QTest::newRow("100") << false << 100.0 << kPi / 2 + 5 * kPi / 40;
        QTest::newRow("1024") << false << 1024.0 << 3 * kPi / 2;
        QTest::newRow("2047.9") << false << 2047.9 << 3 * kPi / 2 + 9 * kPi / 40;
        QTest::newRow("2048") << false << 2048.0 << 7 * kPi / 4;
        QTest::newRow("10000") << false << 10000.0 << 7 * kPi / 4;
    }
    void theNeedleMovesInWholeTicksPerSegment()
    {
        QFETCH(bool, untouched);
        QFETCH(double, kilobytes);
        QFETCH(double, angle);
        SpeedView* gauge = addGauge();
        if (!untouched) {
            // The static mapping must agree with the angle the view itself uses.
            QCOMPARE(SpeedView::angleForSpeed(kilobytes), angle);
            gauge->setSpeed(kilobytes);
            QCOMPARE(gauge->speed(), kilobytes);
        }
        const QImage image = shot();
        saveScreenshot(m_window.get(), QStringLiteral("SpeedView-%1").arg(QTest::currentDataTag()));
        // This is checked after the grab, so painting has already applied the speed.
        QCOMPARE(gauge->pointerAngle(), angle);

        const QPointF centre = gaugeCentre(gauge);
        // A point halfway along the needle must be white, and the point opposite it across the
        // centre orange. This shows the needle points one way and is not a line through the
        // centre.
        const double halfNeedle = (gauge->tickRadius() - 20) / 2.0;
        QVERIFY(isWhite(pixelAt(image, alongAngle(centre, angle, halfNeedle))));
        QVERIFY(isOrange(pixelAt(image, alongAngle(centre, angle + kPi, halfNeedle))));
    }

    void theTickRadiusFollowsWidthAndPadding_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("padding");
        QTest::addColumn<int>("radius");
        QTest::addColumn<double>("paddingAfterPainting");
        // Padding of 0 or below becomes 50 once painted, so 300/2 − 50 = 100. Padding 20 gives 150
        // − 20 = 130. For 250 wide with 30.5, 125 − 30.5 = 94.5 truncates to 94, and 301 wide
        // gives 100.5 → 100.
        QTest::newRow("unset") << 300.0 << 0.0 << 100 << 50.0;
        QTest::newRow("below 0") << 300.0 << -5.0 << 100 << 50.0;
        QTest::newRow("set") << 300.0 << 20.0 << 130 << 20.0;
        QTest::newRow("cut") << 250.0 << 30.5 << 94 << 30.5;
        QTest::newRow("odd width") << 301.0 << 0.0 << 100 << 50.0;
    }
    void theTickRadiusFollowsWidthAndPadding()
    {
        QFETCH(double, width);
        QFETCH(double, padding);
        QFETCH(int, radius);
        QFETCH(double, paddingAfterPainting);
        auto* gauge = new SpeedView(QRectF(0, 80, width, width));
        m_window->addSubview(gauge);
        gauge->setPadding(padding);
        QCOMPARE(gauge->tickRadius(), radius);
        // Only painting stores the default padding; before the grab, padding() would still hold
        // the value that was set.
        shot();
        QCOMPARE(gauge->padding(), paddingAfterPainting);
    }

    void ticksAndLabelsStandOnTheArc()
    {
        SpeedView* gauge = addGauge();
        QCOMPARE(gauge->tickRadius(), 100);
        const QImage image = shot();
        saveScreenshot(m_window.get(), QStringLiteral("SpeedView-scale"));
        const QPointF centre = gaugeCentre(gauge);

        struct Probe
        {
            const char* what;
            double angle;
            double distance;
            bool white;
        };
        // Ticks stand π/40 apart. Probes at 103, just past the tick radius of 100, check each
        // tick's outer end. A major tick reaches 94 inward, but a minor one does not reach 98.
        const double tick = kPi / 40;
        const Probe probes[] = {
            { "major tick at 0KB", kPi / 4, 103, true },
            { "inside the major tick", kPi / 4, 94, false },
            { "outside the major tick", kPi / 4, 108, false },
            { "minor tick", kPi / 4 + tick, 103, true },
            { "inside the minor tick", kPi / 4 + tick, 98, false },
            { "between ticks", kPi / 4 + 1.5 * tick, 103, false },
            { "last tick at 2MB", 7 * kPi / 4, 103, true },
            { "no tick past 2MB", 7 * kPi / 4 + tick, 103, false },
            { "open at the bottom", 0, 103, false },
        };
        for (const Probe& probe : probes) {
            const QRgb pixel = pixelAt(image, alongAngle(centre, probe.angle, probe.distance));
            QVERIFY2(probe.white ? isWhite(pixel) : isOrange(pixel), probe.what);
        }

        // "256KB" stands upright above the centre, its box from 110 to 110 + h away from it.
        const QFont font = SystemFont::ofSize(10);
        const double labelHeight = QFontMetricsF(font).height();
        int nearest = 1000, farthest = -1, left = 1000, right = -1;
        // The search band runs from 140 to 108 above the centre and ±40 across, where the upright
        // label at angle π (straight up) must fall.
        for (int y = int(centre.y()) - 140; y < int(centre.y()) - 107; ++y) {
            for (int x = int(centre.x()) - 40; x <= int(centre.x()) + 40; ++x) {
                if (!isWhite(image.pixel(x, y)))
                    continue;
                const int distance = int(centre.y()) - y;
                nearest = qMin(nearest, distance);
                farthest = qMax(farthest, distance);
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
        // A nearest distance of 109 leaves one pixel for antialiasing below the box's 110.
        QVERIFY2(nearest >= 109 && farthest <= 110 + labelHeight,
                 qPrintable(QStringLiteral("label from %1 to %2").arg(nearest).arg(farthest)));
        // At least 5 rows separate text from a stray pixel.
        QVERIFY(farthest - nearest >= 5);
        // (left + right + 1) / 2 is the middle of the span of white columns, e.g. 170..189 gives
        // 180, which must be within 2 of the centre.
        QVERIFY2(qAbs((left + right + 1) / 2.0 - centre.x()) <= 2,
                 qPrintable(QStringLiteral("label from x %1 to %2").arg(left).arg(right)));
    }

    void theBarFillsAFractionOfItsFirstWidth_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<double>("filled");
        // The fill is the progress clamped to 0..1 times the 200-point width: 0.2 → 40, and −0.5
        // and 1.2 clamp to 0 and 200.
        QTest::newRow("-0.5") << -0.5 << 0.0;
        QTest::newRow("0") << 0.0 << 0.0;
        QTest::newRow("0.2") << 0.2 << 40.0;
        QTest::newRow("1") << 1.0 << 200.0;
        QTest::newRow("1.2") << 1.2 << 200.0;
    }
    void theBarFillsAFractionOfItsFirstWidth()
    {
        QFETCH(double, progress);
        QFETCH(double, filled);
        auto* bar = new ProgressView(QRectF(87.5, 500, 200, 6));
        m_window->addSubview(bar);
        QCOMPARE(bar->currentViewWidth(), 200.0);
        // Before any progress is set, the progress layer is zero wide at the bar's full height.
        QCOMPARE(ViewFrame::frame(bar->progressLayer()), QRectF(0, 0, 0, 6));
        bar->setLayerColor(kProgressGreen);
        bar->setProgress(progress);
        // progress() returns the value as set, even where the fill is clamped.
        QCOMPARE(bar->progress(), progress);
        QCOMPARE(ViewFrame::frame(bar->progressLayer()), QRectF(0, 0, filled, 6));
        const QImage image = shot();
        saveScreenshot(m_window.get(), QStringLiteral("ProgressView-%1").arg(progress));
        // The bar starts at 87.5, so the fill ends at 87.5 + filled and that column is only half
        // covered. For 40, column 126 must be green and column 128 white, and column 127 goes
        // unchecked.
        if (filled > 0)
            QCOMPARE(QColor(image.pixel(87 + int(filled) - 1, 503)), kProgressGreen);
        QCOMPARE(QColor(image.pixel(88 + int(filled), 503)), QColor(Qt::white));
    }

    void theBarIsGreyUntilColouredAndFollowsItsHeight()
    {
        auto* bar = new ProgressView(QRectF(87.5, 500, 200, 6));
        m_window->addSubview(bar);
        bar->setProgress(0.5);
        // With no colour set the fill is mid grey, and layerColor() stays invalid rather than
        // holding that grey.
        QCOMPARE(shot().pixel(120, 503), QColor::fromRgbF(0.5, 0.5, 0.5).rgb());
        QVERIFY(!bar->layerColor().isValid());

        // Resizing to 300 × 12 changes the height used for the fill but not the full width, which
        // stays 200 from creation.
        ViewFrame::setFrame(bar, QRectF(37.5, 500, 300, 12));
        bar->setProgress(1);
        // The full width stays the one at creation; the height is the bar's current one.
        QCOMPARE(ViewFrame::frame(bar->progressLayer()), QRectF(0, 0, 200, 12));
        bar->setLayerColor(kOrange);
        QCOMPARE(bar->layerColor(), kOrange);
        const QImage image = shot();
        saveScreenshot(m_window.get(), QStringLiteral("ProgressView-taller"));
        // The fill runs from 37.5 to 237.5, so 100 is orange and 250 is past the fill.
        QCOMPARE(QColor(image.pixel(100, 510)), kOrange);
        QCOMPARE(QColor(image.pixel(250, 510)), QColor(Qt::white));
    }

private:
    // Declared before the window, the environment is destroyed after it.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Window> m_window;
};

QTEST_MAIN(TestDiagnosticsViews)
#include "tst_diagnostics_views.moc"
