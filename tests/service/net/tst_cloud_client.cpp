/*
 * Drives every cloud account method of the shared NetWorkManage client against a local emulator
 * and checks both the request that reaches it and what the caller reads back. A table pairs each
 * method with its parameters, verb, path, canned reply and a reader that turns the reply into
 * text. init registers each canned reply on the emulator at the base path plus the row's path.
 * Each test sends through send, which records which callback ran. Each test function starts from a
 * new TestEnvironment and its emulator, so handlers, faults and the request log do not carry over
 * between cases.
 */
#include "LogCapture.h"
#include "RequestOutcome.h"
#include "TestEnvironment.h"
#include "platform/AdvertisingId.h"
#include "service/net/AESTool.h"
#include "service/net/HttpTool.h"
#include "service/net/NetWorkManage.h"
#include "service/net/RouterReply.h"
#include "service/records/AppState.h"
#include "service/records/ModelMapper.h"
#include "service/records/cloud/CheckPhoneNumberModel.h"
#include "service/records/cloud/CloudChangeNamePwdModel.h"
#include "service/records/cloud/ExitModel.h"
#include "service/records/cloud/LoginModel.h"
#include "service/records/cloud/RegisterModel.h"
#include "service/records/cloud/ResetModel.h"
#include "service/records/cloud/RoutUserListModel.h"
#include "service/records/cloud/RouterModList.h"
#include "service/records/cloud/UpdateRouterModel.h"
#include "service/records/cloud/UserCenterDataModel.h"
#include "service/util/StaticTool.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <QtTest>

#include <functional>

// Registers Fault with the meta-type system so outcomes_data can use it as a column type.
Q_DECLARE_METATYPE(EmulatorServer::Fault)

using Method = void (NetWorkManage::*)(const NetWorkManage::Params&, HttpTool::Success, HttpTool::Failure);

