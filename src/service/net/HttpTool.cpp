/*
 * Sends HTTP requests through the guarded network manager and decodes every reply with parsedData:
 * invalid UTF-8 dropped, a hex envelope opened, JSON read with fragments allowed, and the router
 * sign-in repair as a last try. send sets the time-out and limits, tells the optional observer,
 * and when the reply finishes it maps transport or HTTP failures to an Error whose text has no
 * query. It also serves the cached copy after a failure, and for a plain GET it turns an
 * undecodable reply or "error" 1 into a failure. The other helpers build router URLs, relay
 * prefixes, checked addresses, logged query strings and envelopes.
 */
#include "HttpTool.h"

#include "platform/AppConfig.h"
#include "platform/GuardedNetworkAccessManager.h"
#include "platform/NetworkInfo.h"
#include "service/net/AESTool.h"
#include "service/net/ServerDataManager.h"
#include "service/net/Utf8Scan.h"
#include "service/records/AppState.h"
#include "service/records/ReplyValue.h"
#include "service/util/StaticTool.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrl>

#include <climits>

Q_LOGGING_CATEGORY(lcQuery, "vestaro.query", QtInfoMsg)

namespace {

// The undefined value stands for "nothing" across this file; callers test isUndefined, never null.
const QJsonValue kNothing(QJsonValue::Undefined);

HttpTool::SendObserver& sendObserver()
{
    // A function-local static that setSendObserver overwrites; an empty function tests false at
    // the send site, so nothing is called.
    static HttpTool::SendObserver observer;
    return observer;
}

// An object or an array, as the JSON text reader gives them; nothing for anything else.
QJsonValue parseContainer(const QByteArray& bytes)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Any parse error, even trailing text after a valid document, gives nothing.
    if (error.error != QJsonParseError::NoError)
        return kNothing;
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    return kNothing;
}

// Also a bare text, number, true, false or null at the top level, which QJsonDocument refuses.
QJsonValue parseAllowingFragments(const QByteArray& bytes)
{
    const QJsonValue container = parseContainer(bytes);
    if (!container.isUndefined())
        return container;
    QJsonParseError error {};
    // Brackets make the reader accept a scalar, and the size check refuses text that only parses
    // as a list: "1,2" becomes "[1,2]" with two elements and gives nothing.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + bytes + ']', &error);
    if (error.error != QJsonParseError::NoError || !wrapped.isArray() || wrapped.array().size() != 1)
        return kNothing;
    return wrapped.array().first();
}

// The router's sign-in status page answers with tabs and unquoted member names.
QByteArray repairSignInReply(QByteArray text)
{
    // Tabs go first so "MAC:\t" and "MAC:" end up alike; an already quoted "MAC": holds no bare
    // MAC: and stays untouched.
    text.replace('\t', QByteArray());
    for (const char* name : { "MAC", "MODEL", "USERNAME", "PASSWORD" }) {
        const QByteArray bare = QByteArray(name) + ':';
        text.replace(bare, '"' + QByteArray(name) + "\":");
    }
    return text;
}

QString errorMessage(QNetworkReply* reply, int httpStatus)
{
    const QUrl url = reply->request().url();
    // The URL with its query stripped, used in every message below.
    QUrl bare = url;
    bare.setQuery(QString());
    // An HTTP answer that failed on its way (too large, too late) is told by its own error text.
    if (httpStatus != 0 && (httpStatus < 200 || httpStatus > 299)) {
        const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return QStringLiteral("HTTP %1 %2 from %3").arg(httpStatus).arg(reason, bare.toString());
    }
    // Qt names the whole URL in its texts; the query may carry credentials, so show the URL without it.
    QString text = reply->errorString();
    // Qt may spell the URL in any of these forms, so each is replaced by the bare one.
    for (const QString& form : { url.toString(), url.toString(QUrl::FullyEncoded), url.toDisplayString() })
        text.replace(form, bare.toString());
    const QString query = url.query(QUrl::FullyDecoded);
    // If the query still shows in any spelling, the whole text is dropped for the enum's key name,
    // such as "HostNotFoundError".
    if (!query.isEmpty() && (text.contains(query) || text.contains(url.query(QUrl::FullyEncoded))))
        text = QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error()));
    return text;
}

