#include "EmulatedRouter.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <mutex>
#include <optional>

struct EmulatedRouter::Core
{
    mutable std::mutex mutex;
    EmulatedRouterState state;
    QSet<QString> signedIn; // client addresses
};

namespace {

using Request = EmulatorServer::Request;
using Reply = EmulatorServer::Reply;
using State = EmulatedRouterState;

const QList<int> k5GChannels { 36, 40, 44, 48, 52, 56, 60, 64, 149, 153, 157, 161, 165 };
const QStringList kWlanStates { QStringLiteral("75"), QStringLiteral("50"), QStringLiteral("25"),
                                QStringLiteral("OFF") };

// One request against the router's state.
struct Exchange
{
    enum class Session { Keep, SignIn, SignOut, SignOutAll };

    State& state;
    const Request& request;
    bool signedIn;
    Session session = Session::Keep;

    std::optional<QString> arg(const char* key) const { return request.value(QLatin1String(key)); }
    // Values of the fixed-order queries: the app writes "(null)" for a key it did not have, and the
    // channel screen an empty text for a band it does not show.
    std::optional<QString> sent(const char* key) const
    {
        auto v = arg(key);
        if (!v || v->isEmpty() || *v == QLatin1String("(null)"))
            return std::nullopt;
        return v;
    }
};

enum class Access {
    Open, // answers every client
    Admin, // needs the client signed in
};

struct Page
{
    const char* path; // "/wirelesssetup.asp"
    const char* action; // value of "action" (or "ACTION"); nullptr: the page takes none
    const char* wrapper; // the reply's single member
    const char* resultKey; // write pages: the outcome member, 1 = done; nullptr for reads
    Access access;
    QJsonObject (*answer)(Exchange&);
    bool signInMember = true; // the wrapper carries "ALREADYLOGIN" while the client is signed in
};

// ---- value helpers -------------------------------------------------------------------------------

QString onOff(bool on)
{
    return on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

QString oneZero(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

std::optional<bool> parseOnOff(const QString& v, bool digitsToo = false)
{
    if (v == QLatin1String("ON") || (digitsToo && v == QLatin1String("1")))
        return true;
    if (v == QLatin1String("OFF") || (digitsToo && v == QLatin1String("0")))
        return false;
    return std::nullopt;
}

std::optional<int> parseInt(const QString& v)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

QString base64(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

std::optional<QString> fromBase64(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return QString::fromUtf8(*decoded);
}

bool isIpv4(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& p : parts) {
        if (p.isEmpty() || p.size() > 3 || !std::all_of(p.cbegin(), p.cend(), [](QChar c) { return c.isDigit(); })
            || p.toInt() > 255)
            return false;
    }
    return true;
}

// "aa-bb-cc-dd-ee-ff" or "AA:BB:..." as "AA:BB:CC:DD:EE:FF".
std::optional<QString> normalizedMac(const QString& text)
{
    QString mac = text.toUpper();
    mac.replace(QLatin1Char('-'), QLatin1Char(':'));
    const QStringList parts = mac.split(QLatin1Char(':'));
    if (parts.size() != 6)
        return std::nullopt;
    for (const QString& p : parts) {
        if (p.size() != 2
            || !std::all_of(p.cbegin(), p.cend(), [](QChar c) { return c.isDigit() || (c >= 'A' && c <= 'F'); }))
            return std::nullopt;
    }
    return mac;
}

bool isRuleTime(const QString& t)
{
    if (t.size() != 4 || !std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); }))
        return false;
    return t.left(2).toInt() < 24 && t.mid(2).toInt() < 60;
}

bool isWeekMask(const QString& d)
{
    return d.size() == 7 && std::all_of(d.cbegin(), d.cend(), [](QChar c) { return c == '0' || c == '1'; });
}

bool isRulePeriod(const QString& day, const QString& start, const QString& end)
{
    return isWeekMask(day) && isRuleTime(start) && isRuleTime(end) && end.toInt() >= start.toInt();
}

// A WPA passphrase, or none for an open network.
bool isWifiPassword(const QString& p)
{
    return p.isEmpty() || (p.size() >= 8 && p.size() <= 63);
}

// 1 weak, 2 medium, 3 strong: length and the mix of lower case, upper case, digits and others.
int passwordStrength(const QString& p)
{
    if (p.size() < 8)
        return 1;
    bool lower = false, upper = false, digit = false, other = false;
    for (const QChar c : p) {
        if (c.isLower())
            lower = true;
        else if (c.isUpper())
            upper = true;
        else if (c.isDigit())
            digit = true;
        else
            other = true;
    }
    const int kinds = int(lower) + int(upper) + int(digit) + int(other);
    return kinds >= 3 ? 3 : kinds;
}

template<typename Rule> int nextRuleNumber(const QList<Rule>& rules)
{
    int highest = 0;
    for (const Rule& r : rules)
        highest = std::max(highest, r.num);
    return highest + 1;
}

State::Device* findDevice(State& s, const QString& mac)
{
    for (State::Device& d : s.devices) {
        if (d.mac == mac)
            return &d;
    }
    return nullptr;
}

QString deviceName(const State& s, const QString& mac)
{
    for (const State::Device& d : s.devices) {
        if (d.mac == mac)
            return d.rename.isEmpty() ? d.hostname : d.rename;
    }
    return QString();
}

QString wanAddress(const State& s)
{
    return s.wan.cableLinked && !s.wan.ip.isEmpty() ? s.wan.ip : QStringLiteral("00.00.00.00");
}

int wanTypeIndex(const QString& type)
{
    return type == QLatin1String("PPPOE") ? 1 : type == QLatin1String("STATIC") ? 2 : 0;
}

bool has5G(const State& s)
{
    return s.hasCapability(QStringLiteral("HAS5G"));
}

