/*
 * Serves the emulated router's web pages. Each request is matched against a table of path and
 * action, checked for sign-in, answered by a page function and wrapped in that page's single
 * member. All state sits in a Core shared by pointer with every handler and guarded by one mutex,
 * so the public setters and the pages always see consistent values. Sign-in is kept per client
 * address, and write pages are rolled back unless they report 1. Taking the router down makes it
 * drop connections and forget all sign-ins.
 */
#include "EmulatedRouter.h"

#include "EmulatedRouterPages.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>

#include <mutex>
#include <optional>

// Shared by the EmulatedRouter and every handler it hands out; each read or write of it holds
// mutex.
struct EmulatedRouter::Core
{
    mutable std::mutex mutex;
    EmulatedRouterState state;
    QSet<QString> signedIn; // client addresses
    bool down = false;
};

namespace {

using Request = EmulatorServer::Request;
using State = EmulatedRouterState;
using routerpages::Exchange;

// Decides whether serve runs a page's answer for a client that is not signed in.
enum class Access {
    Open, // answers every client
    Admin, // needs the client signed in
};

// Whether the wrapper carries "ALREADYLOGIN" while the client is signed in.
enum class SignInMember {
    Carried,
    Optional, // carried, unless the state says this firmware leaves it out (signInMemberLeftOut)
    None,
};

// One row of the page table. Several rows may share a path and differ only by action.
struct Page
{
    const char* path; // "/wirelesssetup.asp"
    const char* action; // value of "action" (or "ACTION"); nullptr: the page takes none
    const char* wrapper; // the reply's single member
    const char* resultKey; // write pages: the outcome member, 1 = done; nullptr for reads
    Access access;
    routerpages::Answer answer;
    SignInMember signInMember = SignInMember::Carried;
};

// The page table: path and action to access, reply shape and answer. The answers live by family in
// EmulatedRouter<Family>.cpp.
const QList<Page>& pageTable()
{
    using A = Access;
    using namespace routerpages;
    // Order matters, because findPage takes the first row that fits. The login row has no action,
    // so it fits any action on its path. The device list and client list paths share one answer
    // and one wrapper.
    static const QList<Page> table {
        { "/wirelesssetup.asp", "get", "retWlanInfo", nullptr, A::Open, wirelessGet },
        { "/wirelesssetup.asp", "set", "retWlansetresult", "Wlansetresult", A::Admin, wirelessSet },
        { "/GuestNetwork.asp", "get", "retGuestNetworkInfo", nullptr, A::Admin, guestGet },
        { "/GuestNetwork.asp", "set", "retGuestNetworkresult", "GuestNetworkresult", A::Admin, guestSet },
        { "/wirelesschannelsetup.asp", "get", "retWlessChInfo", nullptr, A::Admin, channelGet },
        { "/wirelesschannelsetup.asp", "set", "retWlessChresult", "WlessChresult", A::Admin, channelSet },
        { "/wirelessapget.asp", "get", "wirelessaplientInfo", nullptr, A::Admin, scanGet },
        { "/wandhcpsetup.asp", "get", "retWanDhcpInfo", nullptr, A::Admin, repeaterGet },
        { "/wandhcpsetup.asp", "set", "retWanDhcpresult", "WanDhcpresult", A::Admin, repeaterSet },
        { "/networktype.asp", "get", "retNetworkTypeInfo", nullptr, A::Admin, wanGet },
        { "/networktype.asp", "set", "retNetworkTyperesult", "NetworkTyperesult", A::Admin, wanSet },
        { "/WanDetection.asp", "get", "retWanDetectioninfo", nullptr, A::Admin, wanDetection },
        { "/QuickStart.asp", "set", "retQuickStartresult", "QuickStart", A::Admin, quickStart },
        { "/LANIP.asp", "set", "retLANIPresult", "LANIPresult", A::Admin, lanSet },
        { "/FirstLogin.asp", "get", "retFirstLogininfo", nullptr, A::Open, firstLogin },
        { "/login.asp", nullptr, "retLoginresult", nullptr, A::Open, login, SignInMember::None },
        { "/alreadylogin.asp", "get", "retLoginstatus", nullptr, A::Open, signInStatus },
        { "/alreadylogin.asp", "set", "retLoginExitresult", nullptr, A::Open, signOut },
        { "/routeradminsetup.asp", "get", "retRouteAdminSetupinfo", nullptr, A::Admin, adminGet },
        { "/routeradminsetup.asp", "set", "retRouteAdminSetupresult", "RouteAdminSetupresult", A::Admin, adminSet },
        { "/parameterlist.asp", "get", "retSysInfo", nullptr, A::Open, systemInfo },
        { "/reboot.asp", "reboot", "retRebootresult", "Rebootresult", A::Admin, reboot },
        { "/loaddefault.asp", "loaddefault", "retRestoreresult", "Restoreresult", A::Admin, factoryReset },
        { "/updatefirmware.asp", "onekeyupdate", "retUpDateFirmwareresult", "UpDateFirmwareresult", A::Admin,
          firmwareUpdate },
        { "/UpdateCheck.asp", "get", "retUpdateCheckinfo", nullptr, A::Admin, updateCheck },
        { "/OpenPorts.asp", "set", "retOpenPortsresult", "OpenPortsresult", A::Admin, openPorts },
        { "/WIFISignalEnhancement.asp", "set", "retWIFISignalEnhancementSetResult", "WIFISignalEnhancementResult",
          A::Admin, signalEnhancement },
        { "/loginstatus.asp", "get", "retLoginstatus", nullptr, A::Open, reachability },
        { "/InternetCheck.asp", "get", "retInternetCheckinfo", nullptr, A::Admin, internetCheck },
        { "/WIFICheck.asp", "get", "retWIFICheckinfo", nullptr, A::Admin, wifiCheck, SignInMember::Optional },
        { "/WanLinkCheck.asp", "get", "retWanLinkCheckinfo", nullptr, A::Admin, wanLinkCheck },
        { "/WifiPasswordCheck.asp", "get", "retWifiPasswordCheckinfo", nullptr, A::Admin, wifiPasswordCheck,
          SignInMember::Optional },
        { "/RouterPasswordCheck.asp", "get", "retRouterPasswordCheckinfo", nullptr, A::Admin, routerPasswordCheck },
        { "/devicelist.asp", "get", "retClientInfo", nullptr, A::Admin, deviceList },
        { "/clientlist.asp", "get", "retClientInfo", nullptr, A::Admin, deviceList },
        { "/MacConfigNum.asp", "get", "retMacConfigNumInfo", nullptr, A::Admin, deviceCounts },
        { "/macfilter.asp", "ADD", "retBlockaddresult", "Blockaddresult", A::Admin, blockAdd },
        { "/macfilter.asp", "DELETE", "retBlockdelresult", "Blockdelresult", A::Admin, blockDelete },
        { "/MACConfig.asp", "set", "retMACConfigresult", "MACConfigresult", A::Admin, deviceConfig },
        { "/DeviceRename.asp", "set", "retDeviceRenameresult", "DeviceRenameresult", A::Admin, deviceRename },
        { "/accesspolicy.asp", "get", "retAccessPolicyinfo", nullptr, A::Admin, accessList, SignInMember::Optional },
        { "/accesspolicy.asp", "set", "retAccessPolicySetresult", "AccessPolicySetresult", A::Admin, accessSet },
        { "/accesspolicy.asp", "add", "retAccessPolicyAddresult", "AccessPolicyAddresult", A::Admin, accessAdd },
        { "/accesspolicy.asp", "del", "retAccessPolicyDelresult", "AccessPolicyDelresult", A::Admin, accessDelete },
        { "/powersave.asp", "get", "retPowersave", nullptr, A::Admin, powerList },
        { "/powersave.asp", "add", "retPowerSaveAddresult", "PowerSaveAddresult", A::Admin, powerAdd },
        { "/powersave.asp", "set", "retPowerSaveSetresult", "PowerSaveSetresult", A::Admin, powerEdit },
        { "/powersave.asp", "del", "retPowerSaveDelresult", "PowerSaveDelresult", A::Admin, powerDelete },
    };
    return table;
}

// The action comes from "action", or from "ACTION" when the former is absent. A row that needs an
// action never fits a request without one, since an empty optional compares unequal to any text.
// For example, "/wirelesssetup.asp" with action "set" finds the wirelessSet row.
const Page* findPage(const Request& request)
{
    std::optional<QString> action = request.value(QStringLiteral("action"));
    if (!action)
        action = request.value(QStringLiteral("ACTION"));
    for (const Page& page : pageTable()) {
        if (request.path == QLatin1String(page.path) && (!page.action || action == QLatin1String(page.action)))
            return &page;
    }
    return nullptr;
}

// Older firmware writes the sign-in status with tabs and without quotes around these member names.
QByteArray unquotedSignInReply(QByteArray json)
{
    // Only a quoted key followed by a colon changes: "MAC": becomes a tab, then MAC and a colon,
    // and the values stay quoted.
    for (const char* key : { "MAC", "MODEL", "USERNAME", "PASSWORD" })
        json.replace(QByteArray("\"") + key + "\":", QByteArray("\t") + key + ":");
    return json;
}

} // namespace

