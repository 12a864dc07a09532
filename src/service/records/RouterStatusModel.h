#pragma once

#include <QList>
#include <QString>

#include <optional>

// How the managed router is reached.
enum RouterRequestType : unsigned int {
    RouterRequestLocal = 0, // on the phone's own network, not taken from the cloud list
    RouterRequestRemote = 1, // through the cloud: public address and port, or the relay
    RouterRequestLocalListed = 2, // from the cloud list, and also the router of the phone's network
};

// State of the router being managed: how it is reached, who it is, what it can do and whether the app
// is signed in to it. Lives in memory only and starts empty at each launch; switching routers rewrites
// it in place. Texts are nothing until someone sets them.
class RouterStatusModel final
{
public:
    RouterRequestType routerRequsetType = RouterRequestLocal;

    // Capability flags, from the router's wireless-settings reply.
    bool isSuportEncrypt = false; // requests go in the content envelope
    bool isSuportCross = false; // signal-enhancement mode
    bool isSuportRemoteUpdate = false; // firmware can be updated through the cloud
    bool isHave5GNetWork = false;
    bool isSuportLanIP = false;
    bool isSuportChannel = false;
    bool isVisitorNetWork = false; // guest network

    // State flags.
    bool isRemote = false; // reached through the cloud at routerRemoteIp
    bool isRouterLogin = false; // signed in as admin in this run
    bool isGetLoginInterface = false; // the sign-in status request is outstanding
    bool isWifiEnvironment = false;
    bool isMonetEnvironment = false; // mobile data

    // Remote-management port: 0 not reported, 1 open, 2 closed.
    int openProts = 0;

    std::optional<QString> routerCrossOpen; // "ON" or "OFF"
    std::optional<QString> routerCPUInfo; // present: the one-key check is possible
    std::optional<QString> routerLinkSSID; // Wi-Fi name when the router was last probed
    std::optional<QString> routerMac;
    std::optional<QString> routerLastLinkMac;
    std::optional<QString> routerUserName;
    // Admin password: Base64 text after the sign-in status read or a password change, the typed text
    // after a manual admin login. Readers decode Base64 first and fall back to the raw text.
    std::optional<QString> routerPwd;
    std::optional<QString> routerModel;
    std::optional<QString> routerHwver;
    std::optional<QString> routerSwver;
    std::optional<QString> routerSSID;
    std::optional<QString> routerLanIP;
    std::optional<QString> routerLinkStauts; // "已连接" or "未连接"
    std::optional<QString> routerUpTime;
    std::optional<QString> routerCPULoad;
    std::optional<QString> routerRAMLoad;
    // While isRemote: "address:port" of a directly reachable router, or the relay prefix ending in "url=".
    std::optional<QString> routerRemoteIp;

    // The managed router is in its factory first-login state, as its first-login page said when last
    // asked. Kept per router (RouterMac identity): it reads YES only while routerMac names a router it was
    // set YES for, so a router switch, whoever makes it, never hands it on to another router.
    bool isFristLogin() const;
    // Sets it for the managed router (routerMac) alone.
    void setIsFristLogin(bool yes);
    // Sets it for the router of mac, managed or not: a restore or a finished wizard clears the mark of
    // the router it was for, even while the phone is off that router's network.
    void setIsFristLogin(const std::optional<QString>& mac, bool yes);

private:
    QList<std::optional<QString>> m_fristLoginRouters; // by routerMac
};
