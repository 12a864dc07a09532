/*
 * Records every analytics call in two places: a bounded in-memory log kept in one process-wide
 * State, and one compact JSON line appended to the log file. Every public call goes through
 * record(), which stamps the UTC time, appends an Entry, drops the oldest entry once the log
 * passes LogLimit, and writes "time", "type" and "name" plus at most one extra field.
 * startWithAppkey() also keeps the key, policy and channel in State, and the query methods read
 * only State. reset() replaces State as a whole and leaves the file as it is.
 */
#include "UsageAnalyticsClient.h"

#include "platform/NotificationCenter.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>

namespace {

// The client's whole memory: a default-built State is the client before any start, which reset()
// restores.
struct State
{
    bool started = false;
    QString appKey;
    int reportPolicy = 0;
    QString channelId;
    QList<UsageAnalyticsClient::Entry> log;
};

// A function-local static, built on first use and shared by every call in the process.
State& state()
{
    static State s;
    return s;
}

// Gives the "type" text of each JSON line; "unknown" is reached only for a value outside the enum.
const char* kindName(UsageAnalyticsClient::Kind kind)
{
    using K = UsageAnalyticsClient::Kind;
    switch (kind) {
    case K::Start:
        return "start";
    case K::AppVersion:
        return "appVersion";
    case K::OnlineConfig:
        return "onlineConfig";
    case K::Event:
        return "event";
    case K::PageBegin:
        return "pageBegin";
    case K::PageEnd:
        return "pageEnd";
    }
    return "unknown";
}

// Opens and appends for each line, creating the folder first so that a fresh install can write.
void appendLine(const QJsonObject& line)
{
    const QString path = UsageAnalyticsClient::logFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // Analytics must never disturb the app: note the failure once and keep the in-memory log.
        static QSet<QString> warned;
        // Keyed by path, so a different data location warns again once.
        if (!warned.contains(path)) {
            warned.insert(path);
            qWarning() << "UsageAnalyticsClient: cannot write" << path << file.errorString();
        }
        return;
    }
    file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

} // namespace

void UsageAnalyticsClient::record(Kind kind, const QString& name, const QString& extraKey, const QString& extraValue)
{
    // One timestamp serves both the entry and the line, so the two agree to the millisecond.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<UsageAnalyticsClient::Entry>& log = state().log;
    log.append(Entry { kind, name, now });
    // Right after the append the size is at most LogLimit + 1, so one removal is enough: the 513th
    // call drops the first entry.
    if (log.size() > LogLimit)
        log.removeFirst();
    QJsonObject line { { QStringLiteral("time"), now.toString(Qt::ISODateWithMs) },
                       { QStringLiteral("type"), QLatin1String(kindName(kind)) },
                       { QStringLiteral("name"), name } };
    // Only Start passes an extra field; an empty key adds none.
    if (!extraKey.isEmpty())
        line.insert(extraKey, extraValue);
    appendLine(line);
}

void UsageAnalyticsClient::startWithAppkey(const QString& appKey, int reportPolicy, const QString& channelId)
{
    State& s = state();
    s.started = true;
    s.appKey = appKey;
    s.reportPolicy = reportPolicy;
    s.channelId = channelId;
    // Start's name is the app key and its extra field is the policy as text, so policy 1 writes
    // "reportPolicy":"1"; channelId is kept but not written.
    record(Kind::Start, appKey, QStringLiteral("reportPolicy"), QString::number(reportPolicy));
}

void UsageAnalyticsClient::setAppVersion(const QString& version)
{
    record(Kind::AppVersion, version);
}

void UsageAnalyticsClient::updateOnlineConfig()
{
    record(Kind::OnlineConfig, QString());
    // Observers are told right after the entry is recorded, with no request made in between.
    NotificationCenter::shared().post(OnlineConfigDidFinishedNotification);
}

void UsageAnalyticsClient::event(const QString& eventId)
{
    record(Kind::Event, eventId);
}

void UsageAnalyticsClient::beginLogPageView(const QString& pageName)
{
    record(Kind::PageBegin, pageName);
}

void UsageAnalyticsClient::endLogPageView(const QString& pageName)
{
    record(Kind::PageEnd, pageName);
}

bool UsageAnalyticsClient::isStarted()
{
    return state().started;
}

QString UsageAnalyticsClient::appKey()
{
    return state().appKey;
}

int UsageAnalyticsClient::reportPolicy()
{
    return state().reportPolicy;
}

QList<UsageAnalyticsClient::Entry> UsageAnalyticsClient::log()
{
    return state().log;
}

QStringList UsageAnalyticsClient::pageViews()
{
    QStringList views;
    // as_const keeps the range loop from detaching the shared list.
    for (const Entry& entry : std::as_const(state().log)) {
        if (entry.kind == Kind::PageBegin)
            views << QStringLiteral("begin:") + entry.name;
        else if (entry.kind == Kind::PageEnd)
            views << QStringLiteral("end:") + entry.name;
    }
    return views;
}

QStringList UsageAnalyticsClient::events()
{
    QStringList names;
    for (const Entry& entry : std::as_const(state().log)) {
        if (entry.kind == Kind::Event)
            names << entry.name;
    }
    return names;
}

QString UsageAnalyticsClient::logFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("usage-analytics.jsonl"));
}

void UsageAnalyticsClient::reset()
{
    state() = State {};
}
