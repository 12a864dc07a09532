/*
 * Resolves each configuration setting from one static table that pairs a key with its option name,
 * environment variable, built-in default and help text. parseCommandLine or applyCommandLine turn
 * that table into command-line options and keep only the options actually given, by key, in
 * m_commandLine. value() then looks a key up in the command line, the environment, the defaults
 * store and the built-in default, in that order. The typed readers parse that text again on every
 * call, and problem() runs the two strict ones so start-up can stop on a malformed cipher key or
 * secret store name.
 */
#include "AppConfig.h"

#include "Defaults.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSize>

#include <algorithm>
#include <cctype>

namespace {

// Built on the first call and kept for the process. setting() returns the first row whose key
// matches, so a duplicated key would hide the later row.
const QList<AppConfig::Setting>& table()
{
    using K = AppConfig::Key;
    static const QList<AppConfig::Setting> settings {
        { K::RouterAddress, "router-address", "VESTARO_ROUTER_ADDRESS", "",
          "Router address (host or host:port) instead of the default gateway." },
        { K::CloudHost, "cloud-host", "VESTARO_CLOUD_HOST", "cloud.vestaro.com", "Cloud account service host." },
        { K::AppServiceHost, "app-service-host", "VESTARO_APP_SERVICE_HOST", "app.vestaro.com",
          "App service host (update check, adverts)." },
        { K::RelayHost, "relay-host", "VESTARO_RELAY_HOST", "relay.vestaro.com:8800", "Remote relay, host[:port]." },
        { K::EchoHost, "echo-host", "VESTARO_ECHO_HOST", "www.vestaro.com", "Host probed for Internet reachability." },
        { K::FaqUrl, "faq-url", "VESTARO_FAQ_URL", "http://www.vestaro.com/faq.html", "FAQ article address." },
        { K::StoreUrl, "store-url", "VESTARO_STORE_URL", "http://www.vestaro.com/app/download.html",
          "App store page address." },
        { K::SpeedTestDownloadUrl, "speedtest-download-url", "VESTARO_SPEEDTEST_DOWNLOAD_URL",
          "http://download.vestaro.com/speedtest.bin", "Speed test download file." },
        { K::SpeedTestUploadUrl, "speedtest-upload-url", "VESTARO_SPEEDTEST_UPLOAD_URL",
          "http://download.vestaro.com:8004/shopnc/shop/index.php", "Speed test upload address." },
        { K::CipherKey, "cipher-key", "VESTARO_CIPHER_KEY", "5665737461726F526F75746572417070",
          "Envelope key of the router and the cloud (32 hex digits)." },
        { K::AnalyticsAppKey, "analytics-app-key", "VESTARO_ANALYTICS_APP_KEY", "570eef6574008222b1bc6c86",
          "Usage analytics app key." },
        { K::NetworkInterface, "network-interface", "VESTARO_NETWORK_INTERFACE", "",
          "Interface whose IPv4 address is reported as the phone's (default: the default route's)." },
        { K::WindowSize, "window-size", "VESTARO_WINDOW_SIZE", "375x667", "Window size in logical pixels, WxH." },
        { K::SecretStore, "secret-store", "VESTARO_SECRET_STORE", "system",
          "Where secrets are kept: system (the desktop keychain) or memory (this run only, nothing on disk)." },
        { K::PushHost, "push-host", "VESTARO_PUSH_HOST", "push.vestaro.com", "Push service host[:port]." },
        { K::PushAppId, "push-app-id", "VESTARO_PUSH_APP_ID", "Qm3TzWp8Lx2RvN6bYd4Hs1",
          "Push service application id." },
        { K::PushAppKey, "push-app-key", "VESTARO_PUSH_APP_KEY", "Fv5MoR2mGr9VfC4uRi5Xf9",
          "Push service application key." },
        { K::PushAppSecret, "push-app-secret", "VESTARO_PUSH_APP_SECRET", "Hs1QhD9wVx0XuU3fYh2Dq1",
          "Push service application secret." },
        { K::RouterFactoryPassword, "router-factory-password", "VESTARO_ROUTER_FACTORY_PASSWORD", "admin",
          "The routers' factory admin password, given as the old one when a settings backup is restored." },
        { K::WebsiteHost, "website-host", "VESTARO_WEBSITE_HOST", "www.vestaro.com",
          "The maker's web site, host[:port] without scheme (About screen)." },
        { K::HotlineNumber, "hotline-number", "VESTARO_HOTLINE_NUMBER", "400-860-2468",
          "Service hotline number (About screen)." },
        { K::AboutNotice, "about-notice", "VESTARO_ABOUT_NOTICE", "Copyright © 2024 Vestaro. All Rights Reserved.",
          "Legal notice line of the About screen." },
        { K::FeedbackAppKey, "feedback-app-key", "VESTARO_FEEDBACK_APP_KEY", "90472683", "Feedback service app key." },
        { K::FeedbackAvatarUrl, "feedback-avatar-url", "VESTARO_FEEDBACK_AVATAR_URL",
          "http://www.vestaro.com/feedback/icon_grey.png", "Feedback screen: address of the grey dialog icon." },
        { K::FeedbackToAvatarUrl, "feedback-to-avatar-url", "VESTARO_FEEDBACK_TO_AVATAR_URL",
          "http://www.vestaro.com/feedback/icon_orange.png", "Feedback screen: address of the orange dialog icon." },
    };
    return settings;
}

// 16 raw bytes from exactly 32 hex digits (spaces around them aside); empty for anything else.
QByteArray decodeKey(const QString& hex)
{
    // Trimming lets surrounding spaces pass, but inner spaces, a 31-digit text or a non-hex letter
    // give an empty result, which makes cipherKey() empty and problem() report it.
    const QByteArray latin = hex.trimmed().toLatin1();
    // fromHex skips junk silently, so the digits are counted first.
    const bool wellFormed
        = latin.size() == 32 && std::all_of(latin.begin(), latin.end(), [](char c) { return std::isxdigit(uchar(c)); });
    // Each pair of hex digits becomes one byte, so 32 digits give the 16-byte key.
    return wellFormed ? QByteArray::fromHex(latin) : QByteArray();
}

} // namespace

