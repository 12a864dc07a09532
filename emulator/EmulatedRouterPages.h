#pragma once

// The emulated router's pages, one family per source file, and what they share. Private to the
// emulator library: EmulatedRouter.cpp maps page and action to these answers and runs them under the
// router's lock, with the sign-in check and the rollback of refused writes.

#include "EmulatedRouterState.h"
#include "EmulatorServer.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace routerpages {

using Request = EmulatorServer::Request;
using State = EmulatedRouterState;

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

// An answer: what goes inside the page's wrapper. A write page reports its outcome member, 1 = done;
// anything else rolls the router back.
using Answer = QJsonObject (*)(Exchange&);

// ---- values and replies (EmulatedRouterPages.cpp) ------------------------------------------------

QString onOff(bool on);
QString oneZero(bool on);
std::optional<bool> parseOnOff(const QString& v, bool digitsToo = false);
std::optional<int> parseInt(const QString& v);
QString base64(const QString& text);
// "aa-bb-cc-dd-ee-ff" or "AA:BB:..." as "AA:BB:CC:DD:EE:FF".
std::optional<QString> normalizedMac(const QString& text);
bool has5G(const State& s);
QJsonObject outcome(const char* key, int value);

// ---- wireless (EmulatedRouterWireless.cpp) -------------------------------------------------------

// Status, name and password of one band from the given keys; absent keys leave the band alone.
bool applyRadio(const Exchange& x, State::Radio& radio, const char* statusKey, const char* ssidKey,
                const char* passwordKey, bool digitStatus = false);

QJsonObject wirelessGet(Exchange& x);
QJsonObject wirelessSet(Exchange& x);
QJsonObject guestGet(Exchange& x);
QJsonObject guestSet(Exchange& x);
QJsonObject channelGet(Exchange& x);
QJsonObject channelSet(Exchange& x);
QJsonObject scanGet(Exchange& x);
QJsonObject repeaterGet(Exchange& x);
QJsonObject repeaterSet(Exchange& x);
QJsonObject signalEnhancement(Exchange& x);

// ---- Internet and LAN (EmulatedRouterInternet.cpp) -----------------------------------------------

QJsonObject wanGet(Exchange& x);
QJsonObject wanSet(Exchange& x);
QJsonObject wanDetection(Exchange& x);
QJsonObject quickStart(Exchange& x);
QJsonObject lanSet(Exchange& x);

// ---- sign-in and administration (EmulatedRouterAdmin.cpp) ----------------------------------------

QJsonObject firstLogin(Exchange& x);
QJsonObject login(Exchange& x);
QJsonObject signInStatus(Exchange& x);
QJsonObject signOut(Exchange& x);
QJsonObject reachability(Exchange& x);
QJsonObject adminGet(Exchange& x);
QJsonObject adminSet(Exchange& x);
QJsonObject systemInfo(Exchange& x);
QJsonObject reboot(Exchange& x);
QJsonObject factoryReset(Exchange& x);
QJsonObject firmwareUpdate(Exchange& x);
QJsonObject updateCheck(Exchange& x);
QJsonObject openPorts(Exchange& x);

// ---- one-key check (EmulatedRouterChecks.cpp) ----------------------------------------------------

QJsonObject internetCheck(Exchange& x);
QJsonObject wifiCheck(Exchange& x);
QJsonObject wanLinkCheck(Exchange& x);
QJsonObject wifiPasswordCheck(Exchange& x);
QJsonObject routerPasswordCheck(Exchange& x);

// ---- devices and blacklist (EmulatedRouterDevices.cpp) -------------------------------------------

QJsonObject deviceList(Exchange& x);
QJsonObject deviceCounts(Exchange& x);
QJsonObject blockAdd(Exchange& x);
QJsonObject blockDelete(Exchange& x);
QJsonObject deviceConfig(Exchange& x);
QJsonObject deviceRename(Exchange& x);

// ---- parental control and energy saving (EmulatedRouterSchedules.cpp) ----------------------------

QJsonObject accessList(Exchange& x);
QJsonObject accessSet(Exchange& x);
QJsonObject accessAdd(Exchange& x);
QJsonObject accessDelete(Exchange& x);
QJsonObject powerList(Exchange& x);
QJsonObject powerAdd(Exchange& x);
QJsonObject powerEdit(Exchange& x);
QJsonObject powerDelete(Exchange& x);

} // namespace routerpages
