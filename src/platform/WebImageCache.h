#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkReply;

// The image download and cache service behind ImageView::setImageWithURL: pictures by address, kept in
// memory and in files under the cache location ("ImageCache", each file named by the MD5 of the
// address). Only http and https addresses are fetched, through GuardedNetworkAccessManager::shared(),
// so the guard checks them and every redirect hop. An address that failed (transport error, HTTP
// error, bytes that are no picture) is remembered and not asked for again unless the caller passes
// RetryFailed. Several callers waiting for one address share one request.
class WebImageCache final
{
public:
    enum Option { NoOptions = 0, RetryFailed = 0x1 };
    using Options = int;
    // A download fails once its body passes MaxPictureBytes (far above any banner or advert) or it has
    // not ended within DeadlineMs, however steadily the bytes come.
    static constexpr qint64 MaxPictureBytes = 16 * 1024 * 1024;
    static constexpr int DeadlineMs = 60000;
    // A null image when the picture could not be had.
    using Completion = std::function<void(const QImage& image)>;

    static WebImageCache& shared();

    // The picture if memory or the files hold it, else a null image. Never sends anything.
    QImage cachedImage(const QUrl& url);
    // Gets the picture (from the cache or the network) and hands it to done on a later turn of the
    // event loop, never from within this call, as long as context (required) lives.
    void load(const QUrl& url, Options options, QObject* context, Completion done);

    bool hasFailed(const QUrl& url) const;
    static bool isFetchable(const QUrl& url);
    static QString cacheFolder();
    static QString filePath(const QUrl& url);

    // Forgets the pictures in memory and the failed addresses and drops the requests under way (their
    // callers hear nothing); the files stay where they are.
    void reset();

private:
    WebImageCache();

    struct Waiter
    {
        QPointer<QObject> context;
        Completion done;
    };
    struct Pending
    {
        QPointer<QNetworkReply> reply;
        QList<Waiter> waiters;
    };

    static QString key(const QUrl& url);
    void finished(const QString& key, QNetworkReply* reply);
    static void deliver(const QList<Waiter>& waiters, const QImage& image);

    QCache<QString, QImage> m_memory;
    QSet<QString> m_failed;
    QHash<QString, Pending> m_pending;
};
