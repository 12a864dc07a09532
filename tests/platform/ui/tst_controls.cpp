/*
 * Tests TapRecognizer, Switch, SlideTransition and Button drawing. Widgets are rendered off-screen
 * and their pixels inspected, and animations are stepped with Scheduler::shared().advance.
 * renderAlone captures only a widget's own painting on a transparent image, and knobCentre uses it
 * to find the switch knob's position. A new KitScreen hosts the widgets in each test and is
 * released in cleanup.
 */
#include "KitScreen.h"
#include "platform/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/SlideTransition.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TapRecognizer.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The widget's own drawing on a transparent ground.
QImage renderAlone(QWidget* widget)
{
    // The image is filled transparent, and DrawWindowBackground is left out of the render flags,
    // so any pixel the widget does not paint keeps alpha 0.
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The knob's horizontal centre on the switch's middle row: the run of white pixels.
double knobCentre(Switch* control)
{
    const QImage image = renderAlone(control);
    // Scans the middle row for pixels whose red, green and blue are all above 250, and takes the
    // midpoint of the first and last one. For example, white from x 30 to x 50 gives 40. A row
    // with no such pixel gives -1.
    const int y = image.height() / 2;
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 250 && c.green() > 250 && c.blue() > 250) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return first < 0 ? -1.0 : (first + last) / 2.0;
}

} // namespace

