/*
 * Converts an EmulatedRouterState to JSON and back. toJson writes every field into nested objects,
 * and fromJson starts from a default state and reads each member through an EmulatorStateReader.
 * Sections go through readNested, and lists go through the reader's list calls. Radio, WAN and
 * scanned-network sections share helpers that use the same member names in both directions. MAC
 * addresses are upper-cased on load, and one check at the end turns any reader failure into
 * nullopt.
 */
#include "EmulatedRouterState.h"

#include "EmulatorStateReader.h"

#include <QJsonArray>

namespace {

using Reader = EmulatorStateReader;

// Allowed WAN "type" values; "detectedType" also takes the empty string.
const QStringList kWanTypes { QStringLiteral("DHCP"), QStringLiteral("PPPOE"), QStringLiteral("STATIC") };
const QStringList kWlanStates { QStringLiteral("75"), QStringLiteral("50"), QStringLiteral("25"),
                                QStringLiteral("OFF") };

// Reads into the radio in place, so a member left out of the JSON keeps the radio's current value;
// the factory section relies on this.
void readRadio(Reader& r, EmulatedRouterState::Radio& radio)
{
    r.flag("enabled", radio.enabled);
    r.text("ssid", radio.ssid);
    r.text("password", radio.password);
    r.integer("channel", radio.channel);
}

// Uses the same member names as readRadio, so a written radio reads back equal.
QJsonObject radioJson(const EmulatedRouterState::Radio& radio)
{
    return { { "enabled", radio.enabled },
             { "ssid", radio.ssid },
             { "password", radio.password },
             { "channel", radio.channel } };
}

// Used both for the live WAN and for the factory WAN.
void readWan(Reader& w, EmulatedRouterState::Wan& wan)
{
    w.oneOf("type", wan.type, kWanTypes);
    w.text("pppoeUsername", wan.pppoeUsername);
    w.text("pppoePassword", wan.pppoePassword);
    w.integer("specialPppoe", wan.specialPppoe);
    w.text("ip", wan.ip);
    w.text("subnetMask", wan.subnetMask);
    w.text("gateway", wan.gateway);
    w.text("dns1", wan.dns1);
    w.text("dns2", wan.dns2);
    w.integer("mtu", wan.mtu);
    w.flag("cableLinked", wan.cableLinked);
    w.flag("gatewayReachable", wan.gatewayReachable);
    w.flag("internetReachable", wan.internetReachable);
    w.integer("dialError", wan.dialError);
    // Empty means detection reports the configured type.
    w.oneOf("detectedType", wan.detectedType, QStringList(kWanTypes) << QString());
}

// Mirrors readWan member for member.
QJsonObject wanJson(const EmulatedRouterState::Wan& wan)
{
    return { { "type", wan.type },
             { "pppoeUsername", wan.pppoeUsername },
             { "pppoePassword", wan.pppoePassword },
             { "specialPppoe", wan.specialPppoe },
             { "ip", wan.ip },
             { "subnetMask", wan.subnetMask },
             { "gateway", wan.gateway },
             { "dns1", wan.dns1 },
             { "dns2", wan.dns2 },
             { "mtu", wan.mtu },
             { "cableLinked", wan.cableLinked },
             { "gatewayReachable", wan.gatewayReachable },
             { "internetReachable", wan.internetReachable },
             { "dialError", wan.dialError },
             { "detectedType", wan.detectedType } };
}

// Reads one entry of the "band24" or "band5" lists under "scan".
void readScanned(Reader& r, EmulatedRouterState::ScannedNetwork& n)
{
    r.text("ssid", n.ssid);
    r.text("mac", n.mac);
    r.integer("intensity", n.intensity);
    r.integer("channel", n.channel);
    r.text("safeMode", n.safeMode);
    r.text("encryptionType", n.encryptionType);
}

// Writes entries with the member names readScanned reads.
QJsonArray scannedJson(const QList<EmulatedRouterState::ScannedNetwork>& list)
{
    QJsonArray out;
    for (const auto& n : list)
        out.append(QJsonObject { { "ssid", n.ssid },
                                 { "mac", n.mac },
                                 { "intensity", n.intensity },
                                 { "channel", n.channel },
                                 { "safeMode", n.safeMode },
                                 { "encryptionType", n.encryptionType } });
    return out;
}

} // namespace

// Built once on first call; fourteen keys, and every caller iterates them in this order.
const QStringList& EmulatedRouterState::capabilityKeys()
{
    static const QStringList keys {
        QStringLiteral("Encryption"),     QStringLiteral("WIFISignalEnhancement"),
        QStringLiteral("UpdateFirmware"), QStringLiteral("CPUInfo"),
        QStringLiteral("HAS5G"),          QStringLiteral("devicelist"),
        QStringLiteral("MACConfig"),      QStringLiteral("LANIP"),
        QStringLiteral("OpenPorts"),      QStringLiteral("APPMAC"),
        QStringLiteral("CHANNEL"),        QStringLiteral("CHANNEL5G"),
        QStringLiteral("APEXTEND"),       QStringLiteral("GuestNetwork"),
    };
    return keys;
}