// The whole exchange runs under the lock, so two requests never interleave their changes.
EmulatorServer::Reply EmulatedRouter::serve(Core& core, const EmulatorServer::Request& request)
{
    std::lock_guard lock(core.mutex);
    // A router that is down sends no reply at all and drops the connection.
    if (core.down) {
        EmulatorServer::Reply silence;
        silence.dropConnection = true;
        return silence;
    }
    const Page* page = findPage(request);
    // An unknown path or action still answers 200, with a bare error body.
    if (!page)
        return { 200, "{\"error\":1}", "text/html" };

    // signedIn is read from the client's address before the answer runs.
    Exchange x { core.state, request, core.signedIn.contains(request.remoteAddress) };
    QJsonObject inner;
    // On an admin page without sign-in the answer never runs: a write page reports its result
    // member as 0, and a read page sends an empty wrapper.
    if (page->access == Access::Admin && !x.signedIn) {
        if (page->resultKey)
            inner.insert(QLatin1String(page->resultKey), 0);
    } else {
        // A refused write leaves the router exactly as it was, whatever the page had changed so far.
        std::optional<State> before;
        // Only write pages, the ones with a result member, get a snapshot; read pages change
        // nothing that would need restoring.
        if (page->resultKey)
            before = core.state;
        inner = page->answer(x);
        // A missing result member reads as 0, so it also counts as refused. Forcing Keep stops a
        // refused write from signing clients in or out.
        if (before && inner.value(QLatin1String(page->resultKey)).toInt() != 1) {
            core.state = *before;
            x.session = Exchange::Session::Keep;
        }
        // Optional rows carry the member unless the state marks this firmware as leaving it out.
        // The login row never carries it.
        const bool carried = page->signInMember == SignInMember::Carried
            || (page->signInMember == SignInMember::Optional && !core.state.signInMemberLeftOut);
        // If an answer set ALREADYLOGIN itself, that value is kept.
        if (x.signedIn && carried && !inner.contains(QLatin1String("ALREADYLOGIN")))
            inner.insert(QStringLiteral("ALREADYLOGIN"), 1);
    }
    // Sign-in changes apply only after the answer, so they first count on the client's next
    // request.
    switch (x.session) {
    case Exchange::Session::Keep:
        break;
    case Exchange::Session::SignIn:
        core.signedIn.insert(request.remoteAddress);
        break;
    case Exchange::Session::SignOut:
        core.signedIn.remove(request.remoteAddress);
        break;
    case Exchange::Session::SignOutAll:
        core.signedIn.clear();
        break;
    }

    QByteArray body
        = QJsonDocument(QJsonObject { { QLatin1String(page->wrapper), inner } }).toJson(QJsonDocument::Compact);
    // The answer function picks out the sign-in status page. /loginstatus.asp shares its wrapper
    // but answers through reachability, so its keys stay quoted.
    if (page->answer == routerpages::signInStatus && core.state.signInReplyUnquoted)
        body = unquotedSignInReply(body);
    // A router with encryption answers an enveloped request in kind.
    const bool envelope = request.enveloped && core.state.hasCapability(QStringLiteral("Encryption"));
    return { 200, body, "text/html", envelope };
}