bool isIPv4Address(const QString& text)
{
    // "1.2.3" splits into three parts and is refused here.
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        // No sign, no blanks, no leading zero: "010" reads as octal to some resolvers.
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part.startsWith(QLatin1Char('0'))))
            return false;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        // At most three digits, so toInt cannot overflow; "256" is refused.
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

bool isHostName(const QString& text)
{
    // Anchored to the very end: "$" alone would let a trailing line break through.
    static const QRegularExpression name(
        QRegularExpression::anchoredPattern(QStringLiteral("(?=.{1,253}\\z)[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?("
                                                           "\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*")));
    if (!name.match(text).hasMatch())
        return false;
    // All digits and dots is an address, and a malformed one is no name.
    static const QRegularExpression numeric(QRegularExpression::anchoredPattern(QStringLiteral("[0-9.]+")));
    return !numeric.match(text).hasMatch() || isIPv4Address(text);
}

} // namespace

void HttpTool::getWithURL(const QString& url, bool isCache, Success success, Failure failure)
{
    // Only Kind::Get gets the refusal check after decoding.
    send(Kind::Get, url, {}, isCache, DefaultTimeOut, std::move(success), std::move(failure));
}

void HttpTool::getWithURL(const QString& url, bool isCache, qint64 timeOut, Success success, Failure failure)
{
    // TimedGet skips the refusal check, so even an undecodable reply reaches success as nothing.
    send(Kind::TimedGet, url, {}, isCache, timeOut, std::move(success), std::move(failure));
}

void HttpTool::postWithURL(const QString& url, const QueryParams& params, Success success, Failure failure)
{
    // If the envelope fails, the hex is empty and the body "content=" still goes out.
    const QString hex = AESTool::AES128EncryptWithContent(describeDictionary(params)).value_or(QString());
    send(Kind::Post, url, "content=" + hex.toLatin1(), false, DefaultTimeOut, std::move(success), std::move(failure));
}

void HttpTool::send(Kind kind, const QString& url, const QByteArray& body, bool isCache, qint64 timeOut,
                    Success success, Failure failure)
{
    QNetworkRequest request { QUrl(url) };
    // Zero or a negative time-out falls back to 30 seconds.
    const qint64 seconds = timeOut > 0 ? timeOut : DefaultTimeOut;
    // Clamped so the milliseconds fit an int: at most 2147483 seconds; 30 seconds gives 30000.
    request.setTransferTimeout(int(qMin<qint64>(seconds, INT_MAX / 1000) * 1000));
    // The same milliseconds go in as the overall limit, beside the byte cap.
    GuardedNetworkAccessManager::setLimits(request, MaxReplyBytes, request.transferTimeout());
    // The observer sees the full URL, query included, before the request is made.
    if (const SendObserver& observer = sendObserver())
        observer({ kind == Kind::Post ? QStringLiteral("POST") : QStringLiteral("GET"), url,
                   qint64(request.transferTimeout()) });

    QNetworkReply* reply = nullptr;
    if (kind == Kind::Post) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        reply = GuardedNetworkAccessManager::shared().post(request, body);
    } else {
        reply = GuardedNetworkAccessManager::shared().get(request);
    }

    // The reply is the connection's context, so the lambda goes with it; callbacks, url and
    // isCache are captured as copies.
    QObject::connect(reply, &QNetworkReply::finished, reply, [=]() {
        // Queued first, so every return path below frees the reply, which stays readable until
        // control returns to the event loop.
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A 2xx answer with a transport error fails too, and so does a status of 0 (no HTTP
        // answer).
        const bool received = reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299;
        if (!received) {
            const Error error { int(reply->error()), status, errorMessage(reply, status) };
            if (failure)
                failure(error);
            // A cached request then offers the copy kept from an earlier reply, as a success.
            if (isCache) {
                // Both callbacks can run for one request: failure first, then success with the
                // kept copy, decoded afresh.
                if (const auto cached = ServerDataManager::sharedInstance().jsonDataForUrl(url, std::nullopt)) {
                    if (success)
                        success(parsedData(*cached));
                }
            }
            return;
        }

        const QByteArray bytes = reply->readAll();
        // Decoded even when it gives nothing; the timed GET and the POST still pass that to
        // success.
        const QJsonValue decoded = parsedData(bytes);
        // Only a reply that decodes is kept: a captive portal's page must not replace a good copy.
        if (isCache && !decoded.isUndefined())
            ServerDataManager::sharedInstance().saveJsonDataForUrl(url, std::nullopt, bytes);

        if (kind == Kind::Get) {
            const bool refused = decoded.isUndefined()
                || (decoded.isObject() && integerValue(decoded.toObject().value(QLatin1String("error"))) == 1);
            if (refused) {
                if (failure)
                    failure(std::nullopt);
                return;
            }
        }
        if (success)
            success(decoded);
    });
}

