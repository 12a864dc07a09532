#pragma once

#include <QDateTime>
#include <QLatin1StringView>
#include <QList>
#include <QString>

// Stand-in for the vendor's usage analytics library, with the calls the app makes of it. Each call is
// appended as one JSON line to usage-analytics.jsonl in the app's data folder; the latest LogLimit calls
// are also kept in memory, where tests read them. Calls made before start are recorded too: the first
// screens appear before the app starts the client.
//
// The app key is a setting: the app passes AppConfig's AnalyticsAppKey to startWithAppkey().
class UsageAnalyticsClient final
{
public:
    enum class Kind { Start, AppVersion, OnlineConfig, Event, PageBegin, PageEnd };
    struct Entry
    {
        Kind kind;
        QString name; // event identifier, page name, version or app key, by kind
        QDateTime time;
    };

    // How many of the latest calls log() keeps: every page view of a long session would otherwise stay
    // in memory for good.
    static constexpr int LogLimit = 512;

    // Posted through NotificationCenter once an online-parameter update has finished.
    static constexpr QLatin1StringView OnlineConfigDidFinishedNotification { "OnlineConfigDidFinishedNotification" };

    static void startWithAppkey(const QString& appKey, int reportPolicy, const QString& channelId = {});
    static void setAppVersion(const QString& version);
    // There are no online parameters here; observers of OnlineConfigDidFinishedNotification are told at
    // once that the (empty) update finished.
    static void updateOnlineConfig();
    static void event(const QString& eventId);
    static void beginLogPageView(const QString& pageName);
    static void endLogPageView(const QString& pageName);

    static bool isStarted();
    static QString appKey();
    static int reportPolicy();
    // The latest calls, oldest first.
    static QList<Entry> log();
    // "begin:<page>" and "end:<page>" for the page views of the log, in order.
    static QStringList pageViews();
    // The names of the events of the log, in order.
    static QStringList events();
    static QString logFilePath();
    // Forgets everything (tests).
    static void reset();

private:
    static void record(Kind kind, const QString& name, const QString& extraKey = {}, const QString& extraValue = {});
};
