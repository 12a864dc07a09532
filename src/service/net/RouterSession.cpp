#include "RouterSession.h"

#include "platform/NotificationCenter.h"
#include "service/NotificationNames.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterFoundInPlace.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/RouterMac.h"
#include "service/records/router/RouterLoginResultModel.h"
#include "service/store/SQliteManage.h"
#include "service/util/StaticTool.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>

namespace {

const QString kLoginPage = QStringLiteral("login.asp?");
const QString kSignInStatusPage = QStringLiteral("alreadylogin.asp?");

// A page waiting for its router's sign-in.
struct WaitingPage
{
    ManagedRouter router;
    RouterSession::Go go;
};

struct SessionState
{
    // Replies to a sign-in sent before a reset are not this state's.
    quint64 generation = 0;
    // A router gave no answer and has not answered since: this one.
    bool unreachable = false;
    std::optional<QString> unreachableMac;
    // What the last "Notifi_RouterReachability" said.
    bool postedReachable = true;
    // Sign in before the next page that needs it, to this router.
    std::optional<QString> dueMac;
    // This router refused the kept password.
    std::optional<QString> refusedMac;
    // Another router, or one that would not say which, answered at this router's address.
    std::optional<QString> unidentifiedMac;
    // This router's sign-in lapsed and nothing at its address has named itself since.
    std::optional<QString> lapsedMac;
    // Routers with a sign-in (or the check before it) on its way, by RouterMac::key.
    QSet<QString> signingIn;
    QList<WaitingPage> waiting;
    // Sign-ins accepted and tried, by RouterMac::key.
    QHash<QString, RouterSession::SignInMark> marks;
    // Identifications out, by the address asked: each waiting page's router hears the one answer.
    QHash<QString, QList<std::function<void(const std::optional<QString>& named, bool answered)>>> identifying;
};

SessionState& session()
{
    static SessionState state;
    return state;
}

const std::optional<QString>& managedMac()
{
    return AppState::shared().routerStatus.routerMac;
}

bool isManaged(const std::optional<QString>& mac)
{
    return RouterMac::same(mac, managedMac());
}

const QString kAnotherRouter = QStringLiteral("another router answers at this router's address");
const QString kNotIdentified = QStringLiteral("the router did not say which it is");
const QString kNoLongerManaged = QStringLiteral("the router asked for is no longer managed at this address");

} // namespace

void RouterSession::reset()
{
    // Field by field: GCC's sanitizer build takes a whole-state move for a read of uninitialised bytes.
    SessionState& s = session();
    ++s.generation;
    s.unreachable = false;
    s.unreachableMac.reset();
    s.postedReachable = true;
    s.dueMac.reset();
    s.refusedMac.reset();
    s.unidentifiedMac.reset();
    s.lapsedMac.reset();
    s.signingIn.clear();
    s.marks.clear();
    s.waiting.clear();
    s.identifying.clear();
}

bool RouterSession::needsSignIn(const QString& page, const std::optional<QString>& query)
{
    for (const char* open :
         { "alreadylogin.asp?", "FirstLogin.asp?", "login.asp?", "parameterlist.asp?", "loginstatus.asp?" }) {
        if (page == QLatin1String(open))
            return false;
    }
    // The capability probe; its "set" changes the Wi-Fi and needs the sign-in like any write.
    return !(page == QLatin1String("wirelesssetup.asp?") && query && query->startsWith(QLatin1String("action=get")));
}

void RouterSession::sendSignedIn(bool signInNeeded, bool identifyFirst, const ManagedRouter& router, Go go)
{
    const std::optional<QString>& mac = router.mac();
    if (!signInNeeded || !mac || !isManaged(mac) || !isSignInDue() || !canSignInAgain()) {
        if (!identifyFirst) {
            go(QString());
            return;
        }
        identify(router, [router, go = std::move(go)](Identity identity) {
            // A router that names itself nowhere gets the page as before: only another router named, or
            // silence, keeps it back.
            if (identity == Identity::AnotherRouter)
                go(kAnotherRouter);
            else if (identity == Identity::NoAnswer)
                go(kNotIdentified);
            else
                go(router.isStill() ? QString() : kNoLongerManaged);
        });
        return;
    }
    // The sign-in identifies the router first (or goes through the relay, which needs none): the page
    // waits for it, identified or not.
    waitForSignIn(router, std::move(go));
}