QJsonValue HttpTool::parsedData(const QByteArray& data)
{
    // Empty bytes give nothing before any cleaning or decryption is tried.
    if (data.isEmpty())
        return kNothing;
    const QByteArray cleaned = cleanUTF8(data);

    // A hex reply is an envelope; once it opens, its text is the reply and nothing else is tried.
    if (const auto plain = AESTool::decryptHex(cleaned); plain && !plain->isEmpty())
        return parseContainer(*plain);

    const QJsonValue value = parseAllowingFragments(cleaned);
    if (!value.isUndefined())
        return value;

    // The flag is read when the reply is decoded, not when the request was sent.
    if (AppState::shared().routerStatus.isGetLoginInterface)
        return parseContainer(repairSignInReply(cleaned));
    return kNothing;
}

QByteArray HttpTool::cleanUTF8(const QByteArray& data)
{
    // Hand-made because the system's converter cannot be told to drop bad sequences silently: glibc's
    // iconv reports an error for every input it had to clean.
    const char* bytes = data.constData();
    const qsizetype size = data.size();
    // The loop takes what validPrefix returns as the count of leading bytes to keep, and drops one
    // byte after each run. For "ab\xFFcd": prefix 2, out "ab", i 3, run 2, out "abcd", i 6, done.
    qsizetype i = Utf8Scan::validPrefix(bytes, size);
    if (i == size)
        return data;
    QByteArray out;
    // The output is never longer than the input.
    out.reserve(size);
    out.append(bytes, i);
    ++i; // drop the offending byte and look again at the next one
    while (i < size) {
        const qsizetype run = Utf8Scan::validPrefix(bytes + i, size - i);
        out.append(bytes + i, run);
        // A run that reaches the end puts i at size + 1, which ends the loop.
        i += run + 1;
    }
    return out;
}

QString HttpTool::getRouteIP()
{
    return NetworkInfo::defaultGateway();
}

QString HttpTool::getRouteURL(const QString& page)
{
    const RouterStatusModel& status = AppState::shared().routerStatus;
    QString host;
    if (status.isRemote) {
        // A remote router uses only its remote address; when that is empty the URL is empty and
        // nothing falls back to local.
        host = status.routerRemoteIp.value_or(QString()).trimmed();
        if (host.isEmpty())
            return QString();
    } else {
        host = AppConfig::shared().routerAddress().trimmed();
        if (host.isEmpty()) {
            host = getRouteIP();
            // A containment test, not a prefix test: 10.192.168.1 stays.
            if (!host.contains(QLatin1String("192.168")))
                host = QStringLiteral("192.168.2.1");
        }
    }
    // A relay prefix already ends in "url=": the page follows it directly.
    if (isRelayURL(host))
        return QStringLiteral("http://") + host + page;
    return QStringLiteral("http://") + host + QLatin1Char('/') + page;
}

bool HttpTool::isRelayURL(const QString& url)
{
    return url.contains(QLatin1String("VestaroAppServer"));
}

void HttpTool::failWithoutSending(const QString& reason, Failure failure)
{
    // Later, as a reply would come: callers set their delegate after starting a request.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [reason, failure = std::move(failure)]() {
            if (failure)
                failure(Error { int(QNetworkReply::HostNotFoundError), 0, reason });
        },
        Qt::QueuedConnection);
}

