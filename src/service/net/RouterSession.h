#pragma once

#include "service/net/HttpTool.h"
#include "service/net/ManagedRouter.h"

#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// What the app knows, between two requests, of the managed router: whether it answers, and whether the
// app's administrator sign-in on it still holds. A router restarted outside the app (a power cut) comes
// back with its sign-ins gone; every router page request tells this class how it ended (NetWorkManage
// does), so the app notices and signs in again rather than fail on every page until it restarts.
// clang-format off
//
// | how a router page request ended                              | what follows                           |
// |--------------------------------------------------------------|----------------------------------------|
// | no HTTP answer at all (refused, dropped, timed out)          | unreachable; the sign-in lapses        |
// | any HTTP answer                                              | reachable                              |
// | a page that needs the sign-in answers saying the app is not  | the sign-in lapses                     |
// |   signed in (RouterReply::saysNotSignedIn: "ALREADYLOGIN"    |                                        |
// |   other than 1, absent where the page always shows it, or a  |                                        |
// |   bare wrapper where firmware may leave it out)              |                                        |
// | "login.asp" answers "RESULT" "OK"                            | signed in: nothing due, nothing refused|
//
// clang-format on
//
// A lapse clears isRouterLogin. When the app was signed in until then, a sign-in becomes due: the next
// page that needs one first signs in with the administrator name and password the phone keeps for the
// router (as the home screen's automatic sign-in does), and every page asked for that router meanwhile
// waits for that one sign-in, then goes whatever its answer. "OK": isRouterLogin YES again. "RESULT"
// other than "OK": the kept password no longer opens the router, and canSignInAgain() says so until a
// sign-in succeeds. No answer, or an answer without "RESULT": still due. Without a kept password the
// pages go as they are; the home screen then offers the admin login (canSignInAgain()).
//
// A read that met the lapse is not left with that answer: the transport asks signInAgain(), which signs
// in at once when it can (the router named first, as below), and the read goes once more after that
// sign-in, so the user's first try shows the data. A write is not sent twice: its screen shows its
// failure, and the next write goes after the sign-in that is now due. A page answered "not signed in"
// after a sign-in that came after it was sent met no lapse: it only goes once more.
//
// A page belongs to the router managed when it was asked for: its address and MAC are fixed then. A
// page still waiting when the user has switched to another router is not sent: it fails as an
// unanswered request does, so its caller shows its failure and ends. A sign-in releases only the pages
// of its own router, and answers are filed under the router they were asked for.
//
// The kept name and password go only to the router they belong to. Over the local network (or at a
// router's public address) the router at the address may be another one: the phone joined another
// network, or the router was replaced. So before it signs in on its own, the session asks the router
// there for its MAC (identification): the sign-in status page, and when that names none, the system
// information; every client may read both. Another MAC is another router in place of the managed one:
// the app switches to it (RouterFoundInPlace) and the waiting pages fail without credentials. When
// neither names a MAC no credentials go either: the pages fail, the sign-in stays due, and
// canSignInAgain() is false until an answer names the managed router again or a sign-in succeeds, so
// the next tap that needs the sign-in opens the admin login. No answer: the pages fail, and the next
// page tries again. The relay reaches a router by its MAC and needs no such check. A lapse heard
// without a kept password still has the router named, so that a router swapped in at the address is
// found at the first page it answers.
//
// The same identification goes before a page that a caller asks to have identified (a screen's write, a
// password typed at the admin login: NetWorkManage::forRouter): the page goes once the router at the
// address has named itself as the page's router, or where neither answer names any router; not when
// another router answers there, nor when nothing answers. Identifications asked at one address while
// one is out share its answer.
//
// MACs are compared as RouterMac does: one router whatever the case and separators of its MAC.
//
// The pages every client may read (the capability probe, the sign-in status, the first-login state, the
// sign-in itself, the system information and the reachability check) need no sign-in and show none.
// Answers about a router other than the managed one (the user switched meanwhile) change nothing. A
// change of reachability is posted as "Notifi_RouterReachability" with the new state as a bool.
class RouterSession final
{
public:
    RouterSession() = delete;
    // Forgets everything (tests); pages waiting for a sign-in are dropped.
    static void reset();

