// The app ends as asked, with the local store open and a request on its way: its window closed by the
// user (status 0) or the app ending itself (the status it gave). Run as a program of its own, against
// the emulator, which holds the launch's update check so that the request is still out at the end.

#include "TestEnvironment.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kHeldPath = QStringLiteral("Service/App/checkupdate?");

} // namespace

class TestAppQuit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void endsWithTheStatusAsked_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<int>("status");
        QTest::newRow("window closed") << QByteArray("close") << 0;
        QTest::newRow("terminate(0)") << QByteArray("terminate 0") << 0;
        QTest::newRow("terminate(3)") << QByteArray("terminate 3") << 3;
    }
    void endsWithTheStatusAsked()
    {
        QFETCH(QByteArray, command);
        QFETCH(int, status);
        EmulatorServer::Fault held;
        held.delayMs = 120000; // cut short when the emulator stops
        m_env->emulator().setFault(kHeldPath, held);

        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VESTARO_SECRET_STORE", "memory");
        for (const char* folder : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
            environment.insert(folder, home.filePath(QString::fromLatin1(folder)));
        for (const char* host : { "VESTARO_ROUTER_ADDRESS", "VESTARO_CLOUD_HOST", "VESTARO_APP_SERVICE_HOST",
                                  "VESTARO_RELAY_HOST", "VESTARO_PUSH_HOST" })
            environment.insert(host, m_env->emulatorAddress());
        environment.insert("VESTARO_ECHO_HOST", "127.0.0.1");
        QProcess app;
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(QStringLiteral(VESTARO_QUIT_HARNESS));
        QVERIFY(app.waitForStarted());

        // Launched, with its store open and the update check on its way.
        QTRY_VERIFY_WITH_TIMEOUT(!m_env->emulator().requestsFor(kHeldPath).isEmpty(), 30000);
        app.write(command + '\n');
        QVERIFY(app.waitForReadyRead(30000));
        QCOMPARE(app.readAllStandardOutput(), QByteArray("done\n"));
        QVERIFY2(app.waitForFinished(30000), "still running");
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), status);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_MAIN(TestAppQuit)
#include "tst_app_quit.moc"
