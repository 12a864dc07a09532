/*
 * Answers the sign-in and administration pages, each reading or changing the shared State through
 * its Exchange. Pages that sign in or out do not touch the sign-in table themselves: they set
 * Exchange::session, and the caller applies it after the answer. Write pages report a result
 * member, so any value other than 1 lets the caller roll the state back. Passwords travel in
 * Base64 and are compared only after decoding.
 */
#include "EmulatedRouterPages.h"

#include <QDateTime>

namespace routerpages {

namespace {

// Decodes Base64 text to a UTF-8 string. It gives nullopt when the text holds a non-ASCII
// character or is not valid Base64. The ASCII check comes first so toLatin1 never hands the
// decoder a lossy conversion. An empty text decodes to an empty string.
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

QString wanAddress(const State& s)
{
    return s.wan.cableLinked && !s.wan.ip.isEmpty() ? s.wan.ip : QStringLiteral("00.00.00.00");
}

} // namespace

QJsonObject firstLogin(Exchange& x)
{
    return { { "FirstLogin", x.state.firstLogin ? 1 : 0 } };
}

QJsonObject login(Exchange& x)
{
    const State& s = x.state;
    // An absent password decodes to an empty text, and bad Base64 gives nullopt. Neither can
    // match, because an empty stored admin password refuses every sign-in.
    const auto password = fromBase64(x.arg("password").value_or(QString()));
    const bool accepted = !s.adminPassword.isEmpty() && x.arg("username") == s.adminName && password == s.adminPassword;
    // This only marks the request; the caller then signs the sending address in.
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
    // A missing or undecodable old password is nullopt and never equals the stored one, so it is
    // refused with ErrorCode 4011 before anything has changed.
    if (old != s.adminPassword)
        return { { "RouteAdminSetupresult", 0 }, { "ErrorCode", 4011 } };
    const auto fresh = fromBase64(x.arg("RouterAdminPassword").value_or(QString()));
    // An empty or undecodable new password is also refused while the state is still untouched.
    if (!fresh || fresh->isEmpty())
        return outcome("RouteAdminSetupresult", 0);
    // The name changes only when it is sent and non-empty; otherwise the old name stays.
    if (auto name = x.arg("RouterAdminName"); name && !name->isEmpty())
        s.adminName = *name;
    s.adminPassword = *fresh;
    bool ok = false;
    const double when = x.arg("RouterPasswordTime").value_or(QString()).toDouble(&ok);
    // A sent time counts when it parses and lies strictly between 0 and 1e15, cut to whole
    // milliseconds ("1234.9" gives 1234). An absent time or one like "-5" gives the current
    // milliseconds since the epoch instead.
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
    // The 5G names appear only with the HAS5G capability, and the guest network reports its single
    // SSID for both bands.
    if (has5G(s)) {
        o.insert("SSID_5G", s.wifi5.ssid);
        o.insert("SSID2_5G", s.guest.ssid);
    }
    return o;
}

// Reboot-like pages: the router restarts, which ends every sign-in.
QJsonObject reboot(Exchange& x)
{
    // Uptime starts counting again from 0.
    x.state.uptime = 0;
    x.session = Exchange::Session::SignOutAll;
    return outcome("Rebootresult", 1);
}

QJsonObject factoryReset(Exchange& x)
{
    State& s = x.state;
    // An empty factory password leaves the current admin password in place.
    if (!s.factoryAdminPassword.isEmpty())
        s.adminPassword = s.factoryAdminPassword;
    // Without a factory snapshot, only the password, password time, first-login flag and uptime
    // are reset.
    if (s.factory) {
        s.wifi24 = s.factory->wifi24;
        s.wifi5 = s.factory->wifi5;
        // The settings only: the cable and the provider's side are not the router's to reset.
        State::Wan wan = s.factory->wan;
        wan.cableLinked = s.wan.cableLinked;
        wan.gatewayReachable = s.wan.gatewayReachable;
        wan.internetReachable = s.wan.internetReachable;
        wan.dialError = s.wan.dialError;
        wan.detectedType = s.wan.detectedType;
        s.wan = wan;
    }
    // Time 0 and firstLogin true make the password check and first-login pages report a freshly
    // set-up router.
    s.adminPasswordTime = 0;
    s.firstLogin = true;
    s.uptime = 0;
    x.session = Exchange::Session::SignOutAll;
    return outcome("Restoreresult", 1);
}

QJsonObject firmwareUpdate(Exchange& x)
{
    // Has the same effect on uptime and sign-ins as a reboot, under its own result member.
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
    // Only "ON" or "OFF" is accepted; "1", "0" or anything else gives result 0 and leaves the
    // setting alone.
    const auto on = parseOnOff(x.arg("OpenPorts").value_or(QString()));
    if (!on)
        return outcome("OpenPortsresult", 0);
    x.state.openPorts = *on;
    return outcome("OpenPortsresult", 1);
}

} // namespace routerpages