    // --- The transport's side.
    // Whether the page (with its query, before any envelope) needs the administrator sign-in.
    static bool needsSignIn(const QString& page, const std::optional<QString>& query);
    // Runs go now, or once the sign-in that is due for the router has been tried, and with identifyFirst
    // once the router at the address has named itself as router. go(reason): a reason means the page
    // must not be sent (the router is no longer the managed one at that address, or another router
    // answers there, or none said which it is); an empty one, send it. router: the router the page was
    // asked for.
    using Go = std::function<void(const QString& notSentBecause)>;
    static void sendSignedIn(bool signInNeeded, bool identifyFirst, const ManagedRouter& router, Go go);
    // Where a router's sign-in stands, counted: sign-ins it accepted ("login.asp" "OK", whoever sent it),
    // and sign-ins the session tried on its own. A page notes it when asked for and when sent.
    struct SignInMark
    {
        quint64 accepted = 0;
        quint64 tried = 0;
    };
    static SignInMark signInMark(const std::optional<QString>& mac);

    // How a request sent to the router mac ended; sent: signInMark(mac) when it was sent. True when the
    // reply, of a page that needs the sign-in, says the app is not signed in (the sign-in lapsed, or one
    // made since the page went has not reached it): see signInAgain().
    static bool answered(bool signInNeeded, const QString& page, const std::optional<QString>& mac,
                         const QJsonValue& reply, const SignInMark& sent);
    static void failed(const std::optional<QString>& mac, const std::optional<HttpTool::Error>& error);

    // What follows the answer of a read that said the app is not signed in.
    enum class AfterLapse {
        SendAgain, // the app has signed in to the page's router since the page went: send it once more
        KeepAnswer, // no sign-in could be made (no kept password, refused, the router named none, no
                    // answer): the answer stands
        NotSent, // the router is no longer managed there, or another router answers at its address
    };
    using Then = std::function<void(AfterLapse next, const QString& notSentBecause)>;
    // After such an answer to a page of router (asked and sent: its marks): signs in again with the kept
    // password, once the router at the address has named itself (joining a sign-in already on its way),
    // or, with nothing to sign in with, has the router named; then tells then. A page for which a sign-in
    // was tried already (it waited for one that did not take) keeps its answer.
    static void signInAgain(const ManagedRouter& router, const SignInMark& asked, const SignInMark& sent, Then then);

    // --- The app's side.
    // The managed router answered the last request sent to it (or none has failed yet).
    static bool isReachable();
    // The phone keeps an administrator name and password for the managed router, and the router has not
    // refused them since they last opened it.
    static bool canSignInAgain();
    // The next page that needs the sign-in signs in first, when canSignInAgain().
    static void requireSignIn();
    static bool isSignInDue();
    // The router refused the kept password (the automatic sign-in found so).
    static void storedPasswordRefused(const QString& mac);

    // The name and password the store keeps for a router, as it opens them; nothing without a row or
    // when either is missing.
    static std::optional<std::pair<QString, QString>> storedCredentials(const QString& mac);
    // What a "login.asp" reply says of the name and password: accepted ("RESULT" "OK"), refused (another
    // "RESULT"), or nothing (no readable reply, no "RESULT", or an empty one).
    static std::optional<bool> loginVerdict(const QJsonValue& reply);

private:
    // What the router at an address said of itself, as seen by the page of one router.
    enum class Identity { ItsRouter, AnotherRouter, NoName, NoAnswer };
    using Identified = std::function<void(Identity)>;

    static void lapse(const std::optional<QString>& mac);
    static void setReachable(bool reachable, const std::optional<QString>& mac);
    // Asks the sign-in status page where router's pages go which router answers there; a MAC other than
    // the managed router's switches to that router. Then tells identified.
    static void identify(const ManagedRouter& router, Identified identified);
    static void identified(const QString& address, const std::optional<QString>& named, bool answered);
    static void askSystemInfo(const ManagedRouter& router, const QString& address, quint64 generation);
    static void identifyForSignIn(const ManagedRouter& router);
    // Adds the page to those waiting for the router's sign-in, starting that sign-in unless one is on its
    // way.
    static void waitForSignIn(const ManagedRouter& router, Go go);
    static void signIn(const ManagedRouter& router);
    static void signInAnswered(const QString& mac, std::optional<bool> accepted);
    static void release(const QString& mac, const QString& notSentBecause);
};
