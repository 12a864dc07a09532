// What the app's web view sends on its own, past the request guard, under loopback-only mode. A page's
// WebRTC tries nothing towards other hosts: no STUN, no TURN, no mDNS announcement of its host names.
// The page runs in WebRtcProbe, in a network namespace of its own whose one way out is a veth pair with
// both ends inside and nobody behind it: the engine sees a network, and nothing it sends can leave.
// strace, where the machine has it, shows what the engine's processes tried at their sockets; the
// page's own list of ICE candidates shows what it gathered.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Run by sh in the new namespace, then the probe in its place; 3 when the network cannot be laid.
const char* const kLayNetwork = "ip link add v0 type veth peer name v1 && ip link set v1 up && ip link set v0 up"
                                " && ip link set lo up && ip addr add 10.200.0.2/24 dev v0"
                                " && ip route add default via 10.200.0.1 dev v0 || exit 3; exec \"$0\"";

} // namespace

class TestWebViewNetwork : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void webRtcTriesNothingOutside()
    {
        if (QProcess::execute(QStringLiteral("unshare"), { "-n", "true" }) != 0)
            QSKIP("no network namespace of its own for the page here: nothing would keep what it tries in");
        QTemporaryDir dir;
        const QString trace = dir.filePath(QStringLiteral("trace"));
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        QStringList command { "unshare", "-n", "--", "sh", "-c", kLayNetwork, WEBRTC_PROBE };
        if (strace.isEmpty())
            qWarning("no strace here: only the page's candidates are checked");
        else
            command = QStringList { strace, "-f", "-qq", "-e", "trace=network", "-o", trace } + command;
        QProcess probe;
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(command.takeFirst(), command);
        QVERIFY2(probe.waitForFinished(180000), "still running");
        if (probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 3)
            QSKIP("no network could be laid in the page's namespace here");
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);

        const QByteArrayList lines = probe.readAllStandardOutput().split('\n');
        QVERIFY(lines.contains("end"));
        for (const QByteArray& line : lines) {
            // Server-reflexive and relayed candidates come from STUN and TURN; a ".local" address is a
            // name announced by mDNS.
            QVERIFY2(!line.contains(" typ srflx") && !line.contains(" typ relay") && !line.contains(".local "),
                     line.constData());
        }
        if (strace.isEmpty())
            return;
        QFile file(trace);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArrayList calls = file.readAll().split('\n');
        QVERIFY(calls.size() > 1); // the engine's own sockets at least
        for (const QByteArray& call : calls) {
            QVERIFY2(!call.contains("10.9.8.7") && !call.contains("224.0.0.251") && !call.contains("htons(5353)"),
                     call.constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestWebViewNetwork)
#include "tst_web_view_network.moc"