class TestControls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_kit = std::make_unique<KitScreen>(); }
    void cleanup() { m_kit.reset(); }

    // A recogniser over a screen that lets touches through, like the one that ends editing.
    void theRecogniserReportsTapsOnItsSubviewsAndSwallowsNothing_data()
    {
        // reported means the recognizer emitted tapped, and flipped means the switch toggled.
        // Because the recognizer cancels nothing, a tap on the switch both reports and flips it. A
        // drag, the refused label and the label outside outer produce no report.
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<bool>("flipped");
        QTest::newRow("tap on an inner switch") << "tap switch" << true << true;
        QTest::newRow("tap on a subview added later") << "tap late label" << true << false;
        QTest::newRow("tap on the view itself") << "tap view" << true << false;
        QTest::newRow("drag over the switch") << "drag switch" << false << false;
        QTest::newRow("tap on a refused widget") << "tap refused label" << false << false;
        QTest::newRow("tap outside the view") << "tap outside" << false << false;
    }
    void theRecogniserReportsTapsOnItsSubviewsAndSwallowsNothing()
    {
        QFETCH(QString, gesture);
        QFETCH(bool, reported);
        QFETCH(bool, flipped);

        // Layout: outer is 375 x 300, and inner sits at (20, 20) with size 300 x 100 and holds the
        // switch at (10, 10). refused lies in outer at y 200. outside lies in the screen view at y
        // 320, below outer.
        auto* outer = new QWidget(m_kit->view());
        outer->setGeometry(0, 0, 375, 300);
        auto* inner = new QWidget(outer);
        inner->setGeometry(20, 20, 300, 100);
        auto* control = new Switch(inner);
        control->move(10, 10);
        auto* refused = new QLabel("不接收", outer);
        refused->setGeometry(20, 200, 100, 30);
        auto* outside = new QLabel("外面", m_kit->view());
        outside->setGeometry(20, 320, 100, 30);
        outer->show();
        outside->show();

        // The recognizer is attached before the late label exists, so the row "tap late label"
        // checks that subviews added afterwards are still covered.
        auto* recognizer = new TapRecognizer(outer);
        recognizer->setCancelsTouchesInView(false);
        // The predicate receives the pressed widget, and refusing one widget drops its taps
        // entirely.
        recognizer->setShouldReceiveTouch([refused](QWidget* pressed) { return pressed != refused; });
        QList<bool> seenBeforeRelease; // the switch's state when the tap was reported
        // Each report logs the switch's state at that moment. The rows expect false, so the report
        // comes before the switch has flipped.
        connect(recognizer, &TapRecognizer::tapped, this, [&] { seenBeforeRelease << control->isOn(); });
        auto* late = new QLabel("后来的", inner);
        late->setGeometry(150, 40, 100, 30);
        late->show();
        QSignalSpy changed(control, &Switch::valueChanged);

        if (gesture == "tap switch") {
            QTest::mouseClick(control, Qt::LeftButton);
        } else if (gesture == "tap late label") {
            QTest::mouseClick(late, Qt::LeftButton);
        } else if (gesture == "tap view") {
            // The point (350, 250) is inside outer but clear of inner, which spans x 20 to 320,
            // and clear of refused, which spans y 200 to 230.
            QTest::mouseClick(outer, Qt::LeftButton, {}, QPoint(350, 250));
        } else if (gesture == "drag switch") {
            // The press, a 45 px move and the release together form a drag, not a tap, so there is
            // no report and the switch does not toggle.
            QTest::mousePress(control, Qt::LeftButton, {}, QPoint(10, 15));
            QTest::mouseMove(control, QPoint(10, 60));
            QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(10, 60));
        } else if (gesture == "tap refused label") {
            QTest::mouseClick(refused, Qt::LeftButton);
        } else if (gesture == "tap outside") {
            QTest::mouseClick(outside, Qt::LeftButton);
        }

        QCOMPARE(seenBeforeRelease.size(), reported ? 1 : 0);
        if (reported)
            QCOMPARE(seenBeforeRelease.first(), false);
        QCOMPARE(control->isOn(), flipped);
        QCOMPARE(changed.count(), flipped ? 1 : 0);
    }

    void aCancellingRecogniserKeepsPressesOnItsViewOnly()
    {
        auto* view = new QLabel("重试", m_kit->view());
        view->setGeometry(0, 0, 200, 100);
        auto* control = new Switch(view);
        control->move(100, 10);
        view->show();
        // With the default settings, a tap on the label itself is reported, but a tap on the child
        // switch is not reported and goes to the switch.
        auto* recognizer = new TapRecognizer(view);
        QSignalSpy tapped(recognizer, &TapRecognizer::tapped);
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(20, 50));
        QCOMPARE(tapped.count(), 1);
        QTest::mouseClick(control, Qt::LeftButton);
        QCOMPARE(tapped.count(), 1); // the switch took its own tap
        QVERIFY(control->isOn());
    }

    void aTapSlidesTheSwitchAndSignalsOnce()
    {
        auto* control = new Switch(m_kit->view());
        control->setOnTintColor(QColor(255, 138, 1));
        control->setGeometry(40, 40, 51, 31);
        control->show();
        // The knob's off and on positions are measured after setOn without a tap; they must be
        // more than 15 px apart.
        const double off = knobCentre(control);
        control->setOn(true);
        const double on = knobCentre(control);
        control->setOn(false);
        QVERIFY(on - off > 15);

        QSignalSpy changed(control, &Switch::valueChanged);
        // A tap signals once with true, and isOn changes at once, while the knob still starts at
        // the off position. It is midway, within 1 px, after 125 ms and at the on position after
        // 250 ms, with no second signal.
        QTest::mouseClick(control, Qt::LeftButton);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toBool(), true);
        QVERIFY(control->isOn());
        QCOMPARE(knobCentre(control), off);
        Scheduler::shared().advance(125);
        QVERIFY(qAbs(knobCentre(control) - (off + on) / 2) <= 1.0);
        Scheduler::shared().advance(125);
        QCOMPARE(knobCentre(control), on);
        QCOMPARE(changed.count(), 1);
        saveScreenshot(control, "Switch");
    }

    void setOnIsSilentAndADisabledSwitchIgnoresTaps()
    {
        auto* control = new Switch(m_kit->view());
        control->setGeometry(40, 40, 51, 31);
        control->show();
        QSignalSpy changed(control, &Switch::valueChanged);
        // Neither setOn call emits valueChanged. Advancing by SlideMs lets the first call's slide
        // finish before the second.
        control->setOn(true, true);
        Scheduler::shared().advance(Switch::SlideMs);
        control->setOn(false, false);
        QCOMPARE(changed.count(), 0);

        control->setEnabled(false);
        QTest::mouseClick(control, Qt::LeftButton);
        QVERIFY(!control->isOn());
        QCOMPARE(changed.count(), 0);
    }

    void theSwitchScalesIntoItsFrame()
    {
        // Placed 50 wide and a cell's height less 10 high, as the extension switch row does.
        auto* control = new Switch(m_kit->view());
        // In a 50 x 40 frame the track is scaled to fit, so the top rows at y 2 stay transparent,
        // and the tint shows near the track's left end.
        control->setGeometry(40, 40, 50, 40);
        control->setOn(true);
        control->show();
        const QImage image = renderAlone(control);
        QCOMPARE(image.pixelColor(25, 2).alpha(), 0); // above the track: nothing
        QVERIFY(image.pixelColor(8, 20).green() > 150); // the tint at the track's left end
    }

    void aSlideOfGivenDurationEndsOnIt()
    {
        auto* view = new QLabel("slide", m_kit->view());
        view->setGeometry(0, 0, 100, 30);
        view->show();
        int done = 0;
        SlideTransition slide({ { view, QPoint(0, 0), QPoint(0, 200) } }, [&] { ++done; });
        // The slide starts with the default DurationMs and is then set to 250. It is mid-way at
        // 125 ms, still running with no callback at 249 ms, and at 250 ms it lands exactly on y
        // 200 and calls the completion once.
        QCOMPARE(slide.duration(), SlideTransition::DurationMs);
        slide.setDuration(250);
        slide.start();
        Scheduler::shared().advance(125);
        QVERIFY(view->y() > 0 && view->y() < 200);
        Scheduler::shared().advance(124);
        QVERIFY(slide.isRunning());
        QCOMPARE(done, 0);
        Scheduler::shared().advance(1);
        QCOMPARE(view->y(), 200);
        QCOMPARE(done, 1);
        QVERIFY(!slide.isRunning());
    }

    void aButtonDrawsItsBorderRadiusAndBackground()
    {
        // The "注册" look: white, a 1-pt border, fully rounded ends; and a thicker one to see the inset.
        auto* button = new Button(m_kit->view());
        // In a 120 x 40 frame with a 4 px border and radius 20, the corner pixel (1, 1) is cut
        // away. The border colour appears at y 1 and y 38, inside the frame, and the background
        // appears from y 6 on, just past the border's width. With radius and border both 0, the
        // background fills the corner and the top edge.
        button->setGeometry(20, 20, 120, 40);
        button->setBackgroundColor(QColor(255, 138, 1));
        button->setBorderWidth(4);
        button->setBorderColor(QColor(0, 0, 255));
        button->setCornerRadius(20);
        button->show();
        const QImage image = renderAlone(button);
        QCOMPARE(image.pixelColor(1, 1).alpha(), 0); // the corner is cut away
        QCOMPARE(image.pixelColor(60, 1), QColor(0, 0, 255)); // the border, inside the frame
        QCOMPARE(image.pixelColor(60, 38), QColor(0, 0, 255));
        QCOMPARE(image.pixelColor(60, 20), QColor(255, 138, 1)); // the background
        QCOMPARE(image.pixelColor(60, 6), QColor(255, 138, 1)); // just past the border's width

        button->setCornerRadius(0);
        button->setBorderWidth(0);
        const QImage square = renderAlone(button);
        QCOMPARE(square.pixelColor(1, 1), QColor(255, 138, 1));
        QCOMPARE(square.pixelColor(60, 1), QColor(255, 138, 1));
    }

    void aButtonFitsItsPictureKeepingItsAspect_data()
    {
        QTest::addColumn<Button::ContentMode>("mode");
        QTest::addColumn<bool>("reachesTheTop");
        // Center draws the 31 pt picture at its natural size, centred; ScaleAspectFit scales it to
        // the 100 pt height, centred in the 200 pt width.
        QTest::newRow("natural size") << Button::ContentMode::Center << false;
        QTest::newRow("aspect fit") << Button::ContentMode::ScaleAspectFit << true;
    }
    void aButtonFitsItsPictureKeepingItsAspect()
    {
        QFETCH(Button::ContentMode, mode);
        QFETCH(bool, reachesTheTop);
        // A 31-pt square picture whose top spoke runs from 6 % to 32 % of its height, in 200 x 100.
        auto* button = new Button(m_kit->view());
        button->setGeometry(0, 0, 200, 100);
        button->setImageNamed("loading_1");
        button->setContentMode(mode);
        button->show();
        const QImage image = renderAlone(button);
        // When fitted, the picture spans y 0 to 100 and its top spoke runs from about y 6 to 32,
        // so y 15 is covered. At natural size, the picture's top is at 50 - 15.5, so the spoke
        // covers y 39, that is 50 - 15 + 4. Either way the picture never reaches x 30, because the
        // fitted square starts at x 50.
        QCOMPARE(image.pixelColor(100, 15).alpha() > 200, reachesTheTop);
        QCOMPARE(image.pixelColor(100, 50 - 15 + 4).alpha() > 200, !reachesTheTop);
        QCOMPARE(image.pixelColor(30, 50).alpha(), 0); // never wider than the square
    }

private:
    std::unique_ptr<KitScreen> m_kit;
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
