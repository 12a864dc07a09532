/*
 * Qt Test cases for PageControl, plus one for BlurView, each starting from a fresh KitScreen. Two
 * helpers render a widget on its own into a transparent image and find the leftmost and rightmost
 * columns that hold any drawn pixel. The tests use these to check that the row of dots is centred
 * and coloured by page. They also check that the current page is clamped to the page count, that a
 * click passes through to the widget below, and that the blur view shows nothing but its tint.
 */
#include "KitScreen.h"
#include "platform/ui/BlurView.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

QImage renderAlone(QWidget* widget)
{
    // The image starts fully transparent, so any pixel with alpha above zero was painted by the
    // widget; drawnColumns relies on this.
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Only DrawChildren is passed, without DrawWindowBackground, so no background is painted and
    // only the widget's own drawing shows.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The columns with any drawn pixel, first and last; (-1, -1) when nothing is drawn.
QPair<int, int> drawnColumns(const QImage& image)
{
    int first = -1;
    int last = -1;
    // The scan goes column by column and stops at the first drawn pixel in each one. first is set
    // once, and last moves on with every drawn column; for dots in columns 50 to 97 the result is
    // (50, 97).
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y).alpha() > 0) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return { first, last };
}

const QColor kOrange(255, 149, 0);
const QColor kGrey(224, 224, 224);

} // namespace

class TestPageControl : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test gets a new KitScreen, which is released after the test.
    void init() { m_kit = std::make_unique<KitScreen>(); }
    void cleanup() { m_kit.reset(); }

    // The row of dots is centred in the frame whatever the count, the current dot in its colour.
    void theDotsAreCentredAndTheCurrentOneStandsOut_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("current");
        QTest::newRow("four, the second current") << 4 << 1;
        QTest::newRow("one") << 1 << 0;
        QTest::newRow("five, the last current") << 5 << 4;
    }
    void theDotsAreCentredAndTheCurrentOneStandsOut()
    {
        QFETCH(int, pages);
        QFETCH(int, current);
        PageControl dots;
        dots.resize(148, 37);
        dots.setNumberOfPages(pages);
        dots.setCurrentPage(current);
        dots.setCurrentPageIndicatorTintColor(kOrange);
        dots.setPageIndicatorTintColor(kGrey);

        const QImage image = renderAlone(&dots);
        const auto [first, last] = drawnColumns(image);
        QVERIFY(first >= 0);
        // The row is centred when first + last equals width - 1, within one pixel; in a 148-wide
        // frame, 50 + 97 = 147 passes.
        QVERIFY2(qAbs((first + last) - (148 - 1)) <= 1, qPrintable(QString("%1..%2").arg(first).arg(last)));
        for (int page = 0; page < pages; ++page) {
            const QPoint centre = dots.dotRect(page).center().toPoint();
            // The exact colour at each dot's centre must match, orange for the current page and
            // grey for every other page.
            QCOMPARE(image.pixelColor(centre), page == current ? kOrange : kGrey);
        }
    }

    void theCurrentPageStaysAmongThePages()
    {
        PageControl dots;
        dots.setNumberOfPages(4);
        // Out-of-range pages are clamped: 7 of 4 pages gives 3 and -2 gives 0. Shrinking the count
        // from 4 to 2 pulls page 3 down to 1, and with zero pages the current page is 0 and
        // nothing is drawn.
        dots.setCurrentPage(7);
        QCOMPARE(dots.currentPage(), 3);
        dots.setCurrentPage(-2);
        QCOMPARE(dots.currentPage(), 0);
        dots.setCurrentPage(3);
        dots.setNumberOfPages(2);
        QCOMPARE(dots.currentPage(), 1);
        dots.setNumberOfPages(0);
        QCOMPARE(dots.currentPage(), 0);
        QCOMPARE(drawnColumns(renderAlone(&dots)).first, -1);
    }

    void tapsGoThroughToWhatLiesBelow()
    {
        // The button and the page control share one geometry. A click on the third dot must reach
        // the button and leave the current page at 0, so the page control lets mouse input
        // through.
        auto* below = new Button(m_kit->view());
        below->setGeometry(20, 100, 148, 37);
        below->show();
        auto* dots = new PageControl(m_kit->view());
        dots->setGeometry(20, 100, 148, 37);
        dots->setNumberOfPages(3);
        dots->show();
        QSignalSpy clicks(below, &Button::clicked);
        QTest::mouseClick(m_kit->window()->windowHandle(), Qt::LeftButton, {},
                          dots->mapTo(m_kit->window(), dots->dotRect(2).center().toPoint()));
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(dots->currentPage(), 0);
    }

    void theBlurViewShowsOnlyItsTint()
    {
        QWidget ground;
        ground.resize(40, 40);
        // The ground fills itself with red from its palette, so any pixel the blur view leaves
        // alone reads red.
        ground.setAutoFillBackground(true);
        QPalette palette = ground.palette();
        palette.setColor(QPalette::Window, Qt::red);
        ground.setPalette(palette);
        auto* blur = new BlurView(&ground);
        blur->setGeometry(0, 0, 40, 40);
        // Before a tint is set, the blur view leaves the red showing; once blue is set, the centre
        // pixel is exactly blue.
        QCOMPARE(ground.grab().toImage().pixelColor(20, 20), QColor(Qt::red));
        blur->setTintColor(Qt::blue);
        QCOMPARE(ground.grab().toImage().pixelColor(20, 20), QColor(Qt::blue));
    }

private:
    std::unique_ptr<KitScreen> m_kit;
};

QTEST_MAIN(TestPageControl)
#include "tst_page_control.moc"