bool EmulatedRouterState::hasCapability(const QString& key) const
{
    // "Encryption" is kept as a plain flag that is off by default, while every other key is
    // present unless listed as absent.
    if (key == QLatin1String("Encryption"))
        return encryption;
    return !absentCapabilities.contains(key);
}

// Keys are not checked against capabilityKeys; inserting an absent key twice leaves one entry.
void EmulatedRouterState::setCapability(const QString& key, bool present)
{
    if (key == QLatin1String("Encryption"))
        encryption = present;
    else if (present)
        absentCapabilities.remove(key);
    else
        absentCapabilities.insert(key);
}

QJsonObject EmulatedRouterState::toJson() const
{
    QJsonObject caps;
    for (const QString& key : capabilityKeys()) {
        // "Encryption" is written as the top-level "encryption" member, and fromJson skips it in
        // "capabilities" the same way.
        if (key != QLatin1String("Encryption"))
            caps.insert(key, hasCapability(key));
    }
    QJsonArray deviceList;
    for (const Device& d : devices)
        deviceList.append(QJsonObject { { "mac", d.mac },
                                        { "ip", d.ip },
                                        { "hostname", d.hostname },
                                        { "vendor", d.vendor },
                                        { "rename", d.rename },
                                        { "online", d.online },
                                        { "downMax", d.downMax } });
    QJsonArray rules;
    for (const AccessRule& r : accessRules)
        rules.append(QJsonObject { { "num", r.num },
                                   { "mac", r.mac },
                                   { "day", r.day },
                                   { "startTime", r.startTime },
                                   { "endTime", r.endTime } });
    QJsonArray powerRules;
    for (const PowerSaveRule& r : powerSaveRules)
        powerRules.append(QJsonObject { { "num", r.num },
                                        { "day", r.day },
                                        { "startTime", r.startTime },
                                        { "endTime", r.endTime },
                                        { "wlanStatus", r.wlanStatus } });

    QJsonObject out {
        { "mac", mac },
        { "model", model },
        { "internalModel", internalModel },
        { "hardwareVersion", hardwareVersion },
        { "softwareVersion", softwareVersion },
        { "cpuInfo", cpuInfo },
        { "uptime", uptime },
        { "cpuLoad", cpuLoad },
        { "ramLoad", ramLoad },
        { "upRate", upRate },
        { "downRate", downRate },
        { "admin",
          QJsonObject { { "name", adminName },
                        { "password", adminPassword },
                        { "factoryPassword", factoryAdminPassword },
                        { "passwordTime", adminPasswordTime },
                        { "loginStatus", loginStatus },
                        { "firstLogin", firstLogin } } },
        { "encryption", encryption },
        { "capabilities", caps },
        { "wifi24", radioJson(wifi24) },
        { "wifi5", radioJson(wifi5) },
        { "guest",
          QJsonObject { { "enabled", guest.enabled }, { "ssid", guest.ssid }, { "password", guest.password } } },
        { "wan", wanJson(wan) },
        { "lanIp", lanIp },
        { "signalEnhancement", signalEnhancement },
        { "openPorts", openPorts },
        { "devices", deviceList },
        { "blacklist", QJsonArray::fromStringList(blacklist) },
        { "accessPolicy", QJsonObject { { "enabled", accessPolicyEnabled }, { "rules", rules } } },
        { "powerSave", powerRules },
        { "repeater",
          QJsonObject { { "enabled", repeater.enabled },
                        { "ssid", repeater.ssid },
                        { "password", repeater.password },
                        { "channel", repeater.channel },
                        { "safeMode", repeater.safeMode },
                        { "encryptionType", repeater.encryptionType },
                        { "mac", repeater.mac } } },
        { "scan", QJsonObject { { "band24", scannedJson(scan24) }, { "band5", scannedJson(scan5) } } },
        { "signInReplyUnquoted", signInReplyUnquoted },
        { "signInMemberLeftOut", signInMemberLeftOut },
    };
    // Written only when a factory set exists; a state loaded by fromJson always has one, so its
    // JSON always carries this section.
    if (factory)
        out.insert("factory",
                   QJsonObject {
                       { "wifi24", radioJson(factory->wifi24) },
                       { "wifi5", radioJson(factory->wifi5) },
                       { "wan", wanJson(factory->wan) },
                   });
    return out;
}

