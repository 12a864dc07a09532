/*
 * Wraps one QNetworkReply per transfer. A factory creates the reply and hooks its signals, and
 * attach connects finished. A download reads through readBody, which learns the status once and
 * counts only a 2xx body, while an upload counts uploadProgress and drains the answer unread.
 * report keeps the running total rising, and finish and cancel both clear m_reply and disconnect
 * before the reply is deleted, which ends progress and makes isRunning false.
 */
#include "HttpTransfer.h"

#include "platform/GuardedNetworkAccessManager.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>

namespace {

// Big enough that a loopback burst drains in a few reads. The app reads on the GUI thread only.
char s_sink[256 * 1024];

// Reads and drops what has arrived; returns how many bytes that was.
qint64 drain(QNetworkReply* reply)
{
    qint64 dropped = 0;
    for (;;) {
        // Reads until nothing is buffered (0) or the reply reports an error (-1).
        const qint64 n = reply->read(s_sink, qint64(sizeof s_sink));
        if (n <= 0)
            return dropped;
        dropped += n;
    }
}

QByteArray newBoundary(const QByteArray& bytes)
{
    // Three 64-bit draws, each padded to 16 hex digits, after the 8-character "vestaro-": 56
    // characters in all, matching BoundaryLength.
    for (;;) {
        QByteArray boundary = QByteArrayLiteral("vestaro-");
        for (int i = 0; i < 3; ++i)
            boundary += QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0');
        if (!bytes.contains(boundary))
            return boundary;
    }
}

} // namespace

HttpTransfer::HttpTransfer(Progress progress)
    : m_progress(std::move(progress))
{ }

HttpTransfer::~HttpTransfer()
{
    cancel();
}

std::unique_ptr<HttpTransfer> HttpTransfer::download(const QUrl& url, Progress progress)
{
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<HttpTransfer> transfer(new HttpTransfer(std::move(progress)));
    QNetworkReply* reply = GuardedNetworkAccessManager::shared().get(QNetworkRequest(url));
    HttpTransfer* self = transfer.get();
    self->m_download = true;
    connect(reply, &QNetworkReply::readyRead, self, &HttpTransfer::readBody);
    transfer->attach(reply);
    return transfer;
}

QByteArray HttpTransfer::multipartContentType(const QByteArray& boundary)
{
    return QByteArrayLiteral("multipart/form-data; boundary=") + boundary;
}

QByteArray HttpTransfer::multipartBody(const QByteArray& bytes, const QByteArray& boundary)
{
    const QByteArray head = QByteArrayLiteral("--") + boundary
        + QByteArrayLiteral("\r\nContent-Disposition: form-data; name=\"file\"; filename=\"uploadData.zip\"\r\n\r\n");
    const QByteArray tail = QByteArrayLiteral("\r\n--") + boundary + QByteArrayLiteral("--\r\n");
    QByteArray body;
    body.reserve(head.size() + bytes.size() + tail.size());
    body.append(head).append(bytes).append(tail);
    return body;
}

std::unique_ptr<HttpTransfer> HttpTransfer::uploadMultipart(const QUrl& url, const QByteArray& bytes, Progress progress)
{
    std::unique_ptr<HttpTransfer> transfer(new HttpTransfer(std::move(progress)));
    const QByteArray boundary = newBoundary(bytes);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, multipartContentType(boundary));
    // One body in one piece: Qt sends it straight from memory, without a part device in between.
    QNetworkReply* reply = GuardedNetworkAccessManager::shared().post(request, multipartBody(bytes, boundary));
    HttpTransfer* self = transfer.get();
    // Only the running count of sent bytes is used; the total is ignored.
    connect(reply, &QNetworkReply::uploadProgress, self, [self](qint64 sent, qint64) { self->report(sent); });
    // The server's answer is not used.
    connect(reply, &QNetworkReply::readyRead, self, [self] {
        if (self->m_reply)
            drain(self->m_reply);
    });
    transfer->attach(reply);
    return transfer;
}

void HttpTransfer::attach(QNetworkReply* reply)
{
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, &HttpTransfer::finish);
}

void HttpTransfer::readBody()
{
    if (!m_reply)
        return;
    if (!m_statusKnown) {
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Until a readyRead arrives with a valid status, bytes are drained but not counted, and
        // the status is asked for again next time.
        m_statusKnown = status.isValid();
        m_countsBody = status.toInt() >= 200 && status.toInt() < 300;
    }
    const qint64 got = drain(m_reply);
    // A 0-byte read or a non-2xx body reports nothing.
    if (m_countsBody && got > 0)
        report(m_total + got);
}

void HttpTransfer::report(qint64 total)
{
    // Equal or lower totals are dropped, which also covers Qt's final uploadProgress(0, 0).
    if (total <= m_total)
        return;
    m_total = total;
    if (m_progress)
        m_progress(total);
}

void HttpTransfer::finish()
{
    if (!m_reply)
        return;
    // What came with the end: the rest of a download, or the upload's answer (dropped).
    if (m_download)
        readBody();
    else
        drain(m_reply);
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    // Stops the readyRead and uploadProgress lambdas too, since they use this object as context.
    disconnect(reply, nullptr, this, nullptr);
    reply->deleteLater();
}

void HttpTransfer::cancel()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    // Nothing more reaches the caller, whatever the abort sets off.
    disconnect(reply, nullptr, this, nullptr);
    // Already disconnected, so the finished that abort emits never reaches finish.
    reply->abort();
    reply->deleteLater();
}
