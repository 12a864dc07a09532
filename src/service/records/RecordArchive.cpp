/*
 * Writes a set field into a record's JSON form and reads it back, where a null or a missing key
 * gives an unset value.
 */
#include "service/records/RecordArchive.h"

void RecordArchive::put(QJsonObject& archive, const char* key, const ReplyValue& value)
{
    if (value.isSet())
        archive.insert(QLatin1String(key), value.value());
}

ReplyValue RecordArchive::take(const QJsonObject& archive, const char* key)
{
    const QJsonValue value = archive.value(QLatin1String(key));
    return value.isNull() ? ReplyValue() : ReplyValue(value);
}
