// Local store on a large device list: SQliteManage's device reads (calls made one after another, and
// inside one Batch) and its name upserts inside one Batch, against the same rows handled through one
// reused prepared QSqlQuery in one transaction, in the same run and on the same file; then a read made
// alone in its turn of the event loop against a bare prepared query made alone. Prints totals, time
// per row and the ratio store / bare query (goal <= 1.5).
#include "platform/SecretStore.h"
#include "service/store/SQliteManage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRows = 2000;
constexpr int kRounds = 7;

QString macOf(const QString& prefix, int i)
{
    return QStringLiteral("%1:%2:%3").arg(prefix).arg(i / 256, 2, 16, QChar('0')).arg(i % 256, 2, 16, QChar('0'));
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the two alternately kRounds times, so that a busy machine slows both alike, and prints the
// median round of each: totals, time per row and the ratio store / bare query. round is the run's
// number.
void compare(const char* what, const std::function<void(int round)>& store, const std::function<void(int round)>& bare)
{
    std::vector<double> storeRounds, bareRounds;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        store(round);
        storeRounds.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.start();
        bare(round);
        bareRounds.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double storeMs = median(storeRounds);
    const double bareMs = median(bareRounds);
    std::printf("%-52s store %7.2f ms (%5.2f us/row)   bare query %7.2f ms (%5.2f us/row)   ratio %5.2f\n", what,
                storeMs, storeMs * 1000.0 / kRows, bareMs, bareMs * 1000.0 / kRows, storeMs / bareMs);
}

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "store: %s failed\n", what);
        std::exit(1);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    SecretStore::shared().useBackend(SecretStore::Backend::Memory);

    SQliteManage& store = SQliteManage::sharedInstance();
    store.createRouterInfoDB();
    store.createRouterMemberDB();
    store.createRouterBackupDataDB();

    // The device list the reads look up: every other device marked as family.
    {
        SQliteManage::Batch batch;
        for (int i = 0; i < kRows; ++i) {
            const QString mac = macOf(QStringLiteral("C8:3A:35"), i);
            check(store.insertToSqilteByLinkRouterDevice(mac, QStringLiteral("device %1").arg(i)), "fill");
            check(store.insertToFamilySqilte(mac, i % 2 == 0, QByteArray("{\"isHomeMember\":true}")), "fill");
        }
    }

    QSqlDatabase bare = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_bare"));
    bare.setDatabaseName(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                             .filePath(QStringLiteral("RouterMember.db")));
    check(bare.open(), "bare open");

    std::printf("local store, %d device rows, median of %d alternating rounds\n", kRows, kRounds);

    const auto storeFamily = [&] {
        int hits = 0;
        for (int i = 0; i < kRows; ++i)
            hits += store.isFamilyByMemberDB(macOf(QStringLiteral("C8:3A:35"), i)) ? 1 : 0;
        check(hits == kRows / 2, "store family reads");
    };
    const auto bareFamily = [&](int) {
        int hits = 0;
        bare.transaction();
        QSqlQuery query(bare);
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT family FROM RouterMember WHERE mac = ? ORDER BY rowid"));
        for (int i = 0; i < kRows; ++i) {
            query.bindValue(0, macOf(QStringLiteral("C8:3A:35"), i));
            query.exec();
            while (query.next()) {
                if (query.isNull(0))
                    break;
                if (query.value(0).toString().toInt() == 1) {
                    ++hits;
                    break;
                }
            }
        }
        query.finish();
        bare.commit();
        check(hits == kRows / 2, "bare family reads");
    };
    const auto storeName = [&] {
        qsizetype chars = 0;
        for (int i = 0; i < kRows; ++i)
            chars += store.devceNameByMemberDB(macOf(QStringLiteral("C8:3A:35"), i)).size();
        check(chars > kRows * 8, "store name reads");
    };
    const auto bareName = [&](int) {
        qsizetype chars = 0;
        bare.transaction();
        QSqlQuery query(bare);
        query.setForwardOnly(true);
        query.prepare(QStringLiteral("SELECT deviceRename FROM RouterMember WHERE mac = ? ORDER BY rowid LIMIT 1"));
        for (int i = 0; i < kRows; ++i) {
            query.bindValue(0, macOf(QStringLiteral("C8:3A:35"), i));
            query.exec();
            if (query.next() && !query.isNull(0))
                chars += query.value(0).toString().size();
        }
        query.finish();
        bare.commit();
        check(chars > kRows * 8, "bare name reads");
    };

    // Calls one after another without a Batch, as a list screen filling its rows makes them: the
    // store's reads of one turn of the event loop share one read transaction.
    compare(
        "isFamilyByMemberDB x 2000", [&](int) { storeFamily(); }, bareFamily);
    compare(
        "devceNameByMemberDB x 2000", [&](int) { storeName(); }, bareName);
    // The same calls inside one Batch, as a list screen makes them: one transaction for all.
    compare(
        "isFamilyByMemberDB x 2000, Batch",
        [&](int) {
            SQliteManage::Batch batch;
            storeFamily();
        },
        bareFamily);
    compare(
        "devceNameByMemberDB x 2000, Batch",
        [&](int) {
            SQliteManage::Batch batch;
            storeName();
        },
        bareName);

    // Names of a fresh list, written in one commit; each round adds its own 2,000 devices. The store's
    // upsert asks whether the device has a row before its INSERT; the bare query only inserts.
    compare(
        "insertToSqilteByLinkRouterDevice x 2000, Batch",
        [&](int round) {
            SQliteManage::Batch batch;
            for (int i = 0; i < kRows; ++i)
                check(store.insertToSqilteByLinkRouterDevice(macOf(QStringLiteral("S%1").arg(round), i),
                                                             QStringLiteral("device %1").arg(i)),
                      "store insert");
        },
        [&](int round) {
            bare.transaction();
            QSqlQuery query(bare);
            query.prepare(QStringLiteral("INSERT INTO RouterMember (mac, deviceRename) VALUES (?, ?)"));
            for (int i = 0; i < kRows; ++i) {
                query.bindValue(0, macOf(QStringLiteral("B%1").arg(round), i));
                query.bindValue(1, QStringLiteral("device %1").arg(i));
                check(query.exec(), "bare insert");
            }
            query.finish();
            check(bare.commit(), "bare commit");
        });

    // One read per turn of the event loop, as a screen showing one device makes it: each pays for its
    // own transaction (the file's lock, the journal and change-counter checks); the bare query runs
    // without one, so SQLite makes the statement its own.
    compare(
        "isFamilyByMemberDB x 2000, one per turn",
        [&](int) {
            int hits = 0;
            for (int i = 0; i < kRows; ++i) {
                hits += store.isFamilyByMemberDB(macOf(QStringLiteral("C8:3A:35"), i)) ? 1 : 0;
                QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            }
            check(hits == kRows / 2, "store family reads");
        },
        [&](int) {
            int hits = 0;
            QSqlQuery query(bare);
            query.setForwardOnly(true);
            query.prepare(QStringLiteral("SELECT family FROM RouterMember WHERE mac = ? ORDER BY rowid"));
            for (int i = 0; i < kRows; ++i) {
                query.bindValue(0, macOf(QStringLiteral("C8:3A:35"), i));
                query.exec();
                while (query.next()) {
                    if (query.isNull(0))
                        break;
                    if (query.value(0).toString().toInt() == 1) {
                        ++hits;
                        break;
                    }
                }
                query.finish();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            }
            check(hits == kRows / 2, "bare family reads");
        });

    bare.close();
    bare = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_bare"));
    SQliteManage::reset();
    return 0;
}
