#pragma once

#include "platform/SecretBox.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// The app's own small database, kept across launches in three SQLite files beside "ServerData":
//
//   "RouterInfo.db"        RouterInfo (routerMac, routerNickName, routerName, routerPassWord, Binding)
//   "RouterMember.db"      RouterMember (mac, deviceRename, family, model),
//                          RouterMemberSeen (mac, routerMac, seen)
//   "RouterBackupData.db"  RouterBackupData (RouterMac, Account, NetWork, WiFi)
//
// Binding is "1" for a router bound to the signed-in cloud account and "-1" for one known not to be;
// family is "1" for a device marked as family, "0" for one unmarked; model and the backup columns
// hold keyed archives of records.
//
// The tables and columns are the ones these files have always had, so a file of any version opens;
// PRAGMA user_version numbers the layout, and an open brings an older file up to date in its
// transaction. Layout 2 of "RouterMember.db" adds the table RouterMemberSeen, one row per device MAC:
// the router whose device list named the device last (routerMac) and that list's number among the
// router's lists (seen), which bound the rows a router's lists leave behind
// (insertLinkedDevicesOfRouter). Otherwise only plain indexes are added. Rows are upserted by MAC: one
// row per MAC is written, but an older file may hold several, and reads take the first (lowest rowid).
//
// Secrets are sealed with SecretBox before they reach a file: routerPassWord holds "v1:" + Base64 of
// the sealed password, the three backup columns the sealed archives. A value that does not open (no
// keychain, another key, altered bytes) reads as NULL, so callers take their "no credentials" or "no
// backup" path. The key is read from the keychain once, by the first create operation at launch.
//
// GUI thread only. Until its create operation has opened a file, every operation on it answers NO,
// nothing or "", as for a missing row; a nil or empty MAC makes a write answer NO with the store
// untouched. A failed statement answers NO and logs the database's error, never a value.
//
// Transactions: the reads of one turn of the event loop share one read transaction, which the next
// turn ends (one lock for all of them instead of one per call; see bench/store.cpp). Each write is
// one transaction of its own, its upsert test included, committed before the call returns; a write
// or a Batch first ends the reads' transaction. A read that fails ends it too, so a failure leaves
// no lock behind.
class SQliteManage final
{
public:
    static SQliteManage& sharedInstance();
    // Closes every connection and forgets the key; the next sharedInstance() starts unopened.
    static void reset();
    ~SQliteManage();

    // How long a statement waits for another program's lock on a file before it fails; files opened
    // from then on use it. A negative value restores the default (tests shorten it).
    static constexpr int BusyWaitMs = 5000;
    static void setBusyWaitMs(int ms);

    // Each opens (or reopens) its file and makes sure its table is there; "Could not open
    // routerInfoDB." in the log when the file does not open, whichever file it is. The router and
    // backup ones read the key (once) through SecretStore, which runs a nested event loop: call them
    // at launch, never from inside a reply callback.
    void createRouterInfoDB();
    void createRouterMemberDB();
    void createRouterBackupDataDB();

    // --- Routers: nickname, admin credentials, binding mark.

    // Upserts the router's row. An absent nickname is stored as NULL; on an existing row an absent
    // name or password keeps the stored one (a caller writing back what it read must not erase a
    // password that did not open). Without a keychain the row is written without the password, and
    // a password given then clears the stored one, which would otherwise come back at the next read.
    bool inserRouterInfoToSqilte(const QString& mac, const std::optional<QString>& nickName,
                                 const std::optional<QString>& name, const std::optional<QString>& password);
    // The router's admin name and password as they are on the router now (changed by the app), its
    // nickname and binding mark kept; an absent name keeps the stored one. The rows kept for the same
    // router under another spelling of its MAC (RouterMac: the cloud's, the router's own) take them too,
    // so that no reader finds the old password. All rows or none: NO when any write failed, and then
    // every row keeps what it held.
    bool updateRouterAccountToSqilte(const QString& mac, const std::optional<QString>& name, const QString& password);
    // Upserts the Binding mark ("1" or "-1") of the router's row.
    bool updateRouterBindingStatusToSqilte(const QString& mac, const QString& status);
    // The router's first row by column name ("routerMac", "routerNickName", "routerName",
    // "routerPassWord", "Binding"), the password opened; a NULL column is a null QVariant.
    std::optional<QVariantMap> selectRouterMac(const QString& mac);
    // YES means "known NOT bound": a row marked "-1" before any row without a mark. The home screen
    // offers its bind button on YES.
    bool isBindingByRouterMac(const QString& mac);
    // YES when the first row holds an admin name and a password that opens: the stored credentials.
    bool isExistMacByRouterDB(const QString& mac);
    // YES when any row exists for the router.
    bool isExistByRouterMac(const QString& mac);

