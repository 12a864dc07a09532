/*
 * Sends real ICMP echo requests to loopback through EchoProbe and EchoProbeHelper and checks the
 * kernel's answer. Each case skips when no ICMP socket can open. Otherwise a Recorder delegate
 * logs every probe callback in order, and the delay notification is observed. The shared Scheduler
 * is advanced by hand, so the reported delay and the helper's timeout are exact. init points the
 * configured echo host at loopback before any probe is built.
 */
#include "EchoPackets.h"
#include "TestEnvironment.h"
#include "platform/AppConfig.h"
#include "platform/IcmpSocket.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "service/NotificationNames.h"
#include "service/net/EchoProbe.h"
#include "service/net/EchoProbeHelper.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cerrno>

// Real ICMP echo to 127.0.0.1, answered by the kernel. Nothing here reaches another address: the echo
// host is loopback and the guard is on.
namespace {

// Why no ICMP socket opens here, or nothing when one does.
std::optional<QString> icmpUnavailable()
{
    // A random identifier from 1 to 65535, since bounded excludes its upper limit; only whether
    // open succeeds matters here.
    const IcmpSocket::Opened opened = IcmpSocket::open(quint16(QRandomGenerator::global()->bounded(1, 65536)));
    if (opened.socket)
        return std::nullopt;
    // strerror of the saved error explains the failure in the skip message.
    return QStringLiteral("no ICMP socket opens here (%1): the datagram kind needs this user's group in "
                          "net.ipv4.ping_group_range, the raw kind CAP_NET_RAW")
        .arg(QString::fromLocal8Bit(strerror(opened.error)));
}

// Keeps each delegate callback as an event in arrival order, with the packet or address it
// carried, so tests can check the sequence.
class Recorder final : public EchoProbeDelegate
{
public:
    struct Event
    {
        QString what;
        QByteArray packet;
    };
    QList<Event> events;

    // Index of the first event with that name, or -1 when none came.
    int indexOf(const QString& what) const
    {
        for (qsizetype i = 0; i < events.size(); ++i) {
            if (events[i].what == what)
                return int(i);
        }
        return -1;
    }

    void echoProbeDidStartWithAddress(EchoProbe*, const QByteArray& address) override
    {
        events << Event { QStringLiteral("start"), address };
    }
    void echoProbeDidFailWithError(EchoProbe*, const EchoProbeError& error) override
    {
        events << Event { QStringLiteral("fail ") + error.description(), {} };
    }
    void echoProbeDidSendPacket(EchoProbe*, const QByteArray& packet) override
    {
        events << Event { QStringLiteral("sent"), packet };
    }
    void echoProbeDidFailToSendPacket(EchoProbe*, const QByteArray& packet, const EchoProbeError& error) override
    {
        events << Event { QStringLiteral("send failed ") + error.description(), packet };
    }
    void echoProbeDidReceivePingResponsePacket(EchoProbe*, const QByteArray& packet) override
    {
        events << Event { QStringLiteral("reply"), packet };
    }
    void echoProbeDidReceiveUnexpectedPacket(EchoProbe*, const QByteArray& packet) override
    {
        events << Event { QStringLiteral("unexpected"), packet };
    }
    bool handlesPingResponses() const override { return true; }
};

} // namespace

