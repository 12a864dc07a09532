#pragma once

#include "service/net/QueryParams.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The reply cache of the app-service requests: one file per exact request URL under "ServerData" in
// the app's data folder, named by the lower-case MD5 of the URL. Entries never expire; a new reply for
// the same URL replaces the file in one step.
class ServerDataManager final
{
public:
    static ServerDataManager& sharedInstance();

    // Write errors are ignored: the request's outcome does not depend on the cache.
    void saveJsonDataForUrl(const QString& url, const std::optional<QueryParams>& params, const QByteArray& data);
    std::optional<QByteArray> jsonDataForUrl(const QString& url, const std::optional<QueryParams>& params) const;
    // The entry's file path; creates the folder when it is missing.
    QString pathForUrl(const QString& url, const std::optional<QueryParams>& params) const;
    static QString md5StringForUrl(const QString& key);
    // The folder that holds "ServerData".
    static QString pathForDocuments();

private:
    ServerDataManager() = default;
};
