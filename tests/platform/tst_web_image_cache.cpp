// Pictures by address against the emulator: one request, then memory and files; failures remembered;
// only http and https fetched.

#include "TestEnvironment.h"
#include "platform/WebImageCache.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <optional>

namespace {

// Upper bound for every QTRY wait on a load callback, so that a load which never calls back fails
// the check instead of hanging the test.
constexpr int kTimeoutMs = 10000;

// One load's outcome, once heard.
struct Outcome
{
    // Stays empty until the cache calls back; a null QImage inside it still counts as an answer,
    // which is how a failed load is told apart from a pending one.
    std::optional<QImage> image;
};

} // namespace

// init() builds a fresh TestEnvironment before each test and cleanup() drops it, so the emulator,
// its request log and the files folder each test checks belong to that test alone.
class TestWebImageCache : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    // The context handed to every load(); it lives as long as the test object, so these loads
    // always have a living context when their replies arrive.
    QObject m_context;

    QUrl emulatorUrl(const QString& path) const
    {
        return QUrl(QStringLiteral("http://%1%2").arg(m_env->emulatorAddress(), path));
    }

    // The number of requests the emulator logged for this path; tests use it to prove that a later
    // load never reached the network.
    int requestsFor(const QString& path) const { return int(m_env->emulator().requestsFor(path).size()); }

    std::shared_ptr<Outcome> load(const QUrl& url, WebImageCache::Options options = WebImageCache::NoOptions)
    {
        // Shared with the callback, so the outcome stays valid whichever of the test or the cache
        // lets go of it last.
        auto outcome = std::make_shared<Outcome>();
        WebImageCache::shared().load(url, options, &m_context,
                                     [outcome](const QImage& image) { outcome->image = image; });
        return outcome;
    }

    QImage loadAndWait(const QUrl& url, WebImageCache::Options options = WebImageCache::NoOptions)
    {
        auto outcome = load(url, options);
        // QTRY_VERIFY_WITH_TIMEOUT returns from the enclosing function when it fails, so it sits
        // in a void lambda; after a timeout the failure is recorded and value_or yields a null
        // image.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(outcome->image.has_value(), kTimeoutMs); }();
        return outcome->image.value_or(QImage());
    }

