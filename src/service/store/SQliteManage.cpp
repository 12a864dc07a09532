#include "SQliteManage.h"

#include "service/net/ServerDataManager.h"
#include "service/records/RouterMac.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutexLocker>
#include <QSqlError>

namespace {

// The password column's text: the format tag, then Base64 of the sealed bytes.
const QString kSealedTextTag = QStringLiteral("v1:");

const QString kNull = QStringLiteral("(null)");

// "" that stays text when bound: a null QString would be stored as NULL.
QString nonNull(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

QVariant textOrNull(const std::optional<QString>& text)
{
    return text ? QVariant(nonNull(*text)) : QVariant();
}

void logError(const QSqlError& error)
{
    qWarning("SQliteManage: %s", qPrintable(error.text()));
}

} // namespace

quint64 SQliteManage::s_generation = 0;
int SQliteManage::s_busyWaitMs = SQliteManage::BusyWaitMs;

// One database file and its connection, with the statements prepared on it so far.
struct SQliteManage::Connection
{
    Connection(const QString& name, const QString& fileName, const QStringList& schema,
               const QList<QStringList>& upgrades = {})
        : name(name)
        , fileName(fileName)
        , schema(schema)
        , upgrades(upgrades)
    { }

    QString name; // the connection's name in QSqlDatabase's list
    QString fileName;
    QStringList schema; // run in one transaction at every open
    // upgrades[i] takes a file from layout version i + 1 to i + 2, in the open's transaction.
    QList<QStringList> upgrades;
    QSqlDatabase db;
    // No statement runs inside another's row walk, so a pointer into this stays valid for one run.
    QHash<QString, QSqlQuery> statements;
    bool open = false;
    // A read transaction the store began for the reads of this turn of the event loop.
    bool reading = false;
    // Inside a write's own transaction.
    bool writing = false;

