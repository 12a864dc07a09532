// The emulated cloud's router paths: binding, the lists of routers and accounts, unbinding and the
// firmware question.

#include "EmulatedCloudPaths.h"

#include <QJsonArray>
#include <QSet>

namespace cloudpaths {

namespace {

// Turns a removal count into the reply: retDel is 1 when at least one binding went and 0 when none
// matched, so repeating an unbind answers 0.
QJsonObject retDel(qsizetype removed)
{
    QJsonObject reply = handled();
    reply.insert(QStringLiteral("retDel"), removed > 0 ? 1 : 0);
    return reply;
}

// The comma-joined list of a batch request, blanks left out.
QSet<QString> listed(const QString& joined)
{
    QSet<QString> out;
    // SkipEmptyParts drops the blanks between commas, the trim check drops parts made of spaces
    // only, and the set folds repeats: " aa, ,bb,aa" gives {aa, bb}.
    for (const QString& item : joined.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (const QString trimmed = item.trimmed(); !trimmed.isEmpty())
            out.insert(trimmed);
    }
    return out;
}

// One router as the router list shows it: the model fills both the name and the type member, and
// the password member is always empty. A port is sent only with an address, so port 0 with own
// port 8080 gives "8080", while an empty address gives "" whatever the port.
QJsonObject modListEntry(const State::Router& r, int ownPort)
{
    // The demo router lives on the emulator itself, whatever port it was given this time.
    const int port = r.port == 0 ? ownPort : r.port;
    return {
        { QStringLiteral("MacAdd"), r.mac },
        { QStringLiteral("deviceName"), r.model },
        { QStringLiteral("otherNm"), r.nickname },
        { QStringLiteral("devcTyp"), r.model },
        { QStringLiteral("devcCntro"), r.address },
        { QStringLiteral("port"), r.address.isEmpty() ? QString() : QString::number(port) },
        { QStringLiteral("netType"), r.netType },
        { QStringLiteral("online"), r.online ? 1 : 0 },
        { QStringLiteral("devicePsd"), QString() },
    };
}

} // namespace

QJsonObject checkBinding(Exchange& x)
{
    // An empty MAC never counts as bound; otherwise a binding of any account to the MAC counts,
    // not only one of the signed-in account.
    const QString mac = x.arg("devcMac");
    const bool bound = !mac.isEmpty()
        && std::any_of(x.state.bindings.cbegin(), x.state.bindings.cend(),
                       [&](const State::Binding& b) { return b.mac == mac; });
    QJsonObject reply = handled();
    reply.insert(QStringLiteral("checkSta"), bound ? 1 : 0);
    return reply;
}

// Binds the signed-in account to the MAC, first registering the router if it is unknown. Both
// steps skip what already exists, so a repeated call still answers retAdd 1. x.account is
// dereferenced unchecked, so this needs a signed-in account.
QJsonObject addBinding(Exchange& x)
{
    QJsonObject reply = handled();
    const QString mac = x.arg("devcMac");
    if (mac.isEmpty()) {
        reply.insert(QStringLiteral("retAdd"), 0);
        return reply;
    }
    if (!x.state.findRouter(mac)) {
        // A router the cloud has not heard of yet: known from now on, without remote access.
        State::Router router;
        router.mac = mac;
        router.model = x.arg("devcTyp");
        router.nickname = x.arg("devcName");
        router.netType = QStringLiteral("unsupport");
        x.state.routers.append(router);
    }
    // A binding made here is never the host binding.
    if (!x.state.findBinding(x.account->name, mac))
        x.state.bindings.append({ x.account->name, mac, false });
    reply.insert(QStringLiteral("retAdd"), 1);
    return reply;
}

// Lists the routers bound to the signed-in account in binding order; a binding whose MAC has no
// router is left out.
QJsonObject routerList(Exchange& x)
{
    QJsonArray list;
    for (const State::Binding& b : std::as_const(x.state.bindings)) {
        if (b.account != x.account->name)
            continue;
        if (const State::Router* router = x.state.findRouter(b.mac))
            list.append(modListEntry(*router, x.ownPort()));
    }
    QJsonObject reply = handled();
    reply.insert(QStringLiteral("ModList"), list);
    return reply;
}

QJsonObject unbindRouters(Exchange& x)
{
    const QSet<QString> macs = listed(x.arg("devcMac"));
    const QString account = x.account->name;
    // removeIf returns how many bindings went. Only the signed-in account's own bindings are
    // touched, so the same MACs bound to other accounts stay.
    return retDel(x.state.bindings.removeIf(
        [&](const State::Binding& b) { return b.account == account && macs.contains(b.mac); }));
}

// Every account bound to the MAC, with isHost only on host bindings; an empty MAC yields an empty
// list. This reply carries retState rather than the members of handled().
QJsonObject accountList(Exchange& x)
{
    const QString mac = x.arg("devcMac");
    QJsonArray accounts;
    for (const State::Binding& b : std::as_const(x.state.bindings)) {
        if (mac.isEmpty() || b.mac != mac)
            continue;
        QJsonObject entry { { QStringLiteral("account"), b.account } };
        if (b.host)
            entry.insert(QStringLiteral("isHost"), true);
        accounts.append(entry);
    }
    return { { QStringLiteral("retState"), 1 }, { QStringLiteral("accounts"), accounts } };
}

QJsonObject unbindAccounts(Exchange& x)
{
    const QString mac = x.arg("devcMac");
    // The list names accounts as the account list showed them; any login key of theirs will do.
    QSet<QString> names;
    // Keys that name no account are dropped. Each found account adds its login name, because that
    // is what bindings store.
    for (const QString& key : listed(x.arg("accounts"))) {
        if (const State::Account* account = x.state.findAccount(key))
            names.insert(account->name);
    }
    // Removes this MAC's bindings of those accounts, host bindings included.
    return retDel(
        x.state.bindings.removeIf([&](const State::Binding& b) { return b.mac == mac && names.contains(b.account); }));
}

QJsonObject firmwareQuestion(Exchange& x)
{
    // Only VerNum follows the state: "1" when newerFirmware is set, else "0". The other two
    // members are fixed.
    return { { QStringLiteral("UpdateStatus"), QStringLiteral("0") },
             { QStringLiteral("VerNum"), x.state.newerFirmware ? QStringLiteral("1") : QStringLiteral("0") },
             { QStringLiteral("loginSta"), QStringLiteral("1") } };
}

} // namespace cloudpaths
