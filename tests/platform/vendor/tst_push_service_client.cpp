/*
 * Tests the push client against an emulated push service installed on the test environment's
 * emulator server, with a Recorder as the SDK's delegate. Polling is driven by advancing the
 * shared Scheduler by the poll interval instead of waiting real time, and poll() waits until each
 * poll has been both sent and answered. The tests cover the client id kept across a reset, ordered
 * single delivery of queued messages, a retry after a failed poll, the feedback fields, and the
 * secret masked in the log.
 */
#include "TestEnvironment.h"
#include "emulator/EmulatedPush.h"
#include "platform/Defaults.h"
#include "platform/Scheduler.h"
#include "platform/vendor/PushServiceClient.h"
#include "platform/vendor/PushServiceDelegate.h"

#include <QtTest>

namespace {

// Keeps each delivery with the payload read back at once, as the app does.
class Recorder final : public QObject, public PushServiceDelegate
{
public:
    // One delivery as the delegate heard it; payload is nullopt when retrivePayloadById found
    // nothing for that id.
    struct Delivery
    {
        QString taskId;
        QString msgId;
        std::optional<QByteArray> payload;
    };
    QList<Delivery> deliveries;

    // The two unnamed parameters are ignored; only the two ids and the payload read back are
    // recorded.
    void pushServiceDidReceivePayload(const QString& payloadId, const QString& taskId, const QString& msgId, bool,
                                      const QString&) override
    {
        // retrivePayloadById is called inside the callback, so what is recorded is what the client
        // can hand out at delivery time.
        deliveries.append({ taskId, msgId, PushServiceClient::retrivePayloadById(payloadId) });
    }
};

} // namespace

class PushServiceClientTest final : public QObject
{
    Q_OBJECT

private:
    // Owns the emulator server; m_push installs its routes onto it in init.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<EmulatedPush> m_push;
    std::unique_ptr<Recorder> m_recorder;

    // The recorder goes in as a raw pointer owned by m_recorder; "appsecret" is the value the log
    // test expects as "***".
    void start() { PushServiceClient::startSdkWithAppId("appid", "appkey", "appsecret", m_recorder.get()); }
    // One more poll, answered: a tick while the last one is still out would poll nothing.
    void poll()
    {
        // A poll still in flight would swallow the tick below, so wait until none is out.
        QTRY_VERIFY(!PushServiceClient::isPolling());
        // Counts polls before the tick: with 1 seen, advancing one full PollInterval must make it
        // exactly 2.
        const qsizetype polls = m_env->emulator().requestsFor("push/poll").size();
        Scheduler::shared().advance(PushServiceClient::PollInterval);
        QTRY_COMPARE(m_env->emulator().requestsFor("push/poll").size(), polls + 1);
        // Waits for the answer to be handled too, so callers see its deliveries.
        QTRY_VERIFY(!PushServiceClient::isPolling());
    }

private slots:
    // A fresh environment, push emulator and recorder for each test, so no queued message or
    // delivery carries over.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_push = std::make_unique<EmulatedPush>();
        m_push->install(m_env->emulator());
        m_recorder = std::make_unique<Recorder>();
    }
    // The environment goes first, then the delegate and the emulated push.
    void cleanup()
    {
        m_env.reset();
        m_recorder.reset();
        m_push.reset();
    }

    void clientIdStaysAcrossRuns()
    {
        // Nothing is known before the first start.
        QCOMPARE(PushServiceClient::clientId(), QString());
        start();
        const QString id = PushServiceClient::clientId();
        QVERIFY(!id.isEmpty());
        // reset empties the id in memory; the second start must bring back the same id, so it is
        // kept where reset does not reach.
        PushServiceClient::reset();
        QCOMPARE(PushServiceClient::clientId(), QString());
        start();
        QCOMPARE(PushServiceClient::clientId(), id);
    }

    void pollDeliversMessagesInOrder()
    {
        start();
        // Two messages queued, the second with no payload at all.
        m_push->send(QByteArray("{\"tag\":\"1\"}"));
        m_push->send(std::nullopt);
        // One tick short of PollInterval sends no poll; the last tick sends the first one.
        Scheduler::shared().advance(PushServiceClient::PollInterval - 1);
        QVERIFY(m_env->emulator().requestsFor("push/poll").isEmpty());
        Scheduler::shared().advance(1);
        // Both messages arrive from that single poll.
        QTRY_COMPARE(m_recorder->deliveries.size(), 2);
        QCOMPARE(m_env->emulator().requestsFor("push/poll").first().value("clientid"), PushServiceClient::clientId());
        QCOMPARE(m_recorder->deliveries[0].taskId, QString("task-1"));
        QCOMPARE(m_recorder->deliveries[0].payload, std::optional(QByteArray("{\"tag\":\"1\"}")));
        QCOMPARE(m_recorder->deliveries[1].msgId, QString("msg-2"));
        QCOMPARE(m_recorder->deliveries[1].payload, std::nullopt);
        QCOMPARE(PushServiceClient::retrivePayloadById("unknown"), std::nullopt);

        // Each message is delivered once.
        poll();
        // Two payload reads in all, one per message, even the one without payload; the extra poll
        // neither reads nor delivers again.
        QTRY_VERIFY(m_env->emulator().requestsFor("push/payload").size() == 2);
        QCOMPARE(m_recorder->deliveries.size(), 2);
    }

    void failedPollIsRetried()
    {
        start();
        // A fault on push/poll while a message waits; poll() still expects the request to reach
        // the emulator.
        m_env->emulator().setFault("push/poll", EmulatorServer::Fault { 0, 500, std::nullopt, false });
        m_push->send(QByteArray("x"));
        poll();
        m_env->emulator().clearFaults();
        // With the fault cleared, the next poll delivers the queued message, once.
        poll();
        QTRY_COMPARE(m_recorder->deliveries.size(), 1);
    }

    void feedbackReachesService()
    {
        start();
        // An int action id and ids holding a space and an ampersand; the service must get them
        // unchanged, the action id as the text "90001".
        PushServiceClient::sendFeedbackMessage(90001, "task 7", "msg&8");
        QTRY_COMPARE(m_push->feedback().size(), 1);
        const EmulatedPush::Feedback feedback = m_push->feedback().first();
        QCOMPARE(feedback.actionId, QString("90001"));
        QCOMPARE(feedback.taskId, QString("task 7"));
        QCOMPARE(feedback.msgId, QString("msg&8"));
        QCOMPARE(feedback.clientId, PushServiceClient::clientId());
    }

    void secretIsNotKeptInLog()
    {
        start();
        // The first log entry is the start call: app id and key kept, the secret replaced.
        QCOMPARE(PushServiceClient::log().first().args, QStringList({ "appid", "appkey", "***" }));
    }
};

QTEST_MAIN(PushServiceClientTest)
#include "tst_push_service_client.moc"
