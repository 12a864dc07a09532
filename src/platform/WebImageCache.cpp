/*
 * Fetches pictures by address and keeps them in a kilobyte-limited memory cache and in files named
 * by the MD5 of the address. load answers from memory or disk when it can; otherwise it joins or
 * starts one network request per address. finished decodes the body, records failures, stores
 * successes in memory and on disk, and hands the image to every waiter whose context still lives.
 * The memory cache, failed set and pending map all use the fully encoded address text as their
 * key.
 */
#include "WebImageCache.h"

#include "GuardedNetworkAccessManager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Memory kept for decoded pictures, in kilobytes.
constexpr int kMemoryKb = 48 * 1024;
constexpr int kTransferTimeoutMs = 15000;

// Cost is whole kilobytes with a floor of 1; a 400×300 ARGB32 picture is 480000 bytes, so it costs
// 480000/1024 = 468.
int costKb(const QImage& image)
{
    return qMax(1, int(image.sizeInBytes() / 1024));
}

} // namespace

WebImageCache& WebImageCache::shared()
{
    static WebImageCache instance;
    return instance;
}

WebImageCache::WebImageCache()
{
    // The limit uses the same kilobyte units as costKb, so decoded pictures are held to about 48
    // MB before QCache evicts the least recently used.
    m_memory.setMaxCost(kMemoryKb);
}

QString WebImageCache::key(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded);
}

bool WebImageCache::isFetchable(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString WebImageCache::cacheFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("ImageCache"));
}

QString WebImageCache::filePath(const QUrl& url)
{
    const QByteArray md5 = QCryptographicHash::hash(key(url).toUtf8(), QCryptographicHash::Md5).toHex();
    return QDir(cacheFolder()).filePath(QString::fromLatin1(md5));
}

bool WebImageCache::hasFailed(const QUrl& url) const
{
    return m_failed.contains(key(url));
}

QImage WebImageCache::cachedImage(const QUrl& url)
{
    if (!isFetchable(url))
        return {};
    const QString k = key(url);
    if (const QImage* image = m_memory.object(k))
        return *image;
    QImage image;
    // A file that exists but does not decode just gives a null image here; it is neither deleted
    // nor marked as failed.
    if (QFile::exists(filePath(url)) && image.load(filePath(url))) {
        m_memory.insert(k, new QImage(image), costKb(image));
        return image;
    }
    return {};
}

void WebImageCache::deliver(const QList<Waiter>& waiters, const QImage& image)
{
    for (const Waiter& waiter : waiters) {
        if (waiter.context && waiter.done)
            waiter.done(image);
    }
}

void WebImageCache::load(const QUrl& url, Options options, QObject* context, Completion done)
{
    Q_ASSERT(context);
    const QString k = key(url);
    // Every early answer is posted through a zero-delay timer owned by context, so done never runs
    // inside load and is dropped if context dies first.
    const auto later = [context, done](const QImage& image) {
        QTimer::singleShot(0, context, [waiter = Waiter { context, done }, image] { deliver({ waiter }, image); });
    };
    if (!isFetchable(url) || (m_failed.contains(k) && !(options & RetryFailed))) {
        later(QImage());
        return;
    }
    if (const QImage cached = cachedImage(url); !cached.isNull()) {
        later(cached);
        return;
    }
    auto pending = m_pending.find(k);
    // An entry whose reply has already been freed (its QPointer is null) is not joined; the insert
    // below replaces it with a fresh request.
    if (pending != m_pending.end() && pending->reply) {
        pending->waiters.append({ context, std::move(done) });
        return;
    }

    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    GuardedNetworkAccessManager::setLimits(request, MaxPictureBytes, DeadlineMs);
    QNetworkReply* reply = GuardedNetworkAccessManager::shared().get(request);
    m_pending.insert(k, Pending { reply, { Waiter { context, std::move(done) } } });
    // The reply is the connection's context, so the connection ends with the reply; the key is
    // captured by value because the entry may be gone by then.
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, k, reply] { finished(k, reply); });
}

void WebImageCache::finished(const QString& k, QNetworkReply* reply)
{
    reply->deleteLater();
    const auto pending = m_pending.find(k);
    // A late finish from a reply that reset dropped or a newer request replaced only frees that
    // reply.
    if (pending == m_pending.end() || pending->reply != reply)
        return;
    // Waiters are copied and the entry erased before delivery, so a done that calls load for the
    // same address starts a new request instead of joining this ended one.
    const QList<Waiter> waiters = pending->waiters;
    m_pending.erase(pending);

    QImage image;
    // A transport or HTTP error yields empty bytes, which then count as a failure just like data
    // that does not decode.
    const QByteArray bytes = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    if (!bytes.isEmpty())
        image.loadFromData(bytes);
    if (image.isNull()) {
        m_failed.insert(k);
        deliver(waiters, image);
        return;
    }
    // A success clears an earlier failure, as after a load with RetryFailed.
    m_failed.remove(k);
    m_memory.insert(k, new QImage(image), costKb(image));
    QDir().mkpath(cacheFolder());
    QSaveFile file(filePath(QUrl(k)));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial picture behind.
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.commit();
    }
    deliver(waiters, image);
}

void WebImageCache::reset()
{
    // The map is swapped out first, and each reply is disconnected before abort, so finished never
    // runs for these replies and their waiters are never called.
    const auto pending = std::exchange(m_pending, {});
    for (const Pending& p : pending) {
        if (p.reply) {
            p.reply->disconnect();
            p.reply->abort();
            p.reply->deleteLater();
        }
    }
    m_memory.clear();
    m_failed.clear();
}
