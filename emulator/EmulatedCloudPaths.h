#pragma once

// The emulated cloud's paths, by family, and what they share. Private to the emulator library:
// EmulatedCloud.cpp maps each path to its answer and runs it under the cloud's lock, after the
// envelope and session checks.

#include "EmulatedCloudState.h"
#include "EmulatorServer.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <optional>

namespace cloudpaths {

using Request = EmulatorServer::Request;
using State = EmulatedCloudState;
using Clock = std::chrono::steady_clock;

inline constexpr auto kCodeLifetime = std::chrono::minutes(10);
inline constexpr auto kCodeResendInterval = std::chrono::seconds(60);

struct Code
{
    QString digits;
    Clock::time_point sentAt;
    bool used = false;
};

// What the cloud knows only while it runs.
struct Runtime
{
    QHash<QString, QString> sessions; // ownMac -> account name
    QHash<QString, Code> codes; // phone -> the newest code sent to it
    QHash<QString, QString> mails; // address -> the newest reset mail
    std::optional<QString> lastAppId;
    std::optional<QString> lastClientId;
};

// One request against the cloud.
struct Exchange
{
    State& state;
    Runtime& runtime;
    const Request& request;
    State::Account* account = nullptr; // on the session paths: the signed-in account

    // The parameter's value; empty when it was not sent.
    QString arg(const char* key) const { return request.value(QLatin1String(key)).value_or(QString()); }
    // A password parameter: Base64 of the UTF-8 text.
    QString password(const char* key) const;
    // "127.0.0.1:<port>" of the Host header: the port the cloud answers on.
    int ownPort() const;
};

using Answer = QJsonObject (*)(Exchange&);

// A wrapper's common members: handled, client supported.
QJsonObject handled();

// The phone's code against the one sent: Ok uses it up.
enum class CodeCheck { Ok, None, Expired, Wrong };
CodeCheck useCode(Runtime& runtime, const QString& phone, const QString& code);

// ---- accounts (EmulatedCloudAccounts.cpp) --------------------------------------------------------

QJsonObject login(Exchange& x);
QJsonObject accountInfo(Exchange& x);
QJsonObject modifyAccount(Exchange& x);
QJsonObject logout(Exchange& x);
QJsonObject checkPhone(Exchange& x);
QJsonObject sendCode(Exchange& x);
QJsonObject registerByPhone(Exchange& x);
QJsonObject resetByPhone(Exchange& x);
QJsonObject resetByMail(Exchange& x);
QJsonObject bindPhone(Exchange& x);

// ---- routers (EmulatedCloudDevices.cpp) ----------------------------------------------------------

QJsonObject checkBinding(Exchange& x);
QJsonObject addBinding(Exchange& x);
QJsonObject routerList(Exchange& x);
QJsonObject unbindRouters(Exchange& x);
QJsonObject accountList(Exchange& x);
QJsonObject unbindAccounts(Exchange& x);
QJsonObject firmwareQuestion(Exchange& x);

} // namespace cloudpaths
