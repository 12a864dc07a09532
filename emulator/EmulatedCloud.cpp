/*
 * Serves the cloud's account paths and its relay on an EmulatorServer from one shared Core. A
 * request is matched against a static path table by its full, prefixed path. serve then demands
 * the content envelope, takes the Core's mutex, checks the session the path needs, and either
 * calls the path's answer with an Exchange or builds its refusal, wrapping the result in the
 * path's single member. The relay splits its query into a MAC and a router page, rebuilds the
 * request the router would have got and hands it to the handler attached for that MAC. The test
 * accessors read and change the same state under the same mutex.
 */
#include "EmulatedCloud.h"

#include "EmulatedCloudPaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

#include <mutex>

// Everything the handlers and the accessors share, held by shared_ptr so each handler installed on
// a server keeps it alive after the EmulatedCloud itself is gone.
struct EmulatedCloud::Core
{
    // Guards state, runtime and attached, and is mutable so the const accessors can lock it. It is
    // a plain std::mutex, so nothing run while it is held may lock it again.
    mutable std::mutex mutex;
    EmulatedCloudState state;
    // Sessions, SMS codes, mails and the last sign-in's IDs: what the paths change besides the
    // saveable state.
    cloudpaths::Runtime runtime;
    QHash<QString, EmulatorServer::Handler> attached; // relay: MAC -> router
};