QJsonObject outcome(const char* key, int value)
{
    return { { QLatin1String(key), value } };
}

// Status, name and password of one band from the given keys; absent keys leave the band alone.
bool applyRadio(const Exchange& x, State::Radio& radio, const char* statusKey, const char* ssidKey,
                const char* passwordKey, bool digitStatus = false)
{
    if (auto v = x.arg(statusKey)) {
        const auto on = parseOnOff(*v, digitStatus);
        if (!on)
            return false;
        radio.enabled = *on;
    }
    if (auto v = x.arg(ssidKey)) {
        if (v->isEmpty() || v->toUtf8().size() > 32)
            return false;
        radio.ssid = *v;
    }
    if (auto v = x.arg(passwordKey)) {
        if (!isWifiPassword(*v))
            return false;
        radio.password = *v;
    }
    return true;
}

bool applyWan(const Exchange& x, State::Wan& wan)
{
    const QString type = x.arg("NetworkType").value_or(QString());
    if (type == QLatin1String("DHCP")) {
        wan.type = type;
        return true;
    }
    if (type == QLatin1String("PPPOE")) {
        const QString user = x.arg("PPPOEUsername").value_or(QString());
        const QString password = x.arg("PPPOEPassword").value_or(QString());
        if (user.isEmpty() || password.isEmpty())
            return false;
        if (auto special = x.arg("SpecialPPPOE")) {
            const auto n = parseInt(*special);
            if (!n)
                return false;
            wan.specialPppoe = *n;
        }
        wan.type = type;
        wan.pppoeUsername = user;
        wan.pppoePassword = password;
        return true;
    }
    if (type == QLatin1String("STATIC")) {
        const QString ip = x.arg("WanIp").value_or(QString());
        const QString mask = x.arg("WanSubnetMask").value_or(QString());
        const QString gateway = x.arg("WanGateWay").value_or(QString());
        const QString dns1 = x.arg("WanDns1").value_or(QString());
        const QString dns2 = x.arg("WanDns2").value_or(QString());
        if (!isIpv4(ip) || !isIpv4(mask) || !isIpv4(gateway) || !isIpv4(dns1) || (!dns2.isEmpty() && !isIpv4(dns2)))
            return false;
        wan.type = type;
        wan.ip = ip;
        wan.subnetMask = mask;
        wan.gateway = gateway;
        wan.dns1 = dns1;
        wan.dns2 = dns2;
        return true;
    }
    return false;
}

// ---- wireless ------------------------------------------------------------------------------------

QJsonObject wirelessGet(Exchange& x)
{
    const State& s = x.state;
    QJsonObject o {
        { "STATUS", onOff(s.wifi24.enabled) },
        { "SSID", s.wifi24.ssid },
        { "24GPassword", base64(s.wifi24.password) },
        { "BroadcatsSSID_24G", oneZero(s.wifi24.enabled) },
        { "ParentLock", oneZero(s.accessPolicyEnabled) },
    };
    if (has5G(s)) {
        o.insert("HAS5G", QStringLiteral("1"));
        o.insert("STATUS_5G", onOff(s.wifi5.enabled));
        o.insert("SSID_5G", s.wifi5.ssid);
        o.insert("5GPassword", base64(s.wifi5.password));
        o.insert("BroadcatsSSID_5G", oneZero(s.wifi5.enabled));
    }
    auto capability = [&](const char* key, const QString& value) {
        if (s.hasCapability(QLatin1String(key)))
            o.insert(QLatin1String(key), value);
    };
    capability("Encryption", QStringLiteral("1"));
    capability("WIFISignalEnhancement", onOff(s.signalEnhancement));
    capability("UpdateFirmware", QStringLiteral("1"));
    capability("CPUInfo", s.cpuInfo);
    capability("devicelist", QStringLiteral("1"));
    capability("MACConfig", QStringLiteral("1"));
    capability("LANIP", s.lanIp);
    capability("OpenPorts", onOff(s.openPorts));
    capability("CHANNEL", QString::number(s.wifi24.channel));
    capability("CHANNEL5G", QString::number(s.wifi5.channel));
    capability("APEXTEND", onOff(s.repeater.enabled));
    capability("GuestNetwork", onOff(s.guest.enabled));
    // The phone's MAC as the router sees it: the device entry with the client's address.
    for (const State::Device& d : s.devices) {
        if (d.ip == x.request.remoteAddress) {
            capability("APPMAC", d.mac);
            break;
        }
    }
    return o;
}

QJsonObject wirelessSet(Exchange& x)
{
    if (!applyRadio(x, x.state.wifi24, "STATUS", "SSID", "PASSWORD"))
        return outcome("Wlansetresult", 0);
    const bool asks5G = x.arg("STATUS_5G") || x.arg("SSID_5G") || x.arg("PASSWORD_5G");
    if (asks5G && (!has5G(x.state) || !applyRadio(x, x.state.wifi5, "STATUS_5G", "SSID_5G", "PASSWORD_5G")))
        return outcome("Wlansetresult", 0);
    return outcome("Wlansetresult", 1);
}

QJsonObject guestGet(Exchange& x)
{
    const State::GuestNetwork& g = x.state.guest;
    return { { "STATUS", g.enabled ? 1 : 0 },
             { "SSID", g.ssid },
             { "PASSWORD", base64(g.password) },
             { "BroadcastSSID", QStringLiteral("1") } };
}

QJsonObject guestSet(Exchange& x)
{
    State::GuestNetwork& g = x.state.guest;
    if (auto v = x.arg("STATUS")) {
        const auto on = parseOnOff(*v);
        if (!on)
            return outcome("GuestNetworkresult", 0);
        g.enabled = *on;
    }
    if (auto v = x.arg("SSID")) {
        if (v->isEmpty() || v->toUtf8().size() > 32)
            return outcome("GuestNetworkresult", 0);
        g.ssid = *v;
    }
    if (auto v = x.arg("PASSWORD")) {
        if (!isWifiPassword(*v))
            return outcome("GuestNetworkresult", 0);
        g.password = *v;
    }
    return outcome("GuestNetworkresult", 1);
}