    void close()
    {
        // Every query and handle must go before the connection can be removed; closing ends any
        // transaction still open.
        statements.clear();
        reading = false;
        writing = false;
        const bool had = db.isValid();
        db.close();
        db = QSqlDatabase();
        if (had)
            QSqlDatabase::removeDatabase(name);
        open = false;
    }
};

namespace {

// The store is closed by reset(), which the application object's end runs (a post routine), while Qt
// SQL's list of connections is still there. Whatever is left at exit (a process ended by exit()) is
// left to the system: by then that list may be gone, and closing a connection would touch it.
struct Holder
{
    std::unique_ptr<SQliteManage> store;
    ~Holder() { (void)store.release(); }
};

std::unique_ptr<SQliteManage>& instance()
{
    static Holder holder;
    return holder.store;
}

} // namespace

SQliteManage& SQliteManage::sharedInstance()
{
    auto& store = instance();
    if (!store) {
        static const bool closedAtTheEnd = [] {
            qAddPostRoutine(&SQliteManage::reset);
            return true;
        }();
        Q_UNUSED(closedAtTheEnd);
        store.reset(new SQliteManage);
    }
    return *store;
}

void SQliteManage::reset()
{
    instance().reset();
}

void SQliteManage::setBusyWaitMs(int ms)
{
    s_busyWaitMs = ms < 0 ? BusyWaitMs : ms;
}

SQliteManage::SQliteManage()
    : m_routerInfoDB(new Connection(
        QStringLiteral("routerInfoDB"), QStringLiteral("RouterInfo.db"),
        { QStringLiteral("CREATE TABLE IF NOT EXISTS RouterInfo (routerMac text, routerNickName text,routerName "
                         "text,routerPassWord text,Binding text)"),
          QStringLiteral("CREATE INDEX IF NOT EXISTS RouterInfo_routerMac ON RouterInfo (routerMac)") }))
    , m_routerMemerDB(new Connection(
          QStringLiteral("routerMemerDB"), QStringLiteral("RouterMember.db"),
          { QStringLiteral("CREATE TABLE IF NOT EXISTS RouterMember (mac text, deviceRename text,family text,model "
                           "blob)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS RouterMember_mac ON RouterMember (mac)") },
          { // 2: the router whose device list named each device last, and that list's number among
            // the router's lists; a table of its own, so RouterMember keeps its columns for its readers.
            { QStringLiteral("CREATE TABLE IF NOT EXISTS RouterMemberSeen (mac text, routerMac text, seen integer)"),
              QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS RouterMemberSeen_mac ON RouterMemberSeen (mac)"),
              QStringLiteral("CREATE INDEX IF NOT EXISTS RouterMemberSeen_routerMac_seen ON RouterMemberSeen "
                             "(routerMac, seen)") } }))
    , m_routerBackupData(new Connection(
          QStringLiteral("routerBackupData"), QStringLiteral("RouterBackupData.db"),
          { QStringLiteral("CREATE TABLE IF NOT EXISTS RouterBackupData (RouterMac text, Account blob,NetWork "
                           "blob,WiFi blob)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS RouterBackupData_RouterMac ON RouterBackupData (RouterMac)") }))
{ }

SQliteManage::~SQliteManage()
{
    ++s_generation;
    m_routerInfoDB->close();
    m_routerMemerDB->close();
    m_routerBackupData->close();
}

// --- Opening.

void SQliteManage::createRouterInfoDB()
{
    loadKey();
    create(*m_routerInfoDB);
}

void SQliteManage::createRouterMemberDB()
{
    // A batch open on the old connection ends with it.
    ++s_generation;
    m_batchDepth = 0;
    create(*m_routerMemerDB);
}

void SQliteManage::createRouterBackupDataDB()
{
    loadKey();
    create(*m_routerBackupData);
}

void SQliteManage::loadKey()
{
    if (m_keyLoaded)
        return;
    m_keyLoaded = true;
    QString error;
    m_box = SecretBox::fromKeychain(&error);
    if (!m_box)
        m_keyError = error.isEmpty() ? QStringLiteral("no keychain available") : error;
}

void SQliteManage::create(Connection& connection)
{
    connection.close();
    const QString folder = ServerDataManager::pathForDocuments();
    QDir().mkpath(folder);
    connection.db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection.name);
    connection.db.setDatabaseName(QDir(folder).filePath(connection.fileName));
    connection.db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(s_busyWaitMs));

    bool ready = connection.db.open() && connection.db.transaction();
    if (ready) {
        for (const QString& sql : std::as_const(connection.schema))
            ready = ready && exec(connection, sql, {});
        // Version 1 is the first layout (a new file starts there); upgrades step on from the number
        // they find.
        int version = -1;
        ready = ready && run(connection, QStringLiteral("PRAGMA user_version"), {}, [&](const QSqlQuery& row) {
                    version = row.value(0).toInt();
                    return false;
                });
        const int latest = 1 + int(connection.upgrades.size());
        if (ready && version >= 0 && version < latest) {
            for (int step = qMax(version, 1); ready && step < latest; ++step) {
                for (const QString& sql : std::as_const(connection.upgrades.at(step - 1)))
                    ready = ready && exec(connection, sql, {});
            }
            // PRAGMA takes no bound value; the number is ours.
            ready = ready && exec(connection, QStringLiteral("PRAGMA user_version = %1").arg(latest), {});
        }
        ready = ready && connection.db.commit();
        if (!ready)
            connection.db.rollback();
    }
    if (!ready) {
        qWarning("Could not open routerInfoDB.");
        connection.close();
        return;
    }
    connection.open = true;
}

// --- Statements.

QSqlQuery* SQliteManage::statement(Connection& connection, const QString& sql)
{
    if (auto it = connection.statements.find(sql); it != connection.statements.end())
        return &*it;
    QSqlQuery query(connection.db);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        logError(query.lastError());
        return nullptr;
    }
    return &*connection.statements.insert(sql, std::move(query));
}

