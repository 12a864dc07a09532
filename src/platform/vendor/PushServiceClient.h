#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class PushServiceDelegate;

// Stand-in for the vendor's push notification library, with the calls the app makes of it.
//
// Once started it polls "http://<PushHost>/push/poll?clientid=<id>" every PollInterval (a Scheduler
// timer), fetches each listed message's payload from "push/payload?payloadid=<id>" and then tells the
// delegate, on the GUI thread, in the order listed. Feedback goes to "push/feedback". Device token and
// tags stay here: nothing the app does depends on the service using them. Every call is kept in log().
//
// The application id, key and secret are settings (AppConfig PushAppId, PushAppKey, PushAppSecret).
class PushServiceClient final
{
public:
    static constexpr int PollInterval = 5000;
    // Each request to the service fails once its body passes MaxReplyBytes (far above any list or
    // payload) or it has not ended within DeadlineMs, however steadily the bytes come.
    static constexpr qint64 MaxReplyBytes = 1024 * 1024;
    static constexpr int DeadlineMs = 30000;

    enum class Kind { Start, RegisterDeviceToken, SetTags, RetrivePayload, SendFeedback };
    struct Call
    {
        Kind kind;
        QStringList args; // the call's arguments as texts, in order
    };

    // Starts polling and registers this client: clientId() is set from then on.
    static void startSdkWithAppId(const QString& appId, const QString& appKey, const QString& appSecret,
                                  PushServiceDelegate* delegate);
    static void registerDeviceToken(const QString& deviceToken);
    static void setTags(const QStringList& tags);
    // The payload of a message delivered in this run; nothing for one without a payload or unknown.
    static std::optional<QByteArray> retrivePayloadById(const QString& payloadId);
    static void sendFeedbackMessage(int actionId, const QString& taskId, const QString& msgId);
    // Empty before the client was started; then a text that stays the same across runs (kept in the
    // defaults store).
    static QString clientId();

    static bool isStarted();
    static QString deviceToken();
    static QStringList tags();
    static QList<Call> log();

    // Hands the delegate a message as if a poll had brought it (tests); nothing for bytes means a
    // message without a payload. Returns the payload id given to it.
    static QString deliverForTesting(const std::optional<QByteArray>& bytes, const QString& taskId,
                                     const QString& msgId);
    // A poll or its payload fetches are on their way; the timer's ticks meanwhile poll nothing (tests).
    static bool isPolling();
    // Stops polling and forgets everything but the stored client id (tests).
    static void reset();

    static QString clientIdDefaultsKey();
};
