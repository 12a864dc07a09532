/*
 * Exercises SQliteManage, the shared store that keeps router credentials, linked devices and
 * backup archives in three SQLite files, by comparing its answers with what a separate connection
 * reads straight from those files. Each test gets a fresh TestEnvironment in init that cleanup
 * destroys; openAll creates or opens the three databases, and relaunch resets the store and opens
 * them again as a new launch would. Helpers build operation lists for data-driven rows, capture
 * warnings so tests can check what is logged, and take another program's exclusive lock. Further
 * tests cover sealing of passwords and archives with a key held in the keychain, what reads back
 * when the key is lost or a sealed value altered, and refusals before the store opens or for an
 * empty MAC.
 */
#include "TestEnvironment.h"
#include "platform/AppConfig.h"
#include "platform/SecretBox.h"
#include "platform/SecretStore.h"
#include "service/net/ServerDataManager.h"
#include "service/records/router/LoginInfoModel.h"
#include "service/records/router/NetworkTypeInfoModel.h"
#include "service/records/router/WirelessParamModel.h"
#include "service/store/SQliteManage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// Two MACs differing only in the last byte; rows under kOtherMac serve as neighbours that tests
// expect to stay untouched.
const QString kMac = QStringLiteral("C8:3A:35:00:00:01");
const QString kOtherMac = QStringLiteral("C8:3A:35:00:00:02");

// Every message logged while it lives (passed on to the test's own output too).
class LogCapture final
{
public:
    // Clears whatever an earlier capture collected, then installs the handler and keeps the one it
    // replaces.
    LogCapture()
    {
        s_warnings.clear();
        s_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    // Puts back the handler that was active when this capture started.
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    const QStringList& warnings() const { return s_warnings; }

private:
    // Appends every message whose type value is QtWarningMsg or higher, then forwards every
    // message to the previous handler so it still reaches the test output.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type >= QtWarningMsg)
            s_warnings.append(text);
        s_previous(type, context, text);
    }
    // Both are static, so every capture shares the one list and the one saved handler.
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_warnings;
};

// The folder all three database files live in, as the server data manager reports it.
QString dataFolder()
{
    return ServerDataManager::pathForDocuments();
}

QString fileOf(const QString& name)
{
    return QDir(dataFolder()).filePath(name);
}

// A connection of its own to one of the store's files, as another program would read it.
QList<QVariantList> raw(const QString& file, const QString& sql, const QVariantList& values = {})
{
    // Rows are collected outside the inner block, so they survive the connection's removal.
    QList<QVariantList> rows;
    {
        // Reuses the fixed connection name "raw" on every call; the removal at the end lets the
        // next call add it again.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(fileOf(file));
        // Any failure to open or to run aborts the whole run with qFatal, so no test carries on
        // with a broken fixture.
        if (!db.open())
            qFatal("raw: cannot open %s", qPrintable(file));
        QSqlQuery query(db);
        query.prepare(sql);
        // Positional binding: values[i] fills the i-th placeholder in the statement.
        for (qsizetype i = 0; i < values.size(); ++i)
            query.bindValue(int(i), values[i]);
        if (!query.exec())
            qFatal("raw: %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        while (query.next()) {
            QVariantList row;
            for (int c = 0; c < query.record().count(); ++c)
                row.append(query.isNull(c) ? QVariant() : query.value(c));
            rows.append(row);
        }
    }
    // Runs after the block closes, so db and query, which still use the connection, are already
    // destroyed; Qt warns when a connection still in use is removed, and several tests require no
    // warnings.
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return rows;
}

