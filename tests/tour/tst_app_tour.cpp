#include "TableGestures.h"
#include "TourDriver.h"
#include "TourRoute.h"
#include "platform/GuardedNetworkAccessManager.h"
#include "platform/ReachabilityMonitor.h"
#include "platform/Scheduler.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "shell/MainTopBkView.h"
#include "shell/MainViewController.h"

#include <QNetworkReply>
#include <QtTest>

Q_DECLARE_METATYPE(TourDriver::Fault)

namespace {

// Virtual time for a screen to load under a fault: the transport's 30 s time-out twice over, and more.
constexpr int kFaultBudgetMs = 90000;

} // namespace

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

    // Opens a stop while all is well.
    void open(const TourStop& stop)
    {
        QVERIFY(stop.go(*m_tour));
        QVERIFY(m_tour->settle());
        QCOMPARE(m_tour->currentName(), stop.screen);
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

    // A desktop without a network manager tells nothing of the network: the app still works the router
    // it reaches, and a device save, the speed test and the feedback screen go through.
    void theWholeAppWithoutNetworkInformation()
    {
        ReachabilityMonitor::sharedManager().setNoBackendForTesting();
        for (const auto& part : { tour::start(), tour::fromHome(), tour::deviceSave(), tour::finale() }) {
            walk(part);
            if (QTest::currentTestFailed())
                return;
        }
        const QStringList failures = m_tour->messages().filter(QRegularExpression("^(error|page|toast):"));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(", ")));
        QStringList saves;
        for (const EmulatorServer::Request& request : m_tour->server().requestLog()) {
            if (request.plainQuery.contains("action=set"))
                saves << request.path;
        }
        QVERIFY2(saves.contains("/MACConfig.asp") || saves.contains("/DeviceRename.asp"), qPrintable(saves.join(' ')));
    }

    // A power cut restarts the router while the user is on its device list. While it is down a pull
    // fails, and back home the header shows the router silent; once it is back, a pull on the device
    // list signs in again with the password the phone kept from the admin login (once the router has
    // said which it is), and lists the devices.
    void aRouterRestartedOutsideTheApp()
    {
        walk(tour::start());
        if (!QTest::currentTestFailed())
            walk(tour::fromHome().mid(0, 2));
        if (QTest::currentTestFailed())
            return;
        const auto openDeviceList = [this] {
            QAbstractButton* cell = m_tour->buttonNamed(QStringLiteral("module0"));
            QVERIFY(cell);
            m_tour->tap(cell);
            QVERIFY(m_tour->settle());
            QCOMPARE(m_tour->currentName(), QStringLiteral("NetWorkManageViewController"));
        };
        const auto pull = [this] {
            const QList<TableView*> tables = m_tour->current()->view()->findChildren<TableView*>();
            const auto shown
                = std::find_if(tables.cbegin(), tables.cend(), [](TableView* t) { return t->isVisible(); });
            QVERIFY(shown != tables.cend());
            dragTable(*shown, 150);
            QVERIFY(m_tour->settle(kFaultBudgetMs));
        };
        const auto home = [this] { return dynamic_cast<MainViewController*>(m_tour->current()); };
        openDeviceList();
        if (QTest::currentTestFailed())
            return;

        m_tour->router().setDown(true);
        m_tour->clearMessages();
        pull();
        QVERIFY2(!m_tour->messages().isEmpty(), "the failed pull told nothing");
        QVERIFY(m_tour->back() && m_tour->settle(kFaultBudgetMs));
        QVERIFY(home());
        QCOMPARE(home()->topBkView()->linkLine1()->imageName(), QStringLiteral("fail_line_red"));
        m_tour->saveScreen(QStringLiteral("restart-router-down"));
        openDeviceList();

        m_tour->router().setDown(false);
        m_tour->server().clearLog();
        m_tour->clearMessages();
        pull();
        QStringList asked;
        for (const EmulatorServer::Request& request : m_tour->server().requestLog()) {
            if (EmulatedRouter::pages().contains(request.path.mid(1) + '?'))
                asked << request.path.mid(1);
        }
        QVERIFY2(asked.size() >= 3 && asked.mid(0, 2) == QStringList({ "alreadylogin.asp", "login.asp" })
                     && (asked.contains("devicelist.asp") || asked.contains("clientlist.asp")),
                 qPrintable(asked.join(' ')));
        QVERIFY(m_tour->showsText(QStringLiteral("小美的平板")));
        const QStringList failures = m_tour->messages().filter(QRegularExpression("^(error|page):"));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(", ")));
        m_tour->saveScreen(QStringLiteral("restart-router-back"));
        QVERIFY(m_tour->back() && m_tour->settle());
        QCOMPARE(home()->topBkView()->linkLine1()->imageName(), QStringLiteral("line_green"));
    }

    // Under each fault of the router and the cloud, every screen that loads from them tells the user once,
    // is left with nothing turning, and lets the user go back.
    void everyLoadTellsOnceUnderFaults_data()
    {
        QTest::addColumn<TourDriver::Fault>("fault");
        QTest::newRow("time-out") << TourDriver::Fault::TimeOut;
        QTest::newRow("HTTP 500") << TourDriver::Fault::ServerError;
        QTest::newRow("garbage body") << TourDriver::Fault::Garbage;
        QTest::newRow("dropped connection") << TourDriver::Fault::Dropped;
        QTest::newRow("ALREADYLOGIN 0") << TourDriver::Fault::SignedOut;
    }
    void everyLoadTellsOnceUnderFaults()
    {
        QFETCH(TourDriver::Fault, fault);
        walk(tour::start());
        if (!QTest::currentTestFailed())
            walk(tour::fromHome().mid(0, 2));
        if (QTest::currentTestFailed())
            return;

        QStringList wrong;
        for (const tour::FaultVisit& visit : tour::faultVisits()) {
            for (const TourStop& step : visit.way)
                open(step);
            if (QTest::currentTestFailed())
                return;
            const QString from = m_tour->currentName();
            const QString where = from + " -> " + visit.stop.screen + ": ";
            // The last visit's message has gone, so the next one is told apart.
            QVERIFY(m_tour->waitFor([this] { return !m_tour->messageShowing(); }, 30000));
            m_tour->clearMessages();
            m_tour->server().clearLog();
            m_tour->setFault(fault);
            QVERIFY(visit.stop.go(*m_tour));
            // Time enough for every reply to come or time out (a screen on its own timetable runs its
            // checks one after another, each up to its time-out). Under the time-out fault the home's own
            // list requests may still be out then, so only what the screen shows counts.
            m_tour->settle(visit.stop.finish ? 4 * kFaultBudgetMs : kFaultBudgetMs);
            if (!m_tour->busy().isEmpty()) {
                QStringList open;
                for (const QNetworkReply* reply : GuardedNetworkAccessManager::shared().findChildren<QNetworkReply*>())
                    open << reply->url().path();
                wrong << where + "still " + m_tour->busy() + ", waiting for " + open.join(' ');
            }
            if (visit.stop.finish && !visit.stop.finish(*m_tour))
                wrong << where + "never came to its end";
            const QString landed = m_tour->currentName();
            if (landed != visit.stop.screen)
                wrong << where + "opened " + landed;
            m_tour->saveScreen(
                QStringLiteral("fault-%1/%2").arg(QTest::currentDataTag(), visit.stop.screen).replace(' ', '-'));
            QStringList told = m_tour->messages();
            if (!visit.stop.failedText.isEmpty() && m_tour->showsText(visit.stop.failedText))
                told << "page:" + visit.stop.failedText;
            QStringList asked;
            for (const EmulatorServer::Request& request : m_tour->server().requestLog())
                asked << request.path;
            // A lapsed sign-in touches only the router's pages, and not those it answers whoever asks.
            const bool faulted = fault != TourDriver::Fault::SignedOut
                || (!visit.stop.openPage && std::any_of(asked.cbegin(), asked.cend(), [](const QString& path) {
                                     return EmulatedRouter::pages().contains(path.mid(1) + '?');
                                 }));
            const QString count
                = where + QString("%1 messages [%2] after %3").arg(told.size()).arg(told.join(", "), asked.join(' '));
            // The one-key check leaves its rows and score alone for an answer of a lapsed sign-in: the
            // rows keep "待检测" and nothing is said.
            // A screen whose first router pages are a sign-in again (the app had found the sign-in lapsed
            // before: the router says which it is, then the sign-in) loads as if nothing had happened, and
            // says nothing either.
            const auto firstRouterPage = std::find_if(asked.cbegin(), asked.cend(), [](const QString& path) {
                return EmulatedRouter::pages().contains(path.mid(1) + '?');
            });
            const QStringList signInAgain { "/alreadylogin.asp", "/login.asp" };
            const bool quiet = fault == TourDriver::Fault::SignedOut
                && (visit.stop.screen == QLatin1String("OneKeyCheckViewController")
                    || asked.mid(firstRouterPage - asked.cbegin(), 2) == signInAgain);
            if (faulted && told.size() != (quiet ? 0 : 1))
                wrong << count;
            if (landed != from) {
                if (!m_tour->back()) {
                    wrong << where + "no way back from " + landed;
                } else {
                    m_tour->settle(kFaultBudgetMs);
                    if (!m_tour->busy().isEmpty())
                        wrong << where + "after going back, still " + m_tour->busy();
                }
            }
            if (m_tour->currentName() != from)
                wrong << where + "went back to " + m_tour->currentName();
            m_tour->setFault(TourDriver::Fault::None);
            QVERIFY(m_tour->settle());
            // Home again, the way the user came.
            for (qsizetype i = 0; i < visit.way.size(); ++i)
                QVERIFY(m_tour->back() && m_tour->settle());
            QCOMPARE(m_tour->currentName(), QStringLiteral("MainViewController"));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable("\n" + wrong.join('\n')));
    }
};

QTEST_MAIN(TestAppTour)
#include "tst_app_tour.moc"