std::optional<EmulatedRouterState> EmulatedRouterState::fromJson(const QJsonObject& json, QString* error)
{
    EmulatedRouterState s;
    // All reads go through this reader, and its failures are checked only once at the end.
    Reader r(json, QString(), error);
    r.text("mac", s.mac);
    r.text("model", s.model);
    r.text("internalModel", s.internalModel);
    r.text("hardwareVersion", s.hardwareVersion);
    r.text("softwareVersion", s.softwareVersion);
    r.text("cpuInfo", s.cpuInfo);
    r.integer("uptime", s.uptime);
    r.integer("cpuLoad", s.cpuLoad);
    r.integer("ramLoad", s.ramLoad);
    r.integer("upRate", s.upRate);
    r.integer("downRate", s.downRate);
    readNested(r, "admin", error, [&](Reader& a) {
        a.text("name", s.adminName);
        a.text("password", s.adminPassword);
        a.text("factoryPassword", s.factoryAdminPassword);
        a.integer("passwordTime", s.adminPasswordTime);
        a.integer("loginStatus", s.loginStatus);
        a.flag("firstLogin", s.firstLogin);
    });
    r.flag("encryption", s.encryption);
    readNested(r, "capabilities", error, [&](Reader& c) {
        for (const QString& key : capabilityKeys()) {
            if (key == QLatin1String("Encryption"))
                continue;
            // A capability missing from the JSON counts as present, matching a default state.
            bool present = true;
            // The reader takes a C string; the Latin-1 temporary lives until the end of this
            // statement.
            c.flag(key.toLatin1().constData(), present);
            s.setCapability(key, present);
        }
    });
    readNested(r, "wifi24", error, [&](Reader& w) { readRadio(w, s.wifi24); });
    readNested(r, "wifi5", error, [&](Reader& w) { readRadio(w, s.wifi5); });
    readNested(r, "guest", error, [&](Reader& g) {
        g.flag("enabled", s.guest.enabled);
        g.text("ssid", s.guest.ssid);
        g.text("password", s.guest.password);
    });
    readNested(r, "wan", error, [&](Reader& w) { readWan(w, s.wan); });
    // Taken after wifi24, wifi5 and wan are read, so factory members missing from the JSON default
    // to the loaded live values. Moving this above those reads would make them default to built-in
    // values instead.
    Factory factory { s.wifi24, s.wifi5, s.wan };
    readNested(r, "factory", error, [&](Reader& f) {
        readNested(f, "wifi24", error, [&](Reader& w) { readRadio(w, factory.wifi24); });
        readNested(f, "wifi5", error, [&](Reader& w) { readRadio(w, factory.wifi5); });
        readNested(f, "wan", error, [&](Reader& w) { readWan(w, factory.wan); });
    });
    // Set even when the JSON has no "factory" section, so a factory reset of a loaded state
    // restores the values it was loaded with.
    s.factory = factory;
    r.text("lanIp", s.lanIp);
    r.flag("signalEnhancement", s.signalEnhancement);
    r.flag("openPorts", s.openPorts);
    r.list("devices", s.devices, [](Reader& d, Device& device) {
        d.text("mac", device.mac);
        d.text("ip", device.ip);
        d.text("hostname", device.hostname);
        d.text("vendor", device.vendor);
        d.text("rename", device.rename);
        d.integer("online", device.online);
        d.integer("downMax", device.downMax);
        // Device MACs are stored upper case, like the blacklist, rule and router MACs below.
        device.mac = device.mac.toUpper();
    });
    r.texts("blacklist", s.blacklist);
    for (QString& m : s.blacklist)
        m = m.toUpper();
    readNested(r, "accessPolicy", error, [&](Reader& a) {
        a.flag("enabled", s.accessPolicyEnabled);
        // Day and times are loaded as text without the period checks the request handlers apply.
        a.list("rules", s.accessRules, [](Reader& rule, AccessRule& out) {
            rule.integer("num", out.num);
            rule.text("mac", out.mac);
            rule.text("day", out.day);
            rule.text("startTime", out.startTime);
            rule.text("endTime", out.endTime);
            out.mac = out.mac.toUpper();
        });
    });
    r.list("powerSave", s.powerSaveRules, [](Reader& rule, PowerSaveRule& out) {
        rule.integer("num", out.num);
        rule.text("day", out.day);
        rule.text("startTime", out.startTime);
        rule.text("endTime", out.endTime);
        // Unlike the access rules, an unknown wlanStatus fails the load.
        rule.oneOf("wlanStatus", out.wlanStatus, kWlanStates);
    });
    readNested(r, "repeater", error, [&](Reader& p) {
        p.flag("enabled", s.repeater.enabled);
        p.text("ssid", s.repeater.ssid);
        p.text("password", s.repeater.password);
        p.integer("channel", s.repeater.channel);
        p.text("safeMode", s.repeater.safeMode);
        p.text("encryptionType", s.repeater.encryptionType);
        p.text("mac", s.repeater.mac);
    });
    readNested(r, "scan", error, [&](Reader& sc) {
        sc.list("band24", s.scan24, readScanned);
        sc.list("band5", s.scan5, readScanned);
    });
    r.flag("signInReplyUnquoted", s.signInReplyUnquoted);
    r.flag("signInMemberLeftOut", s.signInMemberLeftOut);
    s.mac = s.mac.toUpper();
    // A failure in any section discards the whole state; the message was already handed to the
    // reader's error pointer.
    if (r.failed())
        return std::nullopt;
    return s;
}
