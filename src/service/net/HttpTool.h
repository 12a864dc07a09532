#pragma once

#include "service/net/QueryParams.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>

// The app's single road to HTTP: the three request calls, the decoding every reply goes through, the
// router's base address and the query and envelope forms. Class operations only; callbacks arrive on
// the GUI thread.
class HttpTool final
{
public:
    // What a failed transfer reports. The text never carries the query (it may hold credentials).
    struct Error
    {
        int code = 0; // QNetworkReply::NetworkError
        int httpStatus = 0; // 0 when no HTTP answer came
        QString message;
    };
    // The decoded reply; an undefined value stands for "nothing".
    using Success = std::function<void(const QJsonValue& reply)>;
    using Failure = std::function<void(const std::optional<Error>& error)>;

    static constexpr qint64 DefaultTimeOut = 30; // seconds
    // Every request ends within its time-out: the transfer time-out alone only counts silence. A reply
    // body past MaxReplyBytes (far above any router or cloud page) ends it too. Either is a transfer
    // failure like any other.
    static constexpr qint64 MaxReplyBytes = 8 * 1024 * 1024;

    // GET with the default time-out. Success only for a reply that decodes and whose "error" is not 1;
    // otherwise failure with nothing. With isCache, a decodable reply is kept under the URL, and after
    // a transport failure the kept copy follows the failure callback as a success.
    static void getWithURL(const QString& url, bool isCache, Success success, Failure failure);
    // GET with its own time-out in seconds: every reply reaches success, also one that decodes to nothing.
    static void getWithURL(const QString& url, bool isCache, qint64 timeOut, Success success, Failure failure);
    // Form POST whose only field is "content": the enveloped pairs. Every reply reaches success.
    static void postWithURL(const QString& url, const QueryParams& params, Success success, Failure failure);

    // Reply decoding: invalid UTF-8 dropped, a hex envelope opened, JSON parsed (a bare top-level text
    // or number too on the plain road), and the sign-in status repair while isGetLoginInterface is set.
    static QJsonValue parsedData(const QByteArray& data);
    // The bytes without invalid UTF-8 sequences; all else stays in order.
    static QByteArray cleanUTF8(const QByteArray& data);

    // The phone's default gateway, dotted; empty when there is none.
    static QString getRouteIP();
    // "http://" URL of a router page: the configured router address, the remote address or relay prefix
    // of a remotely managed router, or the gateway when it contains "192.168" (else "192.168.2.1").
    // Empty for a remotely managed router without an address: there is nowhere to send it.
    static QString getRouteURL(const QString& page);
    // Whether a router URL goes through the relay, which reaches the router by its MAC.
    static bool isRelayURL(const QString& url);
    // Calls failure soon after, never at once, with an error that gives reason: for a request that
    // cannot go out. Nothing is sent.
    static void failWithoutSending(const QString& reason, Failure failure);

    // Addresses of a router the cloud lists, from the entry's own texts. These go into every later
    // request to that router, the admin password with them, so a text that could name another host or
    // carry its own query ("x@other.host", "a&url=...") gives nothing; callers treat nothing as a
    // router without remote access.
    // The relay setting ("host[:port]") as it stands, then
    // "/VestaroAppServer/router/app/transfer?mac=<mac>&url="; mac must be six hex pairs joined by ":"
    // or "-" (one of the two throughout), in either case.
    static std::optional<QString> relayPrefix(const QString& mac);
    // "<address>:<port>"; address must be an IPv4 address or a host name, port a number from 1 to 65535.
    static std::optional<QString> directAddress(const QString& address, const QString& port);
    // The phone's own IPv4 address, or the text "an error occurred when obtaining ip address".
    static QString deviceIPAdress();

    // JSON text to a value; nothing for no text, a parse error or a top-level scalar.
    static QJsonValue nsstringToObject(const std::optional<QString>& text);
    // Pretty-printed JSON of an object or array; nothing for anything else.
    static std::optional<QString> objectToJsonString(const QJsonValue& object);
    // The envelope hex of an object's pretty-printed JSON.
    static std::optional<QString> postQuestByParam(const QJsonValue& object);

    // Pairs as "key=value" joined by "&", values percent-encoded; each pair goes to the log with the
    // values of secret keys masked.
    static QString describeDictionary(const QueryParams& params);
    // url followed by the query, or by "content=" and the query's envelope hex.
    static QString getQuestByUrl(const QString& url, const std::optional<QString>& query, bool isEncrypt);

    // A value as it goes into a query: UTF-8, everything but ASCII letters, digits, "-", "_", "." escaped.
    static QString encodeValue(const QString& value);
    // Keys whose values never reach a log: any key containing "password", "psw" or "pwd", in any case.
    static bool isSecretKey(const QString& key);
    // The integer reading of a reply member: numbers truncated, true as 1, texts by their leading digits.
    static qint64 integerValue(const QJsonValue& value);

    // What one request handed to the network, as seen just before it goes out. Tests watch it for what
    // the wire does not show, such as the transfer time-out a caller asked for.
    struct Sent
    {
        QString method; // "GET" or "POST"
        QString url;
        qint64 transferTimeoutMs = 0;
    };
    using SendObserver = std::function<void(const Sent& sent)>;
    // One observer at a time; an empty one removes it.
    static void setSendObserver(SendObserver observer);

private:
    enum class Kind { Get, TimedGet, Post };
    static void send(Kind kind, const QString& url, const QByteArray& body, bool isCache, qint64 timeOut,
                     Success success, Failure failure);
};
