/*
 * Tests EchoProbe and EchoProbeHelper without a network by replacing EchoProbe's socket factory
 * and resolver with fakes. Fakes::install sets both. Each socket a probe opens is a FakeIcmpSocket
 * that records its sends and hands back reads the test queues, and each lookup waits until the
 * test calls Fakes::resolve. Recorder turns delegate calls into short strings, and DelayPosts
 * collects the "Notifi_delay" notifications. A typical test starts a probe, answers its lookup,
 * sends, feeds a read and compares the event list. Time moves only when a test advances the shared
 * Scheduler, which is how the helper's deadline is checked.
 */
#include "EchoPackets.h"
#include "TestEnvironment.h"
#include "platform/IcmpSocket.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "service/NotificationNames.h"
#include "service/net/EchoProbe.h"
#include "service/net/EchoProbeHelper.h"

#include <QHostInfo>
#include <QtTest>

#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>

namespace {

using Kind = IcmpSocket::Kind;

// An ICMP socket that sends nowhere: it keeps what it is given and reads what the test feeds it.
class FakeIcmpSocket final : public IcmpSocket
{
public:
    // One call to send: the datagram, and its destination converted back into a QHostAddress.
    struct Sent
    {
        QByteArray datagram;
        QHostAddress address;
    };

    explicit FakeIcmpSocket(Kind kind)
        : m_kind(kind)
    { }

    Kind kind() const override { return m_kind; }

    // Queues one read and says the socket is readable.
    void deliver(const QByteArray& datagram) { feed({ datagram.size(), 0, {} }, datagram); }
    // Queues a read that fails with the given byte count and error number and carries no bytes,
    // e.g. (-1, EAGAIN) for "nothing waiting" or (0, 0) for an empty read.
    void deliverFailure(qint64 bytes, int error) { feed({ bytes, error, {} }, {}); }

    // Hands out queued reads oldest first. The call count lets helperDeadline show that a reply
    // arriving after the deadline is never read at all.
    Transfer receive(QByteArray& datagram) override
    {
        ++receiveCalls;
        // With nothing queued it answers -1 with EAGAIN, as a non-blocking socket does when no
        // datagram is pending.
        if (m_reads.isEmpty())
            return { -1, EAGAIN, {} };
        const auto [result, bytes] = m_reads.takeFirst();
        datagram = bytes;
        return result;
    }
    void close() override { closed = true; }

    // Every datagram that reached this override, in order.
    QList<Sent> sent;
    // What a send returns; by default the whole datagram went out.
    std::function<Transfer(const QByteArray&)> sendResult;
    int receiveCalls = 0;
    bool closed = false;

protected:
    // Only called once the base class has let the datagram through. In the non-loopback row of
    // sendFailures nothing arrives here. The sockaddr_in bytes go through hostAddress, the same
    // byte form the delegate gets as an address.
    Transfer send(const QByteArray& datagram, const sockaddr_in& address) override
    {
        sent << Sent { datagram, hostAddress(QByteArray(reinterpret_cast<const char*>(&address), sizeof address)) };
        return sendResult ? sendResult(datagram) : Transfer { datagram.size(), 0, {} };
    }

private:
    // Tests compare events right after deliver returns, so they rely on the probe reading during
    // this emit.
    void feed(const Transfer& result, const QByteArray& bytes)
    {
        m_reads.append({ result, bytes });
        emit readyRead();
    }

    Kind m_kind;
    QList<std::pair<Transfer, QByteArray>> m_reads;
};

// The socket factory and resolver of every probe made while installed. Lookups wait for resolve().
struct Fakes
{
    // A lookup still waiting for an answer. context is a QPointer: it becomes null once the probe
    // gives up the lookup, and resolve relies on this to stay silent.
    struct Lookup
    {
        QString hostName;
        QPointer<QObject> context;
        std::function<void(const QHostInfo&)> done;
    };

    // Kind of every socket opened from now on. Raw sockets read with an IP header in front (see
    // framed).
    Kind kind = Kind::Datagram;
    int openError = 0; // when set, opening fails with it
    // Given to each socket when it opens, so set it before the probe starts.
    std::function<IcmpSocket::Transfer(const QByteArray&)> sendResult;

