#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Everything the emulated cloud keeps across restarts, as plain values: its accounts, the routers it
// knows and which account is bound to which router. Sessions and verification codes live only while
// the cloud runs (EmulatedCloud). Tests and the demo build a state in code or read it from JSON.
struct EmulatedCloudState
{
    struct Account
    {
        QString name; // the login name the account was registered with: a phone number or an e-mail
        QString email; // empty: none
        QString phone; // empty: none
        QString nickname;
        QString password; // as the user typed it
        QString province; // region code, may be empty
        bool active = true; // an account not yet activated cannot sign in
        bool operator==(const Account&) const = default;
    };
    struct Router
    {
        QString mac;
        QString model;
        QString nickname;
        QString netType = QStringLiteral("unsupport"); // "upnp", "public", "private" or "unsupport"
        QString address; // public address for direct remote access
        int port = 0; // 0: the port the cloud itself answers on
        bool online = false;
        bool operator==(const Router&) const = default;
    };
    struct Binding
    {
        QString account; // Account::name
        QString mac; // Router::mac
        bool host = false; // the router's host account: listed with "isHost"
        bool operator==(const Binding&) const = default;
    };

    QList<Account> accounts;
    QList<Router> routers;
    QList<Binding> bindings;
    // The firmware query ("device/updateRouterSw") answers that a newer firmware exists.
    bool newerFirmware = false;

    bool operator==(const EmulatedCloudState&) const = default;

    static const QStringList& netTypes();

    // The account whose name, e-mail or phone is key (empty matches nothing).
    Account* findAccount(const QString& key);
    const Account* findAccount(const QString& key) const;
    Router* findRouter(const QString& mac);
    const Router* findRouter(const QString& mac) const;
    const Binding* findBinding(const QString& account, const QString& mac) const;

    QJsonObject toJson() const;
    // Members left out keep their defaults. Nothing when a member has the wrong kind, two accounts
    // share a name, e-mail or phone, two routers a MAC, or a binding names an unknown account or
    // router; error then names the member.
    static std::optional<EmulatedCloudState> fromJson(const QJsonObject& json, QString* error = nullptr);
};
