/*
 * Looks up accounts, routers and bindings of the emulated cloud's state and turns the state into
 * JSON and back. The finders scan the lists in order and return pointers into them, so a pointer
 * lasts only until its list changes. fromJson reads accounts, then routers, then bindings through
 * one EmulatorStateReader, checking each entry as it is read, and checks bindings against the
 * accounts and routers already read. toJson writes the same member names that fromJson reads.
 */
#include "EmulatedCloudState.h"

#include "EmulatorStateReader.h"

#include <QSet>

#include <algorithm>
#include <utility>

// Built once on first use; fromJson accepts a router's netType only from this list.
const QStringList& EmulatedCloudState::netTypes()
{
    static const QStringList types { QStringLiteral("upnp"), QStringLiteral("public"), QStringLiteral("private"),
                                     QStringLiteral("unsupport") };
    return types;
}

// The non-const finder reuses the const search and casts the result back, so the matching lives in
// one place.
EmulatedCloudState::Account* EmulatedCloudState::findAccount(const QString& key)
{
    return const_cast<Account*>(std::as_const(*this).findAccount(key));
}

const EmulatedCloudState::Account* EmulatedCloudState::findAccount(const QString& key) const
{
    // Without this check, an empty key would match the first account that has no e-mail or no
    // phone.
    if (key.isEmpty())
        return nullptr;
    // The first match in list order wins. fromJson keeps keys unique across accounts, so at most
    // one account matches in a loaded state.
    for (const Account& a : accounts) {
        if (a.name == key || a.email == key || a.phone == key)
            return &a;
    }
    return nullptr;
}

EmulatedCloudState::Router* EmulatedCloudState::findRouter(const QString& mac)
{
    return const_cast<Router*>(std::as_const(*this).findRouter(mac));
}

const EmulatedCloudState::Router* EmulatedCloudState::findRouter(const QString& mac) const
{
    // An empty MAC matches nothing, not even a router whose MAC is empty.
    for (const Router& r : routers) {
        if (!mac.isEmpty() && r.mac == mac)
            return &r;
    }
    return nullptr;
}

const EmulatedCloudState::Binding* EmulatedCloudState::findBinding(const QString& account, const QString& mac) const
{
    // Matches the account by login name only, since that is how bindings store it.
    for (const Binding& b : bindings) {
        if (b.account == account && b.mac == mac)
            return &b;
    }
    return nullptr;
}

QJsonObject EmulatedCloudState::toJson() const
{
    QJsonArray accountList;
    for (const Account& a : accounts)
        accountList.append(QJsonObject { { "name", a.name },
                                         { "email", a.email },
                                         { "phone", a.phone },
                                         { "nickname", a.nickname },
                                         { "password", a.password },
                                         { "province", a.province },
                                         { "active", a.active } });
    QJsonArray routerList;
    for (const Router& r : routers)
        routerList.append(QJsonObject { { "mac", r.mac },
                                        { "model", r.model },
                                        { "nickname", r.nickname },
                                        { "netType", r.netType },
                                        { "address", r.address },
                                        { "port", r.port },
                                        { "online", r.online } });
    QJsonArray bindingList;
    for (const Binding& b : bindings)
        bindingList.append(QJsonObject { { "account", b.account }, { "mac", b.mac }, { "host", b.host } });
    return { { "accounts", accountList },
             { "routers", routerList },
             { "bindings", bindingList },
             { "newerFirmware", newerFirmware } };
}

std::optional<EmulatedCloudState> EmulatedCloudState::fromJson(const QJsonObject& json, QString* error)
{
    EmulatedCloudState s;
    // Each fail records the member and its reason, and r.failed() at the end turns any failure
    // into no state at all.
    EmulatorStateReader r(json, QString(), error);

    // Every login key (name, e-mail, phone) signs in to one account only.
    QSet<QString> loginKeys;
    r.list("accounts", s.accounts, [&loginKeys](EmulatorStateReader& a, Account& account) {
        a.text("name", account.name);
        a.text("email", account.email);
        a.text("phone", account.phone);
        a.text("nickname", account.nickname);
        a.text("password", account.password);
        a.text("province", account.province);
        a.flag("active", account.active);
        if (account.name.isEmpty())
            return a.fail("name", "a login name");
        // The name is usually the e-mail or the phone itself: count each text once per account.
        const std::pair<const char*, QString> keys[]
            = { { "name", account.name }, { "email", account.email }, { "phone", account.phone } };
        // own collects this account's distinct keys. A name and an e-mail both "a@x" count once,
        // so an account is never taken to clash with itself.
        QSet<QString> own;
        for (const auto& [member, value] : keys) {
            if (value.isEmpty() || own.contains(value))
                continue;
            // loginKeys holds the keys of earlier accounts only. A second account with e-mail
            // "p1", read after one named "p1", fails at email.
            if (loginKeys.contains(value))
                return a.fail(member, "a name, e-mail or phone no other account has");
            own.insert(value);
        }
        // Keys are added only after all three have passed.
        loginKeys.unite(own);
    });

    QSet<QString> macs;
    r.list("routers", s.routers, [&macs](EmulatorStateReader& rr, Router& router) {
        rr.text("mac", router.mac);
        rr.text("model", router.model);
        rr.text("nickname", router.nickname);
        rr.oneOf("netType", router.netType, netTypes());
        rr.text("address", router.address);
        rr.integer("port", router.port);
        rr.flag("online", router.online);
        // An empty or repeated MAC fails first; a port outside 0 to 65535 fails next.
        if (router.mac.isEmpty() || macs.contains(router.mac))
            return rr.fail("mac", "a MAC no other router has");
        if (router.port < 0 || router.port > 65535)
            return rr.fail("port", "a port from 0 to 65535");
        macs.insert(router.mac);
    });

    // Relies on the accounts and routers already being in s, which holds because the lists are
    // read in this order.
    r.list("bindings", s.bindings, [&s](EmulatorStateReader& b, Binding& binding) {
        b.text("account", binding.account);
        b.text("mac", binding.mac);
        b.flag("host", binding.host);
        // Unlike findAccount, only the login name counts here, so a binding that names an account
        // by its e-mail fails.
        const bool knownAccount = std::any_of(s.accounts.cbegin(), s.accounts.cend(),
                                              [&](const Account& a) { return a.name == binding.account; });
        if (!knownAccount)
            return b.fail("account", "the name of an account of the list");
        if (!s.findRouter(binding.mac))
            return b.fail("mac", "the MAC of a router of the list");
    });

    r.flag("newerFirmware", s.newerFirmware);

    if (r.failed())
        return std::nullopt;
    return s;
}