namespace {

// One cloud method as its callers use it: what must reach the service, and what the caller reads
// from the answer.
struct CloudRow
{
    // Used only as the tag of the data rows built from this entry.
    const char* name;
    // Called on NetWorkManage::sharedClient() through send.
    Method method;
    // Sent as given and compared with the pairs the emulator recovers, so order, odd characters
    // and empty values all count.
    QueryParams params;
    // Compared with the method the emulator records for the request.
    const char* verb;
    const char* path; // as the app writes it, after the base path
    // Copied into the emulator handler by init and served with status 200 as JSON; the read lambda
    // must find its record in it.
    const char* reply; // what the service answers
    // The caller's reading of the answer, through the record and wrapper it uses.
    std::function<QString(const QJsonValue&)> read;
    // The text read must produce from reply, compared after UTF-8 decoding.
    const char* expected;
};

// Passwords go on the wire Base64-encoded; logHoldsNoPasswordOrCode decodes these values back to
// find the plain text it must not see.
QString b64(const QString& text)
{
    return StaticTool::encodeBase64String(text);
}

// Reads the record of type T from the wrapper named key, by default T's own wrapperKey; the
// add-binding row passes LoginModel::addWrapperKey because its reply holds the fields under
// retAdd.
template<class T> std::optional<T> rec(const QJsonValue& reply, const char* key = T::wrapperKey)
{
    return RouterReply::record<T>(reply, key);
}

// Fixed ownMac for the rows that send one, so the pairs on the wire can be compared exactly;
// ownMacIsThePlatformsIdentifier covers the value callers really send.
const QString kOwnMac = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

// Built once, on the first call, as a function-local static; data rows store indexes into it, so
// its order must stay stable. Values mix spaces, &, =, +, non-ASCII text and empty strings to show
// they survive the envelope unchanged, and several paths end in ? for both GET and POST.
const QList<CloudRow>& rows()
{
    using N = NetWorkManage;
    static const QList<CloudRow> table {
        { "CloudLoginByGetHttpWithParams", &N::CloudLoginByGetHttpWithParams,
          QueryParams { { "loginMail", "13800000001" },
                        { "loginPsw", b64("sunflower 99&x=1") },
                        { "phoneVer", "12.4" },
                        { "phoneType", "Phone 8+" },
                        { "ownMac", kOwnMac },
                        { "appID", "Qm3TzWp8Lx2RvN6bYd4Hs1" },
                        { "clientID", "" } },
          "GET", "login/login?", R"({"retLogin":{"retState":1,"ifSuport":1,"loginSta":1,"retReason":0}})",
          [](const QJsonValue& v) { return rec<LoginModel>(v)->loginSta.text(); }, "1" },
        { "CloudAccountInfoByGetHttpWithParams", &N::CloudAccountInfoByGetHttpWithParams,
          QueryParams { { "ownMac", kOwnMac }, { "loginAccount", "demo@example.com" } }, "GET", "login/accountInfo?",
          R"({"retLogin":{"retState":1,"retReason":0,"username":"小维","regAccount":"13800000001"}})",
          [](const QJsonValue& v) { return rec<UserCenterDataModel>(v)->username.text(); }, "小维" },
        { "CloudExitByPostHttpWithParams", &N::CloudExitByPostHttpWithParams, QueryParams { { "ownMac", kOwnMac } },
          "POST", "login/logout", R"({"retLogout":{"retLogout":1,"ifSuport":1,"retState":1,"loginSta":0}})",
          [](const QJsonValue& v) { return QString::number(rec<ExitModel>(v)->retLogout); }, "1" },
        { "CloudTestPhoneNumberGetHttpWithParams", &N::CloudTestPhoneNumberGetHttpWithParams,
          QueryParams { { "phone", "13800000001" } }, "GET", "login/checkPhoneStatus?",
          R"({"retLogin":{"retState":1,"phoneStatus":2}})",
          [](const QJsonValue& v) { return QString::number(rec<CheckPhoneNumberModel>(v)->phoneStatus); }, "2" },
        { "CloudSendVerificationCodeByPostHtppWithParams", &N::CloudSendVerificationCodeByPostHtppWithParams,
          QueryParams { { "phone", "13800000001" }, { "ownMac", kOwnMac } }, "POST", "login/sendVerificationCode",
          R"({"retLogin":{"retState":1,"retReason":103}})",
          [](const QJsonValue& v) { return rec<LoginModel>(v)->retReason.text(); }, "103" },
        { "WebPhoneRegisterByPostHtppWithParams", &N::WebPhoneRegisterByPostHtppWithParams,
          QueryParams { { "phone", "13800000002" },
                        { "loginPsw", b64("garden+path=9") },
                        { "userName", "小 维&co" },
                        { "activeCode", "004711" },
                        { "province", "" },
                        { "ownMac", kOwnMac } },
          "POST", "login/registerByPhoneNb", R"({"retLogin":{"retState":1,"retReason":4}})",
          [](const QJsonValue& v) { return rec<RegisterModel>(v)->retReason.text(); }, "4" },
        { "WebResetPhonePswByPostHtppWithParams", &N::WebResetPhonePswByPostHtppWithParams,
          QueryParams {
              { "phone", "13800000001" }, { "newPsw", b64("new-secret-1") }, { "verificationCode", "120934" } },
          "POST", "login/resetPhonePsw", R"({"retLogin":{"retState":1,"activeCode":3}})",
          [](const QJsonValue& v) { return rec<RegisterModel>(v)->activeCode.text(); }, "3" },
        { "WebResetPwdByGetHttpWithParams", &N::WebResetPwdByGetHttpWithParams,
          QueryParams { { "loginMail", "demo+home@example.com" } }, "GET", "login/reset?",
          R"({"retLogin":{"retState":1,"activeCode":0,"activeSta":1}})",
          [](const QJsonValue& v) { return rec<ResetModel>(v)->activeSta.text(); }, "1" },
        { "CloudPhoneRegisterByPostHtppWithParams", &N::CloudPhoneRegisterByPostHtppWithParams,
          QueryParams { { "loginMail", "demo@example.com" },
                        { "phone", "13800000003" },
                        { "loginPsw", b64("sunflower 99") },
                        { "activeCode", "665544" },
                        { "ownMac", kOwnMac } },
          "POST", "login/bindPhoneNb", R"({"retLogin":{"retState":1,"retReason":5}})",
          [](const QJsonValue& v) { return rec<RegisterModel>(v)->retReason.text(); }, "5" },
        { "WebNamePwdChangeByPostHtppWithParams", &N::WebNamePwdChangeByPostHtppWithParams,
          QueryParams { { "ownMac", kOwnMac },
                        { "loginAccount", "13800000001" },
                        { "username", "新名字" },
                        { "oldPassword", b64("sunflower 99") },
                        { "newPassword", b64("meadow-42") } },
          "POST", "login/modifyAccountDetails?", R"({"retLogin":{"retState":1,"status":1}})",
          [](const QJsonValue& v) { return rec<CloudChangeNamePwdModel>(v)->status.text(); }, "1" },
        { "CloudCheckBindingByGetHttpWithParams", &N::CloudCheckBindingByGetHttpWithParams,
          QueryParams { { "devcMac", "02:5A:7E:31:C4:10" } }, "GET", "device/checkBind?",
          R"({"retLogin":{"retState":1,"checkSta":0}})",
          [](const QJsonValue& v) { return rec<LoginModel>(v)->checkSta.text(); }, "0" },
        { "CloudAddBindingByPostHttpWithParams", &N::CloudAddBindingByPostHttpWithParams,
          QueryParams { { "ownMac", kOwnMac },
                        { "devcMac", "02:5A:7E:31:C4:10" },
                        { "devcTyp", "VR-1200AC" },
                        { "devcName", "VR-1200AC" },
                        { "loginAccount", "13800000001" } },
          "POST", "device/add", R"({"retAdd":{"retState":1,"retAdd":1}})",
          [](const QJsonValue& v) { return rec<LoginModel>(v, LoginModel::addWrapperKey)->retAdd.text(); }, "1" },
        { "CloudRoutListByGetHttpWithParams", &N::CloudRoutListByGetHttpWithParams,
          QueryParams { { "ownMac", kOwnMac }, { "loginAccount", "13800000001" } }, "GET", "device/devcList?",
          R"({"deviceList":{"ifSuport":1,"retState":1,"ModList":[{"MacAdd":"02:5A:7E:31:C4:10","port":8080}]}})",
          [](const QJsonValue& v) {
              // The list replies carry an array under listKey inside the wrapper; the reader maps
              // it into models and reports the first entry, giving MAC then port.
              const auto list = ModelMapper::mutableArrayOfClass<RouterModList>(
                  RouterReply::wrapper(v, RouterModList::wrapperKey)->value(RouterModList::listKey));
              return list->first().MacAdd.text() + QLatin1Char(' ') + list->first().port.text();
          },
          "02:5A:7E:31:C4:10 8080" },
        { "CloudRoutListDeleteByPostHttpWithParams", &N::CloudRoutListDeleteByPostHttpWithParams,
          QueryParams { { "ownMac", kOwnMac },
                        { "devcMac", "02:5A:7E:31:C4:10,02:5A:7E:52:A8:21" },
                        { "loginAccount", "13800000001" } },
          "POST", "device/batchUnbindDevice?", R"({"retLogin":{"retState":1,"retDel":1}})",
          [](const QJsonValue& v) { return rec<LoginModel>(v)->retDel.text(); }, "1" },
        { "CloudRoutUserListByGetHttpWithParams", &N::CloudRoutUserListByGetHttpWithParams,
          QueryParams { { "devcMac", "02:5A:7E:31:C4:10" } }, "GET", "device/accountList?",
          R"({"accountList":{"retState":1,"accounts":[{"account":"13800000001","isHost":true}]}})",
          [](const QJsonValue& v) {
              // Same shape as the router list: the accounts array inside the wrapper, whose first
              // entry gives the account plus " host" when isHost is set.
              const auto list = ModelMapper::mutableArrayOfClass<RoutUserListModel>(
                  RouterReply::wrapper(v, RoutUserListModel::wrapperKey)->value(RoutUserListModel::listKey));
              return list->first().account.text() + (list->first().isHost ? " host" : "");
          },
          "13800000001 host" },
        { "CloudRoutUserListDeleteByPostHttpWithParams", &N::CloudRoutUserListDeleteByPostHttpWithParams,
          QueryParams { { "accounts", "demo@example.com,13800000002" }, { "devcMac", "" } }, "POST",
          "device/batchUnbindAccount?", R"({"retLogin":{"retState":1,"retDel":0}})",
          [](const QJsonValue& v) { return rec<LoginModel>(v)->retDel.text(); }, "0" },
        { "CloudRemoteUpdateByPostHttpWithParams", &N::CloudRemoteUpdateByPostHttpWithParams,
          QueryParams { { "MODEL", "VR-1200AC" },
                        { "SERIAL_NUMBER", "02:5A:7E:31:C4:10" },
                        { "HARDWARE_VERSION", "V2.0" },
                        { "SOFTWARE_VERSION", "" },
                        { "MAXIMUM_RESPONSE_VERSION", "1" } },
          "POST", "device/updateRouterSw", R"({"updateRouterSw":{"UpdateStatus":"0","VerNum":"1","loginSta":"1"}})",
          [](const QJsonValue& v) { return rec<UpdateRouterModel>(v)->VerNum.text(); }, "1" },
    };
    return table;
}

// Prefix of every service path: handlers, faults and expected targets are all keyed on it plus the
// row's path, e.g. basePath() + login/logout.
QString basePath()
{
    return QStringLiteral("/VT_Cloud_Encryption/");
}

} // namespace

