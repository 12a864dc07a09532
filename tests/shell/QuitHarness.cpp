// Built together with src/main.cpp: the app as it ships, plus commands read from its standard input,
// one a line, so that a test can end it as a user or the app itself would.
//   "close"        closes every window, as the user closing the app's window
//   "terminate N"  Application::terminate(N), as a forced update does
// Each command is answered "done" on standard output before it is carried out.

#include "platform/ui/Application.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

void carryOut(const QByteArray& line)
{
    std::fputs("done\n", stdout);
    std::fflush(stdout);
    const QList<QByteArray> words = line.simplified().split(' ');
    if (words.value(0) == "close")
        QApplication::closeAllWindows();
    else if (words.value(0) == "terminate")
        Application::sharedApplication().terminate(words.value(1).toInt());
}

void takeCommands()
{
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        static QByteArray pending;
        char buffer[256];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            notifier->setEnabled(false);
            return;
        }
        pending.append(buffer, count);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            carryOut(line);
        }
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(takeCommands)
