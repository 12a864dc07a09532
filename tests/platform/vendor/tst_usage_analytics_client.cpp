/*
 * Tests the analytics client, whose calls are kept in memory (log, pageViews) and written as one
 * JSON line each to a log file below the test environment's folder. The client holds static state,
 * so it is reset in both init and cleanup. The tests check that the file keeps the calls in call
 * order with a time on every line, that the app key comes from a setting the environment can
 * override, that a data folder that cannot be written still keeps every call in memory, and that
 * the online-config notification reaches observers before updateOnlineConfig returns.
 */
#include "TestEnvironment.h"
#include "platform/AppConfig.h"
#include "platform/NotificationCenter.h"
#include "platform/vendor/UsageAnalyticsClient.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

class TestUsageAnalyticsClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The environment is built with options { false, true } for each test, so its path and
        // variables start fresh.
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true });
        UsageAnalyticsClient::reset();
    }
    void cleanup()
    {
        UsageAnalyticsClient::reset();
        m_env.reset();
    }

    void everyCallIsOneJsonLineAndALogEntry()
    {
        UsageAnalyticsClient::beginLogPageView("CloudLoginViewController"); // before start: still kept
        UsageAnalyticsClient::setAppVersion("1.0.2");
        // The key comes from AppConfig, not a literal, so the environment decides which key is
        // started with.
        UsageAnalyticsClient::startWithAppkey(AppConfig::shared().value(AppConfig::Key::AnalyticsAppKey), 0);
        UsageAnalyticsClient::event("WIFI_MODIFY_START");
        UsageAnalyticsClient::endLogPageView("CloudLoginViewController");

        QVERIFY(UsageAnalyticsClient::isStarted());
        QCOMPARE(UsageAnalyticsClient::appKey(), QString("570eef6574008222b1bc6c86"));
        QCOMPARE(UsageAnalyticsClient::pageViews(),
                 QStringList({ "begin:CloudLoginViewController", "end:CloudLoginViewController" }));

        QFile file(UsageAnalyticsClient::logFilePath());
        QVERIFY(file.fileName().startsWith(m_env->path()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Trimmed first, so the file's last newline does not make an empty sixth line.
        const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
        // Five calls, five lines: setAppVersion and start are written like events.
        QCOMPARE(lines.size(), 5);
        QStringList seen;
        for (const QByteArray& line : lines) {
            QJsonParseError error;
            const QJsonObject object = QJsonDocument::fromJson(line, &error).object();
            QCOMPARE(error.error, QJsonParseError::NoError);
            // Each line carries a non-empty time.
            QVERIFY(!object.value("time").toString().isEmpty());
            seen << object.value("type").toString() + QLatin1Char(' ') + object.value("name").toString();
        }
        // File order is call order, the page begun before start included.
        QCOMPARE(
            seen,
            QStringList({ "pageBegin CloudLoginViewController", "appVersion 1.0.2", "start 570eef6574008222b1bc6c86",
                          "event WIFI_MODIFY_START", "pageEnd CloudLoginViewController" }));
    }

    void theAppKeyIsASetting()
    {
        // The environment variable overrides the key AppConfig hands out.
        m_env->setEnv("VESTARO_ANALYTICS_APP_KEY", "0123456789abcdef01234567");
        UsageAnalyticsClient::startWithAppkey(AppConfig::shared().value(AppConfig::Key::AnalyticsAppKey), 0);
        QCOMPARE(UsageAnalyticsClient::appKey(), QString("0123456789abcdef01234567"));
    }

    void anUnwritableDataFolderLosesNothingInMemory()
    {
        // A plain file where the data folder should be: nothing can be written below it.
        const QString blocker = m_env->path() + "/blocked";
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // XDG_DATA_HOME pointed at a plain file, so the log file cannot be created below it.
        m_env->setEnv("XDG_DATA_HOME", blocker.toUtf8());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("UsageAnalyticsClient: cannot write"));
        UsageAnalyticsClient::event("ROUTER_REBOOT");
        UsageAnalyticsClient::event("ROUTER_RESET");
        // Both events are still in memory though neither reached the file.
        QCOMPARE(UsageAnalyticsClient::log().size(), 2);
        QCOMPARE(UsageAnalyticsClient::log().last().name, QString("ROUTER_RESET"));
    }

    void onlineConfigTellsItsObserversAtOnce()
    {
        QObject observer;
        int told = 0;
        NotificationCenter::shared().addObserver("OnlineConfigDidFinishedNotification", &observer,
                                                 [&](const QVariant&) { ++told; });
        UsageAnalyticsClient::updateOnlineConfig();
        // Counted once, with no event loop run: the observer is told synchronously.
        QCOMPARE(told, 1);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_MAIN(TestUsageAnalyticsClient)
#include "tst_usage_analytics_client.moc"
