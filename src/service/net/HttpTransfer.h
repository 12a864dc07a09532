#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkReply;

// The speed test's two transfers on the app's guarded network manager (every redirect hop checked):
// a plain GET whose body is read and dropped as it arrives, never kept, and a multipart POST of one
// part "file" (file name "uploadData.zip") holding the given bytes. Progress comes on the GUI thread
// as the running total of body bytes received, or of request bytes sent, and only when it has grown:
//   - a download counts only the body of a 2xx answer (an error page is no download) and reports
//     nothing for a total of 0;
//   - Qt reports one more uploadProgress(0, 0) after a finished upload; a lower total is dropped.
// The transfer's end, success or failure, is not reported: the speed test reads the totals only.
// cancel() (also on destruction) aborts the transfer; nothing is reported after it.
class HttpTransfer final : public QObject
{
    Q_OBJECT
public:
    using Progress = std::function<void(qint64 total)>;
    // "vestaro-" and 48 random hex digits, drawn again should the bytes hold it: a body's size is known
    // from the bytes alone.
    static constexpr int BoundaryLength = 56;

    static std::unique_ptr<HttpTransfer> download(const QUrl& url, Progress progress);
    static std::unique_ptr<HttpTransfer> uploadMultipart(const QUrl& url, const QByteArray& bytes, Progress progress);
    // The whole body of uploadMultipart, and the header that goes with it.
    static QByteArray multipartBody(const QByteArray& bytes, const QByteArray& boundary);
    static QByteArray multipartContentType(const QByteArray& boundary);

    ~HttpTransfer() override;

    void cancel();
    // Until the answer is in (or the transfer was cancelled).
    bool isRunning() const { return !m_reply.isNull(); }
    qint64 total() const { return m_total; }

private:
    explicit HttpTransfer(Progress progress);
    void attach(QNetworkReply* reply);
    void readBody();
    void report(qint64 total);
    void finish();

    Progress m_progress;
    QPointer<QNetworkReply> m_reply;
    qint64 m_total = 0;
    bool m_download = false;
    // Download only: whether the answer's status says the body is the file.
    bool m_countsBody = false;
    bool m_statusKnown = false;
};
