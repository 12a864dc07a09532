#include "EmulatedRouterState.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

namespace {

const QStringList kWanTypes { QStringLiteral("DHCP"), QStringLiteral("PPPOE"), QStringLiteral("STATIC") };
const QStringList kWlanStates { QStringLiteral("75"), QStringLiteral("50"), QStringLiteral("25"),
                                QStringLiteral("OFF") };

// Reads members of one JSON object into fields, remembering the first member that does not fit.
class Reader
{
public:
    Reader(const QJsonObject& object, QString path, QString* error)
        : m_object(object)
        , m_path(std::move(path))
        , m_error(error)
    { }

    void text(const char* key, QString& out)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        if (!v.isString())
            return fail(key, "text");
        out = v.toString();
    }
    void oneOf(const char* key, QString& out, const QStringList& allowed)
    {
        if (!m_object.contains(QLatin1String(key)))
            return;
        QString value;
        text(key, value);
        if (!m_failed && !allowed.contains(value))
            return fail(key, qPrintable(QStringLiteral("one of ") + allowed.join(QLatin1Char(','))));
        out = value;
    }
    void flag(const char* key, bool& out)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        if (!v.isBool())
            return fail(key, "true or false");
        out = v.toBool();
    }
    template<typename Int> void integer(const char* key, Int& out)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        const double d = v.toDouble(std::nan(""));
        // The upper bound is exclusive: max() itself is not a double for 64-bit types.
        const double lowest = double(std::numeric_limits<Int>::min());
        if (!v.isDouble() || d != std::floor(d) || d < lowest || d >= -lowest)
            return fail(key, "a whole number");
        out = Int(d);
    }
    std::optional<QJsonObject> object(const char* key)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return std::nullopt;
        if (!v.isObject()) {
            fail(key, "an object");
            return std::nullopt;
        }
        return v.toObject();
    }
    // Each element must be an object; read stops at the first that is not.
    template<typename T, typename Fill> void list(const char* key, QList<T>& out, Fill fill)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        if (!v.isArray())
            return fail(key, "a list");
        QList<T> items;
        const QJsonArray array = v.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (!array.at(i).isObject())
                return fail(key, "a list of objects");
            T item;
            Reader inner(array.at(i).toObject(), child(key) + QStringLiteral("[%1]").arg(i), m_error);
            fill(inner, item);
            if (inner.failed())
                return setFailed();
            items.append(item);
        }
        out = items;
    }
    void texts(const char* key, QStringList& out)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        if (!v.isArray())
            return fail(key, "a list");
        QStringList items;
        for (const QJsonValue& item : v.toArray()) {
            if (!item.isString())
                return fail(key, "a list of texts");
            items.append(item.toString());
        }
        out = items;
    }
    QString child(const char* key) const
    {
        return m_path.isEmpty() ? QString::fromLatin1(key) : m_path + QLatin1Char('.') + QLatin1String(key);
    }
    bool failed() const { return m_failed; }
    void setFailed() { m_failed = true; }

private:
    void fail(const char* key, const char* expected)
    {
        if (m_failed)
            return;
        m_failed = true;
        if (m_error)
            *m_error = QStringLiteral("%1: expected %2").arg(child(key), QString::fromUtf8(expected));
    }

    QJsonObject m_object;
    QString m_path;
    QString* m_error;
    bool m_failed = false;
};

void readRadio(Reader& r, EmulatedRouterState::Radio& radio)
{
    r.flag("enabled", radio.enabled);
    r.text("ssid", radio.ssid);
    r.text("password", radio.password);
    r.integer("channel", radio.channel);
}

QJsonObject radioJson(const EmulatedRouterState::Radio& radio)
{
    return { { "enabled", radio.enabled },
             { "ssid", radio.ssid },
             { "password", radio.password },
             { "channel", radio.channel } };
}

void readScanned(Reader& r, EmulatedRouterState::ScannedNetwork& n)
{
    r.text("ssid", n.ssid);
    r.text("mac", n.mac);
    r.integer("intensity", n.intensity);
    r.integer("channel", n.channel);
    r.text("safeMode", n.safeMode);
    r.text("encryptionType", n.encryptionType);
}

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