QJsonObject channelGet(Exchange& x)
{
    const State& s = x.state;
    QStringList list24;
    for (int c = 1; c <= 13; ++c)
        list24.append(QString::number(c));
    QStringList list5;
    for (int c : k5GChannels)
        list5.append(QString::number(c));
    return { { "CHANNEL", s.wifi24.channel },
             { "INIC_CHANNEL", s.wifi5.channel },
             { "STATUS", onOff(s.wifi24.enabled) },
             { "STATUS_5G", onOff(has5G(s) && s.wifi5.enabled) },
             { "CHANNEL_SU", list24.join(QLatin1Char(',')) },
             { "INIC_CHANNEL_SU", has5G(s) ? list5.join(QLatin1Char(',')) : QString() } };
}

// The radios' on/off state is not this page's business: only the two channels are taken.
QJsonObject channelSet(Exchange& x)
{
    if (auto v = x.sent("CHANNEL")) {
        const auto c = parseInt(*v);
        if (!c || *c < 0 || *c > 13)
            return outcome("WlessChresult", 0);
        x.state.wifi24.channel = *c;
    }
    if (auto v = x.sent("INIC_CHANNEL")) {
        const auto c = parseInt(*v);
        if (!has5G(x.state) || !c || (*c != 0 && !k5GChannels.contains(*c)))
            return outcome("WlessChresult", 0);
        x.state.wifi5.channel = *c;
    }
    return outcome("WlessChresult", 1);
}

QJsonArray scanList(const QList<State::ScannedNetwork>& list)
{
    QJsonArray out;
    for (const State::ScannedNetwork& n : list)
        out.append(QJsonObject { { "SSID", base64(n.ssid) },
                                 { "MAC", n.mac },
                                 { "INTENSITY", QStringLiteral("%1%").arg(n.intensity) },
                                 { "CHANNEL", n.channel },
                                 { "SAFEMODE", n.safeMode },
                                 { "EncryptionType", n.encryptionType } });
    return out;
}

QJsonObject scanGet(Exchange& x)
{
    QJsonObject o { { "Clientlist24G", scanList(x.state.scan24) } };
    if (has5G(x.state))
        o.insert("Clientlist5G", scanList(x.state.scan5));
    return o;
}

QJsonObject repeaterGet(Exchange& x)
{
    const State::Repeater& r = x.state.repeater;
    return { { "STATUS", onOff(r.enabled) },
             { "SSID", base64(r.ssid) },
             { "MAC", r.mac },
             { "CHANNEL", r.channel },
             { "SAFEMODE", r.safeMode },
             { "EncryptionType", r.encryptionType },
             { "WPA_Password", base64(r.password) } };
}

QJsonObject repeaterSet(Exchange& x)
{
    State::Repeater& r = x.state.repeater;
    const auto on = parseOnOff(x.arg("STATUS").value_or(QString()));
    if (!on)
        return outcome("WanDhcpresult", 0);
    if (!*on) {
        r.enabled = false;
        return outcome("WanDhcpresult", 1);
    }
    const QString ssid = x.arg("SSID").value_or(QString());
    const QString password = x.arg("WPA_Password").value_or(QString());
    const QString channel = x.arg("CHANNEL").value_or(QString());
    const auto channelNumber = channel.isEmpty() ? std::optional(0) : parseInt(channel);
    if (ssid.isEmpty() || !isWifiPassword(password) || !channelNumber || *channelNumber < 0)
        return outcome("WanDhcpresult", 0);
    r.enabled = true;
    r.ssid = ssid;
    r.password = password;
    r.channel = *channelNumber;
    r.safeMode = x.arg("SafeMode").value_or(QString());
    r.encryptionType = x.arg("EncryptionType").value_or(QString());
    r.mac = x.arg("MAC").value_or(QString()).toUpper();
    return outcome("WanDhcpresult", 1);
}

// ---- Internet and LAN ----------------------------------------------------------------------------

QJsonObject wanGet(Exchange& x)
{
    const State::Wan& w = x.state.wan;
    return { { "NetworkType", w.type },
             { "WanIp", w.ip },
             { "WanSubnetMask", w.subnetMask },
             { "WanGateWay", w.gateway },
             { "WanDns1", w.dns1 },
             { "WanDns2", w.dns2 },
             { "PPPOEUsername", w.pppoeUsername },
             { "PPPOEPassword", w.pppoePassword },
             { "SpecialPPPOE", w.specialPppoe },
             { "MTU", w.mtu } };
}

QJsonObject wanSet(Exchange& x)
{
    return outcome("NetworkTyperesult", applyWan(x, x.state.wan) ? 1 : 0);
}

QJsonObject wanDetection(Exchange& x)
{
    const State::Wan& w = x.state.wan;
    return { { "NetworkType", w.detectedType.isEmpty() ? w.type : w.detectedType },
             { "WanUnlink", w.cableLinked ? 0 : 1 } };
}

// The setup wizard's single save: Internet settings (when given) and both bands' names and passwords.
QJsonObject quickStart(Exchange& x)
{
    State& s = x.state;
    if (x.arg("NetworkType") && !applyWan(x, s.wan))
        return outcome("QuickStart", 0);
    if (!applyRadio(x, s.wifi24, "BroadcatsSSID_24G", "SSID2.4G", "Password2.4G", true))
        return outcome("QuickStart", 0);
    const bool asks5G = x.arg("BroadcatsSSID_5G") || x.arg("SSID5G") || x.arg("Password5G");
    if (asks5G && has5G(s) && !applyRadio(x, s.wifi5, "BroadcatsSSID_5G", "SSID5G", "Password5G", true))
        return outcome("QuickStart", 0);
    s.firstLogin = false;
    return outcome("QuickStart", 1);
}

