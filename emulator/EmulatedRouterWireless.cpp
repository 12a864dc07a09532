/*
 * Serves the router's wireless pages: both radios, guest network, channels, scan results, repeater
 * and signal enhancement. Getters format the shared state into each page's JSON, base64-encoding
 * some SSIDs and passwords. Setters check every sent value and answer with a page-specific result
 * of 1 or 0. Every 5 GHz part depends on has5G, and wirelessGet adds optional members only for
 * capabilities the state reports present.
 */
#include "EmulatedRouterPages.h"

#include <QJsonArray>

namespace routerpages {

namespace {

// The 5 GHz channels channelGet lists and channelSet accepts, besides 0 for automatic.
const QList<int> k5GChannels { 36, 40, 44, 48, 52, 56, 60, 64, 149, 153, 157, 161, 165 };

// A WPA passphrase, or none for an open network.
bool isWifiPassword(const QString& p)
{
    // Length counts UTF-16 characters: 8 to 63, or empty.
    return p.isEmpty() || (p.size() >= 8 && p.size() <= 63);
}

// INTENSITY becomes text with a percent sign: 72 gives "72%".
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

} // namespace

// Each of the three values is optional and is stored as soon as it passes; the call returns false
// at the first bad value, and values stored before it stay stored.
bool applyRadio(const Exchange& x, State::Radio& radio, const char* statusKey, const char* ssidKey,
                const char* passwordKey, bool digitStatus)
{
    if (auto v = x.arg(statusKey)) {
        const auto on = parseOnOff(*v, digitStatus);
        if (!on)
            return false;
        radio.enabled = *on;
    }
    if (auto v = x.arg(ssidKey)) {
        // The limit is in UTF-8 bytes, not characters: eleven three-byte characters make 33 bytes
        // and fail, and an empty SSID fails too.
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
    // Without 5 GHz the reply has no 5 GHz members at all, not empty ones.
    if (has5G(s)) {
        o.insert("HAS5G", QStringLiteral("1"));
        o.insert("STATUS_5G", onOff(s.wifi5.enabled));
        o.insert("SSID_5G", s.wifi5.ssid);
        o.insert("5GPassword", base64(s.wifi5.password));
        o.insert("BroadcatsSSID_5G", oneZero(s.wifi5.enabled));
    }
    // A capability reported absent leaves its member out of the reply.
    auto capability = [&](const char* key, const QString& value) {
        if (s.hasCapability(QLatin1String(key)))
            o.insert(QLatin1String(key), value);
    };
    // Present only when the state's encryption flag is on.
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
        // Exact match of a device IP with the client's address; the first match wins, and with no
        // match APPMAC is left out.
        if (d.ip == x.request.remoteAddress) {
            capability("APPMAC", d.mac);
            break;
        }
    }
    return o;
}

QJsonObject wirelessSet(Exchange& x)
{
    // A failed 2.4 GHz update skips the 5 GHz values entirely.
    if (!applyRadio(x, x.state.wifi24, "STATUS", "SSID", "PASSWORD"))
        return outcome("Wlansetresult", 0);
    // 5 GHz is checked only when one of its members is sent; a router without 5 GHz then refuses
    // the request, though 2.4 GHz changes already made remain.
    const bool asks5G = x.arg("STATUS_5G") || x.arg("SSID_5G") || x.arg("PASSWORD_5G");
    if (asks5G && (!has5G(x.state) || !applyRadio(x, x.state.wifi5, "STATUS_5G", "SSID_5G", "PASSWORD_5G")))
        return outcome("Wlansetresult", 0);
    return outcome("Wlansetresult", 1);
}

QJsonObject guestGet(Exchange& x)
{
    const State::GuestNetwork& g = x.state.guest;
    // STATUS is a number 1/0 here, not the on/off text other pages use.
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
        // 0 is allowed and means automatic; 14 or more fails.
        if (!c || *c < 0 || *c > 13)
            return outcome("WlessChresult", 0);
        x.state.wifi24.channel = *c;
    }
    if (auto v = x.sent("INIC_CHANNEL")) {
        const auto c = parseInt(*v);
        // Checked even for 0, so a router without 5 GHz refuses any INIC_CHANNEL; a 2.4 GHz
        // channel set just before stays set.
        if (!has5G(x.state) || !c || (*c != 0 && !k5GChannels.contains(*c)))
            return outcome("WlessChresult", 0);
        x.state.wifi5.channel = *c;
    }
    return outcome("WlessChresult", 1);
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
    // A missing or unreadable STATUS fails before anything changes.
    const auto on = parseOnOff(x.arg("STATUS").value_or(QString()));
    if (!on)
        return outcome("WanDhcpresult", 0);
    // Switching off keeps the stored repeater settings.
    if (!*on) {
        r.enabled = false;
        return outcome("WanDhcpresult", 1);
    }
    const QString ssid = x.arg("SSID").value_or(QString());
    const QString password = x.arg("WPA_Password").value_or(QString());
    const QString channel = x.arg("CHANNEL").value_or(QString());
    // An empty channel counts as 0; negatives fail, and no upper limit is checked.
    const auto channelNumber = channel.isEmpty() ? std::optional(0) : parseInt(channel);
    if (ssid.isEmpty() || !isWifiPassword(password) || !channelNumber || *channelNumber < 0)
        return outcome("WanDhcpresult", 0);
    r.enabled = true;
    r.ssid = ssid;
    r.password = password;
    r.channel = *channelNumber;
    // These optional members are overwritten even when not sent, becoming empty.
    r.safeMode = x.arg("SafeMode").value_or(QString());
    r.encryptionType = x.arg("EncryptionType").value_or(QString());
    r.mac = x.arg("MAC").value_or(QString()).toUpper();
    return outcome("WanDhcpresult", 1);
}

QJsonObject signalEnhancement(Exchange& x)
{
    // A missing value is passed on as an empty string, and on failure the setting stays as it was.
    const auto on = parseOnOff(x.arg("WIFISignalEnhancement").value_or(QString()));
    if (!on)
        return outcome("WIFISignalEnhancementResult", 0);
    x.state.signalEnhancement = *on;
    return outcome("WIFISignalEnhancementResult", 1);
}

} // namespace routerpages
