/*
 * Checks TransferMeter's arithmetic, and HttpTransfer's download and multipart upload against the
 * SpeedTestPages installed on the emulator. A transfer reports running totals through a Progress
 * callback that Totals records. The tests wait until the transfer stops running, then compare
 * those totals, the transfer's own total and the emulator's request log. The meter tests move
 * Scheduler's clock by hand instead of waiting. cleanup waits for every request to be answered
 * before dropping the environment and the pages, so no reply is in flight at teardown.
 */
#include "RequestOutcome.h"
#include "TestEnvironment.h"
#include "emulator/SpeedTestPages.h"
#include "platform/Scheduler.h"
#include "service/net/HttpTransfer.h"
#include "service/net/TransferMeter.h"

#include <QRandomGenerator>
#include <QtTest>

#include <limits>
#include <memory>

using Figures = std::optional<TransferMeter::Figures>;
// Lets an optional Figures, empty when no rate can be given yet, be a QTest data column.
Q_DECLARE_METATYPE(Figures)

namespace {

// The totals a transfer reported, in order.
struct Totals
{
    // Every total reported, in arrival order.
    QList<qint64> seen;
    // The callback holds a raw pointer to this Totals, so the Totals must outlive every report the
    // transfer can still make.
    HttpTransfer::Progress recorder()
    {
        return [this](qint64 total) { seen << total; };
    }
    // True for an empty or one-entry list. Any repeated or smaller total makes it false, e.g. 10,
    // 20, 20.
    bool strictlyGrowing() const
    {
        for (qsizetype i = 1; i < seen.size(); ++i) {
            if (seen[i] <= seen[i - 1])
                return false;
        }
        return true;
    }
};

} // namespace