    // The identifier of every open attempt, failed ones included. The helper test matches it
    // against the identifier inside the request.
    QList<quint16> openedFor;
    // QPointer, so a socket the probe deletes shows as null rather than dangling.
    QList<QPointer<FakeIcmpSocket>> sockets;
    QList<Lookup> lookups;

    // The factory and resolver are static on EchoProbe and capture this. Every test declares its
    // Fakes before its probe, so the Fakes outlives it. With fakeResolver false, lookups go to
    // whichever resolver EchoProbe already has.
    void install(bool fakeResolver = true)
    {
        EchoProbe::setSocketFactory([this](quint16 identifier) -> IcmpSocket::Opened {
            openedFor << identifier;
            // A failed open still counts in openedFor but adds no socket.
            if (openError)
                return { nullptr, openError };
            auto socket = std::make_unique<FakeIcmpSocket>(kind);
            socket->sendResult = sendResult;
            sockets << socket.get();
            return { std::move(socket), 0 };
        });
        if (fakeResolver) {
            EchoProbe::setResolver([this](const QString& hostName, QObject* context, auto done) {
                lookups << Lookup { hostName, context, std::move(done) };
            });
        }
    }

    // Answers the latest lookup as QHostInfo would, unless the probe abandoned it.
    void resolve(const QStringList& addresses, QHostInfo::HostInfoError error = QHostInfo::NoError)
    {
        // Only the latest lookup is answered. With no lookup (a refused host, or the real
        // resolver) or an abandoned one, this does nothing, so callers can call it
        // unconditionally.
        if (lookups.isEmpty() || !lookups.last().context)
            return;
        QHostInfo info;
        QList<QHostAddress> list;
        for (const QString& address : addresses)
            list << QHostAddress(address);
        info.setAddresses(list);
        info.setError(error);
        lookups.last().done(info);
    }

    // The latest socket opened, or null if none was opened or it has been deleted.
    FakeIcmpSocket* socket() const { return sockets.isEmpty() ? nullptr : sockets.last().data(); }
    bool allClosed() const
    {
        // Deleted sockets count as closed, and an empty list gives true, so a probe that never
        // opened a socket counts as stopped.
        return std::all_of(sockets.cbegin(), sockets.cend(),
                           [](const auto& socket) { return !socket || socket->closed; });
    }
    // A read as this kind of socket returns it.
    QByteArray framed(const QByteArray& message) const
    {
        return kind == Kind::Raw ? EchoPackets::withIpHeader(message) : message;
    }
};

// Compresses an error into comparable text. For example, the POSIX domain with code 13, no lookup
// failure and text mentioning loopback-only mode gives "POSIX 13 refused".
QString describe(const EchoProbeError& error)
{
    QString text
        = (error.domain == EchoProbeError::Domain::Posix ? QStringLiteral("POSIX %1") : QStringLiteral("resolution %1"))
              .arg(error.code);
    if (error.nameLookupFailure)
        text += QStringLiteral(" lookup %1").arg(*error.nameLookupFailure);
    if (error.text.contains(QLatin1String("loopback-only mode")))
        text += QStringLiteral(" refused");
    return text;
}

// Notes every delegate call as text; a failure also notes whether the probe had stopped by then.
class Recorder final : public EchoProbeDelegate
{
public:
    // Keeps a reference to the fakes so that a failure can inspect the sockets at the moment it is
    // reported.
    explicit Recorder(const Fakes& fakes, bool takesReplies = true)
        : m_fakes(fakes)
        , m_takesReplies(takesReplies)
    { }

    QStringList events;
    QList<QByteArray> packets; // of each call that carries one

