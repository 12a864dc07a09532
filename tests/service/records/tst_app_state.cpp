/*
 * Exercises the app-wide AppState records: a reset leaves the router status empty, the router's
 * first-login mark is kept per router MAC as RouterMac::same compares MACs, and UserModel archives
 * the cloud user. Every test runs between init and cleanup. init builds a fresh TestEnvironment,
 * points SecretStore at its Memory backend and resets AppState; cleanup undoes those steps in
 * reverse. The archive tests read back the JSON text that UserModel::archive stores under
 * "userInfoModel" in Defaults, and the password under UserModel::passwordSecretKey in SecretStore,
 * to see which fields reach the settings file and which reach the secret store.
 */
#include "TestEnvironment.h"
#include "platform/Defaults.h"
#include "platform/SecretStore.h"
#include "service/records/AppState.h"
#include "service/records/RouterMac.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <limits>

// The app-wide records: how they start, and what of the cloud user survives a restart, and where.
class TestAppState : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test, so archived passwords go to the Memory backend rather than the System
    // one, and records left by an earlier test are cleared.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true });
        SecretStore::shared().useBackend(SecretStore::Backend::Memory);
        AppState::reset();
    }
    // Undoes init in reverse order: records are reset, the System backend is restored, and the
    // environment is dropped last.
    void cleanup()
    {
        AppState::reset();
        SecretStore::shared().useBackend(SecretStore::Backend::System);
        m_env.reset();
    }

    void routerStatusStartsEmpty()
    {
        // Two fields are set first, so the checks below show that reset clears them and not merely
        // that a new state starts empty.
        AppState::shared().routerStatus.isRemote = true;
        AppState::shared().routerStatus.routerMac = "C8:3A:35:00:00:01";
        AppState::reset();
        const RouterStatusModel& s = AppState::shared().routerStatus;
        QCOMPARE(s.routerRequsetType, RouterRequestLocal);
        QCOMPARE(s.openProts, 0);
        // The first-login mark is read through isFristLogin and must be false after a reset like
        // every plain flag.
        for (bool flag : { s.isSuportEncrypt, s.isSuportCross, s.isSuportRemoteUpdate, s.isHave5GNetWork,
                           s.isSuportLanIP, s.isSuportChannel, s.isVisitorNetWork, s.isRemote, s.isRouterLogin,
                           s.isFristLogin(), s.isGetLoginInterface, s.isWifiEnvironment, s.isMonetEnvironment })
            QVERIFY(!flag);
        // Each text field is an optional that reset leaves unset, which is not the same as holding
        // an empty string.
        for (const auto& text :
             { s.routerCrossOpen, s.routerCPUInfo, s.routerLinkSSID, s.routerMac, s.routerLastLinkMac, s.routerUserName,
               s.routerPwd, s.routerModel, s.routerHwver, s.routerSwver, s.routerSSID, s.routerLanIP,
               s.routerLinkStauts, s.routerUpTime, s.routerCPULoad, s.routerRAMLoad, s.routerRemoteIp })
            QVERIFY(!text.has_value());
        // These checks fix the enumerators' integer values, so reordering RouterRequestRemote or
        // RouterRequestLocalListed makes this test fail.
        QCOMPARE(int(RouterRequestRemote), 1);
        QCOMPARE(int(RouterRequestLocalListed), 2);
    }

    // Whoever switches the managed router (the home's switcher, the bound-router screen, a loader that
    // reads another MAC, mobile data clearing it), the first-login state of one router never shows for
    // another.
    void theFirstLoginStateBelongsToItsRouter()
    {
        // The two MACs differ only in the last byte, so they name two different routers.
        const QString a = QStringLiteral("C8:3A:35:00:00:0A");
        const QString b = QStringLiteral("C8:3A:35:00:00:0B");
        RouterStatusModel& s = AppState::shared().routerStatus;
        s.routerMac = a;
        // The mark is stored for the current routerMac only; switching to b reads b's own mark,
        // which was never set.
        s.setIsFristLogin(true);
        QVERIFY(s.isFristLogin());
        s.routerMac = b;
        QVERIFY(!s.isFristLogin());
        // Clearing b's mark leaves a's mark in place, and with routerMac unset the mark reads
        // false.
        s.setIsFristLogin(false);
        s.routerMac = a;
        QVERIFY(s.isFristLogin());
        s.routerMac.reset();
        QVERIFY(!s.isFristLogin());

        // The same holds with the roles swapped: clearing a's mark leaves b's set until b's own is
        // cleared.
        s.routerMac = b;
        s.setIsFristLogin(true);
        s.routerMac = a;
        s.setIsFristLogin(false);
        QVERIFY(!s.isFristLogin());
        s.routerMac = b;
        QVERIFY(s.isFristLogin());
        s.setIsFristLogin(false);
        QVERIFY(!s.isFristLogin());

        // A router that told no MAC has a state of its own too.
        s.routerMac.reset();
        // With routerMac unset the plain setter writes the no-MAC state, which stays apart from
        // a's mark.
        s.setIsFristLogin(true);
        QVERIFY(s.isFristLogin());
        s.routerMac = a;
        QVERIFY(!s.isFristLogin());

        s.routerMac = b;
        s.setIsFristLogin(true);
        // A copy of the model still reports b's mark, while AppState::reset drops every mark, so
        // pointing at b again reads false.
        const RouterStatusModel copy = s;
        QVERIFY(copy.isFristLogin());
        AppState::reset();
        QVERIFY(!AppState::shared().routerStatus.isFristLogin());
        AppState::shared().routerStatus.routerMac = b;
        QVERIFY(!AppState::shared().routerStatus.isFristLogin());
    }

    // One router, whatever the case and separators of its MAC; another router, or a text that is no MAC,
    // is another.
    void aMacNamesOneRouterHoweverWritten_data()
    {
        // Each row gives two texts and whether RouterMac::same must treat them as one router.
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("colons, hyphens") << "02:5A:7E:31:C4:10"
                                         << "02-5A-7E-31-C4-10" << true;
        QTest::newRow("no separators") << "02:5A:7E:31:C4:10"
                                       << "025A7E31C410" << true;
        QTest::newRow("lower case") << "02:5A:7E:31:C4:10"
                                    << "02:5a:7e:31:c4:10" << true;
        QTest::newRow("another router") << "02:5A:7E:31:C4:10"
                                        << "02:5A:7E:31:C4:11" << false;
        // Eleven digits are not a full MAC, so the two spellings are compared as plain text and
        // differ; thirteen digits fail the same way.
        QTest::newRow("one digit short") << "02:5A:7E:31:C4:1"
                                         << "025A7E31C41" << false;
        QTest::newRow("thirteen digits") << "025A7E31C4101"
                                         << "025A7E31C410" << false;
        // Text that is no MAC matches only when written identically, so a case difference makes it
        // another router.
        QTest::newRow("no MAC, as written") << "router"
                                            << "router" << true;
        QTest::newRow("no MAC, case") << "router"
                                      << "ROUTER" << false;
        QTest::newRow("empty") << ""
                               << "02:5A:7E:31:C4:10" << false;
    }
    void aMacNamesOneRouterHoweverWritten()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        // Checked both ways round and through the optional overload; an unset MAC never matches a
        // set one, and two unset MACs count as one router.
        QCOMPARE(RouterMac::same(a, b), same);
        QCOMPARE(RouterMac::same(b, a), same);
        QCOMPARE(RouterMac::same(std::optional(a), std::optional(b)), same);
        QVERIFY(!RouterMac::same(std::optional(a), std::nullopt));
        QVERIFY(RouterMac::same(std::optional<QString>(), std::optional<QString>()));
    }

    // The first-login mark follows the router, not the text of its MAC, and a restore or a finished wizard
    // clears the mark of its router by MAC while another router, or none, is managed.
    void theFirstLoginMarkIsClearedByItsRoutersMac()
    {
        RouterStatusModel& s = AppState::shared().routerStatus;
        // The mark set under the hyphenated spelling is found again under the lower-case colon
        // spelling.
        s.routerMac = QStringLiteral("02-5A-7E-31-C4-10");
        s.setIsFristLogin(true);
        s.routerMac = QStringLiteral("02:5a:7e:31:c4:10");
        QVERIFY(s.isFristLogin());
        s.routerMac.reset(); // off the router's network
        // The two-argument setter clears the mark of the router it names while routerMac is unset;
        // the one-argument setter would only touch the no-MAC state.
        s.setIsFristLogin(std::optional<QString>("025A7E31C410"), false);
        s.routerMac = QStringLiteral("02:5A:7E:31:C4:10");
        QVERIFY(!s.isFristLogin());
        s.setIsFristLogin(true);
        // Clearing the mark of a router that is not managed leaves the managed router's mark set.
        s.setIsFristLogin(std::optional<QString>("02:00:00:00:00:BB"), false);
        QVERIFY(s.isFristLogin());
    }

    void archiveKeepsSixKeysAndNoPasswordInTheClear()
    {
        UserModel user = signedIn();
        user.archive();

        // archive writes the user as one JSON string in Defaults; the key list must match exactly,
        // so nickname and popup state are left out.
        const QJsonObject archive
            = QJsonDocument::fromJson(Defaults::shared().stringValue("userInfoModel").toUtf8()).object();
        QCOMPARE(archive.keys(),
                 (QStringList { "iphoneMac", "isAutoLogin", "isLogin", "userId", "userName", "userPwd" }));
        // isLogin is stored as a JSON bool, and an unset userId is stored as null rather than left
        // out.
        QVERIFY(archive["isLogin"].isBool());
        QVERIFY(archive["userId"].isNull());
        // synchronize flushes Defaults to its file, so the file's bytes can be searched for the
        // password text.
        Defaults::shared().synchronize();
        QFile file(Defaults::shared().fileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("Cloud-Pass-1"));
        QCOMPARE(SecretStore::shared().read(UserModel::passwordSecretKey()), std::optional<QString>("Cloud-Pass-1"));

        // unarchive takes the password from the secret store; fields outside the six keys come
        // back as their defaults.
        const UserModel back = UserModel::unarchive();
        QCOMPARE(back.userName, user.userName);
        QCOMPARE(back.userPwd, user.userPwd);
        QCOMPARE(back.iphoneMac, user.iphoneMac);
        QVERIFY(back.isLogin && back.isAutoLogin);
        QCOMPARE(back.userId, std::nullopt);
        // Not archived: back to empty and false.
        QCOMPARE(back.userNickName, std::nullopt);
        QVERIFY(!back.isFirstReLoginPopup);
    }

    void logoutArchiveKeepsNameAndPassword()
    {
        // Logging out changes only the two flags, so the archive still gives back the name and
        // password.
        UserModel user = signedIn();
        user.isLogin = false;
        user.isAutoLogin = false;
        user.archive();
        const UserModel back = UserModel::unarchive();
        QVERIFY(!back.isLogin && !back.isAutoLogin);
        QCOMPARE(back.userName, std::optional<QString>("13800000000"));
        QCOMPARE(back.userPwd, std::optional<QString>("Cloud-Pass-1"));
    }

    void withoutKeychainThePasswordIsNotKept()
    {
        // With no keychain, archive must log the warning, since ignoreMessage fails the test
        // otherwise; it keeps the name and auto-login flag and drops the password.
        SecretStore::shared().useBackend(SecretStore::Backend::Unavailable);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no keychain available.*not kept"));
        signedIn().archive();
        const UserModel back = UserModel::unarchive();
        QCOMPARE(back.userName, std::optional<QString>("13800000000"));
        QCOMPARE(back.userPwd, std::nullopt);
        QVERIFY(back.isAutoLogin);
    }

    void unreadableArchiveGivesAFreshUser_data()
    {
        // The rows cover no stored value, text that is not JSON, and JSON that is not an object.
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("missing") << QVariant();
        QTest::newRow("not JSON") << QVariant("garbage{");
        QTest::newRow("not an object") << QVariant("[1,2]");
    }
    void unreadableArchiveGivesAFreshUser()
    {
        QFETCH(QVariant, stored);
        // The missing row stores nothing, so unarchive finds no key at all.
        if (stored.isValid())
            Defaults::shared().setValue("userInfoModel", stored);
        // Every case falls back to a default user: logged out, with no name and no password.
        const UserModel user = UserModel::unarchive();
        QVERIFY(!user.isLogin && !user.isAutoLogin);
        QCOMPARE(user.userName, std::nullopt);
        QCOMPARE(user.userPwd, std::nullopt);
    }

    // A damaged settings file may hold any number as the id: read it clamped, as reply numbers are.
    void storedUserIdOutOfRange_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<std::optional<qint64>>("userId");
        // 1e300 and -1e300 clamp to qint64's max and min, 2^63 is one past max and clamps too,
        // 42.9 truncates to 42, and a JSON string gives no id.
        QTest::newRow("1e300") << "1e300" << std::optional<qint64>(std::numeric_limits<qint64>::max());
        QTest::newRow("-1e300") << "-1e300" << std::optional<qint64>(std::numeric_limits<qint64>::min());
        QTest::newRow("2^63") << "9223372036854775808" << std::optional<qint64>(std::numeric_limits<qint64>::max());
        QTest::newRow("42.9") << "42.9" << std::optional<qint64>(42);
        QTest::newRow("text") << "\"42\"" << std::optional<qint64>();
    }
    void storedUserIdOutOfRange()
    {
        QFETCH(QString, stored);
        QFETCH(std::optional<qint64>, userId);
        // The number is put into an otherwise valid archive, so the other fields must still load
        // around a bad id.
        Defaults::shared().setValue("userInfoModel", R"({"userId":)" + stored + R"(,"userName":"a","isLogin":true})");
        const UserModel user = UserModel::unarchive();
        QCOMPARE(user.userId, userId);
        QCOMPARE(user.userName, std::optional<QString>("a"));
        QVERIFY(user.isLogin);
    }

    void passwordTextInAnArchiveIsIgnored()
    {
        // Whatever an archive carries under "userPwd", only the keychain gives the password.
        Defaults::shared().setValue("userInfoModel", R"({"userName":"a","userPwd":"planted","isLogin":true})");
        QCOMPARE(UserModel::unarchive().userPwd, std::nullopt);
    }

private:
    // A signed-in user with every field set, including the nickname and popup flag that archive
    // does not keep, so tests can tell which fields are dropped.
    static UserModel signedIn()
    {
        UserModel user;
        user.userName = "13800000000";
        user.userPwd = "Cloud-Pass-1";
        user.isLogin = true;
        user.isAutoLogin = true;
        user.iphoneMac = "AC:DE:48:00:11:22";
        user.userNickName = "Ming";
        user.isFirstReLoginPopup = true;
        return user;
    }

    // Created in init and destroyed in cleanup, so each test gets its own environment.
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(TestAppState)
#include "tst_app_state.moc"