QJsonObject lanSet(Exchange& x)
{
    const QString address = x.arg("LANIP").value_or(QString());
    if (!isIpv4(address))
        return outcome("LANIPresult", 0);
    x.state.lanIp = address;
    return outcome("LANIPresult", 1);
}

// ---- sign-in and administration ------------------------------------------------------------------

QJsonObject firstLogin(Exchange& x)
{
    return { { "FirstLogin", x.state.firstLogin ? 1 : 0 } };
}

QJsonObject login(Exchange& x)
{
    const State& s = x.state;
    const auto password = fromBase64(x.arg("password").value_or(QString()));
    const bool accepted = !s.adminPassword.isEmpty() && x.arg("username") == s.adminName && password == s.adminPassword;
    if (accepted)
        x.session = Exchange::Session::SignIn;
    return { { "RESULT", accepted ? QStringLiteral("OK") : QStringLiteral("FAIL") },
             { "LOGINSTATUS", accepted ? 1 : 0 } };
}

// The router hands its admin account to the app only while its sign-in status is 0.
QJsonObject signInStatus(Exchange& x)
{
    const State& s = x.state;
    QJsonObject o { { "LOGINSTATUS", s.loginStatus }, { "MAC", s.mac }, { "MODEL", s.model } };
    if (s.loginStatus == 0) {
        o.insert("USERNAME", s.adminName);
        o.insert("PASSWORD", base64(s.adminPassword));
    }
    return o;
}

QJsonObject signOut(Exchange& x)
{
    x.session = Exchange::Session::SignOut;
    return { { "LOGINSTATUS", x.state.loginStatus }, { "ALREADYLOGIN", 0 } };
}

QJsonObject reachability(Exchange& x)
{
    return { { "LOGINSTATUS", x.state.loginStatus }, { "MODEL", x.state.model } };
}

QJsonObject adminGet(Exchange& x)
{
    return { { "RouterAdminName", x.state.adminName } };
}

QJsonObject adminSet(Exchange& x)
{
    State& s = x.state;
    const auto old = fromBase64(x.arg("OldRouterAdminPassword").value_or(QString()));
    if (old != s.adminPassword)
        return { { "RouteAdminSetupresult", 0 }, { "ErrorCode", 4011 } };
    const auto fresh = fromBase64(x.arg("RouterAdminPassword").value_or(QString()));
    if (!fresh || fresh->isEmpty())
        return outcome("RouteAdminSetupresult", 0);
    if (auto name = x.arg("RouterAdminName"); name && !name->isEmpty())
        s.adminName = *name;
    s.adminPassword = *fresh;
    bool ok = false;
    const double when = x.arg("RouterPasswordTime").value_or(QString()).toDouble(&ok);
    s.adminPasswordTime = ok && when > 0 && when < 1e15 ? qint64(when) : QDateTime::currentMSecsSinceEpoch();
    return { { "RouteAdminSetupresult", 1 }, { "ErrorCode", 0 } };
}

QJsonObject systemInfo(Exchange& x)
{
    const State& s = x.state;
    QJsonObject o { { "MODEL", s.model },
                    { "SWVER", s.softwareVersion },
                    { "HWVER", s.hardwareVersion },
                    { "MAC", s.mac },
                    { "SSID", s.wifi24.ssid },
                    { "LANIP", s.lanIp },
                    { "WANIP", wanAddress(s) },
                    { "UPTIME", s.uptime },
                    { "CPULOAD", s.cpuLoad },
                    { "RAMLOAD", s.ramLoad },
                    { "UPRATE", s.upRate },
                    { "DOWNRATE", s.downRate },
                    { "InternalModel", s.internalModel },
                    { "ParentLock", oneZero(s.accessPolicyEnabled) },
                    { "SSID2", s.guest.ssid } };
    if (has5G(s)) {
        o.insert("SSID_5G", s.wifi5.ssid);
        o.insert("SSID2_5G", s.guest.ssid);
    }
    return o;
}

// Reboot-like pages: the router restarts, which ends every sign-in.
QJsonObject reboot(Exchange& x)
{
    x.state.uptime = 0;
    x.session = Exchange::Session::SignOutAll;
    return outcome("Rebootresult", 1);
}

QJsonObject factoryReset(Exchange& x)
{
    State& s = x.state;
    if (!s.factoryAdminPassword.isEmpty())
        s.adminPassword = s.factoryAdminPassword;
    s.adminPasswordTime = 0;
    s.firstLogin = true;
    s.uptime = 0;
    x.session = Exchange::Session::SignOutAll;
    return outcome("Restoreresult", 1);
}

QJsonObject firmwareUpdate(Exchange& x)
{
    x.state.uptime = 0;
    x.session = Exchange::Session::SignOutAll;
    return outcome("UpDateFirmwareresult", 1);
}

// The installed firmware is the newest this emulator knows.
QJsonObject updateCheck(Exchange&)
{
    return { { "UpdateCheck", 1 }, { "UpdateStatus", 0 } };
}

QJsonObject openPorts(Exchange& x)
{
    const auto on = parseOnOff(x.arg("OpenPorts").value_or(QString()));
    if (!on)
        return outcome("OpenPortsresult", 0);
    x.state.openPorts = *on;
    return outcome("OpenPortsresult", 1);
}

QJsonObject signalEnhancement(Exchange& x)
{
    const auto on = parseOnOff(x.arg("WIFISignalEnhancement").value_or(QString()));
    if (!on)
        return outcome("WIFISignalEnhancementResult", 0);
    x.state.signalEnhancement = *on;
    return outcome("WIFISignalEnhancementResult", 1);
}

// ---- one-key check -------------------------------------------------------------------------------

