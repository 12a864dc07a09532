#include "TestEnvironment.h"
#include "platform/Scheduler.h"
#include "shell/WelcomeView.h"

#include <QtTest>

class TestSpareViews : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true }); }
    void cleanup() { m_env.reset(); }

    // The waves move waveSpeed degrees a frame. After 45 frames (90°) on a view 360 wide and 200 high
    // the sine wave's top is at 100 − 9 cos x and the cosine wave's at 100 + 9 sin x, so at x = 180
    // they sit at 109 and 100, and at x = 5 near 91 and 101: a point is covered by none, one or both.
    void wavesRollUntilStopped_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("waves");
        QTest::newRow("above both") << QPoint(180, 95) << 0;
        QTest::newRow("under the cosine wave only") << QPoint(180, 105) << 1;
        QTest::newRow("under both") << QPoint(180, 115) << 2;
        QTest::newRow("under the sine wave only") << QPoint(5, 95) << 1;
        QTest::newRow("bottom edge") << QPoint(300, 199) << 2;
    }
    void wavesRollUntilStopped()
    {
        QFETCH(QPoint, point);
        QFETCH(int, waves);
        WelcomeView view(QRect(0, 0, 360, 200));
        Scheduler::shared().advance(45 * WelcomeView::FrameMs);
        QCOMPARE(view.phase(), 90.0);
        view.stop();
        Scheduler::shared().advance(1000);
        QCOMPARE(view.phase(), 90.0);

        // Theme orange under white at a tenth, once or twice: blue goes 1, 26, 49.
        const int blue[] = { 1, 26, 49 };
        const QColor seen = view.grab().toImage().pixelColor(point);
        QVERIFY2(qAbs(seen.blue() - blue[waves]) <= 3, qPrintable(seen.name()));
        QCOMPARE(seen.red(), 255);
    }

    void screenshot()
    {
        WelcomeView view(QRect(0, 0, 375, 667));
        Scheduler::shared().advance(30 * WelcomeView::FrameMs);
        saveScreenshot(&view, "WelcomeView");
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_MAIN(TestSpareViews)
#include "tst_spare_views.moc"