// Reads a nested object member with its own reader; a failure inside fails the whole read.
template<typename Fill> void nested(Reader& parent, const char* key, QString* error, Fill fill)
{
    if (parent.failed())
        return;
    const auto object = parent.object(key);
    if (!object)
        return;
    Reader inner(*object, parent.child(key), error);
    fill(inner);
    if (inner.failed())
        parent.setFailed();
}

} // namespace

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
    if (key == QLatin1String("Encryption"))
        return encryption;
    return !absentCapabilities.contains(key);
}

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

    return {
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
        { "wan",
          QJsonObject { { "type", wan.type },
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
                        { "detectedType", wan.detectedType } } },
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
    };
}

std::optional<EmulatedRouterState> EmulatedRouterState::fromJson(const QJsonObject& json, QString* error)
{
    EmulatedRouterState s;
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
    nested(r, "admin", error, [&](Reader& a) {
        a.text("name", s.adminName);
        a.text("password", s.adminPassword);
        a.text("factoryPassword", s.factoryAdminPassword);
        a.integer("passwordTime", s.adminPasswordTime);
        a.integer("loginStatus", s.loginStatus);
        a.flag("firstLogin", s.firstLogin);
    });
    r.flag("encryption", s.encryption);
    nested(r, "capabilities", error, [&](Reader& c) {
        for (const QString& key : capabilityKeys()) {
            if (key == QLatin1String("Encryption"))
                continue;
            bool present = true;
            c.flag(key.toLatin1().constData(), present);
            s.setCapability(key, present);
        }
    });
    nested(r, "wifi24", error, [&](Reader& w) { readRadio(w, s.wifi24); });
    nested(r, "wifi5", error, [&](Reader& w) { readRadio(w, s.wifi5); });
    nested(r, "guest", error, [&](Reader& g) {
        g.flag("enabled", s.guest.enabled);
        g.text("ssid", s.guest.ssid);
        g.text("password", s.guest.password);
    });
    nested(r, "wan", error, [&](Reader& w) {
        w.oneOf("type", s.wan.type, kWanTypes);
        w.text("pppoeUsername", s.wan.pppoeUsername);
        w.text("pppoePassword", s.wan.pppoePassword);
        w.integer("specialPppoe", s.wan.specialPppoe);
        w.text("ip", s.wan.ip);
        w.text("subnetMask", s.wan.subnetMask);
        w.text("gateway", s.wan.gateway);
        w.text("dns1", s.wan.dns1);
        w.text("dns2", s.wan.dns2);
        w.integer("mtu", s.wan.mtu);
        w.flag("cableLinked", s.wan.cableLinked);
        w.flag("gatewayReachable", s.wan.gatewayReachable);
        w.flag("internetReachable", s.wan.internetReachable);
        w.integer("dialError", s.wan.dialError);
        w.oneOf("detectedType", s.wan.detectedType, QStringList(kWanTypes) << QString());
    });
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
        device.mac = device.mac.toUpper();
    });
    r.texts("blacklist", s.blacklist);
    for (QString& m : s.blacklist)
        m = m.toUpper();
    nested(r, "accessPolicy", error, [&](Reader& a) {
        a.flag("enabled", s.accessPolicyEnabled);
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
        rule.oneOf("wlanStatus", out.wlanStatus, kWlanStates);
    });
    nested(r, "repeater", error, [&](Reader& p) {
        p.flag("enabled", s.repeater.enabled);
        p.text("ssid", s.repeater.ssid);
        p.text("password", s.repeater.password);
        p.integer("channel", s.repeater.channel);
        p.text("safeMode", s.repeater.safeMode);
        p.text("encryptionType", s.repeater.encryptionType);
        p.text("mac", s.repeater.mac);
    });
    nested(r, "scan", error, [&](Reader& sc) {
        sc.list("band24", s.scan24, readScanned);
        sc.list("band5", s.scan5, readScanned);
    });
    r.flag("signInReplyUnquoted", s.signInReplyUnquoted);
    s.mac = s.mac.toUpper();
    if (r.failed())
        return std::nullopt;
    return s;
}
