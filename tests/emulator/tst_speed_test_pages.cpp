/*
 * Exercises the speed-test pages installed on a fresh emulator per test, reached through the
 * shared guarded network manager. init builds the environment, then the pages, and installs them
 * on the emulator. cleanup deletes any replies the shared manager still owns and then drops the
 * environment before the pages. Tests set the pages' switches (download size, hold and release,
 * hang-up point), then read the replies, bytesSent and the emulator's request log.
 */
#include "TestEnvironment.h"
#include "emulator/SpeedTestPages.h"
#include "platform/GuardedNetworkAccessManager.h"

#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QtTest>

#include <memory>

// The emulator's speed-test addresses as a client sees them: a streamed download with its test
// switches, and an upload read part by part.
class TestSpeedTestPages : public QObject
{
    Q_OBJECT
private:
    QNetworkRequest request(const QString& path) const
    {
        return QNetworkRequest(QUrl("http://" + m_env->emulatorAddress() + path));
    }
    // The shared manager outlives every test, which is why cleanup has to delete its leftover
    // replies.
    static QNetworkAccessManager& manager() { return GuardedNetworkAccessManager::shared(); }
    // The reply belongs to the shared manager, not to the caller.
    QNetworkReply* get(const QString& path) { return manager().get(request(path)); }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { true, false });
        m_pages = std::make_unique<SpeedTestPages>();
        m_pages->install(m_env->emulator());
    }
    void cleanup()
    {
        // Replies from get() are direct children of the shared manager; deleting them here keeps
        // them from running into the next test.
        for (QNetworkReply* reply : manager().findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly))
            delete reply;
        m_env.reset();
        m_pages.reset();
    }

    // The body is the size asked for, made of one repeating run of bytes that do not compress.
    void aDownloadStreamsItsSize_data()
    {
        QTest::addColumn<qint64>("size");
        // A zero-byte download still has to finish without error and with the octet-stream type.
        QTest::newRow("empty") << qint64(0);
        // 3 × 64 KiB + 5 gives 196613 bytes, ending five bytes into a fourth run.
        QTest::newRow("three runs and a bit") << qint64(3 * 64 * 1024 + 5);
    }
    void aDownloadStreamsItsSize()
    {
        QFETCH(qint64, size);
        m_pages->setDownloadSize(size);
        QNetworkReply* reply = get(SpeedTestPages::DownloadPath);
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QString("application/octet-stream"));
        const QByteArray body = reply->readAll();
        QCOMPARE(body.size(), size);
        // Only bodies longer than two runs are checked: the second 64 KiB slice must equal the
        // first, and the first byte's value must fill fewer than 1024 of the run's 65536 bytes.
        if (size > 128 * 1024) {
            QCOMPARE(body.mid(64 * 1024, 64 * 1024), body.left(64 * 1024));
            QVERIFY(body.left(64 * 1024).count(body.at(0)) < 1024);
        }
        // bytesSent counts body bytes only, so it equals the size asked for.
        QCOMPARE(m_pages->bytesSent(), size);
    }

    // Held: headers go out, the body waits for release(), and a hang-up cuts it where it was told.
    void aHeldDownloadWaitsForItsRelease()
    {
        m_pages->setDownloadSize(40 * 1024);
        // 40 KiB are asked for, but the hang-up at 10 KiB cuts the body short.
        m_pages->setHangUpAfter(10 * 1024);
        m_pages->hold();
        QNetworkReply* reply = get(SpeedTestPages::DownloadPath);
        // A valid status attribute means the headers have arrived.
        QTRY_VERIFY(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
        QCOMPARE(m_pages->bytesSent(), qint64(0));
        QCOMPARE(reply->bytesAvailable(), qint64(0));
        m_pages->release();
        QTRY_VERIFY(reply->isFinished());
        // The hang-up shows up as a closed connection, with exactly the 10 KiB sent before it.
        QCOMPARE(reply->error(), QNetworkReply::RemoteHostClosedError);
        QCOMPARE(reply->readAll().size(), 10 * 1024);
    }

    // Stopping the server ends a held download instead of waiting for ever.
    void stoppingEndsAHeldDownload()
    {
        m_pages->hold();
        QNetworkReply* reply = get(SpeedTestPages::DownloadPath);
        QTRY_VERIFY(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
        m_env->emulator().stop();
        QTRY_VERIFY(reply->isFinished());
        // Any error is accepted, since only the end of the wait matters here.
        QVERIFY(reply->error() != QNetworkReply::NoError);
    }

    void faultsApplyToTheDownload()
    {
        // The fault is keyed by the download path, and its status and body replace the stream.
        m_env->emulator().setFault(SpeedTestPages::DownloadPath, { 0, 503, QByteArray("busy"), false });
        QNetworkReply* reply = get(SpeedTestPages::DownloadPath);
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 503);
        QCOMPARE(reply->readAll(), QByteArray("busy"));
    }

    // Each part is logged by name, file name and size; the body is not kept.
    void theUploadIsLoggedPartByPart()
    {
        auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart note;
        note.setHeader(QNetworkRequest::ContentDispositionHeader, QVariant("form-data; name=\"note\""));
        note.setBody("hi");
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QVariant("form-data; name=\"file\"; filename=\"uploadData.zip\""));
        file.setBody(QByteArray(200 * 1024, 'z'));
        form->append(note);
        form->append(file);
        QNetworkReply* reply = manager().post(request(SpeedTestPages::UploadPath), form);
        // Parenting the form to the reply deletes it together with the reply in cleanup.
        form->setParent(reply);
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        // The size in the answer sums both parts' bodies: 204800 + 2 = 204802.
        QCOMPARE(QJsonDocument::fromJson(reply->readAll()).object().value("size").toInteger(), 200 * 1024 + 2);

        const auto posts = m_env->emulator().requestsFor(SpeedTestPages::UploadPath);
        QCOMPARE(posts.size(), 1);
        // The upload body is not kept, so the logged body is empty and only the parts carry sizes.
        QCOMPARE(posts[0].body, QByteArray());
        QCOMPARE(posts[0].parts.size(), 2);
        QCOMPARE(posts[0].parts[0].name, QString("note"));
        // A part without a file name logs an empty one.
        QCOMPARE(posts[0].parts[0].fileName, QString());
        QCOMPARE(posts[0].parts[0].bytes, qint64(2));
        QCOMPARE(posts[0].parts[1].name, QString("file"));
        QCOMPARE(posts[0].parts[1].fileName, QString("uploadData.zip"));
        QCOMPARE(posts[0].parts[1].bytes, qint64(200 * 1024));
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<SpeedTestPages> m_pages;
};

QTEST_MAIN(TestSpeedTestPages)
#include "tst_speed_test_pages.moc"