// Moves the given state into a fresh core. No client starts signed in, and the router starts up.
EmulatedRouter::EmulatedRouter(EmulatedRouterState state)
    : m_core(std::make_shared<Core>())
{
    m_core->state = std::move(state);
}

EmulatedRouter::~EmulatedRouter() = default;

// Reads the bundled resource, and any failure ends the program. error stays empty when the
// resource did not open.
EmulatedRouterState EmulatedRouter::demoState()
{
    QFile file(QStringLiteral(":/emulator/demo-router.json"));
    QString error;
    if (file.open(QIODevice::ReadOnly)) {
        if (auto state = EmulatedRouterState::fromJson(QJsonDocument::fromJson(file.readAll()).object(), &error))
            return *state;
    }
    qFatal("EmulatedRouter: the bundled demo state does not load: %s", qPrintable(error));
}

// Each table path without its leading slash and with a question mark added, listed once in table
// order: the two wirelesssetup rows give a single "wirelesssetup.asp?".
QStringList EmulatedRouter::pages()
{
    QStringList out;
    for (const Page& page : pageTable()) {
        const QString name = QLatin1String(page.path).mid(1) + QLatin1Char('?');
        if (!out.contains(name))
            out.append(name);
    }
    return out;
}

// Every page name gets a handler that shares this router's core, so changes made through the
// object show up in replies.
void EmulatedRouter::install(EmulatorServer& server)
{
    for (const QString& page : pages())
        server.setHandler(page, handler());
}

