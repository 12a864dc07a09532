/*
 * Drives an emulated cloud the way the app does: init builds a TestEnvironment, builds an
 * EmulatedCloud from the fixture and installs it on the environment's emulator, so every request
 * made through NetWorkManage travels enveloped to a loopback server. The private helpers at the
 * end wrap each request. send records which callbacks fired, wrapped picks the named object out of
 * the reply, and code reads one member of it as an integer. The tests check these answers against
 * the cloud's own state, its recorded codes and mails, and its sessions, which are kept per
 * ownMac. A few tests start the emulator executable instead, or a second server with the default
 * pages, and point the app at it through an environment variable.
 */
#include "RequestOutcome.h"
#include "TestEnvironment.h"
#include "emulator/DefaultPages.h"
#include "emulator/EmulatedCloud.h"
#include "emulator/EmulatedRouter.h"
#include "emulator/EmulatorEnvelope.h"
#include "platform/GuardedNetworkAccessManager.h"
#include "service/net/HttpTool.h"
#include "service/net/NetWorkManage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using Method = void (NetWorkManage::*)(const NetWorkManage::Params&, HttpTool::Success, HttpTool::Failure);
// These declarations let Method and QueryParams serve as QTest data columns and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Method)
Q_DECLARE_METATYPE(QueryParams)

namespace {

using N = NetWorkManage;
using Account = EmulatedCloudState::Account;
using Router = EmulatedCloudState::Router;

// Account names in the fixture: kPhoneUser is named by its phone number, and kMailUser by its
// e-mail.
const QString kPhoneUser = QStringLiteral("13800000001");
const QString kMailUser = QStringLiteral("mail@example.com");
// The fixture's only account with its active flag false.
const QString kSleepy = QStringLiteral("13900000009");
const QString kRouterA = QStringLiteral("02:00:00:00:00:0A"); // public, on the cloud's own port
const QString kRouterB = QStringLiteral("02:00:00:00:00:0B"); // through the relay
const QString kRouterC = QStringLiteral("02:00:00:00:00:0C"); // offline, no remote access
const QString kRouterD = QStringLiteral("02:00:00:00:00:0D"); // public, on a port of its own
// An ownMac stands for the phone making a request, and the cloud keeps one session per ownMac,
// which sessionAccount looks up.
const QString kPhoneA = QStringLiteral("AAAAAAAA-0000-4000-8000-00000000000A"); // ownMac of two phones
const QString kPhoneB = QStringLiteral("BBBBBBBB-0000-4000-8000-00000000000B");

// A phone account (host of router A, also bound to B and C), an e-mail account without a phone (bound
// to A and D) and an account never activated.
EmulatedCloudState fixture()
{
    EmulatedCloudState s;
    // Each account is given in the order name, e-mail, phone, a display name, password, province
    // and active flag, which matches the order of the Account built in stateSavesAndLoadsAsJson.
    s.accounts = {
        { kPhoneUser,
          {},
          kPhoneUser,
          QStringLiteral("Phone user"),
          QStringLiteral("sunflower-1"),
          QStringLiteral("0_1_1_1"),
          true },
        { kMailUser, kMailUser, {}, QStringLiteral("Mail user"), QStringLiteral("meadow-22"), {}, true },
        { kSleepy,
          QStringLiteral("sleepy@example.com"),
          kSleepy,
          QStringLiteral("Sleepy"),
          QStringLiteral("pillow-333"),
          {},
          false },
    };
    // Each router is given in the order MAC, model, display name, netType, address, port and
    // online flag. Port 0 stands for the port the cloud itself answers on, as
    // routersBoundListedAndUnbound checks.
    s.routers = {
        { kRouterA, QStringLiteral("VR-1200AC"), QStringLiteral("Living room"), QStringLiteral("public"),
          QStringLiteral("127.0.0.1"), 0, true },
        { kRouterB, QStringLiteral("VR-1800AX"), QStringLiteral("Office"), QStringLiteral("private"), {}, 0, true },
        { kRouterC, QStringLiteral("VR-300N"), {}, QStringLiteral("unsupport"), {}, 0, false },
        { kRouterD, QStringLiteral("VR-900"), QStringLiteral("Shed"), QStringLiteral("upnp"),
          QStringLiteral("127.0.0.1"), 8443, true },
    };
    // Each binding is an account, a MAC and a host flag; only the phone account's binding to
    // router A is a host.
    s.bindings = {
        { kPhoneUser, kRouterA, true }, { kPhoneUser, kRouterB, false }, { kPhoneUser, kRouterC, false },
        { kMailUser, kRouterA, false }, { kMailUser, kRouterD, false },
    };
    return s;
}

// Passwords travel as base64 of their UTF-8 bytes, so every password a test sends goes through
// this.
QString b64(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// The reply's one wrapper, or an object saying what came instead.
QJsonObject wrapped(const RequestOutcome& outcome, const char* wrapper)
{
    // Anything other than exactly one success callback, or a reply without an object under the
    // wrapper, gives a diagnostic object instead. That object lacks the expected members, so code
    // returns -1 for them, and failure messages built with text show what arrived.
    const QJsonValue inner = outcome.reply()[QLatin1String(wrapper)];
    if (outcome.order != QStringList { "success" } || !inner.isObject())
        return { { "no wrapper", outcome.reply() }, { "callbacks", outcome.order.join(',') } };
    return inner.toObject();
}

int code(const QJsonObject& wrapper, const char* member)
{
    // A missing member gives -1, so it can never match an expected code such as 0 or 1.
    return wrapper.contains(QLatin1String(member)) ? int(HttpTool::integerValue(wrapper.value(QLatin1String(member))))
                                                   : -1;
}

QString text(const QJsonObject& object)
{
    // Compact JSON of an object, used only in failure messages.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

// The emulated cloud as the app meets it: every request through NetWorkManage, enveloped, against a
// loopback EmulatorServer.
class TestEmulatedCloud : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The environment comes first, because install needs its emulator.
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { true, false });
        // Every test function and data row starts from the same fixture, so accounts, codes and
        // sessions created in one never reach another.
        m_cloud = std::make_unique<EmulatedCloud>(fixture());
        m_cloud->install(m_env->emulator());
    }
    void cleanup()
    {
        // The environment, whose emulator the cloud was installed on, is dropped before the cloud.
        m_env.reset();
        m_cloud.reset();
    }

