#pragma once

#include "SecretStore.h"

#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

// Every value the app needs from outside the code: service hosts, keys, window size. Each setting
// resolves, highest first, from the command line of `vestaro`, the environment, the defaults store
// (key "AppConfig/<name>") and its built-in default.
class AppConfig final
{
public:
    enum class Key {
        RouterAddress, // replaces the default-gateway lookup; "host" or "host:port"
        CloudHost,
        AppServiceHost,
        RelayHost,
        EchoHost,
        FaqUrl,
        StoreUrl,
        SpeedTestDownloadUrl,
        SpeedTestUploadUrl,
        CipherKey, // 16 bytes as 32 hex digits: the router and cloud envelope key
        AnalyticsAppKey,
        NetworkInterface, // interface whose IPv4 address is "the phone's"; empty: the default route's
        WindowSize, // "375x667"
        SecretStore, // "system" (the desktop keychain) or "memory" (this run only)
        PushHost, // push service host[:port]: polled for messages
        PushAppId, // push service application id, key and secret: 22 letters and digits each
        PushAppKey,
        PushAppSecret,
        RouterFactoryPassword, // the routers' factory admin password: a restore presents it as the old one
        WebsiteHost, // the maker's web site, a host name without scheme (About screen)
        HotlineNumber, // the maker's service hotline, dialled from the About screen
        AboutNotice, // the one-line legal notice under the About screen's rows
        FeedbackAppKey, // the feedback service's app key
        FeedbackAvatarUrl, // addresses of the feedback screen's grey and orange dialog icons
        FeedbackToAvatarUrl,
    };

    struct Setting
    {
        Key key;
        const char* name; // defaults key suffix and command-line option
        const char* envVar;
        const char* defaultValue;
        const char* description;
    };

    static AppConfig& shared();
    static const QList<Setting>& settings();
    static const Setting& setting(Key key);

    QString value(Key key) const;

    // Adds one option per setting plus --help and --version, parses args and keeps the values given.
    // Exits the process for --help, --version and unknown options, as command-line tools do.
    void parseCommandLine(const QStringList& args);
    // Same without exiting (tests): returns false with the error text on a bad command line.
    bool applyCommandLine(const QStringList& args, QString* error = nullptr);
    void clearCommandLine();

    // The first setting that cannot be used, as a message that names it (never its value: it may be a
    // key); nothing when every setting can. The app and the emulator check it at start and stop there,
    // rather than run on a value the user did not mean.
    std::optional<QString> problem() const;

    // Convenience readers.
    QString routerAddress() const { return value(Key::RouterAddress); }
    QByteArray cipherKey() const; // 16 raw bytes; empty when malformed (see problem())
    QSize windowSize() const;
    // Given as the old password when a settings backup is restored, and shown by the admin login.
    QString routerFactoryPassword() const { return value(Key::RouterFactoryPassword); }
    // The keychain the app keeps its secrets in; nothing for a value other than "system" or "memory"
    // (see problem()).
    std::optional<SecretStore::Backend> secretStoreBackend() const;

private:
    AppConfig() = default;
    void addOptions(QCommandLineParser& parser) const;
    void takeValues(const QCommandLineParser& parser);

    QHash<int, QString> m_commandLine;
};