namespace {

using Request = EmulatorServer::Request;
using cloudpaths::Exchange;

enum class Session {
    None, // anybody may ask
    Pair, // "ownMac" must hold a session for the account "loginAccount" names
    OwnMac, // "ownMac" must hold a session
};

// What a path answers while the session it needs is missing: its outcome member at a refusal.
struct Refusal
{
    const char* member; // nullptr: the wrapper's common members alone
    // The member's value on refusal, such as kNotSignedInHere for retReason or status.
    int value;
};

struct Path
{
    const char* path; // relative to the base path, as the app writes it
    // The name of the reply's single top-level member, which holds either the answer or the
    // refusal.
    const char* wrapper;
    Session session;
    cloudpaths::Answer answer;
    Refusal refusal = { nullptr, 0 };
    // Pair paths that tell an unknown account apart from a missing session: this member reads 1.
    const char* unknownAccount = nullptr;
};

constexpr int kNotSignedInHere = 9;

// Built once on first use. findPath returns the first entry whose full path matches, and paths()
// lists the entries in this order.
const QList<Path>& pathTable()
{
    using S = Session;
    using namespace cloudpaths;
    static const QList<Path> table {
        { "login/login?", "retLogin", S::None, login },
        { "login/accountInfo?", "retLogin", S::Pair, accountInfo, { "retReason", kNotSignedInHere }, "retReason" },
        { "login/modifyAccountDetails?", "retLogin", S::Pair, modifyAccount, { "status", kNotSignedInHere } },
        { "login/logout", "retLogout", S::OwnMac, logout, { "retLogout", 0 } },
        { "login/checkPhoneStatus?", "retLogin", S::None, checkPhone },
        { "login/sendVerificationCode", "retLogin", S::None, sendCode },
        { "login/registerByPhoneNb", "retLogin", S::None, registerByPhone },
        { "login/resetPhonePsw", "retLogin", S::None, resetByPhone },
        { "login/reset?", "retLogin", S::None, resetByMail },
        { "login/bindPhoneNb", "retLogin", S::None, bindPhone },
        { "device/checkBind?", "retLogin", S::None, checkBinding },
        { "device/add", "retAdd", S::Pair, addBinding, { "retAdd", 0 } },
        { "device/devcList?", "deviceList", S::Pair, routerList },
        { "device/batchUnbindDevice?", "retLogin", S::Pair, unbindRouters, { "retDel", 0 } },
        { "device/accountList?", "accountList", S::None, accountList },
        { "device/batchUnbindAccount?", "retLogin", S::None, unbindAccounts },
        { "device/updateRouterSw", "updateRouterSw", S::None, firmwareQuestion },
    };
    return table;
}

// Prefixes the base path and passes the result through normalizePath, so the key given to
// setHandler and the text findPath compares against have the same form.
QString fullPath(const Path& path)
{
    return EmulatorServer::normalizePath(QLatin1String(EmulatedCloud::basePath) + QLatin1String(path.path));
}

// A linear scan of the table. nullptr means no entry matched, which serve turns into 404.
const Path* findPath(const Request& request)
{
    for (const Path& path : pathTable()) {
        if (request.path == fullPath(path))
            return &path;
    }
    return nullptr;
}

// Every cloud answer, refusals included, is HTTP 200 with compact JSON; outcomes live in the
// wrapper's members, not in the status.
EmulatorServer::Reply json(const QJsonObject& object)
{
    return { 200, QJsonDocument(object).toJson(QJsonDocument::Compact), "application/json;charset=UTF-8" };
}

// A relay target's parts: "mac=<mac>&url=<page>?<query>", split at the first "&url=" only, so the
// router page keeps its own "?" and "&".
struct RelayTarget
{
    QString mac;
    QByteArray page; // "wirelesssetup.asp", as sent
    QByteArray query; // the router page's query, as sent
    bool hasQuery = false; // the page was followed by "?"
};

// Example: "mac=AA%3ABB&url=wirelesssetup.asp?a=1&b=2" gives mac "AA:BB", page
// "wirelesssetup.asp", query "a=1&b=2" and hasQuery true. A query that does not start with "mac=",
// or has no "&url=", gives nothing.
std::optional<RelayTarget> relayTarget(const QByteArray& query)
{
    const qsizetype split = query.indexOf("&url=");
    if (split < 0 || !query.startsWith("mac="))
        return std::nullopt;
    RelayTarget out;
    // mid(4, …) skips the four bytes of "mac=", and only the MAC is percent-decoded; split + 5
    // below skips the five bytes of "&url=".
    out.mac = QString::fromUtf8(QByteArray::fromPercentEncoding(query.mid(4, split - 4)));
    const QByteArray url = query.mid(split + 5);
    const qsizetype mark = url.indexOf('?');
    out.page = mark < 0 ? url : url.left(mark);
    out.hasQuery = mark >= 0;
    out.query = mark < 0 ? QByteArray() : url.mid(mark + 1);
    return out;
}

// The router page's request as the router would have got it, opened when enveloped.
Request innerRequest(const Request& outer, const RelayTarget& target, const QByteArray& key)
{
    Request inner;
    inner.method = outer.method;
    inner.path = EmulatorServer::normalizePath(QString::fromUtf8(QByteArray::fromPercentEncoding(target.page)));
    inner.target = '/' + target.page + (target.hasQuery ? '?' + target.query : QByteArray());
    inner.query = target.query;
    inner.body = outer.body;
    // Gives the router a client address that no device on its own network has.
    inner.remoteAddress = QLatin1String(EmulatedCloud::relayClient);
    inner.host = outer.host;
    // What the router parses: the body for POST, the page's own query otherwise. openEnvelope is
    // given the key after this is set.
    inner.plainQuery = inner.method == QLatin1String("POST") ? inner.body : inner.query;
    EmulatorServer::openEnvelope(inner, key);
    return inner;
}

} // namespace

