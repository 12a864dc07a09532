/*
 * Checks view helpers and image views: ViewTag lookups, ViewFrame setters, screen positions and
 * fractional frames, Image name lookup and natural sizes, and ImageView drawing with rotation, cap
 * insets and content modes, along with the tap and long-press recognisers. Drawing checks render a
 * view through drawnAlone() onto a transparent image and compare pixel alpha or colour. Gesture
 * checks send mouse events to the window handle and move the scheduler's clock to time a press. A
 * fresh TestEnvironment is made in init() and dropped in cleanup() around each test function.
 */
#include "TestEnvironment.h"
#include "platform/Scheduler.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LongPressRecognizer.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/ViewTag.h"

#include <QDirIterator>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QtTest>

class TestViewHelpers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test function gets its own environment.
    void init() { m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true }); }
    void cleanup() { m_env.reset(); }

    void viewWithTagSearchesTheHostFirstThenDepthFirst()
    {
        QWidget host;
        auto* first = new QWidget(&host);
        auto* inner = new QWidget(first);
        auto* second = new QWidget(&host);
        ViewTag::setTag(first, 1);
        ViewTag::setTag(inner, 7);
        ViewTag::setTag(second, 7);

        QCOMPARE(ViewTag::viewWithTag(&host, 7), inner); // inside the first subview before the second
        // The host has no tag of its own yet and still matches 0, so the host is checked before
        // anything inside it.
        QCOMPARE(ViewTag::viewWithTag(&host, 0), &host);
        ViewTag::setTag(&host, 7);
        QCOMPARE(ViewTag::viewWithTag(&host, 7), &host);
        // Neither a tag that no view carries nor a null host finds a view.
        QCOMPARE(ViewTag::viewWithTag(&host, 42), nullptr);
        QCOMPARE(ViewTag::viewWithTag(nullptr, 7), nullptr);
        QCOMPARE(ViewTag::tag(second), qint64(7));
    }

    void edgeSettersKeepTheRestOfTheFrame()
    {
        QWidget view;
        view.setGeometry(10, 20, 30, 40);
        // The width of 30 stays, so x = 100 - 30 = 70.
        ViewFrame::setRight(&view, 100);
        QCOMPARE(view.geometry(), QRect(70, 20, 30, 40));
        // The height of 40 stays, so y = 100 - 40 = 60.
        ViewFrame::setBottom(&view, 100);
        QCOMPARE(view.geometry(), QRect(70, 60, 30, 40));
        // x = 50 - 30 / 2 = 35.
        ViewFrame::setCenterX(&view, 50);
        QCOMPARE(view.geometry(), QRect(35, 60, 30, 40));
        // The top-left corner (35, 60) stays.
        ViewFrame::setSize(&view, QSize(10, 10));
        QCOMPARE(view.geometry(), QRect(35, 60, 10, 10));
        // 35 + 10 = 45.
        QCOMPARE(ViewFrame::right(&view), 45);
    }

    void screenPositionsWithAndWithoutScrolling()
    {
        QWidget window;
        window.resize(200, 300);
        auto* area = new QScrollArea(&window);
        // With no frame, the content's y of 0 sits at the window's y of 30.
        area->setGeometry(0, 30, 200, 200);
        area->setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget;
        content->resize(180, 1000);
        auto* row = new QWidget(content);
        row->setGeometry(5, 200, 50, 20);
        area->setWidget(content);
        window.show();

        // 30 + 200 = 230 before any scrolling.
        QCOMPARE(ViewFrame::screenY(row), 230);
        QCOMPARE(ViewFrame::screenViewY(row), 230);
        area->verticalScrollBar()->setValue(50);
        // screenY ignores the scroll offset; screenViewY and screenFrame subtract it: 230 - 50 =
        // 180.
        QCOMPARE(ViewFrame::screenY(row), 230);
        QCOMPARE(ViewFrame::screenViewY(row), 180);
        QCOMPARE(ViewFrame::screenFrame(row), QRect(5, 180, 50, 20));
    }

    void removeAllSubviewsEmptiesTheView()
    {
        QWidget view;
        for (int i = 0; i < 3; ++i)
            new QWidget(&view);
        ViewFrame::removeAllSubviews(&view);
        // findChildren searches at every depth, so no widget is left anywhere inside.
        QVERIFY(view.findChildren<QWidget*>().isEmpty());
    }

    void everyPictureTheScreensNameIsThere_data()
    {
        QTest::addColumn<QString>("name");
        QStringList names { "navbar_bg",       "nav_bar_white", "nav_back_orange",
                            "navbar_btn_back", "loading_fail",  "no_cloudrouter",
                            "leftBubble",      "rightBubble",   "LJTabCategaryLine.png" };
        // Adds loading_1 through loading_12.
        for (int i = 1; i <= 12; ++i)
            names << QStringLiteral("loading_%1").arg(i);
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << name;
    }
    void everyPictureTheScreensNameIsThere()
    {
        QFETCH(QString, name);
        QVERIFY(Image::exists(name));
        const QPixmap pixmap = Image::named(name);
        QVERIFY(!pixmap.isNull());
        // The pixmap's size in points, after its device pixel ratio, must equal the natural size
        // Image reports.
        QCOMPARE(pixmap.deviceIndependentSize().toSize(), Image::naturalSize(name));
        // Something is drawn: not every pixel is transparent.
        const QImage image = pixmap.toImage();
        bool painted = false;
        // Both loops stop at the first pixel with an alpha above 0.
        for (int y = 0; y < image.height() && !painted; ++y)
            for (int x = 0; x < image.width() && !painted; ++x)
                painted = qAlpha(image.pixel(x, y)) > 0;
        QVERIFY(painted);
    }

    // Names as screens write them, and the file each finds.
    void picturesByTheirWrittenNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("bare") << "leftBubble"
                              << ":/images/leftBubble.svg";
        QTest::newRow("with a bitmap extension") << "LJTabCategaryLine.png"
                                                 << ":/images/LJTabCategaryLine.svg";
        QTest::newRow("with its own extension") << "LJTabCategaryLine.svg"
                                                << ":/images/LJTabCategaryLine.svg";
        QTest::newRow("extension in capitals") << "leftBubble.PNG"
                                               << ":/images/leftBubble.svg";
        QTest::newRow("in a bundle folder") << "Sample.bundle/dot.png"
                                            << ":/images/Sample.bundle/dot.svg";
        QTest::newRow("in a bundle folder, bare") << "Sample.bundle/dot"
                                                  << ":/images/Sample.bundle/dot.svg";
        QTest::newRow("the folder is part of the name") << "dot.png"
                                                        << "";
        QTest::newRow("a dot that is no extension") << "Sample.bundle"
                                                    << "";
    }
    void picturesByTheirWrittenNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        // Set before the lookup so that the expected warning does not fail the row; an empty path
        // means no file is found.
        if (path.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no picture named"));
        QCOMPARE(Image::path(name), path);
        // The natural size is invalid exactly when no file is found.
        QCOMPARE(Image::naturalSize(name).isValid(), !path.isEmpty());
    }

    // Views take a drawing's size without parsing the drawing; the size is the renderer's all the same,
    // for every drawing of the app and for sizes that are not whole pixels.
    void drawingSizesAreTheRenderers_data()
    {
        QTest::addColumn<QString>("file");
        // This has to happen before QDirIterator lists ":/images", or the listing may come up
        // empty.
        Image::exists("leftBubble"); // registers the pictures
        QDirIterator it(":/images", { "*.svg" }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QTest::newRow(qPrintable(file)) << file;
        }
    }
    void drawingSizesAreTheRenderers()
    {
        QFETCH(QString, file);
        // Strips the prefix, so ":/images/Sample.bundle/dot.svg" becomes "Sample.bundle/dot.svg",
        // the form Image takes.
        const QString name = file.mid(QString(":/images/").size());
        // The size QSvgRenderer parses from the file is the reference.
        QCOMPARE(Image::naturalSize(name), QSvgRenderer(file).defaultSize());
    }

    // Fractional frames survive on whole-pixel widgets until something else moves the widget.
    void exactFramesOnWholePixels()
    {
        QWidget parent;
        parent.resize(320, 100);
        auto* tab = new QWidget(&parent);
        // Right edge 159.5 + 160.5 = 320, bottom edge 45.5.
        ViewFrame::setFrame(tab, QRectF(159.5, 0, 160.5, 45.5));
        QCOMPARE(tab->geometry(), QRect(159, 0, 161, 46)); // covers every point of the frame
        // The exact fractional rect is still reported while the widget stays put.
        QCOMPARE(ViewFrame::frame(tab), QRectF(159.5, 0, 160.5, 45.5));
        auto* line = new QWidget(&parent);
        // Spans x -1 to -0.5.
        ViewFrame::setFrame(line, QRectF(-1, 0, 0.5, 40));
        QCOMPARE(line->geometry(), QRect(-1, 0, 1, 40)); // half a point still shows
        // A direct move drops the stored fractions; the frame then reports the widget's
        // whole-pixel geometry.
        tab->move(10, 10);
        QCOMPARE(ViewFrame::frame(tab), QRectF(10, 10, 161, 46));

        // A strip that shows what reaches below it, still reporting its own frame.
        auto* strip = new QWidget(&parent);
        ViewFrame::setFrame(strip, QRectF(0, 0, 320, 40));
        auto* below = new QWidget(strip);
        // Reaches y = 42, two points below the strip's bottom edge at 40.
        ViewFrame::setFrame(below, QRectF(0, 41, 320, 1));
        ViewFrame::showSubviewsOutside(strip);
        QCOMPARE(ViewFrame::frame(strip), QRectF(0, 0, 320, 40));
        // The widget grows to 42 to hold `below`, while its frame stays at 40.
        QCOMPARE(strip->geometry(), QRect(0, 0, 320, 42));
    }

    void aPictureTurnsAboutItsCentre()
    {
        ImageView view("leftBubble"); // 44 x 40, its tail pointing left near the top
        const QImage upright = drawnAlone(view);
        view.setRotation(180);
        const QImage turned = drawnAlone(view);
        // Turned about the centre, (x, y) shows what was at (43 - x, 39 - y).
        QVERIFY(upright.pixelColor(4, 14).alpha() > 0); // the tail
        // The tail at (4, 14) lands at (43 - 4, 39 - 14) = (39, 25).
        QVERIFY(turned.pixelColor(39, 25).alpha() > 0);
        QVERIFY(upright.pixelColor(42, 13).alpha() > 0); // the body, where the tail's side is empty
        // This point now shows what was at (1, 26), which is empty.
        QCOMPARE(turned.pixelColor(42, 13).alpha(), 0);
    }

    // Stretched with caps, the corners keep their size and only the middle grows.
    void stretchablePicturesKeepTheirCaps()
    {
        ImageView bubble("leftBubble");
        // Caps of 18 left, 24 top, 12 right and 12 bottom points.
        bubble.setCapInsets(QMargins(18, 24, 12, 12));
        bubble.resize(200, 120);
        const QImage stretched = drawnAlone(bubble);
        ImageView plain("leftBubble");
        const QImage natural = drawnAlone(plain);
        // Allows a difference of up to 2 in each channel between stretched and natural pixels.
        const auto near = [](const QColor& a, const QColor& b) {
            return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2
                && qAbs(a.alpha() - b.alpha()) <= 2;
        };
        // Offset (156, 80) moves a point in the natural 44 x 40 corner to the same spot in the 200
        // x 120 corner.
        const QPoint farCorner(200 - 44, 120 - 40);
        // Every point lies inside the 18 x 24 top-left cap.
        for (const QPoint& p : { QPoint(1, 13), QPoint(4, 14), QPoint(10, 3), QPoint(16, 20) })
            QVERIFY2(near(stretched.pixelColor(p), natural.pixelColor(p)), "top left cap");
        for (const QPoint& p : { QPoint(42, 35), QPoint(43, 39), QPoint(35, 38) })
            QVERIFY2(near(stretched.pixelColor(p + farCorner), natural.pixelColor(p)), "bottom right cap");
        // (100, 60) lies in the stretched middle, and (25, 26) lies in the natural middle.
        QVERIFY(near(stretched.pixelColor(100, 60), natural.pixelColor(25, 26))); // the body's fill
        QCOMPARE(stretched.pixelColor(2, 110).alpha(), 0); // beside the tail's column, below it: empty
    }

    void aMissingPictureIsNullNotAnError()
    {
        // The warning must name the missing picture.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no picture named.*nothing_here"));
        QVERIFY(!Image::exists("nothing_here"));
        QVERIFY(Image::named("nothing_here").isNull());
        ImageView view("nothing_here");
        // The name is kept even though no picture was found.
        QCOMPARE(view.imageName(), QString("nothing_here"));
        view.grab(); // paints nothing, does not fail
    }

    void aTapIsAPressAndReleaseInside()
    {
        QWidget view;
        view.resize(100, 100);
        view.show();
        auto* tap = new TapRecognizer(&view);
        QSignalSpy tapped(tap, &TapRecognizer::tapped);
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(tapped.count(), 1);
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(50, 50));
        // x = 150 lies outside the 100-wide view.
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(150, 50)); // dragged out: no tap
        QCOMPARE(tapped.count(), 1);
    }

    // Pixels stretch over the frame or sit in its middle at their own size (in points: half their
    // pixels at ratio 2); a picture of one kind drops the other.
    void pixelsShowStretchedOrCentred()
    {
        QImage pixels(20, 12, QImage::Format_ARGB32);
        pixels.fill(Qt::red);
        // At ratio 2 the 20 x 12 pixels are 10 x 6 points.
        pixels.setDevicePixelRatio(2);
        ImageView view;
        view.setImage(pixels);
        view.sizeToFit();
        QCOMPARE(view.size(), QSize(10, 6));

        // The default mode stretches over the frame, so opposite corners are red.
        view.resize(40, 30);
        QImage drawn = drawnAlone(view);
        QCOMPARE(drawn.pixelColor(1, 1), QColor(Qt::red));
        QCOMPARE(drawn.pixelColor(38, 28), QColor(Qt::red));
        // Centred, the 10 x 6 points cover x 15 to 24 and y 12 to 17: (20, 15) and (16, 13) fall
        // inside, (13, 15) lies left of them and (20, 10) lies above.
        view.setContentMode(ImageView::ContentMode::Center);
        drawn = drawnAlone(view);
        QCOMPARE(drawn.pixelColor(20, 15), QColor(Qt::red));
        QCOMPARE(drawn.pixelColor(16, 13), QColor(Qt::red));
        QCOMPARE(drawn.pixelColor(13, 15).alpha(), 0);
        QCOMPARE(drawn.pixelColor(20, 10).alpha(), 0);

        // A named picture replaces the pixel image.
        view.setImageNamed("leftBubble");
        QVERIFY(view.image().isNull());
        view.sizeToFit();
        QCOMPARE(view.size(), QSize(44, 40));
        // Pixels in turn clear the name.
        view.setImage(pixels);
        QCOMPARE(view.imageName(), QString());
    }

    // Until asked, an image view and everything on it let presses through to what lies below.
    void anImageViewTakesTouchesOnlyWhenAsked()
    {
        QWidget window;
        window.resize(100, 100);
        auto* picture = new ImageView(&window);
        picture->setGeometry(0, 0, 100, 100);
        auto* button = new QPushButton(picture);
        button->setGeometry(50, 50, 40, 40);
        auto* tap = new TapRecognizer(picture);
        QSignalSpy tapped(tap, &TapRecognizer::tapped);
        QSignalSpy clicked(button, &QPushButton::clicked);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Clicks go to the window handle, so the widget under each point is found as for a real
        // press.
        QWindow* handle = window.windowHandle();

        QVERIFY(!picture->isUserInteractionEnabled());
        // (20, 20) hits only the picture; (70, 70) hits the button on it.
        QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(70, 70));
        // While interaction is off, even the button on the picture takes nothing.
        QCOMPARE(tapped.count(), 0);
        QCOMPARE(clicked.count(), 0);

        picture->setUserInteractionEnabled(true);
        QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(70, 70));
        QCOMPARE(tapped.count(), 1);
        QCOMPARE(clicked.count(), 1);
    }

    void aLongPressIsHeldStillForHalfASecond_data()
    {
        QTest::addColumn<QPoint>("wobble"); // finger movement while held, before the half second is up
        QTest::addColumn<int>("heldMs");
        QTest::addColumn<bool>("begins");
        QTest::newRow("held still") << QPoint() << 500 << true;
        // One millisecond short of the 500 ms.
        QTest::newRow("let go a moment early") << QPoint() << 499 << false;
        QTest::newRow("a small wobble") << QPoint(4, 3) << 500 << true;
        // 30 points of movement before the half second make it a drag.
        QTest::newRow("moved off first, a drag") << QPoint(30, 0) << 500 << false;
    }
    void aLongPressIsHeldStillForHalfASecond()
    {
        QFETCH(QPoint, wobble);
        QFETCH(int, heldMs);
        QFETCH(bool, begins);
        QWidget window;
        window.resize(200, 200);
        auto* longPress = new LongPressRecognizer(&window);
        QStringList heard;
        connect(longPress, &LongPressRecognizer::began, longPress,
                [&] { heard << QString("began@%1").arg(Scheduler::shared().now()); });
        connect(longPress, &LongPressRecognizer::ended, longPress, [&] { heard << "ended"; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWindow* handle = window.windowHandle();

        const QPoint at(100, 100);
        QTest::mousePress(handle, Qt::LeftButton, {}, at);
        QTest::mouseMove(handle, at + wobble);
        Scheduler::shared().advance(heldMs);
        QCOMPARE(longPress->hasBegun(), begins);
        // Once begun, moving on does not end it; only letting go does.
        const QPoint letGoAt = begins ? at + QPoint(60, 0) : at + wobble;
        QTest::mouseMove(handle, letGoAt);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, letGoAt);
        Scheduler::shared().advance(1000); // nothing more comes of a press that is over
        QCOMPARE(heard, begins ? QStringList({ "began@500", "ended" }) : QStringList());
    }

    // Of recognisers on a view and the view around it, the inner one takes the press; neither keeps
    // it from the views below. Hidden while held, it ends.
    void theInnermostLongPressTakesThePress()
    {
        // Counts presses that reach the window itself, which shows that the recognisers do not
        // swallow them.
        class PressCounter : public QWidget
        {
        public:
            int presses = 0;

        protected:
            void mousePressEvent(QMouseEvent*) override { ++presses; }
        };
        PressCounter window;
        window.resize(200, 200);
        auto* outer = new QWidget(&window);
        outer->setGeometry(0, 0, 200, 200);
        auto* inner = new QWidget(outer);
        inner->setGeometry(100, 100, 50, 50);
        auto* outerPress = new LongPressRecognizer(outer);
        auto* innerPress = new LongPressRecognizer(inner);
        QSignalSpy outerBegan(outerPress, &LongPressRecognizer::began);
        QSignalSpy innerBegan(innerPress, &LongPressRecognizer::began);
        QSignalSpy innerEnded(innerPress, &LongPressRecognizer::ended);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWindow* handle = window.windowHandle();

        // (120, 120) lies inside inner, which covers 100 to 150, and so also inside outer.
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(120, 120));
        Scheduler::shared().advance(LongPressRecognizer::MinimumPressDurationMs);
        QCOMPARE(innerBegan.count(), 1);
        QCOMPARE(outerBegan.count(), 0);
        // The press still reached the window below.
        QCOMPARE(window.presses, 1);
        // Hiding ends the press at once; the release that follows must not end it again.
        inner->hide();
        QCOMPARE(innerEnded.count(), 1);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(120, 120));
        QCOMPARE(innerEnded.count(), 1);

        // (20, 20) lies outside inner, so the outer recogniser takes this press.
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(20, 20));
        Scheduler::shared().advance(LongPressRecognizer::MinimumPressDurationMs);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(outerBegan.count(), 1);
        QCOMPARE(window.presses, 2);
    }

private:
    // What the view paints, on a transparent ground (grab() lays the window colour under it).
    static QImage drawnAlone(QWidget& view)
    {
        // Rendering with only DrawChildren, without DrawWindowBackground, leaves the transparent
        // fill wherever the view and its children paint nothing.
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    // Made in init() and reset in cleanup().
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_MAIN(TestViewHelpers)
#include "tst_view_helpers.moc"