QJsonObject internetCheck(Exchange& x)
{
    const State::Wan& w = x.state.wan;
    const int dns = w.type == QLatin1String("STATIC") ? (w.dns1.isEmpty() ? 0 : 2) : 1;
    return { { "PingQQ", w.cableLinked && w.internetReachable ? 1 : 0 },
             { "NetworkType", wanTypeIndex(w.type) },
             { "WanIp", w.cableLinked && !w.ip.isEmpty() ? 1 : 0 },
             { "PingWan", w.cableLinked && w.gatewayReachable ? 1 : 0 },
             { "ErrorCode", w.dialError },
             { "DNS", dns } };
}

QJsonObject wifiCheck(Exchange& x)
{
    const State& s = x.state;
    return { { "24GLink", s.wifi24.enabled ? 1 : 0 },
             { "5GLink", has5G(s) && s.wifi5.enabled ? 1 : 0 },
             { "24GSignalEnhancement", s.signalEnhancement ? 1 : 0 } };
}

QJsonObject wanLinkCheck(Exchange& x)
{
    return { { "WanLink", x.state.wan.cableLinked ? 1 : 0 } };
}

QJsonObject wifiPasswordCheck(Exchange& x)
{
    QJsonObject o { { "24GWIFISecurity", passwordStrength(x.state.wifi24.password) } };
    if (has5G(x.state))
        o.insert("5GWIFISecurity", passwordStrength(x.state.wifi5.password));
    return o;
}

QJsonObject routerPasswordCheck(Exchange& x)
{
    return { { "RouterSecurity", passwordStrength(x.state.adminPassword) },
             { "RouterPasswordTime", x.state.adminPasswordTime } };
}

// ---- devices and blacklist -----------------------------------------------------------------------

QJsonObject deviceList(Exchange& x)
{
    const State& s = x.state;
    QJsonArray list;
    for (const State::Device& d : s.devices)
        list.append(QJsonObject { { "MAC", d.mac },
                                  { "IP", d.ip },
                                  { "HOSTNAME", d.hostname },
                                  { "DeviceRename", d.rename },
                                  { "VENDOR", d.vendor },
                                  { "ONLINE", d.online },
                                  { "BlockUser", s.blacklist.contains(d.mac) ? 1 : 0 },
                                  { "DownMax", d.downMax } });
    // Blocked addresses the router has not seen still show, so they can be unblocked.
    for (const QString& mac : s.blacklist) {
        if (std::none_of(s.devices.cbegin(), s.devices.cend(), [&](const State::Device& d) { return d.mac == mac; }))
            list.append(QJsonObject { { "MAC", mac },
                                      { "IP", QString() },
                                      { "HOSTNAME", QString() },
                                      { "DeviceRename", QString() },
                                      { "VENDOR", QString() },
                                      { "ONLINE", 0 },
                                      { "BlockUser", 1 },
                                      { "DownMax", 0 } });
    }
    return { { "Clientlist", list } };
}

QJsonObject deviceCounts(Exchange& x)
{
    const auto renamed = std::count_if(x.state.devices.cbegin(), x.state.devices.cend(),
                                       [](const State::Device& d) { return !d.rename.isEmpty(); });
    return { { "BlockUserNum", int(x.state.blacklist.size()) }, { "DeviceRenameNum", int(renamed) } };
}

QJsonObject blockAdd(Exchange& x)
{
    const auto mac = normalizedMac(x.arg("MACADDR").value_or(QString()));
    if (!mac)
        return outcome("Blockaddresult", 0);
    if (x.state.blacklist.contains(*mac))
        return outcome("Blockaddresult", 2);
    x.state.blacklist.append(*mac);
    return outcome("Blockaddresult", 1);
}

QJsonObject blockDelete(Exchange& x)
{
    const auto mac = normalizedMac(x.arg("MACADDR").value_or(QString()));
    return outcome("Blockdelresult", mac && x.state.blacklist.removeAll(*mac) > 0 ? 1 : 0);
}

// One device's speed limit, block and name. A device the router has not seen can only be blocked or
// unblocked.
QJsonObject deviceConfig(Exchange& x)
{
    State& s = x.state;
    const auto mac = normalizedMac(x.arg("MAC").value_or(QString()));
    if (!mac)
        return outcome("MACConfigresult", 0);
    State::Device* device = findDevice(s, *mac);

    const QString downMax = x.arg("DownMax").value_or(QString());
    if (!downMax.isEmpty()) {
        const auto limit = parseInt(downMax);
        if (!limit || *limit < 0 || *limit > 4096 || (!device && *limit != 0))
            return outcome("MACConfigresult", 0);
        if (device)
            device->downMax = *limit;
    }
    if (auto rename = x.arg("DeviceRename")) {
        if (!device && !rename->isEmpty())
            return outcome("MACConfigresult", 0);
        if (device)
            device->rename = *rename;
    }
    if (auto block = x.arg("BlockUser")) {
        const auto on = parseOnOff(*block, true);
        if (!on)
            return outcome("MACConfigresult", 0);
        s.blacklist.removeAll(*mac);
        if (*on)
            s.blacklist.append(*mac);
    }
    return { { "MACConfigresult", 1 }, { "ErrorCode", 0 } };
}

QJsonObject deviceRename(Exchange& x)
{
    const auto mac = normalizedMac(x.arg("MAC").value_or(QString()));
    State::Device* device = mac ? findDevice(x.state, *mac) : nullptr;
    const auto name = x.arg("DeviceRename");
    if (!device || !name)
        return outcome("DeviceRenameresult", 0);
    device->rename = *name;
    return outcome("DeviceRenameresult", 1);
}

// ---- parental control ----------------------------------------------------------------------------

