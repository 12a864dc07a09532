// Shows, in the app's web view, a page that tries WebRTC towards 10.9.8.7: STUN on UDP 3478 and TURN
// on TCP 3479, with the host candidates that the engine would announce by mDNS. Prints each ICE
// candidate the page gathered ("candidate ..." lines), then "end".
//
// Run it only inside a network namespace of its own whose one way out leads nowhere (see
// tst_web_view_network.cpp): whatever the engine tries stays in there, and a test watches the tries
// with strace. Exits 4 when the page has not finished gathering within a minute (its STUN and TURN
// tries time out slowly), after printing what it had ("unfinished ...").

#include "platform/ui/WebView.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>

namespace {

const char* const kPage = R"(<!DOCTYPE html><html><body><script>
window.report = { finished: false, candidates: [] };
function done(text) { if (text) report.candidates.push(text); report.finished = true; }
try {
  const pc = new RTCPeerConnection({ iceServers: [
    { urls: 'stun:10.9.8.7:3478' },
    { urls: 'turn:10.9.8.7:3479?transport=tcp', username: 'user', credential: 'secret' } ] });
  pc.createDataChannel('probe');
  pc.onicecandidate = e => { if (e.candidate) report.candidates.push(e.candidate.candidate); else done(); };
  pc.createOffer().then(offer => pc.setLocalDescription(offer)).catch(e => done('error ' + e));
} catch (e) {
  done('no peer connection: ' + e);
}
</script></body></html>)";

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    WebView view;
    view.resize(320, 480);
    view.show();
    view.load(QUrl(QStringLiteral("data:text/html;charset=utf-8,")
                   + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(kPage)))));

    // Gathering ends within seconds; the page is asked until it says so, for a minute at most.
    int asked = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &view, [&] {
        if (++asked > 600) {
            view.runJavaScript(QStringLiteral("JSON.stringify(window.report || null)"), [](const QVariant& value) {
                std::printf("unfinished %s\n", qPrintable(value.toString()));
                std::fflush(stdout);
                QCoreApplication::exit(4);
            });
            poll.stop();
            return;
        }
        view.runJavaScript(QStringLiteral("JSON.stringify(window.report || null)"), [](const QVariant& value) {
            static bool printed = false;
            const QJsonObject report = QJsonDocument::fromJson(value.toString().toUtf8()).object();
            if (printed || !report.value(QStringLiteral("finished")).toBool())
                return;
            printed = true;
            for (const QJsonValue& candidate : report.value(QStringLiteral("candidates")).toArray())
                std::printf("candidate %s\n", qPrintable(candidate.toString()));
            std::printf("end\n");
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    });
    poll.start(100);
    return app.exec();
}