AppConfig& AppConfig::shared()
{
    static AppConfig instance;
    return instance;
}

const QList<AppConfig::Setting>& AppConfig::settings()
{
    return table();
}

// A linear search over the table on every lookup; value() and problem() both go through it.
const AppConfig::Setting& AppConfig::setting(Key key)
{
    for (const Setting& s : table()) {
        if (s.key == key)
            return s;
    }
    // A Key with no row in table() has no defined result here, so a new enumerator needs its row
    // added there.
    Q_UNREACHABLE();
}

// Example: with --cloud-host=a given and VESTARO_CLOUD_HOST=b set, "a" is returned. With neither,
// a stored "AppConfig/cloud-host" wins over the built-in default.
QString AppConfig::value(Key key) const
{
    const Setting& s = setting(key);
    if (auto it = m_commandLine.constFind(int(key)); it != m_commandLine.constEnd())
        return *it;
    // An environment variable that is set, even to empty text, ends the lookup here with that
    // text.
    if (qEnvironmentVariableIsSet(s.envVar))
        return qEnvironmentVariable(s.envVar);
    const QString defaultsKey = QStringLiteral("AppConfig/") + QLatin1String(s.name);
    if (Defaults::shared().contains(defaultsKey))
        return Defaults::shared().stringValue(defaultsKey);
    // Reached only when no other source has the key, so an empty built-in default such as
    // router-address gives empty text.
    return QString::fromUtf8(s.defaultValue);
}

