#pragma once

#include <QJsonValue>
#include <QString>

#include <memory>
#include <optional>

// The home screen's admin sign-in without a form, once the router has been found: is the router still
// in its first-login state, and if not, does the phone keep its admin name and password to sign in
// with.
// clang-format off
//
// | step                  | what happens                                                               |
// |-----------------------|----------------------------------------------------------------------------|
// | checkRouterFristLogin | "FirstLogin.asp?" get                                                      |
// | its reply             | "retFirstLogininfo" → "FirstLogin" read as an integer:                     |
// |                       |   1: isFristLogin YES for the router asked about; firstLogin()             |
// |                       |   anything else (a reply without it too): isFristLogin NO for that router; |
// |                       |   autoLoginRouter                                                          |
// | its failure           | nothing (isFristLogin stays as it was)                                     |
// | autoLoginRouter       | stops when isFristLogin is YES, when the store has no row for routerMac,   |
// |                       | or when the row's "routerName" or "routerPassWord" is null (also a         |
// |                       | password that no longer opens); else "login.asp?" with "username" = the   |
// |                       | name and "password" = Base64 of the password                               |
// | its reply             | "retLoginresult" RESULT "OK": isRouterLogin YES, routerLastLinkMac =       |
// |                       | routerMac; signedIn(). Another RESULT: the kept password is refused        |
// |                       | (RouterSession). No record, or no RESULT: nothing                          |
// | its failure           | nothing                                                                    |
//
// clang-format on
//
// Each reply applies only to the router it was asked about (ManagedRouter): when another router is
// managed since the step was sent (the user switched routers), or the same one at another address, the
// reply changes nothing and the chain ends.
// A client that is gone by the time a reply arrives (the home screen was popped) gets nothing, and the
// chain ends there too.
class RouterAutoLoginChain final
{
public:
    class Client
    {
    public:
        virtual ~Client() = default;
        // The router is in its first-login state; isFristLogin is already YES.
        virtual void firstLogin() = 0;
        // The stored credentials were accepted; isRouterLogin is already YES.
        virtual void signedIn() = 0;
    };

    RouterAutoLoginChain() = delete;

    // The whole chain: the first-login check, then the automatic sign-in.
    static void checkRouterFristLogin(const std::shared_ptr<Client>& client);
    // The automatic sign-in alone.
    static void autoLoginRouter(const std::shared_ptr<Client>& client);

    // "FirstLogin" of a reply as an integer; 0 when the reply does not carry it.
    static int firstLoginValue(const QJsonValue& reply);
    // The stored admin name and password of a router (RouterSession::storedCredentials).
    static std::optional<std::pair<QString, QString>> storedCredentials(const QString& mac);
};