void RouterSession::waitForSignIn(const ManagedRouter& router, Go go)
{
    SessionState& s = session();
    s.waiting.append({ router, std::move(go) });
    const QString key = RouterMac::key(router.mac().value_or(QString()));
    if (s.signingIn.contains(key))
        return;
    s.signingIn.insert(key);
    if (router.goesThroughRelay())
        signIn(router);
    else
        identifyForSignIn(router);
}

void RouterSession::signInAgain(const ManagedRouter& router, const SignInMark& asked, const SignInMark& sent, Then then)
{
    const auto tell = [then](AfterLapse next, const QString& why) {
        if (then)
            then(next, why);
    };
    if (!router.isStill()) {
        tell(AfterLapse::NotSent, kNoLongerManaged);
        return;
    }
    const std::optional<QString>& mac = router.mac();
    // Someone signed in since the page went (the app's own sign-in, another page's): it only needs to go
    // once more.
    if (signInMark(mac).accepted != sent.accepted) {
        tell(AfterLapse::SendAgain, QString());
        return;
    }
    if (!mac) {
        tell(AfterLapse::KeepAnswer, QString());
        return;
    }
    const auto afterSignIn = [router, sent, tell](const QString& notSentBecause) {
        if (notSentBecause == kAnotherRouter || notSentBecause == kNoLongerManaged)
            tell(AfterLapse::NotSent, notSentBecause);
        else if (notSentBecause.isEmpty() && signInMark(router.mac()).accepted != sent.accepted)
            tell(AfterLapse::SendAgain, QString());
        else
            tell(AfterLapse::KeepAnswer, QString());
    };
    const bool tried = signInMark(mac).tried != asked.tried;
    if (session().signingIn.contains(RouterMac::key(*mac)) || (!tried && isSignInDue() && canSignInAgain())) {
        waitForSignIn(router, afterSignIn);
        return;
    }
    // Nothing to sign in with: the router is still named once after its lapse, so that one swapped in at
    // the address is found.
    if (tried || router.goesThroughRelay() || !RouterMac::same(session().lapsedMac, mac)) {
        tell(AfterLapse::KeepAnswer, QString());
        return;
    }
    identify(router, [afterSignIn](Identity identity) {
        afterSignIn(identity == Identity::AnotherRouter ? kAnotherRouter : kNotIdentified);
    });
}

RouterSession::SignInMark RouterSession::signInMark(const std::optional<QString>& mac)
{
    return mac ? session().marks.value(RouterMac::key(*mac)) : SignInMark();
}

void RouterSession::identify(const ManagedRouter& router, Identified done)
{
    SessionState& s = session();
    const QString address = router.pageURL(QString());
    const bool asking = s.identifying.contains(address);
    s.identifying[address].append(
        [mac = router.mac(), done = std::move(done)](const std::optional<QString>& named, bool answered) {
            if (!answered)
                done(Identity::NoAnswer);
            else if (!named)
                done(Identity::NoName);
            else
                done(mac && RouterMac::same(*named, *mac) ? Identity::ItsRouter : Identity::AnotherRouter);
        });
    if (asking)
        return;
    const quint64 generation = s.generation;
    NetWorkManage::sharedClient().RouterAlreadyloginGetHttpWithParams(
        std::nullopt,
        [router, address, generation](const QJsonValue& reply) {
            if (generation != session().generation)
                return;
            const auto named = RouterFoundInPlace::namedIn(reply);
            if (!named) {
                askSystemInfo(router, address, generation);
                return;
            }
            // Another router where the managed one's pages go: the app takes it.
            if (router.isStillAtAddress())
                RouterFoundInPlace::take(*named, RouterFoundInPlace::Found::Elsewhere);
            identified(address, named->mac, true);
        },
        [address, generation](const std::optional<HttpTool::Error>&) {
            if (generation == session().generation)
                identified(address, std::nullopt, false);
        });
}

