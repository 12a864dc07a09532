#pragma once

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Everything one emulated router knows about itself, as plain values. EmulatedRouter guards one of
// these with a lock; tests and the demo build it in code or read it from JSON.
struct EmulatedRouterState
{
    struct Radio
    {
        bool enabled = true;
        QString ssid;
        QString password;
        int channel = 0; // 0: automatic
        bool operator==(const Radio&) const = default;
    };
    struct GuestNetwork
    {
        bool enabled = false;
        QString ssid;
        QString password;
        bool operator==(const GuestNetwork&) const = default;
    };
    struct Wan
    {
        QString type = QStringLiteral("DHCP"); // "DHCP", "PPPOE" or "STATIC"
        QString pppoeUsername;
        QString pppoePassword;
        int specialPppoe = 0;
        // The address in use: set by hand for "STATIC", handed out by the provider otherwise.
        QString ip;
        QString subnetMask;
        QString gateway;
        QString dns1;
        QString dns2;
        int mtu = 1500;
        bool cableLinked = true;
        bool gatewayReachable = true;
        bool internetReachable = true;
        int dialError = 0; // last PPPoE dial error, 0 = none
        QString detectedType; // what type detection reports; empty: the configured type
        bool operator==(const Wan&) const = default;
    };
    // What a factory reset puts back besides the admin account: both radios and the WAN settings (the
    // cable and the provider's side of the WAN stay as they are).
    struct Factory
    {
        Radio wifi24;
        Radio wifi5;
        Wan wan;
        bool operator==(const Factory&) const = default;
    };
    struct Device
    {
        QString mac;
        QString ip;
        QString hostname;
        QString vendor;
        QString rename; // name given on the router, empty: none
        qint64 online = 0; // seconds connected, 0: offline
        int downMax = 0; // KB/s, 0: no limit
        bool operator==(const Device&) const = default;
    };
    struct AccessRule
    {
        int num = 0;
        QString mac;
        QString day; // seven "1"/"0", Monday first
        QString startTime; // "HHMM"
        QString endTime;
        bool operator==(const AccessRule&) const = default;
    };
    struct PowerSaveRule
    {
        int num = 0;
        QString day;
        QString startTime;
        QString endTime;
        QString wlanStatus; // "75", "50", "25" or "OFF"
        bool operator==(const PowerSaveRule&) const = default;
    };
    struct Repeater
    {
        bool enabled = false;
        QString ssid;
        QString password;
        int channel = 0;
        QString safeMode;
        QString encryptionType;
        QString mac;
        bool operator==(const Repeater&) const = default;
    };
    struct ScannedNetwork
    {
        QString ssid;
        QString mac;
        int intensity = 0; // percent
        int channel = 0;
        QString safeMode;
        QString encryptionType;
        bool operator==(const ScannedNetwork&) const = default;
    };

    // Identity and load.
    QString mac;
    QString model;
    QString internalModel;
    QString hardwareVersion;
    QString softwareVersion;
    QString cpuInfo;
    qint64 uptime = 0;
    int cpuLoad = 0;
    int ramLoad = 0;
    int upRate = 0;
    int downRate = 0;

    // Administrator account.
    QString adminName = QStringLiteral("admin");
    QString adminPassword;
    QString factoryAdminPassword; // what a factory reset puts back
    qint64 adminPasswordTime = 0; // ms since 1970, 0: never changed
    int loginStatus = 0; // 0: the sign-in status page hands out the admin account
    bool firstLogin = false;

    // Capability keys of the wireless-settings page. "Encryption" is the encryption flag; every other key
    // is present unless listed here.
    bool encryption = false;
    QSet<QString> absentCapabilities;

    Radio wifi24;
    Radio wifi5;
    GuestNetwork guest;
    Wan wan;
    // Read from JSON: the "factory" section, each of its members defaulting to the state's own value
    // at load. Absent (a state built in code): a factory reset leaves radios and WAN alone.
    std::optional<Factory> factory;
    QString lanIp = QStringLiteral("192.168.2.1");
    bool signalEnhancement = false;
    bool openPorts = false;

    QList<Device> devices;
    QStringList blacklist; // MAC addresses, upper case
    bool accessPolicyEnabled = false;
    QList<AccessRule> accessRules;
    QList<PowerSaveRule> powerSaveRules;
    Repeater repeater;
    QList<ScannedNetwork> scan24;
    QList<ScannedNetwork> scan5;

    // Answer the sign-in status page as older firmware does: tabs and unquoted member names.
    bool signInReplyUnquoted = false;
    // Answer the Wi-Fi state, Wi-Fi password check and parental list without "ALREADYLOGIN", also to a
    // signed-in client, as some firmware does.
    bool signInMemberLeftOut = false;

    // The switchable keys of the wireless-settings reply, "Encryption" first.
    static const QStringList& capabilityKeys();
    bool hasCapability(const QString& key) const;
    void setCapability(const QString& key, bool present);

    QJsonObject toJson() const;
    // Missing members keep their defaults; a member of the wrong kind or an unknown value fails with a
    // message naming it.
    static std::optional<EmulatedRouterState> fromJson(const QJsonObject& json, QString* error = nullptr);

    bool operator==(const EmulatedRouterState&) const = default;
};
