#include "TestEnvironment.h"
#include "platform/GuardedNetworkAccessManager.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

class TestNetworkGuard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void refusesNonLoopbackBeforeSending_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("documentation net") << "http://192.0.2.1/wirelesssetup.asp?action=get";
        QTest::newRow("private") << "http://10.0.0.1/wirelesssetup.asp?action=get";
        QTest::newRow("public name") << "http://www.vestaro.com/Service/App/checkupdate?";
    }

    void refusesNonLoopbackBeforeSending()
    {
        QFETCH(QString, url);
        GuardedNetworkAccessManager nam;
        std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(QUrl(url))));
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // Refused synchronously: the reply is already failed when get() returns.
        QVERIFY(reply->isFinished());
        QVERIFY(reply->errorString().contains("loopback-only"));
        QVERIFY(finished.wait(1000));
        QVERIFY(reply->error() != QNetworkReply::NoError);
        QVERIFY(reply->readAll().isEmpty());
    }

    void loopbackGoesThrough()
    {
        GuardedNetworkAccessManager nam;
        const QUrl url("http://" + m_env->emulatorAddress() + "/wirelesssetup.asp?action=get");
        std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(url)));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 5000);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QVERIFY(reply->readAll().contains("retWlanInfo"));
        QCOMPARE(m_env->emulator().requestLog().size(), 1);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(TestNetworkGuard)
#include "tst_networkguard.moc"
