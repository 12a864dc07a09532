/*
 * Tests how AppConfig resolves its settings, how a cipher key is checked, and which hosts
 * NetworkGuard lets through. Each test gets a fresh TestEnvironment in init and drops it in
 * cleanup, so variables set through setEnv do not carry over to the next test or data row. Every
 * value is read back through AppConfig::shared() right after a change to the environment, Defaults
 * or command line, so each change must show in the very next call. Two tests start the real app
 * and emulator binaries to see a bad key refused at start.
 */
#include "TestEnvironment.h"
#include "platform/AppConfig.h"
#include "platform/Defaults.h"
#include "platform/NetworkGuard.h"

#include <QProcess>
#include <QtTest>

class TestAppConfig : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function and every data row, so each starts from a new environment;
    // cleanup destroys the previous one, undoing what the test set.
    void init() { m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true }); }
    void cleanup() { m_env.reset(); }

    // Climbs the layers one at a time: the built-in host, then a Defaults entry, then the
    // environment, then the command line, each checked to win over the layer below; clearing the
    // command line drops back to the environment value, not to the built-in one.
    void precedenceCommandLineOverEnvironmentOverDefaultsOverBuiltIn()
    {
        AppConfig& c = AppConfig::shared();
        using K = AppConfig::Key;
        m_env->setEnv("VESTARO_CLOUD_HOST", QByteArray()); // remembered, restored after the test
        // qunsetenv removes the variable outright, so the built-in host is what value() must
        // return.
        qunsetenv("VESTARO_CLOUD_HOST");
        QCOMPARE(c.value(K::CloudHost), QString("cloud.vestaro.com"));

        // The Defaults key for a setting is its option name under the AppConfig/ group.
        Defaults::shared().setValue("AppConfig/cloud-host", "127.0.0.2");
        QCOMPARE(c.value(K::CloudHost), QString("127.0.0.2"));

        m_env->setEnv("VESTARO_CLOUD_HOST", "127.0.0.3");
        QCOMPARE(c.value(K::CloudHost), QString("127.0.0.3"));

        // applyCommandLine takes a whole argv with the program name first; true means every option
        // was accepted.
        QVERIFY(c.applyCommandLine({ "vestaro", "--cloud-host", "127.0.0.4" }));
        QCOMPARE(c.value(K::CloudHost), QString("127.0.0.4"));

        c.clearCommandLine();
        QCOMPARE(c.value(K::CloudHost), QString("127.0.0.3"));
    }

    // Walks every entry of AppConfig::settings(), so a setting without a VESTARO_ variable or a
    // usable option name fails here; all options go in at once in --name=v form, and an unknown
    // option must be refused with its name in the error text.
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

    // Eight rows: only exactly 32 hex digits pass, in either case, and whitespace is trimmed only
    // at the ends; 31 or 33 digits, a non-hex digit, a space inside or an empty value are refused.
    void cipherKeyMustBe32HexDigits_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("usable");
        QTest::newRow("upper case") << QByteArray("5665737461726F526F75746572417070") << true;
        QTest::newRow("lower case") << QByteArray("000102030405060708090a0b0c0d0e0f") << true;
        QTest::newRow("spaces around") << QByteArray(" 000102030405060708090a0b0c0d0e0f\n") << true;
        QTest::newRow("31 digits") << QByteArray("000102030405060708090a0b0c0d0e0") << false;
        QTest::newRow("33 digits") << QByteArray("000102030405060708090a0b0c0d0e0f1") << false;
        QTest::newRow("not hex") << QByteArray("000102030405060708090a0b0c0d0e0g") << false;
        QTest::newRow("spaces inside") << QByteArray("00010203040506070809 a0b0c0d0e0f") << false;
        QTest::newRow("empty") << QByteArray("") << false;
    }

    void cipherKeyMustBe32HexDigits()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, usable);
        m_env->setEnv("VESTARO_CIPHER_KEY", value);
        // problem() holds the text of a bad setting and is empty when all settings are usable.
        const std::optional<QString> problem = AppConfig::shared().problem();
        if (usable) {
            QVERIFY2(!problem, qPrintable(problem.value_or(QString())));
            // A usable key decodes to 16 bytes, two hex digits per byte, after trimming.
            QCOMPARE(AppConfig::shared().cipherKey(), QByteArray::fromHex(value.trimmed()));
        } else {
            QVERIFY(problem);
            QVERIFY2(problem->contains("cipher-key"), qPrintable(*problem));
            // The key is a secret: the message names the setting, never what it holds.
            if (!value.isEmpty())
                QVERIFY(!problem->contains(QString::fromLatin1(value.left(8))));
            // No quiet fallback to the built-in key.
            QVERIFY(AppConfig::shared().cipherKey().isEmpty());
        }
    }

    // With no variable set the built-in key applies; it must pass the same check and give 16
    // bytes, the size a 32-digit key decodes to.
    void builtInCipherKeyIsUsable()
    {
        m_env->setEnv("VESTARO_CIPHER_KEY", QByteArray());
        qunsetenv("VESTARO_CIPHER_KEY");
        QVERIFY(!AppConfig::shared().problem());
        QCOMPARE(AppConfig::shared().cipherKey().size(), 16);
    }

    // The app and the emulator stop at start with the message and status 2, before any window or port.
    void startRefusesABadSetting_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("environmentKey");
        // The first row passes the key as an option, the others through VESTARO_CIPHER_KEY; four
        // hex digits are far short of 32.
        QTest::newRow("app, option") << VESTARO_APP_BINARY << QStringList { "--cipher-key", "0001" } << QByteArray();
        QTest::newRow("app, environment") << VESTARO_APP_BINARY << QStringList() << QByteArray("0001");
        QTest::newRow("emulator, environment") << VESTARO_EMULATOR_BINARY << QStringList() << QByteArray("0001");
    }

    void startRefusesABadSetting()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, environmentKey);
        // Starts from the system environment minus any VESTARO_CIPHER_KEY, so only the row's value
        // can reach the child process.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("VESTARO_CIPHER_KEY");
        if (!environmentKey.isEmpty())
            environment.insert("VESTARO_CIPHER_KEY", QString::fromLatin1(environmentKey));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        // Waits up to 20 seconds; a refused start exits long before that, so a timeout means the
        // program went on running.
        QVERIFY2(process.waitForFinished(20000), "still running: the bad setting was not refused");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        // The message goes to standard error and names the setting; nothing at all may reach
        // standard output.
        QVERIFY(process.readAllStandardError().contains("cipher-key"));
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }

    void windowSize()
    {
        // 375x667 is the built-in size; a WxH value replaces it and an unparsable one such as huge
        // falls back to it rather than failing.
        QCOMPARE(AppConfig::shared().windowSize(), QSize(375, 667));
        m_env->setEnv("VESTARO_WINDOW_SIZE", "320x568");
        QCOMPARE(AppConfig::shared().windowSize(), QSize(320, 568));
        m_env->setEnv("VESTARO_WINDOW_SIZE", "huge");
        QCOMPARE(AppConfig::shared().windowSize(), QSize(375, 667));
    }

    // Passing hosts are any 127/8 address, ::1 with or without brackets, localhost and IPv4-mapped
    // loopback; a name that only ends in localhost, private and documentation addresses, a public
    // name and the empty host are refused.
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
        // refusal() returns a reason when the host is refused and no value when it is allowed.
        QCOMPARE(!NetworkGuard::refusal(host).has_value(), allowed);
        // Outside loopback-only mode the guard stands aside.
        m_env->setEnv("VESTARO_LOOPBACK_ONLY", "0");
        QVERIFY(!NetworkGuard::refusal(host).has_value());
    }

private:
    // One per test; resetting it in cleanup restores what the test changed.
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(TestAppConfig)
#include "tst_appconfig.moc"