EmulatorServer::Reply EmulatedCloud::serve(Core& core, const Request& request)
{
    // An unknown path gets 404 before the envelope is checked, and both checks happen before the
    // lock is taken.
    const Path* path = findPath(request);
    if (!path)
        return { 404, "not found", "text/plain" };
    // The service reads nothing outside its envelope.
    if (!request.enveloped)
        return { 400, "content envelope required", "text/plain" };

    std::lock_guard lock(core.mutex);
    // x refers to the locked state and runtime, so answers change them in place while the lock is
    // held.
    Exchange x { core.state, core.runtime, request };
    QJsonObject inner;
    bool allowed = true;
    if (path->session != Session::None) {
        const auto signedIn = core.runtime.sessions.constFind(x.arg("ownMac"));
        const bool hasSession = signedIn != core.runtime.sessions.constEnd();
        // Pair: loginAccount must name a known account, and ownMac's session must be for that very
        // account; a session held for another account is refused.
        if (path->session == Session::Pair) {
            x.account = core.state.findAccount(x.arg("loginAccount"));
            // Paths with unknownAccount answer an unknown account as handled with that member set
            // to 1, before any session check. For example, accountInfo gives retReason 1 even to a
            // phone with no session.
            if (!x.account && path->unknownAccount) {
                inner = cloudpaths::handled();
                inner.insert(QLatin1String(path->unknownAccount), 1);
                return json({ { QLatin1String(path->wrapper), inner } });
            }
            allowed = x.account && hasSession && *signedIn == x.account->name;
        } else {
            // OwnMac: the account is whichever one ownMac's session names. No session, or a
            // session whose account no longer exists, is refused.
            x.account = hasSession ? core.state.findAccount(*signedIn) : nullptr;
            allowed = x.account != nullptr;
        }
    }
    if (allowed) {
        inner = path->answer(x);
    } else {
        // A refusal reads ifSuport 0 and retState 0, plus the path's outcome member at its refusal
        // value; for example, device/add gives retAdd 0.
        inner = { { QStringLiteral("ifSuport"), 0 }, { QStringLiteral("retState"), 0 } };
        if (path->refusal.member)
            inner.insert(QLatin1String(path->refusal.member), path->refusal.value);
    }
    return json({ { QLatin1String(path->wrapper), inner } });
}

EmulatedCloud::EmulatedCloud(EmulatedCloudState state)
    : m_core(std::make_shared<Core>())
{
    m_core->state = std::move(state);
}

EmulatedCloud::~EmulatedCloud() = default;

// A resource that cannot be opened, or JSON that does not load, ends the process through qFatal.
// The message carries fromJson's reason, and no reason when the open failed.
EmulatedCloudState EmulatedCloud::demoState()
{
    QFile file(QStringLiteral(":/emulator/demo-cloud.json"));
    QString error;
    if (file.open(QIODevice::ReadOnly)) {
        if (auto state = EmulatedCloudState::fromJson(QJsonDocument::fromJson(file.readAll()).object(), &error))
            return *state;
    }
    qFatal("EmulatedCloud: the bundled demo state does not load: %s", qPrintable(error));
}

QStringList EmulatedCloud::paths()
{
    QStringList out;
    for (const Path& path : pathTable())
        out.append(QLatin1String(path.path));
    return out;
}

void EmulatedCloud::install(EmulatorServer& server)
{
    // Each handler captures the shared Core, not this object.
    for (const Path& path : pathTable())
        server.setHandler(fullPath(path), [core = m_core](const Request& request) { return serve(*core, request); });

    // The log shows a relayed request with the router page's query opened, as the router reads it.
    server.setReader(QLatin1String(relayPath), [](Request& request, const QByteArray& key) {
        // A target without "mac=" and "&url=" is logged as it came.
        if (const auto target = relayTarget(request.query)) {
            const Request inner = innerRequest(request, *target, key);
            request.plainQuery = inner.plainQuery;
            request.enveloped = inner.enveloped;
        }
    });
    server.setHandler(QLatin1String(relayPath), [core = m_core, &server](const Request& request) {
        const auto target = relayTarget(request.query);
        if (!target)
            return EmulatorServer::Reply { 400, "mac= and &url= required", "text/plain" };
        // Stays empty unless a router is attached for this MAC and the cloud either does not list
        // the MAC or lists it as online.
        EmulatorServer::Handler router;
        {
            // The lock covers only the lookup. The router handler runs after the lock is released,
            // so a slow router page holds up no other cloud request.
            std::lock_guard lock(core->mutex);
            const EmulatedCloudState::Router* known = core->state.findRouter(target->mac);
            if (!known || known->online)
                router = core->attached.value(target->mac);
        }
        if (!router)
            return EmulatorServer::Reply { 502, "router not reachable", "text/plain" };
        // The handler lives in the server it was installed on, so the server outlives every call.
        return router(innerRequest(request, *target, server.cipherKey()));
    });
}