private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void fetchedOnceThenServedFromMemoryAndFiles()
    {
        const QUrl url = emulatorUrl(QStringLiteral("/adv/banner1.png"));
        // Before the first load there is nothing for this address in memory or on disk.
        QVERIFY(WebImageCache::shared().cachedImage(url).isNull());
        const QImage image = loadAndWait(url);
        QCOMPARE(image.size(), QSize(640, 260));
        QCOMPARE(requestsFor(QStringLiteral("/adv/banner1.png")), 1);

        // The file is named by the MD5 of the address, in the cache folder.
        const QString file = WebImageCache::filePath(url);
        QCOMPARE(
            QFileInfo(file).fileName(),
            QString::fromLatin1(QCryptographicHash::hash(url.toString().toUtf8(), QCryptographicHash::Md5).toHex()));
        QVERIFY(file.startsWith(m_env->path()));
        QVERIFY(QFile::exists(file));

        // A second load in the same run is served from memory, as the unchanged request count
        // below shows.
        QCOMPARE(loadAndWait(url).size(), QSize(640, 260));
        // Memory gone (as in a new run): the file answers.
        WebImageCache::shared().reset();
        // With memory cleared, cachedImage still returns the full-size picture straight away, read
        // back from the file.
        QCOMPARE(WebImageCache::shared().cachedImage(url).size(), QSize(640, 260));
        QCOMPARE(loadAndWait(url).size(), QSize(640, 260));
        // Three loads in all, and the emulator saw a single request.
        QCOMPARE(requestsFor(QStringLiteral("/adv/banner1.png")), 1);
    }

    void waitersShareOneRequest()
    {
        const QUrl url = emulatorUrl(QStringLiteral("/adv/launch1.png"));
        auto first = load(url);
        auto second = load(url);
        // Both loads start before either can finish, so the second joins the pending request; one
        // logged request for two answers proves it.
        QTRY_VERIFY_WITH_TIMEOUT(first->image && second->image, kTimeoutMs);
        QCOMPARE(first->image->size(), QSize(640, 1136));
        QCOMPARE(second->image->size(), QSize(640, 1136));
        QCOMPARE(requestsFor(QStringLiteral("/adv/launch1.png")), 1);
    }

    void failedAddressesAreSkippedUnlessRetried_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("404") << "/adv/missing.png";
        // A body that does not decode as an image is a failure just like a 404.
        QTest::newRow("not a picture") << "/adv/tips.html";
    }
    void failedAddressesAreSkippedUnlessRetried()
    {
        QFETCH(QString, path);
        const QUrl url = emulatorUrl(path);
        QVERIFY(loadAndWait(url).isNull());
        QVERIFY(WebImageCache::shared().hasFailed(url));
        // The failure is remembered, and no file is written for it.
        QVERIFY(!QFile::exists(WebImageCache::filePath(url)));
        // A plain second load answers null without asking the emulator again.
        QVERIFY(loadAndWait(url).isNull());
        QCOMPARE(requestsFor(path), 1);
        // RetryFailed sends the request again, and it fails again, so the count becomes two.
        QVERIFY(loadAndWait(url, WebImageCache::RetryFailed).isNull());
        QCOMPARE(requestsFor(path), 2);
    }

    void retryAfterAFailureCanSucceed()
    {
        const QUrl url = emulatorUrl(QStringLiteral("/adv/banner2.png"));
        EmulatorServer::Fault broken;
        broken.status = 500;
        // The emulator answers this path with status 500 until clearFaults() is called.
        m_env->emulator().setFault(QStringLiteral("/adv/banner2.png"), broken);
        QVERIFY(loadAndWait(url).isNull());
        m_env->emulator().clearFaults();
        QVERIFY(loadAndWait(url).isNull()); // remembered
        // Only RetryFailed asks again; this time the picture arrives and the failure mark is
        // cleared.
        QCOMPARE(loadAndWait(url, WebImageCache::RetryFailed).size(), QSize(640, 260));
        QVERIFY(!WebImageCache::shared().hasFailed(url));
    }

    void onlyHttpAndHttpsAreFetched_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << "file:///etc/hostname";
        // The %1 makes this row point at the emulator itself, so any request for it would show up
        // in the emulator's log.
        QTest::newRow("ftp") << "ftp://%1/adv/banner1.png";
        QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=";
        QTest::newRow("no host") << "http:///adv/banner1.png";
        QTest::newRow("empty") << "";
    }
    void onlyHttpAndHttpsAreFetched()
    {
        QFETCH(QString, address);
        // Only rows holding %1 get the emulator's address filled in; every other row is used
        // exactly as written.
        const QUrl url(address.contains(QLatin1String("%1")) ? address.arg(m_env->emulatorAddress()) : address);
        QVERIFY(loadAndWait(url).isNull());
        // The emulator's log is empty, so no row reached it.
        QVERIFY(m_env->emulator().requestLog().isEmpty());
    }

    void aCallerThatWentHearsNothing()
    {
        auto context = std::make_unique<QObject>();
        bool heard = false;
        // This load's context is destroyed before any reply can arrive.
        WebImageCache::shared().load(emulatorUrl(QStringLiteral("/adv/banner3.png")), WebImageCache::NoOptions,
                                     context.get(), [&heard](const QImage&) { heard = true; });
        context.reset();
        // Someone still waiting shows when the reply has been handled.
        QCOMPARE(loadAndWait(emulatorUrl(QStringLiteral("/adv/banner3.png"))).size(), QSize(640, 260));
        // The first callback never ran, because its context was gone by the time the reply was
        // handled.
        QVERIFY(!heard);
    }
};

QTEST_GUILESS_MAIN(TestWebImageCache)
#include "tst_web_image_cache.moc"
