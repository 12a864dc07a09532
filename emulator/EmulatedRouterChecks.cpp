/*
 * Answers the one-key check pages by deriving flags and scores from the current State, without
 * changing it.
 */
#include "EmulatedRouterPages.h"

namespace routerpages {

namespace {

// 1 weak, 2 medium, 3 strong: length and the mix of lower case, upper case, digits and others.
int passwordStrength(const QString& p)
{
    // Under eight characters a password is always weak. At eight or more, the score is the number
    // of character kinds present, capped at 3: "abcdefgh" gives 1, "abcd1234" gives 2 and
    // "Abcd1234" gives 3.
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

int wanTypeIndex(const QString& type)
{
    // DHCP and any unknown type both map to 0.
    return type == QLatin1String("PPPOE") ? 1 : type == QLatin1String("STATIC") ? 2 : 0;
}

} // namespace

QJsonObject internetCheck(Exchange& x)
{
    const State::Wan& w = x.state.wan;
    // DNS is 2 for a static setup with a first server, 0 for a static setup without one, and 1 for
    // every other type.
    const int dns = w.type == QLatin1String("STATIC") ? (w.dns1.isEmpty() ? 0 : 2) : 1;
    // The reachability flags count only while the cable is linked, whatever the stored
    // reachability says.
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
    // The 5G score appears only with the HAS5G capability.
    if (has5G(x.state))
        o.insert("5GWIFISecurity", passwordStrength(x.state.wifi5.password));
    return o;
}

QJsonObject routerPasswordCheck(Exchange& x)
{
    return { { "RouterSecurity", passwordStrength(x.state.adminPassword) },
             { "RouterPasswordTime", x.state.adminPasswordTime } };
}

} // namespace routerpages
