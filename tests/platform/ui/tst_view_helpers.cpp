#include "TestEnvironment.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapRecognizer.h"
#include "platform/ui/ViewFrame.h"
#include "platform/ui/ViewTag.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

class TestViewHelpers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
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
        QCOMPARE(ViewTag::viewWithTag(&host, 0), &host);
        ViewTag::setTag(&host, 7);
        QCOMPARE(ViewTag::viewWithTag(&host, 7), &host);
        QCOMPARE(ViewTag::viewWithTag(&host, 42), nullptr);
        QCOMPARE(ViewTag::viewWithTag(nullptr, 7), nullptr);
        QCOMPARE(ViewTag::tag(second), qint64(7));
    }

    void edgeSettersKeepTheRestOfTheFrame()
    {
        QWidget view;
        view.setGeometry(10, 20, 30, 40);
        ViewFrame::setRight(&view, 100);
        QCOMPARE(view.geometry(), QRect(70, 20, 30, 40));
        ViewFrame::setBottom(&view, 100);
        QCOMPARE(view.geometry(), QRect(70, 60, 30, 40));
        ViewFrame::setCenterX(&view, 50);
        QCOMPARE(view.geometry(), QRect(35, 60, 30, 40));
        ViewFrame::setSize(&view, QSize(10, 10));
        QCOMPARE(view.geometry(), QRect(35, 60, 10, 10));
        QCOMPARE(ViewFrame::right(&view), 45);
    }

    void screenPositionsWithAndWithoutScrolling()
    {
        QWidget window;
        window.resize(200, 300);
        auto* area = new QScrollArea(&window);
        area->setGeometry(0, 30, 200, 200);
        area->setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget;
        content->resize(180, 1000);
        auto* row = new QWidget(content);
        row->setGeometry(5, 200, 50, 20);
        area->setWidget(content);
        window.show();

        QCOMPARE(ViewFrame::screenY(row), 230);
        QCOMPARE(ViewFrame::screenViewY(row), 230);
        area->verticalScrollBar()->setValue(50);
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
        QVERIFY(view.findChildren<QWidget*>().isEmpty());
    }

    void everyPictureTheScreensNameIsThere_data()
    {
        QTest::addColumn<QString>("name");
        QStringList names { "navbar_bg",       "nav_bar_white", "nav_back_orange",
                            "navbar_btn_back", "loading_fail",  "no_cloudrouter" };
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
        QCOMPARE(pixmap.deviceIndependentSize().toSize(), Image::naturalSize(name));
        // Something is drawn: not every pixel is transparent.
        const QImage image = pixmap.toImage();
        bool painted = false;
        for (int y = 0; y < image.height() && !painted; ++y)
            for (int x = 0; x < image.width() && !painted; ++x)
                painted = qAlpha(image.pixel(x, y)) > 0;
        QVERIFY(painted);
    }

    void aMissingPictureIsNullNotAnError()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no picture named.*nothing_here"));
        QVERIFY(!Image::exists("nothing_here"));
        QVERIFY(Image::named("nothing_here").isNull());
        ImageView view("nothing_here");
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
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(150, 50)); // dragged out: no tap
        QCOMPARE(tapped.count(), 1);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_MAIN(TestViewHelpers)
#include "tst_view_helpers.moc"