// The speed test's transfers against the emulator, and the meter that turns their totals into figures.
class TestHttpTransfer : public QObject
{
    Q_OBJECT
private:
    // Builds a full URL on the emulator from a path such as SpeedTestPages::DownloadPath.
    QUrl url(const QString& path) const { return QUrl("http://" + m_env->emulatorAddress() + path); }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_pages = std::make_unique<SpeedTestPages>();
        // The pages go onto the emulator before each test, so downloads and uploads find their
        // paths.
        m_pages->install(m_env->emulator());
    }
    void cleanup()
    {
        QTRY_VERIFY(allRequestsAnswered());
        m_env.reset();
        m_pages.reset();
    }

    // The expected figures are the rate, total * 10^9 / elapsedNs bytes per second, and total /
    // 1024, both cut toward zero. For example, 1 GiB at 0.3 s gives 1073741824 / 0.3 = 3579139413
    // and 1048576. Zero elapsed time gives no figures.
    void meterFigures_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("elapsedNs");
        QTest::addColumn<Figures>("figures");
        QTest::newRow("no time yet") << qint64(300000) << qint64(0) << Figures();
        // In the first second the rate exceeds the total.
        QTest::newRow("300 000 bytes at 0.5 s") << qint64(300000) << qint64(500'000'000) << Figures({ 600000, 292 });
        QTest::newRow("40 KiB at 2 s") << qint64(40960) << qint64(2'000'000'000) << Figures({ 20480, 40 });
        QTest::newRow("cut toward zero") << qint64(1000) << qint64(3'000'000'000) << Figures({ 333, 0 });
        QTest::newRow("1 GiB at 0.3 s") << (qint64(1) << 30) << qint64(300'000'000) << Figures({ 3579139413, 1048576 });
        // 2^40 * 10^9 exceeds qint64, so the rate is clamped to the maximum while total / 1024,
        // 2^30, is still exact.
        QTest::newRow("past what a rate holds")
            << (qint64(1) << 40) << qint64(1) << Figures({ std::numeric_limits<qint64>::max(), qint64(1) << 30 });
    }
    void meterFigures()
    {
        QFETCH(qint64, total);
        QFETCH(qint64, elapsedNs);
        QFETCH(Figures, figures);
        QCOMPARE(TransferMeter::figures(total, elapsedNs), figures);
    }

    // The meter times from start() on the Scheduler's clock.
    void meterTimesFromItsStart()
    {
        TransferMeter meter;
        QCOMPARE(meter.figures(1024), Figures());
        // Time before start() is not counted. The 4000 ms advanced here leave the meter at zero
        // elapsed once started, so it still has no figures.
        Scheduler::shared().advance(4000);
        meter.start();
        QCOMPARE(meter.figures(1024), Figures());
        Scheduler::shared().advance(500);
        // Matches the 300 000 bytes at 0.5 s row: 600000 bytes per second and 292 KiB.
        QCOMPARE(meter.figures(300000), Figures({ 600000, 292 }));
    }

    void aDownloadReportsItsGrowingTotal()
    {
        // 307207 bytes, not a multiple of 1024, so the last piece is a short one and the final
        // total must still come out exact.
        const qint64 size = 300 * 1024 + 7;
        m_pages->setDownloadSize(size);
        Totals totals;
        const auto transfer = HttpTransfer::download(url(SpeedTestPages::DownloadPath), totals.recorder());
        QTRY_VERIFY(!transfer->isRunning());
        QVERIFY(!totals.seen.isEmpty());
        QVERIFY(totals.strictlyGrowing());
        QCOMPARE(totals.seen.last(), size);
        QCOMPARE(transfer->total(), size);
        QTRY_VERIFY(allRequestsAnswered());
    }

    // Only the body of a 2xx answer is the file; a hop the guard refuses moves nothing.
    void aDownloadCountsOnlyTheFile_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<qint64>("last"); // -1: nothing reported
        QTest::newRow("server error") << "500" << qint64(-1);
        QTest::newRow("no such page") << "404" << qint64(-1);
        QTest::newRow("redirect off loopback") << "away" << qint64(-1);
        QTest::newRow("redirect on loopback") << "here" << qint64(64 * 1024);
        QTest::newRow("hang-up after 10 KiB") << "hang-up" << qint64(10 * 1024);
    }
    // setup picks the answer. It can be a 500 with a 4096-byte error body, or a path the pages do
    // not serve. It can be a 302 whose Location leads off loopback or back onto it. Or it can be a
    // download cut off after 10 KiB. last is the final total reported, or -1 for none.
    void aDownloadCountsOnlyTheFile()
    {
        QFETCH(QString, setup);
        QFETCH(qint64, last);
        EmulatorServer& server = m_env->emulator();
        m_pages->setDownloadSize(64 * 1024);
        QString path = SpeedTestPages::DownloadPath;
        if (setup == "500") {
            server.setFault(path, { 0, 500, QByteArray(4096, 'e'), false });
        } else if (setup == "404") {
            path = "/missing.bin";
        } else if (setup == "hang-up") {
            m_pages->setHangUpAfter(10 * 1024);
        } else {
            // One Location points off loopback, so the guard refuses that hop; the other points
            // back at this emulator's own download.
            const QByteArray location = setup == "away"
                ? QByteArray("http://192.0.2.1/speedtest.bin")
                : ("http://" + m_env->emulatorAddress().toUtf8() + "/speedtest.bin");
            path = "/moved.bin";
            server.setHandler(path, [location](const EmulatorServer::Request&) {
                // The redirect carries a 2048-byte body of its own. The on-loopback row still
                // expects exactly 64 KiB, so that body must not count.
                EmulatorServer::Reply reply { 302, QByteArray(2048, 'm'), "text/html" };
                reply.headers.append(qMakePair(QByteArray("Location"), location));
                return reply;
            });
        }
        Totals totals;
        const auto transfer = HttpTransfer::download(url(path), totals.recorder());
        QTRY_VERIFY(!transfer->isRunning());
        QCOMPARE(totals.seen.isEmpty() ? qint64(-1) : totals.seen.last(), last);
        QVERIFY(totals.strictlyGrowing());
        // The redirecting page is asked exactly once in both redirect rows and never in the
        // others.
        QCOMPARE(server.requestsFor("/moved.bin").size(), setup == "away" || setup == "here" ? 1 : 0);
    }

    // Once cancelled, a transfer reports nothing more and its reply goes.
    void aCancelledDownloadFallsSilent()
    {
        // A 4 MiB download throttled by the pages is still running after its first report, so
        // cancel() lands mid-transfer.
        m_pages->setDownloadSize(4 * 1024 * 1024);
        m_pages->setThrottle(200 * 1024);
        Totals totals;
        const auto transfer = HttpTransfer::download(url(SpeedTestPages::DownloadPath), totals.recorder());
        QTRY_VERIFY(!totals.seen.isEmpty());
        transfer->cancel();
        // Counted right after cancel(); the later event processing must add nothing to it.
        const qsizetype reports = totals.seen.size();
        // isRunning() is false at once, without waiting for the reply to close.
        QVERIFY(!transfer->isRunning());
        QTRY_VERIFY(allRequestsAnswered());
        QCoreApplication::processEvents();
        QCOMPARE(totals.seen.size(), reports);
    }

    // One part "file" named "uploadData.zip" with the bytes, nothing else; the totals are of the bytes
    // sent and never fall back, not even for Qt's report after the end.
    void anUploadSendsOnePart()
    {
        QByteArray bytes(300 * 1024 + 3, Qt::Uninitialized);
        for (char& c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        Totals totals;
        const auto transfer = HttpTransfer::uploadMultipart(url(SpeedTestPages::UploadPath), bytes, totals.recorder());
        QTRY_VERIFY(!transfer->isRunning());
        QTRY_VERIFY(allRequestsAnswered());
        QCoreApplication::processEvents();
        QVERIFY(totals.strictlyGrowing());
        // The body's size depends only on the boundary's length, as the layout in
        // theMultipartBodyHoldsOnePart shows. So a boundary of BoundaryLength 'x's gives the same
        // size as the boundary used on the wire.
        QCOMPARE(totals.seen.last(),
                 HttpTransfer::multipartBody(bytes, QByteArray(HttpTransfer::BoundaryLength, 'x')).size());
        const auto posts = m_env->emulator().requestsFor(SpeedTestPages::UploadPath);
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts[0].method, QString("POST"));
        // The log's body field is empty; the one decoded part carries the name, the file name and
        // a byte count equal to the upload.
        QCOMPARE(posts[0].body, QByteArray());
        QCOMPARE(posts[0].parts.size(), 1);
        QCOMPARE(posts[0].parts[0].name, QString("file"));
        QCOMPARE(posts[0].parts[0].fileName, QString("uploadData.zip"));
        QCOMPARE(posts[0].parts[0].bytes, qint64(bytes.size()));
    }

    void theMultipartBodyHoldsOnePart()
    {
        // The content holds a CRLF and two dashes, like the start of a boundary line, yet sits in
        // the body unchanged. The part then ends with CRLF before the closing --b0und--.
        QCOMPARE(HttpTransfer::multipartBody("PK\r\n--", "b0und"),
                 QByteArray("--b0und\r\n"
                            "Content-Disposition: form-data; name=\"file\"; filename=\"uploadData.zip\"\r\n"
                            "\r\n"
                            "PK\r\n--\r\n"
                            "--b0und--\r\n"));
        QCOMPARE(HttpTransfer::multipartContentType("b0und"), QByteArray("multipart/form-data; boundary=b0und"));
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<SpeedTestPages> m_pages;
};

QTEST_MAIN(TestHttpTransfer)
#include "tst_http_transfer.moc"
