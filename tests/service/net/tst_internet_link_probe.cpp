/*
 * Runs InternetLinkProbe against a FakeEchoHost on Scheduler's virtual clock. It records, at
 * virtual times, each echo request sent, each appearance and disappearance of the probe timer, and
 * each green or red answer. It then compares that timeline with an expected one. A script says
 * when startPing is called and which numbered request the host answers. Other tests check how
 * pingResult sets and clears the status, and that destroying the owner silences the probe. When
 * the system lets an ICMP socket open, one test checks a real echo of loopback.
 */
#include "FakeEchoHost.h"
#include "TestEnvironment.h"
#include "platform/IcmpSocket.h"
#include "platform/Scheduler.h"
#include "service/net/EchoProbeHelper.h"
#include "service/net/InternetLinkProbe.h"

#include <QRandomGenerator>
#include <QtTest>

// The probe on the virtual clock, with the echo host answering chosen requests at chosen times.
namespace {

// One step of a script: at ms, either "start" (startPing) or "reply <n>" (the host answers request n).
struct Step
{
    // Virtual milliseconds from the start. The timeline loop walks in 100 ms steps, so only
    // multiples of 100 are ever reached.
    int ms;
    QString what;
};

} // namespace

// Needed for a QList<Step> data column.
Q_DECLARE_METATYPE(QList<Step>)

