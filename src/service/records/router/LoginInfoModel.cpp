/*
 * Writes the sign-in check record into the stored form of a settings backup and reads it back, one
 * key per property under the property's own name. Five fields are written with RecordArchive::put
 * and "MODEL" is built by hand. Reading takes all six back with RecordArchive::take.
 */
#include "service/records/router/LoginInfoModel.h"

#include "service/records/RecordArchive.h"

QJsonObject LoginInfoModel::toArchive() const
{
    QJsonObject archive;
    RecordArchive::put(archive, "ALREADYLOGIN", ALREADYLOGIN);
    RecordArchive::put(archive, "LOGINSTATUS", LOGINSTATUS);
    RecordArchive::put(archive, "MAC", MAC);
    RecordArchive::put(archive, "PASSWORD", PASSWORD);
    RecordArchive::put(archive, "USERNAME", USERNAME);
    // Readers of the backup expect a text here, never a missing or numeric model.
    const bool textModel = MODEL.value().isString() && !MODEL.text().isEmpty();
    // For example, a MODEL that is missing, is the number 3, or is empty text is stored as "",
    // while a non-empty text such as a model name is stored unchanged.
    archive.insert(QLatin1String("MODEL"), textModel ? MODEL.value() : QJsonValue(QStringLiteral("")));
    return archive;
}

LoginInfoModel LoginInfoModel::fromArchive(const QJsonObject& archive)
{
    LoginInfoModel model;
    model.ALREADYLOGIN = RecordArchive::take(archive, "ALREADYLOGIN");
    model.LOGINSTATUS = RecordArchive::take(archive, "LOGINSTATUS");
    model.MAC = RecordArchive::take(archive, "MAC");
    model.PASSWORD = RecordArchive::take(archive, "PASSWORD");
    model.USERNAME = RecordArchive::take(archive, "USERNAME");
    model.MODEL = RecordArchive::take(archive, "MODEL");
    return model;
}