// The handler holds the core by shared pointer, so it keeps working after the EmulatedRouter is
// destroyed.
EmulatorServer::Handler EmulatedRouter::handler() const
{
    return [core = m_core](const Request& request) { return serve(*core, request); };
}

// Answers a request directly, without a server, along the same path the handlers take.
EmulatorServer::Reply EmulatedRouter::reply(const EmulatorServer::Request& request)
{
    return serve(*m_core, request);
}

EmulatedRouterState EmulatedRouter::state() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->state;
}

void EmulatedRouter::setState(const EmulatedRouterState& state)
{
    std::lock_guard lock(m_core->mutex);
    // Replaces the state but leaves the sign-ins and the down flag as they are.
    m_core->state = state;
}

// change runs under the lock, so it must not call this router's other members: a std::mutex cannot
// be locked again from the same thread.
void EmulatedRouter::update(const std::function<void(EmulatedRouterState&)>& change)
{
    std::lock_guard lock(m_core->mutex);
    change(m_core->state);
}

// Encryption is simply the capability of that name, and serve checks the same capability to decide
// whether to envelope its replies.
bool EmulatedRouter::encryption() const
{
    return hasCapability(QStringLiteral("Encryption"));
}

void EmulatedRouter::setEncryption(bool on)
{
    setCapability(QStringLiteral("Encryption"), on);
}

bool EmulatedRouter::hasCapability(const QString& key) const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->state.hasCapability(key);
}

void EmulatedRouter::setCapability(const QString& key, bool present)
{
    std::lock_guard lock(m_core->mutex);
    m_core->state.setCapability(key, present);
}

bool EmulatedRouter::isSignedIn(const QString& clientAddress) const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->signedIn.contains(clientAddress);
}

// Signs a client address in directly, without going through the login page.
void EmulatedRouter::signIn(const QString& clientAddress)
{
    std::lock_guard lock(m_core->mutex);
    m_core->signedIn.insert(clientAddress);
}

void EmulatedRouter::signOutAll()
{
    std::lock_guard lock(m_core->mutex);
    m_core->signedIn.clear();
}

// Clears sign-ins both when going down and when coming back up, so every client must sign in
// again.
void EmulatedRouter::setDown(bool down)
{
    std::lock_guard lock(m_core->mutex);
    m_core->down = down;
    m_core->signedIn.clear();
}

bool EmulatedRouter::isDown() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->down;
}

// The state changes only when the file opens, parses as an object and passes fromJson. Any failure
// keeps the current state and puts the path first in error.
bool EmulatedRouter::loadFromFile(const QString& path, QString* error)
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
    const auto state = EmulatedRouterState::fromJson(document.object(), &why);
    if (!state) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    }
    setState(*state);
    return true;
}

// Writes one snapshot taken under the lock. QSaveFile writes to a separate file and replaces the
// target only on commit, so a failed save leaves any earlier file as it was. The saved file is
// readable and writable by its owner only.
bool EmulatedRouter::saveToFile(const QString& path, QString* error) const
{
    const QByteArray json = QJsonDocument(state().toJson()).toJson(QJsonDocument::Indented);
    QSaveFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && file.write(json) == json.size()
        && file.commit();
    if (!ok && error)
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return ok;
}
