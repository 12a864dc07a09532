/*
 * Captures every Qt log message into one static buffer shared by all instances, guarded by a
 * mutex. Messages are not forwarded to the handler that was installed before.
 */
#pragma once

#include <QMutex>
#include <QString>
#include <QtGlobal>

// Everything logged while it lives, from any thread; what is captured is not passed on.
class LogCapture final
{
public:
    LogCapture()
    {
        QMutexLocker lock(&s_mutex);
        // Each new capture clears the buffer, so text() holds only what was logged since the
        // newest one began.
        s_text.clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            QMutexLocker lock(&s_mutex);
            s_text += message + QLatin1Char('\n');
        });
    }
    // text() still returns the captured messages after this.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static QString text()
    {
        QMutexLocker lock(&s_mutex);
        return s_text;
    }

private:
    QtMessageHandler m_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QString s_text;
};
