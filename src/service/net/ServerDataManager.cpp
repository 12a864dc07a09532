/*
 * Maps each request, its URL plus optional query parameters, to one file under ServerData in the
 * app's writable data folder, and writes or reads that file's bytes. Saving and reading both go
 * through pathForUrl, so the same URL and parameters always reach the same file.
 */
#include "ServerDataManager.h"

#include "service/util/StaticTool.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

ServerDataManager& ServerDataManager::sharedInstance()
{
    static ServerDataManager instance;
    return instance;
}

QString ServerDataManager::pathForDocuments()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString ServerDataManager::md5StringForUrl(const QString& key)
{
    return StaticTool::md5(key);
}

QString ServerDataManager::pathForUrl(const QString& url, const std::optional<QueryParams>& params) const
{
    // With parameters the key is url+name=value&name=value in the order pairs() gives, so the same
    // parameters in another order hash to another file, and an empty set still appends the '+'.
    QString key = url;
    if (params) {
        QStringList pairs;
        for (const auto& [name, value] : params->pairs())
            pairs.append(name + QLatin1Char('=') + value);
        key = url + QLatin1Char('+') + pairs.join(QLatin1Char('&'));
    }
    const QDir folder(QDir(pathForDocuments()).filePath(QStringLiteral("ServerData")));
    folder.mkpath(QStringLiteral("."));
    return folder.filePath(md5StringForUrl(key));
}

void ServerDataManager::saveJsonDataForUrl(const QString& url, const std::optional<QueryParams>& params,
                                           const QByteArray& data)
{
    // QSaveFile writes to a temporary file that commit() puts in place, so a reader sees the old
    // reply or the new one, never half of one.
    QSaveFile file(pathForUrl(url, params));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(data);
    file.commit();
}

std::optional<QByteArray> ServerDataManager::jsonDataForUrl(const QString& url,
                                                            const std::optional<QueryParams>& params) const
{
    QFile file(pathForUrl(url, params));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}