QJsonObject accessList(Exchange& x)
{
    const State& s = x.state;
    QJsonArray list;
    for (const State::AccessRule& r : s.accessRules)
        list.append(QJsonObject { { "Num", QString::number(r.num) },
                                  { "MAC", r.mac },
                                  { "Day", r.day },
                                  { "StartTime", r.startTime },
                                  { "EndTime", r.endTime },
                                  { "DeviceRename", deviceName(s, r.mac) } });
    return { { "AccessPolicyStatus", s.accessPolicyEnabled ? 1 : 0 }, { "AccessPolicylist", list } };
}

// "set" either switches parental control (only "AccessPolicyStatus") or changes the rule "Num".
QJsonObject accessSet(Exchange& x)
{
    State& s = x.state;
    if (auto num = x.arg("Num")) {
        const auto n = parseInt(*num);
        auto rule = std::find_if(s.accessRules.begin(), s.accessRules.end(),
                                 [&](const State::AccessRule& r) { return n && r.num == *n; });
        if (rule == s.accessRules.end())
            return outcome("AccessPolicySetresult", 0);
        State::AccessRule changed = *rule;
        if (auto mac = x.arg("MAC")) {
            const auto normal = normalizedMac(*mac);
            if (!normal)
                return outcome("AccessPolicySetresult", 0);
            changed.mac = *normal;
        }
        changed.day = x.arg("Day").value_or(changed.day);
        changed.startTime = x.arg("StartTime").value_or(changed.startTime);
        changed.endTime = x.arg("EndTime").value_or(changed.endTime);
        if (!isRulePeriod(changed.day, changed.startTime, changed.endTime))
            return outcome("AccessPolicySetresult", 0);
        *rule = changed;
        return outcome("AccessPolicySetresult", 1);
    }
    const auto on = parseOnOff(x.arg("AccessPolicyStatus").value_or(QString()), true);
    if (!on)
        return outcome("AccessPolicySetresult", 0);
    s.accessPolicyEnabled = *on;
    return outcome("AccessPolicySetresult", 1);
}

QJsonObject accessAdd(Exchange& x)
{
    State& s = x.state;
    const auto mac = normalizedMac(x.arg("MAC").value_or(QString()));
    State::AccessRule rule { nextRuleNumber(s.accessRules), mac.value_or(QString()), x.arg("Day").value_or(QString()),
                             x.arg("StartTime").value_or(QString()), x.arg("EndTime").value_or(QString()) };
    if (!mac || !isRulePeriod(rule.day, rule.startTime, rule.endTime))
        return outcome("AccessPolicyAddresult", 0);
    s.accessRules.append(rule);
    return outcome("AccessPolicyAddresult", 1);
}

// "Num" is one rule number or several joined by "|".
QJsonObject accessDelete(Exchange& x)
{
    State& s = x.state;
    const QStringList numbers = x.arg("Num").value_or(QString()).split(QLatin1Char('|'));
    QList<int> wanted;
    for (const QString& text : numbers) {
        const auto n = parseInt(text);
        if (!n)
            return outcome("AccessPolicyDelresult", 0);
        wanted.append(*n);
    }
    const auto removed = s.accessRules.removeIf([&](const State::AccessRule& r) { return wanted.contains(r.num); });
    return outcome("AccessPolicyDelresult", removed > 0 ? 1 : 0);
}

// ---- energy saving -------------------------------------------------------------------------------

QJsonObject powerList(Exchange& x)
{
    QJsonArray list;
    for (const State::PowerSaveRule& r : x.state.powerSaveRules)
        list.append(QJsonObject { { "Num", QString::number(r.num) },
                                  { "Day", r.day },
                                  { "StartTime", r.startTime },
                                  { "EndTime", r.endTime },
                                  { "Wlanstatus", r.wlanStatus } });
    return { { "Powersavelist", list } };
}

std::optional<State::PowerSaveRule> powerRuleFrom(const Exchange& x, int num)
{
    State::PowerSaveRule rule { num, x.sent("Day").value_or(QString()), x.sent("StartTime").value_or(QString()),
                                x.sent("EndTime").value_or(QString()), x.sent("Wlanstatus").value_or(QString()) };
    if (!isRulePeriod(rule.day, rule.startTime, rule.endTime) || !kWlanStates.contains(rule.wlanStatus))
        return std::nullopt;
    return rule;
}

QJsonObject powerAdd(Exchange& x)
{
    const auto rule = powerRuleFrom(x, nextRuleNumber(x.state.powerSaveRules));
    if (!rule)
        return outcome("PowerSaveAddresult", 0);
    x.state.powerSaveRules.append(*rule);
    return outcome("PowerSaveAddresult", 1);
}

QJsonObject powerEdit(Exchange& x)
{
    const auto n = parseInt(x.sent("Num").value_or(QString()));
    auto& rules = x.state.powerSaveRules;
    auto it = std::find_if(rules.begin(), rules.end(), [&](const State::PowerSaveRule& r) { return n && r.num == *n; });
    const auto rule = n ? powerRuleFrom(x, *n) : std::nullopt;
    if (it == rules.end() || !rule)
        return outcome("PowerSaveSetresult", 0);
    *it = *rule;
    return outcome("PowerSaveSetresult", 1);
}

QJsonObject powerDelete(Exchange& x)
{
    const auto n = parseInt(x.arg("Num").value_or(QString()));
    const auto removed
        = x.state.powerSaveRules.removeIf([&](const State::PowerSaveRule& r) { return n && r.num == *n; });
    return outcome("PowerSaveDelresult", removed > 0 ? 1 : 0);
}

// ---- the catalogue -------------------------------------------------------------------------------

