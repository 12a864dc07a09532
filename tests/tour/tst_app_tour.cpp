#include "TourDriver.h"
#include "TourRoute.h"
#include "platform/ui/ViewController.h"

#include <QtTest>

// The app from its first start to the last logout, against the emulated demo router and cloud, as a
// person would go through it: every screen the home, the settings and the user centre open, opened by a
// tap, loaded and left by the back button.
class TestAppTour : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TourDriver> m_tour;
    int m_stop = 0;

    // Walks the stops in order; each must land on its screen, load to the end and let the user go back.
    void walk(const QList<TourStop>& stops)
    {
        for (const TourStop& stop : stops) {
            const QString from = m_tour->currentName();
            const QString where = QStringLiteral("%1 -> %2").arg(from, stop.screen);
            qInfo() << "STOP" << where;
            QVERIFY2(stop.go(*m_tour), qPrintable(where + ": nothing to tap on " + m_tour->stack().join('/')));
            QVERIFY2(m_tour->settle(), qPrintable(where + ": still " + m_tour->busy()));
            if (m_tour->currentName() != stop.screen)
                m_tour->saveScreen(QStringLiteral("failed-") + stop.screen);
            QVERIFY2(m_tour->currentName() == stop.screen,
                     qPrintable(where + ": on " + m_tour->stack().join('/') + ", " + m_tour->messages().join(", ")));
            if (stop.finish)
                QVERIFY2(stop.finish(*m_tour), qPrintable(stop.screen + ": no result"));
            QVERIFY2(m_tour->busy().isEmpty(), qPrintable(where + ": " + m_tour->busy()));
            m_tour->saveScreen(QStringLiteral("%1-%2").arg(++m_stop, 2, 10, QLatin1Char('0')).arg(stop.screen));
            if (stop.leave == TourStop::Leave::Back) {
                QVERIFY2(m_tour->back(), qPrintable(stop.screen + ": no back button"));
                QVERIFY(m_tour->settle());
                QCOMPARE(m_tour->currentName(), from);
            }
        }
    }

private Q_SLOTS:
    void init()
    {
        m_tour = std::make_unique<TourDriver>();
        m_stop = 0;
    }
    void cleanup() { m_tour.reset(); }

    void theWholeApp()
    {
        for (const auto& part : { tour::start(), tour::fromHome(), tour::finale() }) {
            walk(part);
            if (QTest::currentTestFailed())
                return;
        }
        // Nothing went wrong on the way.
        const QStringList failures = m_tour->messages().filter(QRegularExpression("^(error|page|toast):"));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(", ")));
    }
};

QTEST_MAIN(TestAppTour)
#include "tst_app_tour.moc"