class TestInternetLinkProbe : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::Options { false, true });
        // Points the echo host at loopback for every test in this class.
        m_env->setEnv("VESTARO_ECHO_HOST", "127.0.0.1");
    }
    void cleanup() { m_env.reset(); }

    // The log holds, at their virtual times: "ping" for each echo request sent, "timer on"/"timer off"
    // as the probe timer comes and goes, and "green"/"red" for each answer drawn.
    void timeline_data()
    {
        QTest::addColumn<QList<Step>>("script");
        QTest::addColumn<QStringList>("expected");

        // Pings go out at 1000 and 2000 ms, and the verdict falls at 3000 ms. A reply before then
        // turns green at once and removes the timer, and the deadline still draws its own answer,
        // here a second green.
        QTest::newRow("reply at 1.5 s: green at once, timer gone")
            << QList<Step> { { 0, "start" }, { 1500, "reply 0" } }
            << QStringList { "0 timer on", "1000 ping", "1500 timer off", "1500 green", "3000 green" };
        QTest::newRow("no reply: red at 3 s, late failures change nothing")
            << QList<Step> { { 0, "start" } }
            << QStringList { "0 timer on", "1000 ping", "2000 ping", "3000 timer off", "3000 red" };
        QTest::newRow("reply after the deadline still turns green")
            << QList<Step> { { 0, "start" }, { 3500, "reply 1" } }
            << QStringList { "0 timer on", "1000 ping", "2000 ping", "3000 timer off", "3000 red", "3500 green" };
        // Request 0, answered in the first probing, does not count for the second, which starts at
        // 4000 ms and goes red at 7000 ms.
        QTest::newRow("a reply of an earlier probing is not a live link")
            << QList<Step> { { 0, "start" }, { 1500, "reply 0" }, { 4000, "start" } }
            << QStringList { "0 timer on",    "1000 ping", "1500 timer off", "1500 green",     "3000 green",
                             "4000 timer on", "5000 ping", "6000 ping",      "7000 timer off", "7000 red" };
        // Starts at 500 and 2500 ms, during a probing, neither add a timer nor move the 3000 ms
        // deadline.
        QTest::newRow("start while probing: one timer, one deadline")
            << QList<Step> { { 0, "start" }, { 500, "start" }, { 2500, "start" } }
            << QStringList { "0 timer on", "1000 ping", "2000 ping", "3000 timer off", "3000 red" };
        // The first probing's deadline must not cut the second one short.
        QTest::newRow("new probing before the old deadline")
            << QList<Step> { { 0, "start" }, { 1500, "reply 0" }, { 2000, "start" } }
            << QStringList { "0 timer on", "1000 ping", "1500 timer off", "1500 green", "2000 timer on",
                             "3000 ping",  "4000 ping", "5000 timer off", "5000 red" };
        QTest::newRow("late failure after a reply keeps the line")
            << QList<Step> { { 0, "start" }, { 2500, "reply 1" } }
            << QStringList { "0 timer on", "1000 ping", "2000 ping", "2500 timer off", "2500 green", "3000 green" };
    }
    void timeline()
    {
        QFETCH(QList<Step>, script);
        QFETCH(QStringList, expected);

        FakeEchoHost host;
        QStringList log;
        Scheduler& clock = Scheduler::shared();
        InternetLinkProbe* probe = nullptr;
        int sent = 0;
        bool timerOn = false;
        // Logs any requests the host has seen since the last call, then one timer line if the
        // timer's presence changed. It runs after every step and again from the answer callback,
        // so a timer change is logged before a green or red at the same instant.
        const auto note = [&] {
            for (; sent < host.requestCount(); ++sent)
                log << QStringLiteral("%1 ping").arg(clock.now());
            if (bool(probe->timer()) != timerOn) {
                timerOn = !timerOn;
                log << QStringLiteral("%1 timer %2").arg(clock.now()).arg(timerOn ? "on" : "off");
            }
        };
        QObject owner;
        // Parented to owner, a local, so the probe goes when the test ends.
        probe = new InternetLinkProbe(&owner, [&](bool linked) {
            note();
            log << QStringLiteral("%1 %2").arg(clock.now()).arg(linked ? "green" : "red");
        });
        // Past every probing's deadline and every request's own 10 s.
        const int end = script.last().ms + EchoProbeHelper::TimeoutMs + 2000;
        qsizetype next = 0;
        for (int ms = 0; ms <= end; ms += 100) {
            // advance takes a delta, so this lands the clock exactly on ms whatever it stood at.
            clock.advance(ms - clock.now());
            note();
            // Every step due at this instant runs in script order, each followed by note(), so its
            // effects are logged in that order.
            for (; next < script.size() && script[next].ms == ms; ++next) {
                const QString& what = script[next].what;
                if (what == QLatin1String("start"))
                    probe->startPing();
                else
                    QVERIFY(host.reply(what.section(' ', 1).toInt()));
                note();
            }
        }
        QCOMPARE(log, expected);
        // Every step must have been reached, which catches a step whose time the 100 ms walk
        // skips.
        QCOMPARE(next, script.size());
    }

    // A NO answer only clears the status; the line is drawn by the deadline or a YES.
    void answersSetAndClearTheStatus()
    {
        QStringList log;
        QObject owner;
        InternetLinkProbe probe(&owner, [&](bool linked) { log << (linked ? "green" : "red"); });
        probe.pingResult(true);
        QVERIFY(probe.isLinkNetWorkStatus());
        probe.pingResult(false);
        QVERIFY(!probe.isLinkNetWorkStatus());
        QCOMPARE(log, QStringList { "green" });
    }

    // Answers on their way when the owner goes reach nothing.
    void ownerGoneBeforeTheAnswers()
    {
        FakeEchoHost host;
        int answers = 0;
        auto owner = std::make_unique<QObject>();
        // QPointer turns null when the probe is destroyed along with its owner.
        QPointer<InternetLinkProbe> probe = new InternetLinkProbe(owner.get(), [&](bool) { ++answers; });
        probe->startPing();
        // One second in, the first echo request is out, as the count confirms.
        Scheduler::shared().advance(1000);
        QCOMPARE(host.requestCount(), 1);
        owner.reset();
        QVERIFY(!probe);
        QVERIFY(host.reply(0));
        // Runs well past the time-out: no answer may arrive, and the Scheduler must end with
        // nothing pending.
        Scheduler::shared().advance(EchoProbeHelper::TimeoutMs + 3000);
        QCOMPARE(answers, 0);
        QCOMPARE(Scheduler::shared().pendingCount(), 0);
    }

    // The echo of 127.0.0.1 through the kernel's own ICMP socket.
    void kernelEcho()
    {
        // bounded(1, 65536) draws from 1 to 65535, never 0.
        const IcmpSocket::Opened opened = IcmpSocket::open(quint16(QRandomGenerator::global()->bounded(1, 65536)));
        if (!opened.socket)
            QSKIP("no ICMP socket opens here: the datagram kind needs this user's group in "
                  "net.ipv4.ping_group_range, the raw kind CAP_NET_RAW");
        QStringList log;
        QObject owner;
        InternetLinkProbe probe(&owner, [&](bool linked) { log << (linked ? "green" : "red"); });
        probe.startPing();
        // One tick lets the probe send its first request. The kernel's reply then comes in real
        // time, so the wait below is on the wall clock, with a 5 s limit.
        Scheduler::shared().advance(InternetLinkProbe::TickMs);
        QTRY_COMPARE_WITH_TIMEOUT(log, QStringList { "green" }, 5000);
        // The answer removed the timer, as in the reply rows of timeline.
        QVERIFY(!probe.timer());
        QVERIFY(probe.isLinkNetWorkStatus());
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(TestInternetLinkProbe)
#include "tst_internet_link_probe.moc"