const QList<Page>& pageTable()
{
    using A = Access;
    static const QList<Page> table {
        { "/wirelesssetup.asp", "get", "retWlanInfo", nullptr, A::Open, wirelessGet },
        { "/wirelesssetup.asp", "set", "retWlansetresult", "Wlansetresult", A::Admin, wirelessSet },
        { "/GuestNetwork.asp", "get", "retGuestNetworkInfo", nullptr, A::Admin, guestGet },
        { "/GuestNetwork.asp", "set", "retGuestNetworkresult", "GuestNetworkresult", A::Admin, guestSet },
        { "/wirelesschannelsetup.asp", "get", "retWlessChInfo", nullptr, A::Admin, channelGet },
        { "/wirelesschannelsetup.asp", "set", "retWlessChresult", "WlessChresult", A::Admin, channelSet },
        { "/wirelessapget.asp", "get", "wirelessaplientInfo", nullptr, A::Admin, scanGet },
        { "/wandhcpsetup.asp", "get", "retWanDhcpInfo", nullptr, A::Admin, repeaterGet },
        { "/wandhcpsetup.asp", "set", "retWanDhcpresult", "WanDhcpresult", A::Admin, repeaterSet },
        { "/networktype.asp", "get", "retNetworkTypeInfo", nullptr, A::Admin, wanGet },
        { "/networktype.asp", "set", "retNetworkTyperesult", "NetworkTyperesult", A::Admin, wanSet },
        { "/WanDetection.asp", "get", "retWanDetectioninfo", nullptr, A::Admin, wanDetection },
        { "/QuickStart.asp", "set", "retQuickStartresult", "QuickStart", A::Admin, quickStart },
        { "/LANIP.asp", "set", "retLANIPresult", "LANIPresult", A::Admin, lanSet },
        { "/FirstLogin.asp", "get", "retFirstLogininfo", nullptr, A::Open, firstLogin },
        { "/login.asp", nullptr, "retLoginresult", nullptr, A::Open, login, false },
        { "/alreadylogin.asp", "get", "retLoginstatus", nullptr, A::Open, signInStatus },
        { "/alreadylogin.asp", "set", "retLoginExitresult", nullptr, A::Open, signOut },
        { "/routeradminsetup.asp", "get", "retRouteAdminSetupinfo", nullptr, A::Admin, adminGet },
        { "/routeradminsetup.asp", "set", "retRouteAdminSetupresult", "RouteAdminSetupresult", A::Admin, adminSet },
        { "/parameterlist.asp", "get", "retSysInfo", nullptr, A::Open, systemInfo },
        { "/reboot.asp", "reboot", "retRebootresult", "Rebootresult", A::Admin, reboot },
        { "/loaddefault.asp", "loaddefault", "retRestoreresult", "Restoreresult", A::Admin, factoryReset },
        { "/updatefirmware.asp", "onekeyupdate", "retUpDateFirmwareresult", "UpDateFirmwareresult", A::Admin,
          firmwareUpdate },
        { "/UpdateCheck.asp", "get", "retUpdateCheckinfo", nullptr, A::Admin, updateCheck },
        { "/OpenPorts.asp", "set", "retOpenPortsresult", "OpenPortsresult", A::Admin, openPorts },
        { "/WIFISignalEnhancement.asp", "set", "retWIFISignalEnhancementSetResult", "WIFISignalEnhancementResult",
          A::Admin, signalEnhancement },
        { "/loginstatus.asp", "get", "retLoginstatus", nullptr, A::Open, reachability },
        { "/InternetCheck.asp", "get", "retInternetCheckinfo", nullptr, A::Admin, internetCheck },
        { "/WIFICheck.asp", "get", "retWIFICheckinfo", nullptr, A::Admin, wifiCheck },
        { "/WanLinkCheck.asp", "get", "retWanLinkCheckinfo", nullptr, A::Admin, wanLinkCheck },
        { "/WifiPasswordCheck.asp", "get", "retWifiPasswordCheckinfo", nullptr, A::Admin, wifiPasswordCheck },
        { "/RouterPasswordCheck.asp", "get", "retRouterPasswordCheckinfo", nullptr, A::Admin, routerPasswordCheck },
        { "/devicelist.asp", "get", "retClientInfo", nullptr, A::Admin, deviceList },
        { "/clientlist.asp", "get", "retClientInfo", nullptr, A::Admin, deviceList },
        { "/MacConfigNum.asp", "get", "retMacConfigNumInfo", nullptr, A::Admin, deviceCounts },
        { "/macfilter.asp", "ADD", "retBlockaddresult", "Blockaddresult", A::Admin, blockAdd },
        { "/macfilter.asp", "DELETE", "retBlockdelresult", "Blockdelresult", A::Admin, blockDelete },
        { "/MACConfig.asp", "set", "retMACConfigresult", "MACConfigresult", A::Admin, deviceConfig },
        { "/DeviceRename.asp", "set", "retDeviceRenameresult", "DeviceRenameresult", A::Admin, deviceRename },
        { "/accesspolicy.asp", "get", "retAccessPolicyinfo", nullptr, A::Admin, accessList },
        { "/accesspolicy.asp", "set", "retAccessPolicySetresult", "AccessPolicySetresult", A::Admin, accessSet },
        { "/accesspolicy.asp", "add", "retAccessPolicyAddresult", "AccessPolicyAddresult", A::Admin, accessAdd },
        { "/accesspolicy.asp", "del", "retAccessPolicyDelresult", "AccessPolicyDelresult", A::Admin, accessDelete },
        { "/powersave.asp", "get", "retPowersave", nullptr, A::Admin, powerList },
        { "/powersave.asp", "add", "retPowerSaveAddresult", "PowerSaveAddresult", A::Admin, powerAdd },
        { "/powersave.asp", "set", "retPowerSaveSetresult", "PowerSaveSetresult", A::Admin, powerEdit },
        { "/powersave.asp", "del", "retPowerSaveDelresult", "PowerSaveDelresult", A::Admin, powerDelete },
    };
    return table;
}