    // Follows one new account through a requested code, registration, sign-in, profile changes,
    // logout and sign-in again with the changed password.
    void accountLife()
    {
        const QString phone = QStringLiteral("13800000077");
        // The cloud records each code it would send by SMS, and lastCode reads it back, which
        // stands in for the phone receiving it.
        QCOMPARE(code(sendCode(phone), "retReason"), 0);
        const auto sms = m_cloud->lastCode(phone);
        QVERIFY(sms && QRegularExpression(QStringLiteral("^[0-9]{6}$")).match(*sms).hasMatch());

        auto r = call(&N::WebPhoneRegisterByPostHtppWithParams,
                      { { "phone", phone },
                        { "loginPsw", b64("first-pass1") },
                        { "userName", "新用户" },
                        { "activeCode", *sms },
                        { "province", "0_3_2_4" },
                        { "ownMac", kPhoneA } });
        QCOMPARE(code(r, "retReason"), 0);
        // Registering signs nobody in.
        QVERIFY(!m_cloud->sessionAccount(kPhoneA));

        r = login(phone, "first-pass1", kPhoneA);
        QCOMPARE(code(r, "loginSta"), 1);
        QCOMPARE(code(r, "retReason"), 0);

        r = accountInfo(kPhoneA, phone);
        QCOMPARE(code(r, "retReason"), 0);
        QCOMPARE(r["username"].toString(), QString("新用户"));
        QCOMPARE(r["province"].toString(), QString("0_3_2_4"));
        QCOMPARE(r["regAccount"].toString(), phone);
        // An account registered by phone has its phone as regAccount and no bound account.
        QCOMPARE(r["bindAccount"].toString(), QString());

        // A wrong old password gives status 1 and also leaves the nickname unchanged, so a
        // rejected change applies none of its parts.
        r = modify(kPhoneA, phone, "改名", b64("wrong-pass"), b64("second-pass2"));
        QCOMPARE(code(r, "status"), 1);
        QCOMPARE(accountInfo(kPhoneA, phone)["username"].toString(), QString("新用户"));
        r = modify(kPhoneA, phone, "改名", b64("first-pass1"), b64("second-pass2"));
        QCOMPARE(code(r, "status"), 0);
        QCOMPARE(accountInfo(kPhoneA, phone)["username"].toString(), QString("改名"));
        // A nickname alone leaves the password.
        QCOMPARE(code(modify(kPhoneA, phone, "小改", "", ""), "status"), 0);
        QCOMPARE(accountInfo(kPhoneA, phone)["username"].toString(), QString("小改"));

        // After logout, the same phone's account info answers ifSuport 0, which is how a request
        // without a session shows in these tests.
        r = wrapped(send(&N::CloudExitByPostHttpWithParams, { { "ownMac", kPhoneA } }), "retLogout");
        QCOMPARE(code(r, "retLogout"), 1);
        QCOMPARE(code(r, "ifSuport"), 1);
        QCOMPARE(code(accountInfo(kPhoneA, phone), "ifSuport"), 0);

        r = login(phone, "first-pass1", kPhoneA);
        QCOMPARE(code(r, "loginSta"), 0);
        // The old password is now refused with retReason 2, the same answer as a wrong password in
        // signInAnswers.
        QCOMPARE(code(r, "retReason"), 2);
        QCOMPARE(code(login(phone, "second-pass2", kPhoneA), "loginSta"), 1);
    }