void RouterSession::askSystemInfo(const ManagedRouter& router, const QString& address, quint64 generation)
{
    // A router that leaves its MAC out of the sign-in status still names it in its system information.
    if (!router.isStillAtAddress()) {
        identified(address, std::nullopt, false);
        return;
    }
    NetWorkManage::sharedClient().RouterStatusByGetHttpWithParams(
        std::nullopt,
        [router, address, generation](const QJsonValue& reply) {
            if (generation != session().generation)
                return;
            const auto named = RouterFoundInPlace::namedInSystemInfo(reply);
            if (named && router.isStillAtAddress())
                RouterFoundInPlace::take(*named, RouterFoundInPlace::Found::Elsewhere);
            identified(address, named ? std::optional(named->mac) : std::nullopt, true);
        },
        [address, generation](const std::optional<HttpTool::Error>&) {
            if (generation == session().generation)
                identified(address, std::nullopt, false);
        });
}

void RouterSession::identified(const QString& address, const std::optional<QString>& named, bool answered)
{
    if (named)
        session().lapsedMac.reset();
    const auto waiting = session().identifying.take(address);
    for (const auto& done : waiting)
        done(named, answered);
}

void RouterSession::identifyForSignIn(const ManagedRouter& router)
{
    identify(router, [router](Identity identity) {
        const QString mac = router.mac().value_or(QString());
        switch (identity) {
        case Identity::ItsRouter:
            signIn(router);
            return;
        case Identity::AnotherRouter:
        case Identity::NoName:
            // Still managed when the answer named none (or the app did not take the router found).
            if (isManaged(mac))
                session().unidentifiedMac = mac;
            release(mac, identity == Identity::AnotherRouter ? kAnotherRouter : kNotIdentified);
            return;
        case Identity::NoAnswer:
            release(mac, kNotIdentified);
            return;
        }
    });
}

void RouterSession::signIn(const ManagedRouter& router)
{
    // Looked at again: the user may have switched, or the password been refused, while the router was
    // being identified. The password goes only where the router was identified.
    const QString mac = router.mac().value_or(QString());
    const auto credentials = storedCredentials(mac);
    if (!router.isStill() || !canSignInAgain() || !credentials) {
        release(mac, QString());
        return;
    }
    const QueryParams params { { QStringLiteral("username"), credentials->first },
                               { QStringLiteral("password"), StaticTool::encodeBase64String(credentials->second) } };
    ++session().marks[RouterMac::key(mac)].tried;
    const quint64 generation = session().generation;
    NetWorkManage::sharedClient().RouterLoginByGetHttpWithParams(
        params,
        [mac, generation](const QJsonValue& reply) {
            if (generation == session().generation)
                signInAnswered(mac, loginVerdict(reply));
        },
        [mac, generation](const std::optional<HttpTool::Error>&) {
            if (generation == session().generation)
                signInAnswered(mac, std::nullopt);
        });
}

void RouterSession::signInAnswered(const QString& mac, std::optional<bool> accepted)
{
    SessionState& s = session();
    if (accepted) {
        if (*accepted) {
            RouterStatusModel& status = AppState::shared().routerStatus;
            if (isManaged(mac)) {
                status.isRouterLogin = true;
                status.routerLastLinkMac = status.routerMac;
            }
        } else {
            s.refusedMac = mac;
        }
        if (RouterMac::same(s.dueMac, mac))
            s.dueMac.reset();
    }
    // No answer: still due; the pages go all the same and meet the router as it is.
    release(mac, QString());
}

void RouterSession::release(const QString& mac, const QString& notSentBecause)
{
    SessionState& s = session();
    s.signingIn.remove(RouterMac::key(mac));
    QList<WaitingPage> released;
    for (qsizetype i = 0; i < s.waiting.size();) {
        if (RouterMac::same(s.waiting.at(i).router.mac(), mac))
            released.append(s.waiting.takeAt(i));
        else
            ++i;
    }
    for (const WaitingPage& page : released) {
        if (!notSentBecause.isEmpty())
            page.go(notSentBecause);
        else if (!page.router.isStill())
            page.go(kNoLongerManaged);
        else
            page.go(QString());
    }
}

std::optional<bool> RouterSession::loginVerdict(const QJsonValue& reply)
{
    const auto record = RouterReply::record<RouterLoginResultModel>(reply);
    if (!record || record->RESULT.text().isEmpty())
        return std::nullopt;
    return record->RESULT.text() == QLatin1String("OK");
}