bool SQliteManage::run(Connection& connection, const QString& sql, const QVariantList& values,
                       const std::function<bool(const QSqlQuery&)>& onRow)
{
    QSqlQuery* query = statement(connection, sql);
    if (!query)
        return false;
    for (qsizetype i = 0; i < values.size(); ++i)
        query->bindValue(int(i), values[i]);
    bool ok = query->exec();
    if (ok && onRow) {
        while (query->next() && onRow(*query)) { }
        // A step that failed part-way ends the loop like the last row; tell them apart.
        ok = !query->lastError().isValid();
    }
    if (!ok)
        logError(query->lastError());
    // Resets the statement, so that it holds no lock until its next use.
    query->finish();
    return ok;
}

bool SQliteManage::exec(Connection& connection, const QString& sql, const QVariantList& values)
{
    return run(connection, sql, values, {});
}

bool SQliteManage::select(Connection& connection, const QString& sql, const QVariantList& values,
                          const std::function<bool(const QSqlQuery&)>& onRow)
{
    beginRead(connection);
    const bool ok = run(connection, sql, values, onRow);
    // A read that failed may have left the transaction unusable: end it, so that nothing stays held.
    if (!ok && connection.reading) {
        connection.reading = false;
        connection.db.rollback();
    }
    return ok;
}

// Each read on its own, outside a transaction, would take and drop the file's lock and check the
// journal and the file's change counter: several system calls, costing several times the lookup
// itself. So the first read of a turn of the event loop begins a read transaction that the reads
// after it share, and the next turn ends it. Writes and batches end it first, so that they commit at
// once; another program's writer waits at most for the end of the turn.
bool SQliteManage::inTransaction(const Connection& connection) const
{
    return connection.reading || connection.writing || (&connection == m_routerMemerDB.get() && m_batchDepth > 0);
}

void SQliteManage::beginRead(Connection& connection)
{
    // Without an event loop nothing would end it: each read then is its own transaction.
    if (inTransaction(connection) || !QCoreApplication::instance())
        return;
    if (!connection.db.transaction()) {
        logError(connection.db.lastError());
        return;
    }
    connection.reading = true;
    if (m_endReadsPosted)
        return;
    m_endReadsPosted = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            if (const auto& store = instance())
                store->endReads();
        },
        Qt::QueuedConnection);
}

void SQliteManage::endRead(Connection& connection)
{
    if (!connection.reading)
        return;
    connection.reading = false;
    if (!connection.db.commit()) {
        logError(connection.db.lastError());
        connection.db.rollback();
    }
}

void SQliteManage::endReads()
{
    m_endReadsPosted = false;
    endRead(*m_routerInfoDB);
    endRead(*m_routerMemerDB);
    endRead(*m_routerBackupData);
}

bool SQliteManage::write(Connection& connection, const std::function<bool()>& body)
{
    endRead(connection);
    // Inside a batch the batch's commit makes it durable.
    if (inTransaction(connection))
        return body();
    // The upsert's test and its write in one transaction; IMMEDIATE takes the write lock first, so
    // that another program's writer makes this wait instead of failing half-way.
    if (!exec(connection, QStringLiteral("BEGIN IMMEDIATE"), {}))
        return false;
    connection.writing = true;
    bool ok = body();
    connection.writing = false;
    if (ok && !connection.db.commit()) {
        logError(connection.db.lastError());
        ok = false;
    }
    if (!ok)
        connection.db.rollback();
    return ok;
}

bool SQliteManage::hasRow(Connection& connection, const QString& sql, const QString& mac)
{
    bool found = false;
    select(connection, sql, { mac }, [&](const QSqlQuery&) {
        found = true;
        return false;
    });
    return found;
}

bool SQliteManage::insertUnlessKnown(Connection& connection, const QString& sql, const QVariantList& values,
                                     bool* inserted)
{
    QSqlQuery* query = statement(connection, sql);
    if (!query)
        return false;
    for (qsizetype i = 0; i < values.size(); ++i)
        query->bindValue(int(i), values[i]);
    const bool ok = query->exec();
    if (!ok)
        logError(query->lastError());
    *inserted = ok && query->numRowsAffected() > 0;
    query->finish();
    return ok;
}

QVariant SQliteManage::column(const QSqlQuery& row, int index)
{
    return row.isNull(index) ? QVariant() : row.value(index);
}