const Page* findPage(const Request& request)
{
    std::optional<QString> action = request.value(QStringLiteral("action"));
    if (!action)
        action = request.value(QStringLiteral("ACTION"));
    for (const Page& page : pageTable()) {
        if (request.path == QLatin1String(page.path) && (!page.action || action == QLatin1String(page.action)))
            return &page;
    }
    return nullptr;
}

// Older firmware writes the sign-in status with tabs and without quotes around these member names.
QByteArray unquotedSignInReply(QByteArray json)
{
    for (const char* key : { "MAC", "MODEL", "USERNAME", "PASSWORD" })
        json.replace(QByteArray("\"") + key + "\":", QByteArray("\t") + key + ":");
    return json;
}

} // namespace

EmulatorServer::Reply EmulatedRouter::serve(Core& core, const EmulatorServer::Request& request)
{
    const Page* page = findPage(request);
    if (!page)
        return { 200, "{\"error\":1}", "text/html" };

    std::lock_guard lock(core.mutex);
    Exchange x { core.state, request, core.signedIn.contains(request.remoteAddress) };
    QJsonObject inner;
    if (page->access == Access::Admin && !x.signedIn) {
        if (page->resultKey)
            inner.insert(QLatin1String(page->resultKey), 0);
    } else {
        // A refused write leaves the router exactly as it was, whatever the page had changed so far.
        std::optional<State> before;
        if (page->resultKey)
            before = core.state;
        inner = page->answer(x);
        if (before && inner.value(QLatin1String(page->resultKey)).toInt() != 1) {
            core.state = *before;
            x.session = Exchange::Session::Keep;
        }
        if (x.signedIn && page->signInMember && !inner.contains(QLatin1String("ALREADYLOGIN")))
            inner.insert(QStringLiteral("ALREADYLOGIN"), 1);
    }
    switch (x.session) {
    case Exchange::Session::Keep:
        break;
    case Exchange::Session::SignIn:
        core.signedIn.insert(request.remoteAddress);
        break;
    case Exchange::Session::SignOut:
        core.signedIn.remove(request.remoteAddress);
        break;
    case Exchange::Session::SignOutAll:
        core.signedIn.clear();
        break;
    }

    QByteArray body
        = QJsonDocument(QJsonObject { { QLatin1String(page->wrapper), inner } }).toJson(QJsonDocument::Compact);
    if (page->answer == signInStatus && core.state.signInReplyUnquoted)
        body = unquotedSignInReply(body);
    // A router with encryption answers an enveloped request in kind.
    const bool envelope = request.enveloped && core.state.hasCapability(QStringLiteral("Encryption"));
    return { 200, body, "text/html", envelope };
}

EmulatedRouter::EmulatedRouter(EmulatedRouterState state)
    : m_core(std::make_shared<Core>())
{
    m_core->state = std::move(state);
}

EmulatedRouter::~EmulatedRouter() = default;

EmulatedRouterState EmulatedRouter::demoState()
{
    QFile file(QStringLiteral(":/emulator/demo-router.json"));
    QString error;
    if (file.open(QIODevice::ReadOnly)) {
        if (auto state = EmulatedRouterState::fromJson(QJsonDocument::fromJson(file.readAll()).object(), &error))
            return *state;
    }
    qFatal("EmulatedRouter: the bundled demo state does not load: %s", qPrintable(error));
}

QStringList EmulatedRouter::pages()
{
    QStringList out;
    for (const Page& page : pageTable()) {
        const QString name = QLatin1String(page.path).mid(1) + QLatin1Char('?');
        if (!out.contains(name))
            out.append(name);
    }
    return out;
}

void EmulatedRouter::install(EmulatorServer& server)
{
    for (const QString& page : pages())
        server.setHandler(page, [core = m_core](const Request& request) { return serve(*core, request); });
}

EmulatorServer::Reply EmulatedRouter::reply(const EmulatorServer::Request& request)
{
    return serve(*m_core, request);
}

EmulatedRouterState EmulatedRouter::state() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->state;
}

void EmulatedRouter::setState(const EmulatedRouterState& state)
{
    std::lock_guard lock(m_core->mutex);
    m_core->state = state;
}

void EmulatedRouter::update(const std::function<void(EmulatedRouterState&)>& change)
{
    std::lock_guard lock(m_core->mutex);
    change(m_core->state);
}

bool EmulatedRouter::encryption() const
{
    return hasCapability(QStringLiteral("Encryption"));
}

void EmulatedRouter::setEncryption(bool on)
{
    setCapability(QStringLiteral("Encryption"), on);
}

bool EmulatedRouter::hasCapability(const QString& key) const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->state.hasCapability(key);
}

void EmulatedRouter::setCapability(const QString& key, bool present)
{
    std::lock_guard lock(m_core->mutex);
    m_core->state.setCapability(key, present);
}

bool EmulatedRouter::isSignedIn(const QString& clientAddress) const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->signedIn.contains(clientAddress);
}

void EmulatedRouter::signIn(const QString& clientAddress)
{
    std::lock_guard lock(m_core->mutex);
    m_core->signedIn.insert(clientAddress);
}

void EmulatedRouter::signOutAll()
{
    std::lock_guard lock(m_core->mutex);
    m_core->signedIn.clear();
}

bool EmulatedRouter::loadFromFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        if (error)
            *error = QStringLiteral("%1: not a JSON object (%2)").arg(path, parseError.errorString());
        return false;
    }
    QString why;
    const auto state = EmulatedRouterState::fromJson(document.object(), &why);
    if (!state) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    }
    setState(*state);
    return true;
}

bool EmulatedRouter::saveToFile(const QString& path, QString* error) const
{
    const QByteArray json = QJsonDocument(state().toJson()).toJson(QJsonDocument::Indented);
    QSaveFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && file.write(json) == json.size()
        && file.commit();
    if (!ok && error)
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return ok;
}
