#pragma once

#include "platform/GuardedNetworkAccessManager.h"
#include "platform/Scheduler.h"
#include "service/net/HttpTool.h"

#include <QJsonValue>
#include <QList>
#include <QNetworkReply>
#include <QStringList>
#include <QTest>

#include <memory>
#include <optional>

// What a request's callbacks received, in the order they were called.
struct RequestOutcome
{
    QStringList order; // "success" / "failure"
    QList<QJsonValue> values;
    QList<std::optional<HttpTool::Error>> errors;

    QStringList kinds() const { return order; }
    // The first success value, or undefined.
    QJsonValue reply() const { return values.value(0, QJsonValue(QJsonValue::Undefined)); }
    // The first failure's argument, or nothing.
    std::optional<HttpTool::Error> error() const { return errors.value(0, std::nullopt); }
};

// Starts a request through start(success, failure) and runs the event loop until a callback has been
// called, or timeoutMs has passed (order then stays empty).
template<typename Start> RequestOutcome recordRequest(Start start, int timeoutMs = 15000)
{
    auto outcome = std::make_shared<RequestOutcome>();
    start(
        [outcome](const QJsonValue& value) {
            outcome->order.append(QStringLiteral("success"));
            outcome->values.append(value);
        },
        [outcome](const std::optional<HttpTool::Error>& error) {
            outcome->order.append(QStringLiteral("failure"));
            outcome->errors.append(error);
        });
    if (!QTest::qWaitFor([&] { return !outcome->order.isEmpty(); }, timeoutMs))
        qWarning("recordRequest: no callback within %d ms", timeoutMs);
    return *outcome;
}

// Every request the app sent has been answered and its callbacks have run: the transport deletes a
// reply only after them. Wait for it before a test ends, so no reply outlives the test's emulator.
inline bool allRequestsAnswered()
{
    return GuardedNetworkAccessManager::shared().findChildren<QNetworkReply*>().isEmpty();
}

// Moves the virtual clock on in steps of step ms, letting every reply in and its work run between
// steps, so that a flow whose next step waits on a reply keeps its timetable. ScreenFixture::advance
// jumps at once instead.
inline void advanceWithReplies(qint64 ms, qint64 step = 50)
{
    for (qint64 done = 0; done < ms; done += step) {
        Scheduler::shared().advance(qMin(step, ms - done));
        QCoreApplication::processEvents();
        if (!QTest::qWaitFor([] { return allRequestsAnswered(); }, 10000))
            qWarning("advanceWithReplies: a request stayed open for 10 s");
        QCoreApplication::processEvents();
    }
}