bool RouterSession::answered(bool signInNeeded, const QString& page, const std::optional<QString>& mac,
                             const QJsonValue& reply, const SignInMark& sent)
{
    SessionState& s = session();
    if (page == kSignInStatusPage) {
        // The router that would not say which it is names itself (the phone is back on its network, maybe
        // while the app held the router found in its place): the kept password may serve it again.
        const auto named = RouterFoundInPlace::namedIn(reply);
        if (named && RouterMac::same(s.unidentifiedMac, named->mac))
            s.unidentifiedMac.reset();
        if (named)
            s.lapsedMac.reset();
    }
    const bool signedIn = page == kLoginPage && loginVerdict(reply) == true;
    if (signedIn && mac)
        ++s.marks[RouterMac::key(*mac)].accepted;
    if (!isManaged(mac))
        return false;
    setReachable(true, mac);
    if (page == kLoginPage) {
        if (signedIn) {
            if (RouterMac::same(s.dueMac, mac))
                s.dueMac.reset();
            if (RouterMac::same(s.refusedMac, mac))
                s.refusedMac.reset();
            if (RouterMac::same(s.unidentifiedMac, mac))
                s.unidentifiedMac.reset();
            if (RouterMac::same(s.lapsedMac, mac))
                s.lapsedMac.reset();
        }
        return false;
    }
    if (!signInNeeded || !RouterReply::saysNotSignedIn(reply))
        return false;
    // Sent before a sign-in that has been made since: that answer is older than the sign-in.
    if (signInMark(mac).accepted == sent.accepted)
        lapse(mac);
    return true;
}

void RouterSession::failed(const std::optional<QString>& mac, const std::optional<HttpTool::Error>& error)
{
    if (!isManaged(mac))
        return;
    // A reply that did not decode, or an HTTP error, is still an answer.
    const bool noAnswer = error && error->httpStatus == 0;
    setReachable(!noAnswer, mac);
    if (noAnswer)
        lapse(mac);
}

void RouterSession::lapse(const std::optional<QString>& mac)
{
    RouterStatusModel& status = AppState::shared().routerStatus;
    if (!status.isRouterLogin)
        return;
    status.isRouterLogin = false;
    session().dueMac = mac;
    session().lapsedMac = mac;
}

void RouterSession::setReachable(bool reachable, const std::optional<QString>& mac)
{
    SessionState& s = session();
    if (!reachable) {
        s.unreachable = true;
        s.unreachableMac = mac;
    } else if (RouterMac::same(s.unreachableMac, mac)) {
        s.unreachable = false;
    }
    // Told against what was last said: the managed router may have changed since.
    const bool now = isReachable();
    if (now != s.postedReachable) {
        s.postedReachable = now;
        NotificationCenter::shared().post(QString(NotificationNames::Notifi_RouterReachability), now);
    }
}

bool RouterSession::isReachable()
{
    const SessionState& s = session();
    return !(s.unreachable && isManaged(s.unreachableMac));
}

bool RouterSession::canSignInAgain()
{
    const RouterStatusModel& status = AppState::shared().routerStatus;
    const SessionState& s = session();
    if (!status.routerMac || status.isFristLogin() || isManaged(s.refusedMac) || isManaged(s.unidentifiedMac))
        return false;
    return storedCredentials(*status.routerMac).has_value();
}

void RouterSession::requireSignIn()
{
    if (const std::optional<QString>& mac = managedMac())
        session().dueMac = mac;
}

bool RouterSession::isSignInDue()
{
    const std::optional<QString>& mac = managedMac();
    return mac && isManaged(session().dueMac);
}

void RouterSession::storedPasswordRefused(const QString& mac)
{
    SessionState& s = session();
    s.refusedMac = mac;
    if (RouterMac::same(s.dueMac, mac))
        s.dueMac.reset();
}

std::optional<std::pair<QString, QString>> RouterSession::storedCredentials(const QString& mac)
{
    SQliteManage& store = SQliteManage::sharedInstance();
    if (!store.isExistByRouterMac(mac))
        return std::nullopt;
    const std::optional<QVariantMap> row = store.selectRouterMac(mac);
    if (!row)
        return std::nullopt;
    const QVariant name = row->value(QStringLiteral("routerName"));
    const QVariant password = row->value(QStringLiteral("routerPassWord"));
    if (name.isNull() || password.isNull())
        return std::nullopt;
    return std::pair(name.toString(), password.toString());
}