    // --- Connected devices: family mark and display name.

    // family "1" for on, "0" for off; the archive is the device's record, kept as it is.
    bool insertToFamilySqilte(const QString& mac, bool on, const QByteArray& archive);
    bool insertToSqilteByLinkRouterDevice(const QString& mac, const std::optional<QString>& name);

    // The most rows one router's device lists keep: far above the devices any home sees.
    static constexpr int MaxDevicesPerRouter = 1024;
    struct LinkedDevice
    {
        QString mac;
        std::optional<QString> name;
    };
    // One device list of the router (routerMac; "" stands for an unknown one) in one write: each
    // device's name upserted as insertToSqilteByLinkRouterDevice does, marked as named by this list;
    // then, past MaxDevicesPerRouter, the router's least recently listed rows go. A row the user saved
    // (a family mark, on or off, with its record) is neither counted nor removed, so no name or mark
    // the user gave is lost. Devices without a MAC are skipped.
    bool insertLinkedDevicesOfRouter(const QString& routerMac, const QList<LinkedDevice>& devices);
    bool isExistMacByMemberDB(const QString& mac);
    // YES when a row marked "1" comes before any row without a mark.
    bool isFamilyByMemberDB(const QString& mac);
    // The first row's name; "" when there is none, it is NULL or the text "(null)".
    QString devceNameByMemberDB(const QString& mac);

    // --- Settings backups: one per router.

    bool isExistRouterMacByDataDB(const QString& mac);
    // Replaces the router's backup in one transaction: on any failure the earlier one stays. Answers
    // NO without a keychain. A null archive is stored as NULL.
    bool saveRouterBackUpDataDB(const QString& mac, const QByteArray& account, const QByteArray& network,
                                const QByteArray& wifi);
    // "RouterMac", "Account", "NetWork", "WiFi" of the router's backup, the archives opened (null
    // when they do not open). Read under the store's lock.
    std::optional<QVariantMap> selectBackUpDataMac(const QString& mac);

    // Holds one transaction on "RouterMember.db" for its lifetime, so a device list writes its marks
    // and names in one commit, and reads inside it share it. Nested batches join the outer one; a
    // batch outliving reset() does nothing.
    class Batch final
    {
    public:
        explicit Batch(SQliteManage& store = SQliteManage::sharedInstance());
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SQliteManage* m_store = nullptr;
        quint64 m_generation = 0;
        bool m_began = false;
    };

private:
    struct Connection;

    SQliteManage();
    void create(Connection& connection);
    void loadKey();
    // Statements are prepared once per connection and kept; each use binds, steps and resets.
    QSqlQuery* statement(Connection& connection, const QString& sql);
    // onRow sees each row in turn and answers whether it wants the next.
    bool run(Connection& connection, const QString& sql, const QVariantList& values,
             const std::function<bool(const QSqlQuery&)>& onRow);
    bool exec(Connection& connection, const QString& sql, const QVariantList& values);
    bool select(Connection& connection, const QString& sql, const QVariantList& values,
                const std::function<bool(const QSqlQuery&)>& onRow);
    bool hasRow(Connection& connection, const QString& sql, const QString& mac);
    // Runs an INSERT ... WHERE NOT EXISTS; inserted tells whether it added the row.
    bool insertUnlessKnown(Connection& connection, const QString& sql, const QVariantList& values, bool* inserted);
    bool inTransaction(const Connection& connection) const;
    void beginRead(Connection& connection);
    void endRead(Connection& connection);
    void endReads();
    // Runs body (the write's statements) in one transaction of its own, or in the open batch.
    bool write(Connection& connection, const std::function<bool()>& body);
    static QVariant column(const QSqlQuery& row, int index);

    std::optional<QString> sealText(const QString& text) const;
    QString whyNotSealed() const;
    QVariant openText(const QVariant& stored) const;
    QVariant openBytes(const QVariant& stored) const;

    std::unique_ptr<Connection> m_routerInfoDB;
    std::unique_ptr<Connection> m_routerMemerDB;
    std::unique_ptr<Connection> m_routerBackupData;

    bool m_keyLoaded = false;
    std::optional<SecretBox> m_box;
    QString m_keyError; // why there is no box

    int m_batchDepth = 0;
    bool m_endReadsPosted = false;
    QMutex m_lock;

    // Moves on whenever the member file's connection goes, so that a Batch never commits on another.
    static quint64 s_generation;
    static int s_busyWaitMs;
};
