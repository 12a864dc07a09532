// The emulated cloud's account paths: sign-in, account details, SMS codes, registration, password
// resets and phone binding.

#include "EmulatedCloudPaths.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstdio>

namespace cloudpaths {

namespace {

// Takes object by value and returns the copy with key set, so calls nest: with(with(r, "loginSta",
// 0), "retReason", 1).
QJsonObject with(QJsonObject object, const char* key, const QJsonValue& value)
{
    object.insert(QLatin1String(key), value);
    return object;
}

// What the user would read in the phone's message inbox or mailbox: on stderr, at once.
void deliver(const QString& line)
{
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    // Flushed so the line shows up right away even when stderr is buffered.
    std::fflush(stderr);
}

bool isMobileNumber(const QString& phone)
{
    // Eleven digits starting with 1: "13800138000" matches, while "+8613800138000" and
    // "1380013800" do not.
    static const QRegularExpression pattern(QStringLiteral("^1[0-9]{10}$"));
    return pattern.match(phone).hasMatch();
}

} // namespace

QJsonObject handled()
{
    // The common members of every answered request; a refusal in serve sets both to 0 instead.
    return { { QStringLiteral("retState"), 1 }, { QStringLiteral("ifSuport"), 1 } };
}

QString Exchange::password(const char* key) const
{
    // The argument is Base64 of UTF-8 text: "YWJj" gives "abc".
    return QString::fromUtf8(QByteArray::fromBase64(arg(key).toLatin1()));
}

int Exchange::ownPort() const
{
    return QString::fromLatin1(request.host).section(QLatin1Char(':'), -1).toInt();
}

// Checks run in this order: missing or already used, then expired, then wrong. Only a match marks
// the code used, so a wrong guess leaves it usable until it expires.
CodeCheck useCode(Runtime& runtime, const QString& phone, const QString& code)
{
    const auto it = runtime.codes.find(phone);
    if (it == runtime.codes.end() || it->used)
        return CodeCheck::None;
    if (Clock::now() - it->sentAt >= kCodeLifetime)
        return CodeCheck::Expired;
    if (code != it->digits)
        return CodeCheck::Wrong;
    it->used = true;
    return CodeCheck::Ok;
}

QJsonObject login(Exchange& x)
{
    // Recorded before any check, so a failed sign-in replaces them too.
    x.runtime.lastAppId = x.request.value(QStringLiteral("appID"));
    x.runtime.lastClientId = x.request.value(QStringLiteral("clientID"));

    const QJsonObject reply = handled();
    State::Account* account = x.state.findAccount(x.arg("loginMail"));
    if (!account)
        return with(with(reply, "loginSta", 0), "retReason", 1);
    if (x.password("loginPsw") != account->password)
        return with(with(reply, "loginSta", 0), "retReason", 2);
    if (!account->active)
        return with(with(reply, "loginSta", 0), "retReason", 5);

    const QString ownMac = x.arg("ownMac");
    // One session per account: another phone's ends here.
    bool tookOver = false;
    // Drops sessions for this account held by other phones; ownMac's own earlier session does not
    // count as a takeover. Example: the account is signed in on phone A, then B signs in. A's
    // session goes and B reads retReason 3.
    for (auto it = x.runtime.sessions.begin(); it != x.runtime.sessions.end();) {
        if (*it == account->name && it.key() != ownMac) {
            it = x.runtime.sessions.erase(it);
            tookOver = true;
        } else {
            ++it;
        }
    }
    // Overwrites whatever ownMac held before, even a session for another account.
    x.runtime.sessions.insert(ownMac, account->name);
    return with(with(reply, "loginSta", 1), "retReason", tookOver ? 3 : 0);
}

QJsonObject accountInfo(Exchange& x)
{
    // serve's Pair check guarantees that x.account is set here.
    const State::Account& a = *x.account;
    // Registered with one of phone and e-mail; the other one, when there is one, was bound later.
    const QString other = a.name == a.phone ? a.email : a.phone;
    QJsonObject reply = handled();
    reply.insert(QStringLiteral("retReason"), 0);
    reply.insert(QStringLiteral("username"), a.nickname);
    reply.insert(QStringLiteral("province"), a.province);
    reply.insert(QStringLiteral("regAccount"), a.name);
    reply.insert(QStringLiteral("bindAccount"), other);
    reply.insert(QStringLiteral("bindAccoundState"), other.isEmpty() ? 0 : 1);
    return reply;
}

QJsonObject modifyAccount(Exchange& x)
{
    State::Account& a = *x.account;
    // Without oldPassword only the nickname can change. A request with neither still reads status
    // 0 and changes nothing.
    if (!x.arg("oldPassword").isEmpty()) {
        if (x.password("oldPassword") != a.password)
            return with(handled(), "status", 1);
        const QString newPassword = x.password("newPassword");
        // Never leave an account that nobody can sign in to.
        if (newPassword.isEmpty())
            return with(handled(), "status", 2);
        a.password = newPassword;
    }
    if (const QString nickname = x.arg("username"); !nickname.isEmpty())
        a.nickname = nickname;
    return with(handled(), "status", 0);
}

QJsonObject logout(Exchange& x)
{
    x.runtime.sessions.remove(x.arg("ownMac"));
    return with(with(handled(), "retLogout", 1), "loginSta", 0);
}

QJsonObject checkPhone(Exchange& x)
{
    const QString phone = x.arg("phone");
    // The number check comes first, so "12345" reads 2 whatever accounts exist.
    const int status = !isMobileNumber(phone) ? 2 : x.state.findAccount(phone) ? 1 : 0;
    return with(handled(), "phoneStatus", status);
}

QJsonObject sendCode(Exchange& x)
{
    const QString phone = x.arg("phone");
    const auto now = Clock::now();
    // Within the resend interval the old code and its send time stay, so the wait counts from the
    // first send.
    if (const auto it = x.runtime.codes.constFind(phone);
        it != x.runtime.codes.constEnd() && now - it->sentAt < kCodeResendInterval)
        return with(handled(), "retReason", 103);
    // A number from 0 to 999999, zero-padded to six digits: 42 becomes "000042".
    const QString digits
        = QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QLatin1Char('0'));
    // Replaces any earlier code for this phone, used or not, and restarts both its lifetime and
    // the resend wait.
    x.runtime.codes.insert(phone, { digits, now, false });
    deliver(QStringLiteral("SMS to %1: %2").arg(phone, digits));
    return with(handled(), "retReason", 0);
}