class TestEchoKernel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true });
        // Every probe reads its host from configuration; pointing it at loopback here and checking
        // the read-back keeps all echo traffic local.
        m_env->setEnv("VESTARO_ECHO_HOST", "127.0.0.1");
        QCOMPARE(echoHost(), QStringLiteral("127.0.0.1"));
    }
    void cleanup() { m_env.reset(); }

    // One request, one kernel reply: checks the callback order, the bytes of both packets, the
    // sequence counter and the delay notice.
    void probeEchoesOffLoopback()
    {
        if (const auto reason = icmpUnavailable())
            QSKIP(qPrintable(*reason));
        std::optional<IcmpSocket::Kind> kind;
        // Wraps the real open only to learn which socket kind the probe got, raw or datagram,
        // because the reply is parsed differently for each.
        EchoProbe::setSocketFactory([&](quint16 identifier) {
            IcmpSocket::Opened opened = IcmpSocket::open(identifier);
            if (opened.socket)
                kind = opened.socket->kind();
            return opened;
        });
        QList<QVariant> delays;
        QObject observer;
        NotificationCenter::shared().addObserver(NotificationNames::Notifi_delay, &observer,
                                                 [&](const QVariant& object) { delays << object; });
        Recorder recorder;
        const auto probe = EchoProbe::echoProbeWithHostName(echoHost());
        probe->setDelegate(&recorder);

        // A raw socket also hears the other ICMP of this host (another test pinging 127.0.0.1 at the same
        // time, say), reported as unexpected packets at any point: the checks look past those.
        probe->start();
        QTRY_VERIFY(recorder.indexOf("start") >= 0);
        QCOMPARE(IcmpSocket::hostAddress(probe->hostAddress()), QHostAddress(QHostAddress::LocalHost));
        QVERIFY(kind);
        // Events before this point belong to start; the sent event must come after it.
        const qsizetype beforeSend = recorder.events.size();
        probe->sendPingWithData();
        // The reply is read only once events run: 3 ms of clock pass between the send and the read.
        Scheduler::shared().advance(3);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.indexOf("reply") >= 0, 5000);

        const bool raw = *kind == IcmpSocket::Kind::Raw;
        qInfo("through the %s ICMP socket", raw ? "raw" : "datagram");
        QStringList seen;
        for (const Recorder::Event& event : recorder.events) {
            if (event.what != QLatin1String("unexpected"))
                seen << event.what;
        }
        QCOMPARE(seen, QStringList({ "start", "sent", "reply" }));
        const int sentAt = recorder.indexOf("sent");
        const int replyAt = recorder.indexOf("reply");
        QVERIFY(sentAt >= beforeSend);
        // 8 bytes of ICMP header plus the 56-byte default payload.
        QCOMPARE(recorder.events[sentAt].packet.size(), 64);
        // Raw reads include the IP header, so icmpMessage strips it only when the socket is raw.
        const QByteArray reply = EchoPackets::icmpMessage(recorder.events[replyAt].packet, raw);
        // Type 0 is an echo reply; identifier, sequence 0 and payload must match what was sent.
        QCOMPARE(EchoPackets::type(reply), 0);
        QCOMPARE(EchoPackets::identifier(reply), int(probe->identifier()));
        QCOMPARE(EchoPackets::sequenceNumber(reply), 0);
        QCOMPARE(reply.mid(8), EchoProbe::defaultPayload(0));
        // The counter moved past the sequence just used.
        QCOMPARE(probe->nextSequenceNumber(), quint16(1));
        QCOMPARE(delays.size(), 1);
        const QVariantMap delay = delays.first().toMap();
        QVERIFY(delay.contains(EchoProbe::DelayTimeKey));
        QCOMPARE(delay.value(EchoProbe::DelayTimeKey).typeId(), int(QMetaType::Float));
        // The delay is the 3 ms the clock advanced, posted as a float.
        QCOMPARE(delay.value(EchoProbe::DelayTimeKey).toFloat(), 3.0f);

        if (raw) {
            // A raw socket sees our request go out on loopback before the kernel's answer comes in.
            bool sawOwnRequest = false;
            // Only events between sent and reply are searched, for a type 8 request carrying our
            // identifier.
            for (int i = sentAt + 1; i < replyAt; ++i) {
                const QByteArray message = EchoPackets::icmpMessage(recorder.events[i].packet, true);
                sawOwnRequest = sawOwnRequest
                    || (EchoPackets::type(message) == 8 && EchoPackets::identifier(message) == probe->identifier());
            }
            QVERIFY(sawOwnRequest);
        }
    }

    // Two pings at once, each with an owner object handed over: each callback gets one true, each
    // run posts one delay, and once the timeout passes nothing more fires and both owners are
    // freed.
    void helperAnswersYesOnceAndEveryRunPosts()
    {
        if (const auto reason = icmpUnavailable())
            QSKIP(qPrintable(*reason));
        int posts = 0;
        QObject observer;
        NotificationCenter::shared().addObserver(NotificationNames::Notifi_delay, &observer,
                                                 [&](const QVariant&) { ++posts; });
        QList<bool> answers;
        auto first = std::make_shared<QObject>();
        auto second = std::make_shared<QObject>();
        // Weak pointers watch the owners after they are moved into the helper.
        const std::weak_ptr<QObject> watchedFirst = first;
        const std::weak_ptr<QObject> watchedSecond = second;

        EchoProbeHelper::ping(echoHost(), std::move(first), [&](bool ok) { answers << ok; });
        EchoProbeHelper::ping(echoHost(), std::move(second), [&](bool ok) { answers << ok; });
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, 5000);
        QCOMPARE(answers, QList<bool>({ true, true }));
        QCOMPARE(posts, 2);

        // Running the clock through the full timeout must not add a late false answer.
        Scheduler::shared().advance(EchoProbeHelper::TimeoutMs);
        QCOMPARE(answers.size(), 2);
        // Both owners expired, so the helper released what it was given once done.
        QVERIFY(watchedFirst.expired());
        QVERIFY(watchedSecond.expired());
    }

private:
    // Reads the host from configuration as the app does, so init's override applies.
    static QString echoHost() { return AppConfig::shared().value(AppConfig::Key::EchoHost); }

    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(TestEchoKernel)
#include "tst_echo_kernel.moc"
