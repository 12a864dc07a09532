#pragma once

#include "EmulatedCloudState.h"
#include "EmulatorServer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The maker's cloud account service on an EmulatorServer: accounts, sign-in sessions, SMS codes, the
// routers it knows and the bindings between them, under "/VT_Cloud_Encryption/". Every request must
// come in the content envelope (else HTTP 400); replies are plain JSON with one wrapper member, as
// the app reads them. Codes are numbers, except the firmware answer's texts.
//
// Sessions: a sign-in ("login/login?") opens a session for the phone's "ownMac"; one account has one
// session, so signing in from another phone ends the first (the new sign-in reads loginSta 1 with
// retReason 3). The paths that name a signed-in user answer ifSuport 0 and retState 0 when that phone
// holds no session for that account, with the path's outcome at its refusal value (retReason or
// status 9 = not signed in on this phone, retAdd, retDel, retLogout 0):
//
//   path                          parameters read                 session   wrapper: outcome
//   login/login?                  loginMail loginPsw ownMac       opens     retLogin: loginSta, retReason
//                                 [appID clientID]                          0 ok, 1 unknown, 2 password,
//                                                                           3 took over, 5 inactive
//   login/accountInfo?            ownMac loginAccount             needed    retLogin: retReason 0, 1 unknown
//   login/modifyAccountDetails?   ownMac loginAccount username    needed    retLogin: status 0 updated,
//                                 oldPassword newPassword                   1 wrong old password,
//                                                                           2 no new password
//   login/logout                  ownMac                          ends      retLogout: retLogout 1
//   login/checkPhoneStatus?       phone                           -         retLogin: phoneStatus 0 free,
//                                                                           1 registered, 2 not a number
//   login/sendVerificationCode    phone ownMac                    -         retLogin: retReason 0, 103 too soon
//   login/registerByPhoneNb       phone loginPsw userName         -         retLogin: retReason 0, 1 registered,
//                                 activeCode province                       2 wrong code, 3 no code, 4 expired
//   login/resetPhonePsw           phone newPsw verificationCode   -         retLogin: activeCode 0, 1 unknown,
//                                                                           2 wrong or no code, 3 expired
//   login/reset?                  loginMail (an e-mail)           -         retLogin: activeCode 0 with
//                                                                           activeSta 1, 1 unknown, 2 inactive
//   login/bindPhoneNb             loginMail loginPsw phone        -         retLogin: retReason 0, 1 wrong code,
//                                 activeCode                                2 no code, 3 wrong account or
//                                                                           password, 4 expired, 5 phone taken
//   device/checkBind?             devcMac                         -         retLogin: checkSta 0 free, 1 bound
//   device/add                    ownMac loginAccount devcMac     needed    retAdd: retAdd 1
//                                 devcTyp devcName
//   device/devcList?              ownMac loginAccount             needed    deviceList: ModList
//   device/batchUnbindDevice?     ownMac loginAccount devcMac     needed    retLogin: retDel 1, 0 none matched
//   device/accountList?           devcMac                         -         accountList: accounts
//   device/batchUnbindAccount?    accounts devcMac                -         retLogin: retDel 1, 0 none matched
//   device/updateRouterSw         (none)                          -         updateRouterSw: VerNum "0"
//
// Passwords arrive as Base64 of their UTF-8 bytes. An SMS code is 6 digits, one per phone; asking
// again within 60 s gives 103 and keeps the code; a code lasts 10 minutes and is used up by the
// request it succeeds for. Each SMS and each reset mail is printed on stderr ("SMS to <phone>:
// <code>", "mail to <address>"): the demo's inbox. Any other answer (other codes, "error": 1, slow or
// broken replies) comes from EmulatorServer::setFault.
//
// The relay ("/VestaroAppServer/router/app/transfer?mac=<mac>&url=<page>?<query>") forwards a router
// page to the router attached for that MAC, in process, as a client of its own ("relay"): a sign-in
// through the relay is apart from one on the router's network. The router page's query may be plain
// or "content=" hex; an enveloped reply goes back enveloped. A MAC with no router attached, or one the
// cloud lists as offline, gets HTTP 502; a target without "mac=" and "&url=" gets 400.
//
// Safe from any thread: the server answers on its own threads. Installed handlers share the cloud's
// state, so the state outlives this object for as long as the server holds them.
class EmulatedCloud final
{
public:
    explicit EmulatedCloud(EmulatedCloudState state = {});
    ~EmulatedCloud();
    EmulatedCloud(const EmulatedCloud&) = delete;
    EmulatedCloud& operator=(const EmulatedCloud&) = delete;

    // The path prefix every path is served under.
    static constexpr const char* basePath = "/VT_Cloud_Encryption/";
    // The relay's path.
    static constexpr const char* relayPath = "/VestaroAppServer/router/app/transfer";
    // The client address a router sees for requests that came through the relay.
    static constexpr const char* relayClient = "relay";
    // The cloud the demo starts with (bundled JSON).
    static EmulatedCloudState demoState();
    // Every path this cloud answers, as the app names them ("login/login?"), without the prefix.
    static QStringList paths();

    // Every path, and the relay.
    void install(EmulatorServer& server);
    // Makes the router answering handler reachable through the relay under mac (exact text); replaces
    // an earlier one. EmulatedRouter::handler() gives one.
    void attachRouter(const QString& mac, EmulatorServer::Handler handler);
    void detachRouter(const QString& mac);
    // Answers one request as the installed handler would.
    EmulatorServer::Reply reply(const EmulatorServer::Request& request);

    EmulatedCloudState state() const;
    void setState(const EmulatedCloudState& state);
    void update(const std::function<void(EmulatedCloudState&)>& change);

    // The account name signed in from ownMac, if any.
    std::optional<QString> sessionAccount(const QString& ownMac) const;
    // Ends the session of ownMac, as the service does when a sign-in grows old.
    void expireSession(const QString& ownMac);

    // The newest code sent to phone, used up or not.
    std::optional<QString> lastCode(const QString& phone) const;
    // Makes every code sent so far 10 minutes old: expired, and a new one may be asked for at once.
    void expireCodes();
    // The newest reset mail sent to address.
    std::optional<QString> lastMail(const QString& address) const;
    // "appID" and "clientID" of the last sign-in request; nothing when it carried none.
    std::optional<QString> lastAppId() const;
    std::optional<QString> lastClientId() const;

    // Replaces the state from a JSON file; on failure the state stays and error names the file and why.
    bool loadFromFile(const QString& path, QString* error = nullptr);
    // Writes the state as JSON, readable by the owner only (it holds the accounts' passwords).
    bool saveToFile(const QString& path, QString* error = nullptr) const;

private:
    struct Core;
    static EmulatorServer::Reply serve(Core& core, const EmulatorServer::Request& request);

    std::shared_ptr<Core> m_core;
};