void AppConfig::addOptions(QCommandLineParser& parser) const
{
    for (const Setting& s : table()) {
        // Each option takes one argument, and its help line ends with the environment variable in
        // brackets, e.g. "... [VESTARO_WINDOW_SIZE]".
        parser.addOption(QCommandLineOption(QString::fromLatin1(s.name),
                                            QString::fromUtf8(s.description) + QStringLiteral(" [")
                                                + QString::fromLatin1(s.envVar) + QLatin1Char(']'),
                                            QStringLiteral("value")));
    }
}

void AppConfig::takeValues(const QCommandLineParser& parser)
{
    for (const Setting& s : table()) {
        const QString name = QString::fromLatin1(s.name);
        // Only options given on this command line are recorded, so the rest keep falling through
        // to the environment. Values already kept from an earlier call stay, and a key given again
        // is overwritten.
        if (parser.isSet(name))
            m_commandLine.insert(int(s.key), parser.value(name));
    }
}

void AppConfig::parseCommandLine(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Configure and watch a Vestaro home router."));
    parser.addHelpOption();
    parser.addVersionOption();
    addOptions(parser);
    parser.process(args);
    // Values are taken only when process() returned, that is, when the command line was not
    // rejected and asked for no help or version.
    takeValues(parser);
}

bool AppConfig::applyCommandLine(const QStringList& args, QString* error)
{
    QCommandLineParser parser;
    addOptions(parser);
    // No help or version option is added here, so --help counts as an unknown option and makes the
    // parse fail.
    if (!parser.parse(args)) {
        if (error)
            *error = parser.errorText();
        return false;
    }
    // As in parseCommandLine, values from earlier calls stay unless clearCommandLine() runs first.
    takeValues(parser);
    return true;
}

void AppConfig::clearCommandLine()
{
    // Only command-line values are held here; the environment and the defaults store are read
    // again by each value() call.
    m_commandLine.clear();
}

QByteArray AppConfig::cipherKey() const
{
    // Decoded again on each call, so a changed environment or defaults value takes effect at the
    // next read.
    return decodeKey(value(Key::CipherKey));
}

std::optional<QString> AppConfig::problem() const
{
    // Checked in this order, so when both settings are bad only the cipher key is reported, e.g.
    // "the setting cipher-key (VESTARO_CIPHER_KEY) must be 32 hexadecimal digits".
    if (cipherKey().isEmpty()) {
        const Setting& s = setting(Key::CipherKey);
        return QStringLiteral("the setting %1 (%2) must be 32 hexadecimal digits")
            .arg(QLatin1String(s.name), QLatin1String(s.envVar));
    }
    if (!secretStoreBackend()) {
        const Setting& s = setting(Key::SecretStore);
        return QStringLiteral("the setting %1 (%2) must be \"system\" or \"memory\"")
            .arg(QLatin1String(s.name), QLatin1String(s.envVar));
    }
    return std::nullopt;
}

QSize AppConfig::windowSize() const
{
    // Example: "1024x768" gives QSize(1024, 768). "1024X768" with a capital X, "1024x768x2" or
    // "0x768" fall through to the fixed 375x667.
    const QStringList parts = value(Key::WindowSize).split(QLatin1Char('x'));
    if (parts.size() == 2) {
        bool okW = false, okH = false;
        // Trimming each part lets "1024 x 768" pass as well.
        const int w = parts[0].trimmed().toInt(&okW);
        const int h = parts[1].trimmed().toInt(&okH);
        if (okW && okH && w > 0 && h > 0)
            return QSize(w, h);
    }
    // This fixed size is returned for any malformed value, whatever the table's default says.
    return QSize(375, 667);
}

std::optional<SecretStore::Backend> AppConfig::secretStoreBackend() const
{
    // Trimmed but case-sensitive: " memory " is accepted, while "Memory" gives nothing and makes
    // problem() report the setting.
    const QString name = value(Key::SecretStore).trimmed();
    if (name == QLatin1String("system"))
        return SecretStore::Backend::System;
    if (name == QLatin1String("memory"))
        return SecretStore::Backend::Memory;
    return std::nullopt;
}