    void echoProbeDidStartWithAddress(EchoProbe*, const QByteArray& address) override
    {
        events << QStringLiteral("start ") + IcmpSocket::hostAddress(address).toString();
    }
    void echoProbeDidFailWithError(EchoProbe* probe, const EchoProbeError& error) override
    {
        // "after stop" needs both a cleared address and closed sockets. The tests expect every
        // failure during start or a read to be reported only after the probe has stopped itself.
        const bool stopped = probe->hostAddress().isEmpty() && m_fakes.allClosed();
        events << QStringLiteral("fail ") + describe(error) + (stopped ? " after stop" : " while running");
    }
    void echoProbeDidSendPacket(EchoProbe*, const QByteArray& packet) override
    {
        events << QStringLiteral("sent %1").arg(packet.size());
        packets << packet;
    }
    void echoProbeDidFailToSendPacket(EchoProbe*, const QByteArray& packet, const EchoProbeError& error) override
    {
        events << QStringLiteral("send failed ") + describe(error);
        packets << packet;
    }
    void echoProbeDidReceivePingResponsePacket(EchoProbe*, const QByteArray& packet) override
    {
        events << QStringLiteral("reply");
        packets << packet;
    }
    void echoProbeDidReceiveUnexpectedPacket(EchoProbe*, const QByteArray& packet) override
    {
        events << QStringLiteral("unexpected");
        packets << packet;
    }
    // False lets a test check that replies are then neither reported nor timed.
    bool handlesPingResponses() const override { return m_takesReplies; }

private:
    const Fakes& m_fakes;
    bool m_takesReplies;
};

// Every "Notifi_delay" object posted while it lives.
struct DelayPosts
{
    DelayPosts()
    {
        // The observer is registered against the member context, so its lifetime goes with this
        // object.
        NotificationCenter::shared().addObserver(NotificationNames::Notifi_delay, &context,
                                                 [this](const QVariant& object) { objects << object; });
    }
    // The delay value of each posted object, read as a map under EchoProbe::DelayTimeKey.
    QList<QVariant> times() const
    {
        QList<QVariant> result;
        for (const QVariant& object : objects)
            result << object.toMap().value(EchoProbe::DelayTimeKey);
        return result;
    }
    QObject context;
    QList<QVariant> objects;
};

// Expected text for a lookup that fails with a name-lookup code: resolution domain, code 2,
// followed by that code.
QString lookupFailure(int code)
{
    return QStringLiteral("fail resolution 2 lookup %1 after stop").arg(code);
}

} // namespace

