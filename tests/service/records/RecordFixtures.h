#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QtTest>

// A reply body as the router or a service sends it.
inline QJsonObject replyObject(const char* json)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        qFatal("bad fixture: %s", qPrintable(error.errorString()));
    return doc.object();
}

// The value under the reply's wrapper key, as callers hand it to the mapper.
inline QJsonValue wrapped(const char* json, const char* wrapperKey)
{
    return replyObject(json).value(QLatin1String(wrapperKey));
}
