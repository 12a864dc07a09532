#pragma once

#include "EmulatedRouterState.h"
#include "EmulatorServer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// One router's management pages on an EmulatorServer. The router keeps its state in memory, answers
// every page with the reply the app expects (wrapper object, member names, value kinds), applies
// "set", "add" and "del" to its state and keeps a sign-in per client address: "login.asp" with the
// admin name and the Base64 admin password signs the sending address in; a reboot, a factory reset or
// "alreadylogin.asp" set signs out.
//
// Pages the app reads before any sign-in (wireless settings, sign-in status, first-login state, system
// information, reachability check) answer everybody; all others answer a client that has not signed
// in with their wrapper only (no "ALREADYLOGIN", no data, result 0) and change nothing.
//
// Safe from any thread: the server answers on its own threads. Installed handlers share the router's
// state, so the state outlives this object for as long as the server holds them.
class EmulatedRouter final
{
public:
    explicit EmulatedRouter(EmulatedRouterState state = {});
    ~EmulatedRouter();
    EmulatedRouter(const EmulatedRouter&) = delete;
    EmulatedRouter& operator=(const EmulatedRouter&) = delete;

    // The realistic router the demo starts with (bundled JSON).
    static EmulatedRouterState demoState();
    // Every page this router answers, as the app names them ("wirelesssetup.asp?").
    static QStringList pages();

    // Installs one handler per page; per-page overrides stay with EmulatorServer::setFault/setHandler.
    void install(EmulatorServer& server);
    // Answers one request as the installed handler would (for requests the loopback cannot make, such
    // as one from another client address).
    EmulatorServer::Reply reply(const EmulatorServer::Request& request);
    // The installed handler itself, sharing this router's state and sign-ins (for the cloud's relay).
    EmulatorServer::Handler handler() const;

    EmulatedRouterState state() const;
    void setState(const EmulatedRouterState& state);
    void update(const std::function<void(EmulatedRouterState&)>& change);

    bool encryption() const;
    void setEncryption(bool on);
    bool hasCapability(const QString& key) const;
    void setCapability(const QString& key, bool present);

    bool isSignedIn(const QString& clientAddress) const;
    void signIn(const QString& clientAddress);
    void signOutAll();
    // A restart outside the app: while down, every page closes the connection without answering and
    // every sign-in is gone; up again, the pages answer as before, nobody signed in.
    void setDown(bool down);
    bool isDown() const;

    // Replaces the state from a JSON file; on failure the state stays and error says why.
    bool loadFromFile(const QString& path, QString* error = nullptr);
    // Writes the state as JSON, readable by the owner only (it holds the router's passwords).
    bool saveToFile(const QString& path, QString* error = nullptr) const;

private:
    struct Core;
    static EmulatorServer::Reply serve(Core& core, const EmulatorServer::Request& request);

    std::shared_ptr<Core> m_core;
};