// Another program's write lock on one of the store's files, held while this lives. It does not wait
// for a lock of the store: held is false when the store still holds one.
class WriteLock final
{
public:
    // A busy timeout of 0 makes SQLite fail at once instead of waiting when the store already
    // holds a lock, which is how held can come out false.
    explicit WriteLock(const QString& file)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(fileOf(file));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        // The && skips the statement when the file does not open; BEGIN EXCLUSIVE takes the file's
        // write lock and keeps it until the destructor.
        held = db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    ~WriteLock()
    {
        {
            // Fetches the existing connection without opening it again.
            QSqlDatabase db = QSqlDatabase::database(kName, false);
            // Only a transaction that actually began is rolled back.
            if (held)
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        // As in raw, removal waits until db has gone out of scope.
        QSqlDatabase::removeDatabase(kName);
    }
    // Not copyable: two owners would roll back and remove the one named connection twice.
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    bool held = false;

private:
    // A single fixed connection name, so two locks alive at once would clash; the tests take them
    // one after another.
    static inline const QString kName = QStringLiteral("lock");
};

// Counts every row of the table whatever its MAC; with no result row, value(0).value(0) is invalid
// and toInt gives 0.
int rawCount(const QString& file, const QString& table)
{
    return raw(file, QStringLiteral("SELECT COUNT(*) FROM ") + table).value(0).value(0).toInt();
}

// NULL and "" told apart in failure output.
QString shown(const QVariant& value)
{
    // An invalid QVariant is how raw, and QVariantMap::value for a missing key, report NULL.
    if (!value.isValid())
        return QStringLiteral("NULL");
    // Byte arrays print as hex, so binary archives stay readable and an empty array shows as
    // "bytes:" rather than as NULL.
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("bytes:") + QString::fromLatin1(value.toByteArray().toHex());
    // Text is quoted, so an empty string prints as '' and stays distinct from NULL.
    return QLatin1Char('\'') + value.toString() + QLatin1Char('\'');
}

// Applies shown to each value, so two lists can be compared element by element in readable form.
QStringList shown(const QVariantList& values)
{
    QStringList out;
    for (const QVariant& v : values)
        out.append(shown(v));
    return out;
}

// Every helper goes through this one shared instance; relaunch resets it before opening again.
SQliteManage& store()
{
    return SQliteManage::sharedInstance();
}

// The row, or an empty map (every column then reads as missing) when there is none.
QVariantMap routerRow(const QString& mac)
{
    // value_or turns "no row" into an empty map, whose value() returns an invalid QVariant for
    // every column.
    return store().selectRouterMac(mac).value_or(QVariantMap());
}

QVariantMap backupRow(const QString& mac)
{
    // Same as routerRow, for the backup table.
    return store().selectBackUpDataMac(mac).value_or(QVariantMap());
}

// Creates or opens the three databases; tests call it before using the store, except where they
// check the unopened store.
void openAll()
{
    store().createRouterInfoDB();
    store().createRouterMemberDB();
    store().createRouterBackupDataDB();
}

// Drops the store's state and opens all three files again, so anything read afterwards must come
// from disk.
void relaunch()
{
    SQliteManage::reset();
    openAll();
}

// Reads the sealing key straight from the keychain so a test can put it back later; nullopt when
// none is stored.
std::optional<QString> keychainKey()
{
    return SecretStore::shared().read(QString(SecretBox::keyName));
}

// The same keychain with what it held put back, as after a restart of its daemon.
void restoreKeychain(const std::optional<QString>& key)
{
    // Switching to a new memory backend leaves the keychain empty; the saved key, if there was
    // one, is then written back.
    SecretStore::shared().useBackend(SecretStore::Backend::Memory);
    if (key)
        SecretStore::shared().write(QString(SecretBox::keyName), *key);
}

// One step of a router scenario: Login passes the three optional texts to inserRouterInfoToSqilte,
// Bind passes status to updateRouterBindingStatusToSqilte.
struct RouterOp
{
    enum Kind { Login, Bind } kind;
    std::optional<QString> nickName, name, password;
    QString status;
};
using RouterOps = std::vector<RouterOp>;

RouterOp login(std::optional<QString> nickName, std::optional<QString> name, std::optional<QString> password)
{
    // Fills only what a Login uses; status stays empty.
    return { RouterOp::Login, nickName, name, password, {} };
}

RouterOp bind(const QString& status)
{
    // Fills only the status; the three texts stay nullopt.
    return { RouterOp::Bind, {}, {}, {}, status };
}

// One step of a device scenario: Family sets the mark with a matching archive, Name links a device
// name, which may be absent.
struct DeviceOp
{
    enum Kind { Family, Name } kind;
    bool on = false;
    std::optional<QString> name;
};
using DeviceOps = std::vector<DeviceOp>;

DeviceOp family(bool on)
{
    return { DeviceOp::Family, on, {} };
}

DeviceOp named(std::optional<QString> name)
{
    return { DeviceOp::Name, false, name };
}

// A small JSON archive whose content follows the mark, so a row's model column shows which mark
// was written last.
QByteArray modelArchive(bool on)
{
    return on ? QByteArray("{\"isHomeMember\":true}") : QByteArray("{\"isHomeMember\":false}");
}

// Every byte value, so that nothing on the way treats the archive as text.
QByteArray binaryArchive(char tag)
{
    // The tag byte comes first, so archives for different calls differ, followed by each value 0
    // to 255 once: 257 bytes in all.
    QByteArray bytes(1, tag);
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

// How a stored secret can fail to open at the next launch.
enum class Between { Nothing, FreshKeychain, NoKeychain, KeyEntryNotAKey, PasswordAltered, ArchiveAltered };

} // namespace

// Registered so these types can be used as QFETCH columns.
Q_DECLARE_METATYPE(RouterOps)
Q_DECLARE_METATYPE(DeviceOps)
Q_DECLARE_METATYPE(Between)
Q_DECLARE_METATYPE(std::optional<SecretStore::Backend>)

class TestSQliteManage : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

private slots:
    // Each test starts with a new environment, which cleanup destroys before the next test begins.
    void init() { m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true }); }
    void cleanup() { m_env.reset(); }

    // --- Routers.

    void routerSequences_data()
    {
        // Each row runs ops on kMac after a neighbour row is written under kOtherMac; an empty
        // firstRow means no row for kMac is expected.
        QTest::addColumn<RouterOps>("ops");
        // routerNickName, routerName, routerPassWord, Binding of the first row.
        QTest::addColumn<QVariantList>("firstRow");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("notBound"); // isBindingByRouterMac
        QTest::addColumn<bool>("credentials"); // isExistMacByRouterDB
        QTest::addColumn<bool>("exists"); // isExistByRouterMac

        const QVariant null;
        // With no operation there is no row and all three lookups are false.
        QTest::newRow("nothing stored") << RouterOps {} << QVariantList() << 0 << false << false << false;
        // A status written before any login creates a row holding only the MAC and Binding; "-1"
        // makes isBindingByRouterMac true, while isExistMacByRouterDB stays false without
        // credentials.
        QTest::newRow("-1 before any login")
            << RouterOps { bind("-1") } << QVariantList { null, null, null, "-1" } << 1 << true << false << true;
        // The later login fills name and password into the same row instead of adding one, and its
        // null nickname stays NULL.
        QTest::newRow("-1, then a login: one row, credentials found")
            << RouterOps { bind("-1"), login(std::nullopt, "admin", "pw1") }
            << QVariantList { null, "admin", "pw1", "-1" } << 1 << true << true << true;
        QTest::newRow("login: no mark yet")
            << RouterOps { login("Home", "admin", "pw1") } << QVariantList { "Home", "admin", "pw1", null } << 1
            << false << true << true;
        QTest::newRow("login, then -1") << RouterOps { login("Home", "admin", "pw1"), bind("-1") }
                                        << QVariantList { "Home", "admin", "pw1", "-1" } << 1 << true << true << true;
        // A later status replaces the earlier one; "1" is not "-1", so isBindingByRouterMac is
        // false.
        QTest::newRow("-1, then 1") << RouterOps { bind("-1"), bind("1") } << QVariantList { null, null, null, "1" }
                                    << 1 << false << false << true;
        // A second login replaces name and password in the one row.
        QTest::newRow("two logins") << RouterOps { login("Home", "admin", "pw1"), login("Home", "root", "pw2") }
                                    << QVariantList { "Home", "root", "pw2", null } << 1 << false << true << true;
        QTest::newRow("rename, name and password given")
            << RouterOps { login("Home", "admin", "pw1"), bind("1"), login("Office", "admin", "pw1") }
            << QVariantList { "Office", "admin", "pw1", "1" } << 1 << false << true << true;
        // Absent name and password keep the stored ones, while the nickname is still replaced.
        QTest::newRow("rename, name and password absent: credentials kept")
            << RouterOps { login("Home", "admin", "pw1"), login("Office", std::nullopt, std::nullopt) }
            << QVariantList { "Office", "admin", "pw1", null } << 1 << false << true << true;
        QTest::newRow("nil nickname stays NULL")
            << RouterOps { login(std::nullopt, "admin", "pw1") } << QVariantList { null, "admin", "pw1", null } << 1
            << false << true << true;
        // Empty strings are stored as empty text, not NULL, and still count as credentials.
        QTest::newRow("empty texts stay empty")
            << RouterOps { login("", "", "") } << QVariantList { "", "", "", null } << 1 << false << true << true;
    }

    void routerSequences()
    {
        QFETCH(RouterOps, ops);
        QFETCH(QVariantList, firstRow);
        QFETCH(int, rows);
        QFETCH(bool, notBound);
        QFETCH(bool, credentials);
        QFETCH(bool, exists);

        openAll();
        // The neighbour whose password every case expects to survive unchanged.
        store().inserRouterInfoToSqilte(kOtherMac, "Neighbour", "other", "other-pw");
        for (const RouterOp& op : ops) {
            // Each step must report success before the final state is checked.
            const bool done = op.kind == RouterOp::Login
                ? store().inserRouterInfoToSqilte(kMac, op.nickName, op.name, op.password)
                : store().updateRouterBindingStatusToSqilte(kMac, op.status);
            QVERIFY(done);
        }

        const std::optional<QVariantMap> row = store().selectRouterMac(kMac);
        // A row must exist exactly when the case lists expected columns.
        QCOMPARE(row.has_value(), !firstRow.isEmpty());
        if (row) {
            QCOMPARE(row->value("routerMac"), QVariant(kMac));
            // Compared through shown, so NULL against empty text fails with readable output.
            QCOMPARE(shown(QVariantList { row->value("routerNickName"), row->value("routerName"),
                                          row->value("routerPassWord"), row->value("Binding") }),
                     shown(firstRow));
        }
        // Counted through a separate connection: repeated writes must update the one row, never
        // add rows.
        QCOMPARE(raw("RouterInfo.db", "SELECT COUNT(*) FROM RouterInfo WHERE routerMac = ?", { kMac })[0][0].toInt(),
                 rows);
        // These three lookups answer different questions about the same row: a "-1" mark, stored
        // credentials, any row at all.
        QCOMPARE(store().isBindingByRouterMac(kMac), notBound);
        QCOMPARE(store().isExistMacByRouterDB(kMac), credentials);
        QCOMPARE(store().isExistByRouterMac(kMac), exists);
        QCOMPARE(routerRow(kOtherMac).value("routerPassWord"), QVariant("other-pw"));
    }

    // The admin password changed on the router reaches every row kept for it, whatever spelling of its MAC
    // (the cloud's, the router's own), in one write: when the file refuses one of them, no row changes
    // and the caller hears of it, so the next automatic sign-in never reads the old password under one
    // spelling and the new one under another.
    void accountUpdateIsAllOrNothing_data()
    {
        QTest::addColumn<QString>("refused"); // the spelling whose row the file refuses, or none
        QTest::newRow("every row takes it") << QString();
        QTest::newRow("the first spelling refused") << kMac;
        QTest::newRow("a spelling between refused") << QStringLiteral("c8-3a-35-00-00-01");
        QTest::newRow("the last spelling refused") << QStringLiteral("C83A35000001");
    }
    void accountUpdateIsAllOrNothing()
    {
        QFETCH(QString, refused);
        openAll();
        // Three spellings of kMac: colon-separated, lowercase with dashes, and bare uppercase hex;
        // the update is called with the first only and must reach all three.
        const QStringList spellings { kMac, QStringLiteral("c8-3a-35-00-00-01"), QStringLiteral("C83A35000001") };
        for (const QString& spelling : spellings)
            QVERIFY(store().inserRouterInfoToSqilte(spelling, QStringLiteral("客厅 ") + spelling, "admin", "old-pw"));
        QVERIFY(store().inserRouterInfoToSqilte(kOtherMac, "Neighbour", "other", "other-pw"));
        // A trigger that aborts the UPDATE of one chosen row, with the message "disk full"; an
        // empty refused leaves the file writable.
        if (!refused.isEmpty())
            raw("RouterInfo.db",
                QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON RouterInfo WHEN OLD.routerMac = '%1' "
                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                    .arg(refused));

        LogCapture log;
        // True exactly when no row is refused, since the update must be all or nothing.
        QCOMPARE(store().updateRouterAccountToSqilte(kMac, QStringLiteral("root"), "new-pw"), refused.isEmpty());
        // Warnings may say why the write failed but must contain neither password.
        for (const QString& warning : log.warnings())
            QVERIFY2(!warning.contains("new-pw") && !warning.contains("old-pw"), qPrintable(warning));

        for (const QString& spelling : spellings) {
            const QVariantMap row = routerRow(spelling);
            // With a refusal every row keeps the old name and password, including rows that come
            // before the refused one.
            QCOMPARE(row.value("routerPassWord"), QVariant(refused.isEmpty() ? "new-pw" : "old-pw"));
            QCOMPARE(row.value("routerName"), QVariant(refused.isEmpty() ? "root" : "admin"));
            // Nicknames are never part of the account update.
            QCOMPARE(row.value("routerNickName"), QVariant(QStringLiteral("客厅 ") + spelling));
        }
        QCOMPARE(routerRow(kOtherMac).value("routerPassWord"), QVariant("other-pw"));
        // Three spellings plus the neighbour: the update adds no row.
        QCOMPARE(rawCount("RouterInfo.db", "RouterInfo"), 4);
        // Nothing is left held once this turn's reads have ended: the next write goes.
        if (!refused.isEmpty()) {
            // Ends the current turn of the event loop, after which the store must hold nothing on
            // the file.
            QCoreApplication::processEvents();
            raw("RouterInfo.db", "DROP TRIGGER refuse");
            // With the trigger gone the same update succeeds, and all three spellings read the new
            // password.
            QVERIFY(store().updateRouterAccountToSqilte(kMac, QStringLiteral("root"), "new-pw"));
            for (const QString& spelling : spellings)
                QCOMPARE(routerRow(spelling).value("routerPassWord"), QVariant("new-pw"));
        }
    }

    // Rows an earlier install may have left: several per MAC. The walks stop at the first row that
    // decides; reads take the first row.
    void rowWalks_data()
    {
        // marks are the Binding or family values, one per row, in insertion order; answer is the
        // expected lookup result.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QVariantList>("marks");
        QTest::addColumn<bool>("answer");

        const QVariant null;
        QTest::newRow("binding: no row") << "RouterInfo" << QVariantList {} << false;
        QTest::newRow("binding: NULL") << "RouterInfo" << QVariantList { null } << false;
        QTest::newRow("binding: -1") << "RouterInfo" << QVariantList { "-1" } << true;
        QTest::newRow("binding: 1") << "RouterInfo" << QVariantList { "1" } << false;
        // For Binding, a NULL row decides false and ends the walk, whereas a "1" row decides
        // nothing and the walk goes on, as the "1, -1" case shows.
        QTest::newRow("binding: NULL, -1") << "RouterInfo" << QVariantList { null, "-1" } << false;
        QTest::newRow("binding: 1, -1") << "RouterInfo" << QVariantList { "1", "-1" } << true;
        QTest::newRow("binding: -1, NULL") << "RouterInfo" << QVariantList { "-1", null } << true;
        QTest::newRow("family: no row") << "RouterMember" << QVariantList {} << false;
        QTest::newRow("family: 0") << "RouterMember" << QVariantList { "0" } << false;
        QTest::newRow("family: 1") << "RouterMember" << QVariantList { "1" } << true;
        // Family works the same way: NULL decides false, "0" lets the walk go on to a later "1".
        QTest::newRow("family: NULL, 1") << "RouterMember" << QVariantList { null, "1" } << false;
        QTest::newRow("family: 0, 1") << "RouterMember" << QVariantList { "0", "1" } << true;
        QTest::newRow("family: 1, NULL") << "RouterMember" << QVariantList { "1", null } << true;
    }

    void rowWalks()
    {
        QFETCH(QString, table);
        QFETCH(QVariantList, marks);
        QFETCH(bool, answer);

        openAll();
        const bool routers = table == "RouterInfo";
        // Rows go in through the raw connection, so the store meets several rows under one MAC,
        // each named by its position.
        for (qsizetype i = 0; i < marks.size(); ++i) {
            const QString name = QStringLiteral("row %1").arg(i);
            if (routers)
                raw("RouterInfo.db", "INSERT INTO RouterInfo (routerMac, routerNickName, Binding) VALUES (?, ?, ?)",
                    { kMac, name, marks[i] });
            else
                raw("RouterMember.db", "INSERT INTO RouterMember (mac, deviceRename, family) VALUES (?, ?, ?)",
                    { kMac, name, marks[i] });
        }
        if (routers) {
            QCOMPARE(store().isBindingByRouterMac(kMac), answer);
            // Reads take the first row inserted, "row 0".
            if (!marks.isEmpty())
                QCOMPARE(routerRow(kMac).value("routerNickName"), QVariant("row 0"));
        } else {
            QCOMPARE(store().isFamilyByMemberDB(kMac), answer);
            QCOMPARE(store().devceNameByMemberDB(kMac), marks.isEmpty() ? QString() : QString("row 0"));
        }
    }

    // --- Text that would break a statement it was pasted into.

    void hostileText_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");

        // Values with a quote, a statement terminator, the LIKE wildcards % and _, non-ASCII text,
        // and a 500-character mix of all of these.
        const QStringList values { "'", "'); DROP TABLE RouterInfo;--",  "%",
                                   "_", QString::fromUtf8("我的路由器"), QString::fromUtf8("名'%_").repeated(125) };
        // Each value is tried in each of five fields, 30 rows in all; row names use the first 30
        // characters of the value.
        for (const char* field : { "mac", "nickname", "name", "password", "device name" }) {
            for (const QString& value : values)
                QTest::addRow("%s: %s", field, qPrintable(value.left(30))) << QString(field) << value;
        }
    }

    void hostileText()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);

        openAll();
        // The neighbours whose rows a pasted value would change.
        for (const QString& mac : { kOtherMac, QStringLiteral("A") }) {
            QVERIFY(store().inserRouterInfoToSqilte(mac, "Neighbour", "other", "other-pw"));
            QVERIFY(store().updateRouterBindingStatusToSqilte(mac, "1"));
            QVERIFY(store().insertToSqilteByLinkRouterDevice(mac, "phone"));
            QVERIFY(store().insertToFamilySqilte(mac, true, modelArchive(true)));
            QVERIFY(store().saveRouterBackUpDataDB(mac, "account", "network", "wifi"));
        }

        // Only the field under test takes the value; every other field keeps an ordinary text.
        const auto pick = [&](const char* name, const QString& fallback) { return field == name ? value : fallback; };
        const QString mac = pick("mac", kMac);
        const QString nickName = pick("nickname", "Home");
        const QString name = pick("name", "admin");
        const QString password = pick("password", "pw1");
        const QString deviceName = pick("device name", "laptop");

        // A MAC that a pattern would match finds nothing before it is written.
        QVERIFY(!store().isExistByRouterMac(mac));
        QVERIFY(!store().selectRouterMac(mac));
        QVERIFY(!store().isExistMacByMemberDB(mac));
        QCOMPARE(store().devceNameByMemberDB(mac), QString(""));
        QVERIFY(!store().isExistRouterMacByDataDB(mac));

        // Two rounds, so both the insert path and the update path must treat the value as data.
        for (int round = 0; round < 2; ++round) { // the insert, then the update
            QVERIFY(store().inserRouterInfoToSqilte(mac, nickName, name, password));
            QVERIFY(store().updateRouterBindingStatusToSqilte(mac, "-1"));
            QVERIFY(store().insertToSqilteByLinkRouterDevice(mac, deviceName));
            QVERIFY(store().insertToFamilySqilte(mac, false, modelArchive(false)));
            QVERIFY(store().saveRouterBackUpDataDB(mac, "account", "network", "wifi"));
        }

        // Each stored value comes back exactly as given.
        const QVariantMap row = routerRow(mac);
        QCOMPARE(row.value("routerMac").toString(), mac);
        QCOMPARE(row.value("routerNickName").toString(), nickName);
        QCOMPARE(row.value("routerName").toString(), name);
        QCOMPARE(row.value("routerPassWord").toString(), password);
        QVERIFY(store().isBindingByRouterMac(mac));
        QCOMPARE(store().devceNameByMemberDB(mac), deviceName);
        // The last family call in each round set the mark off.
        QVERIFY(!store().isFamilyByMemberDB(mac));
        QCOMPARE(backupRow(mac).value("RouterMac").toString(), mac);

        // Each neighbour kept its texts, its "1" binding (not "-1"), its device name, its family
        // mark and its backup.
        for (const QString& other : { kOtherMac, QStringLiteral("A") }) {
            const QVariantMap neighbour = routerRow(other);
            QCOMPARE(neighbour.value("routerNickName"), QVariant("Neighbour"));
            QCOMPARE(neighbour.value("routerName"), QVariant("other"));
            QCOMPARE(neighbour.value("routerPassWord"), QVariant("other-pw"));
            QVERIFY(!store().isBindingByRouterMac(other));
            QCOMPARE(store().devceNameByMemberDB(other), QString("phone"));
            QVERIFY(store().isFamilyByMemberDB(other));
            QCOMPARE(backupRow(other).value("Account"), QVariant(QByteArray("account")));
        }
        // Each file holds the two neighbours and the tested MAC: the second round updated, never
        // duplicated.
        QCOMPARE(rawCount("RouterInfo.db", "RouterInfo"), 3);
        QCOMPARE(rawCount("RouterMember.db", "RouterMember"), 3);
        QCOMPARE(rawCount("RouterBackupData.db", "RouterBackupData"), 3);
    }

    // --- Launches.

    void relaunchKeepsRows_data()
    {
        QTest::addColumn<bool>("earlierFiles");
        QTest::addColumn<int>("layout"); // of the earlier files
        // Files are created by openAll itself.
        QTest::newRow("files of this version") << false << 0;
        // Made with the plain table statements, without index or version number.
        QTest::newRow("files of an earlier version") << true << 0;
        // Earlier files that already carry layout number 1.
        QTest::newRow("files of layout 1") << true << 1;
    }

    void relaunchKeepsRows()
    {
        QFETCH(bool, earlierFiles);
        QFETCH(int, layout);

        // Captures from before the earlier files exist, so any warning from opening or upgrading
        // them is caught.
        LogCapture log;
        if (earlierFiles) {
            QDir().mkpath(dataFolder());
            // Tables made with the plain statements, each with one kOtherMac row; the backup table
            // stays empty.
            raw("RouterInfo.db",
                "CREATE TABLE RouterInfo (routerMac text, routerNickName text,routerName "
                "text,routerPassWord text,Binding text)");
            raw("RouterInfo.db", "INSERT INTO RouterInfo (routerMac, Binding) VALUES (?, ?)", { kOtherMac, "1" });
            raw("RouterMember.db", "CREATE TABLE RouterMember (mac text, deviceRename text,family text,model blob)");
            raw("RouterMember.db", "INSERT INTO RouterMember (mac, deviceRename) VALUES (?, ?)",
                { kOtherMac, "old phone" });
            raw("RouterBackupData.db",
                "CREATE TABLE RouterBackupData (RouterMac text, Account blob,NetWork blob,WiFi "
                "blob)");
            // Each file gets the layout number under test; 0 is also SQLite's default for
            // user_version.
            for (const char* file : { "RouterInfo.db", "RouterMember.db", "RouterBackupData.db" })
                raw(file, QStringLiteral("PRAGMA user_version = %1").arg(layout));
        }
        // openAll must open these earlier files in place and keep their rows.
        openAll();
        QVERIFY(store().inserRouterInfoToSqilte(kMac, "Home", "admin", "pw1"));
        QVERIFY(store().updateRouterBindingStatusToSqilte(kMac, "1"));
        QVERIFY(store().insertToFamilySqilte(kMac, true, modelArchive(true)));
        QVERIFY(store().insertToSqilteByLinkRouterDevice(kMac, "laptop"));
        QVERIFY(store().saveRouterBackUpDataDB(kMac, "account", "network", "wifi"));

        // Two relaunches: the second finds files already at the current layout and must keep every
        // row.
        relaunch();
        relaunch();

        const QVariantMap row = routerRow(kMac);
        QCOMPARE(row.value("routerNickName"), QVariant("Home"));
        QCOMPARE(row.value("routerPassWord"), QVariant("pw1"));
        QCOMPARE(row.value("Binding"), QVariant("1"));
        QVERIFY(store().isFamilyByMemberDB(kMac));
        QCOMPARE(store().devceNameByMemberDB(kMac), QString("laptop"));
        QCOMPARE(backupRow(kMac).value("WiFi"), QVariant(QByteArray("wifi")));
        if (earlierFiles) {
            QCOMPARE(routerRow(kOtherMac).value("Binding"), QVariant("1"));
            QCOMPARE(store().devceNameByMemberDB(kOtherMac), QString("old phone"));
        }
        // Earlier files add the kOtherMac row to RouterInfo and RouterMember; their backup table
        // started empty.
        QCOMPARE(rawCount("RouterInfo.db", "RouterInfo"), earlierFiles ? 2 : 1);
        QCOMPARE(rawCount("RouterMember.db", "RouterMember"), earlierFiles ? 2 : 1);
        QCOMPARE(rawCount("RouterBackupData.db", "RouterBackupData"), 1);

        // Peers read these files: the columns stay as they were, and the number marks the layout. The
        // members' file is at layout 2: which router listed each device last sits in a table of its own.
        const QHash<QString, std::pair<QString, QStringList>> columns {
            { "RouterInfo",
              { "RouterInfo", { "routerMac", "routerNickName", "routerName", "routerPassWord", "Binding" } } },
            { "RouterMember", { "RouterMember", { "mac", "deviceRename", "family", "model" } } },
            { "RouterMemberSeen", { "RouterMember", { "mac", "routerMac", "seen" } } },
            { "RouterBackupData", { "RouterBackupData", { "RouterMac", "Account", "NetWork", "WiFi" } } },
        };
        // Each entry names a table and, in the pair, the file that holds it and its expected
        // columns.
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            const QString file = it.value().first + ".db";
            QStringList names;
            // The second field of each table_info row is the column name; names must match in
            // order.
            for (const QVariantList& info : raw(file, "PRAGMA table_info(" + it.key() + ")"))
                names.append(info[1].toString());
            QCOMPARE(names, it.value().second);
            // RouterMember.db is at user_version 2, the two other files at 1.
            QCOMPARE(raw(file, "PRAGMA user_version")[0][0].toInt(), file == "RouterMember.db" ? 2 : 1);
        }
        // Neither opening, upgrading nor writing may log a warning.
        QCOMPARE(log.warnings(), QStringList());
    }

    void fileThatDoesNotOpen()
    {
        LogCapture log;
        // A folder where the file should be.
        QVERIFY(QDir().mkpath(fileOf("RouterInfo.db")));
        openAll();
        // Exactly one warning, naming the file that failed.
        QCOMPARE(log.warnings(), QStringList { "Could not open routerInfoDB." });

        // Every call on the unopened file fails or answers as for a missing row, and logs nothing
        // more.
        QVERIFY(!store().inserRouterInfoToSqilte(kMac, "Home", "admin", "pw1"));
        QVERIFY(!store().updateRouterBindingStatusToSqilte(kMac, "1"));
        QVERIFY(!store().selectRouterMac(kMac));
        QVERIFY(!store().isExistByRouterMac(kMac));
        QCOMPARE(log.warnings().size(), 1);
        // The other files work.
        QVERIFY(store().insertToSqilteByLinkRouterDevice(kMac, "laptop"));
        // The failure of one file leaves the other two usable.
        QVERIFY(store().saveRouterBackUpDataDB(kMac, "account", "network", "wifi"));
    }

    // A statement the database refuses answers NO and logs why, never what was written.
    void failedStatementLogsNoValue()
    {
        openAll();
        QVERIFY(store().inserRouterInfoToSqilte(kMac, "Home", "admin", "pw1"));
        QVERIFY(store().insertToSqilteByLinkRouterDevice(kMac, "laptop"));
        // Dropping the tables through another connection makes every later statement on them fail
        // with "no such table".
        raw("RouterInfo.db", "DROP TABLE RouterInfo");
        raw("RouterMember.db", "DROP TABLE RouterMember");

        LogCapture log;
        QVERIFY(!store().inserRouterInfoToSqilte(kMac, "Nick-1", "Name-1", "Password-1"));
        QVERIFY(!store().updateRouterBindingStatusToSqilte(kMac, "1"));
        QVERIFY(!store().insertToSqilteByLinkRouterDevice(kOtherMac, "Device-1"));
        QVERIFY(!store().insertToFamilySqilte(kOtherMac, true, "Model-1"));
        QVERIFY(!store().selectRouterMac(kMac));
        // The device name of a failed read is empty.
        QCOMPARE(store().devceNameByMemberDB(kMac), QString(""));

        QVERIFY(!log.warnings().isEmpty());
        for (const QString& line : log.warnings()) {
            QVERIFY2(line.contains("no such table"), qPrintable(line));
            // No warning may contain a MAC, name, password or archive that a failed call was
            // given.
            for (const QString& value : { kMac, kOtherMac, QString("Nick-1"), QString("Name-1"), QString("Password-1"),
                                          QString("Device-1"), QString("Model-1") })
                QVERIFY2(!line.contains(value), qPrintable(line));
        }
    }

    // A read that fails part-way (another program holds the file's write lock) answers as for a missing
    // row and leaves nothing held: the other program can write at once, the next call reads the row and
    // a write after it is committed before it returns.
    void failedReadLeavesNothingHeld_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("missing"); // the answer for a missing row

        // Each read with the file it touches and the answer it gives for a missing row.
        const QString info = "RouterInfo.db", member = "RouterMember.db", backup = "RouterBackupData.db";
        QTest::newRow("selectRouterMac") << "selectRouterMac" << info << "none";
        QTest::newRow("isBindingByRouterMac") << "isBindingByRouterMac" << info << "no";
        QTest::newRow("isExistMacByRouterDB") << "isExistMacByRouterDB" << info << "no";
        QTest::newRow("isExistByRouterMac") << "isExistByRouterMac" << info << "no";
        QTest::newRow("isExistMacByMemberDB") << "isExistMacByMemberDB" << member << "no";
        QTest::newRow("isFamilyByMemberDB") << "isFamilyByMemberDB" << member << "no";
        QTest::newRow("devceNameByMemberDB") << "devceNameByMemberDB" << member << "";
        QTest::newRow("isExistRouterMacByDataDB") << "isExistRouterMacByDataDB" << backup << "no";
        QTest::newRow("selectBackUpDataMac") << "selectBackUpDataMac" << backup << "none";
    }

    void failedReadLeavesNothingHeld()
    {
        QFETCH(QString, read);
        QFETCH(QString, file);
        QFETCH(QString, missing);

        const auto yesNo = [](bool answer) { return QString(answer ? "yes" : "no"); };
        // Each read returns a string, so one comparison covers rows, flags and names; a found row
        // yields its routerName or its Account bytes.
        const QHash<QString, std::function<QString()>> reads {
            { "selectRouterMac",
              [] {
                  const auto row = store().selectRouterMac(kMac);
                  return row ? row->value("routerName").toString() : QString("none");
              } },
            { "isBindingByRouterMac", [&] { return yesNo(store().isBindingByRouterMac(kMac)); } },
            { "isExistMacByRouterDB", [&] { return yesNo(store().isExistMacByRouterDB(kMac)); } },
            { "isExistByRouterMac", [&] { return yesNo(store().isExistByRouterMac(kMac)); } },
            { "isExistMacByMemberDB", [&] { return yesNo(store().isExistMacByMemberDB(kMac)); } },
            { "isFamilyByMemberDB", [&] { return yesNo(store().isFamilyByMemberDB(kMac)); } },
            { "devceNameByMemberDB", [] { return store().devceNameByMemberDB(kMac); } },
            { "isExistRouterMacByDataDB", [&] { return yesNo(store().isExistRouterMacByDataDB(kMac)); } },
            { "selectBackUpDataMac",
              [] {
                  const auto row = store().selectBackUpDataMac(kMac);
                  return row ? QString::fromLatin1(row->value("Account").toByteArray()) : QString("none");
              } },
        };
        // A write of kOtherMac to the same file, and the query that counts its rows there.
        const QHash<QString, std::pair<std::function<bool()>, QString>> writes {
            { "RouterInfo.db",
              { [] { return store().updateRouterBindingStatusToSqilte(kOtherMac, "1"); },
                "SELECT COUNT(*) FROM RouterInfo WHERE routerMac = ?" } },
            { "RouterMember.db",
              { [] { return store().insertToSqilteByLinkRouterDevice(kOtherMac, "phone"); },
                "SELECT COUNT(*) FROM RouterMember WHERE mac = ?" } },
            { "RouterBackupData.db",
              { [] { return store().saveRouterBackUpDataDB(kOtherMac, "a", "n", "w"); },
                "SELECT COUNT(*) FROM RouterBackupData WHERE RouterMac = ?" } },
        };

        // A zero busy wait makes the store's statements fail at once on a locked file instead of
        // waiting.
        SQliteManage::setBusyWaitMs(0);
        openAll();
        // Writes kMac into every file with Binding "-1" and the family mark on, so every read's
        // answer differs from its missing answer.
        QVERIFY(store().inserRouterInfoToSqilte(kMac, "Home", "admin", "pw1"));
        QVERIFY(store().updateRouterBindingStatusToSqilte(kMac, "-1"));
        QVERIFY(store().insertToSqilteByLinkRouterDevice(kMac, "laptop"));
        QVERIFY(store().insertToFamilySqilte(kMac, true, modelArchive(true)));
        QVERIFY(store().saveRouterBackUpDataDB(kMac, "account", "network", "wifi"));
        const QString answer = reads[read]();
        // Proves the read finds the row before any lock is taken.
        QVERIFY(answer != missing);

        // The turn that made the read is over: the store holds no lock on the file.
        QCoreApplication::processEvents();
        {
            // Taking the exclusive lock must succeed, showing the store kept nothing held after
            // the turn.
            WriteLock other(file);
            QVERIFY(other.held);
            LogCapture log;
            // While the other connection holds the lock, the read answers as for a missing row and
            // logs one warning that mentions the lock.
            QCOMPARE(reads[read](), missing);
            QCOMPARE(log.warnings().size(), 1);
            QVERIFY2(log.warnings()[0].contains("locked"), qPrintable(log.warnings()[0]));
        }
        // Still in the same turn.
        {
            // The failed read must not leave a lock behind either, even before the event loop runs
            // again.
            WriteLock other(file);
            QVERIFY(other.held);
        }
        // Once the other lock is released the same read finds the row again.
        QCOMPARE(reads[read](), answer);
        const auto& [write, count] = writes[file];
        // A write for kOtherMac succeeds and a separate connection sees it at once, so it was
        // committed before the call returned.
        QVERIFY(write());
        QCOMPARE(raw(file, count, { kOtherMac }).value(0).value(0).toInt(), 1);
    }

    // --- Device marks.

    void deviceMarks_data()
    {
        QTest::addColumn<DeviceOps>("ops");
        QTest::addColumn<bool>("isFamily");
        QTest::addColumn<QString>("name");
        // The expected row holds deviceRename, family and model.
        QTest::addColumn<QVariantList>("row"); // deviceRename, family, model; empty: no row

        const QVariant null;
        const QVariant onModel(modelArchive(true));
        const QVariant offModel(modelArchive(false));
        // No operation: no row, not family, empty name.
        QTest::newRow("no row") << DeviceOps {} << false << "" << QVariantList {};
        QTest::newRow("family") << DeviceOps { family(true) } << true << "" << QVariantList { null, "1", onModel };
        QTest::newRow("not family") << DeviceOps { family(false) } << false << ""
                                    << QVariantList { null, "0", offModel };
        // The later family call replaces both the mark and the model.
        QTest::newRow("family, then not")
            << DeviceOps { family(true), family(false) } << false << "" << QVariantList { null, "0", offModel };
        // Name and mark share one row whichever is written first.
        QTest::newRow("name, then family") << DeviceOps { named("laptop"), family(true) } << true << "laptop"
                                           << QVariantList { "laptop", "1", onModel };
        QTest::newRow("family, then name") << DeviceOps { family(true), named("laptop") } << true << "laptop"
                                           << QVariantList { "laptop", "1", onModel };
        // A rename replaces the name and leaves family and model NULL.
        QTest::newRow("renamed") << DeviceOps { named("laptop"), named("tablet") } << false << "tablet"
                                 << QVariantList { "tablet", null, null };
        // The text "(null)" is stored as given but read back as an empty name.
        QTest::newRow("name stored as (null)")
            << DeviceOps { named("(null)") } << false << "" << QVariantList { "(null)", null, null };
        // An absent name stores NULL and reads as an empty name.
        QTest::newRow("absent name is NULL")
            << DeviceOps { named(std::nullopt) } << false << "" << QVariantList { null, null, null };
    }

    void deviceMarks()
    {
        QFETCH(DeviceOps, ops);
        QFETCH(bool, isFamily);
        QFETCH(QString, name);
        QFETCH(QVariantList, row);

        openAll();
        for (const DeviceOp& op : ops) {
            const bool done = op.kind == DeviceOp::Family
                ? store().insertToFamilySqilte(kMac, op.on, modelArchive(op.on))
                : store().insertToSqilteByLinkRouterDevice(kMac, op.name);
            QVERIFY(done);
        }
        QCOMPARE(store().isFamilyByMemberDB(kMac), isFamily);
        QCOMPARE(store().devceNameByMemberDB(kMac), name);
        // isExistMacByMemberDB is true exactly when a row is expected.
        QCOMPARE(store().isExistMacByMemberDB(kMac), !row.isEmpty());
        const QList<QVariantList> rows
            = raw("RouterMember.db", "SELECT deviceRename, family, model FROM RouterMember WHERE mac = ?", { kMac });
        // A MAC never has more than one member row.
        QCOMPARE(rows.size(), row.isEmpty() ? 0 : 1);
        if (!rows.isEmpty())
            QCOMPARE(shown(rows[0]), shown(row));
    }

    // A device list writes its names in one commit: nothing reaches the file before the outer batch ends.
    void batchCommitsOnce()
    {
        openAll();
        {
            // Writes made while the outer batch lives stay on the store's connection, uncommitted.
            SQliteManage::Batch outer;
            for (int i = 0; i < 3; ++i)
                QVERIFY(store().insertToSqilteByLinkRouterDevice(QStringLiteral("mac-%1").arg(i), "device"));
            {
                // A nested batch ends without committing; its write waits for the outer batch like
                // the others.
                SQliteManage::Batch inner;
                QVERIFY(store().insertToFamilySqilte("mac-0", true, modelArchive(true)));
            }
            // The separate connection sees nothing yet.
            QCOMPARE(rawCount("RouterMember.db", "RouterMember"), 0);
            // The store reads its own writes.
            QVERIFY(store().isFamilyByMemberDB("mac-0"));
            QCOMPARE(store().devceNameByMemberDB("mac-2"), QString("device"));
        }
        // The outer batch's end commits all three rows at once.
        QCOMPARE(rawCount("RouterMember.db", "RouterMember"), 3);

        // A batch that outlives the store's connection ends without touching it.
        LogCapture log;
        {
            SQliteManage::Batch orphan;
            QVERIFY(store().insertToSqilteByLinkRouterDevice("mac-3", "device"));
            // relaunch inside the batch replaces the store's connection; the batch's end must
            // neither warn nor touch the new one.
            relaunch();
            QVERIFY(store().insertToSqilteByLinkRouterDevice("mac-4", "device"));
        }
        QCOMPARE(log.warnings(), QStringList());
        QVERIFY(store().isExistMacByMemberDB("mac-4"));
        // Four rows: mac-0 to mac-2 and mac-4; mac-3, written inside the batch on the connection
        // that relaunch replaced, never reached the file.
        QCOMPARE(rawCount("RouterMember.db", "RouterMember"), 4);
    }

    // A router's device lists leave at most MaxDevicesPerRouter rows of its devices: the least recently
    // listed go first. Devices the user saved stay, neither counted nor removed; another router's
    // devices and rows of files before layout 2 are not this router's.
    void deviceListsKeepEachRouterBounded()
    {
        openAll();
        const int bound = SQliteManage::MaxDevicesPerRouter;
        // Builds count devices named prefix-i with names "device i", starting at i = from.
        const auto list = [](const QString& prefix, int from, int count) {
            QList<SQliteManage::LinkedDevice> devices;
            for (int i = from; i < from + count; ++i)
                devices.append({ QStringLiteral("%1-%2").arg(prefix).arg(i), QStringLiteral("device %1").arg(i) });
            return devices;
        };
        // A device linked with no router, which no router's count includes.
        QVERIFY(store().insertToSqilteByLinkRouterDevice("unlisted", "kept as it was"));
        // router-B lists 10 devices, router-A exactly the bound.
        QVERIFY(store().insertLinkedDevicesOfRouter("router-B", list("b", 0, 10)));
        QVERIFY(store().insertLinkedDevicesOfRouter("router-A", list("a", 0, bound)));
        // The user names one device and marks another, then takes the mark off again.
        QVERIFY(store().insertToFamilySqilte("a-0", true, modelArchive(true)));
        // a-0 is marked and a-1 marked false; either way they count as saved, since the counting
        // query below takes only rows whose family IS NULL.
        QVERIFY(store().insertToFamilySqilte("a-1", false, modelArchive(false)));
        // Total: the unlisted device, 10 of router-B and the bound of router-A.
        QCOMPARE(rawCount("RouterMember.db", "RouterMember"), 1 + 10 + bound);

        // Two later lists of new devices, the first with one of the oldest listed again: together
        // exactly the bound.
        QList<SQliteManage::LinkedDevice> later = list("a", bound, bound / 2 - 1);
        later.append(SQliteManage::LinkedDevice { "a-2", "listed again" });
        QVERIFY(store().insertLinkedDevicesOfRouter("router-A", later));
        // bound/2 more new devices: with the list before, bound - 1 new devices plus a-2, exactly
        // the bound.
        QVERIFY(store().insertLinkedDevicesOfRouter("router-A", list("a", bound + bound / 2 - 1, bound / 2)));

        // Per router: at most the bound of rows nobody saved, the newest lists whole.
        const auto routerRows = [](const QString& router) {
            // Counts router-A's or router-B's unsaved rows through the table that records which
            // router listed each device.
            return raw("RouterMember.db",
                       "SELECT COUNT(*) FROM RouterMember m JOIN RouterMemberSeen s ON s.mac = m.mac WHERE "
                       "s.routerMac = ? AND m.family IS NULL",
                       { router })
                .value(0)
                .value(0)
                .toInt();
        };
        // router-A keeps exactly the bound of unsaved rows, the two newest lists whole.
        QCOMPARE(routerRows("router-A"), bound);
        QCOMPARE(routerRows("router-B"), 10);
        // Rows: the unlisted device, 10 of B, the saved a-0 and a-1, and the bound of A.
        QCOMPARE(rawCount("RouterMember.db", "RouterMember"), 1 + 10 + 2 + bound);
        // Seen rows: 10 for B, 2 for a-0 and a-1, the bound for A's kept devices; the unlisted
        // device has none.
        QCOMPARE(rawCount("RouterMember.db", "RouterMemberSeen"), 10 + 2 + bound);
        for (int i = bound; i < 2 * bound - 1; ++i)
            QVERIFY(store().isExistMacByMemberDB(QStringLiteral("a-%1").arg(i)));
        // Listing a device again takes the newer name.
        QCOMPARE(store().devceNameByMemberDB("a-2"), QString("listed again"));
        // Older unsaved devices of router-A are removed.
        for (const char* gone : { "a-3", "a-500", "a-1023" })
            QVERIFY2(!store().isExistMacByMemberDB(gone), gone);
        // Saved devices keep their mark and the name from the first list.
        QVERIFY(store().isFamilyByMemberDB("a-0"));
        QCOMPARE(store().devceNameByMemberDB("a-0"), QString("device 0"));
        QCOMPARE(store().devceNameByMemberDB("a-1"), QString("device 1"));
        QCOMPARE(store().devceNameByMemberDB("unlisted"), QString("kept as it was"));
        // router-B's devices are untouched by router-A's trimming.
        QCOMPARE(store().devceNameByMemberDB("b-9"), QString("device 9"));
    }

    // --- Backups.

    void backupReplacesOnlyItsRouter()
    {
        openAll();
        // Three distinct binary archives, 257 bytes each.
        const QByteArray a1 = binaryArchive('1'), b = binaryArchive('b'), a2 = binaryArchive('2');
        QVERIFY(store().saveRouterBackUpDataDB(kMac, a1, a1, a1));
        // kOtherMac stores an empty archive and a null one, which must stay distinct.
        QVERIFY(store().saveRouterBackUpDataDB(kOtherMac, b, QByteArray(""), QByteArray()));
        // A second save for kMac replaces its row.
        QVERIFY(store().saveRouterBackUpDataDB(kMac, a2, a2 + "n", a2 + "w"));

        // Ordered by rowid, kMac's row comes after the neighbour's, so its earlier row was not
        // updated in place.
        QCOMPARE(raw("RouterBackupData.db", "SELECT RouterMac FROM RouterBackupData ORDER BY rowid"),
                 (QList<QVariantList> { { kOtherMac }, { kMac } }));
        const QVariantMap mine = backupRow(kMac);
        QCOMPARE(mine.value("RouterMac"), QVariant(kMac));
        QCOMPARE(mine.value("Account"), QVariant(a2));
        QCOMPARE(mine.value("NetWork"), QVariant(a2 + "n"));
        QCOMPARE(mine.value("WiFi"), QVariant(a2 + "w"));
        const QVariantMap other = backupRow(kOtherMac);
        QCOMPARE(other.value("Account"), QVariant(b));
        // Empty bytes stay empty and NULL stays NULL.
        QCOMPARE(shown(other.value("NetWork")), shown(QVariant(QByteArray(""))));
        QCOMPARE(shown(other.value("WiFi")), shown(QVariant()));
        QVERIFY(store().isExistRouterMacByDataDB(kOtherMac));
        // A MAC with no backup gives no row.
        QVERIFY(!store().selectBackUpDataMac("C8:3A:35:00:00:03"));
    }

    void failedBackupKeepsTheEarlierOne_data()
    {
        QTest::addColumn<bool>("noKeychain");
        QTest::newRow("no keychain at launch") << true;
        QTest::newRow("insert refused") << false;
    }

    void failedBackupKeepsTheEarlierOne()
    {
        QFETCH(bool, noKeychain);

        openAll();
        const QByteArray earlier = binaryArchive('e');
        QVERIFY(store().saveRouterBackUpDataDB(kMac, earlier, earlier, earlier));
        // Saved before the keychain may be lost, so it can be put back.
        const std::optional<QString> key = keychainKey();
        if (noKeychain) {
            // With the keychain unavailable at launch the save must fail.
            SecretStore::shared().useBackend(SecretStore::Backend::Unavailable);
            relaunch();
        } else {
            // A trigger that refuses every new backup row; the earlier row must still be there
            // afterwards.
            raw("RouterBackupData.db",
                "CREATE TRIGGER refuse BEFORE INSERT ON RouterBackupData "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }
        LogCapture log;
        QVERIFY(!store().saveRouterBackUpDataDB(kMac, "later", "later", "later"));
        // One warning, which must not contain the archive given.
        QCOMPARE(log.warnings().size(), 1);
        QVERIFY(!log.warnings()[0].contains("later"));

        // The key is put back and the store relaunched so the earlier sealed archive opens for the
        // checks.
        if (noKeychain) {
            restoreKeychain(key);
            relaunch();
        }
        const QVariantMap kept = backupRow(kMac);
        QCOMPARE(kept.value("Account"), QVariant(earlier));
        QCOMPARE(kept.value("WiFi"), QVariant(earlier));
        // Still exactly one backup row.
        QCOMPARE(rawCount("RouterBackupData.db", "RouterBackupData"), 1);
    }

    // --- Secrets at rest.

    void filesHoldNoSecret()
    {
        const QString admin = QStringLiteral("Adm1n-Secret");
        const QString wifi24 = QStringLiteral("WiFi24-Secret");
        const QString wifi5 = QStringLiteral("WiFi5G-Secret");
        const QString pppoe = QStringLiteral("Pppoe-Secret");
        // The router hands out passwords in Base64, so both forms are searched in the files.
        const auto base64 = [](const QString& text) { return QString::fromLatin1(text.toUtf8().toBase64()); };

        // The records as a backup archives them: the router hands out Base64 passwords.
        const LoginInfoModel account = LoginInfoModel::fromArchive(
            { { "USERNAME", "admin" }, { "PASSWORD", base64(admin) }, { "MAC", kMac }, { "MODEL", "R1" } });
        const NetworkTypeInfoModel network = NetworkTypeInfoModel::fromArchive(
            { { "NetworkType", "PPPOE" }, { "PPPOEUsername", "user" }, { "PPPOEPassword", pppoe } });
        const WirelessParamModel wireless = WirelessParamModel::fromArchive({ { "ssid_24g", "Home" },
                                                                              { "passwordBy24G", base64(wifi24) },
                                                                              { "ssid_5g", "Home-5G" },
                                                                              { "passwordBy5G", base64(wifi5) } });
        // Serialises an archive as JSON bytes, the form saveRouterBackUpDataDB receives here.
        const auto bytes = [](const QJsonObject& archive) { return QJsonDocument(archive).toJson(); };
        // The fixture holds what a backup would hold.
        QVERIFY(bytes(account.toArchive()).contains(base64(admin).toLatin1()));
        // The fixture does hold the secrets, so finding none of them in the files below means
        // something.
        QVERIFY(bytes(network.toArchive()).contains(pppoe.toLatin1()));
        QVERIFY(bytes(wireless.toArchive()).contains(base64(wifi5).toLatin1()));

        openAll();
        QVERIFY(store().inserRouterInfoToSqilte(kMac, "Home", "admin", admin));
        QVERIFY(store().saveRouterBackUpDataDB(kMac, bytes(account.toArchive()), bytes(network.toArchive()),
                                               bytes(wireless.toArchive())));
        // The store still hands back the plain password.
        QCOMPARE(routerRow(kMac).value("routerPassWord"), QVariant(admin));
        QCOMPARE(backupRow(kMac).value("NetWork"), QVariant(bytes(network.toArchive())));
        SQliteManage::reset();

        // Concatenates every file in the data folder, so a secret in any of them, not only the
        // three databases, fails the check.
        QByteArray files;
        for (const QString& name : QDir(dataFolder()).entryList(QDir::Files))
            files += [&] {
                QFile file(fileOf(name));
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            }();
        QVERIFY(files.contains("Home-5G") == false); // the archives themselves are sealed
        // Neither the plain nor the Base64 form of any secret may appear.
        for (const QString& secret : { admin, wifi24, wifi5, pppoe }) {
            QVERIFY2(!files.contains(secret.toUtf8()), qPrintable(secret));
            QVERIFY2(!files.contains(base64(secret).toLatin1()), qPrintable(secret));
        }

        // Every value takes a fresh nonce: the same password sealed twice differs.
        openAll();
        // The sealed text as stored, read through the separate connection.
        const QVariant first = raw("RouterInfo.db", "SELECT routerPassWord FROM RouterInfo")[0][0];
        QVERIFY(store().inserRouterInfoToSqilte(kMac, "Home", "admin", admin));
        const QVariant second = raw("RouterInfo.db", "SELECT routerPassWord FROM RouterInfo")[0][0];
        // Sealed text carries a "v1:" prefix.
        QVERIFY(first.toString().startsWith("v1:"));
        QVERIFY(first != second);
        // Both sealings open to the same password.
        QCOMPARE(routerRow(kMac).value("routerPassWord"), QVariant(admin));
    }

    void sealedValueThatDoesNotOpen_data()
    {
        QTest::addColumn<Between>("between");
        QTest::addColumn<bool>("passwordOpens");
        QTest::addColumn<bool>("archiveOpens");

        QTest::newRow("same keychain") << Between::Nothing << true << true;
        // Replacing or losing the key leaves both values unopenable.
        QTest::newRow("key replaced (fresh keychain)") << Between::FreshKeychain << false << false;
        QTest::newRow("no keychain") << Between::NoKeychain << false << false;
        QTest::newRow("keychain entry not a key") << Between::KeyEntryNotAKey << false << false;
        // Altering one sealed value spoils only that value; the other still opens.
        QTest::newRow("password altered") << Between::PasswordAltered << false << true;
        QTest::newRow("archive altered") << Between::ArchiveAltered << true << false;
    }

    void sealedValueThatDoesNotOpen()
    {
        QFETCH(Between, between);
        QFETCH(bool, passwordOpens);
        QFETCH(bool, archiveOpens);

        openAll();
        QVERIFY(store().inserRouterInfoToSqilte(kMac, "Home", "admin", "pw1"));
        QVERIFY(store().saveRouterBackUpDataDB(kMac, "account", "network", "wifi"));
        // The store is reset before the keychain or the files change, so the next openAll is a new
        // launch.
        SQliteManage::reset();

        switch (between) {
        case Between::Nothing:
            break;
        case Between::FreshKeychain:
            SecretStore::shared().useBackend(SecretStore::Backend::Memory);
            break;
        case Between::NoKeychain:
            SecretStore::shared().useBackend(SecretStore::Backend::Unavailable);
            break;
        case Between::KeyEntryNotAKey:
            // An entry that exists but is not a valid key.
            SecretStore::shared().write(QString(SecretBox::keyName), "not a key");
            break;
        case Between::PasswordAltered: {
            QString sealed = raw("RouterInfo.db", "SELECT routerPassWord FROM RouterInfo")[0][0].toString();
            // Swaps the sixth character from the end between 'A' and 'B', so the text changes
            // whatever it was.
            QChar& digit = sealed[sealed.size() - 6];
            digit = digit == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
            raw("RouterInfo.db", "UPDATE RouterInfo SET routerPassWord = ?", { sealed });
            break;
        }
        case Between::ArchiveAltered: {
            QByteArray sealed = raw("RouterBackupData.db", "SELECT Account FROM RouterBackupData")[0][0].toByteArray();
            // Flips the lowest bit of byte 14 of the sealed archive.
            sealed[14] = char(sealed[14] ^ 0x01);
            raw("RouterBackupData.db", "UPDATE RouterBackupData SET Account = ?", { sealed });
            break;
        }
        }

        LogCapture log;
        openAll();
        const QVariantMap row = routerRow(kMac);
        // The name is stored unsealed and always reads back.
        QCOMPARE(row.value("routerName"), QVariant("admin"));
        // A password that does not open reads as NULL, and the row then no longer counts as having
        // credentials.
        QCOMPARE(shown(row.value("routerPassWord")), passwordOpens ? shown(QVariant("pw1")) : shown(QVariant()));
        QCOMPARE(store().isExistMacByRouterDB(kMac), passwordOpens);
        const QVariantMap backup = backupRow(kMac);
        QCOMPARE(shown(backup.value("Account")),
                 archiveOpens ? shown(QVariant(QByteArray("account"))) : shown(QVariant()));
        // A value that fails to open logs no warning.
        QCOMPARE(log.warnings(), QStringList());
    }

    void noKeychainKeepsTheRowWithoutThePassword()
    {
        SecretStore::shared().useBackend(SecretStore::Backend::Unavailable);
        LogCapture log;
        openAll();
        // The insert still succeeds without the keychain, with one warning that names the keychain
        // but not the password.
        QVERIFY(store().inserRouterInfoToSqilte(kMac, "Home", "admin", "Typed-Password"));
        QCOMPARE(log.warnings().size(), 1);
        QVERIFY2(log.warnings()[0].contains("keychain"), qPrintable(log.warnings()[0]));
        QVERIFY(!log.warnings()[0].contains("Typed-Password"));

        const QVariantMap row = routerRow(kMac);
        QCOMPARE(row.value("routerNickName"), QVariant("Home"));
        QCOMPARE(row.value("routerName"), QVariant("admin"));
        QCOMPARE(shown(row.value("routerPassWord")), shown(QVariant()));
        QVERIFY(!store().isExistMacByRouterDB(kMac));
        // The file holds NULL for the password, never the plain text.
        QCOMPARE(raw("RouterInfo.db", "SELECT routerPassWord FROM RouterInfo"),
                 (QList<QVariantList> { { QVariant() } }));
    }

    // The keychain stops answering, and the password changes meanwhile: the old one must not come back
    // once the keychain is there again.
    void unsealedNewPasswordLeavesNoOldOne()
    {
        openAll();
        QVERIFY(store().inserRouterInfoToSqilte(kMac, "Home", "admin", "Old-Password"));
        const std::optional<QString> key = keychainKey();
        SecretStore::shared().useBackend(SecretStore::Backend::Unavailable);
        relaunch();
        {
            LogCapture log;
            // The result is not checked; only the single warning is.
            store().inserRouterInfoToSqilte(kMac, "Home", "admin", "New-Password");
            QCOMPARE(log.warnings().size(), 1);
        }
        restoreKeychain(key);
        relaunch();

        const QVariantMap row = routerRow(kMac);
        // After the keychain returns the password reads NULL: the new one was never stored, and
        // the old one must not come back.
        QCOMPARE(shown(row.value("routerPassWord")), shown(QVariant()));
        QCOMPARE(row.value("routerName"), QVariant("admin"));
        QVERIFY(!store().isExistMacByRouterDB(kMac));
    }

    void secretStoreSetting_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<std::optional<SecretStore::Backend>>("backend");
        // An unset variable means the system keychain.
        QTest::newRow("not set") << QByteArray() << std::optional(SecretStore::Backend::System);
        QTest::newRow("system") << QByteArray("system") << std::optional(SecretStore::Backend::System);
        QTest::newRow("memory") << QByteArray("memory") << std::optional(SecretStore::Backend::Memory);
        // Unknown values, and known ones spelt with another case, give no backend and a problem
        // naming both the setting and the variable.
        QTest::newRow("disk") << QByteArray("disk") << std::optional<SecretStore::Backend>();
        QTest::newRow("Memory") << QByteArray("Memory") << std::optional<SecretStore::Backend>();
    }

    void secretStoreSetting()
    {
        QFETCH(QByteArray, value);
        QFETCH(std::optional<SecretStore::Backend>, backend);

        m_env->setEnv("VESTARO_SECRET_STORE", value); // put back as it was when the test ends
        // A null value means the variable is unset, so it is removed after setEnv recorded it.
        if (value.isNull())
            qunsetenv("VESTARO_SECRET_STORE");
        QCOMPARE(AppConfig::shared().secretStoreBackend(), backend);
        const std::optional<QString> problem = AppConfig::shared().problem();
        QCOMPARE(problem.has_value(), !backend);
        if (problem) {
            QVERIFY2(problem->contains("secret-store") && problem->contains("VESTARO_SECRET_STORE"),
                     qPrintable(*problem));
        }
    }

    // --- Refused arguments and an unopened store.

    void nothingBeforeCreateNorForAnEmptyMac_data()
    {
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("mac");
        // Calls made before openAll.
        QTest::newRow("before create") << false << kMac;
        // Empty and null MACs are both refused with the store open.
        QTest::newRow("empty MAC") << true << QString("");
        QTest::newRow("nil MAC") << true << QString();
    }

    void nothingBeforeCreateNorForAnEmptyMac()
    {
        QFETCH(bool, opened);
        QFETCH(QString, mac);

        if (opened)
            openAll();
        SQliteManage& s = store();
        QVERIFY(!s.inserRouterInfoToSqilte(mac, "Home", "admin", "pw1"));
        QVERIFY(!s.updateRouterBindingStatusToSqilte(mac, "-1"));
        QVERIFY(!s.insertToFamilySqilte(mac, true, modelArchive(true)));
        QVERIFY(!s.insertToSqilteByLinkRouterDevice(mac, "laptop"));
        QVERIFY(!s.saveRouterBackUpDataDB(mac, "account", "network", "wifi"));
        {
            // A batch changes nothing about the refusal.
            SQliteManage::Batch batch;
            QVERIFY(!s.insertToSqilteByLinkRouterDevice(mac, "laptop"));
        }
        QVERIFY(!s.selectRouterMac(mac));
        QVERIFY(!s.isBindingByRouterMac(mac));
        QVERIFY(!s.isExistMacByRouterDB(mac));
        QVERIFY(!s.isExistByRouterMac(mac));
        QVERIFY(!s.isExistMacByMemberDB(mac));
        QVERIFY(!s.isFamilyByMemberDB(mac));
        QCOMPARE(s.devceNameByMemberDB(mac), QString(""));
        QVERIFY(!s.isExistRouterMacByDataDB(mac));
        QVERIFY(!s.selectBackUpDataMac(mac));

        if (!opened) {
            // Before openAll no call may create a file.
            QCOMPARE(QDir(dataFolder()).entryList(QDir::Files), QStringList());
            QVERIFY(!keychainKey()); // not even the key is made before the store opens
        } else {
            // With the store open, refused calls leave every table empty.
            QCOMPARE(rawCount("RouterInfo.db", "RouterInfo"), 0);
            QCOMPARE(rawCount("RouterMember.db", "RouterMember"), 0);
            QCOMPARE(rawCount("RouterBackupData.db", "RouterBackupData"), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestSQliteManage)
#include "tst_sqlite_manage.moc"
