// Image views showing pictures by address: the placeholder at once, the picture when it arrives, and
// only the picture last asked for.

#include "TestEnvironment.h"
#include "platform/WebImageCache.h"
#include "platform/ui/ImageView.h"

#include <QtTest>

namespace {
// Upper bound for each QTRY wait on the emulator. The QTRY macros poll and return as soon as their
// condition holds, so the full ten seconds is only spent when a reply never comes.
constexpr int kTimeoutMs = 10000;
// The placeholder name handed to every setImageWithURL call. The tests expect imageName() to
// report it, with a null image(), for as long as no picture has replaced it.
const QString kPlaceholder = QStringLiteral("loading_fail");
} // namespace

class TestImageViewUrl : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

    QUrl emulatorUrl(const QString& path) const
    {
        return QUrl(QStringLiteral("http://%1%2").arg(m_env->emulatorAddress(), path));
    }

private Q_SLOTS:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void placeholderUntilThePictureArrives()
    {
        ImageView view;
        view.setImageWithURL(emulatorUrl(QStringLiteral("/adv/banner1.png")), kPlaceholder);
        QCOMPARE(view.imageName(), kPlaceholder);
        QVERIFY(view.image().isNull());
        // The picture arrives asynchronously: QTRY keeps processing events until the downloaded
        // 640 by 260 image is set on the view.
        QTRY_COMPARE_WITH_TIMEOUT(view.image().size(), QSize(640, 260), kTimeoutMs);

        // Known now: a second view shows it at once, without asking again.
        ImageView again;
        again.setImageWithURL(emulatorUrl(QStringLiteral("/adv/banner1.png")), kPlaceholder);
        QCOMPARE(again.image().size(), QSize(640, 260));
        // A single request on the emulator proves that the second view was served from the cache
        // rather than fetching the picture again.
        QCOMPARE(m_env->emulator().requestsFor(QStringLiteral("/adv/banner1.png")).size(), 1);
    }

    void placeholderStaysOnAFailure()
    {
        ImageView view;
        const QUrl url = emulatorUrl(QStringLiteral("/adv/none.png"));
        view.setImageWithURL(url, kPlaceholder);
        QTRY_VERIFY_WITH_TIMEOUT(WebImageCache::shared().hasFailed(url), kTimeoutMs);
        // Lets any queued delivery of the failure reach the view before the test checks that the
        // placeholder is still shown.
        QCoreApplication::processEvents();
        QCOMPARE(view.imageName(), kPlaceholder);
        QVERIFY(view.image().isNull());
    }

    void theLateReplyOfAnEarlierAddressIsIgnored()
    {
        EmulatorServer::Fault slow;
        // The 500 ms delay makes the earlier address answer after banner2, so its reply is the
        // late one.
        slow.delayMs = 500;
        m_env->emulator().setFault(QStringLiteral("/adv/launch1.png"), slow);
        const QUrl early = emulatorUrl(QStringLiteral("/adv/launch1.png"));
        ImageView view;
        view.setImageWithURL(early, kPlaceholder);
        view.setImageWithURL(emulatorUrl(QStringLiteral("/adv/banner2.png")), kPlaceholder);
        QTRY_COMPARE_WITH_TIMEOUT(view.image().size(), QSize(640, 260), kTimeoutMs);
        // Waiting until the early picture is cached proves that its reply has come in.
        // processEvents then delivers anything still queued, and the view must still hold banner2.
        QTRY_VERIFY_WITH_TIMEOUT(!WebImageCache::shared().cachedImage(early).isNull(), kTimeoutMs);
        QCoreApplication::processEvents();
        QCOMPARE(view.image().size(), QSize(640, 260));
    }

    void aNamedPictureSetLaterWins()
    {
        ImageView view;
        const QUrl url = emulatorUrl(QStringLiteral("/adv/banner3.png"));
        view.setImageWithURL(url, kPlaceholder);
        // A named picture set after the address must not be overwritten when the address's
        // download finishes later.
        view.setImageNamed(QStringLiteral("navbar_bg"));
        QTRY_VERIFY_WITH_TIMEOUT(!WebImageCache::shared().cachedImage(url).isNull(), kTimeoutMs);
        QCoreApplication::processEvents();
        QCOMPARE(view.imageName(), QStringLiteral("navbar_bg"));
        QVERIFY(view.image().isNull());
    }

    void retryFailedAsksAgain()
    {
        const QUrl url = emulatorUrl(QStringLiteral("/adv/banner2.png"));
        EmulatorServer::Fault broken;
        broken.status = 404;
        // A 404 fault makes the first fetch fail, so the cache records the address as failed.
        m_env->emulator().setFault(QStringLiteral("/adv/banner2.png"), broken);
        ImageView view;
        view.setImageWithURL(url, kPlaceholder);
        QTRY_VERIFY_WITH_TIMEOUT(WebImageCache::shared().hasFailed(url), kTimeoutMs);
        m_env->emulator().clearFaults();
        // Without RetryFailed a failed address is not asked for again, even once the fault is
        // cleared: the request count stays at 1.
        view.setImageWithURL(url, kPlaceholder);
        QCoreApplication::processEvents();
        QCOMPARE(m_env->emulator().requestsFor(QStringLiteral("/adv/banner2.png")).size(), 1);
        // RetryFailed makes the cache fetch the address again, and now that the fault is cleared
        // it succeeds.
        view.setImageWithURL(url, kPlaceholder, WebImageCache::RetryFailed);
        QTRY_COMPARE_WITH_TIMEOUT(view.image().size(), QSize(640, 260), kTimeoutMs);
    }
};

QTEST_MAIN(TestImageViewUrl)
#include "tst_image_view_url.moc"