QJsonObject registerByPhone(Exchange& x)
{
    const QString phone = x.arg("phone");
    // Checked before the code, so a phone that is already registered keeps its code unused.
    if (x.state.findAccount(phone))
        return with(handled(), "retReason", 1);
    switch (useCode(x.runtime, phone, x.arg("activeCode"))) {
    case CodeCheck::None:
        return with(handled(), "retReason", 3);
    case CodeCheck::Expired:
        return with(handled(), "retReason", 4);
    case CodeCheck::Wrong:
        return with(handled(), "retReason", 2);
    case CodeCheck::Ok:
        break;
    }
    State::Account account;
    account.name = phone;
    account.phone = phone;
    account.nickname = x.arg("userName");
    account.password = x.password("loginPsw");
    account.province = x.arg("province");
    x.state.accounts.append(account);
    return with(handled(), "retReason", 0);
}

QJsonObject resetByPhone(Exchange& x)
{
    const QString phone = x.arg("phone");
    State::Account* account = x.state.findAccount(phone);
    if (!account)
        return with(handled(), "activeCode", 1);
    // A missing code and a wrong code share outcome 2 here.
    switch (useCode(x.runtime, phone, x.arg("verificationCode"))) {
    case CodeCheck::None:
    case CodeCheck::Wrong:
        return with(handled(), "activeCode", 2);
    case CodeCheck::Expired:
        return with(handled(), "activeCode", 3);
    case CodeCheck::Ok:
        break;
    }
    account->password = x.password("newPsw");
    return with(handled(), "activeCode", 0);
}

QJsonObject resetByMail(Exchange& x)
{
    const QString address = x.arg("loginMail");
    State::Account* account = x.state.findAccount(address);
    // A mail goes out only when the account found has exactly this address as its e-mail;
    // otherwise the request reads as unknown.
    if (!account || account->email != address)
        return with(with(handled(), "activeCode", 1), "activeSta", 0);
    if (!account->active)
        return with(with(handled(), "activeCode", 2), "activeSta", 0);
    // Keeps only the newest mail per address, which lastMail reads.
    x.runtime.mails.insert(address,
                           QStringLiteral("A new password was asked for the Vestaro account %1.").arg(account->name));
    deliver(QStringLiteral("mail to %1").arg(address));
    return with(with(handled(), "activeCode", 0), "activeSta", 1);
}

QJsonObject bindPhone(Exchange& x)
{
    State::Account* account = x.state.findAccount(x.arg("loginMail"));
    // The credentials are checked first, then whether the phone already names an account, so
    // neither failure uses up the code.
    if (!account || x.password("loginPsw") != account->password)
        return with(handled(), "retReason", 3);
    const QString phone = x.arg("phone");
    if (x.state.findAccount(phone))
        return with(handled(), "retReason", 5);
    switch (useCode(x.runtime, phone, x.arg("activeCode"))) {
    case CodeCheck::None:
        return with(handled(), "retReason", 2);
    case CodeCheck::Expired:
        return with(handled(), "retReason", 4);
    case CodeCheck::Wrong:
        return with(handled(), "retReason", 1);
    case CodeCheck::Ok:
        break;
    }
    // Only the phone field changes and the name stays, so accountInfo then reports this phone as
    // the bound account.
    account->phone = phone;
    return with(handled(), "retReason", 0);
}

} // namespace cloudpaths
