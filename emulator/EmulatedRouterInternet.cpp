/*
 * Answers the Internet and LAN pages. applyWan is shared by the WAN page and the setup wizard's
 * save. It checks every field of the chosen type before writing any, so a false return leaves
 * State::Wan as it was. isIpv4 checks addresses as dotted text only.
 */
#include "EmulatedRouterPages.h"

#include <algorithm>

namespace routerpages {

namespace {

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

bool applyWan(const Exchange& x, State::Wan& wan)
{
    const QString type = x.arg("NetworkType").value_or(QString());
    // DHCP sets only the type; the stored static addresses and PPPoE account stay as they were.
    if (type == QLatin1String("DHCP")) {
        wan.type = type;
        return true;
    }
    if (type == QLatin1String("PPPOE")) {
        const QString user = x.arg("PPPOEUsername").value_or(QString());
        const QString password = x.arg("PPPOEPassword").value_or(QString());
        if (user.isEmpty() || password.isEmpty())
            return false;
        // SpecialPPPOE is optional, but when it is sent it must be an integer.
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
        // Address, mask, gateway and first DNS are all required for a static setup. The second DNS
        // may be empty, which clears it.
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
    // Any other type is refused, including an absent one.
    return false;
}

} // namespace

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
    // Reports the detected type when one is known, and the configured type otherwise.
    return { { "NetworkType", w.detectedType.isEmpty() ? w.type : w.detectedType },
             { "WanUnlink", w.cableLinked ? 0 : 1 } };
}

// The setup wizard's single save: Internet settings (when given) and both bands' names and passwords.
QJsonObject quickStart(Exchange& x)
{
    State& s = x.state;
    // NetworkType is optional, but when it is sent a refused WAN setting fails the whole save.
    if (x.arg("NetworkType") && !applyWan(x, s.wan))
        return outcome("QuickStart", 0);
    // If the WAN part already succeeded, a failure here still returns 0, so the caller rolls the
    // WAN back too.
    if (!applyRadio(x, s.wifi24, "BroadcatsSSID_24G", "SSID2.4G", "Password2.4G", true))
        return outcome("QuickStart", 0);
    const bool asks5G = x.arg("BroadcatsSSID_5G") || x.arg("SSID5G") || x.arg("Password5G");
    // The 5G fields apply only when some are sent and the router has HAS5G; on a router without it
    // they are ignored rather than refused.
    if (asks5G && has5G(s) && !applyRadio(x, s.wifi5, "BroadcatsSSID_5G", "SSID5G", "Password5G", true))
        return outcome("QuickStart", 0);
    // Only a complete save ends the first-login state.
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

} // namespace routerpages