void EmulatedCloud::attachRouter(const QString& mac, EmulatorServer::Handler handler)
{
    std::lock_guard lock(m_core->mutex);
    m_core->attached.insert(mac, std::move(handler));
}

void EmulatedCloud::detachRouter(const QString& mac)
{
    std::lock_guard lock(m_core->mutex);
    m_core->attached.remove(mac);
}

EmulatorServer::Reply EmulatedCloud::reply(const Request& request)
{
    return serve(*m_core, request);
}

EmulatedCloudState EmulatedCloud::state() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->state;
}

void EmulatedCloud::setState(const EmulatedCloudState& state)
{
    std::lock_guard lock(m_core->mutex);
    m_core->state = state;
}

// change runs while the mutex is held, so it must not call back into this EmulatedCloud, whose
// members lock the same mutex.
void EmulatedCloud::update(const std::function<void(EmulatedCloudState&)>& change)
{
    std::lock_guard lock(m_core->mutex);
    change(m_core->state);
}

std::optional<QString> EmulatedCloud::sessionAccount(const QString& ownMac) const
{
    std::lock_guard lock(m_core->mutex);
    const auto it = m_core->runtime.sessions.constFind(ownMac);
    if (it == m_core->runtime.sessions.constEnd())
        return std::nullopt;
    return *it;
}

void EmulatedCloud::expireSession(const QString& ownMac)
{
    std::lock_guard lock(m_core->mutex);
    m_core->runtime.sessions.remove(ownMac);
}

std::optional<QString> EmulatedCloud::lastCode(const QString& phone) const
{
    std::lock_guard lock(m_core->mutex);
    const auto it = m_core->runtime.codes.constFind(phone);
    if (it == m_core->runtime.codes.constEnd())
        return std::nullopt;
    return it->digits;
}

void EmulatedCloud::expireCodes()
{
    std::lock_guard lock(m_core->mutex);
    // Moves each sentAt back to at least one lifetime ago. useCode then reports Expired and
    // sendCode's resend wait has already passed; codes that are already older keep their time.
    const auto old = cloudpaths::Clock::now() - cloudpaths::kCodeLifetime;
    for (cloudpaths::Code& code : m_core->runtime.codes)
        code.sentAt = std::min(code.sentAt, old);
}

std::optional<QString> EmulatedCloud::lastMail(const QString& address) const
{
    std::lock_guard lock(m_core->mutex);
    const auto it = m_core->runtime.mails.constFind(address);
    if (it == m_core->runtime.mails.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QString> EmulatedCloud::lastAppId() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->runtime.lastAppId;
}

std::optional<QString> EmulatedCloud::lastClientId() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->runtime.lastClientId;
}

bool EmulatedCloud::loadFromFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        if (error)
            *error = QStringLiteral("%1: not a JSON object (%2)").arg(path, parseError.errorString());
        return false;
    }
    QString why;
    const auto state = EmulatedCloudState::fromJson(document.object(), &why);
    if (!state) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    }
    // The state is replaced only after every check has passed.
    setState(*state);
    return true;
}

bool EmulatedCloud::saveToFile(const QString& path, QString* error) const
{
    // state() returns a copy taken under the lock, so the file is written without holding the
    // mutex.
    const QByteArray json = QJsonDocument(state().toJson()).toJson(QJsonDocument::Indented);
    // QSaveFile writes to a temporary file and replaces path only on commit. Any failed step skips
    // commit, leaving an earlier file at path untouched. Permissions are restricted before any
    // bytes are written.
    QSaveFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && file.write(json) == json.size()
        && file.commit();
    if (!ok && error)
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return ok;
}