    // Reasons seen here: 0 for signed in, 1 for an unknown name (an empty name included), 2 for a
    // wrong password, and 5 for an inactive account. The last row shows a wrong password takes
    // precedence over inactivity. Every row also expects retState 1 and a session only when
    // loginSta is 1.
    void signInAnswers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("loginSta");
        QTest::addColumn<int>("retReason");
        QTest::newRow("by phone") << kPhoneUser << "sunflower-1" << 1 << 0;
        QTest::newRow("by e-mail") << kMailUser << "meadow-22" << 1 << 0;
        QTest::newRow("inactive, by its e-mail") << "sleepy@example.com"
                                                 << "pillow-333" << 0 << 5;
        QTest::newRow("unknown") << "13800000099"
                                 << "sunflower-1" << 0 << 1;
        QTest::newRow("empty name") << ""
                                    << "" << 0 << 1;
        QTest::newRow("wrong password") << kPhoneUser << "sunflower-2" << 0 << 2;
        QTest::newRow("password of another account") << kPhoneUser << "meadow-22" << 0 << 2;
        QTest::newRow("inactive") << kSleepy << "pillow-333" << 0 << 5;
        QTest::newRow("inactive, wrong password") << kSleepy << "pillow" << 0 << 2;
    }
    void signInAnswers()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(int, loginSta);
        QFETCH(int, retReason);
        const QJsonObject r = login(name, password, kPhoneA);
        QCOMPARE(code(r, "loginSta"), loginSta);
        QCOMPARE(code(r, "retReason"), retReason);
        QCOMPARE(code(r, "retState"), 1);
        QCOMPARE(m_cloud->sessionAccount(kPhoneA).has_value(), loginSta == 1);
    }

    void signInKeepsThePushIdentifiers()
    {
        // A sign-in without push identifiers records none, so both optionals stay empty.
        login(kPhoneUser, "sunflower-1", kPhoneA);
        QVERIFY(!m_cloud->lastAppId() && !m_cloud->lastClientId());
        // The automatic sign-in adds the push identifiers.
        QueryParams params = signIn(kPhoneUser, "sunflower-1", kPhoneA);
        params.insert("appID", "Qm3TzWp8Lx2RvN6bYd4Hs1");
        params.insert("clientID", "");
        QCOMPARE(code(call(&N::CloudLoginByGetHttpWithParams, params), "loginSta"), 1);
        QCOMPARE(m_cloud->lastAppId(), std::optional<QString>("Qm3TzWp8Lx2RvN6bYd4Hs1"));
        // An empty clientID is recorded as an empty string, which differs from the empty optional
        // of no identifier sent.
        QCOMPARE(m_cloud->lastClientId(), std::optional<QString>(""));
    }

    // Registration answers 3 when no code was ever sent to the phone, 2 for a wrong code and 4 for
    // an expired one, and creates the account only on 0.
    void verificationCodes_data()
    {
        QTest::addColumn<QString>("kind"); // of the code typed: "sent", "other", "expired", "none"
        QTest::addColumn<int>("retReason");
        QTest::newRow("the code sent") << "sent" << 0;
        QTest::newRow("no code asked for") << "none" << 3;
        QTest::newRow("a wrong code") << "other" << 2;
        QTest::newRow("an expired code") << "expired" << 4;
    }
    void verificationCodes()
    {
        QFETCH(QString, kind);
        QFETCH(int, retReason);
        const QString phone = QStringLiteral("13800000078");
        // In the "none" row this value is typed without any code having been sent to this phone.
        QString typed = QStringLiteral("000000");
        if (kind != QLatin1String("none")) {
            QCOMPARE(code(sendCode(phone), "retReason"), 0);
            typed = *m_cloud->lastCode(phone);
            if (kind == QLatin1String("other"))
                typed = QStringLiteral("%1").arg((typed.toInt() + 1) % 1000000, 6, 10, QLatin1Char('0'));
            if (kind == QLatin1String("expired"))
                m_cloud->expireCodes();
        }
        QCOMPARE(code(registerPhone(phone, typed), "retReason"), retReason);
        QCOMPARE(m_cloud->state().findAccount(phone) != nullptr, retReason == 0);
    }

    void aCodeAskedForTooSoon()
    {
        const QString phone = QStringLiteral("13800000079");
        QCOMPARE(code(sendCode(phone), "retReason"), 0);
        const QString first = *m_cloud->lastCode(phone);
        // A second request before the first code expires is answered 103.
        QCOMPARE(code(sendCode(phone), "retReason"), 103);
        // The first code stays the one that counts.
        QCOMPARE(*m_cloud->lastCode(phone), first);
        QCOMPARE(code(registerPhone(phone, first), "retReason"), 0);
        // Once the codes are old, a new one may be asked for; a used code counts as none.
        m_cloud->expireCodes();
        QCOMPARE(code(sendCode(kPhoneUser), "retReason"), 0);
        const QString reset = *m_cloud->lastCode(kPhoneUser);
        // For a password reset, a code already used is refused with 2, the same answer phoneReset
        // gets for a wrong code.
        QCOMPARE(code(resetPhone(kPhoneUser, "new-pass-1", reset), "activeCode"), 0);
        QCOMPARE(code(resetPhone(kPhoneUser, "new-pass-2", reset), "activeCode"), 2);
        QCOMPARE(code(login(kPhoneUser, "new-pass-1", kPhoneA), "loginSta"), 1);
    }

    // Signing in from phone B ends phone A's session; B still gets loginSta 1, with retReason 3
    // reporting the takeover. Phone A is then answered ifSuport 0 with no ModList, as for any
    // phone without a session.
    void sessionTakeover()
    {
        QCOMPARE(code(login(kPhoneUser, "sunflower-1", kPhoneA), "retReason"), 0);
        QCOMPARE(code(routerList(kPhoneA, kPhoneUser), "ifSuport"), 1);

        const QJsonObject second = login(kPhoneUser, "sunflower-1", kPhoneB);
        QCOMPARE(code(second, "loginSta"), 1);
        QCOMPARE(code(second, "retReason"), 3);
        QVERIFY(!m_cloud->sessionAccount(kPhoneA));
        const QJsonObject first = routerList(kPhoneA, kPhoneUser);
        QCOMPARE(code(first, "ifSuport"), 0);
        QVERIFY2(!first.contains("ModList"), qPrintable(text(first)));
        QCOMPARE(code(routerList(kPhoneB, kPhoneUser), "ifSuport"), 1);

        // The same phone again is no takeover.
        QCOMPARE(code(login(kPhoneUser, "sunflower-1", kPhoneB), "retReason"), 0);
        // expireSession ends B's session, so the next request from B is treated as having none.
        m_cloud->expireSession(kPhoneB);
        QCOMPARE(code(routerList(kPhoneB, kPhoneUser), "ifSuport"), 0);
    }

    // Each path that needs a session is tried from phone B, which has no session, and, where the
    // path names an account, from phone A signed in as the phone user but naming kMailUser. The
    // wrapper and member say where each path puts its refusal, for example retReason 9 for account
    // info and retAdd 0 for add.
    void withoutItsSessionAPathRefuses_data()
    {
        QTest::addColumn<Method>("method");
        QTest::addColumn<QueryParams>("params"); // "<mac>" and "<account>" are filled in
        QTest::addColumn<QString>("wrapper");
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("ownMac");
        QTest::addColumn<QString>("account");
        // The placeholders are swapped for each row's ownMac and account at run time, so one
        // parameter set serves both variants.
        const QueryParams pair { { "ownMac", "<mac>" }, { "loginAccount", "<account>" } };
        QueryParams change = pair;
        change.insert("username", "Other");
        change.insert("oldPassword", b64("sunflower-1"));
        change.insert("newPassword", b64("taken-over-1"));
        QueryParams add = pair;
        add.insert("devcMac", "02:00:00:00:00:EE");
        QueryParams unbind = pair;
        unbind.insert("devcMac", kRouterA);
        struct Row
        {
            const char* name;
            Method method;
            QueryParams params;
            const char* wrapper;
            const char* member;
            int value;
        };
        const Row rows[] = {
            { "account info", &N::CloudAccountInfoByGetHttpWithParams, pair, "retLogin", "retReason", 9 },
            { "profile change", &N::WebNamePwdChangeByPostHtppWithParams, change, "retLogin", "status", 9 },
            { "router list", &N::CloudRoutListByGetHttpWithParams, pair, "deviceList", "retState", 0 },
            { "add", &N::CloudAddBindingByPostHttpWithParams, add, "retAdd", "retAdd", 0 },
            { "batch unbind", &N::CloudRoutListDeleteByPostHttpWithParams, unbind, "retLogin", "retDel", 0 },
            { "logout", &N::CloudExitByPostHttpWithParams, QueryParams { { "ownMac", "<mac>" } }, "retLogout",
              "retLogout", 0 },
        };
        for (const Row& row : rows) {
            QTest::addRow("%s, a phone without a session", row.name)
                << row.method << row.params << row.wrapper << row.member << row.value << kPhoneB << kPhoneUser;
            // Logout sends no loginAccount, so it gets only the phone-without-a-session row.
            if (row.params.contains("loginAccount"))
                QTest::addRow("%s, another account than the phone's", row.name)
                    << row.method << row.params << row.wrapper << row.member << row.value << kPhoneA << kMailUser;
        }
    }
    void withoutItsSessionAPathRefuses()
    {
        QFETCH(Method, method);
        QFETCH(QueryParams, params);
        QFETCH(QString, wrapper);
        QFETCH(QString, member);
        QFETCH(int, value);
        QFETCH(QString, ownMac);
        QFETCH(QString, account);
        QCOMPARE(code(login(kPhoneUser, "sunflower-1", kPhoneA), "loginSta"), 1);
        // The state snapshot, together with the session check at the end, shows that a refused
        // request changes nothing and does not end phone A's session.
        const EmulatedCloudState before = m_cloud->state();

        QueryParams sent;
        for (const auto& [key, v] : params.pairs())
            sent.insert(key, v == "<mac>" ? ownMac : v == "<account>" ? account : v);
        const QJsonObject r = wrapped(send(method, sent), wrapper.toLatin1().constData());
        QCOMPARE(code(r, "ifSuport"), 0);
        QCOMPARE(code(r, "retState"), 0);
        QCOMPARE(code(r, member.toLatin1().constData()), value);
        QVERIFY(m_cloud->state() == before);
        QCOMPARE(m_cloud->sessionAccount(kPhoneA), std::optional<QString>(kPhoneUser));
    }

    // Each row lists only the members to check; any others in the answer are ignored. Phone status
    // is 1 for a registered phone and 0 for a free one, and 2 for a number of ten digits, one not
    // starting with 1, or an empty one.
    void answers_data()
    {
        QTest::addColumn<Method>("method");
        QTest::addColumn<QueryParams>("params");
        QTest::addColumn<QString>("wrapper");
        QTest::addColumn<QJsonObject>("expected");
        const auto row = [](const char* name, Method m, QueryParams p, const char* wrapper, const char* json) {
            QTest::newRow(name) << m << p << QString::fromLatin1(wrapper) << QJsonDocument::fromJson(json).object();
        };
        row("phone registered", &N::CloudTestPhoneNumberGetHttpWithParams, { { "phone", kPhoneUser } }, "retLogin",
            R"({"retState":1,"phoneStatus":1})");
        row("phone free", &N::CloudTestPhoneNumberGetHttpWithParams, { { "phone", "13800000002" } }, "retLogin",
            R"({"retState":1,"phoneStatus":0})");
        row("phone of 10 digits", &N::CloudTestPhoneNumberGetHttpWithParams, { { "phone", "1380000000" } }, "retLogin",
            R"({"retState":1,"phoneStatus":2})");
        row("phone not starting with 1", &N::CloudTestPhoneNumberGetHttpWithParams, { { "phone", "23800000001" } },
            "retLogin", R"({"retState":1,"phoneStatus":2})");
        row("phone empty", &N::CloudTestPhoneNumberGetHttpWithParams, { { "phone", "" } }, "retLogin",
            R"({"retState":1,"phoneStatus":2})");
        // Mail reset answers activeCode 0 when the mail went out, 1 for an address no account has
        // (a phone number counts as one), and 2 for an inactive account.
        row("mail reset", &N::WebResetPwdByGetHttpWithParams, { { "loginMail", kMailUser } }, "retLogin",
            R"({"retState":1,"activeCode":0,"activeSta":1})");
        row("mail reset, unknown address", &N::WebResetPwdByGetHttpWithParams,
            { { "loginMail", "nobody@example.com" } }, "retLogin", R"({"activeCode":1,"activeSta":0})");
        row("mail reset, a phone number", &N::WebResetPwdByGetHttpWithParams, { { "loginMail", kPhoneUser } },
            "retLogin", R"({"activeCode":1})");
        row("mail reset, inactive", &N::WebResetPwdByGetHttpWithParams, { { "loginMail", "sleepy@example.com" } },
            "retLogin", R"({"activeCode":2,"activeSta":0})");
        // Phone reset answers 1 for an unknown phone and 2 when no code was sent to it.
        row("phone reset, unknown phone", &N::WebResetPhonePswByPostHtppWithParams,
            { { "phone", "13800000002" }, { "newPsw", b64("whatever-1") }, { "verificationCode", "123456" } },
            "retLogin", R"({"retState":1,"activeCode":1})");
        row("phone reset, no code", &N::WebResetPhonePswByPostHtppWithParams,
            { { "phone", kPhoneUser }, { "newPsw", b64("whatever-1") }, { "verificationCode", "123456" } }, "retLogin",
            R"({"activeCode":2})");
        // Binding a phone answers 3 for a wrong password or an unknown account, and 5 for a phone
        // that is already an account's number, here the inactive account's.
        row("bind phone, wrong account password", &N::CloudPhoneRegisterByPostHtppWithParams,
            { { "loginMail", kMailUser },
              { "phone", "13800000002" },
              { "loginPsw", b64("meadow-23") },
              { "activeCode", "123456" },
              { "ownMac", kPhoneA } },
            "retLogin", R"({"retState":1,"retReason":3})");
        row("bind phone, unknown account", &N::CloudPhoneRegisterByPostHtppWithParams,
            { { "loginMail", "nobody@example.com" },
              { "phone", "13800000002" },
              { "loginPsw", b64("meadow-22") },
              { "activeCode", "123456" },
              { "ownMac", kPhoneA } },
            "retLogin", R"({"retReason":3})");
        row("bind phone, phone taken", &N::CloudPhoneRegisterByPostHtppWithParams,
            { { "loginMail", kMailUser },
              { "phone", kSleepy },
              { "loginPsw", b64("meadow-22") },
              { "activeCode", "123456" },
              { "ownMac", kPhoneA } },
            "retLogin", R"({"retReason":5})");
        row("account info, unknown account", &N::CloudAccountInfoByGetHttpWithParams,
            { { "ownMac", kPhoneA }, { "loginAccount", "13800000002" } }, "retLogin", R"({"retReason":1})");
        // Router D is bound only to kMailUser, which is enough for checkSta 1; a MAC bound to
        // nobody and an empty MAC both give 0.
        row("bound router", &N::CloudCheckBindingByGetHttpWithParams, { { "devcMac", kRouterD } }, "retLogin",
            R"({"retState":1,"checkSta":1})");
        row("router bound to nobody", &N::CloudCheckBindingByGetHttpWithParams, { { "devcMac", "02:00:00:00:00:EE" } },
            "retLogin", R"({"retState":1,"checkSta":0})");
        row("no router", &N::CloudCheckBindingByGetHttpWithParams, { { "devcMac", "" } }, "retLogin",
            R"({"checkSta":0})");
        // This answer carries its values as strings, and QJsonValue comparison is typed, so the
        // expected values must be strings too, since "1" and 1 differ.
        row("firmware question", &N::CloudRemoteUpdateByPostHttpWithParams,
            { { "MODEL", "VR-1200AC" },
              { "SERIAL_NUMBER", kRouterA },
              { "HARDWARE_VERSION", "V2.0" },
              { "SOFTWARE_VERSION", "V21.4.2.3" },
              { "MAXIMUM_RESPONSE_VERSION", "1" } },
            "updateRouterSw", R"({"UpdateStatus":"0","VerNum":"0","loginSta":"1"})");
    }
    void answers()
    {
        QFETCH(Method, method);
        QFETCH(QueryParams, params);
        QFETCH(QString, wrapper);
        QFETCH(QJsonObject, expected);
        const EmulatedCloudState before = m_cloud->state();
        const QJsonObject r = wrapped(send(method, params), wrapper.toLatin1().constData());
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(r.value(it.key()) == it.value(), qPrintable(it.key() + ": " + text(r)));
        // A refusal or a question changes nothing.
        QVERIFY(m_cloud->state() == before);
    }

    void passwordResetByMailIsDelivered()
    {
        // No mail is recorded before the reset is asked for, so the mail found afterwards must
        // come from this request.
        QVERIFY(!m_cloud->lastMail(kMailUser));
        QCOMPARE(code(call(&N::WebResetPwdByGetHttpWithParams, { { "loginMail", kMailUser } }), "activeCode"), 0);
        const auto mail = m_cloud->lastMail(kMailUser);
        QVERIFY(mail && mail->contains(kMailUser));
    }

    // For phone resets, a wrong code gives activeCode 2 and an expired one 3; the old password
    // still signing in afterwards shows neither reset took effect.
    void phoneReset()
    {
        QCOMPARE(code(sendCode(kPhoneUser), "retReason"), 0);
        const QString sent = *m_cloud->lastCode(kPhoneUser);
        // Typing "222222" when the sent code is "111111", and "111111" otherwise, guarantees a
        // wrong code.
        QCOMPARE(code(resetPhone(kPhoneUser, "reset-pass-1", sent == "111111" ? "222222" : "111111"), "activeCode"), 2);
        m_cloud->expireCodes();
        QCOMPARE(code(resetPhone(kPhoneUser, "reset-pass-1", sent), "activeCode"), 3);
        QCOMPARE(code(login(kPhoneUser, "sunflower-1", kPhoneA), "loginSta"), 1);

        QCOMPARE(code(sendCode(kPhoneUser), "retReason"), 0);
        QCOMPARE(code(resetPhone(kPhoneUser, "reset-pass-1", *m_cloud->lastCode(kPhoneUser)), "activeCode"), 0);
        QCOMPARE(code(login(kPhoneUser, "sunflower-1", kPhoneA), "retReason"), 2);
        QCOMPARE(code(login(kPhoneUser, "reset-pass-1", kPhoneA), "loginSta"), 1);
    }

    // Binding a phone uses its own numbering: 2 when no code was sent, 1 for a wrong code, 4 for
    // an expired one, 0 when bound and 5 once the phone is taken. This differs from registration,
    // where 3 means no code and 2 a wrong one.
    void phoneBinding()
    {
        const QString phone = QStringLiteral("13800000055");
        QCOMPARE(code(bindPhone(phone, "123456"), "retReason"), 2);
        QCOMPARE(code(sendCode(phone), "retReason"), 0);
        const QString sent = *m_cloud->lastCode(phone);
        QCOMPARE(code(bindPhone(phone, sent == "111111" ? "222222" : "111111"), "retReason"), 1);
        m_cloud->expireCodes();
        QCOMPARE(code(bindPhone(phone, sent), "retReason"), 4);
        QCOMPARE(code(sendCode(phone), "retReason"), 0);
        QCOMPARE(code(bindPhone(phone, *m_cloud->lastCode(phone)), "retReason"), 0);

        // The session is opened on phone A, so the sign-in by phone number from phone B below
        // reports a takeover, which shows both names reach one account.
        QCOMPARE(code(login(kMailUser, "meadow-22", kPhoneA), "loginSta"), 1);
        const QJsonObject info = accountInfo(kPhoneA, kMailUser);
        QCOMPARE(info["regAccount"].toString(), kMailUser);
        QCOMPARE(info["bindAccount"].toString(), phone);
        QCOMPARE(code(call(&N::CloudTestPhoneNumberGetHttpWithParams, { { "phone", phone } }), "phoneStatus"), 1);
        // The account now signs in by its phone as well.
        QCOMPARE(code(login(phone, "meadow-22", kPhoneB), "retReason"), 3);
        // And the phone cannot be bound again.
        QCOMPARE(code(bindPhone(phone, "123456"), "retReason"), 5);
    }

    // Binding a MAC the cloud has never seen creates its router, which the list then shows with
    // the given model and name and netType "unsupport". The list follows the order of the
    // bindings. Unbinding answers retDel 1 when at least one binding went and 0 when none did, as
    // the calls here show.
    void routersBoundListedAndUnbound()
    {
        QCOMPARE(code(login(kPhoneUser, "sunflower-1", kPhoneA), "loginSta"), 1);
        const QString garage = QStringLiteral("02:00:00:00:00:EE");
        QCOMPARE(code(checkBinding(garage), "checkSta"), 0);
        const QJsonObject added = wrapped(send(&N::CloudAddBindingByPostHttpWithParams,
                                               { { "ownMac", kPhoneA },
                                                 { "devcMac", garage },
                                                 { "devcTyp", "VR-500" },
                                                 { "devcName", "Garage" },
                                                 { "loginAccount", kPhoneUser } }),
                                          "retAdd");
        QCOMPARE(code(added, "retAdd"), 1);
        QCOMPARE(code(checkBinding(garage), "checkSta"), 1);

        QJsonObject list = routerList(kPhoneA, kPhoneUser);
        QCOMPARE(code(list, "ifSuport"), 1);
        QCOMPARE(code(list, "retState"), 1);
        QCOMPARE(macs(list), (QStringList { kRouterA, kRouterB, kRouterC, garage }));
        const QJsonArray entries = list["ModList"].toArray();
        QStringList nineKeys { "MacAdd", "deviceName", "otherNm", "devcTyp",  "devcCntro",
                               "port",   "netType",    "online",  "devicePsd" };
        // QJsonObject::keys returns keys in sorted order, so the expected list is sorted before
        // comparing.
        nineKeys.sort();
        for (const QJsonValue& entry : entries) {
            QCOMPARE(entry.toObject().keys(), nineKeys);
            // Every entry's devicePsd is empty.
            QCOMPARE(entry["devicePsd"].toString(), QString());
        }
        // Port 0 in the state: the port the cloud answers on.
        QCOMPARE(entries[0]["devcCntro"].toString(), QString("127.0.0.1"));
        // A stored port of 0 is sent as the port the emulator is listening on.
        QCOMPARE(entries[0]["port"].toString(), QString::number(m_env->emulator().port()));
        QCOMPARE(entries[0]["netType"].toString(), QString("public"));
        QCOMPARE(entries[0]["otherNm"].toString(), QString("Living room"));
        QCOMPARE(entries[0]["devcTyp"].toString(), QString("VR-1200AC"));
        QCOMPARE(entries[0]["online"].toInt(), 1);
        QCOMPARE(entries[1]["netType"].toString(), QString("private"));
        QCOMPARE(entries[2]["online"].toInt(), 0);
        // A router the cloud had not heard of: known now, without remote access.
        QCOMPARE(entries[3]["netType"].toString(), QString("unsupport"));
        QCOMPARE(entries[3]["devcTyp"].toString(), QString("VR-500"));
        QCOMPARE(entries[3]["otherNm"].toString(), QString("Garage"));

        // The accounts of router A: only the host's entry says so.
        QJsonObject accounts = accountList(kRouterA);
        QCOMPARE(code(accounts, "retState"), 1);
        // The host entry carries isHost true, while the other account's entry has no isHost member
        // at all rather than false.
        QCOMPARE(accounts["accounts"].toArray(),
                 QJsonDocument::fromJson(R"([{"account":"13800000001","isHost":true},{"account":"mail@example.com"}])")
                     .array());
        QCOMPARE(accountList(garage)["accounts"].toArray().size(), 1);
        // A MAC with no router gives an empty array, not a missing member.
        QCOMPARE(accountList(QStringLiteral("02:00:00:00:00:99"))["accounts"].toArray(), QJsonArray());

        // The unknown account in the list is passed over, and kMailUser's binding still goes, so
        // the second call finds nothing left to remove.
        QCOMPARE(code(unbindAccounts(QStringLiteral("mail@example.com,13800000099"), kRouterA), "retDel"), 1);
        QCOMPARE(code(unbindAccounts(kMailUser, kRouterA), "retDel"), 0);
        QCOMPARE(accountList(kRouterA)["accounts"].toArray().size(), 1);
        // The e-mail account keeps its other router.
        QCOMPARE(code(login(kMailUser, "meadow-22", kPhoneB), "loginSta"), 1);
        QCOMPARE(macs(routerList(kPhoneB, kMailUser)), QStringList { kRouterD });
        // Router D keeps its own stored port, since only port 0 is replaced.
        QCOMPARE(routerList(kPhoneB, kMailUser)["ModList"][0]["port"].toString(), QString("8443"));

        QCOMPARE(code(unbindRouters(kRouterA + "," + garage), "retDel"), 1);
        QCOMPARE(macs(routerList(kPhoneA, kPhoneUser)), (QStringList { kRouterB, kRouterC }));
        // Garage was bound only to the phone account, so unbinding it leaves it bound to nobody.
        QCOMPARE(code(checkBinding(garage), "checkSta"), 0);
        QCOMPARE(code(unbindRouters(kRouterA), "retDel"), 0);
        QCOMPARE(code(unbindRouters(kRouterD), "retDel"), 0); // another account's router
        QCOMPARE(macs(routerList(kPhoneB, kMailUser)), QStringList { kRouterD });
    }

    // These requests bypass NetWorkManage: plain pairs, a content value that does not open as an
    // envelope, and an envelope sent beside a plain pair. Each must be answered 400.
    void anUnenvelopedRequestIsRefused_data()
    {
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("plain GET") << "GET"
                                   << "login/login?" << QByteArray("loginMail=13800000001&loginPsw=x");
        QTest::newRow("plain POST") << "POST"
                                    << "login/logout" << QByteArray("ownMac=" + kPhoneA.toLatin1());
        QTest::newRow("envelope that does not open") << "POST"
                                                     << "login/logout" << QByteArray("content=ABCDEF");
        QTest::newRow("envelope beside a plain pair")
            << "GET"
            << "device/devcList?" << QByteArray("content=00&ownMac=" + kPhoneA.toLatin1());
    }
    void anUnenvelopedRequestIsRefused()
    {
        QFETCH(QString, verb);
        QFETCH(QString, path);
        QFETCH(QByteArray, query);
        QCOMPARE(code(login(kPhoneUser, "sunflower-1", kPhoneA), "loginSta"), 1);
        GuardedNetworkAccessManager nam;
        // For GET, setQuery sets the query part of the address from the row's text.
        QUrl url(NetWorkManage::cloudBaseURL() + path);
        std::unique_ptr<QNetworkReply> reply;
        if (verb == QLatin1String("GET")) {
            url.setQuery(QString::fromLatin1(query));
            reply.reset(nam.get(QNetworkRequest(url)));
        } else {
            QNetworkRequest request(url);
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            reply.reset(nam.post(request, query));
        }
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
        // The session check that follows shows a refused plain logout did not end phone A's
        // session.
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 400);
        // Not read at all: the session stays.
        QCOMPARE(m_cloud->sessionAccount(kPhoneA), std::optional<QString>(kPhoneUser));
    }

    // The relay forwards a router page to the router attached for the MAC, whatever the page's own
    // query holds after its "?".
    void relay_data()
    {
        // A <hex:text> placeholder is replaced by that text sealed with the server's cipher key
        // before the request is sent.
        QTest::addColumn<QString>("target"); // after "?mac="; <hex:...> is the envelope of the text
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("wrapper"); // of the (opened) reply; "" for none
        QTest::addColumn<bool>("envelopedReply");
        // Router B is attached with encryption on, and the rows give a plain page a plain reply
        // and an enveloped page an enveloped one. Router D is in the cloud's state but has no
        // router attached, so it gives 502, and so does router C, which is attached but listed
        // offline. A target without a page gives 400.
        QTest::newRow("plain page") << kRouterB + "&url=wirelesssetup.asp?action=get" << 200 << "retWlanInfo" << false;
        QTest::newRow("enveloped page, enveloped reply")
            << kRouterB + "&url=alreadylogin.asp?content=<hex:action=get>" << 200 << "retLoginstatus" << true;
        QTest::newRow("split at the first &url= only")
            << kRouterB + "&url=wirelesssetup.asp?action=get&url=x" << 200 << "retWlanInfo" << false;
        QTest::newRow("MAC with no router attached")
            << kRouterD + "&url=wirelesssetup.asp?action=get" << 502 << "" << false;
        QTest::newRow("router the cloud lists offline")
            << kRouterC + "&url=wirelesssetup.asp?action=get" << 502 << "" << false;
        QTest::newRow("no page") << kRouterB << 400 << "" << false;
    }
    void relay()
    {
        QFETCH(QString, target);
        QFETCH(int, status);
        QFETCH(QString, wrapper);
        QFETCH(bool, envelopedReply);
        EmulatorServer& server = m_env->emulator();
        // Router B is built from relayOnlyRouterState, so the SSID check below proves the reply
        // came from this router.
        EmulatedRouterState state = relayOnlyRouterState();
        state.mac = kRouterB;
        EmulatedRouter routerB(state);
        routerB.setEncryption(true);
        m_cloud->attachRouter(kRouterB, routerB.handler());
        // Attached, but listed offline.
        m_cloud->attachRouter(kRouterC, EmulatedRouter(EmulatedRouter::demoState()).handler());

        const QByteArray key = server.cipherKey();
        static const QRegularExpression hex(QStringLiteral("<hex:([^>]*)>"));
        // The same key opens the enveloped reply below.
        if (const auto match = hex.match(target); match.hasMatch())
            target.replace(match.captured(0),
                           QString::fromLatin1(EmulatorEnvelope::seal(match.captured(1).toUtf8(), key)));
        GuardedNetworkAccessManager nam;
        std::unique_ptr<QNetworkReply> reply(nam.get(
            QNetworkRequest(QUrl("http://" + m_env->emulatorAddress() + EmulatedCloud::relayPath + "?mac=" + target))));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        const QByteArray body = reply->readAll();
        // Rows with an empty wrapper check only the status and the log.
        if (!wrapper.isEmpty()) {
            const std::optional<QByteArray> opened = envelopedReply ? EmulatorEnvelope::open(body, key) : body;
            QVERIFY2(opened, body.constData());
            const QJsonObject object = QJsonDocument::fromJson(*opened).object();
            QVERIFY2(object.contains(wrapper), opened->constData());
            if (wrapper == "retWlanInfo")
                QCOMPARE(object[wrapper]["SSID"].toString(), state.wifi24.ssid);
        }
        // Logged as sent, with the router page's query opened.
        const auto logged = server.requestsFor(EmulatedCloud::relayPath);
        QCOMPARE(logged.size(), 1);
        QCOMPARE(logged[0].target, ("/VestaroAppServer/router/app/transfer?mac=" + target).toUtf8());
        // The action is checked only on rows that reached a router.
        if (status == 200)
            QCOMPARE(logged[0].value("action"), std::optional<QString>("get"));
    }

    // The router counts a sign-in through the relay apart from one on its own network.
    void relaySignInIsAClientOfItsOwn()
    {
        EmulatedRouter router(EmulatedRouter::demoState());
        router.setEncryption(false);
        m_cloud->attachRouter(kRouterB, router.handler());
        const QString query = "?mac=" + kRouterB + "&url=login.asp?username=admin&password=" + b64("admin");
        GuardedNetworkAccessManager nam;
        std::unique_ptr<QNetworkReply> reply(
            nam.get(QNetworkRequest(QUrl("http://" + m_env->emulatorAddress() + EmulatedCloud::relayPath + query))));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        QCOMPARE(answer["retLoginresult"]["RESULT"].toString(), QString("OK"));
        QVERIFY(router.isSignedIn(QLatin1String(EmulatedCloud::relayClient)));
        QVERIFY(!router.isSignedIn(QStringLiteral("127.0.0.1")));
    }

    void stateSavesAndLoadsAsJson()
    {
        // The saved file must not be readable by group or others, since it holds the account
        // passwords.
        const QString path = m_env->path() + QStringLiteral("/cloud.json");
        QVERIFY(m_cloud->saveToFile(path));
        QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
        EmulatedCloud other;
        QString error;
        QVERIFY2(other.loadFromFile(path, &error), qPrintable(error));
        // Saving and loading again reproduces the fixture exactly.
        QVERIFY(other.state() == fixture());

        // Members left out keep their defaults.
        writeFile(path, R"({"accounts":[{"name":"a@example.com","password":"pw-12345"}],"routers":[{"mac":"M1"}]})");
        QVERIFY2(other.loadFromFile(path, &error), qPrintable(error));
        EmulatedCloudState expected;
        expected.accounts
            = { Account { QStringLiteral("a@example.com"), {}, {}, {}, QStringLiteral("pw-12345"), {}, true } };
        // Defaults shown here: an account is active, and a router gets netType "unsupport", port
        // 0, offline.
        expected.routers = { Router { QStringLiteral("M1"), {}, {}, QStringLiteral("unsupport"), {}, 0, false } };
        QVERIFY(other.state() == expected);
    }

    void demoCloud()
    {
        const EmulatedCloudState demo = EmulatedCloud::demoState();
        // The demo state must survive a round trip through its own JSON.
        QVERIFY(EmulatedCloudState::fromJson(demo.toJson()) == demo);
        // The demo router of the cloud is the emulator's demo router, and the phone account its host.
        const QString routerMac = EmulatedRouter::demoState().mac;
        const Router* router = demo.findRouter(routerMac);
        QVERIFY(router);
        QCOMPARE(router->netType, QString("public"));
        QCOMPARE(router->address, QString("127.0.0.1"));
        QCOMPARE(router->port, 0);
        const auto phoneAccount = std::find_if(demo.accounts.cbegin(), demo.accounts.cend(),
                                               [](const Account& a) { return !a.phone.isEmpty(); });
        const auto mailAccount = std::find_if(demo.accounts.cbegin(), demo.accounts.cend(),
                                              [](const Account& a) { return a.phone.isEmpty() && !a.email.isEmpty(); });
        QVERIFY(phoneAccount != demo.accounts.cend() && mailAccount != demo.accounts.cend());
        QVERIFY(demo.findBinding(phoneAccount->name, routerMac)
                && demo.findBinding(phoneAccount->name, routerMac)->host);
        QVERIFY(demo.findBinding(mailAccount->name, routerMac)
                && !demo.findBinding(mailAccount->name, routerMac)->host);
        QStringList types;
        for (const auto& b : demo.bindings) {
            if (b.account == phoneAccount->name)
                types << demo.findRouter(b.mac)->netType;
        }
        // The phone account's bindings cover three access modes, in binding order.
        QCOMPARE(types, (QStringList { "public", "private", "unsupport" }));

        // The default pages answer with it.
        EmulatorServer server;
        // A second server with the default pages stands in for the cloud, and the environment
        // variable set next redirects the app's cloud host to it.
        installDefaultPages(server);
        QVERIFY(server.start(0));
        m_env->setEnv("VESTARO_CLOUD_HOST", server.address().toUtf8());
        QCOMPARE(code(login(phoneAccount->name, phoneAccount->password, kPhoneA), "loginSta"), 1);
        const QJsonObject list = routerList(kPhoneA, phoneAccount->name);
        QCOMPARE(list["ModList"][0]["MacAdd"].toString(), routerMac);
        // The demo router's stored port 0 is sent as this server's port.
        QCOMPARE(list["ModList"][0]["port"].toString(), QString::number(server.port()));
        // Its relay reaches the demo router and the router it lists as "private", a router of its own.
        const QString relayOnly = list["ModList"][1]["MacAdd"].toString();
        QCOMPARE(list["ModList"][1]["netType"].toString(), QString("private"));
        const QHash<QString, QString> ssids { { routerMac, EmulatedRouter::demoState().wifi24.ssid },
                                              { relayOnly, relayOnlyRouterState().wifi24.ssid } };
        // The two SSIDs differ, so each relay answer shows which router answered.
        QVERIFY(ssids.value(routerMac) != ssids.value(relayOnly));
        for (auto it = ssids.cbegin(); it != ssids.cend(); ++it) {
            GuardedNetworkAccessManager nam;
            std::unique_ptr<QNetworkReply> reply(
                nam.get(QNetworkRequest(QUrl("http://" + server.address() + EmulatedCloud::relayPath
                                             + "?mac=" + it.key() + "&url=wirelesssetup.asp?action=get"))));
            QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
            const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
            QCOMPARE(answer["retWlanInfo"]["SSID"].toString(), it.value());
        }
        // Stopped here because this server is local to the test, not owned by the environment.
        server.stop();
    }

    // Each row names the place in the JSON the error must mention, such as accounts[1].name for a
    // name equal to another account's phone, or routers[0].port for a port above 65535.
    void stateLoadRejects_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("not JSON") << QByteArray("{ accounts: ") << "not a JSON object";
        QTest::newRow("a list") << QByteArray("[]") << "not a JSON object";
        QTest::newRow("account without a name")
            << QByteArray(R"({"accounts":[{"password":"x"}]})") << "accounts[0].name";
        QTest::newRow("text for a flag") << QByteArray(R"({"accounts":[{"name":"a","active":"yes"}]})")
                                         << "accounts[0].active";
        QTest::newRow("a phone two accounts share")
            << QByteArray(R"({"accounts":[{"name":"a","phone":"13800000001"},{"name":"13800000001"}]})")
            << "accounts[1].name";
        QTest::newRow("unknown access mode")
            << QByteArray(R"({"routers":[{"mac":"M1","netType":"cloud"}]})") << "routers[0].netType";
        QTest::newRow("two routers, one MAC")
            << QByteArray(R"({"routers":[{"mac":"M1"},{"mac":"M1"}]})") << "routers[1].mac";
        QTest::newRow("port out of range")
            << QByteArray(R"({"routers":[{"mac":"M1","port":70000}]})") << "routers[0].port";
        QTest::newRow("binding of an unknown account")
            << QByteArray(R"({"routers":[{"mac":"M1"}],"bindings":[{"account":"a","mac":"M1"}]})")
            << "bindings[0].account";
        QTest::newRow("binding of an unknown router")
            << QByteArray(R"({"accounts":[{"name":"a"}],"bindings":[{"account":"a","mac":"M2"}]})")
            << "bindings[0].mac";
    }
    void stateLoadRejects()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, mentions);
        const QString path = m_env->path() + QStringLiteral("/bad.json");
        writeFile(path, content);
        QString error;
        QVERIFY(!m_cloud->loadFromFile(path, &error));
        QVERIFY2(error.contains(mentions) && error.contains(path), qPrintable(error));
        // A rejected file leaves the cloud's state exactly as before, not partly loaded.
        QVERIFY(m_cloud->state() == fixture());
    }

    void emulatorTakesACloudStateFile()
    {
        const QString path = m_env->path() + QStringLiteral("/cloud.json");
        QVERIFY(m_cloud->saveToFile(path));
        QProcess emulator;
        // With --port 0, the emulator picks a free port and prints its address as the last word of
        // its first output line.
        emulator.start(QStringLiteral(VESTARO_EMULATOR_EXE),
                       { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--cloud-state"), path });
        QByteArray out;
        // Output is accumulated until a newline arrives, because it may come in several reads.
        QTRY_VERIFY_WITH_TIMEOUT((out += emulator.readAllStandardOutput()).contains('\n'), 10000);
        const QString address = QString::fromLatin1(out.trimmed()).section(QLatin1Char(' '), -1);
        QVERIFY(address.startsWith(QLatin1String("127.0.0.1:")));
        m_env->setEnv("VESTARO_CLOUD_HOST", address.toUtf8());
        QCOMPARE(code(login(kMailUser, "meadow-22", kPhoneA), "loginSta"), 1);
        // The code reaches the demo's inbox.
        QCOMPARE(code(sendCode(QStringLiteral("13800000066")), "retReason"), 0);
        // The emulator prints each code it sends by SMS on stderr, which is where this reads it
        // from.
        const QRegularExpression sms(QStringLiteral("SMS to 13800000066: ([0-9]{6})\n"));
        QString err;
        QTRY_VERIFY_WITH_TIMEOUT(sms.match(err += QString::fromUtf8(emulator.readAllStandardError())).hasMatch(),
                                 10000);
        emulator.terminate();
        QVERIFY(emulator.waitForFinished(10000));

        // A file with an unknown access mode makes the emulator exit with code 2, naming the file
        // and the JSON location on stderr.
        writeFile(path, R"({"routers":[{"mac":"M1","netType":"cloud"}]})");
        QProcess broken;
        broken.start(QStringLiteral(VESTARO_EMULATOR_EXE), { QStringLiteral("--cloud-state"), path });
        QVERIFY(broken.waitForFinished(10000));
        QCOMPARE(broken.exitCode(), 2);
        const QByteArray message = broken.readAllStandardError();
        QVERIFY2(message.contains(path.toUtf8()) && message.contains("routers[0].netType"), message.constData());
    }

    void helpNamesTheDemoAccounts()
    {
        QProcess emulator;
        emulator.start(QStringLiteral(VESTARO_EMULATOR_EXE), { QStringLiteral("--help") });
        QVERIFY(emulator.waitForFinished(10000));
        const QString help = QString::fromUtf8(emulator.readAllStandardOutput());
        // Each demo account's name and password must appear in the help text.
        for (const Account& account : EmulatedCloud::demoState().accounts) {
            QVERIFY2(help.contains(account.name), qPrintable(help));
            QVERIFY2(help.contains(account.password), qPrintable(help));
        }
        QVERIFY(help.contains("stderr") && help.contains("--cloud-state"));
    }

private:
    // recordRequest supplies the success and failure callbacks and records which of them fired;
    // the method is invoked through its member pointer on the shared client.
    RequestOutcome send(Method method, const QueryParams& params)
    {
        return recordRequest([&](HttpTool::Success success, HttpTool::Failure failure) {
            (NetWorkManage::sharedClient().*method)(params, std::move(success), std::move(failure));
        });
    }
    // The "retLogin" answer of a request.
    QJsonObject call(Method method, const QueryParams& params) { return wrapped(send(method, params), "retLogin"); }

    // The sign-in parameters with a fixed phone version and type; signInKeepsThePushIdentifiers
    // adds to them before sending.
    static QueryParams signIn(const QString& name, const QString& password, const QString& ownMac)
    {
        return { { "loginMail", name },
                 { "loginPsw", b64(password) },
                 { "phoneVer", "17.2" },
                 { "phoneType", "Test phone" },
                 { "ownMac", ownMac } };
    }
    QJsonObject login(const QString& name, const QString& password, const QString& ownMac)
    {
        return call(&N::CloudLoginByGetHttpWithParams, signIn(name, password, ownMac));
    }
    QJsonObject accountInfo(const QString& ownMac, const QString& account)
    {
        return call(&N::CloudAccountInfoByGetHttpWithParams, { { "ownMac", ownMac }, { "loginAccount", account } });
    }
    QJsonObject modify(const QString& ownMac, const QString& account, const QString& nickname, const QString& oldB64,
                       const QString& newB64)
    {
        return call(&N::WebNamePwdChangeByPostHtppWithParams,
                    { { "ownMac", ownMac },
                      { "loginAccount", account },
                      { "username", nickname },
                      { "oldPassword", oldB64 },
                      { "newPassword", newB64 } });
    }
    QJsonObject sendCode(const QString& phone)
    {
        return call(&N::CloudSendVerificationCodeByPostHtppWithParams, { { "phone", phone }, { "ownMac", kPhoneA } });
    }
    QJsonObject registerPhone(const QString& phone, const QString& code)
    {
        return call(&N::WebPhoneRegisterByPostHtppWithParams,
                    { { "phone", phone },
                      { "loginPsw", b64("register-1") },
                      { "userName", "Newcomer" },
                      { "activeCode", code },
                      { "province", "" },
                      { "ownMac", kPhoneA } });
    }
    QJsonObject resetPhone(const QString& phone, const QString& password, const QString& code)
    {
        return call(&N::WebResetPhonePswByPostHtppWithParams,
                    { { "phone", phone }, { "newPsw", b64(password) }, { "verificationCode", code } });
    }
    // Binds phone to the e-mail account.
    QJsonObject bindPhone(const QString& phone, const QString& code)
    {
        return call(&N::CloudPhoneRegisterByPostHtppWithParams,
                    { { "loginMail", kMailUser },
                      { "phone", phone },
                      { "loginPsw", b64("meadow-22") },
                      { "activeCode", code },
                      { "ownMac", kPhoneA } });
    }
    QJsonObject checkBinding(const QString& mac)
    {
        return call(&N::CloudCheckBindingByGetHttpWithParams, { { "devcMac", mac } });
    }
    // The router list comes under "deviceList", not "retLogin", so it does not go through call.
    QJsonObject routerList(const QString& ownMac, const QString& account)
    {
        return wrapped(
            send(&N::CloudRoutListByGetHttpWithParams, { { "ownMac", ownMac }, { "loginAccount", account } }),
            "deviceList");
    }
    // The accounts of a router come under "accountList".
    QJsonObject accountList(const QString& mac)
    {
        return wrapped(send(&N::CloudRoutUserListByGetHttpWithParams, { { "devcMac", mac } }), "accountList");
    }
    // Unbinds routers from the phone account, signed in from phone A.
    QJsonObject unbindRouters(const QString& macs)
    {
        return call(&N::CloudRoutListDeleteByPostHttpWithParams,
                    { { "ownMac", kPhoneA }, { "devcMac", macs }, { "loginAccount", kPhoneUser } });
    }
    QJsonObject unbindAccounts(const QString& accounts, const QString& mac)
    {
        return call(&N::CloudRoutUserListDeleteByPostHttpWithParams, { { "accounts", accounts }, { "devcMac", mac } });
    }
    // The MACs of a router list in the order the cloud sent them; a missing ModList gives an empty
    // list.
    static QStringList macs(const QJsonObject& list)
    {
        QStringList out;
        for (const QJsonValue& entry : list["ModList"].toArray())
            out << entry["MacAdd"].toString();
        return out;
    }
    // A failed open is recorded by QVERIFY, which returns only from this helper, and the calling
    // test goes on.
    static void writeFile(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    std::unique_ptr<TestEnvironment> m_env;
    // Holds the cloud for the current test; init replaces it, so each test starts from the
    // fixture.
    std::unique_ptr<EmulatedCloud> m_cloud;
};

QTEST_GUILESS_MAIN(TestEmulatedCloud)
#include "tst_emulated_cloud.moc"
