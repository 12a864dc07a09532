#include "TestEnvironment.h"
#include "platform/AppConfig.h"
#include "platform/Defaults.h"
#include "platform/NetworkGuard.h"

#include <QtTest>

class TestAppConfig : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true }); }
    void cleanup() { m_env.reset(); }

    void precedenceCommandLineOverEnvironmentOverDefaultsOverBuiltIn()
    {
        AppConfig& c = AppConfig::shared();
        using K = AppConfig::Key;
        m_env->setEnv("VESTARO_CLOUD_HOST", QByteArray()); // remembered, restored after the test
        qunsetenv("VESTARO_CLOUD_HOST");
        QCOMPARE(c.value(K::CloudHost), QString("cloud.vestaro.com"));

        Defaults::shared().setValue("AppConfig/cloud-host", "127.0.0.2");
        QCOMPARE(c.value(K::CloudHost), QString("127.0.0.2"));

        m_env->setEnv("VESTARO_CLOUD_HOST", "127.0.0.3");
        QCOMPARE(c.value(K::CloudHost), QString("127.0.0.3"));

        QVERIFY(c.applyCommandLine({ "vestaro", "--cloud-host", "127.0.0.4" }));
        QCOMPARE(c.value(K::CloudHost), QString("127.0.0.4"));

        c.clearCommandLine();
        QCOMPARE(c.value(K::CloudHost), QString("127.0.0.3"));
    }

    void everySettingHasAnOptionAndEnvironmentName()
    {
        QStringList args { "vestaro" };
        for (const auto& s : AppConfig::settings()) {
            QVERIFY(QByteArray(s.envVar).startsWith("VESTARO_"));
            args << QStringLiteral("--%1=v").arg(QLatin1String(s.name));
        }
        QVERIFY(AppConfig::shared().applyCommandLine(args));
        QString error;
        QVERIFY(!AppConfig::shared().applyCommandLine({ "vestaro", "--no-such-option" }, &error));
        QVERIFY(error.contains("no-such-option"));
    }

    void cipherKeyIsSixteenBytesAndFallsBackWhenMalformed()
    {
        const QByteArray builtIn = AppConfig::shared().cipherKey();
        QCOMPARE(builtIn.size(), 16);
        m_env->setEnv("VESTARO_CIPHER_KEY", "000102030405060708090a0b0c0d0e0f");
        QCOMPARE(AppConfig::shared().cipherKey(), QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"));
        m_env->setEnv("VESTARO_CIPHER_KEY", "0001zz");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cipher-key"));
        QCOMPARE(AppConfig::shared().cipherKey(), builtIn);
    }

    void windowSize()
    {
        QCOMPARE(AppConfig::shared().windowSize(), QSize(375, 667));
        m_env->setEnv("VESTARO_WINDOW_SIZE", "320x568");
        QCOMPARE(AppConfig::shared().windowSize(), QSize(320, 568));
        m_env->setEnv("VESTARO_WINDOW_SIZE", "huge");
        QCOMPARE(AppConfig::shared().windowSize(), QSize(375, 667));
    }

    void guardRefusals_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("loopback") << "127.0.0.1" << true;
        QTest::newRow("loopback range") << "127.8.9.10" << true;
        QTest::newRow("ipv6 loopback") << "::1" << true;
        QTest::newRow("bracketed ipv6") << "[::1]" << true;
        QTest::newRow("localhost") << "localhost" << true;
        QTest::newRow("mapped loopback") << "::ffff:127.0.0.1" << true;
        QTest::newRow("documentation net") << "192.0.2.1" << false;
        QTest::newRow("private 10") << "10.0.0.1" << false;
        QTest::newRow("private 192.168") << "192.168.2.1" << false;
        QTest::newRow("mapped private") << "::ffff:10.0.0.1" << false;
        QTest::newRow("public name") << "www.vestaro.com" << false;
        QTest::newRow("name ending in localhost") << "evil-localhost" << false;
        QTest::newRow("empty") << "" << false;
    }

    void guardRefusals()
    {
        QFETCH(QString, host);
        QFETCH(bool, allowed);
        QCOMPARE(!NetworkGuard::refusal(host).has_value(), allowed);
        // Outside loopback-only mode the guard stands aside.
        m_env->setEnv("VESTARO_LOOPBACK_ONLY", "0");
        QVERIFY(!NetworkGuard::refusal(host).has_value());
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(TestAppConfig)
#include "tst_appconfig.moc"