class TestEchoProbe : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A fresh TestEnvironment for every test function, dropped again in cleanup.
    void init() { m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true }); }
    void cleanup() { m_env.reset(); }

    void startFailures_data()
    {
        QTest::addColumn<QString>("hostName");
        QTest::addColumn<bool>("realResolver");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<int>("lookupError");
        QTest::addColumn<int>("openError");
        QTest::addColumn<QStringList>("expected");
        // How many fake lookups and socket opens the row expects; the real resolver leaves lookups
        // at 0.
        QTest::addColumn<int>("lookups");
        QTest::addColumn<int>("opened");

        const QStringList none;
        const int ok = QHostInfo::NoError;
        // Loopback-only mode: not even a lookup for other hosts.
        QTest::newRow("name refused") << "vestaro.example" << false << none << ok << 0
                                      << QStringList { "fail POSIX 13 refused after stop" } << 0 << 0;
        QTest::newRow("address refused") << "192.0.2.1" << false << none << ok << 0
                                         << QStringList { "fail POSIX 13 refused after stop" } << 0 << 0;
        // HostNotFound is reported with EAI_NONAME as its lookup code.
        QTest::newRow("lookup: host not found") << "localhost" << false << none << int(QHostInfo::HostNotFound) << 0
                                                << QStringList { lookupFailure(EAI_NONAME) } << 1 << 0;
        // Other lookup errors still give resolution code 2, but with no lookup code.
        QTest::newRow("lookup: other error") << "localhost" << false << none << int(QHostInfo::UnknownError) << 0
                                             << QStringList { "fail resolution 2 after stop" } << 1 << 0;
        // An answer holding only IPv6 addresses fails with resolution code 1, and no socket is
        // opened.
        QTest::newRow("IPv6 only") << "localhost" << false << QStringList { "::1" } << ok << 0
                                   << QStringList { "fail resolution 1 after stop" } << 1 << 0;
        // Loopback-only mode: a localhost name is 127.0.0.1, never a question to the system's resolver.
        QTest::newRow("localhost name, no lookup")
            << "router-1.localhost" << true << none << ok << 0 << QStringList { "start 127.0.0.1" } << 0 << 1;
        // With the real resolver "::1" resolves to IPv6 only, so it ends with the same resolution
        // code 1 as the row above.
        QTest::newRow("::1 through QHostInfo")
            << "::1" << true << none << ok << 0 << QStringList { "fail resolution 1 after stop" } << 0 << 0;
        // The first IPv4 address in the answer is used, not the first address.
        QTest::newRow("first IPv4 address taken")
            << "localhost" << false << QStringList { "::1", "127.0.0.2", "127.0.0.3" } << ok << 0
            << QStringList { "start 127.0.0.2" } << 1 << 1;
        // A socket that cannot open is reported with its own error number, after the probe has
        // stopped.
        QTest::newRow("socket refused") << "localhost" << false << QStringList { "127.0.0.1" } << ok << EPERM
                                        << QStringList { "fail POSIX 1 after stop" } << 1 << 1;
    }
    void startFailures()
    {
        QFETCH(QString, hostName);
        QFETCH(bool, realResolver);
        QFETCH(QStringList, addresses);
        QFETCH(int, lookupError);
        QFETCH(int, openError);
        QFETCH(QStringList, expected);
        QFETCH(int, lookups);
        QFETCH(int, opened);

        Fakes fakes;
        fakes.openError = openError;
        fakes.install(!realResolver);
        Recorder recorder(fakes);
        const auto probe = EchoProbe::echoProbeWithHostName(hostName);
        probe->setDelegate(&recorder);
        probe->start();
        // A no-op for rows that never reached the fake resolver.
        fakes.resolve(addresses, QHostInfo::HostInfoError(lookupError));
        // QTRY waits, because with the real resolver the answer comes back asynchronously.
        QTRY_VERIFY(!recorder.events.isEmpty());

        QCOMPARE(recorder.events, expected);
        QCOMPARE(fakes.lookups.size(), lookups);
        QCOMPARE(fakes.openedFor.size(), opened);
        // The address stays set exactly when start succeeded.
        QCOMPARE(probe->hostAddress().isEmpty(), expected.first().startsWith("fail"));
    }

    void reads_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("takesReplies");
        QTest::addColumn<QString>("read"); // "reply", "own request", "other identifier" or "failure"
        QTest::addColumn<qint64>("bytes"); // of a failure
        QTest::addColumn<int>("error"); // of a failure
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("posts");

        // Kinds travel as int because the column is declared int.
        const int datagram = int(Kind::Datagram);
        const int raw = int(Kind::Raw);
        // The default request is 64 bytes, so every row first reports one successful send.
        const QString sent = QStringLiteral("sent 64");
        QTest::newRow("datagram: reply") << datagram << true << "reply" << 0LL << 0 << QStringList { sent, "reply" }
                                         << 1;
        QTest::newRow("raw: reply") << raw << true << "reply" << 0LL << 0 << QStringList { sent, "reply" } << 1;
        // A raw socket also reads the request it sent. The probe must report that as unexpected,
        // not as a reply, and must post no delay.
        QTest::newRow("raw: our own request")
            << raw << true << "own request" << 0LL << 0 << QStringList { sent, "unexpected" } << 0;
        // XOR with 0x8000 flips the top bit, so the identifier always differs from the probe's
        // own.
        QTest::newRow("datagram: other identifier")
            << datagram << true << "other identifier" << 0LL << 0 << QStringList { sent, "unexpected" } << 0;
        QTest::newRow("reply to a delegate that takes none")
            << datagram << false << "reply" << 0LL << 0 << QStringList { sent } << 0;
        // EAGAIN means nothing is waiting: no event, and the probe keeps running.
        QTest::newRow("nothing waiting") << datagram << true << "failure" << -1LL << EAGAIN << QStringList { sent }
                                         << 0;
        // A zero-byte read is a failure reported with code 32, the same code as a failed read that
        // has no error number.
        QTest::newRow("empty read") << datagram << true << "failure" << 0LL << 0
                                    << QStringList { sent, "fail POSIX 32 after stop" } << 0;
        QTest::newRow("read error") << raw << true << "failure" << -1LL << ECONNREFUSED
                                    << QStringList { sent, "fail POSIX 111 after stop" } << 0;
        QTest::newRow("read error without a number")
            << raw << true << "failure" << -1LL << 0 << QStringList { sent, "fail POSIX 32 after stop" } << 0;
    }
    void reads()
    {
        QFETCH(int, kind);
        QFETCH(bool, takesReplies);
        QFETCH(QString, read);
        QFETCH(qint64, bytes);
        QFETCH(int, error);
        QFETCH(QStringList, expected);
        QFETCH(int, posts);

        Fakes fakes;
        fakes.kind = Kind(kind);
        fakes.install();
        Recorder recorder(fakes, takesReplies);
        DelayPosts delays;
        const auto probe = EchoProbe::echoProbeWithHostName(QStringLiteral("127.0.0.1"));
        probe->setDelegate(&recorder);
        probe->start();
        fakes.resolve({ "127.0.0.1" });
        QVERIFY(fakes.socket());
        // The start event is dropped, so each expected list begins with the send.
        recorder.events.clear();
        probe->sendPingWithData();

        const quint16 id = probe->identifier();
        // Replies are built for sequence 0 with payload 0, matching the one request just sent.
        const QByteArray payload = EchoProbe::defaultPayload(0);
        if (read == "reply")
            fakes.socket()->deliver(fakes.framed(EchoPackets::echoReply(id, 0, payload)));
        else if (read == "own request")
            fakes.socket()->deliver(fakes.framed(fakes.socket()->sent.first().datagram));
        else if (read == "other identifier")
            fakes.socket()->deliver(fakes.framed(EchoPackets::echoReply(id ^ 0x8000, 0, payload)));
        else
            fakes.socket()->deliverFailure(bytes, error);

        QCOMPARE(recorder.events, expected);
        QCOMPARE(delays.objects.size(), posts);
        // A datagram reaches the delegate as read, header and all.
        if (recorder.packets.size() == 2)
            QCOMPARE(EchoPackets::icmpMessage(recorder.packets.last(), kind == int(Kind::Raw)).size(), 64);
        // A failed read stops the probe, closing its socket and clearing its address; any other
        // outcome leaves it running.
        const bool failed = expected.last().startsWith("fail");
        QCOMPARE(fakes.allClosed(), failed);
        QCOMPARE(probe->hostAddress().isEmpty(), failed);
    }

    void sendFailures_data()
    {
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("resolvesTo");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("error");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("handedToSocket");

        // A short send has no error number of its own: ENOBUFS (105 here; 55 on some other systems).
        const QString noBuffers = QStringLiteral("send failed POSIX %1").arg(ENOBUFS);
        // Never started, so there is no socket: the send fails with code 9 and nothing reaches a
        // socket.
        QTest::newRow("no socket") << false << QString() << 0LL << 0 << QStringList { "send failed POSIX 9" } << 0;
        // Writing 10 of 64 bytes counts as a failure, and so does writing 0 bytes.
        QTest::newRow("short send") << true << "127.0.0.1" << 10LL << 0 << QStringList { "start 127.0.0.1", noBuffers }
                                    << 1;
        QTest::newRow("nothing sent") << true << "127.0.0.1" << 0LL << 0 << QStringList { "start 127.0.0.1", noBuffers }
                                      << 1;
        QTest::newRow("send error") << true << "127.0.0.1" << -1LL << EHOSTUNREACH
                                    << QStringList { "start 127.0.0.1", "send failed POSIX 113" } << 1;
        // A lookup that answers with a non-loopback address: the socket's own guard stops the packet.
        QTest::newRow("resolved outside loopback")
            << true << "10.9.8.7" << 64LL << 0 << QStringList { "start 10.9.8.7", "send failed POSIX 13 refused" } << 0;
    }
    void sendFailures()
    {
        QFETCH(bool, started);
        QFETCH(QString, resolvesTo);
        QFETCH(qint64, bytes);
        QFETCH(int, error);
        QFETCH(QStringList, expected);
        QFETCH(int, handedToSocket);

        Fakes fakes;
        // Captures bytes and error by reference. They stay alive for the whole test, and install
        // copies this function into the socket it opens.
        fakes.sendResult = [&](const QByteArray&) { return IcmpSocket::Transfer { bytes, error, {} }; };
        fakes.install();
        Recorder recorder(fakes);
        const auto probe = EchoProbe::echoProbeWithHostName(QStringLiteral("localhost"));
        probe->setDelegate(&recorder);
        if (started) {
            probe->start();
            fakes.resolve({ resolvesTo });
        }
        // Even after a successful start there is no start date until the first send.
        QVERIFY(!probe->startDate());
        probe->sendPingWithData();

        QCOMPARE(recorder.events, expected);
        // A failed request still reaches the delegate, byte for byte as buildRequest makes it for
        // sequence 0.
        QCOMPARE(recorder.packets.last(),
                 EchoProbe::buildRequest(probe->identifier(), 0, EchoProbe::defaultPayload(0)));
        QCOMPARE(fakes.socket() ? fakes.socket()->sent.size() : 0, handedToSocket);
        // The attempt counts: timed and numbered.
        QVERIFY(probe->startDate());
        // The failed attempt used sequence 0, so the next number is 1.
        QCOMPARE(probe->nextSequenceNumber(), quint16(1));
        if (!started)
            return;
        // Still running: the next request goes out.
        QVERIFY(!fakes.socket()->closed);
        QCOMPARE(IcmpSocket::hostAddress(probe->hostAddress()), QHostAddress(resolvesTo));
        // From here the socket reports every send as complete.
        fakes.socket()->sendResult = {};
        if (handedToSocket == 0)
            return; // the guard keeps refusing
        probe->sendPingWithData();
        QCOMPARE(recorder.events.last(), QStringLiteral("sent 64"));
        // The retry carries sequence 1, because the failed attempt already used 0.
        QCOMPARE(EchoPackets::sequenceNumber(fakes.socket()->sent.last().datagram), 1);
    }

    // Timed on the Scheduler's clock from the latest send, in whole milliseconds, whatever the reply
    // answers.
    void roundTripFromTheLatestSend()
    {
        Fakes fakes;
        fakes.install();
        Recorder recorder(fakes);
        DelayPosts delays;
        const auto probe = EchoProbe::echoProbeWithHostName(QStringLiteral("127.0.0.1"));
        probe->setDelegate(&recorder);
        probe->start();
        fakes.resolve({ "127.0.0.1" });
        // The shared clock moves only through advance, so every delay below is exact.
        Scheduler& scheduler = Scheduler::shared();
        const quint16 id = probe->identifier();

        probe->sendPingWithData(); // 0
        scheduler.advance(30);
        probe->sendPingWithData(); // 1
        QVERIFY(probe->startDate());
        // After advance(30) the start date reads 30000000, so it counts in a unit a million times
        // finer than advance's.
        QCOMPARE(*probe->startDate(), qint64(30000000));
        scheduler.advance(7);
        // Both replies arrive at 37 and are timed from the latest send at 30. Each gives 7,
        // although sequence 0 was sent at 0.
        fakes.socket()->deliver(EchoPackets::echoReply(id, 0, EchoProbe::defaultPayload(0)));
        fakes.socket()->deliver(EchoPackets::echoReply(id, 1, EchoProbe::defaultPayload(1)));
        // Sent and answered at 37 with no advance in between, so the delay is 0.
        probe->sendPingWithData(QByteArray("x")); // 2, answered within the same millisecond
        fakes.socket()->deliver(EchoPackets::echoReply(id, 2, "x"));

        QCOMPARE(recorder.events.count("reply"), 3);
        QCOMPARE(delays.times(), QList<QVariant>({ 7.0f, 7.0f, 0.0f }));
        // The delay is posted as a float, not a double.
        QCOMPARE(delays.times().first().typeId(), int(QMetaType::Float));
    }

    void stopAndRestart()
    {
        Fakes fakes;
        fakes.install();
        Recorder recorder(fakes);
        auto probe = EchoProbe::echoProbeWithHostName(QStringLiteral("127.0.0.1"));
        probe->setDelegate(&recorder);
        const quint16 id = probe->identifier();
        // Identifier 0 is never handed out.
        QVERIFY(id != 0);

        // Stopping a probe that never started, even twice, reports nothing.
        probe->stop();
        probe->stop();
        QVERIFY(recorder.events.isEmpty());

        // Stopped while looking up: the lookup is abandoned, and a late answer finds nobody.
        probe->start();
        QCOMPARE(fakes.lookups.size(), 1);
        probe->stop();
        // Stopping drops the lookup's context, which is what makes resolve ignore it.
        QVERIFY(!fakes.lookups.first().context);
        QHostInfo late;
        late.setAddresses({ QHostAddress(QStringLiteral("127.0.0.1")) });
        // Calls the callback directly, past resolve's check. The probe must still ignore the
        // answer and open no socket.
        fakes.lookups.first().done(late);
        QVERIFY(fakes.openedFor.isEmpty());

        probe->start();
        // A second start while a lookup is pending starts no new lookup.
        probe->start(); // already under way
        QCOMPARE(fakes.lookups.size(), 2);
        fakes.resolve({ "127.0.0.1" });
        probe->sendPingWithData();
        probe->sendPingWithData();
        FakeIcmpSocket* first = fakes.socket();
        // Stopping closes the socket and clears the address, and a second stop must be harmless.
        probe->stop();
        QVERIFY(first->closed);
        QVERIFY(probe->hostAddress().isEmpty());
        probe->stop();

        // Restarted: looked up afresh; identifier and numbering carry on.
        probe->start();
        QCOMPARE(fakes.lookups.size(), 3);
        fakes.resolve({ "127.0.0.1" });
        // Each start opens a new socket.
        QCOMPARE(fakes.sockets.size(), 2);
        probe->sendPingWithData();
        QCOMPARE(probe->identifier(), id);
        // Three requests have gone out (0, 1, 2), so stop and restart did not reset the numbering.
        QCOMPARE(probe->nextSequenceNumber(), quint16(3));
        QCOMPARE(EchoPackets::sequenceNumber(fakes.socket()->sent.last().datagram), 2);
        QCOMPARE(recorder.events,
                 QStringList({ "start 127.0.0.1", "sent 64", "sent 64", "start 127.0.0.1", "sent 64" }));

        // Letting go of the probe stops it.
        FakeIcmpSocket* second = fakes.socket();
        // Destroying the probe stops it, closing the socket that is still open.
        probe.reset();
        QVERIFY(second->closed);
    }

    void helperAnswersYesOnlyOnAValidReply_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("datagram socket") << int(Kind::Datagram);
        QTest::newRow("raw socket") << int(Kind::Raw);
    }
    void helperAnswersYesOnlyOnAValidReply()
    {
        QFETCH(int, kind);
        Fakes fakes;
        fakes.kind = Kind(kind);
        fakes.install();
        DelayPosts delays;
        QList<bool> answers;
        // The target is handed to the helper. The weak_ptr shows when the helper releases it.
        auto target = std::make_shared<QObject>();
        const std::weak_ptr<QObject> watched = target;

        EchoProbeHelper::ping(QStringLiteral("127.0.0.1"), std::move(target), [&](bool ok) { answers << ok; });
        QCOMPARE(fakes.lookups.size(), 1);
        QCOMPARE(fakes.lookups.first().hostName, QStringLiteral("127.0.0.1"));
        fakes.resolve({ "127.0.0.1" });
        FakeIcmpSocket* socket = fakes.socket();
        QVERIFY(socket);
        QCOMPARE(socket->sent.size(), 1);
        const QByteArray request = socket->sent.first().datagram;
        QCOMPARE(socket->sent.first().address, QHostAddress(QStringLiteral("127.0.0.1")));
        QCOMPARE(request.size(), 64);
        // Type 8 is an ICMP echo request.
        QCOMPARE(EchoPackets::type(request), 8);
        const quint16 id = quint16(EchoPackets::identifier(request));
        // A datagram socket carries its bound port as the identifier: the two must agree.
        QCOMPARE(fakes.openedFor, QList<quint16>({ id }));

        // A raw socket reads the probe's own request first, and that must not count as an answer.
        if (fakes.kind == Kind::Raw)
            socket->deliver(fakes.framed(request)); // a raw socket reads our own request first
        // A reply with the wrong identifier gives no answer and posts no delay.
        socket->deliver(fakes.framed(EchoPackets::echoReply(id + 1, 0, request.mid(8))));
        QVERIFY(answers.isEmpty());
        QVERIFY(delays.objects.isEmpty());

        // The matching reply answers true at once, posts one delay and closes the socket.
        socket->deliver(fakes.framed(EchoPackets::echoReply(id, 0, request.mid(8))));
        QCOMPARE(answers, QList<bool>({ true }));
        QCOMPARE(delays.objects.size(), 1);
        QVERIFY(socket->closed);

        // The target is kept until the deadline has passed, and no second answer comes.
        QVERIFY(!watched.expired());
        // The target is released only once TimeoutMs has passed, and no second answer comes.
        Scheduler::shared().advance(EchoProbeHelper::TimeoutMs);
        QCOMPARE(answers, QList<bool>({ true }));
        QVERIFY(watched.expired());
    }

    void helperAnswersNoBeforeAnyTimePasses_data()
    {
        QTest::addColumn<QString>("hostName");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("duringPing");

        // With the fakes in place, a guard that let these through would look them up, not send.
        QTest::newRow("name refused") << "vestaro.example"
                                      << "" << true;
        QTest::newRow("address refused") << "192.0.2.1"
                                         << "" << true;
        // Uses the real resolver, which gives "::1" no IPv4 address.
        QTest::newRow("::1 has no IPv4 address") << "::1"
                                                 << "real lookup" << false;
        QTest::newRow("socket refused") << "127.0.0.1"
                                        << "open" << false;
        QTest::newRow("send failed") << "127.0.0.1"
                                     << "send" << false;
        QTest::newRow("empty read") << "127.0.0.1"
                                    << "read" << false;
    }
    void helperAnswersNoBeforeAnyTimePasses()
    {
        QFETCH(QString, hostName);
        QFETCH(QString, fault);
        QFETCH(bool, duringPing);

        Fakes fakes;
        if (fault == "open")
            fakes.openError = EACCES;
        if (fault == "send")
            fakes.sendResult = [](const QByteArray&) { return IcmpSocket::Transfer { -1, ENETUNREACH, {} }; };
        // Only the "real lookup" row leaves the fake resolver out.
        fakes.install(fault != "real lookup");
        QList<bool> answers;
        auto target = std::make_shared<QObject>();
        const std::weak_ptr<QObject> watched = target;

        EchoProbeHelper::ping(hostName, std::move(target), [&](bool ok) { answers << ok; });
        // Checks whether the answer came synchronously, inside ping.
        QCOMPARE(!answers.isEmpty(), duringPing);
        // Answers the lookup for rows that reached the fake resolver; for the rest it does
        // nothing.
        fakes.resolve({ "127.0.0.1" });
        if (fault == "read")
            fakes.socket()->deliverFailure(0, 0);
        // Waits for the real resolver's asynchronous answer in the "::1" row.
        QTRY_VERIFY(!answers.isEmpty());

        QCOMPARE(answers, QList<bool>({ false }));
        // The clock still reads 0: each failure answered without waiting for the deadline.
        QCOMPARE(Scheduler::shared().now(), qint64(0));
        QVERIFY(fakes.allClosed());
        // Refused hosts are never looked up and never get a socket.
        if (duringPing) {
            QVERIFY(fakes.lookups.isEmpty());
            QVERIFY(fakes.openedFor.isEmpty());
        }
        // A failed send is not retried on a new socket.
        if (fault == "send")
            QCOMPARE(fakes.sockets.size(), 1);

        // Even after an early answer, the target is held until the deadline and only one answer is
        // ever given.
        Scheduler::shared().advance(EchoProbeHelper::TimeoutMs);
        QCOMPARE(answers, QList<bool>({ false }));
        QVERIFY(watched.expired());
    }

    void helperDeadline()
    {
        Fakes fakes;
        fakes.install();
        DelayPosts delays;
        QList<bool> answers;
        auto target = std::make_shared<QObject>();
        const std::weak_ptr<QObject> watched = target;

        EchoProbeHelper::ping(QStringLiteral("127.0.0.1"), std::move(target), [&](bool ok) { answers << ok; });
        fakes.resolve({ "127.0.0.1" });
        // QPointer, so the check after the deadline stays valid even if the socket is deleted.
        QPointer<FakeIcmpSocket> socket = fakes.socket();
        QVERIFY(socket);
        const QByteArray request = socket->sent.first().datagram;

        // One millisecond short of TimeoutMs there is still no answer.
        Scheduler::shared().advance(EchoProbeHelper::TimeoutMs - 1);
        QVERIFY(answers.isEmpty());
        // At TimeoutMs exactly, the helper answers false, releases the target and closes the
        // socket.
        Scheduler::shared().advance(1);
        QCOMPARE(answers, QList<bool>({ false }));
        QVERIFY(watched.expired());
        QVERIFY(socket && socket->closed);

        // The reply comes too late: it is not even read.
        socket->deliver(EchoPackets::echoReply(quint16(EchoPackets::identifier(request)), 0, request.mid(8)));
        // The late datagram triggers readyRead, but nothing calls receive.
        QCOMPARE(socket->receiveCalls, 0);
        QCOMPARE(answers, QList<bool>({ false }));
        QVERIFY(delays.objects.isEmpty());
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestEchoProbe)
#include "tst_echo_probe.moc"