// The cloud account client: what each method puts on the wire, whatever the managed router is, and
// what reaches its callers.
class TestCloudClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each data row too, so every case gets a new environment and one handler for each
    // row path.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        // A service that answers each path with the reply its row expects.
        for (const CloudRow& row : rows()) {
            // The handler keeps its own copy of the reply bytes rather than a pointer into the
            // table.
            const QByteArray reply(row.reply);
            m_env->emulator().setHandler(basePath() + QLatin1String(row.path), [reply](const EmulatorServer::Request&) {
                return EmulatorServer::Reply { 200, reply, "application/json" };
            });
        }
    }
    // Destroys the environment after each case, before the next init builds another.
    void cleanup() { m_env.reset(); }

    // Two rows per table entry, router local and router reached remotely; the row column is the
    // index into rows().
    void everyMethodOnTheWire_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("remote");
        for (qsizetype i = 0; i < rows().size(); ++i) {
            QTest::addRow("%s, local router without encryption", rows()[i].name) << int(i) << false;
            QTest::addRow("%s, router through the relay", rows()[i].name) << int(i) << true;
        }
    }
    // The router's state must not steer cloud requests: the same request, envelope and answer are
    // expected whether the router is local or remote.
    void everyMethodOnTheWire()
    {
        QFETCH(int, row);
        QFETCH(bool, remote);
        const CloudRow& r = rows()[row];
        RouterStatusModel& status = AppState::shared().routerStatus;
        // Cleared in both rows, so the managed router offers no encryption either way.
        status.isSuportEncrypt = false;
        if (remote) {
            // Nothing listens there: a cloud request that followed the router would fail.
            status.isRemote = true;
            status.routerRemoteIp = QStringLiteral("127.0.0.1:9/VestaroAppServer/router/app/transfer?mac=X&url=");
        }

        // order lists the callbacks that ran, so a single success with no failure is required.
        const RequestOutcome outcome = send(r.method, r.params);
        QCOMPARE(outcome.order, QStringList { "success" });
        // The row's reader parses the reply as the app's caller would, e.g. the login row reads
        // loginSta and must give 1.
        QCOMPARE(r.read(outcome.reply()), QString::fromUtf8(r.expected));

        const auto log = m_env->emulator().requestLog();
        // Exactly one request reached the emulator: no retry and no second hop.
        QCOMPARE(log.size(), 1);
        const EmulatorServer::Request& request = log.first();
        const QString path = basePath() + QLatin1String(r.path);
        QCOMPARE(request.method, QString::fromLatin1(r.verb));
        // The parameters arrived inside the single content envelope rather than as separate pairs.
        QVERIFY(request.enveloped);
        // The service's pairs, in the caller's order, whatever characters the values hold.
        QCOMPARE(request.pairs(), r.params.pairs());
        // Every GET path ends in ?, and the envelope follows it directly as content=; no & means
        // no second field was added.
        if (request.method == QLatin1String("GET")) {
            QVERIFY2(request.target.startsWith((path + QStringLiteral("content=")).toUtf8()),
                     request.target.constData());
            QVERIFY(!request.query.contains('&'));
        } else {
            // Requested as written, "?" included, with the form field alone.
            QCOMPARE(request.target, path.toUtf8());
            // Nothing follows the path, so the parameters travel only in the body.
            QVERIFY(request.query.isEmpty());
            QVERIFY(request.body.startsWith("content="));
            // One form field only.
            QVERIFY(!request.body.contains('&'));
        }
    }

    // The envelope depends only on the parameters: two identical calls, for a GET method and a
    // POST method, must give byte-identical targets and bodies, and the non-ASCII password checks
    // how text becomes bytes.
    void sameParametersSameEnvelope()
    {
        const QueryParams params { { "loginMail", "13800000001" }, { "loginPsw", b64("密码Ünï") } };
        for (Method method :
             { &NetWorkManage::CloudLoginByGetHttpWithParams, &NetWorkManage::WebPhoneRegisterByPostHtppWithParams }) {
            // Cleared per method so log[0] and log[1] are the two calls just made.
            m_env->emulator().clearLog();
            send(method, params);
            send(method, params);
            const auto log = m_env->emulator().requestLog();
            QCOMPARE(log.size(), 2);
            QCOMPARE(log[0].target, log[1].target);
            QCOMPARE(log[0].body, log[1].body);
            // The password arrives as the Base64 of its UTF-8 bytes.
            QCOMPARE(log[0].value("loginPsw")->toLatin1(), QString("密码Ünï").toUtf8().toBase64());
        }
    }

    // Each row injects a fault on one path and states which callback the caller sees: an error
    // body or undecodable text on GET goes to failure with no error object, the same text on POST
    // still reaches success, and a 500 or a dropped connection fails with an error on either verb.
    void outcomes_data()
    {
        QTest::addColumn<bool>("post");
        QTest::addColumn<EmulatorServer::Fault>("fault");
        QTest::addColumn<QStringList>("order");
        // -1: the failure carries nothing; 0: a transport error, after whatever status line came.
        QTest::addColumn<int>("httpStatus");
        using F = EmulatorServer::Fault;
        const QStringList failure { "failure" };
        const QStringList success { "success" };
        QTest::newRow("GET, error 1") << false << F { 0, 0, QByteArray(R"({"error":1})"), false } << failure << -1;
        QTest::newRow("GET, undecodable")
            << false << F { 0, 0, QByteArray("<html>busy</html>"), false } << failure << -1;
        QTest::newRow("POST, undecodable")
            << true << F { 0, 0, QByteArray("<html>busy</html>"), false } << success << -1;
        QTest::newRow("GET, HTTP 500") << false << F { 0, 500, QByteArray("{}"), false } << failure << 500;
        QTest::newRow("POST, HTTP 500") << true << F { 0, 500, QByteArray("{}"), false } << failure << 500;
        QTest::newRow("GET, dropped") << false << F { 0, 0, std::nullopt, true } << failure << 0;
        QTest::newRow("POST, dropped") << true << F { 0, 0, std::nullopt, true } << failure << 0;
    }
    // The path chosen here must match the method sent, so the fault lands on the request actually
    // made: logout for POST, accountInfo for GET.
    void outcomes()
    {
        QFETCH(bool, post);
        QFETCH(EmulatorServer::Fault, fault);
        QFETCH(QStringList, order);
        QFETCH(int, httpStatus);
        const QString path = post ? QStringLiteral("login/logout") : QStringLiteral("login/accountInfo?");
        m_env->emulator().setFault(basePath() + path, fault);
        // The same parameters for both methods; the account name goes into the GET envelope, which
        // the error message must not echo.
        const QueryParams params { { "ownMac", kOwnMac }, { "loginAccount", "13800000001" } };
        const RequestOutcome outcome = send(post ? &NetWorkManage::CloudExitByPostHttpWithParams
                                                 : &NetWorkManage::CloudAccountInfoByGetHttpWithParams,
                                            params);
        QCOMPARE(outcome.order, order);
        // Undecodable POST answer: success is still called, with an undefined reply.
        if (order == QStringList { "success" }) {
            // Nothing came: the caller's record reading finds no record, as for any reply without its wrapper.
            QVERIFY(outcome.reply().isUndefined());
            QVERIFY(!RouterReply::record<ExitModel>(outcome.reply()));
        } else if (httpStatus < 0) {
            // Failure came without an error object.
            QVERIFY(!outcome.error());
        } else {
            QVERIFY(outcome.error());
            // A dropped connection has status 0, so only rows with a real status compare it.
            if (httpStatus > 0)
                QCOMPARE(outcome.error()->httpStatus, httpStatus);
            QVERIFY(outcome.error()->code != 0);
            // The query carries the envelope of the account name; the text never shows it.
            QVERIFY2(!outcome.error()->message.contains(QLatin1String("content=")),
                     qPrintable(outcome.error()->message));
        }
    }

    // Sends every row under log capture and checks that secrets show only as ******, never as
    // sent, decoded or encoded.
    void logHoldsNoPasswordOrCode()
    {
        // Every secret value as sent, and the password inside each Base64 value.
        QStringList secrets;
        for (const CloudRow& r : rows()) {
            for (const auto& [key, value] : r.params.pairs()) {
                if (!HttpTool::isSecretKey(key) || value.isEmpty())
                    continue;
                secrets << value;
                // Code values are plain digits, not Base64, so only the password keys get a
                // decoded form added.
                if (!key.contains(QLatin1String("Code")))
                    secrets << QString::fromUtf8(QByteArray::fromBase64(value.toLatin1()));
            }
        }
        // Guards the collection itself: if isSecretKey stopped flagging newPsw or activeCode,
        // secrets would lack these values and the checks below would pass on nothing.
        QVERIFY(secrets.contains("new-secret-1") && secrets.contains("004711") && secrets.contains("665544"));

        // Captures log output while it lives, so every send must happen inside its scope.
        const LogCapture capture;
        for (const CloudRow& r : rows())
            QCOMPARE(send(r.method, r.params).order, QStringList { "success" });
        const QString log = LogCapture::text();
        QVERIFY2(log.contains("Key: loginPsw for value: ******"), qPrintable(log));
        QVERIFY(log.contains("Key: verificationCode for value: ******"));
        QVERIFY(log.contains("Key: activeCode for value: ******"));
        // Each secret is checked raw and in encodeValue's form, since a logged query could hold
        // either.
        for (const QString& secret : std::as_const(secrets))
            QVERIFY2(!log.contains(secret) && !log.contains(HttpTool::encodeValue(secret)), qPrintable(secret));
    }

    // ownMac is the platform's advertising identifier: a UUID string, the same on every read until
    // reset, then a new one that stays.
    void ownMacIsThePlatformsIdentifier()
    {
        const auto sentOwnMac = [this] {
            m_env->emulator().clearLog();
            // As every caller does: read at the request, never kept.
            send(&NetWorkManage::CloudExitByPostHttpWithParams,
                 QueryParams { { "ownMac", AdvertisingId::uuidString() } });
            // value(0) gives an empty request when nothing arrived, and value_or turns a missing
            // ownMac into an empty string, which then fails the UUID check.
            return m_env->emulator().requestLog().value(0).value(QStringLiteral("ownMac")).value_or(QString());
        };
        const QString first = sentOwnMac();
        QVERIFY(!QUuid::fromString(first).isNull());
        // 36 characters is the hyphenated UUID form without braces.
        QCOMPARE(first.size(), 36);
        QCOMPARE(sentOwnMac(), first);

        // After a reset the next value must differ from the first and then stay stable.
        AdvertisingId::resetIdentifier();
        const QString second = sentOwnMac();
        QVERIFY(!QUuid::fromString(second).isNull());
        QVERIFY(second != first);
        QCOMPARE(sentOwnMac(), second);
    }

private:
    // Wraps one call on the shared client: recordRequest hands in the success and failure
    // callbacks and returns the RequestOutcome built from whichever ran.
    RequestOutcome send(Method method, const NetWorkManage::Params& params)
    {
        return recordRequest([&](HttpTool::Success success, HttpTool::Failure failure) {
            (NetWorkManage::sharedClient().*method)(params, std::move(success), std::move(failure));
        });
    }

    // Owned per case: created in init, released in cleanup.
    std::unique_ptr<TestEnvironment> m_env;
};

// No GUI application object; the tests need only the core event loop.
QTEST_GUILESS_MAIN(TestCloudClient)
#include "tst_cloud_client.moc"
