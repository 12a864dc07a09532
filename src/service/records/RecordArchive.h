#pragma once

#include "service/records/ReplyValue.h"

#include <QJsonObject>

// Reading and writing one loose field of a record's stored form: an absent field is left out, and a
// missing or null entry reads back as absent, so a stored record keeps "" apart from "not there".
class RecordArchive final
{
public:
    RecordArchive() = delete;

    static void put(QJsonObject& archive, const char* key, const ReplyValue& value);
    static ReplyValue take(const QJsonObject& archive, const char* key);
};