std::optional<QString> HttpTool::relayPrefix(const QString& mac)
{
    static const QRegularExpression pairs(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9A-Fa-f]{2}([:-])[0-9A-Fa-f]{2}(\\1[0-9A-Fa-f]{2}){4}")));
    if (!pairs.match(mac).hasMatch())
        return std::nullopt;
    // The relay setting is read afresh and trimmed on each call, and is used as it stands.
    return AppConfig::shared().value(AppConfig::Key::RelayHost).trimmed()
        + QStringLiteral("/VestaroAppServer/router/app/transfer?mac=") + mac + QStringLiteral("&url=");
}

std::optional<QString> HttpTool::directAddress(const QString& address, const QString& port)
{
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,5}")));
    // Up to five digits, so toInt cannot overflow before the range check; "0" and "65536" are
    // refused, and "080" passes and stays as written.
    if (!digits.match(port).hasMatch())
        return std::nullopt;
    const int number = port.toInt();
    if (number < 1 || number > 65535)
        return std::nullopt;
    if (!isIPv4Address(address) && !isHostName(address))
        return std::nullopt;
    return address + QLatin1Char(':') + port;
}

QString HttpTool::deviceIPAdress()
{
    const QString address = NetworkInfo::ownIPv4Address();
    // Never empty: the fixed text replaces a missing address.
    return address.isEmpty() ? QStringLiteral("an error occurred when obtaining ip address") : address;
}

QJsonValue HttpTool::nsstringToObject(const std::optional<QString>& text)
{
    if (!text)
        return kNothing;
    // Top-level scalars give nothing here, unlike the plain reply road.
    return parseContainer(text->toUtf8());
}

std::optional<QString> HttpTool::objectToJsonString(const QJsonValue& object)
{
    if (object.isObject())
        return QString::fromUtf8(QJsonDocument(object.toObject()).toJson(QJsonDocument::Indented));
    if (object.isArray())
        return QString::fromUtf8(QJsonDocument(object.toArray()).toJson(QJsonDocument::Indented));
    return std::nullopt;
}

std::optional<QString> HttpTool::postQuestByParam(const QJsonValue& object)
{
    const auto json = objectToJsonString(object);
    if (!json)
        return std::nullopt;
    // Nothing when the value is no object or array, and nothing when encryption fails.
    return AESTool::AES128EncryptWithContent(*json);
}

QString HttpTool::describeDictionary(const QueryParams& params)
{
    QString text;
    bool first = true;
    // Pairs go out in the order QueryParams gives them; keys are not encoded, only values.
    for (const auto& [key, value] : params.pairs()) {
        qCInfo(lcQuery).noquote()
            << QStringLiteral("Key: %1 for value: %2").arg(key, isSecretKey(key) ? QStringLiteral("******") : value);
        if (!first)
            text += QLatin1Char('&');
        first = false;
        text += key + QLatin1Char('=') + encodeValue(value);
    }
    return text;
}

QString HttpTool::getQuestByUrl(const QString& url, const std::optional<QString>& query, bool isEncrypt)
{
    // A missing query encrypts as an empty text, and a failed encryption leaves "content=" alone.
    if (isEncrypt)
        return url + QStringLiteral("content=")
            + AESTool::AES128EncryptWithContent(query.value_or(QString())).value_or(QString());
    return url + query.value_or(QString());
}

QString HttpTool::encodeValue(const QString& value)
{
    return StaticTool::encodeUrlEncodeString(value);
}

bool HttpTool::isSecretKey(const QString& key)
{
    const QString lower = key.toLower();
    // Matched as substrings of the lowercased key, so "adminPwd" and "newPassword2" both count.
    for (const char* mark : { "password", "psw", "pwd", "verificationcode", "activecode" }) {
        if (lower.contains(QLatin1String(mark)))
            return true;
    }
    return false;
}

void HttpTool::setSendObserver(SendObserver observer)
{
    sendObserver() = std::move(observer);
}

qint64 HttpTool::integerValue(const QJsonValue& value)
{
    // The reading rules live in ReplyValue; a missing member passes through as undefined.
    return ReplyValue(value).longLongValue();
}