// --- Sealing.

std::optional<QString> SQliteManage::sealText(const QString& text) const
{
    if (!m_box)
        return std::nullopt;
    const std::optional<QByteArray> sealed = m_box->seal(text.toUtf8());
    if (!sealed)
        return std::nullopt;
    return kSealedTextTag + QString::fromLatin1(sealed->toBase64());
}

QString SQliteManage::whyNotSealed() const
{
    return m_box ? QStringLiteral("sealing failed") : QStringLiteral("no key from the keychain (%1)").arg(m_keyError);
}

QVariant SQliteManage::openText(const QVariant& stored) const
{
    const QString text = stored.toString();
    if (!m_box || stored.isNull() || !text.startsWith(kSealedTextTag))
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(text.mid(kSealedTextTag.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    const std::optional<QByteArray> plain = m_box->open(decoded.decoded);
    return plain ? QVariant(nonNull(QString::fromUtf8(*plain))) : QVariant();
}

QVariant SQliteManage::openBytes(const QVariant& stored) const
{
    if (!m_box || stored.isNull())
        return {};
    const std::optional<QByteArray> plain = m_box->open(stored.toByteArray());
    return plain ? QVariant(*plain) : QVariant();
}

// --- Routers.

bool SQliteManage::inserRouterInfoToSqilte(const QString& mac, const std::optional<QString>& nickName,
                                           const std::optional<QString>& name, const std::optional<QString>& password)
{
    Connection& db = *m_routerInfoDB;
    if (mac.isEmpty() || !db.open)
        return false;
    QVariant sealedPassword; // NULL: none given, or it cannot be kept
    if (password) {
        if (const std::optional<QString> sealed = sealText(*password))
            sealedPassword = *sealed;
        else
            qWarning("SQliteManage: the router's admin password is not kept: %s", qPrintable(whyNotSealed()));
    }
    return write(db, [&] {
        if (isExistByRouterMac(mac)) {
            // A new password that cannot be sealed clears the old one: it is stale from now on.
            return exec(
                db,
                QStringLiteral("UPDATE RouterInfo SET routerNickName = ?, routerName = COALESCE(?, routerName), "
                               "routerPassWord = CASE WHEN ? THEN ? ELSE routerPassWord END WHERE routerMac = ?"),
                { textOrNull(nickName), textOrNull(name), password.has_value(), sealedPassword, mac });
        }
        return exec(db,
                    QStringLiteral("INSERT INTO RouterInfo (routerMac, routerNickName, routerName, routerPassWord) "
                                   "VALUES (?, ?, ?, ?)"),
                    { mac, textOrNull(nickName), textOrNull(name), sealedPassword });
    });
}

bool SQliteManage::updateRouterAccountToSqilte(const QString& mac, const std::optional<QString>& name,
                                               const QString& password)
{
    Connection& db = *m_routerInfoDB;
    if (mac.isEmpty() || !db.open)
        return false;
    // Every spelling's row in one transaction: a file that refuses one write leaves them all as they were,
    // never some with the new password and some with the old.
    return write(db, [&] {
        QStringList spellings { mac };
        const bool listed
            = select(db, QStringLiteral("SELECT DISTINCT routerMac FROM RouterInfo"), {}, [&](const QSqlQuery& row) {
                  const QString spelling = row.value(0).toString();
                  if (spelling != mac && RouterMac::same(spelling, mac))
                      spellings.append(spelling);
                  return true;
              });
        if (!listed)
            return false;
        for (const QString& spelling : std::as_const(spellings)) {
            // An absent nickname stays NULL.
            const std::optional<QVariantMap> row = selectRouterMac(spelling);
            const QVariant nick = row ? row->value(QStringLiteral("routerNickName")) : QVariant();
            const std::optional<QString> nickName = nick.isNull() ? std::nullopt : std::optional(nick.toString());
            if (!inserRouterInfoToSqilte(spelling, nickName, name, password))
                return false;
        }
        return true;
    });
}

bool SQliteManage::updateRouterBindingStatusToSqilte(const QString& mac, const QString& status)
{
    Connection& db = *m_routerInfoDB;
    if (mac.isEmpty() || !db.open)
        return false;
    const QVariant mark = status.isNull() ? QVariant() : QVariant(status);
    return write(db, [&] {
        if (isExistByRouterMac(mac))
            return exec(db, QStringLiteral("UPDATE RouterInfo SET Binding = ? WHERE routerMac = ?"), { mark, mac });
        return exec(db, QStringLiteral("INSERT INTO RouterInfo (routerMac, Binding) VALUES (?, ?)"), { mac, mark });
    });
}

std::optional<QVariantMap> SQliteManage::selectRouterMac(const QString& mac)
{
    Connection& db = *m_routerInfoDB;
    if (mac.isEmpty() || !db.open)
        return std::nullopt;
    std::optional<QVariantMap> first;
    select(db,
           QStringLiteral("SELECT routerMac, routerNickName, routerName, routerPassWord, Binding FROM RouterInfo "
                          "WHERE routerMac = ? ORDER BY rowid LIMIT 1"),
           { mac }, [&](const QSqlQuery& row) {
               first = QVariantMap {
                   { QStringLiteral("routerMac"), column(row, 0) },
                   { QStringLiteral("routerNickName"), column(row, 1) },
                   { QStringLiteral("routerName"), column(row, 2) },
                   { QStringLiteral("routerPassWord"), openText(column(row, 3)) },
                   { QStringLiteral("Binding"), column(row, 4) },
               };
               return false;
           });
    return first;
}

bool SQliteManage::isBindingByRouterMac(const QString& mac)
{
    Connection& db = *m_routerInfoDB;
    if (mac.isEmpty() || !db.open)
        return false;
    bool notBound = false;
    select(db, QStringLiteral("SELECT Binding FROM RouterInfo WHERE routerMac = ? ORDER BY rowid"), { mac },
           [&](const QSqlQuery& row) {
               if (row.isNull(0))
                   return false;
               if (row.value(0).toString().trimmed().toInt() == -1) {
                   notBound = true;
                   return false;
               }
               return true;
           });
    return notBound;
}

bool SQliteManage::isExistMacByRouterDB(const QString& mac)
{
    const std::optional<QVariantMap> row = selectRouterMac(mac);
    return row && !row->value(QStringLiteral("routerName")).isNull()
        && !row->value(QStringLiteral("routerPassWord")).isNull();
}

bool SQliteManage::isExistByRouterMac(const QString& mac)
{
    Connection& db = *m_routerInfoDB;
    if (mac.isEmpty() || !db.open)
        return false;
    return hasRow(db, QStringLiteral("SELECT 1 FROM RouterInfo WHERE routerMac = ? LIMIT 1"), mac);
}

// --- Devices.

bool SQliteManage::insertToFamilySqilte(const QString& mac, bool on, const QByteArray& archive)
{
    Connection& db = *m_routerMemerDB;
    if (mac.isEmpty() || !db.open)
        return false;
    const QString family = on ? QStringLiteral("1") : QStringLiteral("0");
    const QVariant model = archive.isNull() ? QVariant() : QVariant(archive);
    // One statement inserts a device the table does not hold yet; only a known one needs the UPDATE.
    return write(db, [&] {
        bool inserted = false;
        if (!insertUnlessKnown(db,
                               QStringLiteral("INSERT INTO RouterMember (mac, family, model) SELECT ?, ?, ? WHERE NOT "
                                              "EXISTS (SELECT 1 FROM RouterMember WHERE mac = ?)"),
                               { mac, family, model, mac }, &inserted))
            return false;
        return inserted
            || exec(db, QStringLiteral("UPDATE RouterMember SET family = ?, model = ? WHERE mac = ?"),
                    { family, model, mac });
    });
}

bool SQliteManage::insertToSqilteByLinkRouterDevice(const QString& mac, const std::optional<QString>& name)
{
    Connection& db = *m_routerMemerDB;
    if (mac.isEmpty() || !db.open)
        return false;
    return write(db, [&] {
        bool inserted = false;
        if (!insertUnlessKnown(db,
                               QStringLiteral("INSERT INTO RouterMember (mac, deviceRename) SELECT ?, ? WHERE NOT "
                                              "EXISTS (SELECT 1 FROM RouterMember WHERE mac = ?)"),
                               { mac, textOrNull(name), mac }, &inserted))
            return false;
        return inserted
            || exec(db, QStringLiteral("UPDATE RouterMember SET deviceRename = ? WHERE mac = ?"),
                    { textOrNull(name), mac });
    });
}

bool SQliteManage::insertLinkedDevicesOfRouter(const QString& routerMac, const QList<LinkedDevice>& devices)
{
    Connection& db = *m_routerMemerDB;
    if (!db.open)
        return false;
    const QString router = nonNull(routerMac);
    return write(db, [&] {
        // This list's number: one above the router's last.
        qint64 seen = 1;
        if (!run(db, QStringLiteral("SELECT MAX(seen) FROM RouterMemberSeen WHERE routerMac = ?"), { router },
                 [&](const QSqlQuery& row) {
                     if (!row.isNull(0))
                         seen = row.value(0).toLongLong() + 1;
                     return false;
                 }))
            return false;
        for (const LinkedDevice& device : devices) {
            if (device.mac.isEmpty())
                continue;
            bool inserted = false;
            if (!insertUnlessKnown(db,
                                   QStringLiteral("INSERT INTO RouterMember (mac, deviceRename) SELECT ?, ? WHERE NOT "
                                                  "EXISTS (SELECT 1 FROM RouterMember WHERE mac = ?)"),
                                   { device.mac, textOrNull(device.name), device.mac }, &inserted))
                return false;
            if (!inserted
                && !exec(db, QStringLiteral("UPDATE RouterMember SET deviceRename = ? WHERE mac = ?"),
                         { textOrNull(device.name), device.mac }))
                return false;
            if (!exec(db,
                      QStringLiteral("INSERT OR REPLACE INTO RouterMemberSeen (mac, routerMac, seen) VALUES (?, ?, ?)"),
                      { device.mac, router, seen }))
                return false;
        }
        // Past the bound, the router's least recently listed devices go; a device the user saved (a
        // family mark, on or off, stored with its record) is not counted and stays whatever its age.
        return exec(db,
                    QStringLiteral(
                        "DELETE FROM RouterMember WHERE mac IN (SELECT s.mac FROM RouterMemberSeen s WHERE "
                        "s.routerMac = ? AND NOT EXISTS (SELECT 1 FROM RouterMember m WHERE m.mac = s.mac AND "
                        "(m.family IS NOT NULL OR m.model IS NOT NULL)) ORDER BY s.seen DESC, s.rowid DESC LIMIT -1 "
                        "OFFSET ?)"),
                    { router, MaxDevicesPerRouter })
            && exec(db,
                    QStringLiteral("DELETE FROM RouterMemberSeen WHERE routerMac = ? AND NOT EXISTS (SELECT 1 FROM "
                                   "RouterMember m WHERE m.mac = RouterMemberSeen.mac)"),
                    { router });
    });
}

bool SQliteManage::isExistMacByMemberDB(const QString& mac)
{
    Connection& db = *m_routerMemerDB;
    if (mac.isEmpty() || !db.open)
        return false;
    return hasRow(db, QStringLiteral("SELECT 1 FROM RouterMember WHERE mac = ? LIMIT 1"), mac);
}

bool SQliteManage::isFamilyByMemberDB(const QString& mac)
{
    Connection& db = *m_routerMemerDB;
    if (mac.isEmpty() || !db.open)
        return false;
    bool family = false;
    select(db, QStringLiteral("SELECT family FROM RouterMember WHERE mac = ? ORDER BY rowid"), { mac },
           [&](const QSqlQuery& row) {
               if (row.isNull(0))
                   return false;
               if (row.value(0).toString().trimmed().toInt() == 1) {
                   family = true;
                   return false;
               }
               return true;
           });
    return family;
}

QString SQliteManage::devceNameByMemberDB(const QString& mac)
{
    Connection& db = *m_routerMemerDB;
    QString name = QStringLiteral("");
    if (mac.isEmpty() || !db.open)
        return name;
    select(db, QStringLiteral("SELECT deviceRename FROM RouterMember WHERE mac = ? ORDER BY rowid LIMIT 1"), { mac },
           [&](const QSqlQuery& row) {
               if (!row.isNull(0) && row.value(0).toString() != kNull)
                   name = nonNull(row.value(0).toString());
               return false;
           });
    return name;
}

// --- Backups.

bool SQliteManage::isExistRouterMacByDataDB(const QString& mac)
{
    Connection& db = *m_routerBackupData;
    if (mac.isEmpty() || !db.open)
        return false;
    return hasRow(db, QStringLiteral("SELECT 1 FROM RouterBackupData WHERE RouterMac = ? LIMIT 1"), mac);
}

bool SQliteManage::saveRouterBackUpDataDB(const QString& mac, const QByteArray& account, const QByteArray& network,
                                          const QByteArray& wifi)
{
    Connection& db = *m_routerBackupData;
    if (mac.isEmpty() || !db.open)
        return false;
    QVariantList sealed;
    for (const QByteArray* archive : { &account, &network, &wifi }) {
        if (archive->isNull()) {
            sealed.append(QVariant());
            continue;
        }
        const std::optional<QByteArray> bytes = m_box ? m_box->seal(*archive) : std::nullopt;
        if (!bytes) {
            qWarning("SQliteManage: the settings backup is not saved: %s", qPrintable(whyNotSealed()));
            return false;
        }
        sealed.append(*bytes);
    }
    // The old backup goes only together with the new one's arrival.
    return write(db, [&] {
        return exec(db, QStringLiteral("DELETE FROM RouterBackupData WHERE RouterMac = ?"), { mac })
            && exec(db,
                    QStringLiteral(
                        "INSERT INTO RouterBackupData (RouterMac, Account, NetWork, WiFi) VALUES (?, ?, ?, ?)"),
                    { mac, sealed[0], sealed[1], sealed[2] });
    });
}

std::optional<QVariantMap> SQliteManage::selectBackUpDataMac(const QString& mac)
{
    QMutexLocker locker(&m_lock);
    Connection& db = *m_routerBackupData;
    if (mac.isEmpty() || !db.open)
        return std::nullopt;
    std::optional<QVariantMap> first;
    select(db,
           QStringLiteral("SELECT RouterMac, Account, NetWork, WiFi FROM RouterBackupData WHERE RouterMac = ? "
                          "ORDER BY rowid LIMIT 1"),
           { mac }, [&](const QSqlQuery& row) {
               first = QVariantMap {
                   { QStringLiteral("RouterMac"), column(row, 0) },
                   { QStringLiteral("Account"), openBytes(column(row, 1)) },
                   { QStringLiteral("NetWork"), openBytes(column(row, 2)) },
                   { QStringLiteral("WiFi"), openBytes(column(row, 3)) },
               };
               return false;
           });
    return first;
}

// --- Batch.

SQliteManage::Batch::Batch(SQliteManage& store)
    : m_store(&store)
    , m_generation(s_generation)
{
    Connection& db = *store.m_routerMemerDB;
    if (!db.open)
        return;
    if (store.m_batchDepth == 0)
        store.endRead(db);
    if (store.m_batchDepth == 0 && !db.db.transaction()) {
        logError(db.db.lastError());
        return;
    }
    ++store.m_batchDepth;
    m_began = true;
}

SQliteManage::Batch::~Batch()
{
    // After reset() or a reopen the store (or its connection) is gone, and the transaction with it.
    if (!m_began || m_generation != s_generation)
        return;
    if (--m_store->m_batchDepth > 0)
        return;
    QSqlDatabase& db = m_store->m_routerMemerDB->db;
    if (!db.commit()) {
        logError(db.lastError());
        db.rollback();
    }
}
