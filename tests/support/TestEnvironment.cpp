/*
 * Builds a fresh, isolated setting for one test and undoes it on destruction. The XDG folders
 * point into a temporary directory, the singletons of all three layers are reset, and the clock,
 * network sources, reachability and secret store are pinned to test values. An optional emulator
 * on loopback stands in for the router and every remote host. Environment variables go through
 * setEnv, which keeps the prior value of each name so the destructor can write it back or unset
 * it.
 */
#include "TestEnvironment.h"

#include "app/AppReset.h"
#include "emulator/DefaultPages.h"
#include "platform/Defaults.h"
#include "platform/NetworkInfo.h"
#include "platform/PlatformReset.h"
#include "platform/ReachabilityMonitor.h"
#include "platform/Scheduler.h"
#include "platform/SecretStore.h"
#include "service/ServiceReset.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

TestEnvironment::TestEnvironment()
    : TestEnvironment(Options {})
{ }

TestEnvironment::TestEnvironment(Options options)
{
    Q_ASSERT(m_dir.isValid());
    const QDir home(m_dir.path());
    for (const char* folder : { "config", "data", "cache" })
        home.mkpath(QString::fromLatin1(folder));
    setEnv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    setEnv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    setEnv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    setEnv("VESTARO_LOOPBACK_ONLY", "1");

    // Reset first, so the settings below land on freshly reset singletons.
    resetLayers();
    Defaults::shared().setLocation(home.filePath(QStringLiteral("config")));
    Scheduler::shared().useVirtualClock(options.virtualClock);
    // Nothing of this machine's own network may leak into a test.
    NetworkInfo::setDefaultGatewaySource([] { return QString(); });
    NetworkInfo::setOwnAddressSource([] { return QStringLiteral("127.0.0.1"); });
    NetworkInfo::setWifiNameSource([] { return QString(); });
    // Nor its reachability: unknown until a test says otherwise.
    ReachabilityMonitor::sharedManager().setStatusForTesting(ReachabilityMonitor::Unknown);
    SecretStore::shared().useBackend(SecretStore::Backend::Memory);

    if (options.emulator) {
        m_emulator = std::make_unique<EmulatorServer>();
        installDefaultPages(*m_emulator);
        if (!m_emulator->start(0))
            qFatal("TestEnvironment: the emulator could not bind a loopback port");
        // The one emulator plays the router and every service.
        for (const char* name : { "VESTARO_ROUTER_ADDRESS", "VESTARO_CLOUD_HOST", "VESTARO_APP_SERVICE_HOST",
                                  "VESTARO_RELAY_HOST", "VESTARO_PUSH_HOST" })
            setEnv(name, emulatorAddress().toUtf8());
        setEnv("VESTARO_ECHO_HOST", "127.0.0.1");
        const QByteArray base = "http://" + emulatorAddress().toUtf8();
        setEnv("VESTARO_SPEEDTEST_DOWNLOAD_URL", base + "/speedtest.bin");
        setEnv("VESTARO_SPEEDTEST_UPLOAD_URL", base + "/shopnc/shop/index.php");
    }
}

TestEnvironment::~TestEnvironment()
{
    // Only stopped here; the object itself is freed after this body, and m_dir is destroyed last,
    // since members go in reverse order of declaration.
    if (m_emulator)
        m_emulator->stop();
    resetLayers();
    // Each entry holds the value from before the first setEnv of that name. A value is written
    // back, and nullopt means the variable was unset, so it is removed again.
    for (auto it = m_savedEnv.cbegin(); it != m_savedEnv.cend(); ++it) {
        if (it.value())
            qputenv(it.key().constData(), *it.value());
        else
            qunsetenv(it.key().constData());
    }
    // Point the store away from the folder that is about to go.
    Defaults::shared().setLocation(QDir::temp().filePath(QStringLiteral("vestaro-test-defaults")));
}

void TestEnvironment::resetLayers()
{
    // Top down, so that nothing a higher layer's reset sets off in a lower one survives.
    resetApp();
    resetService();
    resetPlatform();
}

EmulatorServer& TestEnvironment::emulator()
{
    // Only asserted: calling this on an environment made with the emulator turned off breaks a
    // precondition.
    Q_ASSERT(m_emulator);
    return *m_emulator;
}

QString TestEnvironment::emulatorAddress() const
{
    return m_emulator ? m_emulator->address() : QString();
}

void TestEnvironment::setEnv(const char* name, const QByteArray& value)
{
    const QByteArray key(name);
    // Only the first call for a name records the prior value, so setting a name to "a" and then
    // "b" still restores the value it had before "a".
    if (!m_savedEnv.contains(key))
        m_savedEnv.insert(key, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    qputenv(name, value);
}

QString saveScreenshot(QWidget* widget, const QString& name)
{
    // The folder comes from VESTARO_SCREENS_DIR, else "screens" under the current directory. Only
    // that folder is created, so a name with a slash needs its subfolder made beforehand.
    QString folder = qEnvironmentVariable("VESTARO_SCREENS_DIR");
    if (folder.isEmpty())
        folder = QDir::current().filePath(QStringLiteral("screens"));
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    widget->grab().save(file, "PNG");
    return file;
}
